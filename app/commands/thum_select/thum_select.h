#pragma once
// The command host's item QoiThumSelect of the file browser's preview: the insertion
// base point picked on the previewed drawing with snapping.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// The pick stays at its one step: each click takes the snapped point as the base point.
namespace ThumSelectStep {
enum : std::uint8_t { Pick = 0 };
}

class TThumSelectCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  // Gives Host.QoiThumSelect its events.
  void Bind() override;
};

// The pick shows no prompt of its own (it runs in the file browser).
const TPromptRows& ThumSelectPrompts();
