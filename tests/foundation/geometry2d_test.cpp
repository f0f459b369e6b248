/*
 * Checks the plane and space geometry helpers against results small enough to work out by hand,
 * such as 3-4-5 triangles, unit axes and a 4 by 4 square. The tests share no mutable state and can
 * run in any order; each calls free functions and compares what they return or write through
 * reference arguments. Exact comparison is used where the result must be exact, a tolerance where
 * sines, cosines or square roots leave rounding. Much of the weight is on edge inputs: coincident
 * points, NaN, angles many turns away, integer overflow and vectors too short for the count
 * passed.
 */
#include "foundation/geometry2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/tolerance.h"

namespace kvtest::geometry2d_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;
const Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// Rounds an Extended result to double so that it can be compared with constants built from kPi,
// which carries only double precision.
double D(Extended V) { return static_cast<double>(V); }

TEST(Geometry2D, RecordsAndVectors) {
  const TLine2D line = MakeLine2D(MakePoint2D(1, 2), MakePoint2D(3, 4));
  EXPECT_EQ(line.P1.Y, 2);
  EXPECT_EQ(line.P2.X, 3);
  EXPECT_EQ(DotProduct3D(MakePoint3D(1, 2, 3), MakePoint3D(4, -5, 6)), 12);
  TPoint3D a = MakePoint3D(1, 0, 0);
  CrossProduct3D(a, MakePoint3D(0, 1, 0), a);  // the result may overwrite an input
  EXPECT_EQ(a.X, 0);
  EXPECT_EQ(a.Y, 0);
  EXPECT_EQ(a.Z, 1);

  double x = 9, y = 9, z = 9;
  EXPECT_EQ(NormalizeVector3D(0, 3, 4, x, y, z), 5);
  EXPECT_EQ(y, 0.6);
  EXPECT_EQ(z, 0.8);
  // A length of 5e-9 counts as zero: the function returns 0 and still writes all three outputs,
  // replacing the 0.6 and 0.8 left by the previous call.
  EXPECT_EQ(NormalizeVector3D(0, 0, 5e-9L, x, y, z), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 0);

  TPoint3D r;
  DirectionVector3D(MakePoint3D(1, 1, 1), MakePoint3D(1, 1, -2), r);
  EXPECT_EQ(r.Z, -1);
  // Coincident points have no direction, and the result is the zero vector, not a division by
  // zero.
  DirectionVector3D(MakePoint3D(1, 1, 1), MakePoint3D(1, 1, 1), r);
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Z, 0);
}

TEST(Geometry2D, AnglesAndSides) {
  EXPECT_EQ(GetLineAngle(0, 0, -1, 0), PiExt);
  EXPECT_EQ(D(GetLineAngle(0, 0, 0, -1)), -kPi / 2);
  EXPECT_EQ(GetLineAngle(1, 1, 1, 1), 0);
  EXPECT_EQ(GetLineAngle(kNaN, 0, 1, 1), 0);
  // The first point is the vertex and the other two are the ends of the arms. Turning
  // counterclockwise from the first arm to the second is positive, so swapping the arms flips the
  // sign.
  EXPECT_EQ(D(AngleBetween(0, 0, 1, 0, 0, 1)), kPi / 2);
  EXPECT_EQ(D(AngleBetween(0, 0, 0, 1, 1, 0)), -kPi / 2);
  EXPECT_EQ(AngleBetween(0, 0, 1, 0, -1, 0), PiExt);  // (-pi, pi]: the half turn is +pi

  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, 1), 1);
  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, -1), -1);
  // The test is on the cross product, an area: 1e-10 off a line of length 1 is on it,
  // 1e-10 off a line of length 1000 is not.
  EXPECT_EQ(SideOfLine(0, 0, 1, 0, 0.5L, 1e-10L), 0);
  // The cross product here is 1000 * 1e-10 = 1e-7, against 1e-10 in the check above, so the
  // threshold must lie between the two.
  EXPECT_EQ(SideOfLine(0, 0, 1000, 0, 500, 1e-10L), 1);
}

// The arc runs counterclockwise from StartA to EndA, with the start excluded and the end included.
// For the arc across pi, -3 lies about 0.283 past the start at 3, while the whole sweep to -2.9 is
// about 0.383, so it is inside.
TEST(Geometry2D, IsAngleInArc) {
  struct {
    const char* Name;
    Extended A, StartA, EndA;
    bool Inside;
  } cases[] = {
      {"DirectionAtStartIsAFullTurnAhead", 0, 0, PiExt / 2, false},
      {"DirectionAtEnd", PiExt / 2, 0, PiExt / 2, true},
      {"JustPastEndWithinTolerance", PiExt / 2 + 5e-9L, 0, PiExt / 2, true},
      {"PastEndBeyondTolerance", PiExt / 2 + 2e-8L, 0, PiExt / 2, false},
      {"StartEqualsEndIsFullCircle", 1, 2, 2, true},
      {"ArcAcrossPi", -3, 3, -2.9L, true},
      {"OutsideArcAcrossPi", 0, 3, -2.9L, false},
      {"AnglesManyTurnsAway", PiExt / 4 + 4 * TwoPiExt, -TwoPiExt, PiExt / 2 + TwoPiExt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsAngleInArc(c.A, c.StartA, c.EndA), c.Inside);
  }
}

TEST(Geometry2D, Distances) {
  // The distances are computed while the table is built; the loop only compares them. In the two
  // gap cases the nearest place on the arc is an end point: (0, -2) is sqrt(1 + 4) from the start
  // (1, 0), and (-2, 0.1) is sqrt(4 + 0.81) from the end (0, 1).
  struct {
    const char* Name;
    Extended Got;
    double Expected;
  } cases[] = {
      {"PointToPoint", DistPointToPoint(0, 0, 3, 4), 5},
      {"PointToPoint3D", DistPointToPoint3D(1, 2, 3, 3, 5, 9), 7},
      {"SegmentBeforeStart", DistPointToSegment(0, 0, 10, 0, -3, 4), 5},
      {"SegmentInside", DistPointToSegment(0, 0, 10, 0, 5, 2), 2},
      {"SegmentPastEnd", DistPointToSegment(0, 0, 10, 0, 13, -4), 5},
      {"ZeroLengthSegment", DistPointToSegment(1, 1, 1, 1, 4, 5), 5},
      {"SignedRight", SignedDistPointToLine(0, 0, 1, 0, 3, -2), -2},
      {"SignedLeftBeyondEnds", SignedDistPointToLine(0, 0, 1, 0, -7, 2), 2},
      {"SignedDegenerateLine", SignedDistPointToLine(0, 0, 0, 0, 3, 4), 5},
      {"CircleInside", DistPointToCircle(1, 1, 5, 1, 3), 3},
      {"CircleOutside", DistPointToCircle(0, 0, 1, 0, 3), 2},
      {"ArcOnItsDirection", DistPointToArc(0, 0, 1, 0, PiExt / 2, 2, 0), 1},
      {"ArcGapNearerStart", DistPointToArc(0, 0, 1, 0, PiExt / 2, 0, -2), 2.23606797749979},
      {"ArcGapNearerEnd", DistPointToArc(0, 0, 1, 0, PiExt / 2, -2, 0.1L), 2.1931712199461306},
      {"ArcAcrossZero", DistPointToArc(0, 0, 2, 3 * PiExt / 2, PiExt / 2, 5, 0), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NEAR(D(c.Got), c.Expected, 1e-12);
  }
}

TEST(Geometry2D, PolarProjectOffsetRotate) {
  double x, y;
  PolarVector(kPi / 2, 2, x, y);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_EQ(y, 2);
  PolarPoint(1, 1, PiExt, 3, x, y);
  EXPECT_EQ(x, -2);
  EXPECT_NEAR(y, 1, 1e-15);
  std::int32_t ix, iy;
  PolarPointInt(10, 10, 0, 2.5L, ix, iy);
  EXPECT_EQ(ix, 13);  // 12.5 rounds half up
  EXPECT_EQ(iy, 10);
  PolarPointInt(0, 0, PiExt, 2.5L, ix, iy);
  EXPECT_EQ(ix, -2);  // -2.5 rounds half up too

  ProjectPointOnLine(5, 7, 0, 0, 10, 0, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 0);
  // The projection parameter is (20 * 10 + 3 * 10) / 200 = 1.15, past the end of the segment,
  // which gives 11.5 for both coordinates.
  ProjectPointOnLine(20, 3, 0, 0, 10, 10, x, y);  // no clamping to the segment
  EXPECT_NEAR(x, 11.5, 1e-14);
  EXPECT_NEAR(y, 11.5, 1e-14);
  // With both line points equal there is no direction to project on, so that point itself is
  // returned.
  ProjectPointOnLine(5, 7, 2, 3, 2, 3, x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);

  double x1, y1, x2, y2;
  // A positive distance moves the segment to the left of its direction, here towards +Y, and a
  // negative one to the right.
  OffsetSegment(0, 0, 10, 0, 2, x1, y1, x2, y2);
  EXPECT_NEAR(x1, 0, 1e-15);
  EXPECT_EQ(y1, 2);
  EXPECT_NEAR(x2, 10, 1e-15);
  EXPECT_EQ(y2, 2);
  OffsetSegment(0, 0, 10, 0, -2, x1, y1, x2, y2);
  EXPECT_EQ(y1, -2);
  EXPECT_EQ(y2, -2);
  OffsetSegment(0.1, 0.2, 0.3, 0.4, 0, x1, y1, x2, y2);
  EXPECT_EQ(x1, 0.1);
  EXPECT_EQ(y2, 0.4);

  RotatePoint(2, 0, 1, 0, PiExt / 2, x, y);
  EXPECT_NEAR(x, 1, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  RotatePoint(0.1, 0.7, 5, 5, 0, x, y);  // bit for bit
  EXPECT_EQ(x, 0.1);
  EXPECT_EQ(y, 0.7);
  RotateVec(1, 0, PiExt / 2, x, y);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_EQ(y, 1);
  RotatePointInt(3, 0, 0, 0, PiExt / 2, ix, iy);
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(iy, 3);

  // Both calls leave the 32-bit range: 3e9 exceeds 2147483647, and the half turn about -2000000000
  // lands at -6000000000. The preset 77 shows that ix is not written before the throw.
  ix = iy = 77;
  EXPECT_THROW(PolarPointInt(0, 0, 0, 3e9L, ix, iy), std::range_error);
  EXPECT_THROW(RotatePointInt(2000000000, 0, -2000000000, 0, PiExt, ix, iy), std::range_error);
  EXPECT_EQ(ix, 77);
}

TEST(Geometry2D, Interpolation) {
  EXPECT_EQ(LineYAtX(0, 1, 4, 9, 1), 3);
  EXPECT_TRUE(std::isinf(LineYAtX(1, 0, 1, 5, 2)));  // no guard: the callers check X1 = X2
  EXPECT_EQ(InterpolateZ(0, 0, 10, 4, 0, 30, 1, 0), 15);
  EXPECT_EQ(InterpolateZ(2, 0, 10, 2, 4, 30, 2, 3), 25);  // vertical in plan: interpolate over Y
  // The end points coincide in plan, so Z of the first one is returned whatever the query point.
  EXPECT_EQ(InterpolateZ(2, 3, 10, 2 + 1e-8L, 3 - 1e-8L, 30, 7, 7), 10);  // within eps, not strict
}

TEST(Geometry2D, PointInPolygonAngle) {
  // The count excludes the closing copy of the first point, but the vector must hold it: N = 4
  // needs five elements, and N = 5 throws below. The results are 3 inside, 2 on an edge and 0
  // outside, for either winding.
  const std::vector<TPoint2D> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  EXPECT_EQ(PointInPolygonAngle(square, 4, 2, 2), 3);
  EXPECT_EQ(PointInPolygonAngle(square, 4, 5, 5), 0);
  EXPECT_EQ(PointInPolygonAngle(square, 4, 2, 0), 2);
  const std::vector<TPoint2D> clockwise = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
  EXPECT_EQ(PointInPolygonAngle(clockwise, 4, 1, 3), 3);
  EXPECT_EQ(PointInPolygonAngle(square, 0, 2, 2), 0);
  EXPECT_EQ(PointInPolygonAngle(square, 4, std::nan(""), 2), 0);
  EXPECT_THROW(PointInPolygonAngle(square, 5, 2, 2), std::range_error);
}

TEST(Geometry2D, OrientPolygonCCW) {
  // The fifth element is room for the closing point. Reversal overwrites (9, 9) with a copy of the
  // new first point, (4, 0).
  std::vector<TPoint2D> clockwise = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {9, 9}};
  OrientPolygonCCW(clockwise, 4);
  const double expected[][2] = {{4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clockwise[i].X, expected[i][0]);
    EXPECT_EQ(clockwise[i].Y, expected[i][1]);
  }
  std::vector<TPoint2D> ccw = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {9, 9}};
  OrientPolygonCCW(ccw, 4);
  EXPECT_EQ(ccw[1].X, 4);
  EXPECT_EQ(ccw[4].X, 9);  // Pts[N] is not written when nothing changes

  std::vector<TPoint2D> triangle = {{0, 0}, {0, 3}, {3, 0}, {7, 7}};
  OrientPolygonCCW(triangle, 3);  // odd count: the middle point stays
  EXPECT_EQ(triangle[0].X, 3);
  EXPECT_EQ(triangle[1].Y, 3);
  EXPECT_EQ(triangle[2].X, 0);
  EXPECT_EQ(triangle[3].X, 3);

  // Reversing four points needs a fifth slot for the closing copy, so a vector of exactly four is
  // refused.
  std::vector<TPoint2D> noRoom = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  EXPECT_THROW(OrientPolygonCCW(noRoom, 4), std::range_error);
  EXPECT_EQ(noRoom[1].Y, 4);  // left as it was
  EXPECT_THROW(OrientPolygonCCW(noRoom, 5), std::range_error);
}

TEST(Geometry2D, RadToDMS) {
  // The table pins truncation from both sides. 1.2 has no exact binary form, so plain truncation
  // could give 1 degree 11 minutes 59 seconds, yet 0.999999 degrees, or 3599.9964 seconds, must
  // stay at 59 minutes 59 seconds. For negative angles only the degrees carry the sign.
  struct {
    const char* Name;
    Extended Rad;
    std::int32_t Deg, Min, Sec;
  } cases[] = {
      // Expected values from exact decimal arithmetic on the degree value.
      {"QuarterTurnHalf", PiExt / 4, 45, 0, 0},
      {"HalfDegreeMinutes", 30.5L * PiExt / 180, 30, 30, 0},
      {"OnePointTwoExtended", 1.2L * PiExt / 180, 1, 12, 0},
      {"OnePointTwoFromDoubleRadians", 1.2 * kPi / 180, 1, 12, 0},
      {"OnePointTwoFromDoubleDegrees", static_cast<Extended>(1.2) * PiExt / 180, 1, 12, 0},
      {"JustBelowOneDegreeTruncates", 0.999999 * kPi / 180, 0, 59, 59},
      {"SecondsTruncated", 12.3456L * PiExt / 180, 12, 20, 44},
      {"AlmostFullTurn", 359.9999999L * PiExt / 180, 359, 59, 59},
      {"Negative", -1.5L * PiExt / 180, -1, 30, 0},
      {"NegativeOnePointTwo", -1.2 * kPi / 180, -1, 12, 0},
      {"Zero", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // No case expects -7, so an output left unwritten fails the comparison.
    std::int32_t d = -7, m = -7, s = -7;
    RadToDMS(c.Rad, d, m, s);
    EXPECT_EQ(d, c.Deg);
    EXPECT_EQ(m, c.Min);
    EXPECT_EQ(s, c.Sec);
  }
  // Every tenth of a degree from 0 to 360 as a double, the way angles arrive from
  // edits: minutes are a multiple of 6 and seconds 0.
  for (int tenth = 0; tenth <= 3600; ++tenth) {
    std::int32_t d, m, s;
    RadToDMS(tenth / 10.0 * kPi / 180, d, m, s);
    // ASSERT ends the test at the first bad angle, which keeps one fault from being reported
    // thousands of times.
    ASSERT_EQ(d * 60 + m, tenth * 6) << tenth;
    ASSERT_EQ(s, 0) << tenth;
  }
  std::int32_t d, m, s;
  // 4e7 radians is about 2.29e9 degrees, more than a 32-bit integer holds. NaN throws as well,
  // unlike in GetLineAngle, where it yields 0.
  EXPECT_THROW(RadToDMS(4e7L, d, m, s), std::range_error);
  EXPECT_THROW(RadToDMS(kNaN, d, m, s), std::range_error);
}

}  // namespace

}  // namespace kvtest::geometry2d_test
