#include "app/window/render/circle_fill_outline.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

// How near the lanes came to a half pixel: their largest distance from their pixel,
// which decides at the end whether the processor's rounding was the mapping's.
struct TLaneRange {
  __m128d Off = _mm_setzero_pd();
};

template <bool Reverse>
__m128i AxisPixels(__m128d W, const TAxisValues& A, TLaneRange& L) {
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d d = Reverse ? _mm_sub_pd(A.Origin, W) : _mm_sub_pd(W, A.Origin);
  const __m128d v = _mm_add_pd(_mm_mul_pd(d, A.Inverse), A.Local);
  const __m128i pixel = _mm_cvtpd_epi32(v);  // to nearest, as the scalar conversion
  L.Off = _mm_max_pd(L.Off, _mm_and_pd(_mm_sub_pd(v, _mm_cvtepi32_pd(pixel)), absMask));
  return pixel;
}

// A value this far from a half pixel rounds as TPixelMapper rounds it (within the
// bounds PackedMappingFits sees to).
bool LanesRoundAsTheMapping(const TLaneRange& L) {
  double off[2];
  _mm_storeu_pd(off, L.Off);
  constexpr double margin = 0.5 - 1.1e-6;
  return std::max(off[0], off[1]) <= margin;
}

// The pixels of points of the table arrays, two at a time, with the arithmetic of
// TFillOutlineShape::At and TPixelMapper in the same order (so the same bits); the lane
// ranges collect what decides whether they hold. An unturned shape leaves out the
// terms that are zeros there (its sine of the slant): subtracting or adding a zero
// changes no value that is mapped.
template <bool ReverseX, bool ReverseY, bool Unturned>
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
      __m128d x = _mm_add_pd(CX, _mm_mul_pd(RXCS, c)), y = CY;
      if (!Unturned) {
        x = _mm_sub_pd(x, _mm_mul_pd(RYSS, s));
        y = _mm_add_pd(y, _mm_mul_pd(RXSS, c));
      }
      y = _mm_add_pd(y, _mm_mul_pd(RYCS, s));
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

// All finite, so that no lane carries a NaN; the local origin within 2^22 and every
// point's value within 2^23 pixels, where TPixelMapper trusts the processor's
// rounding. The points lie within the sum of the radii around the centre (the unit
// steps drift from the unit circle by far less than the slack allowed).
bool PackedMappingFits(const TFillOutlineShape& S, const TViewMapping& M) {
  for (double v : {S.CX, S.CY, S.RX, S.RY, S.CS, S.SS, M.World[0], M.World[1], M.World[2], M.World[3], 1.0 / M.Scale})
    if (!std::isfinite(v)) return false;
  if (std::abs(M.Local[0]) >= (1 << 22) || std::abs(M.Local[1]) >= (1 << 22)) return false;
  const double inverse = std::abs(1.0 / M.Scale), reach = (std::abs(S.RX) + std::abs(S.RY)) * 1.001;
  constexpr double limit = 8388608.0 * 0.99;
  for (int axis = 0; axis < 2; ++axis) {
    const double centre = axis == 0 ? S.CX : S.CY;
    const double far = std::max(std::abs(centre - M.World[axis]), std::abs(M.World[axis + 2] - centre));
    if (!((far + reach) * inverse + std::abs(M.Local[axis]) < limit)) return false;
  }
  return true;
}

// The pixels of the outline points with consecutive repeats left out. An unturned
// shape's X follows the cosine alone and its Y the sine alone (the other terms are
// zeros), and every step from a value to its pixel keeps order; so within a block where
// neither turns back, the pixels run in order on both axes, and a block whose two ends
// fall on one pixel holds that pixel throughout: only its first point is converted.
// False when some converted point needs the mapping's exact conversion.
template <bool ReverseX, bool ReverseY, bool Unturned>
bool PackedOutline(const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M, std::int32_t* OX,
                   std::int32_t* OY, int& Count) {
  using Steps = TFillOutlineSteps;
  constexpr int B = Steps::BlockPoints;
  TPackedMapper<ReverseX, ReverseY, Unturned> map(S, M);
  Count = 0;
  auto keep = [&](std::int32_t X, std::int32_t Y) {
    if (Count > 0 && OX[Count - 1] == X && OY[Count - 1] == Y) return;
    OX[Count] = X;
    OY[Count] = Y;
    ++Count;
  };
  std::int32_t px[FillOutlineCount], py[FillOutlineCount];
  const std::uint64_t monotone = Unturned ? T.Monotone : 0;
  if (monotone == 0) {
    map.Map(T.Cos, T.Sin, FillOutlineCount, px, py);
    for (int i = 0; i < FillOutlineCount; ++i) keep(px[i], py[i]);
    return map.Held();
  }
  constexpr int ends = int(std::extent_v<decltype(Steps::BlockCos)>);
  std::int32_t ex[ends], ey[ends];
  map.Map(T.BlockCos, T.BlockSin, ends, ex, ey);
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

template <bool Unturned>
bool PackedOutline(const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M, std::int32_t* OX,
                   std::int32_t* OY, int& Count) {
  if (M.ReverseX)
    return M.ReverseY ? PackedOutline<true, true, Unturned>(S, T, M, OX, OY, Count)
                      : PackedOutline<true, false, Unturned>(S, T, M, OX, OY, Count);
  return M.ReverseY ? PackedOutline<false, true, Unturned>(S, T, M, OX, OY, Count)
                    : PackedOutline<false, false, Unturned>(S, T, M, OX, OY, Count);
}

bool PackedOutline(const TCadRec& R, const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M,
                   std::int32_t* OX, std::int32_t* OY, int& Count) {
  return R.Slant == 0 ? PackedOutline<true>(S, T, M, OX, OY, Count) : PackedOutline<false>(S, T, M, OX, OY, Count);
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
