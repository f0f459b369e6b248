#include "app/window/render/circle_fill_outline.h"

#include <emmintrin.h>

#include <algorithm>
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

namespace {

// One axis of the mapping as TPixelMapper computes it: (X - World[0]) or, reversed,
// (World[2] - X), times the inverse scale, plus the local origin.
struct TAxisValues {
  __m128d Origin, Inverse, Local;
  TAxisValues(const TViewMapping& M, bool Reverse, int Axis)
      : Origin(_mm_set1_pd(Reverse ? M.World[Axis + 2] : M.World[Axis])), Inverse(_mm_set1_pd(1.0 / M.Scale)),
        Local(_mm_set1_pd(double(M.Local[Axis]))) {}
};

// What the lanes met: their largest distance from their pixel and the extremes of their
// values, which decide at the end whether the processor's rounding was the mapping's.
struct TLaneRange {
  __m128d Off = _mm_setzero_pd(), Low = _mm_setzero_pd(), High = _mm_setzero_pd();
};

template <bool Reverse>
__m128i AxisPixels(__m128d W, const TAxisValues& A, TLaneRange& L) {
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d d = Reverse ? _mm_sub_pd(A.Origin, W) : _mm_sub_pd(W, A.Origin);
  const __m128d v = _mm_add_pd(_mm_mul_pd(d, A.Inverse), A.Local);
  const __m128i pixel = _mm_cvtpd_epi32(v);  // to nearest, as the scalar conversion
  L.Off = _mm_max_pd(L.Off, _mm_and_pd(_mm_sub_pd(v, _mm_cvtepi32_pd(pixel)), absMask));
  L.Low = _mm_min_pd(L.Low, v);
  L.High = _mm_max_pd(L.High, v);
  return pixel;
}

bool LanesRoundAsTheMapping(const TLaneRange& L) {
  double off[2], low[2], high[2];
  _mm_storeu_pd(off, L.Off);
  _mm_storeu_pd(low, L.Low);
  _mm_storeu_pd(high, L.High);
  // Values within 2^23 with a local origin within 2^22 keep the products within 2^24,
  // where TPixelMapper trusts the processor's rounding; so does a value this far from
  // a half pixel.
  constexpr double limit = 8388608.0, margin = 0.5 - 1.1e-6;
  return std::max(off[0], off[1]) <= margin && std::min(low[0], low[1]) > -limit &&
         std::max(high[0], high[1]) < limit;
}

// Every outline point's pixel two at a time, with the arithmetic of
// TFillOutlineShape::At and TPixelMapper in the same order (so the same bits); false
// when some point needs the mapping's exact conversion.
template <bool ReverseX, bool ReverseY>
bool PackedOutlinePixels(const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M,
                         std::int32_t* PX, std::int32_t* PY) {
  const TAxisValues ax(M, ReverseX, 0), ay(M, ReverseY, 1);
  const __m128d cx = _mm_set1_pd(S.CX), cy = _mm_set1_pd(S.CY);
  const __m128d rxcs = _mm_set1_pd(S.RX * S.CS), ryss = _mm_set1_pd(S.RY * S.SS);
  const __m128d rxss = _mm_set1_pd(S.RX * S.SS), rycs = _mm_set1_pd(S.RY * S.CS);
  TLaneRange lx, ly;
  for (int i = 0; i < FillOutlineCount; i += 2) {
    const __m128d c = _mm_loadu_pd(T.Cos + i), s = _mm_loadu_pd(T.Sin + i);
    const __m128d x = _mm_sub_pd(_mm_add_pd(cx, _mm_mul_pd(rxcs, c)), _mm_mul_pd(ryss, s));
    const __m128d y = _mm_add_pd(_mm_add_pd(cy, _mm_mul_pd(rxss, c)), _mm_mul_pd(rycs, s));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(PX + i), AxisPixels<ReverseX>(x, ax, lx));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(PY + i), AxisPixels<ReverseY>(y, ay, ly));
  }
  return LanesRoundAsTheMapping(lx) && LanesRoundAsTheMapping(ly);
}

bool PackedOutlinePixels(const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M,
                         std::int32_t* PX, std::int32_t* PY) {
  // All finite, so that no lane carries a NaN past the extremes.
  for (double v : {S.CX, S.CY, S.RX, S.RY, S.CS, S.SS, M.World[0], M.World[1], M.World[2], M.World[3], 1.0 / M.Scale})
    if (!std::isfinite(v)) return false;
  if (std::abs(M.Local[0]) >= (1 << 22) || std::abs(M.Local[1]) >= (1 << 22)) return false;
  if (M.ReverseX)
    return M.ReverseY ? PackedOutlinePixels<true, true>(S, T, M, PX, PY) : PackedOutlinePixels<true, false>(S, T, M, PX, PY);
  return M.ReverseY ? PackedOutlinePixels<false, true>(S, T, M, PX, PY) : PackedOutlinePixels<false, false>(S, T, M, PX, PY);
}

}  // namespace

void AddFillOutlinePixels(const TCadRec& R, double OffX, double OffY, const TViewMapping& Mapping,
                          TPixelOutline& Outline) {
  static_assert(FillOutlineCount % 2 == 0, "the points go two at a time");
  const TFillOutlineShape shape(R, OffX, OffY);
  std::int32_t px[FillOutlineCount], py[FillOutlineCount];
  if (PackedOutlinePixels(shape, FillOutlineSteps(R.SA, R.EA), Mapping, px, py)) {
    std::int32_t lastX = px[0], lastY = py[0];
    Outline.Add(lastX, lastY);
    for (int i = 1; i < FillOutlineCount; ++i) {
      if (px[i] == lastX && py[i] == lastY) continue;
      lastX = px[i];
      lastY = py[i];
      Outline.Add(lastX, lastY);
    }
    return;
  }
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
