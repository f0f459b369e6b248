// DWG drawings through the real main window with the tests' converter script named in
// the settings: open, save as and export, failures that must lose nothing, and DWG
// references.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/app_test_env.h"
#include "app/dialogs/cad_progress.h"
#include "app/main/cad_dialog01.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/main_input_block.h"
#include "app/main/progress_window.h"
#include "components/dialogs/ot_save_dialog.h"
#include "exchange/dxf/dwg_exchange.h"
#include "files/kvd_loader.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace kvtest::dwg_files_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

const std::string cMarker = "KIVADO-FAKE-DWG test\n";

class DwgFilesTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    const QString script = QString::fromStdString(Files.Os("conv/converter"));
    QDir().mkpath(QFileInfo(script).path());
    QFile::copy(QString::fromStdString(::kvtest::SourcePath("tests/tools/fake_dwg_converter.py")), script);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DrawingSettings.DwgType = 1;
    DrawingSettings.DwgFile = Files.Path("conv/converter");
    setenv("KV_FAKE_DWG_LOG", Files.Os("args.log").c_str(), 1);
    Main->SetupFileTypes();  // the save types now offer DWG
    Start();
    QDir().mkpath(QString::fromStdString(Files.Os("out")));
    DataFolders.Kvd = DataFolders.Dxf = DataFolders.Dwg = Files.Path("out") + "\\";
    UseLastPath = false;
  }
  void TearDown() override {
    for (const char* v : {"KV_FAKE_DWG_LOG", "KV_FAKE_DWG_EXIT", "KV_FAKE_DWG_DELAY", "KV_FAKE_DWG_OUTPUT"}) unsetenv(v);
    TAppTest::TearDown();
    ResetDwgExchange();
  }
  TFCadMDI* Open(const std::string& FileName) {
    Main->FileToOpen = FileName;
    Main->OpeningGivenFiles = true;
    Main->SB_OpenClick();
    Main->OpeningGivenFiles = false;
    for (TFCadMDI* w : Windows())
      if (w->DrawingName == FileName) return w;
    return nullptr;
  }
  // Save as through the dialog: filter 2 DXF, 3 DWG; R14.
  bool SaveAs(const QString& Name, int Filter) {
    WhenDialogShows<TOtSaveDialog>([this, Name, Filter](TOtSaveDialog& D) {
      D.SetFilterIndex(Filter);
      emit D.filterSelected(D.nameFilters()[Filter - 1]);
      Main->FCadDialog01->RB_DXFR14->click();
      TypeFileName(D, Name);
      D.accept();
    });
    return Main->PMK_SAVEASClick();
  }
  int ConverterRuns() const {
    const std::string log = Files.Get("args.log");
    return log == "<missing>" ? 0 : static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }
  // A drawing window holding a few elements of different kinds.
  TFCadMDI* Sketch() {
    TFCadMDI* w = Windows().at(0);
    const double lines[][4] = {{0, 0, 120, 0}, {120, 0, 120, 80}, {10, 70, 60, 20}};
    for (const auto& l : lines) {
      TCadRec& r = w->Elements.Append();
      r.Kind = CadKind::Line;
      r.X1 = l[0], r.Y1 = l[1], r.X2 = l[2], r.Y2 = l[3];
      r.Attr.LStyle = 1;
    }
    TCadRec& c = w->Elements.Append();
    c.Kind = CadKind::Circle;
    c.CX = 60, c.CY = 40, c.R = 15, c.FlatRatio = 1;
    c.Attr.LStyle = 1;
    w->OpeUndo.Save();
    return w;
  }
};

// The element table two windows are compared by.
std::vector<std::vector<double>> ElementTable(const TFCadMDI& W) {
  std::vector<std::vector<double>> t;
  for (const TCadRec& r : W.Elements)
    t.push_back({double(r.Kind), r.X1, r.Y1, r.X2, r.Y2, r.CX, r.CY, r.R, double(r.Attr.Layer), double(r.Attr.LStyle)});
  return t;
}

QJsonObject EzdxfReport(const std::string& OsPath) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QString::fromStdString(::kvtest::SourcePath("tests/tools/check_dxf_export.py")), QString::fromStdString(OsPath)});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return QJsonObject();
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST_F(DwgFilesTest, OpeningADwgGivesWhatTheDxfImportOfTheConvertersDxfGives) {
  const std::string sample = SamplePath("dxf/wipeout_door.dxf");
  if (sample.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  QFile f(QString::fromStdString(ProgramPathToOsPath(sample)));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  Files.Put("plan.dwg", cMarker + std::string(bytes.constData(), std::size_t(bytes.size())));
  TFCadMDI* fromDwg = Open(Files.Path("plan.dwg"));
  ASSERT_NE(fromDwg, nullptr);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(ConverterRuns(), 1);
  EXPECT_TRUE(Main->isEnabled());
  EXPECT_EQ(ProgressWindow, nullptr);
  EXPECT_FALSE(fromDwg->IsModified());
  TFCadMDI* fromDxf = Open(sample);
  ASSERT_NE(fromDxf, nullptr);
  EXPECT_GT(fromDwg->Elements.Count(), 0);
  EXPECT_EQ(ElementTable(*fromDwg), ElementTable(*fromDxf));
  EXPECT_EQ(fromDwg->Areas.at(0).ScaleDen, fromDxf->Areas.at(0).ScaleDen);
}

TEST_F(DwgFilesTest, SaveAsDwgWritesTheConvertersFileFromOurDxf) {
  TFCadMDI* w = Sketch();
  ASSERT_TRUE(SaveAs(QStringLiteral("plan"), 3));
  const std::string path = Files.Path("out/plan.DWG");
  EXPECT_EQ(w->DrawingName, path);
  EXPECT_FALSE(w->IsModified());
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_TRUE(Main->isEnabled());
  const std::string dwg = Files.Get("out/plan.DWG");
  ASSERT_EQ(dwg.compare(0, 16, "KIVADO-FAKE-DWG "), 0);
  EXPECT_EQ(dwg.compare(0, 23, "KIVADO-FAKE-DWG ACAD14\n"), 0);  // R14 asked of the converter
  // What the converter got is a DXF that ezdxf reads and audits clean.
  Files.Put("inner.dxf", dwg.substr(dwg.find('\n') + 1));
  const QJsonObject r = EzdxfReport(Files.Os("inner.dxf"));
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r[QStringLiteral("recover_errors")].toInt(), 0);
  EXPECT_EQ(r[QStringLiteral("audit_errors")].toInt(), 0);
  // Export and import again keep the elements as the DXF route does.
  ASSERT_TRUE(SaveAs(QStringLiteral("plan"), 2));
  TFCadMDI* viaDxf = Open(Files.Path("out/plan.DXF"));
  TFCadMDI* viaDwg = Open(path);
  ASSERT_NE(viaDxf, nullptr);
  ASSERT_NE(viaDwg, nullptr);
  EXPECT_EQ(viaDwg->Elements.Count(), 4);
  EXPECT_EQ(ElementTable(*viaDwg), ElementTable(*viaDxf));
}

// A converter that fails in any way: the message names it and the cause, an existing
// DWG stays byte for byte, no backup appears, the drawing keeps its name and changes.
TEST_F(DwgFilesTest, AFailedSaveOrOpenLosesNothing) {
  DrawingSettings.MakeBackup = true;
  TFCadMDI* w = Sketch();
  Files.Put("out/plan.DWG", "the earlier drawing");
  struct Case {
    const char* name;
    const char* exitCode;
    const char* delay;
    bool stop;  // "中止" pressed in the progress window
    const char* cause;
  } cases[] = {
      {"exit 3", "3", "", false, "（終了コード 3）"},
      {"killed", "signal", "", false, "異常終了"},
      {"stopped", "0", "30", true, "変換を中止しました"},
      {"past the limit", "0", "30", false, "制限時間（2 秒）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMessageBoxTestState();
    setenv("KV_FAKE_DWG_EXIT", c.exitCode, 1);
    setenv("KV_FAKE_DWG_DELAY", c.delay, 1);
    DwgConverterTimeLimitMs = *c.delay != 0 && !c.stop ? 2000 : 60000;
    // "中止" is pressed once the progress window shows.
    QTimer stopper;
    bool inputOff = false;
    if (c.stop) {
      QObject::connect(&stopper, &QTimer::timeout, [this, &stopper, &inputOff] {
        if (ProgressWindow == nullptr) return;
        inputOff = MainInputBlocked(*Main);
        ProgressWindow->btnStop->click();
        stopper.stop();
      });
      stopper.start(50);
    }
    PushQueuedMessageBoxAnswer(mrYes);  // replace the file
    EXPECT_FALSE(SaveAs(QStringLiteral("plan"), 3));
    EXPECT_EQ(Files.Get("out/plan.DWG"), "the earlier drawing");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ProgramPathToOsPath(BackupFileName(Files.Path("out/plan.DWG"))))));
    EXPECT_TRUE(w->DrawingName.empty());
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_EQ(ProgressWindow, nullptr);
    if (c.stop) {
      EXPECT_TRUE(inputOff);  // while the converter ran
    }
    ASSERT_FALSE(ShownMessageBoxes().empty());
    const std::string text = ShownMessageBoxes().back().Request.Text;
    EXPECT_NE(text.find(DrawingSettings.DwgFile), std::string::npos) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
  }
  // A failed open leaves no half-read window.
  setenv("KV_FAKE_DWG_EXIT", "3", 1);
  unsetenv("KV_FAKE_DWG_DELAY");
  Files.Put("in.dwg", cMarker + "  0\r\nEOF\r\n");
  const std::size_t windows = Windows().size();
  ResetMessageBoxTestState();
  EXPECT_EQ(Open(Files.Path("in.dwg")), nullptr);
  EXPECT_EQ(Windows().size(), windows);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  // No DXF after an accepted run: an unsupported data version.
  setenv("KV_FAKE_DWG_EXIT", "0", 1);
  setenv("KV_FAKE_DWG_OUTPUT", "none", 1);
  ResetMessageBoxTestState();
  EXPECT_EQ(Open(Files.Path("in.dwg")), nullptr);
  EXPECT_EQ(Windows().size(), windows);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "ファイル " + Files.Path("in.dwg") + "は\r\r未対応データバージョンです");
}

TEST_F(DwgFilesTest, ADwgReferenceLoadsOnOpenButNeverForAPreview) {
  // A DWG of one line and a drawing that references it.
  Files.Put("part.dwg", cMarker +
                            "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
                            " 11\r\n25\r\n 21\r\n5\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  TKvdDrawingStore s;
  s.Paper = TPaperSize{420, 297, "A3", 1};
  TBlockG b;
  b.BHandle = 7;
  b.Name = "PART";
  b.External = true;
  b.FileName = Files.Path("part.dwg");
  s.Blocks.push_back(b);
  TCadRec& insert = s.Elements.Append();  // a block nothing inserts is not saved
  insert.Kind = CadKind::Insert;
  insert.BHandle = 7;
  insert.Handle = 1;
  const std::string drawing = Files.Path("host.kvd");
  SaveKvdFile(drawing, s.Refs(false), TKvdSaveOptions{});

  // A preview reads the drawing without starting the converter.
  TKvdDrawingStore preview;
  TKvdLoadArgs args;
  args.Preview = true;
  args.Drawing = preview.Refs(false);
  ASSERT_GE(LoadKvdFile(drawing, args), 0);
  ASSERT_EQ(preview.Blocks.size(), 1u);
  EXPECT_FALSE(preview.Blocks[0].Loaded);
  EXPECT_EQ(ConverterRuns(), 0);

  TFCadMDI* w = Open(drawing);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ConverterRuns(), 1);
  ASSERT_EQ(w->Blocks.size(), 1u);
  EXPECT_TRUE(w->Blocks[0].Loaded);
  ASSERT_EQ(w->BlockRecs.Count(), 1);
  EXPECT_EQ(w->BlockRecs[1].Kind, CadKind::Line);
  EXPECT_DOUBLE_EQ(w->BlockRecs[1].X2, 25);
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::dwg_files_test
