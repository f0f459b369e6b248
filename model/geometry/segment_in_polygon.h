#pragma once
// Whether a segment lies wholly inside a closed polygon: both of its ends inside (by
// the sum of the angles the edges subtend) and no edge crossed or touched. A segment
// that merely crosses the outline is not inside; the test of that looser kind (inside
// or crossing) is another routine.

#include <cstddef>

#include "model/geometry/point_lists.h"

// Points[0 .. High] is the closed polygon (the last point repeats the first); Z is
// ignored. High below 3 (fewer than three edges) gives false.
bool SegmentWhollyInPolygon(const TPoint3D* Points, std::size_t Count, int High, double X1, double Y1, double X2,
                            double Y2);
bool SegmentWhollyInPolygon(const TList_Point3D& Points, int High, double X1, double Y1, double X2, double Y2);
