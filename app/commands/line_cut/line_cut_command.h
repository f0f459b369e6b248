#pragma once
// The line cut command: a line, arc, circle or ellipse is picked, then either two points
// A and B on it (the stretch between them goes) or, with Ctrl held, one point at which
// it is split.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the line cut command waits for.
namespace LineCutStep {
enum : std::uint8_t {
  Pick = 0,    // the element to cut
  PointA = 1,  // cut point A, or with Ctrl the point that splits it
  PointB = 2,  // cut point B
};
}

class TLineCutCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiLineCutInit();
  void QoiLineCutInput();
  void QoiLineCutFinal();
  // Back from point B to the pick (the command's finish drops a half-made cut).
  void CancelLineCutStep();
  double CutAngleA = 0, CutAngleB = 0;
};

const TPromptRows& LineCutPrompts();
