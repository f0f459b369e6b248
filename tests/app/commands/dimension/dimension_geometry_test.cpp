// The plain geometry and numbers of the dimension command: where the dimension line of
// the aligned and horizontal/vertical kinds goes for a cursor, the sides of the
// measured points, the value and its text, the radius text point, the sweep of angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/commands/dimension/dimension_geometry.h"
#include "app/commands/dimension/dimension_panel.h"

namespace kvtest::dimension_geometry_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Each test hands literal points, scales or angles to one or two plain functions and compares what
// comes back. No window or drawing is involved and no state passes between tests, so they can run
// in any order. Where a table drives the test, SCOPED_TRACE adds the case's name to a failure.
// Coordinates that come out of a calculation are compared within 1e-9.
constexpr double Pi = 3.14159265358979323846;

// The cursor always picks the side, and a typed length replaces only the distance: cursor at Y 1
// with length 7 gives Y 7. In the slanted case the cursor (0, 10) is offset by (-5, 5) at right
// angles from the line through (0, 0) and (10, 10), so both ends move by that amount.
TEST(DimensionGeometry, AlignedLineLiesOnTheCursorsSideAtItsDistanceOrTheTypedOne) {
  struct Case {
    const char* name;
    TPoint2D p1, p2, cursor;
    bool fixed;
    double length;
    TLine2D expected;
  } cases[] = {
      {"above", {0, 0}, {10, 0}, {5, 5}, false, 0, {{0, 5}, {10, 5}}},
      {"below", {0, 0}, {10, 0}, {5, -3}, false, 0, {{0, -3}, {10, -3}}},
      {"beyond the end, above", {0, 0}, {10, 0}, {20, 4}, false, 0, {{0, 4}, {10, 4}}},
      {"typed distance on the cursor's side", {0, 0}, {10, 0}, {5, 1}, true, 7, {{0, 7}, {10, 7}}},
      {"typed distance, cursor below", {0, 0}, {10, 0}, {5, -1}, true, 7, {{0, -7}, {10, -7}}},
      {"slanted", {0, 0}, {10, 10}, {0, 10}, false, 0, {{-5, 5}, {5, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TLine2D l = AlignedDimLine(c.p1, c.p2, c.cursor, c.fixed, c.length);
    EXPECT_NEAR(l.P1.X, c.expected.P1.X, 1e-9);
    EXPECT_NEAR(l.P1.Y, c.expected.P1.Y, 1e-9);
    EXPECT_NEAR(l.P2.X, c.expected.P2.X, 1e-9);
    EXPECT_NEAR(l.P2.Y, c.expected.P2.Y, 1e-9);
  }
}

// The codes are 1 above, 2 below, 3 left and 4 right of the box around both points. A cursor
// outside the box in both directions, or inside it, gives no answer, and the previous code stays.
// With equal X the box has no width, yet a cursor at that X still counts as above.
TEST(DimensionGeometry, OrthoOrientationFollowsTheCursorAroundThePointsBox) {
  struct Case {
    const char* name;
    TPoint2D p1, p2, cursor;
    std::uint8_t previous, expected;
  } cases[] = {
      {"above", {0, 0}, {10, 4}, {5, 9}, 4, 1},
      {"below", {0, 0}, {10, 4}, {5, -2}, 1, 2},
      {"left", {0, 0}, {10, 4}, {-3, 2}, 1, 3},
      {"right", {0, 0}, {10, 4}, {13, 2}, 1, 4},
      {"diagonal keeps", {0, 0}, {10, 4}, {15, 9}, 3, 3},
      {"inside the box keeps", {0, 0}, {10, 4}, {5, 2}, 2, 2},
      {"same X, cursor above: stays horizontal", {5, 0}, {5, 10}, {5, 20}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OrthoOrientation(c.p1, c.p2, c.cursor, c.previous), c.expected);
  }
  // Code 1 takes only the cursor's Y, code 4 only its X; the other coordinate comes from the
  // measured points. The comparison is exact because these values are to be passed on unchanged.
  const TLine2D h = OrthoDimLine({0, 0}, {10, 4}, {5, 9}, 1);
  EXPECT_EQ(h.P1.Y, 9.0);
  EXPECT_EQ(h.P2.Y, 9.0);
  EXPECT_EQ(h.P2.X, 10.0);
  const TLine2D v = OrthoDimLine({0, 0}, {10, 4}, {13, 2}, 4);
  EXPECT_EQ(v.P1.X, 13.0);
  EXPECT_EQ(v.P2.X, 13.0);
  EXPECT_EQ(v.P2.Y, 4.0);
}

TEST(DimensionGeometry, SidesOfTheMeasuredPoints) {
  double s1 = 0, s2 = 0;
  // The dimension line above the points: they lie to its right.
  LinearSides({{0, 5}, {10, 5}}, {0, 0}, {10, 0}, {5, 5}, s1, s2);
  EXPECT_EQ(s1, -1.0);
  EXPECT_EQ(s2, -1.0);
  LinearSides({{0, -5}, {10, -5}}, {0, 0}, {10, 0}, {5, -5}, s1, s2);
  EXPECT_EQ(s1, 1.0);
  EXPECT_EQ(s2, 1.0);
}

// The value is length * den / scale * unit: 10 at 1/100 gives 1000, at 2/1 it gives 5. The
// overflowing case would reach 1e320, beyond what a double holds.
TEST(DimensionGeometry, ValueUsesAreaScaleAndUnitAndRefusesAScaleThatMeasuresNothing) {
  struct Case {
    const char* name;
    double length, scale;
    std::int32_t den;
    double unit;
    bool ok;
    double value;
  } cases[] = {
      {"1/100 in mm", 10, 1, 100, 1, true, 1000},
      {"1/100 in cm", 10, 1, 100, 0.1, true, 100},
      {"1/100 in m", 10, 1, 100, 0.001, true, 1},
      {"2/1", 10, 2, 1, 1, true, 5},
      {"scale 0 (a damaged drawing)", 10, 0, 100, 1, false, 0},
      {"denominator 0", 10, 1, 0, 1, false, 0},
      {"NaN scale", 10, std::numeric_limits<double>::quiet_NaN(), 1, 1, false, 0},
      {"NaN length", std::numeric_limits<double>::quiet_NaN(), 1, 1, 1, false, 0},
      {"overflowing length", 1e308, 1e-10, 100, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so that a refused case shows the function itself wrote 0.
    double v = -1;
    EXPECT_EQ(DimensionValue(c.length, c.scale, c.den, c.unit, v), c.ok);
    EXPECT_NEAR(v, c.value, 1e-9);
  }
}

// The 2 is the number of decimals, the last flag pads with zeros and the third argument groups
// thousands.
TEST(DimensionGeometry, ValueTextKeepsTrailingZerosOnlyWhenAsked) {
  EXPECT_EQ(DimensionValueText(1000, 2, false, 0, false), "1000");
  EXPECT_EQ(DimensionValueText(1000, 2, false, 0, true), "1000.00");
  EXPECT_EQ(DimensionValueText(12.345, 2, false, 0, false), "12.35");
  EXPECT_EQ(DimensionValueText(1234567, 0, true, 0, false), "1,234,567");
  // A huge value is written out, never as "inf".
  EXPECT_EQ(DimensionValueText(1e300, 2, false, 0, false).find("inf"), std::string::npos);
}

TEST(DimensionGeometry, RadiusTextPointOutsideAtTheRimAndInside) {
  const TPoint2D c{0, 0}, rim{10, 0};
  // With radius 10 and tw 6 the cases change at distances 16, 10 and 4 from the centre: 12 is
  // pushed out to 16, 7 lies between 4 and 10, and 2 is below 4.
  const double tw = 6;
  struct Case {
    const char* name;
    TPoint2D cursor;
    std::uint8_t kase;
    TPoint2D text;
  } cases[] = {
      {"far out: at the cursor", {30, 0}, 1, {30, 0}},
      {"just outside: pushed to R + tw", {12, 0}, 1, {16, 0}},
      {"within tw inside the rim: the centre", {7, 0}, 2, {0, 0}},
      {"deep inside: the circle point", {2, 0}, 3, {10, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const TRadiusTextPlace p = RadiusTextPlace(c, 10, k.cursor, rim, tw);
    EXPECT_EQ(p.Case, k.kase);
    EXPECT_NEAR(p.Text.X, k.text.X, 1e-9);
    EXPECT_NEAR(p.Text.Y, k.text.Y, 1e-9);
  }
}

TEST(DimensionGeometry, SweepIsCounterClockwiseFromZeroBelowAFullTurn) {
  const double d = Pi / 180;
  EXPECT_NEAR(CcwSweepDeg(0, 90 * d), 90, 1e-9);
  EXPECT_NEAR(CcwSweepDeg(90 * d, 0), 270, 1e-9);
  EXPECT_NEAR(CcwSweepDeg(-10 * d, 10 * d), 20, 1e-9);
  // The plain difference is -340 degrees; one full turn more gives 20.
  EXPECT_NEAR(CcwSweepDeg(350 * d, 10 * d), 20, 1e-9);
  const double same = CcwSweepDeg(1.0, 1.0);
  EXPECT_GE(same, 0);
  EXPECT_LT(same, 360);
  // Adding a full turn to so small a negative angle rounds to exactly the full turn in a double,
  // so the upper bound is checked here as well.
  EXPECT_LT(CcwSweepDeg(-1e-18, 0), 360);
}

TEST(DimensionGeometry, OnlyParallelLengthAndRadiusDiameterSwitchesKeepTheStep) {
  EXPECT_TRUE(DimSwitchKeepsStep(24, 25));
  EXPECT_TRUE(DimSwitchKeepsStep(25, 24));
  EXPECT_TRUE(DimSwitchKeepsStep(27, 28));
  EXPECT_TRUE(DimSwitchKeepsStep(28, 27));
  // Counts in int so that a failure prints the number; a std::uint8_t would print as a character.
  for (int from = 24; from <= 31; ++from) {
    EXPECT_FALSE(DimSwitchKeepsStep(std::uint8_t(from), std::uint8_t(from))) << from;
    EXPECT_FALSE(DimSwitchKeepsStep(std::uint8_t(from), 26)) << from;
    EXPECT_FALSE(DimSwitchKeepsStep(std::uint8_t(from), 29)) << from;
  }
  EXPECT_FALSE(DimSwitchKeepsStep(24, 27));
}

}  // namespace

}  // namespace kvtest::dimension_geometry_test
