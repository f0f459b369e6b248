#pragma once
// Queries on single primitives and arc records: the point of an arc or ellipse at a
// parameter angle and its sampling, the distance from a point, the end points, and
// whether an arc is closed or a Bezier straight.
//
// Arc angles are parameter angles: the point at T is
//   C + R cos T (cos Slant, sin Slant) + R FlatRatio sin T (-sin Slant, cos Slant).

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/geometry/cad_prim.h"
#include "model/records/cad_rec.h"

// The point of a circle or arc record (kind 2 or 3) at parameter T.
void ArcPointAt(const TCadRec& Rec, double& X, double& Y, double T);
// The same for an arc primitive (kind 2).
void PrimArcPointAt(const TCadPrim& Prim, double& X, double& Y, double T);

// Pts gets N + 1 elements, Pts[0 .. N - 1] the N points from the start angle to the end
// angle (equal angles a whole turn; the last sample is the end point); Pts[N] is not
// written. N = 0 and N = 1 write Pts[0] alone; a negative N throws std::range_error.
void SampleArcRec(std::int32_t N, const TCadRec& Rec, TAry_Point2D& Pts);
void SamplePrimArc(std::int32_t N, const TCadPrim& Prim, TAry_Point2D& Pts);
// Widens (MinX, MinY)-(MaxX, MaxY) by the N points SamplePrimArc gives, exactly as a
// pass over them would (a point lowers a minimum only when it is less), without
// working out the points that cannot hold a bound.
void SamplePrimArcBounds(std::int32_t N, const TCadPrim& Prim, double& MinX, double& MinY, double& MaxX,
                         double& MaxY);

// Distance from (PX, PY) to a point, segment, elliptic arc (by |R|, counter-clockwise
// from SA to EA, equal angles a whole turn) or Bezier (1001 samples); 0 for other kinds.
Extended DistToPrim(const TCadPrim& Prim, double PX, double PY);

// Start and end point of the primitive: a point writes only (X1, Y1, Z1); an arc with
// a negative R starts at EA and ends at SA; a Bezier has Z 0; other kinds write nothing.
void GetPrimEndPoints(const TCadPrim& Prim, double& X1, double& Y1, double& Z1, double& X2, double& Y2,
                      double& Z2);

// Kind 2 with both angles at 0 or 360 degrees within 0.001 degree.
bool PrimIsClosedArc(const TCadPrim& Prim);
// A Bezier whose handles sit on their end points (library epsilon).
bool BezierPrimIsStraight(const TCadPrim& Prim);
