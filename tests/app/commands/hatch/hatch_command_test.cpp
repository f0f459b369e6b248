// The hatch command's boundary pick through the main window: lines picked
// counter-clockwise and closed on the first, a circle, a polyline segment, steps back,
// the arc crossing chosen near the arc's pick, and the base point; the hatch panel is
// the tests' stand-in with the panel's control names.
#include <cmath>

#include "app/commands/hatch/hatch_command.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/test_panels.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "platform/cursors.h"

namespace {

class HatchCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    kvtest::RegisterTestPanels({10});
    Main->SnapMask = SnapBit(cStEP);
  }
  void StartHatch() {
    StartMode("SB_Mode50");
    ASSERT_EQ(Main->OpeType, 33);
    ASSERT_EQ(Sub->Step, 100);
  }
  TCadRec& AddArc(double CX, double CY, double R, double SA, double EA) {
    TCadRec& r = W->Elements.Append();
    r.Kind = std::fabs(EA - SA - 2 * M_PI) < 1e-12 ? CadKind::Circle : CadKind::Arc;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = 1;
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  bool OkOn() const { return Sub->PanelControl(10, "SC_HC_Ok")->isEnabled() && Sub->Command<THatchCommand>().State.OkEnabled; }
  bool AutoOn() const { return Sub->PanelControl(10, "SC_HC_Auto")->isEnabled() && Sub->Command<THatchCommand>().State.AutoEnabled; }
  void ExpectLine(std::int32_t I, double X1, double Y1, double X2, double Y2) const {
    const TCadRec& r = Main->HcRecs[I];
    EXPECT_EQ(r.Kind, CadKind::Line) << I;
    EXPECT_NEAR(r.X1, X1, 1e-9) << I;
    EXPECT_NEAR(r.Y1, Y1, 1e-9) << I;
    EXPECT_NEAR(r.X2, X2, 1e-9) << I;
    EXPECT_NEAR(r.Y2, Y2, 1e-9) << I;
  }
  void Rectangle() {
    AddLine(-10, 0, 110, 0);
    AddLine(100, -10, 100, 60);
    AddLine(110, 50, -10, 50);
    AddLine(0, 60, 0, -10);
  }
};

TEST_F(HatchCommandTest, FourLinesCounterClockwiseAndTheFirstAgainCloseTheBoundary) {
  Rectangle();
  StartHatch();
  EXPECT_TRUE(StatusShows(1, "ハッチング枠を反時計回りに指示してください。"));
  EXPECT_FALSE(OkOn());
  for (const TPoint2D& p : {TPoint2D{50, 0}, TPoint2D{100, 25}, TPoint2D{50, 50}, TPoint2D{0, 25}}) Click(p.X, p.Y);
  EXPECT_EQ(Main->HcCount, 4);
  EXPECT_FALSE(OkOn());
  EXPECT_TRUE(AutoOn());
  Click(60, 0);  // the first again
  ASSERT_EQ(Main->HcCount, 4);
  ExpectLine(1, 0, 0, 100, 0);
  ExpectLine(2, 100, 0, 100, 50);
  ExpectLine(3, 100, 50, 0, 50);
  ExpectLine(4, 0, 50, 0, 0);
  EXPECT_EQ(Main->HcRecs[1].Attr.LStyle, 21);
  EXPECT_EQ(Main->HcRecs[2].Attr.LStyle, 20);
  EXPECT_EQ(Main->HcArea, 0);
  for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Main->HcIdx[std::size_t(i)], i);
  EXPECT_TRUE(OkOn());
  EXPECT_TRUE(AutoOn());
  // The drawing itself is not changed.
  EXPECT_EQ(W->Elements[1].X1, -10);
  // Confirming goes to step 101 and its prompt; a right click back to picking.
  Sub->ConfirmHatchBoundary();
  EXPECT_EQ(Sub->Step, 101);
  EXPECT_TRUE(StatusShows(1, "ハッチングパターンを選択し実行ボタンをおしてください。"));
  Send(cIeRight, 0, 0);
  EXPECT_EQ(Sub->Step, 100);
  EXPECT_EQ(Main->HcCount, 4);
  // The end of the command empties the boundary.
  StartMode("SB_Mode03", 5);
  EXPECT_EQ(Main->HcCount, 0);
}

TEST_F(HatchCommandTest, OneLinePickedTwiceEnclosesNothing) {
  AddLine(0, 0, 100, 0);
  StartHatch();
  Click(50, 0);
  Click(60, 0);
  EXPECT_EQ(Main->HcCount, 1);
  EXPECT_FALSE(OkOn());
}

TEST_F(HatchCommandTest, StepsBackAndTheReferenceOfTheNewLastRecord) {
  Rectangle();
  StartHatch();
  for (const TPoint2D& p : {TPoint2D{50, 0}, TPoint2D{100, 25}, TPoint2D{50, 50}}) Click(p.X, p.Y);
  ASSERT_EQ(Main->HcCount, 3);
  Send(cIeRight, 50, 50);
  EXPECT_EQ(Main->HcCount, 2);
  EXPECT_FALSE(OkOn());
  EXPECT_TRUE(AutoOn());
  // The reference for the next junction is the new last line's start.
  EXPECT_NEAR(Sub->Work.BasePoint.X, 100, 1e-9);
  EXPECT_NEAR(Sub->Work.BasePoint.Y, 0, 1e-9);
  Send(cIeRight, 50, 50);
  EXPECT_EQ(Main->HcCount, 1);
  EXPECT_FALSE(AutoOn());
  // Picking goes on from there: the right side again, trimmed at the bottom.
  Click(100, 30);
  ASSERT_EQ(Main->HcCount, 2);
  ExpectLine(2, 100, 0, 100, 60);
}

TEST_F(HatchCommandTest, ACircleIsABoundaryAtOnce) {
  AddArc(50, 25, 20, 0, 2 * M_PI);
  StartHatch();
  Click(70, 25);
  ASSERT_EQ(Main->HcCount, 1);
  EXPECT_EQ(Main->HcRecs[1].Kind, CadKind::Circle);
  EXPECT_EQ(Main->HcRecs[1].R, 20);
  EXPECT_EQ(Sub->Step, 101);
  EXPECT_EQ(Main->OpeSubMode, 19);
  EXPECT_FALSE(OkOn());
}

TEST_F(HatchCommandTest, APolylineSegmentGivesOneLineRecord) {
  const TAry_Point2D pts = {{0, 0}, {80, 0}, {80, 40}};
  std::uint32_t id = 0;
  AddPolylineRec(true, id, 2, pts, 2, Sub->InputAttrBlock(), W->Elements, W->Areas);
  W->InvalidateElementIndex();
  StartHatch();
  Click(80, 20);
  ASSERT_EQ(Main->HcCount, 1);
  ExpectLine(1, 80, 0, 80, 40);
}

TEST_F(HatchCommandTest, AnArcAfterALaterLineTakesTheCrossingNearerTheArcPick) {
  AddLine(-10, 0, 110, 0);
  AddLine(100, -10, 100, 80);
  AddArc(100, 40, 20, -100 * M_PI / 180, 100 * M_PI / 180);  // crosses x = 100 at y 20 and 60
  StartHatch();
  Click(50, 0);
  Click(100, 55);  // near the upper crossing
  const double a = -M_PI / 4;
  Click(100 + 20 * std::cos(a), 40 + 20 * std::sin(a));  // on the arc near the lower one
  ASSERT_EQ(Main->HcCount, 3);
  // The line ends, and the arc starts, at the lower crossing.
  EXPECT_NEAR(Main->HcRecs[2].X2, 100, 1e-9);
  EXPECT_NEAR(Main->HcRecs[2].Y2, 20, 1e-9);
  EXPECT_EQ(Main->HcRecs[3].Kind, CadKind::Arc);
  EXPECT_NEAR(Main->HcRecs[3].SA, -M_PI / 2, 1e-9);
}

TEST_F(HatchCommandTest, AnArcPieceOfEqualAnglesBecomesAFullCircle) {
  AddLine(0, -60, 0, 60);
  AddArc(0, 0, 40, -M_PI / 2, M_PI / 2);  // the right half, ending where the line crosses it
  StartHatch();
  Click(0, 50);  // the line, above the arc's end point (0, 40)
  const double a = -M_PI / 4;
  Click(40 * std::cos(a), 40 * std::sin(a));  // the arc, nearer its start than its end
  ASSERT_EQ(Main->HcCount, 2);
  const TCadRec& arc = Main->HcRecs[2];
  EXPECT_EQ(arc.Kind, CadKind::Arc);
  EXPECT_DOUBLE_EQ(arc.SA, 0);  // the piece from the crossing to the end has no length
  EXPECT_DOUBLE_EQ(arc.EA, 2 * M_PI);
  EXPECT_NEAR(Main->HcRecs[1].Y2, 40, 1e-9);  // the line ends at the crossing
}

// A pick, a step back and a move draw nothing at once: the region they change is drawn
// again when the drawing area is painted, the hover highlight taken off and put back
// around it. Once the event loop has run after each of them, the view holds what a
// whole repaint of the drawing with the boundary and the preview draws: the dotted
// first record under the origin mark it runs through, the solid later ones, the
// trimmed pieces, the closed boundary.
TEST_F(HatchCommandTest, EveryPickLeavesTheViewAsAWholeRepaintDrawsIt) {
  ASSERT_TRUE(ScreenSettings.ShowOrigin);
  ASSERT_EQ(W->DrawData.Origin.X, 0);
  ASSERT_EQ(W->DrawData.Origin.Y, 0);
  AddLine(-10, 0, 120, 0);  // through the origin
  AddLine(110, -10, 110, 60);
  AddLine(120, 50, 0, 50);
  AddLine(10, 60, 10, -10);
  AddLine(30, -10, 30, 60);
  AddArc(60, 25, 15, 0, M_PI);
  StartHatch();
  W->RepaintViews();
  QApplication::processEvents();
  const QImage& view = W->DrawArea->BackBuffer();
  const QImage bare = view.copy();
  struct TStep {
    std::int32_t Event;
    TPoint2D At;
    std::int32_t Count;
  };
  const TStep steps[] = {{1, {60, 0}, 1},   {0, {110, 20}, 1}, {1, {110, 25}, 2}, {3, {110, 25}, 1},
                         {1, {110, 30}, 2}, {1, {60, 50}, 3},  {0, {30, 30}, 3},  {1, {30, 30}, 4},
                         {3, {30, 30}, 3},  {1, {10, 25}, 4},  {1, {70, 0}, 4},   {3, {70, 0}, 3}};
  for (const TStep& s : steps) {
    if (s.Event == 1) Move(s.At.X, s.At.Y);
    Send(s.Event, s.At.X, s.At.Y);
    ASSERT_EQ(Main->HcCount, s.Count) << s.At.X << ", " << s.At.Y;
    QApplication::processEvents();
    const QImage picked = view.copy();
    EXPECT_NE(picked, bare);
    W->RepaintViews();
    EXPECT_EQ(picked, view) << "event " << s.Event << " at " << s.At.X << ", " << s.At.Y;
  }
  EXPECT_FALSE(OkOn());
}

// The first pick and a step back of every record in a row, with no paint between them:
// the view drawn when the event loop runs is the whole repaint's, boundary gone.
TEST_F(HatchCommandTest, PicksAndStepsBackBeforeAPaintAreDrawnOnce) {
  Rectangle();
  StartHatch();
  Move(-40, -40);
  W->RepaintViews();
  QApplication::processEvents();
  const QImage& view = W->DrawArea->BackBuffer();
  const QImage bare = view.copy();
  for (const TPoint2D& p : {TPoint2D{50, 0}, TPoint2D{100, 25}, TPoint2D{50, 50}}) Click(p.X, p.Y);
  ASSERT_EQ(Main->HcCount, 3);
  for (int k = 0; k < 3; ++k) Send(3, 50, 50);
  ASSERT_EQ(Main->HcCount, 0);
  Move(-40, -40);
  QApplication::processEvents();
  const QImage shown = view.copy();
  W->RepaintViews();
  EXPECT_EQ(shown, view);
  EXPECT_EQ(shown, bare);
}

// The drawing area's cursor through the picks: the first pick's cursor until a record
// is taken, the next pick's after it, the first pick's again once every record is
// stepped back; the widget shows the cursor of that number.
TEST_F(HatchCommandTest, TheCursorFollowsThePickStep) {
  constexpr int first = 18, next = 19, basePoint = 10;
  // Shapes of their own, so that the widget's cursor tells the numbers apart whatever
  // the settings folder holds (the next window loads the program's cursors again).
  RegisterCursor(first, QCursor(Qt::CrossCursor));
  RegisterCursor(next, QCursor(Qt::PointingHandCursor));
  RegisterCursor(basePoint, QCursor(Qt::SizeAllCursor));
  Rectangle();
  StartHatch();
  const auto shows = [this](int Id) {
    return WidgetCursorId(W->DrawArea) == Id && W->DrawArea->testAttribute(Qt::WA_SetCursor) &&
           W->DrawArea->cursor() == CursorFromId(Id);
  };
  EXPECT_TRUE(shows(first));
  struct TStep {
    std::int32_t Event;
    TPoint2D At;
    std::int32_t Count;
    int Cursor;
  };
  const TStep steps[] = {{0, {-40, -40}, 0, first}, {1, {-40, -40}, 0, first}, {1, {50, 0}, 1, next},
                         {0, {100, 25}, 1, next},   {1, {100, 25}, 2, next},   {3, {100, 25}, 1, next},
                         {3, {100, 25}, 0, first},  {3, {100, 25}, 0, first},  {1, {100, 25}, 1, next},
                         {3, {0, 0}, 0, first}};
  for (const TStep& s : steps) {
    if (s.Event == 1) Move(s.At.X, s.At.Y);
    Send(s.Event, s.At.X, s.At.Y);
    ASSERT_EQ(Main->HcCount, s.Count) << s.At.X << ", " << s.At.Y;
    EXPECT_TRUE(shows(s.Cursor)) << "event " << s.Event << " at " << s.At.X << ", " << s.At.Y << ": "
                                 << WidgetCursorId(W->DrawArea);
  }
  // The base point is asked for with a cursor of its own; back to picking after it.
  auto* base = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(10, "SI_HC_SB_Kiten"));
  ASSERT_NE(base, nullptr);
  base->SetDown(true);
  Sub->StartHatchPick();
  EXPECT_TRUE(shows(basePoint));
  Main->SnapMask = SnapBit(cStVP_Abs);
  Click(12.5, 7.5);
  EXPECT_TRUE(shows(first));
}

TEST_F(HatchCommandTest, BasePointModeStoresTheBasePoint) {
  Rectangle();
  StartHatch();
  auto* base = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(10, "SI_HC_SB_Kiten"));
  ASSERT_NE(base, nullptr);
  base->SetDown(true);
  Main->OpeSubMode = 19;
  Sub->StartHatchPick();
  EXPECT_EQ(Sub->Step, 0);
  Main->SnapMask = SnapBit(cStVP_Abs);
  Click(12.5, 7.5);
  EXPECT_EQ(Main->HcBase[0], 12.5);
  EXPECT_EQ(Main->HcBase[1], 7.5);
  EXPECT_FALSE(base->Down());
  EXPECT_EQ(Sub->Step, 101);
}

}  // namespace
