#include "model/geometry/entity_intersect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

TCadPrim Seg(double X1, double Y1, double X2, double Y2) {
  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X1 = X1;
  p.Y1 = Y1;
  p.X2 = X2;
  p.Y2 = Y2;
  return p;
}

TCadPrim Arc(double CX, double CY, double R, double SA, double EA, double Ratio = 1, double Slant = 0) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = CX;
  p.CY = CY;
  p.R = R;
  p.SA = SA;
  p.EA = EA;
  p.Slant = Slant;
  p.FlatRatio = Ratio;
  return p;
}

TCadPrim Bez(TPoint2D P0, TPoint2D P1, TPoint2D P2, TPoint2D P3) {
  TCadPrim p;
  p.PrimKind = PrimKindBezier;
  const TPoint2D pts[4] = {P0, P1, P2, P3};
  for (int i = 0; i < 4; ++i) {
    p.V[2 * i] = pts[i].X;
    p.V[2 * i + 1] = pts[i].Y;
  }
  return p;
}

TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

struct THit {
  bool found = false;
  double x = 0, y = 0;
};

THit Intersect(std::int8_t Side, const TCadPrim& A, const TCadPrim& B, double PX, double PY) {
  Extended x = 1234, y = 1234;
  THit h;
  h.found = RecsIntersection(Side, A, B, PX, PY, x, y);
  h.x = static_cast<double>(x);
  h.y = static_cast<double>(y);
  return h;
}

TEST(EntityIntersect, ClosedFormPairs) {
  THit h = Intersect(-1, Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 1, 1e-15);
  EXPECT_NEAR(h.y, 1, 1e-15);
  // Crossing beyond the end of one segment: none.
  EXPECT_FALSE(Intersect(-1, Seg(0, 0, 0.5, 0.5), Seg(0, 2, 2, 0), 0, 0).found);

  // A segment and a circle: Side picks the crossing; the arc's range counts.
  const TCadPrim circle = Arc(0, 0, 10, 0, 2 * kPi);
  h = Intersect(1, Seg(-20, 0, 20, 0), circle, 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 10, 1e-12);
  h = Intersect(-1, circle, Seg(-20, 0, 20, 0), 0, 0);
  EXPECT_NEAR(h.x, -10, 1e-12);
  EXPECT_FALSE(Intersect(1, Seg(-20, 0, 5, 0), circle, 0, 0).found);  // the crossing lies beyond the segment
  const TCadPrim upper = Arc(0, 0, 10, 0.1, kPi - 0.1);
  EXPECT_FALSE(Intersect(1, Seg(-20, 0, 20, 0), upper, 0, 0).found);
  // An ellipse 10 by 5 met by a vertical line.
  h = Intersect(1, Seg(0, -20, 0, 20), Arc(0, 0, 10, 0, 2 * kPi, 0.5), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 0, 1e-12);
  EXPECT_NEAR(h.y, 5, 1e-12);
}

TEST(EntityIntersect, PlainCirclesMeetAsWholeCircles) {
  // The arcs' ranges do not contain (4, 3), their full circles do.
  const TCadPrim a = Arc(0, 0, 5, 0, kPi / 6), b = Arc(8, 0, 5, kPi / 2 + 0.5, kPi);
  THit h = Intersect(-1, a, b, 4, 2);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 4, 1e-12);
  EXPECT_NEAR(h.y, 3, 1e-12);
  // Equally near meeting points: the one found later (right of C1 -> C2) wins.
  h = Intersect(-1, a, b, 4, 0);
  EXPECT_NEAR(h.y, -3, 1e-12);
  EXPECT_FALSE(Intersect(1, a, b, 4, 2).found);  // numeric pairs answer Side -1 only
  EXPECT_FALSE(Intersect(-1, Arc(0, 0, 5, 0, 1), Arc(0, 0, 3, 0, 1), 0, 0).found);  // concentric
  // A negative radius is the same circle.
  h = Intersect(-1, Arc(0, 0, -5, 0, 1), b, 4, 2);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.y, 3, 1e-12);
}

// Reference points of the numeric pairs: tests/model/geometry/oracles/entity_intersect_oracle.py (the
// exact curves). The answers lie on Bezier approximations of the arcs and come from
// parameters settled to 1e-4, hence the tolerance.
TEST(EntityIntersect, NumericPairsNearestToTheCursor) {
  constexpr double tol = 3e-3;
  const TCadPrim ellipse = Arc(0, 0, 10, 0, 2 * kPi, 0.5);
  const TCadPrim curve = Bez(Pt(-12, 1), Pt(-4, 3), Pt(4, 3), Pt(12, 1));
  THit h = Intersect(-1, ellipse, curve, 9, 2);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 9.501022305805453, tol);
  EXPECT_NEAR(h.y, 1.5596934910894504, tol);
  h = Intersect(-1, curve, ellipse, -9, 2);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, -9.501022305805458, tol);
  EXPECT_NEAR(h.y, 1.5596934910894498, tol);
  EXPECT_FALSE(Intersect(1, ellipse, curve, 9, 2).found);

  // A tilted ellipse off the origin.
  const TCadPrim tilted = Arc(1, 2, 8, 0, 2 * kPi, 0.5, kPi / 6);
  const TCadPrim wave = Bez(Pt(-10, -6), Pt(-2, 12), Pt(4, -10), Pt(10, 8));
  h = Intersect(-1, tilted, wave, 7, 3);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 7.199166778614131, tol);
  EXPECT_NEAR(h.y, 2.2108823891086287, tol);
  h = Intersect(-1, wave, tilted, -6, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, -6.0411555197358995, tol);
  EXPECT_NEAR(h.y, 0.1433565375783199, tol);

  // An ellipse and a circle: both become Bezier runs.
  h = Intersect(-1, ellipse, Arc(8, 0, 4, 0, 2 * kPi), 7, 3);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 6.611491646467854, tol);
  EXPECT_NEAR(h.y, 3.7512723910923147, tol);

  // Two curves.
  const TCadPrim c1 = Bez(Pt(0, 0), Pt(3, 9), Pt(6, -9), Pt(9, 0));
  const TCadPrim c2 = Bez(Pt(0, 1), Pt(3, -8), Pt(6, 10), Pt(9, 1));
  h = Intersect(-1, c1, c2, 4, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 4.164806892496147, tol);
  EXPECT_NEAR(h.y, 0.5, tol);
}

TEST(EntityIntersect, SegmentsMeetCurvesAlongTheirWholeLine) {
  const TCadPrim curve = Bez(Pt(10, -5), Pt(12, -2), Pt(12, 2), Pt(10, 5));
  // The segment ends short of the curve; its line crosses it at (11.5, 0).
  THit h = Intersect(-1, Seg(0, 0, 5, 0), curve, 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 11.5, 1e-6);
  EXPECT_NEAR(h.y, 0, 1e-6);
  h = Intersect(-1, curve, Seg(0, 0, 5, 0), 0, 0);
  EXPECT_NEAR(h.x, 11.5, 1e-6);
  EXPECT_FALSE(Intersect(1, Seg(0, 0, 5, 0), curve, 0, 0).found);
  EXPECT_FALSE(Intersect(-1, Seg(0, 10, 5, 10), curve, 0, 0).found);

  // A straight curve is its chord.
  const TCadPrim straight = Bez(Pt(0, -5), Pt(0, -5), Pt(0, 5), Pt(0, 5));
  h = Intersect(-1, Seg(-1, 1, 1, 1), straight, 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 0, 1e-15);
  EXPECT_NEAR(h.y, 1, 1e-15);
  EXPECT_FALSE(Intersect(-1, Seg(1, 1, 2, 1), straight, 0, 0).found);
  h = Intersect(-1, straight, Bez(Pt(-3, 2), Pt(-3, 2), Pt(3, 2), Pt(3, 2)), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.y, 2, 1e-15);
  // A straight curve across a circle: the crossing nearer to the cursor.
  h = Intersect(-1, Arc(0, 0, 3, 0, 2 * kPi), straight, 0, -4);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.y, -3, 1e-12);
  h = Intersect(-1, straight, Arc(0, 0, 3, 0, 2 * kPi), 0, 4);
  EXPECT_NEAR(h.y, 3, 1e-12);
  // A straight curve against a curved one.
  // (The crossing parameter is settled to 1e-4.)
  h = Intersect(-1, curve, Bez(Pt(0, 1), Pt(0, 1), Pt(20, 1), Pt(20, 1)), 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.y, 1, 1e-3);
}

TEST(EntityIntersect, OtherKindsNeverMeet) {
  TCadPrim point;
  point.PrimKind = PrimKindPoint;
  Extended x = 7, y = 7;
  EXPECT_FALSE(RecsIntersection(-1, point, Seg(0, 0, 1, 1), 0, 0, x, y));
  EXPECT_FALSE(RecsIntersection(-1, Arc(0, 0, 1, 0, 1), point, 0, 0, x, y));
  EXPECT_EQ(x, 7);  // left untouched
}

}  // namespace
