#include "model/geometry/tangent_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvtest::tangent_lines_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kExact = 1e-9;

TTangentCurve Circle(double X, double Y, double R) { return {X, Y, R, 0, 100}; }

// The point Q in the curve's own frame, scaled so that the curve is the unit circle.
void UnitFrame(const TTangentCurve& C, const TPoint2D& Q, double& U, double& V) {
  const double dx = Q.X - C.CX, dy = Q.Y - C.CY;
  const double c = std::cos(-C.Slant), s = std::sin(-C.Slant);
  U = (dx * c - dy * s) / C.R;
  V = (dx * s + dy * c) / (C.R * C.RatioPercent / 100);
}

// Whether the line touches the curve at Q: Q lies on the curve and on the line, and the
// line runs along the curve there. For a circle this is the centre at the radius'
// distance from the line.
void ExpectTouches(const TTangentCurve& C, const TLine2D& L, const TPoint2D& Q, const std::string& Why) {
  SCOPED_TRACE(Why);
  double u = 0, v = 0;
  UnitFrame(C, Q, u, v);
  EXPECT_NEAR(u * u + v * v, 1.0, kExact) << "touching point off the curve";
  const double lx = L.P2.X - L.P1.X, ly = L.P2.Y - L.P1.Y, len = std::hypot(lx, ly);
  ASSERT_GT(len, 0.0);
  EXPECT_NEAR(((Q.X - L.P1.X) * ly - (Q.Y - L.P1.Y) * lx) / len, 0.0, kExact) << "touching point off the line";
  // The curve's direction at Q: the unit circle's (-v, u) taken back to the sheet.
  const double r = C.R * C.RatioPercent / 100;
  const double tx = -v * C.R, ty = u * r;
  const double dx = tx * std::cos(C.Slant) - ty * std::sin(C.Slant), dy = tx * std::sin(C.Slant) + ty * std::cos(C.Slant);
  EXPECT_NEAR((dx * ly - dy * lx) / (std::hypot(dx, dy) * len), 0.0, kExact) << "line crosses the curve";
  if (C.RatioPercent == 100) {
    const double dist = std::fabs((C.CX - L.P1.X) * ly - (C.CY - L.P1.Y) * lx) / len;
    EXPECT_NEAR(dist, C.R, kExact) << "centre not at the radius' distance";
  }
}

void ExpectPoint(const TPoint2D& P, double X, double Y, double Tol = 1e-5) {
  EXPECT_NEAR(P.X, X, Tol);
  EXPECT_NEAR(P.Y, Y, Tol);
}

struct TwoCircleCase {
  const char* Name;
  TTangentCurve A, B;
  TPoint2D PickA, PickB;
  bool Found;
  bool Inner;  // the chosen tangent passes between the centres
};

TEST(TangentLines, CommonTangentOfTwoCircles) {
  const TwoCircleCase cases[] = {
      {"equal circles picked near their tops", Circle(0, 0, 5), Circle(20, 0, 5), {0.2, 5.3}, {19.7, 5.2}, true, false},
      {"apart, picked across: an inner tangent", Circle(0, 0, 5), Circle(20, 0, 3), {0.5, 4.9}, {19.5, -2.9}, true, true},
      {"apart, picked below: the lower outer one", Circle(0, 0, 5), Circle(20, 0, 3), {0, -5.1}, {20, -3.1}, true, false},
      {"overlapping: outer tangents only", Circle(0, 0, 5), Circle(6, 0, 5), {3, -0.2}, {3, 0.2}, true, false},
      {"concentric", Circle(0, 0, 5), Circle(0, 0, 3), {0, 5}, {0, 3}, false, false},
      {"one inside the other", Circle(0, 0, 10), Circle(2, 0, 3), {0, 10}, {2, 3}, false, false},
  };
  for (const TwoCircleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTangentLine t = CommonTangentNearPicks(c.A, c.B, c.PickA, c.PickB);
    ASSERT_EQ(t.Found, c.Found);
    if (!t.Found) continue;
    ExpectTouches(c.A, t.Line, t.Line.P1, "first circle");
    ExpectTouches(c.B, t.Line, t.Line.P2, "second circle");
    const double lx = t.Line.P2.X - t.Line.P1.X, ly = t.Line.P2.Y - t.Line.P1.Y;
    const double sa = (c.A.CX - t.Line.P1.X) * ly - (c.A.CY - t.Line.P1.Y) * lx;
    const double sb = (c.B.CX - t.Line.P1.X) * ly - (c.B.CY - t.Line.P1.Y) * lx;
    EXPECT_EQ(sa * sb < 0, c.Inner);
  }
  const TTangentLine top = CommonTangentNearPicks(Circle(0, 0, 5), Circle(20, 0, 5), {0.2, 5.3}, {19.7, 5.2});
  ExpectPoint(top.Line.P1, 0, 5, kExact);
  ExpectPoint(top.Line.P2, 20, 5, kExact);
  const TTangentLine below = CommonTangentNearPicks(Circle(0, 0, 5), Circle(20, 0, 3), {0, -5.1}, {20, -3.1});
  EXPECT_LT(below.Line.P1.Y, 0);
  EXPECT_LT(below.Line.P2.Y, 0);
}

TEST(TangentLines, CirclesOfTwoAreasMeetWhereTheyAreSeen) {
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 110;  // area 1's own (10, 0) lies at the sheet's (120, 50)
  areas[1].OrgY = 50;
  areas[1].Left = 10;
  TCadRec first;
  first.Kind = CadKind::Circle;
  first.CX = 100, first.CY = 55, first.R = 5, first.FlatRatio = 1;
  TCadRec second = first;
  second.Attr.ParentNo = 1;
  second.CX = 20, second.CY = 5;
  const TTangentCurve a = TangentCurveOf(first, areas), b = TangentCurveOf(second, areas);
  ExpectPoint({b.CX, b.CY}, 120, 55, 0);
  EXPECT_EQ(b.RatioPercent, 100);
  const TTangentLine t = CommonTangentNearPicks(a, b, {100, 60.2}, {120, 60.3});
  ASSERT_TRUE(t.Found);
  ExpectTouches(a, t.Line, t.Line.P1, "first area");
  ExpectTouches(b, t.Line, t.Line.P2, "second area");
  ExpectPoint(t.Line.P1, 100, 60, kExact);
  ExpectPoint(t.Line.P2, 120, 60, kExact);
}

TEST(TangentLines, TangentFromAPoint) {
  const TTangentCurve c = Circle(0, 0, 5);
  const TTangentLine near_top = TangentFromPointNearPick(c, {10, 0}, {2, 4});
  ASSERT_TRUE(near_top.Found);
  ExpectPoint(near_top.Line.P1, 10, 0, 0);
  ExpectPoint(near_top.Line.P2, 2.5, 4.3301, 1e-4);
  ExpectTouches(c, near_top.Line, near_top.Line.P2, "picked near the top");
  const TTangentLine near_bottom = TangentFromPointNearPick(c, {10, 0}, {2, -4});
  ASSERT_TRUE(near_bottom.Found);
  ExpectPoint(near_bottom.Line.P2, 2.5, -4.3301, 1e-4);
  // A start inside or on the circle has no tangent: the command beeps rather than add a
  // line of no length.
  EXPECT_FALSE(TangentFromPointNearPick(c, {1, 1}, {2, 4}).Found);
  EXPECT_FALSE(TangentFromPointNearPick(c, {5, 0}, {2, 4}).Found);

  const TTangentCurve ellipse{3, -2, 10, 30 * kPi / 180, 50};
  for (const TPoint2D pick : {TPoint2D{3, 6}, TPoint2D{3, -10}}) {
    const TTangentLine t = TangentFromPointNearPick(ellipse, {25, 4}, pick);
    ASSERT_TRUE(t.Found);
    ExpectTouches(ellipse, t.Line, t.Line.P2, "ellipse at 50 %, slant 30 degrees");
  }
}

TEST(TangentLines, TangentThroughAPointOfTheCircumference) {
  const TTangentCurve c = Circle(0, 0, 5);
  const TTangentLine t = TangentThroughCircumference(c, {3, 4}, {10, 10});
  ASSERT_TRUE(t.Found);
  ExpectPoint(t.Line.P2, 3, 4, kExact);
  ExpectTouches(c, t.Line, t.Line.P2, "circle");
  EXPECT_NEAR(std::cos(t.Angle), (t.Line.P2.X - t.Line.P1.X) / std::hypot(t.Line.P2.X - t.Line.P1.X, t.Line.P2.Y - t.Line.P1.Y), kExact);
  // A start whose foot is the touching point still gives the tangent's direction.
  const TTangentLine on = TangentThroughCircumference(c, {3, 4}, {3, 4});
  ASSERT_TRUE(on.Found);
  EXPECT_NEAR(std::cos(on.Angle) * 3 + std::sin(on.Angle) * 4, 0.0, kExact);  // across the radius
  EXPECT_FALSE(TangentThroughCircumference(c, {0, 0}, {3, 4}).Found);

  const TTangentCurve ellipse{0, 0, 10, 30 * kPi / 180, 50};
  const double t0 = 1.1;  // a parameter: the ellipse point there
  const double px = 10 * std::cos(t0), py = 5 * std::sin(t0);
  const TPoint2D q{px * std::cos(ellipse.Slant) - py * std::sin(ellipse.Slant),
                   px * std::sin(ellipse.Slant) + py * std::cos(ellipse.Slant)};
  const TTangentLine e = TangentThroughCircumference(ellipse, q, {20, 20});
  ASSERT_TRUE(e.Found);
  ExpectTouches(ellipse, e.Line, q, "ellipse");
}

TEST(TangentLines, TangentOfAGivenDirection) {
  const TTangentCurve c = Circle(0, 0, 5);
  struct Case {
    const char* Name;
    TPoint2D Pick;
    double Y;
  } cases[] = {{"picked below", {1, -4}, -5}, {"picked above", {-2, 4.5}, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const TTangentLine t = TangentAtAngleNearPick(c, 0, k.Pick, {8, 2});
    ASSERT_TRUE(t.Found);
    ExpectPoint(t.Line.P1, k.Pick.X, k.Y, kExact);
    ExpectPoint(t.Line.P2, 8, k.Y, kExact);
    ExpectTouches(c, t.Line, {0, k.Y}, "horizontal");
  }
  const TTangentCurve ellipse{2, 1, 10, 30 * kPi / 180, 50};
  const TTangentLine e = TangentAtAngleNearPick(ellipse, 0, {2, 12}, {20, 12});
  ASSERT_TRUE(e.Found);
  EXPECT_NEAR(e.Line.P1.Y, e.Line.P2.Y, kExact);
  EXPECT_GT(e.Line.P1.Y, 1);
  // The highest point of an ellipse of semi-axes a, b turned by s lies
  // sqrt(a² sin² s + b² cos² s) above its centre.
  const double s = ellipse.Slant;
  EXPECT_NEAR(e.Line.P1.Y, 1 + std::sqrt(100 * std::sin(s) * std::sin(s) + 25 * std::cos(s) * std::cos(s)), kExact);
}

}  // namespace

}  // namespace kvtest::tangent_lines_test
