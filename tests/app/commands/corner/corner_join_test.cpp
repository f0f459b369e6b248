// The corner join, its two segment forms and the centre line's direction and start, as
// plain geometry: tables of named cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/commands/centre_line/centre_line_geometry.h"
#include "app/commands/work/corner_join.h"

namespace kvtest::corner_join_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = 3.14159265358979323846;

TCadRec Line(double X1, double Y1, double X2, double Y2, double Z = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  r.Z1 = r.Z2 = Z;
  return r;
}

TCadRec Arc(double CX, double CY, double R, double SA, double EA, std::uint8_t Kind = CadKind::Arc) {
  TCadRec r;
  r.Kind = Kind;
  r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA;
  r.FlatRatio = 1;
  return r;
}

struct TLineCase {
  const char* Name;
  TCadRec A, B;
  TPoint2D PickA, PickB;
  bool Joins;
  TLine2D WantA, WantB;  // (X1, Y1)-(X2, Y2) after the join
};

TEST(CornerJoin, LinesAreCutOrLengthenedToTheirCrossingOnThePickedSide) {
  const TLineCase cases[] = {
      {"crossing, picked on opposite sides", Line(-10, 0, 10, 0), Line(0, -10, 0, 10), {-5, 0}, {0, 5}, true,
       {{-10, 0}, {0, 0}}, {{0, 0}, {0, 10}}},
      {"apart: both lengthened, far ends stay", Line(-10, 0, -2, 0), Line(0, 3, 0, 10), {-5, 0}, {0, 5}, true,
       {{-10, 0}, {0, 0}}, {{0, 0}, {0, 10}}},
      {"a pick exactly at the crossing keeps crossing to end", Line(-10, 0, 10, 0), Line(0, -10, 0, 10), {0, 0},
       {0, 0}, true, {{0, 0}, {10, 0}}, {{0, 0}, {0, 10}}},
      {"parallel lines stay", Line(0, 0, 10, 0), Line(0, 4, 10, 4), {5, 0}, {5, 4}, false, {{0, 0}, {10, 0}},
       {{0, 4}, {10, 4}}},
  };
  for (const TLineCase& c : cases) {
    TCadRec a = c.A, b = c.B;
    EXPECT_EQ(JoinAtCorner(a, b, c.PickA, c.PickB, {0, 0}), c.Joins) << c.Name;
    EXPECT_EQ(a.X1, c.WantA.P1.X) << c.Name;
    EXPECT_EQ(a.Y1, c.WantA.P1.Y) << c.Name;
    EXPECT_EQ(a.X2, c.WantA.P2.X) << c.Name;
    EXPECT_EQ(a.Y2, c.WantA.P2.Y) << c.Name;
    EXPECT_EQ(b.X1, c.WantB.P1.X) << c.Name;
    EXPECT_EQ(b.Y1, c.WantB.P1.Y) << c.Name;
    EXPECT_EQ(b.X2, c.WantB.P2.X) << c.Name;
    EXPECT_EQ(b.Y2, c.WantB.P2.Y) << c.Name;
  }
}

TEST(CornerJoin, ZIsKeptAndBOfAnotherAreaMeetsWhereItLiesOnTheSheet) {
  TCadRec a = Line(-10, 0, 10, 0, 7);
  // B lies in an area whose coordinates are 100 to the right of A's: on the sheet it is
  // the vertical x = 0 of A's frame.
  TCadRec b = Line(-100, -10, -100, 10, 3);
  ASSERT_TRUE(JoinAtCorner(a, b, {-5, 0}, {0, 5}, {100, 0}));
  EXPECT_EQ(a.X2, 0.0);
  EXPECT_EQ(b.X1, -100.0);
  EXPECT_EQ(b.Y1, 0.0);
  EXPECT_EQ(b.Y2, 10.0);
  EXPECT_EQ(a.Z1, 7.0);
  EXPECT_EQ(a.Z2, 7.0);
  EXPECT_EQ(b.Z1, 3.0);
}

TEST(CornerJoin, LineAndArcMeetAtTheCrossingNearerPickAInEitherOrder) {
  // The line y = 5 meets the circle of radius 10 at (+-8.66, 5); picked near its right
  // end, the right crossing is used, and the upper half circle keeps its left side.
  const double x = std::sqrt(75.0);
  for (const bool arcFirst : {false, true}) {
    TCadRec line = Line(0, 5, 20, 5), arc = Arc(0, 0, 10, 0, Pi);
    const bool joined = arcFirst ? JoinAtCorner(arc, line, {-10, 0}, {18, 5}, {0, 0})
                                 : JoinAtCorner(line, arc, {18, 5}, {-10, 0}, {0, 0});
    ASSERT_TRUE(joined) << arcFirst;
    if (arcFirst) {
      // Pick A (on the arc) now chooses the crossing: the left one, which lengthens the
      // line.
      EXPECT_NEAR(line.X1, -x, 1e-9);
      EXPECT_EQ(line.X2, 20.0);
      EXPECT_NEAR(arc.SA, 5 * Pi / 6, 1e-12);
      EXPECT_NEAR(arc.EA, Pi, 1e-12);
    } else {
      EXPECT_NEAR(line.X1, x, 1e-9);
      EXPECT_EQ(line.X2, 20.0);
      EXPECT_NEAR(arc.SA, Pi / 6, 1e-12);
      EXPECT_NEAR(arc.EA, Pi, 1e-12);
    }
  }
}

TEST(CornerJoin, AnArcIsLengthenedAtTheEndNearerItsPickAndAMissChangesNothing) {
  // x = 5 meets the circle below the upper half arc: the arc grows at its start, the
  // end nearer the pick.
  TCadRec down = Line(5, -20, 5, -1), upper = Arc(0, 0, 10, 0, Pi);
  ASSERT_TRUE(JoinAtCorner(down, upper, {5, -15}, {9, 1}, {0, 0}));
  EXPECT_NEAR(down.Y2, -std::sqrt(75.0), 1e-9);
  EXPECT_EQ(down.Y1, -20.0);
  EXPECT_NEAR(upper.SA, -Pi / 3, 1e-12);
  EXPECT_NEAR(upper.EA, Pi, 1e-12);

  TCadRec far = Line(0, 20, 10, 20), same = Arc(0, 0, 10, 0, Pi);
  EXPECT_FALSE(JoinAtCorner(far, same, {5, 20}, {0, 10}, {0, 0}));
  EXPECT_EQ(far.Y1, 20.0);
  EXPECT_EQ(same.SA, 0.0);
  EXPECT_EQ(same.EA, Pi);
}

TEST(CornerJoin, AnArcCutToNothingBecomesTheFullTurnAndStaysAnArc) {
  // y = x - 10 meets the circle at the arc's own start (10, 0); the arc keeps the empty
  // span before it.
  TCadRec arc = Arc(0, 0, 10, 0, Pi / 2);
  TCadRec line = Line(5, -5, 15, 5);
  ASSERT_TRUE(JoinAtCorner(arc, line, {9.9, -0.5}, {12, 2}, {0, 0}));
  EXPECT_EQ(arc.Kind, CadKind::Arc);
  EXPECT_EQ(arc.SA, 0.0);
  EXPECT_EQ(arc.EA, 6.283185307179586);
}

TEST(CornerJoin, ArcAndArcMeetAtTheCrossingNearerPickA) {
  TCadRec a = Arc(0, 0, 10, 0, Pi), b = Arc(10, 0, 10, Pi / 2, Pi);
  // The circles meet at (5, +-8.66); pick A near the upper one.
  ASSERT_TRUE(JoinAtCorner(a, b, {9, 4}, {2, 5}, {0, 0}));
  EXPECT_NEAR(a.EA, Pi / 3, 1e-12);
  EXPECT_NEAR(a.SA, 0, 1e-12);
  EXPECT_NEAR(b.SA, 2 * Pi / 3, 1e-12);
}

TEST(CornerJoin, OtherKindsAndEllipsesChangeNothing) {
  const TCadRec line = Line(-10, 0, 10, 0);
  TCadRec ellipse = Arc(0, 0, 10, 0, Pi);
  ellipse.FlatRatio = 0.5;
  TCadRec vertex;
  vertex.Kind = CadKind::Vertex;
  const TCadRec others[] = {Arc(0, 0, 5, 0, 2 * Pi, CadKind::Circle), vertex, ellipse};
  for (const TCadRec& other : others) {
    for (const bool otherFirst : {false, true}) {
      TCadRec a = otherFirst ? other : line, b = otherFirst ? line : other;
      EXPECT_FALSE(JoinAtCorner(a, b, {1, 1}, {2, 2}, {0, 0}));
      for (const TCadRec* r : {&a, &b}) {
        const TCadRec& was = r->Kind == CadKind::Line ? line : other;
        EXPECT_EQ(r->X1, was.X1);
        EXPECT_EQ(r->X2, was.X2);
        EXPECT_EQ(r->SA, was.SA);
        EXPECT_EQ(r->EA, was.EA);
      }
    }
  }
}

TEST(CornerJoin, RaysStartAtTheCrossingAndParallelsLeaveTheOutputs) {
  const TLine2D h{{-10, 0}, {10, 0}}, v{{0, -10}, {0, 10}};
  TLine2D o1, o2;
  ASSERT_TRUE(RaysFromCrossing(h, v, {-5, 0}, {0, 5}, o1, o2));
  EXPECT_EQ(o1.P1.X, 0.0);
  EXPECT_EQ(o1.P1.Y, 0.0);
  EXPECT_EQ(o1.P2.X, -10.0);
  EXPECT_EQ(o2.P1.Y, 0.0);
  EXPECT_EQ(o2.P2.Y, 10.0);

  const TLine2D mark{{7, 7}, {8, 8}};
  TLine2D u1 = mark, u2 = mark;
  EXPECT_FALSE(RaysFromCrossing(h, {{-10, 3}, {10, 3}}, {0, 0}, {0, 3}, u1, u2));
  EXPECT_EQ(u1.P1.X, 7.0);
  EXPECT_EQ(u2.P2.Y, 8.0);
}

TEST(CentreLine, DirectionFromThePickedPiecesAndStartBetweenParallels) {
  const TLine2D a{{-10, 0}, {10, 0}}, b{{0, -10}, {0, 10}};
  struct TCase {
    const char* Name;
    TPoint2D PickA;
    double Want;
  };
  const TCase cases[] = {{"A left of the crossing, B above", {-5, 0}, 315}, {"A right of it", {5, 0}, 45}};
  for (const TCase& c : cases) {
    TLine2D ka, kb;
    ASSERT_TRUE(TrimSegmentsToCrossing(a, b, c.PickA, {0, 5}, ka, kb));
    EXPECT_NEAR(CentreLineAngle(ka, kb, false, b), c.Want, 1e-9) << c.Name;
  }

  const TLine2D low{{0, 0}, {100, 0}}, high{{0, 4}, {100, 4}};
  TLine2D ka, kb;
  EXPECT_FALSE(TrimSegmentsToCrossing(low, high, {5, 0}, {5, 4}, ka, kb));
  const double angle = CentreLineAngle(ka, kb, true, high);
  EXPECT_EQ(angle, 0.0);
  const TPoint2D start = CentreLineStart(low, high, angle, {37, 11});
  EXPECT_NEAR(start.X, 37, 1e-9);
  EXPECT_NEAR(start.Y, 2, 1e-9);
  // B below A: still halfway between them.
  EXPECT_NEAR(CentreLineStart(high, low, angle, {3, -9}).Y, 2, 1e-9);
  // Crossing lines: the start is the cursor's foot on the bisector through the crossing.
  const TPoint2D onDiagonal = CentreLineStart(a, b, 45, {10, 0});
  EXPECT_NEAR(onDiagonal.X, 5, 1e-9);
  EXPECT_NEAR(onDiagonal.Y, 5, 1e-9);
}

}  // namespace

}  // namespace kvtest::corner_join_test
