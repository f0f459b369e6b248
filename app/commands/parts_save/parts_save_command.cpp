/*
 * Starts and ends the saving of picked elements as parts, while the picking itself is left to the
 * host's shared selection input. The start chooses a pick mode, clears the old selection and
 * enters the command at the step the picking set. The base-point click that follows is handled by
 * the paste command, which does the export. The selection buttons are shared with other commands,
 * so the finish gives back the caption that the start changed.
 */
#include "app/commands/parts_save/parts_save_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

const TPromptRows& PartsSavePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::PartsSave, TPromptVariant::None, 0, "KVPファイル保存", SelectionGuides()},
  };
  return rows;
}

void TPartsSaveCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::PartsSave);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiKVPSaveInit(); };
  item->OnFinal = [this](TQopeItem&) { QoiKVPSaveFinal(); };
  item->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
}

void TPartsSaveCommand::QoiKVPSaveInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  // The pick mode survives only with a preset and a value from 1 to 4; anything else falls back to
  // mode 1. ReturnFromPaste sets the preset before it starts this command again, so a round
  // through the paste keeps the mode.
  if (main.SubModePreset != 0 && main.OpeSubMode >= 1 && main.OpeSubMode <= 4) {
    if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(main.OpeSubMode))) b->SetDown(true);
  } else {
    main.OpeSubMode = 1;
    if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(1))) b->SetDown(true);
  }
  // ReturnFromPaste reads SelectOpe to find the command to go back to.
  Host.Selection().SelectOpe = OpeSlot::PartsSave;
  main.OpeType = OpeSlot::PartsSave;
  if (TShineSpeedButton* b = SelectionButton(Host, "SI_Select_SB_KitenSel")) {
    b->SetDown(false);
    b->SetCaption("データ基点指示");
  }
  if (TShineSpeedButton* b = SelectionButton(Host, "SI_Select_SB_Rev")) b->SetDown(false);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  Host.Selection().StartSelectPick();
  // The step the pick buttons chose is the command's first.
  Host.StartCommand(OpeSlot::PartsSave, Host.Step);
}

void TPartsSaveCommand::QoiKVPSaveFinal() {
  if (Host.NoActiveDrawing()) return;
  if (TShineSpeedButton* b = SelectionButton(Host, "SI_Select_SB_KitenSel")) b->SetCaption("移動基点指示");
  if (TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(1))) b->SetDown(true);
}

bool TPartsSaveCommand::ServesSlot(int Slot) const { return Slot == OpeSlot::PartsSave; }

// The cut fills the set to be placed, so it has to run before the paste mode starts.
void TPartsSaveCommand::PickedOne() {
  RunEditMenuItem(Host, "PMK_ComCut");
  Host.Main.StartPasteMode();
}
