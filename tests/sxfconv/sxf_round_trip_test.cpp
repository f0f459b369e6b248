// The real drawing through both converter libraries: imported and exported again, by the
// entries alone, the counts of what it holds stay as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "files/kvd_loader.h"
#include "files/kvd_test_support.h"
#include "model/environment/environment_reset.h"
#include "platform/program_path.h"
#include "platform/scratch_folder.h"
#include "platform/shared_library.h"
#include "support/sample_files.h"
#include "support/source_paths.h"
#include "support/test_support.h"
#include "sxf_library_support.h"

using namespace kvtest;
using namespace sxflib;

namespace {

using TImportEntry = std::int32_t (*)(const char*, const char*, const char*, unsigned char, unsigned char,
                                      unsigned char, char**, std::int32_t*, char**);
using TExportEntry = std::int32_t (*)(const char*, const char*, const char*, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, char**, std::int32_t*, char**);

class SxfRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    ResetEnvironmentState();
    const std::string folder = OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::SxfconvFolder));
    ASSERT_TRUE(p21Lib.Load(folder + "/libsxf202conv.so"));
    ASSERT_TRUE(sfcLib.Load(folder + "/libsxfconv.so"));
    importP21 = reinterpret_cast<TImportEntry>(p21Lib.Symbol("SXFAP202ToKVD"));
    exportSfc = reinterpret_cast<TExportEntry>(sfcLib.Symbol("KVDToSXFpart21"));
    exportP21 = reinterpret_cast<TExportEntry>(p21Lib.Symbol("KVDToSXFAP202"));
  }
  TSharedLibrary p21Lib, sfcLib;
  TImportEntry importP21 = nullptr;
  TExportEntry exportSfc = nullptr, exportP21 = nullptr;
  TScratchFolder Dir;
};


// The texts of an opened drawing by their strings: the first record of each.
std::map<std::string, TCadRec> TextsByString(const TKvdDrawingStore& S) {
  std::map<std::string, TCadRec> texts;
  for (std::int32_t i = 1; i <= S.Elements.Count(); ++i) {
    const TCadRec& r = S.Elements[i];
    if (r.Kind != CadKind::Text) continue;
    if (const std::string* t = S.StringPool.Find(r.TextId)) texts.emplace(*t, r);
  }
  return texts;
}

// An SXF text's height opens as the text's height and its width as its width, from
// either file: the real drawing's texts and one another program wrote 5 high, 15 wide.
TEST_F(SxfRoundTrip, TextsOpenWithTheirOwnHeightAndWidth) {
  SxfDrawing d;
  SxfFontRec font{};
  CopyText(font.name, "ＭＳ ゴシック");
  d.fonts.push_back(font);
  SxfLayerRec layer{};
  CopyText(layer.name, "文字");
  layer.shown = 1;
  d.layers.push_back(layer);
  d.sheets.emplace_back();
  d.sheets.back().type = SxfAssemblySheet;
  CopyText(d.sheets.back().sheet.name, "図面1");
  d.sheets.back().sheet.paperKind = 3;
  SxfTextRec text{};
  text.layer = 1, text.color = 1;
  text.t.font = 1;
  CopyText(text.t.text, "ABCDEF");
  text.t.x = 10, text.t.y = 20, text.t.height = 5, text.t.width = 15, text.t.basePoint = 1, text.t.direction = 1;
  d.sheets.back().features.Add(SxfFeatureRec(text));
  std::string why;
  const std::string sfc = Dir.Path("text.sfc");
  ASSERT_TRUE(WriteThroughCalls(Part21Calls(), sfc, d, why)) << why;
  TImportEntry importSfc = reinterpret_cast<TImportEntry>(sfcLib.Symbol("SXFpart21ToKVD"));
  ASSERT_NE(importSfc, nullptr);

  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  struct TCase {
    TImportEntry entry;
    std::string file, text;
    double height, width;
  };
  std::vector<TCase> cases{{importSfc, sfc, "ABCDEF", 5, 15}};
  if (!real.empty()) {
    cases.push_back({importP21, real, "P", 3.5, 1.75});
    // In its partial drawing at 1:10: 35 there, 3.5 on the sheet like the lines around it.
    cases.push_back({importP21, real, "歩道部", 35, 105});
  }
  for (const TCase& c : cases) {
    char* message = nullptr;
    char* detail = nullptr;
    std::int32_t code = 0;
    const std::string kvd = Dir.Path("~temp.kvd");
    ASSERT_EQ(c.entry(c.file.c_str(), kvd.c_str(), "", 0, 0, 0, &message, &code, &detail), 0) << c.file;
    TKvdDrawingStore opened;
    TKvdLoadArgs args;
    args.Drawing = opened.Refs();
    ASSERT_EQ(LoadKvdFile(kvd, args), 1000);
    const auto texts = TextsByString(opened);
    ASSERT_EQ(texts.count(c.text), 1u) << c.text;
    const TCadRec& r = texts.at(c.text);
    // The sizes in the units of the text's drawing area (the sheet's for area 0).
    double ratio = 1;
    const std::size_t area = r.Attr.ParentNo;
    if (area > 0 && area < opened.Areas.size() && opened.Areas[area].Scale != 0)
      ratio = opened.Areas[area].ScaleDen / opened.Areas[area].Scale;
    EXPECT_NEAR(r.Height * ratio, c.height, 1e-9) << c.text;
    EXPECT_NEAR(r.Width * ratio, c.width, 1e-9) << c.text;
  }
}

}  // namespace
