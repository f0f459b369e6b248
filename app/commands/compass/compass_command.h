#pragma once
// The north-arrow command (slot 38): a click places a circle, the arrow's lines and the
// letter "Ｎ" in the write area, all under one new group id, after the north-arrow
// dialog confirmed the drawing's angle, diameter and pattern.

#include <cstdint>
#include <vector>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

class TFCadMDI;

// The north-arrow command stays at its one step: each click places an arrow.
namespace CompassStep {
enum : std::uint8_t { Place = 0 };
}

class TCompassCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiCompassMarkInit();
  void QoiCompassMarkInput();

private:
  // Asks the dialog for the drawing's arrow and places it about (CX, CY): one undo
  // generation; nothing when the dialog is cancelled.
  void PlaceCompassMark(TFCadMDI& D, double CX, double CY);
};

const TPromptRows& CompassPrompts();

// The arrow's lines about the centre C for diameter D, pattern Kind (1 needle: eight
// lines, 2 dart: four, any other none), turned so that the tip points along Angle
// (degrees; 90 up the sheet).
std::vector<TLine2D> CompassArrowLines(const TPoint2D& C, double D, double Angle, std::uint8_t Kind);
// Where the letter stands: 3D/4 from the centre towards the tip.
TPoint2D CompassLetterPoint(const TPoint2D& C, double D, double Angle);
