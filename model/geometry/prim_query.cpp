#include "model/geometry/prim_query.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/bezier_arc.h"

namespace {

constexpr Extended RadToDeg = 180 / PiExt;
constexpr Extended DegToRad = PiExt / 180;

struct TArcValues {
  double CX, CY, R, SA, EA, Slant, FlatRatio;
};

void EllipsePoint(const TArcValues& A, double T, double& X, double& Y) {
  const Extended rx = A.R, ry = Extended(A.R) * A.FlatRatio;
  const Extended cs = std::cos(Extended(A.Slant)), ss = std::sin(Extended(A.Slant));
  const Extended ct = std::cos(Extended(T)), st = std::sin(Extended(T));
  X = static_cast<double>(A.CX + rx * cs * ct - ry * ss * st);
  Y = static_cast<double>(A.CY + rx * ss * ct + ry * cs * st);
}

// The parameter step between the N samples of SampleArc.
double SampleStep(std::int32_t N, const TArcValues& A) {
  Extended a = A.SA * RadToDeg, b = A.EA * RadToDeg;
  if (a < 0) a += 360;
  if (b < 0) b += 360;
  if (IsGreaterEqualTol(a, b, AngleTolerance)) b += 360;  // equal angles: a whole turn
  return static_cast<double>((b - a) * DegToRad / (N - 1));
}

// The points of EllipsePoint, with the slant's cosine and sine found once for all.
struct TSampledEllipse {
  const TArcValues& A;
  Extended Rx, Ry, Cs, Ss;
  explicit TSampledEllipse(const TArcValues& Arc)
      : A(Arc), Rx(Arc.R), Ry(Extended(Arc.R) * Arc.FlatRatio), Cs(std::cos(Extended(Arc.Slant))),
        Ss(std::sin(Extended(Arc.Slant))) {}
  void Point(double T, double& X, double& Y) const {
    const Extended ct = std::cos(Extended(T)), st = std::sin(Extended(T));
    X = static_cast<double>(A.CX + Rx * Cs * ct - Ry * Ss * st);
    Y = static_cast<double>(A.CY + Rx * Ss * ct + Ry * Cs * st);
  }
};

void SampleArc(std::int32_t N, const TArcValues& A, TAry_Point2D& Pts) {
  if (N < 0) throw std::range_error("arc sampling: negative count " + std::to_string(N));
  Pts.resize(static_cast<std::size_t>(N) + 1);
  const double step = SampleStep(N, A);
  const TSampledEllipse e(A);
  double t = A.SA;
  e.Point(t, Pts[0].X, Pts[0].Y);
  for (std::int32_t i = 1; i <= N - 1; ++i) {
    t += step;
    e.Point(t, Pts[i].X, Pts[i].Y);
  }
}

void WidenBounds(double X, double Y, double& MinX, double& MinY, double& MaxX, double& MaxY) {
  if (X < MinX) MinX = X;
  if (Y < MinY) MinY = Y;
  if (X > MaxX) MaxX = X;
  if (Y > MaxY) MaxY = Y;
}

// At most five turns of each of the four extreme angles, four samples each, and the
// two ends.
struct TBoundPicks {
  std::int32_t Index[4 * 5 * 4 + 2];
  std::size_t Count = 0;
};

// The indices of the samples that can hold a bound: each coordinate is a sinusoid of
// the parameter, so along the samples it rises and falls only between its extreme
// angles, and its greatest and least samples lie at the ends of the sweep or next to
// an extreme angle. The two samples either side of each keep the choice safe against
// rounding while the amplitude's change over a step stands far above the rounding of
// the coordinates; otherwise (or with a value that is not finite) false, and every
// sample has to be looked at.
bool BoundCandidates(std::int32_t N, const TArcValues& A, const TSampledEllipse& E, double Step,
                     TBoundPicks& Out) {
  Out.Count = 0;
  // Far from the usual angles the summed parameters drift from the chosen ones.
  if (N < 8 || !std::isfinite(Step) || Step <= 0 || !(std::fabs(A.SA) <= 64) || !std::isfinite(A.CX) ||
      !std::isfinite(A.CY))
    return false;
  const Extended px = E.Rx * E.Cs, qx = -E.Ry * E.Ss, py = E.Rx * E.Ss, qy = E.Ry * E.Cs;
  const Extended ax = std::hypot(px, qx), ay = std::hypot(py, qy);
  if (!std::isfinite(static_cast<double>(ax)) || !std::isfinite(static_cast<double>(ay))) return false;
  const Extended s2 = Extended(Step) * Step;
  if (ax * s2 <= 1e-13L * (std::fabs(Extended(A.CX)) + ax) || ay * s2 <= 1e-13L * (std::fabs(Extended(A.CY)) + ay))
    return false;
  const Extended turn = 2 * PiExt;
  const Extended first = A.SA, last = first + Extended(Step) * (N - 1);
  auto addNear = [&](Extended F) {
    const auto base = static_cast<std::int64_t>(std::floor(F));
    for (std::int64_t k = base - 1; k <= base + 2; ++k)
      if (k >= 0 && k < N) Out.Index[Out.Count++] = static_cast<std::int32_t>(k);
  };
  const Extended xMax = std::atan2(qx, px), yMax = std::atan2(qy, py);
  for (const Extended peak : {xMax, xMax + PiExt, yMax, yMax + PiExt}) {
    const Extended lo = std::ceil((first - 3 * Step - peak) / turn), hi = std::floor((last + 3 * Step - peak) / turn);
    if (hi - lo > 4) return false;
    for (Extended m = lo; m <= hi; ++m) addNear((peak + m * turn - first) / Step);
  }
  Out.Index[Out.Count++] = 0;
  Out.Index[Out.Count++] = N - 1;
  std::sort(Out.Index, Out.Index + Out.Count);
  Out.Count = static_cast<std::size_t>(std::unique(Out.Index, Out.Index + Out.Count) - Out.Index);
  return true;
}

void SampledArcBounds(std::int32_t N, const TArcValues& A, double& MinX, double& MinY, double& MaxX, double& MaxY) {
  if (N < 0) throw std::range_error("arc sampling: negative count " + std::to_string(N));
  if (N == 0) return;
  const double step = SampleStep(N, A);
  const TSampledEllipse e(A);
  TBoundPicks picks;
  double x, y, t = A.SA;
  if (!BoundCandidates(N, A, e, step, picks)) {
    e.Point(t, x, y);
    WidenBounds(x, y, MinX, MinY, MaxX, MaxY);
    for (std::int32_t i = 1; i <= N - 1; ++i) {
      t += step;
      e.Point(t, x, y);
      WidenBounds(x, y, MinX, MinY, MaxX, MaxY);
    }
    return;
  }
  // The parameters are summed step by step as the sampling sums them, so that each
  // chosen sample is the very point the sampling gives.
  std::size_t next = 0;
  for (std::int32_t i = 0; i < N && next < picks.Count; ++i) {
    if (i > 0) t += step;
    if (picks.Index[next] != i) continue;
    ++next;
    e.Point(t, x, y);
    WidenBounds(x, y, MinX, MinY, MaxX, MaxY);
  }
}

TArcValues ArcOf(const TCadRec& R) { return {R.CX, R.CY, R.R, R.SA, R.EA, R.Slant, R.FlatRatio}; }
TArcValues ArcOf(const TCadPrim& P) { return {P.CX, P.CY, P.R, P.SA, P.EA, P.Slant, P.FlatRatio}; }

bool AngleIsZeroOr360(double A) {
  const Extended deg = A * RadToDeg;
  return IsEqualTol(deg, 0, 0.001L) || IsEqualTol(deg, 360, 0.001L);
}

}  // namespace

void ArcPointAt(const TCadRec& Rec, double& X, double& Y, double T) { EllipsePoint(ArcOf(Rec), T, X, Y); }

void PrimArcPointAt(const TCadPrim& Prim, double& X, double& Y, double T) { EllipsePoint(ArcOf(Prim), T, X, Y); }

void SampleArcRec(std::int32_t N, const TCadRec& Rec, TAry_Point2D& Pts) { SampleArc(N, ArcOf(Rec), Pts); }

void SamplePrimArc(std::int32_t N, const TCadPrim& Prim, TAry_Point2D& Pts) { SampleArc(N, ArcOf(Prim), Pts); }

void SamplePrimArcBounds(std::int32_t N, const TCadPrim& Prim, double& MinX, double& MinY, double& MaxX,
                         double& MaxY) {
  SampledArcBounds(N, ArcOf(Prim), MinX, MinY, MaxX, MaxY);
}

Extended DistToPrim(const TCadPrim& Prim, double PX, double PY) {
  switch (Prim.PrimKind) {
    case PrimKindPoint:
      return DistPointToPoint(Prim.X, Prim.Y, PX, PY);
    case PrimKindSegment:
      return DistPointToSegment(Prim.X1, Prim.Y1, Prim.X2, Prim.Y2, PX, PY);
    case PrimKindArc: {
      // The sampling runs from SA up to EA: an end at or below the start lies one
      // turn further on, or only the start point would be measured.
      Extended ea = Prim.EA;
      if (ea <= Prim.SA) ea += TwoPiExt;
      return DistPointToEllipseArc(Prim.CX, Prim.CY, std::fabs(Prim.R), Prim.Slant, Extended(Prim.FlatRatio) * 100,
                                   Prim.SA, ea, PX, PY);
    }
    case PrimKindBezier: {
      TPoint2D ctrl[4];
      GetPrimCtrlPoints(Prim, ctrl, 4);
      return DistToBezier(ctrl, 4, MakePoint2D(PX, PY));
    }
    default:
      return 0;
  }
}

void GetPrimEndPoints(const TCadPrim& Prim, double& X1, double& Y1, double& Z1, double& X2, double& Y2,
                      double& Z2) {
  switch (Prim.PrimKind) {
    case PrimKindPoint:
      X1 = Prim.X;
      Y1 = Prim.Y;
      Z1 = Prim.Z;
      break;
    case PrimKindSegment:
      X1 = Prim.X1;
      Y1 = Prim.Y1;
      Z1 = Prim.Z1;
      X2 = Prim.X2;
      Y2 = Prim.Y2;
      Z2 = Prim.Z2;
      break;
    case PrimKindArc: {
      TArcValues a = ArcOf(Prim);
      if (a.R < 0) {
        a.R = -a.R;
        std::swap(a.SA, a.EA);
      }
      EllipsePoint(a, a.SA, X1, Y1);
      EllipsePoint(a, a.EA, X2, Y2);
      Z1 = Prim.CZ;
      Z2 = Prim.CZ;
      break;
    }
    case PrimKindBezier:
      X1 = Prim.V[0];
      Y1 = Prim.V[1];
      X2 = Prim.V[6];
      Y2 = Prim.V[7];
      Z1 = 0;
      Z2 = 0;
      break;
    default:
      break;
  }
}

bool PrimIsClosedArc(const TCadPrim& Prim) {
  return Prim.PrimKind == PrimKindArc && AngleIsZeroOr360(Prim.SA) && AngleIsZeroOr360(Prim.EA);
}

bool BezierPrimIsStraight(const TCadPrim& Prim) {
  const double* v = Prim.V;
  return IsEqualTol(v[2], v[0], LibEpsilon) && IsEqualTol(v[3], v[1], LibEpsilon) &&
         IsEqualTol(v[4], v[6], LibEpsilon) && IsEqualTol(v[5], v[7], LibEpsilon);
}
