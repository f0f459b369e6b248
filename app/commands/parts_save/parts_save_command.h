#pragma once
// The parts save: the elements picked (at once the one clicked, in the line and text
// pick modes) are written to a parts file about a base point clicked afterwards. It
// picks with the selection family's shared pick step and names its steps with it
// (SelectStep: Pick, then FileBase).

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

class TPartsSaveCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiKVPSaveInit();
  // The base-point button's caption and the any-element pick mode given back.
  void QoiKVPSaveFinal();
};

const TPromptRows& PartsSavePrompts();
