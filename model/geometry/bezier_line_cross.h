#pragma once
// Where a Bezier curve crosses an infinite line. The signed distances of the control
// points from the line are the coefficients of a polynomial in Bernstein form; its
// zeros on [0, 1] are found by Bezier clipping (cutting away the parameter range that
// the convex hull of the coefficient polygon leaves free) with halving where clipping
// makes little progress. Degrees 1 to 10; the program uses cubics.
//
// Arrays are passed as a pointer with the number of elements the caller has; a short
// array, a degree outside 1 .. 10 or more zeros than the root list holds throws
// std::range_error.

#include "foundation/geometry_types.h"

constexpr int MaxBernsteinDegree = 10;
// Room in the work copies of the coefficients (indices 0 to 20).
constexpr int BernsteinWorkSize = 21;
// Room every caller gives its root list: a cubic has at most three zeros, and a zero
// on a halving point may be reported by both halves.
constexpr int LineBezierRootCapacity = 11;

// Coefficients within this of 0 count as 0.
constexpr double BernsteinSignTolerance = 1e-6;
// A piece narrower than this has its zero at its middle.
constexpr double BernsteinRootWidth = 1e-4;
// Halvings of one piece before the search gives up on it (a zero is long settled by
// then; the limit only ends a search that extreme values keep from settling).
constexpr int MaxBernsteinHalvings = 60;

// The piece of the parameter range that the present coefficients describe, [t0, t1].
struct TRootInterval {
  double T0 = 0;
  double T1 = 1;
};

// Parameters of the crossings of the curve Ctrl[0 .. Deg] with the infinite line
// through Line[0] and Line[1], in the order found, into Roots[0 ..]; returns their
// number (0 when the line points coincide, or for a curve running along the line).
int LineBezierRoots(const TPoint2D (&Line)[2], int Deg, const TPoint2D* Ctrl, int CtrlCount,
                    double* Roots, int RootCapacity);

// Zeros on [0, 1] of the polynomial with Bernstein coefficients Coef[0 .. Deg].
// Non-finite coefficients give 0.
int BernsteinRoots(const double* Coef, int Deg, double* Roots, int RootCapacity);

// Settles one piece. Returns 1 with Root set when the piece has shrunk to a zero,
// 0 when it holds none (or ten clipping passes did not settle it), -1 when it must be
// halved. Interval and Coef (in-out, Deg + 1 values) are narrowed together, so that
// the coefficients always describe the interval handed on.
int ClipRootInterval(double* Coef, TRootInterval& Interval, int Deg, double H, double& Root);

// Halves the piece, settles each half (left first), appends the zeros found to Roots
// and returns the new Count. Depth counts the halvings above this piece.
int SubdivideRoots(const double* Coef, const TRootInterval& Interval, double& Root, double H,
                   int Deg, double* Roots, int RootCapacity, int Count, int Depth = 0);

// [tmin, tmax] (T[0], T[1]) := the outermost crossings of the chords between
// coefficients of opposite sign with the axis, as fractions of the piece; a
// coefficient exactly 0 takes part in no chord. Without any such chord T = [1, 0].
void HullAxisCrossing(int Deg, const double* Coef, double (&T)[2], double H);

// Coef := the coefficients of the sub-piece [B, 1 - A] of the piece.
void ClipBernstein(double* Coef, int Deg, double A, double B);

// Left, Right := the coefficients of the sub-pieces [0, T] and [T, 1].
void SplitBernstein(const double* Coef, double* Left, double* Right, double T, int Deg);
