#pragma once
// The move and copy commands: the picked elements (at once the one clicked, in the line
// and text pick modes) are carried by the paste placement from a base point, the move
// replacing them, the copy adding to them. Both pick with the selection family's shared
// pick step and name their steps with it (SelectStep).

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_role.h"

class TMoveCopyCommand final : public TCadCommand, public TSelectionRole {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  // The move's and the copy's controls; the parts save's Tag names the move button, so
  // it shows them too.
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool ServesSlot(int Slot) const override;
  // The element clicked is carried at once, about the click.
  void PickedOne() override;

  void QoiMoveInit();
  void QoiCopyInit();
  void QoiMoveFinal();
  void QoiCopyFinal();
  // The pick is confirmed: the base-point step.
  void SC_Select_SB_SelOkClick();

private:
  bool PasteWasEnabled = false;  // the paste button's state when the move command started
};

const TPromptRows& MoveCopyPrompts();
