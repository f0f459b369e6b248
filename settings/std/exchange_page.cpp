// The external data exchange page: how the drawing program reads and writes DXF, DWG,
// Jw_cad and SXF files, and which DXF version it asks of the DWG converter.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "components/controls/rx_calc_edit.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "settings/std/env_dwg.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"
#include "settings/std/settings_controls.h"

using namespace envform;

namespace {

// One radio of a group; a null Hint leaves the button without a hint of its own.
struct TRadioText {
  const char* Caption;
  const char* Hint;
};

// Checks the radio numbered Value (1..Count) of a choice, or none when no radio has
// that number.
void ShowChoice(const TFEnv_Std::TChoice& Choice, int Value) {
  // Value comes straight from the settings and may lie outside 1..Count, in which case the loop
  // leaves every radio clear.
  for (int i = 1; i <= Choice.Count; ++i) {
    QRadioButton* r = Choice.RB[static_cast<std::size_t>(i)];
    // Qt will not uncheck the checked radio of an exclusive group by setChecked(false), so
    // exclusiveness is lifted around the change. The loop itself clears the siblings meanwhile,
    // and switching it back on restores normal clicking.
    r->setAutoExclusive(false);
    r->setChecked(i == Value);
    r->setAutoExclusive(true);
  }
}

// The inverse of ShowChoice for a checked radio. With none checked it gives the highest number of
// the group, 2 or 3, so a setting that matched no radio is collected as that number.
std::uint8_t ChoiceValue(const TFEnv_Std::TChoice& Choice) {
  if (Choice.RB[1]->isChecked()) return 1;
  if (Choice.Count == 2 || Choice.RB[2]->isChecked()) return 2;
  return 3;
}

}  // namespace

// Builds the page from top to bottom with y as the running position: each part is placed at y and
// then moves it down by its own height and a gap. A part inserted in between must advance y too,
// or the ones after it overlap.
void TFEnv_Std::BuildExchangePage() {
  // The groups carry long captions; the page scrolls rather than cut them.
  // The named exchange set row lies below the scrolled groups, beside them, not on top.
  auto* scroll = Place(new QScrollArea(TS_Format), "SC_Format", 0, 0, PC_2->width() - 8, NamedSetRowY - 4);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("PN_Format"));
  // The horizontal scroll bar is off, so content wider than the view could not be reached; hence
  // the panel is narrower than the scroll area. The height is provisional and is replaced at the
  // end of the method.
  p->resize(scroll->width() - 18, 760);
  scroll->setWidget(p);
  // One group of radios; Columns radios share a row.
  const auto choice = [&](TChoice& Choice, const std::string& Name, const char* Title, const char* Hint,
                          std::initializer_list<TRadioText> Radios, int X, int Y, int Width, int Columns) {
    // Rounds up: three radios in two columns give (3 + 1) / 2 = 2 rows, in three columns (3 + 2) /
    // 3 = 1.
    const int rows = (static_cast<int>(Radios.size()) + Columns - 1) / Columns;
    // Dropping the first three characters turns "RB_InBlock" into "GB_InBlock", so Name must start
    // with a prefix of that length.
    auto* g = Group(p, "GB_" + Name.substr(3), Title, X, Y, Width, 20 + rows * 20);
    if (Hint) SetHint(g, Hint);
    // ShowChoice and ChoiceValue rely on this count. RB has room for indexes 1..3, so a group can
    // take at most three radios.
    Choice.Count = static_cast<int>(Radios.size());
    int i = 1;
    for (const TRadioText& r : Radios) {
      // Fills row by row: with two columns the third radio lands in column 0 of row 1.
      const int col = (i - 1) % Columns, row = (i - 1) / Columns;
      QRadioButton* b = Radio(g, Name + "_" + std::to_string(i), r.Caption, 10 + col * ((Width - 16) / Columns),
                              17 + row * 20, (Width - 16) / Columns);
      if (r.Hint) SetHint(b, r.Hint);
      Choice.RB[static_cast<std::size_t>(i++)] = b;
    }
    // The top of the next group, 4 below this one's bottom edge. One row makes 44, so a group at
    // 20 is followed by one at 64.
    return Y + 24 + rows * 20;
  };
  const char* const openHint = "データ挿入時は常に展開して読み込む";
  const char* const scaleHint = "挿入時はデータ選択ダイアログのでスケールを指定する";
  // The saving groups share the left edge and width of the reading groups, so both sets form a
  // single column.
  const int lx = 6, lw = p->width() - 12, rx = lx, rw = lw;
  Label(p, "LB_In", "外部データ読込時設定", lx, 2);
  int y = 20;
  y = choice(RB_InBlock, "RB_InBlock", "DXF, DWG, JWW, SXF(p21,SFC) データ入力時のブロック設定 [開くｺﾏﾝﾄﾞ]", openHint,
             {{"ブロックとして読込む", nullptr}, {"ブロックを展開して読込む", nullptr}}, lx, y, lw, 2);
  y = choice(RB_InDspScale, "RB_InDspScale", "DXF, DWG, JWW, JWC, SXF(p21,SFC) 入力時の初期表示スケール [開くｺﾏﾝﾄﾞ]",
             nullptr,
             {{"データ保持縮尺を適用", "JWC・ＪＷＷの場合はデータのレイヤグループ０のレイヤ表示スケールを適用"},
              {"環境マスタの図面編集初期縮尺を適用", nullptr}},
             lx, y, lw, 2);
  y = choice(RB_InDataScaleA, "RB_InDataScaleA", "データ入力時、DXF, DWGデータのスケール設定 [開くｺﾏﾝﾄﾞ]", scaleHint,
             {{"実寸（１／１） で読込み", nullptr}, {"データ保持縮尺をデータ自体にかけて読込む", nullptr}}, lx, y, lw, 2);
  y = choice(RB_InDataScaleB, "RB_InDataScaleB", "JWC・JWWデータ入力時のデータスケール設定 [開くｺﾏﾝﾄﾞ]", scaleHint,
             {{"実寸（１／１） で読込む", "すべてのレイヤグループを実寸（１／１） で読込む"},
              {"各レイヤグループ縮尺をデータ自体にかけて読込む", nullptr},
              {"グループ０レイヤの縮尺を基準に位置をあわせて読込む", nullptr}},
             lx, y, lw, 2);
  y = choice(RB_InLayer, "RB_InLayer", "DXF, DWG, JWW, JWC, SXF(p21,SFC) 入力時のレイヤ名称テーブル設定 [開くｺﾏﾝﾄﾞ]",
             nullptr, {{"データのレイヤ名称を適用", nullptr}, {"環境マスタの外部入力レイヤ名を適用", nullptr}}, lx, y, lw, 2);
  // Qt takes a single & in a title as a shortcut mark; doubled, it is shown as one character.
  y = choice(RB_InTextSw, "RB_InTextSw", "JWC, JWWデータ入力時の文字設定 [開く&&挿入ｺﾏﾝﾄﾞ]", nullptr,
             {{"文字種番号で読込む", nullptr}, {"フリー文字列に展開して読込む", nullptr}}, lx, y, lw, 2);
  // Built by hand rather than through choice, because its setting is a bool taken from the first
  // radio and not a number from 1.
  auto* lt = Group(p, "GB_InLTScale", "DXF, DWG 入力時の線種尺度設定 [開くｺﾏﾝﾄﾞ]", lx, y, lw, 40);
  SetHint(lt, scaleHint);
  RB_InLTScale1 = Radio(lt, "RB_InLTScale1", "線種尺度読み込む", 10, 17, 200);
  RB_InLTScale2 = Radio(lt, "RB_InLTScale2", "線種尺度読み込まない", 212, 17, 200);
  // The same step choice makes for a group with one row: 40 of height and a gap of 4.
  y += 44;
  CHB_Ins = Check(p, "CHB_Ins", "データの挿入時に文字の大きさを図面の表示縮尺にあわせて変更する。[挿入ｺﾏﾝﾄﾞ]", lx + 4, y, lw);
  y += 28;
  Label(p, "LB_Out", "外部データ保存時設定", rx, y);
  y += 18;
  y = choice(RB_OutLayer, "RB_OutLayer", "DXF, DWG, JWW, JWC, SXF(p21,SFC) 出力時のレイヤ名称テーブル設定", nullptr,
             {{"データのレイヤ名称を適用", nullptr}, {"環境マスタの外部出力レイヤ名を適用", nullptr}}, rx, y, rw, 2);
  y = choice(RB_OutDxfText, "RB_OutDxfText", "DXF, DWG 文字の出力形式設定", nullptr,
             {{"自動", "TEXTで出力可能なものはTEXTで出力"}, {"常にTEXT", "常にTEXTで出力"}, {"常にMTEXT", "常にMTEXTで出力"}},
             rx, y, rw, 3);
  y = choice(RB_OutTextSw, "RB_OutTextSw", "JWWデータ出力時の文字設定", nullptr,
             {{"文字種番号で保存", nullptr}, {"フリー文字列に展開して保存", nullptr}}, rx, y, rw, 2);
  y = choice(RB_OutLayerTbl, "RB_OutLayerTbl", "データ出力時のレイヤテーブル設定", nullptr,
             {{"空のレイヤも保存する（256レイヤ固定）", "データの存在有無にかかわらず常に２５６レイヤをテーブルに保存する"},
              {"空のレイヤは保存しない", "データの存在しないレイヤ情報はレイヤテーブルに保存しない"}},
             rx, y, rw, 2);
  CHB_H = Check(p, "CHB_H", "補助線属性の要素をデータに出力する", rx + 4, y, rw);
  CHB_Hide = Check(p, "CHB_Hide", "不可視属性の要素をデータに出力する", rx + 4, y + 20, rw);
  CHB_AreaToBlock = Check(p, "CHB_AreaToBlock", "DXF, DWG, JWW  出力時エリアデータをブロックとして保存", rx + 4, y + 40, rw);
  // Covers the three boxes above, spaced 20 apart, and a gap of 4.
  y += 64;
  Label(p, "LB_Ini", "外部データ設定初期値", rx, y);
  y += 18;
  auto* bez = Group(p, "GB_BezPolyDist", "JWC, JWW, DXF, DWGの曲線保存時基準ピッチ", rx, y, 340, 44);
  Label(bez, "LB_BezPolyDist", "多角形近似分割一辺基準距離", 10, 19);
  EB_BezPolyDist = Calc(bez, "EB_BezPolyDist", 190, 18, 90, 0, 999);
  Label(bez, "LB_BezPolyDistUnit", "mm", 286, 19);
  auto* width = Group(p, "GB_InDefPenWidth", "DXF, DWGの線幅の既定値", rx + 350, y, 200, 44);
  EB_InDefPenWidth = Calc(width, "EB_InDefPenWidth", 10, 18, 90, 0, 999);
  Label(width, "LB_InDefPenWidthUnit", "mm", 106, 19);
  btnDWG = Button(p, "btnDWG", "DWG設定...", rx + 560, y + 12, 120, 28);
  connect(btnDWG, &QPushButton::clicked, this, [this] { btnDWGClick(); });
  y += 48;
  GB_InputDWGVersion = Group(p, "GB_InputDWGVersion", "DWGデータ読込時のDXFデータバージョン設定", rx, y, 340, 46);
  Label(GB_InputDWGVersion, "LB_InputDWGVersion", "読込データバージョン", 10, 19);
  CB_InputDWGVersion = List(GB_InputDWGVersion, "CB_InputDWGVersion", 150, 17, 100);
  // Now that y is known, the panel gets its real height: the last group is 46 high and 6 remain
  // below it. The scroll range follows from this size.
  p->resize(p->width(), y + 52);
}

// Copies the settings into the controls; CollectExchangePage is its counterpart, so a new setting
// needs a line in both.
void TFEnv_Std::FillExchangePage() {
  const TDrawingSettings& d = DrawingSettings;
  ShowChoice(RB_InBlock, d.InputBlockMode);
  ShowChoice(RB_InDspScale, d.InputInitialViewScale);
  ShowChoice(RB_InDataScaleA, d.InputOtherScaleMode);
  ShowChoice(RB_InDataScaleB, d.InputJwScaleMode);
  ShowChoice(RB_InLayer, d.InputLayerNameTable);
  ShowChoice(RB_OutLayer, d.OutputLayerNameTable);
  ShowChoice(RB_OutDxfText, d.OutputTextMode);
  ShowChoice(RB_OutTextSw, d.OutputTextStyleExpand);
  ShowChoice(RB_InTextSw, d.InputTextStyleExpand);
  ShowChoice(RB_OutLayerTbl, d.LayerTableSaveMode);
  RB_InLTScale1->setChecked(d.DxfScaleSetting);
  CHB_H->setChecked(d.DxfAuxLineOutput);
  CHB_Hide->setChecked(d.HiddenAttrOutput);
  CHB_AreaToBlock->setChecked(d.OutputAreasAsBlocks);
  CHB_Ins->setChecked(d.InsertTextFollowsScale);
  SetCalcValue(EB_BezPolyDist, d.CurveSegmentDistance);
  SetCalcValue(EB_InDefPenWidth, d.DxfDwgDefaultLineWidth);
  // Comes from more than one setting: the list depends on the converter found and on the DWG type
  // and file, so it is rebuilt at each fill.
  BuildDwgVersionList();
}

void TFEnv_Std::CollectExchangePage() {
  TDrawingSettings& d = DrawingSettings;
  d.InputBlockMode = ChoiceValue(RB_InBlock);
  d.InputInitialViewScale = ChoiceValue(RB_InDspScale);
  d.InputOtherScaleMode = ChoiceValue(RB_InDataScaleA);
  d.InputJwScaleMode = ChoiceValue(RB_InDataScaleB);
  d.InputLayerNameTable = ChoiceValue(RB_InLayer);
  d.OutputLayerNameTable = ChoiceValue(RB_OutLayer);
  d.OutputTextMode = ChoiceValue(RB_OutDxfText);
  d.OutputTextStyleExpand = ChoiceValue(RB_OutTextSw);
  d.InputTextStyleExpand = ChoiceValue(RB_InTextSw);
  d.LayerTableSaveMode = ChoiceValue(RB_OutLayerTbl);
  d.DxfScaleSetting = RB_InLTScale1->isChecked();
  d.DxfAuxLineOutput = CHB_H->isChecked();
  d.HiddenAttrOutput = CHB_Hide->isChecked();
  d.OutputAreasAsBlocks = CHB_AreaToBlock->isChecked();
  d.InsertTextFollowsScale = CHB_Ins->isChecked();
  d.CurveSegmentDistance = CalcValue(EB_BezPolyDist);
  d.DxfDwgDefaultLineWidth = CalcValue(EB_InDefPenWidth);
  // Stored as text and not as an index, since the same version sits at different places in the
  // lists of different converters.
  d.DwgToDxfVersion = TextOf(CB_InputDWGVersion);
}

// Offers the DXF versions that suit the converter in use and selects one, or hides the group when
// there is no usable converter. It also refreshes the global DwgConverterKind.
void TFEnv_Std::BuildDwgVersionList() {
  const std::uint8_t kind = FindDwgConverter();
  DwgConverterKind = kind;
  const std::int32_t chosen = DrawingSettings.DwgType;
  // A path that names a folder does not count as the converter file.
  const bool fileThere = FileExists(DrawingSettings.DwgFile) && !DirectoryExists(DrawingSettings.DwgFile);
  // With type 0 the group needs a found kind above 1; with a positive type it needs the file,
  // whatever kind was found. So type 0 with kind 1 hides it, as does type 1 with a missing file,
  // while a negative type passes both tests.
  if (!((kind > 1 || chosen != 0) && (chosen <= 0 || fileThere))) {
    GB_InputDWGVersion->setVisible(false);
    return;
  }
  CB_InputDWGVersion->clear();
  std::vector<const char*> items;
  // A type other than 0 gets the full list regardless of the kind found. With type 0, kind 2 stops
  // at 2000 and kind 3 at 2007; a kind above 3 adds nothing, and the count test below then hides
  // the group.
  if (chosen != 0) items = {"2010", "2007", "2004", "2000", "R14", "R12"};
  else if (kind == 2) items = {"2000", "R14", "R12"};
  else if (kind == 3) items = {"2007", "2004", "2000", "R14", "R12"};
  for (const char* i : items) CB_InputDWGVersion->addItem(QString::fromLatin1(i));
  GB_InputDWGVersion->setVisible(CB_InputDWGVersion->count() > 0);
  // Tries the stored version, then 2007, then the first entry. A stored "2010" becomes 2007 in the
  // list of kind 3, but 2000 in that of kind 2, which has neither. An empty list leaves n at -1,
  // meaning no selection.
  int n = CB_InputDWGVersion->findText(SjisToQString(DrawingSettings.DwgToDxfVersion));
  if (n < 0) n = CB_InputDWGVersion->findText(QStringLiteral("2007"));
  if (n < 0 && CB_InputDWGVersion->count() > 0) n = 0;
  CB_InputDWGVersion->setCurrentIndex(n);
}

void TFEnv_Std::btnDWGClick() {
  TFEnvDWG dialog(this);
  // Cancelling leaves the version list and its selection as they are.
  if (dialog.exec() != QDialog::Accepted) return;
  // The rebuild clears the list and selects again from this setting, so the version now picked has
  // to be stored first; otherwise a pick not yet collected would fall back to the older value.
  DrawingSettings.DwgToDxfVersion = TextOf(CB_InputDWGVersion);
  BuildDwgVersionList();
}
