#pragma once
// The offset that copies placed with the mouse take now: from a reference point on the
// sheet to the preview point, under the paste panel's movement constraint and typed
// position (the paste placement and the select command's end drags share it).

#include "foundation/geometry_types.h"

class TFCadSub;

TPoint2D PlacementOffsetFrom(const TFCadSub& H, const TPoint2D& SheetReference);
