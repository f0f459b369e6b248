#pragma once
// The centre line between two lines as plain geometry: its direction, from the two
// pieces the picks kept (the bisector of the angle they open at their crossing, or the
// direction of B when they are parallel), and its start point, the foot of the cursor
// on the line through the crossing (or midway between two parallels) at that direction.

#include "foundation/geometry_types.h"

// Degrees in [0, 360). KeptA and KeptB are the picked pieces of A and B cut at their
// crossing; B is line B as picked, whose direction a parallel pair takes.
double CentreLineAngle(const TLine2D& KeptA, const TLine2D& KeptB, bool Parallel, const TLine2D& B);

// A and B on the sheet; Angle in degrees.
TPoint2D CentreLineStart(const TLine2D& A, const TLine2D& B, double Angle, const TPoint2D& Cursor);
