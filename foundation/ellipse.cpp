#include "foundation/ellipse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ellipse_nearest.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"

namespace {

// The sampled distances take about 3.6 samples per unit of the larger semi-axis.
// The arc distance visits its samples one by one, and a damaged or absurd radius
// (1e15, say) would make that loop run for hours, so its count is capped: up to a
// semi-axis of 1,000,000 units the samples stay 1.75 units apart, beyond it they
// spread out.
constexpr Extended kMaxEllipseSamples = 3600000;
// The whole-ellipse distance visits only the samples next to the nearest point, so
// its count follows the size much further: the cap only keeps the sample numbers
// exact in 64 bits.
constexpr Extended kMaxNearestSamples = 1e15L;
// Up to this many samples a whole turn is simply visited; beyond it the samples next
// to the nearest point decide, as many on each side as this says.
constexpr int64_t kFullScanSamples = 64;
constexpr int64_t kSamplesBesideNearest = 3;

struct Ellipse {
  Extended CX, CY, R, Tilt, Ratio;
  // The tilt's cosine and sine, taken once for the many sampled points.
  Extended CosTilt = std::cos(Tilt), SinTilt = std::sin(Tilt);
  Extended Minor() const { return R * Ratio / 100; }
  bool IsPlainCircle() const { return Tilt == 0 && Ratio == 100; }
  // An infinite or NaN axis has no outline to sample: the distances say NaN.
  bool HasFiniteAxes() const { return std::isfinite(R) && std::isfinite(Minor()); }
};

// Brings a drawing point into the ellipse frame, where the ellipse is the circle
// of radius R about C; the frame keeps straight lines, tangency and the order of
// points along a line.
void ToFrame(const Ellipse& E, Extended& X, Extended& Y) {
  if (E.Tilt != 0) {
    Extended RX = 0, RY = 0;
    RotatePointExt(X, Y, E.CX, E.CY, -E.Tilt, RX, RY);
    X = RX;
    Y = RY;
  }
  if (E.Ratio != 100) Y = E.CY + (Y - E.CY) * 100 / E.Ratio;
}

void FromFrame(const Ellipse& E, Extended& X, Extended& Y) {
  if (E.Ratio != 100) Y = E.CY + (Y - E.CY) * E.Ratio / 100;
  if (E.Tilt != 0) {
    Extended RX = 0, RY = 0;
    RotatePointExt(X, Y, E.CX, E.CY, E.Tilt, RX, RY);
    X = RX;
    Y = RY;
  }
}

void EllipsePointAt(const Ellipse& E, Extended T, Extended& X, Extended& Y) {
  const Extended Minor = E.Minor();
  const Extended CosT = std::cos(T), SinT = std::sin(T);
  X = E.CX + E.R * CosT * E.CosTilt - Minor * SinT * E.SinTilt;
  Y = E.CY + E.R * CosT * E.SinTilt + Minor * SinT * E.CosTilt;
}

// Distance from P to the ellipse point at T, the point rounded to doubles first.
Extended SampleDistance(const Ellipse& E, Extended T, Extended PX, Extended PY) {
  Extended X = 0, Y = 0;
  EllipsePointAt(E, T, X, Y);
  return DistPointToPoint(PX, PY, static_cast<double>(X), static_cast<double>(Y));
}

// Samples about 3.6 per unit of the larger semi-axis, before rounding, capped
// (a NaN radius too). A negative radius describes the same outline, so the count
// is taken from the absolute values; a negative count would step backwards for ever.
Extended RawSampleCount(const Ellipse& E, Extended Cap = kMaxEllipseSamples) {
  const Extended Count = std::max(std::fabs(E.R), std::fabs(E.Minor())) * 3.6L;
  if (!(Count < Cap)) return Cap;
  return Count;
}

// Samples in one turn: the rounded count, or one per degree when it rounds to 0.
int64_t SamplesPerTurn(int64_t Rounded) { return Rounded > 0 ? Rounded : 360; }

// The ellipse point on the ray from C towards P: the point of the line P -> C
// that lies less far along it.
int8_t RadialEllipsePoint(const Ellipse& E, Extended PX, Extended PY, Extended& X, Extended& Y) {
  return IntersectLineEllipseExt(-1, X, Y, PX, PY, E.CX, E.CY, E.CX, E.CY, E.R, E.Tilt,
                                 E.Ratio);
}

// The parameters of the ellipse points nearest to P: one, or two for an ellipse
// flattened to a segment (t and -t meet there). Count := how many.
void NearestParams(const Ellipse& E, Extended PX, Extended PY, Extended (&T)[2], int& Count) {
  // P in the ellipse's own axes: along the tilt and across it.
  const Extended DX = PX - E.CX, DY = PY - E.CY;
  const Extended Along = DX * E.CosTilt + DY * E.SinTilt, Across = -DX * E.SinTilt + DY * E.CosTilt;
  const Extended Minor = E.Minor();
  Extended X = 0, Y = 0;
  NearestPointOnAxisEllipse(E.R, Minor, Along, Across, X, Y);
  if (Minor == 0) {
    T[0] = std::acos(std::clamp(X / E.R, Extended(-1), Extended(1)));
    T[1] = -T[0];
    Count = 2;
    return;
  }
  // The point at t is (R cos t, Minor sin t) in these axes, signs of R and Minor included.
  T[0] = std::atan2(Y / Minor, X / E.R);
  Count = 1;
}

// The smallest distance from P to the samples K * 2 pi / N next to parameter T.
Extended NearestSamplesBeside(const Ellipse& E, Extended T, int64_t N, Extended PX, Extended PY) {
  Extended Turns = T / TwoPiExt;
  Turns -= std::floor(Turns);
  const int64_t Nearest = static_cast<int64_t>(std::llround(Turns * N));
  Extended Best = std::numeric_limits<Extended>::infinity();
  for (int64_t K = Nearest - kSamplesBesideNearest; K <= Nearest + kSamplesBesideNearest; ++K) {
    const int64_t Sample = ((K % N) + N) % N;
    Best = std::min(Best, SampleDistance(E, TwoPiExt * Sample / N, PX, PY));
  }
  return Best;
}

}  // namespace

// The samples lie on the grid of the whole turn; the one nearest to P is next to the
// exact nearest point (the distance has a single minimum within a few samples of it),
// so only those few are measured, whatever the size.
Extended DistPointToEllipse(Extended CX, Extended CY, Extended R, Extended Tilt, Extended Ratio,
                            Extended PX, Extended PY) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  if (E.IsPlainCircle()) return DistPointToCircle(CX, CY, R, PX, PY);
  if (!E.HasFiniteAxes()) return std::numeric_limits<Extended>::quiet_NaN();
  const int64_t N = R == 0 ? 360 : SamplesPerTurn(RoundHalfToEven(RawSampleCount(E, kMaxNearestSamples)));
  if (N <= kFullScanSamples || R == 0) {
    Extended Best = SampleDistance(E, 0, PX, PY);
    for (int64_t K = 1; K < N; ++K)
      Best = std::min(Best, SampleDistance(E, TwoPiExt * K / N, PX, PY));
    return Best;
  }
  Extended T[2];
  int Count = 0;
  NearestParams(E, PX, PY, T, Count);
  if (!std::isfinite(T[0])) return std::numeric_limits<Extended>::quiet_NaN();  // P itself is not
  Extended Best = NearestSamplesBeside(E, T[0], N, PX, PY);
  if (Count == 2) Best = std::min(Best, NearestSamplesBeside(E, T[1], N, PX, PY));
  return Best;
}

Extended DistPointToEllipseArc(Extended CX, Extended CY, Extended R, Extended Tilt,
                               Extended Ratio, Extended StartA, Extended EndA, Extended PX,
                               Extended PY) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  if (E.IsPlainCircle()) return DistPointToArc(CX, CY, R, StartA, EndA, PX, PY);
  if (!E.HasFiniteAxes()) return std::numeric_limits<Extended>::quiet_NaN();
  const int64_t N = R == 0 ? 360 : SamplesPerTurn(RoundHalfUp(RawSampleCount(E)));
  const Extended Step = TwoPiExt / N;
  // Parameters are counted from StartA rather than summed, so EndA is sampled
  // exactly when it falls on the step grid. One turn of the grid repeats the same
  // points, so a sweep of many turns (or a StartA too large for the step to move
  // it) stops after one turn instead of looping without end.
  Extended Best = SampleDistance(E, StartA, PX, PY);
  for (int64_t K = 1; K <= N; ++K) {
    const Extended T = StartA + K * Step;
    if (!(T <= EndA)) break;
    Best = std::min(Best, SampleDistance(E, T, PX, PY));
  }
  return Best;
}

int8_t IntersectLineEllipseExt(int8_t Side, Extended& X, Extended& Y, Extended X1, Extended Y1,
                               Extended X2, Extended Y2, Extended CX, Extended CY, Extended R,
                               Extended Tilt, Extended Ratio) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  ToFrame(E, X1, Y1);
  ToFrame(E, X2, Y2);
  Extended FX = 0, FY = 0;
  const int8_t Code = IntersectLineCircleExt(FX, FY, Side, X1, Y1, X2, Y2, CX, CY, R);
  if (Code == 0) return 0;
  FromFrame(E, FX, FY);
  X = FX;
  Y = FY;
  return Code;
}

int8_t IntersectLineEllipseArcExt(int8_t Side, Extended& X, Extended& Y, Extended X1,
                                  Extended Y1, Extended X2, Extended Y2, Extended CX,
                                  Extended CY, Extended R, Extended Tilt, Extended Ratio,
                                  Extended StartA, Extended EndA) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  ToFrame(E, X1, Y1);
  ToFrame(E, X2, Y2);
  // In the frame parameter angles are polar angles about C.
  Extended FX = 0, FY = 0;
  const int8_t Code = IntersectLineArcExt(FX, FY, Side, X1, Y1, X2, Y2, CX, CY, R,
                                          NormalizeAngle(StartA), NormalizeAngle(EndA));
  if (Code == 0 || Code == 3) return 0;
  FromFrame(E, FX, FY);
  X = FX;
  Y = FY;
  return Code;
}

bool IsPointOnEllipse(double CX, double CY, double R, double Tilt, double Ratio, double PX,
                      double PY) {
  const Extended A = GetLineAngle(CX, CY, PX, PY);
  double QX = 0, QY = 0;
  PolarPoint(CX, CY, A, 2 * static_cast<Extended>(R), QX, QY);
  // The point behind the centre and the point in P's direction.
  for (const int8_t Side : {int8_t(-1), int8_t(1)}) {
    Extended X = 0, Y = 0;
    if (IntersectLineEllipseExt(Side, X, Y, CX, CY, QX, QY, CX, CY, R, Tilt, Ratio) == 0)
      continue;
    if (IsEqualTol(DistPointToPoint(X, Y, PX, PY), 0, 0.01L)) return true;
  }
  return false;
}

int32_t EllipseTangentPoints(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                             Extended Tilt, Extended Ratio, Extended& X1, Extended& Y1,
                             Extended& X2, Extended& Y2) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  Extended FX = PX, FY = PY;
  ToFrame(E, FX, FY);
  const Extended M = GetLineAngle(FX, FY, CX, CY);
  const Extended D = DistPointToPoint(FX, FY, CX, CY);
  if (D < R - 1e-4L) return 0;
  if (D < R + 1e-4L) {
    X1 = PX;
    Y1 = PY;
    X2 = PX;
    Y2 = PY;
    return 1;
  }
  // Seen from P' with C straight ahead at distance D, the touching points lie
  // D cos b ahead along the tangents, b the half opening angle.
  const Extended B = std::asin(R / D);
  const Extended Ahead = D * std::cos(B) * std::cos(B);
  const Extended Across = D * std::cos(B) * std::sin(B);
  RotatePointExt(FX + Ahead, FY + Across, FX, FY, M, X1, Y1);
  RotatePointExt(FX + Ahead, FY - Across, FX, FY, M, X2, Y2);
  FromFrame(E, X1, Y1);
  FromFrame(E, X2, Y2);
  return 2;
}

void EllipseTangentFromPointNear(TLine2D& Line, Extended PX, Extended PY, Extended PickX,
                                 Extended PickY, Extended CX, Extended CY, Extended R,
                                 Extended Tilt, Extended Ratio) {
  // Without touching points (P inside) both stay P and the line has no length.
  Extended X1 = PX, Y1 = PY, X2 = PX, Y2 = PY;
  EllipseTangentPoints(PX, PY, CX, CY, R, Tilt, Ratio, X1, Y1, X2, Y2);
  const bool TakeSecond =
      DistPointToPoint(X1, Y1, PickX, PickY) >= DistPointToPoint(X2, Y2, PickX, PickY);
  Line.P1 = {static_cast<double>(PX), static_cast<double>(PY)};
  Line.P2 = TakeSecond ? TPoint2D{static_cast<double>(X2), static_cast<double>(Y2)}
                       : TPoint2D{static_cast<double>(X1), static_cast<double>(Y1)};
}

namespace {

// Line := the part of the line through (QX, QY) along (DX, DY) between the feet of
// the perpendiculars from A and B.
void FeetOnLine(TLine2D& Line, Extended QX, Extended QY, Extended DX, Extended DY, Extended AX,
                Extended AY, Extended BX, Extended BY) {
  ProjectPointOnLine(AX, AY, QX, QY, QX + DX, QY + DY, Line.P1.X, Line.P1.Y);
  ProjectPointOnLine(BX, BY, QX, QY, QX + DX, QY + DY, Line.P2.X, Line.P2.Y);
}

}  // namespace

// The tangent is taken through its touching point along its direction. Through
// its crossings with the two axis lines instead, a touching point near an axis
// puts one crossing out at 1e20 and more, where the feet lose whole units to
// rounding.
void EllipseTangentAtRadialPoint(TLine2D& Line, Extended PX, Extended PY, Extended AX,
                                 Extended AY, Extended BX, Extended BY, Extended CX, Extended CY,
                                 Extended R, Extended Tilt, Extended Ratio) {
  const Extended K = Ratio / 100;
  Extended RPX = 0, RPY = 0;
  RotatePointExt(PX, PY, CX, CY, -Tilt, RPX, RPY);
  // Q1: the circle point in P's direction; Q2: the frame image of the ellipse
  // point Q in that direction. Both are taken from the ray through C.
  Extended Q1X = RPX, Q1Y = RPY;
  IntersectLineCircleExt(Q1X, Q1Y, -1, RPX, RPY, CX, CY, CX, CY, R);
  Extended Q2X = Q1X, Q2Y = Q1Y;
  IntersectLineCircleExt(Q2X, Q2Y, -1, Q1X, CY + (Q1Y - CY) / K, CX, CY, CX, CY, R);
  // Q itself, and the tangent direction there: the circle's tangent (-v, u) at Q2
  // squeezed by the ratio.
  Extended QX = 0, QY = 0, DX = 0, DY = 0;
  RotatePointExt(Q2X, CY + (Q2Y - CY) * K, CX, CY, Tilt, QX, QY);
  RotateVecExt(-(Q2Y - CY), (Q2X - CX) * K, Tilt, DX, DY);
  FeetOnLine(Line, QX, QY, DX, DY, AX, AY, BX, BY);
}

bool EllipseTangentParallel(TLine2D& Line, Extended Dir, Extended AX, Extended AY, Extended BX,
                            Extended BY, Extended CX, Extended CY, Extended R, Extended Tilt,
                            Extended Ratio) {
  const Extended K = Ratio / 100;
  // Phi: the parameter whose tangent has direction Dir. A direction along an axis
  // divides by a zero sine or cosine; the infinities give the right arc tangent.
  const Extended O = Tilt - Dir + PiExt;
  const Extended Phi = std::atan2(K / std::sin(O), 1 / std::cos(O));
  // The touching point at Phi and, opposite it, that of the other tangent.
  Extended TX = 0, TY = 0, DX = 0, DY = 0;
  RotateVecExt(R * std::cos(Phi), R * K * std::sin(Phi), Tilt, TX, TY);
  PolarVectorExt(Dir, 1, DX, DY);
  TLine2D Candidate[2];
  FeetOnLine(Candidate[0], CX + TX, CY + TY, DX, DY, AX, AY, BX, BY);
  FeetOnLine(Candidate[1], CX - TX, CY - TY, DX, DY, AX, AY, BX, BY);
  const bool TakeSecond = DistPointToPoint(AX, AY, Candidate[0].P1.X, Candidate[0].P1.Y) >
                          DistPointToPoint(AX, AY, Candidate[1].P1.X, Candidate[1].P1.Y);
  Line = Candidate[TakeSecond ? 1 : 0];
  return true;
}

Extended EllipseTangentAngle(uint8_t Dir, Extended CX, Extended CY, Extended R, Extended Tilt,
                             Extended Ratio, Extended /*StartA*/, Extended /*EndA*/, Extended PX,
                             Extended PY) {
  if (R == 0 || Ratio == 0) return 0;
  // The chord to the ellipse point 0.018 degrees further on serves as the tangent.
  const Extended Nudge = 0.018L * PiExt / 180;
  Extended P2X = 0, P2Y = 0;
  RotatePointExt(PX, PY, CX, CY, Dir == 1 ? Nudge : -Nudge, P2X, P2Y);
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  Extended QX = PX, QY = PY;
  RadialEllipsePoint(E, P2X, P2Y, QX, QY);
  return GetLineAngle(PX, PY, QX, QY);
}

bool IsAngleInEllipseArc(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                         Extended Tilt, Extended Ratio, Extended StartA, Extended EndA) {
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  Extended SX = 0, SY = 0, EX = 0, EY = 0, QX = 0, QY = 0;
  EllipsePointAt(E, StartA, SX, SY);
  EllipsePointAt(E, EndA, EX, EY);
  if (RadialEllipsePoint(E, PX, PY, QX, QY) == 0) return false;
  // Directions taken towards the centre: all three turned by half a turn, which
  // leaves the answer as it is.
  return IsAngleInArc(GetLineAngle(QX, QY, CX, CY), GetLineAngle(SX, SY, CX, CY),
                      GetLineAngle(EX, EY, CX, CY));
}

Extended RadialDistPointToEllipseArc(Extended CX, Extended CY, Extended R, Extended Tilt,
                                     Extended Ratio, Extended StartA, Extended EndA,
                                     Extended PX, Extended PY) {
  if (IsEqualTol(PX, CX, LibEpsilon) && IsEqualTol(PY, CY, LibEpsilon)) return 0;
  const Ellipse E{CX, CY, R, Tilt, Ratio};
  Extended QX = 0, QY = 0;
  if (RadialEllipsePoint(E, PX, PY, QX, QY) != 0 &&
      IsAngleInEllipseArc(QX, QY, CX, CY, R, Tilt, Ratio, StartA, EndA))
    return DistPointToPoint(PX, PY, QX, QY);
  Extended SX = 0, SY = 0, EX = 0, EY = 0;
  EllipsePointAt(E, StartA, SX, SY);
  EllipsePointAt(E, EndA, EX, EY);
  const Extended ToStart = DistPointToPoint(PX, PY, SX, SY);
  const Extended ToEnd = DistPointToPoint(PX, PY, EX, EY);
  return ToStart < ToEnd ? ToStart : ToEnd;
}
