#pragma once
// The parts save: the elements picked (at once the one clicked, in the line and text
// pick modes) are written to a parts file about a base point clicked afterwards. It
// picks with the selection family's shared pick step and names its steps with it
// (SelectStep: Pick, then FileBase).

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_role.h"

class TPartsSaveCommand final : public TCadCommand, public TSelectionRole {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ServesSlot(int Slot) const override;
  // The element clicked is cut and carried at once to its base point.
  void PickedOne() override;

  void QoiKVPSaveInit();
  // The base-point button's caption and the any-element pick mode given back.
  void QoiKVPSaveFinal();
};

const TPromptRows& PartsSavePrompts();
