#pragma once
// Ellipse routines of the geometry kernel: distances, line intersections, the
// on-ellipse test of snapping, tangents from a point, at a radial point and
// parallel to a direction, the direction at a point and arc membership.
//
// An ellipse is always given as CX, CY, R, Tilt, Ratio: the centre, the semi-axis
// R along the direction Tilt (radians), and the other semi-axis as a percentage
// of R (100 = circle). Elliptic arcs add StartA and EndA, parameter (eccentric)
// angles running counter-clockwise. The point at parameter t is
//   C + R cos t (cos Tilt, sin Tilt) + r sin t (-sin Tilt, cos Tilt),  r = R Ratio / 100.
//
// Most routines work in the ellipse frame, where the ellipse is the circle of
// radius R about C (rotate by -Tilt, then stretch Y by 100 / Ratio), and hand the
// question to the circle routines. Ratio 0 has no such frame; only
// EllipseTangentAngle guards it, the others return non-finite values.

#include <cstdint>

#include "foundation/geometry_types.h"

// Distance from P to the ellipse by sampling its outline about every 1.75 units. Only
// the samples next to the exact nearest point are measured, so the cost does not grow
// with the size.
Extended DistPointToEllipse(Extended CX, Extended CY, Extended R, Extended Tilt, Extended Ratio,
                            Extended PX, Extended PY);

// Distance from P to the elliptic arc by sampling from StartA in steps while the
// parameter stays <= EndA (not normalised: EndA < StartA samples the start alone).
Extended DistPointToEllipseArc(Extended CX, Extended CY, Extended R, Extended Tilt,
                               Extended Ratio, Extended StartA, Extended EndA, Extended PX,
                               Extended PY);

// Intersection of the line through P1 and P2 with the ellipse; Side and the code
// as IntersectLineCircleExt: 0 none (outputs untouched), 1 on the line outside the
// segment P1-P2, 2 within it.
int8_t IntersectLineEllipseExt(int8_t Side, Extended& X, Extended& Y, Extended X1, Extended Y1,
                               Extended X2, Extended Y2, Extended CX, Extended CY, Extended R,
                               Extended Tilt, Extended Ratio);

// As IntersectLineEllipseExt against an elliptic arc; 0 also when the chosen point
// lies on the ellipse off the arc (outputs untouched).
int8_t IntersectLineEllipseArcExt(int8_t Side, Extended& X, Extended& Y, Extended X1,
                                  Extended Y1, Extended X2, Extended Y2, Extended CX,
                                  Extended CY, Extended R, Extended Tilt, Extended Ratio,
                                  Extended StartA, Extended EndA);

// True when P lies within 0.01 of one of the two points where the line through
// the centre and P meets the ellipse.
bool IsPointOnEllipse(double CX, double CY, double R, double Tilt, double Ratio, double PX,
                      double PY);

// Touching points of the tangents from P: 0 when P lies inside (outputs untouched),
// 1 when on the ellipse (both outputs P), 2 otherwise, first the point left of the
// direction P -> C.
int32_t EllipseTangentPoints(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                             Extended Tilt, Extended Ratio, Extended& X1, Extended& Y1,
                             Extended& X2, Extended& Y2);

// Line := P and the one of its two touching points nearer to Pick (a tie takes the
// second). For P inside the ellipse there is no touching point: Line is P to P.
void EllipseTangentFromPointNear(TLine2D& Line, Extended PX, Extended PY, Extended PickX,
                                 Extended PickY, Extended CX, Extended CY, Extended R,
                                 Extended Tilt, Extended Ratio);

// Line := the tangent at the ellipse point on the ray from C towards P, between
// the feet of the perpendiculars from A and B.
void EllipseTangentAtRadialPoint(TLine2D& Line, Extended PX, Extended PY, Extended AX,
                                 Extended AY, Extended BX, Extended BY, Extended CX, Extended CY,
                                 Extended R, Extended Tilt, Extended Ratio);

// Line := of the two tangents with direction Dir (radians), the one nearer to A,
// between the feet of the perpendiculars from A and B. Always true.
bool EllipseTangentParallel(TLine2D& Line, Extended Dir, Extended AX, Extended AY, Extended BX,
                            Extended BY, Extended CX, Extended CY, Extended R, Extended Tilt,
                            Extended Ratio);

// Direction of the ellipse at its point P: towards the following point when
// Dir = 1, towards the preceding one otherwise; 0 when R or Ratio is exactly 0.
// StartA and EndA are not used.
Extended EllipseTangentAngle(uint8_t Dir, Extended CX, Extended CY, Extended R, Extended Tilt,
                             Extended Ratio, Extended StartA, Extended EndA, Extended PX,
                             Extended PY);

// Whether the ellipse point on the ray from the centre towards P lies on the arc.
bool IsAngleInEllipseArc(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                         Extended Tilt, Extended Ratio, Extended StartA, Extended EndA);

// Distance from P to the ellipse point on the ray towards P when that point lies
// on the arc, else to the nearer arc end (a tie takes the end at EndA); 0 for P at
// the centre.
Extended RadialDistPointToEllipseArc(Extended CX, Extended CY, Extended R, Extended Tilt,
                                     Extended Ratio, Extended StartA, Extended EndA,
                                     Extended PX, Extended PY);
