#pragma once
// The steps of the line command's tangent constructions, shared by their input
// handler's files: the clicks of each construction, the step changes that keep the
// rubber band's pixels in step with the state it is drawn from, the picked curve and
// the commit of the tangent found.

#include <cstdint>

#include "app/commands/work/command_snap.h"
#include "foundation/geometry_types.h"
#include "model/geometry/tangent_lines.h"

class TFCadSub;

namespace TangentLine {

constexpr std::uint8_t TwoCircles = 34, FromPoint = 35, AtCircumference = 36, AtAngle = 37;
constexpr int FirstPointCursor = 13, NextPointCursor = 14, PickCursor = 18, SecondPickCursor = 19;

// The rubber band is drawn from the step and the start cross as well as from its
// shapes: a step change happens between HidePreview and ShowPreview, so that the
// pixels taken off are those that were drawn.
void HidePreview(TFCadSub& Host);
void ShowPreview(TFCadSub& Host);

// The curve of the first record of pick buffer N (1 or 2) in sheet coordinates, each
// with its own area's origin; false when the buffer holds no circle, arc or ellipse.
bool PickedCurve(const TFCadSub& Host, int N, TTangentCurve& Curve);

// Appends the line From-To (sheet coordinates) with the end symbols and the input
// attributes, draws it and records one undo generation. Flagged lines carry the
// selection value 1 until the invalidation of the work region clears it.
void CommitLine(TFCadSub& Host, const TPoint2D& From, const TPoint2D& To, bool Flagged);

// The element just picked kept as pick 1, highlighted; false when it cannot be kept.
bool KeepFirstPick(TFCadSub& Host, const TCommandSnap& Snap);
// Pick N (1 or 2, the last kept) let go: out of the pending list, its region drawn
// plain, its buffer empty.
void ReleasePick(TFCadSub& Host, int N);
// Pick 1 given up (right click or Esc): released, and the first step is back.
void DropFirstPick(TFCadSub& Host, const TCommandSnap& Snap, int Cursor);

void TwoCirclesClick(TFCadSub& Host, const TCommandSnap& Snap);
void FromPointClick(TFCadSub& Host, const TCommandSnap& Snap);
void AtCircumferenceClick(TFCadSub& Host, const TCommandSnap& Snap);
void AtAngleClick(TFCadSub& Host, const TCommandSnap& Snap);
// The end step of sub-modes 36 and 37: the end point on the fixed direction commits.
void FixedDirectionEnd(TFCadSub& Host, const TCommandSnap& Snap);

}  // namespace TangentLine
