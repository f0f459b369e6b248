// The converters' geometry: each case in a table, and each routine also held to the
// property that defines it (an image point lies on the mapped original, a piece lies
// inside the loops, a Bezier stays on the arc).
#include <gtest/gtest.h>

#include <cmath>

#include "sxfconv/core/conv_geometry.h"

namespace kvtest::conv_geometry_test {  // own namespace: the test sources are compiled several to a unit

namespace {

using namespace sxfconv;

constexpr double Pi = ConvPi;

ConvEntity Make(std::uint8_t Kind) {
  ConvEntity e;
  InitConvEntity(e, Kind);
  return e;
}

ConvPoint ConicPoint(const ConvCircleGeo& G, double T) {
  const double ratio = G.ratio == 0 ? 1 : G.ratio;
  const ConvPoint v = ConvRotateVector(G.radius * std::cos(T), G.radius * ratio * std::sin(T), G.rotation);
  return {G.cx + v.x, G.cy + v.y};
}

// The parameter of P on the conic when it lies on it (else NaN).
double ConicParameter(const ConvCircleGeo& G, const ConvPoint& P) {
  const ConvPoint v = ConvRotateVector(P.x - G.cx, P.y - G.cy, -G.rotation);
  const double ratio = G.ratio == 0 ? 1 : G.ratio;
  const double u = v.x / G.radius, w = v.y / (G.radius * ratio);
  if (std::fabs(std::hypot(u, w) - 1) > 1e-9) return std::nan("");
  return std::atan2(w, u);
}

TEST(ConvGeometry, TransformsOfPointsTextsAndInserts) {
  ConvEntity p = Make(ConvKind::Point);
  p.geo.point.x = 1;
  p.geo.point.angle = 0.25;
  TransformEntity(p, Pi / 2, 0, 0, 0, 0, 1, 1, false);
  EXPECT_NEAR(p.geo.point.x, 0, 1e-15);
  EXPECT_NEAR(p.geo.point.y, 1, 1e-15);
  EXPECT_DOUBLE_EQ(p.geo.point.angle, 0.25 + Pi / 2);

  struct TTextCase {
    double SX, SY;
    std::uint8_t Base, NewBase, Flag1, Flag3;
  };
  const TTextCase texts[] = {{-1, 1, 1, 7, 1, 0}, {-1, 1, 8, 2, 1, 0}, {1, -1, 1, 3, 0, 1},
                             {1, -1, 6, 4, 0, 1}, {-1, -1, 1, 9, 1, 1}, {2, 1, 5, 5, 0, 0}};
  for (const TTextCase& c : texts) {
    ConvEntity t = Make(ConvKind::Text);
    t.geo.text.baseType = c.Base;
    t.geo.text.x = 3, t.geo.text.y = 4;
    t.geo.text.height = 2, t.geo.text.charWidth = 5, t.geo.text.spacing = 0.5;
    TransformEntity(t, 0, 0, 0, 0, 0, c.SX, c.SY, false);
    EXPECT_EQ(t.geo.text.baseType, c.NewBase) << c.SX << c.SY << int(c.Base);
    EXPECT_EQ(t.geo.text.flag1, c.Flag1);
    EXPECT_EQ(t.geo.text.flag3, c.Flag3);
    EXPECT_EQ(t.geo.text.height, 2 * c.SX);  // sizes follow sx alone, sign included
    EXPECT_EQ(t.geo.text.charWidth, 5 * c.SX);
    EXPECT_EQ(t.geo.text.x, 3 * c.SX);
    EXPECT_EQ(t.geo.text.y, 4 * c.SY);
  }

  // A mirrored insert keeps a box of positive size over the same ground.
  ConvEntity i = Make(ConvKind::Insert);
  i.geo.insert.x = 10, i.geo.insert.y = 0, i.geo.insert.pitch1 = 2;
  i.box.originX = 10, i.box.originY = 0, i.box.width = 4, i.box.height = 3;
  TransformEntity(i, 0, 0, 0, 0, 0, -1, 1, false);
  EXPECT_EQ(i.geo.insert.x, 10);  // without the box flag an insert is left alone
  TransformEntity(i, 0, 0, 0, 0, 0, -1, 1, true);
  EXPECT_EQ(i.geo.insert.x, -10);
  EXPECT_EQ(i.geo.insert.scaleX, -1);
  EXPECT_EQ(i.geo.insert.pitch1, -2);
  EXPECT_EQ(i.box.width, 4);
  EXPECT_EQ(i.box.originX, -14);

  // Scale and turn about the base, move, turn about the origin.
  ConvEntity l = Make(ConvKind::Line);
  l.geo.line.x1 = 2, l.geo.line.y1 = 1, l.geo.line.x2 = 3, l.geo.line.y2 = 1;
  l.geo.line.startMarkSize = 1.5;
  InsertTransform(l, Pi / 2, Pi, 10, 0, 1, 1, 2, 2, false);
  // (2, 1): scaled about (1, 1) to (3, 1), turned to (1, 3), moved to (11, 3), turned by pi.
  EXPECT_NEAR(l.geo.line.x1, -11, 1e-12);
  EXPECT_NEAR(l.geo.line.y1, -3, 1e-12);
  EXPECT_NEAR(l.geo.line.x2, -11, 1e-12);
  EXPECT_NEAR(l.geo.line.y2, -5, 1e-12);
  EXPECT_EQ(l.geo.line.startMarkSize, 3);
}

TEST(ConvGeometry, CirclesAndArcsTakeTheirExactImage) {
  ConvEntity c = Make(ConvKind::Circle);
  c.geo.circle.cx = 1, c.geo.circle.radius = 3, c.geo.circle.ratio = 1, c.geo.circle.endAngle = 2 * Pi;
  TransformEntity(c, 0, 0, 0, 0, 0, 2, 1, false);
  EXPECT_NEAR(c.geo.circle.radius, 6, 1e-12);
  EXPECT_NEAR(c.geo.circle.ratio, 0.5, 1e-12);
  EXPECT_NEAR(c.geo.circle.cx, 2, 1e-12);

  struct TArcCase {
    std::uint8_t Kind;
    double R, Ratio, Rotation, Start, End, Rot, SX, SY;
  };
  const TArcCase cases[] = {
      {ConvKind::Arc, 10, 1, 0, 0, Pi / 2, 0, -1, 1},
      {ConvKind::Arc, 10, 1, 0, 0.3, 2.0, 0.5, 1, -1},
      {ConvKind::Arc, 10, 0.4, 0.7, 1.0, 4.0, 0, 3, 0.5},  // tilted, unequal scales
      {ConvKind::Arc, 10, 0.4, 0.7, 1.0, 4.0, -0.3, -3, 0.5},
      {ConvKind::Arc, 8, 0.25, 2.0, 5.5, 7.0, 0.2, 0.5, -4},
      {ConvKind::Arc, 5, 1, 0, 0.5, 1.5, 0, 2, 1},
      {ConvKind::Circle, 5, 0.5, 0.9, 0, 2 * Pi, 0.4, 2, -0.5},
  };
  for (const TArcCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.R << " " << k.Ratio << " " << k.Rotation << " " << k.SX << " " << k.SY);
    ConvEntity e = Make(k.Kind);
    ConvCircleGeo& g = e.geo.circle;
    g.cx = 1, g.cy = 2, g.radius = k.R, g.ratio = k.Ratio, g.rotation = k.Rotation;
    g.startAngle = k.Start, g.endAngle = k.End;
    e.box.angle = k.Rot;  // the box angle equal to the turn keeps an ellipse's tilt
    const ConvCircleGeo before = g;
    TransformEntity(e, k.Rot, 0, 0, 0, 0, k.SX, k.SY, false);
    for (int s = 0; s <= 8; ++s) {
      const double t = k.Start + (k.End - k.Start) * s / 8;
      const ConvPoint p = ConicPoint(before, t);
      const ConvPoint q = RotatePoint(p.x * k.SX, p.y * k.SY, 0, 0, k.Rot);
      const double u = ConicParameter(g, q);
      ASSERT_FALSE(std::isnan(u)) << s;  // the mapped point lies on the image
      if (k.Kind == ConvKind::Arc) {
        double a = u;
        while (a < g.startAngle - 1e-9) a += 2 * Pi;
        EXPECT_LE(a, g.endAngle + 1e-9) << s;  // and on the image's run
      }
    }
  }
}

TEST(ConvGeometry, WindingClassAndLineCrossings) {
  const std::vector<ConvSegment> square = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  struct TCase {
    double X, Y;
    std::int32_t Class;
  };
  const TCase cases[] = {{5, 5, 3}, {20, 5, 0}, {5, 0, 2}, {10, 5, 2}, {5, -1e-13, 0}, {-1e-13, 5, 0}, {1e-13, 5, 3}};
  for (const TCase& c : cases) EXPECT_EQ(WindingClass(c.X, c.Y, square.data(), 4), c.Class) << c.X << "," << c.Y;

  double x = 7, y = 7;
  EXPECT_EQ(ConvIntersectLines(0, 0, 1, 1, 0, 1, 1, 2, x, y), -1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(ConvIntersectLines(0, 0, 4, 4, 0, 4, 4, 0, x, y), 3);
  EXPECT_NEAR(x, 2, 1e-12);
  EXPECT_EQ(ConvIntersectLines(0, 0, 4, 4, 0, 4, 1, 3, x, y), 1);
  EXPECT_EQ(ConvIntersectLines(0, 0, 1, 1, 0, 4, 4, 0, x, y), 2);
  EXPECT_EQ(ConvIntersectLines(0, 0, 1, 1, 5, 0, 5, 1, x, y), 0);
  EXPECT_EQ(ConvIntersectLines(3, -1, 3, 9, 0, 2, 6, 2, x, y), 3);  // a vertical line
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 2);

  EXPECT_TRUE(SegmentBoxTest(-5, 5, 15, 5, 0, 0, 10, 10));
  EXPECT_TRUE(SegmentBoxTest(5, 5, 50, 50, 10, 10, 0, 0));
  EXPECT_FALSE(SegmentBoxTest(-5, -5, -1, 20, 0, 0, 10, 10));
  EXPECT_FALSE(SegmentBoxTest(-1, 9.5, 1, 12, 0, 0, 10, 10));  // past the corner
  EXPECT_TRUE(SegmentBoxTest(-1, 9, 2, 12, 0, 0, 10, 10));     // through the corner

  EXPECT_EQ(LineCircleCross(1, -20, 0, 20, 0, 0, 0, 5, x, y), 0);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_EQ(LineCircleCross(-1, -20, 0, 20, 0, 0, 0, 5, x, y), 0);
  EXPECT_NEAR(x, -5, 1e-12);
  EXPECT_EQ(LineCircleCross(1, -20, 0, -10, 0, 0, 0, 5, x, y), 1);
  EXPECT_EQ(LineCircleCross(1, -20, 6, 20, 6, 0, 0, 5, x, y), 2);
  EXPECT_EQ(LineCircleCross(1, -20, 5, 20, 5, 0, 0, 5, x, y), 0);  // touching
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_EQ(LineArcCross(1, {-20, 0, 20, 0}, 0, 0, 5, Pi / 2, Pi, x, y), 3);
  EXPECT_EQ(LineArcCross(-1, {-20, 0, 20, 0}, 0, 0, 5, Pi / 2, Pi, x, y), 0);

  // The crossing with a tilted ellipse lies on it, and the point a little along it
  // gives the tangent's direction.
  for (int sign : {-1, 1}) {
    const std::int32_t r = LineEllipseCross(sign, {-30, 1, 30, 2}, 1, 2, 10, 0.6, 40, x, y);
    EXPECT_EQ(r, 0);
    ConvCircleGeo g{};
    g.cx = 1, g.cy = 2, g.radius = 10, g.rotation = 0.6, g.ratio = 0.4;
    EXPECT_FALSE(std::isnan(ConicParameter(g, {x, y}))) << sign;
  }
  const double dir = EllipsePointAngle(1, 0, 0, 10, 0, 50, 10, 0);
  EXPECT_NEAR(std::fabs(std::cos(dir)), 0, 1e-3);  // at the end of the major axis: straight up or down
  EXPECT_EQ(EllipsePointAngle(1, 0, 0, 10, 0, 0, 10, 0), 0);
}

TEST(ConvGeometry, ArcBoxTestNeedsTheArcInTheBox) {
  struct TCase {
    double BX1, BY1, BX2, BY2;
    bool Meets;
  };
  // Arc 0..90 degrees of radius 10 about the origin.
  const TCase cases[] = {
      {-12, -12, -8, -8, false},  // inside the circle's square, nowhere near the arc
      {9, -1, 11, 1, true},       // around the start point
      {6, 6, 8, 8, true},         // across the middle of the arc
      {-8, 6, -6, 8, false},      // across the circle off the arc
      {20, 20, 30, 30, false},    // beyond the circle's square
      {-20, -20, 20, 20, true},   // the whole arc inside
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ArcBoxTest(0, 0, 10, 0, 0, Pi / 2, c.BX1, c.BY1, c.BX2, c.BY2), c.Meets) << c.BX1 << "," << c.BY1;
}

TEST(ConvGeometry, ClipLineToLoops) {
  const std::vector<ConvSegment> square = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  std::vector<ConvSegment> withHole = square;
  for (const ConvSegment& s : std::vector<ConvSegment>{{4, 4, 6, 4}, {6, 4, 6, 6}, {6, 6, 4, 6}, {4, 6, 4, 4}})
    withHole.push_back(s);
  struct TCase {
    const char* Name;
    std::int32_t Mode, Loops;
    const std::vector<ConvSegment>* Boundary;
    double Y;
    std::vector<double> Xs;  // the kept pieces' end x values
  };
  const TCase cases[] = {
      {"inside", 1, 1, &square, 5, {0, 10}},
      {"outside", 2, 1, &square, 5, {-5, 0, 10, 15}},
      {"hole", 1, 2, &withHole, 5, {0, 4, 6, 10}},
      {"even", 0, 2, &withHole, 5, {-5, 0, 4, 6, 10, 15}},
      {"any", 3, 2, &withHole, 5, {0, 4, 4, 6, 6, 10}},
      {"strict on edge", 11, 1, &square, 10, {}},
      {"on edge", 1, 1, &square, 10, {0, 10}},
  };
  for (const TCase& c : cases) {
    std::vector<ConvSegment> pieces;
    const std::int32_t n = ClipLineToLoops(c.Mode, -5, c.Y, 15, c.Y, c.Loops, *c.Boundary, pieces);
    ASSERT_EQ(static_cast<std::size_t>(n) * 2, c.Xs.size()) << c.Name;
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
      EXPECT_NEAR(pieces[static_cast<std::size_t>(i)].x1, c.Xs[2 * (i - 1)], 1e-12) << c.Name << i;
      EXPECT_NEAR(pieces[static_cast<std::size_t>(i)].x2, c.Xs[2 * (i - 1) + 1], 1e-12) << c.Name << i;
    }
  }
  // Pieces of 0.05 or less are never returned: a line ending 0.05 inside.
  std::vector<ConvSegment> pieces;
  EXPECT_EQ(ClipLineToLoops(1, -5, 5, 0.05, 5, 1, square, pieces), 0);
  EXPECT_EQ(ClipLineToLoops(1, -5, 5, 0.06, 5, 1, square, pieces), 1);

  // A loop of 6,000 narrow teeth crossing the line: more crossings than the fixed
  // arrays hold, none of them written past (the sanitizers watch the stack).
  std::vector<ConvSegment> comb;
  double x = 0;
  for (int t = 0; t < 3000; ++t, x += 0.04) {
    comb.push_back({x, -1, x + 0.02, 1});
    comb.push_back({x + 0.02, 1, x + 0.04, -1});
  }
  comb.push_back({x, -1, x, -5});
  comb.push_back({x, -5, 0, -5});
  comb.push_back({0, -5, 0, -1});
  const std::int32_t n = ClipLineToLoops(1, -1, 0, x + 1, 0, 1, comb, pieces);
  EXPECT_GE(n, 0);
  EXPECT_EQ(pieces.size(), static_cast<std::size_t>(n) + 1);
}

TEST(ConvGeometry, ArcsAsBezierPieces) {
  struct TCase {
    double Start, End;
    std::size_t Pieces;
    double Ratio, Rotation;
  };
  const TCase cases[] = {{0, 2 * Pi, 6, 1, 0}, {0, Pi / 2, 2, 1, 0}, {-Pi / 4, Pi / 4, 2, 0.5, 0.3},
                         {3, 1, 5, 1, 0}, {0, Pi / 3, 1, 1, 0}};
  for (const TCase& c : cases) {
    std::vector<ConvBezierPiece> pieces;
    const double r = 7;
    ArcToBeziers(1, 2, r, c.Ratio, c.Rotation, c.Start, c.End, pieces);
    ASSERT_EQ(pieces.size(), c.Pieces) << c.Start << " " << c.End;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].kind, 4);
      if (i > 0) {
        EXPECT_NEAR(pieces[i].p[0].x, pieces[i - 1].p[3].x, 1e-12);
      }
      for (int s = 0; s <= 20; ++s) {
        const ConvPoint p = ConvBezierPoint(pieces[i].p[0], pieces[i].p[1], pieces[i].p[2], pieces[i].p[3], s / 20.0);
        const ConvPoint v = ConvRotateVector(p.x - 1, p.y - 2, -c.Rotation);
        const double off = std::hypot(v.x, v.y / c.Ratio) - r;
        EXPECT_LE(std::fabs(off), 3e-5 * r) << i << " " << s;
      }
    }
  }
  EXPECT_EQ(ArcBezier(0, 0, 1, 1, 0, 0, 0).kind, 0);
}

TEST(ConvGeometry, EndPointsGridAndAreaOutlines) {
  ConvPoint3 p1, p2;
  ElementEndPoints(2 << 8, {0, 0, 4, -5, 0, Pi / 2, 0, 1}, p1, p2);  // a negative radius swaps the ends
  EXPECT_NEAR(p1.x, 0, 1e-12);
  EXPECT_NEAR(p1.y, 5, 1e-12);
  EXPECT_NEAR(p2.x, 5, 1e-12);
  EXPECT_EQ(p2.z, 4);
  ElementEndPoints(1 << 8, {1, 2, 3, 4, 5, 6, 0, 0}, p1, p2);
  EXPECT_EQ(p2.y, 5);
  ElementEndPoints(4 << 8, {1, 2, 3, 4, 5, 6, 7, 8}, p1, p2);
  EXPECT_EQ(p1.z, 0);
  EXPECT_EQ(p2.x, 7);
  ConvPoint3 untouched{9, 9, 9};
  ElementEndPoints(5 << 8, {1, 2, 3, 4, 5, 6, 7, 8}, untouched, p2);
  ElementEndPoints(3 << 8, {1, 2, 3, 4, 5, 6, 7, 8}, untouched, p2);
  EXPECT_EQ(untouched.x, 9);

  const ConvPoint g = GridPoint(1, 1, Pi / 2, 2, 3, 10, 0, 2, 3);
  EXPECT_NEAR(g.x, 1 - 6 + 10, 1e-12);
  EXPECT_NEAR(g.y, 1 + 2, 1e-12);

  std::vector<ConvArea> areas(2);
  areas[1].originX = 5, areas[1].originY = 6, areas[1].width = 10, areas[1].height = 4;
  std::vector<ConvAreaOutline> outlines;
  AreaOutline(1, areas, outlines);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[1].p[2].x, 15);
  EXPECT_EQ(outlines[1].p[2].y, 10);
  EXPECT_EQ(outlines[1].p[4].x, 5);
  EXPECT_EQ(outlines[1].p[5].x, 0);
  AreaOutline(5, areas, outlines);  // an area that does not exist writes nothing
  EXPECT_EQ(outlines.size(), 2u);
}

}  // namespace

}  // namespace kvtest::conv_geometry_test
