#pragma once
// The envelope command: a dragged rectangle, or a polygon clicked point by point and
// closed with "確定", reduces the lines inside it to their envelope.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "model/geometry/point_lists.h"

// Frame waits for a dragged rectangle or the polygon's first point, NextPoint for the
// polygon's next point (or "確定").
namespace EnvelopeStep {
enum : std::uint8_t { Frame = 0, NextPoint = 1 };
}

class TEnvelopeCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiHourakuInit();
  void QoiHourakuInput();
  void QoiHourakuFinal();
  void SC_Houraku_OkClick();
  // The envelope of the closed sheet polygon Frame applied to the current drawing (one
  // undo generation when it changed something); false when it could not run.
  bool ApplyEnvelopeFrame(const TList_Point3D& Frame);
};

const TPromptRows& EnvelopePrompts();
