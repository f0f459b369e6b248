#pragma once
// World points to pixels in bulk, with the results of the view mapping's own
// conversion: a multiplication by the inverse scale instead of its division, and the
// mapping's exact conversion for the rare value that lands too near a half pixel for
// the two to be sure to agree. A fill outline of a few hundred points per shape makes
// the difference count.

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "model/geometry/paint_box_view.h"

class TPixelMapper {
public:
  explicit TPixelMapper(const TViewMapping& Mapping) : M(Mapping), Inverse(1.0 / Mapping.Scale) {}

  std::int32_t X(double X) const {
    std::int32_t pixel;
    const double q = (M.ReverseX ? M.World[2] - X : X - M.World[0]) * Inverse;
    return Round(q, q + M.Local[0], pixel) ? pixel : M.WorldToLocalX(X);
  }
  std::int32_t Y(double Y) const {
    std::int32_t pixel;
    const double q = (M.ReverseY ? M.World[3] - Y : Y - M.World[1]) * Inverse;
    return Round(q, q + M.Local[1], pixel) ? pixel : M.WorldToLocalY(Y);
  }

  // The values of the mapping that surely give pixel P: a point whose value lies in the
  // cells of the last pixel on both axes lands on that pixel again, which costs a
  // comparison instead of a rounding. Empty where the bounds of Round do not hold.
  struct TCell {
    double Lo = 1, Hi = 0;
  };
  TCell Cell(std::int32_t P) const {
    if (std::abs(P) >= (1 << 23) || std::abs(M.Local[0]) >= (1 << 22) || std::abs(M.Local[1]) >= (1 << 22)) return {};
    return {P - 0.5 + 1.2e-6, P + 0.5 - 1.2e-6};
  }
  bool InCellX(double X, const TCell& C) const {
    const double v = (M.ReverseX ? M.World[2] - X : X - M.World[0]) * Inverse + M.Local[0];
    return v > C.Lo && v < C.Hi;
  }
  bool InCellY(double Y, const TCell& C) const {
    const double v = (M.ReverseY ? M.World[3] - Y : Y - M.World[1]) * Inverse + M.Local[1];
    return v > C.Lo && v < C.Hi;
  }

private:
  // Below 2^24 pixels the product differs from the quotient by less than 2e-8 pixel, so
  // a value more than 1.1e-6 from a half rounds as the mapping rounds it. False for the
  // others (and NaN).
  static bool Round(double Q, double V, std::int32_t& Pixel) {
    return std::abs(Q) < 16777216.0 && NearestPixelSurely(V, 1.1e-6, Pixel);
  }

  const TViewMapping& M;
  double Inverse;
};
