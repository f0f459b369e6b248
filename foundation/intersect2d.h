#pragma once
// Intersections of the geometry kernel: two lines, two 3-D segments, two circles,
// two arcs, a line and a circle, a line and an arc.
//
// Every routine computes in 80-bit extended precision and hands back one point
// with a small result code. Where two points exist, Side picks one of them; the
// caller asks again with the other Side for the second. The Ext forms write 80-bit
// outputs; their companions write doubles, and only when the code says there is a
// point, so a caller's previous values survive a miss.
//
// Angles are radians, counter-clockwise; an arc runs counter-clockwise from its
// start angle to its end angle.

#include <cstdint>

#include "foundation/geometry_types.h"

// Crossing of the infinite lines P1 P2 and P3 P4.
// -1: parallel (X = Y = 0); otherwise bit 0 set when the crossing lies on the
// segment P1-P2, bit 1 when on P3-P4.
int8_t IntersectLinesExt(Extended& X, Extended& Y, Extended X1, Extended Y1, Extended X2,
                         Extended Y2, Extended X3, Extended Y3, Extended X4, Extended Y4);
int8_t IntersectLines(double& X, double& Y, Extended X1, Extended Y1, Extended X2, Extended Y2,
                      Extended X3, Extended Y3, Extended X4, Extended Y4);

// What the XY plane's step of IntersectSegments3D finds of one segment alone (its
// length and angle in plan), found once for a segment tested against many others.
struct TPlanSegmentParts {
  Extended Angle;  // GetLineAngle in plan
  bool Short;      // shorter in plan than the tolerance
};
TPlanSegmentParts PlanSegmentParts(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Tol);
// IntersectSegments3D of P1-P2 and P3-P4 given their plan parts, for two segments whose
// ends each have equal Z (where the YZ and ZX planes find nothing) and finite
// coordinates: the same result and point.
int8_t IntersectLevelSegments3D(double& X, double& Y, double& Z, const TPoint3D& P1, const TPoint3D& P2,
                                const TPlanSegmentParts& S, const TPoint3D& P3, const TPoint3D& P4,
                                const TPlanSegmentParts& T, Extended Tol, Extended AngleTol);

// Crossing of the 3-D segments P1-P2 and P3-P4, searched in the XY, YZ and ZX planes
// in this order. -1 when the lines do not meet in space (the outputs keep their
// entry values); otherwise the code of IntersectLinesExt in the plane that found it.
int8_t IntersectSegments3DExt(Extended& X, Extended& Y, Extended& Z, Extended X1, Extended Y1,
                              Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X3,
                              Extended Y3, Extended Z3, Extended X4, Extended Y4, Extended Z4,
                              Extended Tol, Extended AngleTol);
int8_t IntersectSegments3D(double& X, double& Y, double& Z, Extended X1, Extended Y1,
                           Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X3,
                           Extended Y3, Extended Z3, Extended X4, Extended Y4, Extended Z4,
                           Extended Tol, Extended AngleTol);

// A meeting point of two circles: Side > 0 the one left of the directed line
// C1 -> C2, Side <= 0 the one right of it. False when the circles lie apart, one
// inside the other, or share their centre.
bool IntersectCirclesExt(Extended& X, Extended& Y, int8_t Side, Extended CX1, Extended CY1,
                         Extended R1, Extended CX2, Extended CY2, Extended R2);
bool IntersectCircles(double& X, double& Y, int8_t Side, Extended CX1, Extended CY1, Extended R1,
                      Extended CX2, Extended CY2, Extended R2);

// A meeting point of the circles of two arcs (Side as IntersectCirclesExt).
// -1 when the circles do not meet; else bit 0 set when the point lies on arc 1,
// bit 1 when on arc 2 (0 still writes the point).
int8_t IntersectArcsExt(Extended& X, Extended& Y, int8_t Side, Extended CX1, Extended CY1,
                        Extended R1, Extended S1, Extended E1, Extended CX2, Extended CY2,
                        Extended R2, Extended S2, Extended E2);
int8_t IntersectArcs(double& X, double& Y, int8_t Side, Extended CX1, Extended CY1, Extended R1,
                     Extended S1, Extended E1, Extended CX2, Extended CY2, Extended R2,
                     Extended S2, Extended E2);

// A meeting point of the infinite line P1 P2 and a circle: Side >= 0 the point
// farther along P1 -> P2, Side < 0 the nearer one. 0: no intersection (outputs not
// written); 1: the point lies outside the segment P1-P2; 2: within it.
int8_t IntersectLineCircleExt(Extended& X, Extended& Y, int8_t Side, Extended X1, Extended Y1,
                              Extended X2, Extended Y2, Extended CX, Extended CY, Extended R);

// As IntersectLineCircleExt against an arc: 0 the line misses the circle; 3 the
// chosen point lies on the circle off the arc; else 1 or 2 as above.
int8_t IntersectLineArcExt(Extended& X, Extended& Y, int8_t Side, Extended X1, Extended Y1,
                           Extended X2, Extended Y2, Extended CX, Extended CY, Extended R,
                           Extended StartA, Extended EndA);
int8_t IntersectLineArc(double& X, double& Y, int8_t Side, Extended X1, Extended Y1, Extended X2,
                        Extended Y2, Extended CX, Extended CY, Extended R, Extended StartA,
                        Extended EndA);
