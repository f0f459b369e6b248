/*
 * Runs the start, the confirmation and the end of the move and copy commands, while the shared
 * selection input does the picking and the paste mode does the placing. A command starts the pick
 * step, then either the confirm button leads on to the base point or a single picked element goes
 * straight to the paste. The selection travels in the drawing's select flags, and the next
 * command's type tells the ending whether the paste still needs them. The move also switches the
 * clipboard items off while it runs and puts them back when it ends.
 */
#include "app/commands/move_copy/move_copy_command.h"

#include <QAction>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "model/entities/entity_extents.h"
#include "components/controls/shine_speed_button.h"

namespace {
constexpr int MoveTag = 20, CopyTag = 21;

// The paste's button and menu items as the move found them, or off while it runs.
void RestorePasteItems(TFCadSub& H, bool Enabled) {
  if (H.Main.SB_Mode101) H.Main.SB_Mode101->setEnabled(Enabled);
  for (const char* name : {"PMK_ComPaste", "PMK_Sel_Paste"})
    if (QAction* a = H.Main.EditMenuItem(name)) a->setEnabled(Enabled);
  if (QAction* a = PopupItem(H.Selection().PM_CP, "PMK_CP_Paste")) a->setEnabled(Enabled);
}

void EnableCopyAndCut(TFCadSub& H, bool Enabled) {
  for (const char* name : {"PMK_ComCopy", "PMK_ComCut"})
    if (QAction* a = H.Main.EditMenuItem(name)) a->setEnabled(Enabled);
}
}  // namespace

const TPromptRows& MoveCopyPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Move, TPromptVariant::None, 0, "要素移動モード", SelectionGuides()},
      {OpeSlot::Copy, TPromptVariant::None, 0, "要素コピーモード", SelectionGuides()},
  };
  return rows;
}

// Both commands share one input handler; only their start and end differ. An item or button that
// does not exist is left unbound.
void TMoveCopyCommand::Bind() {
  if (TQopeItem* move = Host.Item(OpeSlot::Move)) {
    move->OnInit = [this](TQopeItem&) { QoiMoveInit(); };
    move->OnFinal = [this](TQopeItem&) { QoiMoveFinal(); };
    move->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
  }
  if (TQopeItem* copy = Host.Item(OpeSlot::Copy)) {
    copy->OnInit = [this](TQopeItem&) { QoiCopyInit(); };
    copy->OnFinal = [this](TQopeItem&) { QoiCopyFinal(); };
    copy->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
  }
  if (TShineSpeedButton* ok = SelectionButton(Host, "SC_Select_SB_SelOk"))
    ok->OnClick = [this](TShineSpeedButton&) { SC_Select_SB_SelOkClick(); };
}

bool TMoveCopyCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != MoveTag && Tag != CopyTag) return false;
  const TPanelView host(Host, 0);
  if (Host.Main.SB_Mode101) Host.Main.SB_Mode101->show();
  ShowPickModeFrame(Host);
  ShowPickRangeButtons(Host);
  host.Show({"SI_Select_SB_KitenSel"});
  // The base-point button is visible from the start but stays disabled until
  // SC_Select_SB_SelOkClick enables it on confirming the pick.
  host.Enable({"SI_Select_SB_KitenSel"}, false);
  host.Show({"SI_Select_SB_Rev", "SI_Select_SB_Overlap", "SC_Select_SB_SelOk", "GE_Pnl_Select"});
  return true;
}

void TMoveCopyCommand::QoiMoveInit() {
  if (Host.NoActiveDrawing()) return;
  StartEditPick(Host, OpeSlot::Move);
  // Must be read before the next line disables the button; otherwise the state kept would be off
  // and the move's end would leave the paste disabled.
  PasteWasEnabled = Host.Main.SB_Mode101 && Host.Main.SB_Mode101->isEnabled();
  RestorePasteItems(Host, false);
  EnableCopyAndCut(Host, false);
}

void TMoveCopyCommand::QoiCopyInit() {
  if (Host.NoActiveDrawing()) return;
  StartEditPick(Host, OpeSlot::Copy);
}

void TMoveCopyCommand::QoiMoveFinal() {
  if (Host.NoActiveDrawing()) return;
  if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(1))) b->SetDown(true);
  // The menu items are put back before the test for the paste, so they return on that way out as
  // well.
  EnableCopyAndCut(Host, true);
  RestorePasteItems(Host, PasteWasEnabled);
  // A drag-move hands the selection to the paste: it keeps it.
  if (Host.Main.NextOpeType == OpeSlot::Paste) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  d.SelExists = 0;
}

void TMoveCopyCommand::QoiCopyFinal() {
  if (Host.NoActiveDrawing()) return;
  if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(1))) b->SetDown(true);
  TFCadMDI& d = *Host.CurrentDrawing;
  d.DrawSelectedAsNormal();
  // The flags stay when the paste follows, which needs the selection, and also when the copy ends
  // while still in the pick step.
  if (Host.Step != SelectStep::Pick && Host.Main.NextOpeType != OpeSlot::Paste) {
    d.ClearSelectFlags();
    d.SelExists = 0;
  }
}

void TMoveCopyCommand::SC_Select_SB_SelOkClick() {
  if (Host.NoActiveDrawing()) return;
  // Disabled at once so that the same pick cannot be confirmed a second time.
  if (QWidget* ok = Host.PanelControl(0, "SC_Select_SB_SelOk")) ok->setEnabled(false);
  if (TShineSpeedButton* b = SelectionButton(Host, "SI_Select_SB_KitenSel")) {
    b->setEnabled(true);
    b->SetDown(true);
  }
  // The base-point button's handler is called directly, after the button has been enabled and
  // pressed, as if the user had clicked it.
  Host.Selection().SI_Select_SB_KitenSelClick();
}

bool TMoveCopyCommand::ServesSlot(int Slot) const { return Slot == OpeSlot::Move || Slot == OpeSlot::Copy; }

void TMoveCopyCommand::PickedOne() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  const bool copy = main.OpeType == OpeSlot::Copy;
  if (copy) {
    RunEditMenuItem(Host, "PMK_ComCopy");
    Host.ClearClipMarks();
  }
  // The reference is the click, relative to the write area.
  double ox = 0, oy = 0;
  // With the area's origin at 100 and the click at 120, the reference becomes 20.
  AreaOrigin(d.WriteArea, ox, oy, d.Areas);
  main.SelCenterX = d.Input.CurX - ox;
  main.SelCenterY = d.Input.CurY - oy;
  if (!copy) {
    // If the selection cannot be taken over, the move stops here and the paste is not started.
    if (!d.CopySelection(false, true)) return;
    Host.StoreClipAreaScale();
  }
  main.StartPasteMode();
}
