// The import entries of both converter libraries, opened by absolute path as the drawing
// program opens them: SXF files written through our SXF file library, its fixtures and
// the real samples become native drawings that the drawing program's reader opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "app/window/render_scene.h"
#include "support/source_paths.h"
#include "files/kvd_loader.h"
#include "files/kvd_test_support.h"
#include "model/environment/environment_reset.h"
#include "platform/program_path.h"
#include "platform/scratch_folder.h"
#include "platform/shared_library.h"
#include "support/sample_files.h"
#include "support/test_support.h"
#include "sxf_library_support.h"

using namespace kvtest;
using namespace sxflib;

namespace {

using TImportEntry = std::int32_t (*)(const char*, const char*, const char*, unsigned char, unsigned char,
                                      unsigned char, char**, std::int32_t*, char**);

struct TConverter {
  const char* file;
  const char* entry;
  const SxfCalls& (*calls)();
  const char* extension;
};
void PrintTo(const TConverter& C, std::ostream* Out) { *Out << C.file; }

const TConverter Converters[] = {
    {"libsxf202conv.so", "SXFAP202ToKVD", Ap202Calls, "p21"},
    {"libsxfconv.so", "SXFpart21ToKVD", Part21Calls, "sfc"},
};

class SxfImportEntry : public ::testing::TestWithParam<TConverter> {
protected:
  void SetUp() override {
    ResetEnvironmentState();
    ASSERT_TRUE(library.Load(OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::SxfconvFolder) + "/" + GetParam().file)));
    entry = reinterpret_cast<TImportEntry>(library.Symbol(GetParam().entry));
    ASSERT_NE(entry, nullptr);
  }
  std::int32_t Import(const std::string& Sxf, std::uint8_t SymbolMode = 0) {
    message = detail = nullptr;
    code = 12345;
    return entry(Sxf.c_str(), Kvd().c_str(), Dir.Path("~kvdtosxfpat.dat").c_str(), SymbolMode, 0, 0, &message,
                 &code, &detail);
  }
  std::string Kvd() const { return Dir.Path("~temp.kvd"); }
  std::string SxfName() const { return std::string("~temp.") + GetParam().extension; }

  TSharedLibrary library;
  TImportEntry entry = nullptr;
  TScratchFolder Dir;
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 0;
};

// A small drawing of what a drafter draws: lines, a text, a dimension, a filled
// outline and a symbol placed twice.
SxfDrawing SmallDrawing() {
  SxfDrawing d;
  SxfLayerRec layer{};
  CopyText(layer.name, "一般図");
  layer.shown = 1;
  d.layers.push_back(layer);
  SxfPreColourRec red{};
  CopyText(red.name, "red");
  d.preColours.push_back(red);
  SxfWidthRec width{0.25};
  d.widths.push_back(width);
  SxfFontRec font{};
  CopyText(font.name, "ＭＳ 明朝");
  d.fonts.push_back(font);

  d.curves.emplace_back();
  SxfAssembly& curve = d.curves.back();
  curve.type = SxfAssemblyCurve;
  curve.curve = {2, 1, 1, 1};
  curve.features.Add(SxfFeatureRec(SxfPolylineRec{1, 2, 1, 1, 4, {0, 10, 10, 0}, {0, 0, 10, 10}}));
  curve.features.Add(SxfFeatureRec(SxfArcRec{1, 2, 1, 1, 0, 5, 5, 0, 90, 270}));

  d.symbols.emplace_back();
  SxfAssembly& symbol = d.symbols.back();
  symbol.type = SxfAssemblySymbol;
  CopyText(symbol.symbol.name, "mark");
  symbol.symbol.kind = 3;
  symbol.features.Add(SxfFeatureRec(SxfLineRec{1, 2, 1, 1, -1, 0, 1, 0}));
  symbol.features.Add(SxfFeatureRec(SxfCircleRec{1, 2, 1, 1, 0, 0, 1}));

  d.sheets.emplace_back();
  SxfAssembly& sheet = d.sheets.back();
  sheet.type = SxfAssemblySheet;
  CopyText(sheet.sheet.name, "図面");
  sheet.sheet.paperKind = 3;
  sheet.sheet.orientation = 1;
  sheet.features.Add(SxfFeatureRec(SxfLineRec{1, 2, 1, 1, 20, 20, 200, 20}));
  sheet.features.Add(SxfFeatureRec(SxfLineRec{1, 2, 1, 1, 200, 20, 200, 150}));
  SxfTextRec text{};
  text.layer = 1, text.color = 2;
  text.t.font = 1;
  CopyText(text.t.text, "平面図 1:100");
  text.t.x = 30, text.t.y = 160, text.t.height = 5, text.t.width = 5, text.t.basePoint = 1, text.t.direction = 1;
  sheet.features.Add(SxfFeatureRec(text));
  SxfLinearDimRec dim{};
  dim.layer = 1, dim.color = 2, dim.lineType = 1, dim.lineWidth = 1;
  dim.x1 = 20, dim.y1 = 10, dim.x2 = 200, dim.y2 = 10;
  dim.proj1 = {1, 20, 20, 20, 20, 20, 8};
  dim.proj2 = {1, 200, 20, 200, 20, 200, 8};
  dim.arrow1 = {1, 1, 20, 10, 1};
  dim.arrow2 = {1, 1, 200, 10, 1};
  dim.text.flag = 1;
  dim.text.t = text.t;
  CopyText(dim.text.t.text, "180");
  dim.text.t.x = 105, dim.text.t.y = 11;
  sheet.features.Add(SxfFeatureRec(dim));
  SxfFillColourRec fill{};
  fill.layer = 1, fill.color = 3, fill.b.outer = 1;
  sheet.features.Add(SxfFeatureRec(fill));
  for (double x : {60.0, 120.0}) {
    SxfLocateRec p{};
    p.layer = 1;
    CopyText(p.name, "mark");
    p.x = x, p.y = 80, p.scaleX = p.scaleY = 2;
    sheet.features.Add(SxfFeatureRec(p));
  }
  return d;
}

std::map<int, int> KindCounts(const TAry_CadRec& Elements) {
  std::map<int, int> n;
  for (std::int32_t i = 1; i <= Elements.Count(); ++i) ++n[Elements[i].Kind];
  return n;
}

TEST_P(SxfImportEntry, WrittenDrawingOpensInTheDrawingProgram) {
  std::string why;
  const std::string sxf = Dir.Path(SxfName());
  ASSERT_TRUE(WriteThroughCalls(GetParam().calls(), sxf, SmallDrawing(), why)) << why;
  ASSERT_EQ(Import(sxf), 0);
  EXPECT_EQ(message, nullptr);
  TKvdDrawingStore opened;
  TKvdLoadArgs args;
  args.Drawing = opened.Refs();
  ASSERT_EQ(LoadKvdFile(Kvd(), args), 1000);
  EXPECT_EQ(opened.Paper.Width, 420);
  EXPECT_EQ(opened.Paper.Height, 297);
  // 2 lines, a text, the dimension (line, two projection lines, text), 7 outline
  // vertices, and each placement's line and circle.
  const std::map<int, int> kinds = KindCounts(opened.Elements);
  EXPECT_EQ(kinds.at(1), 2 + 3 + 2);
  EXPECT_EQ(kinds.at(2), 2);
  EXPECT_EQ(kinds.at(4), 2);
  EXPECT_EQ(kinds.at(5), 7);

  // With blocks: the symbol is a block placed by two inserts (the drawing program's
  // reader gives each scaled insert a block of its own).
  ASSERT_EQ(Import(sxf, 1), 0);
  TKvdDrawingStore blocks;
  args.Drawing = blocks.Refs();
  ASSERT_EQ(LoadKvdFile(Kvd(), args), 1000);
  EXPECT_EQ(KindCounts(blocks.Elements).at(10), 2);
  EXPECT_GE(blocks.Blocks.size(), 1u);
  EXPECT_EQ(blocks.BlockRecs.Count(), 2 * static_cast<std::int32_t>(blocks.Blocks.size()));
  EXPECT_EQ(KindCounts(blocks.Elements).count(2), 0u);  // the circles stand in the block only
}

// What a drafter sees: the imported drawing painted offscreen at one pixel per
// millimetre shows the lines, the text and the dimension where the file put them.
TEST_P(SxfImportEntry, ImportedDrawingPaints) {
  std::string why;
  const std::string sxf = Dir.Path(SxfName());
  ASSERT_TRUE(WriteThroughCalls(GetParam().calls(), sxf, SmallDrawing(), why)) << why;
  ASSERT_EQ(Import(sxf), 0);
  TKvdDrawingStore opened;
  TKvdLoadArgs args;
  args.Drawing = opened.Refs();
  ASSERT_EQ(LoadKvdFile(Kvd(), args), 1000);
  TRenderScene scene(1.0, 420, 297, 0, 297);
  scene.Pool = opened.StringPool;
  scene.Areas = opened.Areas;
  TDrawingPaintData data;
  data.DrawMode = 3;  // the elements alone, as printed
  data.Elements = &opened.Elements;
  data.Areas = &scene.Areas;
  data.AreaPolys = &scene.AreaPolys;
  data.Blocks = &opened.Blocks;
  data.BlockRecs = &opened.BlockRecs;
  data.Pictures = &scene.Pictures;
  data.Pool = &scene.Pool;
  data.DrawData = &scene.Env;
  data.Paper = &opened.Paper;
  const TPaintOutcome outcome = PaintDrawing(scene.Box, data);
  scene.Canvas.ReleaseDevice();
  EXPECT_EQ(outcome.Failures, 0) << outcome.FirstMessage;
  if (const char* shot = std::getenv("KV_SXF_IMPORT_SHOT")) scene.Image.save(QString::fromUtf8(shot));
  auto lit = [&](int X1, int Y1, int X2, int Y2) { return scene.CountNot(0, X1, 297 - Y2, X2, 297 - Y1); };
  EXPECT_GT(lit(60, 18, 160, 22), 80);    // the line along y = 20
  EXPECT_GT(lit(198, 40, 202, 140), 80);  // the line along x = 200
  EXPECT_GT(lit(60, 8, 160, 10), 80);     // the dimension line at y = 10
  EXPECT_GT(lit(30, 158, 80, 168), 20);   // the text "平面図 1:100"
  EXPECT_GT(lit(102, 10, 115, 17), 5);    // the dimension's value
  EXPECT_EQ(lit(250, 200, 400, 290), 0);  // nothing where the file has nothing
}

TEST_P(SxfImportEntry, FailuresReturnTheLibrarysTextsAndWriteNoFile) {
  EXPECT_EQ(Import(Dir.Path("missing.sxf")), -101);
  EXPECT_EQ(code, -101);
  ASSERT_NE(message, nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_GT(std::strlen(detail), 0u);
  EXPECT_FALSE(Dir.Exists("~temp.kvd"));
  // Bytes that are no SXF file of the build's kind.
  Dir.Put(SxfName(), "ISO-10303-21;\nnot really\n");
  EXPECT_EQ(Import(Dir.Path(SxfName())), -102);
  EXPECT_FALSE(Dir.Exists("~temp.kvd"));
}

TEST_P(SxfImportEntry, FixtureAndRealSamplesImport) {
  ASSERT_EQ(Import(DataPath(std::string("sxf/every_feature.") + GetParam().extension)), 0) << (detail ? detail : "");
  TKvdDrawingStore fixture;
  ASSERT_TRUE(LoadKvd(Kvd(), fixture));
  EXPECT_GT(fixture.Elements.Count(), 10);

  const std::string p21 = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (p21.empty()) GTEST_SKIP() << "no shared samples folder";
  std::vector<std::string> samples;
  if (std::string(GetParam().extension) == "p21")
    samples = {p21};
  else
    for (const char* name : {"trianglelist_sfc-golden-deductions.sfc", "trianglelist_sfc-golden-default.sfc",
                             "trianglelist_sfc-golden-dimvariants.sfc", "trianglelist_testSfc_test.sfc"})
      samples.push_back(SamplePath(std::string("sxf/") + name));
  for (const std::string& s : samples) {
    ASSERT_EQ(Import(s, 0), 0) << s << ": " << (detail ? detail : "");
    TKvdDrawingStore opened;
    TKvdLoadArgs args;
    args.Drawing = opened.Refs();
    ASSERT_EQ(LoadKvdFile(Kvd(), args), 1000) << s;
    const std::map<int, int> kinds = KindCounts(opened.Elements);
    EXPECT_GT(kinds.count(1) ? kinds.at(1) : 0, 30) << s;
    EXPECT_GT(kinds.count(4) ? kinds.at(4) : 0, 0) << s;
    if (s == p21) {
      EXPECT_GT(kinds.at(4), 313);  // the texts, and those of 126 dimensions
      EXPECT_GT(opened.Areas.size(), 1u);  // its partial drawings
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, SxfImportEntry, ::testing::ValuesIn(Converters),
                         [](const ::testing::TestParamInfo<TConverter>& I) {
                           return std::string(I.param.extension);
                         });

}  // namespace
