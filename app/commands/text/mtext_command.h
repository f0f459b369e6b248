#pragma once
// The multi-line text command: a click on the drawing opens the rich-text box over that
// pixel, the next click (or "確定", or the command's end) commits what was typed as one
// formatted text element; a click inside an existing text opens it in the box and the
// commit writes back what changed. With continuous placing every further click drops a
// copy of the held text.

#include <cstdint>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"

struct TCommandSnap;

// Place waits for the click that opens the box (or places a held copy), Typing while the
// box takes the text, AngleReference for the line the text angle is taken from.
namespace MTextStep {
enum : std::uint8_t { Place = 0, Typing = 1, AngleReference = cStepAngleRef };
}

struct TTextCommandState {
  double BoxX = 0, BoxY = 0;     // sheet point at which the box was opened (the text's base point)
  std::int32_t EditedIndex = 0;  // the element open in the box, 0 for a new text
  std::string EditedLoaded;      // the formatted text the edited element had when opened
  bool BoxHadText = false;       // a click came while the box held typed text (continuous placing)
  std::uint32_t UndoBefore = 0;
};

class TMTextCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiTextInit();
  void QoiTextInput();
  void QoiTextFinal();
  // A click at the snapped point: the box opened there, a text under it opened for
  // editing, the open box committed, or (continuous placing) a copy of the held text.
  void PlaceText(const TCommandSnap& Snap);
  // The box's text committed as a new element, or written back into the edited one.
  void CommitTextBoxNow();
  void OpenNewTextBox(double X, double Y);
  void OpenTextForEdit(std::int32_t Index);
  void PlaceTextCopy(double X, double Y);

  TTextCommandState TextCmd;
};

const TPromptRows& MTextPrompts();
