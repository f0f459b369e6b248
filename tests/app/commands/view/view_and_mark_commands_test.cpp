// The view pan, the origin change, the north arrow and the contour trace through the
// real main window with real mouse events, and the area coordinate conversions.
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <cmath>
#include <vector>

#include "app/commands/compass/compass_command.h"
#include "app/commands/area/area_edit.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/view/area_coordinates.h"
#include "app/dialogs/params/small_dialogs.h"
#include "app/main/file_dialog_driver.h"
#include "components/controls/sa_num_edit.h"
#include "model/environment/main_settings.h"
#include "platform/cursors.h"

namespace kvtest {
namespace {

TEST(AreaCoordinatesTest, ConvertBothWaysAndTakeAZeroScaleAsOne) {
  TAry_CadCutArea areas(4);
  areas[0].Scale = 1, areas[0].ScaleDen = 100;
  areas[2].Scale = 1, areas[2].ScaleDen = 50, areas[2].Left = 100, areas[2].Bottom = -20;
  areas[3].Scale = 0, areas[3].ScaleDen = 50, areas[3].Left = 7;  // damaged: scale 0
  const TAreaFrame f{areas, {5, 6}};
  const struct {
    std::uint8_t Area;
    double Model, SheetX, SheetY;
  } cases[] = {
      {2, 12.5, 100.25, -19.75},  // 1/50 from (100, -20)
      {0, 12.5, 5.125, 6.125},    // the base area from the drawing origin
      {3, 12.5, 19.5, 12.5},      // scale 0 converts at 1
      {9, 12.5, 5.125, 6.125},    // an area the table lacks: as the base area
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(AreaXToSheet(f, c.Area, c.Model), c.SheetX) << int(c.Area);
    EXPECT_DOUBLE_EQ(AreaYToSheet(f, c.Area, c.Model), c.SheetY) << int(c.Area);
    EXPECT_DOUBLE_EQ(SheetXToArea(f, c.Area, c.SheetX), c.Model) << int(c.Area);
    EXPECT_DOUBLE_EQ(SheetYToArea(f, c.Area, c.SheetY), c.Model) << int(c.Area);
    EXPECT_TRUE(std::isfinite(SheetXToArea(f, c.Area, 1e300))) << int(c.Area);
  }
}

class ViewAndMarkCommandsTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
    Main->SnapMask = 0;  // clicks land where they are
  }
  void TearDown() override {
    ParamDialogFactories().Compass = nullptr;
    UISettings.GridOrigin = 0;
    TDrawCommandTest::TearDown();
  }
  void Press(const QPoint& P) { QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P); }
  void DragTo(const QPoint& P) {
    QMouseEvent move(QEvent::MouseMove, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W->DrawArea, &move);
  }
  void Release(const QPoint& P) { QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P); }
  double ViewLeft() const { return W->DrawArea->GetWorld(0); }
  double ViewBottom() const { return W->DrawArea->GetWorld(1); }
  double WorldX(const QPoint& P) const { return W->DrawArea->LocalToWorldX(P.x()); }
  double WorldY(const QPoint& P) const { return W->DrawArea->LocalToWorldY(P.y()); }
};

TEST_F(ViewAndMarkCommandsTest, PanFollowsTheDragAndAShortClickPansNothing) {
  StartMode("SB_Mode90");
  ASSERT_EQ(Main->OpeType, 32);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 4);
  const double left = ViewLeft(), bottom = ViewBottom();
  const QPoint p0 = PixelOf(20, 20);
  // 19 pixels is a click: nothing moves.
  Press(p0);
  DragTo(p0 + QPoint(19, 0));
  Release(p0 + QPoint(19, 0));
  EXPECT_EQ(ViewLeft(), left);
  EXPECT_EQ(ViewBottom(), bottom);
  EXPECT_EQ(Sub->Step, 0);
  // A drag carries the pressed point along under the pointer.
  const double pressedX = WorldX(p0), pressedY = WorldY(p0);
  Press(p0);
  for (int k = 1; k <= 4; ++k) DragTo(p0 + QPoint(15 * k, 10 * k));
  const QPoint end = p0 + QPoint(60, 40);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 32);
  EXPECT_NEAR(W->DrawArea->WorldToLocalX(pressedX), end.x(), 1);
  EXPECT_NEAR(W->DrawArea->WorldToLocalY(pressedY), end.y(), 1);
  EXPECT_LT(ViewLeft(), left);  // dragged right: the view shows more to the left
  Release(end);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_FALSE(W->LeftDragging);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 4);
  // Moving on without a button pans nothing more.
  const double after = ViewLeft();
  MouseMoveTo(end + QPoint(30, 30));
  EXPECT_EQ(ViewLeft(), after);
  StartMode("SB_Mode99");
  EXPECT_EQ(WidgetCursorId(W->DrawArea) == 32, false);
}

TEST_F(ViewAndMarkCommandsTest, OriginChangeOfAnAreaMovesOnlyItsElementsOneGeneration) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(AppendArea(W->Areas, W->AreaPolys, {i * 40.0, 0}, {i * 40.0 + 35, 35}, "a", "1/50"));
  TCadRec& own = AddLine(82, 5, 90, 12);
  own.Attr.ParentNo = 3;
  TCadRec& other = AddLine(2, 5, 9, 12);
  other.Attr.ParentNo = 1;
  const TCadRec ownBefore = W->Elements[1], otherBefore = W->Elements[2];
  double ox = 0, oy = 0;
  AreaOrigin(3, ox, oy, W->Areas);
  const double sheetX = ownBefore.X1 + ox, sheetY = ownBefore.Y1 + oy;
  W->WriteArea = 3;
  StartMode("SB_Mode46");
  ASSERT_EQ(Main->OpeType, 42);
  const std::int32_t steps = UndoSteps();
  const QPoint at = PixelOf(95, 20);
  const double x = WorldX(at), y = WorldY(at);
  const double dx = x - W->Areas[3].Left, dy = y - W->Areas[3].Bottom;
  MouseClickAt(at);
  EXPECT_DOUBLE_EQ(W->Areas[3].Left, x);
  EXPECT_DOUBLE_EQ(W->Areas[3].Bottom, y);
  EXPECT_EQ(UndoSteps(), steps + 1);
  const TCadRec& ownAfter = W->Elements[1];
  EXPECT_NEAR(ownAfter.X1 - ownBefore.X1, dx, 1e-9);
  EXPECT_NEAR(ownAfter.Y2 - ownBefore.Y2, dy, 1e-9);
  // The element keeps its place on the sheet; its coordinates in the area changed.
  AreaOrigin(3, ox, oy, W->Areas);
  EXPECT_NEAR(ownAfter.X1 + ox, sheetX, 1e-9);
  EXPECT_NEAR(ownAfter.Y1 + oy, sheetY, 1e-9);
  EXPECT_NEAR(SheetXToArea(*W, 3, x), 0, 1e-9);
  const TCadRec& otherAfter = W->Elements[2];
  EXPECT_EQ(otherAfter.X1, otherBefore.X1);
  EXPECT_EQ(otherAfter.Y2, otherBefore.Y2);
  EXPECT_EQ(W->Areas[1].Left, 0);

  // The typed origin: relative grows by the value at the area's scale; cancel changes nothing.
  const double left = W->Areas[3].Left;
  MouseClickAt(at, Qt::RightButton);
  QMenu* popup = Sub->findChild<QMenu*>(QStringLiteral("PM_Kiten"));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  QAction* typed = popup->findChild<QAction*>(QStringLiteral("MenuItem1"));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(QStringToSjis(typed->text()), "原点数値指定");
  WhenDialogShows<TFCadGenten>([](TFCadGenten& D) { D.reject(); });
  typed->trigger();
  EXPECT_EQ(W->Areas[3].Left, left);
  EXPECT_EQ(UndoSteps(), steps + 1);
  const double x1 = W->Elements[1].X1;
  WhenDialogShows<TFCadGenten>([](TFCadGenten& D) {
    D.SetAbsolute(false);
    D.SetX(10);
    D.SetY(-5);
    D.done(mrDialogOk);
  });
  typed->trigger();
  EXPECT_NEAR(W->Areas[3].Left, left + 10.0 / 50, 1e-9);
  EXPECT_NEAR(W->Elements[1].X1 - x1, 10.0 / 50, 1e-9);  // its element moved along
  EXPECT_EQ(UndoSteps(), steps + 2);
}

TEST_F(ViewAndMarkCommandsTest, OriginChangeOfTheBaseAreaSetsTheDrawingOrigin) {
  for (std::uint8_t anchored : {0, 1}) {
    UISettings.GridOrigin = anchored;
    StartMode("SB_Mode46");
    const std::int32_t steps = UndoSteps();
    const QPoint at = PixelOf(30 + anchored * 10, 25);
    MouseClickAt(at);
    EXPECT_DOUBLE_EQ(W->DrawData.Origin.X, WorldX(at));
    EXPECT_DOUBLE_EQ(W->DrawData.Origin.Y, WorldY(at));
    EXPECT_EQ(UndoSteps(), steps + 1);
    if (anchored) {
      // Only the region round the new origin point was redrawn last.
      const auto& r = W->LastInvalidatedRect;
      EXPECT_LE(r[0], at.x());
      EXPECT_GE(r[2], at.x());
      EXPECT_LT(r[2] - r[0], 100);
    }
    StartMode("SB_Mode99");
  }
}

// The north arrow dialog stand-in: what it was given, and what it answers.
struct TCompassAnswer {
  int Result = mrDialogOk;
  double Angle = 90, Diameter = 20;
  std::uint8_t Kind = 1;
  double GivenAngle = -1, GivenDiameter = -1;
  int Shown = 0;
};
class TFakeCompassDialog : public TCompassDialogContract {
public:
  explicit TFakeCompassDialog(TCompassAnswer& A) : A(A) {}
  int ShowModal() override {
    ++A.Shown;
    return A.Result;
  }
  void SetCompassData(std::uint8_t, double Diameter, double Angle) override {
    A.GivenAngle = Angle;
    A.GivenDiameter = Diameter;
  }
  void GetCompassData(std::uint8_t& Kind, double& Diameter, double& Angle) override {
    Kind = A.Kind, Diameter = A.Diameter, Angle = A.Angle;
  }

private:
  TCompassAnswer& A;
};

TEST_F(ViewAndMarkCommandsTest, NorthArrowPlacesItsPartsUnderOneNewGroup) {
  TCompassAnswer answer;
  ParamDialogFactories().Compass = [&answer] { return std::make_unique<TFakeCompassDialog>(answer); };
  StartMode("SB_Mode54");
  ASSERT_EQ(Main->OpeType, 38);
  const struct {
    double Angle;
    std::uint8_t Kind;
    Qt::KeyboardModifiers Mods;
    int Lines;
    TPoint2D Tip, Letter;  // from the click for D = 20
    double TextAngle;
  } cases[] = {
      {90, 1, Qt::NoModifier, 8, {0, 10}, {0, 15}, 0},
      {0, 2, Qt::ShiftModifier, 4, {10, 0}, {15, 0}, -M_PI / 2},
  };
  for (const auto& c : cases) {
    answer.Angle = c.Angle, answer.Kind = c.Kind;
    const std::int32_t before = W->Elements.Count(), group = W->Ids.LastGroupId, steps = UndoSteps();
    const QPoint at = PixelOf(40, 30);
    const double cx = WorldX(at), cy = WorldY(at);
    MouseMoveTo(at);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, c.Mods, at);
    ASSERT_EQ(W->Elements.Count(), before + 1 + c.Lines + 1) << c.Angle;
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(W->Ids.LastGroupId, group + 1);
    for (std::int32_t i = before + 1; i <= W->Elements.Count(); ++i) EXPECT_EQ(W->Elements[i].Attr.Group, group + 1);
    const TCadRec& circle = W->Elements[before + 1];
    EXPECT_EQ(circle.Kind, CadKind::Circle);
    EXPECT_DOUBLE_EQ(circle.R, 10);
    EXPECT_DOUBLE_EQ(circle.CX, cx);
    const TCadRec& first = W->Elements[before + 2];  // P1-P2: from the tip
    EXPECT_NEAR(first.X1, cx + c.Tip.X, 1e-9);
    EXPECT_NEAR(first.Y1, cy + c.Tip.Y, 1e-9);
    const TCadRec& text = W->Elements[W->Elements.Count()];
    ASSERT_EQ(text.Kind, CadKind::Text);
    EXPECT_EQ(*W->Pool.Find(text.TextId), "Ｎ");
    EXPECT_NEAR(text.MKX, cx + c.Letter.X, 1e-9);
    EXPECT_NEAR(text.MKY, cy + c.Letter.Y, 1e-9);
    EXPECT_NEAR(text.Angle, c.TextAngle, 1e-9);
  }
  // The drawing keeps the last answer and offers it next time; cancel adds nothing.
  answer.Result = mrDialogCancel;
  const std::int32_t before = W->Elements.Count(), steps = UndoSteps(), group = W->Ids.LastGroupId;
  MouseClickAt(PixelOf(60, 30));
  EXPECT_EQ(answer.GivenAngle, 0);
  EXPECT_EQ(answer.GivenDiameter, 20);
  EXPECT_EQ(W->Elements.Count(), before);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(W->Ids.LastGroupId, group);
}

TEST(CompassArrowTest, NeedleAndDartLines) {
  EXPECT_EQ(CompassArrowLines({0, 0}, 12, 90, 1).size(), 8u);
  EXPECT_EQ(CompassArrowLines({0, 0}, 12, 90, 2).size(), 4u);
  EXPECT_TRUE(CompassArrowLines({0, 0}, 12, 90, 3).empty());
  const std::vector<TLine2D> needle = CompassArrowLines({1, 2}, 62, 90, 1);
  // The two bars across the tip: D/62 and D/48 either side, at 0.4 D and 0.375 D.
  EXPECT_NEAR(needle[6].P1.X, 2, 1e-12);
  EXPECT_NEAR(needle[6].P1.Y, 2 + 0.4 * 62, 1e-12);
  EXPECT_NEAR(needle[7].P2.X, 1 - 62.0 / 48, 1e-12);
  const TPoint2D n = CompassLetterPoint({1, 2}, 8, 180);
  EXPECT_NEAR(n.X, -5, 1e-12);
  EXPECT_NEAR(n.Y, 2, 1e-12);
}

TEST_F(ViewAndMarkCommandsTest, TraceFollowsTheRectangleAroundTheClickOneGeneration) {
  AddLine(0, 0, 60, 0);
  AddLine(60, 0, 60, 40);
  AddLine(60, 40, 0, 40);
  AddLine(0, 40, 0, 0);
  // The trace reads the screen as shown: grid dots would be the first shape found.
  W->DrawData.GridRec.MainShown = W->DrawData.GridRec.SubShown = 0;
  W->DrawArea->Repaint();
  StartMode("SB_Mode80");
  ASSERT_EQ(Main->OpeType, 41);
  // No picture in the drawing: a click traces nothing.
  std::int32_t before = W->Elements.Count(), steps = UndoSteps();
  MouseClickAt(PixelOf(10, 20));
  EXPECT_EQ(W->Elements.Count(), before);
  EXPECT_EQ(UndoSteps(), steps);
  W->Pictures.Append().Id = 1;
  // A right click and a key do nothing either.
  MouseClickAt(PixelOf(10, 20), Qt::RightButton);
  QTest::keyClick(W->DrawArea, Qt::Key_A);
  EXPECT_EQ(W->Elements.Count(), before);
  const std::uint32_t lastId = std::uint32_t(W->Ids.LastEntityId);
  const QImage beforeTrace = BackBuffer();
  MouseClickAt(PixelOf(10, 20));
  const std::int32_t added = W->Elements.Count() - before;
  ASSERT_GT(added, 100);
  EXPECT_EQ(UndoSteps(), steps + 1);
  const double slack = 3 * W->DrawArea->GetScale();  // a few pixels of the drawn line's width
  const auto onFrame = [&](double X, double Y) {
    const bool nearX = std::abs(X) <= slack || std::abs(X - 60) <= slack;
    const bool nearY = std::abs(Y) <= slack || std::abs(Y - 40) <= slack;
    return (nearX && Y >= -slack && Y <= 40 + slack) || (nearY && X >= -slack && X <= 60 + slack);
  };
  // The walk starts on the click's row at the first drawn pixel to its right.
  const TCadRec& first = W->Elements[before + 1];
  EXPECT_NEAR(first.X1, 60, slack);
  EXPECT_NEAR(first.Y1, W->DrawArea->LocalToWorldY(PixelOf(10, 20).y()), 1e-9);
  for (std::int32_t i = before + 1; i <= W->Elements.Count(); ++i) {
    const TCadRec& r = W->Elements[i];
    ASSERT_EQ(r.Kind, CadKind::Line);
    EXPECT_TRUE(onFrame(r.X1, r.Y1) && onFrame(r.X2, r.Y2)) << i;
    EXPECT_EQ(r.Handle, lastId + std::uint32_t(i - before)) << i;  // each its own id
    EXPECT_EQ(r.Attr.Tag, 0) << i;
    if (i > before + 1) {
      EXPECT_EQ(r.X1, W->Elements[i - 1].X2);  // one line per step, joined
    }
  }
  // The traced outline shows in blue over the drawing at once: every line's ends lie on
  // blue pixels, and the view keeps what it showed everywhere else.
  const QImage shown = BackBuffer();
  const QPoint right = PixelOf(60, 20);
  bool blue = false;
  for (int dx = -2; dx <= 2; ++dx) blue = blue || shown.pixel(right.x() + dx, right.y()) == qRgb(0, 0, 255);
  EXPECT_TRUE(blue);
  for (std::int32_t i = before + 1; i <= W->Elements.Count(); ++i) {
    const TCadRec& r = W->Elements[i];
    const QPoint end(W->DrawArea->WorldToLocalX(r.X2), W->DrawArea->WorldToLocalY(r.Y2));
    ASSERT_EQ(shown.pixel(end), qRgb(0, 0, 255)) << i;
  }
  ASSERT_EQ(shown.size(), beforeTrace.size());
  int changed = 0, otherwise = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != beforeTrace.pixel(x, y)) {
        ++changed;
        if (shown.pixel(x, y) != qRgb(0, 0, 255)) ++otherwise;
      }
  EXPECT_GE(changed, 1);
  EXPECT_EQ(otherwise, 0);
  // The generation holds the drawing with the traced lines: undo goes back past them (to
  // the empty drawing: the frame was drawn without a generation of its own), redo brings
  // every line back as it was.
  const std::vector<TCadRec> traced(W->Elements.begin(), W->Elements.end());
  Main->SB_UndoClick();
  EXPECT_EQ(W->Elements.Count(), 0);
  Main->SB_RedoClick();
  ASSERT_EQ(W->Elements.Count(), before + added);
  for (std::int32_t i = 0; i < before + added; ++i) {
    const TCadRec &now = W->Elements[i + 1], &then = traced[std::size_t(i)];
    ASSERT_EQ(now.Handle, then.Handle) << i;
    ASSERT_TRUE(now.X1 == then.X1 && now.Y1 == then.Y1 && now.X2 == then.X2 && now.Y2 == then.Y2) << i;
  }
}

// Grid dots on the click's row, between the click and the frame, in the main and in the
// sub grid: the trace still walks the frame.
TEST_F(ViewAndMarkCommandsTest, TraceLooksPastTheGridDots) {
  AddLine(0, 0, 60, 0);
  AddLine(60, 0, 60, 40);
  AddLine(60, 40, 0, 40);
  AddLine(0, 40, 0, 0);
  W->Pictures.Append().Id = 1;
  const double pitch = 12 * W->DrawArea->GetScale();  // 12 pixels apart
  const QPoint click = PixelOf(10, 20);
  for (const bool sub : {false, true}) {
    TGridRec& g = W->DrawData.GridRec;
    g.MainShown = sub ? 0 : 1;
    g.SubShown = sub ? 1 : 0;
    g.MainShape = g.SubShape = 0;
    g.CoordSystem = 0;
    g.MainBaseX = g.SubBaseX = 0;
    g.MainBaseY = g.SubBaseY = W->DrawArea->LocalToWorldY(click.y());  // a row of dots through the click
    g.MainPitchX = g.MainPitchY = g.SubPitchX = g.SubPitchY = pitch;
    ASSERT_TRUE(sub ? W->CanShowSubGrid() : W->CanShowMainGrid()) << sub;
    // The view as shown has drawn pixels between the click and the frame.
    const QImage shown = W->DrawingViewImage();
    const QRgb background = shown.pixel(click);
    bool dot = false;
    for (int x = click.x() + 1; x < PixelOf(60, 20).x() - 3; ++x) dot = dot || shown.pixel(x, click.y()) != background;
    ASSERT_TRUE(dot) << sub;
    StartMode("SB_Mode80");
    const std::int32_t before = W->Elements.Count();
    MouseClickAt(click);
    ASSERT_GT(W->Elements.Count() - before, 100) << sub;
    EXPECT_NEAR(W->Elements[before + 1].X1, 60, 3 * W->DrawArea->GetScale()) << sub;
    W->Elements.SetLength(before);
    W->InvalidateElementIndex();
  }
}

}  // namespace
}  // namespace kvtest
