// The fixed-size rectangle placed by its base point, and the arc through three points
// given one by one.
#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry/env_geometry.h"

namespace {

struct TBaseCase {
  int Base;
  double Angle;                  // radians
  TPoint2D TopLeft;              // corner 1 for a 2 x 1 rectangle with its base at (10, 20)
};

TEST(RectOriginFromBase, EachBasePointLiesWhereItsNameSays) {
  const double s = std::sqrt(0.5);
  const TBaseCase cases[] = {
      {1, 0, {10, 20}},   {2, 0, {10, 20.5}}, {3, 0, {10, 21}},   {4, 0, {9, 20}},      {5, 0, {9, 20.5}},
      {6, 0, {9, 21}},    {7, 0, {8, 20}},    {8, 0, {8, 20.5}},  {9, 0, {8, 21}},
      // Turned by 45 degrees the top left corner stays on base 1 ...
      {1, M_PI / 4, {10, 20}},
      // ... and base 9 (right bottom) lies 2 along the turned width and 1 down from it.
      {9, M_PI / 4, {10 - 2 * s - s, 20 - 2 * s + s}},
  };
  for (const TBaseCase& c : cases) {
    TPoint2D p[5];
    ASSERT_TRUE(RectOriginFromBase(c.Base, p, 10, 20, 2, 1, c.Angle)) << c.Base;
    EXPECT_NEAR(p[1].X, c.TopLeft.X, 1e-12) << c.Base;
    EXPECT_NEAR(p[1].Y, c.TopLeft.Y, 1e-12) << c.Base;
    // Corner order: top right, top left, bottom left, bottom right, top right again.
    EXPECT_NEAR(std::hypot(p[0].X - p[1].X, p[0].Y - p[1].Y), 2, 1e-12);
    EXPECT_NEAR(std::hypot(p[2].X - p[1].X, p[2].Y - p[1].Y), 1, 1e-12);
    EXPECT_NEAR(std::hypot(p[3].X - p[2].X, p[3].Y - p[2].Y), 2, 1e-12);
    EXPECT_NEAR(std::atan2(p[0].Y - p[1].Y, p[0].X - p[1].X), c.Angle, 1e-12);
    EXPECT_NEAR(std::atan2(p[1].Y - p[2].Y, p[1].X - p[2].X), c.Angle + M_PI / 2, 1e-12);
    EXPECT_EQ(p[4].X, p[0].X);
    EXPECT_EQ(p[4].Y, p[0].Y);
  }
}

TEST(RectOriginFromBase, NoSizeOrBadBaseWritesNothing) {
  for (const auto& [base, w, h] : {std::tuple{5, 0.0, 1.0}, {5, 1.0, 0.0}, {5, -1.0, 1.0}, {0, 1.0, 1.0},
                                   {10, 1.0, 1.0}, {5, NAN, 1.0}, {5, 1.0, INFINITY}}) {
    TPoint2D p[5] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_FALSE(RectOriginFromBase(base, p, 0, 0, w, h, 0)) << base << " " << w << " " << h;
    for (const TPoint2D& q : p) EXPECT_EQ(q.X, 7);
  }
}

TEST(CheckParallelStarts, ArcThroughThreePointsRunsCounterClockwise) {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  bool reversed = false;
  // Clockwise points: the angles are exchanged.
  ASSERT_TRUE(CheckParallelStarts(0, 0, 5, 5, 10, 0, cx, cy, r, sa, ea, reversed));
  EXPECT_NEAR(cx, 5, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  EXPECT_NEAR(r, 5, 1e-9);
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(std::remainder(ea - M_PI, 2 * M_PI), 0, 1e-9);  // pi or -pi, the same direction
  EXPECT_TRUE(reversed);
  // Counter-clockwise points keep their order.
  ASSERT_TRUE(CheckParallelStarts(10, 0, 5, 5, 0, 0, cx, cy, r, sa, ea, reversed));
  EXPECT_FALSE(reversed);
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(std::remainder(ea - M_PI, 2 * M_PI), 0, 1e-9);  // pi or -pi, the same direction
  // A middle point on the chord (or one that rounds to a straight turn) is refused.
  cx = 99;
  EXPECT_FALSE(CheckParallelStarts(0, 0, 5, 0, 10, 0, cx, cy, r, sa, ea, reversed));
  EXPECT_FALSE(CheckParallelStarts(0, 0, 5, 0.01, 10, 0, cx, cy, r, sa, ea, reversed));
  EXPECT_EQ(cx, 99);
  CheckParallelStartsWrap(0, 0, 5, 0, 10, 0, cx, cy, r, sa, ea, reversed);
  EXPECT_EQ(cx, 99);
}

}  // namespace
