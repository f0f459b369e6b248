#pragma once
// The line command: free lines and vertical or horizontal ones, one by one or in a
// continuous run whose segments may wait in the pending list as one polyline, and the
// tangents of circles, arcs and ellipses (of two circles, from a point, at a point of
// the circumference, at a given angle).

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"

struct TCommandSnap;

// What the line command waits for: the points of a free or square line, or the picks
// and points of a tangent construction.
namespace LineStep {
enum : std::uint8_t {
  Start = 0,                       // the start point (also of the tangent from a point)
  End = 1,                         // the end point
  FirstPick = 0,                   // the (first) curve a tangent touches
  SecondPick = 1,                  // the second circle, the curve from the start point or the point on the curve
  TangentStart = 2,                // the point whose foot on the tangent starts the line
  TangentEnd = 3,                  // the end point on the tangent's direction
  AngleReference = cStepAngleRef,  // the line the command angle is taken from
};
}

class TLineCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  // The tangent from a point appends its line flagged.
  bool FlagsAppendedElement() const override;

  void QoiLineInit();
  void QoiLineInput();
  void QoiLineFinal();
  // The tangent constructions (sub-modes 34..37): their share of the input handler,
  // called with this event's snap, and of the start and finish.
  void QoiLineTangentInput(const TCommandSnap& Snap);
  void QoiLineTangentReset();
  void AcceptLineStart(double X, double Y, const TCommandSnap& Snap);
  // Typed: the point as it is, without the fixed length.
  void AcceptLineEnd(double X, double Y, const TCommandSnap& Snap, bool Typed = false);
  void LineStepBack();
  void AddPendingLineSegment();
  bool ContinuousPolyline() const;

  std::uint8_t LineSubMode = 32;  // the last sub-mode, kept between starts
};

const TPromptRows& LinePrompts();
