// Moving about a drawing with real events on the main window: wheel zoom about the
// pointer, the pan and zoom keys, the Space snap toggle, the Ctrl base-point cursor and
// the edge scrolling of a zoom rectangle.
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "app/app_test_env.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "app/window/overview_picture.h"
#include "app/window/view_record.h"
#include "model/environment/main_settings.h"
#include "platform/cursors.h"

using kvtest::TAppTest;

namespace {
void Wheel(TQPaintBox* Box, QPoint At, int Delta) {
  QWheelEvent e(QPointF(At), Box->mapToGlobal(QPointF(At)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Box, &e);
}
void Move(TQPaintBox* Box, QPoint At, Qt::MouseButtons Buttons = Qt::NoButton) {
  QMouseEvent e(QEvent::MouseMove, QPointF(At), Box->mapToGlobal(QPointF(At)), Qt::NoButton, Buttons,
                Qt::NoModifier);
  QApplication::sendEvent(Box, &e);
}
}  // namespace

class NavigationTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_FALSE(Windows().empty());
    W = Windows()[0];
    Box = W->DrawArea;
    Saved = UISettings;
  }
  void TearDown() override {
    UISettings = Saved;
    TAppTest::TearDown();
  }
  double Width() const { return Box->GetWorld(2) - Box->GetWorld(0); }
  TFCadMDI* W = nullptr;
  TQPaintBox* Box = nullptr;
  TUISettings Saved;
};

TEST_F(NavigationTest, WheelZoomsAboutThePointer) {
  const QPoint at(Box->width() / 3, Box->height() / 4);
  Move(Box, at);
  const double wx = Box->MouseWorldX, wy = Box->MouseWorldY, scale = Box->Scale();
  for (int i = 0; i < 3; ++i) Wheel(Box, at, 120);
  EXPECT_NEAR(scale / Box->Scale(), 1.728, 1e-9);
  // The world point under the pointer is where it was.
  EXPECT_NEAR(Box->WorldToLocalX(wx), at.x(), 1);
  EXPECT_NEAR(Box->WorldToLocalY(wy), at.y(), 1);
  Wheel(Box, at, -120);
  EXPECT_NEAR(scale / Box->Scale(), 1.44, 1e-9);
  // Half a notch is kept until the other half comes.
  Wheel(Box, at, 60);
  EXPECT_NEAR(scale / Box->Scale(), 1.44, 1e-9);
  Wheel(Box, at, 60);
  EXPECT_NEAR(scale / Box->Scale(), 1.728, 1e-9);
}

TEST_F(NavigationTest, KeysPanAndZoom) {
  Box->setFixedWidth(866);
  QApplication::processEvents();
  ASSERT_EQ(Box->width(), 866);
  const double step = 866 * Box->Scale() / 40;  // 21.65 pixels of world
  struct Case {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    double DX, DY, Zoom;
  } cases[] = {
      {Qt::Key_Left, Qt::ControlModifier, -step, 0, 1},
      {Qt::Key_Right, Qt::ControlModifier, step, 0, 1},
      {Qt::Key_Left, Qt::NoModifier, 0, 0, 1},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 0, 0, 1},
      {Qt::Key_PageUp, Qt::NoModifier, 0, 0, 1 / 1.2},
      {Qt::Key_PageDown, Qt::NoModifier, 0, 0, 1.2},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0, 0, 1 / 1.2},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0, 0, 1.2},
      {Qt::Key_Plus, Qt::KeypadModifier, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const double x = Box->GetWorld(0), y = Box->GetWorld(1), s = Box->Scale();
    const double cx = (Box->GetWorld(0) + Box->GetWorld(2)) / 2;
    QTest::keyClick(Box, c.Key, c.Mods);
    EXPECT_NEAR(Box->Scale() / s, c.Zoom, 1e-9) << c.Key;
    if (c.Zoom == 1) {
      EXPECT_NEAR(Box->GetWorld(0) - x, c.DX, 1e-9) << c.Key;
      EXPECT_NEAR(Box->GetWorld(1) - y, c.DY, 1e-9) << c.Key;
    } else {
      EXPECT_NEAR((Box->GetWorld(0) + Box->GetWorld(2)) / 2, cx, 1e-6) << "centre kept";
    }
  }
}

TEST_F(NavigationTest, SpaceTogglesAllSnaps) {
  TShineSpeedButton* all = Main->FindModeButton("SB_SnapAll");
  ASSERT_NE(all, nullptr);
  for (int i = 1; i <= 6; ++i) Main->FindModeButton("SB_Snap0" + std::to_string(i))->SetDown(false);
  all->SetDown(false);
  Main->SB_Snap01Click();
  QTest::keyClick(Box, Qt::Key_Space);
  EXPECT_EQ(Main->SnapMask, 2806u);
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(Main->FindModeButton("SB_Snap0" + std::to_string(i))->Down()) << i;
  QTest::keyClick(Box, Qt::Key_Space);
  EXPECT_EQ(Main->SnapMask, 2048u);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Main->FindModeButton("SB_Snap0" + std::to_string(i))->Down()) << i;
}

TEST_F(NavigationTest, CtrlShowsTheBaseCursorNearTheSelectionBase) {
  Main->Sel_OpeBtn(Main->OpeButtons[1]);
  ASSERT_EQ(Main->OpeType, 1);
  const QPoint base(300, 200);
  Move(Box, base);
  W->SelFrame.AreaNo = 0;
  W->SelFrame.BaseX = Box->MouseWorldX;
  W->SelFrame.BaseY = Box->MouseWorldY;
  struct Case {
    int Setting, Away;
    bool Shown;
  } cases[] = {{20, 6, true}, {20, 7, false}, {4, 5, true}, {4, 6, false}, {8, 1, true}, {8, 2, false}};
  for (const Case& c : cases) {
    UISettings.ClickDragDistance = c.Setting;
    SetWidgetCursor(Box, 0);
    Move(Box, base + QPoint(c.Away, 0));
    // The distance is measured in world units of the pointer's exact pixel.
    W->Input.CurX = W->SelFrame.BaseX + c.Away * Box->Scale();
    W->Input.CurY = W->SelFrame.BaseY;
    QTest::keyPress(Box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(WidgetCursorId(Box) == 39, c.Shown) << c.Setting << " at " << c.Away;
    QTest::keyRelease(Box, Qt::Key_Control);
    EXPECT_NE(WidgetCursorId(Box), 39) << "released";
  }
  // Without a base-point cursor Ctrl turns the selection cursor into its Ctrl form and
  // back; Alt does the same with its own pair.
  UISettings.ClickDragDistance = 20;
  W->Input.CurX = W->SelFrame.BaseX + 100 * Box->Scale();
  struct Pair {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int Before, Held;
  } pairs[] = {{Qt::Key_Control, Qt::ControlModifier, 16, 29}, {Qt::Key_Alt, Qt::AltModifier, 28, 27}};
  for (const Pair& p : pairs) {
    SetWidgetCursor(Box, p.Before);
    QTest::keyPress(Box, p.Key, p.Mods);
    EXPECT_EQ(WidgetCursorId(Box), p.Held);
    QTest::keyRelease(Box, p.Key);
    EXPECT_EQ(WidgetCursorId(Box), p.Before);
  }
}

TEST_F(NavigationTest, ZoomRectangleAtTheEdgeScrollsEveryTick) {
  const int y = Box->height() / 2;
  const QPoint start(Box->width() / 2, y), both(start + QPoint(30, 0)), edge(Box->width() - 30, y);
  const Qt::MouseButtons held = Qt::LeftButton | Qt::RightButton;
  // A left drag, then the right button too, dragged down and right: the zoom-in gesture.
  QTest::mousePress(Box, Qt::LeftButton, Qt::NoModifier, start);
  Move(Box, both, Qt::LeftButton);
  QTest::mousePress(Box, Qt::RightButton, Qt::NoModifier, both);
  Move(Box, both + QPoint(30, 30), held);
  Move(Box, edge, held);
  ASSERT_TRUE(W->JWZoomTimer->isActive());
  ASSERT_TRUE(W->LeftDragging);
  ASSERT_EQ(W->JWZoomTimer->interval(), 500);
  // Two ticks of the timer while the buttons are held: 50 pixels to the right each, the
  // rectangle's far corner following the world point under the pointer.
  const double x = Box->GetWorld(0), y0 = Box->GetWorld(1), s = Box->Scale();
  for (int tick = 1; tick <= 2; ++tick) {
    W->JWZoomTimerTimer();
    EXPECT_NEAR(Box->GetWorld(0) - x, tick * 50 * s, 1e-9);
    EXPECT_NEAR(Box->GetWorld(1), y0, 1e-9);
    EXPECT_NEAR(Box->DragEndX, Box->MouseWorldX, 1e-9);
    EXPECT_EQ(Box->WorldToLocalX(Box->MouseWorldX), edge.x());
  }
  QTest::mouseRelease(Box, Qt::RightButton, Qt::NoModifier, edge);
  QTest::mouseRelease(Box, Qt::LeftButton, Qt::NoModifier, edge);
  const double after = Box->GetWorld(0);
  W->LeftDragging = true;
  W->JWZoomTimer->start();
  W->JWZoomTimerTimer();
  EXPECT_FALSE(W->JWZoomTimer->isActive()) << "the released button stops the timer";
  EXPECT_NEAR(Box->GetWorld(0), after, 1e-9);
}

TEST_F(NavigationTest, ScrollBarsMoveOneAxisEach) {
  const TViewRecord& v = W->Views[1];
  const double w = v.X2 - v.X1, h = v.Y2 - v.Y1;
  ASSERT_GT(w, 0);
  auto centre = [this](int I) { return (Box->GetWorld(I) + Box->GetWorld(I + 2)) / 2; };
  const double cy = centre(1);
  W->SCB_H->setValue(W->SCB_H->value() == 30 ? 31 : 30);
  const int h1 = W->SCB_H->value();
  EXPECT_NEAR(centre(0), w * h1 / 100.0, 1e-6);
  EXPECT_NEAR(centre(1), cy, 1e-6) << "the horizontal bar keeps the centre's height";
  const double cx = centre(0);
  W->SCB_V->setValue(W->SCB_V->value() == 75 ? 74 : 75);
  const int v1 = W->SCB_V->value();
  EXPECT_NEAR(centre(1), h * (1 - v1 / 100.0), 1e-6);
  EXPECT_NEAR(centre(0), cx, 1e-6);
  // A page step of the bar (a real click in its trough) moves the view as well.
  const double before = centre(0);
  W->SCB_H->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(centre(0), before);
}

TEST_F(NavigationTest, OverviewCentresAndZoomsTheDrawingArea) {
  TQPaintBox* over = Main->pntOver;
  ASSERT_EQ(W->FindView(over), 2);
  for (int i = 0; i < 4; ++i) QTest::keyClick(Box, Qt::Key_PageUp);
  QApplication::processEvents();
  auto centre = [this](int I) { return (Box->GetWorld(I) + Box->GetWorld(I + 2)) / 2; };
  auto inFrame = [this](double X, double Y) {
    return X >= Box->GetWorld(0) && X <= Box->GetWorld(2) && Y >= Box->GetWorld(1) && Y <= Box->GetWorld(3);
  };
  // A click outside the view frame centres the drawing area there; inside, nothing.
  const QPoint corner(8, over->height() - 8);
  Move(over, corner);
  const double wx = over->MouseWorldX, wy = over->MouseWorldY;
  ASSERT_FALSE(inFrame(wx, wy));
  QTest::mouseClick(over, Qt::LeftButton, Qt::NoModifier, corner);
  EXPECT_NEAR(centre(0), wx, 1e-6);
  EXPECT_NEAR(centre(1), wy, 1e-6);
  const QPoint mid(over->WorldToLocalX(wx) + 1, over->WorldToLocalY(wy));
  Move(over, mid);
  EXPECT_EQ(WidgetCursorId(over), 32) << "over the view frame";
  const double cx = centre(0);
  QTest::mouseClick(over, Qt::LeftButton, Qt::NoModifier, mid);
  EXPECT_NEAR(centre(0), cx, 1e-9);

  // Ctrl + drag zooms the drawing area to the dragged rectangle.
  const QPoint a(60, 40), b(140, 100);
  QTest::mousePress(over, Qt::LeftButton, Qt::ControlModifier, a);
  Move(over, QPoint(100, 70), Qt::LeftButton);
  QMouseEvent move(QEvent::MouseMove, QPointF(b), over->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                   Qt::ControlModifier);
  QApplication::sendEvent(over, &move);
  QTest::mouseRelease(over, Qt::LeftButton, Qt::ControlModifier, b);
  EXPECT_NEAR(centre(0), (over->DragStartX + over->DragEndX) / 2, 1e-6);
  EXPECT_NEAR(centre(1), (over->DragStartY + over->DragEndY) / 2, 1e-6);
  EXPECT_FALSE(Main->OverviewDragging) << "the drag is over";
  // A plain move afterwards leaves the view where the zoom put it.
  const double after = centre(0);
  Move(over, QPoint(20, 20));
  EXPECT_NEAR(centre(0), after, 1e-9);
}

TEST_F(NavigationTest, OverviewWheelZoomsByItsOwnSteps) {
  TQPaintBox* over = Main->pntOver;
  const QPoint at(50, 40);
  for (bool up : {true, false}) {
    // The overview fits itself to the drawing on queued events (show, resize, the
    // drawing's followers); they run first, so none lands between the scale and the wheel.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    over->SetScale(2.0);
    Move(over, at);
    const double wx = over->MouseWorldX, wy = over->MouseWorldY;
    Wheel(over, at, up ? 120 : -120);
    EXPECT_NEAR(over->Scale(), up ? 1.7 : 2.3, 1e-9);
    EXPECT_NEAR(over->WorldToLocalX(wx), at.x(), 1);
    EXPECT_NEAR(over->WorldToLocalY(wy), at.y(), 1);
  }
}

// The overview follows the drawing area's view with a margin of 5 of its own pixels, and
// the first repaint at a view puts it where every later one does: its mapping does not
// creep from repaint to repaint (each creep would paint it whole again), the view
// inside the drawing's extents (zoomed in) and beyond them (zoomed out).
TEST_F(NavigationTest, TheOverviewFitsTheViewAtTheFirstRepaint) {
  TQPaintBox* over = Main->pntOver;
  ASSERT_NE(over, nullptr);
  for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown}) {
    SCOPED_TRACE(key == Qt::Key_PageUp ? "zoomed in" : "zoomed out");
    for (int i = 0; i < 6; ++i) QTest::keyClick(Box, key);
    // Somewhere else first, so that the overview starts from another scale.
    over->SetScale(over->Scale() * 3);
    Box->Repaint();
    const TViewMapping first = over->Mapping();
    for (int i = 0; i < 3; ++i) {
      Box->Repaint();
      EXPECT_TRUE(SameViewMapping(over->Mapping(), first)) << "repaint " << i;
    }
    // The rectangle the overview was fitted to ends 5 pixels from its edges on the axis
    // that sets its scale.
    const TViewRecord& v = W->Views[1];
    const bool inside = Box->GetWorld(0) >= v.X1 && Box->GetWorld(2) <= v.X2 && Box->GetWorld(1) >= v.Y1 &&
                        Box->GetWorld(3) <= v.Y2;
    const double x1 = inside ? v.X1 : Box->GetWorld(0), x2 = inside ? v.X2 : Box->GetWorld(2);
    const double y1 = inside ? v.Y1 : Box->GetWorld(1), y2 = inside ? v.Y2 : Box->GetWorld(3);
    const double marginX = (over->width() - (x2 - x1) / over->Scale()) / 2;
    const double marginY = (over->height() - (y2 - y1) / over->Scale()) / 2;
    EXPECT_NEAR(std::min(marginX, marginY), 5.0, 1e-6);
  }
}
