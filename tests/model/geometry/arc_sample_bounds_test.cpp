// The bounds of an arc's samples found from the few samples that can hold them, against
// the bounds of every sample (the routine the extents used before): equal bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/geometry/prim_query.h"

namespace {

constexpr double kBoundsPi = 3.14159265358979323846;

TCadPrim BoundsArc(double CX, double CY, double R, double SA, double EA, double Ratio, double Slant) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = CX;
  p.CY = CY;
  p.R = R;
  p.SA = SA;
  p.EA = EA;
  p.FlatRatio = Ratio;
  p.Slant = Slant;
  return p;
}

// Smallest X, smallest Y, largest X, largest Y, in the order SamplePrimArcBounds takes them.
struct TBoundsFour {
  double V[4];
};

// The reference: every one of the N samples looked at.
TBoundsFour BoundsOfEverySample(std::int32_t N, const TCadPrim& P) {
  // The box starts inside out, so the first ordinary sample replaces all four values. With no
  // samples, or with NaN coordinates, which fail every comparison, the start values remain;
  // BoundsOfChosenSamples must therefore start from the same ones.
  TBoundsFour b{{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0}};
  TAry_Point2D pts;
  SamplePrimArc(N, P, pts);
  for (std::int32_t i = 0; i < N; ++i) {
    const TPoint2D& q = pts[static_cast<std::size_t>(i)];
    // Strict comparisons keep the first of equal values. That matters for 0 and -0, which compare
    // equal but differ in their bits.
    if (q.X < b.V[0]) b.V[0] = q.X;
    if (q.Y < b.V[1]) b.V[1] = q.Y;
    if (q.X > b.V[2]) b.V[2] = q.X;
    if (q.Y > b.V[3]) b.V[3] = q.Y;
  }
  return b;
}

TBoundsFour BoundsOfChosenSamples(std::int32_t N, const TCadPrim& P) {
  TBoundsFour b{{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0}};
  // The bounds are widened in place, so they must be set before the call.
  SamplePrimArcBounds(N, P, b.V[0], b.V[1], b.V[2], b.V[3]);
  return b;
}

::testing::AssertionResult SameBits(std::int32_t N, const TCadPrim& P) {
  const TBoundsFour want = BoundsOfEverySample(N, P), got = BoundsOfChosenSamples(N, P);
  // Comparing bytes allows no rounding difference at all, and it also tells 0 from -0.
  if (std::memcmp(want.V, got.V, sizeof want.V) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "N " << N << " centre " << P.CX << "," << P.CY << " R " << P.R << " SA "
                                       << P.SA << " EA " << P.EA << " ratio " << P.FlatRatio << " slant " << P.Slant
                                       << ": want " << want.V[0] << " " << want.V[1] << " " << want.V[2] << " "
                                       << want.V[3] << " got " << got.V[0] << " " << got.V[1] << " " << got.V[2]
                                       << " " << got.V[3];
}

TEST(ArcSampleBounds, NamedArcsGiveTheBoundsOfEverySample) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Bounds can come from the ends or from a peak between them. The sweep 0.1 to 1.4 stays below
  // pi/2 and has only its ends, while the 3e-9 wide one has the axis inside it. With the centre at
  // 3e9, -3e9 the smallest X and the largest Y keep their start values.
  const struct {
    const char* Name;
    TCadPrim P;
  } cases[] = {
      {"full circle", BoundsArc(10, 20, 5, 0, 0, 1, 0)},
      {"full circle, start at 2*pi", BoundsArc(10, 20, 5, 2 * kBoundsPi, 2 * kBoundsPi, 1, 0)},
      {"quarter through no axis", BoundsArc(0, 0, 100, 0.1, 1.4, 1, 0)},
      {"half over the top", BoundsArc(-3, 7, 2, 0, kBoundsPi, 1, 0)},
      {"end before start wraps", BoundsArc(0, 0, 1, 5, 1, 1, 0)},
      {"negative angles", BoundsArc(0, 0, 1, -1, -0.2, 1, 0)},
      {"slanted ellipse", BoundsArc(1e4, -2e4, 300, 0.3, 5.9, 0.25, 0.7)},
      {"flat to a segment", BoundsArc(0, 0, 10, 0, 0, 0, 0.4)},
      {"negative radius", BoundsArc(5, 5, -4, 1, 2, 1, 0)},
      {"negative ratio", BoundsArc(5, 5, 4, 1, 4, -0.5, 2)},
      {"zero radius", BoundsArc(3, 4, 0, 0, 1, 1, 0)},
      {"tiny arc far out", BoundsArc(1e9, 1e9, 1e-6, 0.2, 0.9, 1, 0)},
      {"tiny sweep", BoundsArc(0, 0, 50, 1.0, 1.0 + 1e-7, 1, 0)},
      {"sweep of a hair past an axis", BoundsArc(0, 0, 50, kBoundsPi / 2 - 1e-9, kBoundsPi / 2 + 2e-9, 1, 0)},
      {"peak on a sample", BoundsArc(0, 0, 1, 0, kBoundsPi, 1, kBoundsPi / 4)},
      {"beyond the start boxes", BoundsArc(3e9, -3e9, 1, 0, 0, 1, 0)},
      {"huge start angle", BoundsArc(0, 0, 1, 1e6, 1e6 + 1, 1, 0)},
      {"not a number", BoundsArc(nan, 0, 1, 0, 1, 1, 0)},
      {"infinite radius", BoundsArc(0, 0, inf, 0, 1, 1, 0)},
  };
  // The counts run from no sample at all, through a handful, to the 201 and 3051 that the random
  // arcs use too.
  for (const auto& c : cases)
    for (const std::int32_t n : {0, 1, 2, 7, 8, 9, 51, 201, 3051}) EXPECT_TRUE(SameBits(n, c.P)) << c.Name;
}

TEST(ArcSampleBounds, RandomArcsGiveTheBoundsOfEverySample) {
  // The fixed seed gives the same generator sequence on each run, so a failing arc comes up again.
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> unit(0, 1);
  auto pick = [&](double Lo, double Hi) { return Lo + (Hi - Lo) * unit(rng); };
  // The remainders by 3, 4, 5 and 7 choose the special cases independently, and every combination
  // of them occurs within 3 * 4 * 5 * 7 = 420 rounds.
  for (int i = 0; i < 800; ++i) {
    const double scale = std::pow(10.0, pick(-4, 7));
    const double sa = pick(-2 * kBoundsPi, 2 * kBoundsPi);
    // Whole turns, short sweeps and sweeps ending on the axes all come up.
    double ea = sa + (i % 5 == 0 ? 0 : pick(-7, 7) * std::pow(10.0, -pick(0, 6)));
    // Replaces the end chosen above with a multiple of pi/2 from -2 pi to 2 pi, which may lie
    // below the start.
    if (i % 7 == 0) ea = kBoundsPi / 2 * std::floor(pick(-4, 5));
    const double slant = i % 3 == 0 ? kBoundsPi / 2 * std::floor(pick(0, 4)) : pick(-kBoundsPi, kBoundsPi);
    // Every eleventh centre moves out to as much as 1e9 in X, where a small radius is nearly lost
    // in rounding. Ratios may be negative or above 1.
    const TCadPrim p = BoundsArc(pick(-1e5, 1e5) * (i % 11 == 0 ? 1e4 : 1), pick(-1e5, 1e5), scale, sa, ea,
                                 i % 4 == 0 ? 1 : pick(-1, 1.5), slant);
    ASSERT_TRUE(SameBits(201, p));
    ASSERT_TRUE(SameBits(3051, p));
  }
}

}  // namespace
