#include "foundation/ellipse_nearest.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Enough halvings to reach the last bit of an 80-bit value from any start interval
// the callers produce; the loop ends earlier once the midpoint stops moving.
constexpr int MaxBisections = 256;

// The root u >= z1 of (r0 z0 / (u - 1 + r0))^2 + (z1 / u)^2 = 1, where G is the left
// side's value at u = 1 less 1; u - 1 is the normal's parameter scaled by 1 / E1^2.
// The search runs on u rather than on u - 1: for a point just off the major axis the
// root lies a tiny step above z1, and only u itself keeps that step's digits (near
// u - 1 = -1 they would round away, and the nearest point with them).
Extended NormalRoot(Extended R0, Extended Z0, Extended Z1, Extended G) {
  const Extended n0 = R0 * Z0, r0m1 = R0 - 1;
  Extended u0 = Z1;
  Extended u1 = G < 0 ? 1 : std::hypot(n0, Z1);
  Extended u = 0;
  for (int i = 0; i < MaxBisections; ++i) {
    u = (u0 + u1) / 2;
    if (u == u0 || u == u1) break;
    const Extended a = n0 / (u + r0m1), b = Z1 / u;
    const Extended g = a * a + b * b - 1;
    if (g > 0)
      u0 = u;
    else if (g < 0)
      u1 = u;
    else
      break;
  }
  return u;
}

// The nearest point for E0 >= E1 > 0 and a point (Y0, Y1) with both coordinates >= 0;
// the nearest point then lies in the same quadrant.
void NearestInFirstQuadrant(Extended E0, Extended E1, Extended Y0, Extended Y1, Extended& X0, Extended& X1) {
  // Closer to the major axis than this, the point counts as on it: the root would lie
  // below what the bisection's halvings reach.
  if (Y1 > E1 * 1e-30L) {
    if (Y0 > 0) {
      const Extended z0 = Y0 / E0, z1 = Y1 / E1, g = z0 * z0 + z1 * z1 - 1;
      if (g == 0) {
        X0 = Y0;
        X1 = Y1;
        return;
      }
      const Extended r0 = (E0 / E1) * (E0 / E1);
      const Extended u = NormalRoot(r0, z0, z1, g);
      X0 = r0 * Y0 / (u + (r0 - 1));
      X1 = Y1 / u;
      return;
    }
    X0 = 0;  // on the minor axis: its end is nearest
    X1 = E1;
    return;
  }
  // On the major axis: near the centre the nearest points lie off the axis.
  const Extended numer = E0 * Y0, denom = E0 * E0 - E1 * E1;
  if (numer < denom) {
    const Extended x = numer / denom;
    X0 = E0 * x;
    X1 = E1 * std::sqrt(1 - x * x);
  } else {
    X0 = E0;
    X1 = 0;
  }
}

}  // namespace

void NearestPointOnAxisEllipse(Extended A, Extended B, Extended U, Extended V, Extended& X, Extended& Y) {
  A = std::fabs(A);
  B = std::fabs(B);
  // The larger semi-axis first, the point mirrored into the first quadrant.
  const bool swapped = B > A;
  if (swapped) {
    std::swap(A, B);
    std::swap(U, V);
  }
  const Extended y0 = std::fabs(U), y1 = std::fabs(V);
  Extended x0 = 0, x1 = 0;
  if (B == 0)
    x0 = std::min(y0, A);  // a segment (or a point) along the first axis
  else
    NearestInFirstQuadrant(A, B, y0, y1, x0, x1);
  x0 = std::copysign(x0, U);
  x1 = std::copysign(x1, V);
  if (swapped) std::swap(x0, x1);
  X = x0;
  Y = x1;
}
