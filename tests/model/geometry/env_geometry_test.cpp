#include "model/geometry/env_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/geometry2d.h"

namespace kvtest::env_geometry_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(EnvGeometry, AngleHelpers) {
  struct Case { double a, b, diff; } diffs[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {180, 0, -180}};
  for (const auto& c : diffs) EXPECT_EQ(AngleDiffDeg(c.a, c.b), c.diff) << c.a << " " << c.b;
  struct Corner { double first, second, angle; } corners[] = {{90, 0, 270}, {0, 0, 180}, {270, 90, 0}, {0, 270, 270}};
  for (const auto& c : corners) EXPECT_EQ(CornerAngleDeg(c.first, c.second), c.angle) << c.first << " " << c.second;
  EXPECT_NEAR(CornerAngle(kPi / 2, 0), 3 * kPi / 2, 1e-15);
  struct Sweep { double s, e, dir, sweep; } sweeps[] = {
      {350, 10, 1, 20}, {10, 350, 1, 340}, {350, 10, -1, 340}, {10, 350, -1, 340}, {30, 60, 0, 30}};
  for (const auto& c : sweeps) EXPECT_EQ(ArcSweepAngle(c.s, c.e, c.dir), c.sweep) << c.s << " " << c.e << " " << c.dir;
  EXPECT_EQ(AbsAngleDiff(30, -15), 45);
  EXPECT_EQ(SignValue(-0.5), -1);
  EXPECT_EQ(SignValue(0), 0);
  EXPECT_EQ(SignValue(3), 1);

  double s = -kPi / 2, e = kPi / 4;  // -90 and 45 degrees
  NormalizeArcAngles(s, e);
  EXPECT_NEAR(s, 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(e, 9 * kPi / 4, 1e-15);  // below the start: one turn on
  s = -3 * kPi;                          // only one turn is added
  e = 0;
  NormalizeArcAngles(s, e);
  EXPECT_NEAR(s, -kPi, 1e-15);

  EXPECT_NEAR(static_cast<double>(SignedAngleBetween(0, 0, 1, 0, 0, 1)), kPi / 2, 1e-18);
  EXPECT_NEAR(static_cast<double>(SignedAngleBetween(0, 0, 0, 1, 1, 0)), -kPi / 2, 1e-18);
  // The corner from C->P2 round to C->P1: P1 clockwise from P2 by at most a half turn.
  EXPECT_TRUE(IsTurnWithin180(0, 1, 0, 0, 1, 0));
  EXPECT_FALSE(IsTurnWithin180(1, 0, 0, 0, 0, 1));
  EXPECT_TRUE(IsTurnWithin180(-1, 0, 0, 0, 1, 0));

  double x = 1, y = 0;
  RotateVector(x, y, 90);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
}

TEST(EnvGeometry, MidPoints) {
  const TPoint2D m = MidPoint(1, 2, 5, -2);
  EXPECT_EQ(m.X, 3);
  EXPECT_EQ(m.Y, 0);
  double x, y;
  ArcMidPoint(x, y, 0, 0, 2, 0, 1, 0, kPi / 2);
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(y, std::sqrt(2.0), 1e-15);
  // An arc from 350 to 10 degrees has its middle at 0 degrees, not at 180.
  ArcMidPoint(x, y, 0, 0, 2, 0, 1, 350 * kPi / 180, 10 * kPi / 180);
  EXPECT_NEAR(x, 2, 1e-14);
  EXPECT_NEAR(y, 0, 1e-14);
  ArcMidPoint(x, y, 1, 1, 4, kPi / 2, 0.5, 0, kPi);  // the minor axis, turned a quarter
  EXPECT_NEAR(x, -1, 1e-14);
  EXPECT_NEAR(y, 1, 1e-14);

  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X2 = 4;
  p.Y2 = 2;
  p.Z2 = 6;
  double z = -1;
  GetRecMidPoint(p, x, y, z);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 3);
  p = TCadPrim();
  p.PrimKind = PrimKindArc;
  p.CZ = 7;
  p.R = 1;
  p.EA = kPi;
  p.FlatRatio = 1;
  GetRecMidPoint(p, x, y, z);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  EXPECT_EQ(z, 7);
  // A straight Bezier has a midpoint; a curved one writes nothing.
  p = TCadPrim();
  p.PrimKind = PrimKindBezier;
  const double straight[8] = {0, 0, 0, 0, 4, 4, 4, 4};
  for (int i = 0; i < 8; ++i) p.V[i] = straight[i];
  z = 9;
  GetRecMidPoint(p, x, y, z);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(z, 0);
  p.V[2] = 1;
  x = -5;
  GetRecMidPoint(p, x, y, z);
  EXPECT_EQ(x, -5);
}

TEST(EnvGeometry, SnapPointsOnSegmentsAndArcs) {
  EXPECT_NEAR(DistPointToLine(5, 3, 0, 0, 10, 0), 3, 1e-15);
  EXPECT_NEAR(DistPointToLine(50, -3, 0, 0, 10, 0), 3, 1e-15);  // the infinite line
  EXPECT_NEAR(static_cast<double>(DistPointToLineExt(0, 0, 1, 0, 0, 1)), std::sqrt(0.5), 1e-15);

  Extended x = 0, y = 0;
  PerpFootOnSegment(x, y, 0, 0, 10, 0, 4, 7);
  EXPECT_NEAR(static_cast<double>(x), 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(y), 0, 1e-12);
  PerpFootOnSegment(x, y, 0, 0, 10, 0, 14, 1);  // beyond P2
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  PerpFootOnSegment(x, y, 0, 0, 10, 10, -3, 1);  // the foot lies behind P1
  EXPECT_EQ(x, 0);
  PerpFootOnSegment(x, y, 3, 3, 3, 3, 9, 9);  // a segment that is one point
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);

  // Upper half of the circle of radius 10.
  ArcPointToward(x, y, 0, 0, 10, 0, 100, 0, kPi, 3, 4);
  EXPECT_NEAR(static_cast<double>(x), 6, 1e-12);
  EXPECT_NEAR(static_cast<double>(y), 8, 1e-12);
  ArcPointToward(x, y, 0, 0, 10, 0, 100, 0, kPi, 12, 16);  // P outside the circle
  EXPECT_NEAR(static_cast<double>(x), 6, 1e-12);
  ArcPointToward(x, y, 0, 0, 10, 0, 100, 0, kPi, 5, -1);  // below: the nearer end
  EXPECT_NEAR(static_cast<double>(x), 10, 1e-12);
  EXPECT_NEAR(static_cast<double>(y), 0, 1e-12);
  ArcPointToward(x, y, 0, 0, 10, 0, 100, 0, kPi, -5, -1);
  EXPECT_NEAR(static_cast<double>(x), -10, 1e-12);
  // An ellipse 10 by 5 from parameter 0 to 90 degrees: the point in the direction of
  // (1, 1) lies on it.
  ArcPointToward(x, y, 0, 0, 10, 0, 50, 0, kPi / 2, 1, 1);
  EXPECT_NEAR(static_cast<double>(x), std::sqrt(20.0), 1e-9);
  EXPECT_NEAR(static_cast<double>(y), std::sqrt(20.0), 1e-9);
  // Parameters 20 to 40 degrees. The direction 30 degrees lies between the parameter
  // angles, but the ellipse point there has the parameter 49.1 degrees, off the arc:
  // the answer is the nearer end, whatever the outputs held before.
  x = 123;
  y = 456;
  ArcPointToward(x, y, 0, 0, 10, 0, 50, 20 * kPi / 180, 40 * kPi / 180, 8 * std::cos(kPi / 6), 4);
  EXPECT_NEAR(static_cast<double>(x), 10 * std::cos(40 * kPi / 180), 1e-9);
  EXPECT_NEAR(static_cast<double>(y), 5 * std::sin(40 * kPi / 180), 1e-9);
}

TEST(EnvGeometry, ArcThroughThreePoints) {
  double cx = 9, cy = 9, r = 9, sa = 9, ea = 9;
  bool reversed = true;
  ASSERT_TRUE(ArcThrough3Points({1, 0, -1}, {0, 1, 0}, cx, cy, r, sa, ea, reversed));
  EXPECT_NEAR(cx, 0, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  EXPECT_NEAR(r, 1, 1e-9);
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(ea, kPi, 1e-9);
  EXPECT_FALSE(reversed);
  // The opposite order: the same arc, flagged as reversed.
  ASSERT_TRUE(ArcThrough3Points({-1, 0, 1}, {0, 1, 0}, cx, cy, r, sa, ea, reversed));
  EXPECT_NEAR(cx, 0, 1e-9);
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(std::remainder(ea - kPi, 2 * kPi), 0, 1e-9);  // +pi or -pi: one direction
  EXPECT_TRUE(reversed);
  // Off the origin, counter-clockwise through the leftmost point.
  ASSERT_TRUE(ArcThrough3PointsAny({5, 2, 5}, {3, 0, -3}, cx, cy, r, sa, ea));
  EXPECT_NEAR(cx, 5, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  EXPECT_NEAR(r, 3, 1e-9);
  EXPECT_NEAR(sa, kPi / 2, 1e-9);
  EXPECT_NEAR(ea, -kPi / 2, 1e-9);

  // Collinear or nearly so (the turn rounds to 180 degrees), or too few points.
  cx = 42;
  EXPECT_FALSE(ArcThrough3PointsAny({0, 1, 2}, {0, 1, 2}, cx, cy, r, sa, ea));
  EXPECT_FALSE(ArcThrough3PointsAny({0, 1, 2}, {0, 0.001, 0}, cx, cy, r, sa, ea));
  EXPECT_FALSE(ArcThrough3PointsAny({0, 1}, {0, 1}, cx, cy, r, sa, ea));
  EXPECT_FALSE(ArcThrough3PointsAny({0, 1, 0}, {0, 1}, cx, cy, r, sa, ea));
  EXPECT_EQ(cx, 42);
}

TEST(EnvGeometry, PolygonAreaCentroidAndExtents) {
  double cx = 9, cy = 9;
  const std::vector<TPoint2D> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_NEAR(PolygonAreaCentroid(4, ccw, cx, cy), 1, 1e-15);
  EXPECT_NEAR(cx, 0.5, 1e-15);
  EXPECT_NEAR(cy, 0.5, 1e-15);
  const std::vector<TPoint2D> cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  EXPECT_NEAR(PolygonAreaCentroid(4, cw, cx, cy), -1, 1e-15);
  EXPECT_NEAR(cx, 0.5, 1e-15);
  EXPECT_NEAR(cy, 0.5, 1e-15);
  // A triangle's centroid is the mean of its corners.
  const std::vector<TPoint2D> tri{{0, 0}, {6, 0}, {0, 3}, {0, 0}};
  EXPECT_NEAR(PolygonAreaCentroid(3, tri, cx, cy), 9, 1e-14);
  EXPECT_NEAR(cx, 2, 1e-14);
  EXPECT_NEAR(cy, 1, 1e-14);
  // A flat outline has no area and leaves the centroid at the origin.
  const std::vector<TPoint2D> flat{{0, 0}, {5, 0}, {0, 0}};
  EXPECT_EQ(PolygonAreaCentroid(2, flat, cx, cy), 0);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  EXPECT_THROW(PolygonAreaCentroid(5, ccw, cx, cy), std::range_error);

  double minX, minY, maxX, maxY;
  const std::vector<TPoint2D> pts{{1000, 1000}, {1, 5}, {-2, 3}, {4, -7}};
  PointsExtents(3, pts, minX, minY, maxX, maxY);  // element 0 is not read
  EXPECT_EQ(minX, -2);
  EXPECT_EQ(minY, -7);
  EXPECT_EQ(maxX, 4);
  EXPECT_EQ(maxY, 5);
  PointsExtents(0, pts, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, 2147483647);
  EXPECT_EQ(maxY, -2147483646);
  EXPECT_THROW(PointsExtents(4, pts, minX, minY, maxX, maxY), std::range_error);

  EXPECT_TRUE(BoxContainsBox(0, 0, 10, 10, 0, 0, 10, 10));
  EXPECT_TRUE(BoxContainsBox(0, 0, 10, 10, 2, 2, 3, 3));
  EXPECT_FALSE(BoxContainsBox(0, 0, 10, 10, 2, 2, 11, 3));
}

TEST(EnvGeometry, ShellSortIndexKeepsTheIndexInStep) {
  std::vector<std::int32_t> values{5, 3, 9, 1, 7};
  std::vector<std::int32_t> index(6, -1);
  ShellSortIndex(values, 0, 4, 5, false, index);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 3, 5, 7, 9}));
  // Index[1..5] started as 1..5 and moved with the values at the same positions, so
  // with Lo 0 the caller's Index[0] takes part and Index[5] stays.
  EXPECT_EQ(index, (std::vector<std::int32_t>{3, 1, -1, 4, 2, 5}));

  values = {5, 3, 9, 1, 7};
  index.assign(6, 0);
  ShellSortIndex(values, 0, 4, 4, true, index);
  EXPECT_EQ(values, (std::vector<std::int32_t>{9, 7, 5, 3, 1}));

  values = {4, 2};
  EXPECT_THROW(ShellSortIndex(values, 0, 2, 1, false, index), std::range_error);
  EXPECT_THROW(ShellSortIndex(values, 0, 1, 9, false, index), std::range_error);
}

TCadRec Line(double X1, double Y1, double X2, double Y2, std::uint8_t Area = 0, std::uint8_t Layer = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1;
  r.Y1 = Y1;
  r.X2 = X2;
  r.Y2 = Y2;
  r.Attr.ParentNo = Area;
  r.Attr.Layer = Layer;
  return r;
}

TEST(EnvGeometry, HatchLayerRule) {
  struct Case { bool shown, locked; std::uint8_t state; bool hiddenOff, usable; } cases[] = {
      {true, false, 2, false, true},  {false, false, 3, false, true}, {true, false, 1, false, false},
      {true, true, 2, false, false},  {false, false, 2, true, false}, {true, false, 3, true, false},
      {true, false, 2, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HatchLayerUsable(c.shown, c.locked, c.state, c.hiddenOff), c.usable)
        << c.shown << c.locked << int(c.state) << c.hiddenOff;
}

TEST(EnvGeometry, TraceHatchBoundaryFindsTheNextLine) {
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 100;  // area 1 lies 100 to the right on the sheet
  TAry_CadRec recs;
  recs.Append(Line(15, 0, 15, 10));        // 1: farther
  recs.Append(Line(10, 0, 10, 10));        // 2: crossed at (10, 5), turn 90
  recs.Append(Line(5, 0, 15, 10));         // 3: the same crossing, turn 135
  recs.Append(Line(15, 0, 5, 10));         // 4: the same crossing, turn 45: the smallest wins
  recs.Append(Line(3, 0, 3, 10, 0, 7));    // 5: nearest, on a refused layer
  recs.Append(Line(4, 0, 4, 10, 1));       // 6: nearest, in another area
  recs.Append(Line(0, 5, 30, 5));          // 7: along the probe, no crossing turn
  TCadRec probe = Line(0, 5, 30, 5);
  const THatchLayerTest usable = [](std::uint8_t Layer) { return Layer != 7; };
  TAry_CadRec done;
  EXPECT_EQ(TraceHatchBoundary(0, 0, 0, usable, areas, recs, recs.Count(), probe, 0, done), 4);
  EXPECT_EQ(TraceHatchBoundary(0, 4, 0, usable, areas, recs, recs.Count(), probe, 0, done), 2);
  EXPECT_EQ(TraceHatchBoundary(0, 4, 2, usable, areas, recs, recs.Count(), probe, 0, done), 3);
  EXPECT_EQ(TraceHatchBoundary(0, 0, 0, nullptr, areas, recs, recs.Count(), probe, 0, done), 5);
  // A line already taken (given in sheet coordinates) is passed over.
  done.Append(Line(15, 10, 5, 0));
  done.Append(Line(10, 2, 10, 8));
  EXPECT_EQ(TraceHatchBoundary(0, 0, 0, usable, areas, recs, recs.Count(), probe, 2, done), 4);
  EXPECT_EQ(TraceHatchBoundary(0, 4, 0, usable, areas, recs, recs.Count(), probe, 2, done), 1);

  // In area 1 the probe is taken relative to the area's origin.
  probe = Line(100, 5, 130, 5);
  EXPECT_EQ(TraceHatchBoundary(1, 0, 0, usable, areas, recs, recs.Count(), probe, 0, done), 6);
  probe = Line(0, 5, 2, 5);  // ends before every line
  EXPECT_EQ(TraceHatchBoundary(0, 0, 0, usable, areas, recs, recs.Count(), probe, 0, done), 0);
  EXPECT_THROW(TraceHatchBoundary(0, 0, 0, usable, areas, recs, recs.Count() + 1, probe, 0, done),
               std::range_error);
}

}  // namespace

}  // namespace kvtest::env_geometry_test
