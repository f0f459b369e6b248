// The SXF feature converters and the placement transforms on single records: what each
// feature becomes, which parts a grouped feature leaves, and where a placement moves it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_model.h"
#include "sxfconv/import/sxf_feature_convert.h"
#include "sxfconv/import/sxf_symbol_place.h"

namespace kvtest::sxf_feature_convert_test {  // own namespace: the test sources are compiled several to a unit

using namespace sxfconv;
using namespace sxflib;

namespace {

constexpr double Pi = 3.14159265358979323846;

// The members stand in the order that C needs, since it is built from the four above it. Tests
// fill fonts only after C exists and still expect the converters to see the names, so C has to
// refer to the fixture's members and not hold copies.
class SxfFeatureConvert : public ::testing::Test {
protected:
  void SetUp() override {
    // The library tables and the group counter are global and outlive a test. Without this reset
    // the checks on absolute group values, such as 1, 2 and 7 below, would depend on which tests
    // ran before.
    ResetConvLibraryTables();
    ConvGroupCounter = 0;
    attr.lineType = 1, attr.pen = 1, attr.color3Mode = 2, attr.lineWidth = 0.13, attr.opacity = 100;
  }
  ConvAttr attr;
  SxfWidthTable widths;
  std::vector<std::string> fonts;
  ConvStringPool pool;
  SxfFeatureContext C{attr, widths, fonts, pool};

  std::string Pooled(std::int32_t Id) { return GetPoolString(pool, Id); }
};

// Direction 1 is horizontal and 2 vertical. The height of 3 and width of 4 are the figures that
// later checks start from, so changing them here changes the expected sizes and text end points
// there.
SxfTextBlock Text(const char* S, std::int32_t Direction = 1) {
  SxfTextBlock t{};
  std::strcpy(t.text, S);
  t.font = 1, t.height = 3, t.width = 4, t.direction = Direction, t.basePoint = 1;
  return t;
}

TEST_F(SxfFeatureConvert, ArcsAndEllipsesTakeRadiansAndTheirDirection) {
  std::int32_t ids = 0;
  ConvEntity e;
  // With direction 1 the ends trade places: 30 and 120 degrees come out as start 2π/3 and end π/6.
  // With direction 0 the start stays at 30 degrees, which is π/6.
  SxfArcRec arc{1, 1, 1, 1, 0, 0, 5, 1, 30, 120};
  ConvertSxfArc(e, ids, arc, C);
  EXPECT_EQ(e.kind, ConvKind::Arc);
  EXPECT_NEAR(e.geo.circle.startAngle, 2 * Pi / 3, 1e-12);
  EXPECT_NEAR(e.geo.circle.endAngle, Pi / 6, 1e-12);
  arc.direction = 0;
  ConvertSxfArc(e, ids, arc, C);
  EXPECT_NEAR(e.geo.circle.startAngle, Pi / 6, 1e-12);
  // Each conversion advances ids by one, so the second call on the same entity replaces id 1 with
  // 2.
  EXPECT_EQ(e.id, 2);

  // The ratio is ry / rx, so 10 and 5 give 0.5. An rx of 0 would make that a division by zero; the
  // expected result there is radius 0 with ratio 1.
  struct TCase { double rx, ry, radius, ratio; } cases[] = {{10, 5, 10, 0.5}, {0, 5, 0, 1.0}};
  for (const TCase& c : cases) {
    SxfEllipseRec el{1, 1, 1, 1, 0, 0, c.rx, c.ry, 0};
    ConvertSxfEllipse(e, ids, el, C);
    EXPECT_EQ(e.kind, ConvKind::Arc);
    EXPECT_EQ(e.geo.circle.radius, c.radius);
    EXPECT_EQ(e.geo.circle.ratio, c.ratio);
    EXPECT_EQ(e.geo.circle.startAngle, 0);
    EXPECT_EQ(e.geo.circle.endAngle, 6.283185307179586);
  }
}

TEST_F(SxfFeatureConvert, PolylinesAndSplinesBecomeVertexRuns) {
  // One point: nothing into a list, counters kept; the scratch list gives one first vertex.
  SxfPolylineRec one{1, 1, 1, 1, 1, {3}, {4}};
  ConvRecords<ConvEntity> list;
  std::int32_t ids = 5;
  ConvertSxfPolyline(list, ids, one, C);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(ids, 5);
  EXPECT_EQ(ConvGroupCounter, 0);
  ConvertSxfPolylineToScratch(one, C);
  ASSERT_EQ(ConvScratch.count, 1);
  EXPECT_EQ(ConvScratch[1].geo.vertex.vertexFlag, 1);
  // The scratch conversion does take a group value, unlike the one into a list. That is why the
  // spline below is expected in group 2.
  EXPECT_EQ(ConvGroupCounter, 1);

  // Seven points are two cubic segments sharing an anchor: points 0, 3 and 6 become vertices, and
  // the others become handles. The middle vertex at x = 3 therefore has its incoming handle at 2
  // and its outgoing one at 4. Flags 1, 0 and 2 mark the first, inner and last vertex.
  SxfSplineRec seven{1, 1, 1, 1, 0, 7, {0, 1, 2, 3, 4, 5, 6}, {0, 10, 20, 30, 40, 50, 60}};
  ConvertSxfSpline(seven, C);
  ASSERT_EQ(ConvScratch.count, 3);
  const std::uint8_t flags[] = {1, 0, 2};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ConvScratch[i].geo.vertex.vertexFlag, flags[i - 1]);
    EXPECT_EQ(ConvScratch[i].geo.vertex.x, 3 * (i - 1));
    EXPECT_EQ(ConvScratch[i].attr.groupId, 2);
  }
  EXPECT_EQ(ConvScratch[2].geo.vertex.inX, 2);
  EXPECT_EQ(ConvScratch[2].geo.vertex.outX, 4);
  // Five points do not fill whole segments of three points after the first anchor. Two vertices
  // come out, and the second carries the inner flag 0, not the closing flag 2.
  SxfSplineRec five{1, 1, 1, 1, 0, 5, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}};
  ConvertSxfSpline(five, C);
  ASSERT_EQ(ConvScratch.count, 2);
  EXPECT_EQ(ConvScratch[2].geo.vertex.vertexFlag, 0);
}

TEST_F(SxfFeatureConvert, PointMarkerCodesLayersAndSize) {
  // A layer is stored one lower in a byte, so 1 becomes 0 and layer 0 wraps round to 255. Marker
  // codes 1, 4 and 7 also drop by one, while code 3 and the unknown code 99 both give marker 0.
  struct TCase { std::int32_t code, layer; std::uint8_t marker, layerByte; } cases[] = {
      {1, 1, 1, 0}, {3, 2, 0, 1}, {4, 0, 3, 255}, {7, 1, 6, 0}, {99, 1, 0, 0}};
  for (const TCase& c : cases) {
    SxfPointMarkerRec m{c.layer, 1, 2, 3, c.code, 30, 2};
    ConvertSxfPointMarker(m, C);
    ASSERT_EQ(ConvScratch.count, 1);
    const ConvEntity& e = ConvScratch[1];
    EXPECT_EQ(e.geo.point.marker, c.marker) << c.code;
    EXPECT_EQ(e.attr.layer, c.layerByte) << c.layer;
    // The record's scale of 2 comes out as size 5, and its rotation of 30 degrees as π/6 radians.
    EXPECT_EQ(e.geo.point.size, 5);
    EXPECT_NEAR(e.geo.point.angle, Pi / 6, 1e-12);
  }
}

TEST_F(SxfFeatureConvert, RunBoxFollowsTheFirstSegmentAndTheCurve) {
  // The arguments name the outgoing handle before the incoming one, but the vertex record stores
  // the incoming one first, so the initialiser swaps the two pairs. The id of 7 is the number
  // passed to ComputeRunBox below.
  auto vertex = [](double X, double Y, double OutX, double OutY, double InX, double InY, std::uint8_t Flag) {
    ConvEntity e;
    e.kind = ConvKind::Vertex;
    e.id = 7;
    e.geo.vertex = ConvVertexGeo{Flag, 0, 0, X, Y, 0, 0, InX, InY, OutX, OutY, 0, 0};
    return e;
  };
  ConvRecords<ConvEntity> line;
  line.Append(vertex(0, 0, 0, 0, 0, 0, 1));
  line.Append(vertex(10, 10, 10, 10, 10, 10, 2));
  ComputeRunBox(0, 5, 7, line.count, line);
  // The box is read from the last vertex of the run. For the segment from (0, 0) to (10, 10) it is
  // turned by π/4, so its width is the segment's length of about 14.142, its height is 0 and its
  // base point is the midpoint (5, 5).
  const ConvBox& b = line[2].box;
  EXPECT_NEAR(b.angle, Pi / 4, 1e-12);
  EXPECT_NEAR(b.width, 10 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(b.height, 0, 1e-9);
  EXPECT_NEAR(b.baseX, 5, 1e-9);
  EXPECT_NEAR(b.baseY, 5, 1e-9);
  EXPECT_EQ(b.baseType, 5);

  ConvRecords<ConvEntity> curve;
  curve.Append(vertex(0, 0, 0, 10, 0, 0, 1));
  curve.Append(vertex(10, 0, 10, 0, 10, 10, 2));
  ComputeRunBox(0, 5, 7, curve.count, curve);
  // The curve leaves its first vertex straight up, yet the box angle is 0: it follows the line
  // from vertex to vertex and not the handle.
  EXPECT_NEAR(curve[2].box.angle, 0, 1e-12);
  EXPECT_NEAR(curve[2].box.width, 10, 1e-9);
  // Here y(t) = 30t(1 - t), whose true peak is 7.5 at t = 0.5. The expected 7.488 is 30 * 0.48 *
  // 0.52, the value at t = 0.48 and 0.52, so the height comes from sampled points that miss the
  // middle, as 25 equal steps do. A different step count or an exact extremum would change this
  // figure.
  EXPECT_NEAR(curve[2].box.height, 7.488, 1e-9);
}

TEST_F(SxfFeatureConvert, TextsTakeDirectionFontAndEscapes) {
  // Font numbers count from 1, so font 1 is the first name here. One name has the "@" prefix and
  // the other lacks it, which lets the test see the prefix both added and removed.
  fonts = {"ＭＳ 明朝", "@ＭＳ ゴシック"};
  std::int32_t ids = 0;
  ConvEntity e;
  SxfTextRec vertical{1, 1, Text("abc", 2)};
  ConvertSxfText(e, ids, vertical, C);
  // Vertical text at angle 0 is turned to 3π/2, gains the "@" on its font name, and has its base
  // point 1 changed to 9.
  EXPECT_NEAR(e.geo.text.angle, 3 * Pi / 2, 1e-12);
  EXPECT_EQ(Pooled(e.geo.text.fontId), "@ＭＳ 明朝");
  EXPECT_EQ(e.geo.text.baseType, 9);
  EXPECT_EQ(e.attr.lineType, 1);

  // Horizontal text loses the "@" of font 2. Braces and backslashes each get a backslash in front,
  // so a{b}\c is pooled as a\{b\}\\c.
  SxfTextRec horizontal{1, 1, Text("a{b}\\c")};
  horizontal.t.font = 2;
  ConvertSxfText(e, ids, horizontal, C);
  EXPECT_EQ(Pooled(e.geo.text.fontId), "ＭＳ ゴシック");
  EXPECT_EQ(Pooled(e.geo.text.textId), "a\\{b\\}\\\\c");
  // A label's text keeps the "@" whatever its direction.
  SxfLabelRec label{1, 1, 1, 1, 2, {0, 1}, {0, 0}, 0, 1, {1, horizontal.t}};
  ConvertSxfLabel(label, C);
  ASSERT_EQ(ConvScratch.count, 2);
  EXPECT_EQ(Pooled(ConvScratch[2].geo.text.fontId), "@ＭＳ ゴシック");

  // An empty text keeps its place but has no extent: both sizes are 0, the end point equals the
  // start at x = 4, and the text id is 0.
  SxfTextRec empty{1, 1, Text("")};
  empty.t.x = 4;
  ConvertSxfText(e, ids, empty, C);
  EXPECT_EQ(e.geo.text.height, 0);
  EXPECT_EQ(e.geo.text.charWidth, 0);
  EXPECT_EQ(e.geo.text.x2, 4);
  EXPECT_EQ(e.geo.text.textId, 0);

  SxfTextRec up{1, 1, Text("x")};
  up.t.x = 10, up.t.angle = 90, up.t.slant = 15;
  ConvertSxfText(e, ids, up, C);
  EXPECT_EQ(e.geo.text.height, 3);
  EXPECT_EQ(e.geo.text.charWidth, 4);
  // At 90 degrees the text runs up the y axis, so x stays at 10. The single narrow character
  // advances by half the width of 4, which puts the end at y = 2.
  EXPECT_NEAR(e.geo.text.x2, 10, 1e-12);
  EXPECT_NEAR(e.geo.text.y2, 2, 1e-12);
  EXPECT_EQ(e.attr.styleBytes[0], 1);
  // A font number outside the table selects the default name.
  up.t.font = 0;
  ConvertSxfText(e, ids, up, C);
  EXPECT_EQ(Pooled(e.geo.text.fontId), "ＭＳ ゴシック");
}

TEST_F(SxfFeatureConvert, LabelsAndBalloonsGiveLeaderCircleAndText) {
  // Three points give two leader lines. The arrow marks only the start of the first record, and
  // the text flag of 0 keeps the text out although its block is filled.
  SxfLabelRec label{3, 1, 1, 1, 3, {0, 1, 2}, {0, 1, 0}, 1, 1, {0, Text("t")}};
  ConvertSxfLabel(label, C);
  ASSERT_EQ(ConvScratch.count, 2);
  EXPECT_NE(ConvScratch[1].geo.line.startMark, 0);
  EXPECT_EQ(ConvScratch[1].geo.line.endFlag, 1);
  EXPECT_EQ(ConvScratch[2].geo.line.startMark, 0);
  EXPECT_EQ(ConvScratch[1].attr.layer, 2);

  // Two leader points give one line, followed by the circle. A text flag of 2 adds no text; flag 1
  // below adds it as the third record.
  SxfBalloonRec balloon{1, 1, 1, 1, 2, {0, 5}, {0, 5}, 6, 6, 1, 1, 1, {2, Text("1")}};
  ConvertSxfBalloon(balloon, C);
  ASSERT_EQ(ConvScratch.count, 2);
  EXPECT_EQ(ConvScratch[2].kind, ConvKind::Circle);
  balloon.text.flag = 1;
  ConvertSxfBalloon(balloon, C);
  ASSERT_EQ(ConvScratch.count, 3);
  EXPECT_EQ(ConvScratch[3].kind, ConvKind::Text);

  const std::int32_t groups = ConvGroupCounter;
  // A leader of one point has no segment, so the scratch list is left empty and no group value is
  // used. A polyline of one point behaves differently: its scratch conversion leaves a vertex and
  // takes a group.
  label.number = 1;
  ConvertSxfLabel(label, C);
  EXPECT_EQ(ConvScratch.count, 0);
  EXPECT_EQ(ConvGroupCounter, groups);
}

// Each dimension's records: kind, part code and variant in order.
TEST_F(SxfFeatureConvert, DimensionsLeaveTheirPartsInOrder) {
  // The first field is the arrow code. Code 1 gives a mark and code 0 gives none, so the first
  // linear dimension ends up with a mark at its end only.
  const SxfArrow known{1, 1, 0, 0, 1}, unknown{0, 1, 0, 0, 1};
  const SxfFlaggedText text{1, Text("100")};
  struct TPart { std::uint8_t kind, part, variant; };
  std::vector<std::vector<TPart>> got;
  // Each conversion replaces the contents of ConvScratch, so the parts are copied out at once and
  // compared together at the end.
  auto parts = [&]() {
    std::vector<TPart> p;
    for (int i = 1; i <= ConvScratch.count; ++i)
      p.push_back({ConvScratch[i].kind, ConvScratch[i].attr.styleBytes[1], ConvScratch[i].attr.styleBytes[2]});
    return p;
  };
  SxfLinearDimRec linear{};
  // Neither projection lines nor text are flagged yet, so the dimension line is the only part.
  linear.layer = 1, linear.x2 = 10, linear.arrow1 = unknown, linear.arrow2 = known;
  ConvertSxfLinearDimension(linear, C);
  got.push_back(parts());
  EXPECT_EQ(ConvScratch[1].geo.line.startMark, 0);
  EXPECT_NE(ConvScratch[1].geo.line.endMark, 0);
  EXPECT_EQ(ConvScratch[1].geo.line.endFlag, 1);
  // A linear dimension draws a projection line for flag 2 as well as for flag 1, giving parts 77
  // and 78 ahead of the text.
  linear.proj1.flag = 2, linear.proj2.flag = 1, linear.text = text;
  ConvertSxfLinearDimension(linear, C);
  got.push_back(parts());

  SxfAngularDimRec angular{};
  // The same flags have another effect here: flag 2 gives no projection line, so part 77 is
  // absent, and part 78 follows the text instead of preceding it.
  angular.layer = 1, angular.radius = 5, angular.endAngle = 90, angular.proj1.flag = 2, angular.proj2.flag = 1;
  angular.text = text;
  ConvertSxfAngularDimension(angular, C);
  got.push_back(parts());

  SxfRadiusDimRec radius{};
  // With the arrow at x = 5, on the line's end point, there are two parts of variant 2. Moving it
  // to x = 3 below changes the variant to 5 and adds an extension line, part 75.
  radius.layer = 1, radius.x2 = 5, radius.arrow = known, radius.arrow.x = 5, radius.text = text;
  ConvertSxfRadiusDimension(radius, C);
  got.push_back(parts());
  radius.arrow.x = 3;
  ConvertSxfRadiusDimension(radius, C);
  got.push_back(parts());

  SxfDiameterDimRec diameter{};
  // Both arrows sit on the end points, x = 0 and x = 10, which gives variant 6 without an
  // extension line. Moving arrow 1 to x = -2 gives variant 9 with one.
  diameter.layer = 1, diameter.x2 = 10, diameter.arrow1 = known, diameter.arrow2 = known, diameter.arrow2.x = 10;
  diameter.text = text;
  ConvertSxfDiameterDimension(diameter, C);
  got.push_back(parts());
  diameter.arrow1.x = -2;
  ConvertSxfDiameterDimension(diameter, C);
  got.push_back(parts());

  // The rows follow the order of the conversions above. Kinds 1, 3 and 4 are line, arc and text,
  // and part 71 is the text.
  const std::vector<std::vector<TPart>> want = {
      {{1, 1, 0}},
      {{1, 1, 0}, {1, 77, 0}, {1, 78, 0}, {4, 71, 0}},
      {{3, 1, 0}, {4, 71, 0}, {1, 78, 0}},
      {{1, 1, 2}, {4, 71, 2}},
      {{1, 1, 5}, {4, 71, 5}, {1, 75, 5}},
      {{1, 1, 6}, {4, 71, 6}},
      {{1, 1, 9}, {4, 71, 9}, {1, 75, 9}},
  };
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // This has to stop the test on a mismatch, because the loop below indexes got by the length of
    // want.
    ASSERT_EQ(got[i].size(), want[i].size()) << "dimension " << i;
    for (std::size_t j = 0; j < want[i].size(); ++j) {
      EXPECT_EQ(got[i][j].kind, want[i][j].kind) << i << "/" << j;
      EXPECT_EQ(got[i][j].part, want[i][j].part) << i << "/" << j;
      EXPECT_EQ(got[i][j].variant, want[i][j].variant) << i << "/" << j;
    }
  }
  // The last diameter's extension line runs from (x1, y1) to arrow point 1.
  EXPECT_EQ(ConvScratch[3].geo.line.x1, 0);
  EXPECT_EQ(ConvScratch[3].geo.line.x2, -2);
  // Seven dimensions, seven consecutive group values; a dimension's text keeps its "@".
  EXPECT_EQ(ConvGroupCounter, 7);
  EXPECT_EQ(ConvScratch[1].attr.groupId, 7);
}

// The angle is in radians, whereas the angles of stored SXF features are in degrees. Fields
// without a parameter stay zero.
SxfLocateRec Placement(double X, double Y, double Angle, double SX, double SY) {
  SxfLocateRec p{};
  p.x = X, p.y = Y, p.angle = Angle, p.scaleX = SX, p.scaleY = SY;
  return p;
}

TEST_F(SxfFeatureConvert, PlacementMovesConvertedRecords) {
  ConvEntity line;
  InitConvEntity(line, ConvKind::Line);
  line.geo.line.x2 = 1;
  PlaceConvEntity(line, Placement(5, 7, 0, 1, 1), pool);
  EXPECT_EQ(line.geo.line.x1, 5);
  EXPECT_EQ(line.geo.line.y1, 7);
  EXPECT_EQ(line.geo.line.x2, 6);
  EXPECT_EQ(line.geo.line.y2, 7);

  auto conic = [](std::uint8_t Kind, double Ratio, double Start, double End) {
    ConvEntity e;
    InitConvEntity(e, Kind);
    e.geo.circle.radius = 1, e.geo.circle.ratio = Ratio;
    e.geo.circle.startAngle = Start, e.geo.circle.endAngle = End;
    return e;
  };
  // Where a quarter turn ends up depends on the shape. An arc with ratio 1 has its start and end
  // angles moved, a full circle keeps its angles, and an ellipse keeps them too and takes the turn
  // in its rotation.
  const SxfLocateRec quarter = Placement(0, 0, Pi / 2, 1, 1);
  ConvEntity arc = conic(ConvKind::Arc, 1, 0, Pi / 2);
  PlaceConvEntity(arc, quarter, pool);
  EXPECT_NEAR(arc.geo.circle.startAngle, Pi / 2, 1e-12);
  EXPECT_NEAR(arc.geo.circle.endAngle, Pi, 1e-12);
  ConvEntity circle = conic(ConvKind::Circle, 1, 0, 2 * Pi);
  PlaceConvEntity(circle, quarter, pool);
  EXPECT_EQ(circle.geo.circle.startAngle, 0);
  ConvEntity ellipse = conic(ConvKind::Arc, 0.5, 0, 2 * Pi);
  PlaceConvEntity(ellipse, quarter, pool);
  EXPECT_EQ(ellipse.geo.circle.startAngle, 0);
  EXPECT_NEAR(ellipse.geo.circle.rotation, Pi / 2, 1e-12);

  // Unequal and mirroring scales give the exact image: the circle's point (0, 1) lies
  // at (0, 3) and (1, 0) at (2, 0) or (-2, 0).
  struct TCase { double sx, sy; } cases[] = {{2, 3}, {-2, 3}};
  for (const TCase& c : cases) {
    ConvEntity e = conic(ConvKind::Circle, 1, 0, 2 * Pi);
    PlaceConvEntity(e, Placement(0, 0, 0, c.sx, c.sy), pool);
    const ConvCircleGeo& g = e.geo.circle;
    // The result may name either half axis as the radius, and a mirroring scale may leave a
    // negative sign. Only the larger and smaller absolute lengths, 3 and 2, are therefore
    // compared.
    const double a = g.radius, b = g.radius * g.ratio;
    EXPECT_NEAR(std::max(std::fabs(a), std::fabs(b)), 3, 1e-9) << c.sx;
    EXPECT_NEAR(std::min(std::fabs(a), std::fabs(b)), 2, 1e-9) << c.sx;
  }

  // Text: height by the y scale, width and spacing by the x scale.
  ConvEntity text;
  InitConvEntity(text, ConvKind::Text);
  text.geo.text.height = 2, text.geo.text.charWidth = 2, text.geo.text.spacing = 1;
  text.geo.text.textId = AddPoolString(pool, "abcdef");
  PlaceConvEntity(text, Placement(0, 0, 0, 1.5, 1), pool);
  EXPECT_EQ(text.geo.text.height, 2);
  EXPECT_EQ(text.geo.text.charWidth, 3);
  EXPECT_EQ(text.geo.text.spacing, 1.5);
  // The test sets no end point beforehand, so this value has to come from the placement itself,
  // which is given the pool holding the text.
  EXPECT_NEAR(text.geo.text.x2, 6, 1e-12);
}

TEST_F(SxfFeatureConvert, PlacementMovesStoredFeatures) {
  SxfPointMarkerRec marker{1, 1, 1, 0, 1, 30, 2};
  PlaceSxfPointMarker(marker, Placement(0, 0, Pi / 6, 1, 1));
  // The placement's π/6 is converted to degrees before it is added: 30 + 30 = 60.
  EXPECT_NEAR(marker.rotation, 60, 1e-12);
  EXPECT_EQ(marker.scale, 2);
  EXPECT_NEAR(marker.x, std::cos(Pi / 6), 1e-12);

  SxfAngularDimRec angular{};
  angular.startAngle = 10, angular.endAngle = 20, angular.text.t.angle = 5, angular.radius = 2;
  // The quarter turn adds 90 degrees to both ends of the arc and to the text, the scale doubles
  // the radius from 2 to 4, and the centre moves from the origin to (1, 2).
  PlaceSxfAngularDimension(angular, Placement(1, 2, Pi / 2, 2, 2));
  EXPECT_NEAR(angular.startAngle, 100, 1e-12);
  EXPECT_NEAR(angular.endAngle, 110, 1e-12);
  EXPECT_NEAR(angular.text.t.angle, 95, 1e-12);
  EXPECT_EQ(angular.radius, 4);
  EXPECT_EQ(angular.cx, 1);

  // A label copy keeps its SXF layer; converted after placement it lands one lower.
  SxfLabelRec label{3, 1, 1, 1, 2, {0, 1}, {0, 0}, 0, 1, {1, Text("x")}};
  PlaceSxfLabel(label, Placement(0, 0, 0, 1, 2));
  // The y scale of 2 doubles the height of 3, while the x scale of 1 leaves the width at 4.
  EXPECT_EQ(label.text.t.height, 6);
  EXPECT_EQ(label.text.t.width, 4);
  ConvertSxfLabel(label, C);
  EXPECT_EQ(ConvScratch[1].attr.layer, 2);
}

}  // namespace

}  // namespace kvtest::sxf_feature_convert_test
