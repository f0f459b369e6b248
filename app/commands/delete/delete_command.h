#pragma once
// The delete command: the picked elements (at once the one clicked, in the line, text
// and dimension pick modes) are deleted; its bar deletes the selection or all but the
// selection. It picks with the selection family's shared pick step and names its steps
// with it (SelectStep).

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_role.h"

class TDeleteCommand final : public TCadCommand, public TSelectionRole {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool ServesSlot(int Slot) const override;
  void PickedOne() override { DeletePicked(); }
  bool PickedDimension() override;

  void QoiDeleteInit();
  void QoiDeleteFinal();
  void SC_Select_SB_DelClick();
  void SC_Select_SB_DelNonClick();

private:
  void DeletePicked();
};

const TPromptRows& DeletePrompts();
