// The circle, ellipse and arc command driven through the main window: circles,
// ellipses, half circles, the three arc kinds, concentric copies and tangent circles,
// with the refusals that beep.
#include <QComboBox>
#include <cmath>

#include "app/commands/circle/circle_geometry.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/commands/qope_item.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "platform/cursors.h"

namespace kvtest::circle_command_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = M_PI;

class CircleCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterShapePanels();
    Main->SnapMask = SnapBit(cStVP_Abs);  // every click lands where it is
  }
  void StartCircle(std::uint8_t SubMode) {
    StartMode("SB_Mode03", SubMode);
    ASSERT_EQ(Main->OpeType, 7);
    ASSERT_EQ(Main->OpeSubMode, SubMode);
    ASSERT_EQ(Sub->ArcRow, SubMode - 5);
  }
  QWidget* Arc(const char* Name) const { return Sub->PanelControl(11, Name); }
  void FixedRadius(double R) {
    SetControlValue(Arc("SI_Arc_EB_R"), R);
    dynamic_cast<TRxSwitch*>(Arc("SI_Arc_SW_R"))->SetStateOn(true);
  }
  int Cursor() const { return WidgetCursorId(W->DrawArea); }
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
  void ExpectArc(const TCadRec& R, double CX, double CY, double Radius, double SA, double EA, const char* What) const {
    EXPECT_NEAR(R.CX, CX, 1e-9) << What;
    EXPECT_NEAR(R.CY, CY, 1e-9) << What;
    EXPECT_NEAR(R.R, Radius, 1e-9) << What;
    EXPECT_NEAR(R.SA, SA, 1e-9) << What;
    EXPECT_NEAR(R.EA, EA, 1e-9) << What;
  }
};

TEST_F(CircleCommandTest, TwoRealClicksDrawOneCircleThatUndoesAndRedoes) {
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  StartCircle(5);
  EXPECT_TRUE(StatusShows(0, "円入力"));
  EXPECT_TRUE(StatusShows(1, "円弧中心点をマウスで指示してください。"));
  EXPECT_EQ(Cursor(), 13);
  W->SetXorPreview(1, 0);
  const QImage before = BackBuffer();
  W->SetXorPreview(1, 1);
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(20, 20));
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_EQ(Cursor(), 14);
  EXPECT_TRUE(StatusShows(1, "半径確定点をマウスで指示してください。"));
  MouseMoveTo(PixelOf(40, 20));
  // The rubber circle: the full circle through the cursor.
  const TXorShape& band = Sub->PreviewShape;
  EXPECT_EQ(band.Kind, kXorShapeArc);
  EXPECT_NEAR(band.V4, 20, 2 * W->DrawArea->GetScale());
  EXPECT_EQ(band.V5, 0.0);
  EXPECT_NEAR(band.V6, 2 * Pi, 1e-12);
  EXPECT_EQ(band.V7, 0.0);
  EXPECT_EQ(band.V8, 1.0);
  // Esc at step 1 goes back to step 0; the first point is asked for again.
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_TRUE(StatusShows(1, "円弧中心点をマウスで指示してください。"));
  MouseClickAt(PixelOf(20, 20));
  MouseClickAt(PixelOf(40, 20));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).Kind, CadKind::Circle);
  kvtest::SaveLookShot(*Main, "circle_committed.png");
  const double px = W->DrawArea->GetScale();
  EXPECT_NEAR(El(1).R, 20, 2 * px);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  // Only the new circle's box, 45 pixels wider, is drawn again (within a pixel of the
  // extents' rounding).
  const auto& r = W->LastInvalidatedRect;
  const int left = W->DrawArea->WorldToLocalX(El(1).CX - El(1).R) - 45;
  const int top = W->DrawArea->WorldToLocalY(El(1).CY + El(1).R) - 45;
  EXPECT_NEAR(r[0], std::max(0, left), 2);
  EXPECT_NEAR(r[1], std::max(0, top), 2);
  EXPECT_NEAR(r[2] - r[0], W->DrawArea->WorldToLocalX(El(1).CX + El(1).R) + 46 - std::max(0, left), 3);
  W->SetXorPreview(1, 0);
  const QPoint rim = PixelOf(El(1).CX - El(1).R, El(1).CY);
  EXPECT_NE(BackBuffer().pixel(rim), before.pixel(rim));
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 0);
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(W->Elements.Count(), 1);
}

// Each row of the arc panel shows its controls in the command bars beside the point
// rows, the end symbols and the fill controls: none covers another.
TEST_F(CircleCommandTest, TheArcPanelsControlsDoNotOverlapInAnyRow) {
  Main->resize(1400, 900);
  QApplication::processEvents();
  for (std::uint8_t sub = 5; sub <= 10; ++sub) {
    SCOPED_TRACE(int(sub));
    StartCircle(sub);
    EXPECT_TRUE(Arc("SG_ArcCom")->isVisibleTo(Main.get()));
    EXPECT_EQ(kvtest::CoveredControls(*Main, {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2}),
              std::vector<std::string>{});
    const std::string name = "circle_bars_" + std::to_string(sub) + ".png";
    kvtest::SaveLookShot(*Main, name.c_str());
  }
}

TEST_F(CircleCommandTest, FixedRadiusCopiesAndFlatness) {
  StartCircle(5);
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 50;
  FixedRadius(10);
  EXPECT_TRUE(StatusShows(1, "円弧記入位置をマウスで指示してください。"));
  Click(100, 100);
  ASSERT_EQ(W->Elements.Count(), 1);
  ExpectArc(El(1), 100, 100, 0.2, 0, 2 * Pi, "fixed radius at 1:50");
  EXPECT_EQ(Sub->Step, 0);
  dynamic_cast<TRxSwitch*>(Arc("SI_Arc_SW_R"))->SetStateOn(false);
  W->Areas[0].ScaleDen = 1;

  // Three concentric copies: the full radius first, then the inner ones outwards.
  W->Elements.SetLength(0);
  SetControlText(Arc("SI_Arc_EB_AnyR"), "3");
  Click(0, 0);
  Click(30, 0);
  ASSERT_EQ(W->Elements.Count(), 3);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(El(i).CX, 0, 1e-12);
  EXPECT_NEAR(El(1).R, 30, 1e-9);
  EXPECT_NEAR(El(2).R, 10, 1e-9);
  EXPECT_NEAR(El(3).R, 20, 1e-9);
  SetControlText(Arc("SI_Arc_EB_AnyR"), "1");

  // Flatness: below 100 % the cursor blends towards the minor axis; above it the
  // cursor lies on the ellipse (the blend would shrink to 0 at 150 %).
  struct TCase {
    const char* Ratio;
    double X, Y, Want;
  } cases[] = {{"50", 0, 10, 20}, {"50", 10, 0, 10}, {"150", 0, 10, 10 / 1.5}, {"150", 10, 0, 10}};
  for (const TCase& c : cases) {
    W->Elements.SetLength(0);
    SetControlText(Arc("SI_Arc_CB_RRatio"), c.Ratio);
    Click(0, 0);
    Click(c.X, c.Y);
    ASSERT_EQ(W->Elements.Count(), 1) << c.Ratio;
    EXPECT_NEAR(El(1).R, c.Want, 1e-9) << c.Ratio << " " << c.X;
    EXPECT_NEAR(El(1).FlatRatio, std::atof(c.Ratio) / 100, 1e-12);
  }
}

TEST_F(CircleCommandTest, HalfCirclesAndArcsThroughPoints) {
  StartCircle(6);
  ASSERT_TRUE(Sub->PanelControl(3, "CB_End1"));
  // The two end symbols chosen apart.
  dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(3, "SB_Chain"))->SetDown(true);
  qobject_cast<QComboBox*>(Sub->PanelControl(3, "CB_End1"))->setCurrentIndex(1);
  qobject_cast<QComboBox*>(Sub->PanelControl(3, "CB_End2"))->setCurrentIndex(2);
  struct TCase {
    double SY, SA, EA;
    int StartCode;
  } halves[] = {{5, 0, Pi, 2}, {-5, Pi, 0, 1}};
  for (const TCase& h : halves) {
    W->Elements.SetLength(0);
    Click(0, 0);
    Click(10, 0);
    EXPECT_TRUE(StatusShows(1, "円弧向きをマウスで指示してください。"));
    EXPECT_EQ(Cursor(), 15);
    Click(5, h.SY);
    ASSERT_EQ(W->Elements.Count(), 1);
    ExpectArc(El(1), 5, 0, 5, h.SA, h.EA, "half circle");
    EXPECT_NEAR(El(1).Slant, 0, 1e-12);
    EXPECT_EQ(El(1).Edge1, h.StartCode);
  }

  // Arc 3: start, through, end; the clockwise points are reversed.
  Sub->PanelControl(11, "SG_ArcCom")->setFocus();
  dynamic_cast<TRadioGrid*>(Arc("SG_ArcCom"))->SetRow(4);
  ASSERT_EQ(Main->OpeSubMode, 9);
  W->Elements.SetLength(0);
  Click(0, 0);
  Click(5, 5);
  Click(10, 0);
  ASSERT_EQ(W->Elements.Count(), 1);
  ExpectArc(El(1), 5, 0, 5, 0, Pi, "arc 3");
  EXPECT_EQ(El(1).Edge1, 2);  // reversed: the second symbol at the arc's start
  // A through point on the chord beeps and keeps step 2.
  std::size_t beeps = Beeps();
  Click(0, 0);
  Click(5, 0);
  Click(10, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 2);
  Key(27);
  Key(27);
  EXPECT_EQ(Sub->Step, 0);

  // Arc 2 with a fixed radius of 5 cannot join points 12 apart.
  dynamic_cast<TRadioGrid*>(Arc("SG_ArcCom"))->SetRow(3);
  FixedRadius(5);
  beeps = Beeps();
  Click(0, 0);
  Click(12, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
}

TEST(FixedRadiusArc, TakesTheNearestOfTheFourArcs) {
  // Radius 5 between (0, 0) and (8, 0): centres (4, 3) and (4, -3).
  struct TCase {
    TPoint2D S;
    TPoint2D Centre;
    bool Reversed;
  } cases[] = {
      // Reversed: the counter-clockwise arc runs from the end point back to the start.
      {{4, -2.1}, {4, 3}, false},  // the short arc of the upper circle, below the chord
      {{4, 8.2}, {4, 3}, true},    // its long arc above
      {{4, 2.1}, {4, -3}, true},   // the short arc of the lower circle
      {{4, -8.2}, {4, -3}, false},  // its long arc
  };
  for (const TCase& c : cases) {
    TCircleArc arc;
    ASSERT_TRUE(FixedRadiusArcNear(5, {0, 0}, {8, 0}, c.S, arc));
    EXPECT_NEAR(arc.Centre.X, c.Centre.X, 1e-9) << c.S.Y;
    EXPECT_NEAR(arc.Centre.Y, c.Centre.Y, 1e-9) << c.S.Y;
    EXPECT_EQ(arc.Reversed, c.Reversed) << c.S.Y;
    // The chosen arc passes closest to the cursor: its middle lies on the cursor's side.
    const double mid = arc.Start + std::fmod(arc.End - arc.Start + 4 * Pi, 2 * Pi) / 2;
    const double my = arc.Centre.Y + 5 * std::sin(mid);
    EXPECT_LT(std::fabs(my - c.S.Y), 0.5) << c.S.Y;
  }
  TCircleArc none;
  EXPECT_FALSE(FixedRadiusArcNear(5, {0, 0}, {12, 0}, {6, 1}, none));
}

// --- Tangent circles ---

TTangentPick Pt(double X, double Y) {
  TTangentPick p;
  p.Kind = TTangentPick::Point;
  p.P1 = {X, Y};
  return p;
}
TTangentPick Ln(double X1, double Y1, double X2, double Y2) {
  TTangentPick p;
  p.Kind = TTangentPick::Line;
  p.P1 = {X1, Y1};
  p.P2 = {X2, Y2};
  return p;
}
TTangentPick Ci(double X, double Y, double R) {
  TTangentPick p;
  p.Kind = TTangentPick::Circle;
  p.P1 = {X, Y};
  p.Radius = R;
  return p;
}

// How far a candidate circle is from touching (or passing through) a pick: 0 when it
// does.
double Miss(const TXorShape& C, const TTangentPick& P) {
  const double cx = C.V1, cy = C.V2, r = C.V4;
  switch (P.Kind) {
    case TTangentPick::Point: return std::fabs(std::hypot(P.P1.X - cx, P.P1.Y - cy) - r);
    case TTangentPick::Line: {
      const double dx = P.P2.X - P.P1.X, dy = P.P2.Y - P.P1.Y;
      const double d = std::fabs(dx * (cy - P.P1.Y) - dy * (cx - P.P1.X)) / std::hypot(dx, dy);
      return std::fabs(d - r);
    }
    default: {
      const double d = std::hypot(P.P1.X - cx, P.P1.Y - cy);
      return std::min(std::fabs(d - (r + P.Radius)), std::fabs(d - std::fabs(r - P.Radius)));
    }
  }
}

TEST(TangentCircles, EveryConstructionGivesCirclesWithTheirDefiningProperty) {
  const TTangentPick p1 = Pt(0, 0), p2 = Pt(10, 1), p3 = Pt(3, 7);
  const TTangentPick l1 = Ln(-20, -5, 20, -4), l2 = Ln(-3, -20, -2, 20), l3 = Ln(-20, 18, 20, 12);
  const TTangentPick c1 = Ci(4, 3, 2), c2 = Ci(15, 6, 3), c3 = Ci(6, 14, 2.5);
  struct TCase {
    const char* Name;
    std::vector<TTangentPick> Picks;  // two: radius 4; three: free
    std::int32_t AtLeast;
  } cases[] = {
      {"point circle", {p1, Ci(6, 0, 3)}, 2},      {"circle point", {Ci(6, 0, 3), p1}, 2},
      {"line circle", {l1, c1}, 2},                {"circle line", {c1, l1}, 2},
      {"point line", {p1, l1}, 2},                 {"line point", {l1, p1}, 2},
      {"point point", {p1, Pt(5, 0)}, 2},          {"line line", {l1, l2}, 4},
      {"circle circle", {c1, c2}, 2},              {"3 points", {p1, p2, p3}, 1},
      {"3 lines", {l1, l2, l3}, 4},                {"3 circles", {c1, c2, c3}, 2},
      {"point 2 lines", {p3, l1, l2}, 2},          {"point 2 circles", {Pt(10, -2), c1, c2}, 1},
      {"2 points line", {Pt(0, 2), Pt(6, 5), l1}, 2}, {"2 points circle", {Pt(-4, 0), Pt(0, -6), c1}, 1},
      {"2 circles line", {c1, c2, l1}, 2},         {"2 lines circle", {l1, l2, c1}, 2},
      {"point circle line", {Pt(12, 0), l1, c1}, 1},
  };
  TTangentCandidates found;
  const double* shapesBefore = nullptr;
  for (const TCase& c : cases) {
    if (c.Picks.size() == 2) TangentCirclesR(4, c.Picks[0], c.Picks[1], found);
    else TangentCircles3(c.Picks[0], c.Picks[1], c.Picks[2], found);
    EXPECT_GE(found.Count, c.AtLeast) << c.Name;
    EXPECT_LE(found.Count, 11) << c.Name;
    for (std::int32_t i = 0; i < found.Count; ++i) {
      const TXorShape& s = found.Shapes[std::size_t(i)];
      if (c.Picks.size() == 2) {
        EXPECT_NEAR(s.V4, 4, 1e-9) << c.Name;
      }
      for (const TTangentPick& p : c.Picks) EXPECT_LT(Miss(s, p), 1e-9) << c.Name << " candidate " << i;
    }
    // The candidates are recomputed in place, without growing again.
    if (!shapesBefore) shapesBefore = &found.Shapes[0].V1;
    EXPECT_EQ(&found.Shapes[0].V1, shapesBefore) << c.Name;
  }
  // Three collinear points give no circle.
  TangentCircles3(Pt(0, 0), Pt(1, 1), Pt(2, 2), found);
  EXPECT_EQ(found.Count, 0);
}

TEST_F(CircleCommandTest, TangentSubModeCommitsTheNearestAndEndsItsCycle) {
  StartCircle(10);
  EXPECT_EQ(Cursor(), 18);
  Main->SnapMask = SnapBit(cStEP);
  AddLine(0, 0, 40, 0);
  AddLine(0, 0, 0, 40);
  AddLine(40, 0, 0, 40);
  Click(20, 0);
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_EQ(Cursor(), 19);
  // Esc drops the last pick.
  Key(27);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Main->InputPointCount, 0);
  Click(20, 0);
  Click(0, 20);
  ASSERT_EQ(Sub->Step, 2);
  EXPECT_EQ(Cursor(), 36);
  std::size_t beeps = Beeps();
  Click(100, 80);  // nothing under the cursor: beep
  EXPECT_EQ(Beeps(), beeps + 1);
  Click(20, 20);
  ASSERT_EQ(Sub->Step, 3);
  EXPECT_EQ(Cursor(), 0);
  const std::int32_t undo0 = UndoSteps();
  Move(10, 5);
  Click(10, 5);
  ASSERT_EQ(W->Elements.Count(), 4);
  // The in-circle of the right triangle with legs 40: radius 40 - 20 sqrt 2.
  const double r = 40 - 20 * std::sqrt(2.0);
  EXPECT_NEAR(El(4).CX, r, 1e-9);
  EXPECT_NEAR(El(4).CY, r, 1e-9);
  EXPECT_NEAR(El(4).R, r, 1e-9);
  EXPECT_EQ(El(4).Attr.Tag, 0);  // the flag that put it in the repainted region is gone
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Cursor(), 18);
}

TEST_F(CircleCommandTest, ThreeCollinearPointsAddNothingButEndTheCycle) {
  StartCircle(10);
  Main->SnapMask = SnapBit(cStEP);
  for (double x : {0.0, 10.0, 20.0}) {
    TCadRec& p = W->Elements.Append();
    p.Kind = CadKind::Point;
    p.Attr.LStyle = 1;
    p.Attr.PenNo = 1;
    p.X = x, p.Y = 5;
    p.DotSize = 1;
  }
  W->InvalidateElementIndex();
  Click(0, 5);
  Click(10, 5);
  Click(20, 5);
  ASSERT_EQ(Sub->Step, 3);
  const std::int32_t undo0 = UndoSteps();
  Click(10, 12);
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(CircleCommandTest, TangentPicksInOtherAreasKeepTheirOwnOrigin) {
  StartCircle(10);
  Main->SnapMask = SnapBit(cStEP);
  // Area 1 lies 100 to the right: its vertical line at area x = 10 is drawn at sheet x = 110.
  W->Areas.resize(2);
  W->Areas[1] = W->Areas[0];
  W->Areas[1].OrgX = 100;
  W->Areas[1].OrgY = 0;
  W->Areas[1].Left = 0;
  W->Areas[1].Bottom = 0;
  FixedRadius(5);
  AddLine(80, 0, 140, 0);
  TCadRec& other = AddLine(10, -20, 10, 20);
  other.Attr.ParentNo = 1;
  UpdateLineExtents(other);
  W->InvalidateElementIndex();
  Click(90, 0);
  ASSERT_EQ(Sub->Step, 1);
  Click(110, 10);
  ASSERT_EQ(Sub->Step, 2);
  Move(116, 4);
  Click(116, 4);
  ASSERT_EQ(W->Elements.Count(), 3);
  // Touches both lines where they are drawn.
  EXPECT_NEAR(El(3).CX, 115, 1e-9);
  EXPECT_NEAR(El(3).CY, 5, 1e-9);
  EXPECT_NEAR(El(3).R, 5, 1e-9);
}

// At the last pick step the preview follows the cursor with the nearest tangent circle
// and shows no snap mark: a move that only changes what the snap search finds under
// the cursor draws nothing, a move to another circle draws it, and after every move the
// screen holds exactly the previewed circle (hiding it gives back the bare drawing).
TEST_F(CircleCommandTest, TangentPreviewIsDrawnOnlyWhenItsCircleChanges) {
  StartCircle(10);
  AddLine(0, 0, 40, 0);
  AddLine(0, 0, 0, 40);
  AddLine(40, 0, 0, 40);
  // Short lines across the cursor's path (below), far apart: the snap kind changes as
  // it comes to each and leaves it.
  for (int k = 0; k < 3; ++k) AddLine(-20 + 55 * k, 78, -20 + 55 * k, 82);
  Click(20, 0);
  Click(0, 20);
  Click(20, 20);
  ASSERT_EQ(Sub->Step, 3);
  TQopeItem& item = *W->OpeItems[Main->OpeType];
  int draws = 0;
  const TQopeItem::TQopeDrawXEvent draw = item.OnDrawX;
  item.OnDrawX = [&draws, draw](TQopeItem& I, std::int32_t Mode) {
    ++draws;
    draw(I, Mode);
  };
  Move(-45, 80);
  W->SetXorPreview(1, XorMode::Hide);
  const QImage bare = BackBuffer();
  W->SetXorPreview(1, XorMode::Show);
  EXPECT_NE(BackBuffer(), bare);  // the preview is drawn where the test looks
  int kindOnly = 0, changed = 0;
  for (int i = 0; i <= 120; ++i) {
    const double x = -45 + i * 1.5, y = 80 + i * 0.05;
    const TXorShape before = Sub->PreviewShape;
    const std::uint8_t kindBefore = Sub->SnapKind;
    draws = 0;
    Move(x, y);
    const bool same = Sub->PreviewShape == before;
    if (same) {
      EXPECT_EQ(draws, 0) << "move " << i;
      kindOnly += Sub->SnapKind != kindBefore;
    } else {
      EXPECT_EQ(draws, 2) << "move " << i;  // one hide, one show
      ++changed;
    }
    W->SetXorPreview(1, XorMode::Hide);
    EXPECT_EQ(BackBuffer(), bare) << "move " << i;
    W->SetXorPreview(1, XorMode::Show);
  }
  item.OnDrawX = draw;
  EXPECT_GT(kindOnly, 3);
  EXPECT_GE(changed, 1);
}

}  // namespace

}  // namespace kvtest::circle_command_test
