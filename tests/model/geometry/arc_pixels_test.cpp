#include "model/geometry/arc_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kvtest::arc_pixels_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ArcPixels, PointsOnADeviceCircle) {
  std::int32_t x = 0, y = 0;
  ArcPointPx(100, 100, 10, 0, x, y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 100);
  ArcPointPx(100, 100, 10, kPi / 2, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 110);
  ArcPointPx(0, 0, 1, kPi / 3, x, y);  // (0.5, 0.866): halves round up
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  ArcPointPx(0, 0, 3, 2 * kPi / 3, x, y);  // (-1.5, 2.6)
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, 3);
  EXPECT_THROW(ArcPointPx(2147483600, 0, 100, 0, x, y), std::overflow_error);
}

TEST(ArcPixels, ArcPlanKeepsTheCanvasFromDrawingWholeCircles) {
  TArcPxPlan plan;
  // A quarter arc: device Y points down, so the world's 90 degrees lie above the centre.
  ASSERT_TRUE(PlanArcPx(50, 50, 20, 0, kPi / 2, 0, plan));
  EXPECT_EQ(plan.BoxTopLeft.X, 30);
  EXPECT_EQ(plan.BoxTopLeft.Y, 30);
  EXPECT_EQ(plan.BoxBottomRight.X, 70);
  EXPECT_EQ(plan.BoxBottomRight.Y, 70);
  EXPECT_EQ(plan.Start.X, 70);
  EXPECT_EQ(plan.Start.Y, 50);
  EXPECT_EQ(plan.End.X, 50);
  EXPECT_EQ(plan.End.Y, 30);

  // Ends within a pixel of each other, or equal angles: nothing unless mode 2 forces it.
  EXPECT_FALSE(PlanArcPx(50, 50, 20, 0.01, 0.05, 0, plan));
  EXPECT_FALSE(PlanArcPx(50, 50, 100000, 1, 1 + 1e-5, 0, plan));
  EXPECT_FALSE(PlanArcPx(50, 50, 20, -kPi / 2, 3 * kPi / 2, 0, plan));  // the same angle after normalising
  EXPECT_TRUE(PlanArcPx(50, 50, 20, 0.01, 0.05, 2, plan));
  EXPECT_THROW(PlanArcPx(2147483640, 0, 100, 0, 1, 0, plan), std::overflow_error);
}

TEST(ArcPixels, EllipticArcAsBezierPieces) {
  // A half circle of radius 100: three 60-degree pieces and no empty rest.
  const auto pieces = ArcBezierPiecesPx(200, 200, 100, 100, 0, 0, kPi);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].P[0].X, 300);
  EXPECT_EQ(pieces[0].P[0].Y, 200);
  EXPECT_EQ(pieces[2].P[3].X, 100);
  EXPECT_EQ(pieces[2].P[3].Y, 200);
  // Consecutive pieces share their ends; the first ends at 60 degrees, above the centre.
  EXPECT_EQ(pieces[0].P[3].X, pieces[1].P[0].X);
  EXPECT_EQ(pieces[0].P[3].Y, pieces[1].P[0].Y);
  EXPECT_EQ(pieces[0].P[3].X, 250);
  EXPECT_EQ(pieces[0].P[3].Y, 113);

  // 90 degrees of an ellipse 100 by 50 turned a quarter: 60 + 30 degrees.
  const auto tilted = ArcBezierPiecesPx(0, 0, 100, 50, kPi / 2, 0, kPi / 2);
  ASSERT_EQ(tilted.size(), 2u);
  EXPECT_EQ(tilted[0].P[0].X, 0);
  EXPECT_EQ(tilted[0].P[0].Y, -100);  // the major axis points up the screen
  EXPECT_EQ(tilted[1].P[3].X, -50);
  EXPECT_EQ(tilted[1].P[3].Y, 0);

  // An end below the start runs on through 0.
  const auto through0 = ArcBezierPiecesPx(0, 0, 10, 10, 0, 3 * kPi / 2, kPi / 2);
  ASSERT_GE(through0.size(), 3u);
  EXPECT_EQ(through0[0].P[0].Y, 10);
  EXPECT_EQ(through0[2].P[3].X, 0);
  EXPECT_EQ(through0[2].P[3].Y, -10);

  const auto lines = BezierPieceLinesPx(pieces[0]);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines.front().X, 300);
  EXPECT_EQ(lines.back().X, 250);
  EXPECT_EQ(lines.back().Y, 113);
}

}  // namespace

}  // namespace kvtest::arc_pixels_test
