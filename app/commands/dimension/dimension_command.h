#pragma once
// The dimension command (slot 22) and the dimension on a line (slot 23, which other
// commands and the menu start): their start, input and finish on the dimension form's
// controls lent to the command bars.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/prompt_rows.h"

// The steps of the dimension kinds. The linear kinds (parallel, length, batch) wait for
// the start point, the end point and the position of the dimension line; the angle for
// line A, line B and the position of its arc; radius, diameter and the centre mark for
// the circle and (but the centre mark) the position; the arc length for the circle, the
// arc's start and end on it and the position. First to Fourth name the steps in the
// code every kind shares.
namespace DimStep {
enum : std::uint8_t {
  First = 0, Second = 1, Third = 2, Fourth = 3,
  StartPoint = 0, EndPoint = 1, LinePosition = PreviewStep::DimensionLinePosition,
  LineA = 0, LineB = 1, AnglePosition = 2,
  Circle = 0, RadiusPosition = 1,
  ArcStart = 1, ArcEnd = 2, ArcPosition = 3,
};
}

class TDimensionCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;

  void QoiSun3PInit();
  void QoiSun3PInput();
  void QoiSun3PFinal();
  void QoiSunCPInit();
  void QoiSunCPFinal();

private:
  // The dimension form's typed distance back to the default distance, switched off.
  void ResetDimPanel();
  void LendDimensionForm();
  void GiveBackDimensionForm();
};

const TPromptRows& DimensionPrompts();
