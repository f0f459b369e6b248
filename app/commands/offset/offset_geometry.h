#pragma once
// The plain geometry of the offset command: where a parallel copy of a line lies for
// the cursor (or a fixed distance on the cursor's side), and the radius of a concentric
// copy of a circle or arc. All in sheet millimetres; no window is needed.

#include "foundation/geometry_types.h"

// The smallest radius an offset circle or arc gets.
constexpr double MinOffsetRadius = 0.001;

// The line A-B moved parallel to the side of Cursor, by the cursor's distance from the
// infinite line, or by Fixed (above 0) when FixedOn. A and B are moved in place.
// False (nothing moved) for a line whose ends coincide.
bool OffsetLineTowards(TPoint2D& A, TPoint2D& B, const TPoint2D& Cursor, bool FixedOn, double Fixed);

// The radius of the copy of a circle or arc (Centre, Radius): Radius plus Fixed when the
// cursor lies outside, minus it inside (FixedOn), else the cursor's distance from the
// centre; never below MinOffsetRadius.
double OffsetRadiusTowards(const TPoint2D& Centre, double Radius, const TPoint2D& Cursor, bool FixedOn, double Fixed);
