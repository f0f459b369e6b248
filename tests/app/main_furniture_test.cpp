// The main window's furniture: the renderer's point buffers, the status bar sized to its
// font, bars brought back onto the desktop, and the scroll-bar switch.
#include <QAction>
#include <QFontDatabase>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/app_test_env.h"
#include "platform/desktop_placement.h"

using kvtest::TAppTest;

// Drives parts of the main window that surround the drawings and reads the result back from the
// widgets and buffers themselves. Most cases work on the fixture's Main; those that need an open
// drawing call Start() first, and the buffer and status-bar cases do without one. The placement
// case uses no window at all: it passes fixed rectangles to the desktop functions, so its numbers
// do not depend on the screen.
class MainFurnitureTest : public TAppTest {};

// The argument acts as an index that must fit: 12499 is the last one within 12500 entries and
// changes nothing, while 12500 needs one entry more and grows the capacity to 15625.
TEST_F(MainFurnitureTest, PathPointsGrowByTheCapacityRule) {
  TPathBuffers& b = Main->PathBuffers;
  EXPECT_EQ(b.PointCapacity, 12500);  // the creation asked for 10000
  Main->EnsurePathPoints(12499);
  EXPECT_EQ(b.PointCapacity, 12500);
  Main->EnsurePathPoints(12500);
  EXPECT_EQ(b.PointCapacity, 15625);
  // The three point arrays are used side by side, so each must have grown to the same new
  // capacity.
  EXPECT_EQ(b.WorldPoints.size(), 15625u);
  EXPECT_EQ(b.PointKinds.size(), 15625u);
  EXPECT_EQ(b.ScreenPoints.size(), 15625u);
  Main->EnsurePathSegments(8);
  EXPECT_EQ(b.SegmentCapacity, 25);  // GrowCapacity(9)
  EXPECT_EQ(b.SegmentStarts.size(), 25u);
}

TEST_F(MainFurnitureTest, TheStatusBarIsTheHeightOfItsTextPlusEight) {
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(15);
  // Qt silently substitutes another font for a missing one, and the heights below would then be
  // measured on the wrong font.
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAGothic")));
  Main->statusBar()->setFont(font);
  Main->FitStatusBarHeight();
  QImage scratch(8, 8, QImage::Format_RGB32);
  const int gh = QFontMetrics(font, &scratch).height();
  EXPECT_GT(gh, 10);
  EXPECT_EQ(Main->statusBar()->height(), gh + 8);
  EXPECT_EQ(Main->MsgSCR1->height(), gh + 8);
}

TEST_F(MainFurnitureTest, AToolBarBeyondTheDesktopComesBackAtItsCorner) {
  Start();
  const QRect desktop = Main->screen()->availableGeometry();
  QToolBar floating;  // a bar on its own, as a floating tool bar is
  floating.addAction(QStringLiteral("x"));
  // The bar starts 200 pixels past the right edge, so it must return to 10 pixels inside the top
  // left corner; the later move lies on the desktop and must be left alone.
  floating.move(desktop.right() + 200, desktop.top() + 40);
  floating.show();
  Main->TB_1VisibleChanged(&floating);
  EXPECT_EQ(floating.pos(), desktop.topLeft() + QPoint(10, 10));
  floating.move(desktop.left() + 50, desktop.top() + 60);
  Main->TB_1VisibleChanged(&floating);
  EXPECT_EQ(floating.pos(), desktop.topLeft() + QPoint(50, 60));
}

// Each axis is judged by itself: x 1700 is beyond 1600 and takes Left 300, while y 100 is kept and
// y -80 takes Top 40. In the last row the given 2000 and -5 are off the desktop too, so both fall
// back to 10.
TEST(DesktopPlacement, ToolWindowsTakeTheGivenPlaceOrTheCorner) {
  const QRect desktop(0, 0, 1600, 1000);
  struct Case {
    QRect Window;
    int Left, Top;
    QPoint Expected;
  } cases[] = {
      {QRect(100, 100, 50, 50), 5, 5, QPoint(100, 100)},  // on the desktop: stays
      {QRect(1700, 100, 50, 50), 300, 40, QPoint(300, 100)},
      {QRect(1700, -80, 50, 50), 300, 40, QPoint(300, 40)},
      {QRect(1700, 1200, 50, 50), 2000, -5, QPoint(10, 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepControlOnDesktop(c.Window, desktop, c.Left, c.Top), c.Expected);
  EXPECT_EQ(KeepFormOnDesktop(QRect(-300, 500, 50, 50), desktop), QPoint(10, 10));
}

TEST_F(MainFurnitureTest, ScrollBarsOffHidesThemInEveryDrawing) {
  Start();
  NewWindow();
  NewWindow();
  ASSERT_EQ(Windows().size(), 3u);
  for (TFCadMDI* w : Windows()) w->showNormal();
  ASSERT_TRUE(Main->PMK_Scroll->isChecked());
  // The handler is called directly and must flip the check mark itself; the later trigger goes
  // through the action, and both ways must leave mark and panels in agreement.
  Main->PMK_ScrollClick();
  EXPECT_FALSE(Main->PMK_Scroll->isChecked());
  for (TFCadMDI* w : Windows()) {
    EXPECT_TRUE(w->Pnl_RulerRight->isHidden());
    EXPECT_TRUE(w->Panel3->isHidden());
  }
  Main->PMK_Scroll->trigger();  // the menu item itself
  EXPECT_TRUE(Main->PMK_Scroll->isChecked());
  for (TFCadMDI* w : Windows()) EXPECT_FALSE(w->Pnl_RulerRight->isHidden());
}

TEST_F(MainFurnitureTest, ThickLineDisplayNeedsADrawing) {
  // With no drawing open the click must leave the item unticked; after Start() the same item sets
  // both its tick and the display flag.
  Main->PMK_DspTraceLineClick();  // no drawing yet
  EXPECT_FALSE(Main->PMK_DspTraceLine->isChecked());
  Start();
  Main->PMK_DspTraceLine->trigger();
  EXPECT_TRUE(Main->PMK_DspTraceLine->isChecked());
  EXPECT_TRUE(Main->ThickLineDisplay);
}
