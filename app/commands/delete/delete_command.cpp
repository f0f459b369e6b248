/*
 * Runs element deletion on top of the shared selection step: input in the delete slot goes to that
 * step, and the role overrides delete what was picked. The two bar buttons work on the whole
 * selection instead, one deleting it and the other deleting what it leaves out. Leaving the
 * command clears the selection flags of the current drawing.
 */
#include "app/commands/delete/delete_command.h"

#include <QAction>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

namespace {
constexpr int DeleteTag = 22;
}  // namespace

const TPromptRows& DeletePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Delete, TPromptVariant::None, 0, "要素削除モード", SelectionGuides()},
  };
  return rows;
}

// A slot item or button that is not found is skipped. The handlers capture this, so the command
// must outlive the controls that hold them.
void TDeleteCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Delete)) {
    item->OnInit = [this](TQopeItem&) { QoiDeleteInit(); };
    item->OnFinal = [this](TQopeItem&) { QoiDeleteFinal(); };
    item->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
  }
  if (TShineSpeedButton* del = SelectionButton(Host, "SC_Select_SB_Del"))
    del->OnClick = [this](TShineSpeedButton&) { SC_Select_SB_DelClick(); };
  if (TShineSpeedButton* non = SelectionButton(Host, "SC_Select_SB_DelNon"))
    non->OnClick = [this](TShineSpeedButton&) { SC_Select_SB_DelNonClick(); };
}

bool TDeleteCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != DeleteTag) return false;
  const TPanelView host(Host, 0);
  host.Show({"SC_Select_BV_2"});
  ShowPickRangeButtons(Host);
  host.Show({"SC_Select_SB_Del", "SC_Select_SB_DelNon", "GE_Pnl_Select"});
  return true;
}

bool TDeleteCommand::ServesSlot(int Slot) const { return Slot == OpeSlot::Delete; }

// The dimension picked is deleted like any element.
bool TDeleteCommand::PickedDimension() {
  DeletePicked();
  return true;
}

void TDeleteCommand::QoiDeleteInit() {
  if (Host.NoActiveDrawing()) return;
  StartEditPick(Host, OpeSlot::Delete);
}

void TDeleteCommand::QoiDeleteFinal() {
  if (Host.NoActiveDrawing()) return;
  if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(1))) b->SetDown(true);
  TFCadMDI& d = *Host.CurrentDrawing;
  // Drawn as normal before the flags go, because the flags tell which elements are selected.
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  d.SelExists = 0;
}

void TDeleteCommand::SC_Select_SB_DelClick() {
  // Triggering the menu action lets the button and the menu share one handler; a disabled action
  // does nothing. Picking then starts afresh if a drawing is open.
  if (QAction* a = Host.Main.EditMenuItem("PMK_ComDel")) a->trigger();
  if (Host.CurrentDrawing) Host.Selection().StartSelectPick();
}

void TDeleteCommand::SC_Select_SB_DelNonClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t area = d.WriteArea;
  // WriteArea is -1 during the inversion only and is put back before the deletion, so the later
  // steps see the drawing's own value.
  d.WriteArea = -1;
  d.InvertSelection(1, 0);
  d.WriteArea = area;
  // The inverted selection now holds the elements that were not chosen, so the ordinary deletion
  // removes those. The undo state is saved after it.
  d.DeleteSelection();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  d.SelExists = AnySelected(d) ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
  Host.Selection().StartSelectPick();
  if (d.DrawArea) d.DrawArea->Repaint();
}

// Needs a current drawing, which the callers must ensure. The frame is invalidated before SelFrame
// is replaced by a fresh box.
void TDeleteCommand::DeletePicked() {
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Selection().InvalidateSelectionFrame();
  d.DeleteSelection();
  d.SelFrame = TCadBox();
  d.SelFrame.BaseType = 5;
  FinishSelectAction(Host);
}
