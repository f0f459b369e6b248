#pragma once
// The plane geometry kernel: record builders, 3-D vectors, direction angles, sides,
// distances to points, segments, lines, circles and arcs, polar points, projection,
// offsetting and rotation, interpolation, point-in-polygon by angle sum, polygon
// orientation and degrees/minutes/seconds.
//
// Angles are radians, counter-clockwise from +X with Y up; "left" of a directed line
// is its counter-clockwise side. Inputs are 80-bit Extended (doubles widen on the
// call). A routine ending in Ext writes 80-bit results; its companion without the
// ending writes doubles, and one ending in Int writes 32-bit integers rounded half up
// (std::range_error when a coordinate does not fit). Degenerate geometry gives the
// results documented per routine, never an error.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

// --- Record builders and 3-D vectors (products formed in 80 bits) ---
TPoint2D MakePoint2D(double X, double Y);
TPoint3D MakePoint3D(double X, double Y, double Z);
TLine2D MakeLine2D(const TPoint2D& A, const TPoint2D& B);
double DotProduct3D(const TPoint3D& A, const TPoint3D& B);
void CrossProduct3D(const TPoint3D& A, const TPoint3D& B, TPoint3D& R);  // R may be A or B
// Writes V / |V| and returns |V|; a length within LibEpsilon of 0 writes zeros and returns 0.
Extended NormalizeVector3DExt(Extended VX, Extended VY, Extended VZ, Extended& X, Extended& Y, Extended& Z);
double NormalizeVector3D(Extended VX, Extended VY, Extended VZ, double& X, double& Y, double& Z);
// Unit vector from A towards B; the zero vector when they coincide within LibEpsilon.
void DirectionVector3D(const TPoint3D& A, const TPoint3D& B, TPoint3D& R);

// --- Angles and sides ---
// Direction of P1 -> P2 in [-pi, pi]; 0 for P1 = P2 and for a NaN result.
Extended GetLineAngle(Extended X1, Extended Y1, Extended X2, Extended Y2);
// Signed angle at C from ray C->P1 to ray C->P2, in (-pi, pi], positive counter-clockwise.
Extended AngleBetween(Extended CX, Extended CY, Extended X1, Extended Y1, Extended X2, Extended Y2);
// +1 left of P1 -> P2, -1 right, 0 when the cross product is within LibEpsilon of 0.
std::int8_t SideOfLine(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY);
// Whether direction A lies on the counter-clockwise arc StartA -> EndA (StartA = EndA
// is the full circle; up to AngleTolerance past EndA still counts).
bool IsAngleInArc(Extended A, Extended StartA, Extended EndA);

// --- Distances ---
Extended DistPointToPoint(Extended X1, Extended Y1, Extended X2, Extended Y2);
Extended DistPointToPoint3D(Extended X1, Extended Y1, Extended Z1, Extended X2, Extended Y2, Extended Z2);
Extended DistPointToSegment(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY);
// Positive left of P1 -> P2; for P1 = P2 the plain distance to P1.
Extended SignedDistPointToLine(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY);
Extended DistPointToCircle(Extended CX, Extended CY, Extended R, Extended PX, Extended PY);
// Arc from StartA counter-clockwise to EndA (angles within one turn of each other).
Extended DistPointToArc(Extended CX, Extended CY, Extended R, Extended StartA, Extended EndA, Extended PX,
                        Extended PY);

// --- Polar form, projection, offset and rotation ---
void PolarVectorExt(Extended Angle, Extended Len, Extended& X, Extended& Y);
void PolarVector(Extended Angle, Extended Len, double& X, double& Y);
void PolarPointExt(Extended CX, Extended CY, Extended Angle, Extended Len, Extended& X, Extended& Y);
void PolarPoint(Extended CX, Extended CY, Extended Angle, Extended Len, double& X, double& Y);
void PolarPointInt(std::int32_t CX, std::int32_t CY, Extended Angle, Extended Len, std::int32_t& X,
                   std::int32_t& Y);
// Foot of the perpendicular from P on the infinite line P1 P2 (P1 when P1 = P2).
void ProjectPointOnLineExt(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2,
                           Extended& X, Extended& Y);
void ProjectPointOnLine(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2, double& X,
                        double& Y);
// The segment moved by Dist along its left normal (negative Dist: to the right).
void OffsetSegmentExt(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Dist, Extended& OX1,
                      Extended& OY1, Extended& OX2, Extended& OY2);
void OffsetSegment(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Dist, double& OX1, double& OY1,
                   double& OX2, double& OY2);
// Counter-clockwise rotation; Angle exactly 0 copies the input.
void RotateVecExt(Extended VX, Extended VY, Extended Angle, Extended& X, Extended& Y);
void RotateVec(Extended VX, Extended VY, Extended Angle, double& X, double& Y);
void RotatePointExt(Extended PX, Extended PY, Extended CX, Extended CY, Extended Angle, Extended& X, Extended& Y);
void RotatePoint(Extended PX, Extended PY, Extended CX, Extended CY, Extended Angle, double& X, double& Y);
void RotatePointInt(std::int32_t PX, std::int32_t PY, std::int32_t CX, std::int32_t CY, Extended Angle,
                    std::int32_t& X, std::int32_t& Y);

// --- Interpolation, polygons and angle text ---
// Y on the line through P1 and P2 at X; no guard for X1 = X2 (the callers guard).
Extended LineYAtX(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended X);
// Z of the 3-D segment at the plan position (X, Y).
Extended InterpolateZ(Extended X1, Extended Y1, Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X,
                      Extended Y);
// Pts holds N edges as N + 1 points (the last repeats the first). 0 outside, 3 inside,
// 2 on an edge, 1 other outline cases (a vertex). std::range_error when Count < N + 1.
std::uint8_t PointInPolygonAngle(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X, double Y);
std::uint8_t PointInPolygonAngle(const std::vector<TPoint2D>& Pts, std::int32_t N, double X, double Y);
// Makes the closed polygon of the first N points counter-clockwise. A clockwise one is
// reversed in place and Pts[N] set to Pts[0], so it needs room for N + 1 points
// (std::range_error before anything changes otherwise).
void OrientPolygonCCW(TPoint2D* Pts, std::size_t Count, std::int32_t N);
void OrientPolygonCCW(std::vector<TPoint2D>& Pts, std::int32_t N);
// Whole degrees, minutes and seconds, truncated (a negative angle: negative Deg, Min
// and Sec not negative). std::range_error when the degrees do not fit 32 bits.
void RadToDMS(Extended Rad, std::int32_t& Deg, std::int32_t& Min, std::int32_t& Sec);
