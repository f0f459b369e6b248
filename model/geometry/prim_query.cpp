#include "model/geometry/prim_query.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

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

void SampleArc(std::int32_t N, const TArcValues& A, TAry_Point2D& Pts) {
  if (N < 0) throw std::range_error("arc sampling: negative count " + std::to_string(N));
  Pts.resize(static_cast<std::size_t>(N) + 1);
  Extended a = A.SA * RadToDeg, b = A.EA * RadToDeg;
  if (a < 0) a += 360;
  if (b < 0) b += 360;
  if (IsGreaterEqualTol(a, b, AngleTolerance)) b += 360;  // equal angles: a whole turn
  const double step = static_cast<double>((b - a) * DegToRad / (N - 1));
  // The points of EllipsePoint, with the slant's cosine and sine found once for all.
  const Extended rx = A.R, ry = Extended(A.R) * A.FlatRatio;
  const Extended cs = std::cos(Extended(A.Slant)), ss = std::sin(Extended(A.Slant));
  auto point = [&](double T, TPoint2D& P) {
    const Extended ct = std::cos(Extended(T)), st = std::sin(Extended(T));
    P.X = static_cast<double>(A.CX + rx * cs * ct - ry * ss * st);
    P.Y = static_cast<double>(A.CY + rx * ss * ct + ry * cs * st);
  };
  double t = A.SA;
  point(t, Pts[0]);
  for (std::int32_t i = 1; i <= N - 1; ++i) {
    t += step;
    point(t, Pts[i]);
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
