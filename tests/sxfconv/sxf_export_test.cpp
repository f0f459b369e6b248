// The SXF export: converter drawings written through both builds of our SXF file library
// and read back through its calls, the export entries of the loadable libraries with the
// import entries reading their files back, and the bridge's own steps.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "exchange/pdf_sxf/sxf_bridge.h"
#include "support/source_paths.h"
#include "model/environment/binary_settings.h"
#include "model/environment/data_folders.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/scratch_folder.h"
#include "platform/shared_library.h"
#include "sxf_library_support.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/export/sxf_export.h"
#include "sxfconv/export/sxf_export_state.h"
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "sxfconv/sxflib/sxf_session.h"
#include "support/test_support.h"

using namespace sxfconv;
using namespace sxflib;
using namespace kvtest;

namespace {

// Positional table of the library's write calls, which the exporter uses in place of direct calls.
// The tests of the fixture below go through it without loading a library.
const SxfWriteCalls SfcWrite = {SXFopen_part21,         SXFclose_part21,       SXFwrite_table,
                                SXFwrite_assembly_name, SXFwrite_next_feature, SXFPopMsg,
                                1,                      "sfc"};

// A visible element with plain attributes. With the modes at 0 the element's own colour and width
// are exported, as the table test shows; width 0.25 comes out as code 3.
ConvEntity Make(std::uint8_t Kind, std::int32_t Id) {
  ConvEntity e;
  InitConvEntity(e, Kind);
  e.id = Id;
  e.attr.lineType = 1;
  e.attr.lineWidth = 0.25;
  e.attr.lineColorMode = e.attr.fillColorMode = e.attr.widthMode = 0;
  return e;
}

// Both control points lie on the vertex itself, so the sides are straight and the run can be
// written as a polyline. Flag 1 opens a run, 0 continues it, 2 ends it open and 3 ends it closed.
ConvEntity Vertex(std::int32_t Id, std::uint8_t Flag, double X, double Y) {
  ConvEntity e = Make(ConvKind::Vertex, Id);
  ConvVertexGeo& v = e.geo.vertex;
  v.vertexFlag = Flag;
  v.x = v.inX = v.outX = X;
  v.y = v.inY = v.outY = Y;
  return e;
}

// Gives each test its own scratch folder and keeps the last export's result, so a test can look at
// the note after Export has returned the drawing read back.
class SxfExportTest : public ::testing::Test {
protected:
  // Exports D as .sfc and reads the file back through the library's calls.
  SxfReadBack Export(ConvDrawing& D, SxfExportOptions O = SxfExportOptions()) {
    result = SxfExportDrawing(SfcWrite, D, Dir.Path("out.sfc"), Dir.Path(), O);
    // A failed export is recorded but does not stop the helper; the read-back still runs, and the
    // caller sees what it yields.
    EXPECT_EQ(result.code, 0) << result.message << " " << result.detail;
    return ReadThroughCalls(Part21Calls(), Dir.Path("out.sfc"));
  }
  // Copies of the sheet's features of the kind.
  static std::vector<std::unique_ptr<const SxfFeatureRec>> Features(const SxfReadBack& R, SxfKind Kind) {
    std::vector<std::unique_ptr<const SxfFeatureRec>> out;
    // at() throws when no sheet was read, which fails the test instead of reading past the end.
    const SxfFeatureList& list = R.drawing.sheets.at(0).features;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list.Kind(i) == Kind) out.push_back(std::make_unique<const SxfFeatureRec>(list.At(i)));
    return out;
  }
  TScratchFolder Dir;
  SxfExportResult result;
};

// The first list holds block names and the second area names; the result has the blocks first,
// then the areas.
TEST(SxfExportNames, AssemblyNamesAreUniqueAndFitTheirFieldAndSheetSizesFollowThePaper) {
  // The suffix made for the second block takes "P_1", so the area that really has that name gets a
  // suffix of its own.
  EXPECT_EQ(SxfAssemblyNames({"P", "P", "P"}, {"P_1"}), (std::vector<std::string>{"P", "P_1", "P_2", "P_1_1"}));
  // Unnamed blocks and unnamed areas start from different base names, so they do not compete for
  // numbers.
  EXPECT_EQ(SxfAssemblyNames({"", ""}, {"", ""}), (std::vector<std::string>{"Group", "Group_1", "A", "A_1"}));
  // Over-long names are cut at a character boundary, and stay unique with their suffix.
  std::string longName;
  // 200 characters of two bytes make 400 bytes, well over the limit of 256.
  for (int i = 0; i < 200; ++i) longName += "図";
  const auto cut = SxfAssemblyNames({longName, longName}, {});
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].size(), 256u);
  EXPECT_LE(cut[1].size(), 256u);
  EXPECT_NE(cut[0], cut[1]);
  EXPECT_EQ(cut[1].substr(cut[1].size() - 2), "_1");
  EXPECT_EQ(cut[1].size() % 2, 0u);  // "図" is two bytes: no half character before the suffix
  // Thousands of unnamed areas (a damaged file can hold them) are numbered in one pass,
  // where a fresh search from "_1" for each took minutes.
  const auto many = SxfAssemblyNames({"A_2"}, std::vector<std::string>(5000, ""));
  // One block name and 5000 areas. From index 3 on the number equals the index, because the taken
  // "A_2" is skipped.
  ASSERT_EQ(many.size(), 5001u);
  EXPECT_EQ(many[1], "A");
  EXPECT_EQ(many[2], "A_1");
  EXPECT_EQ(many[3], "A_3");  // A_2 is the block's
  EXPECT_EQ(many[5000], "A_5000");
  // Height comes before width. A standard code needs exact sizes and a matching orientation byte:
  // 297 by 420 gives 3 with byte 1 but 9 with byte 0, and a width of 420.0001 also falls to 9.
  const struct {
    double h, w;
    std::uint8_t o;
    std::int32_t code;
  } sheets[] = {{297, 420, 1, 3}, {420, 297, 0, 3}, {297, 420, 0, 9}, {1189, 841, 0, 0}, {297, 210, 0, 4},
                {297, 420.0001, 1, 9}};
  for (const auto& s : sheets) EXPECT_EQ(SxfSheetSizeCode(s.h, s.w, s.o), s.code) << s.h << " " << s.w;
}

// The lines come in three groups read back by index: 0 to 2 vary the layer, 3 to 6 the colour, 7
// to 15 the width.
TEST_F(SxfExportTest, TablesHoldOnlyWhatIsUsedWithLayerNamesColoursWidthsAndLineTypes) {
  ConvDrawing d;
  d.header.paperHeight = 297, d.header.paperWidth = 420, d.header.orientation = 0;
  // Layers 3 and 9 stay without a name, so the export has to make one for each while keeping the
  // name of 7.
  d.layers[7].name.Set("壁");
  d.lineTypeCount = 2;
  // The element refers to this type by its number 2, not by slot 1.
  d.lineTypes[1].number = 2, d.lineTypes[1].name.Set("破線");
  d.lineTypes[1].values[0] = 6000, d.lineTypes[1].values[1] = 1500;
  // No element uses number 3, so this type must be missing from the written table.
  d.lineTypes[2].number = 3, d.lineTypes[2].name.Set("未使用");
  d.lineTypes[2].values[0] = 1000, d.lineTypes[2].values[1] = 1000;
  // Red sits in the low byte. The repeated 0x010101 must reuse its table entry rather than take a
  // second one.
  const std::int32_t colours[] = {0x0000FF /* red */, 0x010101, 0x020202, 0x010101};
  const double widths[] = {0.35 + 1e-12, 0.35, 0.3, 0.31, 0.32, 0.33, 0.34, 0.36, 0.37};
  std::int32_t id = 0;
  for (std::uint8_t layer : {3, 7, 9}) {
    ConvEntity e = Make(ConvKind::Line, ++id);
    e.attr.layer = layer;
    e.geo.line.x2 = 10;
    d.elements.Append(e);
  }
  // Element lists count from 1, so this is the first line added.
  d.elements[1].attr.lineType = 2;  // 破線
  for (std::int32_t c : colours) {
    ConvEntity e = Make(ConvKind::Line, ++id);
    e.attr.lineColor = c;
    e.attr.layer = 3;
    e.geo.line.x2 = 1;
    d.elements.Append(e);
  }
  for (double w : widths) {
    ConvEntity e = Make(ConvKind::Line, ++id);
    e.attr.lineWidth = w;
    e.attr.layer = 3;
    e.geo.line.y2 = 1;
    d.elements.Append(e);
  }
  const SxfReadBack r = Export(d);
  // Three of the layers are used, so three are written, numbered from 1 in the order 3, 7, 9.
  ASSERT_EQ(r.drawing.layers.size(), 3u);
  EXPECT_EQ(FieldText(r.drawing.layers[0].name), "レイヤ_1");
  EXPECT_EQ(FieldText(r.drawing.layers[1].name), "壁");
  EXPECT_EQ(FieldText(r.drawing.layers[2].name), "レイヤ_2");
  // Black, red, then the user colours by first use.
  ASSERT_EQ(r.drawing.preColours.size(), 2u);
  ASSERT_EQ(r.drawing.userColours.size(), 2u);
  EXPECT_EQ(r.drawing.userColours[0].red, 1);
  EXPECT_EQ(r.drawing.userColours[1].red, 2);
  // "continuous", "dashed" and the one user line type in use.
  ASSERT_EQ(r.drawing.preLineTypes.size(), 2u);
  EXPECT_EQ(FieldText(r.drawing.preLineTypes[1].name), "dashed");
  ASSERT_EQ(r.drawing.userLineTypes.size(), 1u);
  EXPECT_EQ(FieldText(r.drawing.userLineTypes[0].name), "破線");
  // The drawing holds pitches in thousandths: 6000 becomes 6.0.
  EXPECT_DOUBLE_EQ(r.drawing.userLineTypes[0].pitch[0], 6.0);
  const auto lines = Features(r, SxfKind::Line);
  ASSERT_EQ(lines.size(), 3u + 4u + 9u);
  auto line = [&](std::size_t I) { return std::get<SxfLineRec>(*lines[I]); };
  EXPECT_EQ(line(0).layer, 1);
  EXPECT_EQ(line(1).layer, 2);
  EXPECT_EQ(line(2).layer, 3);
  // User line types are numbered after 16 predefined ones, so the first is 17. User colours follow
  // the same scheme, which is why 17 and 18 appear below.
  EXPECT_EQ(line(0).lineType, 17);  // the user type, not the predefined one
  EXPECT_EQ(line(1).lineType, 1);
  EXPECT_EQ(line(3).color, 2);
  EXPECT_EQ(line(4).color, 17);
  EXPECT_EQ(line(5).color, 18);
  EXPECT_EQ(line(6).color, 17);
  // 0.35 + 1e-12 enters the table as 0.35 but looks up as 1; exact 0.35 is code 4.
  EXPECT_EQ(line(7).lineWidth, 1);
  EXPECT_EQ(line(8).lineWidth, 4);
  // Six user widths fit (codes 11..16); the seventh and eighth take code 1.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(line(9 + k).lineWidth, 11 + k) << k;
  EXPECT_EQ(line(15).lineWidth, 1);
  EXPECT_NE(result.note.find("線幅1"), std::string::npos) << result.note;
  // The sheet: 297 × 420, byte 0, is a free size.
  EXPECT_EQ(r.drawing.sheets[0].sheet.paperKind, 9);
  EXPECT_EQ(r.drawing.sheets[0].sheet.width, 420);
  EXPECT_EQ(r.drawing.sheets[0].sheet.height, 297);
}

// The table limits are 240 user colours and 16 user line types; the test goes one over the first
// and two over the second.
TEST_F(SxfExportTest, ColoursAndLineTypesBeyondTheTablesTakeTheNearestPredefinedOneAndTheNoteCountsThem) {
  ConvDrawing d;
  std::int32_t id = 0;
  for (int c = 0; c < 241; ++c) {
    ConvEntity e = Make(ConvKind::Line, ++id);
    // The low digit goes to the first byte and the high digit to the second, so 241 values stay
    // distinct: 17 gives 0x010101 and 240 gives 0x010F00.
    e.attr.lineColor = (c % 16) | ((c / 16) << 8) | 0x010000;  // near black, none predefined
    e.geo.line.x2 = 1;
    d.elements.Append(e);
  }
  d.lineTypeCount = 18;
  for (int t = 1; t <= 18; ++t) {
    d.lineTypes[t].number = static_cast<std::int16_t>(t + 1);
    d.lineTypes[t].name.Set("線" + std::to_string(t));
    // The first pitch differs by a thousandth from type to type, so no two are alike, yet each
    // stays close to "dashed".
    d.lineTypes[t].values[0] = 6000 + t, d.lineTypes[t].values[1] = 1500;
    ConvEntity e = Make(ConvKind::Line, ++id);
    e.attr.lineType = static_cast<std::int16_t>(t + 1);
    e.geo.line.y2 = 1;
    d.elements.Append(e);
  }
  const SxfReadBack r = Export(d);
  EXPECT_EQ(r.drawing.userColours.size(), 240u);
  EXPECT_EQ(r.drawing.userLineTypes.size(), 16u);
  const auto lines = Features(r, SxfKind::Line);
  ASSERT_EQ(lines.size(), 241u + 18u);
  // The last colour that fits has code 16 + 240 = 256; the next line, index 240, is the one that
  // overflows.
  EXPECT_EQ(std::get<SxfLineRec>(*lines[239]).color, 256);
  EXPECT_EQ(std::get<SxfLineRec>(*lines[240]).color, 1);  // nearest: black
  // Line types start at index 241, so this is the eighteenth, the second one past the 16 slots.
  EXPECT_EQ(std::get<SxfLineRec>(*lines[241 + 17]).lineType, 2);  // nearest: "dashed"
  EXPECT_NE(result.note.find("線種2"), std::string::npos) << result.note;
  EXPECT_NE(result.note.find("色1"), std::string::npos) << result.note;
}

// Each element uses coordinates or a kind that can be recognised among the features, since the
// results are picked out by kind and then by position.
TEST_F(SxfExportTest, FeaturesOfArcsMarkersTextsEndShapesRunsAndOutlines) {
  ConvDrawing d;
  std::int32_t id = 0;
  ConvEntity arc = Make(ConvKind::Arc, ++id);
  // Rotation is added to both angles and radians become degrees: start 0 + 90 = 90, end 90 + 90 =
  // 180.
  arc.geo.circle.radius = 10, arc.geo.circle.rotation = ConvPi / 2, arc.geo.circle.endAngle = ConvPi / 2;
  d.elements.Append(arc);
  // Both points have size 5, but the scale read back is 2 for style 3 and 1 for style 0, so the
  // scale depends on the marker style as well as the size.
  for (std::uint8_t style : {3, 0}) {
    ConvEntity p = Make(ConvKind::Point, ++id);
    p.geo.point.marker = style, p.geo.point.size = 5;
    d.elements.Append(p);
  }
  ConvEntity text = Make(ConvKind::Text, ++id);
  text.geo.text.y = 20, text.geo.text.baseType = 5, text.geo.text.height = 4, text.geo.text.charWidth = 3;
  // \P splits the text into three lines, each exported as a text of its own. With height 4 and y =
  // 20 they land at 24, 20 and 16, centred on the insertion point.
  text.geo.text.textId = AddPoolString(d.pool, "一\\P二\\P三");
  text.geo.text.fontId = AddPoolString(d.pool, "ＭＳ 明朝");
  d.elements.Append(text);
  ConvEntity vertical = Make(ConvKind::Text, ++id);
  vertical.geo.text.height = 4;
  vertical.geo.text.textId = AddPoolString(d.pool, "縦");
  // The leading @ asks for vertical writing; it comes back as direction 2 with the angle turned to
  // 90.
  vertical.geo.text.fontId = AddPoolString(d.pool, "@ＭＳ 明朝");
  d.elements.Append(vertical);
  ConvEntity arrow = Make(ConvKind::Line, ++id);
  // The line runs from (-10, 0) to the origin. Its head of size 6 is the triangle (-6, -1), (0,
  // 0), (-6, 1), so the tip is the line's end.
  arrow.geo.line.x1 = -10, arrow.geo.line.endMark = 1, arrow.geo.line.endMarkSize = 6;
  d.elements.Append(arrow);
  ConvEntity tick = Make(ConvKind::Line, ++id);
  tick.geo.line.x1 = -10, tick.geo.line.y1 = tick.geo.line.y2 = 50, tick.geo.line.endMark = 10;
  d.elements.Append(tick);  // size 0: nothing but the line
  // The four vertices share one id, and the closing flag 3 makes the export repeat the first
  // point: 4 vertices, 5 points.
  const std::int32_t square = ++id;
  d.elements.Append(Vertex(square, 1, 0, 0));
  d.elements.Append(Vertex(square, 0, 10, 0));
  d.elements.Append(Vertex(square, 0, 10, 10));
  d.elements.Append(Vertex(square, 3, 0, 10));
  ConvEntity rect = Make(ConvKind::Rectangle, ++id);
  rect.geo.line.x1 = 100, rect.geo.line.y1 = 100, rect.geo.line.x2 = 110, rect.geo.line.y2 = 105;
  d.elements.Append(rect);
  ConvEntity oval = rect;
  // A copy of the rectangle with the same corners (100, 100) and (110, 105); it needs an id of its
  // own. Its centre is x = 105 and its radii are 5 and 2.5.
  oval.kind = ConvKind::Oval, oval.id = ++id;
  d.elements.Append(oval);

  const SxfReadBack r = Export(d);
  const auto arcs = Features(r, SxfKind::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(std::get<SxfArcRec>(*arcs[0]).startAngle, 90, 1e-9);
  EXPECT_NEAR(std::get<SxfArcRec>(*arcs[0]).endAngle, 180, 1e-9);
  const auto markers = Features(r, SxfKind::PointMarker);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(std::get<SxfPointMarkerRec>(*markers[0]).marker, 4);
  EXPECT_DOUBLE_EQ(std::get<SxfPointMarkerRec>(*markers[0]).scale, 2.0);
  EXPECT_EQ(std::get<SxfPointMarkerRec>(*markers[1]).marker, 3);
  EXPECT_DOUBLE_EQ(std::get<SxfPointMarkerRec>(*markers[1]).scale, 1.0);
  const auto texts = Features(r, SxfKind::Text);
  ASSERT_EQ(texts.size(), 4u);
  const double ys[3] = {24, 20, 16};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::get<SxfTextRec>(*texts[i]).t.y, ys[i], 1e-9) << i;
  EXPECT_EQ(FieldText(std::get<SxfTextRec>(*texts[1]).t.text), "二");
  EXPECT_EQ(std::get<SxfTextRec>(*texts[3]).t.direction, 2);
  EXPECT_NEAR(std::get<SxfTextRec>(*texts[3]).t.angle, 90, 1e-9);
  // Lines: the arrow's, the tick's, the rectangle's four sides.
  const auto lines = Features(r, SxfKind::Line);
  EXPECT_EQ(lines.size(), 6u);
  const auto polylines = Features(r, SxfKind::Polyline);
  // Features keep the order of the elements, so the arrow's head comes before the square.
  ASSERT_EQ(polylines.size(), 2u);
  const auto& head = std::get<SxfPolylineRec>(*polylines[0]);
  ASSERT_EQ(head.number, 3);
  EXPECT_NEAR(head.x[0], -6, 1e-9);
  EXPECT_NEAR(head.y[0], -1, 1e-9);
  EXPECT_NEAR(head.x[1], 0, 1e-9);
  EXPECT_NEAR(head.y[2], 1, 1e-9);
  const auto& run = std::get<SxfPolylineRec>(*polylines[1]);
  ASSERT_EQ(run.number, 5);
  EXPECT_EQ(run.x[4], run.x[0]);
  EXPECT_EQ(run.y[4], run.y[0]);
  const auto ellipses = Features(r, SxfKind::Ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_DOUBLE_EQ(std::get<SxfEllipseRec>(*ellipses[0]).cx, 105);
  EXPECT_DOUBLE_EQ(std::get<SxfEllipseRec>(*ellipses[0]).rx, 5);
  EXPECT_DOUBLE_EQ(std::get<SxfEllipseRec>(*ellipses[0]).ry, 2.5);
}

TEST_F(SxfExportTest, FilledElementsGetTheirCurvesAndInsertsArePlacedOrExpanded) {
  ConvDrawing d;
  ConvBlock b;
  // Block figures are meant relative to this base point: the marker at (12, 10) lies 2 to the
  // right of it.
  b.id = 500, b.baseX = 10, b.baseY = 10;
  b.name.Set("P");
  d.blocks.push_back(b);
  ConvEntity inner = Make(ConvKind::Point, 1);
  inner.blockId = 500;
  inner.geo.point.x = 12, inner.geo.point.y = 10;
  d.blockContents.Append(inner);
  ConvEntity disc = Make(ConvKind::Circle, 2);
  disc.blockId = 500;
  disc.attr.filled = 1;
  // The centre stays at the origin, which is (-10, -10) seen from the base point.
  disc.geo.circle.radius = 5;
  d.blockContents.Append(disc);
  ConvEntity grid = Make(ConvKind::Insert, 3);
  // count1 and pitch1 go along x and count2 and pitch2 along y, giving 2 × 3 = 6 placements.
  grid.geo.insert.blockRef = 500, grid.geo.insert.count1 = 2, grid.geo.insert.count2 = 3;
  grid.geo.insert.pitch1 = 100, grid.geo.insert.pitch2 = 10;
  d.elements.Append(grid);
  ConvEntity placed = Make(ConvKind::Insert, 4);
  placed.geo.insert.blockRef = 500, placed.geo.insert.x = 100, placed.geo.insert.y = 50;
  placed.geo.insert.scaleX = -2, placed.geo.insert.scaleY = 2;  // mirrored: expanded
  d.elements.Append(placed);
  const std::int32_t square = 5;
  d.elements.Append(Vertex(square, 1, 0, 0));
  d.elements.Append(Vertex(square, 0, 4, 0));
  d.elements.Append(Vertex(square, 4, 4, 4));
  // The fill is set on the last vertex alone, the one that ends the run.
  d.elements[d.elements.count].attr.filled = 1;
  SxfExportOptions o;
  // Mode 1 writes blocks as symbols with placements; mode 0, used further down, expands each
  // insert into its figures.
  o.blockMode = 1;
  const SxfReadBack r = Export(d, o);
  // Curves: the block's disc, the mirrored copy's disc, the filled square.
  ASSERT_EQ(r.drawing.curves.size(), 3u);
  // A full circle is bounded by two half arcs, the first of them from 0 to 180 degrees.
  ASSERT_EQ(r.drawing.curves[0].features.size(), 2u);
  const auto& half = r.drawing.curves[0].features.Get<SxfArcRec>(0);
  EXPECT_EQ(half.startAngle, 0);
  EXPECT_EQ(half.endAngle, 180);
  // The block's disc bounded where its symbol holds its figures: by minus the base point.
  EXPECT_EQ(half.cx, -10);
  EXPECT_EQ(half.cy, -10);
  ASSERT_EQ(r.drawing.symbols.size(), 1u);
  ASSERT_EQ(r.drawing.symbols[0].features.size(), 2u);  // the point and the disc's fill
  EXPECT_EQ(r.drawing.symbols[0].features.Get<SxfFillColourRec>(1).b.outer, 1);
  const auto locates = Features(r, SxfKind::Locate);
  ASSERT_EQ(locates.size(), 6u);
  // The y copies advance fastest: three along y at x = 0, then three at x = 100.
  const double xs[6] = {0, 0, 0, 100, 100, 100}, ys[6] = {0, 10, 20, 0, 10, 20};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(std::get<SxfLocateRec>(*locates[i]).x, xs[i], 1e-9) << i;
    EXPECT_NEAR(std::get<SxfLocateRec>(*locates[i]).y, ys[i], 1e-9) << i;
  }
  const auto points = Features(r, SxfKind::PointMarker);
  // Just the mirrored insert leaves a marker on the sheet; the grid's markers stay inside the
  // symbol.
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(std::get<SxfPointMarkerRec>(*points[0]).x, 96, 1e-9);  // mirrored: 100 − 2·2
  EXPECT_NEAR(std::get<SxfPointMarkerRec>(*points[0]).y, 50, 1e-9);
  const auto fills = Features(r, SxfKind::FillColour);
  ASSERT_EQ(fills.size(), 2u);
  // The fills point to curves by number from 1. Curve 1 belongs to the symbol, so the mirrored
  // disc has 2 and the square 3.
  EXPECT_EQ(std::get<SxfFillColourRec>(*fills[0]).b.outer, 2);
  EXPECT_EQ(std::get<SxfFillColourRec>(*fills[1]).b.outer, 3);
  EXPECT_TRUE(Features(r, SxfKind::Polyline).empty());  // the filled run: only its fill

  // Unmirrored and without symbols: (12, 10) of a block based at (10, 10), placed at
  // (100, 50) at scale 2, lands at (104, 50).
  ConvDrawing e = d;
  // Element 2 is the second insert. With both scales positive, x is 100 + 2 · (12 - 10) = 104.
  e.elements[2].geo.insert.scaleX = 2;
  o.blockMode = 0;
  const SxfReadBack s = Export(e, o);
  const auto expanded = Features(s, SxfKind::PointMarker);
  // Six markers from the grid and one from the single insert, which was added last.
  ASSERT_EQ(expanded.size(), 7u);
  EXPECT_NEAR(std::get<SxfPointMarkerRec>(*expanded[6]).x, 104, 1e-9);
  EXPECT_NEAR(std::get<SxfPointMarkerRec>(*expanded[6]).y, 50, 1e-9);
}

TEST_F(SxfExportTest, AreaPlacementsFollowTheScaleAndAreaOptions) {
  // Base ratio 2; area 1 at (10, 20) of its own ratio 1/4.
  const struct {
    // Worked from the base: the area's ratio 0.25 times 2 gives 0.5, and its left edge 10 times 2
    // gives 20. The options decide separately which of the two factors is applied.
    std::uint8_t scale, keep, move;
    double x, ratio;
  } cases[] = {{2, 0, 1, 10, 0.25},  // scale setting 2: the area's own ratio, unmoved
               {1, 0, 1, 20, 0.5},   // moved by the base ratio
               {1, 1, 1, 10, 0.25},  // keeping the area's scale wins over moving
               {1, 0, 0, 10, 0.5}};
  for (const auto& c : cases) {
    ConvDrawing d;
    // Slot 0 stands for the drawing itself and gives the base ratio; the area pushed below becomes
    // number 1, the number the point refers to.
    d.areas[0].scaleDenominator = 2, d.areas[0].scale = 1;
    ConvArea a;
    a.scaleDenominator = 4, a.scale = 1, a.left = 10, a.bottom = 20, a.width = 100, a.height = 100;
    a.originX = 10, a.originY = 20;
    d.areas.push_back(a);
    d.areaCount = 1;
    ConvEntity e = Make(ConvKind::Point, 1);
    e.attr.area = 1;
    e.geo.point.x = 50, e.geo.point.y = 50;
    d.elements.Append(e);
    SxfExportOptions o;
    o.scaleMode = c.scale, o.keepAreaScale = c.keep, o.moveAreas = c.move;
    const SxfReadBack r = Export(d, o);
    const auto locates = Features(r, SxfKind::Locate);
    ASSERT_EQ(locates.size(), 1u);
    const auto& l = std::get<SxfLocateRec>(*locates[0]);
    EXPECT_DOUBLE_EQ(l.x, c.x) << int(c.scale) << int(c.keep) << int(c.move);
    // The area's bottom is twice its left edge, and both take the same factor, so y must be twice
    // x in each case.
    EXPECT_DOUBLE_EQ(l.y, c.x * 2) << int(c.scale) << int(c.keep) << int(c.move);
    EXPECT_DOUBLE_EQ(l.scaleX, c.ratio) << int(c.scale) << int(c.keep) << int(c.move);
    ASSERT_EQ(r.drawing.symbols.size(), 1u);
    // The area is written as a symbol of kind 1 holding its single point, and placed once.
    EXPECT_EQ(r.drawing.symbols[0].symbol.kind, 1);
    EXPECT_EQ(r.drawing.symbols[0].features.size(), 1u);
  }
}

TEST_F(SxfExportTest, RunsOfAnAreaAreWholeInsideClippedToLinesWhereTheyLeaveItAndDroppedOutside) {
  // Area 1 is the square (0, 0)–(100, 100) at ratio 1.
  ConvDrawing d;
  ConvArea a;
  a.scaleDenominator = 1, a.scale = 1, a.width = 100, a.height = 100;
  d.areas.push_back(a);
  d.areaCount = 1;
  std::int32_t id = 0;
  // Adds one run in area 1 with a new id. The flags come from the position: first 1, last 2,
  // others 0, so the runs stay open.
  auto run = [&](std::initializer_list<ConvPoint> Points) {
    const std::int32_t runId = ++id;
    std::size_t i = 0;
    for (const ConvPoint& p : Points) {
      const std::uint8_t flag = i == 0 ? 1 : i + 1 == Points.size() ? 2 : 0;
      ConvEntity v = Vertex(runId, flag, p.x, p.y);
      v.attr.area = 1;
      d.elements.Append(v);
      ++i;
    }
  };
  run({{10, 10}, {90, 10}, {90, 30}});                        // inside: one polyline
  run({{20, 50}, {80, 50}, {140, 50}, {140, 90}, {80, 90}});  // leaves and comes back in
  run({{150, 150}, {200, 150}});                              // outside: nothing
  const SxfReadBack r = Export(d);
  ASSERT_EQ(r.drawing.symbols.size(), 1u);
  // The pointers lead into r's own feature list, so r must live as long as they are used.
  std::vector<const SxfPolylineRec*> polylines;
  std::vector<const SxfLineRec*> lines;
  const SxfFeatureList& features = r.drawing.symbols[0].features;
  for (std::size_t i = 0; i < features.size(); ++i) {
    if (const auto* p = features.GetIf<SxfPolylineRec>(i)) polylines.push_back(p);
    if (const auto* l = features.GetIf<SxfLineRec>(i)) lines.push_back(l);
  }
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0]->number, 3);
  EXPECT_EQ(polylines[0]->x[1], 90);
  // The crossing run: its first side whole, the second and fourth cut at x = 100, the
  // third (wholly outside) left out.
  const double want[3][4] = {{20, 50, 80, 50}, {80, 50, 100, 50}, {100, 90, 80, 90}};
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lines[i]->x1, want[i][0], 1e-9) << i;
    EXPECT_NEAR(lines[i]->y1, want[i][1], 1e-9) << i;
    EXPECT_NEAR(lines[i]->x2, want[i][2], 1e-9) << i;
    EXPECT_NEAR(lines[i]->y2, want[i][3], 1e-9) << i;
  }
}

// Each run is written from its own vertices with its own attributes: after a run that
// ends, a run whose first vertex is missing starts afresh at the vertex it has, and a
// lone last vertex writes nothing.
TEST_F(SxfExportTest, EveryRunStartsAfreshWithItsOwnAttributes) {
  ConvDrawing d;
  d.elements.Append(Vertex(1, 1, 0, 0));
  d.elements.Append(Vertex(1, 0, 10, 0));
  d.elements.Append(Vertex(1, 2, 10, 10));
  ConvEntity red = Vertex(2, 0, 20, 0);  // its first vertex is not there
  red.attr.lineColor = 0x0000FF, red.attr.lineWidth = 0.5;
  d.elements.Append(red);
  // Reuses the same entity, so the second vertex keeps the id, colour and width of the first and
  // the run has two points.
  red.geo.vertex.vertexFlag = 2, red.geo.vertex.x = red.geo.vertex.inX = red.geo.vertex.outX = 30;
  d.elements.Append(red);
  d.elements.Append(Vertex(3, 2, 40, 40));  // a run of one point
  d.elements.Append(Vertex(4, 1, 50, 0));
  d.elements.Append(Vertex(4, 2, 60, 0));
  const SxfReadBack r = Export(d);
  const auto polylines = Features(r, SxfKind::Polyline);
  // Four runs go in and three come out, because the run with one point is dropped.
  ASSERT_EQ(polylines.size(), 3u);
  const auto& a = std::get<SxfPolylineRec>(*polylines[0]);
  const auto& b = std::get<SxfPolylineRec>(*polylines[1]);
  const auto& c = std::get<SxfPolylineRec>(*polylines[2]);
  // The x lists show that no vertex of one run has leaked into the next.
  EXPECT_EQ(a.x, (std::vector<double>{0, 10, 10}));
  EXPECT_EQ(b.x, (std::vector<double>{20, 30}));
  EXPECT_EQ(c.x, (std::vector<double>{50, 60}));
  EXPECT_EQ(b.color, 2);       // red
  EXPECT_EQ(b.lineWidth, 5);   // 0.5
  EXPECT_EQ(a.lineWidth, 3);   // 0.25
  // The colour of the red run must not carry over to the run after it.
  EXPECT_EQ(c.color, a.color);
}

// What strict readers ask of a written file: a named sheet with its real size, numbers
// in fixed decimals, an apostrophe of a text doubled, and no text 0 high (a text without
// a height takes its style's, else 2.5).
TEST_F(SxfExportTest, WrittenFilesFollowTheStrictRules) {
  ConvDrawing d;
  d.header.paperWidth = 420, d.header.paperHeight = 297, d.header.orientation = 1;
  d.header.paperName = std::string("A3横");  // names the paper, not the drawing
  d.textStyles.resize(256);
  // Style 3 has a height and style 0 has none, so the two texts test both fallbacks: 4 from the
  // style and 2.5 without one.
  d.textStyles[3].size41 = 4;
  std::int32_t id = 0;
  for (std::uint8_t style : {0, 3}) {
    ConvEntity t = Make(ConvKind::Text, ++id);
    t.geo.text.height = 0, t.geo.text.byte170 = style;
    // General number formatting would turn the small value into an exponent and could shorten the
    // large one. The fraction .25 is exact in binary, so the printed digits are exact too.
    t.geo.text.x = 1.5e-7, t.geo.text.y = 123456789012.25;
    t.geo.text.textId = AddPoolString(d.pool, "it's");
    d.elements.Append(t);
  }
  const SxfReadBack r = Export(d);
  ASSERT_EQ(r.openResult, 0) << r.detail;
  EXPECT_EQ(std::string(FieldText(r.drawing.sheets.at(0).sheet.name)), "out");  // the file's name
  EXPECT_EQ(r.drawing.sheets.at(0).sheet.paperKind, 3);
  EXPECT_EQ(r.drawing.sheets.at(0).sheet.width, 420);
  EXPECT_EQ(r.drawing.sheets.at(0).sheet.height, 297);
  const auto texts = Features(r, SxfKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(std::get<SxfTextRec>(*texts[0]).t.height, 2.5);
  EXPECT_EQ(std::get<SxfTextRec>(*texts[1]).t.height, 4);
  EXPECT_EQ(std::string(FieldText(std::get<SxfTextRec>(*texts[0]).t.text)), "it's");
  // Exact equality: the decimals written must read back to the same double.
  EXPECT_EQ(std::get<SxfTextRec>(*texts[0]).t.x, 1.5e-7);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(Dir.Path("out.sfc"), bytes, 1 << 20));
  const std::string file(bytes.begin(), bytes.end());
  // In this format the value's own quotes are written as \' while an apostrophe inside the text is
  // doubled.
  EXPECT_NE(file.find("\\'it''s\\'"), std::string::npos);
  EXPECT_NE(file.find("'0.00000015'"), std::string::npos);
  EXPECT_NE(file.find("'123456789012.25'"), std::string::npos);
  EXPECT_NE(file.find("drawing_sheet_feature(\\'out\\','3','1','420','297')"), std::string::npos);
  // No exponent may appear anywhere in the file, not just in the two numbers checked above.
  EXPECT_EQ(file.find("E-"), std::string::npos);
}

TEST_F(SxfExportTest, StoppedExportsKeepThePreviousFileAndSayWhy) {
  // An earlier file stands at the target, so a stopped export that touched it would be noticed.
  Dir.Put("out.sfc", "previous");
  const struct {
    const char* what;
    std::int32_t code;
  } cases[] = {{"cycle", SxfExportErrCycle}, {"limit", SxfExportErrLimit}, {"refused", SxfErrValue}};
  for (const auto& c : cases) {
    ConvDrawing d;
    ConvBlock b;
    b.id = 7;
    b.name.Set("B");
    d.blocks.push_back(b);
    ConvEntity self = Make(ConvKind::Insert, 1);
    // The insert lies in block 7 and refers to block 7, which makes the cycle. The other two cases
    // turn it into a point first.
    self.blockId = 7;
    self.geo.insert.blockRef = 7;
    d.blockContents.Append(self);
    ConvEntity top = Make(ConvKind::Insert, 2);
    top.geo.insert.blockRef = 7;
    SxfExportOptions o;
    if (std::string(c.what) == "limit") {
      SetConvKind(d.blockContents[1], ConvKind::Point);
      // 100000 × 100000 is ten thousand million placements, which is also more than 32 bits can
      // count.
      top.geo.insert.count1 = top.geo.insert.count2 = 100000;
    } else if (std::string(c.what) == "refused") {
      SetConvKind(d.blockContents[1], ConvKind::Point);
      // A valid insert goes in ahead of the bad point, so the refusal comes after an element that
      // can be written.
      d.elements.Append(top);
      // A point the file cannot hold.
      SetConvKind(top, ConvKind::Point);
      top.geo.point.x = std::nan("");
    }
    d.elements.Append(top);
    // Calls the exporter directly, because the fixture's Export expects code 0.
    const SxfExportResult r = SxfExportDrawing(SfcWrite, d, Dir.Path("out.sfc"), Dir.Path(), o);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.detail;
    EXPECT_FALSE(r.detail.empty()) << c.what;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(Dir.Path("out.sfc"), bytes, 1 << 20));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous") << c.what;
    // Nothing is left in the work folder: neither the staged file nor its folder.
    EXPECT_FALSE(DirectoryExists(Dir.Path("~sxfout"))) << c.what;
  }
  // The library is free for the next export, which leaves no folder behind either.
  ConvDrawing empty;
  // Export itself checks for code 0, so this also shows that the three stopped exports left the
  // library usable.
  Export(empty);
  EXPECT_FALSE(DirectoryExists(Dir.Path("~sxfout")));
}

// ---- the loadable libraries and the bridge --------------------------------------------

std::string Folder() { return OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::SxfconvFolder)); }

// Collects the messages instead of showing them. The callback captures this, so the object must
// outlive the bridge and must not be moved.
struct TBoxes {
  std::vector<std::pair<std::string, bool>> shown;
  TSxfLibraryBridge::TReport Report() {
    return [this](const std::string& T, bool E) { shown.emplace_back(T, E); };
  }
};

// The bridge takes its work folder and backup setting from globals. They are saved and restored
// around each test so that one test does not affect the next.
class SxfBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedTemp = TempDir;
    savedBackup = DrawingSettings.MakeBackup;
    TempDir = Dir.Path("work");
    // The folder must exist before the bridge writes its table and work files there.
    ForceDirectories(TempDir);
  }
  void TearDown() override {
    TempDir = savedTemp;
    DrawingSettings.MakeBackup = savedBackup;
  }
  TScratchFolder Dir;
  std::string savedTemp;
  bool savedBackup = false;
  TBoxes boxes;
};

std::int32_t FakeImport(const char*, const char*, const char*, unsigned char, unsigned char, unsigned char, char**,
                        std::int32_t* Code, char**) {
  *Code = 5;
  // The return value and the code differ on purpose: the .sfc message shows both, as (5)3, and the
  // .p21 message just the code, as (5).
  return 3;
}
std::int32_t FakeImportNoFile(const char*, const char*, const char*, unsigned char, unsigned char, unsigned char, char**,
                              std::int32_t*, char**) {
  // Leaves the code untouched and returns 0, which the bridge reports as -1 for a file that does
  // exist.
  return 0;
}

TEST_F(SxfBridgeTest, ImportFailuresAreReportedAsTheConverterSaysAndMissingLibrariesEveryTime) {
  Dir.Put("a.sfc", "x");
  Dir.Put("a.p21", "x");
  // A missing file is handled differently by format: .p21 fails without a box, .sfc shows -2. No
  // fake entry is installed in the first case.
  const struct {
    bool p21;
    void* entry;
    const char* file;
    const char* box;  // "" no box
  } cases[] = {
      {true, nullptr, "missing.p21", ""},
      {false, reinterpret_cast<void*>(&FakeImport), "missing.sfc", "ファイルの読込に失敗しました(-2)"},
      {false, reinterpret_cast<void*>(&FakeImportNoFile), "a.sfc", "ファイルの読込に失敗しました(-1)"},
      {false, reinterpret_cast<void*>(&FakeImport), "a.sfc", "ファイルの読込に失敗しました(5)3"},
      {true, reinterpret_cast<void*>(&FakeImport), "a.p21", "ファイルの読込に失敗しました(5)"},
  };
  for (const auto& c : cases) {
    // New boxes and a new bridge for each case, so the count of one box belongs to that case.
    TBoxes shown;
    TSxfLibraryBridge bridge(Folder(), shown.Report());
    if (c.entry) bridge.UseEntries(c.p21, c.entry, c.entry);
    TSxfImportArgs a;
    a.FileName = Dir.Path(c.file);
    EXPECT_FALSE(c.p21 ? bridge.ImportP21(a) : bridge.ImportSfc(a)) << c.file;
    if (*c.box == 0) {
      EXPECT_TRUE(shown.shown.empty()) << c.file;
    } else {
      ASSERT_EQ(shown.shown.size(), 1u) << c.file;
      EXPECT_EQ(shown.shown[0].first, c.box);
    }
  }
  // No library in the folder: the box each time, quiet or not, and no lasting state.
  TSxfLibraryBridge none(Dir.Path("nowhere"), boxes.Report());
  TSxfImportArgs a;
  a.FileName = Dir.Path("a.sfc");
  // Quiet does not suppress the message about a library that cannot be loaded.
  a.Quiet = true;
  EXPECT_FALSE(none.ImportSfc(a));
  EXPECT_FALSE(none.ImportSfc(a));
  a.FileName = Dir.Path("a.p21");
  EXPECT_FALSE(none.ImportP21(a));
  TSxfExportArgs e;
  e.FileName = Dir.Path("b.p21");
  EXPECT_FALSE(none.ExportP21(e));
  // Four calls give four boxes, so a failed load is tried and reported again each time. The
  // wording differs between the two formats.
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[0].first, "DLLのロードに失敗しました");
  EXPECT_EQ(boxes.shown[1].first, "DLLのロードに失敗しました");
  EXPECT_EQ(boxes.shown[2].first, "DLLの読込に失敗しました");
  EXPECT_EQ(boxes.shown[3].first, "DLLの読込に失敗しました");
}

// The entry is a plain function pointer and cannot capture anything, so the count is global; a
// test must reset it before use.
int ExportCalls = 0;
// Fails through the caller's buffers: an empty message, a detail and code 7. The bridge shows the
// detail followed by the code.
std::int32_t FakeExportFails(const char*, const char*, const char*, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, char** Message, std::int32_t* Code, char** Detail) {
  ++ExportCalls;
  std::strcpy(*Message, "");
  std::strcpy(*Detail, "変換できません");
  *Code = 7;
  return 7;
}

TEST_F(SxfBridgeTest, AnUnwritableTableFileStopsBeforeTheConverterAndAFailedExportKeepsTheBackup) {
  Dir.Put("old.sfc", "older");
  // A file in place of the folder makes creating anything below that path fail.
  Dir.Put("blocked", "a file where the work folder would be");
  DrawingSettings.MakeBackup = true;
  TSxfLibraryBridge bridge(Folder(), boxes.Report());
  bridge.UseEntries(false, reinterpret_cast<void*>(&FakeImport), reinterpret_cast<void*>(&FakeExportFails));
  TSxfExportArgs e;
  e.FileName = Dir.Path("old.sfc");
  ExportCalls = 0;
  TempDir = Dir.Path("blocked");
  EXPECT_FALSE(bridge.ExportSfc(e));
  // The failed table write must end the export before the converter's entry is reached.
  EXPECT_EQ(ExportCalls, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // rfind with position 0 tests for a prefix, so whatever follows the fixed wording is left open.
  EXPECT_EQ(boxes.shown[0].first.rfind("作業ファイルを書き込めません", 0), 0u) << boxes.shown[0].first;
  TempDir = Dir.Path("work");
  // Same arguments again, now with a usable work folder, so this time the converter runs and
  // fails.
  EXPECT_FALSE(bridge.ExportSfc(e));
  EXPECT_EQ(ExportCalls, 1);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].first, "変換できません(7)");
  std::vector<std::uint8_t> kept;
  // The backup was taken before the converter failed and must still hold the old contents.
  ASSERT_TRUE(ReadFileBytes(BackupFileName(e.FileName), kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "older");
}

// Geometry of each element of a converter drawing: kind and main coordinates.
std::vector<std::vector<double>> Geometry(const ConvDrawing& D) {
  std::vector<std::vector<double>> all;
  for (std::int32_t i = 1; i <= D.elements.count; ++i) {
    const ConvEntity& e = D.elements[i];
    std::vector<double> g{static_cast<double>(e.kind)};
    switch (e.kind) {
      case ConvKind::Line: g.insert(g.end(), {e.geo.line.x1, e.geo.line.y1, e.geo.line.x2, e.geo.line.y2}); break;
      case ConvKind::Circle:
      case ConvKind::Arc: g.insert(g.end(), {e.geo.circle.cx, e.geo.circle.cy, e.geo.circle.radius}); break;
      case ConvKind::Point: g.insert(g.end(), {e.geo.point.x, e.geo.point.y}); break;
      case ConvKind::Text: g.insert(g.end(), {e.geo.text.x, e.geo.text.y, e.geo.text.height}); break;
      case ConvKind::Vertex: g.insert(g.end(), {e.geo.vertex.x, e.geo.vertex.y}); break;
      case ConvKind::Insert: g.insert(g.end(), {e.geo.insert.x, e.geo.insert.y}); break;
      default: break;
    }
    all.push_back(g);
  }
  return all;
}

bool SameGeometry(const std::vector<double>& A, const std::vector<double>& B) {
  if (A.size() != B.size()) return false;
  // Written as a negated <= so that a NaN on either side counts as a difference.
  for (std::size_t k = 0; k < A.size(); ++k)
    if (!(std::fabs(A[k] - B[k]) <= 1e-9)) return false;
  return true;
}

// Imports a sample, exports it and imports the result, for both formats and the four settings of
// the two area options. Elements are matched in order, and extra ones are accepted between matches
// if they can belong to an end shape.
TEST_F(SxfBridgeTest, SamplesOpenSaveAndReadBackToTheSameGeometryThroughBothLibrariesOnceLoaded) {
  TSxfLibraryBridge bridge(Folder(), boxes.Report());
  for (const char* ext : {"sfc", "p21"}) {
    const bool p21 = std::string(ext) == "p21";
    TSxfImportArgs in;
    in.FileName = OsPathToProgramPath(::kvtest::DataPath("sxf/every_feature." + std::string(ext)));
    in.KvdFileName = SxfWorkFile("~temp.kvd");
    ASSERT_TRUE(p21 ? bridge.ImportP21(in) : bridge.ImportSfc(in)) << ext;
    ConvDrawing first;
    ASSERT_EQ(ReadKvdForExport(in.KvdFileName, first), 0);
    for (bool keep : {false, true})
      for (bool move : {false, true}) {
        // An old file is put back in each round, so there is something to back up each time.
        Dir.Put(std::string("saved.") + ext, "older");
        DrawingSettings.MakeBackup = true;
        TSxfExportArgs out;
        out.FileName = Dir.Path(std::string("saved.") + ext);
        out.KvdFileName = in.KvdFileName;
        out.KeepAreaScale = keep, out.MoveAreas = move;
        ASSERT_TRUE(p21 ? bridge.ExportP21(out) : bridge.ExportSfc(out)) << ext;
        EXPECT_TRUE(FileExists(BackupFileName(out.FileName)));
        TSxfImportArgs back = in;
        back.FileName = out.FileName;
        // A second work file, because the first one is the source of the remaining exports.
        back.KvdFileName = SxfWorkFile("~back.kvd");
        ASSERT_TRUE(p21 ? bridge.ImportP21(back) : bridge.ImportSfc(back)) << ext;
        ConvDrawing second;
        ASSERT_EQ(ReadKvdForExport(back.KvdFileName, second), 0);
        // Every element comes back in order; the only additions are the end shapes,
        // which SXF draws as polylines of their own.
        const std::vector<std::vector<double>> a = Geometry(first), b = Geometry(second);
        // First read-back element not yet matched. It moves forward only, so each element is
        // matched at most once and in order.
        std::size_t next = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
          // A line of no length has no feature to be written as, and a hidden element
          // (an invisible fill boundary) none without the hidden-element option.
          if (a[i][0] == ConvKind::Line && a[i][1] == a[i][3] && a[i][2] == a[i][4]) continue;
          // The lists from Geometry count from 0 and the drawing's elements from 1.
          const ConvEntity& src = first.elements[static_cast<std::int32_t>(i) + 1];
          if (src.attr.lineType == 0 && src.attr.filled == 0) continue;
          // Searches on from the last match: with next = 4 and the match at 6, elements 4 and 5
          // are the extras checked below.
          std::size_t k = next;
          while (k < b.size() && !SameGeometry(a[i], b[k])) ++k;
          std::string seen;
          for (double v : a[i]) seen += std::to_string(v) + " ";
          if (k == b.size() && next < b.size())
            for (double v : b[next]) seen += "| " + std::to_string(v);
          ASSERT_LT(k, b.size()) << ext << keep << move << ": element " << i + 1 << " not read back: " << seen;
          // End shapes come back as the polylines, circles and strokes that draw them.
          for (std::size_t extra = next; extra < k; ++extra) {
            const double kind = b[extra][0];
            EXPECT_TRUE(kind == ConvKind::Vertex || kind == ConvKind::Circle || kind == ConvKind::Line) << extra + 1;
          }
          next = k + 1;
        }
      }
  }
  // Eighteen calls in all, nine for each format, must share the two loaded libraries.
  EXPECT_EQ(bridge.LoadCount(), 2);  // each library once
  // No box is expected, so each one collected is reported as a failure with its text.
  for (const auto& b : boxes.shown) ADD_FAILURE() << b.first;
}

TEST_F(SxfBridgeTest, TableFilesReadByAnIndependentReader) {
  // Clears the global settings the tables are written from. With no patterns the reader can step
  // from the count straight to the pens, without knowing the pattern layout.
  IniLinePatCount = 0;
  for (TIni_Layer& l : IniLayers) l = TIni_Layer();
  for (TIni_MojiSyu& s : IniMojiSyu) s = TIni_MojiSyu();
  ASSERT_TRUE(WriteSxfPatternTable());
  ASSERT_TRUE(WriteSxfPenTable());
  // Reads the layout outside the program's own code: little-endian 32-bit counts, each followed by
  // fixed-size records. Comparing the final offset with the length shows that nothing is missing
  // or left over.
  const std::string script =
      "import struct,sys\n"
      "b=open(sys.argv[1],'rb').read(); o=0\n"
      "n=struct.unpack_from('<i',b,o)[0]; o+=4\n"
      "pens=struct.unpack_from('<i',b,o)[0]; o+=4+3584\n"
      "layers=struct.unpack_from('<i',b,o)[0]; l0=o+4; o=l0+256*31\n"
      "styles=struct.unpack_from('<i',b,o)[0]; o+=4+256*30\n"
      "p=open(sys.argv[2],'rb').read()\n"
      "print(n,pens,layers,styles,o==len(b),len(p),struct.unpack_from('<i',p,0)[0])\n";
  Dir.Put("reader.py", script);
  // The paths are put in single quotes for the shell, so they may contain spaces but no single
  // quote.
  const std::string cmd = "/usr/bin/python3 '" + Dir.Os("reader.py") + "' '" +
                          ProgramPathToOsPath(SxfWorkFile(SxfPatternTableName)) + "' '" +
                          ProgramPathToOsPath(SxfWorkFile(SxfPenTableName)) + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[200] = {};
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  // No patterns, then 256 pens, layers and styles. The second file is one count of 30 and thirty
  // 4-byte values: 4 + 30 · 4 = 124 bytes.
  EXPECT_EQ(std::string(line), "0 256 256 256 True 124 30\n");
}

}  // namespace
