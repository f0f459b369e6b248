#pragma once
// Intersection of two Bezier curves by Bezier clipping with fat lines: each curve in
// turn is cut down to the parameter range in which it can still meet the band that
// encloses the other; where clipping makes little progress the curves are halved and
// the halves paired recursively. The result is one parameter pair per intersection.
// Degrees up to 10; the program uses cubics.
//
// The search is bounded: every clipping pass is counted against a budget and the
// halvings along one path are limited, so a pair of curves that overlap along a
// stretch (where every point is an intersection and none is isolated) gives up within
// a few milliseconds instead of halving on and freezing an interactive snap.

#include <array>

#include "foundation/geometry_types.h"

constexpr int MaxClipCurveDegree = 10;
// Room in the control arrays of a clip curve (indices 0 to 20).
constexpr int ClipCurveSize = 21;
// Room of the parameter table; more intersections make the search report -1.
constexpr int MaxBezierParams = 21;

// Interval width below which a curve piece counts as one parameter.
constexpr double BezierParamWidth = 1e-4;
// Distance within which a control point counts as on a band's border, so that a
// straight curve (a band of no width) still meets a point lying on it.
constexpr double FatLineMargin = 1e-7;
// Clipping passes one search may spend (a pass costs well under a microsecond). A
// crossing of two cubics takes a few dozen and near-tangent ones up to about a
// thousand; curves that run along each other within a millionth take a few thousand
// and, past the budget, the search reports -1 ("none") instead of going on.
constexpr int MaxBezierClipPasses = 5000;
// Halvings along one path of the recursion (two cubics settle within about 30).
constexpr int MaxBezierHalvings = 64;

// Result of a search that found more than MaxBezierParams pairs or ran out of budget;
// callers take it as "no intersection".
constexpr int BezierSearchUnsettled = -1;

// A curve piece being clipped: degree, control values, and the part [Lo, Hi] of the
// whole curve's parameter range that the present control values describe.
struct TClipCurve {
  int Deg = 0;
  double X[ClipCurveSize] = {};
  double Y[ClipCurveSize] = {};
  double Lo = 0;
  double Hi = 1;
};

// One intersection: T1 on the first curve, T2 on the second (the lower ends of the
// final intervals, so each lies at most 1e-4 below the exact parameter).
struct TBezierParam {
  double T1 = 0;
  double T2 = 0;
};
using TBezierParamTable = std::array<TBezierParam, MaxBezierParams>;

// The work one search may still do; shared by the whole recursion.
struct TBezierSearchBudget {
  int PassesLeft = MaxBezierClipPasses;
  int PassesUsed = 0;
  bool Exhausted = false;  // set once the budget or the halving limit ran out
};

// Number of pairs found (0 to 21) in Params, or -1 (more than 21, or the search gave
// up). Two identical curves give 0. A degree outside 1 .. 10 or a control array
// shorter than Deg + 1 throws std::range_error.
int BezierBezierIntersect(int Deg1, const TPoint2D* Ctrl1, int Ctrl1Count, int Deg2,
                          const TPoint2D* Ctrl2, int Ctrl2Count, TBezierParamTable& Params);
// The same with the caller's budget, which tells afterwards how much work was done.
int BezierBezierIntersect(int Deg1, const TPoint2D* Ctrl1, int Ctrl1Count, int Deg2,
                          const TPoint2D* Ctrl2, int Ctrl2Count, TBezierParamTable& Params,
                          TBezierSearchBudget& Budget);

// Settles the pair and appends the pairs found after Count; returns the new count
// (-1 once the table overflowed or the budget ran out, and -1 stays). C1 and C2 are
// clipped in place.
int BezierPairIntersect(TClipCurve& C1, TClipCurve& C2, int Count, TBezierParamTable& Params,
                        TBezierSearchBudget& Budget, int Depth = 0);

// Up to 20 clipping passes: 1 intersection isolated, 0 none, -1 halve both,
// -2 halve C1, -3 halve C2. Each pass takes one unit of Budget (when given); when it
// runs out the result is 0 with Budget->Exhausted set.
int ClipCurvePair(TClipCurve& C1, TClipCurve& C2, TBezierSearchBudget* Budget = nullptr);

// T := [tmin, tmax], the fraction of C's present interval that can meet F's band;
// false when none of it can.
bool FatLineClip(const TClipCurve& C, const TClipCurve& F, double (&T)[2]);

// Narrows T by the crossings of the polygon G[0 .. N] with the axis (G above 0 is
// inside the band's border); -1 when T becomes empty, else 0. H = 1 / N.
int FatLineHullClip(const double* G, int N, double (&T)[2], double H);

// C's control values := those of its sub-piece [B, 1 - A] (the interval is the
// caller's to set).
void ClipCurveArrays(TClipCurve& C, double A, double B);

// L, R := the halves of C at parameter 0.5, with intervals [Lo, mid] and [mid, Hi].
void SplitClipCurve(const TClipCurve& C, TClipCurve& L, TClipCurve& R);
