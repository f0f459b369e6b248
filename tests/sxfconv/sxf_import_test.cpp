// The SXF import driver on drawings served from memory: the open's arguments and the
// failure paths, the sheet, the tables merged into the pattern file's, composite curves
// and fills in both builds, symbols as blocks, areas or moved figures, and the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/scratch_folder.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/sxf_code_tables.h"
#include "sxfconv/import/sxf_feature_convert.h"
#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxf_import_fake_library.h"

namespace kvtest::sxf_import_test {  // own namespace: the test sources are compiled several to a unit

using namespace sxfconv;
using namespace sxflib;
using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

SxfLineRec Line(double X1, double Y1, double X2, double Y2) { return SxfLineRec{1, 1, 1, 1, X1, Y1, X2, Y2}; }

SxfLocateRec Locate(const char* Name, double X, double Y, double Angle = 0, double SX = 1, double SY = 1) {
  SxfLocateRec p{};
  p.layer = 1;
  CopyText(p.name, Name);
  p.x = X, p.y = Y, p.angle = Angle, p.scaleX = SX, p.scaleY = SY;
  return p;
}

SxfFillColourRec FillColour(std::int32_t Curve, std::int32_t Color = 3) {
  SxfFillColourRec f{};
  f.layer = 2, f.color = Color, f.b.outer = Curve;
  return f;
}

class SxfImport : public ::testing::Test {
protected:
  void SetUp() override { ResetFakeSxf(); }
  void TearDown() override {
    EXPECT_EQ(FakeSxf().outstanding, 0) << "records not freed";
    EXPECT_EQ(FakeSxf().strayDeletes, 0) << "records freed twice";
  }
  SxfDrawing& D() { return FakeSxf().drawing; }
  std::int32_t Run(bool Sfc = false, std::uint8_t SymbolMode = 0, std::uint8_t LayerNameMode = 0,
                   std::int64_t CopyLimit = SxfImportCopyLimit) {
    out = ConvDrawing();
    message = detail = nullptr;
    code = 0;
    SxfImportOptions o;
    o.symbolMode = SymbolMode, o.layerNameMode = LayerNameMode, o.copyLimit = CopyLimit;
    return SxfImportDrawing(FakeSxfCalls(Sfc), "in.sxf", nullptr, o, out, &message, &code, &detail);
  }
  ConvDrawing out;
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 0;
};

TEST_F(SxfImport, OpenArgumentsAndFailuresOfEitherBuild) {
  for (bool sfc : {false, true}) {
    ResetFakeSxf();
    ASSERT_EQ(Run(sfc), 0);
    EXPECT_EQ(FakeSxf().mode, 0);
    EXPECT_EQ(FakeSxf().level, 2);
    EXPECT_EQ(FakeSxf().form, sfc ? 1 : 2);
    for (double t : FakeSxf().tolerances) EXPECT_EQ(t, 1e-11);

    FakeSxf().openResult = -101;
    EXPECT_EQ(Run(sfc), -101);
    EXPECT_EQ(code, -101);
    EXPECT_STREQ(message, "fake message");
    EXPECT_STREQ(detail, "fake detail");
    FakeSxf().openResult = 0;
    FakeSxf().closeResult = -301;
    EXPECT_EQ(Run(sfc), -301);
    EXPECT_EQ(code, -301);
  }
}

TEST_F(SxfImport, SheetPaperSizes) {
  struct TCase { std::int32_t kind, orientation; double width, height; std::uint8_t landscape; } cases[] = {
      {3, 0, 297, 420, 0}, {3, 1, 420, 297, 1}, {0, 0, 841, 1189, 0}, {4, 1, 297, 210, 1}, {9, 0, 500, 300, 0}};
  for (const TCase& c : cases) {
    ResetFakeSxf();
    AddSheet(D(), c.kind, c.orientation);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(out.header.paperWidth, c.width) << c.kind;
    EXPECT_EQ(out.header.paperHeight, c.height) << c.kind;
    EXPECT_EQ(out.header.orientation, c.landscape);
    EXPECT_EQ(out.header.paperName.Str(), "sheet");
  }
}

TEST_F(SxfImport, LineTypesNumberOnFromThePatternFile) {
  // A line type numbered here never takes one of the program's own numbers (1 is solid,
  // 2 to 5 its patterns): without a pattern file, or with only low numbers in it, the
  // first is 7.
  struct TCase { std::int16_t highest; std::int16_t first, second; } cases[] = {
      {5, 7, 8}, {4, 7, 8}, {98, 100, 101}, {0, 7, 8}, {7, 8, 9}};
  for (const TCase& c : cases) {
    ResetFakeSxf();
    SxfUserLineTypeRec a{}, b{};
    CopyText(a.name, "mine1");
    a.segments = 2, a.pitch[0] = 1.5, a.pitch[1] = 0.25;
    CopyText(b.name, "mine2");
    b.segments = 2, b.pitch[0] = 0.0009, b.pitch[1] = 1;
    D().userLineTypes = {a, b};
    ConvDrawing pattern;
    if (c.highest) {
      pattern.lineTypeCount = 1;
      pattern.lineTypes[1].number = c.highest;
      pattern.lineTypes[1].name = std::string("theirs");
    }
    out = pattern;
    SxfImportOptions o;
    ASSERT_EQ(SxfImportDrawing(FakeSxfCalls(false), "x", nullptr, o, out, &message, &code, &detail), 0);
    const std::int32_t base = c.highest ? 1 : 0;
    ASSERT_EQ(out.lineTypeCount, base + 2);
    EXPECT_EQ(out.lineTypes[static_cast<std::size_t>(base + 1)].number, c.first) << c.highest;
    EXPECT_EQ(out.lineTypes[static_cast<std::size_t>(base + 2)].number, c.second) << c.highest;
    const ConvLineType& t = out.lineTypes[static_cast<std::size_t>(base + 1)];
    EXPECT_EQ(t.values[0], 1500);
    EXPECT_EQ(t.values[1], 250);
    EXPECT_EQ(t.stroke, 1750);
    EXPECT_EQ(t.dxfName.Str(), "mine1");
    EXPECT_EQ(out.lineTypes[static_cast<std::size_t>(base + 2)].values[0], 0);
    // SXF user line type codes 17 and 18 name them.
    EXPECT_EQ(MapSxfLineType(17), c.first);
  }
}

TEST_F(SxfImport, PredefinedLineTypeReplacesTheSameNameAndKeepsItsNumber) {
  SxfPreLineTypeRec dashed{}, continuous{};
  CopyText(dashed.name, "dashed");
  CopyText(continuous.name, "continuous");
  D().preLineTypes = {continuous, dashed};
  ConvLineType built;
  ConvertSxfLineType("dashed", built);
  out = ConvDrawing();
  out.lineTypeCount = 3;
  for (int i = 1; i <= 3; ++i) out.lineTypes[static_cast<std::size_t>(i)].number = static_cast<std::int16_t>(i);
  out.lineTypes[3].name = built.name;
  SxfImportOptions o;
  ASSERT_EQ(SxfImportDrawing(FakeSxfCalls(false), "x", nullptr, o, out, &message, &code, &detail), 0);
  EXPECT_EQ(out.lineTypeCount, 3);
  EXPECT_EQ(out.lineTypes[3].number, 3);
  EXPECT_EQ(out.lineTypes[3].values[0], built.values[0]);
  EXPECT_EQ(MapSxfLineType(PreLineTypeCode("dashed")), 3);
  EXPECT_EQ(MapSxfLineType(PreLineTypeCode("continuous")), 1);
}

// More than the tables hold: the extra entries are dropped, nothing writes past them.
TEST_F(SxfImport, TablesStopAtTheirSizes) {
  for (int i = 0; i < 300; ++i) {
    SxfLayerRec l{};
    CopyText(l.name, "L" + std::to_string(i));
    l.shown = i == 0 ? 0 : 1;
    D().layers.push_back(l);
  }
  for (int i = 0; i < 260; ++i) D().userColours.push_back({i % 256, 0, 0});
  for (int i = 0; i < 300; ++i) {
    SxfUserLineTypeRec t{};
    CopyText(t.name, "T" + std::to_string(i));
    t.segments = 8;
    for (double& p : t.pitch) p = 1e300;  // far past the 32-bit values
    D().userLineTypes.push_back(t);
  }
  ASSERT_EQ(Run(false, 0, 0), 0);
  EXPECT_EQ(out.layers[0].shown, 0);
  EXPECT_EQ(out.layers[256].name.Str(), "L256");
  EXPECT_EQ(ConvUserColors.count, 256);
  EXPECT_EQ(SxfColorToRgb(16 + 240), 239);
  EXPECT_EQ(SxfColorToRgb(16 + 241), 0);
  EXPECT_EQ(ConvLineTypeMap.count, ConvLineTypeMapTable::Max);
  EXPECT_LE(out.lineTypeCount, ConvLineTypeMax);
}

TEST_F(SxfImport, SecondLayerNamesReplaceTheSxfNamesAndKeepTheFlags) {
  SxfLayerRec hidden{};
  CopyText(hidden.name, "sxf name");
  hidden.shown = 0;
  D().layers = {hidden};
  for (std::uint8_t mode : {2, 1}) {
    RewindFakeSxf();
    out = ConvDrawing();
    out.layers[0].text2 = std::string("第二名");
    out.layers[7].text2 = std::string("seven");
    SxfImportOptions o;
    o.layerNameMode = mode;
    ASSERT_EQ(SxfImportDrawing(FakeSxfCalls(false), "x", nullptr, o, out, &message, &code, &detail), 0);
    EXPECT_EQ(out.layers[0].name.Str(), mode == 2 ? "第二名" : "sxf name");
    EXPECT_EQ(out.layers[7].name.Str(), mode == 2 ? "seven" : "");
    EXPECT_EQ(out.layers[0].shown, 0);
  }
}

// The whole entry: a native file after a read without a sheet, none after a failing close.
TEST_F(SxfImport, NativeFileOnlyAfterAClosedRead) {
  TScratchFolder dir;
  const std::string kvd = dir.Path("~temp.kvd");
  SxfImportOptions o;
  ASSERT_EQ(SxfImportToKvd(FakeSxfCalls(true), "x", kvd.c_str(), nullptr, o, &message, &code, &detail), 0);
  EXPECT_TRUE(dir.Exists("~temp.kvd"));
  QFile::remove(QString::fromStdString(dir.Os("~temp.kvd")));
  RewindFakeSxf();
  FakeSxf().closeResult = -301;
  EXPECT_EQ(SxfImportToKvd(FakeSxfCalls(true), "x", kvd.c_str(), nullptr, o, &message, &code, &detail), -301);
  EXPECT_STREQ(detail, "fake detail");
  EXPECT_FALSE(dir.Exists("~temp.kvd"));
}

TEST_F(SxfImport, SheetFeaturesTakeIdsAndGroups) {
  SxfAssembly& sheet = AddSheet(D());
  AddFeature(sheet, Line(0, 0, 1, 1));
  AddFeature(sheet, SxfPolylineRec{1, 1, 1, 1, 1, {0}, {0}});  // one point: nothing
  AddFeature(sheet, SxfPolylineRec{1, 1, 1, 1, 2, {0, 10}, {0, 10}});
  AddFeature(sheet, SxfSplineRec{1, 1, 1, 1, 0, 4, {0, 1, 2, 3}, {0, 1, 1, 0}});
  for (int i = 0; i < 4; ++i) {
    SxfLinearDimRec dim{};
    dim.layer = 1, dim.x2 = 10, dim.proj1.flag = 1, dim.text.flag = 1;
    std::strcpy(dim.text.t.text, "10");
    AddFeature(sheet, dim);
  }
  SxfExternalSymbolRec external{};
  AddFeature(sheet, external);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(out.elements.count, 1 + 2 + 2 + 4 * 3);
  EXPECT_EQ(out.elements[1].id, 1);
  EXPECT_EQ(out.elements[2].id, 2);
  EXPECT_EQ(out.elements[3].id, 2);
  EXPECT_NEAR(out.elements[3].box.angle, Pi / 4, 1e-12);  // the polyline's run box
  EXPECT_EQ(out.elements[4].id, 3);
  EXPECT_EQ(out.elements[5].id, 3);
  // Each dimension record has an id of its own; the four dimensions four groups.
  for (int i = 6; i <= out.elements.count; ++i) EXPECT_EQ(out.elements[i].id, i - 2);
  const std::int32_t group = out.elements[6].attr.groupId;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(out.elements[6 + 3 * k + j].attr.groupId, group + k);
}

TEST_F(SxfImport, CompositeCurvesBecomeClosedRunsInBothBuilds) {
  for (bool sfc : {false, true}) {
    ResetFakeSxf();
    // A full circle: 6 pieces, 7 vertices.
    SxfAssembly& circle = AddCurve(D(), 2);
    AddFeature(circle, SxfArcRec{1, 1, 1, 1, 0, 0, 5, 0, 0, 360});
    // A polyline to (10, 0) and an arc from there: one vertex at (10, 0).
    SxfAssembly& joined = AddCurve(D(), 4);
    AddFeature(joined, SxfPolylineRec{3, 5, 2, 1, 2, {0, 10}, {0, 0}});
    AddFeature(joined, SxfArcRec{1, 1, 1, 1, 10, 5, 5, 0, 270, 360});
    // One vertex, and nothing at all.
    SxfAssembly& single = AddCurve(D(), 3);
    AddFeature(single, SxfPolylineRec{1, 1, 1, 1, 1, {7}, {7}});
    AddCurve(D(), 3);
    SxfAssembly& sheet = AddSheet(D());
    for (int c = 1; c <= 5; ++c) AddFeature(sheet, FillColour(c));
    ASSERT_EQ(Run(sfc), 0);

    // Fill copies of curves 1, 2, 3 in order; curve 4 is empty, 5 is not there.
    ASSERT_EQ(out.elements.count, 7 + 4 + 1) << sfc;
    std::int32_t groups[3] = {};
    for (int i = 1; i <= 7; ++i) {
      const ConvEntity& e = out.elements[i];
      EXPECT_EQ(e.kind, ConvKind::Vertex);
      EXPECT_EQ(e.geo.vertex.vertexFlag, i == 1 ? 1 : i == 7 ? 4 : 0);
      EXPECT_EQ(e.attr.lineColor, SxfColorToRgb(2));
      EXPECT_EQ(e.attr.filled, 1);
      EXPECT_EQ(e.attr.layer, 1);
      // Arc vertices carry the attribute block in both builds, so they show.
      EXPECT_EQ(e.attr.lineType, 1) << sfc;
      EXPECT_EQ(e.attr.pen, 1) << sfc;
      EXPECT_EQ(e.attr.opacity, 100) << sfc;
      EXPECT_EQ(e.attr.lineWidth, 0.13) << sfc;
      groups[0] = e.attr.groupId;
    }
    EXPECT_NEAR(out.elements[1].geo.vertex.x, 5, 1e-12);
    EXPECT_NEAR(out.elements[7].geo.vertex.x, 5, 1e-12);
    const ConvEntity& joint = out.elements[9];
    EXPECT_NEAR(joint.geo.vertex.x, 10, 1e-12);
    EXPECT_NEAR(joint.geo.vertex.y, 0, 1e-12);
    EXPECT_NEAR(joint.geo.vertex.inX, 10, 1e-12);  // the polyline's own handle
    EXPECT_GT(joint.geo.vertex.outX, 10);          // the arc's first control point
    EXPECT_EQ(out.elements[8].attr.lineColor, SxfColorToRgb(4));  // the curve's colour
    EXPECT_EQ(out.elements[8].geo.vertex.vertexFlag, 1);
    EXPECT_EQ(out.elements[11].geo.vertex.vertexFlag, 4);
    EXPECT_EQ(out.elements[12].geo.vertex.vertexFlag, 1);  // one vertex: first
    groups[1] = out.elements[8].attr.groupId;
    groups[2] = out.elements[12].attr.groupId;
    EXPECT_NE(groups[0], groups[1]);
    EXPECT_NE(groups[1], groups[2]);
    EXPECT_NE(out.elements[1].id, out.elements[8].id);
  }
}

TEST_F(SxfImport, FillCopiesTakeTheFeaturesLayerAndLineType) {
  SxfAssembly& hidden = AddCurve(D(), 2, 0);
  AddFeature(hidden, SxfPolylineRec{1, 1, 1, 1, 3, {0, 1, 1}, {0, 0, 1}});
  SxfAssembly& sheet = AddSheet(D());
  AddFeature(sheet, FillColour(1, 5));
  SxfFillHatchRec hatch{};
  hatch.layer = 4, hatch.b.outer = 1;
  AddFeature(sheet, hatch);
  AddFeature(sheet, FillColour(1, 5));
  SxfExternalHatchRec external{};
  external.layer = 2, external.b.outer = 1;
  AddFeature(sheet, external);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(out.elements.count, 12);
  // An external hatching keeps only its outline, which its hidden boundary leaves unseen.
  EXPECT_EQ(out.elements[10].attr.filled, 0);
  EXPECT_EQ(out.elements[10].attr.lineType, 0);
  EXPECT_EQ(out.elements[1].attr.lineType, 0);  // display flag 0: a filled run of line type 0
  EXPECT_EQ(out.elements[1].attr.fillColor, SxfColorToRgb(5));
  // A hatching is hatched (no pattern line given: "/"), its hidden boundary without a line.
  EXPECT_EQ(out.elements[4].attr.filled, 2);
  EXPECT_EQ(out.elements[4].attr.layer, 3);
  EXPECT_EQ(out.elements[4].attr.lineType, 0);
  // Two copies of one curve: ids and groups of their own.
  EXPECT_NE(out.elements[1].id, out.elements[7].id);
  EXPECT_NE(out.elements[1].attr.groupId, out.elements[7].attr.groupId);
}

TEST_F(SxfImport, SfcPolylineVerticesCarryTheAttributeBlockAndTheCurvesColour) {
  SxfAssembly& curve = AddCurve(D(), 6);
  AddFeature(curve, SxfPolylineRec{3, 2, 1, 1, 4, {0, 1, 2, 3}, {0, 1, 0, 1}});
  SxfAssembly& sheet = AddSheet(D());
  AddFeature(sheet, FillColour(1));
  ASSERT_EQ(Run(true), 0);
  ASSERT_EQ(out.elements.count, 4);
  const std::uint8_t flags[] = {1, 0, 0, 4};
  for (int i = 1; i <= 4; ++i) {
    const ConvEntity& e = out.elements[i];
    EXPECT_EQ(e.geo.vertex.vertexFlag, flags[i - 1]);
    EXPECT_EQ(e.attr.lineColor, SxfColorToRgb(6));
    EXPECT_EQ(e.attr.pen, 1);
    EXPECT_EQ(e.attr.color3Mode, 2);
    EXPECT_EQ(e.attr.opacity, 100);
  }
}

TEST_F(SxfImport, SymbolsBecomeBlocksAreasOrFigures) {
  SxfAssembly& part = AddSymbol(D(), "part", 4);
  AddFeature(part, Line(0, 0, 1, 0));
  AddFeature(part, SxfPolylineRec{1, 1, 1, 1, 1, {0}, {0}});  // one point: no trace anywhere
  SxfAssembly& partial = AddSymbol(D(), "partial", 1);
  AddFeature(partial, Line(0, 0, 1, 0));
  AddFeature(partial, SxfPointMarkerRec{1, 1, 0, 0, 1, 0, 1});
  SxfAssembly& sheet = AddSheet(D());
  AddFeature(sheet, Locate("part", 5, 7));
  AddFeature(sheet, Locate("partial", 20, 30, 0, 0.02, 0.02));
  AddFeature(sheet, Locate("partial", 40, 30, 0, 2, 2));
  AddFeature(sheet, Locate("nothing", 0, 0));

  ASSERT_EQ(Run(false, 1), 0);
  ASSERT_EQ(out.blocks.size(), 1u);
  EXPECT_EQ(out.blocks[0].external, 1);
  EXPECT_EQ(out.blocks[0].name.Str(), "part");
  ASSERT_EQ(out.blockContents.count, 1);
  EXPECT_EQ(out.blockContents[1].blockId, 1);
  ASSERT_EQ(out.elements.count, 1 + 2 + 2);
  const ConvEntity& insert = out.elements[1];
  EXPECT_EQ(insert.kind, ConvKind::Insert);
  EXPECT_EQ(insert.geo.insert.blockRef, 1);
  EXPECT_EQ(insert.geo.insert.x, 5);
  EXPECT_EQ(insert.geo.insert.y, 7);
  // The partial drawing placed twice: two areas, each with its own copy of the figures.
  ASSERT_EQ(out.areaCount, 2);
  EXPECT_EQ(out.areas[1].name.Str(), "partial");
  EXPECT_EQ(out.areas[1].scaleDenominator, 50);
  EXPECT_EQ(out.areas[2].scale, 2);
  // Its frame holds its own origin and the figures; on the sheet its corner lies moved
  // by the placement point, so that the figures stand where the file places them.
  EXPECT_EQ(out.areas[2].originX, out.areas[2].left + 40);
  EXPECT_EQ(out.areas[2].originY, out.areas[2].bottom + 30);
  EXPECT_LE(out.areas[2].left, 0);
  EXPECT_GE(out.areas[2].left + out.areas[2].width, 2);
  EXPECT_EQ(out.elements[2].attr.area, 1);
  EXPECT_EQ(out.elements[4].attr.area, 2);
  EXPECT_EQ(out.elements[4].geo.line.x2, 2);  // moved about the area's own origin
  EXPECT_NE(out.elements[2].id, out.elements[4].id);

  ResetFakeSxf();
  SxfAssembly& again = AddSymbol(D(), "part", 4);
  AddFeature(again, Line(0, 0, 1, 0));
  AddFeature(AddSheet(D()), Locate("part", 5, 7));
  ASSERT_EQ(Run(false, 0), 0);
  EXPECT_TRUE(out.blocks.empty());
  ASSERT_EQ(out.elements.count, 1);
  EXPECT_EQ(out.elements[1].kind, ConvKind::Line);
  EXPECT_EQ(out.elements[1].geo.line.x1, 5);
  EXPECT_EQ(out.elements[1].geo.line.x2, 6);
  EXPECT_EQ(out.elements[1].geo.line.y2, 7);
}

TEST_F(SxfImport, PlacementsInsideDefinitions) {
  // "inner" placed in "outer", turned a quarter; "outer" places itself too.
  SxfAssembly& inner = AddSymbol(D(), "inner", 3);
  SxfArcRec arc{1, 1, 1, 1, 0, 0, 1, 0, 0, 90};
  AddFeature(inner, arc);
  AddFeature(inner, SxfPolylineRec{1, 1, 1, 1, 2, {0, 1}, {0, 0}});
  SxfAssembly& outer = AddSymbol(D(), "outer", 3);
  AddFeature(outer, Locate("inner", 0, 0, 90));
  AddFeature(outer, Locate("outer", 100, 0));
  AddFeature(AddSheet(D()), Locate("outer", 10, 0));
  ASSERT_EQ(Run(false, 0), 0);
  ASSERT_EQ(out.elements.count, 3);
  EXPECT_EQ(out.elements[1].kind, ConvKind::Arc);
  EXPECT_NEAR(out.elements[1].geo.circle.startAngle, Pi / 2, 1e-12);
  EXPECT_NEAR(out.elements[1].geo.circle.endAngle, Pi, 1e-12);
  EXPECT_NEAR(out.elements[1].geo.circle.cx, 10, 1e-12);
  EXPECT_NEAR(out.elements[3].geo.vertex.x, 10, 1e-12);
  EXPECT_NEAR(out.elements[3].geo.vertex.y, 1, 1e-12);
  EXPECT_EQ(out.elements[2].id, out.elements[3].id);

  // As blocks: "outer"'s block holds an insert of "inner"'s.
  RewindFakeSxf();
  ASSERT_EQ(Run(false, 1), 0);
  ASSERT_EQ(out.blocks.size(), 2u);
  ASSERT_GE(out.blockContents.count, 1);
  EXPECT_EQ(out.blockContents[1].kind, ConvKind::Insert);
  EXPECT_EQ(out.blockContents[1].blockId, 2);
  EXPECT_EQ(out.blockContents[1].geo.insert.blockRef, 1);
  EXPECT_NEAR(out.blockContents[1].box.angle, Pi / 2, 1e-12);
}

TEST_F(SxfImport, NestedPlacementsStopAtTheRecordLimit) {
  // Each definition places the one before it twice: 2^30 copies of one line.
  SxfAssembly& first = AddSymbol(D(), "s0", 3);
  AddFeature(first, Line(0, 0, 1, 0));
  for (int i = 1; i <= 30; ++i) {
    const std::string name = "s" + std::to_string(i), before = "s" + std::to_string(i - 1);
    SxfAssembly& s = AddSymbol(D(), name.c_str(), 3);
    AddFeature(s, Locate(before.c_str(), 0, 0));
    AddFeature(s, Locate(before.c_str(), 1, 0));
  }
  AddFeature(AddSheet(D()), Locate("s30", 0, 0));
  // The limit lowered, so the test needs little memory; the entries keep 2,000,000.
  EXPECT_EQ(Run(false, 0, 0, 5000), SxfImportErrLimit);
  EXPECT_EQ(code, SxfImportErrLimit);
  ASSERT_NE(detail, nullptr);
  EXPECT_NE(std::string(detail).find("2,000,000"), std::string::npos);
  ASSERT_NE(message, nullptr);
}

}  // namespace

}  // namespace kvtest::sxf_import_test
