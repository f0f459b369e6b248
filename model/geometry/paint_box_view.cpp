#include "model/geometry/paint_box_view.h"

#include <algorithm>
#include <limits>

#include "foundation/tolerance.h"

namespace {

// Pixels are 32-bit; a world value far off the view is held at the edge of that range.
std::int32_t ToPixel(Extended X) {
  const std::int64_t v = RoundHalfAwayFromZero(X);
  if (v == std::numeric_limits<std::int64_t>::min()) return X > 0 ? INT32_MAX : INT32_MIN;  // NaN, overflow
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t TPlainPaintBoxView::WorldToLocalX(double X) const {
  return ToPixel((Extended(X) - WorldLeft) / Scale + LocalLeft);
}

std::int32_t TPlainPaintBoxView::WorldToLocalY(double Y) const {
  return ToPixel((Extended(WorldTop) - Y) / Scale + LocalTop);
}

std::int32_t TPlainPaintBoxView::WorldToLocalLen(double L) const { return ToPixel(Extended(L) / Scale); }
