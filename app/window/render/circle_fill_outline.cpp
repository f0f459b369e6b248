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

int BlockEnd(int J) { return std::min((J + 1) * TFillOutlineSteps::BlockPoints, FillOutlineCount - 1); }

// Whether the values From..To never turn back (equal neighbours allowed).
bool NeverTurns(const double* V, int From, int To) {
  int dir = 0;
  for (int i = From + 1; i <= To; ++i) {
    const int d = V[i] > V[i - 1] ? 1 : V[i] < V[i - 1] ? -1 : 0;
    if (d != 0 && dir != 0 && d != dir) return false;
    if (d != 0) dir = d;
  }
  return true;
}

void MarkMonotoneBlocks(TFillOutlineSteps& Steps) {
  using T = TFillOutlineSteps;
  Steps.Monotone = 0;
  for (int j = 0; j < T::Blocks; ++j) {
    const int from = j * T::BlockPoints, to = BlockEnd(j);
    if (NeverTurns(Steps.Cos, from, to) && NeverTurns(Steps.Sin, from, to)) Steps.Monotone |= std::uint64_t(1) << j;
    Steps.BlockCos[j] = Steps.Cos[from];
    Steps.BlockSin[j] = Steps.Sin[from];
  }
  // The last end, and the padding lane of an odd count, at the last point.
  for (int k = T::Blocks; k < int(std::size(Steps.BlockCos)); ++k) {
    Steps.BlockCos[k] = Steps.Cos[FillOutlineCount - 1];
    Steps.BlockSin[k] = Steps.Sin[FillOutlineCount - 1];
  }
}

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
  MarkMonotoneBlocks(Steps);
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

// The pixels of points of the table arrays, two at a time, with the arithmetic of
// TFillOutlineShape::At and TPixelMapper in the same order (so the same bits); the lane
// ranges collect what decides whether they hold.
template <bool ReverseX, bool ReverseY>
class TPackedMapper {
public:
  TPackedMapper(const TFillOutlineShape& S, const TViewMapping& M)
      : AX(M, ReverseX, 0), AY(M, ReverseY, 1), CX(_mm_set1_pd(S.CX)), CY(_mm_set1_pd(S.CY)),
        RXCS(_mm_set1_pd(S.RX * S.CS)), RYSS(_mm_set1_pd(S.RY * S.SS)), RXSS(_mm_set1_pd(S.RX * S.SS)),
        RYCS(_mm_set1_pd(S.RY * S.CS)) {}
  // Count (even) points from Cos and Sin into PX and PY.
  void Map(const double* Cos, const double* Sin, int Count, std::int32_t* PX, std::int32_t* PY) {
    for (int i = 0; i < Count; i += 2) {
      const __m128d c = _mm_loadu_pd(Cos + i), s = _mm_loadu_pd(Sin + i);
      const __m128d x = _mm_sub_pd(_mm_add_pd(CX, _mm_mul_pd(RXCS, c)), _mm_mul_pd(RYSS, s));
      const __m128d y = _mm_add_pd(_mm_add_pd(CY, _mm_mul_pd(RXSS, c)), _mm_mul_pd(RYCS, s));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(PX + i), AxisPixels<ReverseX>(x, AX, LX));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(PY + i), AxisPixels<ReverseY>(y, AY, LY));
    }
  }
  bool Held() const { return LanesRoundAsTheMapping(LX) && LanesRoundAsTheMapping(LY); }

private:
  TAxisValues AX, AY;
  __m128d CX, CY, RXCS, RYSS, RXSS, RYCS;
  TLaneRange LX, LY;
};

// All finite, so that no lane carries a NaN past the extremes, and the local origin
// small enough for the bounds of LanesRoundAsTheMapping.
bool PackedMappingFits(const TFillOutlineShape& S, const TViewMapping& M) {
  for (double v : {S.CX, S.CY, S.RX, S.RY, S.CS, S.SS, M.World[0], M.World[1], M.World[2], M.World[3], 1.0 / M.Scale})
    if (!std::isfinite(v)) return false;
  return std::abs(M.Local[0]) < (1 << 22) && std::abs(M.Local[1]) < (1 << 22);
}

// The pixels of the outline points with consecutive repeats left out. An unturned
// shape's X follows the cosine alone and its Y the sine alone (the other terms are
// zeros), and every step from a value to its pixel keeps order; so within a block where
// neither turns back, the pixels run in order on both axes, and a block whose two ends
// fall on one pixel holds that pixel throughout: only its first point is converted.
// False when some converted point needs the mapping's exact conversion.
template <bool ReverseX, bool ReverseY>
bool PackedOutline(const TCadRec& R, const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M,
                   std::int32_t* OX, std::int32_t* OY, int& Count) {
  using Steps = TFillOutlineSteps;
  constexpr int B = Steps::BlockPoints;
  TPackedMapper<ReverseX, ReverseY> map(S, M);
  Count = 0;
  auto keep = [&](std::int32_t X, std::int32_t Y) {
    if (Count > 0 && OX[Count - 1] == X && OY[Count - 1] == Y) return;
    OX[Count] = X;
    OY[Count] = Y;
    ++Count;
  };
  std::int32_t px[FillOutlineCount], py[FillOutlineCount];
  const std::uint64_t monotone = R.Slant == 0 ? T.Monotone : 0;
  if (monotone == 0) {
    map.Map(T.Cos, T.Sin, FillOutlineCount, px, py);
    for (int i = 0; i < FillOutlineCount; ++i) keep(px[i], py[i]);
    return map.Held();
  }
  std::int32_t ex[std::size(T.BlockCos)], ey[std::size(T.BlockCos)];
  map.Map(T.BlockCos, T.BlockSin, int(std::size(T.BlockCos)), ex, ey);
  for (int j = 0; j < Steps::Blocks; ++j) {
    if ((monotone >> j & 1) && ex[j] == ex[j + 1] && ey[j] == ey[j + 1]) {
      keep(ex[j], ey[j]);
      continue;
    }
    const int from = j * B, count = std::min(B, FillOutlineCount - from);
    map.Map(T.Cos + from, T.Sin + from, count, px, py);
    for (int k = 0; k < count; ++k) keep(px[k], py[k]);
  }
  keep(ex[Steps::Blocks], ey[Steps::Blocks]);
  return map.Held();
}

bool PackedOutline(const TCadRec& R, const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M,
                   std::int32_t* OX, std::int32_t* OY, int& Count) {
  if (M.ReverseX)
    return M.ReverseY ? PackedOutline<true, true>(R, S, T, M, OX, OY, Count)
                      : PackedOutline<true, false>(R, S, T, M, OX, OY, Count);
  return M.ReverseY ? PackedOutline<false, true>(R, S, T, M, OX, OY, Count)
                    : PackedOutline<false, false>(R, S, T, M, OX, OY, Count);
}

}  // namespace

void AddFillOutlinePixels(const TCadRec& R, double OffX, double OffY, const TViewMapping& Mapping,
                          TPixelOutline& Outline) {
  static_assert(FillOutlineCount % 2 == 0 && TFillOutlineSteps::BlockPoints % 2 == 0, "points go in pairs");
  static_assert(TFillOutlineSteps::Blocks <= 64, "a bit per block");
  const TFillOutlineShape shape(R, OffX, OffY);
  std::int32_t ox[FillOutlineCount + 1], oy[FillOutlineCount + 1];
  int count = 0;
  if (PackedMappingFits(shape, Mapping) && PackedOutline(R, shape, FillOutlineSteps(R.SA, R.EA), Mapping, ox, oy, count)) {
    for (int i = 0; i < count; ++i) Outline.Add(ox[i], oy[i]);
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
