#pragma once
// The circle, ellipse and arc command: full circles and ellipses from the centre (or a
// diameter), half circles on a diameter, arcs by centre and angles or by three points,
// each with its concentric copies, and circles touching picked elements.

#include <cstdint>
#include <memory>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

struct TCommandSnap;
struct TTangentCandidates;

// What the circle command waits for: the points of the arc kinds, or the picks of the
// tangent kind (two with a fixed radius, then the side; three without, then the choice).
namespace CircleStep {
enum : std::uint8_t {
  FirstPoint = 0,   // the centre, the start or the first end of a diameter
  SecondPoint = 1,  // the radius, the diameter's other end or the next point
  ThirdPoint = 2,   // the direction, the end angle or the last point of an arc
  FirstPick = 0,    // the first element a tangent circle touches
  SecondPick = 1,
  ThirdPick = 2,    // the third element, or the side of a fixed-radius circle
  Choice = 3,       // the one of the circles found that the cursor is nearest
};
}

class TCircleCommand final : public TCadCommand {
public:
  explicit TCircleCommand(TFCadSub& Host);
  ~TCircleCommand() override;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  // The tangent circles append their circle flagged.
  bool FlagsAppendedElement() const override;

  void QoiCircleInit();
  void QoiCircleInput();
  void QoiCircleFinal();
  void SC_Arc_RB_1Click();
  void ArcRowChosen(int Row);
  // The fixed radius (sheet units) into R; true while it is on.
  bool FixedRadiusOn(double& R) const;
  // The step machines of the arc kinds and of the tangent kind, and the commit.
  void CirclePointInput(const TCommandSnap& Snap);
  void CircleTangentInput(const TCommandSnap& Snap);
  void CircleTangentCommit(const TCommandSnap& Snap, bool FixedRadius);
  void CommitCircles(const TPoint2D& Centre, double Radius, double Start, double End, double Slant, double Ratio,
                     bool Reversed, bool Symbols, bool FullCircle);

  double ArcRadius = 0.0;          // the radius fixed at the second click (sheet units)
  std::uint8_t CircleSubMode = 5;  // the last circle sub-mode, kept between starts
  std::unique_ptr<TTangentCandidates> TangentFound;
};

const TPromptRows& CirclePrompts();
