/*
 * Tests both ends of a segment against the polygon, then the segment against each edge, stopping
 * at the first failure.
 */
#include "model/geometry/segment_in_polygon.h"

#include "foundation/intersect2d.h"
#include "model/geometry/envelope.h"

bool SegmentWhollyInPolygon(const TPoint3D* Points, std::size_t Count, int High, double X1, double Y1, double X2,
                            double Y2) {
  // High is an index, not a count: a square has High 4 and needs Count 5 or more.
  if (High < 3 || static_cast<std::size_t>(High) >= Count) return false;
  if (PointInPolygonXY(Points, Count, High, X1, Y1) != PolygonInside) return false;
  if (PointInPolygonXY(Points, Count, High, X2, Y2) != PolygonInside) return false;
  // Inside ends are not enough: in a concave outline the segment can leave and re-enter.
  for (int i = 0; i < High; ++i) {
    double x = 0, y = 0;
    const TPoint3D& a = Points[i];
    const TPoint3D& b = Points[i + 1];
    const int8_t code = IntersectLines(x, y, X1, Y1, X2, Y2, a.X, a.Y, b.X, b.Y);
    if (code == 3) return false;
  }
  return true;
}

bool SegmentWhollyInPolygon(const TList_Point3D& Points, int High, double X1, double Y1, double X2, double Y2) {
  return SegmentWhollyInPolygon(Points.Points(), static_cast<std::size_t>(Points.Count()), High, X1, Y1, X2, Y2);
}
