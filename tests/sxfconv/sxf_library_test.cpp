// Our SXF file library through the calls the converters make: the hand-written fixtures
// of both files, the real samples, round trips writer → reader of random records, the
// order and limits of the calls, bad input and a failing write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/sample_files.h"
#include "support/test_support.h"
#include "sxf_library_support.h"
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "sxfconv/sxflib/sxf_session.h"

using namespace kvtest;
using namespace sxflib;

namespace {

// Reads in binary so the comparison is byte for byte. A file that cannot be opened gives an empty
// string, which still differs from the text the caller expects.
std::string Bytes(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces what the file held. Binary mode keeps each \n a single byte, and the stream's
// destructor flushes and closes the file, so a reader may open it as soon as this returns.
void Put(const std::string& Path, const std::string& Text) {
  std::ofstream f(Path, std::ios::binary);
  f << Text;
}

// Returns a reference into the assembly, so the read-back drawing has to outlive it. The check is
// EXPECT because gtest's fatal ASSERT macros cannot be used in a function that returns a value.
template <class R> const R& As(const SxfAssembly& A, std::size_t I) {
  EXPECT_LT(I, A.features.size());
  return A.features.Get<R>(I);
}

// Lists the call names in record order, so one comparison with a list of names checks the number
// of features, their kinds and their order together. The names are spelled as WriteFeature takes
// them.
std::vector<std::string> Kinds(const SxfAssembly& A) {
  std::vector<std::string> k;
  for (std::size_t i = 0; i < A.features.size(); ++i) k.push_back(KindInfo(A.features.Kind(i)).callName);
  return k;
}

// gtest builds a new fixture object for each test, so each test has its own temporary folder,
// removed with its files when the test ends.
class SxfLibraryTest : public ::testing::Test {
protected:
  // Only joins the path and creates nothing. Asking twice for the same name within one test gives
  // the same file, which the next write replaces.
  std::string Temp(const std::string& Name) { return dir.path().toStdString() + "/" + Name; }
  QTemporaryDir dir;
};

// The hand-written feature comment fixture, call by call as its comments say.
TEST_F(SxfLibraryTest, FeatureCommentFixtureDeliversEveryTableAssemblyAndKind) {
  const SxfReadBack b = ReadThroughCalls(Part21Calls(), DataPath("sxf/every_feature.sfc"));
  // Fatal, because the lines below index into tables that a failed open leaves without records;
  // the detail text then says why the open failed.
  ASSERT_EQ(b.openResult, 0) << b.detail;
  EXPECT_EQ(b.closeResult, 0);
  const SxfDrawing& d = b.drawing;
  // Tables and their codes.
  ASSERT_EQ(d.layers.size(), 2u);
  EXPECT_EQ(FieldText(d.layers[0].name), "基準線");
  EXPECT_EQ(d.layers[1].shown, 0);
  // The index into codes is the table type that ReadTable and WriteTable take: 1 layers, 2
  // predefined colours, 3 user colours, 4 predefined line types, 5 user line types, 6 widths, 7
  // fonts. Layer codes count from 1 in the order of the file.
  EXPECT_EQ(b.codes[1], (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(b.codes[2], (std::vector<std::int32_t>{2, 8}));
  // User colours are numbered after the 16 predefined ones, so the first is 17 whatever number of
  // predefined colours the file declares; here it declares two, with codes 2 and 8.
  EXPECT_EQ(b.codes[3], (std::vector<std::int32_t>{17}));
  EXPECT_EQ(d.userColours[0].blue, 30);
  EXPECT_EQ(b.codes[4], (std::vector<std::int32_t>{8}));
  EXPECT_EQ(b.codes[5], (std::vector<std::int32_t>{17}));
  ASSERT_EQ(d.userLineTypes[0].segments, 4);
  EXPECT_EQ(d.userLineTypes[0].pitch[2], 0.25);
  // One table holds both sorts of width: a standard one keeps its fixed code, here 3, and user
  // widths count from 11.
  EXPECT_EQ(b.codes[6], (std::vector<std::int32_t>{3, 11}));
  EXPECT_EQ(b.codes[7], (std::vector<std::int32_t>{1}));
  EXPECT_EQ(FieldText(d.fonts[0].name), "ＭＳ ゴシック");
  // Composite curves, with the codes fills name them by.
  ASSERT_EQ(d.curves.size(), 2u);
  // A curve's code is its position counted from 1, so code 1 is curves[0] and code 2 is curves[1].
  // The outer and holes values of the fills below are these codes, not indices.
  EXPECT_EQ(b.curveCodes, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Kinds(d.curves[0]), (std::vector<std::string>{"ARC", "POLYLINE"}));
  EXPECT_EQ(d.curves[0].curve.lineType, 8);
  EXPECT_EQ(d.curves[1].curve.visible, 0);
  EXPECT_EQ(As<SxfSplineRec>(d.curves[1], 1).closed, 0);  // file flag 1: open
  EXPECT_EQ(As<SxfEllipseArcRec>(d.curves[1], 0).rotation, 30.0);
  // Symbols: the part with its fill, the group placing the part.
  ASSERT_EQ(d.symbols.size(), 2u);
  EXPECT_EQ(FieldText(d.symbols[0].symbol.name), "部品A");
  EXPECT_EQ(d.symbols[0].symbol.kind, 4);
  EXPECT_EQ(As<SxfFillColourRec>(d.symbols[0], 1).b.outer, 1);
  // A placement refers to its figure by name and not by code. The second figure holds a placement
  // of the first, which tests nesting one level deep.
  const auto& inner = As<SxfLocateRec>(d.symbols[1], 0);
  EXPECT_EQ(FieldText(inner.name), "部品A");
  EXPECT_EQ(inner.angle, 90.0);
  EXPECT_EQ(inner.scaleY, 0.5);
  // The sheet, its elements in file order.
  ASSERT_EQ(d.sheets.size(), 1u);
  const SxfAssembly& s = d.sheets[0];
  EXPECT_EQ(FieldText(s.sheet.name), "全体図");
  EXPECT_EQ(s.sheet.paperKind, 1);
  EXPECT_EQ(s.sheet.orientation, 1);
  // The positions in this list are the indices that the As calls below use. An element added to
  // the fixture in the middle shifts all indices after it.
  EXPECT_EQ(Kinds(s), (std::vector<std::string>{
                          "POINT_MARKER", "LINE", "CIRCLE", "ARC", "ELLIPSE", "ELLIPSE_ARC", "POLYLINE", "SPLINE", "TEXT",
                          "LABEL", "BALLOON", "LINEAR_DIMENSION", "ANGULAR_DIMENSION", "RADIUS_DIMENSION",
                          "DIAMETER_DIMENSION", "FILL_AREA_STYLE_HATCHING", "FILL_AREA_STYLE_TILES",
                          "EXTERNALLY_DEFINED_HATCH", "SFIG_LOCATE", "EXTERNALLY_DEFINED_SYMBOL"}));
  EXPECT_EQ(As<SxfPointMarkerRec>(s, 0).marker, 5);
  const auto& line = As<SxfLineRec>(s, 1);
  EXPECT_EQ(line.lineType, 17);
  EXPECT_EQ(line.lineWidth, 11);
  EXPECT_EQ(line.y2, 4.0);
  EXPECT_EQ(As<SxfArcRec>(s, 3).direction, 1);
  EXPECT_EQ(As<SxfSplineRec>(s, 7).closed, 1);  // file flag 0: closed
  EXPECT_EQ(As<SxfSplineRec>(s, 7).y[4], -1.0);
  const auto& text = As<SxfTextRec>(s, 8);
  // In Shift-JIS both ソ and 表 end in the byte 0x5C, the backslash, and the text also holds a real
  // backslash and quotes. A reader that looked for escapes byte by byte would cut or change this
  // text.
  EXPECT_EQ(FieldText(text.t.text), "ソ表示\\'A'");
  EXPECT_EQ(text.t.slant, 15.0);
  EXPECT_EQ(text.t.basePoint, 5);
  EXPECT_EQ(FieldText(As<SxfLabelRec>(s, 9).text.t.text), "引出");
  EXPECT_EQ(As<SxfBalloonRec>(s, 10).radius, 3.0);
  const auto& lin = As<SxfLinearDimRec>(s, 11);
  EXPECT_EQ(lin.proj2.x2, 100.0);
  EXPECT_EQ(lin.arrow2.side, 2);
  EXPECT_EQ(FieldText(lin.text.t.text), "100");
  EXPECT_EQ(As<SxfAngularDimRec>(s, 12).proj2.flag, 2);
  EXPECT_EQ(As<SxfRadiusDimRec>(s, 13).arrow.code, 9);
  EXPECT_EQ(As<SxfDiameterDimRec>(s, 14).text.t.font, -1);
  const auto& hatch = As<SxfFillHatchRec>(s, 15);
  // Fatal, since the next lines look at the second hatch line, which has to exist.
  ASSERT_EQ(hatch.count, 2);
  EXPECT_EQ(hatch.lines[1].angle, 135.0);
  EXPECT_EQ(hatch.lines[1].lineWidth, 3);
  // Hole 2 is the curve code of curves[1], the one read above with visible 0; an invisible curve
  // can still bound a fill.
  EXPECT_EQ(hatch.b.holes, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(FieldText(As<SxfFillTilesRec>(s, 16).name), "タイル");
  EXPECT_EQ(FieldText(As<SxfExternalHatchRec>(s, 17).name), "JIS_ANSI31");
  EXPECT_EQ(As<SxfLocateRec>(s, 18).x, 100.0);
  EXPECT_EQ(As<SxfExternalSymbolRec>(s, 19).scale, 2.0);
  // Elements that the reader skips leave a warning in the session, so an empty list shows that
  // nothing in the fixture was passed over.
  EXPECT_TRUE(Part21Session().Warnings().empty());
}

// The hand-written AP202 fixture, call by call as its comments say.
TEST_F(SxfLibraryTest, Ap202FixtureDeliversEveryTableAssemblyAndKind) {
  const SxfReadBack b = ReadThroughCalls(Ap202Calls(), DataPath("sxf/every_feature.p21"));
  ASSERT_EQ(b.openResult, 0) << b.detail;
  EXPECT_EQ(b.closeResult, 0);
  const SxfDrawing& d = b.drawing;
  EXPECT_EQ(b.codes[2], (std::vector<std::int32_t>{2, 8}));
  ASSERT_EQ(d.userColours.size(), 1u);
  EXPECT_EQ(d.userColours[0].green, 102);
  EXPECT_EQ(b.codes[4], (std::vector<std::int32_t>{8}));
  ASSERT_EQ(d.userLineTypes.size(), 1u);
  // A flattened value starts with its type: t for text, i for an integer, r for a real. Here the
  // name is followed by the segment count 4 and then exactly four pitches.
  EXPECT_EQ(FlattenRecord(d.userLineTypes[0]),
            (std::vector<std::string>{"t点点", "i4", "r1.5", "r0.5", "r0.25", "r0.5"}));
  EXPECT_EQ(b.codes[6], (std::vector<std::int32_t>{3, 11}));
  ASSERT_EQ(d.layers.size(), 2u);
  EXPECT_EQ(FieldText(d.layers[1].name), "隠し");
  EXPECT_EQ(d.layers[0].shown, 1);
  EXPECT_EQ(d.layers[1].shown, 0);
  ASSERT_EQ(d.curves.size(), 2u);
  EXPECT_EQ(Kinds(d.curves[0]), (std::vector<std::string>{"ARC", "POLYLINE"}));
  // The values are colour 2, line type 8, width 3 and visible 1. The first three are codes from
  // the tables checked above.
  EXPECT_EQ(FlattenRecord(d.curves[0].curve), (std::vector<std::string>{"i2", "i8", "i3", "i1"}));
  EXPECT_EQ(d.curves[1].curve.visible, 0);
  EXPECT_EQ(d.curves[1].curve.color, 17);
  EXPECT_EQ(As<SxfSplineRec>(d.curves[1], 0).closed, 1);
  // Angles are compared with NEAR because this file holds radians and the reader turns them into
  // degrees, which need not give back exactly 180. Lengths and codes are compared exactly.
  EXPECT_NEAR(As<SxfArcRec>(d.curves[0], 0).endAngle, 180.0, 1e-12);
  ASSERT_EQ(d.symbols.size(), 2u);
  EXPECT_EQ(FieldText(d.symbols[0].symbol.name), "部品A");
  EXPECT_EQ(d.symbols[0].symbol.kind, 4);
  EXPECT_EQ(d.symbols[1].symbol.kind, 3);
  EXPECT_EQ(Kinds(d.symbols[0]), (std::vector<std::string>{"LINE", "FILL_AREA_STYLE_COLOUR"}));
  EXPECT_EQ(As<SxfLineRec>(d.symbols[0], 0).layer, 1);
  EXPECT_EQ(As<SxfFillColourRec>(d.symbols[0], 1).color, 17);
  EXPECT_EQ(As<SxfFillColourRec>(d.symbols[0], 1).b.outer, 1);
  const auto& inner = As<SxfLocateRec>(d.symbols[1], 0);
  EXPECT_EQ(FieldText(inner.name), "部品A");
  EXPECT_NEAR(inner.angle, 90.0, 1e-12);
  EXPECT_EQ(inner.scaleX, 2.0);
  // Layer codes start at 1, so 0 names no layer: this placement inside a figure stands on none,
  // while the line in the first figure has layer 1.
  EXPECT_EQ(inner.layer, 0);
  ASSERT_EQ(d.sheets.size(), 1u);
  const SxfAssembly& s = d.sheets[0];
  EXPECT_EQ(FieldText(s.sheet.name), "全体図");
  EXPECT_EQ(s.sheet.paperKind, 1);
  EXPECT_EQ(s.sheet.orientation, 1);
  EXPECT_EQ(Kinds(s), (std::vector<std::string>{
                          "POINT_MARKER", "LINE", "CIRCLE", "ARC", "ELLIPSE", "ELLIPSE_ARC", "POLYLINE", "SPLINE", "TEXT",
                          "LABEL", "BALLOON", "LINEAR_DIMENSION", "ANGULAR_DIMENSION", "RADIUS_DIMENSION",
                          "DIAMETER_DIMENSION", "FILL_AREA_STYLE_HATCHING", "FILL_AREA_STYLE_TILES",
                          "EXTERNALLY_DEFINED_HATCH", "SFIG_LOCATE", "EXTERNALLY_DEFINED_SYMBOL"}));
  const auto& marker = As<SxfPointMarkerRec>(s, 0);
  EXPECT_EQ(marker.marker, 5);
  EXPECT_NEAR(marker.rotation, 45.0, 1e-12);
  EXPECT_EQ(marker.color, 2);
  const auto& line = As<SxfLineRec>(s, 1);
  // In order: layer 1, colour 8, line type 17, width 11, then x1, y1, x2 and y2. Line type 17 and
  // width 11 are the first user entries of their tables, so this also checks that features find
  // user-defined entries.
  EXPECT_EQ(FlattenRecord(line), (std::vector<std::string>{"i1", "i8", "i17", "i11", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(As<SxfCircleRec>(s, 2).layer, 2);
  EXPECT_EQ(As<SxfArcRec>(s, 3).direction, 1);
  EXPECT_NEAR(As<SxfArcRec>(s, 3).endAngle, 120.0, 1e-12);
  EXPECT_NEAR(As<SxfEllipseRec>(s, 4).rotation, 90.0, 1e-12);
  EXPECT_EQ(As<SxfPolylineRec>(s, 6).number, 3);
  EXPECT_EQ(As<SxfSplineRec>(s, 7).closed, 0);
  const auto& text = As<SxfTextRec>(s, 8);
  EXPECT_EQ(FieldText(text.t.text), "ソ表示\\'A'");
  EXPECT_EQ(text.t.basePoint, 1);
  EXPECT_EQ(text.t.font, 1);
  EXPECT_EQ(text.t.width, 12.0);
  EXPECT_EQ(text.t.spacing, 0.5);
  // The position is computed, since text anchors are moved in this form, and so it gets a
  // tolerance. The width and spacing above are compared exactly.
  EXPECT_NEAR(text.t.x, 10.0, 1e-12);
  EXPECT_NEAR(text.t.y, 20.0, 1e-12);
  const auto& label = As<SxfLabelRec>(s, 9);
  EXPECT_EQ(label.number, 3);
  EXPECT_EQ(label.arrowCode, 6);
  EXPECT_EQ(FieldText(label.text.t.text), "引出");
  const auto& balloon = As<SxfBalloonRec>(s, 10);
  EXPECT_EQ(balloon.radius, 3.0);
  // Flag 0 means that the balloon carries no text. The round trip test counts texts by this same
  // flag.
  EXPECT_EQ(balloon.text.flag, 0);
  const auto& lin = As<SxfLinearDimRec>(s, 11);
  // Only the second projection line and the second arrow are set, so a reader that swapped the two
  // sides of the dimension would fail here.
  EXPECT_EQ(lin.proj1.flag, 0);
  EXPECT_EQ(lin.proj2.flag, 1);
  EXPECT_EQ(lin.proj2.y2, 12.0);
  EXPECT_EQ(lin.arrow1.code, 0);
  EXPECT_EQ(lin.arrow2.code, 9);
  EXPECT_EQ(lin.arrow2.side, 2);
  EXPECT_EQ(FieldText(lin.text.t.text), "100");
  EXPECT_EQ(As<SxfAngularDimRec>(s, 12).radius, 5.0);
  EXPECT_EQ(As<SxfRadiusDimRec>(s, 13).x2, 3.0);
  EXPECT_EQ(As<SxfDiameterDimRec>(s, 14).x2, 100.0);
  const auto& hatch = As<SxfFillHatchRec>(s, 15);
  ASSERT_EQ(hatch.count, 1);
  EXPECT_EQ(hatch.lines[0].spacing, 5.0);
  EXPECT_NEAR(hatch.lines[0].angle, 45.0, 1e-12);
  EXPECT_EQ(hatch.b.holes, (std::vector<std::int32_t>{2}));
  const auto& tiles = As<SxfFillTilesRec>(s, 16);
  EXPECT_EQ(FieldText(tiles.name), "タイル");
  EXPECT_NEAR(tiles.vector2Angle, 90.0, 1e-12);
  EXPECT_EQ(tiles.vector2Length, 10.0);
  EXPECT_EQ(FieldText(As<SxfExternalHatchRec>(s, 17).name), "JIS_ANSI31");
  EXPECT_EQ(FieldText(As<SxfLocateRec>(s, 18).name), "グループ");
  const auto& symbol = As<SxfExternalSymbolRec>(s, 19);
  EXPECT_EQ(FieldText(symbol.name), "方位記号");
  EXPECT_EQ(symbol.colorFlag, 1);
  EXPECT_EQ(symbol.color, 2);
  EXPECT_EQ(symbol.scale, 2.0);
}

// Reads the real samples: every feature comment file opens or fails with a message
// naming a line; the AP202 drawing gives its counts.
TEST_F(SxfLibraryTest, RealSamplesRead) {
  // This one file stands for the whole samples folder: an empty path means the folder is not
  // there, and the test is skipped instead of failing on a machine without it.
  const std::string p21 = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (p21.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  for (const char* name : {"trianglelist_sfc-golden-deductions.sfc", "trianglelist_sfc-golden-default.sfc",
                           "trianglelist_sfc-golden-dimvariants.sfc", "trianglelist_testSfc_test.sfc"}) {
    const SxfReadBack b = ReadThroughCalls(Part21Calls(), SamplePath(std::string("sxf/") + name));
    // Each of the listed files has to open. The check is fatal, so the first that does not ends
    // the test before the AP202 drawing is read.
    ASSERT_EQ(b.openResult, 0) << name << ": " << b.detail;
    // The figures form one partial drawing, placed once on the sheet; the writer's
    // non-standard face fills are skipped with a warning.
    ASSERT_EQ(b.drawing.sheets.size(), 1u) << name;
    EXPECT_EQ(b.drawing.layers.size(), 1u) << name;
    ASSERT_EQ(b.drawing.symbols.size(), 1u) << name;
    EXPECT_GT(b.drawing.symbols[0].features.size(), 30u) << name;
    EXPECT_EQ(Kinds(b.drawing.sheets[0]), std::vector<std::string>{"SFIG_LOCATE"}) << name;
  }
  const SxfReadBack b = ReadThroughCalls(Ap202Calls(), p21);
  ASSERT_EQ(b.openResult, 0) << b.detail;
  // Counts by call name over figures and sheets together; the elements of composite curves are
  // left out. Looking up a kind that never occurred gives 0, so a missing kind shows as a wrong
  // count.
  std::map<std::string, int> counts;
  // The list holds pointers, so the loop does not copy the assemblies.
  for (const auto* list : {&b.drawing.symbols, &b.drawing.sheets})
    for (const auto& a : *list)
      for (std::size_t k = 0; k < a.features.size(); ++k) ++counts[KindInfo(a.features.Kind(k)).callName];
  EXPECT_EQ(counts["TEXT"], 313);
  EXPECT_EQ(counts["LINEAR_DIMENSION"], 126);
  EXPECT_EQ(counts["LABEL"], 31);
  EXPECT_EQ(counts["SFIG_LOCATE"], 3);
  EXPECT_GT(counts["LINE"], 100);
  EXPECT_GT(counts["POLYLINE"], 0);
  EXPECT_GT(counts["CIRCLE"] + counts["ARC"], 0);
  EXPECT_EQ(b.drawing.curves.size(), 2u);
  EXPECT_EQ(b.drawing.symbols.size(), 3u);
  EXPECT_EQ(b.drawing.layers.size(), 11u);
  EXPECT_EQ(b.drawing.sheets.at(0).sheet.paperKind, 1);
  EXPECT_EQ(b.drawing.sheets.at(0).sheet.orientation, 1);
  EXPECT_EQ(b.drawing.curves[0].curve.visible, 0);
}

// The real drawing's dimensions and leaders stand on the layers that list their parts,
// and its P21 reading, written as an SFC file and read again, agrees record for record
// with the layers.
TEST_F(SxfLibraryTest, RealDrawingDimensionsAndLabelsKeepTheirLayers) {
  const std::string p21 = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (p21.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  const SxfReadBack b = ReadThroughCalls(Ap202Calls(), p21);
  ASSERT_EQ(b.openResult, 0) << b.detail;
  std::map<std::string, std::map<std::string, int>> onLayer;  // kind, layer name: count
  for (const auto* list : {&b.drawing.symbols, &b.drawing.sheets})
    for (const auto& a : *list)
      for (std::size_t k = 0; k < a.features.size(); ++k) {
        const SxfKind kind = a.features.Kind(k);
        // Other kinds are left out, so the two maps compared below hold dimensions and labels
        // alone.
        if (kind != SxfKind::LinearDim && kind != SxfKind::Label) continue;
        // The visitor has to compile for each record type the list can hold, so a new feature
        // record needs a layer member too.
        const std::int32_t layer = std::visit([](const auto& R) { return R.layer; }, a.features.At(k));
        // Layer codes count from 1, so code 3 is layers[2]. A code without a table entry is not
        // used as an index but becomes a name such as "(0)", which then shows up in the compared
        // map.
        const std::string name = layer >= 1 && layer <= static_cast<std::int32_t>(b.drawing.layers.size())
                                     ? std::string(FieldText(b.drawing.layers[layer - 1].name))
                                     : "(" + std::to_string(layer) + ")";
        ++onLayer[KindInfo(kind).callName][name];
      }
  // Comparing the whole map also rules out strays: one dimension on another layer would add a
  // second key and lower the 126. The totals 126 and 31 are those of the test above.
  EXPECT_EQ(onLayer["LINEAR_DIMENSION"], (std::map<std::string, int>{{"D-STR-DIM", 126}}));
  EXPECT_EQ(onLayer["LABEL"], (std::map<std::string, int>{{"D-STR-HTXT", 31}}));

  const std::string sfc = Temp("real.sfc");
  std::string why;
  // The drawing read from the AP202 file is handed unchanged to the feature comment writer, so the
  // codes one reader gives out must be codes the other writer accepts.
  ASSERT_TRUE(WriteThroughCalls(Part21Calls(), sfc, b.drawing, why)) << why;
  const SxfReadBack c = ReadThroughCalls(Part21Calls(), sfc);
  ASSERT_EQ(c.openResult, 0) << c.detail;
  ASSERT_EQ(c.drawing.layers.size(), b.drawing.layers.size());
  for (std::size_t i = 0; i < b.drawing.layers.size(); ++i)
    EXPECT_EQ(FlattenRecord(c.drawing.layers[i]), FlattenRecord(b.drawing.layers[i]));
  // Each pair holds the same list of both drawings, first from the P21 file and then from the SFC
  // file. The size checks inside come first because one index runs through both.
  for (const auto& [a, z] : {std::pair{&b.drawing.symbols, &c.drawing.symbols}, std::pair{&b.drawing.sheets, &c.drawing.sheets},
                             std::pair{&b.drawing.curves, &c.drawing.curves}}) {
    ASSERT_EQ(a->size(), z->size());
    for (std::size_t i = 0; i < a->size(); ++i) {
      ASSERT_EQ((*a)[i].features.size(), (*z)[i].features.size());
      for (std::size_t k = 0; k < (*a)[i].features.size(); ++k)
        EXPECT_EQ(FirstDifference(Flatten((*a)[i].features.At(k)), Flatten((*z)[i].features.At(k)), 1e-6), "")
            << i << " " << k;
    }
  }
}

// Random records of every kind, written through one build's calls and read back through
// the same build: equal and in order (reals bit for bit in the feature comment file; in
// the AP202 file what it converts, radians and moved text anchors, to 1e-9).
TEST_F(SxfLibraryTest, RoundTripOfRandomRecordsInBothForms) {
  for (const SxfCalls* calls : {&Part21Calls(), &Ap202Calls()}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      // Fixed seeds make a failure repeatable. Three seeds in two forms give six files, and the
      // message of a differing record names the form and the seed.
      std::mt19937 rng(seed);
      SxfDrawing d = RandomDrawing(rng, 2);
      const std::string path = Temp(calls->Form == 1 ? "r.sfc" : "r.p21");
      std::string why;
      ASSERT_TRUE(WriteThroughCalls(*calls, path, d, why)) << why;
      const SxfReadBack b = ReadThroughCalls(*calls, path);
      ASSERT_EQ(b.openResult, 0) << b.detail;
      // Tolerance 0 asks for the same bits, which the feature comment form must keep. The AP202
      // form converts angles and moves text anchors, so its reals get 1e-9.
      const double tol = calls->Form == 1 ? 0 : 1e-9;
      // This has to come after the write: the writer gets the full random records, and only the
      // expected values are then reduced to what the AP202 reader can return. Done earlier, it
      // would hide how the writer treats the fields the file does not carry.
      if (calls->Form == 2) NormaliseForAp202(d);
      const SxfDrawing& r = b.drawing;
      ASSERT_EQ(r.layers.size(), d.layers.size());
      for (std::size_t i = 0; i < d.layers.size(); ++i)
        EXPECT_EQ(FlattenRecord(r.layers[i]), FlattenRecord(d.layers[i])) << i;
      ASSERT_EQ(r.userLineTypes.size(), d.userLineTypes.size());
      for (std::size_t i = 0; i < d.userLineTypes.size(); ++i)
        EXPECT_EQ(FlattenRecord(r.userLineTypes[i]), FlattenRecord(d.userLineTypes[i]));
      EXPECT_EQ(r.userColours.size(), d.userColours.size());
      EXPECT_EQ(r.widths.size(), d.widths.size());
      // User widths count from 11, so a last code of 12 means that the second user width was
      // delivered last, after the standard ones.
      EXPECT_EQ(b.codes[6].back(), 12);
      ASSERT_EQ(r.curves.size(), d.curves.size());
      ASSERT_EQ(r.symbols.size(), d.symbols.size());
      ASSERT_EQ(r.sheets.size(), 1u);
      // A holds what was read and B what was expected; the sizes of the lists were checked above,
      // as the index runs through both. A failed ASSERT leaves only this lambda, so the calls for
      // the remaining lists still run.
      auto same = [&](const std::vector<SxfAssembly>& A, const std::vector<SxfAssembly>& B, const char* What) {
        for (std::size_t i = 0; i < A.size(); ++i) {
          ASSERT_EQ(A[i].features.size(), B[i].features.size()) << What << i;
          for (std::size_t k = 0; k < A[i].features.size(); ++k) {
            const std::string diff =
                FirstDifference(Flatten(A[i].features.At(k)), Flatten(B[i].features.At(k)), tol);
            EXPECT_EQ(diff, "") << "form " << calls->Form << " seed " << seed << " " << What << i << " feature " << k
                                << " " << KindInfo(B[i].features.Kind(k)).callName;
          }
        }
      };
      same(r.curves, d.curves, "curve ");
      same(r.symbols, d.symbols, "symbol ");
      same(r.sheets, d.sheets, "sheet ");
      // The comparison above covers the features alone; these lines check the assemblies' own
      // records, such as a curve's colour or a figure's name.
      for (std::size_t i = 0; i < d.curves.size(); ++i)
        EXPECT_EQ(FlattenRecord(r.curves[i].curve), FlattenRecord(d.curves[i].curve));
      for (std::size_t i = 0; i < d.symbols.size(); ++i)
        EXPECT_EQ(FlattenRecord(r.symbols[i].symbol), FlattenRecord(d.symbols[i].symbol));
      EXPECT_EQ(FlattenRecord(r.sheets[0].sheet), FlattenRecord(d.sheets[0].sheet));

      // An independent Part 21 reader accepts the file, every reference resolving.
      QProcess py;
      py.start(QStringLiteral("/usr/bin/python3"),
               {QString::fromStdString(::kvtest::SourcePath("tests/tools/p21_check.py")), QString::fromStdString(path)});
      // The output and the exit code are there only once the process has ended. The wait also
      // answers false when the script could not be started or runs longer than 60 seconds.
      ASSERT_TRUE(py.waitForFinished(60000));
      const std::string report = py.readAllStandardOutput().toStdString();
      ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
      if (calls->Form == 1) {
        std::map<std::string, int> expected;
        // Curves count here as well, since their elements are written as features of their own.
        // The key is the keyword in the file, not the call name, because the checker reports what
        // it finds there.
        for (const auto* list : {&d.curves, &d.symbols, &d.sheets})
          for (const auto& a : *list)
            for (std::size_t k = 0; k < a.features.size(); ++k)
              ++expected[KindInfo(a.features.Kind(k)).sfcKeyword];
        for (const auto& [keyword, n] : expected)
          EXPECT_NE(report.find("\"" + keyword + "\": " + std::to_string(n)), std::string::npos) << keyword << report;
      } else {
        // Asked of this form alone: its file has to be plain ASCII, so Japanese text must be
        // written in escapes, while a feature comment file may hold raw Shift-JIS.
        EXPECT_NE(report.find("\"ascii\": true"), std::string::npos);
        // One TEXT_LITERAL_WITH_EXTENT per text and per flagged text of a label, balloon
        // or dimension; one subfigure occurrence per placement.
        std::size_t texts = 0, subfigures = 0;
        for (const auto* list : {&d.symbols, &d.sheets})
          for (const auto& a : *list)
            for (std::size_t k = 0; k < a.features.size(); ++k) {
              const SxfFeatureList& f = a.features;
              if (f.GetIf<SxfTextRec>(k)) ++texts;
              if (f.GetIf<SxfLocateRec>(k)) ++subfigures;
              // A label with flag 1 adds one text and a label with flag 0 adds none. A new record
              // kind that carries text needs a line here, or the expected total falls short of the
              // file's.
              if (auto* r = f.GetIf<SxfLabelRec>(k)) texts += r->text.flag ? 1 : 0;
              if (auto* r = f.GetIf<SxfBalloonRec>(k)) texts += r->text.flag ? 1 : 0;
              if (auto* r = f.GetIf<SxfLinearDimRec>(k)) texts += r->text.flag ? 1 : 0;
              if (auto* r = f.GetIf<SxfAngularDimRec>(k)) texts += r->text.flag ? 1 : 0;
              if (auto* r = f.GetIf<SxfRadiusDimRec>(k)) texts += r->text.flag ? 1 : 0;
              if (auto* r = f.GetIf<SxfDiameterDimRec>(k)) texts += r->text.flag ? 1 : 0;
            }
        EXPECT_NE(report.find("\"TEXT_LITERAL_WITH_EXTENT\": " + std::to_string(texts)), std::string::npos) << report;
        EXPECT_NE(report.find("\"ANNOTATION_SUBFIGURE_OCCURRENCE\": " + std::to_string(subfigures)), std::string::npos)
            << report;
      }
    }
  }
}

// Calls the converters could make in the wrong order, or without a file, answer ≤ 0
// and end every loop; nothing leaks when records are left undeleted.
TEST_F(SxfLibraryTest, CallsOutOfOrderAnswerNothing) {
  for (const SxfCalls* c : {&Part21Calls(), &Ap202Calls()}) {
    int end = 0;
    SxfLayerRec layer{};
    // Starts as a value that is not null, so that the check after ReadAssembly shows the call
    // itself cleared it.
    void* rec = reinterpret_cast<void*>(1);
    char name[64] = "x";
    EXPECT_LE(c->ReadTable(1, &layer, &end), 0);
    EXPECT_NE(end, 0);
    // Reset before the next call: a value left over from the last one would pass the check even if
    // the call never set it. A converter's loop ends on this flag, so a refused read must set it.
    end = 0;
    EXPECT_LE(c->ReadAssembly(1, rec, &end), 0);
    EXPECT_EQ(rec, nullptr);
    EXPECT_NE(end, 0);
    end = 0;
    EXPECT_LE(c->ReadFeature(name, rec, &end), 0);
    EXPECT_NE(end, 0);
    EXPECT_LE(c->WriteTable(1, &layer), 0);
    EXPECT_LT(c->Close(), 0);
    // Open for reading: writing and reading features before an assembly are refused.
    const std::string path = DataPath("sxf/every_feature." + std::string(c->Form == 1 ? "sfc" : "p21"));
    char t[260];
    // The second argument is the mode: 0 opens for reading, and 1, used in the tests below, for
    // writing. The four text arguments share one buffer because the test does not look at them.
    ASSERT_EQ(c->Open(path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, c->Form, t, t, t, t), 0);
    // A second open is refused while a file is open, and it leaves the first one usable: the sheet
    // below is still read from it.
    EXPECT_LT(c->Open(path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, c->Form, t, t, t, t), 0);
    EXPECT_LE(c->WriteTable(1, &layer), 0);
    end = 0;
    EXPECT_LE(c->ReadFeature(name, rec, &end), 0);
    EXPECT_NE(end, 0);
    // A sheet read, two features delivered and kept: the close frees them.
    end = 0;
    ASSERT_GE(c->ReadAssembly(1, rec, &end), 0);
    EXPECT_EQ(end, 0);
    for (int i = 0; i < 2; ++i) ASSERT_GT(c->ReadFeature(name, rec, &end), 0);
    SxfSession& session = c->Form == 1 ? Part21Session() : Ap202Session();
    // Three records are out: the sheet's own and the two features. The test no longer holds
    // pointers to the sheet and the first feature, so only the close can free them.
    EXPECT_EQ(session.Outstanding(), 3u);
    EXPECT_EQ(c->DeleteFeature(name, rec), 1);
    // A second delete of the same record answers 0 and frees nothing more, so the count stays at
    // 2.
    EXPECT_EQ(c->DeleteFeature(name, rec), 0);  // freed already
    EXPECT_EQ(session.Outstanding(), 2u);
    EXPECT_EQ(c->Close(), 0);
    EXPECT_EQ(session.Outstanding(), 0u);
    // The file is closed by now and the path is good, so these two refusals come from the
    // arguments alone: mode 2, then form 3.
    EXPECT_LT(c->Open(path.c_str(), 2, 1e-11, 1e-11, 1e-11, 2, c->Form, t, t, t, t), 0);
    EXPECT_LT(c->Open(path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, 3, t, t, t, t), 0);
  }
}

// The tables' limits: the write past each answers ≤ 0, the ones before it their codes.
TEST_F(SxfLibraryTest, TableWritesAnswerCodesUpToTheirLimits) {
  const SxfCalls& c = Part21Calls();
  char t[260] = "";
  ASSERT_EQ(c.Open(Temp("limits.sfc").c_str(), 1, 1e-11, 1e-11, 1e-11, 2, 1, t, t, t, t), 0);
  struct TCase {
    int type, count, firstCode, lastCode;
  };
  // The last code is the first plus the count less one: 240 user colours from 17 end at 256, 16
  // user line types from 17 end at 32, and 6 user widths from 11 end at 16.
  for (const TCase& k : {TCase{1, 256, 1, 256}, TCase{3, 240, 17, 256}, TCase{5, 16, 17, 32}, TCase{6, 6, 11, 16},
                         TCase{7, 1024, 1, 1024}}) {
    SCOPED_TRACE(k.type);
    for (int i = 0; i < k.count; ++i) {
      SxfLayerRec layer{};
      SxfUserColourRec colour{1, 2, 3};
      // The same colour is written 240 times and must still reach code 256, so equal entries are
      // not merged. The same holds for the line types and the fonts, which do not vary with i
      // either.
      SxfUserLineTypeRec lineType{};
      lineType.segments = 2, lineType.pitch[0] = 1, lineType.pitch[1] = 0.5;
      // Gives 0.3, 0.311, 0.322, 0.333, 0.344 and 0.355. The steps pass by 0.35, a standard width,
      // which would answer its own code 4 instead of a user code.
      SxfWidthRec width{0.3 + i * 0.011};
      SxfFontRec font{};
      CopyText(layer.name, "L" + std::to_string(i));
      // WriteTable sees only a void pointer and trusts the type number, so the record chosen here
      // must be the one that belongs to k.type.
      void* rec = k.type == 1 ? static_cast<void*>(&layer) : k.type == 3 ? static_cast<void*>(&colour)
                            : k.type == 5 ? static_cast<void*>(&lineType) : k.type == 6 ? static_cast<void*>(&width)
                                                                          : static_cast<void*>(&font);
      const int code = c.WriteTable(k.type, rec);
      if (i == 0) {
        EXPECT_EQ(code, k.firstCode);
      }
      if (i == k.count - 1) {
        EXPECT_EQ(code, k.lastCode);
        // One write past the limit, such as a 257th layer, is refused although the record itself
        // was accepted just before.
        EXPECT_LE(c.WriteTable(k.type, rec), 0);
      }
    }
  }
  SxfPreColourRec pre{};
  CopyText(pre.name, "Lavender");
  // A predefined colour is looked up by its name, which gives its fixed code; a name outside that
  // set, as below, is refused.
  EXPECT_EQ(c.WriteTable(2, &pre), 14);
  CopyText(pre.name, "purple");
  EXPECT_LE(c.WriteTable(2, &pre), 0);
  SxfWidthRec standard{0.35};
  // The six user widths are all taken by now, yet a standard width is still accepted because it
  // uses none of their places.
  EXPECT_EQ(c.WriteTable(6, &standard), 4);  // standard widths are no user widths
  SxfUserLineTypeRec odd{};
  odd.segments = 3;
  EXPECT_LE(c.WriteTable(5, &odd), 0);
  // Assemblies and features: a curve write answers the code a fill names; a fill of a
  // curve not written, a line in a curve, a placement of an unknown figure are refused.
  SxfCurveRec curve{1, 1, 1, 1};
  EXPECT_EQ(c.WriteAssembly(3, &curve), 1);
  SxfLineRec line{};
  EXPECT_LE(c.WriteFeature("LINE", &line), 0);
  SxfSheetRec sheet{};
  sheet.paperKind = 3;
  // There is no call that ends an assembly: writing the sheet ends the curve before it, and the
  // features that follow belong to the sheet.
  EXPECT_EQ(c.WriteAssembly(1, &sheet), 1);
  SxfFillColourRec fill{};
  // Only one curve has been written, so code 2 names nothing, while code 1 is accepted below.
  fill.b.outer = 2;
  EXPECT_LE(c.WriteFeature("FILL_AREA_STYLE_COLOUR", &fill), 0);
  fill.b.outer = 1;
  EXPECT_EQ(c.WriteFeature("FILL_AREA_STYLE_COLOUR", &fill), 1);
  SxfLocateRec locate{};
  CopyText(locate.name, "nowhere");
  EXPECT_LE(c.WriteFeature("SFIG_LOCATE", &locate), 0);
  SxfPolylineRec poly{};
  poly.number = 2;
  // The number says two points, but y holds one value. With the lists filled, the next write is
  // refused for the size of 1e16.
  poly.x = {0, 1};
  poly.y = {0};
  EXPECT_LE(c.WriteFeature("POLYLINE", &poly), 0);
  poly.y = {0, 1e16};
  EXPECT_LE(c.WriteFeature("POLYLINE", &poly), 0);
  SxfTextRec text{};
  CopyText(text.t.text, "a*/b");
  EXPECT_LE(c.WriteFeature("TEXT", &text), 0);  // would end the feature comment
  EXPECT_LE(c.WriteFeature("NO_SUCH", &text), 0);
  EXPECT_LE(c.WriteAssembly(1, &sheet), 0);  // one sheet only
  EXPECT_LE(c.WriteFeature("FILL_AREA_STYLE_COLOUR", &fill), 0);  // and nothing open after it
  // The refused calls above do not spoil the file: the close still succeeds.
  EXPECT_EQ(c.Close(), 0);
}

// Damaged input: the open fails with the line named; long texts are cut at a character
// boundary; the wrong form is told apart.
TEST_F(SxfLibraryTest, BadInputFailsTheOpenNamingTheLine) {
  const std::string head =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
      "FILE_NAME('a','',(''),(''),'','','');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n";
  const std::string tail = "ENDSEC;\nEND-ISO-10303-21;\n";
  struct TCase {
    const char* body;
    const char* detail;
  };
  for (const TCase& k : {TCase{"/*SXF\n#10 = line_feature('1','2','3','4','5','6','7')\nSXF*/\n", "9行目"},
                         TCase{"/*SXF\n#10 = polyline_feature('1','1','1','1','3',\n'(0,1)','(0,1)')\nSXF*/\n", "10行目"},
                         TCase{"\n/*SXF\n#10 = line_feature('1','2','3','4','x','6','7','8')\nSXF*/\n", "10行目"},
                         TCase{"/*SXF\n#10 = width_feature('0.1'\nSXF*/\n", "9行目"},
                         TCase{"/*SXF\n#10 = layer_feature(\\'abc,'1')\n", "8行目"},
                         TCase{"/*SXF\n#10 = layer_feature()\nSXF*/\n", "9行目"},
                         TCase{"#10=CARTESIAN_POINT(' ',(0.0,0.0));\n", "AP202"}}) {
    SCOPED_TRACE(k.body);
    const std::string path = Temp("bad.sfc");
    Put(path, head + k.body + tail);
    const SxfReadBack b = ReadThroughCalls(Part21Calls(), path);
    EXPECT_LT(b.openResult, 0);
    EXPECT_NE(b.detail.find(k.detail), std::string::npos) << b.detail;
  }
  // 300 bytes of two-byte characters after one ASCII byte: 255 bytes kept, not 256.
  std::string longText = "a";
  // The leading "a" makes the limit fall between characters: 1 + 127 × 2 = 255. Byte 256 would be
  // the first half of the 128th character, so a cut there would leave a broken one.
  for (int i = 0; i < 150; ++i) longText += "表";
  const std::string path = Temp("long.sfc");
  Put(path, head + "/*SXF\n#10 = text_font_feature(\\'" + longText + "\\')\nSXF*/\n" + tail);
  const SxfReadBack b = ReadThroughCalls(Part21Calls(), path);
  ASSERT_EQ(b.openResult, 0) << b.detail;
  EXPECT_EQ(FieldText(b.drawing.fonts.at(0).name).size(), 255u);
  // The same file, good as feature comments, has to be refused by the AP202 reader.
  EXPECT_EQ(ReadThroughCalls(Ap202Calls(), path).openResult < 0, true);
  EXPECT_LT(ReadThroughCalls(Part21Calls(), Temp("missing.sfc")).openResult, 0);
}

// Strings of feature comments: raw Shift-JIS (trail bytes 0x5C included), the escapes of
// ISO 10303-21 and the tolerant plain and half-closed forms all read as CP932.
TEST_F(SxfLibraryTest, FeatureCommentStringsReadAsCp932) {
  struct TCase {
    const char* written;
    const char* text;
  };
  // In the second case 30BD and 8868 are the UTF-16 codes of ソ and 表. \X\B1 and \S\1 both give ±,
  // the latter as 0x31 + 0x80 = 0xB1. In the half-closed case the last byte of ソ is 0x5C and a
  // quote follows, so a reader working byte by byte would take the pair for the closing \' and
  // lose half the character.
  for (const TCase& k : {TCase{"\\'表ソ\\'", "表ソ"}, TCase{"\\'\\X2\\30BD8868\\X0\\\\'", "ソ表"},
                         TCase{"\\'a\\X\\B1b\\'", "a±b"}, TCase{"\\'\\S\\1\\'", "±"},
                         TCase{"\\'x\\\\y\\'", "x\\y"}, TCase{"'it''s'", "it's"}, TCase{"\\'ソ'", "ソ"},
                         TCase{"\\'\\'", ""}}) {
    SCOPED_TRACE(k.written);
    const std::string path = Temp("s.sfc");
    Put(path, std::string("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n/*SXF\n#10 = text_font_feature(") + k.written +
                  ")\nSXF*/\nENDSEC;\nEND-ISO-10303-21;\n");
    const SxfReadBack b = ReadThroughCalls(Part21Calls(), path);
    ASSERT_EQ(b.openResult, 0) << b.detail;
    // Fatal because fonts[0] is read next. The case with the empty string must also deliver a
    // font, one with an empty name.
    ASSERT_EQ(b.drawing.fonts.size(), 1u);
    EXPECT_EQ(FieldText(b.drawing.fonts[0].name), k.text);
  }
}

// A write that fails at the end leaves the previous file as it was, and the close says so.
TEST_F(SxfLibraryTest, FailedWriteKeepsThePreviousFile) {
  for (const SxfCalls* c : {&Part21Calls(), &Ap202Calls()}) {
    const std::string path = Temp(c->Form == 1 ? "keep.sfc" : "keep.p21");
    Put(path, "previous bytes");
    char t[260] = "";
    ASSERT_EQ(c->Open(path.c_str(), 1, 1e-11, 1e-11, 1e-11, 2, c->Form, t, t, t, t), 0);
    SxfSheetRec sheet{};
    ASSERT_EQ(c->WriteAssembly(1, &sheet), 1);
    // Set only after the open and the sheet have succeeded, so the fault strikes in the close, at
    // the step where the new file would take the old one's place.
    SetAtomicWriteFault(TAtomicWriteFault::Rename);
    const int closed = c->Close();
    // Cleared before the checks, with no ASSERT in between that could leave the test early and let
    // the fault reach later writes.
    SetAtomicWriteFault(TAtomicWriteFault::None);
    EXPECT_LT(closed, 0);
    char *msg = nullptr, *detail = nullptr;
    int code = 0;
    c->PopMsg(msg, &code, detail);
    // The message popped after the close carries the same code that the close answered, so a
    // caller can match the two.
    EXPECT_EQ(code, closed);
    // Fewer than 256 characters, so the text with its terminator fits a buffer of 256 bytes.
    EXPECT_LT(std::strlen(detail), 256u);
    EXPECT_EQ(Bytes(path), "previous bytes");
  }
}

}  // namespace
