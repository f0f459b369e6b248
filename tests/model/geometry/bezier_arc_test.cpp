#include "model/geometry/bezier_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "model/geometry/sample_scratch.h"

namespace kvtest::bezier_arc_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = 3.14159265358979323846;

TCadPrim ArcPrim(double CX, double CY, double R, double SA, double EA, double Slant = 0,
                 double Ratio = 1) {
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

TPoint2D Ctrl(const TCadPrim& Piece, int I) { return {Piece.V[2 * I], Piece.V[2 * I + 1]}; }

std::vector<TCadPrim> Pieces(const TCadPrim& Arc) {
  std::vector<TCadPrim> pieces(11);
  int count = -1;
  ArcPrimToBeziers(Arc, pieces.data(), static_cast<int>(pieces.size()), count);
  pieces.resize(count);
  return pieces;
}

// Distance of P from the ellipse (centre C, semi-axes RX, RY, rotation Rot), measured in
// the ellipse's own unit-circle frame: 0 on the ellipse.
double OffEllipse(TPoint2D P, double CX, double CY, double RX, double RY, double Rot) {
  const double dx = P.X - CX, dy = P.Y - CY;
  const double u = (dx * std::cos(Rot) + dy * std::sin(Rot)) / RX;
  const double v = (-dx * std::sin(Rot) + dy * std::cos(Rot)) / RY;
  return std::fabs(std::hypot(u, v) - 1);
}

class BezierArcTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSampleScratch(); }
};

}  // namespace

// Reference control points from the public 4/3 tan(phi / 4) rule (tests/model/geometry/oracles).
TEST_F(BezierArcTest, ArcSegmentMatchesTheTangentRule) {
  struct Case {
    double cx, cy, rx, ry, rot, a1, a2;
    TPoint2D expected[4];
  } cases[] = {
      {0, 0, 1, 1, 0, 0, Pi / 2, {{1, 0}, {1, 0.552284749830793}, {0.552284749830793, 1}, {0, 1}}},
      {0, 0, 1, 1, 0, 0, Pi / 3,
       {{1, 0}, {1, 0.357265589908164}, {0.809401076758503, 0.687392608830357}, {0.5, 0.866025403784439}}},
      {5, -2, 3, 1.5, 0.4, 0.3, 1.2,
       {{7.467148045348618, -0.475635141230074}, {7.04766077056003, -0.178206471620597},
        {6.307349583045974, -0.109468300873403}, {5.456831106832475, -0.288976461331255}}},
      {0, 0, 2, 1, Pi / 2, 0, Pi / 3,
       {{0, 2}, {-0.357265589908163, 2}, {-0.687392608830357, 1.618802153517006}, {-0.866025403784438, 1}}},
      {1, 1, -2, -1, 0, 0.1, 0.9,
       {{-0.990008330556052, 0.900166583353172}, {-0.936042369400237, 0.631236810453458},
        {-0.666655204982624, 0.384681862026771}, {-0.243219936541329, 0.216673090372517}}},
  };
  for (const Case& c : cases) {
    TCadPrim piece;
    piece.PrimTag = 7;
    ArcSegmentToBezier(piece, c.cx, c.cy, c.rx, c.ry, c.rot, c.a1, c.a2);
    EXPECT_EQ(piece.PrimKind, PrimKindBezier);
    EXPECT_EQ(piece.PrimTag, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(Ctrl(piece, i).X, c.expected[i].X, 1e-12) << "a1 " << c.a1 << " point " << i;
      EXPECT_NEAR(Ctrl(piece, i).Y, c.expected[i].Y, 1e-12) << "a1 " << c.a1 << " point " << i;
    }
  }
}

TEST_F(BezierArcTest, ZeroSweepLeavesAnEmptyPiece) {
  TCadPrim piece;
  piece.V[3] = 5;
  ArcSegmentToBezier(piece, 1, 2, 3, 3, 0, 0.5, 0.5);
  EXPECT_EQ(piece.PrimKind, PrimKindBezier);
  for (double v : piece.V) EXPECT_EQ(v, 0);
}

TEST_F(BezierArcTest, ArcsBecomeOnePiecePerStartedSixtyDegrees) {
  struct Case {
    const char* name;
    double sa, ea;
    int pieces;
    double firstStart, lastEnd;  // parameter angles of the run's ends, radians
  } cases[] = {
      {"full circle", 0, 2 * Pi, 6, 0, 2 * Pi},
      {"0 to 90 degrees", 0, Pi / 2, 2, 0, Pi / 2},
      {"300 through 0 to 30 degrees", 300 * Pi / 180, 30 * Pi / 180, 2, 300 * Pi / 180, 390 * Pi / 180},
      {"equal angles: whole turn", 1, 1, 6, 1, 1 + 2 * Pi},
      {"0 to 60 degrees", 0, Pi / 3, 1, 0, Pi / 3},
      {"a few degrees", 0.2, 0.25, 1, 0.2, 0.25},
  };
  for (const Case& c : cases) {
    const std::vector<TCadPrim> run = Pieces(ArcPrim(0, 0, 1, c.sa, c.ea));
    ASSERT_EQ(static_cast<int>(run.size()), c.pieces) << c.name;
    EXPECT_NEAR(Ctrl(run.front(), 0).X, std::cos(c.firstStart), 1e-12) << c.name;
    EXPECT_NEAR(Ctrl(run.front(), 0).Y, std::sin(c.firstStart), 1e-12) << c.name;
    EXPECT_NEAR(Ctrl(run.back(), 3).X, std::cos(c.lastEnd), 1e-12) << c.name;
    EXPECT_NEAR(Ctrl(run.back(), 3).Y, std::sin(c.lastEnd), 1e-12) << c.name;
    for (size_t i = 1; i < run.size(); ++i) {  // a run: each piece starts where the last ended
      EXPECT_NEAR(Ctrl(run[i], 0).X, Ctrl(run[i - 1], 3).X, 1e-12) << c.name;
      EXPECT_NEAR(Ctrl(run[i], 0).Y, Ctrl(run[i - 1], 3).Y, 1e-12) << c.name;
    }
  }
  // The first of the two quarter pieces ends at 60 degrees.
  const std::vector<TCadPrim> quarter = Pieces(ArcPrim(0, 0, 1, 0, Pi / 2));
  EXPECT_NEAR(Ctrl(quarter[0], 3).X, 0.5, 1e-12);
  EXPECT_NEAR(Ctrl(quarter[0], 3).Y, std::sqrt(3.0) / 2, 1e-12);
}

TEST_F(BezierArcTest, FullCircleClosesAndEllipsePiecesStayOnTheEllipse) {
  const std::vector<TCadPrim> circle = Pieces(ArcPrim(3, 4, 2, 0, 2 * Pi));
  ASSERT_EQ(circle.size(), 6u);
  EXPECT_NEAR(Ctrl(circle.back(), 3).X, Ctrl(circle.front(), 0).X, 1e-9);
  EXPECT_NEAR(Ctrl(circle.back(), 3).Y, Ctrl(circle.front(), 0).Y, 1e-9);

  // Ellipse R 2, ratio 0.5, turned by 90 degrees: the run starts at (CX, CY + 2).
  const double cx = -1, cy = 7, rot = Pi / 2;
  const std::vector<TCadPrim> ellipse = Pieces(ArcPrim(cx, cy, 2, 0, 2 * Pi, rot, 0.5));
  ASSERT_EQ(ellipse.size(), 6u);
  EXPECT_NEAR(Ctrl(ellipse[0], 0).X, cx, 1e-9);
  EXPECT_NEAR(Ctrl(ellipse[0], 0).Y, cy + 2, 1e-9);
  for (const TCadPrim& p : ellipse) {
    // Ends and middle lie on the ellipse; a 60-degree piece strays by at most 2.4e-5 of the radius between.
    for (double t : {0.0, 0.5, 1.0})
      EXPECT_LT(OffEllipse(BezierPoint(Ctrl(p, 0), Ctrl(p, 1), Ctrl(p, 2), Ctrl(p, 3), t), cx, cy, 2, 1, rot), 1e-12);
    EXPECT_LT(OffEllipse(BezierPoint(Ctrl(p, 0), Ctrl(p, 1), Ctrl(p, 2), Ctrl(p, 3), 0.2), cx, cy, 2, 1, rot), 3e-5);
  }
}

TEST_F(BezierArcTest, NegativeRadiusTurnsThePiecesHalfATurn) {
  const std::vector<TCadPrim> plus = Pieces(ArcPrim(1, 1, 2, 0.2, 1.4));
  const std::vector<TCadPrim> minus = Pieces(ArcPrim(1, 1, -2, 0.2, 1.4));
  ASSERT_EQ(plus.size(), minus.size());
  for (size_t i = 0; i < plus.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(Ctrl(minus[i], k).X - 1, -(Ctrl(plus[i], k).X - 1), 1e-12);
      EXPECT_NEAR(Ctrl(minus[i], k).Y - 1, -(Ctrl(plus[i], k).Y - 1), 1e-12);
    }
}

TEST_F(BezierArcTest, ArcConversionRefusesTooLittleRoomAndAbsurdAngles) {
  TCadPrim pieces[5];
  int count = 0;
  EXPECT_THROW(ArcPrimToBeziers(ArcPrim(0, 0, 1, 0, 2 * Pi), pieces, 5, count), std::range_error);
  EXPECT_EQ(count, 5);  // what fitted was written
  std::vector<TCadPrim> many(11);
  EXPECT_THROW(ArcPrimToBeziers(ArcPrim(0, 0, 1, 0, 1e300), many.data(), 11, count), std::range_error);
  EXPECT_THROW(ArcPrimToBeziers(ArcPrim(0, 0, 1, 0, NAN), many.data(), 11, count), std::range_error);
}

// Angles are not normalised after a transformation: an end angle more than a turn
// below the start still gives the counter-clockwise arc from the start to the end,
// of at most a whole turn, running from the point at the start to the point at the
// end. (An end above the start keeps its sweep, even beyond a turn.)
TEST_F(BezierArcTest, EndAngleTurnsBelowTheStartGivesTheArcOfAtMostATurn) {
  struct Case {
    double SA, EA;
  } cases[] = {{7, 0.1}, {13, -6}, {20, 21 - 4 * Pi}, {-0.5, -7}, {6.9, -6.9}, {-7, 6.9}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24) * 14 - 7;  // in -7 .. 7
  };
  for (int i = 0; i < 200; ++i) all.push_back({next(), next()});
  for (const Case& c : all) {
    const TCadPrim arc = ArcPrim(0, 0, 5, c.SA, c.EA, 0.3, 0.5);
    std::vector<TCadPrim> pieces(20);
    int count = 0;
    ASSERT_NO_THROW(ArcPrimToBeziers(arc, pieces.data(), 20, count)) << c.SA << " " << c.EA;
    ASSERT_GE(count, 1) << c.SA << " " << c.EA;
    pieces.resize(static_cast<size_t>(count));
    // The sweep: counter-clockwise, and in (0, 2 pi] for an end not above the start.
    double sweep = c.EA - c.SA;
    if (sweep <= 0) {
      sweep = std::fmod(sweep, 2 * Pi);
      if (sweep <= 1e-12) sweep += 2 * Pi;
      EXPECT_LE(pieces.size(), 6u) << c.SA << " " << c.EA;
    }
    EXPECT_EQ(pieces.size(), static_cast<size_t>(std::ceil(sweep / ArcBezierStep - 1e-9))) << c.SA << " " << c.EA;
    auto at = [&](double T) {
      const TPoint2D q{5 * std::cos(T), 2.5 * std::sin(T)};
      return TPoint2D{q.X * std::cos(0.3) - q.Y * std::sin(0.3), q.X * std::sin(0.3) + q.Y * std::cos(0.3)};
    };
    const TPoint2D start = at(c.SA), end = at(c.EA), first = Ctrl(pieces.front(), 0), last = Ctrl(pieces.back(), 3);
    EXPECT_NEAR(first.X, start.X, 1e-9) << c.SA << " " << c.EA;
    EXPECT_NEAR(first.Y, start.Y, 1e-9) << c.SA << " " << c.EA;
    EXPECT_NEAR(last.X, end.X, 1e-9) << c.SA << " " << c.EA;
    EXPECT_NEAR(last.Y, end.Y, 1e-9) << c.SA << " " << c.EA;
  }
}

TEST_F(BezierArcTest, BezierPointAndCasteljauAgree) {
  const TPoint2D p[4] = {{0.1, -2}, {1.7, 3.3}, {4, 1}, {5.5, -0.25}};
  TPoint2D at0 = BezierPoint(p[0], p[1], p[2], p[3], 0);
  TPoint2D at1 = BezierPoint(p[0], p[1], p[2], p[3], 1);
  EXPECT_EQ(at0.X, p[0].X);
  EXPECT_EQ(at0.Y, p[0].Y);
  EXPECT_EQ(at1.X, p[3].X);
  EXPECT_EQ(at1.Y, p[3].Y);
  const TPoint2D half = BezierPoint(p[0], p[1], p[2], p[3], 0.5);
  EXPECT_DOUBLE_EQ(half.X, (p[0].X + 3 * p[1].X + 3 * p[2].X + p[3].X) / 8);
  EXPECT_DOUBLE_EQ(half.Y, (p[0].Y + 3 * p[1].Y + 3 * p[2].Y + p[3].Y) / 8);
  for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
    TPoint2D q;
    CasteljauPoint(3, p, 4, t, q);
    const TPoint2D b = BezierPoint(p[0], p[1], p[2], p[3], t);
    EXPECT_NEAR(q.X, b.X, 1e-14);
    EXPECT_NEAR(q.Y, b.Y, 1e-14);
  }
  TPoint2D q;
  CasteljauPoint(1, p, 2, 0.25, q);  // degree 1: the segment
  EXPECT_DOUBLE_EQ(q.X, 0.1 + 0.25 * 1.6);
  std::vector<TPoint2D> twelve(12);
  EXPECT_THROW(CasteljauPoint(11, twelve.data(), 12, 0.5, q), std::range_error);
  EXPECT_THROW(CasteljauPoint(3, p, 3, 0.5, q), std::range_error);
}

TEST_F(BezierArcTest, CtrlPointsCopyWhatFitsThenFail) {
  TCadPrim prim;
  prim.PrimKind = PrimKindBezier;
  for (int i = 0; i < 8; ++i) prim.V[i] = i + 1;
  TPoint2D pts[4];
  GetPrimCtrlPoints(prim, pts, 4);
  EXPECT_EQ(pts[3].X, 7);
  EXPECT_EQ(pts[3].Y, 8);
  TPoint2D two[2] = {};
  EXPECT_THROW(GetPrimCtrlPoints(prim, two, 2), std::range_error);
  EXPECT_EQ(two[1].X, 3);
  EXPECT_EQ(two[1].Y, 4);
}

TEST_F(BezierArcTest, DistancesAreToTheSampledPolyline) {
  const TPoint2D line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_NEAR(static_cast<double>(DistToBezier(line, 4, {1.5, 2})), 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(DistToBezierCoarse(line, 4, {-3, 4})), 5, 1e-12);

  // A point on the arch between the first two samples: the chord misses it a little.
  const TPoint2D arch[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  const TPoint2D on = BezierPoint(arch[0], arch[1], arch[2], arch[3], 0.0005);
  const double fine = static_cast<double>(DistToBezier(arch, 4, on));
  EXPECT_GT(fine, 0);
  EXPECT_LT(fine, 1e-6);
  EXPECT_GT(static_cast<double>(DistToBezierCoarse(arch, 4, {1.5, 0.77})), fine);
  EXPECT_THROW(DistToBezier(arch, 3, on), std::range_error);
  EXPECT_GE(SampleScratchCapacity(), SampleScratchInitialCount);
}

TEST_F(BezierArcTest, NearestPointIsASampleAndTiesGoToTheLaterOne) {
  const TPoint2D arch[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  TPoint2D q;
  NearestPointOnBezier(arch, 4, {1.5, 5}, q);
  EXPECT_NEAR(q.X, 1.5, 1e-12);  // the top of the arch is sample 500
  EXPECT_NEAR(q.Y, 0.75, 1e-12);
  // Seen from far above a straight curve, the samples near the foot are all equally
  // near in doubles: the last of them wins.
  const TPoint2D line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  NearestPointOnBezier(line, 4, {1.5, 1e6}, q);
  EXPECT_GT(q.X, 1.5 + 0.006);
  EXPECT_LT(q.X, 1.5 + 0.02);
}

TEST_F(BezierArcTest, SampleBufferGrowsAndResets) {
  ResetSampleScratch();
  EXPECT_EQ(SampleScratchCapacity(), 0);
  SampleScratch();
  EXPECT_EQ(SampleScratchCapacity(), SampleScratchInitialCount);
  TPoint2D* big = SampleScratch(9000);
  EXPECT_GE(SampleScratchCapacity(), 9000);
  big[8999] = {1, 2};  // room really is there
  ResetSampleScratch();
  EXPECT_EQ(SampleScratchCapacity(), 0);
  EXPECT_THROW(SampleScratch(-1), std::range_error);
}

TEST(RotateXYTest, TurnsAboutTheOrigin) {
  const TPoint2D p = RotateXY(2, 1, Pi / 2);
  EXPECT_NEAR(p.X, -1, 1e-15);
  EXPECT_NEAR(p.Y, 2, 1e-15);
}

TEST(CadPrimTest, EqualityComparesTagKindAndValueBytes) {
  TCadPrim a;
  a.PrimKind = PrimKindArc;
  a.R = 2;
  TCadPrim b = a;
  EXPECT_TRUE(a == b);
  b.PrimTag = 1;
  EXPECT_TRUE(a != b);
  b = a;
  b.CX = -0.0;  // differs from 0 in its bytes
  EXPECT_TRUE(a != b);
  a.SA = b.SA = NAN;
  b.CX = 0;
  EXPECT_TRUE(a == b);
}

}  // namespace kvtest::bezier_arc_test
