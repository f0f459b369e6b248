#pragma once
// The standard settings of the drawing program, read from "Kivad.ini" of the
// settings folder: data folders, screen colours and switches, user-interface
// behaviour, drawing defaults, printing margins and initial frames per paper size,
// the layout defaults of the drawing kinds and the names of the chosen settings sets.
// A missing file or key gives the default named beside each field; the data folders
// keep their current values.

#include <array>
#include <cstdint>
#include <string>

#include "model/environment/paper_sizes.h"

class TIniFile;

// Section "デ－タパス" (the folders themselves live with the start-up globals).
// "テンポラリパス" names the temporary folder (TempDir) when not automatic.
extern bool AutoTempDir;  // "自動テンポラリ": use the system temporary folder; true at start-up
extern bool UseLastPath;  // "ラストパス参照フラグ": file dialogs start in LastPath
// "元に戻す情報の上限MB": the disk one drawing's undo snapshots may take; when a new one
// would pass it, the oldest undo steps go. A value below 1 reads as the default.
constexpr std::int32_t DefaultUndoBudgetMB = 1024;
extern std::int32_t UndoBudgetMB;

constexpr int ScreenColorCount = 30;

// Section "色".
struct TScreenSettings {
  bool OriginalCursor = true;          // "オリジナルカーソルを使用"
  bool ShowSnapKindText = true;        // "スナップ種類文字列を表示"
  bool DimUsesScreenColor = true;      // "寸法線表示色に画面色を使用"
  bool ShowOrigin = true;              // "原点を表示"
  bool ShowPaper = true;               // "用紙を表示"
  bool ButtonTransparent = false;      // "ボタン透過"
  bool ButtonFlat = false;             // "ボタンフラット"
  bool ButtonWallpaperShown = false;   // "ボタン壁紙表示SW"
  std::string ButtonWallpaperFile;     // "ボタン壁紙ファイル名"
  bool WallpaperShown = false;         // "壁紙表示SW"
  std::string WallpaperFile;           // "壁紙ファイル名"
  std::uint8_t WallpaperPattern = 3;   // "壁紙表示パターン"
  std::array<std::int32_t, ScreenColorCount> Colors{};  // "背景色" ... "印刷作図範囲"
};

// Section "ＵＩ".
struct TUISettings {
  std::int32_t HistoryPopupMax = 15;    // "履歴ポップ最大"
  std::int32_t PickDistance = 30;       // "ﾃﾞｰﾀ検出距離", at least 20
  std::int32_t ClickDragDistance = 20;  // "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ"
  std::int32_t ArrowKeyStep = 40;       // "矢印ｷｰ移動"
  std::int32_t XorLimit = 1000;         // "XORリミット"
  double ZoomFactor = 1.2;              // "拡大縮小倍率"
  std::int32_t BorderSpace = 10;        // "ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ"
  bool GridShown = true;                // "ｸﾞﾘｯﾄﾞ表示"
  std::uint8_t GridShape = 3;           // "ｸﾞﾘｯﾄﾞ形状", 1..3
  std::uint8_t SubGridShape = 3;        // "ｻﾌﾞｸﾞﾘｯﾄﾞ形状", 1..3
  std::uint8_t GridCoordSystem = 0;     // "ｸﾞﾘｯﾄﾞ座標系"
  double MainPitchX = 10.0;             // "ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ"
  double MainPitchY = 10.0;             // "ﾒｲﾝｸﾞﾘｯﾄﾞYﾋﾟｯﾁ"
  double MainAngle = 0;                 // "ﾒｲﾝｸﾞﾘｯﾄﾞ角度"
  double MainBaseX = 0;                 // "ﾒｲﾝｸﾞﾘｯﾄﾞX基点"
  double MainBaseY = 0;                 // "ﾒｲﾝｸﾞﾘｯﾄﾞY基点"
  bool SubGridShown = false;            // "ｻﾌﾞｸﾞﾘｯﾄﾞ表示"
  double SubPitchX = 10.0;              // "ｻﾌﾞｸﾞﾘｯﾄﾞXﾋﾟｯﾁ"
  double SubPitchY = 10.0;              // "ｻﾌﾞｸﾞﾘｯﾄﾞYﾋﾟｯﾁ"
  double SubAngle = 0;                  // "ｻﾌﾞｸﾞﾘｯﾄﾞ角度"
  double SubBaseX = 0;                  // "ｻﾌﾞｸﾞﾘｯﾄﾞX基点"
  double SubBaseY = 0;                  // "ｻﾌﾞｸﾞﾘｯﾄﾞY基点"
  std::uint8_t GridOrigin = 0;          // "ｸﾞﾘｯﾄﾞ原点"
  bool LeftDragStartsInput = false;     // "左ドラッグ入力開始を有効フラグ"
  bool FontListInOwnFonts = true;       // "フォント名リスト描画SW"
  bool TextEntryBoxDrawn = true;        // "文字列入力テキストボックス描画SW"
  bool GuideShown = false;              // "ｶﾞｲﾄﾞ表示"
  bool CrossLineCursor = false;         // "クロスラインカーソル表示"
  bool XorTextShown = true;             // "XorText表示"
  bool RulerLeft = true;                // "ﾙｰﾗｰ左表示"
  bool RulerRight = true;               // "ﾙｰﾗｰ右表示"
  bool RulerTop = true;                 // "ﾙｰﾗｰ上表示"
  bool RulerBottom = true;              // "ﾙｰﾗｰ下表示"
  bool MaximizeChildren = true;         // "MDI子フォームを全画面表示"
};

// Section "作図全般".
struct TDrawingSettings {
  std::int32_t InitialScale = 1;                 // "図面編集初期縮尺"
  std::int32_t InitialPaperNo = 4;               // "図面編集初期用紙サイズ"
  TPaperSize InitialPaper{297.0, 210.0, std::string(), 1};  // "図面編集初期用紙サイズW" / "H" / "名称" / "方向"
  std::uint8_t LineEndShape = 0;                 // "線端形状"
  std::uint8_t PolygonJoinShape = 0;             // "多角形接合形状"
  std::int32_t DimTextStyle = 4;                 // "寸法値初期文字種"
  std::uint8_t DecimalDigits = 2;                // "小数点以下有効桁数"
  std::int32_t DistanceInputDigits = 2;          // "距離入力値有効桁数"
  std::int32_t CoordInputDigits = 2;             // "座標入力値有効桁数"
  std::int32_t AngleInputDigits = 4;             // "角度入力値有効桁数"
  double DimDotRadius = 0.25;                    // "寸法止め半径"
  double DimTextLift = 0.2;                      // "寸法文字浮き"
  double DimCircleSize = 0.25;                   // "丸止め大きさ"
  double DimArrowSize = 1.0;                     // "矢止め大きさ"
  double DimArrowAngle = 40.0;                   // "矢止め矢角度"
  double LeaderDistance = 5.0;                   // "引き出し線距離"
  double DrawOffsetX = 0;                        // "作図オフセットＸ"
  double DrawOffsetY = 0;                        // "作図オフセットＹ"
  bool ColorOutput = true;                       // "カラー出力"
  bool ShowDrawing = true;                       // "図面表示"
  std::uint8_t PrintDataSw = 1;                  // "印刷データスイッチ"
  std::uint8_t DimAutoLeaderSw = 0;              // "寸法自動引き出しSW"
  std::uint8_t DimStopKind = 3;                  // "止め種類"
  std::uint8_t ThousandsComma = 0;               // "位取りカンマ"
  std::uint8_t Rounding = 0;                     // "丸め"
  std::uint8_t DecimalNotation = 1;              // "小数点以下表記"
  bool TextFollowsScale = false;                 // "文字列変更縮尺連動"
  bool InsertTextFollowsScale = false;           // "挿入時文字列変更縮尺連動"
  bool DimExtFixedLength = false;                // "寸法補助線固定長フラグ"
  double DimExtLength = 5.0;                     // "寸法補助線固定長"
  double DimExtClearance = 0.5;                  // "寸法補助線クリア寸法"
  double DimExtOvershoot = 0;                    // "寸法補助線突出し寸法"
  bool MakeBackup = true;                        // "データバックアップ作成"
  bool InvertBackgroundColor = true;             // "背景色反転表示フラグ"
  bool InvertBackgroundFill = false;             // "背景色塗り反転表示フラグ"
  bool InvertPrintColor = true;                  // "白黒反転印刷フラグ"
  bool InvertPrintFill = false;                  // "塗り白黒反転印刷フラグ"
  bool KeepSubCommand = false;                   // "サブコマンド保持"
  bool ContinuousLinesAsPolyline = true;         // "直線連続入力時ポリラインで保存"
  bool SaveXmlData = false;                      // "XMLデータの保存"
  bool AreaScaleChange = false;                  // "エリア縮尺変更"
  bool AreaOriginScale = true;                   // "エリア原点縮尺"
  bool MirrorTextFlip = false;                   // "鏡像文字反転"
  bool LineEndSizeScaleFixed = true;             // "線先サイズ縮尺固定"
  bool HiddenLayerUnselectable = false;          // "レイヤ非表示選択不可"
  bool VerticalFontRotatesHalfWidth = true;      // "縦書きフォントの半角文字回転"
  bool RoundPolygonApprox = false;               // "Ｒ多角形近似SW"
  bool DxfAuxLineOutput = false;                 // "ＤＸＦ補助線出力SW"
  bool HiddenAttrOutput = false;                 // "隠し属性出力SW"
  bool OutputAreasAsBlocks = true;               // "出力時エリアデータをブロックとして保存"
  std::uint8_t OutputLayerNameTable = 1;         // "出力時のレイヤ名称テーブル設定"
  std::uint8_t OutputScaleMode = 1;              // "出力時のスケール設定"
  std::uint8_t OutputBlockMode = 1;              // "出力時のブロック設定"
  std::uint8_t OutputTextMode = 1;               // "出力時の文字設定"
  std::uint8_t InputInitialViewScale = 1;        // "入力時の初期表示スケール"
  std::uint8_t InputOtherScaleMode = 1;          // "入力時のJW以外のデータスケール設定"
  std::uint8_t InputJwScaleMode = 3;             // "入力時のJWのデータスケール設定"
  std::uint8_t InputBlockMode = 1;               // "入力時のブロック設定"
  std::uint8_t InputLayerNameTable = 1;          // "入力時のレイヤ名称テーブル設定"
  std::int32_t InDxfUtfVer = 1021;               // "INDXF-UTFVer"
  std::uint8_t InputTextStyleExpand = 1;         // "入力文字列文字種展開SW"
  std::uint8_t OutputTextStyleExpand = 1;        // "出力文字列文字種展開SW"
  bool DxfScaleSetting = false;                  // "DXF尺度設定"
  std::uint8_t LayerTableSaveMode = 1;           // "レイヤテーブル保存設定"
  double CurveSegmentDistance = 1.0;             // "曲線多角形分割距離"
  double DxfDwgDefaultLineWidth = 0.13;          // "ＤＸＦＤＷＧ線幅既定値"
  std::string DwgToDxfVersion;                   // "DWGToDXFVersion"
  std::uint8_t FrameLayer = 15;                  // "図面枠レイヤ"
  std::uint8_t FramePen = 1;                     // "図面枠ペン"
  bool FrameUsesLayer = true;                    // "図面枠使用レイヤ"
  bool FrameUsesPen = false;                     // "図面枠使用ペン"
  std::int32_t DwgType = 0;                      // "DwgType": non-zero uses DwgFile as converter
  std::string DwgFile;                           // "DwgFile"
};

// Sections "作図(印刷マージン設定枠)" and "用紙サイズ別初期図面枠設定": entries 1..24
// per paper-size number (entry 0 unused).
struct TPaperSizeSettings {
  TPaperSizeSettings() {
    FrameShown.fill(true);
    FrameDataName.fill("未設定");
  }
  std::array<double, 25> TopMargin{};
  std::array<double, 25> BottomMargin{};
  std::array<double, 25> LeftMargin{};
  std::array<double, 25> RightMargin{};
  std::array<bool, 25> FrameShown;            // n + "用紙サイズ別初期図枠表示スイッチ", true
  std::array<std::string, 25> FrameDataName;  // n + "用紙サイズ別初期読込み図枠データ名", "未設定"
};

// Section "配置": layout defaults of one drawing kind.
struct TIni_ZumenSyu {
  std::string Name;                  // "図面種類名称"
  std::uint8_t Attribute = 0;        // "図面属性"
  std::uint8_t StandardFloor = 0;    // "標準階"
  std::uint16_t AutoCutScale = 7;    // "自動切り取り縮尺"
  std::uint16_t GridLineExtTop = 50;     // "通り芯延長距離（上部）"
  std::uint16_t GridLineExtBottom = 50;  // "通り芯延長距離（下部）"
  std::uint16_t GridLineExtLeft = 50;    // "通り芯延長距離（左部）"
  std::uint16_t GridLineExtRight = 50;   // "通り芯延長距離（右部）"
  std::uint16_t AreaToGridTop = 8;       // "エリア端～通り芯端距離（上部）"
  std::uint16_t AreaToGridBottom = 20;   // "エリア端～通り芯端距離（下部）"
  std::uint16_t AreaToGridLeft = 8;      // "エリア端～通り芯端距離（左部）"
  std::uint16_t AreaToGridRight = 8;     // "エリア端～通り芯端距離（右部）"
};
constexpr int ZumenSyuCount = 31;

// Section "初期値ファイル選択リスト".
struct TSettingsSetNames {
  std::string System;       // "システム初期値"
  std::string Paths;        // "パス設定"
  std::string Screen;       // "画面設定"
  std::string UI;           // "ユーザインターフェイス設定"
  std::string Drawing;      // "作図一般設定"
  std::string Layout;       // "配置初期値設定"
  std::string Pens;         // "ペン設定"
  std::string Layers;       // "レイヤ設定"
  std::string TextStyles;   // "文字種設定"
  std::string Exchange;     // "外部入出力設定"
  std::string LineStyles;   // "線種設定"
  std::string Paper;        // "用紙設定"
  std::array<std::string, 11> AttrSets;     // "通常属性設定", "通常属性設定1" .. "10"
  std::array<std::string, 11> DimAttrSets;  // "寸法属性設定", "寸法属性設定1" .. "10"
};

extern TScreenSettings ScreenSettings;
extern TUISettings UISettings;
extern TDrawingSettings DrawingSettings;
extern TPaperSizeSettings PaperSizeSettings;
extern std::array<TIni_ZumenSyu, ZumenSyuCount> IniZumenSyu;
extern TSettingsSetNames SettingsSetNames;

// The default of each screen colour (0x00BBGGRR) and its key in section "色".
std::int32_t DefaultScreenColor(int Index);
const char* ScreenColorKey(int Index);

// The name of section "デ－タパス".
extern const char* const DataPathSectionName;

// Opens "Kivad.ini" of the settings folder in memory, reads every section in order,
// then the scale list and the paper sizes. A damaged file costs only its own
// settings: every reader runs, and the first error raised is raised again at the end.
void LoadEnvIni();
// Each reads its sections from Ini into the settings above.
void ReadIniDataPaths(TIniFile& Ini);
void ReadIniColors(TIniFile& Ini);
void ReadIniUI(TIniFile& Ini);
void ReadIniDrawing(TIniFile& Ini);
void ReadIniLayout(TIniFile& Ini);
void ReadIniSettingsSetNames(TIniFile& Ini);

// Back to the start-up values.
void ResetMainSettings();
