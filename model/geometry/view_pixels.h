#pragma once
// The pixels of world coordinates as TViewMapping converts them, inline for the painters
// that convert every point of a drawing: the double quotient settles nearly every value,
// and the few it cannot settle take the mapping's own conversion. Both this and the
// mapping compute the quotient here, so the two give the same pixel bit for bit.

#include <cstdint>

#include "model/geometry/paint_box_view.h"

// A quotient this far from a half rounds in double as in long double.
constexpr double ViewQuotientMargin = 1e-6;

// The pixel position of X (or Y) in double, before rounding.
inline double ViewQuotientX(const TViewMapping& View, double X) {
  return (View.ReverseX ? View.World[2] - X : X - View.World[0]) / View.Scale + View.Local[0];
}
inline double ViewQuotientY(const TViewMapping& View, double Y) {
  return (View.ReverseY ? View.World[3] - Y : Y - View.World[1]) / View.Scale + View.Local[1];
}

// TViewMapping::WorldToLocalX and WorldToLocalY.
inline std::int32_t ViewPixelX(const TViewMapping& View, double X) {
  std::int32_t pixel;
  if (NearestPixelSurely(ViewQuotientX(View, X), ViewQuotientMargin, pixel)) return pixel;
  return View.WorldToLocalX(X);
}
inline std::int32_t ViewPixelY(const TViewMapping& View, double Y) {
  std::int32_t pixel;
  if (NearestPixelSurely(ViewQuotientY(View, Y), ViewQuotientMargin, pixel)) return pixel;
  return View.WorldToLocalY(Y);
}
