// Event handlers of the host's own controls: the key handling of its edits, the handle
// modes of the selection frame and the items of the selection popup.
#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/panels/control_tags.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
// Turns key presses, clicks and popup choices into changes on the host's panels, mostly by finding
// a control by panel number and name and pressing it as the user would. The key handlers return
// true and zero the key when they have consumed it, and return false to let the control process
// it. They share NumEntrySaved: entering a field or pressing Enter stores its text, and Esc puts
// that text back. A control that is not found is skipped.
constexpr char KeyBackspace = 8, KeyEnter = 13, KeyEsc = 27;
constexpr std::size_t MaxSavedText = 255;  // the saved text's buffer

void FocusDrawingArea(TFCadSub& Host) {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->setFocus();
}

TShineSpeedButton* HostButton(const TFCadSub& Host, const char* Name) {
  return dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, Name));
}

void ClickButton(QWidget* Button) {
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Button)) b->Click();
}

const char* const SnapModes[] = {"SB_SelSnap_Mov", "SB_SelSnap_Mod", "SB_SelSnap_Rot"};

// Sets all three buttons on every call, so pressing one releases the other two; Index is the
// position in SnapModes, 0 to 2.
void PressSnapMode(const TFCadSub& Host, int Index) {
  for (int i = 0; i < 3; ++i)
    if (TShineSpeedButton* b = HostButton(Host, SnapModes[i])) b->SetDown(i == Index);
}
}  // namespace

bool TFCadSub::SI_Select2_CB_AngleKeyPress(char& Key) {
  if (Key != KeyEnter) return false;
  FocusDrawingArea(*this);
  Key = 0;
  return true;
}

// Lets only digits and Backspace through, so a minus sign or a point is swallowed.
bool TFCadSub::CB_IntKeyPress(QComboBox& Combo, char& Key) {
  if (Key == KeyBackspace) return false;
  if (Key == KeyEnter) {
    if (QWidget* count = PanelControl(11, "SI_Arc_EB_AnyR")) {
      // Enter also repairs the radius count: "0", "-2" or text that is no integer becomes "1",
      // while "5" stays.
      std::int32_t n = 0;
      if (!TryStrToInt(ControlText(count), n) || n <= 0) SetControlText(count, "1");
    }
    // Saved before the focus moves, so a later Esc returns to the last confirmed entry.
    NumEntrySaved = QStringToSjis(Combo.currentText()).substr(0, MaxSavedText);
    FocusDrawingArea(*this);
  } else if (Key == KeyEsc) {
    Combo.setEditText(SjisToQString(NumEntrySaved));
  } else if (Key >= '0' && Key <= '9') {
    return false;
  }
  Key = 0;
  return true;
}

bool TFCadSub::CB_NumKeyPress(QWidget& Field, char& Key) {
  switch (Key) {
    case KeyBackspace: return false;
    case KeyEnter:
      NumEntrySaved = ControlText(&Field).substr(0, MaxSavedText);
      FocusDrawingArea(*this);
      break;
    case KeyEsc: SetControlText(&Field, NumEntrySaved); break;
    default: {
      // The accepted set first: a refused character stays refused, the point passes
      // only where the field takes decimals.
      const bool accepted = Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
      // With tag 1 the point falls through to be swallowed, while "-" and digits still reach the
      // field.
      if (accepted && !(Key == '.' && TagOf(&Field) == 1)) return false;
      break;
    }
  }
  Key = 0;
  return true;
}

// Edit shortcuts go off so that they don't compete with typing; the text found here is what Esc
// restores until Enter saves a newer one.
void TFCadSub::CB_Enter(QWidget& Field) {
  Main.SetEditShortCuts(false);
  NumEntrySaved = ControlText(&Field).substr(0, MaxSavedText);
  NumEntryMarker = 255;
}

void TFCadSub::SI_Select2_EB_PosXEnter() { Main.SetEditShortCuts(false); }
void TFCadSub::SI_Select2_EB_PosXExit() { Main.SetEditShortCuts(true); }

void TFCadSub::SB_SelSnap_MovClick() { PressSnapMode(*this, 0); }
void TFCadSub::SB_SelSnap_ModClick() { PressSnapMode(*this, 1); }
void TFCadSub::SB_SelSnap_RotClick() { PressSnapMode(*this, 2); }

void TFCadSub::CHB_SelSnap_AllClick() {
  auto* all = dynamic_cast<TSCheckBox*>(PanelControl(0, "CHB_SelSnap_All"));
  if (!all) return;
  if (all->Checked()) {
    int pressed = 0;
    for (const char* name : SnapModes)
      if (TShineSpeedButton* b = HostButton(*this, name); b && b->Down()) pressed = TagOf(b);
    // The box's own tag remembers the pressed mode while the buttons are disabled: if the button
    // tagged 2 is down, the box holds 2, and unchecking presses that button again. With none down
    // it holds 0.
    SetTag(all, pressed);
    for (const char* name : SnapModes)
      if (TShineSpeedButton* b = HostButton(*this, name)) b->setEnabled(false);
    return;
  }
  for (const char* name : SnapModes)
    if (TShineSpeedButton* b = HostButton(*this, name)) {
      b->setEnabled(true);
      if (TagOf(b) == TagOf(all)) b->SetDown(true);
    }
}

void TFCadSub::PMK_CP_OkClick() {
  if (NoActiveDrawing()) return;
  // During a change operation OK belongs to panel 8's update button, and only for these four
  // operation types; for others it does nothing, and the selection's own OK is never pressed.
  if (SelectOpe == OpeSlot::Change) {
    const int ope = Main.OpeType;
    if (ope == OpeSlot::MultiText || ope == OpeSlot::LeaderText || ope == OpeSlot::Change ||
        ope == OpeSlot::Measure) ClickButton(PanelControl(8, "SC_Update_Ok"));
    return;
  }
  ClickButton(PanelControl(0, "SC_Select_SB_SelOk"));
}

void TFCadSub::PMK_CP_SelAllClick() { ClickButton(PanelControl(0, "SI_Select_SB_SelAll")); }
void TFCadSub::PMK_CP_SelNonClick() { ClickButton(PanelControl(0, "SI_Select_SB_SelOff")); }
void TFCadSub::PMK_CP_SelRevClick() { ClickButton(PanelControl(0, "SI_Select_SB_SelRev")); }
void TFCadSub::PMK_CP_SelDelClick() { ClickButton(PanelControl(0, "SC_Select_SB_Del")); }
void TFCadSub::PMK_CP_NonDelClick() { ClickButton(PanelControl(0, "SC_Select_SB_DelNon")); }
