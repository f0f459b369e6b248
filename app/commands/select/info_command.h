#pragma once
// The element information command: a click picks one element under the eyedropper
// cursor and opens the element information dialog on it.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// The command stays at its one step: each click picks an element.
namespace InfoStep {
enum : std::uint8_t { Pick = 10 };
}

class TInfoCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiGetInfoInit();
  void QoiGetInfoInput();
  void QoiGetInfoFinal();
};

const TPromptRows& InfoPrompts();
