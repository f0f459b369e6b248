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

// The longest stretches from point 0 on where V never turns back, one after the other.
TFillOutlineSteps::TRuns MonotoneRuns(const double* V) {
  using TRuns = TFillOutlineSteps::TRuns;
  TRuns runs;
  int dir = 0;
  for (int i = 1; i < FillOutlineCount; ++i) {
    const int d = V[i] > V[i - 1] ? 1 : V[i] < V[i - 1] ? -1 : 0;
    if (d != 0 && dir != 0 && d != dir) {  // point i - 1 ends a run
      if (runs.Count + 1 == TRuns::MaxRuns) return {};
      runs.Turn[++runs.Count] = std::uint8_t(i - 1);
    }
    if (d != 0) dir = d;
  }
  runs.Turn[++runs.Count] = std::uint8_t(FillOutlineCount - 1);
  for (int r = 0; r < runs.Count; ++r) {
    const int from = runs.Turn[r], to = runs.Turn[r + 1];
    runs.Rising[r] = V[to] < V[from] ? -1 : 1;
    int i = from;
    for (int b = 0; b <= TRuns::Buckets; ++b) {
      const double edge = -1 + 2.0 * b / TRuns::Buckets;
      while (i < to && runs.Rising[r] * V[i] < edge) ++i;
      runs.Find[r][b] = std::uint8_t(i);
    }
  }
  return runs;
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
  Steps.CosRuns = MonotoneRuns(Steps.Cos);
  Steps.SinRuns = MonotoneRuns(Steps.Sin);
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

// The cosine of a zero slant is 1 and its sine the zero itself, exactly.
TFillOutlineShape::TFillOutlineShape(const TCadRec& R, double OffX, double OffY)
    : CX(R.CX + OffX), CY(R.CY + OffY), RX(R.R), RY(R.R * R.FlatRatio), CS(R.Slant == 0 ? 1 : std::cos(R.Slant)),
      SS(R.Slant == 0 ? R.Slant : std::sin(R.Slant)) {}

const TFillOutlineSteps& FillOutlineSteps(double StartAngle, double EndAngle) {
  thread_local TStepsCache cache;  // a thread's own: bands are painted on several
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
  // An infinity or NaN among the values makes their sum one too, so a finite sum
  // vouches for each (values so big that the sum overflows are only turned away).
  const double inverse = 1.0 / M.Scale;
  const double sum = S.CX + S.CY + S.RX + S.RY + S.CS + S.SS + M.World[0] + M.World[1] + M.World[2] + M.World[3];
  if (!std::isfinite(sum + inverse)) return false;
  if (std::abs(M.Local[0]) >= (1 << 22) || std::abs(M.Local[1]) >= (1 << 22)) return false;
  const double reach = (std::abs(S.RX) + std::abs(S.RY)) * 1.001;
  constexpr double limit = 8388608.0 * 0.99;
  for (int axis = 0; axis < 2; ++axis) {
    const double centre = axis == 0 ? S.CX : S.CY;
    const double far = std::max(std::abs(centre - M.World[axis]), std::abs(M.World[axis + 2] - centre));
    if (!((far + reach) * std::abs(inverse) + std::abs(M.Local[axis]) < limit)) return false;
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

// One axis of an unturned shape: the pixel of a table value, the centre plus the
// radius times the value mapped with the arithmetic of TPixelMapper. A reversed axis
// negates the inverse scale instead of the difference: rounding to nearest is symmetric,
// so (W - Origin) * -Inverse is the very double (Origin - W) * Inverse (but for the sign
// of a zero, which adding the local origin drops).
class TAxisPixels {
public:
  TAxisPixels(double Centre, double Radius, const TViewMapping& M, int Axis, bool Reverse)
      : Centre(Centre), Radius(Radius), Origin(Reverse ? M.World[Axis + 2] : M.World[Axis]),
        Inverse(Reverse ? -(1.0 / M.Scale) : 1.0 / M.Scale), Local(double(M.Local[Axis])),
        Offset((Centre - Origin) * Inverse + Local), PerPixel(1 / (Radius * Inverse)) {}
  std::int32_t operator()(double Unit, double& Off) const {
    const double v = (Centre + Radius * Unit - Origin) * Inverse + Local;
    const std::int32_t pixel = _mm_cvtsd_si32(_mm_set_sd(v));  // to nearest, as TPixelMapper
    Off = std::max(Off, std::abs(v - pixel));
    return pixel;
  }
  // The pixels of the table values A and B in one go, with the arithmetic above lane by
  // lane (so the same bits, and the same rounding to nearest): B's pixel, and A's into
  // PixelA.
  std::int32_t Pair(double A, double B, std::int32_t& PixelA, double& Off) const {
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d u = _mm_set_pd(B, A);
    const __m128d v = _mm_add_pd(
        _mm_mul_pd(_mm_sub_pd(_mm_add_pd(Packed.Centre, _mm_mul_pd(Packed.Radius, u)), Packed.Origin), Packed.Inverse),
        Packed.Local);
    const __m128i pixels = _mm_cvtpd_epi32(v);
    const __m128d off = _mm_and_pd(_mm_sub_pd(v, _mm_cvtepi32_pd(pixels)), absMask);
    Off = std::max(Off, _mm_cvtsd_f64(_mm_max_sd(off, _mm_unpackhi_pd(off, off))));
    PixelA = _mm_cvtsi128_si32(pixels);
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 1));
  }
  // Near the table value where the pixel value is V (a guess: not the arithmetic above).
  double UnitNear(double V) const { return (V - Offset) * PerPixel; }
  // Whether a value's largest distance Off from its pixel lets the processor's rounding
  // be the mapping's (within the bounds PackedMappingFits sees to).
  static bool Held(double Off) { return Off <= 0.5 - 1.1e-6; }

private:
  double Centre, Radius, Origin, Inverse, Local, Offset, PerPixel;
  struct {
    __m128d Centre, Radius, Origin, Inverse, Local;
  } Packed{_mm_set1_pd(Centre), _mm_set1_pd(Radius), _mm_set1_pd(Origin), _mm_set1_pd(Inverse), _mm_set1_pd(Local)};
};

// Where an axis's pixel changes along the outline: from point At on it is Pixel.
struct TPixelChange {
  int At;
  std::int32_t Pixel;
};

// The most pixel changes an axis may have for the runs to be cheaper than the blocks.
constexpr int MaxAxisChanges = 16;

// The changes of one axis's pixel along one run of the table values V.
class TRunChanges {
public:
  TRunChanges(const double* V, const TFillOutlineSteps::TRuns& Runs, int Run, const TAxisPixels& Pixel)
      : V(V), Find(Runs.Find[Run]), Rising(Runs.Rising[Run]), From(Runs.Turn[Run]), To(Runs.Turn[Run + 1]),
        Pixel(Pixel) {}

  // The changes between the pixels PFrom and PTo of the run's ends. Along a run the
  // pixels follow the table values in order (each step from a value to its pixel keeps
  // order), so each pixel on the way is first reached at one point: the one after the
  // last point short of it. Every point between two changes then lies between two
  // converted points of one pixel, and so has that pixel, and a value as far from the
  // half pixels as theirs. Off collects the distances of the values converted.
  void Add(std::int32_t PFrom, std::int32_t PTo, TPixelChange*& Out, double& Off) const {
    const int dir = PTo > PFrom ? 1 : -1;
    int last = From;  // a point short of the next pixel
    std::int32_t reached = PFrom;
    while (dir * (PTo - reached) > 0) {
      const std::int32_t next = reached + dir;
      // The guess and the point before it are converted together; the point before
      // lies in the run too (Near keeps after Last), so it adds to Off only what a
      // value of the run may add, and V[To]'s pixel is PTo.
      int at = Near(next - 0.5 * dir, last);
      std::int32_t before;
      reached = Pixel.Pair(V[at - 1], V[at], before, Off);
      if (dir * (reached - next) >= 0) {
        // The guess reached the pixel: step back while the point before reaches it too.
        if (at - 1 > last && dir * (before - next) >= 0) {
          reached = before;
          --at;
          while (at - 1 > last) {
            const std::int32_t p = Pixel(V[at - 1], Off);
            if (dir * (p - next) < 0) break;
            reached = p;
            --at;
          }
        }
      } else {
        do reached = PixelAt(++at, PTo, Off);
        while (dir * (reached - next) < 0);
      }
      *Out++ = {at, reached};
      last = at;
    }
  }

private:
  std::int32_t PixelAt(int At, std::int32_t PTo, double& Off) const { return At == To ? PTo : Pixel(V[At], Off); }

  // A point after Last near where the pixel value passes V: the first whose table value
  // passes the guessed one, found from the run's buckets (a guess, which Add corrects).
  int Near(double Value, int Last) const {
    using TRuns = TFillOutlineSteps::TRuns;
    const double w = Rising * Pixel.UnitNear(Value);
    const double b = (w + 1) * (TRuns::Buckets / 2);
    int i = b >= 0 ? Find[b < TRuns::Buckets ? int(b) : TRuns::Buckets] : From;
    while (i < To && Rising * V[i] < w) ++i;
    return std::min(std::max(i, Last + 1), To);
  }

  const double* V;
  const std::uint8_t* Find;
  double Rising;
  int From, To;
  const TAxisPixels& Pixel;
};

// The pixel of point 0 and the changes after it of an axis whose table values are V,
// ended by one at FillOutlineCount, and the least and greatest pixel of the axis: along
// each run the pixels lie between those of its ends, so the ends hold them. False when
// the axis turns back too often, changes pixel too often, or some value converted needs
// the mapping's exact conversion.
bool AxisChanges(const double* V, const TFillOutlineSteps::TRuns& Runs, const TAxisPixels& Pixel, std::int32_t& First,
                 TPixelChange* Out, std::int32_t& Lo, std::int32_t& Hi) {
  if (Runs.Count == 0) return false;
  std::int32_t ends[TFillOutlineSteps::TRuns::MaxRuns + 1];
  double off = 0;
  ends[0] = Lo = Hi = Pixel(V[0], off);
  int changes = 0;
  for (int r = 1; r <= Runs.Count; ++r) {
    ends[r] = Pixel(V[Runs.Turn[r]], off);
    changes += std::abs(ends[r] - ends[r - 1]);
    Lo = std::min(Lo, ends[r]);
    Hi = std::max(Hi, ends[r]);
  }
  if (changes > MaxAxisChanges) return false;
  First = ends[0];
  for (int r = 0; r < Runs.Count; ++r)
    if (ends[r] != ends[r + 1]) TRunChanges(V, Runs, r, Pixel).Add(ends[r], ends[r + 1], Out, off);
  Out->At = FillOutlineCount;
  return TAxisPixels::Held(off);
}

// The pixels of a small unturned shape's outline with consecutive repeats left out: its
// X follows the cosine alone and its Y the sine alone (the other terms are zeros, as in
// PackedOutline), so each axis's changes are found on its own, and the outline is the
// pixel of point 0 followed by one pixel at each point where either axis changes. False
// when the shape is too big for this, or some converted point needs the mapping's exact
// conversion.
bool RunOutline(const TFillOutlineShape& S, const TFillOutlineSteps& T, const TViewMapping& M, TPixelOutline& Outline) {
  TAxisPixels pixelX(S.CX, S.RX * S.CS, M, 0, M.ReverseX), pixelY(S.CY, S.RY * S.CS, M, 1, M.ReverseY);
  TPixelChange changesX[MaxAxisChanges + 1], changesY[MaxAxisChanges + 1];
  std::int32_t x = 0, y = 0;
  TCanvasRect bounds;
  if (!AxisChanges(T.Cos, T.CosRuns, pixelX, x, changesX, bounds.Left, bounds.Right) ||
      !AxisChanges(T.Sin, T.SinRuns, pixelY, y, changesY, bounds.Top, bounds.Bottom))
    return false;
  // Each change changes an axis's pixel, so no point equals the one before it.
  TCanvasPoint points[2 * MaxAxisChanges + 1];
  int count = 0;
  points[count++] = {x, y};
  const TPixelChange *cx = changesX, *cy = changesY;
  while (cx->At < FillOutlineCount || cy->At < FillOutlineCount) {
    const int at = std::min(cx->At, cy->At);
    if (cx->At == at) x = (cx++)->Pixel;
    if (cy->At == at) y = (cy++)->Pixel;
    points[count++] = {x, y};
  }
  Outline.AddChanging(points, std::size_t(count), bounds);
  return true;
}

}  // namespace

void AddFillOutlinePixels(const TCadRec& R, double OffX, double OffY, const TViewMapping& Mapping,
                          TPixelOutline& Outline) {
  static_assert(FillOutlineCount % 2 == 0 && TFillOutlineSteps::BlockPoints % 2 == 0, "points go in pairs");
  static_assert(TFillOutlineSteps::Blocks <= 64, "a bit per block");
  const TFillOutlineShape shape(R, OffX, OffY);
  if (PackedMappingFits(shape, Mapping)) {
    const TFillOutlineSteps& steps = FillOutlineSteps(R.SA, R.EA);
    if (R.Slant == 0 && RunOutline(shape, steps, Mapping, Outline)) return;
    std::int32_t ox[FillOutlineCount + 1], oy[FillOutlineCount + 1];
    int count = 0;
    if (PackedOutline(R, shape, steps, Mapping, ox, oy, count)) {
      for (int i = 0; i < count; ++i) Outline.Add(ox[i], oy[i]);
      return;
    }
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
