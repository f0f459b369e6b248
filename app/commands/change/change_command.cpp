/*
 * Ties the change slot to the selection family's shared input and lends it the text and fill
 * panels while it runs. Init attaches and loads the panels before it starts the pick, and the
 * final handler detaches them and drops the selection. The change itself goes through
 * OnApplyTextPanel, which Bind points at the host's bulk text change.
 */
#include "app/commands/change/change_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_steps.h"
#include "app/commands/work/text_bulk_change.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"

namespace {
constexpr int ChangeTag = 23;
}  // namespace

const TPromptRows& ChangePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Change, TPromptVariant::None, 0, "要素変更モード", SelectionGuides()},
  };
  return rows;
}

void TChangeCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Change);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiChangeInit(); };
  item->OnFinal = [this](TQopeItem&) { QoiChangeFinal(); };
  item->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
  OnApplyTextPanel = [this] { Host.TextChange().ApplyTextPanelNow(); };
}

bool TChangeCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != ChangeTag) return false;
  ShowTextChangeControls();
  return true;
}

bool TChangeCommand::ServesSlot(int Slot) const { return Slot == OpeSlot::Change; }

void TChangeCommand::QoiChangeInit() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->InpData.FillPtn = 0;
  Host.Panels().AttachTextPanel();
  Host.Panels().LoadTextStyleToPanel();
  Host.Panels().AttachFillPanel();
  Host.Main.OpeType = OpeSlot::Change;
  StartEditPick(Host, OpeSlot::Change);
  // Read after the pick has started, so the box shows the sub mode that the start left behind.
  if (QWidget* text = Host.PanelControl(8, "SC_Update_CHB_Text")) SetControlChecked(text, Host.Main.OpeSubMode == 3);
  // Text left from an earlier run must not reach the elements picked now.
  Host.Sel.PendingText.clear();
}

void TChangeCommand::QoiChangeFinal() {
  if (Host.NoActiveDrawing()) return;
  // Leaves pick mode 1 pressed, whichever mode was in use.
  if (TShineSpeedButton* any = SelectionButton(Host, PickModeButtonName(1))) any->SetDown(true);
  Host.CurrentDrawing->SetXorPreview(1, 0);
  if (auto* box = dynamic_cast<TSRichEdit*>(Host.PanelControl(0, "CB_MTextBox"))) box->SetText("");
  Host.Main.PlacingText.clear();
  Host.Panels().DetachTextPanel();
  Host.Panels().DetachFillPanel();
  Host.CurrentDrawing->ClearAllSelection();  // no element stays highlighted
}

// Does nothing until Bind has set the callback, which it skips when the slot has no item.
void TChangeCommand::ApplyTextPanelToSelection() {
  if (OnApplyTextPanel) OnApplyTextPanel();
}
