/*
 * Opens and closes the picking phase of the edit commands. StartEditPick needs a current drawing;
 * it resets what the last command left in the host, the main link and the drawing, then enters the
 * pick step. FinishSelectAction runs once the elements have been edited and returns to that step,
 * so that further picks can follow.
 */
#include "app/commands/work/edit_pick.h"

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

void StartEditPick(TFCadSub& H, std::uint8_t Slot) {
  TFCadMDI& d = *H.CurrentDrawing;
  H.Panels().ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  // Only move and copy use the repeat values, so a new start drops the old offsets, steps, angle
  // and scale.
  if (Slot == OpeSlot::Move || Slot == OpeSlot::Copy) {
    d.RepReady = false;
    if (QWidget* rep = H.PanelControl(0, "SB_Rep")) rep->setEnabled(false);
    H.Main.OpeRatio = 1.0;
    H.Main.PastePosX = H.Main.PastePosY = 0;
    d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  }
  std::uint8_t& mode = H.Main.OpeSubMode;
  // Modes 2 to 4 survive from the previous command; anything else, such as 0 or 5, becomes 1.
  if (mode < 2 || mode > 4) {
    mode = 1;
    EnableMainPickButtons(H);
  }
  if (H.Main.SubModePreset != 0) {
    EnableMainPickButtons(H);
    for (int n = 1; n <= 4; ++n)
      if (TShineSpeedButton* b = SelectionButton(H, PickModeButtonName(n))) b->SetDown(false);
  }
  if (TShineSpeedButton* b = MainPickButton(H, mode)) b->setEnabled(false);
  if (TShineSpeedButton* b = SelectionButton(H, PickModeButtonName(mode))) b->SetDown(true);
  H.Selection().SelectOpe = Slot;
  H.Main.OpeType = Slot;
  for (const char* name : {"SI_Select_SB_KitenSel", "SI_Select_SB_Rev"})
    if (TShineSpeedButton* b = SelectionButton(H, name)) b->SetDown(false);
  // This comes before the flags are cleared, while the drawing still knows which elements were
  // selected.
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  d.SelExists = 0;
  d.SelSingleBox = d.SelMultiple = 0;
  H.Sel.GripKind = GripKind::None;
  H.Sel.DragMode = DragMode::None;
  H.Selection().StartSelectPick();
  // The step the pick buttons chose is the command's first.
  H.StartCommand(Slot, H.Step);
  H.Selection().UpdateSelectionButtons();
}

void FinishSelectAction(TFCadSub& H) {
  TFCadMDI& d = *H.CurrentDrawing;
  d.OpeUndo.Save();
  H.RefreshLayerGrid();
  // The edit may have removed selected elements, so the mark is worked out afresh before the
  // buttons are updated from the new state.
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (!d.SelExists) d.SelSingleBox = d.SelMultiple = 0;
  H.Selection().UpdateSelectionButtons();
  H.Selection().StartSelectPick();
}
