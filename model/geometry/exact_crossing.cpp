#include "model/geometry/exact_crossing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxNewtonSteps = 12;
// The step that counts as settled, relative to the curves' size and the coordinates,
// and the distance from the estimate the crossing may lie at, relative to the size:
// the pieces stray from the ellipse by under 1e-4 of its radius, so a crossing much
// farther off is another one.
constexpr Extended SettledStep = 1e-15L;
constexpr Extended MaxMove = 1e-3L;
// A parameter slightly outside a Bezier's 0..1 still belongs to it: the estimate
// itself may lie there by rounding.
constexpr Extended BezierParamSlack = 1e-9L;

}  // namespace

TExactCurve TExactCurve::OfArc(const TCadPrim& Arc) {
  TExactCurve c;
  c.IsArc = true;
  c.CX = Arc.CX;
  c.CY = Arc.CY;
  c.R = Arc.R;
  c.Minor = static_cast<Extended>(Arc.R) * Arc.FlatRatio;
  c.Cos = std::cos(static_cast<Extended>(Arc.Slant));
  c.Sin = std::sin(static_cast<Extended>(Arc.Slant));
  c.SizeOf = std::max(std::fabs(c.R), std::fabs(c.Minor));
  return c;
}

TExactCurve TExactCurve::OfBezier(const TPoint2D (&Ctrl)[4]) {
  TExactCurve c;
  Extended minX = Ctrl[0].X, maxX = Ctrl[0].X, minY = Ctrl[0].Y, maxY = Ctrl[0].Y;
  for (int i = 0; i < 4; ++i) {
    c.Ctrl[i] = Ctrl[i];
    minX = std::min<Extended>(minX, Ctrl[i].X);
    maxX = std::max<Extended>(maxX, Ctrl[i].X);
    minY = std::min<Extended>(minY, Ctrl[i].Y);
    maxY = std::max<Extended>(maxY, Ctrl[i].Y);
  }
  c.SizeOf = std::hypot(maxX - minX, maxY - minY);
  return c;
}

void TExactCurve::At(Extended T, Extended& X, Extended& Y, Extended& DX, Extended& DY) const {
  if (IsArc) {
    const Extended ct = std::cos(T), st = std::sin(T);
    X = CX + R * ct * Cos - Minor * st * Sin;
    Y = CY + R * ct * Sin + Minor * st * Cos;
    DX = -R * st * Cos - Minor * ct * Sin;
    DY = -R * st * Sin + Minor * ct * Cos;
    return;
  }
  const Extended u = 1 - T;
  const Extended b0 = u * u * u, b1 = 3 * T * u * u, b2 = 3 * T * T * u, b3 = T * T * T;
  X = b0 * Ctrl[0].X + b1 * Ctrl[1].X + b2 * Ctrl[2].X + b3 * Ctrl[3].X;
  Y = b0 * Ctrl[0].Y + b1 * Ctrl[1].Y + b2 * Ctrl[2].Y + b3 * Ctrl[3].Y;
  // The derivative: three times the quadratic on the control point differences.
  const Extended d0 = 3 * u * u, d1 = 6 * T * u, d2 = 3 * T * T;
  DX = d0 * (Ctrl[1].X - Ctrl[0].X) + d1 * (Ctrl[2].X - Ctrl[1].X) + d2 * (Ctrl[3].X - Ctrl[2].X);
  DY = d0 * (Ctrl[1].Y - Ctrl[0].Y) + d1 * (Ctrl[2].Y - Ctrl[1].Y) + d2 * (Ctrl[3].Y - Ctrl[2].Y);
}

Extended TExactCurve::StartParam(Extended X, Extended Y, Extended Given) const {
  if (!IsArc) return Given;
  // In the ellipse's own axes the point is (R cos t, Minor sin t).
  const Extended dx = X - CX, dy = Y - CY;
  const Extended along = dx * Cos + dy * Sin, across = -dx * Sin + dy * Cos;
  return std::atan2(across / Minor, along / R);
}

bool TExactCurve::Holds(Extended T) const {
  return IsArc || (T >= -BezierParamSlack && T <= 1 + BezierParamSlack);
}

bool RefineCrossing(const TExactCurve& A, Extended TA, const TExactCurve& B, Extended TB, Extended& X, Extended& Y) {
  const Extended size = std::max(A.Size(), B.Size());
  if (!(size > 0) || !std::isfinite(size) || !std::isfinite(TA) || !std::isfinite(TB)) return false;
  // Newton's method on A(ta) - B(tb) = 0, two equations in the two parameters.
  Extended ax = 0, ay = 0;
  bool settled = false;
  for (int step = 0; step < MaxNewtonSteps && !settled; ++step) {
    Extended adx, ady, bx, by, bdx, bdy;
    A.At(TA, ax, ay, adx, ady);
    B.At(TB, bx, by, bdx, bdy);
    const Extended fx = ax - bx, fy = ay - by;
    const Extended det = bdx * ady - adx * bdy;  // of the Jacobian [A' | -B']
    if (det == 0 || !std::isfinite(det)) return false;
    const Extended dta = (bdx * fy - bdy * fx) / det;
    const Extended dtb = (adx * fy - ady * fx) / det;
    TA -= dta;
    TB -= dtb;
    // Far from the origin the coordinates themselves limit the precision.
    const Extended reach = size + std::fabs(ax) + std::fabs(ay);
    settled = std::hypot(dta * std::hypot(adx, ady), dtb * std::hypot(bdx, bdy)) <= SettledStep * reach;
  }
  Extended dx, dy;
  A.At(TA, ax, ay, dx, dy);
  if (!settled || !A.Holds(TA) || !B.Holds(TB) || !std::isfinite(ax) || !std::isfinite(ay)) return false;
  if (std::hypot(ax - X, ay - Y) > MaxMove * size) return false;
  X = ax;
  Y = ay;
  return true;
}
