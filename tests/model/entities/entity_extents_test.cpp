#include "model/entities/entity_extents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/entities/entity_transform.h"
#include "model/text/font_table.h"
#include "entity_fixtures.h"
#include "model/text/canvas_font.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/text_layout.h"
#include "platform/canvas.h"

namespace kvtest::entity_extents_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

class EntityExtentsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override { ResetCanvasFontState(); }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
};

void ExpectBox(const TCadBox& B, double OrgX, double OrgY, double W, double H, const char* What) {
  EXPECT_NEAR(B.OrgX, OrgX, 1e-9) << What;
  EXPECT_NEAR(B.OrgY, OrgY, 1e-9) << What;
  EXPECT_NEAR(B.Width, W, 1e-9) << What;
  EXPECT_NEAR(B.Height, H, 1e-9) << What;
}

TEST_F(EntityExtentsTest, PointsAndLinesGetTheirBoxes) {
  TCadRec dot = PointRec(10, 20);
  UpdatePointExtents(dot);
  ExpectBox(dot.Box, 9, 19, 2, 2, "dot");
  EXPECT_EQ(dot.Box.BaseType, 5);
  EXPECT_DOUBLE_EQ(dot.Box.BaseX, 10);
  EXPECT_DOUBLE_EQ(dot.Box.BaseY, 20);

  TCadRec marker = PointRec(0, 0);
  marker.DotType = 3;
  marker.DotSize = 4;
  UpdatePointExtents(marker);
  ExpectBox(marker.Box, -2, -2, 4, 4, "marker");

  TCadRec vertical = LineRec(5, 0, 5, 10);
  UpdateLineExtents(vertical);
  ExpectBox(vertical.Box, 4, 0, 2, 10, "vertical line");
  TCadRec diagonal = LineRec(0, 0, 1, 1);
  UpdateLineExtents(diagonal);
  ExpectBox(diagonal.Box, 0, 0, 1, 1, "short diagonal");
}

TEST_F(EntityExtentsTest, AnArcHasTheBoxOfItsWholeEllipse) {
  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.CX = 3;
  arc.CY = 4;
  arc.R = 10;
  arc.FlatRatio = 0.5;
  arc.Slant = Pi / 2;
  arc.SA = 0;
  arc.EA = 10 * Pi / 180;
  TCadRec full = arc;
  full.EA = 2 * Pi;
  UpdateArcExtents(arc);
  UpdateArcExtents(full);
  ExpectBox(arc.Box, full.Box.OrgX, full.Box.OrgY, 20, 10, "10 degree arc");
  EXPECT_DOUBLE_EQ(arc.Box.Angle, Pi / 2);
  // The major axis runs along +Y: the origin is the centre less R up and the minor
  // semi-axis along -X turned... i.e. (3 + 5, 4 - 10).
  EXPECT_NEAR(arc.Box.OrgX, 8, 1e-9);
  EXPECT_NEAR(arc.Box.OrgY, -6, 1e-9);
  EXPECT_NEAR(arc.Box.BaseX, 3, 1e-9);
  EXPECT_NEAR(arc.Box.BaseY, 4, 1e-9);
}

// A circle or arc without slant takes the cosine 1 and the sine of its zero slant, sign
// and all, as the long double functions give them: its box comes out bit for bit as
// worked out with them (a slant of -0 keeps a -0 origin -0).
TEST_F(EntityExtentsTest, ArcBoxesWithoutSlantAsTheLongDoubleFunctionsGiveThem) {
  const struct {
    double CX, CY, R, Ratio, Slant;
  } cases[] = {
      {-0.0, 5, 0, 1, -0.0}, {-0.0, -0.0, 0, 0.5, 0.0}, {3, 4, 10, 0.5, 0.0},
      {1e15 + 1, -7.25, 1234.5678, 0.3, -0.0}, {2, 2, 3, 1, 1e-300}, {-1e-310, 1, 1e-310, 1, -0.0},
  };
  auto same = [](double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; };
  for (const auto& c : cases) {
    TCadRec arc;
    arc.Kind = CadKind::Arc;
    arc.CX = c.CX;
    arc.CY = c.CY;
    arc.R = c.R;
    arc.FlatRatio = c.Ratio;
    arc.Slant = c.Slant;
    UpdateArcExtents(arc);
    const Extended r = c.R, minor = static_cast<Extended>(c.R) * c.Ratio;
    const Extended cs = std::cos(static_cast<Extended>(c.Slant)), sn = std::sin(static_cast<Extended>(c.Slant));
    EXPECT_TRUE(same(arc.Box.OrgX, static_cast<double>(c.CX - r * cs + minor * sn))) << c.CX << " " << c.Slant;
    EXPECT_TRUE(same(arc.Box.OrgY, static_cast<double>(c.CY - r * sn - minor * cs))) << c.CY << " " << c.Slant;
    EXPECT_TRUE(same(arc.Box.Width, static_cast<double>(2 * r)));
    EXPECT_TRUE(same(arc.Box.Height, static_cast<double>(2 * minor)));
    EXPECT_TRUE(same(arc.Box.Angle, c.Slant));
  }
}

TEST_F(EntityExtentsTest, RectangleRoutinesKeepTheirConventions) {
  TRect2D r;
  BoxFromPoints(0, TAry_Point2D(), r);
  EXPECT_EQ(r.MinX, 2147483647.0);
  EXPECT_EQ(r.MinY, 2147483647.0);
  EXPECT_EQ(r.MaxX, -2147483646.0);
  EXPECT_EQ(r.MaxY, -2147483646.0);
  EXPECT_THROW(BoxFromPoints(2, TAry_Point2D(1), r), std::range_error);

  TCadBox thin;
  thin.OrgX = 10;
  thin.Height = 10;
  RotatedBoxBounds(thin, r, 0, 0);
  EXPECT_DOUBLE_EQ(r.MinX, 8.75);
  EXPECT_DOUBLE_EQ(r.MaxX, 11.25);
  EXPECT_DOUBLE_EQ(r.MaxY - r.MinY, 2.5);

  TCadBox turned;
  turned.Width = 2;
  turned.Height = 1;
  turned.Angle = Pi / 2;
  RotatedBoxBounds(turned, r, 100, 0);
  EXPECT_NEAR(r.MinX, 99, 1e-12);
  EXPECT_NEAR(r.MaxX, 100, 1e-12);
  EXPECT_NEAR(r.MaxY, 2, 1e-12);

  UnionRect2D(MakeRect2D(5, 5, 0, 0), MakeRect2D(1, 1, 7, 2), r);
  EXPECT_EQ(r.MinX, 0);
  EXPECT_EQ(r.MaxX, 7);
  EXPECT_EQ(r.MaxY, 5);

  TAry_CadCutArea areas(2);
  areas[0].OrgX = 50;
  areas[1].OrgX = 30;
  areas[1].Left = 10;
  areas[1].OrgY = 5;
  double dx = -1, dy = -1;
  AreaOrigin(0, dx, dy, areas);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  AreaOrigin(1, dx, dy, areas);
  EXPECT_EQ(dx, 20);
  EXPECT_EQ(dy, 5);
  AreaOrigin(7, dx, dy, areas);  // an area the table does not hold
  EXPECT_EQ(dx, 0);
}

TEST_F(EntityExtentsTest, AnchorsRunColumnByColumn) {
  TCadBox b;
  b.OrgX = 1;
  b.OrgY = 2;
  b.Width = 4;
  b.Height = 2;
  const double expected[9][2] = {{1, 4}, {1, 3}, {1, 2}, {3, 4}, {3, 3}, {3, 2}, {5, 4}, {5, 3}, {5, 2}};
  for (int t = 1; t <= 9; ++t) {
    TPoint2D p;
    BoxAnchorPoint(t, b, p, 10, 0);
    EXPECT_DOUBLE_EQ(p.X, expected[t - 1][0] + 10) << t;
    EXPECT_DOUBLE_EQ(p.Y, expected[t - 1][1]) << t;
  }
  b.BaseX = 7;
  TPoint2D base;
  BoxAnchorPoint(10, b, base, 1, 1);
  EXPECT_EQ(base.X, 8);
}

// Bounds of turned boxes against the corners worked out with the angle's cosine and
// sine at every corner, as they were before level boxes skipped the functions: equal
// bit for bit, level, turned, at -0, zero-sized and not finite.
TEST_F(EntityExtentsTest, TurnedBoxBoundsMatchTheCornerFormulaBitForBit) {
  const auto corner = [](const TCadBox& B, int T) {
    const Extended along = B.Width * static_cast<Extended>(BasePointColumn(T)) / 2;
    const Extended up = B.Height * static_cast<Extended>(2 - BasePointRow(T)) / 2;
    const Extended c = std::cos(static_cast<Extended>(B.Angle)), s = std::sin(static_cast<Extended>(B.Angle));
    return TPoint2D{static_cast<double>(B.OrgX + along * c - up * s),
                    static_cast<double>(B.OrgY + along * s + up * c)};
  };
  const auto reference = [&](const TCadBox& B, double OffX, double OffY) {
    TCadBox m = B;
    if (B.Width == 0 || B.Height == 0) m.OrgX -= 1.25, m.OrgY -= 1.25, m.Width = m.Height = 2.5;
    TRect2D r = EmptyRect2D();
    for (const int t : {3, 9, 7, 1}) {
      const TPoint2D p = corner(m, t);
      MinDouble(r.MinX, p.X + OffX), MinDouble(r.MinY, p.Y + OffY);
      MaxDouble(r.MaxX, p.X + OffX), MaxDouble(r.MaxY, p.Y + OffY);
    }
    return r;
  };
  std::mt19937 rng(70);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double angles[] = {0.0, -0.0, Pi / 2, -Pi, 1e-300, 0.3};
  for (int i = 0; i < 3000; ++i) {
    TCadBox b;
    b.OrgX = unit(rng) * 1e4, b.OrgY = i % 7 == 0 ? -0.0 : unit(rng) * 1e4;
    b.Width = i % 11 == 0 ? 0 : unit(rng) * 300, b.Height = i % 13 == 0 ? -0.0 : unit(rng) * 300;
    if (i % 101 == 0) b.Height = std::numeric_limits<double>::infinity();
    b.Angle = i < 1200 ? angles[i % 6] : unit(rng) * 7;
    const double offX = i % 3 == 0 ? 0 : unit(rng) * 500, offY = i % 5 == 0 ? -0.0 : unit(rng) * 500;
    TRect2D got;
    RotatedBoxBounds(b, got, offX, offY);
    const TRect2D want = reference(b, offX, offY);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i << " angle " << b.Angle;
    for (int t = 1; t <= 9; ++t) {
      TPoint2D p;
      BoxAnchorPoint(t, b, p, offX, offY);
      const TPoint2D c = corner(b, t), q{c.X + offX, c.Y + offY};
      ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << i << " anchor " << t;
    }
  }
}

// The run box lies along the run's first segment and holds every segment.
TEST_F(EntityExtentsTest, RunsGetTheirBoxAtTheLastVertex) {
  TAry_CadRec recs;
  recs.Append(LineRec(0, 0, 1, 1, 1));
  recs.Append(VertexRec(0, 0, VertexFlag::First, 2));
  recs.Append(VertexRec(10, 10, VertexFlag::Middle, 2));
  recs.Append(VertexRec(0, 20, VertexFlag::LastOpen, 2));
  UpdateRecExtents(View, Pool, recs, 4);
  const TCadBox& b = recs[4].Box;
  EXPECT_NEAR(b.Angle, Pi / 4, 1e-12);
  EXPECT_NEAR(b.Width, std::sqrt(200.0), 1e-9);
  EXPECT_NEAR(b.Height, std::sqrt(200.0), 1e-9);
  EXPECT_NEAR(b.OrgX, 0, 1e-9);
  EXPECT_NEAR(b.OrgY, 0, 1e-9);
  EXPECT_NEAR(b.BaseX, 0, 1e-9);  // centre of the turned square
  EXPECT_NEAR(b.BaseY, 10, 1e-9);
  EXPECT_EQ(recs[3].Box.Width, 0);  // middle vertices hold no box

  // A curved segment bulges out of its vertices' box.
  recs[2].OutY = -6;
  recs[3].InY = -6;
  recs[3].InX = 10;
  TCadBox run;
  CalcRunBox(0, true, run, recs, 2);
  EXPECT_GT(run.Width * run.Height, 200.0);

  TCadBox straight;
  CalcRunBox(0, false, straight, recs, 2);
  ExpectBox(straight, 0, 0, 10, 20, "straight form");
  EXPECT_EQ(straight.Angle, 0);
}

TEST_F(EntityExtentsTest, RecordBoundsByKind) {
  TAry_CadRec recs;
  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.R = 10;
  arc.FlatRatio = 1;
  arc.EA = Pi / 2;
  recs.Append(arc);
  recs.Append(VertexRec(0, 0, VertexFlag::First, 5));
  recs.Append(VertexRec(4, 0, VertexFlag::LastOpen, 5));
  recs[3].OutX = 6;
  TRect2D r;
  GetRecExtents(View, recs[1], Pool, r, recs, 1);
  EXPECT_NEAR(r.MinX, 0, 1e-9);
  EXPECT_NEAR(r.MinY, 0, 1e-9);
  EXPECT_NEAR(r.MaxX, 10, 1e-9);
  EXPECT_NEAR(r.MaxY, 10, 1e-9);
  GetRecExtents(View, recs[2], Pool, r, recs, 2);  // first vertex after a non-vertex
  EXPECT_EQ(r.MinX, 0);
  EXPECT_EQ(r.MaxX, 0);
  GetRecExtents(View, recs[3], Pool, r, recs, 3);  // the segment and the last handle
  EXPECT_EQ(r.MinX, 0);
  EXPECT_EQ(r.MaxX, 6);
  TCadRec odd;
  odd.Kind = CadKind::Kind11;
  GetRecExtents(View, odd, Pool, r, recs, 0);
  EXPECT_TRUE(IsEmptyRect2D(r));
}

// The skip test of the extents pass: true only where the sampled bounds lie inside the
// rectangle, so that leaving the record out widens nothing.
TEST_F(EntityExtentsTest, AnArcIsSurelyWithinOnlyWhereItsSamplesAre) {
  const auto arcRec = [](std::uint8_t Kind, double CX, double CY, double R, double Flat, double Slant, double SA,
                         double EA) {
    TCadRec a;
    a.Kind = Kind;
    a.CX = CX, a.CY = CY, a.R = R, a.FlatRatio = Flat, a.Slant = Slant, a.SA = SA, a.EA = EA;
    return a;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TRect2D box = MakeRect2D(-100, -50, 100, 50);
  struct TWithinCase {
    const char* Name;
    TCadRec Rec;
    bool Within;
  } cases[] = {
      {"circle well inside", arcRec(CadKind::Circle, 0, 0, 10, 1, 0, 0, 2 * Pi), true},
      {"circle touching the top", arcRec(CadKind::Circle, 0, 40, 10, 1, 0, 0, 2 * Pi), false},
      {"flat ellipse whose long axis reaches out", arcRec(CadKind::Circle, 0, 0, 30, 2, 0, 0, 2 * Pi), false},
      {"the same ellipse turned to lie along the box", arcRec(CadKind::Circle, 0, 0, 30, 2, Pi / 2, 0, 2 * Pi), true},
      {"shallow arc of a far centre, inside", arcRec(CadKind::Arc, 0, -5000, 5040, 1, 0, Pi / 2 - 0.01, Pi / 2 + 0.01), true},
      {"shallow arc of a far centre, its middle above", arcRec(CadKind::Arc, 0, -5000, 5060, 1, 0, Pi / 2 - 0.01, Pi / 2 + 0.01), false},
      {"negative radius inside", arcRec(CadKind::Arc, 10, 10, -10, 1, 0, 0, 1), true},
      {"centre outside", arcRec(CadKind::Arc, 150, 0, 1, 1, 0, 0, 1), false},
      {"NaN centre", arcRec(CadKind::Arc, nan, 0, 1, 1, 0, 0, 1), false},
      {"infinite radius", arcRec(CadKind::Arc, 0, 0, std::numeric_limits<double>::infinity(), 1, 0, 0, 1), false},
      {"a line is never told", [] {
         TCadRec l;
         l.Kind = CadKind::Line;
         return l;
       }(), false},
  };
  for (const TWithinCase& c : cases) EXPECT_EQ(RecExtentsSurelyWithin(c.Rec, box), c.Within) << c.Name;
  EXPECT_FALSE(RecExtentsSurelyWithin(cases[0].Rec, EmptyRect2D())) << "nothing taken in yet";

  // A circle reaches its radius on every side, not more: one a hair inside is told.
  EXPECT_TRUE(RecExtentsSurelyWithin(arcRec(CadKind::Circle, 0, 0, 49.99, 1, 0, 0, 2 * Pi), box));
  EXPECT_FALSE(RecExtentsSurelyWithin(arcRec(CadKind::Circle, 0, 0, 10, nan, 0, 0, 2 * Pi), box)) << "NaN ratio";

  // Random arcs against random rectangles near them, far from the origin too: whenever
  // the test says within, every sample is inside. The rectangles lie about the sum of
  // the semi-axes and about the larger one (the bound the test takes), either side.
  std::mt19937 rng(90);
  std::uniform_real_distribution<double> unit(-1, 1);
  TAry_CadRec one;
  int within = 0;
  for (int i = 0; i < 8000; ++i) {
    const double far = i % 4 == 0 ? 1e7 : 1;
    TCadRec a = arcRec(i % 2 ? CadKind::Arc : CadKind::Circle, far * unit(rng) * 100, far * unit(rng) * 100,
                       20 * unit(rng), 1 + unit(rng) * 0.9, Pi * unit(rng), Pi * unit(rng), Pi * unit(rng));
    const double reach = std::fabs(a.R) * (i / 4 % 2 ? 1 + std::fabs(a.FlatRatio) : std::max(1.0, std::fabs(a.FlatRatio)));
    const double grow = reach * (0.9 + 0.2 * (unit(rng) + 1) / 2);  // just inside or just outside the reach
    const TRect2D around = MakeRect2D(a.CX - grow, a.CY - grow, a.CX + grow, a.CY + grow);
    if (!RecExtentsSurelyWithin(a, around)) continue;
    ++within;
    one.Clear();
    one.Append(a);
    TRect2D e;
    GetRecExtents(View, one[1], Pool, e, one, 1);
    EXPECT_TRUE(e.MinX >= around.MinX && e.MaxX <= around.MaxX && e.MinY >= around.MinY && e.MaxY <= around.MaxY)
        << "arc " << i;
  }
  EXPECT_GT(within, 2000);
}

// The closer test takes a level arc's cosine, sine, amplitudes and crests as exact
// values instead of asking the library: these are the library's own results, bit for
// bit, so that the test decides as it did when it asked.
TEST(ArcSweepValuesTest, LevelValuesAreTheLibrarysOwn) {
  const auto bits = [](double V) {
    std::uint64_t b = 0;
    std::memcpy(&b, &V, sizeof b);
    return b;
  };
  volatile double zero = 0.0, negZero = -0.0;  // asked at run time, not folded
  for (const double z : {double(zero), double(negZero)}) {
    EXPECT_EQ(bits(std::cos(z)), bits(1.0));
    EXPECT_EQ(bits(std::sin(z)), bits(z));
    for (const double p : {3.5, -3.5, 1e-300, -1e300, 7e-310}) {
      EXPECT_EQ(bits(std::hypot(p, z)), bits(std::fabs(p))) << p;
      EXPECT_EQ(bits(std::hypot(z, p)), bits(std::fabs(p))) << p;
      EXPECT_EQ(bits(std::atan2(z, p)), bits(p > 0 ? z : std::copysign(M_PI, z))) << p;
      EXPECT_EQ(bits(std::atan2(p, z)), bits(std::copysign(M_PI_2, p))) << p;
    }
  }
}

// The closer test from the sweep: arcs of every shape and sweep (shallow arcs of large
// radii as bulges make them, sweeps past a whole turn's end, equal angles, negative
// radii, slanted ellipses, far from the origin) against rectangles about their sampled
// bounds, a hair larger or smaller on each side. Whenever the test says within, every
// sample is inside; a rectangle just around the samples of a shallow arc is told.
TEST_F(EntityExtentsTest, AnArcIsSurelyWithinTheStretchItsSweepRunsOver) {
  std::mt19937 rng(65);
  std::uniform_real_distribution<double> unit(-1, 1);
  TAry_CadRec one;
  int within = 0, shallowTold = 0, shallow = 0;
  for (int i = 0; i < 20000; ++i) {
    TCadRec a;
    a.Kind = i % 5 == 0 ? CadKind::Circle : CadKind::Arc;
    const double far = i % 3 == 0 ? 1e6 : 1;
    a.CX = far * 100 * unit(rng), a.CY = far * 100 * unit(rng);
    const bool bulge = i % 2 == 0;
    a.R = (bulge ? 5000 : 20) * unit(rng);
    a.FlatRatio = i % 4 == 1 ? 1 + 0.9 * unit(rng) : 1;
    a.Slant = i % 4 == 1 ? Pi * unit(rng) : 0;
    a.SA = 8 * unit(rng);
    switch (i % 7) {
      case 0: a.EA = a.SA; break;                            // a whole turn
      case 1: a.EA = a.SA + 1e-11 * unit(rng); break;        // about the angle tolerance
      case 2: a.EA = a.SA - 0.01 * (1 + unit(rng)); break;   // nearly a whole turn
      default: a.EA = a.SA + (bulge ? 0.02 : 3) * unit(rng); break;
    }
    one.Clear();
    one.Append(a);
    TRect2D e;
    GetRecExtents(View, one[1], Pool, e, one, 1);
    ASSERT_FALSE(IsEmptyRect2D(e)) << "arc " << i;
    const double size = std::max(e.MaxX - e.MinX, e.MaxY - e.MinY) + 1e-6 * (1 + std::fabs(a.CX) + std::fabs(a.CY));
    const auto side = [&](double Edge, double Out) { return Edge + Out * size * 1e-3 * (unit(rng) + 0.5); };
    const TRect2D around = MakeRect2D(side(e.MinX, -1), side(e.MinY, -1), side(e.MaxX, 1), side(e.MaxY, 1));
    const bool inside = e.MinX >= around.MinX && e.MaxX <= around.MaxX && e.MinY >= around.MinY && e.MaxY <= around.MaxY;
    const bool told = RecExtentsSurelyWithin(a, around);
    if (told) {
      ++within;
      EXPECT_TRUE(inside) << "arc " << i;
    }
    // Room past the samples' stray from the curve between them and the test's slack.
    const double room = 5e-4 * size + 3e-9 * (std::fabs(a.CX) + std::fabs(a.CY) + 3 * std::fabs(a.R));
    const bool wide = e.MinX - around.MinX > room && around.MaxX - e.MaxX > room && e.MinY - around.MinY > room &&
                      around.MaxY - e.MaxY > room;
    if (bulge && i % 7 > 2 && wide) {
      ++shallow;
      shallowTold += told ? 1 : 0;
    }
  }
  EXPECT_GT(within, 3000);
  EXPECT_EQ(shallowTold, shallow) << "a shallow arc is told from its sweep, not from its whole circle";
  EXPECT_GT(shallow, 200);
}

// A vertex is told from the box of its segment's control points and handles: whenever
// the test says within, the part of the run GetRecExtents gives is inside.
TEST_F(EntityExtentsTest, AVertexIsSurelyWithinItsControlPoints) {
  std::mt19937 rng(66);
  std::uniform_real_distribution<double> unit(-1, 1);
  int within = 0;
  for (int i = 0; i < 4000; ++i) {
    TAry_CadRec run;
    const double far = i % 3 == 0 ? 1e6 : 1;
    const double ox = far * unit(rng) * 100, oy = far * unit(rng) * 100;
    for (int k = 0; k < 3; ++k) {
      TCadRec& v = run.Append();
      v.Kind = CadKind::Vertex;
      v.Handle = 7;
      v.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
      v.X = ox + 50 * unit(rng), v.Y = oy + 50 * unit(rng);
      const bool curved = i % 2 == 0;
      v.InX = v.X + (curved ? 30 * unit(rng) : 0), v.InY = v.Y + (curved ? 30 * unit(rng) : 0);
      v.OutX = v.X + (curved ? 30 * unit(rng) : 0), v.OutY = v.Y + (curved ? 30 * unit(rng) : 0);
    }
    for (std::int32_t k = 1; k <= run.Count(); ++k) {
      TRect2D e;
      GetRecExtents(View, run[k], Pool, e, run, k);
      if (IsEmptyRect2D(e)) continue;
      const double grow = 40 * (unit(rng) + 0.2);
      const TRect2D around = MakeRect2D(e.MinX - grow, e.MinY - grow, e.MaxX + grow, e.MaxY + grow);
      if (!VertexExtentsSurelyWithin(run, k, around)) continue;
      ++within;
      EXPECT_TRUE(e.MinX >= around.MinX && e.MaxX <= around.MaxX && e.MinY >= around.MinY && e.MaxY <= around.MaxY)
          << "run " << i << " vertex " << k;
    }
  }
  EXPECT_GT(within, 1500);
  TAry_CadRec none;
  TCadRec line;
  line.Kind = CadKind::Line;
  none.Append(line);
  EXPECT_FALSE(VertexExtentsSurelyWithin(none, 1, MakeRect2D(-1e9, -1e9, 1e9, 1e9))) << "a line is never told";
  EXPECT_FALSE(VertexExtentsSurelyWithin(none, 2, MakeRect2D(-1e9, -1e9, 1e9, 1e9))) << "past the end";
}

TEST_F(EntityExtentsTest, TextBoxesComeFromTheTextFrames) {
  TCadRec text;
  text.Kind = CadKind::Text;
  text.MKX = 10;
  text.MKY = 20;
  text.Height = 5;
  text.Width = 5;
  text.Angle = Pi / 6;
  text.Posi = 5;
  text.TextId = StrPoolAdd(Pool, "図面ab");
  text.FontId = StrPoolAdd(Pool, "ＭＳ ゴシック");
  UpdateTextExtents(View, Pool, text);

  TTextFramePoints pts;
  double w = CalcTextFrame(0, View, 5, 10, 20, Pi / 6, 5, 5, 0, false, "図面ab", "ＭＳ ゴシック", 0, 0, 0, 0, false, pts);
  EXPECT_NEAR(text.Box.OrgX, pts[0].X, 1e-9);
  EXPECT_NEAR(text.Box.OrgY, pts[0].Y, 1e-9);
  EXPECT_NEAR(text.Box.Width, w, 1e-9);
  EXPECT_NEAR(text.Box.Height, 5, 1e-9);
  EXPECT_NEAR(text.Box.Angle, Pi / 6, 1e-12);
  EXPECT_NEAR(text.Box.BaseX, 10, 1e-9);  // code 5 centres the frame on the base point
  EXPECT_NEAR(text.Box.BaseY, 20, 1e-9);
}

TEST_F(EntityExtentsTest, SelectionBoxOfOneEntityIsItsOwnBox) {
  TAry_CadRec recs;
  recs.Append(LineRec(0, 0, 10, 0));
  recs.Append(LineRec(0, 5, 4, 8));
  for (TCadRec& r : recs) UpdateLineExtents(r);
  recs[1].Attr.Tag = 1;
  TCadBox sel;
  GetSelExtents(5, View, recs, Pool, TAry_CadCutArea(), {1}, sel);
  ExpectBox(sel, recs[1].Box.OrgX, recs[1].Box.OrgY, 10, 2, "one line");

  recs[2].Attr.Tag = -1;
  GetSelExtents(3, View, recs, Pool, TAry_CadCutArea(), {1, -1}, sel);
  ExpectBox(sel, 0, 0, 10, 8, "two lines");
  EXPECT_EQ(sel.Angle, 0);
  EXPECT_EQ(sel.BaseType, 3);
  EXPECT_EQ(sel.BaseX, 0);

  GetSelExtents(5, View, recs, Pool, TAry_CadCutArea(), {7}, sel);
  ExpectBox(sel, 0, 0, 0, 0, "nothing selected");
}

TEST_F(EntityExtentsTest, InsertBoxesComeFromTheirBlockContent) {
  TAry_CadRec blk;
  TCadRec content = LineRec(10, 10, 30, 20);
  UpdateLineExtents(content);
  AddContent(blk, 1, content);
  TAry_BlockG blocks{Block(1, 1, 1, 10, 10)};
  TCadRec ins = InsertRec(1, 100, 100, 2, 1);
  UpdateInsertExtents(ins, blk, blocks);
  ExpectBox(ins.Box, 100, 100, 40, 10, "scaled insert");

  TCadRec array = InsertRec(1, 0, 0);
  array.XLine = 3;
  array.XPitch = 50;
  array.YLine = 2;
  array.YPitch = -20;
  UpdateInsertExtents(array, blk, blocks);
  ExpectBox(array.Box, 0, -20, 120, 30, "array insert");

  TCadRec orphan = InsertRec(7, 0, 0);
  orphan.Box.Width = 3;
  UpdateInsertExtents(orphan, blk, blocks);
  EXPECT_EQ(orphan.Box.Width, 3);
}

// The box, turned back by its angle, is exactly the bounds of every placed copy's end
// points, whatever the turn, scales (mirrors too) and array.
TEST_F(EntityExtentsTest, InsertBoxesAreTheBoundsOfTheirPlacedCopies) {
  TAry_CadRec blk;
  for (TCadRec line : {LineRec(10, 10, 30, 20), LineRec(12, 4, 18, 30)}) {
    UpdateLineExtents(line);
    AddContent(blk, 1, line);
  }
  const TAry_BlockG blocks{Block(1, 1, 2, 10, 10)};
  struct TCase {
    double Angle, XScale, YScale;
    std::int32_t Columns, Rows;
  };
  const TCase cases[] = {{0, 2, 1, 1, 1},         {Pi / 6, 1, 1, 1, 1},  {Pi / 2, -1, 1, 2, 1},
                         {-3 * Pi / 4, 1, -3, 1, 3}, {2.5, 0.5, 0.25, 3, 2}, {0, -2, -2, 2, 2}};
  for (const TCase& c : cases) {
    TCadRec ins = InsertRec(1, 100, 50, c.XScale, c.YScale);
    ins.Box.Angle = c.Angle;
    ins.Box.BaseX = 90;  // the box turns about its base point, not the insert point
    ins.Box.BaseY = 40;
    ins.XLine = c.Columns;
    ins.YLine = c.Rows;
    ins.XPitch = 7;
    ins.YPitch = -5;
    UpdateInsertExtents(ins, blk, blocks);
    // Copies placed as the painter places them, their ends turned into the box's frame.
    TRect2D ends = EmptyRect2D();
    for (std::int32_t col = 1; col <= c.Columns; ++col)
      for (std::int32_t row = 1; row <= c.Rows; ++row)
        for (const TCadRec& content : blk) {
          double cx = 0, cy = 0;
          GetArrayCellPoint(col, row, ins.BX, ins.BY, c.Angle, ins.XPitch, ins.YPitch, -10, -10, cx, cy);
          TCadRec copy = content;
          PlaceRec(copy, true, c.Angle, cx, cy, 10, 10, c.XScale, c.YScale);
          for (const auto& [x, y] : {std::pair{copy.X1, copy.Y1}, std::pair{copy.X2, copy.Y2}}) {
            const double dx = x - ins.Box.OrgX, dy = y - ins.Box.OrgY;
            const double u = dx * std::cos(c.Angle) + dy * std::sin(c.Angle);
            const double v = -dx * std::sin(c.Angle) + dy * std::cos(c.Angle);
            ends.MinX = std::min(ends.MinX, u), ends.MaxX = std::max(ends.MaxX, u);
            ends.MinY = std::min(ends.MinY, v), ends.MaxY = std::max(ends.MaxY, v);
          }
        }
    const std::string what = "angle " + std::to_string(c.Angle) + " scales " + std::to_string(c.XScale) + ", " +
                             std::to_string(c.YScale);
    EXPECT_NEAR(ends.MinX, 0, 1e-9) << what;
    EXPECT_NEAR(ends.MinY, 0, 1e-9) << what;
    EXPECT_NEAR(ends.MaxX, ins.Box.Width, 1e-9) << what;
    EXPECT_NEAR(ends.MaxY, ins.Box.Height, 1e-9) << what;
  }
}

// Blocks listed outermost first: each insert inside a block is boxed before the block
// that holds it is measured. A block that inserts itself ends the walk.
TEST_F(EntityExtentsTest, NestedInsertBoxesFollowTheirInnerBlocksInAnyOrder) {
  TAry_CadRec blk, recs;
  TCadRec inner = InsertRec(2, 100, 0);
  inner.Box.Width = inner.Box.Height = 1;  // as a reader leaves it before the boxes are known
  AddContent(blk, 1, inner);
  AddContent(blk, 2, InsertRec(3, 0, 50, 2, 2));
  TCadRec line = LineRec(0, 0, 10, 5);
  UpdateLineExtents(line);
  AddContent(blk, 3, line);
  AddContent(blk, 4, line);
  AddContent(blk, 4, InsertRec(4, 1000, 1000));
  const TAry_BlockG blocks{Block(1, 1, 1), Block(2, 2, 2), Block(3, 3, 3), Block(4, 4, 5)};
  recs.Append(InsertRec(1, 0, 0));
  recs.Append(InsertRec(4, 0, 0));
  UpdateAllInsertExtents(blk, 1, recs, 1, blocks);
  ExpectBox(blk[1].Box, 100, 50, 20, 10, "insert inside the outer block");
  ExpectBox(recs[1].Box, 100, 50, 20, 10, "outer insert");
  EXPECT_LE(recs[2].Box.OrgX, 0);
  EXPECT_GE(recs[2].Box.OrgX + recs[2].Box.Width, 10);
}

}  // namespace

}  // namespace kvtest::entity_extents_test
