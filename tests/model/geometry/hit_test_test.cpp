#include "model/geometry/hit_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/geometry2d.h"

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

// A hair of an arc at the circle's extreme point, with the rectangle's side on that
// point, one step of a double inside it or one outside: it touches exactly when its
// start point does, however closely the rectangle holds the circle's box.
TEST(HitTest, ArcsAtTheEdgeOfATightRectangle) {
  const struct { double CX, CY, R; } circles[] = {
      {0, 0, 1}, {1.5, -2.25, 7.25}, {1e6 + 0.3, 3e5 - 0.7, 0.01}, {-1e12, 5e11, 1e8}, {0.1, 0.2, 0.3}};
  int touching = 0, apart = 0;
  for (const auto& c : circles)
    for (int quarter = 0; quarter < 4; ++quarter)
      for (double toward : {-INFINITY, 0.0, INFINITY}) {
        const double sa = quarter * kPi / 2, ea = sa + 1e-12;
        // The box rounded outwards, then the side at the arc moved by a step.
        double box[4] = {std::nextafter(c.CX - c.R, -INFINITY), std::nextafter(c.CY - c.R, -INFINITY),
                         std::nextafter(c.CX + c.R, INFINITY), std::nextafter(c.CY + c.R, INFINITY)};
        const int side = quarter == 0 ? 2 : quarter == 1 ? 3 : quarter == 2 ? 0 : 1;
        const double tight[4] = {c.CX - c.R, c.CY - c.R, c.CX + c.R, c.CY + c.R};
        const bool outwards = (side >= 2) == (toward > 0);
        box[side] = toward == 0 ? tight[side] : std::nextafter(tight[side], outwards ? INFINITY : -INFINITY);
        double sx, sy;
        PolarPoint(c.CX, c.CY, sa, c.R, sx, sy);
        const bool startIn = sx >= box[0] && sx <= box[2] && sy >= box[1] && sy <= box[3];
        EXPECT_EQ(ArcTouchesRect(c.CX, c.CY, c.R, sa, ea, box[0], box[1], box[2], box[3]), startIn)
            << c.CX << "," << c.CY << " r " << c.R << " quarter " << quarter << " toward " << toward;
        (startIn ? touching : apart)++;
      }
  EXPECT_GT(touching, 20);
  EXPECT_GT(apart, 10);
  // Not a number or an infinity anywhere decides as before: the start point is not inside.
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
