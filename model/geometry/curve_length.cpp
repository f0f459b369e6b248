#include "model/geometry/curve_length.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/bezier_arc.h"

namespace {

constexpr Extended RadToDeg = 180 / PiExt;
constexpr Extended DegToRad = PiExt / 180;
// Room for the Bezier run of an arc: one piece per started 60 degrees of one turn.
constexpr int MaxArcPieces = 6;

// Arc-length element of the ellipse x^2 / A2 + y^2 / B2 = 1 along x.
Extended EllipseArcElement(Extended X, Extended A2, Extended B2) {
  const Extended den = A2 * A2 - A2 * X * X;
  if (den == 0) return 0;
  return std::sqrt((A2 * A2 - X * X * (A2 - B2)) / den);
}

}  // namespace

Extended CircleArcLength(const TCadPrim& Prim) {
  Extended sweep = (Extended(Prim.EA) - Prim.SA) * RadToDeg;
  sweep = std::fmod(sweep, Extended(360));
  if (sweep < 0) sweep += 360;
  if (IsEqualTol(sweep, 0, LibEpsilon)) sweep = 360;
  return std::fabs(Extended(Prim.R)) * TwoPiExt * sweep / 360;
}

Extended PrimArcLength(const TCadPrim& Prim) {
  if (Prim.FlatRatio == 1) return CircleArcLength(Prim);
  const Extended r = std::fabs(Extended(Prim.R));
  const Extended sweep = std::fabs(Extended(Prim.EA) - Prim.SA) * RadToDeg;
  if (IsEqualTol(sweep, 0, LibEpsilon) || IsEqualTol(sweep, 360, LibEpsilon))
    return EllipsePerimeter(r * Prim.FlatRatio, r);

  TCadPrim arc = Prim;
  arc.R = static_cast<double>(r);
  TCadPrim pieces[MaxArcPieces];
  int count = 0;
  ArcPrimToBeziers(arc, pieces, MaxArcPieces, count);
  Extended len = 0;
  for (int i = 0; i < count; ++i) {
    const double* v = pieces[i].V;
    len += BezierLength(MakePoint2D(v[0], v[1]), MakePoint2D(v[2], v[3]), MakePoint2D(v[4], v[5]),
                        MakePoint2D(v[6], v[7]), ArcLengthBezierSteps);
  }
  return len;
}

Extended EllipsePerimeter(Extended A, Extended B) {
  const Extended a2 = A * A, b2 = B * B;
  const Extended alongX = SimpsonIntegrate([=](Extended X) { return EllipseArcElement(X, a2, b2); },
                                           EllipsePerimeterSimpsonN, A / std::sqrt(Extended(2)), 0);
  const Extended alongY = SimpsonIntegrate([=](Extended Y) { return EllipseArcElement(Y, b2, a2); },
                                           EllipsePerimeterSimpsonN, B / std::sqrt(Extended(2)), 0);
  return 4 * (alongX + alongY);
}

Extended SimpsonIntegrate(const TRealFunction& F, std::int32_t N, Extended Upper, Extended Lower) {
  if (!F || N <= 0) return 0;
  const Extended s = (Upper - Lower) / (2 * Extended(N));
  Extended odd = 0, even = 0;
  for (std::int32_t i = 1; i <= 2 * N - 1; i += 2) odd += F(Lower + i * s);
  for (std::int32_t i = 2; i <= 2 * N - 2; i += 2) even += F(Lower + i * s);
  return s / 3 * (F(Lower) + 4 * odd + 2 * even + F(Upper));
}

Extended EllipseArea(Extended D1, Extended D2) { return D1 * D2 * PiExt / 4; }

Extended BezierLength(const TPoint2D& P0, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3,
                      std::int32_t Steps) {
  if (Steps <= 0) return 0;
  // The segment as a t^3 + b t^2 + c t + P0; its squared speed is a quartic in t.
  const Extended ax = Extended(P3.X) - P0.X + 3 * (Extended(P1.X) - P2.X);
  const Extended ay = Extended(P3.Y) - P0.Y + 3 * (Extended(P1.Y) - P2.Y);
  const Extended bx = 3 * (Extended(P0.X) + P2.X) - 6 * Extended(P1.X);
  const Extended by = 3 * (Extended(P0.Y) + P2.Y) - 6 * Extended(P1.Y);
  const Extended cx = 3 * (Extended(P1.X) - P0.X), cy = 3 * (Extended(P1.Y) - P0.Y);
  const Extended k4 = 9 * (ax * ax + ay * ay);
  const Extended k3 = 12 * (ax * bx + ay * by);
  const Extended k2 = 4 * (bx * bx + by * by) + 6 * (ax * cx + ay * cy);
  const Extended k1 = 4 * (bx * cx + by * cy);
  const Extended k0 = cx * cx + cy * cy;

  // Each step is measured by the speed at its middle. (Sampling the step ends by a
  // running sum of 1 / Steps is off by half a step's change of speed, one part in
  // 30,000 on an ellipse, and may even sample beyond the segment's end.)
  const Extended dt = Extended(1) / Steps;
  Extended len = 0;
  for (std::int32_t i = 1; i <= Steps; ++i) {
    const Extended t = (i - Extended(0.5)) / Steps;
    const Extended speed2 = (((k4 * t + k3) * t + k2) * t + k1) * t + k0;
    if (speed2 >= 0) len += dt * std::sqrt(speed2);
  }
  return len;
}

Extended EllipseAngleToParam(Extended A, Extended B, Extended Angle) {
  Extended deg = Angle * RadToDeg;
  if (deg < 0) deg += 360;
  Extended t = std::atan2(A * std::tan(deg * DegToRad), B) * RadToDeg;
  if (deg > 90 && deg <= 270) t += 180;
  return t * DegToRad;
}

void EllipsePointPct(double& X, double& Y, Extended T, Extended CX, Extended CY, Extended R, Extended Slant,
                     Extended MinorPct) {
  const Extended r = R * MinorPct / 100;
  const Extended ct = std::cos(T), st = std::sin(T), cs = std::cos(Slant), ss = std::sin(Slant);
  X = static_cast<double>(CX + R * ct * cs - r * st * ss);
  Y = static_cast<double>(CY + R * ct * ss + r * st * cs);
}
