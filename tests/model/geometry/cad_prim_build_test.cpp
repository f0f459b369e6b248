#include "model/geometry/cad_prim_build.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvtest::cad_prim_build_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(CadPrimBuild, RecordsBecomePrimitivesWithTheOffset) {
  TCadRec line;
  line.Kind = CadKind::Line;
  line.X1 = 1;
  line.Y1 = 2;
  line.Z1 = 3;
  line.X2 = 4;
  line.Y2 = 5;
  line.Z2 = 6;
  line.Attr.Tag = 11;
  TCadPrim p;
  p.V[6] = 77;
  RecToPrim(line, p, 10, 20);
  EXPECT_EQ(p.PrimKind, PrimKindSegment);
  EXPECT_EQ(p.PrimTag, 11);
  EXPECT_EQ(p.X1, 11);
  EXPECT_EQ(p.Y1, 22);
  EXPECT_EQ(p.Z1, 3);  // Z carries no offset
  EXPECT_EQ(p.X2, 14);
  EXPECT_EQ(p.Y2, 25);
  EXPECT_EQ(p.V[6], 77);  // a segment's spare values are left alone

  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.CX = 1;
  arc.CY = 1;
  arc.CZ = 2;
  arc.R = 3;
  arc.SA = 0.5;
  arc.EA = 1.5;
  arc.Slant = 0.25;
  arc.FlatRatio = 0.5;
  RecToPrim(arc, p, -1, 1);
  EXPECT_EQ(p.PrimKind, PrimKindArc);
  EXPECT_EQ(p.CX, 0);
  EXPECT_EQ(p.CY, 2);
  EXPECT_EQ(p.CZ, 2);
  EXPECT_EQ(p.R, 3);
  EXPECT_EQ(p.SA, 0.5);
  EXPECT_EQ(p.EA, 1.5);
  EXPECT_EQ(p.Slant, 0.25);
  EXPECT_EQ(p.FlatRatio, 0.5);
  EXPECT_EQ(p.PrimTag, 0);

  // A point becomes a circle of radius 0; its tag and the arc's angles stay.
  TCadRec point;
  point.Kind = CadKind::Point;
  point.X = 7;
  point.Y = 8;
  point.Attr.Tag = 5;
  RecToPrim(point, p, 1, 1);
  EXPECT_EQ(p.PrimKind, PrimKindArc);
  EXPECT_EQ(p.CX, 8);
  EXPECT_EQ(p.CY, 9);
  EXPECT_EQ(p.R, 0);
  EXPECT_EQ(p.SA, 0.5);
  EXPECT_EQ(p.PrimTag, 0);

  // Other kinds leave the primitive as it was.
  TCadRec text;
  text.Kind = CadKind::Text;
  const TCadPrim before = p;
  RecToPrim(text, p, 1, 1);
  EXPECT_EQ(p, before);
}

// The commands mark records with negative values too; the primitive keeps the mark's
// byte instead of failing.
TEST(CadPrimBuild, NegativeMarksPassAsTheirByte) {
  TCadRec line;
  line.Kind = CadKind::Line;
  for (int mark : {-1, -14, -22, -128, 127}) {
    line.Attr.Tag = mark;
    TCadPrim p;
    ASSERT_NO_THROW(RecToPrim(line, p, 0, 0)) << mark;
    EXPECT_EQ(static_cast<std::int8_t>(p.PrimTag), mark);
  }
}

TEST(CadPrimBuild, ArcThroughTwoPointsByRadius) {
  TCadPrim p;
  MakeArcPrim(ArcPrimMode::Radius, p, 0, 0, 5, 2, 0, 6, 1);
  ASSERT_EQ(p.PrimKind, PrimKindArc);
  EXPECT_NEAR(p.CX, 1, 1e-15);
  EXPECT_NEAR(p.CY, 0, 1e-15);
  EXPECT_EQ(p.CZ, 5);
  EXPECT_EQ(p.R, 1);
  EXPECT_NEAR(p.SA, kPi, 1e-15);
  EXPECT_NEAR(p.EA, 0, 1e-15);
  EXPECT_EQ(p.FlatRatio, 1);
  EXPECT_EQ(p.Slant, 0);

  // A larger radius: the centre left of (0,0)->(2,0), the short arc below the chord.
  MakeArcPrim(ArcPrimMode::Radius, p, 0, 0, 0, 2, 0, 0, std::sqrt(2.0));
  EXPECT_NEAR(p.CX, 1, 1e-14);
  EXPECT_NEAR(p.CY, 1, 1e-14);
  EXPECT_NEAR(p.SA, -3 * kPi / 4, 1e-14);
  EXPECT_NEAR(p.EA, -kPi / 4, 1e-14);

  // Too short a radius, or coinciding points: the segment stays.
  for (double r : {0.5, 0.0}) {
    MakeArcPrim(ArcPrimMode::Radius, p, 0, 0, 1, 2, 0, 2, r);
    EXPECT_EQ(p.PrimKind, PrimKindSegment);
    EXPECT_EQ(p.PrimTag, 0);
    EXPECT_EQ(p.X2, 2);
    EXPECT_EQ(p.Z2, 2);
  }
  MakeArcPrim(ArcPrimMode::Radius, p, 1, 1, 0, 1, 1, 0, 5);
  EXPECT_EQ(p.PrimKind, PrimKindSegment);
  MakeArcPrim(7, p, 0, 0, 0, 2, 0, 0, 5);
  EXPECT_EQ(p.PrimKind, PrimKindSegment);
}

TEST(CadPrimBuild, ArcThroughTwoPointsByBulge) {
  TCadPrim p;
  // A bulge beyond half the chord is limited to a half circle.
  MakeArcPrim(ArcPrimMode::Bulge, p, 0, 0, 0, 2, 0, 0, 5);
  ASSERT_EQ(p.PrimKind, PrimKindArc);
  EXPECT_NEAR(p.CX, 1, 1e-15);
  EXPECT_NEAR(p.CY, 0, 1e-15);
  EXPECT_EQ(p.R, 1);
  EXPECT_NEAR(p.SA, kPi, 1e-15);
  EXPECT_NEAR(p.EA, 0, 1e-15);

  // Bulge 0.5 over a chord of 2: radius 1.25, centre 0.75 left of the chord.
  MakeArcPrim(ArcPrimMode::Bulge, p, 0, 0, 0, 2, 0, 0, 0.5);
  EXPECT_NEAR(p.CY, 0.75, 1e-15);
  EXPECT_NEAR(p.R, 1.25, 1e-15);
  // The arc's middle (counter-clockwise from SA to EA) lies 0.5 right of the chord.
  const double mid = (p.SA + p.EA) / 2;
  EXPECT_NEAR(p.CY + p.R * std::sin(mid), -0.5, 1e-14);

  // A negative bulge mirrors the arc to the left and exchanges the angles.
  MakeArcPrim(ArcPrimMode::Bulge, p, 0, 0, 0, 2, 0, 0, -0.5);
  EXPECT_NEAR(p.CY, -0.75, 1e-15);
  EXPECT_NEAR(p.R, -1.25, 1e-15);
  EXPECT_NEAR(p.SA, std::atan2(0.75, 1), 1e-14);   // towards P2
  EXPECT_NEAR(p.EA, std::atan2(0.75, -1), 1e-14);  // towards P1

  MakeArcPrim(ArcPrimMode::Bulge, p, 0, 0, 0, 2, 0, 0, 0);
  EXPECT_EQ(p.PrimKind, PrimKindSegment);
}

TEST(CadPrimBuild, PreviewShapesAndPrimitivesConvertBothWays) {
  TCadPrim p;
  p.PrimTag = 200;
  p.PrimKind = PrimKindArc;
  for (int i = 0; i < 8; ++i) p.V[i] = i * 1.5 - 2;
  const TXorShape s = PrimToXorShape(p);
  EXPECT_EQ(s.Flag, 200);
  EXPECT_EQ(s.Kind, kXorShapeArc);
  EXPECT_EQ(s.V4, p.R);
  EXPECT_EQ(s.V8, p.FlatRatio);
  EXPECT_EQ(XorShapeToPrim(s), p);
}

}  // namespace

}  // namespace kvtest::cad_prim_build_test
