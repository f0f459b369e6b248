// The real drawing through both converter libraries: imported and exported again, by the
// entries alone, the counts of what it holds stay as they were.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "files/kvd_loader.h"
#include "files/kvd_test_support.h"
#include "model/environment/environment_reset.h"
#include "platform/file_system.h"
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

// What an SXF file holds, by kind, over every assembly; polyline vertices summed.
struct TCounts {
  std::map<SxfKind, int> kinds;
  long vertices = 0;
  std::map<int, int> perSymbol;
};

TCounts CountFeatures(const SxfDrawing& D) {
  TCounts c;
  auto count = [&](const SxfAssembly& A) {
    for (std::size_t i = 0; i < A.features.size(); ++i) {
      ++c.kinds[A.features.Kind(i)];
      if (const auto* p = A.features.GetIf<SxfPolylineRec>(i)) c.vertices += p->number;
    }
  };
  for (const auto& a : D.curves) count(a);
  for (std::size_t s = 0; s < D.symbols.size(); ++s) {
    count(D.symbols[s]);
    c.perSymbol[static_cast<int>(s) + 1] = static_cast<int>(D.symbols[s].features.size());
  }
  for (const auto& a : D.sheets) count(a);
  return c;
}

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

// Points of the polyline that draws a line end shape of the kind (0: none, a circle or
// a stroke).
int EndShapePoints(std::uint8_t Kind) {
  if ((Kind >= 1 && Kind <= 3) || (Kind >= 11 && Kind <= 13)) return 3;
  if (Kind >= 6 && Kind <= 9) return 5;
  return 0;
}

// A partial drawing placed anywhere, turned and scaled, opens with its figures where the
// file places them, and is written back as a symbol whose placement puts them there
// again in either file: nothing of it is clipped away.
TEST_F(SxfRoundTrip, PartialDrawingsStandWhereTheyArePlaced) {
  TImportEntry importSfc = reinterpret_cast<TImportEntry>(sfcLib.Symbol("SXFpart21ToKVD"));
  struct TCase {
    double x, y, angle, scale;
  };
  const TCase cases[] = {{0, 0, 0, 1}, {100, 50, 0, 1}, {0, 0, 30, 1}, {0, 0, 0, 0.5}, {100, 50, 30, 0.5}, {-40, 7, 250, 2}};
  // The symbol's own points: a polyline's and a line's.
  const std::vector<std::array<double, 2>> local{{0, 40}, {20, 40}, {20, 50}, {5, 5}, {30, 8}};
  for (const TCase& c : cases) {
    const std::string name = std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.angle) + "° ×" +
                             std::to_string(c.scale);
    SxfDrawing d;
    SxfLayerRec layer{};
    CopyText(layer.name, "部分図");
    layer.shown = 1;
    d.layers.push_back(layer);
    d.symbols.emplace_back();
    d.symbols.back().type = SxfAssemblySymbol;
    CopyText(d.symbols.back().symbol.name, "部分図-1");
    d.symbols.back().symbol.kind = 1;
    SxfPolylineRec p{};
    p.layer = p.color = p.lineType = p.lineWidth = 1;
    p.number = 3;
    for (int k = 0; k < 3; ++k) p.x.push_back(local[k][0]), p.y.push_back(local[k][1]);
    d.symbols.back().features.Add(SxfFeatureRec(p));
    d.symbols.back().features.Add(SxfFeatureRec(SxfLineRec{1, 1, 1, 1, 5, 5, 30, 8}));
    d.sheets.emplace_back();
    d.sheets.back().type = SxfAssemblySheet;
    CopyText(d.sheets.back().sheet.name, "図面1");
    d.sheets.back().sheet.paperKind = 3;
    SxfLocateRec at{};
    at.layer = 1;
    CopyText(at.name, "部分図-1");
    at.x = c.x, at.y = c.y, at.angle = c.angle, at.scaleX = at.scaleY = c.scale;
    d.sheets.back().features.Add(SxfFeatureRec(at));
    std::string why;
    const std::string sfc = Dir.Path("placed.sfc"), kvd = Dir.Path("~temp.kvd");
    ASSERT_TRUE(WriteThroughCalls(Part21Calls(), sfc, d, why)) << why;
    // Where the file puts the points on the sheet.
    const double t = c.angle * 3.14159265358979323846 / 180;
    std::vector<std::array<double, 2>> want;
    for (const auto& q : local)
      want.push_back({c.x + c.scale * (q[0] * std::cos(t) - q[1] * std::sin(t)),
                      c.y + c.scale * (q[0] * std::sin(t) + q[1] * std::cos(t))});
    auto expectPoints = [&](const std::vector<std::array<double, 2>>& Got, const std::string& Where) {
      ASSERT_EQ(Got.size(), want.size()) << name << " " << Where;
      for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(Got[k][0], want[k][0], 1e-6) << name << " " << Where << " point " << k;
        EXPECT_NEAR(Got[k][1], want[k][1], 1e-6) << name << " " << Where << " point " << k;
      }
    };

    char* message = nullptr;
    char* detail = nullptr;
    std::int32_t code = 0;
    ASSERT_EQ(importSfc(sfc.c_str(), kvd.c_str(), "", 0, 0, 0, &message, &code, &detail), 0);
    TKvdDrawingStore opened;
    TKvdLoadArgs args;
    args.Drawing = opened.Refs();
    ASSERT_EQ(LoadKvdFile(kvd, args), 1000);
    // The polyline's points, then the line's.
    std::vector<std::array<double, 2>> onSheet, lineEnds;
    for (std::int32_t i = 1; i <= opened.Elements.Count(); ++i) {
      const TCadRec& r = opened.Elements[i];
      ASSERT_EQ(r.Attr.ParentNo, 1) << name;
      const TCadCutArea& a = opened.Areas.at(1);
      const double dx = a.OrgX - a.Left, dy = a.OrgY - a.Bottom;
      if (r.Kind == CadKind::Vertex) onSheet.push_back({r.X + dx, r.Y + dy});
      if (r.Kind == CadKind::Line) lineEnds.push_back({r.X1 + dx, r.Y1 + dy}), lineEnds.push_back({r.X2 + dx, r.Y2 + dy});
    }
    onSheet.insert(onSheet.end(), lineEnds.begin(), lineEnds.end());
    expectPoints(onSheet, "opened");

    for (const auto& [entry, calls] : {std::pair{exportSfc, &Part21Calls()}, std::pair{exportP21, &Ap202Calls()}}) {
      const std::string out = Dir.Path(calls->Form == 1 ? "out.sfc" : "out.p21");
      char mbuf[256] = {}, dbuf[256] = {};
      char* m = mbuf;
      char* dt = dbuf;
      ASSERT_EQ(entry(kvd.c_str(), out.c_str(), "", 0, 0, 0, 0, 1, 1, 3, 3, 1, 0, &m, &code, &dt), 0) << dbuf;
      const SxfReadBack back = ReadThroughCalls(*calls, out);
      ASSERT_EQ(back.openResult, 0) << back.detail;
      ASSERT_EQ(back.drawing.symbols.size(), 1u) << name;
      const SxfLocateRec* placed = nullptr;
      for (std::size_t i = 0; i < back.drawing.sheets.at(0).features.size(); ++i)
        if (const auto* l = back.drawing.sheets[0].features.GetIf<SxfLocateRec>(i)) placed = l;
      ASSERT_NE(placed, nullptr) << name;
      const double u = placed->angle * 3.14159265358979323846 / 180;
      auto place = [&](double X, double Y) {
        return std::array<double, 2>{placed->x + placed->scaleX * (X * std::cos(u) - Y * std::sin(u)),
                                     placed->y + placed->scaleY * (X * std::sin(u) + Y * std::cos(u))};
      };
      std::vector<std::array<double, 2>> written, writtenEnds;
      const SxfFeatureList& f = back.drawing.symbols[0].features;
      for (std::size_t i = 0; i < f.size(); ++i) {
        if (const auto* q = f.GetIf<SxfPolylineRec>(i))
          for (std::int32_t k = 0; k < q->number; ++k) written.push_back(place(q->x[k], q->y[k]));
        if (const auto* l = f.GetIf<SxfLineRec>(i))
          writtenEnds.push_back(place(l->x1, l->y1)), writtenEnds.push_back(place(l->x2, l->y2));
      }
      written.insert(written.end(), writtenEnds.begin(), writtenEnds.end());
      expectPoints(written, out);
    }
  }
}

// A drawing area's figure: its elements (a run of vertices is one) and the end shapes
// of its lines and arcs, which SXF draws as features of their own.
struct TAreaFigure {
  std::string name;
  std::size_t elements = 0;
  long endShapes = 0;
};

TAreaFigure AreaFigure(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, std::uint8_t Area) {
  TAreaFigure f;
  if (Area < Areas.size()) f.name = Areas[Area].Name;
  std::set<std::uint32_t> ids;
  for (std::int32_t i = 1; i <= Elements.Count(); ++i) {
    const TCadRec& r = Elements[i];
    if (r.Attr.ParentNo != Area) continue;
    ids.insert(r.Handle);
    if (r.Kind == CadKind::Line || r.Kind == CadKind::Arc || r.Kind == CadKind::Circle)
      f.endShapes += (r.Edge1 != 0 && r.EdgeSize1 > 0) + (r.Edge2 != 0 && r.EdgeSize2 > 0);
  }
  f.elements = ids.size();
  return f;
}

// The features of the symbol an area became in an SXF file, -1 without one.
long SymbolFeatures(const SxfDrawing& D, const std::string& Name) {
  for (const SxfAssembly& a : D.symbols)
    if (a.symbol.kind == 1 && Name == a.symbol.name) return static_cast<long>(a.features.size());
  return -1;
}

// The real drawing imported and written again by the entries alone, as SFC and as P21,
// and the SFC imported and written once more: every line, text, arc and circle is
// written once, the polylines hold the drawing's vertices and those of the arrowheads
// drawn as polylines, and nothing grows on the second round.
TEST_F(SxfRoundTrip, TheRealDrawingKeepsItsCountsThroughImportAndExport) {
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (real.empty()) GTEST_SKIP() << "no shared samples folder";
  TImportEntry importSfc = reinterpret_cast<TImportEntry>(sfcLib.Symbol("SXFpart21ToKVD"));
  auto import = [&](TImportEntry Entry, const std::string& From, const std::string& Kvd) {
    char* message = nullptr;
    char* detail = nullptr;
    std::int32_t code = 0;
    ASSERT_EQ(Entry(From.c_str(), Kvd.c_str(), "", 0, 0, 0, &message, &code, &detail), 0) << From;
  };
  auto exportTo = [&](TExportEntry Entry, const std::string& Kvd, const std::string& To) {
    char mbuf[256] = {}, dbuf[256] = {};
    char* m = mbuf;
    char* d = dbuf;
    std::int32_t code = 0;
    ASSERT_EQ(Entry(Kvd.c_str(), To.c_str(), "", 0, 0, 0, 0, 0, 1, 3, 3, 0, 0, &m, &code, &d), 0) << dbuf;
  };
  const std::string kvd = Dir.Path("~temp.kvd");
  import(importP21, real, kvd);
  TKvdDrawingStore opened;
  TKvdLoadArgs args;
  args.Drawing = opened.Refs();
  ASSERT_EQ(LoadKvdFile(kvd, args), 1000);
  std::map<int, int> kinds;
  long arrowPoints = 0, shownVertices = 0, outsideHatchVertices = 0;
  for (std::int32_t i = 1; i <= opened.Elements.Count(); ++i) {
    const TCadRec& r = opened.Elements[i];
    ++kinds[r.Kind];
    if (r.Kind == CadKind::Line) arrowPoints += EndShapePoints(r.Edge1) + EndShapePoints(r.Edge2);
    if (r.Kind == CadKind::Vertex && (r.Attr.LStyle != 0 || r.Attr.FillPtn != 0))
      ++shownVertices;
    else if (r.Kind == CadKind::Vertex && r.Attr.LinkNo != 0)
      ++outsideHatchVertices;  // the hidden boundary of the external hatch, written as its curve
  }
  EXPECT_EQ(shownVertices, 1756);
  EXPECT_EQ(outsideHatchVertices, 5);
  EXPECT_EQ(kinds[CadKind::Line], 1023);
  EXPECT_EQ(kinds[CadKind::Text], 460);
  EXPECT_EQ(kinds[CadKind::Arc], 21);
  EXPECT_EQ(kinds[CadKind::Circle], 15);
  // Area 1, the partial drawing '部分図-2' of 279 features, is 388 elements.
  const TAreaFigure area1 = AreaFigure(opened.Elements, opened.Areas, 1);
  EXPECT_EQ(area1.elements, 388u);
  EXPECT_EQ(area1.endShapes, 71);
  const SxfReadBack source = ReadThroughCalls(Ap202Calls(), real);
  ASSERT_EQ(source.openResult, 0) << source.detail;
  EXPECT_EQ(SymbolFeatures(source.drawing, area1.name), 279);
  const std::int64_t sourceBytes = FileSizeOf(real);

  const std::string sfc = Dir.Path("out.sfc"), p21 = Dir.Path("out.p21"), again = Dir.Path("again.sfc");
  exportTo(exportSfc, kvd, sfc);
  exportTo(exportP21, kvd, p21);
  import(importSfc, sfc, Dir.Path("again.kvd"));
  exportTo(exportSfc, Dir.Path("again.kvd"), again);
  TCounts first;
  for (const auto& [file, calls] : {std::pair{sfc, &Part21Calls()}, std::pair{p21, &Ap202Calls()},
                                     std::pair{again, &Part21Calls()}}) {
    const SxfReadBack back = ReadThroughCalls(*calls, file);
    ASSERT_EQ(back.openResult, 0) << file << ": " << back.detail;
    const TCounts c = CountFeatures(back.drawing);
    EXPECT_EQ(c.kinds.count(SxfKind::Line) ? c.kinds.at(SxfKind::Line) : 0, 1023) << file;
    EXPECT_EQ(c.kinds.count(SxfKind::Text) ? c.kinds.at(SxfKind::Text) : 0, 460) << file;
    EXPECT_EQ(c.kinds.count(SxfKind::Arc) ? c.kinds.at(SxfKind::Arc) : 0, 21) << file;
    EXPECT_EQ(c.kinds.count(SxfKind::Circle) ? c.kinds.at(SxfKind::Circle) : 0, 15) << file;
    EXPECT_EQ(c.vertices, shownVertices + outsideHatchVertices + arrowPoints) << file;
    EXPECT_LE(FileSizeOf(file), sourceBytes * 3 / 2) << file;
    // Every element of area 1 written once into the area's symbol, with its end shapes.
    if (file != again) EXPECT_EQ(SymbolFeatures(back.drawing, area1.name), long(area1.elements) + area1.endShapes) << file;
    if (file == sfc) first = c;
    if (file == again) {
      EXPECT_EQ(c.kinds, first.kinds);
      EXPECT_EQ(c.perSymbol, first.perSymbol);
    }
  }
}

// The hatchings of an SXF drawing, in file order: each pattern hatching's lines (start
// point, spacing, angle, then colour, line type and width codes) and each outside hatch's
// name, with the number of features of the composite curve that bounds it.
struct THatchings {
  std::vector<std::vector<std::array<double, 7>>> patterns;
  std::vector<std::string> outside;
  std::vector<std::size_t> boundaries;
};

THatchings HatchingsOf(const SxfDrawing& D) {
  THatchings h;
  auto boundary = [&](std::int32_t Code) {
    return Code >= 1 && Code <= static_cast<std::int32_t>(D.curves.size())
               ? D.curves[static_cast<std::size_t>(Code - 1)].features.size()
               : 0u;
  };
  for (const auto* list : {&D.symbols, &D.sheets})
    for (const SxfAssembly& a : *list)
      for (std::size_t i = 0; i < a.features.size(); ++i) {
        if (const auto* f = a.features.GetIf<SxfFillHatchRec>(i)) {
          h.patterns.emplace_back();
          for (std::int32_t k = 0; k < f->count; ++k) {
            const SxfHatchLine& l = f->lines[k];
            h.patterns.back().push_back({l.startX, l.startY, l.spacing, std::fmod(l.angle + 360, 360.0),
                                         double(l.color), double(l.lineType), double(l.lineWidth)});
          }
          h.boundaries.push_back(boundary(f->b.outer));
        } else if (const auto* e = a.features.GetIf<SxfExternalHatchRec>(i)) {
          h.outside.push_back(e->name);
          h.boundaries.push_back(boundary(e->b.outer));
        }
      }
  return h;
}

void ExpectSameHatchings(const THatchings& Want, const THatchings& Got, const std::string& Name) {
  EXPECT_EQ(Got.outside, Want.outside) << Name;
  EXPECT_EQ(Got.boundaries, Want.boundaries) << Name;
  ASSERT_EQ(Got.patterns.size(), Want.patterns.size()) << Name;
  for (std::size_t p = 0; p < Want.patterns.size(); ++p) {
    ASSERT_EQ(Got.patterns[p].size(), Want.patterns[p].size()) << Name << " hatching " << p;
    for (std::size_t l = 0; l < Want.patterns[p].size(); ++l)
      for (std::size_t k = 0; k < 7; ++k)
        EXPECT_NEAR(Got.patterns[p][l][k], Want.patterns[p][l][k], 1e-9) << Name << " hatching " << p << " line " << l;
  }
}

// Hatchings and full ellipses come back as what they were: the real drawing's hatching of
// three lines 3 apart at 45 degrees and its externally defined hatch 'Area_control', each
// with its composite curve, through import and export in either file, with its symbols
// expanded or kept as blocks, and once more from our own file; a drawing's ellipse as an
// ellipse and its elliptic arc as an elliptic arc.
TEST_F(SxfRoundTrip, HatchingsAndEllipsesSurvive) {
  SxfDrawing d;
  SxfLayerRec layer{};
  CopyText(layer.name, "楕円");
  layer.shown = 1;
  d.layers.push_back(layer);
  d.sheets.emplace_back();
  d.sheets.back().type = SxfAssemblySheet;
  CopyText(d.sheets.back().sheet.name, "図面1");
  d.sheets.back().sheet.paperKind = 3;
  d.sheets.back().features.Add(SxfFeatureRec(SxfEllipseRec{1, 1, 1, 1, 100, 80, 40, 20, 30}));
  d.sheets.back().features.Add(SxfFeatureRec(SxfEllipseArcRec{1, 1, 1, 1, 200, 80, 40, 20, 0, 30, 10, 200}));
  std::string why;
  const std::string small = Dir.Path("ellipse.sfc");
  ASSERT_TRUE(WriteThroughCalls(Part21Calls(), small, d, why)) << why;
  TImportEntry importSfc = reinterpret_cast<TImportEntry>(sfcLib.Symbol("SXFpart21ToKVD"));
  struct TCase {
    TImportEntry entry;
    std::string from;
    unsigned char symbolMode;
  };
  std::vector<TCase> cases{{importSfc, small, 0}};
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  THatchings source;
  if (!real.empty()) {
    const SxfReadBack back = ReadThroughCalls(Ap202Calls(), real);
    ASSERT_EQ(back.openResult, 0) << back.detail;
    source = HatchingsOf(back.drawing);
    ASSERT_EQ(source.patterns.size(), 1u);
    ASSERT_EQ(source.patterns[0].size(), 3u);
    EXPECT_EQ(source.patterns[0][0][2], 3.0);
    EXPECT_NEAR(source.patterns[0][0][3], 45, 1e-9);
    ASSERT_EQ(source.outside, std::vector<std::string>{"Area_control"});
    EXPECT_EQ(back.drawing.curves.size(), 2u);
    cases.push_back({importP21, real, 0});
    cases.push_back({importP21, real, 1});
  }
  auto exportTo = [&](TExportEntry Entry, const std::string& Kvd, const std::string& To, std::int32_t Blocks) {
    char mbuf[256] = {}, dbuf[256] = {};
    char* m = mbuf;
    char* t = dbuf;
    std::int32_t code = 0;
    ASSERT_EQ(Entry(Kvd.c_str(), To.c_str(), "", 0, 0, 0, Blocks, 1, 1, 3, 3, 0, 0, &m, &code, &t), 0) << dbuf;
  };
  for (const TCase& c : cases) {
    char* message = nullptr;
    char* detail = nullptr;
    std::int32_t code = 0;
    const std::string kvd = Dir.Path("~temp.kvd");
    ASSERT_EQ(c.entry(c.from.c_str(), kvd.c_str(), "", c.symbolMode, 0, 0, &message, &code, &detail), 0) << c.from;
    for (const auto& [entry, calls] : {std::pair{exportSfc, &Part21Calls()}, std::pair{exportP21, &Ap202Calls()}}) {
      const std::string out = Dir.Path(calls->Form == 1 ? "out.sfc" : "out.p21");
      exportTo(entry, kvd, out, c.symbolMode);
      const SxfReadBack back = ReadThroughCalls(*calls, out);
      ASSERT_EQ(back.openResult, 0) << back.detail;
      const TCounts n = CountFeatures(back.drawing);
      auto count = [&](SxfKind K) { return n.kinds.count(K) ? n.kinds.at(K) : 0; };
      if (c.from == small) {
        EXPECT_EQ(count(SxfKind::Ellipse), 1) << out;
        EXPECT_EQ(count(SxfKind::EllipseArc), 1) << out;
        const SxfFeatureList& f = back.drawing.sheets.at(0).features;
        for (std::size_t i = 0; i < f.size(); ++i)
          if (const auto* e = f.GetIf<SxfEllipseRec>(i)) {
            EXPECT_NEAR(e->rx, 40, 1e-9);
            EXPECT_NEAR(e->ry, 20, 1e-9);
            EXPECT_NEAR(e->rotation, 30, 1e-9);
          }
        continue;
      }
      const std::string name = out + " blocks " + std::to_string(c.symbolMode);
      ExpectSameHatchings(source, HatchingsOf(back.drawing), name);
      EXPECT_EQ(back.drawing.curves.size(), 2u) << name;
      // Our own file imported and written again keeps them as well.
      const std::string kvd2 = Dir.Path("again.kvd"), again = Dir.Path(calls->Form == 1 ? "again.sfc" : "again.p21");
      TImportEntry own = calls->Form == 1 ? importSfc : importP21;
      ASSERT_EQ(own(out.c_str(), kvd2.c_str(), "", c.symbolMode, 0, 0, &message, &code, &detail), 0) << out;
      exportTo(entry, kvd2, again, c.symbolMode);
      const SxfReadBack second = ReadThroughCalls(*calls, again);
      ASSERT_EQ(second.openResult, 0) << second.detail;
      ExpectSameHatchings(source, HatchingsOf(second.drawing), again);
    }
  }
}

}  // namespace
