/*
 * Builds the grid settings window, fills its controls from a TGridRec and writes them back into
 * one. LoadFromDrawing runs before the dialog is shown and StoreToDrawing after it closed with 1,
 * as OK itself writes no record. The two grids come from one loop in the constructor, so a change
 * to the layout reaches both. Numbers leave the edits through Limited, for the pitch check as well
 * as for storing, so both see the same clamped values.
 */
#include "app/dialogs/params/grid_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/dialogs/params/param_dialogs.h"
#include "components/controls/rx_calc_edit.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"

namespace {
// Client size in pixels; the widths of the boxes and the places of the bottom buttons are derived
// from it.
constexpr int Width = 303, Height = 411;

// Hands back the widget with its own type, so that a control can be created, placed and assigned
// in one expression. The widget belongs to the parent it was created with.
template <class T>
T* Named(T* W, const char* Name, int X, int Y, int Wd, int H) {
  W->setObjectName(QString::fromLatin1(Name));
  W->setGeometry(X, Y, Wd, H);
  return W;
}

QLabel* Label(QWidget* Parent, const char* Name, const char* Text, int X, int Y, int W) {
  return Named(new QLabel(SjisToQString(Text), Parent), Name, X, Y, W, 20);
}

// The limits are kept as properties on the edit, where Limited reads them back; a new edit needs
// both.
TRxCalcEdit* GridEdit(QWidget* Parent, const char* Name, int X, int Y, double Low, double High, double Value) {
  auto* e = Named(new TRxCalcEdit(Parent), Name, X, Y, 72, 20);
  e->SetDisplayFormat(",0.###");
  e->SetDecimalPlaces(3);
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  e->setProperty("MinValue", Low);
  e->setProperty("MaxValue", High);
  e->SetValue(Value);
  return e;
}

// The value within the edit's limits.
double Limited(TRxCalcEdit* E) {
  // DialogEditValue takes in pending typing first. The clamped number is returned without being
  // written to the edit: -5 typed as a pitch yields 0, which the pitch check then refuses, and 400
  // typed as an angle yields 360.
  const double v = DialogEditValue(E);
  const double low = E->property("MinValue").toDouble(), high = E->property("MaxValue").toDouble();
  return v < low ? low : v > high ? high : v;
}

// Turns the buttons 1..3 into the stored shape 0..2. Slot 0 of the array is null, so the loop must
// start at 1; with no button checked the shape is 0.
int CheckedOf(QRadioButton* const (&Buttons)[4]) {
  for (int i = 1; i <= 3; ++i)
    if (Buttons[i]->isChecked()) return i - 1;
  return 0;
}

// The inverse of CheckedOf: shape 2 checks button 3, and a shape outside 0..2 checks button 1, so
// that one button is checked whatever the record holds.
void CheckShape(QRadioButton* const (&Buttons)[4], int Shape) {
  Buttons[Shape >= 0 && Shape <= 2 ? Shape + 1 : 1]->setChecked(true);
}
}  // namespace

TFDlgGrid::TFDlgGrid() {
  setWindowTitle(SjisToQString("グリッドピッチ調整"));
  setFixedSize(Width, Height);
  // Radio buttons exclude each other within one parent, so each set needs a group box of its own.
  auto* coords = Named(new QGroupBox(SjisToQString("座標系"), this), "GB_GridScale", 6, 4, Width - 12, 44);
  RB_GridScale1 = Named(new QRadioButton(SjisToQString("用紙上座標"), coords), "RB_GridScale1", 10, 18, 120, 20);
  RB_GridScale2 = Named(new QRadioButton(SjisToQString("データスケール座標"), coords), "RB_GridScale2", 136, 18, 140, 20);
  RB_GridScale1->setProperty("Tag", 1);
  RB_GridScale2->setProperty("Tag", 2);
  RB_GridScale1->setChecked(true);

  const char* const shapes[] = {"", "点グリッド", "＋グリッド", "線グリッド"};
  struct TGroup {
    const char* Title;
    int Y;
    bool Sub;
  };
  // One pass per grid. Sub selects the names and the members to fill, while y runs down inside the
  // box and is relative to it.
  for (const TGroup& g : {TGroup{"メイングリッド", 52, false}, TGroup{"サブグリッド", 210, true}}) {
    auto* box = Named(new QGroupBox(SjisToQString(g.Title), this), g.Sub ? "GB_GridSub" : "GB_GridMain", 6, g.Y,
                      Width - 12, 154);
    int y = 18;
    int label = 1;
    // Labels of the sub grid go into LB_GridSub in the order of the calls, which must therefore
    // follow the numbers in their names. The main grid's labels are not kept.
    const auto subLabel = [&](const char* Name, const char* Text, int X, int Y, int W) {
      QLabel* l = Label(box, Name, Text, X, Y, W);
      if (g.Sub && label <= 9) LB_GridSub[label++] = l;
      return l;
    };
    if (g.Sub) {
      CHB_GridSubVisible = Named(new QCheckBox(SjisToQString("サブグリッドを表示"), box), "CHB_GridSubVisible", 150, 0, 140, 18);
      CHB_GridSubVisible->setToolTip(SjisToQString("ｻﾌﾞｸﾞﾘｯﾄﾞの表示のオンオフを切り替えます"));
      CHB_GridSubVisible->setChecked(true);
    }
    subLabel(g.Sub ? "LB_GridSub1" : "LB_GridMain1", "グリッド形状", 8, y, 80);
    // The buttons stand 90 apart at x 8, 98 and 188, ending at 278 within the box width of 291.
    for (int i = 1; i <= 3; ++i) {
      const std::string name = std::string(g.Sub ? "RB_GridSubPtn" : "RB_GridPtn") + char('0' + i);
      auto* r = Named(new QRadioButton(SjisToQString(shapes[i]), box), name.c_str(), 8 + (i - 1) * 90, y + 20, 90, 20);
      r->setProperty("Tag", i);
      (g.Sub ? RB_GridSubPtn : RB_GridPtn)[i] = r;
    }
    (g.Sub ? RB_GridSubPtn : RB_GridPtn)[1]->setChecked(true);
    y += 44;
    const char* p = g.Sub ? "EB_GridSub" : "EB_GridMain";
    const auto edit = [&](const char* Suffix, int X, int Y, double Low, double High, double Value) {
      return GridEdit(box, (std::string(p) + Suffix).c_str(), X, Y, Low, High, Value);
    };
    subLabel(g.Sub ? "LB_GridSub2" : "LB_GridMain2", "グリッドピッチ", 8, y, 90);
    subLabel(g.Sub ? "LB_GridSub3" : "LB_GridMain3", "Ｘ方向", 100, y, 40);
    TRxCalcEdit* px = edit("PitchX", 140, y, 0, 99999, 100);
    subLabel(g.Sub ? "LB_GridSub4" : "LB_GridMain4", "Ｙ方向", 100, y + 22, 40);
    TRxCalcEdit* py = edit("PitchY", 140, y + 22, 0, 99999, 100);
    subLabel(g.Sub ? "LB_GridSub5" : "LB_GridMain5", "mm", 216, y, 24);
    y += 46;
    subLabel(g.Sub ? "LB_GridSub6" : "LB_GridMain6", "グリッド基点", 8, y, 90);
    subLabel(g.Sub ? "LB_GridSub7" : "LB_GridMain7", "基点X", 100, y, 36);
    TRxCalcEdit* kx = edit("Kx", 136, y, 0, 99999, 100);
    // Narrowed from 72 to 54 so that the edit ends at 190, before the label of the base point Y at
    // 194.
    kx->resize(54, kx->height());
    // Created through Label and not subLabel, so that it takes slot 10 and the count goes on with
    // 8 for the angle.
    QLabel* baseY = Label(box, g.Sub ? "LB_GridSub10" : "LB_GridMain10", "基点Y", 194, y, 36);
    if (g.Sub) LB_GridSub[10] = baseY;
    TRxCalcEdit* ky = edit("Ky", 230, y, 0, 99999, 100);
    ky->resize(54, ky->height());
    subLabel(g.Sub ? "LB_GridSub8" : "LB_GridMain8", "グリッド角度", 8, y + 22, 90);
    TRxCalcEdit* kkd = edit("Kkd", 140, y + 22, -360, 360, 0);
    subLabel(g.Sub ? "LB_GridSub9" : "LB_GridMain9", "°", 216, y + 22, 14);
    if (g.Sub) {
      EB_GridSubPitchX = px, EB_GridSubPitchY = py, EB_GridSubKx = kx, EB_GridSubKy = ky, EB_GridSubKkd = kkd;
    } else {
      EB_GridMainPitchX = px, EB_GridMainPitchY = py, EB_GridMainKx = kx, EB_GridMainKy = ky, EB_GridMainKkd = kkd;
    }
  }
  BB_GridOk = Named(new QPushButton(SjisToQString("OK"), this), "BB_GridOk", Width - 170, Height - 34, 78, 26);
  BB_GridCancel = Named(new QPushButton(SjisToQString("キャンセル"), this), "BB_GridCancel", Width - 86, Height - 34, 78, 26);
  // Without this, Enter typed in an edit could press one of the buttons and close the dialog.
  for (QPushButton* b : {BB_GridOk, BB_GridCancel}) b->setAutoDefault(false);
  QObject::connect(BB_GridOk, &QPushButton::clicked, this, [this] { BB_GridOkClick(); });
  QObject::connect(BB_GridCancel, &QPushButton::clicked, this, [this] { done(2); });
  QObject::connect(CHB_GridSubVisible, &QCheckBox::clicked, this, [this] { CHB_GridSubVisibleClick(); });
}

// A CoordSystem other than 1 selects the first button, and a SubShown other than 1 hides the sub
// grid.
void TFDlgGrid::LoadFromDrawing(const TGridRec& Grid) {
  (Grid.CoordSystem == 1 ? RB_GridScale2 : RB_GridScale1)->setChecked(true);
  CheckShape(RB_GridPtn, Grid.MainShape);
  CheckShape(RB_GridSubPtn, Grid.SubShape);
  CHB_GridSubVisible->setChecked(Grid.SubShown == 1);
  // setChecked does not emit clicked, so the enabling of the sub grid's controls has to be brought
  // in line here.
  CHB_GridSubVisibleClick();
  EB_GridMainPitchX->SetValue(Grid.MainPitchX);
  EB_GridMainPitchY->SetValue(Grid.MainPitchY);
  EB_GridMainKx->SetValue(Grid.MainBaseX);
  EB_GridMainKy->SetValue(Grid.MainBaseY);
  EB_GridMainKkd->SetValue(Grid.MainAngle);
  EB_GridSubPitchX->SetValue(Grid.SubPitchX);
  EB_GridSubPitchY->SetValue(Grid.SubPitchY);
  EB_GridSubKx->SetValue(Grid.SubBaseX);
  EB_GridSubKy->SetValue(Grid.SubBaseY);
  EB_GridSubKkd->SetValue(Grid.SubAngle);
}

// Reading the edits commits their typed text, although the method is const. The pitches are not
// checked again here, so a caller relies on the dialog having closed with 1. The sub grid's values
// are written even when it is hidden.
void TFDlgGrid::StoreToDrawing(TGridRec& Grid) const {
  Grid.MainShape = std::uint8_t(CheckedOf(RB_GridPtn));
  Grid.SubShape = std::uint8_t(CheckedOf(RB_GridSubPtn));
  Grid.SubShown = CHB_GridSubVisible->isChecked() ? 1 : 0;
  Grid.CoordSystem = RB_GridScale1->isChecked() ? 0 : 1;
  Grid.MainPitchX = Limited(EB_GridMainPitchX);
  Grid.MainPitchY = Limited(EB_GridMainPitchY);
  Grid.MainMode = 2;
  // Confirming the dialog always shows the main grid.
  Grid.MainShown = 1;
  Grid.MainAngle = Limited(EB_GridMainKkd);
  Grid.MainBaseX = Limited(EB_GridMainKx);
  Grid.MainBaseY = Limited(EB_GridMainKy);
  Grid.SubPitchX = Limited(EB_GridSubPitchX);
  Grid.SubPitchY = Limited(EB_GridSubPitchY);
  Grid.SubMode = 2;
  Grid.SubBaseX = Limited(EB_GridSubKx);
  Grid.SubBaseY = Limited(EB_GridSubKy);
  Grid.SubAngle = Limited(EB_GridSubKkd);
}

std::string TFDlgGrid::PitchErrors() const {
  std::string text;
  const auto add = [&text](const char* Line) {
    if (!text.empty()) text += "\r";
    text += Line;
  };
  // Written as not above zero, so that a value that is no number is refused as well. Negative
  // input has already become 0 in Limited. One line covers both directions of a grid.
  if (!(Limited(EB_GridMainPitchX) > 0) || !(Limited(EB_GridMainPitchY) > 0))
    add("メイングリッドのピッチに０は設定できません。");
  // Checked also while the sub grid is hidden: it may be shown later.
  if (!(Limited(EB_GridSubPitchX) > 0) || !(Limited(EB_GridSubPitchY) > 0))
    add("サブグリッドのピッチに０は設定できません。");
  return text;
}

bool TFDlgGrid::CheckPitches() {
  const std::string text = PitchErrors();
  if (text.empty()) return true;
  CadMessageDlg(text, mtError, {mbOK}, 0, this);
  return false;
}

// Disabled edits keep their values, which come back into use when the box is checked again.
void TFDlgGrid::CHB_GridSubVisibleClick() {
  const bool on = CHB_GridSubVisible->isChecked();
  // The list type is spelled out because the pointers have different types and none could be
  // deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{EB_GridSubPitchX, EB_GridSubPitchY, EB_GridSubKx, EB_GridSubKy,
                                                    EB_GridSubKkd, RB_GridSubPtn[1], RB_GridSubPtn[2], RB_GridSubPtn[3]})
    w->setEnabled(on);
  for (int i = 1; i <= 10; ++i)
    if (LB_GridSub[i]) LB_GridSub[i]->setEnabled(on);
}

// When the check fails nothing is closed, so the input can be corrected in place.
void TFDlgGrid::BB_GridOkClick() {
  if (CheckPitches()) done(1);
}
