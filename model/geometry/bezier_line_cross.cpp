#include "model/geometry/bezier_line_cross.h"

#include <cmath>
#include <stdexcept>

#include "foundation/tolerance.h"

namespace {

void RequireDegree(int Deg) {
  if (Deg < 1 || Deg > MaxBernsteinDegree)
    throw std::range_error("Bezier roots: degree outside 1 .. 10");
}

void AppendRoot(double Root, double* Roots, int RootCapacity, int& Count) {
  if (Count < 0 || Count >= RootCapacity) throw std::range_error("Bezier roots: root list full");
  Roots[Count++] = Root;
}

void CopyCoef(const double* From, double* To, int Deg) {
  for (int i = 0; i <= Deg; ++i) To[i] = From[i];
}

// Widens [T[0], T[1]] by the coefficients that lie on the axis: the exact zeros, which
// HullAxisCrossing leaves out, and ends within the sign tolerance of 0. A curve that
// touches the line at the piece's end then narrows onto that end.
void AddAxisPoints(const double* Coef, int Deg, double H, double (&T)[2]) {
  for (int i = 0; i <= Deg; ++i) {
    const bool onAxis = Coef[i] == 0 ||
        ((i == 0 || i == Deg) && std::fabs(Coef[i]) <= BernsteinSignTolerance);
    if (!onAxis) continue;
    const double x = static_cast<double>(static_cast<Extended>(H) * i);
    if (x < T[0]) T[0] = x;
    if (x > T[1]) T[1] = x;
  }
}

}  // namespace

void HullAxisCrossing(int Deg, const double* Coef, double (&T)[2], double H) {
  Extended tmin = Deg;
  Extended tmax = 0;
  for (int i = 0; i < Deg; ++i)
    for (int j = i + 1; j <= Deg; ++j) {
      const bool opposite = (Coef[i] > 0 && Coef[j] < 0) || (Coef[i] < 0 && Coef[j] > 0);
      if (!opposite) continue;
      const Extended x = i + Coef[i] / (static_cast<Extended>(Coef[i]) - Coef[j]) * (j - i);
      if (x > tmax) tmax = x;
      if (x < tmin) tmin = x;
    }
  T[0] = static_cast<double>(H * tmin);
  T[1] = static_cast<double>(H * tmax);
}

void ClipBernstein(double* Coef, int Deg, double A, double B) {
  for (int r = 1; r <= Deg; ++r)  // the piece now starts at B
    for (int j = 0; j <= Deg - r; ++j)
      Coef[j] = static_cast<double>(Coef[j] + (static_cast<Extended>(Coef[j + 1]) - Coef[j]) * B);
  if (IsGreaterEqualTol(A, 1, LibEpsilon)) return;
  if (A == 0 || 1 - static_cast<Extended>(B) == 0) return;  // nothing to cut from the end
  const Extended f = A / (1 - static_cast<Extended>(B));
  for (int r = 1; r <= Deg; ++r)  // and ends where 1 - A of the original piece lay
    for (int i = Deg; i >= r; --i)
      Coef[i] = static_cast<double>(Coef[i] + (static_cast<Extended>(Coef[i - 1]) - Coef[i]) * f);
}

void SplitBernstein(const double* Coef, double* Left, double* Right, double T, int Deg) {
  if (Deg < 0 || Deg > MaxBernsteinDegree) throw std::range_error("SplitBernstein: degree above 10");
  double row[MaxBernsteinDegree + 1] = {};
  CopyCoef(Coef, row, Deg);
  Left[0] = row[0];
  Right[Deg] = row[Deg];
  for (int r = 1; r <= Deg; ++r) {
    for (int j = 0; j <= Deg - r; ++j)
      row[j] = static_cast<double>(row[j] + (static_cast<Extended>(row[j + 1]) - row[j]) * T);
    Left[r] = row[0];
    Right[Deg - r] = row[Deg - r];
  }
}

int ClipRootInterval(double* Coef, TRootInterval& Interval, int Deg, double H, double& Root) {
  if (Deg < 1 || Deg >= BernsteinWorkSize) throw std::range_error("ClipRootInterval: degree above 20");
  const double eps = BernsteinSignTolerance;
  double l[BernsteinWorkSize];
  CopyCoef(Coef, l, Deg);
  auto handOn = [&] {  // the caller halves what these coefficients describe
    CopyCoef(l, Coef, Deg);
    return -1;
  };
  for (int pass = 0; pass < 10; ++pass) {
    if ((l[0] > eps && l[Deg] > eps) || (l[0] < -eps && l[Deg] < -eps)) {
      const double sign = l[0] > 0 ? 1 : -1;
      for (int i = 1; i < Deg; ++i)
        if (sign * l[i] < -eps) return handOn();  // the polygon dips across the axis
      return 0;
    }
    bool alongAxis = true;
    for (int i = 0; i <= Deg; ++i) alongAxis = alongAxis && std::fabs(l[i]) <= eps;
    if (alongAxis) return 0;  // the curve runs along the line: no crossing to isolate

    double t[2];
    HullAxisCrossing(Deg, l, t, H);
    AddAxisPoints(l, Deg, H, t);
    const Extended t0 = Interval.T0;
    const Extended width = static_cast<Extended>(Interval.T1) - t0;
    Interval.T0 = static_cast<double>(t0 + width * t[0]);
    Interval.T1 = static_cast<double>(t0 + width * t[1]);
    if (IsLessTol(static_cast<Extended>(Interval.T1) - Interval.T0, BernsteinRootWidth, LibEpsilon)) {
      Root = static_cast<double>((static_cast<Extended>(Interval.T0) + Interval.T1) * 0.5);
      return 1;
    }
    // Clipped in every case, so the coefficients go on describing the interval.
    ClipBernstein(l, Deg, 1 - t[1], t[0]);
    if (IsLessEqualTol(t[0], 0.02, LibEpsilon) && IsGreaterEqualTol(t[1], 0.98, LibEpsilon))
      return handOn();  // clipping removes too little
  }
  // Ten passes that each made progress and still did not settle: the piece may hold
  // several zeros, so it is halved rather than given up.
  return handOn();
}

int SubdivideRoots(const double* Coef, const TRootInterval& Interval, double& Root, double H,
                   int Deg, double* Roots, int RootCapacity, int Count, int Depth) {
  RequireDegree(Deg);
  if (Depth >= MaxBernsteinHalvings) return Count;
  double halves[2][BernsteinWorkSize];
  SplitBernstein(Coef, halves[0], halves[1], 0.5, Deg);
  const double mid =
      static_cast<double>(Interval.T0 + (static_cast<Extended>(Interval.T1) - Interval.T0) * 0.5);
  const TRootInterval pieces[2] = {{Interval.T0, mid}, {mid, Interval.T1}};
  for (int side = 0; side < 2; ++side) {  // the left half is settled first
    TRootInterval piece = pieces[side];
    const int rc = ClipRootInterval(halves[side], piece, Deg, H, Root);
    if (rc == 1) AppendRoot(Root, Roots, RootCapacity, Count);
    else if (rc == -1)
      Count = SubdivideRoots(halves[side], piece, Root, H, Deg, Roots, RootCapacity, Count, Depth + 1);
  }
  return Count;
}

int BernsteinRoots(const double* Coef, int Deg, double* Roots, int RootCapacity) {
  RequireDegree(Deg);
  double copy[BernsteinWorkSize];
  for (int i = 0; i <= Deg; ++i) {
    if (!std::isfinite(Coef[i])) return 0;
    copy[i] = Coef[i];
  }
  TRootInterval interval;
  const double h = static_cast<double>(1.0L / Deg);
  double root = 0;
  int count = 0;
  const int rc = ClipRootInterval(copy, interval, Deg, h, root);
  if (rc == 1) AppendRoot(root, Roots, RootCapacity, count);
  else if (rc == -1) count = SubdivideRoots(copy, interval, root, h, Deg, Roots, RootCapacity, 0);
  return count;
}

int LineBezierRoots(const TPoint2D (&Line)[2], int Deg, const TPoint2D* Ctrl, int CtrlCount,
                    double* Roots, int RootCapacity) {
  RequireDegree(Deg);
  if (CtrlCount < Deg + 1) throw std::range_error("LineBezierRoots: too few control points");
  Extended a = static_cast<Extended>(Line[0].Y) - Line[1].Y;
  Extended b = static_cast<Extended>(Line[1].X) - Line[0].X;
  const Extended len = std::sqrt(a * a + b * b);
  if (len == 0) return 0;
  // The unit normal and offset are held as doubles, as the distances are.
  const Extended na = static_cast<double>(a / len);
  const Extended nb = static_cast<double>(b / len);
  const Extended c = static_cast<double>(-(na * Line[0].X + nb * Line[0].Y));
  double coef[BernsteinWorkSize];
  for (int i = 0; i <= Deg; ++i)  // signed distance of each control point from the line
    coef[i] = static_cast<double>(na * Ctrl[i].X + nb * Ctrl[i].Y + c);
  return BernsteinRoots(coef, Deg, Roots, RootCapacity);
}
