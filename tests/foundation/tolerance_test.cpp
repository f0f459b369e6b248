/*
 * Checks the numeric helpers of tolerance.h: tolerant compares, angle normalisation, rounding to
 * integers and decimals, capacity growth, exchanges, greatest common divisor and scale ratios.
 * Larger groups of cases sit in tables whose calls run while the table is built; a loop then
 * compares each stored result with its expected value under the row's name. Each test stands alone
 * and shares only the constants below. Several expected values are exact to the last bit, so they
 * hold only where the extended type has 64 mantissa bits.
 */
#include "foundation/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace kvtest::tolerance_test {  // own namespace: the test sources are compiled several to a unit

namespace {

const Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
const Extended kInf = std::numeric_limits<Extended>::infinity();
// The lowest 64-bit integer stands for a result that does not fit. It is also a genuine result:
// the floor of -9223372036854775807.5 is exactly this number, so a caller cannot tell the two
// apart by value.
constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();

TEST(Tolerance, Constants) {
  EXPECT_EQ(LibEpsilon, 1e-8L);
  EXPECT_EQ(AngleTolerance, 1e-8L);
  EXPECT_EQ(CoordTolerance, 0.001L);
  EXPECT_EQ(DrawCommandTolerance, 0.001L);
}

TEST(Tolerance, ComparesAreStrictAndAbsolute) {
  struct {
    const char* Name;
    bool Result;
    bool Expected;
  } cases[] = {
      {"EqualInside", IsEqualTol(1, 1.25, 0.5), true},
      {"EqualAtToleranceIsNotEqual", IsEqualTol(1, 1.5, 0.5), false},
      {"ZeroToleranceNeverEqual", IsEqualTol(3, 3, 0), false},
      {"LessWithinToleranceIsNotLess", IsLessTol(1, 1 + 5e-9L, 1e-8L), false},
      {"LessEqualWithinTolerance", IsLessEqualTol(1 + 5e-9L, 1, 1e-8L), true},
      {"LessEqualPlainOrder", IsLessEqualTol(1, 5, 0), true},
      {"GreaterClearly", IsGreaterTol(2, 1, 0.5), true},
      {"GreaterWithinToleranceIsNot", IsGreaterTol(1.25, 1, 0.5), false},
      {"GreaterEqualWithinTolerance", IsGreaterEqualTol(1, 1.25, 0.5), true},
      {"GreaterEqualBelow", IsGreaterEqualTol(1, 2, 0.5), false},
      {"NaNNotEqual", IsEqualTol(kNaN, 1, 10), false},
      {"NaNToleranceNotEqual", IsEqualTol(1, 1, kNaN), false},
      {"NaNNotLessEqual", IsLessEqualTol(kNaN, 1, 10), false},
      {"NaNNotGreaterEqual", IsGreaterEqualTol(1, kNaN, 10), false},
      {"NaNNotLess", IsLessTol(kNaN, 1, 0), false},
      {"NaNNotGreater", IsGreaterTol(kNaN, 1, 0), false},
      {"InfinitiesNotEqual", IsEqualTol(kInf, kInf, 1), false},
      {"AngleDifferenceNormalised", IsEqualAngleTol(PiExt - 1e-10L, -PiExt + 1e-10L, 1e-8L), true},
      {"AngleFullTurnApartEqual", IsEqualAngleTol(0.25L, 0.25L + 2 * TwoPiExt, 1e-8L), true},
      {"AngleLessEqualByNormalisedDifference", IsAngleLessEqualTol(3.14L, -3.14L, 0.01L), true},
      {"AngleLessPlainOrder", IsAngleLessTol(0.1L, 0.2L, 0.01L), true},
      {"AngleLessWithinTolerance", IsAngleLessTol(0.1L, 0.105L, 0.01L), false},
      {"AngleGreater", IsAngleGreaterTol(0.3L, 0.2L, 0.01L), true},
      {"AngleNaNNotEqual", IsEqualAngleTol(kNaN, 0, 1), false},
      {"AngleNaNNotLessEqual", IsAngleLessEqualTol(kNaN, 0, 1), false},
      {"SamePoint", SamePoint3D({1, 2, 3}, {1.0005, 2, 3}, 0.001L), true},
      {"DifferentZ", SamePoint3D({1, 2, 3}, {1, 2, 3.5}, 0.001L), false},
      {"NearZeroInside", IsNearZero(0.5e-8L), true},
      {"NearZeroAtEpsilon", IsNearZero(1e-8L), false},
      {"NearZeroNaN", IsNearZero(kNaN), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Result, c.Expected);
  }
}

TEST(Tolerance, SignTol) {
  EXPECT_EQ(SignTol(2e-8L), 1);
  EXPECT_EQ(SignTol(0.5e-8L), 0);
  EXPECT_EQ(SignTol(-2e-8L), -1);
  // Zero and NaN both give sign 0, so a result of 0 does not prove that the value was a number.
  EXPECT_EQ(SignTol(0), 0);
  EXPECT_EQ(SignTol(-1e-8L), -1);  // the tolerance is strict: -eps itself is negative
  EXPECT_EQ(SignTol(kNaN), 0);
}

// The upper end belongs to the range and the lower one does not: -Pi becomes Pi. In the same way a
// full turn stays a full turn instead of becoming 0, so 720 degrees gives 360.
TEST(Tolerance, AngleNormalisation) {
  EXPECT_EQ(NormalizeAngle(PiExt), PiExt);
  EXPECT_EQ(NormalizeAngle(-PiExt), PiExt);
  // The subtraction of 1 and the added turn round differently in the last bits, so this one is
  // compared as doubles with a margin, while the neighbouring cases must match exactly.
  EXPECT_NEAR(static_cast<double>(NormalizeAngle(-PiExt - 1)), static_cast<double>(PiExt - 1), 1e-15);
  EXPECT_EQ(NormalizeAngle(0), 0);
  EXPECT_EQ(NormalizeAngle2Pi(TwoPiExt), TwoPiExt);
  EXPECT_EQ(NormalizeAngle2Pi(-0.5L), TwoPiExt - 0.5L);
  EXPECT_EQ(NormalizeDegrees(720), 360);
  EXPECT_EQ(NormalizeDegrees(-90), 270);
  EXPECT_EQ(NormalizeDegrees(360), 360);
  // A few turns away: the stepping of whole turns, bit for bit.
  EXPECT_EQ(NormalizeAngle(1 + 5 * TwoPiExt), 1 + 5 * TwoPiExt - TwoPiExt - TwoPiExt - TwoPiExt - TwoPiExt - TwoPiExt);
}

TEST(Tolerance, AngleNormalisationReturnsForFarAndNonFiniteValues) {
  // Stepping would never end here (a turn is below the value's resolution).
  const Extended far = NormalizeAngle(1e30L);
  // At 1e30 no meaningful angle is left, so only the range is checked, with the lower end excluded
  // and the upper one included.
  EXPECT_GT(far, -PiExt);
  EXPECT_LE(far, PiExt);
  // 3600000000000 is 10^10 whole turns of 360, so 45 must remain.
  EXPECT_NEAR(static_cast<double>(NormalizeDegrees(3600000000000.0L + 45)), 45.0, 1e-6);
  const Extended reduced = NormalizeAngle2Pi(-1e9L);
  EXPECT_GE(reduced, 0);
  EXPECT_LE(reduced, TwoPiExt);
  // The sine alone would also accept the mirrored angle Pi - x. Sine and cosine together fix the
  // angle up to whole turns.
  EXPECT_NEAR(static_cast<double>(std::sin(reduced)), static_cast<double>(std::sin(-1e9L)), 1e-9);
  EXPECT_NEAR(static_cast<double>(std::cos(reduced)), static_cast<double>(std::cos(-1e9L)), 1e-9);
  EXPECT_TRUE(std::isnan(NormalizeAngle(kInf)));
  EXPECT_TRUE(std::isnan(NormalizeAngle2Pi(-kInf)));
  EXPECT_TRUE(std::isnan(NormalizeDegrees(kNaN)));
}

// Half up means towards plus infinity, so -2.5 gives -2, while rounding away from zero gives -3.
// The double 0.49999999999999994 plus 0.5 would round to 1 in double arithmetic; the extended sum
// stays below 1 and floors to 0. The value -1e-4000 is too small for a double, yet its floor must
// still be -1.
TEST(Tolerance, IntegerRounding) {
  struct {
    const char* Name;
    std::int64_t Got;
    std::int64_t Expected;
  } cases[] = {
      {"HalfUpPositive", RoundHalfUp(2.5L), 3},
      {"HalfUpNegativeGoesUp", RoundHalfUp(-2.5L), -2},
      {"HalfUpNegative", RoundHalfUp(-2.6L), -3},
      {"HalfUpJustBelowHalf", RoundHalfUp(0.49999999999999994), 0},
      {"FloorNegativeHalf", FloorToInt64(-0.5L), -1},
      {"FloorWhole", FloorToInt64(-3), -3},
      {"CeilZero", CeilToInt64(0.0L), 0},
      {"CeilNegativeHalf", CeilToInt64(-0.5L), 0},
      {"CeilPositive", CeilToInt64(0.1L), 1},
      {"AwayFromZeroNegative", RoundHalfAwayFromZero(-2.5L), -3},
      {"AwayFromZeroPositive", RoundHalfAwayFromZero(2.5L), 3},
      {"EvenDown", RoundHalfToEven(2.5L), 2},
      {"EvenUp", RoundHalfToEven(3.5L), 4},
      {"EvenNegative", RoundHalfToEven(-2.5L), -2},
      {"EvenNotHalf", RoundHalfToEven(2.6L), 3},
      {"TruncNegative", TruncToInt64(-2.9L), -2},
      {"TruncLargestFitting", TruncToInt64(9223372036854775807.0L), 9223372036854775807LL},
      {"TruncOutOfRangeIsIndefinite", TruncToInt64(1e19L), kIndefinite},
      {"FloorNaNIsIndefinite", FloorToInt64(kNaN), kIndefinite},
      {"CeilInfinityIsIndefinite", CeilToInt64(kInf), kIndefinite},
      {"CeilPastInt64IsIndefinite", CeilToInt64(9223372036854775807.5L), kIndefinite},
      {"FloorReachesInt64Min", FloorToInt64(-9223372036854775807.5L), kIndefinite},
      {"FloorPositiveFraction", FloorToInt64(2.5L), 2},
      {"FloorNegativeFraction", FloorToInt64(-2.5L), -3},
      {"FloorNegativeZero", FloorToInt64(-0.0L), 0},
      {"FloorTinyNegative", FloorToInt64(-1e-4000L), -1},
      {"FloorLargeFraction", FloorToInt64(4611686018427387904.5L), 4611686018427387904LL},
      {"FloorLargeNegativeFraction", FloorToInt64(-4611686018427387904.5L), -4611686018427387905LL},
      {"FloorOfInt64Min", FloorToInt64(-9223372036854775808.0L), kIndefinite},
      {"FloorMinusInfinityIsIndefinite", FloorToInt64(-kInf), kIndefinite},
      {"FloorPastInt64IsIndefinite", FloorToInt64(9223372036854775808.0L), kIndefinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Expected);
  }
}

// The double rounding gives what the extended one gives for every double: the halves
// and their neighbours, values whose sum with 1/2 does not fit a double, the range's
// ends, tiny and non-finite values, and random bit patterns of every exponent.
TEST(Tolerance, RoundHalfUpOfDoubleMatchesTheExtendedRounding) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                -0.49999999999999994, 0.5000000000000001, -0.5000000000000001,
                                4503599627370495.5, -4503599627370495.5, 4503599627370497.0, 9007199254740993.0,
                                9223372036854774784.0, -9223372036854775808.0, 9223372036854775808.0,
                                -9223372036854777856.0, 1e300, -1e300, 5e-324, -5e-324, 1e-30, -1e-30,
                                -0.9999999999999999, inf, -inf, std::numeric_limits<double>::quiet_NaN()};
  // Walks a copy, because push_back on the vector being iterated could reallocate it and
  // invalidate the loop's iterators.
  for (double v : std::vector<double>(values))
    for (double d : {std::nextafter(v, inf), std::nextafter(v, -inf)}) values.push_back(d);
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = random();
    // The mask keeps sign and mantissa and clears the 11 exponent bits. The new field runs from
    // 970 to 1099; less the bias 1023 that is -53 to 76, around the sizes where rounding matters.
    // Odd rounds keep the raw bits, which may also be NaN or infinite.
    if (i % 2 == 0) bits = (bits & 0x800FFFFFFFFFFFFFull) | (std::uint64_t(970 + random() % 130) << 52);  // |v| ~ 2^-53..2^76
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    // Adds an exact half near each random value. From 2^52 upwards a double has no room for the
    // half, and the sum rounds to a whole number.
    values.push_back(std::floor(v) + 0.5);
  }
  // ASSERT stops at the first mismatch; with over 400000 values, EXPECT could flood the log.
  for (double v : values) ASSERT_EQ(RoundHalfUpOfDouble(v), RoundHalfUp(static_cast<Extended>(v))) << v;
}

// Mode 1 rounds half up, 2 floors, 3 goes up, and 0 and 4 return the value unchanged. With two
// digits 2.125 becomes 212.5, then 213, then 2.13.
TEST(Tolerance, RoundToDigits) {
  EXPECT_EQ(RoundToDigits(1, 2, 2.125L), 213.0L / 100);
  EXPECT_EQ(RoundToDigits(2, 2, 2.129L), 212.0L / 100);
  EXPECT_EQ(RoundToDigits(3, 2, 2.121L), 213.0L / 100);
  EXPECT_EQ(RoundToDigits(0, 2, 2.125L), 2.125L);
  EXPECT_EQ(RoundToDigits(4, 2, 2.125L), 2.125L);
  EXPECT_EQ(RoundToDigits(1, 0, 2.5L), 3);
  // 18 is the largest digit count accepted; 10^19 would no longer fit a signed 64-bit integer.
  EXPECT_EQ(RoundToDigits(1, 18, 0.5L), 0.5L);
  EXPECT_THROW(RoundToDigits(1, 19, 1), std::invalid_argument);
  EXPECT_THROW(RoundToDigits(0, 19, 1), std::invalid_argument);  // the scale is formed first
}

// The text has exactly the requested decimals, padded or cut, and no exponent. For -0.04 with one
// digit, -0.4 rounds half up to 0 and the text carries no minus sign. Mode 0 does not round, so
// 1.23456 is merely cut to 1.23.
TEST(Tolerance, RoundToDigitsStr) {
  struct {
    const char* Name;
    std::uint8_t Mode, Digits;
    Extended X;
    const char* Text;
  } cases[] = {
      {"NoDecimals", 1, 0, 2.5L, "3"},
      {"PadsWholeNumber", 1, 2, 3, "3.00"},
      {"FloorToOneDecimal", 2, 1, 0.99L, "0.9"},
      {"PadsFraction", 1, 2, 2.5L, "2.50"},
      {"CutsAfterFloor", 2, 3, 1.23456L, "1.234"},
      {"NegativeValue", 1, 1, -2.46L, "-2.5"},
      {"NegativeRoundsToZero", 1, 1, -0.04L, "0.0"},
      {"SmallValueStaysPositional", 1, 5, 0.00001L, "0.00001"},
      {"LargeValueStaysPositional", 1, 2, 1e16L, "10000000000000000.00"},
      {"UnroundedModeCutsDigits", 0, 2, 1.23456L, "1.23"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RoundToDigitsStr(c.Mode, c.Digits, c.X), c.Text);
  }
  EXPECT_THROW(RoundToDigitsStr(1, 19, 1), std::invalid_argument);
}

TEST(Tolerance, SnapAndShortText) {
  // Steps are counted from the second argument: (7 - 1) / 4 = 1.5 rounds up to 2, and 1 + 2 * 4 =
  // 9. In the next case -0.5 steps rounds up to 0.
  EXPECT_EQ(SnapToStep(7, 1, 4), 9);
  EXPECT_EQ(SnapToStep(-1, 0, 2), 0);
  EXPECT_EQ(SnapToStep(2.4L, 0, 0.5L), 2.5L);
  EXPECT_EQ(FloatToStr3(0.13f), "0.13");
  // The float nearest to 2.675 lies slightly below it, so three significant digits give 2.67, not
  // 2.68.
  EXPECT_EQ(FloatToStr3(2.675f), "2.67");
  EXPECT_EQ(FloatToStr3(0.125f), "0.125");
  EXPECT_EQ(FloatToStr3(1234.0f), "1.23E3");
}

TEST(Tolerance, GrowCapacity) {
  // Up to 8 the growth is 4, from 9 to 64 it is 16, and above that a quarter rounded down: 65 + 16
  // = 81, 100 + 25 = 125.
  const std::int32_t cases[][2] = {{0, 4}, {8, 12}, {9, 25}, {64, 80}, {65, 81}, {100, 125}, {-3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(GrowCapacity(c[0]), c[1]);
  }
  // The last capacity that can grow: 1717986918 + 429496729 is exactly 2147483647. One more would
  // pass the 32-bit limit and must throw instead of wrapping.
  EXPECT_EQ(GrowCapacity(1717986918), 2147483647);
  EXPECT_THROW(GrowCapacity(1717986919), std::overflow_error);
  EXPECT_THROW(GrowCapacity(std::numeric_limits<std::int32_t>::max()), std::overflow_error);
}

TEST(Tolerance, Exchange) {
  char a[] = "abcdef", b[] = "uvwxyz";
  ExchangeMem(a, b, 3);
  EXPECT_STREQ(a, "uvwdef");
  EXPECT_STREQ(b, "abcxyz");
  // A zero or negative count must leave both buffers as they are.
  ExchangeMem(a, b, 0);
  ExchangeMem(a, b, -5);
  EXPECT_STREQ(a, "uvwdef");
  std::int32_t i = 1, j = 2;
  ExchangeLongint(i, j);
  EXPECT_EQ(i, 2);
  ExchangeInteger(i, j);
  EXPECT_EQ(i, 1);
  double d1 = 1.5, d2 = -2.5;
  ExchangeDouble(d1, d2);
  EXPECT_EQ(d1, -2.5);
  Extended e1 = 1.0L / 3, e2 = 2;
  ExchangeExtended(e1, e2);
  EXPECT_EQ(e2, 1.0L / 3);  // all 64 mantissa bits survive
  EXPECT_EQ(e1, 2);
}

TEST(Tolerance, GreatestCommonDivisor) {
  EXPECT_EQ(GreatestCommonDivisor(12, 18), 6);
  EXPECT_EQ(GreatestCommonDivisor(7, 0), 7);
  EXPECT_EQ(GreatestCommonDivisor(0, 5), 5);
  EXPECT_EQ(GreatestCommonDivisor(-1500, 100000), -500);  // sign of the dividend
  // The quotient of this pair does not fit 32 bits, so a plain remainder by -1 would be undefined
  // in C++ and can trap.
  EXPECT_EQ(GreatestCommonDivisor(std::numeric_limits<std::int32_t>::min(), -1), -1);
}

// The ratio is scaled by 1000 and divided by the common divisor: 1.234 to 10 becomes 1234 to
// 10000, then 617 to 5000. For 0.0001 to 0 both scaled numbers are 0, which leaves no divisor, so
// the inputs stay.
TEST(Tolerance, ReduceScaleRatio) {
  struct {
    const char* Name;
    double A;
    std::int32_t B;
    double ExpectA;
    std::int32_t ExpectB;
  } cases[] = {
      {"AlreadyLowest", 2, 3, 2, 3},
      {"Quarter", 0.25, 1, 1, 4},
      {"OneAndAHalfToHundred", 1.5, 100, 3, 200},
      {"ThreeDecimalsKept", 1.234, 10, 617, 5000},
      {"ZeroToZeroLeftAlone", 0.0001, 0, 0.0001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    double a = c.A;
    std::int32_t b = c.B;
    ReduceScaleRatio(a, b);
    EXPECT_EQ(a, c.ExpectA);
    EXPECT_EQ(b, c.ExpectB);
  }
  // 3e6 times 1000 is 3e9, past the 32-bit limit of 2147483647. A first value that is too large or
  // NaN gives range_error, a second one that is too large overflow_error.
  double a = 3e6;
  std::int32_t b = 1;
  EXPECT_THROW(ReduceScaleRatio(a, b), std::range_error);
  a = std::nan("");
  EXPECT_THROW(ReduceScaleRatio(a, b), std::range_error);
  a = 1;
  b = 3000000;
  EXPECT_THROW(ReduceScaleRatio(a, b), std::overflow_error);
  // The second value must still hold its input after the throw.
  EXPECT_EQ(b, 3000000);
}

}  // namespace

}  // namespace kvtest::tolerance_test
