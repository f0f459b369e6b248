// The display and input page: picking and dragging distances, keyboard scrolling, the
// zoom step, display switches, the screen grid and the rulers.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/float_text.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

// A shape outside 1 to 3 checks no button, and index 0 of the array is never used.
void CheckShape(const std::array<QRadioButton*, 4>& Radios, int Shape) {
  if (Shape >= 1 && Shape <= 3) Radios[static_cast<std::size_t>(Shape)]->setChecked(true);
}

// With no button checked, Shape keeps the value it came with. A stored 0, for which CheckShape
// selects nothing, is therefore saved as 0 again if the user picks no shape.
void CollectShape(const std::array<QRadioButton*, 4>& Radios, std::uint8_t& Shape) {
  for (int i = 1; i <= 3; ++i)
    if (Radios[static_cast<std::size_t>(i)]->isChecked()) Shape = static_cast<std::uint8_t>(i);
}

}  // namespace

void TFEnv_Std::BuildUIPage() {
  QWidget* p = TS_02;
  Label(p, "LB_UI", "ユーザーインターフェイス初期値", 10, 8);
  // Builds one row of caption, edit and unit and gives back the edit. The label names come from
  // the edit's name without its first three characters: "EB_ZoomRatio" gives "LB_ZoomRatio1" and
  // "LB_ZoomRatio2". An empty After makes no second label. WatchEnter lets Enter move on to the
  // next control.
  const auto numberRow = [&](const std::string& Name, const char* Before, const char* After, int Y, int Width) {
    Label(p, "LB_" + Name.substr(3) + "1", Before, 20, Y + 1, 200);
    QLineEdit* e = Edit(p, Name, 224, Y, Width);
    if (After[0]) Label(p, "LB_" + Name.substr(3) + "2", After, 230 + Width, Y + 1);
    WatchEnter(e);
    return e;
  };
  EB_DataSearchDist = numberRow("EB_DataSearchDist", "ﾃﾞｰﾀ検出距離", "ﾋﾟｸｾﾙ", 34, 60);
  EB_CDDist = numberRow("EB_CDDist", "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ", "ﾋﾟｸｾﾙ", 34, 60);
  // Hides the edits of the two distances together with their labels, which carry the same name
  // part; the arrow key row built next takes their place at 34. The hidden edits must stay, as
  // FillUIPage and CollectUIPage still use them to carry the two values through a save.
  for (QWidget* w : TS_02->findChildren<QWidget*>())
    if (w->objectName().contains(QLatin1String("DataSearchDist")) || w->objectName().contains(QLatin1String("CDDist")))
      w->hide();
  EB_ArrowMove = numberRow("EB_ArrowMove", "↑↓←→キー画面移動   1/", "", 34, 60);
  EB_XorLimit = numberRow("EB_XorLimit", "個別要素XOR表示省略設定", "要素以上で外形省略表示", 62, 60);
  EB_ZoomRatio = numberRow("EB_ZoomRatio", "画面拡大・縮小倍率[＋－]", "倍", 90, 60);
  EB_BSpace = numberRow("EB_BSpace", "ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ", "ﾋﾟｸｾﾙ (幅比率)", 118, 60);

  struct TSwitch {
    TSCheckBox** Box;
    const char* Name;
    const char* Caption;
  };
  // The table holds the addresses of the members, so the loop below can both create each box and
  // store it.
  const TSwitch switches[] = {
      {&CHB_Guide, "CHB_Guide", "ガイドラインの表示（用紙中央）"},
      {&CHB_XorText, "CHB_XorText", "入力中数値（角度・寸法等）の表示"},
      {&CHB_MDIMax, "CHB_MDIMax", "データ表示フォームを全画面表示"},
      {&CHB_CC, "CHB_CC", "クロスラインカーソルの表示"},
      {&CHB_FontNameFontUseFlag, "CHB_FontNameFontUseFlag", "フォント名リストに描画するフォント名に使用フォントを使う"},
      {&CHB_TextBoxFontUseFlag, "CHB_TextBoxFontUseFlag", "文字列入力テキストボックスに描画する文字列に使用フォントを使う"},
      {&CHB_1PDragInpFlag, "CHB_1PDragInpFlag", "一点目マウス指示時、左ドラッグでの入力開始を有効にする"},
  };
  int y = 152;
  for (const TSwitch& s : switches) {
    *s.Box = OwnerCheck(p, s.Name, s.Caption, 20, y, 440);
    y += 24;
  }
  // The seven switches advance y from 152 to 320, so this group starts at 326. A further switch
  // moves it down by 24.
  auto* rulers = Group(p, "GB_Ruler", "ルーラー・移動スクロールバー表示設定", 20, y + 6, 300, 50);
  CHB_RulerT = OwnerCheck(rulers, "CHB_RulerT", "上", 12, 22, 60);
  CHB_RulerB = OwnerCheck(rulers, "CHB_RulerB", "下", 82, 22, 60);
  CHB_RulerL = OwnerCheck(rulers, "CHB_RulerL", "左", 152, 22, 60);
  CHB_RulerR = OwnerCheck(rulers, "CHB_RulerR", "右", 222, 22, 60);

  auto* grid = Group(p, "GB_Grid", "画面表示グリッド", 476, 8, 296, 490);
  SetHint(grid, "グリッドのパタ－ンとピッチの指定");
  CHB_Grid = OwnerCheck(grid, "CHB_Grid", "グリッドの表示", 10, 20, 200);
  Label(grid, "LB_Genten", "原点", 10, 44);
  // Radio buttons exclude each other within one parent, so origin and coordinate system each need
  // a widget of their own. Placed directly in the group box, the four buttons would allow only one
  // choice in all.
  auto* origin = Place(new QWidget(grid), "PN_Genten", 52, 42, 240, 22);
  RB_Genten1 = Radio(origin, "RB_Genten1", "図面原点", 0, 1, 100);
  RB_Genten2 = Radio(origin, "RB_Genten2", "用紙基点", 96, 1, 140);
  Label(grid, "LB_GridScale", "座標系", 10, 68);
  auto* coords = Place(new QWidget(grid), "PN_GridScale", 52, 66, 240, 22);
  RB_GridScale1 = Radio(coords, "RB_GridScale1", "用紙上座標", 0, 1, 96);
  RB_GridScale2 = Radio(coords, "RB_GridScale2", "データスケール座標", 96, 1, 144);

  const char* const shapes[] = {"", "点グリッド", "＋グリッド", "線グリッド"};
  // Builds the controls of one grid, first for the main grid and then for the sub grid. Sub
  // selects the name part, the radio array and the members that receive the edits, so both blocks
  // keep the same layout and differ only in parent and height.
  const auto gridBlock = [&](QWidget* Parent, bool Sub, int Y) {
    const std::string pre = Sub ? "Sub" : "Main";
    Label(Parent, "LB_GridPtn" + pre, "グリッド形状", 10, Y);
    auto* shapeRow = Place(new QWidget(Parent), "PN_GridPtn" + pre, 10, Y + 20, Parent->width() - 14, 22);
    // A reference, so the loop fills the member array itself. The buttons go to 1 to 3, the
    // numbers CheckShape and CollectShape use as shapes.
    auto& radios = Sub ? RB_GridSubPtn : RB_GridPtn;
    for (int i = 1; i <= 3; ++i)
      radios[static_cast<std::size_t>(i)] =
          Radio(shapeRow, std::string(Sub ? "RB_GridSubPtn" : "RB_GridPtn") + char('0' + i), shapes[i], (i - 1) * 90, 1, 90);
    // One value row with its limits. Rows are 23 apart: in the main grid, with Y at 90, the edit
    // of row 0 stands at 133 and that of row 4 at 225, just above the sub grid's box at 252.
    const auto calc = [&](const char* Suffix, const char* Caption, const char* Unit, int Row, double Low, double High) {
      Label(Parent, "LB_Grid" + pre + Suffix, Caption, 10, Y + 44 + Row * 23);
      TRxCalcEdit* e = Calc(Parent, "EB_Grid" + pre + Suffix, 110, Y + 43 + Row * 23, 110, Low, High);
      Label(Parent, "LB_Grid" + pre + Suffix + "Unit", Unit, 226, Y + 44 + Row * 23);
      WatchEnter(e);
      return e;
    };
    TRxCalcEdit* px = calc("PitchX", "Ｘ方向ピッチ", "mm", 0, 0, 99999);
    TRxCalcEdit* py = calc("PitchY", "Ｙ方向ピッチ", "mm", 1, 0, 99999);
    TRxCalcEdit* kkd = calc("Kkd", "グリッド角度", "°", 2, -360, 360);
    TRxCalcEdit* kx = calc("Kx", "基点X位置", "mm", 3, 0, 99999);
    TRxCalcEdit* ky = calc("Ky", "基点Y位置", "mm", 4, 0, 99999);
    for (TRxCalcEdit* e : {px, py}) {
      // The tag tells EB_GridMainPitchXExit which grid its message has to name; the same handler
      // serves all four pitch edits.
      e->setProperty("Tag", Sub ? 2 : 1);
      OnExit(e, [this, e] { EB_GridMainPitchXExit(e); });
    }
    // The commas make this one statement, so the else still belongs to the if.
    if (Sub) EB_GridSubPitchX = px, EB_GridSubPitchY = py, EB_GridSubKkd = kkd, EB_GridSubKx = kx, EB_GridSubKy = ky;
    else EB_GridMainPitchX = px, EB_GridMainPitchY = py, EB_GridMainKkd = kkd, EB_GridMainKx = kx, EB_GridMainKy = ky;
  };
  gridBlock(grid, false, 90);
  auto* sub = Group(grid, "GB_GridSub", "", 6, 252, 284, 232);
  CHB_GridSubVisible = OwnerCheck(sub, "CHB_GridSubVisible", "サブグリッドを表示", 4, 4, 200);
  SetHint(CHB_GridSubVisible, "ｻﾌﾞｸﾞﾘｯﾄﾞの表示のオンオフを切り替えます");
  gridBlock(sub, true, 26);
}

// Shows UISettings without changing it. The settings must have been read before, which
// FormActivate sees to.
void TFEnv_Std::FillUIPage() {
  const TUISettings& u = UISettings;
  SetTextOf(EB_DataSearchDist, std::to_string(u.PickDistance));
  SetTextOf(EB_CDDist, std::to_string(u.ClickDragDistance));
  SetTextOf(EB_ArrowMove, std::to_string(u.ArrowKeyStep));
  SetTextOf(EB_XorLimit, std::to_string(u.XorLimit));
  SetTextOf(EB_ZoomRatio, FloatToStrGeneral(u.ZoomFactor));
  SetTextOf(EB_BSpace, std::to_string(u.BorderSpace));
  CHB_Guide->SetChecked(u.GuideShown);
  CHB_XorText->SetChecked(u.XorTextShown);
  CHB_MDIMax->SetChecked(u.MaximizeChildren);
  CHB_CC->SetChecked(u.CrossLineCursor);
  CHB_FontNameFontUseFlag->SetChecked(u.FontListInOwnFonts);
  CHB_TextBoxFontUseFlag->SetChecked(u.TextEntryBoxDrawn);
  CHB_1PDragInpFlag->SetChecked(u.LeftDragStartsInput);
  CHB_RulerT->SetChecked(u.RulerTop);
  CHB_RulerB->SetChecked(u.RulerBottom);
  CHB_RulerL->SetChecked(u.RulerLeft);
  CHB_RulerR->SetChecked(u.RulerRight);
  CHB_Grid->SetChecked(u.GridShown);
  (u.GridOrigin == 0 ? RB_Genten1 : RB_Genten2)->setChecked(true);
  (u.GridCoordSystem == 0 ? RB_GridScale1 : RB_GridScale2)->setChecked(true);
  // The buttons of a grid are reached through their array, whose index is the shape number.
  CheckShape(RB_GridPtn, u.GridShape);
  CheckShape(RB_GridSubPtn, u.SubGridShape);
  SetCalcValue(EB_GridMainPitchX, u.MainPitchX);
  SetCalcValue(EB_GridMainPitchY, u.MainPitchY);
  SetCalcValue(EB_GridMainKkd, u.MainAngle);
  SetCalcValue(EB_GridMainKx, u.MainBaseX);
  SetCalcValue(EB_GridMainKy, u.MainBaseY);
  CHB_GridSubVisible->SetChecked(u.SubGridShown);
  SetCalcValue(EB_GridSubPitchX, u.SubPitchX);
  SetCalcValue(EB_GridSubPitchY, u.SubPitchY);
  SetCalcValue(EB_GridSubKkd, u.SubAngle);
  SetCalcValue(EB_GridSubKx, u.SubBaseX);
  SetCalcValue(EB_GridSubKy, u.SubBaseY);
}

// Reads the page into a copy. EditInteger throws for text that is no integer, and the exception
// passes through here to BB_SaveEndClick, which shows it and stops the save with UISettings
// unchanged.
void TFEnv_Std::CollectUIPage() {
  TUISettings u = UISettings;
  // The second argument is the caption quoted in the error message, so the user can find the row.
  // The first two rows are hidden and normally hold what FillUIPage put there.
  u.PickDistance = EditInteger(EB_DataSearchDist, "ﾃﾞｰﾀ検出距離");
  u.ClickDragDistance = EditInteger(EB_CDDist, "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ");
  u.ArrowKeyStep = EditInteger(EB_ArrowMove, "↑↓←→キー画面移動");
  u.XorLimit = EditInteger(EB_XorLimit, "個別要素XOR表示省略設定");
  u.ZoomFactor = static_cast<double>(ShortStrToFloatDigits(TextOf(EB_ZoomRatio)));
  u.BorderSpace = EditInteger(EB_BSpace, "ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ");
  u.GuideShown = CHB_Guide->Checked();
  u.XorTextShown = CHB_XorText->Checked();
  u.MaximizeChildren = CHB_MDIMax->Checked();
  u.CrossLineCursor = CHB_CC->Checked();
  u.FontListInOwnFonts = CHB_FontNameFontUseFlag->Checked();
  u.TextEntryBoxDrawn = CHB_TextBoxFontUseFlag->Checked();
  u.LeftDragStartsInput = CHB_1PDragInpFlag->Checked();
  u.RulerTop = CHB_RulerT->Checked();
  u.RulerBottom = CHB_RulerB->Checked();
  u.RulerLeft = CHB_RulerL->Checked();
  u.RulerRight = CHB_RulerR->Checked();
  u.GridShown = CHB_Grid->Checked();
  u.GridOrigin = RB_Genten1->isChecked() ? 0 : 1;
  u.GridCoordSystem = RB_GridScale1->isChecked() ? 0 : 1;
  // Passes the field of the copy, which already holds the stored shape, so that shape stays when
  // no button is checked.
  CollectShape(RB_GridPtn, u.GridShape);
  CollectShape(RB_GridSubPtn, u.SubGridShape);
  u.MainPitchX = CalcValue(EB_GridMainPitchX);
  u.MainPitchY = CalcValue(EB_GridMainPitchY);
  u.MainAngle = CalcValue(EB_GridMainKkd);
  u.MainBaseX = CalcValue(EB_GridMainKx);
  u.MainBaseY = CalcValue(EB_GridMainKy);
  u.SubGridShown = CHB_GridSubVisible->Checked();
  u.SubPitchX = CalcValue(EB_GridSubPitchX);
  u.SubPitchY = CalcValue(EB_GridSubPitchY);
  u.SubAngle = CalcValue(EB_GridSubKkd);
  u.SubBaseX = CalcValue(EB_GridSubKx);
  u.SubBaseY = CalcValue(EB_GridSubKy);
  // Only a page read back whole reaches the settings.
  UISettings = u;
}

// Runs when a pitch edit is left. The edits accept 0 because their lower limit is 0, so this check
// tells the user that a pitch has to be above it. It only reports: the value stays in the edit and
// the focus moves on.
void TFEnv_Std::EB_GridMainPitchXExit(TRxCalcEdit* Edit) {
  if (CalcValue(Edit) > 0) return;
  CadMessageDlg(Edit->property("Tag").toInt() == 1 ? "メイングリッドのピッチに０は設定できません。"
                                                   : "サブグリッドのピッチに０は設定できません。",
                mtError, {mbOK}, 0, this);
}
