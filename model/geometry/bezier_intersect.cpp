#include "model/geometry/bezier_intersect.h"

#include <cmath>
#include <stdexcept>

#include "foundation/tolerance.h"

namespace {

void RequireCurve(int Deg, int CtrlCount) {
  if (Deg < 1 || Deg > MaxClipCurveDegree)
    throw std::range_error("Bezier intersection: degree outside 1 .. 10");
  if (CtrlCount < Deg + 1) throw std::range_error("Bezier intersection: too few control points");
}

TClipCurve MakeClipCurve(int Deg, const TPoint2D* Ctrl) {
  TClipCurve c;
  c.Deg = Deg;
  for (int i = 0; i <= Deg; ++i) {
    c.X[i] = Ctrl[i].X;
    c.Y[i] = Ctrl[i].Y;
  }
  return c;
}

Extended Hypot(Extended X, Extended Y) { return std::sqrt(X * X + Y * Y); }

// The ends of the part [S, E] (fractions) of the interval [Lo, Hi], held as doubles.
double SubLo(const TClipCurve& C, double S) {
  return static_cast<double>(C.Lo + (static_cast<Extended>(C.Hi) - C.Lo) * S);
}
double SubHi(const TClipCurve& C, double E) {
  return static_cast<double>(C.Hi + (static_cast<Extended>(C.Lo) - C.Hi) * (1 - static_cast<Extended>(E)));
}
Extended Width(double Lo, double Hi) { return static_cast<Extended>(Hi) - Lo; }
// ClipCurveArrays to the part [S, E] of the present piece.
void ClipTo(TClipCurve& C, double S, double E) {
  ClipCurveArrays(C, static_cast<double>(1 - static_cast<Extended>(E)), S);
}

// The unit normal (A, B) of the band's axis. Normally the axis runs from F's first to
// its last control point. A closed curve has no such chord: its axis then runs to the
// control point farthest from the first. A curve clipped down to a point has no axis
// at all: the band becomes the line through that point across C's chord, so that C is
// clipped to where it passes the point instead of the pair being given up.
void BandNormal(const TClipCurve& C, const TClipCurve& F, Extended& A, Extended& B) {
  const int n = F.Deg;
  A = static_cast<Extended>(F.Y[0]) - F.Y[n];
  B = static_cast<Extended>(F.X[n]) - F.X[0];
  Extended len = Hypot(A, B);
  if (len >= 1e-6) {
    A /= len;
    B /= len;
    return;
  }
  int far = 0;
  Extended farDist = 0;
  for (int i = 1; i < n; ++i) {
    const Extended d = Hypot(static_cast<Extended>(F.X[i]) - F.X[0], static_cast<Extended>(F.Y[i]) - F.Y[0]);
    if (d > farDist) {
      farDist = d;
      far = i;
    }
  }
  if (farDist >= 1e-6) {
    A = (static_cast<Extended>(F.Y[0]) - F.Y[far]) / farDist;
    B = (static_cast<Extended>(F.X[far]) - F.X[0]) / farDist;
    return;
  }
  const int m = C.Deg;
  const Extended cx = static_cast<Extended>(C.X[m]) - C.X[0];
  const Extended cy = static_cast<Extended>(C.Y[m]) - C.Y[0];
  len = Hypot(cx, cy);
  if (len >= 1e-6) {
    A = cx / len;
    B = cy / len;
  }
  // Both curves are points: the unscaled normal meets nothing, and the pair is given up.
}

// The largest (Leaving) or smallest crossing with the axis of the chords i < j of G
// with G[i] > 0 > G[j] (Leaving) or G[i] < 0 < G[j], over the given index ranges,
// starting from Start.
Extended ExtremeCrossing(const double* G, bool Leaving, int IFrom, int ITo, int JTo,
                         Extended Start, Extended H) {
  Extended x = Start;
  for (int i = IFrom; i <= ITo; ++i)
    for (int j = i + 1; j <= JTo; ++j) {
      const bool pair = Leaving ? (G[i] > 0 && G[j] < 0) : (G[i] < 0 && G[j] > 0);
      if (!pair) continue;
      const Extended c = H * (i + G[i] / (static_cast<Extended>(G[i]) - G[j]) * (j - i));
      if (Leaving ? c > x : c < x) x = c;
    }
  return x;
}

// Appends an intersection; past the table's room the whole search reports -1 (curves
// that overlap along a stretch end that way: every point there settles as a pair).
int AppendParam(TBezierParam P, int Count, TBezierParamTable& Params) {
  if (Count < 0 || Count >= MaxBezierParams) return BezierSearchUnsettled;
  Params[Count] = P;
  return Count + 1;
}

}  // namespace

int FatLineHullClip(const double* G, int N, double (&T)[2], double H) {
  const double margin = 1e-6;
  auto clipEnd = [&](Extended x) {  // the curve has left the band by x
    if (T[0] > x + margin) return -1;
    if (T[1] > x) T[1] = static_cast<double>(x);
    return 0;
  };
  auto clipStart = [&](Extended x) {  // the curve enters the band at x
    if (T[1] < x - margin) return -1;
    if (T[0] < x) T[0] = static_cast<double>(x);
    return 0;
  };
  if (G[0] > 0 && G[N] < 0) {
    const Extended x = ExtremeCrossing(G, true, 0, N - 1, N, 0, H);
    return x == 0 ? 0 : clipEnd(x);
  }
  if (G[0] < 0 && G[N] > 0) {
    const Extended x = ExtremeCrossing(G, false, 0, N - 1, N, 1, H);
    return x == 1 ? 0 : clipStart(x);
  }
  if (!(G[0] < 0 && G[N] < 0)) return 0;  // both ends inside, or an end on the border
  // Both ends outside: a bump of the polygon reaches into the band.
  const Extended leave = ExtremeCrossing(G, true, 1, N - 1, N, 0, H);
  if (leave != 0 && clipEnd(leave) < 0) return -1;
  const Extended enter = ExtremeCrossing(G, false, 0, N - 2, N - 1, 1, H);
  if (enter != 1 && clipStart(enter) < 0) return -1;
  return 0;
}

bool FatLineClip(const TClipCurve& C, const TClipCurve& F, double (&T)[2]) {
  if (C.Deg < 1 || C.Deg > MaxClipCurveDegree || F.Deg < 1 || F.Deg > MaxClipCurveDegree)
    throw std::range_error("FatLineClip: degree outside 1 .. 10");
  Extended a = 0, b = 0;
  BandNormal(C, F, a, b);
  // The band: the strip of points Q with dmin <= -(a Q.X + b Q.Y) <= dmax that holds
  // every control point of F, widened a little so a point on a straight curve meets it.
  Extended dmin = -(a * F.X[0] + b * F.Y[0]);
  Extended dmax = dmin;
  for (int i = 1; i <= F.Deg; ++i) {
    const Extended d = -(a * F.X[i] + b * F.Y[i]);
    if (d < dmin) dmin = d;
    if (d > dmax) dmax = d;
  }
  dmin -= FatLineMargin;
  dmax += FatLineMargin;
  const int m = C.Deg;
  Extended e[ClipCurveSize];
  for (int i = 0; i <= m; ++i) e[i] = a * C.X[i] + b * C.Y[i];
  T[0] = 0;
  T[1] = 1;
  const double h = static_cast<double>(1.0L / m);
  for (int side = 0; side < 2; ++side) {
    double g[ClipCurveSize];  // above 0: inside this side's border
    bool inside = false, outside = false;
    for (int i = 0; i <= m; ++i) {
      g[i] = static_cast<double>(side == 0 ? e[i] + dmax : -(e[i] + dmin));
      if (IsGreaterTol(g[i], 0, LibEpsilon)) inside = true;
      else if (IsLessTol(g[i], 0, LibEpsilon)) outside = true;
    }
    if (!inside) return false;  // C lies wholly beyond this border
    if (outside && FatLineHullClip(g, m, T, h) < 0) return false;
  }
  return true;
}

void ClipCurveArrays(TClipCurve& C, double A, double B) {
  const int n = C.Deg;
  for (double* v : {C.X, C.Y}) {
    for (int r = 1; r <= n; ++r)
      for (int j = 0; j <= n - r; ++j)
        v[j] = static_cast<double>(v[j] + (static_cast<Extended>(v[j + 1]) - v[j]) * B);
    if (A == 0 || 1 - static_cast<Extended>(B) == 0) continue;
    const Extended f = A / (1 - static_cast<Extended>(B));
    for (int r = 1; r <= n; ++r)
      for (int i = n; i >= r; --i)
        v[i] = static_cast<double>(v[i] + (static_cast<Extended>(v[i - 1]) - v[i]) * f);
  }
}

void SplitClipCurve(const TClipCurve& C, TClipCurve& L, TClipCurve& R) {
  const int n = C.Deg;
  L = C;
  R = C;
  for (int axis = 0; axis < 2; ++axis) {
    const double* v = axis == 0 ? C.X : C.Y;
    double* left = axis == 0 ? L.X : L.Y;
    double* right = axis == 0 ? R.X : R.Y;
    double row[ClipCurveSize] = {};
    for (int i = 0; i <= n; ++i) row[i] = v[i];
    left[0] = row[0];
    right[n] = row[n];
    for (int r = 1; r <= n; ++r) {
      for (int j = 0; j <= n - r; ++j)
        row[j] = static_cast<double>(row[j] + (static_cast<Extended>(row[j + 1]) - row[j]) * 0.5);
      left[r] = row[0];
      right[n - r] = row[n - r];
    }
  }
  const double mid = static_cast<double>(C.Lo + (static_cast<Extended>(C.Hi) - C.Lo) * 0.5);
  L.Hi = mid;
  R.Lo = mid;
}

int ClipCurvePair(TClipCurve& C1, TClipCurve& C2, TBezierSearchBudget* Budget) {
  const Extended eps = LibEpsilon;
  for (int k = 0; k < 20; ++k) {
    if (Budget) {
      if (Budget->PassesLeft <= 0) {
        Budget->Exhausted = true;
        return 0;
      }
      --Budget->PassesLeft;
      ++Budget->PassesUsed;
    }
    double t2[2];
    if (!FatLineClip(C2, C1, t2)) return 0;
    const double s = t2[0], e = t2[1];
    const double lo2 = SubLo(C2, s), hi2 = SubHi(C2, e);
    if (IsLessTol(Width(lo2, hi2), BezierParamWidth, eps) &&
        IsLessEqualTol(Width(C1.Lo, C1.Hi), BezierParamWidth, eps)) {
      C2.Lo = lo2;
      C2.Hi = hi2;
      return 1;
    }
    if (IsGreaterTol(s, 0.02, eps) || IsLessEqualTol(e, 0.98, eps)) {
      C2.Lo = lo2;
      C2.Hi = hi2;
      ClipTo(C2, s, e);
    }
    double t1[2];
    if (!FatLineClip(C1, C2, t1)) return 0;
    const double s1 = t1[0], e1 = t1[1];
    const Extended keep2 = Width(s, e);
    const Extended keep1 = Width(s1, e1);
    if (IsGreaterTol(keep2, 0.8, eps) && IsGreaterTol(keep1, 0.8, eps)) return -1;
    if (keep1 > 0.98) return -2;
    const double lo1 = SubLo(C1, s1), hi1 = SubHi(C1, e1);
    const bool clipC1Now = IsGreaterEqualTol(keep2, 0.98, eps) && k > 0;
    const bool settled = IsLessEqualTol(Width(lo1, hi1), BezierParamWidth, eps) &&
                         IsLessTol(Width(C2.Lo, C2.Hi), BezierParamWidth, eps);
    C1.Lo = lo1;
    C1.Hi = hi1;
    if (clipC1Now) {  // C2 stopped shrinking: clip C1 once more and halve C2
      ClipTo(C1, s1, e1);
      return -3;
    }
    if (settled) return 1;
    ClipTo(C1, s1, e1);
  }
  return 0;
}

int BezierPairIntersect(TClipCurve& C1, TClipCurve& C2, int Count, TBezierParamTable& Params,
                        TBezierSearchBudget& Budget, int Depth) {
  if (Count < 0) return Count;  // overflowed or given up: the answer is settled
  if (Budget.Exhausted) return BezierSearchUnsettled;
  if (Depth > MaxBezierHalvings) {
    Budget.Exhausted = true;
    return BezierSearchUnsettled;
  }
  const int rc = ClipCurvePair(C1, C2, &Budget);
  if (Budget.Exhausted) return BezierSearchUnsettled;
  // Settles (A, B) on copies, so that the next pair starts from the unclipped halves.
  auto settle = [&](TClipCurve A, TClipCurve B) {
    Count = BezierPairIntersect(A, B, Count, Params, Budget, Depth + 1);
  };
  TClipCurve l1, r1, l2, r2;
  switch (rc) {
    case 1:
      return AppendParam(TBezierParam{C1.Lo, C2.Lo}, Count, Params);
    case -1:
      SplitClipCurve(C1, l1, r1);
      SplitClipCurve(C2, l2, r2);
      settle(l1, l2);
      settle(l1, r2);
      settle(r1, l2);
      settle(r1, r2);
      return Count;
    case -2:
      SplitClipCurve(C1, l1, r1);
      settle(l1, C2);
      settle(r1, C2);
      return Count;
    case -3:
      SplitClipCurve(C2, l2, r2);
      settle(C1, l2);
      settle(C1, r2);
      return Count;
    default:
      return Count;
  }
}

int BezierBezierIntersect(int Deg1, const TPoint2D* Ctrl1, int Ctrl1Count, int Deg2,
                          const TPoint2D* Ctrl2, int Ctrl2Count, TBezierParamTable& Params,
                          TBezierSearchBudget& Budget) {
  RequireCurve(Deg1, Ctrl1Count);
  RequireCurve(Deg2, Ctrl2Count);
  if (Deg1 == Deg2) {  // identical curves have no isolated intersection
    bool same = true;
    for (int i = 0; i <= Deg1 && same; ++i)
      same = Ctrl1[i].X == Ctrl2[i].X && Ctrl1[i].Y == Ctrl2[i].Y;
    if (same) return 0;
  }
  TClipCurve c1 = MakeClipCurve(Deg1, Ctrl1);
  TClipCurve c2 = MakeClipCurve(Deg2, Ctrl2);
  return BezierPairIntersect(c1, c2, 0, Params, Budget);
}

int BezierBezierIntersect(int Deg1, const TPoint2D* Ctrl1, int Ctrl1Count, int Deg2,
                          const TPoint2D* Ctrl2, int Ctrl2Count, TBezierParamTable& Params) {
  TBezierSearchBudget budget;
  return BezierBezierIntersect(Deg1, Ctrl1, Ctrl1Count, Deg2, Ctrl2, Ctrl2Count, Params, budget);
}
