#pragma once
// The corner command: two lines or arcs picked one after the other are joined at their
// crossing, each keeping the side it was picked on.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the corner command waits for.
namespace CornerStep {
enum : std::uint8_t {
  PickFirst = 0,   // element A
  PickSecond = 1,  // element B, on the side that joins
};
}

class TCornerCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiCornerInit();
  void QoiCornerInput();
  void QoiCornerFinal();
};

const TPromptRows& CornerPrompts();
