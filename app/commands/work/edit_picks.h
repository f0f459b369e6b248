#pragma once
// What the commands that edit picked elements in place share (corner, chamfer and
// fillet, trim, line cut, centre line): where an area's origin lies on the sheet, moving
// a line or an arc by a distance, and forgetting the picks of the step machine.

#include <cstdint>

#include "foundation/geometry_types.h"

class TFCadMDI;
class TFCadSub;
struct TCadRec;

// The sheet position of the origin of drawing area Area of D.
TPoint2D AreaOriginOf(const TFCadMDI& D, std::int32_t Area);
// Moves a line by both its ends, a circle, arc or ellipse by its centre.
void ShiftRec(TCadRec& R, double DX, double DY);
// Clears the accepted picks, the preview hits and the move-start mark.
void ClearPickState(TFCadSub& Host);
