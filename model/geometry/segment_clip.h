#pragma once
// Segment queries of the entity intersections: the outcode of a point against a
// rectangle, the clipping of a segment to a rectangle (Cohen-Sutherland, border
// points inside) and the test whether two segments lie on one line and overlap.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/geometry/rect2d.h"

namespace OutCode {
constexpr std::uint8_t Left = 1;
constexpr std::uint8_t Right = 2;
constexpr std::uint8_t Below = 4;
constexpr std::uint8_t Above = 8;
}  // namespace OutCode

// Outcode of (X, Y) against a normalised rectangle; a point on the border is inside.
std::uint8_t RectOutCode(double X, double Y, const TRect2D& R);

// The part of the segment (X1, Y1)-(X2, Y2) inside the rectangle with corners
// (RX1, RY1) and (RX2, RY2) in any order, as (CX1, CY1)-(CX2, CY2); false (outputs
// untouched) when no part lies inside.
bool ClipSegmentToRect(double& CX1, double& CY1, double& CX2, double& CY2, double RX1, double RY1, double RX2,
                       double RY2, double X1, double Y1, double X2, double Y2);

// Modes of SegmentsOverlap.
namespace OverlapMode {
constexpr std::uint8_t Overlap = 0;      // overlap, touch or leave a gap of at most Gap
constexpr std::uint8_t Within = 1;       // the second lies within the first (Gap of slack)
constexpr std::uint8_t Same = 2;         // the same segment
constexpr std::uint8_t EndToEnd = 3;     // meet end to end within Gap
constexpr std::uint8_t OverlapMore = 4;  // overlap by more than Gap
constexpr std::uint8_t MiddleOn = 5;     // the second one's middle lies on the first
}  // namespace OverlapMode

// True when Q1-Q2 lies on the line of P1-P2 (both ends at one signed distance, equal
// within 0.01, of at most Tol) and the Mode test on the feet of Q1 and Q2 holds.
bool SegmentsOverlap(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2, double Tol,
                     double Gap, std::uint8_t Mode);
