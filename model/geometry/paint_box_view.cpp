#include "model/geometry/paint_box_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/tolerance.h"
#include "platform/canvas.h"

namespace {

std::int32_t ToPixel(Extended X) {
  if (std::isnan(static_cast<double>(X))) return 0;
  if (X >= MaxViewPixel) return MaxViewPixel;
  if (X <= -MaxViewPixel) return -MaxViewPixel;
  return static_cast<std::int32_t>(RoundHalfAwayFromZero(X));
}

}  // namespace

std::int32_t TViewMapping::WorldToLocalX(double X) const {
  const Extended Offset = ReverseX ? Extended(World[2]) - X : Extended(X) - World[0];
  return ToPixel(Offset / Scale + Local[0]);
}

std::int32_t TViewMapping::WorldToLocalY(double Y) const {
  const Extended Offset = ReverseY ? Extended(World[3]) - Y : Extended(Y) - World[1];
  return ToPixel(Offset / Scale + Local[1]);
}

std::int32_t TViewMapping::WorldToLocalLen(double L) const { return ToPixel(Extended(L) / Scale); }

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
