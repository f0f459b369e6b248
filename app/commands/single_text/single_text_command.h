#pragma once
// The single-line text command: the text typed into the text bar's entry follows the
// cursor and each click (or Enter on the drawing) places it with the current text
// type's face and sizes; the style buttons become inline formatting codes around it.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"

// Place waits for the point the entry's text goes to (each click places it); a right
// click or Esc takes Pending back to Place, the preview hidden; AngleReference waits for
// the line the text angle is taken from.
namespace SingleTextStep {
enum : std::uint8_t { Place = 0, Pending = 1, AngleReference = cStepAngleRef };
}

class TSingleTextCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiText3Init();
  void QoiText3Input();
  void QoiText3Final();
  // The entry's text placed at (X, Y) with its styles as codes; an empty entry takes the
  // focus instead.
  void AddTextFromEntry(double X, double Y);
  void FocusEntryForNextText();
};

const TPromptRows& SingleTextPrompts();
