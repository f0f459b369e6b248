// SXF files through the main window with the converter libraries the build makes (here,
// where both libraries are built for the tests): the samples open as drawings, and "SXF(sfc)" of save as and "SXF(p21) ﾌｧｲﾙ(&P)" of the
// export menu write files that open again as the same geometry.
#include <QCheckBox>
#include <cmath>
#include <map>
#include <set>

#include "app/app_test_env.h"
#include "support/source_paths.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "components/dialogs/ot_save_dialog.h"
#include "exchange/pdf_sxf/sxf_bridge.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "support/sample_files.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "support/test_support.h"
#include "sxf_library_support.h"

namespace kvtest {
namespace {

class SxfSaveTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    SetSxfConverterBridge(std::make_shared<TSxfLibraryBridge>(
        OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::SxfconvFolder)), [](const std::string& Text, bool Error) {
          CadMessageDlg(Text, Error ? mtError : mtInformation, {mbOK}, 0, nullptr);
        }));
    Start();
  }
  void TearDown() override {
    SetSxfConverterBridge(nullptr);
    TAppTest::TearDown();
  }
  void OpenGiven(const std::string& File) {
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    ::kvtest::SettleEvents();
  }
  // The save dialog answered with a filter (1-based), the two SXF boxes and a name.
  void AnswerSave(int Filter, bool Keep, bool Move, const std::string& OsName) {
    WhenDialogShows<TOtSaveDialog>([this, Filter, Keep, Move, OsName](TOtSaveDialog& D) {
      D.SetFilterIndex(Filter);
      emit D.filterSelected(D.nameFilters()[Filter - 1]);
      Main->SavePanels->CB_SXFScale->setChecked(Keep);
      Main->SavePanels->CB_SXFMove->setChecked(Move);
      TypeFileName(D, QString::fromStdString(OsName));
      D.accept();
    });
  }
  // Kind and main coordinates of each element, in array order.
  static std::vector<std::vector<double>> Geometry(const TFCadMDI& W) {
    std::vector<std::vector<double>> all;
    for (int i = 1; i <= W.Elements.Count(); ++i) {
      const TCadRec& r = W.Elements[i];
      std::vector<double> g{static_cast<double>(r.Kind)};
      switch (r.Kind) {
        case CadKind::Line: g.insert(g.end(), {r.X1, r.Y1, r.X2, r.Y2}); break;
        case CadKind::Circle:
        case CadKind::Arc: g.insert(g.end(), {r.CX, r.CY, r.R}); break;
        case CadKind::Vertex: g.insert(g.end(), {r.X, r.Y}); break;
        case CadKind::Text: g.insert(g.end(), {r.MKX, r.MKY}); break;
        default: break;
      }
      all.push_back(g);
    }
    return all;
  }
  // Every element of A comes back in B in order, within 1e-9; B adds only the end
  // shapes, which SXF draws as polylines, circles and strokes of their own. A line of
  // no length has no feature to be written as.
  static void ExpectReadBack(const std::vector<std::vector<double>>& A, const std::vector<std::vector<double>>& B,
                             const std::string& Name) {
    auto same = [](const std::vector<double>& X, const std::vector<double>& Y) {
      if (X.size() != Y.size()) return false;
      for (std::size_t k = 0; k < X.size(); ++k)
        if (!(std::fabs(X[k] - Y[k]) <= 1e-9)) return false;
      return true;
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i < A.size(); ++i) {
      if (A[i][0] == CadKind::Line && A[i][1] == A[i][3] && A[i][2] == A[i][4]) continue;
      std::size_t k = next;
      while (k < B.size() && !same(A[i], B[k])) ++k;
      ASSERT_LT(k, B.size()) << Name << ": element " << i + 1 << " not read back";
      for (std::size_t extra = next; extra < k; ++extra) {
        const double kind = B[extra][0];
        EXPECT_TRUE(kind == CadKind::Vertex || kind == CadKind::Circle || kind == CadKind::Line) << Name << extra + 1;
      }
      next = k + 1;
    }
  }
};

TEST_F(SxfSaveTest, SamplesOpenAndSaveAsAndExportWriteFilesThatOpenToTheSameGeometry) {
  for (const char* ext : {"sfc", "p21"}) {
    OpenGiven(OsPathToProgramPath(::kvtest::DataPath("sxf/every_feature." + std::string(ext))));
    TFCadMDI* source = Main->GetActiveDrawing();
    ASSERT_NE(source, nullptr);
    ASSERT_GT(source->Elements.Count(), 0) << ext;
    const std::vector<std::vector<double>> expected = Geometry(*source);
    for (bool keep : {false, true})
      for (bool move : {false, true}) {
        const std::vector<TFCadMDI*> ws = Windows();
        for (std::size_t i = 0; i < ws.size(); ++i)
          if (ws[i] == source) Main->ActivateDrawingAt(static_cast<int>(i));
        ::kvtest::SettleEvents();
        ASSERT_EQ(Main->GetActiveDrawing(), source);
        const std::string name = std::string("out") + (keep ? "k" : "") + (move ? "m" : "") + "." + ext;
        ResetMessageBoxTestState();
        if (std::string(ext) == "sfc") {
          AnswerSave(4, keep, move, Files.Os(name));
          Main->PMK_SAVEASClick();
        } else {
          AnswerSave(3, keep, move, Files.Os(name));
          Main->OUTClick(3);
        }
        ASSERT_TRUE(FileExists(Files.Path(name))) << name;
        for (const auto& b : ShownMessageBoxes()) ADD_FAILURE() << b.Request.Text;
        OpenGiven(Files.Path(name));
        ExpectReadBack(expected, Geometry(*Main->GetActiveDrawing()), name);
      }
  }
}


// The share of the figures (lines, circles, arcs, polyline and curve vertices) that
// show on the screen: a pixel other than the background at or next to a point of each.
double ShownFigureShare(TFCadMDI& W, int& Figures) {
  W.DrawArea->resize(1000, 700);
  W.ZoomToExtents();
  W.RepaintViews();
  const QImage& img = W.DrawArea->BackBuffer();
  // The background is what most of the view shows.
  std::map<QRgb, int> colours;
  for (int y = 0; y < img.height(); y += 7)
    for (int x = 0; x < img.width(); x += 7) ++colours[img.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (const auto& c : colours)
    if (c.second > most) most = c.second, background = c.first;
  int shown = 0;
  Figures = 0;
  for (int i = 1; i <= W.Elements.Count(); ++i) {
    const TCadRec& r = W.Elements[i];
    double x, y;
    if (r.Kind == CadKind::Line) x = (r.X1 + r.X2) / 2, y = (r.Y1 + r.Y2) / 2;
    else if (r.Kind == CadKind::Circle || r.Kind == CadKind::Arc) {
      const double ratio = r.FlatRatio == 0 ? 1.0 : r.FlatRatio;
      const double a = (r.SA + r.EA) / 2 + (r.EA < r.SA ? 3.141592653589793 : 0);
      const double lx = r.R * std::cos(a), ly = r.R * ratio * std::sin(a);
      x = r.CX + lx * std::cos(r.Slant) - ly * std::sin(r.Slant);
      y = r.CY + lx * std::sin(r.Slant) + ly * std::cos(r.Slant);
    } else if (r.Kind == CadKind::Vertex) x = r.X, y = r.Y;
    else continue;
    double ox = 0, oy = 0;
    AreaOrigin(r.Attr.ParentNo, ox, oy, W.Areas);
    const int px = W.DrawArea->WorldToLocalX(x + ox), py = W.DrawArea->WorldToLocalY(y + oy);
    if (px < 1 || py < 1 || px + 1 >= img.width() || py + 1 >= img.height()) continue;
    ++Figures;
    bool ink = false;
    for (int dy = -1; dy <= 1 && !ink; ++dy)
      for (int dx = -1; dx <= 1 && !ink; ++dx) ink = img.pixel(px + dx, py + dy) != background;
    shown += ink;
  }
  return Figures > 0 ? double(shown) / Figures : 0;
}

// An opened SXF drawing shows its figures and lets them be picked, as after any other
// open; the layers keep the show and lock states the file gave them.
TEST_F(SxfSaveTest, OpenedDrawingsShowEveryFigure) {
  std::vector<std::string> files{OsPathToProgramPath(::kvtest::DataPath("sxf/figures.sfc"))};
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (!real.empty()) files.push_back(real);
  for (const std::string& f : files) {
    OpenGiven(f);
    TFCadMDI* w = Main->GetActiveDrawing();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->Elements.Count(), 5) << f;
    EXPECT_EQ(w->DrawData.LayerStates[LayerStateVectors], LayerState::ShownEditable) << f;
    EXPECT_EQ(w->DrawData.LayerStates[LayerStateTexts], LayerState::ShownEditable) << f;
    EXPECT_EQ(w->DrawData.LayerStates[0], LayerState::ShownEditable) << f;
    int figures = 0;
    const double share = ShownFigureShare(*w, figures);
    EXPECT_GT(figures, 5) << f;
    EXPECT_GE(share, 0.97) << f << ": " << figures << " figures";
  }
}

// A text saved as SXF keeps its height as the height and its width as the width: a
// DXF text 0.1 high is written 0.1 high in either file.
TEST_F(SxfSaveTest, SavedTextsKeepTheirHeight) {
  const std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n12.5\n20\n7.5\n30\n0.0\n40\n0.1\n1\nABC\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(WriteFileBytes(Files.Path("small.dxf"), dxf.data(), dxf.size()));
  OpenGiven(Files.Path("small.dxf"));
  TFCadMDI* source = Main->GetActiveDrawing();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->Elements.Count(), 1);
  ASSERT_DOUBLE_EQ(source->Elements[1].Height, 0.1);
  AnswerSave(4, false, false, Files.Os("small.sfc"));
  Main->PMK_SAVEASClick();
  AnswerSave(3, false, false, Files.Os("small.p21"));
  Main->OUTClick(3);
  for (const auto& b : ShownMessageBoxes()) ADD_FAILURE() << b.Request.Text;
  for (const SxfCalls* calls : {&Part21Calls(), &Ap202Calls()}) {
    const SxfReadBack back = ReadThroughCalls(*calls, Files.Path(calls->Form == 1 ? "small.sfc" : "small.p21"));
    ASSERT_EQ(back.openResult, 0) << back.detail;
    ASSERT_EQ(back.drawing.sheets.size(), 1u);
    const sxflib::SxfFeatureList& f = back.drawing.sheets[0].features;
    ASSERT_EQ(f.size(), 1u);
    const auto* t = f.GetIf<sxflib::SxfTextRec>(0);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->t.height, 0.1, 1e-9) << calls->Form;
  }
}

// The real drawing opened and saved as SFC through the main window: every line and text
// once, and the polylines with the drawing's vertices and those of its arrowheads.
TEST_F(SxfSaveTest, TheRealDrawingSavedAsSfcKeepsItsCounts) {
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (real.empty()) GTEST_SKIP() << "no shared samples folder";
  OpenGiven(real);
  TFCadMDI* w = Main->GetActiveDrawing();
  ASSERT_NE(w, nullptr);
  long vertices = 0, lines = 0, texts = 0, arrowPoints = 0;
  auto points = [](std::uint8_t K) { return (K >= 1 && K <= 3) || (K >= 11 && K <= 13) ? 3 : K >= 6 && K <= 9 ? 5 : 0; };
  // A hidden element without fill is not written without the hidden-element switch,
  // except the invisible boundary of the external hatch, which goes out as its curve.
  auto shown = [](const TCadRec& R) { return R.Attr.LStyle != 0 || R.Attr.FillPtn != 0 || R.Attr.LinkNo != 0; };
  for (int i = 1; i <= w->Elements.Count(); ++i) {
    const TCadRec& r = w->Elements[i];
    vertices += r.Kind == CadKind::Vertex && shown(r);
    texts += r.Kind == CadKind::Text;
    if (r.Kind == CadKind::Line) ++lines, arrowPoints += points(r.Edge1) + points(r.Edge2);
  }
  // The attribute group becomes a block placed once; its outline is written with the rest.
  for (int i = 1; i <= w->BlockRecs.Count(); ++i)
    vertices += w->BlockRecs[i].Kind == CadKind::Vertex && shown(w->BlockRecs[i]);
  // Area 1, the partial drawing '部分図-2', is 388 elements (a run of vertices is one)
  // with 71 end shapes, each written as a feature of its own.
  std::set<std::uint32_t> area1;
  long area1Shapes = 0;
  for (int i = 1; i <= w->Elements.Count(); ++i) {
    const TCadRec& r = w->Elements[i];
    if (r.Attr.ParentNo != 1) continue;
    area1.insert(r.Handle);
    area1Shapes += (r.Edge1 != 0 && r.EdgeSize1 > 0) + (r.Edge2 != 0 && r.EdgeSize2 > 0);
  }
  EXPECT_EQ(area1.size(), 388u);
  EXPECT_EQ(area1Shapes, 71);
  ASSERT_GE(w->Areas.size(), 2u);
  const std::string area1Name = w->Areas[1].Name;
  AnswerSave(4, false, false, Files.Os("real.sfc"));
  Main->PMK_SAVEASClick();
  for (const auto& b : ShownMessageBoxes()) ADD_FAILURE() << b.Request.Text;
  const SxfReadBack back = ReadThroughCalls(Part21Calls(), Files.Path("real.sfc"));
  ASSERT_EQ(back.openResult, 0) << back.detail;
  long written[3] = {0, 0, 0};
  auto count = [&](const sxflib::SxfAssembly& A) {
    for (std::size_t i = 0; i < A.features.size(); ++i) {
      written[0] += A.features.Kind(i) == sxflib::SxfKind::Line;
      written[1] += A.features.Kind(i) == sxflib::SxfKind::Text;
      if (const auto* p = A.features.GetIf<sxflib::SxfPolylineRec>(i)) written[2] += p->number;
    }
  };
  for (const auto& a : back.drawing.curves) count(a);
  for (const auto& a : back.drawing.symbols) count(a);
  for (const auto& a : back.drawing.sheets) count(a);
  EXPECT_EQ(written[0], lines);
  EXPECT_EQ(written[1], texts);
  EXPECT_EQ(written[2], vertices + arrowPoints);
  EXPECT_LE(FileSizeOf(Files.Path("real.sfc")), FileSizeOf(real) * 3 / 2);
  long area1Features = -1;
  for (const auto& a : back.drawing.symbols)
    if (a.symbol.kind == 1 && area1Name == a.symbol.name) area1Features = static_cast<long>(a.features.size());
  EXPECT_EQ(area1Features, 388 + 71);
}

// A full ellipse opened and saved again is a full ellipse, the real drawing's hatching a
// hatching of its own lines and its externally defined hatch the same, through the main
// window.
TEST_F(SxfSaveTest, EllipsesAndHatchingsSurviveOpenAndSave) {
  sxflib::SxfDrawing d;
  sxflib::SxfLayerRec layer{};
  sxflib::CopyText(layer.name, "楕円");
  layer.shown = 1;
  d.layers.push_back(layer);
  d.sheets.emplace_back();
  d.sheets.back().type = sxflib::SxfAssemblySheet;
  d.sheets.back().sheet.paperKind = 3;
  d.sheets.back().features.Add(sxflib::SxfFeatureRec(sxflib::SxfEllipseRec{1, 1, 1, 1, 100, 80, 40, 20, 30}));
  std::string why;
  ASSERT_TRUE(WriteThroughCalls(Part21Calls(), Files.Path("ellipse.sfc"), d, why)) << why;
  std::vector<std::pair<std::string, sxflib::SxfKind>> cases{{Files.Path("ellipse.sfc"), sxflib::SxfKind::Ellipse}};
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (!real.empty()) cases.push_back({real, sxflib::SxfKind::FillHatch});
  for (const auto& [file, kind] : cases) {
    OpenGiven(file);
    const std::string saved = "again" + std::to_string(static_cast<int>(kind)) + ".sfc";
    AnswerSave(4, false, false, Files.Os(saved));
    Main->PMK_SAVEASClick();
    for (const auto& b : ShownMessageBoxes()) ADD_FAILURE() << b.Request.Text;
    const SxfReadBack back = ReadThroughCalls(Part21Calls(), Files.Path(saved));
    ASSERT_EQ(back.openResult, 0) << back.detail;
    int n = 0;
    std::vector<std::string> outside;
    for (const auto* list : {&back.drawing.symbols, &back.drawing.sheets})
      for (const auto& a : *list)
        for (std::size_t i = 0; i < a.features.size(); ++i) {
          n += a.features.Kind(i) == kind;
          if (const auto* e = a.features.GetIf<sxflib::SxfExternalHatchRec>(i)) outside.push_back(e->name);
          const auto* h = a.features.GetIf<sxflib::SxfFillHatchRec>(i);
          if (!h) continue;
          // Its three lines 3 apart at 45 degrees, each from its own start point.
          ASSERT_EQ(h->count, 3) << file;
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(h->lines[k].spacing, 3, 1e-9) << file;
            EXPECT_NEAR(h->lines[k].angle, 45, 1e-9) << file;
          }
          EXPECT_NEAR(h->lines[0].startX, 376.791865, 1e-9) << file;
          EXPECT_NEAR(h->lines[2].startY, 453.858788, 1e-9) << file;
        }
    EXPECT_EQ(n, 1) << file;
    if (kind == sxflib::SxfKind::FillHatch) EXPECT_EQ(outside, std::vector<std::string>{"Area_control"}) << file;
  }
}

// The real drawing's hatching follows its boundary when that is moved in the drawing and
// gives way to the boundary's new fill when that is changed: saved as SFC, its lines
// start moved with it, 3 apart at 45 degrees, or the area is a colour fill.
TEST_F(SxfSaveTest, AHatchingFollowsItsEditedBoundary) {
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (real.empty()) GTEST_SKIP() << "no shared samples folder";
  const SxfReadBack source = ReadThroughCalls(Ap202Calls(), real);
  ASSERT_EQ(source.openResult, 0) << source.detail;
  const sxflib::SxfFillHatchRec* original = nullptr;
  for (const auto& a : source.drawing.sheets)
    for (std::size_t i = 0; i < a.features.size(); ++i)
      if (const auto* h = a.features.GetIf<sxflib::SxfFillHatchRec>(i)) original = h;
  ASSERT_NE(original, nullptr);
  struct TCase {
    const char* name;
    double dx, dy;
    std::uint8_t fill;  // 0: as it is
  };
  for (const TCase& c : {TCase{"moved", 10, 5, 0}, TCase{"filled", 0, 0, FillPattern::Solid}}) {
    OpenGiven(real);
    TFCadMDI* w = Main->GetActiveDrawing();
    ASSERT_NE(w, nullptr);
    int edited = 0;
    for (int i = 1; i <= w->Elements.Count(); ++i) {
      TCadRec& r = w->Elements[i];
      if (r.Kind != CadKind::Vertex || r.Attr.LinkNo == 0 || r.Attr.FillPtn < 2 || r.Attr.FillPtn > 7) continue;
      for (double* x : {&r.X, &r.InX, &r.OutX}) *x += c.dx;
      for (double* y : {&r.Y, &r.InY, &r.OutY}) *y += c.dy;
      if (c.fill) r.Attr.FillPtn = c.fill;
      ++edited;
    }
    EXPECT_EQ(edited, 16) << c.name;
    const std::string saved = std::string(c.name) + ".sfc";
    AnswerSave(4, false, false, Files.Os(saved));
    Main->PMK_SAVEASClick();
    for (const auto& b : ShownMessageBoxes()) ADD_FAILURE() << b.Request.Text;
    const SxfReadBack back = ReadThroughCalls(Part21Calls(), Files.Path(saved));
    ASSERT_EQ(back.openResult, 0) << back.detail;
    std::vector<const sxflib::SxfFillHatchRec*> hatchings;
    int colourFills = 0;
    for (const auto& a : back.drawing.sheets)
      for (std::size_t i = 0; i < a.features.size(); ++i) {
        if (const auto* h = a.features.GetIf<sxflib::SxfFillHatchRec>(i)) hatchings.push_back(h);
        colourFills += a.features.Kind(i) == sxflib::SxfKind::FillColour;
      }
    if (c.fill) {
      EXPECT_TRUE(hatchings.empty()) << c.name;
      EXPECT_EQ(colourFills, 1) << c.name;
      continue;
    }
    ASSERT_EQ(hatchings.size(), 1u) << c.name;
    const sxflib::SxfFillHatchRec& h = *hatchings[0];
    ASSERT_EQ(h.count, original->count) << c.name;
    for (int k = 0; k < h.count; ++k) {
      EXPECT_NEAR(h.lines[k].startX, original->lines[k].startX + c.dx, 1e-9) << c.name << k;
      EXPECT_NEAR(h.lines[k].startY, original->lines[k].startY + c.dy, 1e-9) << c.name << k;
      EXPECT_NEAR(h.lines[k].spacing, 3, 1e-9) << c.name << k;
      EXPECT_NEAR(h.lines[k].angle, 45, 1e-9) << c.name << k;
    }
  }
}

// A file that is not SXF is refused with a message and opens no window: a STEP file of
// another schema under either extension, an SFC file named .p21 and a P21 file named .sfc.
TEST_F(SxfSaveTest, FilesThatAreNotSxfAreRefused) {
  const std::string step =
      "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('a part'),'2;1');\r\n"
      "FILE_NAME('part.stp','2024-01-01T00:00:00',(''),(''),'','','');\r\n"
      "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\r\nENDSEC;\r\nDATA;\r\n"
      "#10=CARTESIAN_POINT('',(0.,0.,0.));\r\n#20=CARTESIAN_POINT('',(1.,0.,0.));\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n";
  ASSERT_TRUE(WriteFileBytes(Files.Path("part.p21"), step.data(), step.size()));
  ASSERT_TRUE(WriteFileBytes(Files.Path("part.sfc"), step.data(), step.size()));
  std::vector<std::uint8_t> sfc, p21;
  ASSERT_TRUE(ReadFileBytes(::kvtest::DataPath("sxf/every_feature.sfc"), sfc, 1 << 20));
  ASSERT_TRUE(ReadFileBytes(::kvtest::DataPath("sxf/every_feature.p21"), p21, 1 << 20));
  ASSERT_TRUE(WriteFileBytes(Files.Path("features.p21"), sfc.data(), sfc.size()));
  ASSERT_TRUE(WriteFileBytes(Files.Path("features.sfc"), p21.data(), p21.size()));
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {{"part.p21", "SXFファイルではありません"},
               {"part.sfc", "SXFファイルではありません"},
               {"features.p21", "AP202"},
               {"features.sfc", "フィーチャコメント"}};
  for (const auto& c : cases) {
    const std::vector<TFCadMDI*> before = Windows();
    ResetMessageBoxTestState();
    PushQueuedMessageBoxAnswer(mrOk);
    OpenGiven(Files.Path(c.file));
    EXPECT_EQ(Windows(), before) << c.file;
    for (TFCadMDI* w : Windows()) EXPECT_EQ(w->DrawingName.find(c.file), std::string::npos) << c.file;
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << c.file;
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find(c.shown), std::string::npos)
        << c.file << ": " << ShownMessageBoxes()[0].Request.Text;
  }
}

// An opened SXF text is as high as the file says and as long: the real drawing's "P" is
// 3.5 high with a box 1.75 wide (the width the file gives for the whole string).
TEST_F(SxfSaveTest, OpenedTextsKeepTheirHeightAndLength) {
  const std::string real = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (real.empty()) GTEST_SKIP() << "no shared samples folder";
  OpenGiven(real);
  TFCadMDI* w = Main->GetActiveDrawing();
  ASSERT_NE(w, nullptr);
  const TCadRec* p = nullptr;
  for (int i = 1; i <= w->Elements.Count() && !p; ++i) {
    const TCadRec& r = w->Elements[i];
    if (r.Kind != CadKind::Text) continue;
    const std::string* t = w->Pool.Find(r.TextId);
    if (t && *t == "P") p = &r;
  }
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->Height, 3.5);
  EXPECT_NEAR(p->Box.Width, 1.75, 0.2);
  EXPECT_NEAR(p->Box.Height, 3.5, 0.5);
}

}  // namespace
}  // namespace kvtest
