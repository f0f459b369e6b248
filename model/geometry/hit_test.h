#pragma once
// The geometric tests behind drawing, picking and the hatch and boundary commands:
// point in polygon, rectangle and extents box; segment against rectangle and
// polygon; rectangle against rectangle; arc against rectangle; the clipping of
// rectangles to a view and of a segment by a polygon with holes. Plain coordinates
// only; no routine here touches a record.
//
// A polygon is a point array whose last point repeats the first; N edges run from
// point i to point i + 1. Polygon routines throw std::range_error when the array
// holds fewer than N + 1 points.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"
#include "model/records/one_based_array.h"
#include "model/geometry/rect2d.h"

// Results of PointInPolygon.
namespace PolygonHit {
constexpr std::uint8_t Outside = 0;
constexpr std::uint8_t Undecided = 1;
constexpr std::uint8_t OnBoundary = 2;
constexpr std::uint8_t Inside = 3;
}  // namespace PolygonHit

// By the sum of the angles the edges subtend at (X, Y).
std::uint8_t PointInPolygon(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X, double Y);
std::uint8_t PointInPolygon(const std::vector<TPoint2D>& Pts, std::int32_t N, double X, double Y);

// Lower edges inside, upper edges outside.
bool PointInRect(const TRect2D& R, double X, double Y);
// An upright box with a positive size by its own edges (lower inside, upper outside);
// any other box by the axis-parallel bounds of its corners.
bool PointInBox(const TCadBox& Box, double X, double Y);

// Neither segment has both ends strictly on one side of the other's line: crossing,
// touching and collinear segments (even apart on their common line) all count.
bool SegmentsCross(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2,
                   double BY2);
// An end of the segment is not outside the polygon, or the segment meets an edge.
bool SegmentMeetsPolygon(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X1, double Y1, double X2,
                         double Y2);
bool SegmentMeetsPolygon(const std::vector<TPoint2D>& Pts, std::int32_t N, double X1, double Y1, double X2,
                         double Y2);
// The segment touches or crosses the rectangle given by two corners in any order.
bool SegmentTouchesRect(double X1, double Y1, double X2, double Y2, double RX1, double RY1, double RX2,
                        double RY2);
// A lies within B, borders included.
bool RectInRect(const TRect2D& A, const TRect2D& B);

// The test of ClipIntRect and RectTouchesRect without the clipping: a corner of the
// rectangle lies within the bounds (borders included), or the rectangle clipped to them
// keeps an area. Inline, as the culling of every element asks it.
template <typename T>
bool RectMeetsBounds(T X1, T Y1, T X2, T Y2, T BX1, T BY1, T BX2, T BY2) {
  auto within = [](T V, T Lo, T Hi) { return V >= Lo && V <= Hi; };
  // "Some corner inside" is "some X inside and some Y inside".
  if ((within(X1, BX1, BX2) || within(X2, BX1, BX2)) && (within(Y1, BY1, BY2) || within(Y2, BY1, BY2)))
    return true;
  return std::max(X1, BX1) < std::min(X2, BX2) && std::max(Y1, BY1) < std::min(Y2, BY2);
}

// Clips the device rectangle (Top the smaller Y) to the bounds; true when a corner lay
// within the bounds (borders included) or the clipped rectangle keeps an area.
bool ClipIntRect(std::int32_t& Left, std::int32_t& Top, std::int32_t& Right, std::int32_t& Bottom,
                 std::int32_t BoundsLeft, std::int32_t BoundsTop, std::int32_t BoundsRight,
                 std::int32_t BoundsBottom);
// The same for a world rectangle (X1, Y1 the minimum corner) against the view bounds.
bool RectTouchesRect(double& X1, double& Y1, double& X2, double& Y2, double MinX, double MinY, double MaxX,
                     double MaxY);

// The circular arc from SA counter-clockwise to EA touches the rectangle.
bool ArcTouchesRect(double CX, double CY, double R, double SA, double EA, double MinX, double MinY, double MaxX,
                    double MaxY);

// Modes of ClipLineByPolygon: the units digit says which pieces are kept, by the number
// of rings that hold the piece's middle; from 10 up a ring holds it only when the
// middle lies strictly inside (not on the boundary).
namespace ClipMode {
constexpr std::uint8_t Outside = 0;  // an even number: outside the region, holes cut out
constexpr std::uint8_t Inside = 1;   // an odd number: inside the region
constexpr std::uint8_t InNoRing = 2;
constexpr std::uint8_t InAnyRing = 3;
constexpr std::uint8_t StrictlyInside = 10;  // added to one of the above
}  // namespace ClipMode

// Cuts the segment S = (X1, Y1) to E = (X2, Y2) at its crossings with RingCount closed
// rings that follow one another in Pts (each ends at the first later point equal to
// its first point within the library epsilon; a ring the array ends in is closed by
// its first point). Pieces longer than 0.05 that the mode keeps go to Pieces[1..],
// each from its end nearer S; the result is their number. Pieces holds exactly those.
std::int32_t ClipLineByPolygon(std::uint8_t Mode, std::int32_t RingCount, const std::vector<TPoint2D>& Pts,
                               double X1, double Y1, double X2, double Y2, TOneBasedArray<TLine2D>& Pieces);
