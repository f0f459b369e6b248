#include "model/geometry/hit_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "foundation/geometry2d.h"

namespace kvtest::hit_test_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<TPoint2D> Square(double X0, double Y0, double X1, double Y1) {
  return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}, {X0, Y0}};
}

TEST(HitTest, PointInPolygonRectAndBox) {
  const std::vector<TPoint2D> unit = Square(0, 0, 1, 1);
  EXPECT_EQ(PointInPolygon(unit, 4, 0.5, 0.5), PolygonHit::Inside);
  EXPECT_EQ(PointInPolygon(unit, 4, 0.5, 0), PolygonHit::OnBoundary);
  EXPECT_EQ(PointInPolygon(unit, 4, 2, 2), PolygonHit::Outside);
  EXPECT_THROW(PointInPolygon(unit, 5, 0.5, 0.5), std::range_error);  // edge 5 needs a sixth point

  const TRect2D r = MakeRect2D(0, 0, 10, 10);
  EXPECT_TRUE(PointInRect(r, 0, 0));
  EXPECT_FALSE(PointInRect(r, 10, 5));
  EXPECT_FALSE(PointInRect(r, 5, 10));

  TCadBox box;
  box.OrgX = 2;
  box.OrgY = 3;
  box.Width = 4;
  box.Height = 2;
  EXPECT_TRUE(PointInBox(box, 2, 3));
  EXPECT_FALSE(PointInBox(box, 6, 4));
  // A turned box is tested by the bounds of its corners.
  box.Angle = kPi / 4;
  EXPECT_TRUE(PointInBox(box, 1, 6));
  EXPECT_FALSE(PointInBox(box, 5.9, 3.1));
  EXPECT_TRUE(PointInBox(box, 4, 4));
  // A box without width is measured as 2.5 by 2.5 about its origin.
  TCadBox line;
  line.OrgX = 5;
  line.OrgY = 5;
  line.Height = 10;
  EXPECT_TRUE(PointInBox(line, 6, 6));
  EXPECT_TRUE(PointInBox(line, 3.75, 3.75));
  EXPECT_FALSE(PointInBox(line, 5, 9));
}

TEST(HitTest, SegmentsAgainstSegmentsPolygonsAndRects) {
  struct Case { const char* name; double a[4], b[4]; bool cross; } cases[] = {
      {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true},
      {"touching at an end", {0, 0, 1, 1}, {1, 1, 3, 0}, true},
      {"T junction", {0, 0, 2, 0}, {1, 0, 1, 5}, true},
      {"collinear apart", {0, 0, 1, 0}, {3, 0, 4, 0}, true},
      {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, false},
      {"short of the other", {0, 0, 0.5, 0.5}, {0, 2, 2, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentsCross(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.cross) << c.name;

  const std::vector<TPoint2D> sq = Square(0, 0, 10, 10);
  EXPECT_TRUE(SegmentMeetsPolygon(sq, 4, 2, 2, 8, 8));     // wholly inside
  EXPECT_TRUE(SegmentMeetsPolygon(sq, 4, -5, 5, 15, 5));   // only crossing edges
  EXPECT_FALSE(SegmentMeetsPolygon(sq, 4, 11, 0, 20, 20));  // wholly outside

  // Both ends outside, in neither the same band nor inside: the sides decide.
  EXPECT_TRUE(SegmentTouchesRect(-5, 5, 5, 15, 10, 10, 0, 0));   // through the corner (0, 10)
  EXPECT_FALSE(SegmentTouchesRect(-5, 6, 4, 15, 0, 0, 10, 10));  // passes the corner outside
  EXPECT_TRUE(SegmentTouchesRect(-5, 5, 15, 5, 0, 0, 10, 10));
  EXPECT_TRUE(SegmentTouchesRect(5, 5, 50, 50, 0, 0, 10, 10));
  EXPECT_FALSE(SegmentTouchesRect(-5, -1, 15, -1, 0, 0, 10, 10));

  EXPECT_TRUE(RectInRect(MakeRect2D(1, 1, 2, 2), MakeRect2D(1, 1, 2, 2)));
  EXPECT_FALSE(RectInRect(MakeRect2D(0, 1, 2, 2), MakeRect2D(1, 1, 2, 2)));
}

TEST(HitTest, RectanglesClippedToBounds) {
  std::int32_t l = -10, t = -10, r = 200, b = 300;
  EXPECT_TRUE(ClipIntRect(l, t, r, b, 0, 0, 100, 100));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(b, 100);
  // A rectangle touching the bounds at a corner keeps that corner.
  l = 100, t = 100, r = 150, b = 150;
  EXPECT_TRUE(ClipIntRect(l, t, r, b, 0, 0, 100, 100));
  EXPECT_EQ(r, 100);
  l = 120, t = 0, r = 150, b = 50;
  EXPECT_FALSE(ClipIntRect(l, t, r, b, 0, 0, 100, 100));

  double x1 = -5, y1 = 2, x2 = 5, y2 = 3;  // crosses the bounds with no corner inside
  EXPECT_TRUE(RectTouchesRect(x1, y1, x2, y2, -1, -10, 1, 10));
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(x2, 1);
  x1 = -5, y1 = 20, x2 = 5, y2 = 30;
  EXPECT_FALSE(RectTouchesRect(x1, y1, x2, y2, -1, -10, 1, 10));
}

TEST(HitTest, ArcsAgainstRectangles) {
  const TRect2D r = MakeRect2D(9, -1, 11, 1);  // straddles the circle of radius 10 at angle 0
  EXPECT_TRUE(ArcTouchesRect(0, 0, 10, -kPi / 6, kPi / 6, r.MinX, r.MinY, r.MaxX, r.MaxY));
  // Only the arc's circle passes the rectangle: the arc itself stays far away.
  EXPECT_FALSE(ArcTouchesRect(0, 0, 10, kPi / 2, 3 * kPi / 4, r.MinX, r.MinY, r.MaxX, r.MaxY));
  EXPECT_TRUE(ArcTouchesRect(0, 0, 10, 0, kPi, r.MinX, r.MinY, r.MaxX, r.MaxY));  // starts inside
  EXPECT_FALSE(ArcTouchesRect(0, 0, 10, 0, 2 * kPi, 20, 20, 30, 30));                // apart
  EXPECT_FALSE(ArcTouchesRect(0, 0, 10, 0, 2 * kPi, -2, -2, 2, 2));                  // inside the circle
}

// An arc whose circle's box lies strictly inside the rectangle is taken as touching it
// without the crossing tests: its start point, computed in extended precision and
// rounded, then lies inside too, even with the rectangle's sides a step of a double
// off the box's (computed in double) on either side.
TEST(HitTest, ArcsWhoseCircleBoxLiesInsideTouchByTheirStartPoint) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double scales[] = {1, 1e-3, 7.25, 1e6, 1e12};
  int inside = 0;
  for (int i = 0; i < 20000; ++i) {
    const double cx = unit(rng) * scales[rng() % 5], cy = unit(rng) * scales[rng() % 5];
    const double r = std::abs(unit(rng)) * scales[rng() % 5];
    const double sa = rng() % 2 ? (rng() % 8) * kPi / 4 : unit(rng) * 10;
    double box[4] = {cx - r, cy - r, cx + r, cy + r};
    for (double& side : box)
      for (int step = int(rng() % 5) - 2; step != 0; step += step > 0 ? -1 : 1)
        side = std::nextafter(side, step > 0 ? INFINITY : -INFINITY);
    if (!(cx - r > box[0] && cx + r < box[2] && cy - r > box[1] && cy + r < box[3])) continue;
    ++inside;
    double sx, sy;
    PolarPoint(cx, cy, sa, r, sx, sy);
    ASSERT_TRUE(sx >= box[0] && sx <= box[2] && sy >= box[1] && sy <= box[3]) << cx << "," << cy << " r " << r;
    EXPECT_TRUE(ArcTouchesRect(cx, cy, r, sa, sa + 1e-9, box[0], box[1], box[2], box[3]));
  }
  EXPECT_GT(inside, 300);
  // Not a number anywhere decides as before: the start point is not inside.
  EXPECT_FALSE(ArcTouchesRect(0, 0, 1, NAN, 1, -2, -2, 2, 2));
  EXPECT_FALSE(ArcTouchesRect(0, 0, NAN, 0, 1, -2, -2, 2, 2));
  EXPECT_FALSE(ArcTouchesRect(NAN, 0, 1, 0, 1, -2, -2, 2, 2));
}

TEST(HitTest, ClipLineByPolygonKeepsPiecesByMode) {
  const std::vector<TPoint2D> sq = Square(0, 0, 10, 10);
  TOneBasedArray<TLine2D> pieces;
  ASSERT_EQ(ClipLineByPolygon(ClipMode::Inside, 1, sq, -5, 5, 15, 5, pieces), 1);
  EXPECT_EQ(pieces[1].P1.X, 0);
  EXPECT_EQ(pieces[1].P1.Y, 5);
  EXPECT_EQ(pieces[1].P2.X, 10);
  EXPECT_EQ(pieces[1].P2.Y, 5);

  ASSERT_EQ(ClipLineByPolygon(ClipMode::Outside, 1, sq, -5, 5, 15, 5, pieces), 2);
  EXPECT_EQ(pieces.Count(), 2);
  EXPECT_EQ(pieces[1].P1.X, -5);
  EXPECT_EQ(pieces[1].P2.X, 0);
  EXPECT_EQ(pieces[2].P1.X, 10);
  EXPECT_EQ(pieces[2].P2.X, 15);

  // A square with a square hole, the rings one after the other.
  std::vector<TPoint2D> holed = sq;
  for (const TPoint2D& p : Square(3, 3, 7, 7)) holed.push_back(p);
  struct Case { std::uint8_t mode; std::vector<double> xs; } cases[] = {
      {ClipMode::Inside, {0, 3, 7, 10}},
      {ClipMode::Outside, {-5, 0, 3, 7, 10, 15}},
      {ClipMode::InNoRing, {-5, 0, 10, 15}},
      {ClipMode::InAnyRing, {0, 3, 3, 7, 7, 10}},
      {5, {}},
  };
  for (const auto& c : cases) {
    const std::int32_t n = ClipLineByPolygon(c.mode, 2, holed, -5, 5, 15, 5, pieces);
    ASSERT_EQ(n, static_cast<std::int32_t>(c.xs.size() / 2)) << int(c.mode);
    for (std::int32_t i = 1; i <= n; ++i) {
      EXPECT_NEAR(pieces[i].P1.X, c.xs[2 * (i - 1)], 1e-12) << int(c.mode) << " piece " << i;
      EXPECT_NEAR(pieces[i].P2.X, c.xs[2 * (i - 1) + 1], 1e-12) << int(c.mode) << " piece " << i;
    }
  }

  // Along an edge the middle lies on the boundary: counted unless the mode asks for
  // strictly inside.
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Inside, 1, sq, 0, 0, 10, 0, pieces), 1);
  EXPECT_EQ(ClipLineByPolygon(ClipMode::StrictlyInside + ClipMode::Inside, 1, sq, 0, 0, 10, 0, pieces), 0);
  // Pieces of 0.05 or less are dropped.
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Inside, 1, sq, 9.96, 5, 11, 5, pieces), 0);
}

TEST(HitTest, ClipLineByPolygonHasNoFixedLimits) {
  // One ring of 5,202 points whose 5,201 edges all cross the segment near x = 5.
  std::vector<TPoint2D> star{{4, -1}};
  for (int k = 0; k < 2600; ++k) {
    star.push_back({6 - k * 1e-7, 1});
    star.push_back({4 + (k + 1) * 1e-7, -1});
  }
  star.push_back({4, -1});
  TOneBasedArray<TLine2D> pieces;
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Outside, 1, star, 0, 0, 10, 0, pieces), 2);
  EXPECT_EQ(pieces[1].P1.X, 0);
  EXPECT_EQ(pieces[2].P2.X, 10);

  // Rings the array does not hold, or a ring it ends in, are no error.
  const std::vector<TPoint2D> open{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Inside, 3, open, -5, 5, 15, 5, pieces), 1);
  EXPECT_EQ(pieces[1].P1.X, 0);
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Inside, 1, {}, -5, 5, 15, 5, pieces), 0);
  EXPECT_EQ(ClipLineByPolygon(ClipMode::Outside, 1, {}, -5, 5, 15, 5, pieces), 1);
}

}  // namespace

}  // namespace kvtest::hit_test_test
