// The foreign-format branches of the open dispatcher on the real main window: a DXF of
// ezdxf's making opened through the open button at the scale its extents give, with its
// layers and line types; a JWW of the fixture writer opened with its paper centred;
// DXF inserts through the import menu and the insert button at the browser's scale; a
// JWK always inserted; SXF refused without its converter and, with one, inserted
// without touching the drawing; the rules and messages as tables.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstring>

#include "app/app_test_env.h"
#include "app/dialogs/file_browser_driver.h"
#include "app/main/drawing_files.h"
#include "app/main/cad_dialog01.h"
#include "app/main/foreign_files.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "components/controls/radio_group.h"
#include "app/main/progress_window.h"
#include "app/dialogs/cad_progress.h"
#include "app/window/undo_snapshot.h"
#include "components/combos/q_combo.h"
#include "exchange/jww/jww_paper.h"
#include "exchange/jww/jww_reader.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dwg_exchange.h"
#include "exchange/jww/jww_fixture_writer.h"
#include "exchange/pdf_sxf/sxf_bridge.h"
#include "files/converter_drawing.h"
#include "files/kvd_loader.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_rec_bytes.h"
#include "model/environment/scale_list.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/stream.h"
#include "support/sample_files.h"
#include "support/source_paths.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

// A converter stand-in: writes the native drawing it was given as its "conversion".
class TFakeSxfBridge : public TSxfConverterBridge {
public:
  explicit TFakeSxfBridge(TKvdDrawingStore D) : Drawing(std::move(D)) {}
  bool ImportP21(const TSxfImportArgs& A) override { return Write(A); }
  bool ImportSfc(const TSxfImportArgs& A) override { return Write(A); }
  bool ExportP21(const TSxfExportArgs&) override { return false; }
  bool ExportSfc(const TSxfExportArgs&) override { return false; }
  int Calls = 0;

private:
  bool Write(const TSxfImportArgs& A) {
    ++Calls;
    TKvdSaveOptions plain;
    plain.Compressed = false;
    SaveKvdFile(A.KvdFileName, Drawing.Refs(false), plain);
    return true;
  }
  TKvdDrawingStore Drawing;
};

class ForeignOpenTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
  }
  void TearDown() override {
    SetSxfConverterBridge(nullptr);
    TAppTest::TearDown();
  }
  TFCadMDI& Current() { return *Main->GetActiveDrawing(); }
  std::string LayeredDxf(const std::string& Name) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QString::fromStdString(::kvtest::SourcePath("tests/tools/make_layered_dxf.py")), QString::fromStdString(Files.Os(Name))});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    return Files.Path(Name);
  }
  void OpenGiven(const std::string& File) {
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    ::kvtest::SettleEvents();
  }
  // Once the browser is up: the scale typed into its scale box, then the file opened.
  void WhenBrowserInserts(const std::string& Name, const char* Scale) {
    const std::string folder = Files.Os();
    WhenDialogShows<TFCadThum>([folder, Name, Scale](TFCadThum& B) {
      ShowFolderInBrowser(B, folder);
      B.CB_Dlg_Scale->setEditText(QString::fromLatin1(Scale));
      B.CB_Dlg_ScaleAccept();
      const bool listed = SelectInBrowser(B, {Name});
      B.SB_OpenClick();
      if (!listed) ADD_FAILURE() << "not listed";
    });
  }
  const TLPat* PatternNamed(const TDrawData& Env, const std::string& DxfName) {
    for (int i = 1; i <= Env.LinePatCount; ++i)
      if (Env.LinePats[i].DXFName == DxfName) return &Env.LinePats[i];
    return nullptr;
  }
  double ClipWidth() {
    double lo = 1e300, hi = -1e300;
    for (const TCadRec& r : Main->ClipSets.ClipRecs)
      if (r.Kind == CadKind::Line) lo = std::min({lo, r.X1, r.X2}), hi = std::max({hi, r.X1, r.X2});
    return hi - lo;
  }
};

}  // namespace

TEST_F(ForeignOpenTest, ScaleRulesAndMessagesAsTables) {
  const struct {
    double S, Num;
    std::int32_t Den;
  } scales[] = {{0.25, 4, 1}, {99.5, 1, 100}, {0, 1, 1}, {1, 1, 1}, {100, 1, 100}};
  for (const auto& c : scales) {
    double n = 0;
    std::int32_t d = 0;
    DxfDrawingScale(c.S, n, d);
    EXPECT_EQ(n, c.Num) << c.S;
    EXPECT_EQ(d, c.Den) << c.S;
  }
  // The JWW and JWC factor: view-scale mode, JW scale mode, file scale 100, entry 1/50.
  const struct {
    std::uint8_t View, Jw;
    double F;
  } factors[] = {{1, 3, 1.0}, {1, 1, 0.01}, {2, 3, 2.0}, {2, 1, 0.02}};
  for (const auto& c : factors) EXPECT_DOUBLE_EQ(JwOpenFactor(c.View, c.Jw, 100, 1, 50), c.F) << int(c.View) << int(c.Jw);
  const struct {
    std::int32_t Result;
    const char* Text;
    bool Warning;
  } messages[] = {{700, "JWW Ver.7.00 のデータには対応しておりません", true},
                  {-1, "ファイルが存在しません", false},
                  {-1000, "JWWファイルではありません", false},
                  {0, "", false},
                  {-420, "JWWファイルがデータの途中で終わっています", false}};
  for (const auto& c : messages) {
    bool warning = !c.Warning;
    EXPECT_EQ(JwwCheckMessage(c.Result, warning), c.Text) << c.Result;
    EXPECT_EQ(warning, c.Warning) << c.Result;
  }
  EXPECT_EQ(DwgOpenFailedMessage(2, "a.dwg"), "ファイル a.dwgは\r\r未対応データバージョンです");
  EXPECT_EQ(SxfConverterMissingMessage("P21"),
            "SXF(p21)ファイルの変換ライブラリ libsxf202conv.so が組み込まれていないため、読み込めません");
}

TEST_F(ForeignOpenTest, OpenButtonOpensAnEzdxfDrawingAtItsScaleWithItsLayersAndLineTypes) {
  const std::string file = LayeredDxf("plan.dxf");
  DrawingSettings.TextFollowsScale = false;
  const std::string folder = Files.Os();
  WhenDialogShows<TFCadThum>([folder](TFCadThum& B) {
    ShowFolderInBrowser(B, folder);
    B.CB_ext->SetItemIndex(1);  // the DXF filter
    B.CB_extChange();
    SelectInBrowser(B, {"plan.dxf"});
    B.SB_OpenClick();
  });
  QTest::mouseClick(Main->SB_Open, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Current().DrawingName == file; }));
  TFCadMDI& w = Current();
  EXPECT_EQ(w.Areas[0].ScaleDen, 100);
  EXPECT_EQ(w.Areas[0].Scale, 1.0);
  int wall = -1, axis = -1;
  for (int i = 0; i < 256; ++i) {
    if (w.DrawData.Layers[std::size_t(i)].Name == "WALL") wall = i;
    if (w.DrawData.Layers[std::size_t(i)].Name == "AXIS") axis = i;
  }
  ASSERT_GE(wall, 0);
  ASSERT_GE(axis, 0);
  const TLPat* dash = PatternNamed(w.DrawData, "KVDASH");
  ASSERT_NE(dash, nullptr);
  bool wide = false, dashed = false, text = false;
  for (const TCadRec& r : w.Elements) {
    if (r.Kind == CadKind::Line && std::fabs(std::fabs(r.X2 - r.X1) - 297) < 1e-6) {
      wide = true;
      if (r.Attr.Layer == axis) dashed = r.Attr.LStyle == dash->No;
    }
    if (r.Kind == CadKind::Text) {
      text = true;
      EXPECT_NEAR(r.Height, 5, 1e-6);  // texts followed the scale
    }
  }
  EXPECT_TRUE(wide);
  EXPECT_TRUE(dashed);
  EXPECT_TRUE(text);
  EXPECT_FALSE(DrawingSettings.TextFollowsScale);  // given back
  EXPECT_EQ(Main->FileHistory.front(), file);
  EXPECT_TRUE(Main->PMK_REOPEN->isEnabled());
  EXPECT_FALSE(w.OpeUndo.CanUndo());
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(ForeignOpenTest, TheScaleListEntryOverridesWhatTheExtentsSay) {
  const std::string file = LayeredDxf("plan.dxf");
  IniScaleCount = 1;
  IniScaleDens[1] = 50;
  IniScaleFactors[1] = 1;
  DrawingSettings.InitialScale = 1;
  DrawingSettings.InputInitialViewScale = 2;
  OpenGiven(file);
  TFCadMDI& w = Current();
  ASSERT_EQ(w.DrawingName, file);
  EXPECT_EQ(w.Areas[0].ScaleDen, 50);
  EXPECT_EQ(w.Areas[0].Scale, 1.0);
  bool found = false;
  for (const TCadRec& r : w.Elements)
    if (r.Kind == CadKind::Line && std::fabs(std::fabs(r.X2 - r.X1) - 594) < 1e-6) found = true;
  EXPECT_TRUE(found);
}

TEST_F(ForeignOpenTest, AStoppedDxfReadSaysSoAndKeepsTheWindow) {
  const std::string file = LayeredDxf("plan.dxf");
  ShowProgressWindow();
  ProgressWindow->Stopped = true;
  OpenGiven(file);
  HideProgressWindow();
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "読込を中止しました");
  EXPECT_TRUE(Main->ReadCancelled);
  for (TFCadMDI* w : Windows()) EXPECT_TRUE(w->DrawingName.empty());
}

TEST_F(ForeignOpenTest, JwwOpensWithItsPaperCentredAndRefusesOthers) {
  TJwwHeaderSpec h;
  h.PaperCode = 3;  // A3
  h.GroupScales.fill(100);
  TJwwWriter jw(h);
  jw.Count(2);
  TJwwAttrSpec a;
  jw.Line(a, 0, 0, 1000, 0);
  jw.Line(a, -1000, -500, 1000, 500);
  jw.Count(0);
  jw.Pictures({});
  Files.Put("paper.jww", jw.Bytes());
  const std::string file = Files.Path("paper.jww");
  OpenGiven(file);
  TFCadMDI& w = Current();
  ASSERT_EQ(w.DrawingName, file);
  ASSERT_GE(w.Elements.Count(), 2);
  EXPECT_NEAR(w.Elements[1].X1, 210, 1e-6);
  EXPECT_NEAR(w.Elements[1].Y1, 148.5, 1e-6);
  EXPECT_EQ(w.Areas[0].ScaleDen, 100);
  EXPECT_EQ(w.Paper.Width, 420);
  EXPECT_EQ(w.Paper.Height, 297);
  EXPECT_EQ(w.Elements[1].Attr.Tag, 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());

  // Not a JWW file, and a version the reader does not take.
  Files.Put("other.jww", "JwwDatx.not a drawing");
  TJwwHeaderSpec newer;
  newer.Version = 800;
  Files.Put("newer.jww", JwwHeaderBytes(newer));
  const struct {
    const char* File;
    const char* Message;
  } refused[] = {{"other.jww", "JWWファイルではありません"}, {"newer.jww", "JWW Ver.8.00 のデータには対応しておりません"}};
  for (const auto& c : refused) {
    ResetMessageBoxTestState();
    OpenGiven(Files.Path(c.File));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << c.File;
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, c.Message);
    EXPECT_EQ(Current().DrawingName, file);
  }
}

// A real drawing cut short anywhere says so once: inside its header (which the check
// reads) as after it (where the reader meets the end inside an object).
TEST_F(ForeignOpenTest, AJwwCutShortSaysSoWhereverItEnds) {
  const std::string sample = SamplePath("jww/Test1.jww");
  if (sample.empty()) GTEST_SKIP() << "shared samples absent";
  QFile f(QString::fromStdString(ProgramPathToOsPath(sample)));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  for (int length : {100, 1000, 4000, 8000, 30000, 90000}) {
    SCOPED_TRACE(length);
    ASSERT_LT(length, whole.size());
    // A file of its own for each: a drawing cut after its header opens what was read.
    const std::string name = "cut" + std::to_string(length) + ".jww";
    Files.Put(name, std::string(whole.constData(), static_cast<std::size_t>(length)));
    ResetMessageBoxTestState();
    OpenGiven(Files.Path(name));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("JWWファイルがデータの途中で終わっています"), std::string::npos)
        << ShownMessageBoxes()[0].Request.Text;
  }
}

// A JWW of every kind the reader makes, spread over layers of several groups, with a
// nested block whose inner contents lie on a layer of their own: texts reach past the
// lines, a turned text and a tilted arc past both.
std::string MixedJww() {
  TJwwHeaderSpec h;
  h.PaperCode = 3;
  TJwwWriter w(h);
  TJwwAttrSpec a, b, c, inner;
  b.Layer = 5;
  c.LayerGroup = 2;
  c.Layer = 9;
  inner.LayerGroup = 3;
  inner.Layer = 2;
  w.Count(10);
  w.Line(a, -150, -100, 150, 100);
  w.Line(b, 0, 0, 10, 0);
  w.Arc(c, 140, 90, 30, 0.3, 2.5, 0.4, 0.5);
  w.Arc(a, -120, 80, 12, 0, 0, 0, 1, 1);
  w.Point(b, 155, -99);
  w.Text(a, 148, 0, 160, 0, "はみ出す文字");
  w.Text(c, -140, -90, -135, -80, "斜めの文字");
  w.Solid(b, {0, 0, 5, 0, 5, 5, 0, 5});
  w.Insert(c, 100, -80, 2, 2, 0.5, 1);
  w.Insert(a, -100, 60, -1, 1, 0, 2);
  w.Count(2);
  w.Definition(1, "outer", 2);
  w.Line(b, 0, 0, 20, 20);
  w.Insert(a, 0, 0, 1, 1, 0, 2);
  w.Definition(2, "inner", 1);
  w.Arc(inner, 0, 0, 8, 0, 1.5);
  w.Pictures({});
  return w.Bytes();
}

// Every layer an element lies on or the contents of an insert's block use, nested
// blocks included, counted from the block records themselves.
std::array<std::uint8_t, 256> LayersInUse(const TFCadMDI& W) {
  std::array<std::uint8_t, 256> used{};
  std::vector<std::uint32_t> pending, seen;
  for (const TCadRec& r : W.Elements) {
    used[r.Attr.Layer] = 1;
    if (r.Kind == CadKind::Insert) pending.push_back(r.BHandle);
  }
  while (!pending.empty()) {
    const std::uint32_t block = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), block) != seen.end()) continue;
    seen.push_back(block);
    for (const TCadRec& c : W.BlockRecs) {
      if (c.OwnerBHandle != block) continue;
      used[c.Attr.Layer] = 1;
      if (c.Kind == CadKind::Insert) pending.push_back(c.BHandle);
    }
  }
  return used;
}

// A JWW drawing without blocks holding every kind of record the reader makes: runs of
// vertices of four and three corners, texts level and upright, arcs, a circle solid and
// points; Copies times, each copy further up, so that many copies make runs of vertices
// and texts among hundreds of records.
std::string JwwKindsWithoutBlocks(int Copies = 1) {
  TJwwHeaderSpec h;
  h.PaperCode = 2;  // A2
  h.GroupScales.fill(1);
  TJwwWriter w(h);
  TJwwAttrSpec a, special, filled;
  special.PenStyle = 100;
  filled.PenStyle = 101;
  w.Count(static_cast<std::uint32_t>(9 * Copies));
  for (int c = 0; c < Copies; ++c) {
    const double up = 0.5 * c;
    w.Solid(a, {0, up, 70, up, 70, 30 + up, 0, 30 + up});
    w.Line(a, -290, -200 + up, 290, 200 + up);
    w.Text(a, 280, up, 295, up, "はみ出す文字");
    w.Solid(a, {10, 10 + up, 50, 10 + up, 30, 40 + up, 10, 10 + up});
    w.Arc(a, 5, 5 + up, 3, 0, 3.1, 0.2, 0.5);
    w.Point(special, 1, 1 + up, 9, 0, 1);
    w.Solid(filled, {5, 6 + up, 3, 1, 0, 0, 6.2831853071795862, 0});
    w.Text(a, -280, -190 + up, -280, -150 + up, "縦の文字");
    w.Point(a, 9, 9 + up);
  }
  w.Pictures({});
  return w.Bytes();
}

// What an open shows is what the window would find again on its own, bit for bit: the
// view of its zoom-all (over text frames the reader measured before the drawing was
// moved into place, and taken in the pass that moves it) and the layers the layer
// buttons mark, those the elements and their inserts' blocks use. JWW drawings of the
// fixture writer and of other programs, DXF texts and hatches, and a native drawing
// with blocks, texts and arcs.
TEST_F(ForeignOpenTest, TheOpenedViewAndLayerMarksAreThoseOfALaterZoomAllAndTheLayersInUse) {
  Files.Put("texts.jww", JwwManyLines(700, 400, true));
  Files.Put("mixed.jww", MixedJww());
  Files.Put("many_kinds.jww", JwwKindsWithoutBlocks(37));
  std::vector<std::string> files = {Files.Path("texts.jww"), Files.Path("mixed.jww"), Files.Path("many_kinds.jww")};
  for (const char* sample : {"jww/2-circles-blocks.jww", "jww/Test1.jww", "dxf/text.dxf", "dxf/hatches_1.dxf"}) {
    const std::string file = SamplePath(sample);
    if (!file.empty()) files.push_back(file);
  }
  // DXF drawings whose lines, arcs, circles and runs the open takes as the reader
  // appends them, the texts, inserts and dimensions after the read; the layered one opens
  // at 1/100, which scales every record after they were taken.
  for (const char* name : {"geometry_r2000.dxf", "geometry_r12.dxf", "blocks_r2000.dxf", "texts_r2000.dxf",
                           "dimensions_r2000.dxf"})
    files.push_back(OsPathToProgramPath(::kvtest::DataPath("dxf/") + name));
  files.push_back(LayeredDxf("layered.dxf"));
  // The mixed drawing as opened, saved as a native drawing and opened last.
  const std::string native = Files.Path("mixed.kvd");
  files.push_back(native);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    OpenGiven(file);
    TFCadMDI& w = Current();
    ASSERT_EQ(w.DrawingName, file);
    ASSERT_GT(w.Elements.Count(), 0);
    for (const TCadRec& r : w.Elements) ASSERT_EQ(r.Attr.Tag, 0);
    double opened[8];
    for (int i = 0; i < 4; ++i) opened[i] = w.DrawArea->GetWorld(i);
    opened[4] = w.Views[1].X1, opened[5] = w.Views[1].Y1, opened[6] = w.Views[1].X2, opened[7] = w.Views[1].Y2;
    std::array<std::uint8_t, 256> allValid;
    allValid.fill(1);
    EXPECT_EQ(w.DrawData.LayerHasRecsValid, allValid);
    EXPECT_EQ(w.DrawData.LayerHasRecs, LayersInUse(w));
    w.ZoomToExtents();
    double again[8];
    for (int i = 0; i < 4; ++i) again[i] = w.DrawArea->GetWorld(i);
    again[4] = w.Views[1].X1, again[5] = w.Views[1].Y1, again[6] = w.Views[1].X2, again[7] = w.Views[1].Y2;
    EXPECT_EQ(std::memcmp(opened, again, sizeof opened), 0);
    if (file != Files.Path("mixed.jww") && file != native) continue;
    // The inner block's own layer is marked through the inserts alone, read from the
    // JWW file and from the native file alike.
    EXPECT_EQ(w.DrawData.LayerHasRecs[3 * 16 + 2], 1);
    EXPECT_TRUE(std::none_of(w.Elements.begin(), w.Elements.end(),
                             [](const TCadRec& R) { return R.Attr.Layer == 3 * 16 + 2; }));
    if (file != native) SaveKvdFile(native, w.DrawingRefs(), TKvdSaveOptions{});
  }
}

std::string OpenedJwwRecordBytes(const TCadRec& Rec) {
  std::string bytes(CadRecBytes, '\0');
  PackCadRecs(&Rec, 1, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// An opened JWW drawing holds the records its reader gives at the open's scale with the
// paper's centre as their origin, bit for bit, unmarked: drawings without blocks, whose
// records the open scans as the reader's last pass hands them over, and drawings with
// blocks, whose records a pass of their own scans after the block step.
TEST_F(ForeignOpenTest, AnOpenedJwwHoldsItsReadRecordsMovedFromThePaperCentre) {
  Files.Put("texts.jww", JwwManyLines(700, 400, true));
  Files.Put("kinds.jww", JwwKindsWithoutBlocks());
  Files.Put("many_kinds.jww", JwwKindsWithoutBlocks(37));
  Files.Put("mixed.jww", MixedJww());
  std::vector<std::string> files = {Files.Path("texts.jww"), Files.Path("kinds.jww"), Files.Path("many_kinds.jww"),
                                    Files.Path("mixed.jww")};
  for (const char* sample : {"jww/non_block.jww", "jww/Test1.jww", "jww/2blocks.jww", "jww/天空率表.jww"}) {
    const std::string file = SamplePath(sample);
    if (!file.empty()) files.push_back(file);
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::uint8_t failed = 1;
    std::int32_t paper = 0;
    double scale = 0;
    ASSERT_EQ(CheckJwwFile(false, failed, file, paper, scale), 0);
    // The scale and the move as the open works them out from the settings.
    double listNum = 1;
    std::int32_t listDen = 1;
    const bool listed = DrawingSettings.InputInitialViewScale != 1 && ScaleListEntry(listNum, listDen);
    const double factor = JwOpenFactor(listed ? 2 : 1, DrawingSettings.InputJwScaleMode, scale, listNum, listDen);
    double n = 1;
    std::int32_t d = 1;
    DxfDrawingScale(scale, n, d);
    if (listed) n = listNum, d = listDen;
    double cx = 0, cy = 0;
    GetJwwPaperCenter(paper, cx, cy);
    if (DrawingSettings.InputJwScaleMode == 2)
      cx *= n / d, cy *= n / d;
    else if (!IsEqualTol(n / d, 1 / scale, LibEpsilon))
      cx *= n / d * scale, cy *= n / d * scale;

    TKvdDrawingStore read;
    InitNewDrawData(read.DrawData);
    TJwwReadOptions o;
    o.KeepBlocks = DrawingSettings.InputBlockMode == 1;
    o.LayerNameMode = DrawingSettings.InputLayerNameTable;
    o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode != 1;
    o.Scale = o.TextScale = factor;
    o.OriginX = cx, o.OriginY = cy;
    std::uint32_t id = 0, block = 0, pic = 0;
    std::int32_t group = 0;
    TJwwTarget t{read.DrawData, read.StringPool, read.Elements, read.Blocks, read.BlockRecs, read.Pictures,
                 id,            group,           block,         pic};
    std::string memo;
    ReadJwwFile(*Current().DrawArea, o, t, file, memo, failed);
    ASSERT_EQ(failed, 0);
    UpdateBlockExtents(*Current().DrawArea, false, read.Elements, read.BlockRecs, read.Blocks, read.StringPool);

    OpenGiven(file);
    const TFCadMDI& w = Current();
    ASSERT_EQ(w.DrawingName, file);
    if (file == Files.Path("mixed.jww")) {
      EXPECT_FALSE(w.Blocks.empty());
    }
    if (file == Files.Path("kinds.jww")) {
      EXPECT_TRUE(w.Blocks.empty());
    }
    ASSERT_EQ(w.Elements.Count(), read.Elements.Count());
    for (std::int32_t i = 1; i <= read.Elements.Count(); ++i) {
      EXPECT_EQ(OpenedJwwRecordBytes(w.Elements[i]), OpenedJwwRecordBytes(read.Elements[i]))
          << "record " << i << " kind " << int(read.Elements[i].Kind);
      EXPECT_EQ(w.Elements[i].Attr.Tag, 0);
    }
  }
}

TEST_F(ForeignOpenTest, ImportMenuAndInsertButtonInsertADxfAtTheChosenScale) {
  LayeredDxf("plan.dxf");
  TFCadMDI& w = Current();
  QAction* item = Main->PM_Import->findChild<QAction*>(QStringLiteral("PMK_DXFIN"));
  ASSERT_NE(item, nullptr);
  WhenBrowserInserts("plan.dxf", "1/50");
  item->trigger();
  std::string shown;
  for (const auto& m : ShownMessageBoxes()) shown += m.Request.Text + ";";
  ASSERT_TRUE(WaitUntil([&] { return Main->OpeType == 3; }))
      << shown << " kind " << Main->OpenFileKind << " clip " << Main->ClipSets.ClipRecs.Count() << " ope "
      << int(Main->OpeType);
  EXPECT_EQ(Main->OpenFileKind, 2);
  EXPECT_NEAR(ClipWidth(), 594, 1e-6);
  EXPECT_EQ(w.Elements.Count(), 0);  // nothing is added before it is placed
  EXPECT_EQ(Main->ClipFromDrawing, 1);
  EXPECT_TRUE(Main->OpenMode);

  Main->ClipSets.ClipRecs.Clear();
  Main->FindModeButton("SB_Mode99")->Click();
  WhenBrowserInserts("plan.dxf", "1/200");
  QTest::mouseClick(Main->SB_ins, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Main->OpeType == 3 && Main->ClipSets.ClipRecs.Count() > 0; }));
  EXPECT_NEAR(ClipWidth(), 148.5, 1e-6);
  EXPECT_EQ(w.Elements.Count(), 0);
}

TEST_F(ForeignOpenTest, AJwkIsInsertedEvenWhenOpened) {
  TJwkSpec spec;
  spec.Lines.push_back({0, 0, 10, 0});
  spec.Lines.push_back({0, 0, 0, 10});
  Files.Put("figure.jwk", JwkBytes(spec));
  TFCadMDI& w = Current();
  OpenGiven(Files.Path("figure.jwk"));
  EXPECT_EQ(Main->OpeType, 3);
  EXPECT_EQ(Main->ClipSets.ClipRecs.Count(), 2);
  EXPECT_EQ(w.Elements.Count(), 0);
  EXPECT_TRUE(w.DrawingName.empty());
}

TEST_F(ForeignOpenTest, SxfWithoutItsConverterIsRefusedAndWithOneInsertedBesideTheDrawing) {
  Files.Put("a.p21", "ISO-10303-21;");
  Files.Put("b.sfc", "ISO-10303-21;");
  const std::string kept = WriteDrawing("kept.kvd", 2);
  OpenGiven(kept);
  TFCadMDI& w = Current();
  ASSERT_EQ(w.Elements.Count(), 2);
  for (const char* f : {"a.p21", "b.sfc"}) {
    ResetMessageBoxTestState();
    OpenGiven(Files.Path(f));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << f;
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find(std::string(f[0] == 'a' ? "libsxf202conv.so" : "libsxfconv.so")),
              std::string::npos);
    EXPECT_EQ(Current().DrawingName, kept);
  }
  EXPECT_FALSE(FileExists(ConverterDrawingPath()));

  // With a converter: inserting reads into the buffers and offers the data for placing.
  TKvdDrawingStore converted;
  for (int i = 0; i < 3; ++i) {
    TCadRec& r = converted.Elements.Append();
    r.Handle = i + 1;
    r.Kind = CadKind::Line;
    r.X2 = 5 + i;
  }
  auto bridge = std::make_shared<TFakeSxfBridge>(converted);
  SetSxfConverterBridge(bridge);
  ResetMessageBoxTestState();
  Main->OpenMode = false;
  Main->FileToOpen = Files.Path("a.p21");
  Main->SB_OpenClick();
  Main->OpenMode = true;
  EXPECT_EQ(bridge->Calls, 1);
  EXPECT_EQ(w.Elements.Count(), 2);  // the drawing as it was
  EXPECT_EQ(w.DrawingName, kept);
  EXPECT_EQ(Main->ClipSets.ClipRecs.Count(), 3);
  EXPECT_EQ(Main->OpeType, 3);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(ForeignOpenTest, WritingForTheConverterLeavesTheDrawingsSnapshotAsItWas) {
  TFCadMDI& w = Current();
  for (int i = 0; i < 50; ++i) {
    TCadRec& r = w.Elements.Append();
    r.Handle = i + 1;
    r.Kind = i % 5 == 0 ? CadKind::Text : CadKind::Line;
    r.X2 = i;
    r.Height = 3;
    r.Posi = 5;
    if (r.Kind == CadKind::Text) {
      r.TextId = StrPoolAdd(w.Pool, "上\\P中\\P下");
      r.FontId = StrPoolAdd(w.Pool, "ＭＳ ゴシック");
    }
  }
  w.DrawData.LinePatCount = 1;
  w.DrawData.LinePats[1].DataName = "破線";
  w.DrawData.LinePats[1].No = 20;
  w.DrawData.LinePats[1].P1 = 5000;
  w.DrawData.LinePats[1].Stroke = 5000;
  auto snapshot = [&w] {
    TMemoryStream s;
    EXPECT_TRUE(WriteUndoSnapshot(s, w.SnapshotSource()));
    return s.Bytes();
  };
  const std::vector<std::uint8_t> before = snapshot();
  const std::string file = ConverterDrawingPath();
  Main->WriteKvdForConverter(file, w);
  EXPECT_EQ(snapshot(), before);
  TKvdDrawingStore back;
  TKvdLoadArgs args;
  args.Drawing = back.Refs();
  ASSERT_GE(LoadKvdFile(file, args), 0);
  // Ten texts of five plain lines each (three lines and the blanks between them).
  EXPECT_EQ(back.Elements.Count(), 40 + 10 * 5);
  EXPECT_EQ(back.DrawData.LinePats[1].DataName, "破線_1");
}

TEST_F(ForeignOpenTest, MenusFiltersAndExportOptions) {
  // Without a DWG converter: the JWW item asks for filter 5, no DWG items show.
  ASSERT_FALSE(IsDwgConverterReady());
  EXPECT_EQ(Main->ExportTagToFilterIndex(5), 5);
  EXPECT_EQ(Main->ExportTagToFilterIndex(12), 12);
  EXPECT_FALSE(Main->PMK_DWGOUT->isVisible());
  EXPECT_FALSE(Main->DWGIN1->isVisible());
  EXPECT_FALSE(Main->DWG1->isVisible());
  // With one ready for export the filter has the DWG entry in third place.
  EXPECT_EQ(ExportFilterIndex(5, true), 6);
  EXPECT_EQ(ExportFilterIndex(12, true), 3);
  EXPECT_EQ(ExportFilterIndex(2, true), 2);
  // The SXF import and insert items are never shown.
  for (const char* n : {"PMK_SXFp21IN", "PMK_SXFsfcIN", "SXFp21R1", "SXFsfcR2"}) {
    QAction* a = Main->findChild<QAction*>(QString::fromLatin1(n));
    ASSERT_NE(a, nullptr) << n;
    EXPECT_FALSE(a->isVisible()) << n;
  }
  // The captions of the export items the options name.
  std::vector<std::string> captions;
  for (QObject* o : Main->KVPOUT->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o))
      for (QAction* a : menu->actions()) captions.push_back(QStringToSjis(a->text()));
  EXPECT_NE(std::find(captions.begin(), captions.end(), "JWW ﾌｧｲﾙ(&L)"), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "DWG ﾌｧｲﾙ(&G)"), captions.end());

  // The JWW version combo.
  const struct {
    std::int32_t Version;
    const char* Item;
    bool Image;
  } versions[] = {{351, "V3.51-4.10a", false}, {999, "V7.0", true}, {600, "V6.00-6.21a", false}, {700, "V7.0", true}};
  for (const auto& c : versions) {
    Main->SetJwwVersion(c.Version);
    EXPECT_EQ(QStringToSjis(Main->SavePanels->CB_JWWVer->currentText()), c.Item) << c.Version;
    EXPECT_EQ(Main->SavePanels->Ck_JWWImage->isEnabled(), c.Image) << c.Version;
  }
  Main->SavePanels->CB_JWWVer->setCurrentIndex(4);  // V3.00-3.50a picked by hand
  EXPECT_EQ(Main->GetJwwVersion(), 300);
  EXPECT_FALSE(Main->SavePanels->Ck_JWWImage->isEnabled());

  // The DXF options exist while the save dialog has them.
  EXPECT_EQ(Main->GetDxfOutVersion(), 0);
  Main->AttachDxfOptions();
  Main->SetDxfOutVersion(false);
  EXPECT_EQ(Main->GetDxfOutVersion(), 0);
  EXPECT_TRUE(Main->FCadDialog01->RG_DXFOUT->isEnabled());
  Main->SetDxfOutVersion(true);
  EXPECT_EQ(Main->GetDxfOutVersion(), 2);
  EXPECT_FALSE(Main->FCadDialog01->RG_DXFOUT->isEnabled());
  Main->SetDxfSplitVertical(false);
  EXPECT_FALSE(Main->GetDxfSplitVertical());
  Main->SetDxfSplitVertical(true);
  EXPECT_TRUE(Main->GetDxfSplitVertical());
  Main->DetachDxfOptions();

  // "KVP ﾌｧｲﾙ(&S)": the parts save is current, started in its first variant (its
  // start then sets the pick mode it works in), one preset press left.
  EXPECT_EQ(QStringToSjis(Main->KVPOUT->text()), "KVP ﾌｧｲﾙ(&S)");
  Main->OpeSubMode = 7;
  Main->KVPOUT->trigger();
  EXPECT_EQ(Main->OpeType, 39);
  EXPECT_NE(Main->OpeSubMode, 7);
  EXPECT_EQ(Main->SubModePreset, 1);
}

}  // namespace kvtest
