// The open and insert dispatcher on the real main window: what an open brings into the
// window and its panels, the messages of failed reads, the undo ring, what an insert
// puts into the internal clipboard (group insert, new area, picture, references,
// clashing block names), the reference commands and the recent-file list.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <sys/stat.h>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "app/app_test_env.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/open_dispatch.h"
#include "app/main/progress_window.h"
#include "app/dialogs/cad_progress.h"
#include "app/window/drawing_extents.h"
#include "app/window/grid_cells.h"
#include "app/window/undo_snapshot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "app/dialogs/file_browser_driver.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "files/external_refs.h"
#include "files/parts_file.h"
#include "model/entities/entity_extents.h"
#include "model/environment/settings_folder.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/codepage.h"
#include "platform/file_stream.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "support/sample_files.h"

namespace kvtest {
namespace {

std::vector<std::string> MenuTexts(QMenu* M) {
  std::vector<std::string> out;
  for (QAction* a : M->actions())
    if (!a->isSeparator()) out.push_back(QStringToSjis(a->text()));
  return out;
}

class OpenDispatchTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
  }
  void TearDown() override {
    ExternalRefFailures = 0;
    TAppTest::TearDown();
  }
  TFCadMDI& Current() { return *Main->GetActiveDrawing(); }
  // Opens a named file through the open button, without the browser.
  void OpenGiven(const std::string& File) {
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    ::kvtest::SettleEvents();
  }
  // Inserts a named file into the current drawing through the insert command.
  void InsertGiven(const std::string& File) {
    Main->FileToOpen = File;
    Main->OpenMode = false;
    Main->SB_OpenClick();
    Main->OpenMode = true;
    ::kvtest::SettleEvents();
  }
  std::string Save(const std::string& Name, TKvdDrawingStore& S) {
    const std::string path = Files.Path(Name);
    SaveKvdFile(path, S.Refs(true), TKvdSaveOptions{});
    return path;
  }
  // A parts file of one line from (0, 0) to (W, H), and one text.
  std::string SaveParts(const std::string& Name, double W, double H) {
    TAry_CadRec recs;
    TCadRec& l = recs.Append();
    l.Handle = 1;
    l.Kind = CadKind::Line;
    l.X2 = W;
    l.Y2 = H;
    l.Attr.Tag = 1;
    TAry_CadCutArea areas(1);
    areas[0].ScaleDen = 1;
    areas[0].Scale = 1;
    TPartsSource src;
    src.PaintBox = Main->DrawArea;
    src.Areas = &areas;
    src.Elements = &recs;
    src.DrawingName = "部品";
    TStrPool pool;
    TAry_PicRec pics;
    TAry_BlockG blocks;
    TAry_CadRec blockRecs;
    src.Pool = &pool;
    src.Pictures = &pics;
    src.Blocks = &blocks;
    src.BlockRecs = &blockRecs;
    std::uint32_t id = 1, pic = 0;
    std::int32_t group = 0;
    src.NextId = &id;
    src.NextPicId = &pic;
    src.NextGroup = &group;
    const std::string path = Files.Path(Name);
    SavePartsFile(path, src);
    return path;
  }
  std::int32_t SlotOf(const char* Button) { return Main->SlotOfButton(Main->FindModeButton(Button)); }
};

TEST_F(OpenDispatchTest, OpenFillsTheWindowItsPanelsAndTheHistory) {
  TKvdDrawingStore s;
  s.Paper = TPaperSize{420, 297, "A3", 1};
  for (int i = 0; i < 3; ++i) {
    TCadRec& r = s.Elements.Append();
    r.Handle = i + 1;
    r.Kind = CadKind::Line;
    r.X2 = 100 + i;
    r.Y2 = 50;
  }
  s.InpData.Layer = 37;  // group 2, row 6
  s.InpData.PenNo = 5;
  s.InpData.LineWidth = 0.35;
  s.InpData.LineUseColSw = 0;
  s.InpData.LineCol = 0x0000FF;
  const std::string file = Save("panels.kvd", s);
  WhenBrowserShows(Files.Os(), {"panels.kvd"});
  QTest::mouseClick(Main->SB_Open, Qt::LeftButton);
  ::kvtest::SettleEvents();
  ASSERT_EQ(Windows().size(), 1u);
  TFCadMDI& w = *Windows()[0];
  EXPECT_EQ(w.DrawingName, file);
  EXPECT_EQ(w.Elements.Count(), 3);
  QTableWidget& area = *Main->SG_Area;
  EXPECT_EQ(GridText(area, 0, 0), "In.");
  EXPECT_EQ(GridText(area, 0, 1), "Di.");
  EXPECT_EQ(GridText(area, 0, 2), "ｴﾘｱ縮尺");
  EXPECT_EQ(GridText(area, 0, 3), " ｴﾘｱ名称");
  EXPECT_EQ(GridText(area, 1, 3), " ベースエリア");
  EXPECT_EQ(GridText(area, 1, 2), "1/1");
  EXPECT_EQ(Main->CB_LayerG->currentIndex(), 2);
  EXPECT_EQ(w.InpData.Layer, 37);
  EXPECT_EQ(Main->CB_Pen->currentIndex(), 4);
  EXPECT_NE(QStringToSjis(Main->CB_LineWidth->currentText()).find("0.35"), std::string::npos);
  ASSERT_FALSE(Main->FileHistory.empty());
  EXPECT_EQ(Main->FileHistory[0], file);
  // Shown with "/"; the entry opens the file as stored.
  EXPECT_EQ(MenuTexts(Main->PMK_HISTORY).front(), ShownPathText(file));
  EXPECT_EQ(MenuTexts(Main->PMK_HISTORY).front().find('\\'), std::string::npos);
  EXPECT_EQ(MenuTexts(Main->PM_FileOpen), MenuTexts(Main->PMK_HISTORY));
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(OpenDispatchTest, ReadFailuresShowTheirMessagesAndLeaveTheWindowAsItWas) {
  const struct {
    std::int32_t Result;
    const char* Message;
  } cases[] = {
      {-100, "Kivadoのバージョンが古いため、新しいデータ形式のファイルが読み込めません。\r\rKivadoの最新版を入手してください。"},
      {-102, "データ形式が正しくないため、読込を中止します"},
      {-200, "ファイル「a.kvd」\r\r読込を中止しました"},
      {-300, ""},
      {-101, "認識できないデータです"},
      {-1, "認識できないデータです"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFailureMessage(c.Result, "a.kvd"), c.Message) << c.Result;
  EXPECT_EQ(DispatchExtension("x.kvd"), "KVD");

  // Fixtures of our own writer, damaged: a newer version, a cut main part, no drawing.
  const std::string good = WriteDrawing("good.kvd", 2);
  const std::string bytes = Files.Get("good.kvd");
  std::string newer = bytes.substr(0, 30);
  newer[8] = char(0xD0), newer[9] = char(0x07);  // version 2000
  Files.Put("newer.kvd", newer);
  Files.Put("cut.kvd", bytes.substr(0, 30));
  Files.Put("other.kvd", "not a drawing at all");
  OpenGiven(good);
  TFCadMDI& w = Current();
  const std::int32_t generations = w.OpeUndo.UndoSteps();
  const struct {
    const char* File;
    const char* Message;
  } files[] = {{"newer.kvd", cases[0].Message}, {"cut.kvd", cases[1].Message}, {"other.kvd", cases[4].Message}};
  for (const auto& f : files) {
    ResetMessageBoxTestState();
    // Reopening a file that became unreadable keeps the drawing that is open.
    Files.Put("good.kvd", Files.Get(f.File));
    PushQueuedMessageBoxAnswer(mrOk);
    Main->PMK_REOPENClick();
    ASSERT_EQ(ShownMessageBoxes().size(), 2u) << f.File;
    EXPECT_EQ(ShownMessageBoxes()[1].Request.Text, f.Message);
    EXPECT_EQ(w.Elements.Count(), 2);
    EXPECT_EQ(w.DrawingName, good);
    EXPECT_EQ(w.OpeUndo.UndoSteps(), generations);
  }
  // A file of an unknown type does nothing at all.
  ResetMessageBoxTestState();
  Files.Put("note.txt", "x");
  OpenGiven(Files.Path("note.txt"));
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(Windows().size(), 1u);
}

// A folder, a pipe or a device under a drawing's name is refused before it is opened
// (opening the pipe would wait for a writer for good, the device give zeros without end),
// in the open and in the file browser's preview.
TEST_F(OpenDispatchTest, WhatIsNoRegularFileIsRefusedBeforeItIsOpened) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Files.Os("folder.dxf"))));
  ASSERT_EQ(::mkfifo(Files.Os("pipe.dxf").c_str(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QString::fromStdString(Files.Os("zeros.jww"))));
  TFCadMDI& w = Current();
  for (const char* name : {"folder.dxf", "pipe.dxf", "zeros.jww"}) {
    SCOPED_TRACE(name);
    ResetMessageBoxTestState();
    OpenGiven(Files.Path(name));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "通常のファイルではありません");
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(w.Elements.Count(), 0);
    TKvdDrawingStore set;
    std::string what;
    TThumReadArgs args;
    args.FileName = Files.Path(name);
    args.Surface = args.NativeSurface = w.DrawArea;
    EXPECT_TRUE(ReadThumFile(args, set, what).Failed);
    EXPECT_EQ(what, "通常のファイルではありません");
  }
}

// Any file named .jwc that is no JWC file gets the format message, in the open and in
// the file browser's preview alike.
TEST_F(OpenDispatchTest, ARandomFileNamedJwcGetsTheFormatMessage) {
  std::mt19937 rng(121);
  std::string bytes(3000, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  Files.Put("random.jwc", bytes);
  TFCadMDI& w = Current();
  OpenGiven(Files.Path("random.jwc"));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "データ形式が正しくないため、読込を中止します");
  EXPECT_EQ(w.Elements.Count(), 0);
  EXPECT_TRUE(w.DrawingName.empty());
  ResetMessageBoxTestState();
  TKvdDrawingStore set;
  std::string what;
  TThumReadArgs args;
  args.FileName = Files.Path("random.jwc");
  args.Surface = args.NativeSurface = w.DrawArea;
  EXPECT_TRUE(ReadThumFile(args, set, what).Failed);
  const std::string shown = ShownMessageBoxes().empty() ? what : ShownMessageBoxes()[0].Request.Text;
  EXPECT_EQ(shown, "データ形式が正しくないため、読込を中止します");
}

// A DXF file cut short opens what was read before the cut, and says it was cut; one
// that ends where it should says nothing.
TEST_F(OpenDispatchTest, ADxfCutShortOpensWhatWasReadWithAWarning) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 3; ++i) dxf += "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(i) + "\n11\n50\n21\n" + std::to_string(i) + "\n";
  const std::string whole = dxf + "0\nENDSEC\n0\nEOF\n";
  const struct {
    const char* Name;
    std::string Bytes;
    std::int32_t Lines;
    bool Warned;
  } cases[] = {
      {"whole.dxf", whole, 3, false},
      {"in_entity.dxf", dxf.substr(0, dxf.rfind("11\n50")), 2, true},
      {"in_group.dxf", dxf.substr(0, dxf.rfind("\n21\n") + 4), 2, true},
      {"after_entity.dxf", dxf, 2, true},  // the last entity may have been cut too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetMessageBoxTestState();
    Files.Put(c.Name, c.Bytes);
    PushQueuedMessageBoxAnswer(mrOk);
    OpenGiven(Files.Path(c.Name));
    TFCadMDI& w = Current();
    EXPECT_EQ(w.DrawingName, Files.Path(c.Name));
    EXPECT_EQ(w.Elements.Count(), c.Lines);
    if (c.Warned) {
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "DXF ファイルがデータの途中で終わっています");
    } else {
      EXPECT_TRUE(ShownMessageBoxes().empty());
    }
  }
}

TEST_F(OpenDispatchTest, AStoppedReadSaysSoAndStopsTheDropWalk) {
  const std::string a = WriteDrawing("a.kvd", 2), b = WriteDrawing("b.kvd", 2);
  ShowProgressWindow();
  ProgressWindow->Stopped = true;
  Main->FileDrop1FileDrop({a, b});
  ASSERT_TRUE(WaitUntil([&] { return Main->DropQueue.empty(); }));
  HideProgressWindow();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "ファイル「" + a + "」\r\r読込を中止しました");
  EXPECT_TRUE(Main->ReadCancelled);
  for (TFCadMDI* w : Windows()) EXPECT_TRUE(w->DrawingName.empty());
}

// A native read reports to the progress window only now and then, but the bar still
// reaches its end, and Stop pressed while the messages are handled stops the read.
TEST_F(OpenDispatchTest, ANativeReadMovesTheBarToItsEndAndStops) {
  const std::string a = WriteDrawing("a.kvd", 3000);
  ShowProgressWindow();
  ASSERT_TRUE(Main->OpenDrawingFile(false, &Current(), a, 0, 0, 1.0, 1, false));
  EXPECT_EQ(ProgressWindow->ProBar1->value(), 100);
  EXPECT_EQ(Current().Elements.Count(), 3000);
  const std::string b = WriteDrawing("b.kvd", 3000);
  ShowProgressWindow();  // the same window, its bar at the start again
  QTimer::singleShot(0, ProgressWindow, [] { ProgressWindow->Stopped = true; });
  EXPECT_FALSE(Main->OpenDrawingFile(false, &Current(), b, 0, 0, 1.0, 1, false));
  EXPECT_LT(ProgressWindow->ProBar1->value(), 100);
  EXPECT_TRUE(Main->ReadCancelled);
  HideProgressWindow();
  EXPECT_EQ(Current().Elements.Count(), 3000);
}

TEST_F(OpenDispatchTest, UndoRingAfterOpenReuseAndReopen) {
  const std::string a = WriteDrawing("a.kvd", 2);
  TFCadMDI& empty = Current();
  OpenGiven(a);
  ASSERT_EQ(&Current(), &empty);
  // The reused window's history starts with the file: one generation, nothing to undo.
  EXPECT_FALSE(empty.OpeUndo.CanUndo());
  EXPECT_FALSE(empty.OpeUndo.CanRedo());
  empty.Elements.Clear();
  empty.OpeUndo.Save();
  const std::int32_t before = empty.OpeUndo.UndoSteps();
  PushQueuedMessageBoxAnswer(mrOk);
  Main->PMK_REOPENClick();
  // The reread state is one more generation; the earlier ones stay.
  EXPECT_EQ(empty.OpeUndo.UndoSteps(), before + 1);
  EXPECT_EQ(empty.Elements.Count(), 2);
  empty.OpeUndo.Undo();
  EXPECT_EQ(empty.Elements.Count(), 0);
}

// The drawing a window gives up for the one read waits for the event loop to be freed,
// and no more than one waits: opens in a row free the one before at once.
TEST_F(OpenDispatchTest, TheDrawingGivenUpIsFreedOnceTheEventLoopTurns) {
  const std::string two = WriteDrawing("two.kvd", 2), five = WriteDrawing("five.kvd", 5);
  OpenGiven(two);
  TFCadMDI& w = Current();
  ASSERT_EQ(w.Elements.Count(), 2);
  ASSERT_TRUE(Main->OpenDrawingFile(false, &w, five, 0, 0, 1.0, 1, false));
  EXPECT_EQ(w.Elements.Count(), 5);
  ASSERT_TRUE(Main->RetiredReadSet);
  EXPECT_EQ(Main->RetiredReadSet->Elements.Count(), 2);
  ASSERT_TRUE(Main->OpenDrawingFile(false, &w, two, 0, 0, 1.0, 1, false));
  EXPECT_EQ(w.Elements.Count(), 2);
  ASSERT_TRUE(Main->RetiredReadSet);
  EXPECT_EQ(Main->RetiredReadSet->Elements.Count(), 5);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Main->RetiredReadSet);
  EXPECT_EQ(w.Elements.Count(), 2);
}

// What an open shows and keeps is what the file holds: the zoom-all's extents take in
// every shown record of the base area as measured one by one (every arc sampled), the
// layer-group buttons mark exactly the groups holding records, and the first
// generation reads back as the window's records.
TEST_F(OpenDispatchTest, TheOpenedWindowShowsAndKeepsExactlyTheFile) {
  std::mt19937 rng(64);
  std::uniform_real_distribution<double> unit(0, 1);
  TKvdDrawingStore s;
  s.Paper = TPaperSize{420, 297, "A3", 1};
  const std::uint8_t layers[] = {17, 18, 80, 150};  // groups 1, 5 and 9
  for (int i = 0; i < 3000; ++i) {
    TCadRec& r = s.Elements.Append();
    r.Handle = static_cast<std::uint32_t>(i + 1);
    r.Attr.Alpha = 100;
    r.Attr.LStyle = 1;
    r.Attr.Layer = layers[i % 4];
    const double x = 2000 * unit(rng) - 500, y = 1400 * unit(rng) - 300;
    switch (i % 5) {
      case 0:
      case 1:
        r.Kind = CadKind::Line;
        r.X1 = x, r.Y1 = y, r.X2 = x + 30 * unit(rng), r.Y2 = y - 30 * unit(rng);
        break;
      case 4:
        if (i % 50 == 4) {
          r.Kind = CadKind::Text;
          r.MKX = x, r.MKY = y, r.Height = 5, r.Width = 5, r.Posi = 1, r.Angle = unit(rng);
          r.TextId = StrPoolAdd(s.StringPool, "文字" + std::to_string(i));
          r.FontId = StrPoolAdd(s.StringPool, "ＭＳ ゴシック");
          break;
        }
        [[fallthrough]];
      default:
        // Circles, arcs and slanted ellipses, large ones reaching past the lines.
        r.Kind = i % 3 ? CadKind::Arc : CadKind::Circle;
        r.CX = x, r.CY = y, r.R = 400 * unit(rng) * unit(rng);
        r.FlatRatio = i % 7 ? 1 : 0.2 + unit(rng);
        r.Slant = i % 7 ? 0 : 6 * unit(rng);
        r.SA = r.Kind == CadKind::Circle ? 0 : 6.28 * unit(rng);
        r.EA = r.Kind == CadKind::Circle ? 2 * std::acos(-1.0) : 6.28 * unit(rng);
        break;
    }
  }
  const std::string file = Save("extents.kvd", s);
  TFCadMDI& w = Current();
  OpenGiven(file);
  ASSERT_EQ(w.Elements.Count(), 3000);

  TRect2D whole = MakeRect2D(0, 0, 420, 297);
  std::array<bool, 16> groupUsed{};
  for (std::int32_t i = 1; i <= w.Elements.Count(); ++i) {
    const TCadRec& r = w.Elements[i];
    groupUsed[r.Attr.Layer >> 4] = true;
    if (r.Attr.ParentNo != 0 || !w.LayerMask[r.Attr.Layer] || !w.KindMask[r.Kind]) continue;
    TRect2D e;
    GetRecExtents(*w.DrawArea, r, w.Pool, e, w.Elements, i);
    WidenRect2D(whole, e.MinX, e.MinY);
    WidenRect2D(whole, e.MaxX, e.MaxY);
  }
  const TRect2D shown =
      CalcDrawingExtents(*w.DrawArea, true, 420, 297, w.KindMask, w.LayerMask, w.Elements, w.Pool, w.Areas);
  EXPECT_EQ(shown.MinX, whole.MinX);
  EXPECT_EQ(shown.MinY, whole.MinY);
  EXPECT_EQ(shown.MaxX, whole.MaxX);
  EXPECT_EQ(shown.MaxY, whole.MaxY);
  EXPECT_LT(whole.MinX, -500) << "the curves reach past the lines";
  for (int g = 0; g < 16; ++g) EXPECT_EQ(Main->SB_Lay[std::size_t(g)]->font().bold(), groupUsed[std::size_t(g)]) << g;

  w.SettleSnapshotWrite();
  EXPECT_FALSE(w.OpeUndo.CanUndo());
  TFileStream slot(w.SnapshotFile(w.UndoSlot), TFileMode::OpenRead);
  TSnapshotDrawing kept;
  ASSERT_EQ(ReadUndoSnapshot(slot, kept), TSnapshotRead::Ok);
  TMemoryStream keptBytes, windowBytes;
  ASSERT_TRUE(WriteCadRecs(keptBytes, kept.Elements));
  ASSERT_TRUE(WriteCadRecs(windowBytes, w.Elements));
  EXPECT_TRUE(keptBytes.Bytes() == windowBytes.Bytes());
}

TEST_F(OpenDispatchTest, PartsInsertAsGroupOrAsNewArea) {
  const std::string parts = SaveParts("p.kvp", 30, 20);
  TFCadMDI& w = Current();
  // Without switches: one group insert of block 1 at the browser's scale.
  Main->FileToOpen = parts;
  Main->OpenMode = false;
  Main->OpenDrawingFile(false, &w, parts, 0, 0, 1.0, 2, false);
  Main->OpenMode = true;
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  const TCadRec& ins = Main->ClipSets.ClipRecs[1];
  EXPECT_EQ(ins.Kind, CadKind::Insert);
  EXPECT_EQ(ins.BHandle, 1u);
  EXPECT_DOUBLE_EQ(ins.XScale, 0.5);
  EXPECT_DOUBLE_EQ(ins.Box.Width, 15);
  ASSERT_EQ(Main->ClipSets.ClipBlocks.size(), 1u);
  EXPECT_FALSE(Main->ClipSets.ClipBlocks[0].External);
  EXPECT_EQ(Main->ClipSets.ClipBlockRecs.Count(), 1);
  EXPECT_EQ(Main->OpeType, 3);  // the paste places it
  EXPECT_EQ(Main->ClipFromDrawing, 1);
  EXPECT_EQ(w.Elements.Count(), 0);

  // With the new-area switch: an area 2.0 larger on every side, its row, the area move.
  Main->NewAreaFlag = true;
  InsertGiven(parts);
  Main->NewAreaFlag = false;
  ASSERT_EQ(w.Areas.size(), 2u);
  const TCadCutArea& a = w.Areas[1];
  EXPECT_DOUBLE_EQ(a.Left, -2.0);
  EXPECT_DOUBLE_EQ(a.Bottom, -2.0);
  EXPECT_DOUBLE_EQ(a.Width, 34.0);
  EXPECT_DOUBLE_EQ(a.Height, 24.0);
  EXPECT_EQ(w.Elements.Count(), 1);
  EXPECT_EQ(w.Elements[1].Attr.ParentNo, 1);
  EXPECT_EQ(GridText(*Main->SG_Area, 2, 2), "1/1");
  EXPECT_EQ(GridText(*Main->SG_Area, 2, 3), "部品");
  EXPECT_EQ(Main->OpeType, SlotOf("SB_Mode61"));
}

TEST_F(OpenDispatchTest, APictureBecomesAnImageOfItsPrintedSize) {
  const std::string png = Files.Os("pic.png");
  ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("400x300"),
                                                          QStringLiteral("xc:red"), QStringLiteral("-units"),
                                                          QStringLiteral("PixelsPerCentimeter"), QStringLiteral("-density"),
                                                          QStringLiteral("40"), QString::fromStdString(png)}),
            0);
  QProcess identify;
  identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %y"), QString::fromStdString(png)});
  ASSERT_TRUE(identify.waitForFinished(30000));
  EXPECT_EQ(identify.readAllStandardOutput().trimmed().toStdString(), "40 40");
  TFCadMDI& w = Current();
  w.Areas[0].ScaleDen = 100;
  w.Areas[0].Scale = 1.0;
  // Opened or inserted, a picture goes the insert road: into the clipboard and placed.
  OpenGiven(Files.Path("pic.png"));
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  const TCadRec& img = Main->ClipSets.ClipRecs[1];
  EXPECT_EQ(img.Kind, CadKind::Image);
  EXPECT_NEAR(img.Box.Width, 10000, 1e-6);
  EXPECT_NEAR(img.Box.Height, 7500, 1e-6);
  ASSERT_EQ(Main->ClipSets.ClipPics.Count(), 1);
  EXPECT_EQ(Main->ClipSets.ClipPics[1].Id, img.PicId);
  EXPECT_TRUE(Main->ClipSets.ClipPics[1].FileName.empty());
  EXPECT_EQ(Main->OpeType, 3);
}

TEST_F(OpenDispatchTest, ReadBlocksWhoseNamesClashBecomePlainElements) {
  // The file: block "Door" (a line), block "Frame" holding an insert of Door, and among
  // the elements an insert of each.
  TKvdDrawingStore s;
  s.Paper = TPaperSize{420, 297, "A3", 1};
  TBlockG door, frame;
  door.BHandle = 1, door.External = true, door.Name = "Door";
  frame.BHandle = 2, frame.External = true, frame.Name = "Frame";
  s.Blocks = {door, frame};
  TCadRec line;
  line.Handle = 10, line.Kind = CadKind::Line, line.X2 = 10, line.OwnerBHandle = 1;
  s.BlockRecs.Append(line);
  TCadRec inner;
  inner.Handle = 11, inner.Kind = CadKind::Insert, inner.BHandle = 1, inner.OwnerBHandle = 2;
  s.BlockRecs.Append(inner);
  for (std::uint32_t b : {1u, 2u}) {
    TCadRec ins;
    ins.Handle = 20 + b, ins.Kind = CadKind::Insert, ins.BHandle = b;
    s.Elements.Append(ins);
  }
  const std::string file = Save("blocks.kvd", s);
  TFCadMDI& w = Current();
  TBlockG own;
  own.BHandle = 5, own.External = true, own.Name = "DOOR";
  w.Blocks.push_back(own);
  InsertGiven(file);
  const TClipSets& c = Main->ClipSets;
  for (const TCadRec& r : c.ClipRecs) EXPECT_FALSE(r.Kind == CadKind::Insert && r.BHandle == 1);
  for (const TCadRec& r : c.ClipBlockRecs) EXPECT_FALSE(r.Kind == CadKind::Insert && r.BHandle == 1);
  bool frameKept = false, plainLine = false;
  for (const TCadRec& r : c.ClipRecs) {
    frameKept = frameKept || (r.Kind == CadKind::Insert && r.BHandle == 2);
    plainLine = plainLine || r.Kind == CadKind::Line;
  }
  EXPECT_TRUE(frameKept);
  EXPECT_TRUE(plainLine);
  bool lineInFrame = false;
  for (const TCadRec& r : c.ClipBlockRecs) lineInFrame = lineInFrame || (r.OwnerBHandle == 2 && r.Kind == CadKind::Line);
  EXPECT_TRUE(lineInFrame);
}

TEST_F(OpenDispatchTest, LinkedFilesBecomeReferenceBlocks) {
  const std::string parts = SaveParts("part.kvp", 10, 10);
  TFCadMDI& w = Current();
  Main->LinkFlag = true;
  InsertGiven(parts);
  ASSERT_EQ(Main->ClipSets.ClipBlocks.size(), 1u);
  const TBlockG made = Main->ClipSets.ClipBlocks[0];
  EXPECT_TRUE(made.External);
  EXPECT_EQ(made.Name, "part");
  EXPECT_EQ(made.FileName, parts);
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  EXPECT_EQ(Main->ClipSets.ClipRecs[1].BHandle, made.BHandle);

  // A drawing that already refers to the file reuses its block: one more insert.
  TBlockG placed = made;
  placed.BHandle = 7;
  w.Blocks.push_back(placed);
  TCadRec content;
  content.Handle = 3, content.Kind = CadKind::Line, content.X2 = 10, content.Y2 = 10, content.OwnerBHandle = 7;
  w.BlockRecs.Append(content);
  InsertGiven(parts);
  ASSERT_EQ(Main->ClipSets.ClipBlocks.size(), 1u);
  EXPECT_EQ(Main->ClipSets.ClipBlocks[0].BHandle, 7u);
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  EXPECT_EQ(Main->ClipSets.ClipRecs[1].BHandle, 7u);
  EXPECT_EQ(Main->ClipSets.ClipSourceId, w.Identity);

  // An ordinary block of that name refuses the link and returns to selection.
  w.Blocks.back().FileName.clear();
  Main->ClipSets.ClipRecs.Clear();
  InsertGiven(parts);
  Main->LinkFlag = false;
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "ブロック名[part]は既に存在します。挿入を中止します");
  EXPECT_EQ(Main->ClipSets.ClipRecs.Count(), 0);
  EXPECT_EQ(Main->OpeType, SlotOf("SB_Mode99"));
}

TEST_F(OpenDispatchTest, ReferenceReportReloadAndMenuEnabling) {
  ExternalRefFailures = 3;
  Main->ReportXrefFailures();
  Main->ReportXrefFailures();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "3 個の外部参照データの読込が出来ませんでした");
  EXPECT_EQ(ExternalRefFailures, 0);
  EXPECT_TRUE(Main->IsCurrentDrawing(&Current()));
  EXPECT_FALSE(Main->IsCurrentDrawing(nullptr));

  TFCadMDI& w = Current();
  QMenu* view = qobject_cast<QMenu*>(Main->PMK_InFileUpdate->parent());
  ASSERT_NE(view, nullptr);
  auto enabled = [&] {
    emit view->aboutToShow();
    return Main->PMK_InFileUpdate->isEnabled();
  };
  TBlockG group;
  group.BHandle = 1;
  w.Blocks.push_back(group);
  TPicRec embedded;
  embedded.Id = 1, embedded.Embedded = true;
  w.Pictures.Append(embedded);
  EXPECT_FALSE(enabled());
  TPicRec linked;
  linked.Id = 2, linked.FileName = Files.Path("gone.png");
  w.Pictures.Append(linked);
  EXPECT_TRUE(enabled());

  // No to the reload question changes nothing; Yes reloads and records a generation.
  ResetMessageBoxTestState();
  const std::int32_t steps = w.OpeUndo.UndoSteps();
  PushQueuedMessageBoxAnswer(mrNo);
  Main->PMK_InFileUpdateClick();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "外部参照ファイルを全て再読込を行います。\r\rよろしいですか？");
  EXPECT_EQ(w.OpeUndo.UndoSteps(), steps);
  PushQueuedMessageBoxAnswer(mrYes);
  Main->PMK_InFileUpdateClick();
  EXPECT_EQ(w.OpeUndo.UndoSteps(), steps + 1);
}

TEST_F(OpenDispatchTest, RecentFilesInTheHistoryFile) {
  std::vector<std::string> names;
  for (int i = 1; i <= 11; ++i) names.push_back(WriteDrawing("f" + std::to_string(i) + ".kvd"));
  const std::string ini = SettingsDir + "His_File.ini";
  // What else the file holds stays, a comment included, and so does what another
  // instance writes there between two entries.
  {
    const std::string other = "; kept\r\n[OTHER]\r\nkey=値\r\n";
    TFileStream f(ini, TFileMode::Create);
    ASSERT_TRUE(f.WriteExact(other.data(), other.size()));
  }
  Main->AddFileHistory(names[0]);
  ASSERT_TRUE(TIniFile(ini).WriteString("OTHER", "later", "1"));
  Main->AddFileHistory(names[1]);
  {
    const TIniFile kept(ini);
    EXPECT_EQ(kept.ReadString("OTHER", "key", ""), "値");
    EXPECT_EQ(kept.ReadString("OTHER", "later", ""), "1");
    EXPECT_EQ(kept.ReadString("OPEN", "1", ""), names[1]);
    TFileStream f(ini, TFileMode::OpenRead);
    std::string head(8, '\0');
    ASSERT_TRUE(f.Read(&head[0], head.size()) == head.size());
    EXPECT_EQ(head, "; kept\r\n");
  }
  // Python's configparser reads it as cp932: keys 1..10, the empty ones present.
  auto readIni = [&] {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import configparser,sys\nc=configparser.ConfigParser()\nc.optionxform=str\n"
                             "c.read(sys.argv[1],encoding='cp932')\n"
                             "print('|'.join(k+'='+('x' if c['OPEN'][k] else '') for k in c['OPEN']))"),
              QString::fromStdString(ProgramPathToOsPath(ini))});
    py.waitForFinished(30000);
    return py.readAllStandardOutput().trimmed().toStdString();
  };
  EXPECT_EQ(readIni(), "1=x|2=x|3=|4=|5=|6=|7=|8=|9=|10=");
  // Another letter case is the same file: moved to the top, not doubled.
  std::string upper = names[0];
  upper.replace(upper.size() - 6, 2, "F1");
  Files.Put("F1.kvd", "");  // on a case-sensitive file system the name must exist
  Main->AddFileHistory(upper);
  EXPECT_EQ(Main->FileHistory.size(), 2u);
  EXPECT_EQ(Main->FileHistory[0], upper);
  for (const std::string& n : names) Main->AddFileHistory(n);
  EXPECT_EQ(Main->FileHistory.size(), 10u);
  EXPECT_EQ(Main->FileHistory.front(), names[10]);
  EXPECT_EQ(Main->FileHistory.back(), names[1]);  // names[0] (and upper) dropped
  EXPECT_EQ(readIni(), "1=x|2=x|3=x|4=x|5=x|6=x|7=x|8=x|9=x|10=x");
  // The first entry opened again: the file, which says so already, is not replaced.
  const auto inode = [&] {
    struct stat st {};
    return ::stat(ProgramPathToOsPath(ini).c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t before = inode();
  Main->AddFileHistory(names[10]);
  EXPECT_EQ(inode(), before);
  Main->AddFileHistory(names[9]);
  EXPECT_NE(inode(), before);
  EXPECT_EQ(TIniFile(ini).ReadString("OPEN", "1", ""), names[9]);
  // A vanished file is reported and stays.
  QFile::remove(QString::fromStdString(ProgramPathToOsPath(names[5])));
  Main->HistoryItemClick(names[5]);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "ファイル " + names[5] + " が見つかりません");
  EXPECT_EQ(Main->FileHistory.size(), 10u);
  // An entry opens its file.
  Main->HistoryItemClick(names[10]);
  EXPECT_EQ(Current().DrawingName, names[10]);
  EXPECT_FALSE(Main->OpenByName);
  // Clearing: both menus show only "なし".
  PushQueuedMessageBoxAnswer(mrYes);
  Main->HistoryClearClick();
  EXPECT_EQ(MenuTexts(Main->PMK_HISTORY), std::vector<std::string>{"なし"});
  EXPECT_EQ(MenuTexts(Main->PM_FileOpen), std::vector<std::string>{"なし"});
  EXPECT_FALSE(Main->PMK_HISTORY->actions()[0]->isEnabled());
  EXPECT_EQ(readIni(), "1=|2=|3=|4=|5=|6=|7=|8=|9=|10=");
  // Key 3 empty: two entries, whatever follows.
  {
    TIniFile f(ini);
    f.WriteString("OPEN", "1", names[1]);
    f.WriteString("OPEN", "2", names[2]);
    f.WriteString("OPEN", "4", names[4]);
  }
  Main->LoadFileHistory();
  EXPECT_EQ(Main->FileHistory.size(), 2u);
}

// The zoom-all's skip tests for curves leave its rectangle as every record measured one
// by one makes it: shallow arcs of large radii (as bulges make them), whole circles,
// curved and straight runs, some reaching past everything else.
TEST_F(OpenDispatchTest, ZoomAllTakesInArcsAndCurvedRunsAsMeasured) {
  std::mt19937 rng(65);
  std::uniform_real_distribution<double> unit(0, 1);
  TFCadMDI& w = Current();
  for (int round = 0; round < 4; ++round) {
    TAry_CadRec recs;
    for (int i = 0; i < 2000; ++i) {
      const double x = 1000 * unit(rng), y = 700 * unit(rng);
      if (i % 4 == 0) {
        TCadRec& l = recs.Append();
        l.Kind = CadKind::Line;
        l.X1 = x, l.Y1 = y, l.X2 = x + 20 * unit(rng), l.Y2 = y + 20 * unit(rng);
      } else if (i % 4 == 1) {
        TCadRec& a = recs.Append();
        a.Kind = i % 40 == 1 ? CadKind::Circle : CadKind::Arc;
        const double r = i % 3 ? 3000 * unit(rng) : 50 * unit(rng);
        a.R = i % 5 ? r : -r;
        a.FlatRatio = i % 7 ? 1 : 0.3 + unit(rng);
        a.Slant = i % 7 ? 0 : 6 * unit(rng);
        a.SA = 6.28 * unit(rng);
        a.EA = a.Kind == CadKind::Circle ? a.SA : a.SA + (i % 3 ? 0.05 : 3) * unit(rng);
        // The arc's middle at (x, y).
        const double mid = (a.SA + a.EA) / 2;
        a.CX = x - a.R * std::cos(mid), a.CY = y - a.R * std::sin(mid);
      } else {
        const std::uint32_t handle = static_cast<std::uint32_t>(i);
        for (int k = 0; k < 4; ++k) {
          TCadRec& v = recs.Append();
          v.Kind = CadKind::Vertex;
          v.Handle = handle;
          v.PointFlag = k == 0 ? VertexFlag::First : k == 3 ? VertexFlag::LastOpen : VertexFlag::Middle;
          v.X = x + 40 * unit(rng), v.Y = y + 40 * unit(rng);
          const double bend = i % 8 == 2 ? 0 : (round == 3 ? 400 : 25);
          v.InX = v.X + bend * (unit(rng) - 0.5), v.InY = v.Y + bend * (unit(rng) - 0.5);
          v.OutX = v.X + bend * (unit(rng) - 0.5), v.OutY = v.Y + bend * (unit(rng) - 0.5);
        }
      }
    }
    for (std::int32_t i = 1; i <= recs.Count(); ++i) {
      recs[i].Handle = recs[i].Kind == CadKind::Vertex ? recs[i].Handle : static_cast<std::uint32_t>(100000 + i);
      recs[i].Attr.Alpha = 100;
    }
    TRect2D whole = MakeRect2D(0, 0, 420, 297);
    for (std::int32_t i = 1; i <= recs.Count(); ++i) {
      TRect2D e;
      GetRecExtents(*w.DrawArea, recs[i], w.Pool, e, recs, i);
      if (IsEmptyRect2D(e)) continue;
      WidenRect2D(whole, e.MinX, e.MinY);
      WidenRect2D(whole, e.MaxX, e.MaxY);
    }
    const TRect2D shown = CalcDrawingExtents(*w.DrawArea, true, 420, 297, w.KindMask, w.LayerMask, recs, w.Pool, w.Areas);
    EXPECT_EQ(shown.MinX, whole.MinX) << round;
    EXPECT_EQ(shown.MinY, whole.MinY) << round;
    EXPECT_EQ(shown.MaxX, whole.MaxX) << round;
    EXPECT_EQ(shown.MaxY, whole.MaxY) << round;
  }
}

std::vector<std::uint8_t> FileBytes(const std::string& File) {
  TFileStream in(File, TFileMode::OpenRead);
  std::vector<std::uint8_t> bytes(in.IsOpen() ? static_cast<std::size_t>(in.Size()) : 0);
  if (!bytes.empty()) in.ReadExact(bytes.data(), bytes.size());
  return bytes;
}

// The read generation's snapshot waits until the drawing has been painted, but never for
// what could change the drawing: it is laid out on the event loop's turn after the
// paint, before the first input event, and before the window reads again. Its file holds
// the bytes a snapshot written on the spot holds, and the first undo after a second read
// finds the drawing as first read.
TEST_F(OpenDispatchTest, TheReadGenerationWaitsForThePaintButNotForAChange) {
  const std::string first = WriteDrawing("first.kvd", 30), second = WriteDrawing("second.kvd", 5);
  TFCadMDI& w = Current();
  Main->OpenMode = true;
  const auto slotFile = [&] { return SnapshotFileName(TempDir, w.WindowNo, w.UndoSlot); };
  const auto onTheSpot = [&] {
    const std::string file = Files.Path("on_the_spot.tmp");
    int error = 0;
    EXPECT_TRUE(SaveUndoSnapshotFile(file, w.SnapshotSource(), error));
    return FileBytes(file);
  };

  ASSERT_TRUE(Main->OpenDrawingFile(false, &w, first, 0, 0, 1.0, 1, false));
  ASSERT_NE(w.DeferredSnapshot, nullptr);
  const std::vector<std::uint8_t> firstBytes = onTheSpot();
  EXPECT_FALSE(FileBytes(slotFile()) == firstBytes) << "not laid out before the paint";
  w.DrawArea->Repaint();
  EXPECT_NE(w.DeferredSnapshot, nullptr) << "the paint is shown before the layout starts";
  ::kvtest::SettleEvents();
  EXPECT_EQ(w.DeferredSnapshot, nullptr);
  w.SettleSnapshotWrite();
  EXPECT_TRUE(FileBytes(slotFile()) == firstBytes);

  // A reread keeps the ring; a key press is an input, which lays the generation out
  // before anything hears of it.
  ASSERT_TRUE(Main->OpenDrawingFile(true, &w, second, 0, 0, 1.0, 1, false));
  ASSERT_NE(w.DeferredSnapshot, nullptr);
  const std::vector<std::uint8_t> secondBytes = onTheSpot();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QCoreApplication::sendEvent(Main.get(), &key);
  EXPECT_EQ(w.DeferredSnapshot, nullptr);
  w.SettleSnapshotWrite();
  EXPECT_TRUE(FileBytes(slotFile()) == secondBytes);

  // Two reads one after the other, nothing between them: the first generation is the
  // first drawing, so the undo gives it back.
  ASSERT_TRUE(Main->OpenDrawingFile(true, &w, first, 0, 0, 1.0, 1, false));
  ASSERT_TRUE(Main->OpenDrawingFile(true, &w, second, 0, 0, 1.0, 1, false));
  ASSERT_EQ(w.Elements.Count(), 5);
  ASSERT_TRUE(w.OpeUndo.CanUndo());
  w.OpeUndo.Undo();
  EXPECT_EQ(w.Elements.Count(), 30);
  TMemoryStream undone;
  ASSERT_TRUE(WriteCadRecs(undone, w.Elements));
  TFileStream kept(SnapshotFileName(TempDir, w.WindowNo, w.UndoSlot), TFileMode::OpenRead);
  TSnapshotDrawing read;
  ASSERT_EQ(ReadUndoSnapshot(kept, read), TSnapshotRead::Ok);
  TMemoryStream asRead;
  ASSERT_TRUE(WriteCadRecs(asRead, read.Elements));
  EXPECT_TRUE(undone.Bytes() == asRead.Bytes());
  EXPECT_TRUE(FileBytes(SnapshotFileName(TempDir, w.WindowNo, w.UndoSlot)) == firstBytes);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {
// Counts, for every drawing window shown, the renders of its view that had elements to
// draw (the empty window's own paints before a file arrives cost nothing).
class TDrawingRenderCounter : public QObject {
public:
  std::map<const TFCadMDI*, int> Renders;
  void Watch(TFCadMDI& W) {
    if (!Watched.insert(&W).second) return;
    TQPaintBox::TNotifyEvent inner = W.DrawArea->OnPaint;
    W.DrawArea->OnPaint = [this, &W, inner](TQPaintBox& Box) {
      if (W.Elements.Count() > 0) ++Renders[&W];
      inner(Box);
    };
  }
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      if (auto* w = dynamic_cast<TFCadMDI*>(Object)) Watch(*w);
    return false;
  }

private:
  std::set<const TFCadMDI*> Watched;
};

class OpenPaintsOnceTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    qApp->installEventFilter(&Counter);
  }
  void TearDown() override {
    qApp->removeEventFilter(&Counter);
    TAppTest::TearDown();
  }
  TFCadMDI* WindowOf(const std::string& File) {
    for (TFCadMDI* w : Windows())
      if (w->DrawingName == File) return w;
    return nullptr;
  }
  void OpenAndSettle(const std::string& File) {
    Main->FileToOpen = File;
    Main->SB_OpenClick();
    ::kvtest::SettleEvents();
  }
  TDrawingRenderCounter Counter;
};
}  // namespace

// A full render of a large drawing takes long: an opened drawing is drawn once, whether
// named at launch, opened into the empty first window, into a window of its own, or
// read from a foreign format.
TEST_F(OpenPaintsOnceTest, AnOpenedDrawingIsPaintedOnce) {
  const std::string atLaunch = WriteDrawing("launch.kvd", 40);
  const std::string intoEmpty = WriteDrawing("empty.kvd", 40);
  const std::string intoNew = WriteDrawing("new.kvd", 40);
  Start({atLaunch});
  ::kvtest::SettleEvents();
  TFCadMDI* launched = WindowOf(atLaunch);
  ASSERT_NE(launched, nullptr);
  EXPECT_EQ(Counter.Renders[launched], 1);

  TFCadMDI* empty = NewWindow();
  Counter.Watch(*empty);
  OpenAndSettle(intoEmpty);
  ASSERT_EQ(WindowOf(intoEmpty), empty);
  EXPECT_EQ(Counter.Renders[empty], 1);

  OpenAndSettle(intoNew);
  TFCadMDI* own = WindowOf(intoNew);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, empty);
  EXPECT_EQ(Counter.Renders[own], 1);

  const std::string dxf = SamplePath("dxf/text.dxf");
  if (dxf.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  OpenAndSettle(dxf);
  TFCadMDI* foreign = WindowOf(dxf);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(Counter.Renders[foreign], 1);
}

}  // namespace kvtest
