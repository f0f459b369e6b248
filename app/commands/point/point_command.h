#pragma once
// The point command: one point element per click at the snapped position, with the
// marker style, size and angle the point panel shows at the moment of the click.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// The point command stays at its one step: each click places a point.
namespace PointStep {
enum : std::uint8_t { Place = 0 };
}

class TPointCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiDotInit();
  void QoiDotInput();
  // Gives the point panel and the point-entry rows back to their forms.
  void QoiDotFinal();
};

const TPromptRows& PointPrompts();
