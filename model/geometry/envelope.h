#pragma once
// Envelope processing: inside a closed frame polygon, a set of straight lines is
// reduced to its outline. Collinear pieces become one line, line ends inside the frame
// run on (or are cut back) to the outermost crossing with the other lines, and pieces
// left inside the outline are dropped; what lies outside the frame stays.
//
// All work is in plan: Z is set to 0. The routine keeps no state between calls.

#include <cstddef>
#include <cstdint>

#include "model/geometry/point_lists.h"

// Classes of PointInPolygonXY.
constexpr std::uint8_t PolygonOutside = 0;
constexpr std::uint8_t PolygonUndecided = 1;
constexpr std::uint8_t PolygonOnBoundary = 2;
constexpr std::uint8_t PolygonInside = 3;

// Lines: the segments (tags ignored); Frame: a closed polygon whose last point repeats
// the first. Output (which may be Lines itself) receives the result, every segment
// tagged 1. Always true.
bool EnvelopeSegments(const TList_Line3D& Lines, const TList_Point3D& Frame, TList_Line3D& Output);

// Class of (X, Y) against the closed polygon Points[0 .. High] by the sum of the angles
// its edges subtend: 0 outside, 1 undecided, 2 on the boundary, 3 inside. Z is ignored.
// High below 1 gives 0; a High beyond the points given throws std::range_error.
std::uint8_t PointInPolygonXY(const TPoint3D* Points, std::size_t Count, int High, double X, double Y);
std::uint8_t PointInPolygonXY(const TList_Point3D& Points, int High, double X, double Y);

// The number of other segments with an end point (in plan, within the library epsilon)
// on the start (AtStart) or end of segment Index: Kept counts those tagged 1, Others
// the rest.
int CountEndNeighbours(const TList_Line3D& Lines, int Index, bool AtStart, int& Others, int& Kept);

// X and Y equal within Tol.
bool SamePointXY(const TPoint3D& A, const TPoint3D& B, double Tol);
