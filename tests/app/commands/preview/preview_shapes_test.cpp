// Preview shape records, the host's small routines and the element comparison.
#include <cmath>
#include <gtest/gtest.h>

#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/element_compare.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/xor_shape_build.h"
#include "preview_scene.h"

using kvtest::TPreviewScene;

// The arguments passed are 1 to 8 in order, so each expected number tells which argument ended in
// that field. For kind 2 the fifth and sixth arguments land in V7 and V8, and the seventh and
// eighth in V5 and V6.
TEST(XorShapeTest, SetXorShapeStoresEachKindsFields) {
  struct Row {
    std::uint8_t Kind;
    double Expect[8];  // NAN: the field keeps its former value
  } rows[] = {
      {0, {1, 2, 3, NAN, NAN, NAN, NAN, NAN}},
      {1, {1, 2, 3, 4, 5, 6, NAN, NAN}},
      // centre, radius, then rotation and ratio, then start and end
      {2, {1, 2, 3, 4, 7, 8, 5, 6}},
      {4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {3, {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
  };
  // Every V field starts at -1, which is none of the arguments, so a -1 found afterwards proves
  // that the field was not written. Kind 3 stores its Kind and leaves all eight alone.
  for (const Row& r : rows) {
    TXorShape s;
    s.Flag = 9;
    s.V1 = s.V2 = s.V3 = s.V4 = s.V5 = s.V6 = s.V7 = s.V8 = -1;
    SetXorShape(r.Kind, s, 1, 2, 3, 4, 5, 6, 7, 8);
    const double got[8] = {s.V1, s.V2, s.V3, s.V4, s.V5, s.V6, s.V7, s.V8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], std::isnan(r.Expect[i]) ? -1 : r.Expect[i]) << int(r.Kind) << " V" << i + 1;
    EXPECT_EQ(s.Kind, r.Kind);
    EXPECT_EQ(s.Flag, 9) << "the leading byte is never written";
  }
  // A segment built over a former arc keeps its rotation and ratio, so it differs from
  // one built from zero.
  TXorShape arc, fresh;
  // The arc leaves 0.5 in V7 and 0.8 in V8. Building a segment writes V1 to V6 only, so both
  // values survive, and the comparison of the records counts them.
  SetXorShape(kXorShapeArc, arc, 0, 0, 0, 5, 0.5, 0.8, 0, 1);
  SetXorShape(kXorShapeSegment, arc, 1, 2, 0, 3, 4, 0, 0, 0);
  SetXorShape(kXorShapeSegment, fresh, 1, 2, 0, 3, 4, 0, 0, 0);
  EXPECT_EQ(arc.V7, 0.5);
  EXPECT_EQ(arc.V8, 0.8);
  EXPECT_NE(arc, fresh);
}

TEST(XorShapeTest, KindsWithoutAFigureDrawNothingAndANegativeRadiusDrawsItsSize) {
  // The record is first built as a full arc that could be drawn, then only its Kind is replaced.
  // An unchanged image is therefore due to the kind and not to empty geometry.
  for (std::uint8_t kind : {0, 3, 5}) {
    TPreviewScene s;
    const QImage before = s.Snapshot();
    TXorShape shape;
    SetXorShape(kXorShapeArc, shape, 100, 100, 0, 20, 0, 1, 0, 2 * M_PI);
    shape.Kind = kind;
    DrawXorShape(s.Canvas, s.Box, shape);
    EXPECT_EQ(s.Snapshot(), before) << int(kind);
  }
  // A negative radius draws the circle of its size.
  TPreviewScene negative, positive;
  const QImage before = negative.Snapshot();
  TXorShape shape;
  SetXorShape(kXorShapeArc, shape, 200, 150, 0, -5, 0, 1, 0, 2 * M_PI);
  DrawXorShape(negative.Canvas, negative.Box, shape);
  shape.V4 = 5;
  DrawXorShape(positive.Canvas, positive.Box, shape);
  EXPECT_NE(negative.Snapshot(), before);
  EXPECT_EQ(negative.Snapshot(), positive.Snapshot());
  // XOR drawing is its own inverse: the same shape drawn a second time on the same canvas must
  // give back the background, also with the negative radius.
  shape.V4 = -5;
  DrawXorShape(negative.Canvas, negative.Box, shape);
  EXPECT_EQ(negative.Snapshot(), before);
}

TEST(HostUtilitiesTest, TurnAngleSplitTokenAndSignOf) {
  // The results fit A - B + 180 with at most one full turn added or taken away. 270 and 90 give
  // 360, so 0; 0 and 350 give -170, so 190. 0 and 720 give -540, and one turn more makes -180, so
  // the result can be negative when the angles are more than a turn apart.
  struct { double A, B, Want; } turns[] = {{90, 0, 270}, {0, 0, 180}, {270, 90, 0}, {0, 350, 190}, {0, 720, -180}};
  for (const auto& t : turns) EXPECT_DOUBLE_EQ(TurnAngle(t.A, t.B), t.Want) << t.A << " " << t.B;

  // A delimiter at the start is skipped, and blanks after one stay in the rest. Text without a
  // delimiter is returned as the token and also left in place as the rest, so a caller cannot wait
  // for the rest to become empty.
  struct { const char *Delim, *In, *Token, *Rest; } splits[] = {
      {",", ",10, 20", "10", " 20"}, {",", "15", "15", "15"}, {",", "", "", ""}, {",", "a,,b", "a", ",b"},
  };
  for (const auto& t : splits) {
    std::string s = t.In, token;
    SplitToken(t.Delim, s, token);
    EXPECT_EQ(token, t.Token) << t.In;
    EXPECT_EQ(s, t.Rest) << t.In;
  }

  // Both zeros give 0, and a tiny value still counts with its sign. NAN is neither equal to zero
  // nor above it, and comes out as -1.
  struct { Extended X; std::int32_t Want; } signs[] = {{-0.0L, 0}, {0.0L, 0}, {2.5L, 1}, {-1e-300L, -1}, {NAN, -1}};
  for (const auto& t : signs) EXPECT_EQ(SignOf(t.X), t.Want) << double(t.X);
  EXPECT_DOUBLE_EQ(MeasureUnitFactorOfRow(1), 0.1);
  EXPECT_DOUBLE_EQ(MeasureUnitFactorOfRow(2), 0.001);
  EXPECT_DOUBLE_EQ(MeasureUnitFactorOfRow(7), 1.0);
}

TEST(ElementCompareTest, SameGeometryByKind) {
  TCadRec a, b;
  a.Kind = b.Kind = CadKind::Line;
  a.X1 = 0, a.Y1 = 0, a.X2 = 10, a.Y2 = 5;
  b = a;
  b.Attr.Layer = 7;  // attributes take no part
  EXPECT_TRUE(SameGeometryOf(a, b));
  std::swap(b.X1, b.X2);
  std::swap(b.Y1, b.Y2);
  EXPECT_FALSE(SameGeometryOf(a, b)) << "a reversed line is another line";

  TCadRec c1, c2;
  c1.Kind = c2.Kind = CadKind::Arc;
  c1.R = c2.R = 5, c1.FlatRatio = c2.FlatRatio = 1, c1.EA = c2.EA = 1;
  EXPECT_TRUE(SameGeometryOf(c1, c2));
  // A difference of 1e-6 in the end angle is already enough to make two arcs different.
  c2.EA = 1 + 1e-6;
  EXPECT_FALSE(SameGeometryOf(c1, c2));
  c2.Kind = CadKind::Circle;
  EXPECT_FALSE(SameGeometryOf(c1, c2)) << "kinds differ";

  TCadRec t1, t2;
  t1.Kind = t2.Kind = CadKind::Text;
  EXPECT_FALSE(SameGeometryOf(t1, t2)) << "texts are never the same geometry";
}

TEST(ElementCompareTest, CopyElementMovedTurnsAVertexIntoTheFirstSegment) {
  TCadRec v;
  v.Kind = CadKind::Vertex;
  v.X = 99, v.Y = 99, v.Z = 3;
  v.Edge1 = 4, v.Edge2 = 5, v.EdgeSize1 = 2, v.EdgeScaleFix = true;
  // Two segments are given so that the checks on d can tell that the first one was taken.
  const TAry_Line2D segments{{{1, 2}, {3, 4}}, {{7, 7}, {8, 8}}};
  TCadRec d;
  EXPECT_TRUE(CopyElementMovedOf(d, v, segments));
  EXPECT_EQ(d.Kind, CadKind::Line);
  EXPECT_EQ(d.X1, 1);
  EXPECT_EQ(d.Y1, 2);
  EXPECT_EQ(d.X2, 3);
  EXPECT_EQ(d.Y2, 4);
  EXPECT_EQ(d.Z1, 0);
  EXPECT_EQ(d.Edge1 + d.Edge2, 0);
  EXPECT_EQ(d.EdgeSize1, 0);
  EXPECT_FALSE(d.EdgeScaleFix);
  EXPECT_EQ(std::int32_t(d.Attr.Tag), 1);

  // Without a picked segment the vertex stays a vertex rather than reading past the list.
  EXPECT_FALSE(CopyElementMovedOf(d, v, TAry_Line2D{}));
  // d still held the line from the call before, so these checks also show that the vertex was
  // copied over it although the call returned false.
  EXPECT_EQ(d.Kind, CadKind::Vertex);
  EXPECT_EQ(d.X, 99);

  TCadRec text;
  text.Kind = CadKind::Text;
  text.Attr.Tag = 2;
  CopyElementMovedOf(d, text, segments);
  EXPECT_EQ(std::int32_t(d.Attr.Tag), 2) << "a text keeps its selection value";
  TCadRec point;
  CopyElementMovedOf(d, point, segments);
  EXPECT_EQ(std::int32_t(d.Attr.Tag), 1);
}

TEST(RectangleFiguresTest, SquaringAndCorners) {
  double ex = 10, ey = 3;
  SquareRectEnd(0, 0, ex, ey, false, 0);
  EXPECT_DOUBLE_EQ(ex, 10);
  EXPECT_DOUBLE_EQ(ey, 10);
  ex = -2, ey = 6;
  SquareRectEnd(0, 0, ex, ey, false, 0);
  EXPECT_DOUBLE_EQ(ex, -6);
  EXPECT_DOUBLE_EQ(ey, 6);
  // Turned by 90 degrees the long side is the other one.
  ex = 3, ey = 10;
  // Along the turned axes the point (3, 10) measures 10 and -3. The longer length wins and the
  // shorter one keeps its sign, giving 10 and -10, which turned back is (10, 10).
  SquareRectEnd(0, 0, ex, ey, true, 90);
  EXPECT_NEAR(ex, 10, 1e-9);
  EXPECT_NEAR(ey, 10, 1e-9);

  TPoint2D p[5];
  // Without a fixed size the second corner is the opposite corner, whatever the turn.
  const double a = 30 * M_PI / 180;
  // This is the corner (10, -5) turned by 30 degrees about the start point, about (11.16, 0.67).
  // The start point itself comes back as p[3], and p[2] is (10, 0) turned the same way.
  const double x2 = 10 * std::cos(a) - (-5) * std::sin(a), y2 = 10 * std::sin(a) + (-5) * std::cos(a);
  CalcRectCornersOf(0, 0, x2, y2, p, 30, false, 0, 0);
  EXPECT_NEAR(p[1].X, x2, 1e-9);
  EXPECT_NEAR(p[1].Y, y2, 1e-9);
  EXPECT_NEAR(p[3].X, 0, 1e-9);
  EXPECT_NEAR(p[3].Y, 0, 1e-9);
  EXPECT_NEAR(p[2].X, 10 * std::cos(a), 1e-9);
  EXPECT_NEAR(p[2].Y, 10 * std::sin(a), 1e-9);
  EXPECT_EQ(p[4].X, p[0].X);
  // With the fixed size the first corner is the top left one.
  CalcRectCornersOf(0, 0, 123, 456, p, 0, true, 10, 5);
  // The end point (123, 456) has no influence here: the size 10 by 5 alone sets the corners, and
  // the start point is again p[3].
  const TPoint2D want[4] = {{0, -5}, {10, -5}, {10, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p[i].X, want[i].X, 1e-9) << i;
    EXPECT_NEAR(p[i].Y, want[i].Y, 1e-9) << i;
  }
}

TEST(RectangleFiguresTest, CircleCountsAreWholeNumbersOnly) {
  // 0 stands for a refused text. A whole number that is too large is not refused but cut to
  // MaxCircles, and an exponent is read as part of the number.
  struct { const char* Text; std::int32_t Want; } rows[] = {
      {"4", 4}, {" 4 ", 4}, {"4.0", 4}, {"4.5", 0}, {"abc", 0}, {"", 0}, {"-3", 0}, {"1e9", MaxCircles}, {"nan", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(CircleCountOf(r.Text), r.Want) << r.Text;
}
