#pragma once
// The chamfer and fillet command: two lines or arcs picked one after the other are
// joined at their crossing as the corner command joins them, and their corner is then
// cut by a chamfer line, a notch or a tangent arc of the kind the chamfer form shows.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the chamfer and fillet command waits for.
namespace FilletStep {
enum : std::uint8_t {
  PickFirst = 0,   // element A
  PickSecond = 1,  // element B, on the side that joins
};
}

class TFilletCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  // The host's join of IndexA and IndexB followed by the cut of their corner by the
  // chamfer form's kind and sizes; new pieces are appended. No redraw, extents or undo.
  void FilletCorner(std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX, double BY);
  void QoiFilletingInit();
  void QoiFilletingInput();
  void QoiFilletingFinal();
};

const TPromptRows& FilletPrompts();
