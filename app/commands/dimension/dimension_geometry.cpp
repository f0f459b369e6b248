/*
 * Places dimension lines and texts and turns lengths into values, keeping no state between calls.
 * Directions are in degrees from 0 up to but not including 360, while PolarPoint and CcwSweepDeg
 * take radians. For an orthogonal dimension, OrthoOrientation picks the side and OrthoDimLine then
 * makes the line from it.
 */
#include "app/commands/dimension/dimension_geometry.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "model/environment/number_text.h"
#include "model/geometry/env_geometry.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
double Rad(double Deg) { return Deg * Pi / 180; }
}  // namespace

// fmod keeps the sign, so -450 becomes -90 and then 270.
double Norm360Deg(double Degrees) {
  double d = std::fmod(Degrees, 360.0);
  if (d < 0) d += 360;
  return d >= 360 ? 0 : d;  // a tiny negative angle rounds up to a full turn
}

double DirectionDeg(const TPoint2D& A, const TPoint2D& B) {
  return Norm360Deg(std::atan2(B.Y - A.Y, B.X - A.X) * 180 / Pi);
}

// Shifts P1-P2 along its normal: (0,0)-(10,0) with an offset of 3 gives (0,3)-(10,3), with -3
// (0,-3)-(10,-3). A fixed length still takes its side from the cursor.
TLine2D AlignedDimLine(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Cursor, bool Fixed,
                       double FixedLength) {
  double d = Fixed ? FixedLength : DistPointToLine(Cursor.X, Cursor.Y, P1.X, P1.Y, P2.X, P2.Y);
  const double a = DirectionDeg(P1, P2);
  const double t = CornerAngleDeg(a, DirectionDeg(P1, Cursor));
  if (!(t >= 0 && t <= 180)) d = -std::fabs(d);
  TLine2D l;
  PolarPoint(P1.X, P1.Y, Rad(a + 90), d, l.P1.X, l.P1.Y);
  PolarPoint(P2.X, P2.Y, Rad(a + 90), d, l.P2.X, l.P2.Y);
  return l;
}

// Inside the points' box or diagonally off its corners the previous side is kept. For (0,0) and
// (10,5), (4,8) gives 1 and (4,2) changes nothing.
std::uint8_t OrthoOrientation(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P, std::uint8_t Previous) {
  const double minX = std::fmin(P1.X, P2.X), maxX = std::fmax(P1.X, P2.X);
  const double minY = std::fmin(P1.Y, P2.Y), maxY = std::fmax(P1.Y, P2.Y);
  std::uint8_t o = Previous;
  if (P1.X != P2.X && P.X >= minX && P.X <= maxX) {
    if (P.Y >= maxY) o = 1;
    if (P.Y <= minY) o = 2;
  }
  if (P1.Y != P2.Y && P.Y >= minY && P.Y <= maxY) {
    if (P.X <= minX) o = 3;
    if (P.X >= maxX) o = 4;
  }
  return o;
}

TLine2D OrthoDimLine(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P, std::uint8_t Orientation) {
  if (Orientation == 3 || Orientation == 4) return {{P.X, P1.Y}, {P.X, P2.Y}};
  return {{P1.X, P.Y}, {P2.X, P.Y}};
}

void LinearSides(const TLine2D& DimLine, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3, double& S1,
                 double& S2) {
  const double b = DirectionDeg(DimLine.P1, DimLine.P2);
  auto side = [&](const TPoint2D& P) {
    const double t = CornerAngleDeg(b, DirectionDeg(P, P3));
    return t >= 0 && t <= 180 ? -1.0 : 1.0;
  };
  S1 = side(P1);
  S2 = side(P2);
}

// A length of 20 at scale 1/100 with unit 1 gives 2000. A zero or non-finite scale, a zero
// denominator or an overflow returns false with Value 0.
bool DimensionValue(double Length, double Scale, std::int32_t Den, double Unit, double& Value) {
  Value = 0;
  if (Den == 0 || !(Scale != 0) || !std::isfinite(Scale)) return false;
  const double v = Length * double(Den) * Unit / Scale;
  if (!std::isfinite(v)) return false;
  Value = v;
  return true;
}

std::string DimensionValueText(double Value, std::uint8_t Keta, bool Commas, std::uint8_t Rounding, bool ZeroPad) {
  std::string whole, fraction;
  FormatNumberParts(Keta, Commas, Rounding, Value, ZeroPad, whole, fraction);
  return whole + fraction;
}

// With R 10 and width 4, a point at distance 12 moves out to 14, one at 7 puts the text at the
// centre and one at 5 uses OnCircle.
TRadiusTextPlace RadiusTextPlace(const TPoint2D& C, double R, const TPoint2D& P, const TPoint2D& OnCircle,
                                 double TextWidth) {
  const double d = std::hypot(P.X - C.X, P.Y - C.Y);
  TRadiusTextPlace place;
  if (d > R) {
    place.Case = 1;
    place.Text = P;
    if (d <= R + TextWidth) {
      const double a = std::atan2(P.Y - C.Y, P.X - C.X);
      place.Text = {C.X + (R + TextWidth) * std::cos(a), C.Y + (R + TextWidth) * std::sin(a)};
    }
  } else if (d > R - TextWidth) {
    place.Case = 2;
    place.Text = C;
  } else {
    place.Case = 3;
    place.Text = OnCircle;
  }
  return place;
}

// From 350 to 10 degrees the end becomes 370 and the sweep 20. Equal angles give 0, not a full
// turn.
double CcwSweepDeg(double StartRad, double EndRad) {
  const double a1 = Norm360Deg(StartRad * 180 / Pi);
  double a2 = Norm360Deg(EndRad * 180 / Pi);
  if (a1 > a2) a2 += 360;
  return a2 - a1;
}
