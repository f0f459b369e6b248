#pragma once
// The print-range command (operation slot 43, "印刷"): the print frame shown on the
// drawing with the print tool window, and the frame outline that follows the cursor
// while the frame is moved, which the shared XOR preview draws.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the print-range command waits for: the tool window's buttons, or (while
// "範囲移動" is down) the click that places the frame.
namespace PrintRangeStep {
enum : std::uint8_t {
  Tool = 0,
  Place = 1,
};
}

struct TPrintRangeWork {
  bool OutlineValid = false;
  double Outline[4] = {0, 0, 0, 0};  // two corners
};

class TPrintRangeCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  void GatherPreview(TPreviewCommand& C) const override;

  void QoiPrintInit();
  void QoiPrintInput();
  void QoiPrintFinal();

  TPrintRangeWork RangeWork;
};

const TPromptRows& PrintRangePrompts();
