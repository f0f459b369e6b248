// The line command's tangent constructions driven by scripted input records (and once
// by real clicks in the main window): the line
// each one appends, checked against the figures and against what makes it a tangent
// (the centre's distance from it is the radius, the touching point lies on the
// curve); the refusals with a beep; the picks that stay highlighted until the line is
// committed or given up; and the rubber band taken off when a step is given up.
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/line/line_command.h"
#include "app/panels/panel_values.h"
#include "components/controls/rx_switch.h"

namespace {

constexpr double Tol = 1e-9;
constexpr double Deg = M_PI / 180;

struct TCurve {
  double CX, CY, R, Ratio = 1, SlantDeg = 0;
  std::int32_t Area = 0;
};

// The tangent test for an ellipse (a circle is one of ratio 1): the line n.p = c, in
// the curve's own frame, touches it when |c| = sqrt((a nx)^2 + (b ny)^2); the touching
// point is (a^2 nx, b^2 ny) / c there. Both are checked.
void ExpectTangent(const TCadRec& L, const TCurve& C, double OX, double OY, const char* What) {
  const double x1 = L.X1 + OX, y1 = L.Y1 + OY, x2 = L.X2 + OX, y2 = L.Y2 + OY;
  const double len = std::hypot(x2 - x1, y2 - y1);
  ASSERT_GT(len, 1e-6) << What;
  const double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;
  const double s = C.SlantDeg * Deg;
  const double fx = nx * std::cos(s) + ny * std::sin(s), fy = -nx * std::sin(s) + ny * std::cos(s);
  const double c = nx * (x1 - C.CX) + ny * (y1 - C.CY);
  const double a = C.R, b = C.R * C.Ratio;
  EXPECT_NEAR(std::fabs(c), std::hypot(a * fx, b * fy), Tol) << What << ": the centre's distance";
  const double tx = a * a * fx / c, ty = b * b * fy / c;
  EXPECT_NEAR((tx / a) * (tx / a) + (ty / b) * (ty / b), 1.0, Tol) << What << ": the touching point";
}

class TangentLineTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    Main->SnapMask = SnapBit(cStEP) | SnapBit(cStVP_Abs);
    W->Areas.resize(2);
    for (TCadCutArea& a : W->Areas) a.Scale = 1, a.ScaleDen = 1, a.Visible = true;
    W->Areas[1].OrgX = 100, W->Areas[1].OrgY = 50;
  }
  // A circle or ellipse given in sheet coordinates, stored in its area's.
  void AddCurve(const TCurve& C) {
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Circle;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Attr.ParentNo = std::uint8_t(C.Area);
    r.CX = C.CX - W->Areas[std::size_t(C.Area)].OrgX;
    r.CY = C.CY - W->Areas[std::size_t(C.Area)].OrgY;
    r.R = C.R;
    r.FlatRatio = C.Ratio;
    r.Slant = C.SlantDeg * Deg;
    r.SA = 0, r.EA = 2 * M_PI;
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
  }
  void StartTangent(std::uint8_t Sub) {
    StartMode("SB_Mode01", Sub);
    ASSERT_EQ(Main->OpeType, 4);
    ASSERT_EQ(Main->OpeSubMode, Sub);
    Undo0 = UndoSteps();
  }
  void SetFixedAngle(double Degrees) {
    SetControlValue(Sub->PanelControl(2, "GE_CB_KkdFix"), Degrees);
    Main->InputConstraints.FixedAngle = Degrees;
  }
  std::int32_t Picks(int N) const { return Sub->Work.PickCounts[std::size_t(N - 1)][0]; }
  std::int32_t Undo0 = 0;
};

TEST_F(TangentLineTest, EachConstructionDrawsItsTangent) {
  struct TClick {
    double X, Y;
  };
  struct Case {
    const char* What;
    std::uint8_t Sub;
    double FixedAngle;
    std::vector<TCurve> Curves;
    std::vector<TClick> Clicks;
    bool Exact;  // the expected ends below are checked
    double X1, Y1, X2, Y2;
  } cases[] = {
      {"two circles picked near their tops", 34, 0, {{0, 0, 5}, {20, 0, 5}}, {{0.5, 5.2}, {19.5, 5.2}}, true,
       0, 5, 20, 5},
      // Of the four tangents of these, the lower outer one passes the picks' midpoint.
      {"apart: the one nearest the picks' midpoint", 34, 0, {{0, 0, 5}, {30, 0, 3}}, {{0.3, -5.2}, {30.2, -3.2}},
       true, 5 * 2.0 / 30, -5 * std::sqrt(1 - 4.0 / 900), 30 + 3 * 2.0 / 30, -3 * std::sqrt(1 - 4.0 / 900)},
      {"circles of two areas, each with its origin", 34, 0, {{0, 0, 5}, {20, 0, 5, 1, 0, 1}},
       {{0.5, 5.2}, {19.5, 5.2}}, true, 0, 5, 20, 5},
      {"from a point, the touching point nearer the pick", 35, 0, {{0, 0, 5}}, {{10, 0}, {2, 4}}, true, 10, 0, 2.5,
       5 * std::sin(60 * Deg)},
      // It starts at the foot of the pick's position on the tangent.
      {"at 0 degrees, the horizontal one nearer the pick", 37, 0, {{0, 0, 5}}, {{1, -5.2}, {-20, -10}, {20, -7}},
       true, 1, -5, 20, -5},
      {"through a point of an ellipse at 50 %, slant 30", 36, 0, {{0, 0, 10, 0.5, 30}},
       {{2.165, 6.25}, {2.165, 6.25}, {-10, 10}, {15, 0}}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    W->Elements.SetLength(0);
    W->InvalidateElementIndex();
    for (const TCurve& k : c.Curves) AddCurve(k);
    const std::int32_t before = W->Elements.Count();
    StartTangent(c.Sub);
    if (c.Sub == 37) SetFixedAngle(c.FixedAngle);
    const std::size_t beeps = Beeps();
    for (const TClick& k : c.Clicks) Click(k.X, k.Y);
    EXPECT_EQ(Beeps(), beeps);
    ASSERT_EQ(W->Elements.Count(), before + 1);
    const TCadRec& l = W->Elements.Last();
    EXPECT_EQ(l.Kind, CadKind::Line);
    EXPECT_EQ(l.Attr.ParentNo, 0);
    if (c.Exact) {
      EXPECT_NEAR(l.X1, c.X1, Tol);
      EXPECT_NEAR(l.Y1, c.Y1, Tol);
      EXPECT_NEAR(l.X2, c.X2, Tol);
      EXPECT_NEAR(l.Y2, c.Y2, Tol);
    }
    // A line of sub-mode 34 touches both; the others the one curve.
    for (const TCurve& k : c.Curves) ExpectTangent(l, k, 0, 0, c.What);
    EXPECT_EQ(UndoSteps(), Undo0 + 1);
    EXPECT_EQ(Sub->Step, 0);
    EXPECT_EQ(Main->InputPointCount, 0) << "no pick left highlighted";
    EXPECT_EQ(Picks(1), 0);
    EXPECT_EQ(l.Attr.Tag, 0) << "no flag left on the new line";
    Sub->Command<TLineCommand>().QoiLineFinal();
  }
}

TEST_F(TangentLineTest, ConcentricCirclesBeepAndKeepTheFirst) {
  AddCurve({0, 0, 5});
  AddCurve({0, 0, 3});
  StartTangent(34);
  Click(0.3, 5.1);
  ASSERT_EQ(Sub->Step, 1);
  const std::size_t beeps = Beeps();
  Click(0.3, 3.1);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(UndoSteps(), Undo0);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Main->InputPointCount, 1);
  EXPECT_GE(Picks(1), 1);
  EXPECT_EQ(Picks(2), 0);
  // The same circle once more is refused as well.
  Click(0.3, 5.1);
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(Sub->Step, 1);
  // Nothing hit: a beep, the step stays.
  Click(40, 40);
  EXPECT_EQ(Beeps(), beeps + 3);
  EXPECT_EQ(Sub->Step, 1);
}

// A pick stays in the pending list (drawn highlighted) until the line is committed or the pick given up.
TEST_F(TangentLineTest, PickedCirclesStayHighlightedUntilCommitOrAbandon) {
  AddCurve({0, 0, 5});
  AddCurve({20, 0, 5});
  W->DrawArea->Repaint();
  W->SetXorPreview(1, 0);
  const QPoint bottom1 = PixelOf(0, -5), bottom2 = PixelOf(20, -5);
  const QRgb plain = BackBuffer().pixel(bottom1);
  ASSERT_EQ(BackBuffer().pixel(bottom2), plain);
  StartTangent(34);
  const auto pixel = [&](const QPoint& P) {
    W->SetXorPreview(1, 0);
    return BackBuffer().pixel(P);
  };

  Click(0.5, 5.2);
  // The pick waits in the pending list, which the drawing area paints over the drawing.
  ASSERT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Main->InputPoints[1].Kind, CadKind::Circle);
  EXPECT_EQ(Main->InputPoints[1].CX, 0.0);
  EXPECT_EQ(pixel(bottom2), plain);
  Send(OpeEvent::Right, 10, 10);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(Picks(1), 0);
  EXPECT_EQ(pixel(bottom1), plain) << "given up, drawn plain again";

  Click(0.5, 5.2);
  Click(19.5, 5.2);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(pixel(bottom1), plain) << "committed, both drawn plain";
  EXPECT_EQ(pixel(bottom2), plain);
}

// The line from a point is appended flagged, so that the region of the work lists
// takes it in; that invalidation ends the flag, before the undo generation is taken.
TEST_F(TangentLineTest, TheLineFromAPointIsUnflaggedOnceItsRegionIsInvalidated) {
  AddCurve({0, 0, 5});
  StartTangent(35);
  Click(10, 0);
  EXPECT_EQ(Sub->Step, 1);
  Click(2, 4);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements.Last().Attr.Tag, 0);
  const auto& r = W->LastInvalidatedRect;
  EXPECT_LE(r[0], PixelOf(0, 0).x() - 45) << "the region holds the circle and the line";
  EXPECT_GE(r[2], PixelOf(10, 0).x() + 45);
  W->OpeUndo.Undo();
  W->OpeUndo.Redo();
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements.Last().Attr.Tag, 0) << "the generation holds the line unflagged";

  // A start inside the circle has no tangent: a beep, the circle is let go.
  Click(1, 1);
  const std::size_t beeps = Beeps();
  Click(2, 4);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Main->InputPointCount, 0);
}

// Esc at step 3 goes back to the start point of step 2, which draws no rubber line:
// the line shown until then is taken off, and none is drawn in its place.
TEST_F(TangentLineTest, EscAtTheEndPointTakesTheRubberLineOff) {
  AddCurve({0, 0, 5});
  W->DrawArea->Repaint();
  W->SetXorPreview(1, 0);
  const QImage clean = BackBuffer();
  for (std::uint8_t sub : {std::uint8_t(36), std::uint8_t(37)}) {
    SCOPED_TRACE(int(sub));
    StartTangent(sub);
    SetFixedAngle(0);
    Click(0.3, 5.2);
    if (sub == 36) Click(0, 5);
    ASSERT_EQ(Sub->Step, 2);
    Click(-20, 10);
    ASSERT_EQ(Sub->Step, 3);
    Move(20, 12);
    const QPoint mid = PixelOf(10, 5);
    ASSERT_EQ(Sub->PreviewShape.Kind, kXorShapeSegment);
    EXPECT_NE(BackBuffer().pixel(mid), clean.pixel(mid)) << "the rubber line is shown";
    Key(27);
    EXPECT_EQ(Sub->Step, 2);
    EXPECT_EQ(Sub->PreviewShape.Kind, 0);
    EXPECT_EQ(BackBuffer().pixel(mid), clean.pixel(mid)) << "and taken off";
    EXPECT_EQ(Main->InputConstraints.FixedAngleOn, sub == 37) << "36 computes its angle again";
    W->SetXorPreview(1, 0);
    Sub->Command<TLineCommand>().QoiLineFinal();
  }
}

// The user's way: the tool button and two clicks on the drawing area.
TEST_F(TangentLineTest, TheToolButtonAndTwoClicksDrawTheTangent) {
  AddCurve({0, 0, 5});
  AddCurve({20, 0, 5});
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  // The variant is chosen on the line palette, then the line button starts it.
  for (const char* name : {"SB_Line_3", "SB_Mode01"}) {
    TShineSpeedButton* button = Main->FindModeButton(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  ASSERT_EQ(Main->OpeType, 4);
  ASSERT_EQ(Main->OpeSubMode, 34);
  EXPECT_TRUE(StatusShows(1, "開始円の接線始点付近をマウスで指示してください"));
  const std::int32_t undo = UndoSteps();
  MouseClickAt(PixelOf(0.5, 5, 0, -1));
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "終了円の接線終点付近をマウスで指示してください"));
  MouseClickAt(PixelOf(19.5, 5, 0, -1));
  ASSERT_EQ(W->Elements.Count(), 3);
  const TCadRec& l = W->Elements[3];
  EXPECT_EQ(l.Kind, CadKind::Line);
  EXPECT_NEAR(l.Y1, 5, Tol);
  EXPECT_NEAR(l.Y2, 5, Tol);
  ExpectTangent(l, {0, 0, 5}, 0, 0, "the first circle");
  ExpectTangent(l, {20, 0, 5}, 0, 0, "the second circle");
  EXPECT_EQ(UndoSteps(), undo + 1);
  EXPECT_EQ(Sub->Step, 0);
}

}  // namespace
