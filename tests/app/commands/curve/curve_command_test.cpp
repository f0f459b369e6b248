// The curve command driven through the main window: Bezier anchors placed by real
// drags and clicks, natural splines and B-splines by clicks and Enter, freehand
// strokes, the popup, the closing box, the commit with its undo generation and the
// question at the end; and the fill colour controls that follow the fill pattern.
#include <QComboBox>
#include <QMenu>
#include <cmath>
#include <vector>

#include "app/commands/curve/curve_command.h"
#include "app/commands/curve/curve_geometry.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/fill_colours.h"
#include "app/panels/fill_panel.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/controls/radio_grid.h"
#include "components/controls/s_check_box.h"
#include "model/environment/main_settings.h"
#include "model/painting/curve_flattening.h"

namespace {

class CurveCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterShapePanels();
    Main->SnapMask = SnapBit(cStVP_Abs);  // every point lands where it is
  }
  void StartCurve(std::uint8_t SubMode) {
    StartMode("SB_Mode04", SubMode);
    ASSERT_EQ(Main->OpeType, 5);
    ASSERT_EQ(Main->OpeSubMode, SubMode);
  }
  TFCadSubS13* Fill() const { return dynamic_cast<TFCadSubS13*>(Sub->SubPanel(13)); }
  void SetClosed(bool On) {
    Fill()->CHB_CClose->SetChecked(On);
    Sub->CHB_CCloseClick();
  }
  // A real left drag from one pixel to another, through a point between them.
  void Drag(const QPoint& From, const QPoint& To) {
    MouseMoveTo(From);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, From);
    for (const QPoint& p : {(From + To) / 2, To}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(p), W->DrawArea->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(W->DrawArea, &move);
    }
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, To);
  }
  TPoint2D World(const QPoint& P) const {
    return {W->DrawArea->LocalToWorldX(P.x()), W->DrawArea->LocalToWorldY(P.y())};
  }
  std::vector<std::uint8_t> Flags() const {
    std::vector<std::uint8_t> f;
    for (const TCadRec& r : W->Elements) f.push_back(r.PointFlag);
    return f;
  }
  const TCadRec& Anchor(std::int32_t I) const { return Main->InputPoints[I]; }
};

TEST_F(CurveCommandTest, BezierDragsClicksAndADoubleClickCommitOneRunThatUndoes) {
  W->OpeUndo.Save();
  StartCurve(38);
  EXPECT_TRUE(StatusShows(0, "ベジェ曲線"));
  const std::int32_t undo0 = UndoSteps(), group0 = W->Ids.LastGroupId;
  // A drag longer than "ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ" places a smooth anchor at its start with the
  // outgoing handle at its end and the incoming one mirrored.
  ASSERT_GT(60, UISettings.ClickDragDistance);
  const QPoint a = PixelOf(0, 0), ha(a.x() + 60, a.y());
  Drag(a, ha);
  ASSERT_EQ(Main->InputPointCount, 1);
  const TPoint2D pa = World(a), out = World(ha);
  EXPECT_NEAR(Anchor(1).X, pa.X, 1e-9);
  EXPECT_NEAR(Anchor(1).OutX, out.X, 1e-9);
  EXPECT_NEAR(Anchor(1).InX, 2 * pa.X - out.X, 1e-9);
  EXPECT_NEAR(Anchor(1).InY, 2 * pa.Y - out.Y, 1e-9);
  EXPECT_EQ(Anchor(1).PointFlag, VertexFlag::First);
  // A click gives a corner anchor: both handles on it.
  MouseClickAt(PixelOf(50, 40));
  ASSERT_EQ(Main->InputPointCount, 2);
  EXPECT_EQ(Anchor(2).InX, Anchor(2).X);
  EXPECT_EQ(Anchor(2).OutY, Anchor(2).Y);
  EXPECT_EQ(Anchor(2).Attr.Tag, CurveMarkLast);
  EXPECT_EQ(Anchor(1).Attr.Tag, CurveMarkLastSegment);
  EXPECT_EQ(UndoSteps(), undo0);  // nothing recorded while entering
  // A double click: its first release adds the last anchor, the double click commits.
  // As the window system delivers it: press, release, press, double click, release.
  const QPoint c = PixelOf(100, 0);
  MouseMoveTo(c);
  QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::NoModifier, c);
  QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, c);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(c), W->DrawArea->mapToGlobal(QPointF(c)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W->DrawArea, &dbl);
  QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, c);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(Flags(), (std::vector<std::uint8_t>{1, 0, 2}));
  for (const TCadRec& r : W->Elements) {
    EXPECT_EQ(r.Kind, CadKind::Vertex);
    EXPECT_EQ(r.Handle, W->Elements[1].Handle);
    EXPECT_EQ(r.Attr.Tag, 0);
    EXPECT_EQ(r.Attr.Group, group0 + 1);
  }
  EXPECT_EQ(W->Ids.LastGroupId, group0 + 1);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(Sub->Step, 0);
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 0);
}

TEST_F(CurveCommandTest, BezierClosingCancelAndPopup) {
  StartCurve(38);
  SetClosed(true);
  Click(0, 0);
  Click(40, 0);
  Click(40, 30);
  EXPECT_EQ(Anchor(3).PointFlag, VertexFlag::LastClosed);
  Click(0, 0);  // the last anchor on the first closes the curve on it
  ASSERT_EQ(Main->InputPointCount, 4);
  EXPECT_EQ(Anchor(4).PointFlag, VertexFlag::LastOnFirst);
  Click(-10, 20);  // a further anchor drops the closing one first
  ASSERT_EQ(Main->InputPointCount, 4);
  EXPECT_EQ(Anchor(4).X, -10);
  EXPECT_EQ(Anchor(3).PointFlag, VertexFlag::Middle);
  EXPECT_EQ(Anchor(4).PointFlag, VertexFlag::LastClosed);
  // Right click and Esc open the popup and take nothing back.
  for (std::int32_t e : {cIeRight, cKeyEsc}) {
    Send(e, 5, 5);
    EXPECT_TRUE(Sub->Command<TCurveCommand>().PM_Curve->isVisible());
    Sub->Command<TCurveCommand>().PM_Curve->hide();
    EXPECT_EQ(Main->InputPointCount, 4);
    EXPECT_EQ(Sub->Step, 0);
  }
  Sub->Command<TCurveCommand>().PMK_Curve_AllCancelClick();
  EXPECT_EQ(Main->InputPointCount, 0);
  // An open curve of two anchors: "1点ｷｬﾝｾﾙ" leaves the first one as a first vertex.
  SetClosed(false);
  Click(0, 0);
  Click(30, 30);
  Sub->Command<TCurveCommand>().PMK_Curve_CancelClick();
  ASSERT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Anchor(1).PointFlag, VertexFlag::First);
  // A release on the anchor itself gives zero-length handles.
  Sub->Command<TCurveCommand>().PMK_Curve_AllCancelClick();
  W->LeftDragging = true;
  W->DragStartUsed = false;
  W->Input.DragStartX = 10, W->Input.DragStartY = 10;
  Move(10, 10);
  W->LeftDragging = false;
  Send(cIeLeft | cIeDrag, 10, 10);
  ASSERT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Anchor(1).InX, 10);
  EXPECT_EQ(Anchor(1).OutX, 10);
}

TEST_F(CurveCommandTest, NaturalSplineClicksAndEnterGiveTheChainThroughThePoints) {
  StartCurve(39);
  const TAry_Point2D pts = {{0, 0}, {10, 10}, {20, 0}};
  for (const TPoint2D& p : pts) Click(p.X, p.Y);
  Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 3);
  TAry_Point2D chain;
  ASSERT_EQ(NaturalSplineBezier(pts, 3, chain), 7);
  for (std::int32_t i = 1; i <= 3; ++i) {
    const TCadRec& r = W->Elements[i];
    const std::size_t k = std::size_t(3 * (i - 1));
    EXPECT_EQ(r.X, pts[k / 3].X) << i;
    EXPECT_EQ(r.Y, pts[k / 3].Y) << i;
    if (i > 1) {
      EXPECT_NEAR(r.InX, chain[k - 1].X, 1e-12) << i;
    }
    if (i < 3) {
      EXPECT_NEAR(r.OutY, chain[k + 1].Y, 1e-12) << i;
    }
  }
  EXPECT_EQ(Flags(), (std::vector<std::uint8_t>{1, 0, 2}));
}

TEST_F(CurveCommandTest, BSplineWaitsForFourPointsAndAClosedSplineReentersAlongItsTangent) {
  StartCurve(40);
  for (const TPoint2D& p : {TPoint2D{0, 0}, TPoint2D{10, 20}, TPoint2D{30, 20}}) Click(p.X, p.Y);
  Move(40, 0);  // the cursor-following point is the fourth
  EXPECT_GT(Main->CurveRecCount, 0);
  Sub->Command<TCurveCommand>().PMK_Curve_AllCancelClick();
  for (const TPoint2D& p : {TPoint2D{0, 0}, TPoint2D{10, 20}}) Click(p.X, p.Y);
  Move(30, 20);
  EXPECT_EQ(Main->CurveRecCount, 0);  // three points show nothing
  Sub->Command<TCurveCommand>().PMK_Curve_AllCancelClick();

  // Closed natural spline: first point, second, third, then Enter.
  Sub->CurveRowChosen(1);
  ASSERT_EQ(Main->OpeSubMode, 39);
  SetClosed(true);
  const TPoint2D p0{0, 0}, p1{40, 0}, p2{20, 30};
  Click(p0.X, p0.Y);
  Click(p1.X, p1.Y);
  Click(p2.X, p2.Y);
  Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 4);
  const TCadRec &first = W->Elements[1], &last = W->Elements[4];
  EXPECT_EQ(last.PointFlag, VertexFlag::LastOnFirst);
  EXPECT_EQ(last.X, p0.X);
  TPoint2D out, in;
  ClosingJoinHandles(p2, p0, p1, out, in);
  EXPECT_NEAR(first.OutX, out.X, 1e-12);
  EXPECT_NEAR(first.OutY, out.Y, 1e-12);
  EXPECT_NEAR(last.InX, in.X, 1e-12);
  EXPECT_NEAR(last.InY, in.Y, 1e-12);
  // One tangent: the incoming and outgoing handles lie on one line through the point.
  EXPECT_NEAR((out.X - p0.X) * (in.Y - p0.Y) - (out.Y - p0.Y) * (in.X - p0.X), 0, 1e-9);
}

TEST_F(CurveCommandTest, FreehandStrokeCommitsAtItsReleaseWithSpacedSamples) {
  StartCurve(41);
  W->LeftDragging = true;
  W->DragStartUsed = false;
  W->Input.DragStartX = 0, W->Input.DragStartY = 0;
  for (int i = 1; i <= 200; ++i) Move(i * 0.5, 10 * std::sin(i * 0.05));
  // Samples closer than 1.0 were dropped.
  const std::int32_t samples = Sub->Command<TCurveCommand>().Curve.PointCount;
  EXPECT_GT(samples, 50);
  EXPECT_LT(samples, 200);
  for (std::int32_t i = 1; i < samples; ++i) {
    const TAry_Point2D& points = Sub->Command<TCurveCommand>().Curve.Points;
    const TPoint2D a = points[std::size_t(i - 1)], b = points[std::size_t(i)];
    EXPECT_GE(std::hypot(b.X - a.X, b.Y - a.Y), 1.0) << i;
  }
  EXPECT_EQ(Main->InputPointCount, samples - 1);  // the stroke's segments are on show
  const TPoint2D end = Sub->Command<TCurveCommand>().Curve.Points[std::size_t(samples - 1)];
  W->LeftDragging = false;
  Send(cIeLeft | cIeDrag, 100, 0);
  ASSERT_GT(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements[1].X, 0);
  EXPECT_EQ(W->Elements[W->Elements.Count()].X, end.X);
  EXPECT_EQ(W->Elements[W->Elements.Count()].PointFlag, VertexFlag::LastOpen);
  // Resampled about every 15 pixels along a stroke of about 100 sheet units.
  const double len = 100 * 1.1;
  EXPECT_NEAR(W->Elements.Count(), W->DrawArea->WorldToLocalLen(len) / 15.0, 6);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Main->InputPointCount, 0);
}

TEST_F(CurveCommandTest, FreehandStopsAtItsLimitWithOneBeep) {
  StartCurve(41);
  W->LeftDragging = true;
  W->Input.DragStartX = 0, W->Input.DragStartY = 0;
  const std::size_t beeps = Beeps();
  W->DrawArea->ZoomArea(-10, -10, 20010, 10010);  // small segments redraw little
  for (int i = 1; i <= MaxFreehandSamples + 5; ++i) Move(i * 2.0, 0);
  EXPECT_EQ(Sub->Command<TCurveCommand>().Curve.PointCount, MaxFreehandSamples);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(CurveCommandTest, CommitWithNothingAndTheQuestionAtTheEnd) {
  StartCurve(38);
  const std::int32_t undo0 = UndoSteps();
  Sub->CommitCurve();
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  Click(0, 0);
  Click(20, 20);
  PushQueuedMessageBoxAnswer(mrYes);
  StartMode("SB_Mode03", 5);  // another command ends this one
  EXPECT_EQ(QueuedMessageBoxAnswerCount(), 0u);
  EXPECT_EQ(W->Elements.Count(), 2);
}

TEST_F(CurveCommandTest, AreaVerticesAreAreaRelativeAndExplodeOntoTheCurve) {
  W->Areas.resize(2);
  W->Areas[1] = W->Areas[0];
  W->Areas[1].OrgX = 100, W->Areas[1].OrgY = 50;  // the area's origin on the sheet
  W->Areas[1].Left = 0, W->Areas[1].Bottom = 0;
  W->WriteArea = 1;
  StartCurve(39);
  for (const TPoint2D& p : {TPoint2D{110, 60}, TPoint2D{130, 80}, TPoint2D{150, 60}}) Click(p.X, p.Y);
  Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 3);
  double ox = 0, oy = 0;
  AreaOrigin(1, ox, oy, W->Areas);
  ASSERT_EQ(ox, 100);
  ASSERT_EQ(oy, 50);
  EXPECT_NEAR(W->Elements[1].X, 110 - ox, 1e-12);
  EXPECT_NEAR(W->Elements[3].Y, 60 - oy, 1e-12);
  TAry_CadRec lines;
  std::uint32_t id = 0;
  ASSERT_GT(CurveRunToLines(1, 3, id, lines, W->Elements, W->Areas), 0);
  EXPECT_NEAR(lines[1].X1, W->Elements[1].X, 1e-9);
  EXPECT_NEAR(lines[lines.Count()].X2, W->Elements[3].X, 1e-9);
}

TEST_F(CurveCommandTest, KeptSubCommandWithNothingRememberedStartsTheBezierCurve) {
  const bool keep = DrawingSettings.KeepSubCommand;
  DrawingSettings.KeepSubCommand = true;
  Sub->Command<TCurveCommand>().Curve.RememberedMode = 0;
  Main->OpeSubMode = 0;
  StartMode("SB_Mode04");
  EXPECT_EQ(Main->OpeSubMode, 38);
  Click(0, 0);
  EXPECT_EQ(Main->InputPointCount, 1);  // input is taken
  DrawingSettings.KeepSubCommand = keep;
}

TEST_F(CurveCommandTest, FillColourControlsFollowThePattern) {
  StartCurve(38);
  auto* fill = qobject_cast<QComboBox*>(Sub->PanelControl(0, "CB_FillColor"));
  auto* second = qobject_cast<QComboBox*>(Sub->PanelControl(0, "CB_FillColor2"));
  ASSERT_TRUE(fill && second);
  struct TCase {
    std::uint8_t Pattern;
    bool Fill, Second;
    int Named;
  } cases[] = {{0, false, false, 3}, {1, true, false, 3}, {2, true, true, 4},   {7, true, true, 4},
               {8, true, true, 3},   {23, true, true, 3}, {24, false, false, 3}, {5, true, true, 4}};
  QWidget* caption = Sub->PanelControl(13, "LB_Poly2");
  ASSERT_NE(caption, nullptr);
  std::vector<QWidget*> opacity;
  for (const char* name : {"BV_Poly3", "LB_Poly4", "CB_Alpha", "LB_Poly5"}) opacity.push_back(Sub->PanelControl(13, name));
  for (const TCase& c : cases) {
    W->InpData.FillPtn = c.Pattern;
    UpdateFillColorControls(*Sub);
    EXPECT_EQ(!fill->isHidden(), c.Fill) << int(c.Pattern);
    EXPECT_EQ(!caption->isHidden(), c.Fill) << int(c.Pattern);
    for (QWidget* w : opacity) EXPECT_EQ(!w->isHidden(), c.Pattern != 0) << w->objectName().toStdString() << int(c.Pattern);
    EXPECT_EQ(!second->isHidden(), c.Second) << int(c.Pattern);
    EXPECT_EQ(NamedFillColourCount(*second), c.Named) << int(c.Pattern);
    if (c.Named == 4) {
      EXPECT_EQ(second->currentIndex(), 0);
      EXPECT_TRUE(IsFillNoneEntry(*second, 0));
      EXPECT_FALSE(Sub->Panels().HasGradient());
    }
  }
  // From a hatch brush with "塗りつぶしなし" chosen to a gradient: the fourth entry.
  W->InpData.FillPtn = 3;
  UpdateFillColorControls(*Sub);
  ASSERT_EQ(second->currentIndex(), 0);
  W->InpData.FillPtn = 12;
  UpdateFillColorControls(*Sub);
  EXPECT_EQ(second->currentIndex(), 3);
  EXPECT_TRUE(Sub->Panels().HasGradient());
  EXPECT_EQ(W->InpData.Fill2Col, FillColourAt(*second, 3));
}

}  // namespace
