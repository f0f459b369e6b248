#pragma once
// The change command: the picked elements take what the text panel checks (its text,
// style, colour, fill); with the text box checked, a picked text is loaded into the
// text panel and its box to be edited first. It picks with the selection family's
// shared pick step and names its steps with it (SelectStep).

#include <functional>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/work/selection_role.h"

struct TCadRec;

class TChangeCommand final : public TCadCommand, public TSelectionRole {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool ServesSlot(int Slot) const override;
  void PickedOne() override { ChangePicked(); }
  // A dimension picked in the dimension mode stays picked: the panel's confirm changes it.
  bool PickedDimension() override { return true; }
  void PickedByRectangle() override;

  void QoiChangeInit();
  void QoiChangeFinal();
  // The element's text and text type into the text panel and its box.
  void LoadTextForEdit(const TCadRec& Element, const std::string& Text);
  // The text panel's values onto the selected elements (the text commands fill it).
  void ApplyTextPanelToSelection();
  // What ApplyTextPanelToSelection runs: the text panel's change of the selection.
  std::function<void()> OnApplyTextPanel;
  // The change command's controls in the command bars; its text controls come with the
  // text panel the command attaches, so nothing more is shown here.
  void ShowTextChangeControls() {}

private:
  void ChangePicked();
  void LoadPickedTexts();
};

const TPromptRows& ChangePrompts();
