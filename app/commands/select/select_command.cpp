/*
 * Binds the select commands to their operation slots and sets up and clears the state around a
 * selection session. Bind hooks the two select slots to one init and one final handler, while
 * clicks go to the shared selection input reached through Host.Selection(). QoiSelectInit resets
 * the drag, repeat and ratio state, lets StartSelectPick choose the step and then starts the
 * command with it. Moves come in through PickStepMove and DragStepInput, which pass them to the
 * hover and grip methods. QoiSelectFinal stops what may still run, such as the selection timer and
 * a Shift constraint, before another command takes over.
 */
#include "app/commands/select/select_command.h"

#include <QTimer>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

namespace {
constexpr int SelectTag = 99, AnchorSelectTag = 98;
}  // namespace

const TPromptRows& SelectPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Select, TPromptVariant::None, 0, "要素選択モード", SelectionGuides()},
      {OpeSlot::DirectSelect, TPromptVariant::None, 0, "ｱﾝｶｰ選択ﾓｰﾄﾞ", SelectionGuides()},
  };
  return rows;
}

// The callbacks capture this, so the command has to outlive the items and buttons it is bound to.
// A slot or button that is not found is skipped.
void TSelectCommand::Bind() {
  for (int slot : {OpeSlot::Select, OpeSlot::DirectSelect})
    if (TQopeItem* item = Host.Item(slot)) {
      item->OnInit = [this](TQopeItem&) { QoiSelectInit(); };
      item->OnFinal = [this](TQopeItem&) { QoiSelectFinal(); };
      item->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
    }
  const std::pair<const char*, void (TSelectCommand::*)()> clicks[] = {
      {"SC_Select_SB_Delete", &TSelectCommand::SC_Select_SB_DeleteClick},
      {"SC_Select_SB_Cut", &TSelectCommand::SC_Select_SB_CutClick},
      {"SC_Select_SB_Copy", &TSelectCommand::SC_Select_SB_CopyClick},
  };
  // The init capture handler = handler is needed because C++17 lambdas cannot capture a structured
  // binding by its name alone.
  for (const auto& [name, handler] : clicks)
    if (TShineSpeedButton* b = SelectionButton(Host, name))
      b->OnClick = [this, handler = handler](TShineSpeedButton&) { (this->*handler)(); };
}

// A foreign tag returns false before any control is touched.
bool TSelectCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != SelectTag && Tag != AnchorSelectTag) return false;
  TMainLink& main = Host.Main;
  const TPanelView host(Host, 0);
  if (main.SB_Mode101) main.SB_Mode101->show();
  main.ShowSnapButtons();
  host.Show({"SC_Select_BV_1", "SC_Select_BV_2", "SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete"});
  ShowPickModeFrame(Host);
  ShowPickRangeButtons(Host);
  host.Show({"SI_Select_SB_KitenSel"});
  host.Enable({"SI_Select_SB_KitenSel"}, true);
  host.Show({"SI_Select_SB_Rev", "SI_Select_SB_Overlap", "Pnl_Sel_Snap"});
  return true;
}

bool TSelectCommand::ServesSlot(int Slot) const {
  return Slot == OpeSlot::Select || Slot == OpeSlot::DirectSelect || Slot == OpeSlot::BlockBase;
}

void TSelectCommand::PickStepMove(TCommandSnap& Snap) {
  // The base-point pick of a new block drags nothing.
  const std::uint8_t ope = Host.Main.OpeType;
  if (ope == OpeSlot::Select || ope == OpeSlot::DirectSelect) SelectHover(Snap);
}

// Move wins when both flags are set; with neither set nothing happens.
void TSelectCommand::DragStepInput(const TCommandSnap& Snap, bool Move, bool Release) {
  if (Move) return SelectGripMove(Snap);
  if (Release) SelectGripRelease(Snap);
}

// The drag mode is cleared even without a drawing; everything after the check needs an active one.
void TSelectCommand::QoiSelectInit() {
  TSelectWork& sel = Host.Sel;
  sel.DragMode = DragMode::None;
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (QWidget* box = Host.PanelControl(0, "CB_MTextBox")) {
    box->lower();
    box->hide();
  }
  if (d.DrawArea) d.DrawArea->EnableDblClick = true;
  d.RepReady = false;
  if (QWidget* rep = Host.PanelControl(0, "SB_Rep")) rep->setEnabled(false);
  // The ratio's neutral value is 1 and the angle's is 0. The two combo texts set below have to
  // agree with them, or the bar would show values that are not in force.
  main.OpeRatio = 1.0;
  main.PastePosX = main.PastePosY = 0;
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  main.ShiftLatch = false;
  sel.CtrlLatch = false;
  main.OpeAngle = 0;
  SetControlText(Host.PanelControl(0, "SI_Select2_CB_Angle"), "0");
  SetControlText(Host.PanelControl(0, "SI_Select2_CB_Ratio"), "1");
  // Slot 40 shares the item: started as slot 40 (a block's base point) it stays 40,
  // which its pick step reads.
  const std::uint8_t slot = main.OpeType == OpeSlot::BlockBase ? OpeSlot::BlockBase : OpeSlot::Select;
  Host.Selection().SelectOpe = OpeSlot::Select;
  main.OpeType = slot;
  for (const char* name : {"SI_Select_SB_KitenSel", "SI_Select_SB_Rev"})
    if (TShineSpeedButton* b = SelectionButton(Host, name)) b->SetDown(false);
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  sel.Stored = TCommandSnap();
  Host.Selection().StartSelectPick();
  // Cleared again after StartSelectPick, so the command starts with no drag mode, start flag or
  // grip.
  sel.DragMode = DragMode::None;
  sel.DragStartFlag = false;
  sel.GripKind = GripKind::None;
  // The step the pick buttons chose is the command's first.
  Host.StartCommand(slot, Host.Step);
  // A preset sub mode of 14, 15 or 16 clicks the matching button once the command has started;
  // another value clicks nothing. Without a preset the sub mode goes to 1.
  if (main.SubModePreset != 0) {
    const char* preset = main.OpeSubMode == 14   ? "SI_Select_SB_SelAll"
                         : main.OpeSubMode == 15 ? "SI_Select_SB_SelOff"
                         : main.OpeSubMode == 16 ? "SI_Select_SB_SelRev"
                                                 : nullptr;
    if (preset)
      if (TShineSpeedButton* b = SelectionButton(Host, preset)) b->Click();
  } else {
    main.OpeSubMode = 1;
  }
  // Read after the preset click, which may have changed the selection.
  d.SelExists = AnySelected(d) ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
  Host.ShowPrompt();
}

// Also runs when the command is switched during a drag, so it must not count on a release having
// come first.
void TSelectCommand::QoiSelectFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Selection().SelTimer) Host.Selection().SelTimer->stop();
  EndDragConstraint(Host);  // a command switched in the middle of a Shift drag
  if (Host.Main.NextOpeType != OpeSlot::Paste) Host.Main.PasteViaMenu = false;
  if (Host.Sel.DragMode == DragMode::None) Host.Selection().InvalidateSelectionFrame();
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  if (TShineSpeedButton* any = SelectionButton(Host, PickModeButtonName(1))) any->SetDown(true);
  // Text still pending at this point is dropped, not written to an element.
  Host.Sel.PendingText.clear();
  if (QWidget* box = Host.PanelControl(0, "CB_MTextBox")) {
    SetControlText(box, "");
    box->hide();
  }
}

void TSelectCommand::SC_Select_SB_DeleteClick() { RunEditMenuItem(Host, "PMK_ComDel"); }
void TSelectCommand::SC_Select_SB_CutClick() { RunEditMenuItem(Host, "PMK_ComCut"); }
void TSelectCommand::SC_Select_SB_CopyClick() { RunEditMenuItem(Host, "PMK_ComCopy"); }
