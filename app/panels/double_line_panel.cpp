/*
 * Builds the width form of the double line and keeps the main window's width and core offset in
 * step with its two edits. A change of width also goes to the current drawing and, while the link
 * button is up, sets the offset edit to half the width, whose own change handler then stores the
 * offset. The preview is taken off before a value changes and drawn again afterwards, because it
 * must be erased with the values it was drawn with. Enter in either edit adds the value to its
 * history and returns the focus to the drawing.
 */
#include "app/panels/double_line_panel.h"

#include <QCursor>
#include <QFrame>
#include <QLineEdit>

#include "app/panels/panel_controls.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/float_text.h"
#include "platform/virtual_keys.h"
#include "platform/named_child.h"

namespace {
// The line gets 4 pixels and X moves on by 6, which leaves a gap of 2 before the next control.
void MakeSeparator(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
}

// The host's value histories are its children, by name.
THisPopupMenu* HostPopup(TPanelHost& Host, const char* Name) {
  return NamedChild<THisPopupMenu>(Host.HostWidget(), Name);
}
}  // namespace

TFCadSubS12::TFCadSubS12(TPanelHost& Owner) : TFCadSubPanel(Owner, 12, "幅線") {
  int x = 0;
  MakeSeparator(this, "SI_Line2_BV_1", x);
  SI_Line2_CHB_1 = MakeCheckBox(this, "SI_Line2_CHB_1", "芯線記入", x, 76);
  SI_Line2_CHB_1->SetChecked(true);
  MakeSeparator(this, "SI_Line2_BV_2", x);
  MakePanelLabel(this, "SI_Line2_LB_1", "幅", x, 16);
  SI_EB_Haba = MakeNumEdit(this, "SI_EB_Haba", x, 60);
  // The starting values 10 and 5 already obey the half-width rule. They are set before the
  // handlers are connected, so they do not reach the main window from here.
  SetControlValue(SI_EB_Haba, 10);
  TShineSpeedButton* widthHistory = MakeHistoryButton(this, "SB_PMH_Haba", x, 0);
  MakePanelLabel(this, "SI_Line2_LB_2", "mm", x, 20);
  SI_Line2_SBLink = MakeToolButton(this, "SI_Line2_SBLink", "⇔", x, 22, 0, 1);
  SetHint(SI_Line2_SBLink, "幅数値を入力すると自動で幅の１／２の\r\n数値を中芯～外に代入する。");
  MakePanelLabel(this, "SI_Line2_LB_3", "芯～外", x, 40);
  SI_EB_Offs = MakeNumEdit(this, "SI_EB_Offs", x, 60);
  SetControlValue(SI_EB_Offs, 5);
  TShineSpeedButton* offsetHistory = MakeHistoryButton(this, "SB_PMH_Offs", x, 0);
  MakePanelLabel(this, "SI_Line2_LB_4", "mm", x, 20);
  // The link button starts up, so the offset follows the width and cannot be typed.
  EnableOffset(false);

  SI_Line2_CHB_1->OnClick = [this](TPictureCheckControl&) { SI_Line2_CHB_1Click(); };
  SI_Line2_SBLink->OnClick = [this](TShineSpeedButton&) { SI_Line2_SBLinkClick(); };
  QObject::connect(SI_EB_Haba, &QLineEdit::textChanged, this, [this] { SI_EB_HabaChange(); });
  QObject::connect(SI_EB_Offs, &QLineEdit::textChanged, this, [this] { SI_EB_OffsChange(); });
  RelayPanelKeys(SI_EB_Haba, [this](int Key) { return SI_EB_HabaKeyDown(Key); });
  RelayPanelKeys(SI_EB_Offs, [this](int Key) { return SI_EB_OffsKeyDown(Key); });
  for (TRxCalcEdit* e : {SI_EB_Haba, SI_EB_Offs}) Host.Main.WatchEditShortCuts(e);
  const std::pair<TShineSpeedButton*, const char*> histories[] = {{widthHistory, "PMH_Haba"},
                                                                  {offsetHistory, "PMH_Offs"}};
  for (const auto& h : histories) {
    // The lambda copies this pointer to a string literal, which lives as long as the program.
    // Capturing h by reference would leave it pointing into an array that ends with the
    // constructor.
    const char* name = h.second;
    h.first->OnClick = [this, name](TShineSpeedButton&) {
      if (THisPopupMenu* menu = HostPopup(Host, name)) menu->Popup(QCursor::pos().x(), QCursor::pos().y());
    };
  }
}

// Keeps the offset edit, its history button and its two labels in one state; the edit goes through
// its own helper, which handles its look as well.
void TFCadSubS12::EnableOffset(bool On) {
  SetEditEnabledLook(SI_EB_Offs, On);
  for (const char* name : {"SB_PMH_Offs", "SI_Line2_LB_3", "SI_Line2_LB_4"})
    if (QWidget* w = Find(name)) w->setEnabled(On);
}

void TFCadSubS12::SI_Line2_CHB_1Click() {
  const bool on = SI_Line2_CHB_1->Checked();
  // The line style of the core is open to choice only while the core line is drawn.
  if (QWidget* style = Host.Main.CB_LStyleCL) style->setEnabled(on);
  // The band on the screen was drawn with the old setting: it is erased with it.
  SI_Line2_CHB_1->SetChecked(!on);
  if (!IsNoDrawing()) ShowPreview(CachedDrawing, false);
  SI_Line2_CHB_1->SetChecked(on);
  // Input starts again from the first step, so no line goes on with a mixture of the old and new
  // setting.
  Host.Step = 0;
  Host.ChainStarted = false;
  Host.ShowPrompt();
}

// The order matters: erase, store the width in the drawing and the main window, draw, and only
// then set the offset. With the link button up a width of 12 puts 6 in the offset edit, and
// SI_EB_OffsChange repeats the erase and draw for that value.
void TFCadSubS12::SI_EB_HabaChange() {
  const double width = TypedValue(SI_EB_Haba);
  ShowPreview(Host.CurrentDrawing, false);
  if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.DoubleLineWidth = width;
  Host.Main.WideLineWidth = width;
  ShowPreview(Host.CurrentDrawing, true);
  if (!SI_Line2_SBLink->Down()) SetControlValue(SI_EB_Offs, width / 2);
}

// Down means the offset is free. When the button comes up, half the width is put back, taken from
// the current drawing or, without one, from the edit; a free offset of 8 at width 10 returns to 5.
void TFCadSubS12::SI_Line2_SBLinkClick() {
  const bool free = SI_Line2_SBLink->Down();
  if (!free) {
    const double width = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.DoubleLineWidth : TypedValue(SI_EB_Haba);
    SetControlValue(SI_EB_Offs, width / 2);
  }
  EnableOffset(free);
}

void TFCadSubS12::SI_EB_OffsChange() {
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.DoubleLineCore = TypedValue(SI_EB_Offs);
  ShowPreview(Host.CurrentDrawing, true);
}

// Shared Enter action of both edits. The text is committed first, so the history gets the final
// value; the focus goes back to the drawing even without a menu.
void TFCadSubS12::RememberValue(const char* Popup, TRxCalcEdit* Edit) {
  Edit->CommitText();
  if (THisPopupMenu* menu = HostPopup(Host, Popup)) {
    menu->AddHistory(FloatToStrGeneral(ControlValue(Edit)));
    menu->SaveHistory();
  }
  FocusDrawingArea(Host.CurrentDrawing);
}

bool TFCadSubS12::SI_EB_HabaKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  RememberValue("PMH_Haba", SI_EB_Haba);
  return true;
}

bool TFCadSubS12::SI_EB_OffsKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  RememberValue("PMH_Offs", SI_EB_Offs);
  return true;
}

void RegisterDoubleLinePanel() {
  RegisterSubPanelFactory(12, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS12(Host); });
}
