#pragma once
// The start and end points typed on the point-entry panel: in the write area's units,
// the end absolute or relative to the start, they do in each drawing command what a
// click at that point would do in its step (set the first point, move it, or commit).

#include <functional>

class TFCadSub;
struct TCommandSnap;
struct TPoint2D;

class TPointEntry {
public:
  // Hands the panel host the point-entry panel's take buttons (SB_Zz1Click, SB_Zz2Click)
  // and the distance switch's click (SI_Line_SW_DistClick).
  explicit TPointEntry(TFCadSub& Host);
  TPointEntry(const TPointEntry&) = delete;
  TPointEntry& operator=(const TPointEntry&) = delete;

  void TakeTypedStartPoint();
  void TakeTypedEndPoint();
  // The fixed-distance switch was clicked: the rubber band goes, the next move redraws it.
  void SI_Line_SW_DistClick();
  // The text commands' share of a typed point (operation 8, 9 or 10, the point on the
  // sheet, true for the end point): the text placing routines fill it.
  std::function<void(int Ope, const TPoint2D& Sheet, bool EndPoint)> TypedTextPointHook;
  // What the drawing commands lend the typed points, each set when its command is bound:
  // the rectangle's and the circle's input of a click at a point, whether the circle's
  // radius is fixed (and which), the line's end point taken, the double line's segment.
  std::function<void(const TCommandSnap& Snap)> RectangleInput, CirclePointInput;
  std::function<bool(double& R)> FixedRadiusOn;
  std::function<void(double X, double Y, const TCommandSnap& Snap)> AcceptTypedLineEnd;
  std::function<void()> CommitDoubleLineSegment;

private:
  TFCadSub& Host;
};
