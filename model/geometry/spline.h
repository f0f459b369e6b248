#pragma once
// Cubic B-splines in the program's one curve form, runs of cubic Bezier segments: the
// conversion of a clamped cubic B-spline with its knots into Bezier control points,
// the uniform knots of the control-point form, and the spline through given points
// (centripetal knots, end tangents from the parabola through the three points nearest
// each end, one tridiagonal system solved per axis).
//
// A spline of N segments (N >= 1) has de Boor points D[0 .. N + 2] and knots
// T[0 .. N]; its Bezier run B[0 .. 3N] has segment k from B[3k] to B[3k + 3] over
// [T[k], T[k + 1]]. All arrays are 0-based and sized by the caller; the routines write
// into them without changing their length, and an array too short for N throws
// std::range_error. N below 1 throws std::invalid_argument.

#include "model/records/cad_arrays.h"

// Knot spans below this share of the longest span are raised to it, so that points
// picked twice in a row (a double click repeats the last point) give a finite curve.
constexpr double MinKnotSpanRatio = 1e-3;

// T[i] := i for i = 0 .. N - 1; returns N.
int FillUniformParams(int N, TAry_Double& T);

// B := the Bezier run of the spline (D, T) of N segments; returns 3N + 1.
int BSplineToBezier(int N, const TAry_Point2D& D, const TAry_Double& T, TAry_Point2D& B);

// T, D := the knots and de Boor points of the spline of N segments through the N + 1
// points P[0 .. N]; BSplineToBezier (N, D, T, B) then gives a run with B[3i] = P[i].
void InterpolateSpline(int N, const TAry_Point2D& P, TAry_Double& T, TAry_Point2D& D);

// The right-hand arrays of one axis hold the data points at 0, 2 .. N, N + 2 and leave
// 1 and N + 1 to the end conditions. T[0 .. N] := the centripetal knots: each the one
// before plus the square root of the chord to the next point (spans raised as above).
void CentripetalKnots(const TAry_Double& X, const TAry_Double& Y, int N, TAry_Double& T);

// The three diagonals (rows 0 .. N) of the interpolation system for the knots T.
void SetupSplineSystem(const TAry_Double& T, int N, TAry_Double& Alpha, TAry_Double& Beta,
                       TAry_Double& Gamma);

// L, U := the factors of the tridiagonal matrix (Alpha below, Beta on, Gamma above
// the diagonal).
void FactorSplineSystem(const TAry_Double& Alpha, const TAry_Double& Beta,
                        const TAry_Double& Gamma, TAry_Double& L, TAry_Double& U, int N);

// Fills R[1] and R[N + 1] (for N = 1 also R[2]) from the end tangents.
void SplineEndConditions(TAry_Double& R, const TAry_Double& T, int N);

// S[0 .. N + 2] := the de Boor coordinates of one axis for the right-hand side R.
void SolveSplineSystem(const TAry_Double& U, const TAry_Double& L, const TAry_Double& Gamma,
                       TAry_Double& S, const TAry_Double& R, int N);
