// Event handlers of the selection commands' bar controls: the angle and typed-position
// edits of move, copy and paste (their keys, their switch), the handle modes of the
// selection frame and the items of the selection popup.
#include <QWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/value_histories.h"
#include "app/panels/control_tags.h"
#include "app/panels/distance_panel.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/virtual_keys.h"

namespace {
constexpr char KeyEnter = 13;

void FocusDrawingArea(TFCadSub& Host) {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->setFocus();
}

// Gives null when the control is missing or is no speed button, so callers test the result.
TShineSpeedButton* HostButton(const TFCadSub& Host, const char* Name) {
  return dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, Name));
}

// The cast accepts null, so a panel lookup can be passed in directly; a missing button means no
// click.
void ClickButton(QWidget* Button) {
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Button)) b->Click();
}

// PressSnapMode picks by position in this list, so its order must match the indices that the three
// click handlers pass.
const char* const SnapModes[] = {"SB_SelSnap_Mov", "SB_SelSnap_Mod", "SB_SelSnap_Rot"};

// Sets each button it finds, so pressing one mode releases the other two.
void PressSnapMode(const TFCadSub& Host, int Index) {
  for (int i = 0; i < 3; ++i)
    if (TShineSpeedButton* b = HostButton(Host, SnapModes[i])) b->SetDown(i == Index);
}

// Text still being typed is committed before the value is read; in the other order the read could
// return the previous value.
double CommittedValue(QWidget* Edit) {
  if (auto* calc = dynamic_cast<TRxCalcEdit*>(Edit)) calc->CommitText();
  return ControlValue(Edit);
}
}  // namespace

// --- The angle and typed-position edits ---

bool TSelectionInput::SI_Select2_CB_AngleKeyPress(char& Key) {
  if (Key != KeyEnter) return false;
  FocusDrawingArea(Host);
  // The key is passed by reference and cleared, so that nothing after this handler acts on the
  // Enter again.
  Key = 0;
  return true;
}

// SI_Select2_EB_PosXExit sets the shortcuts back, so the two handlers must stay a pair.
void TSelectionInput::SI_Select2_EB_PosXEnter() { Host.Main.SetEditShortCuts(false); }
void TSelectionInput::SI_Select2_EB_PosXExit() { Host.Main.SetEditShortCuts(true); }

// The typed position: its edits and history buttons usable, the position taken from
// the edits; off, the mouse places freely.
void TSelectionInput::SI_Select2_SW_PosOn() { EnableTypedPosition(true); }
void TSelectionInput::SI_Select2_SW_PosOff() { EnableTypedPosition(false); }

void TSelectionInput::EnableTypedPosition(bool On) {
  for (const char* name : {"SB_PMH_PosX", "SB_PMH_PosY"}) Host.PanelControl(0, name)->setEnabled(On);
  QWidget* x = Host.PanelControl(0, "SI_Select2_EB_PosX");
  QWidget* y = Host.PanelControl(0, "SI_Select2_EB_PosY");
  SetEditEnabledLook(x, On);
  SetEditEnabledLook(y, On);
  // Switching off leaves the stored position as it is; PlacementOffsetFrom passes on the switch's
  // state, and PlacementOffset ignores the typed values while it is off.
  if (!On) return;
  if (x->isVisible()) x->setFocus();
  // These two fields are where PlacementOffsetFrom takes the typed position from.
  Host.Main.PastePosX = CommittedValue(x);
  Host.Main.PastePosY = CommittedValue(y);
}

// Enter only moves on to the Y edit. Neither value is committed or recorded here; that waits for
// Enter in SI_Select2_EB_PosXYKeyPress.
bool TSelectionInput::SI_Select2_EB_PosXKeyPress(char Key) {
  if (Key != KeyEnter) return false;
  if (QWidget* y = Host.PanelControl(0, "SI_Select2_EB_PosY")) y->setFocus();
  return true;
}

// Enter completes the pair: both edits are committed, X and Y go into the history as one entry
// that is saved at once, and the drawing area is redrawn and gets the focus back.
bool TSelectionInput::SI_Select2_EB_PosXYKeyPress(char Key) {
  if (Key != KeyEnter) return false;
  const double x = CommittedValue(Host.PanelControl(0, "SI_Select2_EB_PosX"));
  const double y = CommittedValue(Host.PanelControl(0, "SI_Select2_EB_PosY"));
  if (THisPopupMenu* history = Host.Histories().PMH_Pos) {
    history->AddHistory(PairHistoryEntry(x, y));
    history->SaveHistory();
  }
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) {
    Host.CurrentDrawing->DrawArea->update();
    Host.CurrentDrawing->DrawArea->setFocus();
  }
  return true;
}

// The result tells whether the key was used up. F2 is used up even when there is no switch to
// toggle, while F3 and F4 are given back when their switch is missing or hidden.
bool TSelectionInput::SI_Select2_EB_PosXKeyDown(int VirtualKey) {
  switch (VirtualKey) {
    case VK_F2:
      // Sub panel 7 comes first: while it exists, F2 toggles its size switch and leaves the typed
      // position alone.
      if (Host.SubPanel(7)) ToggleSwitch(Host.PanelControl(7, "SI_Rect_SW_Size"));
      else if (Host.SI_Select2_SW_Pos && Host.SI_Select2_SW_Pos->isVisible()) ToggleSwitch(Host.SI_Select2_SW_Pos);
      return true;
    case VK_F3:
      if (!Host.SubPanel(2)) return false;
      if (QWidget* fixed = Host.PanelControl(2, "GE_SW_KkdFix"); fixed && fixed->isVisible()) {
        ToggleSwitch(fixed);
        return true;
      }
      return false;
    case VK_F4: {
      if (!Host.SubPanel(2)) return false;
      QWidget* step = Host.PanelControl(2, "GE_SW_SnapAng");
      if (!step || !step->isVisible()) return false;
      const auto* fixed = dynamic_cast<const TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"));
      // While GE_SW_KkdFix is on, GE_SW_SnapAng keeps its state, yet the key still counts as used.
      if (!(fixed && fixed->StateOn())) ToggleSwitch(step);
      return true;
    }
    default: return false;
  }
}

// --- The handle modes of the selection frame ---

void TSelectionInput::SB_SelSnap_MovClick() { PressSnapMode(Host, 0); }
void TSelectionInput::SB_SelSnap_ModClick() { PressSnapMode(Host, 1); }
void TSelectionInput::SB_SelSnap_RotClick() { PressSnapMode(Host, 2); }

// Checking the box takes the three mode buttons out of use and remembers the pressed one; clearing
// it enables them and presses that one again.
void TSelectionInput::CHB_SelSnap_AllClick() {
  auto* all = dynamic_cast<TSCheckBox*>(Host.PanelControl(0, "CHB_SelSnap_All"));
  if (!all) return;
  if (all->Checked()) {
    int pressed = 0;
    for (const char* name : SnapModes)
      if (TShineSpeedButton* b = HostButton(Host, name); b && b->Down()) pressed = TagOf(b);
    // The box's own tag holds the pressed button's tag until the box is cleared; 0 is stored when
    // no button was down.
    SetTag(all, pressed);
    for (const char* name : SnapModes)
      if (TShineSpeedButton* b = HostButton(Host, name)) b->setEnabled(false);
    return;
  }
  for (const char* name : SnapModes)
    if (TShineSpeedButton* b = HostButton(Host, name)) {
      b->setEnabled(true);
      // The mode is found again by its tag, so the three buttons need different tags for just one
      // of them to be pressed.
      if (TagOf(b) == TagOf(all)) b->SetDown(true);
    }
}

// --- The selection popup ---

void TSelectionInput::PMK_CP_OkClick() {
  if (Host.NoActiveDrawing()) return;
  // In the change command OK means the update button of panel 8, and only while one of the four
  // listed operations is running; otherwise the item does nothing. The selection's own OK button
  // is never clicked from here.
  if (SelectOpe == OpeSlot::Change) {
    const int ope = Host.Main.OpeType;
    if (ope == OpeSlot::MultiText || ope == OpeSlot::LeaderText || ope == OpeSlot::Change ||
        ope == OpeSlot::Measure) ClickButton(Host.PanelControl(8, "SC_Update_Ok"));
    return;
  }
  ClickButton(Host.PanelControl(0, "SC_Select_SB_SelOk"));
}

// The popup items work by clicking the bar's buttons, so the menu and the bar run the same
// handlers and a change to a button's action reaches both.
void TSelectionInput::PMK_CP_SelAllClick() { ClickButton(Host.PanelControl(0, "SI_Select_SB_SelAll")); }
void TSelectionInput::PMK_CP_SelNonClick() { ClickButton(Host.PanelControl(0, "SI_Select_SB_SelOff")); }
void TSelectionInput::PMK_CP_SelRevClick() { ClickButton(Host.PanelControl(0, "SI_Select_SB_SelRev")); }
void TSelectionInput::PMK_CP_SelDelClick() { ClickButton(Host.PanelControl(0, "SC_Select_SB_Del")); }
void TSelectionInput::PMK_CP_NonDelClick() { ClickButton(Host.PanelControl(0, "SC_Select_SB_DelNon")); }
