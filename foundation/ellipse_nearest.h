#pragma once
// The point of an ellipse nearest to a given point, found exactly rather than by
// sampling, at a cost that does not depend on the ellipse's size.

#include "foundation/geometry_types.h"

// (X, Y) := the point of the ellipse (x / A)^2 + (y / B)^2 = 1 nearest to (U, V), for
// semi-axes A, B >= 0 along the X and Y axes (either may be 0: the ellipse is then a
// segment). The normal through the nearest point passes through (U, V); the routine
// solves for it by bisection on the one root that gives the nearest of the normals
// (Eberly's method), so it stays exact for very flat ellipses and points near the
// centre.
void NearestPointOnAxisEllipse(Extended A, Extended B, Extended U, Extended V, Extended& X, Extended& Y);
