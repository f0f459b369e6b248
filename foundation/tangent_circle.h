#pragma once
// Tangent constructions of the circle and line commands: circles of a given
// radius through points or touching lines and circles, the circle through three
// points, circles touching three objects (points, lines and circles in any mix),
// the touching points of the tangents from a point and the common tangents of two
// circles.
//
// The circle command previews every solution and lets the user pick one, so each
// construction returns all solutions it finds, in a fixed order, as preview shape
// records (kind 2 full circles; see InitCircleShape). Result arrays are grown to
// the size a routine names when they are shorter; a routine writes from element 0
// and never past that size. Input shapes supply a circle's centre (V1, V2) and
// radius (V4), a point's position (V1, V2; radius 0) or a line's two points
// (V1, V2 and V4, V5). Lines are infinite and given by two distinct points.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/xor_shape.h"

using TXorShapeArray = std::vector<TXorShape>;

// --- Building blocks ---

// Kind 2 full circle: centre (0, 0, 0), radius 0, start 0, end 2 pi, slant 0, flat
// ratio 1. The flag byte is left as it is.
void InitCircleShape(TXorShape& S);

// Slope := tan of the line's direction, Intercept := Y2 - X2 * Slope; returns 1.
int32_t LineSlopeIntercept(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended& Slope,
                           Extended& Intercept);

// Roots of A x² + B x + C = 0: -1 when there is none (A = B = 0, or a negative
// discriminant); else 1 with X1 = (sqrt D - B) / 2A and X2 = (-B - sqrt D) / 2A,
// or X1 = X2 = -C / B when A = 0.
int32_t SolveQuadratic(Extended A, Extended B, Extended C, Extended& X1, Extended& X2);

// Distance from P to the infinite line P1 P2 (to P2 when the line has no length).
Extended DistPointToLineFoot(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX,
                             Extended PY);

// The two angle bisectors of lines a (X1..Y2) and b (X3..Y4) as point pairs: on
// the first (A) the signed distances to the two directed lines are opposite, on
// the second (B) equal. False with all outputs 0 for parallel lines.
bool AngleBisectorLines(Extended& AX1, Extended& AY1, Extended& AX2, Extended& AY2,
                        Extended& BX1, Extended& BY1, Extended& BX2, Extended& BY2, Extended X1,
                        Extended Y1, Extended X2, Extended Y2, Extended X3, Extended Y3,
                        Extended X4, Extended Y4);

// 1 when the distance P1-P2 (as a double) equals R, 0 when greater, 2 when smaller.
uint8_t ClassifyPointCircle(double X1, double Y1, double X2, double Y2, double R);

// Numeric search, over trial radii 0..1000, for a circle touching the three
// circles A, B, C (centre and signed radius: a negative radius asks for the
// contact from inside). S := the full-circle default, then the found circle.
bool CircleTangent2CirclesSearch(TXorShape& S, Extended AX, Extended AY, Extended AR,
                                 Extended BX, Extended BY, Extended BR, Extended CX, Extended CY,
                                 Extended CR);

// One sign combination of the algebraic three-object constructions: signed radii
// (negative: the given circle lies inside the wanted one), points as radius 0,
// lines with their own orientation. True with the two circles of the two roots
// (first the root with + square root); false when the linear part is singular or
// the quadratic has no real root. The records are written only on success.
bool ApolloniusSolve(TXorShape& Res1, TXorShape& Res2, Extended X1, Extended Y1, Extended R1,
                     Extended X2, Extended Y2, Extended R2, Extended X3, Extended Y3,
                     Extended R3);
bool Solve2CirclesLine(TXorShape& Res1, TXorShape& Res2, Extended X1, Extended Y1, Extended R1,
                       Extended X2, Extended Y2, Extended R2, Extended LX1, Extended LY1,
                       Extended LX2, Extended LY2);
bool Solve2LinesCircle(TXorShape& Res1, TXorShape& Res2, Extended AX1, Extended AY1,
                       Extended AX2, Extended AY2, Extended BX1, Extended BY1, Extended BX2,
                       Extended BY2, Extended CX, Extended CY, Extended CR);
bool SolvePointCircleLine(TXorShape& Res1, TXorShape& Res2, Extended PX, Extended PY,
                          Extended CX, Extended CY, Extended CR, Extended LX1, Extended LY1,
                          Extended LX2, Extended LY2);

// --- Tangent lines (line command) ---

// Touching points of the tangents from P: 0 P inside (outputs untouched), 1 P on
// the circle (both outputs P), 2 otherwise, first the point left of P -> C.
uint8_t TangentPointsFromPoint(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                               double& X1, double& Y1, double& X2, double& Y2);

// Common tangents: tangent k is Pts[2k]-Pts[2k+1] (0 and 1 outer, 2 and 3 inner).
// 0: one circle inside the other; 1: they overlap (outer tangents only); 2: apart.
uint8_t TangentLinesOf2Circles(std::array<TPoint2D, 8>& Pts, Extended CX1, Extended CY1,
                               Extended R1, Extended CX2, Extended CY2, Extended R2);

// --- Circles of radius R (circle command) ---
// Each sets Count and Res[0 .. Count - 1].

bool CirclesRThrough2Points(int32_t& Count, TXorShapeArray& Res, Extended R, Extended X1,
                            Extended Y1, Extended X2, Extended Y2);  // at most 2
bool CirclesRThroughPointTangentLine(int32_t& Count, TXorShapeArray& Res, Extended R,
                                     Extended X1, Extended Y1, Extended X2, Extended Y2,
                                     Extended PX, Extended PY);  // at most 2
bool CirclesRThroughPointTangentCircle(int32_t& Count, TXorShapeArray& Res, Extended R,
                                       Extended PX, Extended PY, Extended CX, Extended CY,
                                       Extended CR);  // at most 4
bool CirclesRTangent2Lines(int32_t& Count, TXorShapeArray& Res, Extended R, Extended AX1,
                           Extended AY1, Extended AX2, Extended AY2, Extended BX1, Extended BY1,
                           Extended BX2, Extended BY2);  // at most 4
bool CirclesRTangentLineCircle(int32_t& Count, TXorShapeArray& Res, Extended R, Extended X1,
                               Extended Y1, Extended X2, Extended Y2, Extended CX, Extended CY,
                               Extended CR);  // at most 8
bool CirclesRTangent2Circles(int32_t& Count, TXorShapeArray& Res, Extended R, Extended CX1,
                             Extended CY1, Extended R1, Extended CX2, Extended CY2,
                             Extended R2);  // at most 8

// --- Circles through or touching three objects (circle command) ---

bool CircleThrough3Points(TXorShape& Res, Extended X1, Extended Y1, Extended X2, Extended Y2,
                          Extended X3, Extended Y3);
// 0, 2 (two of the lines parallel) or 4 (in-circle and ex-circles); Res grows to 4.
uint8_t CirclesTangent3Lines(TXorShapeArray& Res, Extended AX1, Extended AY1, Extended AX2,
                             Extended AY2, Extended BX1, Extended BY1, Extended BX2,
                             Extended BY2, Extended CX1, Extended CY1, Extended CX2,
                             Extended CY2);
// Points left of the line give Res[0..1], right of it Res[2..3]; Res grows to 4.
bool CirclesThrough2PointsTangentLine(TXorShapeArray& Res, Extended X1, Extended Y1,
                                      Extended X2, Extended Y2, Extended X3, Extended Y3,
                                      Extended X4, Extended Y4);
// Res[0..1]; Res grows to 2.
bool CirclesThroughPointTangent2Lines(TXorShapeArray& Res, Extended PX, Extended PY,
                                      Extended AX1, Extended AY1, Extended AX2, Extended AY2,
                                      Extended BX1, Extended BY1, Extended BX2, Extended BY2);
// Res[0..1]; Res grows to 2.
bool CirclesThrough2PointsTangentCircle(TXorShapeArray& Res, Extended X1, Extended Y1,
                                        Extended X2, Extended Y2, Extended CX, Extended CY,
                                        Extended CR);
// Res[0..3], one per contact combination; always true. Res grows to 4.
bool CirclesThroughPointTangent2Circles(TXorShapeArray& Res, Extended PX, Extended PY,
                                        Extended CX1, Extended CY1, Extended R1, Extended CX2,
                                        Extended CY2, Extended R2);
// The count of circles written (even, at most 8); Res grows to 9.
int32_t CirclesTangent3Circles(const TXorShape& C1, const TXorShape& C2, const TXorShape& C3,
                               TXorShapeArray& Res);
// At most 8; Res grows to 8.
int32_t CirclesTangent2CirclesLine(const TXorShape& C1, const TXorShape& C2, const TXorShape& L,
                                   TXorShapeArray& Res);
// At most 4; Res grows to 4.
int32_t CirclesTangent2LinesCircle(const TXorShape& L1, const TXorShape& L2, const TXorShape& C,
                                   TXorShapeArray& Res);
// At most 4; Res grows to 4.
int32_t CirclesThroughPointTangentCircleLine(const TXorShape& P, const TXorShape& C,
                                             const TXorShape& L, TXorShapeArray& Res);
