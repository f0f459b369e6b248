#pragma once
// The cubic Bezier segment is the one curve form of the program: this unit turns
// circular and elliptic arcs into runs of Bezier pieces, evaluates a segment at a
// parameter and measures a point's distance to a segment by sampling.
//
// Arrays are passed as a pointer and the number of elements the caller has; reading
// or writing past that number throws std::range_error. Arithmetic is 80-bit; results
// are stored as doubles. The sampling routines share the buffer of sample_scratch.h and
// are not re-entrant.

#include "foundation/geometry_types.h"
#include "model/geometry/cad_prim.h"

// The 60-degree step of the arc conversion: one unit in the last place above pi / 3,
// so a whole turn gives five full pieces and a closing one of almost 60 degrees.
constexpr double ArcBezierStep = 1.0471975511965979;

// Samples of the fine and the coarse distance searches (chords between them).
constexpr int BezierFineSamples = 1001;
constexpr int BezierCoarseSamples = 51;

// (X, Y) rotated about the origin by Angle (radians, counter-clockwise).
TPoint2D RotateXY(double X, double Y, double Angle);

// Piece := the Bezier primitive (kind 4) approximating the elliptic arc of centre
// (CX, CY), semi-axes RX, RY and rotation Rot from parameter angle A1 to A2. Its
// middle point lies on the arc and its end tangents are the arc's. A sweep whose sine
// is exactly 0 leaves an all-zero kind-4 piece the caller must not use.
void ArcSegmentToBezier(TCadPrim& Piece, double CX, double CY, double RX, double RY,
                        double Rot, double A1, double A2);

// Count := number of pieces written to Pieces[0 .. Count - 1]: one per started
// 60-degree step of the arc primitive (kind 2), taken counter-clockwise from its start
// to its end angle; equal angles mean a whole turn (six pieces). Capacity is the room
// the caller has; six pieces suffice for any sweep up to a whole turn.
void ArcPrimToBeziers(const TCadPrim& Arc, TCadPrim* Pieces, int Capacity, int& Count);

// The point of the cubic segment at T (0 gives P0, 1 gives P3), Bernstein form.
TPoint2D BezierPoint(TPoint2D P0, TPoint2D P1, TPoint2D P2, TPoint2D P3, double T);

// P := the point at T of the Bezier curve of degree Deg (0 to 10) with the Deg + 1
// control points Ctrl[0 .. Deg], by repeated linear interpolation.
void CasteljauPoint(int Deg, const TPoint2D* Ctrl, int CtrlCount, double T, TPoint2D& P);

// Pts[0 .. 3] := the control points of a Bezier primitive. With room for fewer than
// four it copies what fits and then throws std::range_error.
void GetPrimCtrlPoints(const TCadPrim& Prim, TPoint2D* Pts, int PtsCount);

// Distance from P to the polyline through 1001 samples of the segment Ctrl[0 .. 3].
Extended DistToBezier(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P);

// The same through 51 samples.
Extended DistToBezierCoarse(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P);

// Q := the sample (one of 1001) of the segment nearest to P; of equally near samples
// the one with the higher parameter.
void NearestPointOnBezier(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P, TPoint2D& Q);
