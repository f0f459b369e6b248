#include "model/geometry/paint_box_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/tolerance.h"
#include "model/geometry/view_pixels.h"
#include "platform/canvas.h"

namespace {

// Rounds half away from zero without the library's long double rounding and the x87
// integer conversion, which cost more than the rest of a conversion. Truncating the
// double nearest X gives an integer within one of X whose distance to X, exact in long
// double within the clamp, says the rounding: it differs from X's own truncation only
// when X lies just short of that integer, where no correction is due either.
std::int32_t ToPixel(Extended X) {
  if (std::isnan(static_cast<double>(X))) return 0;
  if (X >= MaxViewPixel) return MaxViewPixel;
  if (X <= -MaxViewPixel) return -MaxViewPixel;
  std::int32_t i = static_cast<std::int32_t>(static_cast<double>(X));
  const Extended rest = X - i;
  if (rest >= 0.5L) ++i;
  else if (rest <= -0.5L) --i;
  return i;
}

}  // namespace

std::int32_t TViewMapping::WorldToLocalX(double X) const {
  std::int32_t pixel;
  if (NearestPixelSurely(ViewQuotientX(*this, X), ViewQuotientMargin, pixel)) return pixel;
  const Extended Offset = ReverseX ? Extended(World[2]) - X : Extended(X) - World[0];
  return ToPixel(Offset / Scale + Local[0]);
}

std::int32_t TViewMapping::WorldToLocalY(double Y) const {
  std::int32_t pixel;
  if (NearestPixelSurely(ViewQuotientY(*this, Y), ViewQuotientMargin, pixel)) return pixel;
  const Extended Offset = ReverseY ? Extended(World[3]) - Y : Extended(Y) - World[1];
  return ToPixel(Offset / Scale + Local[1]);
}

std::int32_t TViewMapping::WorldToLocalLen(double L) const {
  std::int32_t pixel;
  if (NearestPixelSurely(L / Scale, ViewQuotientMargin, pixel)) return pixel;
  return ToPixel(Extended(L) / Scale);
}

double TViewMapping::LocalToWorldX(double PX) const {
  if (ReverseX) return static_cast<double>((Extended(Local[0]) - PX) * Scale + World[2]);
  return static_cast<double>((Extended(PX) - Local[0]) * Scale + World[0]);
}

double TViewMapping::LocalToWorldY(double PY) const {
  if (ReverseY) return static_cast<double>((Extended(Local[1]) - PY) * Scale + World[3]);
  return static_cast<double>((Extended(PY) - Local[1]) * Scale + World[1]);
}

double TPaintBoxView::GetWorld(int Index) const {
  if (Index < 0 || Index > 3) throw std::out_of_range("TQPaintBox.GetWorld: Index is out of range");
  return Mapping().World[Index];
}

TPlainPaintBoxView::TPlainPaintBoxView(TCanvas& Canvas, double Scale, double WorldLeft, double WorldTop)
    : Canvas(Canvas) {
  View.Scale = Scale;
  const std::int32_t Width = std::max(Canvas.Width(), 0);
  const std::int32_t Height = std::max(Canvas.Height(), 0);
  View.Local[2] = Width;
  View.Local[3] = Height;
  View.World[0] = WorldLeft;
  View.World[3] = WorldTop;
  View.World[2] = WorldLeft + Width * Scale;
  View.World[1] = WorldTop - Height * Scale;
}
