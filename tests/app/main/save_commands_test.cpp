// Save and save as through the main window's save dialog, its type tables and options,
// the progress window, and saves that fail.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "app/app_test_env.h"
#include "app/dialogs/cad_progress.h"
#include "app/main/cad_dialog01.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/progress_window.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_filter.h"
#include "app/commands/look_shot.h"
#include "components/controls/radio_group.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "files/kvd_loader.h"
#include "model/entities/entity_extents.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/codepage.h"
#include "platform/program_path.h"
#include "support/test_support.h"

namespace kvtest::save_commands_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

class SaveCommandsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    QDir().mkpath(QString::fromStdString(Files.Os("kvd")));
    DataFolders.Kvd = Files.Path("kvd") + "\\";
    UseLastPath = false;
    W = Windows().at(0);
    TCadRec& r = W->Elements.Append();
    r.Kind = 1;
    r.X1 = 5;
    r.X2 = 40;
    r.Y2 = 25;
    W->OpeUndo.Save();
  }
  void TearDown() override {
    SetAtomicWriteFault(TAtomicWriteFault::None);
    TAppTest::TearDown();
  }
  // Save as, typing Name (and choosing filter index Filter) in the dialog.
  bool SaveAs(const std::string& OsName, int Filter = 1) {
    WhenDialogShows<TOtSaveDialog>([OsName, Filter](TOtSaveDialog& D) {
      if (Filter != 1) {
        D.SetFilterIndex(Filter);
        emit D.filterSelected(D.nameFilters()[Filter - 1]);
      }
      TypeFileName(D, QString::fromStdString(OsName));
      D.accept();
    });
    return Main->PMK_SAVEASClick();
  }
  TFCadMDI* W = nullptr;
};

// The save dialog opens centred on the main window's screen and wholly on it, for the
// native type and for DXF with its options: its file list shows several rows, every
// option is inside the dialog, and a drawing chosen in the list shows in the preview.
TEST_F(SaveCommandsTest, TheDialogOpensCentredAndWholeWithAUsableListAndAPreview) {
  TKvdDrawingStore plan;
  plan.DrawData.LayerStates.fill(2);
  plan.DrawData.Layers[0].Shown = true;
  TCadRec& line = plan.Elements.Append();
  line.Kind = 1;
  line.Attr.LStyle = 1;
  line.Attr.PenNo = 1;
  line.X1 = 10, line.Y1 = 10, line.X2 = 150, line.Y2 = 90;
  UpdateLineExtents(line);
  ASSERT_EQ(SaveKvdFile(Files.Path("kvd/plan.kvd"), plan.Refs(false), TKvdSaveOptions{}), 0);
  for (const char* type : {"KVD", "DXF"}) {
    SCOPED_TRACE(type);
    std::vector<std::string> misfits;
    QRect frame, screen;
    int listRows = 0, previewInk = 0;
    WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
      const QStringList filters = D.nameFilters();
      for (int i = 0; i < filters.size(); ++i)
        if (filters[i].contains(QLatin1String(type), Qt::CaseInsensitive) && i > 0) {
          D.SetFilterIndex(i + 1);
          emit D.filterSelected(filters[i]);
          break;
        }
      QApplication::processEvents();
      frame = D.frameGeometry();
      screen = D.screen()->availableGeometry();
      for (QWidget* w : D.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&D) || w->isWindow() || w->width() <= 0) continue;
        const QRect r(w->mapTo(&D, QPoint(0, 0)), w->size());
        if (!D.rect().contains(r)) misfits.push_back(w->objectName().toStdString() + " cut");
      }
      for (const char* view : {"listView", "treeView"})  // whichever the dialog shows
        if (auto* list = D.findChild<QAbstractItemView*>(QLatin1String(view)); list && list->isVisibleTo(&D))
          listRows = list->viewport()->height() / std::max(1, list->fontMetrics().height());
      if (auto* preview = D.findChild<TQPaintBox*>(QStringLiteral("Pnt_Dlg")); preview && type[0] == 'K') {
        auto ink = [preview] {
          const QImage pic = preview->grab().toImage();
          const QRgb ground = pic.pixel(1, 1);
          int n = 0;
          for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) n += pic.pixel(x, y) != ground;
          return n;
        };
        // The list reads the folder in the background: the file is chosen once it is there.
        WaitUntil([&] {
          for (const char* name : {"listView", "treeView"}) {
            auto* view = D.findChild<QAbstractItemView*>(QLatin1String(name));
            if (!view || !view->isVisibleTo(&D) || !view->model()) continue;
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
              const QModelIndex i = view->model()->index(r, 0, root);
              if (i.data().toString() == QStringLiteral("plan.kvd") && view->currentIndex() != i)
                view->setCurrentIndex(i);
            }
          }
          return ink() > 20;
        });
        previewInk = ink();
      }
      SaveLookShot(D, (std::string("save_dialog_") + type + ".png").c_str());
      D.reject();
    });
    Main->PMK_SAVEASClick();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2);
    EXPECT_EQ(misfits, std::vector<std::string>{});
    EXPECT_GE(listRows, 5) << frame.width() << "x" << frame.height() << " on " << screen.width() << "x" << screen.height();
    if (type[0] == 'K') EXPECT_GT(previewInk, 20);
  }
}

TEST_F(SaveCommandsTest, SaveAsOffersTheDataFolderAndNamesTheDrawing) {
  std::string folder, offered = "?";
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    folder = OsPathToProgramPath(D.directory().absolutePath().toStdString());
    offered = QStringToSjis(D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text());
    TypeFileName(D, QStringLiteral("plan"));
    D.accept();
  });
  ASSERT_TRUE(Main->PMK_SAVEASClick());
  EXPECT_EQ(folder, Files.Path("kvd"));
  EXPECT_EQ(offered, "");
  const std::string path = Files.Path("kvd/plan.KVD");
  EXPECT_EQ(W->DrawingName, path);
  EXPECT_EQ(W->Caption(), path);
  EXPECT_FALSE(W->IsModified());
  TKvdDrawingStore back;
  TKvdLoadArgs args;
  args.Drawing = back.Refs(false);
  ASSERT_GE(LoadKvdFile(path, args), 0);
  ASSERT_EQ(back.Elements.Count(), 1);
  EXPECT_EQ(back.Elements[1].X2, 40);
  EXPECT_EQ(back.Elements[1].Y2, 25);
  W->close();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(SaveCommandsTest, OverwriteSaveOfAForeignFileAsksForAName) {
  Files.Put("x.dxf", "0\nEOF\n");
  W->DrawingName = Files.Path("x.dxf");
  std::string offered;
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    offered = D.FileName();
    D.reject();
  });
  Main->SB_SaveClick();
  EXPECT_NE(offered.find("x"), std::string::npos);
  EXPECT_EQ(Files.Get("x.dxf"), "0\nEOF\n");
  EXPECT_TRUE(W->IsModified());
}

TEST_F(SaveCommandsTest, TheNameOfAnotherOpenDrawingIsRefusedInAnyCase) {
  TFCadMDI* b = NewWindow();
  b->DrawingName = Files.Path("b.KVD");
  Main->MdiArea->setActiveSubWindow(W);
  ::kvtest::SettleEvents();
  ASSERT_EQ(Main->GetActiveDrawing(), W);
  bool stayed = false;
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    PushQueuedMessageBoxAnswer(mrOk);
    TypeFileName(D, QString::fromStdString(Files.Os("B.kvd")));
    D.accept();
    stayed = D.isVisible();
    D.reject();
  });
  EXPECT_FALSE(Main->PMK_SAVEASClick());
  EXPECT_TRUE(stayed);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text,
            "開いている図面と同じファイル名で保存することは出来ません。\r\r別のファイル名を指定してください");
  EXPECT_FALSE(Files.Exists("B.kvd"));
  EXPECT_TRUE(W->DrawingName.empty());
}

TEST(SaveFilterTest, TypesWithAndWithoutTheDwgConverter) {
  const std::vector<std::string> with = ParseSaveFilter(GetSaveFilter(true));
  const std::vector<std::string> without = ParseSaveFilter(GetSaveFilter(false));
  ASSERT_EQ(with.size(), 12u);
  ASSERT_EQ(without.size(), 11u);
  EXPECT_EQ(MaskType(with, 3), ".DWG");
  EXPECT_EQ(MaskType(with, 12), ".PDF");
  EXPECT_EQ(MaskType(without, 3), ".P21");
  EXPECT_EQ(MaskType(without, 11), ".PDF");
  EXPECT_EQ(MaskType(without, 12), "");
  const struct {
    int Tag, WithDwg, WithoutDwg;
  } tags[] = {{2, 2, 2}, {3, 4, 3}, {7, 8, 7}, {11, 12, 11}, {12, 3, 12}};
  for (const auto& t : tags) {
    EXPECT_EQ(ExportFilterIndex(t.Tag, true), t.WithDwg) << t.Tag;
    EXPECT_EQ(ExportFilterIndex(t.Tag, false), t.WithoutDwg) << t.Tag;
  }
  EXPECT_EQ(WithFileType("plan.bmp", ".PNG"), "plan.bmp.PNG");
  EXPECT_EQ(WithFileType("plan.png", ".PNG"), "plan.png");
  EXPECT_EQ(NameLessExtension("\\d\\plan.KVD"), "\\d\\plan");
  EXPECT_EQ(NameLessExtension("\\d\\plan"), "\\d\\plan");
  // Four bytes off "図abc" would leave half a character: the name stays whole.
  EXPECT_EQ(NameLessExtension("\\d\\図abc"), "\\d\\図abc");
  EXPECT_EQ(NameLessExtension("\\d\\図面.kvd"), "\\d\\図面");
}

TEST_F(SaveCommandsTest, ControlsFollowTheType) {
  TOtSaveDialog& d = Main->SaveDialog();
  (void)d;
  TSaveDialogPanels& p = *Main->SavePanels;
  Main->AttachDxfOptions();
  QWidget* dxf = Main->FCadDialog01->pnl_DXF;
  const struct {
    const char* Type;
    bool Preview, Title, Memo, Summary, Dxf, Block, Scale, Sxf, Jww, Pdf;
  } rows[] = {
      {".KVD", 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {".DXF", 1, 0, 0, 0, 1, 1, 1, 0, 0, 0},
      {".P21", 1, 0, 0, 0, 0, 1, 1, 1, 0, 0}, {".JWW", 1, 0, 1, 0, 0, 1, 1, 0, 1, 0},
      {".JWC", 1, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {".PDF", 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
      {".PNG", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    p.ArrangeForType(r.Type, dxf, false);
    EXPECT_EQ(!p.CHB_Dlg->isHidden(), r.Preview) << r.Type;
    EXPECT_EQ(!p.EB_Dlg01->isHidden(), r.Title) << r.Type;
    EXPECT_EQ(!p.EB_Dlg02->isHidden(), r.Memo) << r.Type;
    EXPECT_EQ(!p.Memo_Dlg->isHidden(), r.Summary) << r.Type;
    EXPECT_EQ(!dxf->isHidden(), r.Dxf) << r.Type;
    EXPECT_EQ(!p.RG_OutBlock->isHidden(), r.Block) << r.Type;
    EXPECT_EQ(!p.RG_OutScale->isHidden(), r.Scale) << r.Type;
    EXPECT_EQ(!p.pnl_sxf->isHidden(), r.Sxf) << r.Type;
    EXPECT_EQ(!p.pnl_JWW->isHidden(), r.Jww) << r.Type;
    EXPECT_EQ(!p.Ck_PDFCol->isHidden(), r.Pdf) << r.Type;
  }
  // DWG shows the DXF options only with a converter that writes DWG.
  p.ArrangeForType(".DWG", dxf, false);
  EXPECT_TRUE(dxf->isHidden());
  p.ArrangeForType(".DWG", dxf, true);
  EXPECT_FALSE(dxf->isHidden());
  // The second scale choice greys the SXF switches; out-of-range choices pick the first.
  p.RG_OutScale->Item(1)->click();
  EXPECT_FALSE(p.CB_SXFScale->isEnabled());
  EXPECT_FALSE(p.CB_SXFMove->isEnabled());
  p.SetOutScaleChoice(3);
  EXPECT_EQ(p.GetOutScaleChoice(), 1);
  EXPECT_TRUE(p.CB_SXFScale->isEnabled());
  Main->DetachDxfOptions();
}

// The digits come back too: losing them on every save was a fault.
TEST_F(SaveCommandsTest, DxfOptionsAndDigitsAreRemembered) {
  TFCadDialog01 form;
  EXPECT_TRUE(form.RB_DXFR14->isChecked());
  EXPECT_FALSE(form.RG_DXFOUT->isEnabled());  // R14: vertical texts are never split
  form.RB_DXFR12->click();
  EXPECT_TRUE(form.RG_DXFOUT->isEnabled());
  form.Chk_RndFlag->click();
  EXPECT_TRUE(form.pnl_Rnd->isEnabled());
  form.Chk_RndFlag->click();
  EXPECT_FALSE(form.pnl_Rnd->isEnabled());
  form.SetRoundMode(5);
  EXPECT_EQ(form.CB_Rnd->currentIndex(), 0);

  WhenDialogShows<TOtSaveDialog>([this](TOtSaveDialog& D) {
    Main->FCadDialog01->RB_DXFR12->click();
    Main->FCadDialog01->CB_Keta->setCurrentIndex(8);
    Main->FCadDialog01->CB_Rnd->setCurrentIndex(2);
    TypeFileName(D, QStringLiteral("one"));
    D.accept();
  });
  ASSERT_TRUE(Main->PMK_SAVEASClick());
  EXPECT_EQ(Main->DxfVersion, 0);
  EXPECT_EQ(Main->DxfDigits, 8);
  EXPECT_EQ(Main->DxfRoundMode, 2);
  std::string digits;
  bool r12 = false;
  int mode = -1;
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    digits = QStringToSjis(Main->FCadDialog01->CB_Keta->currentText());
    r12 = Main->FCadDialog01->RB_DXFR12->isChecked();
    mode = Main->FCadDialog01->CB_Rnd->currentIndex();
    D.reject();
  });
  Main->PMK_SAVEASClick();
  EXPECT_EQ(digits, "8");
  EXPECT_TRUE(r12);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(Main->FCadDialog01, nullptr);  // released also on Cancel
}

// Runs the ezdxf check over a written DXF file: its JSON report.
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

// DXF from the export menu leaves the drawing as it was; chosen in save as, the DXF
// file becomes the drawing's. A failed write keeps the previous file byte for byte.
TEST_F(SaveCommandsTest, DxfIsWrittenWithTheDialogsOptionsAndAuditsClean) {
  W->Elements[1].X2 = 40.123456;
  W->Elements[1].Attr.LStyle = 1;  // a solid line, which every export writes
  DataFolders.Dxf = DataFolders.Kvd;
  WhenDialogShows<TOtSaveDialog>([](TOtSaveDialog& D) {
    TypeFileName(D, QStringLiteral("export"));
    D.accept();
  });
  Main->OUTClick(2);
  ASSERT_TRUE(Files.Exists("kvd/export.DXF"));
  EXPECT_TRUE(W->DrawingName.empty());
  EXPECT_TRUE(W->IsModified());
  const struct {
    bool R12;
    const char* Version;
  } versions[] = {{true, "AC1009"}, {false, "AC1014"}};
  for (const auto& v : versions) {
    if (Files.Exists("kvd/plan.DXF")) PushQueuedMessageBoxAnswer(mrYes);  // replace it
    WhenDialogShows<TOtSaveDialog>([this, v](TOtSaveDialog& D) {
      D.SetFilterIndex(2);
      emit D.filterSelected(D.nameFilters()[1]);
      (v.R12 ? Main->FCadDialog01->RB_DXFR12 : Main->FCadDialog01->RB_DXFR14)->click();
      if (!Main->FCadDialog01->Chk_RndFlag->isChecked()) Main->FCadDialog01->Chk_RndFlag->click();
      Main->FCadDialog01->CB_Keta->setCurrentIndex(2);
      TypeFileName(D, QStringLiteral("plan"));
      D.accept();
    });
    ASSERT_TRUE(Main->PMK_SAVEASClick());
    const std::string path = Files.Path("kvd/plan.DXF");
    EXPECT_EQ(W->DrawingName, path);
    EXPECT_EQ(W->Caption(), path);
    EXPECT_FALSE(W->IsModified());
    const QJsonObject r = EzdxfReport(Files.Os("kvd/plan.DXF"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[QStringLiteral("recover_errors")].toInt(), 0);
    EXPECT_EQ(r[QStringLiteral("audit_errors")].toInt(), 0);
    EXPECT_EQ(r[QStringLiteral("version")].toString().toStdString(), v.Version);
    // Rounded to two digits after the point.
    const std::string bytes = Files.Get("kvd/plan.DXF");
    EXPECT_NE(bytes.find("40.12"), std::string::npos);
    EXPECT_EQ(bytes.find("40.123"), std::string::npos);
  }
  const std::string before = Files.Get("kvd/plan.DXF");
  W->Elements[1].X2 = 60;
  W->OpeUndo.Save();
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  PushQueuedMessageBoxAnswer(mrYes);
  PushQueuedMessageBoxAnswer(mrOk);
  WhenDialogShows<TOtSaveDialog>([](TOtSaveDialog& D) { D.accept(); });
  Main->OUTClick(2);  // offers plan.DXF, the drawing's own file
  EXPECT_EQ(Files.Get("kvd/plan.DXF"), before);
  EXPECT_TRUE(W->IsModified());
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find(Files.Path("kvd/plan.DXF")), std::string::npos);
}

TEST_F(SaveCommandsTest, TheProgressCallbackShowsPercentsAndTheStopRequest) {
  EXPECT_FALSE(ProgressCallback(1, 2));  // no window
  ShowProgressWindow();
  ASSERT_NE(ProgressWindow, nullptr);
  EXPECT_FALSE(ProgressCallback(50, 200));
  EXPECT_EQ(ProgressWindow->ProBar1->value(), 25);
  EXPECT_FALSE(ProgressCallback(7, 0));
  EXPECT_EQ(ProgressWindow->ProBar1->value(), 100);
  const int paints = ProgressWindow->CounterPaints;
  ProgressWindow->SetPosition(100);  // unchanged: no new counter
  EXPECT_EQ(ProgressWindow->CounterPaints, paints);
  ProgressWindow->btnStop->click();
  EXPECT_TRUE(ProgressCallback(8, 10));
  HideProgressWindow();
  EXPECT_EQ(ProgressWindow, nullptr);
}

// A read that reports every record moves the bar (which repaints the bar and its
// counter at once) at its first and last step and otherwise at most once per 30 ms, so
// that showing the progress costs the read next to nothing.
TEST_F(SaveCommandsTest, TheProgressBarMovesAtMostOnceInEachGap) {
  ShowProgressWindow();
  ASSERT_NE(ProgressWindow, nullptr);
  const int before = ProgressWindow->CounterPaints;
  QElapsedTimer clock;
  clock.start();
  constexpr int Steps = 20000;
  for (int i = 0; i <= Steps; ++i) ASSERT_FALSE(ProgressCallback(i, Steps));
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(ProgressWindow->ProBar1->value(), 100);
  const int moves = ProgressWindow->CounterPaints - before;
  EXPECT_GE(moves, 1);  // the first step's 0 is what the bar shows already
  EXPECT_LE(moves, 2 + elapsed / 30) << elapsed << " ms";
  HideProgressWindow();
}

// Counts the paints of the widgets it watches.
class TPaintCounter : public QObject {
public:
  std::map<const QObject*, int> Paints;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints[Watched];
    return false;
  }
};

// The window hidden after a job is kept for the next, which finds it as a new one: not
// stopped, its bar at 0 of 100, no counter, Stop shown, modeless and of no owner. A move
// of the bar is painted, bar and counter, by the time the callback returns, a bar that
// did not move is not painted again; a window another part of the program put in the
// slot is deleted as before.
TEST_F(SaveCommandsTest, TheProgressWindowIsKeptForTheNextJobAsANewOneWouldStart) {
  ShowProgressWindow();
  TFCadProgress* first = ProgressWindow;
  ASSERT_NE(first, nullptr);
  TPaintCounter counter;
  first->ProBar1->installEventFilter(&counter);
  first->lbl1->installEventFilter(&counter);
  EXPECT_FALSE(ProgressCallback(0, 100));  // the first showing
  EXPECT_TRUE(first->isVisible());
  const int shownPaints = counter.Paints[first->ProBar1];
  EXPECT_GE(shownPaints, 1);
  EXPECT_FALSE(ProgressCallback(0, 100));  // nothing moved
  EXPECT_EQ(counter.Paints[first->ProBar1], shownPaints);
  const int counterPaints = counter.Paints[first->lbl1];
  EXPECT_FALSE(ProgressCallback(100, 100));
  EXPECT_EQ(counter.Paints[first->ProBar1], shownPaints + 1);
  EXPECT_EQ(counter.Paints[first->lbl1], counterPaints + 1);
  EXPECT_EQ(QStringToSjis(first->lbl1->text()), "100 ／ 100");
  first->btnStop->click();
  first->SetStopVisible(false);
  first->CounterOn = false;
  const QPointer<TFCadProgress> kept(first);
  HideProgressWindow();
  EXPECT_EQ(ProgressWindow, nullptr);
  ASSERT_FALSE(kept.isNull());
  EXPECT_FALSE(kept->isVisible());

  ShowProgressWindow();
  ASSERT_NE(ProgressWindow, nullptr);
  TFCadProgress& again = *ProgressWindow;
  EXPECT_TRUE(again.isVisible());
  EXPECT_FALSE(again.Stopped);
  EXPECT_TRUE(again.CounterOn);
  EXPECT_EQ(again.ProBar1->minimum(), 0);
  EXPECT_EQ(again.ProBar1->maximum(), 100);
  EXPECT_EQ(again.ProBar1->value(), 0);
  EXPECT_TRUE(again.lbl1->text().isEmpty());
  EXPECT_TRUE(again.btnStop->isVisibleTo(&again));
  EXPECT_EQ(again.parentWidget(), nullptr);
  EXPECT_FALSE(again.isModal());
  EXPECT_FALSE(ProgressCallback(1, 2));
  EXPECT_EQ(again.ProBar1->value(), 50);
  HideProgressWindow();

  // The thumbnail list puts a window of its own in the slot.
  auto* own = new TFCadProgress(Main.get());
  const QPointer<TFCadProgress> watched(own);
  ProgressWindow = own;
  HideProgressWindow();
  EXPECT_EQ(ProgressWindow, nullptr);
  EXPECT_TRUE(watched.isNull());
}

// A failed save keeps the previous file, names the file and the cause, and leaves the
// drawing unsaved, so that closing still asks.
TEST_F(SaveCommandsTest, AFailedWriteKeepsThePreviousFileAndTheDrawingUnsaved) {
  const std::string previous = WriteDrawing("kvd/old.KVD", 3);
  const std::string before = Files.Get("kvd/old.KVD");
  W->DrawingName = previous;
  W->SetCaption(previous);
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Rename}) {
    SetAtomicWriteFault(fault);
    ResetMessageBoxTestState();
    PushQueuedMessageBoxAnswer(mrOk);
    Main->SB_SaveClick();
    EXPECT_EQ(Files.Get("kvd/old.KVD"), before);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find(previous), std::string::npos);
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("\r\r"), std::string::npos);
    EXPECT_TRUE(W->IsModified());
    EXPECT_TRUE(Main->isEnabled());
  }
  // Save as under a new name fails alike: no new file, no new name.
  ResetMessageBoxTestState();
  PushQueuedMessageBoxAnswer(mrOk);
  EXPECT_FALSE(SaveAs(Files.Os("kvd/new.KVD")));
  EXPECT_FALSE(Files.Exists("kvd/new.KVD"));
  EXPECT_EQ(W->DrawingName, previous);
  EXPECT_EQ(W->Caption(), previous);
  SetAtomicWriteFault(TAtomicWriteFault::None);
  ResetMessageBoxTestState();
  PushQueuedMessageBoxAnswer(mrCancel);
  W->close();
  ::kvtest::SettleEvents();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, W->Caption() + "への変更を保存しますか？");
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(SaveCommandsTest, AReadOnlyFolderKeepsThePreviousFile) {
  const std::string previous = WriteDrawing("ro/old.KVD", 2);
  const std::string before = Files.Get("ro/old.KVD");
  ASSERT_EQ(::chmod(Files.Os("ro").c_str(), 0555), 0);
  if (::access(Files.Os("ro").c_str(), W_OK) == 0) {
    ::chmod(Files.Os("ro").c_str(), 0755);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  W->DrawingName = previous;
  PushQueuedMessageBoxAnswer(mrOk);
  Main->SB_SaveClick();
  ::chmod(Files.Os("ro").c_str(), 0755);
  EXPECT_EQ(Files.Get("ro/old.KVD"), before);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("アクセスが拒否されました"), std::string::npos);
  EXPECT_TRUE(W->IsModified());
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::save_commands_test
