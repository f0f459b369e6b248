/*
 * Fills the program's global settings from an ini file, with one reader per group of sections.
 * LoadEnvIni opens the settings folder's own file in memory, runs the readers in a fixed order,
 * then loads the scale list and the paper sizes. The readers take whatever TIniFile they are
 * given, so ReadIniDataPaths compares the file's name before it creates or rewrites data folders.
 * Screen colours, data folders and most drawing defaults are driven by tables that pair a key with
 * a field or an index. ResetMainSettings puts the globals defined here back to their initial
 * values.
 */
#include "model/environment/main_settings.h"

#include <exception>

#include "foundation/system_helpers.h"
#include "model/environment/draw_data.h"
#include "model/environment/message_box.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/system_colors.h"

// AutoTempDir and UndoBudgetMB serve as their own defaults when read, so a file without their keys
// leaves them as they are. UseLastPath goes back to true in that case.
bool AutoTempDir = true;
std::int32_t UndoBudgetMB = DefaultUndoBudgetMB;
bool UseLastPath = true;

TUISettings UISettings;
TDrawingSettings DrawingSettings;
TPaperSizeSettings PaperSizeSettings;
std::array<TIni_ZumenSyu, ZumenSyuCount> IniZumenSyu;
TSettingsSetNames SettingsSetNames;

namespace {

// A row's position is its index into TScreenSettings::Colors, so rows must not be reordered. A row
// too few would leave a null Key at the end of the table.
struct TColorKey {
  const char* Key;
  // Blue is the high byte: 0xFF8000 means blue 255, green 128, red 0.
  std::int32_t Default;
};

// Screen colours by index: key and default (0x00BBGGRR).
const TColorKey ScreenColorKeys[ScreenColorCount] = {
    {"背景色", 0x000000},           {"点グリッド色", 0xDDFFFF},     {"用紙範囲色", 0xFF7070},
    {"用紙作図範囲色", 0xA00000},   {"エリア枠色", 0xFF8000},       {"入力中要素色", 0xFF0000},
    {"選択済要素色", 0x6060FF},     {"選択矩形枠色", 0x8000FF},     {"クイックズーム色", 0x90D000},
    {"寸法要素色", 0xFF00FF},       {"線グリッド色", 0xDDFFFF},     {"＋グリッド色", 0xDDFFFF},
    {"入力中数値色", 0xDDFFFF},     {"スナップマーク色", 0xDDFFFF}, {"■トグルマーク色", 0xDDFFFF},
    {"上空表示画面枠", 0xDDFFFF},   {"移動基点", 0xDDFFFF},         {"ガイドライン", 0xDDFFFF},
    {"フォーカス（枠）", 0xDDFFFF}, {"フォーカス（塗りつぶし）", 0xDDFFFF},
    {"フォーカス（テキスト）", 0xDDFFFF},                            {"用紙影色", 0xFF7070},
    {"スナップ種類文字列", 0x0000FF}, {"点サブグリッド色", 0x000000}, {"線サブグリッド色", 0xFFF2F2},
    {"＋サブグリッド色", 0xE6EEFF}, {"ベジェハンドル色", 0x0000FF}, {"データ基点", 0x408000},
    {"エリア基点", 0x57AE00},       {"印刷作図範囲", 0x0080FF},
};

// The switches come from the initializers in TScreenSettings, but Colors starts there as all
// zeros, so the table has to be copied in.
TScreenSettings DefaultScreenSettings() {
  TScreenSettings s;
  for (int i = 0; i < ScreenColorCount; ++i) s.Colors[i] = ScreenColorKeys[i].Default;
  return s;
}

// Keys stored in one byte or one word: a hand-edited value outside the range would be
// cut to a different value, so it reads as the default instead.
std::uint8_t ReadByte(const TIniFile& Ini, const std::string& Section, const std::string& Key, std::uint8_t Default) {
  const std::int32_t v = Ini.ReadInteger(Section, Key, Default);
  // Cutting to a byte would turn 300 into 44 and -1 into 255; both give Default here.
  return v >= 0 && v <= 255 ? static_cast<std::uint8_t>(v) : Default;
}

std::uint16_t ReadWord(const TIniFile& Ini, const std::string& Section, const std::string& Key, std::uint16_t Default) {
  const std::int32_t v = Ini.ReadInteger(Section, Key, Default);
  // Likewise 65536 would be cut to 0, and gives Default instead.
  return v >= 0 && v <= 65535 ? static_cast<std::uint16_t>(v) : Default;
}

// The folder in use is the default, so a missing key keeps it. No trailing delimiter is added
// here, unlike for TempDir.
std::string ReadFolder(const TIniFile& Ini, const std::string& Section, const std::string& Key,
                       const std::string& Current) {
  return Ini.ReadString(Section, Key, Current);
}

// The dash after デ is a full-width minus sign, not the long-vowel mark, and the folder keys share
// this spelling. Typing the word the usual way would name a different section.
const char* const DataPathSection = "デ－タパス";

// The member pointer lets one loop read, check, repair and write the folders without naming them
// one by one.
struct TDataFolderKey {
  const char* Key;
  std::string TDataFolders::*Folder;
  // Used when the configured folder can't be created, not when its key is missing.
  const char* Default;  // below the user's own folder of the program
};

// The defaults have no leading backslash, so the base folder put before them must end in a
// delimiter.
const TDataFolderKey DataFolderKeys[7] = {
    {"KVDデ－タパス", &TDataFolders::Kvd, "DATA\\KVD\\"}, {"DXFデ－タパス", &TDataFolders::Dxf, "DATA\\DXF\\"},
    {"SXFデ－タパス", &TDataFolders::Sxf, "DATA\\SXF\\"}, {"JWCデ－タパス", &TDataFolders::Jwc, "DATA\\JWC\\"},
    {"JWKデ－タパス", &TDataFolders::Jwk, "DATA\\JWK\\"}, {"PDFデ－タパス", &TDataFolders::Pdf, "DATA\\PDF\\"},
    {"DWGデ－タパス", &TDataFolders::Dwg, "DATA\\DWG\\"},
};

// Creates a folder that is missing; false when it neither exists nor could be made.
bool EnsureFolder(const std::string& Folder) { return !Folder.empty() && ForceDirectories(Folder); }

}  // namespace

// Defined down here because its initial value needs the colour table and DefaultScreenSettings
// above.
TScreenSettings ScreenSettings = DefaultScreenSettings();

// An index out of range gives 0, which is also the real default of index 0, so the result can't be
// used to detect a bad index.
std::int32_t DefaultScreenColor(int Index) {
  return Index >= 0 && Index < ScreenColorCount ? ScreenColorKeys[Index].Default : 0;
}

// An index out of range gives an empty text rather than null, so the result can go straight into a
// std::string.
const char* ScreenColorKey(int Index) {
  return Index >= 0 && Index < ScreenColorCount ? ScreenColorKeys[Index].Key : "";
}

// Repeats DataPathSection, which has internal linkage, for use by other sources; the two texts
// must stay equal.
const char* const DataPathSectionName = "デ－タパス";

// Works in three stages: read the values, settle the temporary folder, then, for the program's own
// file alone, create missing folders or replace unusable ones. The last stage can show a message
// and write to Ini, so this is more than a plain read.
void ReadIniDataPaths(TIniFile& Ini) {
  const std::string s = DataPathSection;
  DedicatedCadId = Ini.ReadInteger(s, "使用専用ＣＡＤ ＩＤ", DedicatedCadId);
  AutoTempDir = Ini.ReadBool(s, "自動テンポラリ", AutoTempDir);
  // Held in a local until checked, so TempDir never takes a configured folder that doesn't exist
  // and can't be made.
  const std::string tempPath = Ini.ReadString(s, "テンポラリパス", TempDir);
  UndoBudgetMB = Ini.ReadInteger(s, "元に戻す情報の上限MB", UndoBudgetMB);
  if (UndoBudgetMB < 1) UndoBudgetMB = DefaultUndoBudgetMB;
  for (const TDataFolderKey& k : DataFolderKeys)
    DataFolders.*k.Folder = ReadFolder(Ini, s, k.Key, DataFolders.*k.Folder);
  FrameDir = ReadFolder(Ini, s, "KVFデ－タパス", FrameDir);
  UseLastPath = Ini.ReadBool(s, "ラストパス参照フラグ", true);
  KvfFlag = Ini.ReadBool(s, "KVFFlag", false);

  // Set when a configured folder had to give way to a default; it decides whether the user is told
  // and the file rewritten.
  bool reset = false;
  // Automatic mode and an empty path are normal cases, so they take the default folder without
  // setting reset. Only a path that was given but can't be created does.
  if (AutoTempDir || tempPath.empty()) {
    TempDir = DefaultWorkFolder();
  } else if (EnsureFolder(tempPath)) {
    TempDir = IncludeTrailingPathDelimiter(tempPath);
  } else {
    TempDir = DefaultWorkFolder();
    reset = true;
  }
  // Stands before the existence check so that FrameDir is tested after any change made here. Once
  // KVFFlag is stored as true, this step is skipped.
  if (!KvfFlag) RelocateFrameFolder(FrameDir);

  // A settings set read through the same routine stops here: only the program's own
  // settings file may repair and rewrite the folders.
  if (!SameTextAscii(Ini.FileName(), SettingsDir + "Kivad.ini")) return;

  // The frame folder is checked in both modes, the data folders only when UseLastPath is off.
  bool missing = !DirectoryExists(FrameDir);
  if (!UseLastPath) {
    // A missing SXF folder doesn't start a repair by itself, but once another folder is missing
    // the repair loop handles it along with the rest.
    for (const TDataFolderKey& k : DataFolderKeys)
      if (k.Folder != &TDataFolders::Sxf && !DirectoryExists(DataFolders.*k.Folder)) missing = true;
  }
  if (missing) {
    if (!UseLastPath) {
      for (const TDataFolderKey& k : DataFolderKeys) {
        std::string& folder = DataFolders.*k.Folder;
        // A folder that is merely missing is created under its configured path; that is no reset,
        // so there is no message and no rewrite.
        if (EnsureFolder(folder)) continue;
        // With a base folder of C:\Work, the KVD folder becomes C:\Work\DATA\KVD\.
        folder = IncludeTrailingPathDelimiter(UserBaseDir) + k.Default;
        // A fallback counts as a reset only when its folder exists or could be created.
        if (EnsureFolder(folder)) reset = true;
      }
    }
    if (!EnsureFolder(FrameDir)) {
      FrameDir = UserBaseDir + "ZUWAKU\\";
      if (EnsureFolder(FrameDir)) reset = true;
    }
  }
  // With nothing replaced, the file is left untouched.
  if (!reset) return;

  PlatformMessageBeep(TBeepSound::Default);
  // With UseLastPath on, the data folders were neither checked nor changed above, so they aren't
  // written back.
  if (!UseLastPath) {
    for (const TDataFolderKey& k : DataFolderKeys) Ini.WriteString(s, k.Key, DataFolders.*k.Folder);
  }
  Ini.WriteString(s, "KVFデ－タパス", FrameDir);
  Ini.WriteBool(s, "KVFFlag", true);
  // Keeps the global in step with the value just written, so that both say the relocation is not
  // to run again.
  KvfFlag = true;
  CadMessageDlg("データパスが作成できませんでした。初期値を設定しました。", mtInformation, {mbOK});
  Ini.UpdateFile();
}

// Missing keys give fixed defaults, not the current values, so reading a partial file resets what
// it leaves out. The literals repeat the initializers of TScreenSettings; a changed default must
// be changed in both places.
void ReadIniColors(TIniFile& Ini) {
  const std::string s = "色";
  TScreenSettings& c = ScreenSettings;
  c.OriginalCursor = Ini.ReadBool(s, "オリジナルカーソルを使用", true);
  c.ShowSnapKindText = Ini.ReadBool(s, "スナップ種類文字列を表示", true);
  c.DimUsesScreenColor = Ini.ReadBool(s, "寸法線表示色に画面色を使用", true);
  c.ShowOrigin = Ini.ReadBool(s, "原点を表示", true);
  c.ShowPaper = Ini.ReadBool(s, "用紙を表示", true);
  c.ButtonTransparent = Ini.ReadBool(s, "ボタン透過", false);
  c.ButtonFlat = Ini.ReadBool(s, "ボタンフラット", false);
  c.ButtonWallpaperShown = Ini.ReadBool(s, "ボタン壁紙表示SW", false);
  c.ButtonWallpaperFile = Ini.ReadString(s, "ボタン壁紙ファイル名", "");
  c.WallpaperShown = Ini.ReadBool(s, "壁紙表示SW", false);
  c.WallpaperFile = Ini.ReadString(s, "壁紙ファイル名", "");
  c.WallpaperPattern = ReadByte(Ini, s, "壁紙表示パターン", 3);
  // Stored values and table defaults alike pass through SystemColorToRgb, whereas
  // DefaultScreenColor returns the table value unconverted.
  for (int i = 0; i < ScreenColorCount; ++i)
    c.Colors[i] = SystemColorToRgb(Ini.ReadInteger(s, ScreenColorKeys[i].Key, ScreenColorKeys[i].Default));
}

// The defaults repeat the initializers of TUISettings and must be changed together with them. Key
// spellings mix half-width and full-width characters and have to be kept exactly.
void ReadIniUI(TIniFile& Ini) {
  const std::string s = "ＵＩ";
  TUISettings& u = UISettings;
  u.HistoryPopupMax = Ini.ReadInteger(s, "履歴ポップ最大", 15);
  u.PickDistance = Ini.ReadInteger(s, "ﾃﾞｰﾀ検出距離", 30);
  // A stored 5 becomes 20; there is no upper limit.
  if (u.PickDistance < 20) u.PickDistance = 20;
  u.ClickDragDistance = Ini.ReadInteger(s, "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ", 20);
  u.ArrowKeyStep = Ini.ReadInteger(s, "矢印ｷｰ移動", 40);
  u.XorLimit = Ini.ReadInteger(s, "XORリミット", 1000);
  u.ZoomFactor = Ini.ReadFloat(s, "拡大縮小倍率", 1.2);
  u.BorderSpace = Ini.ReadInteger(s, "ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ", 10);
  u.GridShown = Ini.ReadBool(s, "ｸﾞﾘｯﾄﾞ表示", true);
  u.GridShape = ReadByte(Ini, s, "ｸﾞﾘｯﾄﾞ形状", 3);
  u.SubGridShape = ReadByte(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞ形状", 3);
  u.GridCoordSystem = ReadByte(Ini, s, "ｸﾞﾘｯﾄﾞ座標系", 0);
  u.MainPitchX = Ini.ReadFloat(s, "ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 10.0);
  u.MainPitchY = Ini.ReadFloat(s, "ﾒｲﾝｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", 10.0);
  u.MainAngle = Ini.ReadFloat(s, "ﾒｲﾝｸﾞﾘｯﾄﾞ角度", 0);
  u.MainBaseX = Ini.ReadFloat(s, "ﾒｲﾝｸﾞﾘｯﾄﾞX基点", 0);
  u.MainBaseY = Ini.ReadFloat(s, "ﾒｲﾝｸﾞﾘｯﾄﾞY基点", 0);
  u.SubGridShown = Ini.ReadBool(s, "ｻﾌﾞｸﾞﾘｯﾄﾞ表示", false);
  u.SubPitchX = Ini.ReadFloat(s, "ｻﾌﾞｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 10.0);
  u.SubPitchY = Ini.ReadFloat(s, "ｻﾌﾞｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", 10.0);
  u.SubAngle = Ini.ReadFloat(s, "ｻﾌﾞｸﾞﾘｯﾄﾞ角度", 0);
  u.SubBaseX = Ini.ReadFloat(s, "ｻﾌﾞｸﾞﾘｯﾄﾞX基点", 0);
  u.SubBaseY = Ini.ReadFloat(s, "ｻﾌﾞｸﾞﾘｯﾄﾞY基点", 0);
  u.GridOrigin = ReadByte(Ini, s, "ｸﾞﾘｯﾄﾞ原点", 0);
  u.LeftDragStartsInput = Ini.ReadBool(s, "左ドラッグ入力開始を有効フラグ", false);
  u.FontListInOwnFonts = Ini.ReadBool(s, "フォント名リスト描画SW", true);
  u.TextEntryBoxDrawn = Ini.ReadBool(s, "文字列入力テキストボックス描画SW", true);
  u.GuideShown = Ini.ReadBool(s, "ｶﾞｲﾄﾞ表示", false);
  u.CrossLineCursor = Ini.ReadBool(s, "クロスラインカーソル表示", false);
  u.XorTextShown = Ini.ReadBool(s, "XorText表示", true);
  u.RulerLeft = Ini.ReadBool(s, "ﾙｰﾗｰ左表示", true);
  u.RulerRight = Ini.ReadBool(s, "ﾙｰﾗｰ右表示", true);
  u.RulerTop = Ini.ReadBool(s, "ﾙｰﾗｰ上表示", true);
  u.RulerBottom = Ini.ReadBool(s, "ﾙｰﾗｰ下表示", true);
  u.MaximizeChildren = Ini.ReadBool(s, "MDI子フォームを全画面表示", true);
  // Comes last because a read placed after it would overwrite any grid value it corrects.
  FixGridPitchDefaults();
}

namespace {

// The keys of "作図全般" by type, with their fields; the defaults are the fields'
// initial values in TDrawingSettings.
struct TIntKey { const char* Key; std::int32_t TDrawingSettings::*Field; };
// Each field type needs its own struct, as a member pointer carries the type of its field; a key
// put in the wrong table doesn't compile.
struct TByteKey { const char* Key; std::uint8_t TDrawingSettings::*Field; };
struct TBoolKey { const char* Key; bool TDrawingSettings::*Field; };
struct TFloatKey { const char* Key; double TDrawingSettings::*Field; };
struct TStringKey { const char* Key; std::string TDrawingSettings::*Field; };

using D = TDrawingSettings;

const TIntKey DrawingIntKeys[] = {
    {"図面編集初期縮尺", &D::InitialScale},       {"図面編集初期用紙サイズ", &D::InitialPaperNo},
    {"寸法値初期文字種", &D::DimTextStyle},       {"距離入力値有効桁数", &D::DistanceInputDigits},
    {"座標入力値有効桁数", &D::CoordInputDigits}, {"角度入力値有効桁数", &D::AngleInputDigits},
    {"INDXF-UTFVer", &D::InDxfUtfVer},            {"DwgType", &D::DwgType},
};

// These rows go through ReadByte, so a stored 300 for "図面枠レイヤ" gives the default 15 instead of a
// cut value.
const TByteKey DrawingByteKeys[] = {
    {"線端形状", &D::LineEndShape},
    {"多角形接合形状", &D::PolygonJoinShape},
    {"小数点以下有効桁数", &D::DecimalDigits},
    {"印刷データスイッチ", &D::PrintDataSw},
    {"寸法自動引き出しSW", &D::DimAutoLeaderSw},
    {"止め種類", &D::DimStopKind},
    {"位取りカンマ", &D::ThousandsComma},
    {"丸め", &D::Rounding},
    {"小数点以下表記", &D::DecimalNotation},
    {"出力時のレイヤ名称テーブル設定", &D::OutputLayerNameTable},
    {"出力時のスケール設定", &D::OutputScaleMode},
    {"出力時のブロック設定", &D::OutputBlockMode},
    {"出力時の文字設定", &D::OutputTextMode},
    {"入力時の初期表示スケール", &D::InputInitialViewScale},
    {"入力時のJW以外のデータスケール設定", &D::InputOtherScaleMode},
    {"入力時のJWのデータスケール設定", &D::InputJwScaleMode},
    {"入力時のブロック設定", &D::InputBlockMode},
    {"入力時のレイヤ名称テーブル設定", &D::InputLayerNameTable},
    {"入力文字列文字種展開SW", &D::InputTextStyleExpand},
    {"出力文字列文字種展開SW", &D::OutputTextStyleExpand},
    {"レイヤテーブル保存設定", &D::LayerTableSaveMode},
    {"図面枠レイヤ", &D::FrameLayer},
    {"図面枠ペン", &D::FramePen},
};

const TBoolKey DrawingBoolKeys[] = {
    {"カラー出力", &D::ColorOutput},
    {"図面表示", &D::ShowDrawing},
    {"文字列変更縮尺連動", &D::TextFollowsScale},
    {"挿入時文字列変更縮尺連動", &D::InsertTextFollowsScale},
    {"寸法補助線固定長フラグ", &D::DimExtFixedLength},
    {"データバックアップ作成", &D::MakeBackup},
    {"背景色反転表示フラグ", &D::InvertBackgroundColor},
    {"背景色塗り反転表示フラグ", &D::InvertBackgroundFill},
    {"白黒反転印刷フラグ", &D::InvertPrintColor},
    {"塗り白黒反転印刷フラグ", &D::InvertPrintFill},
    {"サブコマンド保持", &D::KeepSubCommand},
    {"直線連続入力時ポリラインで保存", &D::ContinuousLinesAsPolyline},
    {"XMLデータの保存", &D::SaveXmlData},
    {"エリア縮尺変更", &D::AreaScaleChange},
    {"エリア原点縮尺", &D::AreaOriginScale},
    {"鏡像文字反転", &D::MirrorTextFlip},
    {"線先サイズ縮尺固定", &D::LineEndSizeScaleFixed},
    {"レイヤ非表示選択不可", &D::HiddenLayerUnselectable},
    {"縦書きフォントの半角文字回転", &D::VerticalFontRotatesHalfWidth},
    {"Ｒ多角形近似SW", &D::RoundPolygonApprox},
    {"ＤＸＦ補助線出力SW", &D::DxfAuxLineOutput},
    {"隠し属性出力SW", &D::HiddenAttrOutput},
    {"出力時エリアデータをブロックとして保存", &D::OutputAreasAsBlocks},
    {"DXF尺度設定", &D::DxfScaleSetting},
    {"図面枠使用レイヤ", &D::FrameUsesLayer},
    {"図面枠使用ペン", &D::FrameUsesPen},
};

const TFloatKey DrawingFloatKeys[] = {
    {"寸法止め半径", &D::DimDotRadius},
    {"寸法文字浮き", &D::DimTextLift},
    {"丸止め大きさ", &D::DimCircleSize},
    {"矢止め大きさ", &D::DimArrowSize},
    {"矢止め矢角度", &D::DimArrowAngle},
    {"引き出し線距離", &D::LeaderDistance},
    {"作図オフセットＸ", &D::DrawOffsetX},
    {"作図オフセットＹ", &D::DrawOffsetY},
    {"寸法補助線固定長", &D::DimExtLength},
    {"寸法補助線クリア寸法", &D::DimExtClearance},
    {"寸法補助線突出し寸法", &D::DimExtOvershoot},
    {"曲線多角形分割距離", &D::CurveSegmentDistance},
    {"ＤＸＦＤＷＧ線幅既定値", &D::DxfDwgDefaultLineWidth},
};

const TStringKey DrawingStringKeys[] = {
    {"DWGToDXFVersion", &D::DwgToDxfVersion},
    {"DwgFile", &D::DwgFile},
};

}  // namespace

void ReadIniDrawing(TIniFile& Ini) {
  const std::string s = "作図全般";
  // A fresh object supplies the defaults, so a missing key returns to its initial value and not to
  // one left by an earlier load.
  const TDrawingSettings defaults;
  TDrawingSettings& d = DrawingSettings;
  // The same member pointer selects both the field to fill and its default. A field that has no
  // row, and isn't read below, keeps its old value.
  for (const TIntKey& k : DrawingIntKeys) d.*k.Field = Ini.ReadInteger(s, k.Key, defaults.*k.Field);
  for (const TByteKey& k : DrawingByteKeys) d.*k.Field = ReadByte(Ini, s, k.Key, defaults.*k.Field);
  for (const TBoolKey& k : DrawingBoolKeys) d.*k.Field = Ini.ReadBool(s, k.Key, defaults.*k.Field);
  for (const TFloatKey& k : DrawingFloatKeys) d.*k.Field = Ini.ReadFloat(s, k.Key, defaults.*k.Field);
  for (const TStringKey& k : DrawingStringKeys) d.*k.Field = Ini.ReadString(s, k.Key, defaults.*k.Field);

  // Cleared first so that no part of an earlier paper survives. The sizes that follow repeat the
  // 297 x 210 initializer of InitialPaper.
  d.InitialPaper = TPaperSize();
  d.InitialPaper.Width = Ini.ReadFloat(s, "図面編集初期用紙サイズW", 297.0);
  d.InitialPaper.Height = Ini.ReadFloat(s, "図面編集初期用紙サイズH", 210.0);
  d.InitialPaper.Name = Ini.ReadString(s, "図面編集初期用紙サイズ名称", "");
  d.InitialPaper.Direction = ReadByte(Ini, s, "図面編集初期用紙サイズ方向", 1);

  const std::string margins = "作図(印刷マージン設定枠)";
  const std::string frames = "用紙サイズ別初期図面枠設定";
  TPaperSizeSettings& p = PaperSizeSettings;
  // Paper numbers start at 1 and index arrays of 25 entries, so the count must not exceed 24.
  for (int n = 1; n <= BuiltInPaperSizeCount; ++n) {
    // The number comes before the key here, as in "3上部スペース"; ReadIniLayout puts it after.
    const std::string num = std::to_string(n);
    p.TopMargin[n] = Ini.ReadFloat(margins, num + "上部スペース", 0);
    p.BottomMargin[n] = Ini.ReadFloat(margins, num + "下部スペース", 0);
    p.LeftMargin[n] = Ini.ReadFloat(margins, num + "左部スペース", 0);
    p.RightMargin[n] = Ini.ReadFloat(margins, num + "右部スペース", 0);
    p.FrameShown[n] = Ini.ReadBool(frames, num + "用紙サイズ別初期図枠表示スイッチ", true);
    // The default is the literal text "未設定", the same as in the TPaperSizeSettings constructor, so
    // code testing for an unset frame can't rely on an empty name.
    p.FrameDataName[n] = Ini.ReadString(frames, num + "用紙サイズ別初期読込み図枠データ名", "未設定");
  }
}

void ReadIniLayout(TIniFile& Ini) {
  const std::string s = "配置";
  // Drawing kinds count from 0, so the keys run from "図面種類名称0" to "図面種類名称30".
  for (int k = 0; k < ZumenSyuCount; ++k) {
    const std::string num = std::to_string(k);
    TIni_ZumenSyu& z = IniZumenSyu[static_cast<std::size_t>(k)];
    z.Name = Ini.ReadString(s, "図面種類名称" + num, "");
    z.Attribute = ReadByte(Ini, s, "図面属性" + num, 0);
    z.StandardFloor = ReadByte(Ini, s, "標準階" + num, 0);
    z.AutoCutScale = ReadWord(Ini, s, "自動切り取り縮尺" + num, 7);
    z.GridLineExtTop = ReadWord(Ini, s, "通り芯延長距離（上部）" + num, 50);
    z.GridLineExtBottom = ReadWord(Ini, s, "通り芯延長距離（下部）" + num, 50);
    z.GridLineExtLeft = ReadWord(Ini, s, "通り芯延長距離（左部）" + num, 50);
    z.GridLineExtRight = ReadWord(Ini, s, "通り芯延長距離（右部）" + num, 50);
    z.AreaToGridTop = ReadWord(Ini, s, "エリア端～通り芯端距離（上部）" + num, 8);
    z.AreaToGridBottom = ReadWord(Ini, s, "エリア端～通り芯端距離（下部）" + num, 20);
    z.AreaToGridLeft = ReadWord(Ini, s, "エリア端～通り芯端距離（左部）" + num, 8);
    z.AreaToGridRight = ReadWord(Ini, s, "エリア端～通り芯端距離（右部）" + num, 8);
  }
}

void ReadIniSettingsSetNames(TIniFile& Ini) {
  const std::string s = "初期値ファイル選択リスト";
  TSettingsSetNames& n = SettingsSetNames;
  n.System = Ini.ReadString(s, "システム初期値", "");
  n.Paths = Ini.ReadString(s, "パス設定", "");
  n.Screen = Ini.ReadString(s, "画面設定", "");
  n.UI = Ini.ReadString(s, "ユーザインターフェイス設定", "");
  n.Drawing = Ini.ReadString(s, "作図一般設定", "");
  n.Layout = Ini.ReadString(s, "配置初期値設定", "");
  n.Pens = Ini.ReadString(s, "ペン設定", "");
  n.Layers = Ini.ReadString(s, "レイヤ設定", "");
  n.TextStyles = Ini.ReadString(s, "文字種設定", "");
  n.Exchange = Ini.ReadString(s, "外部入出力設定", "");
  n.LineStyles = Ini.ReadString(s, "線種設定", "");
  n.Paper = Ini.ReadString(s, "用紙設定", "");
  for (int i = 0; i < 11; ++i) {
    // Entry 0 uses the bare key, without a "0"; entries 1 to 10 append their number.
    const std::string suffix = i == 0 ? std::string() : std::to_string(i);
    n.AttrSets[static_cast<std::size_t>(i)] = Ini.ReadString(s, "通常属性設定" + suffix, "");
    n.DimAttrSets[static_cast<std::size_t>(i)] = Ini.ReadString(s, "寸法属性設定" + suffix, "");
  }
}

namespace {

// Has no parameters so that LoadEnvIni can list it beside the other loaders. An exception in one
// reader skips the readers after it, since it is caught around this whole function.
void ReadMainSettingsFile() {
  // ReadIniDataPaths compares against this same path to recognise the program's own file; renaming
  // it here alone would switch off the folder repair.
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ReadIniDataPaths(ini);
  ReadIniColors(ini);
  ReadIniUI(ini);
  ReadIniDrawing(ini);
  ReadIniLayout(ini);
  ReadIniSettingsSetNames(ini);
}

}  // namespace

void LoadEnvIni() {
  // Every file is read even when one before it is damaged: a cut-short scale list must
  // not leave the paper table empty. The first error is raised once all have run, so
  // the caller reports it as before.
  std::exception_ptr firstError;
  // The loaders in the list must share one signature, void(), for the list's type to be deduced.
  for (void (*read)() : {ReadMainSettingsFile, LoadScaleList, LoadPaperIni}) {
    try {
      read();
    } catch (...) {
      // Later errors are dropped; their loaders have still run as far as they could.
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

// The folders, DedicatedCadId and KvfFlag, which ReadIniDataPaths also sets, are not reset here.
void ResetMainSettings() {
  AutoTempDir = true;
  UndoBudgetMB = DefaultUndoBudgetMB;
  UseLastPath = true;
  // A plain TScreenSettings() would turn all the colours to 0.
  ScreenSettings = DefaultScreenSettings();
  UISettings = TUISettings();
  DrawingSettings = TDrawingSettings();
  PaperSizeSettings = TPaperSizeSettings();
  // The empty braces rebuild each entry from its member initializers, such as 7 for AutoCutScale
  // and 50 for the grid-line extensions, rather than zeroing them.
  IniZumenSyu = {};
  SettingsSetNames = TSettingsSetNames();
}
