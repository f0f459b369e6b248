#include "app/window/render/circle_fill_outline.h"

#include <cmath>
#include <cstring>

#include "app/window/render/fill_outline.h"
#include "app/window/render/pixel_mapper.h"
#include "foundation/tolerance.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

void StepOutline(double SA, double EA, TFillOutlineSteps& Steps) {
  constexpr int N = FillOutlineCount;
  double a = SA * 180 / Pi, b = EA * 180 / Pi;
  if (a < 0) a += 360;
  if (b < 0) b += 360;
  if (IsGreaterEqualTol(a, b, AngleTolerance)) b += 360;  // equal angles: a whole turn
  const double step = (b - a) * Pi / 180 / (N - 1);
  const double rotC = std::cos(step), rotS = std::sin(step);
  double ct = std::cos(SA), st = std::sin(SA);
  for (int i = 0; i < N; ++i) {
    Steps.Cos[i] = ct;
    Steps.Sin[i] = st;
    const double nc = ct * rotC - st * rotS;
    st = st * rotC + ct * rotS;
    ct = nc;
  }
  Steps.Step = std::abs(step);
}

// The steps of the angle pairs met last, the oldest replaced first.
struct TStepsCache {
  static constexpr int Size = 8;
  std::uint64_t Start[Size] = {}, End[Size] = {};
  bool Used[Size] = {};
  TFillOutlineSteps Steps[Size];
  int Next = 0;
};

std::uint64_t Bits(double V) {
  std::uint64_t b;
  std::memcpy(&b, &V, sizeof b);
  return b;
}

}  // namespace

TFillOutlineShape::TFillOutlineShape(const TCadRec& R, double OffX, double OffY)
    : CX(R.CX + OffX), CY(R.CY + OffY), RX(R.R), RY(R.R * R.FlatRatio), CS(std::cos(R.Slant)),
      SS(std::sin(R.Slant)) {}

const TFillOutlineSteps& FillOutlineSteps(double StartAngle, double EndAngle) {
  static TStepsCache cache;
  const std::uint64_t s = Bits(StartAngle), e = Bits(EndAngle);
  for (int i = 0; i < TStepsCache::Size; ++i)
    if (cache.Used[i] && cache.Start[i] == s && cache.End[i] == e) return cache.Steps[i];
  const int slot = cache.Next;
  cache.Next = (slot + 1) % TStepsCache::Size;
  StepOutline(StartAngle, EndAngle, cache.Steps[slot]);
  cache.Start[slot] = s;
  cache.End[slot] = e;
  cache.Used[slot] = true;
  return cache.Steps[slot];
}

void AddFillOutlinePixels(const TCadRec& R, double OffX, double OffY, const TViewMapping& Mapping,
                          TPixelOutline& Outline) {
  const TPixelMapper view(Mapping);
  TPixelMapper::TCell cellX, cellY;
  ForEachFillOutlinePoint(R, OffX, OffY, [&](double X, double Y) {
    if (view.InCellX(X, cellX) && view.InCellY(Y, cellY)) return;  // the last pixel again
    const std::int32_t px = view.X(X), py = view.Y(Y);
    Outline.Add(px, py);
    cellX = view.Cell(px);
    cellY = view.Cell(py);
  });
}
