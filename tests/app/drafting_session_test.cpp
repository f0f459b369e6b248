// What a drafter meets in the main window: the grid under a drawing, the option bars
// that keep their place, the element count, the shown paths, the overview and the
// arrangement of the drawing windows.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include "app/commands/line/draw_command_fixture.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "app/dialogs/file_browser_driver.h"
#include "components/dialogs/ot_save_dialog.h"
#include "platform/program_path.h"

namespace kvtest {
namespace {

class DraftingSessionTest : public TDrawCommandTest {
protected:
  // Runs what the program queued after a change (the overview, the status counts).
  static void Settle() { QCoreApplication::processEvents(); }
  std::string ElementCountShown() const {
    return QStringToSjis(Main->StatusPanels[6] ? Main->StatusPanels[6]->text() : QString());
  }
  void ClickMode(const char* Name) {
    TShineSpeedButton* b = Main->FindModeButton(Name);
    ASSERT_NE(b, nullptr) << Name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  void Trigger(const char* Text) {
    for (QAction* a : Main->findChildren<QAction*>())
      if (QStringToSjis(a->text()) == Text) return a->trigger();
    FAIL() << Text;
  }
  void OpenChosen(const std::string& OsName) {
    ChooseInBrowser({OsName});
    Main->SB_OpenClick();
  }
};

// The shipped settings give a dot grid ("ｸﾞﾘｯﾄﾞ形状" 1); it lies under the elements, so a
// rectangle drawn on its nodes shows on every side.
TEST_F(DraftingSessionTest, ARectangleDrawnWithGridSnapShowsOverTheDefaultGrid) {
  const TGridRec& g = W->DrawData.GridRec;
  EXPECT_EQ(g.MainShown, 1);
  EXPECT_EQ(g.MainShape, 0);  // dots
  W->DrawArea->ZoomArea(0, 0, 200, 150);
  W->DrawArea->Repaint();
  Main->SnapMask = SnapBit(cStGrid);
  StartMode("SB_Mode02", 22);
  MouseClickAt(PixelOf(50, 50, 3, -2));
  MouseClickAt(PixelOf(150, 120, -2, 3));
  ASSERT_EQ(W->Elements.Count(), 4);
  const TCadRec& first = W->Elements[1];
  EXPECT_DOUBLE_EQ(first.X1, 50);  // taken from the grid, not the clicks
  W->SetXorPreview(1, 0);
  const QImage shot = BackBuffer();
  const QRgb background = shot.pixel(PixelOf(35, 35));
  // The grid is dots: a node is marked, the room between two nodes is not.
  EXPECT_NE(shot.pixel(PixelOf(20, 20)), background);
  EXPECT_EQ(shot.pixel(PixelOf(25, 20)), background);
  const QRgb node = shot.pixel(PixelOf(20, 20));
  const TPoint2D sides[] = {{95, 50}, {150, 85}, {105, 120}, {50, 75}};
  for (const TPoint2D& p : sides) {
    EXPECT_NE(shot.pixel(PixelOf(p.X, p.Y)), background) << p.X << "," << p.Y;
    EXPECT_NE(shot.pixel(PixelOf(p.X, p.Y)), node) << p.X << "," << p.Y;
  }
  EXPECT_EQ(shot.pixel(PixelOf(100, 85)), background);  // inside: nothing drawn
}

// Every leaf control shown in the command bars, in main-window coordinates.
std::vector<std::pair<QWidget*, QRect>> BarControls(const std::vector<QWidget*>& Bars, QWidget* Top) {
  std::vector<std::pair<QWidget*, QRect>> out;
  for (QWidget* bar : Bars)
    for (QWidget* w : bar->findChildren<QWidget*>()) {
      const bool leaf = qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                        qobject_cast<QAbstractButton*>(w) || qobject_cast<QTableWidget*>(w) ||
                        dynamic_cast<TShineSpeedButton*>(w);
      if (!leaf || !w->isVisibleTo(Top) || w->width() <= 0 || w->height() <= 0) continue;
      // Parts of a combo or an edit (its line edit, its arrow) belong to it.
      bool part = false;
      for (QWidget* p = w->parentWidget(); p && p != bar; p = p->parentWidget())
        part = part || qobject_cast<QComboBox*>(p) || qobject_cast<QTableWidget*>(p) ||
               dynamic_cast<TShineSpeedButton*>(p);
      if (part) continue;
      out.push_back({w, QRect(w->mapTo(Top, QPoint(0, 0)), w->size())});
    }
  return out;
}

// Switching through every command: its options never push the palettes or the
// drawing down, never grow the main window, and no caption or box sits on another.
TEST_F(DraftingSessionTest, OptionPanelsKeepTheLayout) {
  // A command that asks something on start is answered at once.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  closer.start(20);
  // A drafter's screen; the bars may be wider than a small window.
  Main->resize(1400, 900);
  Settle();
  const QSize size = Main->size();
  QWidget* palette = Main->FindModeButton("SB_Mode99");
  ASSERT_NE(palette, nullptr);
  const QPoint paletteAt = palette->mapTo(Main.get(), QPoint(0, 0));
  const QPoint viewAt = W->DrawArea->mapTo(Main.get(), QPoint(0, 0));
  const std::vector<QWidget*> bars = {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2};
  const char* names[] = {"SB_Mode01", "SB_Mode02", "SB_Mode06", "SB_Mode50", "SB_Mode51", "SB_Mode01",
                         "SB_Mode02", "SB_Mode50", "SB_Mode99"};
  std::vector<std::string> all(std::begin(names), std::end(names));
  for (TShineSpeedButton* b : Main->OpeButtons)
    if (b && b->isVisibleTo(Main.get()) && b->isEnabled()) all.push_back(b->objectName().toStdString());
  for (const std::string& name : all) {
    TShineSpeedButton* b = Main->FindModeButton(name);
    if (!b || !b->isEnabled()) continue;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Settle();
    EXPECT_EQ(Main->size(), size) << name;
    EXPECT_EQ(palette->mapTo(Main.get(), QPoint(0, 0)), paletteAt) << name;
    EXPECT_EQ(W->DrawArea->mapTo(Main.get(), QPoint(0, 0)), viewAt) << name;
    const auto controls = BarControls(bars, Main.get());
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const QWidget *a = controls[i].first, *c = controls[j].first;
        if (a->isAncestorOf(c) || c->isAncestorOf(a)) continue;
        EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
            << name << ": " << a->objectName().toStdString() << " " << QStringToSjis(a->property("text").toString())
            << " on " << c->objectName().toStdString() << " " << QStringToSjis(c->property("text").toString());
      }
  }
}

// Esc through the real key: the line command gives up its rubber band and asks for the
// start again; in 消去 (whose picking is not built yet) it changes nothing and the
// command stays.
TEST_F(DraftingSessionTest, EscEndsTheStep) {
  Main->SnapMask = SnapBit(cStVP_Abs);
  ClickMode("SB_Mode01");
  MouseClickAt(PixelOf(10, 10));
  MouseMoveTo(PixelOf(60, 40));
  ASSERT_EQ(Sub->Step, 1);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_TRUE(StatusShows(1, "始点をマウスで指示してください"));
  AddLine(0, 0, 50, 0);
  W->OpeUndo.Save();
  ClickMode("SB_Mode22");
  ASSERT_EQ(Main->OpeType, 14);
  const std::string prompt = Main->StatusTexts[1];
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 14);
  EXPECT_EQ(Main->StatusTexts[1], prompt);
  EXPECT_EQ(W->Elements.Count(), 1);
}

// The count in the status bar is the current drawing's, through drawing, undo, redo,
// save, open and the closing of another drawing.
TEST_F(DraftingSessionTest, TheElementCountIsTheDrawingsCount) {
  QDir().mkpath(QString::fromStdString(Files.Os("kvd")));
  ClickMode("SB_Mode01");
  Main->SnapMask = SnapBit(cStVP_Abs);
  MouseClickAt(PixelOf(0, 0));
  MouseClickAt(PixelOf(40, 20));
  Settle();
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(ElementCountShown(), "1");
  Main->SB_UndoClick();
  Settle();
  EXPECT_EQ(ElementCountShown(), "0");
  Main->SB_RedoClick();
  Settle();
  EXPECT_EQ(ElementCountShown(), "1");
  WhenDialogShows<TOtSaveDialog>([this](TOtSaveDialog& D) {
    TypeFileName(D, QString::fromStdString(Files.Os("kvd/plan.kvd")));
    D.accept();
  });
  ASSERT_TRUE(Main->PMK_SAVEASClick());
  Settle();
  EXPECT_EQ(ElementCountShown(), "1");
  OpenChosen(ProgramPathToOsPath(WriteDrawing("three.kvd", 3)));
  Settle();
  ASSERT_EQ(Windows().size(), 2u);
  EXPECT_EQ(Main->CurrentDrawing->Elements.Count(), 3);
  EXPECT_EQ(ElementCountShown(), "3");
  Main->CurrentDrawing->close();
  ::kvtest::SettleEvents();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(ElementCountShown(), "1");
}

// 保存 on a drawing that was never saved asks for a name instead of failing on the
// missing one.
TEST_F(DraftingSessionTest, SavingANewDrawingAsksForAName) {
  bool asked = false;
  WhenDialogShows<TOtSaveDialog>([&asked](TOtSaveDialog& D) {
    asked = true;
    D.reject();
  });
  ASSERT_TRUE(W->DrawingName.empty());
  Main->SB_SaveClick();
  EXPECT_TRUE(asked);
  EXPECT_EQ(Windows().size(), 1u);
}

// Choosing a drawing in the save dialog's list shows it in the preview pane: the pane
// follows the entry the user points at, not the name field that catches up later.
TEST_F(DraftingSessionTest, TheSaveDialogPreviewsTheChosenDrawing) {
  QDir().mkpath(QString::fromStdString(Files.Os("kvd")));
  TCadRec& r = W->Elements.Append();
  r.Kind = CadKind::Line, r.Attr.PenNo = 1, r.Attr.LStyle = 1, r.Attr.LineUseColSw = 1;
  r.X1 = 0, r.Y1 = 0, r.X2 = 250, r.Y2 = 180;
  W->OpeUndo.Save();
  WhenDialogShows<TOtSaveDialog>([this](TOtSaveDialog& D) {
    TypeFileName(D, QString::fromStdString(Files.Os("kvd/shown.kvd")));
    D.accept();
  });
  ASSERT_TRUE(Main->PMK_SAVEASClick());
  Main->SB_NewClick();
  bool drawn = false, blank = false;
  WhenDialogShows<TOtSaveDialog>([&](TOtSaveDialog& D) {
    const QImage empty = Main->SavePanels->Pnt_Dlg->BackBuffer().copy();
    blank = empty.pixel(empty.width() / 2, empty.height() / 2) == empty.pixel(1, 1);
    D.setDirectory(QString::fromStdString(Files.Os("kvd")));
    auto* list = D.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // The folder is listed by the dialog's own thread: waited for with the events let
    // through as they come (a loop that only polls keeps a loaded processor from it).
    QModelIndex entry;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const QModelIndex root = list->rootIndex();
          for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex e = list->model()->index(row, 0, root);
            if (e.data().toString().startsWith(QStringLiteral("shown"))) entry = e;
          }
          return entry.isValid();
        },
        60000));
    list->setCurrentIndex(entry);  // as a click on the entry does
    const QImage shot = Main->SavePanels->Pnt_Dlg->BackBuffer();
    const QRgb background = shot.pixel(1, 1);
    for (int y = 0; y < shot.height() && !drawn; ++y)
      for (int x = 0; x < shot.width() && !drawn; ++x) drawn = shot.pixel(x, y) != background;
    D.reject();
  });
  Main->SB_SaveClick();
  EXPECT_TRUE(blank);
  EXPECT_TRUE(drawn);
}

// The title shows the drawing's path with "/", the program keeps its own form.
TEST_F(DraftingSessionTest, TitlesShowPathsWithSlashes) {
  QDir().mkpath(QString::fromStdString(Files.Os(u8"図面")));
  const std::string path = WriteDrawing(u8"図面/plan1.kvd", 2);
  ASSERT_NE(path.find('\\'), std::string::npos);
  OpenChosen(ProgramPathToOsPath(path));
  Settle();
  TFCadMDI* d = Main->CurrentDrawing;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), path);
  const std::string title = QStringToSjis(d->windowTitle());
  EXPECT_EQ(title, ShownPathText(path));
  EXPECT_NE(title.find("/図面/plan1.kvd"), std::string::npos) << title;
  EXPECT_EQ(title.find('\\'), std::string::npos) << title;
  d->showMaximized();
  Settle();
  const std::string main = QStringToSjis(Main->windowTitle());
  EXPECT_EQ(main.find('\\'), std::string::npos) << main;
  Main->SetStatusPanel(1, "読込: " + path);
  EXPECT_EQ(QStringToSjis(Main->StatusPanels[1]->text()), "読込: " + ShownPathText(path));
}

// The overview follows the drawing after each change and is empty once the last
// drawing has gone.
TEST_F(DraftingSessionTest, TheOverviewFollowsTheDrawing) {
  ASSERT_NE(Main->pntOver, nullptr);
  Main->pntOver->Repaint();
  const QImage before = Main->pntOver->BackBuffer().copy();
  ClickMode("SB_Mode01");
  Main->SnapMask = SnapBit(cStVP_Abs);
  MouseClickAt(PixelOf(-40, -40));
  MouseClickAt(PixelOf(140, 90));
  Settle();
  const QImage drawn = Main->pntOver->BackBuffer().copy();
  EXPECT_NE(drawn, before);
  Main->SB_UndoClick();
  Settle();
  EXPECT_NE(Main->pntOver->BackBuffer(), drawn);
  PushQueuedMessageBoxAnswer(mrNo);  // leave without saving
  W->close();
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Windows().empty());
  const QImage empty = Main->pntOver->BackBuffer();
  const QRgb first = empty.pixel(0, 0);
  bool plain = true;
  for (int y = 0; y < empty.height() && plain; ++y)
    for (int x = 0; x < empty.width() && plain; ++x) plain = empty.pixel(x, y) == first;
  EXPECT_TRUE(plain);
}

// Cascade gives every drawing window at least half the client area, one title bar
// apart; tile lays them side by side without overlap.
TEST_F(DraftingSessionTest, CascadeAndTileGiveUsableWindows) {
  NewWindow();
  NewWindow();
  ASSERT_EQ(Windows().size(), 3u);
  Windows()[0]->showMaximized();
  Trigger("重ねて表示(&C)");
  Settle();
  const QRect area = Main->MdiArea->viewport()->rect();
  std::vector<QRect> frames;
  for (TFCadMDI* w : Windows()) {
    EXPECT_FALSE(w->isMaximized());
    EXPECT_GE(w->width(), area.width() / 2);
    EXPECT_GE(w->height(), area.height() / 2);
    EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    frames.push_back(w->geometry());
  }
  EXPECT_NE(frames[0].topLeft(), frames[1].topLeft());
  EXPECT_NE(frames[1].topLeft(), frames[2].topLeft());
  Trigger("並べて表示(&T)");
  Settle();
  std::vector<QRect> tiles;
  for (TFCadMDI* w : Windows()) tiles.push_back(w->geometry());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_GT(tiles[i].width(), 100);
    for (std::size_t j = i + 1; j < tiles.size(); ++j) EXPECT_FALSE(tiles[i].intersects(tiles[j])) << i << " " << j;
  }
}

}  // namespace
}  // namespace kvtest
