/*
 * Copies the global settings objects into keys of an ini file, one function for each group of
 * settings, and saves the result. The group writers just set keys on the TIniFile they are handed,
 * through the overloaded Put helpers, so the same functions fill "Kivad.ini" here and the named
 * sets in named_sets.cpp. SaveEnvIni and SavePaperIni take care of the disk: they open the ini in
 * memory, run the writers and finish with SaveIniFile, which turns a failed save into an
 * exception. The settings themselves are only read, so they must be complete before a save starts.
 */
#include "model/environment/main_settings_writer.h"

#include <algorithm>

#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {

// One key in the value form of its kind: integers and bytes as decimal text, booleans
// as "1" / "0", reals as the shortest general text, texts unchanged. A text the ini
// layer refuses (one holding a line break) leaves the key as it was.
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, std::int32_t V) { Ini.WriteInteger(S, Key, V); }
// The type of the settings field picks the overload, so changing a field's type can also change
// the form of the text stored under its key, which the reader must then expect.
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, std::uint8_t V) { Ini.WriteInteger(S, Key, V); }
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, std::uint16_t V) { Ini.WriteInteger(S, Key, V); }
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, bool V) { Ini.WriteBool(S, Key, V); }
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, double V) { Ini.WriteFloat(S, Key, V); }
// V has to be a std::string already. A bare literal would go to the bool overload, because the
// built-in conversion from pointer to bool ranks above the conversion to std::string, and the key
// would be written as a boolean.
void Put(TIniFile& Ini, const std::string& S, const std::string& Key, const std::string& V) { Ini.WriteString(S, Key, V); }

}  // namespace

// Gathers its values from several separate globals, not from one settings struct as the next
// writers do. SavePathSet and SaveWholeSetIni run it too, so a key added here also appears in
// those set files.
void WriteIniDataPaths(TIniFile& Ini) {
  const std::string s = DataPathSectionName;
  Put(Ini, s, "使用専用ＣＡＤ ＩＤ", DedicatedCadId);
  Put(Ini, s, "自動テンポラリ", AutoTempDir);
  Put(Ini, s, "テンポラリパス", TempDir);
  Put(Ini, s, "元に戻す情報の上限MB", UndoBudgetMB);
  // The keys are matched as text, so their odd spellings have to stay: this one has a full-width
  // minus "－" where the usual long-vowel mark "ー" would stand. A corrected spelling would be a
  // different key, and values in existing files would no longer be found.
  Put(Ini, s, "KVDデ－タパス", DataFolders.Kvd);
  // The KVF folder comes from FrameDir, while the other data folders are members of DataFolders.
  Put(Ini, s, "KVFデ－タパス", FrameDir);
  Put(Ini, s, "DXFデ－タパス", DataFolders.Dxf);
  Put(Ini, s, "SXFデ－タパス", DataFolders.Sxf);
  Put(Ini, s, "JWCデ－タパス", DataFolders.Jwc);
  Put(Ini, s, "JWKデ－タパス", DataFolders.Jwk);
  Put(Ini, s, "PDFデ－タパス", DataFolders.Pdf);
  Put(Ini, s, "DWGデ－タパス", DataFolders.Dwg);
  Put(Ini, s, "ラストパス参照フラグ", UseLastPath);
  // The frame folder written here is always the per-user one already.
  Put(Ini, s, "KVFFlag", true);
}

void WriteIniColors(TIniFile& Ini) {
  const std::string s = "色";
  const TScreenSettings& c = ScreenSettings;
  Put(Ini, s, "オリジナルカーソルを使用", c.OriginalCursor);
  Put(Ini, s, "スナップ種類文字列を表示", c.ShowSnapKindText);
  Put(Ini, s, "寸法線表示色に画面色を使用", c.DimUsesScreenColor);
  Put(Ini, s, "原点を表示", c.ShowOrigin);
  Put(Ini, s, "用紙を表示", c.ShowPaper);
  Put(Ini, s, "ボタン透過", c.ButtonTransparent);
  Put(Ini, s, "ボタンフラット", c.ButtonFlat);
  Put(Ini, s, "ボタン壁紙表示SW", c.ButtonWallpaperShown);
  Put(Ini, s, "ボタン壁紙ファイル名", c.ButtonWallpaperFile);
  Put(Ini, s, "壁紙表示SW", c.WallpaperShown);
  Put(Ini, s, "壁紙ファイル名", c.WallpaperFile);
  Put(Ini, s, "壁紙表示パターン", c.WallpaperPattern);
  // One index picks both the key and the colour, so the order of ScreenColorKey and that of Colors
  // must stay in step; moving an entry in just one of them would store colours under the wrong
  // names.
  for (int i = 0; i < ScreenColorCount; ++i) Put(Ini, s, ScreenColorKey(i), c.Colors[static_cast<std::size_t>(i)]);
}

// Half-width and full-width katakana are mixed in these keys, and both forms belong to the key
// text. An editor or tool that normalises the widths would silently rename the keys.
void WriteIniUI(TIniFile& Ini) {
  const std::string s = "ＵＩ";
  const TUISettings& u = UISettings;
  Put(Ini, s, "履歴ポップ最大", u.HistoryPopupMax);
  Put(Ini, s, "ﾃﾞｰﾀ検出距離", u.PickDistance);
  Put(Ini, s, "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ", u.ClickDragDistance);
  Put(Ini, s, "矢印ｷｰ移動", u.ArrowKeyStep);
  Put(Ini, s, "XORリミット", u.XorLimit);
  Put(Ini, s, "拡大縮小倍率", u.ZoomFactor);
  Put(Ini, s, "ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ", u.BorderSpace);
  Put(Ini, s, "ｸﾞﾘｯﾄﾞ表示", u.GridShown);
  Put(Ini, s, "ｸﾞﾘｯﾄﾞ形状", u.GridShape);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞ形状", u.SubGridShape);
  Put(Ini, s, "ｸﾞﾘｯﾄﾞ座標系", u.GridCoordSystem);
  Put(Ini, s, "ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", u.MainPitchX);
  Put(Ini, s, "ﾒｲﾝｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", u.MainPitchY);
  Put(Ini, s, "ﾒｲﾝｸﾞﾘｯﾄﾞ角度", u.MainAngle);
  Put(Ini, s, "ﾒｲﾝｸﾞﾘｯﾄﾞX基点", u.MainBaseX);
  Put(Ini, s, "ﾒｲﾝｸﾞﾘｯﾄﾞY基点", u.MainBaseY);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞ表示", u.SubGridShown);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", u.SubPitchX);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", u.SubPitchY);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞ角度", u.SubAngle);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞX基点", u.SubBaseX);
  Put(Ini, s, "ｻﾌﾞｸﾞﾘｯﾄﾞY基点", u.SubBaseY);
  Put(Ini, s, "ｸﾞﾘｯﾄﾞ原点", u.GridOrigin);
  Put(Ini, s, "左ドラッグ入力開始を有効フラグ", u.LeftDragStartsInput);
  Put(Ini, s, "フォント名リスト描画SW", u.FontListInOwnFonts);
  Put(Ini, s, "文字列入力テキストボックス描画SW", u.TextEntryBoxDrawn);
  Put(Ini, s, "ｶﾞｲﾄﾞ表示", u.GuideShown);
  Put(Ini, s, "クロスラインカーソル表示", u.CrossLineCursor);
  Put(Ini, s, "XorText表示", u.XorTextShown);
  Put(Ini, s, "ﾙｰﾗｰ左表示", u.RulerLeft);
  Put(Ini, s, "ﾙｰﾗｰ右表示", u.RulerRight);
  Put(Ini, s, "ﾙｰﾗｰ上表示", u.RulerTop);
  Put(Ini, s, "ﾙｰﾗｰ下表示", u.RulerBottom);
  Put(Ini, s, "MDI子フォームを全画面表示", u.MaximizeChildren);
}

// Fills two sections from two globals: the general keys from DrawingSettings, then the frame of
// each built-in paper size from PaperSizeSettings. A named drawing set ("_I") is written by this
// same function and so carries both.
void WriteIniDrawing(TIniFile& Ini) {
  const std::string s = "作図全般";
  const TDrawingSettings& d = DrawingSettings;
  Put(Ini, s, "図面編集初期縮尺", d.InitialScale);
  // The starting paper is stored as width, height, name and direction, not as a number in the
  // paper list, so these keys do not depend on the order of the papers in "paper.ini".
  Put(Ini, s, "図面編集初期用紙サイズW", d.InitialPaper.Width);
  Put(Ini, s, "図面編集初期用紙サイズH", d.InitialPaper.Height);
  Put(Ini, s, "図面編集初期用紙サイズ名称", d.InitialPaper.Name);
  Put(Ini, s, "図面編集初期用紙サイズ方向", d.InitialPaper.Direction);
  Put(Ini, s, "線端形状", d.LineEndShape);
  Put(Ini, s, "多角形接合形状", d.PolygonJoinShape);
  Put(Ini, s, "寸法値初期文字種", d.DimTextStyle);
  Put(Ini, s, "小数点以下有効桁数", d.DecimalDigits);
  Put(Ini, s, "距離入力値有効桁数", d.DistanceInputDigits);
  Put(Ini, s, "座標入力値有効桁数", d.CoordInputDigits);
  Put(Ini, s, "角度入力値有効桁数", d.AngleInputDigits);
  Put(Ini, s, "寸法止め半径", d.DimDotRadius);
  Put(Ini, s, "寸法文字浮き", d.DimTextLift);
  Put(Ini, s, "丸止め大きさ", d.DimCircleSize);
  Put(Ini, s, "矢止め大きさ", d.DimArrowSize);
  Put(Ini, s, "矢止め矢角度", d.DimArrowAngle);
  Put(Ini, s, "引き出し線距離", d.LeaderDistance);
  Put(Ini, s, "作図オフセットＸ", d.DrawOffsetX);
  Put(Ini, s, "作図オフセットＹ", d.DrawOffsetY);
  Put(Ini, s, "カラー出力", d.ColorOutput);
  Put(Ini, s, "図面表示", d.ShowDrawing);
  Put(Ini, s, "印刷データスイッチ", d.PrintDataSw);
  Put(Ini, s, "寸法自動引き出しSW", d.DimAutoLeaderSw);
  Put(Ini, s, "止め種類", d.DimStopKind);
  Put(Ini, s, "位取りカンマ", d.ThousandsComma);
  Put(Ini, s, "丸め", d.Rounding);
  Put(Ini, s, "小数点以下表記", d.DecimalNotation);
  Put(Ini, s, "文字列変更縮尺連動", d.TextFollowsScale);
  // This key and the other exchange keys below that are listed in DataIoKeys of named_sets.cpp are
  // also written to the "_JD" sets under the same section and names. A renamed key has to be
  // changed in both places to keep the two forms alike.
  Put(Ini, s, "挿入時文字列変更縮尺連動", d.InsertTextFollowsScale);
  Put(Ini, s, "寸法補助線固定長フラグ", d.DimExtFixedLength);
  Put(Ini, s, "寸法補助線固定長", d.DimExtLength);
  Put(Ini, s, "寸法補助線クリア寸法", d.DimExtClearance);
  Put(Ini, s, "寸法補助線突出し寸法", d.DimExtOvershoot);
  Put(Ini, s, "データバックアップ作成", d.MakeBackup);
  Put(Ini, s, "背景色反転表示フラグ", d.InvertBackgroundColor);
  Put(Ini, s, "背景色塗り反転表示フラグ", d.InvertBackgroundFill);
  Put(Ini, s, "白黒反転印刷フラグ", d.InvertPrintColor);
  Put(Ini, s, "塗り白黒反転印刷フラグ", d.InvertPrintFill);
  Put(Ini, s, "サブコマンド保持", d.KeepSubCommand);
  Put(Ini, s, "直線連続入力時ポリラインで保存", d.ContinuousLinesAsPolyline);
  Put(Ini, s, "XMLデータの保存", d.SaveXmlData);
  Put(Ini, s, "エリア縮尺変更", d.AreaScaleChange);
  Put(Ini, s, "エリア原点縮尺", d.AreaOriginScale);
  Put(Ini, s, "鏡像文字反転", d.MirrorTextFlip);
  Put(Ini, s, "線先サイズ縮尺固定", d.LineEndSizeScaleFixed);
  Put(Ini, s, "レイヤ非表示選択不可", d.HiddenLayerUnselectable);
  Put(Ini, s, "縦書きフォントの半角文字回転", d.VerticalFontRotatesHalfWidth);
  Put(Ini, s, "Ｒ多角形近似SW", d.RoundPolygonApprox);
  Put(Ini, s, "ＤＸＦ補助線出力SW", d.DxfAuxLineOutput);
  Put(Ini, s, "隠し属性出力SW", d.HiddenAttrOutput);
  Put(Ini, s, "出力時エリアデータをブロックとして保存", d.OutputAreasAsBlocks);
  Put(Ini, s, "出力時のレイヤ名称テーブル設定", d.OutputLayerNameTable);
  Put(Ini, s, "出力時のスケール設定", d.OutputScaleMode);
  Put(Ini, s, "出力時のブロック設定", d.OutputBlockMode);
  Put(Ini, s, "出力時の文字設定", d.OutputTextMode);
  Put(Ini, s, "入力時の初期表示スケール", d.InputInitialViewScale);
  Put(Ini, s, "入力時のJW以外のデータスケール設定", d.InputOtherScaleMode);
  Put(Ini, s, "入力時のJWのデータスケール設定", d.InputJwScaleMode);
  Put(Ini, s, "入力時のブロック設定", d.InputBlockMode);
  Put(Ini, s, "入力時のレイヤ名称テーブル設定", d.InputLayerNameTable);
  Put(Ini, s, "曲線多角形分割距離", d.CurveSegmentDistance);
  Put(Ini, s, "ＤＸＦＤＷＧ線幅既定値", d.DxfDwgDefaultLineWidth);
  Put(Ini, s, "DWGToDXFVersion", d.DwgToDxfVersion);
  Put(Ini, s, "入力文字列文字種展開SW", d.InputTextStyleExpand);
  Put(Ini, s, "出力文字列文字種展開SW", d.OutputTextStyleExpand);
  Put(Ini, s, "レイヤテーブル保存設定", d.LayerTableSaveMode);
  Put(Ini, s, "DXF尺度設定", d.DxfScaleSetting);
  Put(Ini, s, "DwgType", d.DwgType);
  Put(Ini, s, "DwgFile", d.DwgFile);
  Put(Ini, s, "図面枠レイヤ", d.FrameLayer);
  Put(Ini, s, "図面枠ペン", d.FramePen);
  Put(Ini, s, "図面枠使用レイヤ", d.FrameUsesLayer);
  Put(Ini, s, "図面枠使用ペン", d.FrameUsesPen);

  const std::string frames = "用紙サイズ別初期図面枠設定";
  const TPaperSizeSettings& p = PaperSizeSettings;
  // Paper sizes count from 1 and the arrays are indexed by that number directly, so element 0 is
  // not written and both arrays need BuiltInPaperSizeCount + 1 elements. The number stands before
  // the text: n = 3 gives "3用紙サイズ別初期図枠表示スイッチ".
  for (int n = 1; n <= BuiltInPaperSizeCount; ++n) {
    const std::string num = std::to_string(n);
    const std::size_t i = static_cast<std::size_t>(n);
    // The cast makes sure that the bool overload of Put is taken, whatever type the array uses for
    // its elements.
    Put(Ini, frames, num + "用紙サイズ別初期図枠表示スイッチ", static_cast<bool>(p.FrameShown[i]));
    Put(Ini, frames, num + "用紙サイズ別初期読込み図枠データ名", p.FrameDataName[i]);
  }
}

void WriteIniLayout(TIniFile& Ini) {
  const std::string s = "配置";
  // Here the number counts from 0 and stands after the text, unlike in the frame section: k = 0
  // gives "図面種類名称0". Each drawing kind takes twelve keys with the same number.
  for (int k = 0; k < ZumenSyuCount; ++k) {
    const std::string num = std::to_string(k);
    const TIni_ZumenSyu& z = IniZumenSyu[static_cast<std::size_t>(k)];
    Put(Ini, s, "図面種類名称" + num, z.Name);
    Put(Ini, s, "図面属性" + num, z.Attribute);
    Put(Ini, s, "標準階" + num, z.StandardFloor);
    Put(Ini, s, "自動切り取り縮尺" + num, z.AutoCutScale);
    Put(Ini, s, "通り芯延長距離（上部）" + num, z.GridLineExtTop);
    Put(Ini, s, "通り芯延長距離（下部）" + num, z.GridLineExtBottom);
    Put(Ini, s, "通り芯延長距離（左部）" + num, z.GridLineExtLeft);
    Put(Ini, s, "通り芯延長距離（右部）" + num, z.GridLineExtRight);
    Put(Ini, s, "エリア端～通り芯端距離（上部）" + num, z.AreaToGridTop);
    Put(Ini, s, "エリア端～通り芯端距離（下部）" + num, z.AreaToGridBottom);
    Put(Ini, s, "エリア端～通り芯端距離（左部）" + num, z.AreaToGridLeft);
    Put(Ini, s, "エリア端～通り芯端距離（右部）" + num, z.AreaToGridRight);
  }
}

void WriteIniSettingsSetNames(TIniFile& Ini, bool WithSystem) {
  const std::string s = "初期値ファイル選択リスト";
  const TSettingsSetNames& n = SettingsSetNames;
  // When the key is left out, a value that the file already has for it stays there, because the
  // ini keeps the keys that are not set.
  if (WithSystem) Put(Ini, s, "システム初期値", n.System);
  Put(Ini, s, "パス設定", n.Paths);
  Put(Ini, s, "画面設定", n.Screen);
  Put(Ini, s, "ユーザインターフェイス設定", n.UI);
  Put(Ini, s, "作図一般設定", n.Drawing);
  Put(Ini, s, "配置初期値設定", n.Layout);
  Put(Ini, s, "ペン設定", n.Pens);
  Put(Ini, s, "レイヤ設定", n.Layers);
  Put(Ini, s, "文字種設定", n.TextStyles);
  Put(Ini, s, "外部入出力設定", n.Exchange);
  Put(Ini, s, "線種設定", n.LineStyles);
  Put(Ini, s, "用紙設定", n.Paper);
  // All normal attribute sets first, then all dimension attribute sets.
  for (int i = 0; i < 11; ++i)
    Put(Ini, s, "通常属性設定" + (i == 0 ? std::string() : std::to_string(i)), n.AttrSets[static_cast<std::size_t>(i)]);
  // The first key of each group carries no number: index 0 gives "寸法属性設定", index 1 "寸法属性設定1" and
  // index 10 "寸法属性設定10". Both arrays must hold at least the 11 entries counted here.
  for (int i = 0; i < 11; ++i)
    Put(Ini, s, "寸法属性設定" + (i == 0 ? std::string() : std::to_string(i)),
        n.DimAttrSets[static_cast<std::size_t>(i)]);
}

void SaveIniFile(TIniFile& Ini) {
  // A false result from UpdateFile becomes an exception here, so callers need no check of their
  // own. The named ini sets end with this call as well.
  if (!Ini.UpdateFile()) throw EInOutError("ファイルを保存できません: " + Ini.FileName(), LastFileError());
}

// Sets keys without saving, so it can fill any TIniFile. The writers work on different sections
// and do not depend on one another's results.
void WriteEnvIniSections(TIniFile& Ini) {
  WriteIniDataPaths(Ini);
  WriteIniColors(Ini);
  WriteIniUI(Ini);
  WriteIniDrawing(Ini);
  WriteIniLayout(Ini);
  WriteIniSettingsSetNames(Ini, true);
}

void SaveEnvIni() {
  // The folder has to exist before the final save. Creating it first also reports a folder problem
  // under the folder's name and not as a failed file.
  if (!ForceDirectories(SettingsDir)) throw EInOutError("フォルダを作成できません: " + SettingsDir, LastFileError());
  // The file name is appended without a separator, so SettingsDir must already end with one.
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  WriteEnvIniSections(ini);
  SaveIniFile(ini);
}

// Does not create the settings folder as SaveEnvIni does, so the folder has to exist by the time
// this runs.
void SavePaperIni() {
  TIniFile ini(SettingsDir + "paper.ini", TIniMode::InMemory);
  WritePaperIniKeys(ini);
  SaveIniFile(ini);
}

void WritePaperIniKeys(TIniFile& ini) {
  const std::string s = "用紙定義";
  // The list usually holds a spare entry past the count, so its size alone does not tell how many
  // papers there are: a count of 12 with 13 entries writes 12 papers. If the count were larger
  // than the list, the list's size would win and the loop would stay inside it.
  const std::int32_t count = std::min<std::int32_t>(IniPaperCount, static_cast<std::int32_t>(IniPapers.size()));
  // The limited count is stored, not IniPaperCount, so the number in the file agrees with the
  // papers written below.
  Put(ini, s, "定義数", count);
  for (std::int32_t n = 0; n < count; ++n) {
    // Papers are numbered from 0 in this file, so the first one has the keys "0W", "0H" and so on;
    // the binary form in WriteInbPapers numbers the same papers from 1.
    const std::string num = std::to_string(n);
    const TPaperSize& p = IniPapers[static_cast<std::size_t>(n)];
    Put(ini, s, num + "W", p.Width);
    Put(ini, s, num + "H", p.Height);
    Put(ini, s, num + "Name", p.Name);
    Put(ini, s, num + "方向", static_cast<std::int32_t>(p.Direction));
    Put(ini, s, num + "ロック", p.Lock);
    Put(ini, s, num + "上部スペース", p.TopMargin);
    Put(ini, s, num + "下部スペース", p.BottomMargin);
    Put(ini, s, num + "左部スペース", p.LeftMargin);
    Put(ini, s, num + "右部スペース", p.RightMargin);
  }
}
