#pragma once
// The steps that the commands drawing from a start point to an end point (line, double
// line, centre line, leader text) take alike.

#include "foundation/geometry_types.h"

class TFCadSub;
struct TCommandSnap;

// The angle taken from the reference line just picked (turned a right angle with the
// vertical button down): the fixed angle set and on, back to the step the pick left.
void PickAngleReference(TFCadSub& Host, const TCommandSnap& Snap);
// The end point at the fixed length from the base point, towards Towards.
TPoint2D FixedLengthEnd(const TFCadSub& Host, const TPoint2D& Towards);
// The line from the base point to the end point added with the end symbols, and drawn.
void AddSingleLine(TFCadSub& Host);
// F2, F3 and F4 of the distance and angle panels: the fixed distance, the fixed angle
// and the angle step switched.
void LineFunctionKey(TFCadSub& Host, int VirtualKey);
