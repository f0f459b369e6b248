#pragma once
// Lengths and areas of arcs, ellipses and cubic Bezier segments, and two ellipse
// helpers: the parameter of the ellipse point in a direction and the point at a
// parameter.

#include <cstdint>
#include <functional>

#include "foundation/geometry_types.h"
#include "model/geometry/cad_prim.h"

// Steps BezierLength takes for each piece of an elliptic arc.
constexpr std::int32_t ArcLengthBezierSteps = 10000;
// Simpson's N for each of the two integrals of a quarter ellipse.
constexpr std::int32_t EllipsePerimeterSimpsonN = 100;

// Length of an arc primitive (kind 2): a circle by its radius, a whole ellipse by its
// perimeter, an elliptic arc as the sum of its Bezier pieces. A negative R measures as
// its magnitude.
Extended PrimArcLength(const TCadPrim& Prim);
// |R| * 2 pi * sweep / 360, the sweep taken counter-clockwise from SA to EA; a sweep of
// 0 is the whole circle.
Extended CircleArcLength(const TCadPrim& Prim);
// Circumference of the ellipse with semi-axes A and B: the four quarters, each as two
// integrals of the arc-length element that meet at (A / root 2, B / root 2).
Extended EllipsePerimeter(Extended A, Extended B);

using TRealFunction = std::function<Extended(Extended)>;
// Composite Simpson rule with 2 N intervals from Lower to Upper; 0 without a function
// or for N <= 0.
Extended SimpsonIntegrate(const TRealFunction& F, std::int32_t N, Extended Upper, Extended Lower);

// Area of the ellipse with the two axis lengths (diameters) D1 and D2.
Extended EllipseArea(Extended D1, Extended D2);

// Length of the cubic Bezier segment P0..P3 in Steps equal parameter steps, each
// measured by the speed at its middle. Steps <= 0 gives 0.
Extended BezierLength(const TPoint2D& P0, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3,
                      std::int32_t Steps);

// Parameter angle (radians) of the point of the ellipse with semi-axes A (along its
// major axis) and B that lies in the direction Angle from its centre.
Extended EllipseAngleToParam(Extended A, Extended B, Extended Angle);

// The ellipse point at parameter T: centre (CX, CY), semi-axis R along Slant, the other
// semi-axis MinorPct percent of R.
void EllipsePointPct(double& X, double& Y, Extended T, Extended CX, Extended CY, Extended R, Extended Slant,
                     Extended MinorPct);
