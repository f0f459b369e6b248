#pragma once
// The plain geometry and numbers of the dimension command's steps: where the dimension
// line of an aligned or a horizontal/vertical dimension lies for a cursor position, on
// which side of it the measured points are, the value and its text, where the text of
// a radius or diameter goes, and the counter-clockwise sweep of angle and arc-length
// dimensions. Nothing here needs a window.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"

// Into [0, 360) degrees; NaN stays NaN.
double Norm360Deg(double Degrees);
// Direction of A -> B in degrees, [0, 360).
double DirectionDeg(const TPoint2D& A, const TPoint2D& B);

// The aligned dimension line: P1 and P2 moved square to P1 -> P2 onto the cursor's side,
// by the cursor's distance from the line through them, or by FixedLength with Fixed.
TLine2D AlignedDimLine(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Cursor, bool Fixed,
                       double FixedLength);

// The orientation of a horizontal or vertical dimension of P1 and P2 for the cursor P:
// 1 above, 2 below, 3 left, 4 right of the points' box (a later test overriding an
// earlier one); Previous where the cursor lies diagonal to the box.
std::uint8_t OrthoOrientation(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P, std::uint8_t Previous);
// Orientations 1 and 2: the horizontal line at P's height from P1's X to P2's X; 3 and 4
// the vertical line at P's X.
TLine2D OrthoDimLine(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P, std::uint8_t Orientation);

// The side factors of a linear dimension (-1: the measured point lies to the right of
// the dimension line's direction, as seen from the position click P3; +1 otherwise).
void LinearSides(const TLine2D& DimLine, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3, double& S1,
                 double& S2);

// Length × Den × Unit / Scale, the length a dimension shows of a sheet length in a write
// area of scale Scale/Den. False for a scale that measures nothing (either part 0 or
// not finite) and for a result that is not a finite number: the caller builds nothing.
bool DimensionValue(double Length, double Scale, std::int32_t Den, double Unit, double& Value);
// The value text: the integer part and the rounded fraction of FormatNumberParts.
std::string DimensionValueText(double Value, std::uint8_t Keta, bool Commas, std::uint8_t Rounding, bool ZeroPad);

// Where the text of a radius or diameter dimension of the circle C, R goes for the
// cursor P, with TextWidth the width of the whole value text plus the text gap:
// outside the circle at the cursor, but at least R + TextWidth out (Case 1, a leader
// from the circle); within TextWidth inside the rim at the centre (Case 2, the text
// placed outside along the dimension line); deeper inside at the circle point OnCircle
// (Case 3, the text along the dimension line).
struct TRadiusTextPlace {
  TPoint2D Text;
  std::uint8_t Case = 3;
};
TRadiusTextPlace RadiusTextPlace(const TPoint2D& C, double R, const TPoint2D& P, const TPoint2D& OnCircle,
                                 double TextWidth);

// Both angles (radians) in degrees moved into [0, 360), the end increased by 360 when
// below the start, and the difference: the counter-clockwise sweep, 0 <= value < 360.
double CcwSweepDeg(double StartRad, double EndRad);
