// The corner, double line and centre line commands in the real main window: clicks on
// the drawing area (scripted input records where a coordinate must be exact, real
// mouse events elsewhere), checked on the drawing's elements and undo generations.
#include <QAction>

#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/host_corner_joins.h"
#include "app/panels/double_line_panel.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"

namespace {

class LineEditingGuiTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
  }
  TFCadSubS12& WidthForm() {
    auto* f = dynamic_cast<TFCadSubS12*>(Sub->SubPanel(12));
    EXPECT_NE(f, nullptr);
    return *f;
  }
  void SetEdit(int Form, const char* Name, double Value) {
    auto* e = dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(Form, Name));
    ASSERT_NE(e, nullptr) << Name;
    e->SetValue(Value);
  }
  void ClickControl(int Form, const char* Name) {
    QWidget* w = Sub->PanelControl(Form, Name);
    ASSERT_NE(w, nullptr) << Name;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
  static double SignedDistancePointLine(const TCadRec& L, double X, double Y) {
    const double dx = L.X2 - L.X1, dy = L.Y2 - L.Y1;
    return (dx * (Y - L.Y1) - dy * (X - L.X1)) / std::hypot(dx, dy);
  }
};

TEST_F(LineEditingGuiTest, CornerJoinsTwoCrossingLinesInOneGenerationAndUndoesIt) {
  AddLine(0, 20, 100, 20);
  AddLine(50, -20, 50, 80);
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  StartMode("SB_Mode43");
  ASSERT_EQ(Main->OpeType, 29);
  EXPECT_TRUE(StatusShows(0, "コーナー処理"));
  EXPECT_TRUE(StatusShows(1, "対象線分Ａをマウスで指示してください"));
  const std::int32_t undoBefore = UndoSteps();

  MouseClickAt(PixelOf(20, 20));
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "対象線分Ｂのコーナー接合側をマウスで指示してください"));
  EXPECT_EQ(El(1).Attr.Tag, 1);  // A shows picked
  MouseClickAt(PixelOf(50, 60));
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  EXPECT_EQ(El(1).X1, 0.0);
  EXPECT_EQ(El(1).X2, 50.0);
  EXPECT_EQ(El(1).Y2, 20.0);
  EXPECT_EQ(El(2).Y1, 20.0);
  EXPECT_EQ(El(2).Y2, 80.0);
  EXPECT_EQ(El(1).Attr.Tag, 0);
  EXPECT_EQ(El(2).Attr.Tag, 0);

  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(El(1).X2, 100.0);
  EXPECT_EQ(El(2).Y1, -20.0);
}

TEST_F(LineEditingGuiTest, ParallelLinesStayButTheSecondPickStillRecordsAGeneration) {
  AddLine(0, 0, 100, 0);
  AddLine(0, 20, 100, 20);
  W->OpeUndo.Save();
  StartMode("SB_Mode43");
  const std::int32_t undoBefore = UndoSteps();
  Click(30, 0);
  Click(30, 20);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  EXPECT_EQ(El(1).X2, 100.0);
  EXPECT_EQ(El(2).X1, 0.0);
  // Esc after the first pick lets it go without a generation.
  Click(30, 0);
  Send(cKeyEsc, 30, 0);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(El(1).Attr.Tag, 0);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
}

TEST_F(LineEditingGuiTest, TheJoinReadsEachElementInItsOwnArea) {
  // Area 1 lies 100 to the right on the sheet: its x = -100 is the sheet's x = 0.
  W->Areas.resize(2);
  W->Areas[1].Scale = 1, W->Areas[1].ScaleDen = 1, W->Areas[1].OrgX = 100;
  AddLine(-10, 0, 10, 0);
  TCadRec& b = AddLine(-100, -10, -100, 10);
  b.Attr.ParentNo = 1;
  MakeCorner(*Sub, 1, 2, -5, 0, 0, 5);
  EXPECT_EQ(El(1).X2, 0.0);
  EXPECT_EQ(El(2).X1, -100.0);
  EXPECT_EQ(El(2).Y1, 0.0);
  EXPECT_EQ(El(2).Y2, 10.0);

  // The segment forms take their picks on the sheet into the area they are given.
  TLine2D o1, o2;
  DimLineIntersect(*Sub, 1, {{-110, 0}, {-90, 0}}, {{-100, -10}, {-100, 10}}, -5, 0, 0, 5, o1, o2);
  EXPECT_EQ(o1.P1.X, -100.0);
  EXPECT_EQ(o1.P2.X, -110.0);
  EXPECT_EQ(o2.P2.Y, 10.0);
}

// The double line W 10, C 5 at full size from (0, 0) to (100, 0), with the core line
// in the centre-line style: core, side 1 (right of the direction), side 2, in this order.
TEST_F(LineEditingGuiTest, ADoubleLineStoresCoreAndSidesInOrder) {
  W->InpData.WideLStyle = 3;
  StartMode("SB_Mode30");
  ASSERT_EQ(Main->OpeType, 24);
  EXPECT_TRUE(StatusShows(0, "幅線入力"));
  EXPECT_EQ(W->InpData.DoubleLineWidth, 10.0);
  EXPECT_EQ(Main->DoubleLineCore, 5.0);

  struct TCase {
    const char* Name;
    double Width, Core;
    bool CoreLine;
    std::vector<double> Ys;  // of the records, in order
  };
  const TCase cases[] = {
      {"defaults", 10, 5, true, {0, -5, 5}},
      {"core line off", 10, 5, false, {-5, 5}},
      {"C 0: side 1 on the core", 10, 0, true, {0, 0, 10}},
      {"C beyond W: both sides below the core", 10, 15, true, {0, -15, -5}},
  };
  TFCadSubS12& f = WidthForm();
  f.SI_Line2_SBLink->SetDown(true);
  f.SI_Line2_SBLinkClick();
  for (const TCase& c : cases) {
    if (f.SI_Line2_CHB_1->Checked() != c.CoreLine) ClickControl(12, "SI_Line2_CHB_1");
    SetEdit(12, "SI_EB_Haba", c.Width);
    SetEdit(12, "SI_EB_Offs", c.Core);
    const std::int32_t first = W->Elements.Count() + 1;
    const std::int32_t undo = UndoSteps();
    Click(0, 0);
    Click(100, 0);
    ASSERT_EQ(W->Elements.Count() - first + 1, std::int32_t(c.Ys.size())) << c.Name;
    EXPECT_EQ(UndoSteps(), undo + 1) << c.Name;
    for (std::size_t k = 0; k < c.Ys.size(); ++k) {
      const TCadRec& r = El(first + std::int32_t(k));
      EXPECT_NEAR(r.Y1, c.Ys[k], 1e-12) << c.Name << " record " << k;
      EXPECT_NEAR(r.Y2, c.Ys[k], 1e-12) << c.Name << " record " << k;
      EXPECT_EQ(r.X1, 0.0) << c.Name;
      EXPECT_EQ(r.X2, 100.0) << c.Name;
    }
    EXPECT_EQ(El(first).Attr.LStyle, c.CoreLine ? 3 : 1) << c.Name;
    EXPECT_EQ(Sub->Step, 0) << c.Name;
    // The end edits show the end point in the write area's units.
    EXPECT_EQ(ControlValue(Sub->PanelControl(4, "EB_Zz2X")), 100.0) << c.Name;
  }
}

TEST_F(LineEditingGuiTest, AContinuousRunJoinsItsCornersAndTheConfirmButtonEndsIt) {
  StartMode("SB_Mode30");
  auto* continuous = dynamic_cast<TSCheckBox*>(Sub->PanelControl(17, "SC_Line_CHB_Cnt"));
  ASSERT_NE(continuous, nullptr);
  QTest::mouseClick(continuous, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(Main->ContinuousOn);
  const std::int32_t undo = UndoSteps();
  Click(0, 0);
  Click(100, 0);
  Click(100, 100);
  ASSERT_EQ(W->Elements.Count(), 6);
  EXPECT_EQ(UndoSteps(), undo + 2);
  // Side 1 runs right of the direction, side 2 left: the corners (105, -5) and (95, 5).
  EXPECT_NEAR(El(2).X2, 105, 1e-9);
  EXPECT_NEAR(El(2).Y2, -5, 1e-9);
  EXPECT_NEAR(El(5).X1, 105, 1e-9);
  EXPECT_NEAR(El(5).Y1, -5, 1e-9);
  EXPECT_NEAR(El(3).X2, 95, 1e-9);
  EXPECT_NEAR(El(3).Y2, 5, 1e-9);
  EXPECT_NEAR(El(6).X1, 95, 1e-9);
  EXPECT_NEAR(El(6).Y1, 5, 1e-9);
  EXPECT_EQ(El(1).X2, 100.0);  // the core lines meet at the clicked corner
  EXPECT_EQ(El(4).Y1, 0.0);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_TRUE(Sub->PanelControl(17, "SC_Line_SB_Ok")->isEnabled());

  ClickControl(17, "SC_Line_SB_Ok");
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_FALSE(Sub->ChainStarted);
  EXPECT_FALSE(Sub->PanelControl(17, "SC_Line_SB_Ok")->isEnabled());
  // The next segment starts a run of its own.
  Click(0, 50);
  Click(50, 50);
  Click(50, 80);
  EXPECT_NEAR(El(8).X2, 55, 1e-9);  // joined inside the new run
  EXPECT_NEAR(El(5).Y2, 100, 1e-9);  // the old run's last segment is left as it was
  EXPECT_NEAR(El(2).X2, 105, 1e-9);
}

TEST_F(LineEditingGuiTest, AnUndoOrACoreToggleInARunEndsTheJoining) {
  StartMode("SB_Mode30");
  Main->ContinuousOn = true;
  Click(0, 0);
  Click(100, 0);
  Click(100, 100);
  ASSERT_EQ(W->Elements.Count(), 6);
  // The second segment undone: the step stays on the run's last point, but the first
  // segment's lines must not be joined to what comes next.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(W->Elements.Count(), 3);
  const double side1End = El(2).X2;
  Click(0, 100);
  ASSERT_EQ(W->Elements.Count(), 6);
  EXPECT_EQ(El(2).X2, side1End);
  EXPECT_EQ(El(2).Y2, -5.0);

  // A core toggle ends the run at once.
  ClickControl(12, "SI_Line2_CHB_1");
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_FALSE(Sub->ChainStarted);
}

TEST_F(LineEditingGuiTest, TheDoubleLinesEndEditsShowTheWriteAreasUnits) {
  // Area 1 at 1/100 with its origin at (20, 10): the sheet's (21, 10.5) is its (100, 50).
  W->Areas.resize(2);
  TCadCutArea& a = W->Areas[1];
  a.Scale = 1, a.ScaleDen = 100, a.OrgX = 20, a.OrgY = 10, a.Width = 100, a.Height = 100;
  W->WriteArea = 1;
  StartMode("SB_Mode30");
  Click(20, 10);
  EXPECT_NEAR(ControlValue(Sub->PanelControl(4, "EB_Zz1X")), 0, 1e-9);
  Click(21, 10.5);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_NEAR(ControlValue(Sub->PanelControl(4, "EB_Zz2X")), 100, 1e-9);
  EXPECT_NEAR(ControlValue(Sub->PanelControl(4, "EB_Zz2Y")), 50, 1e-9);
  // The sides lie W / 2 x 1/100 from the core, in the area's coordinates.
  EXPECT_EQ(El(1).Attr.ParentNo, 1);
  const double offset = std::abs(SignedDistancePointLine(El(2), El(1).X1, El(1).Y1));
  EXPECT_NEAR(offset, 0.05, 1e-9);
}

TEST_F(LineEditingGuiTest, ShiftTurnsTheDoubleLineInto45DegreeSteps) {
  StartMode("SB_Mode30");
  Click(0, 0);
  Send(cKeyShift, 100, 90);
  EXPECT_TRUE(Main->InputConstraints.AngleStepOn);
  EXPECT_EQ(Main->InputConstraints.AngleStep, 45.0);
  Click(100, 90);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_NEAR(std::atan2(El(1).Y2 - El(1).Y1, El(1).X2 - El(1).X1), M_PI / 4, 1e-9);
}

TEST_F(LineEditingGuiTest, TheCentreLineBisectsTheAngleThePicksOpen) {
  AddLine(-40, 0, 40, 0);
  AddLine(0, -40, 0, 40);
  W->OpeUndo.Save();
  StartMode("SB_Mode31");
  ASSERT_EQ(Main->OpeType, 25);
  EXPECT_TRUE(StatusShows(1, "中心線対象線分Ａをマウスで指示してください"));
  const std::pair<double, double> cases[] = {{-20, 315}, {20, 45}};
  for (const auto& c : cases) {
    Click(c.first, 0);
    ASSERT_EQ(Sub->Step, 1);
    EXPECT_TRUE(StatusShows(1, "中心線対象線分Ｂをマウスで指示してください"));
    Click(0, 20);
    ASSERT_EQ(Sub->Step, 2) << c.first;
    EXPECT_NEAR(Main->InputConstraints.FixedAngle, c.second, 1e-9) << c.first;
    EXPECT_TRUE(Main->InputConstraints.FixedAngleOn);
    Send(cKeyEsc, 0, 20);
    Send(cKeyEsc, 0, 20);
    EXPECT_EQ(Sub->Step, 0);
  }
}

// Lines A and B in areas AreaA and AreaB, where area 1's coordinates lie 100 left of
// the sheet's: on the sheet A runs from (-40, 0) to (40, 0) and B from (0, -40) to (0, 40).
class CentreLineAreasTest : public LineEditingGuiTest {
protected:
  void Run(std::uint8_t AreaA, std::uint8_t AreaB) {
    W->Areas.resize(2);
    TCadCutArea& area = W->Areas[1];
    area.Scale = 1, area.ScaleDen = 1, area.Visible = true;
    area.Left = -200, area.Bottom = -100, area.Width = 300, area.Height = 200;
    area.OrgX = -100, area.OrgY = -100;
    const double ax = AreaA ? -100 : 0, bx = AreaB ? -100 : 0;
    AddLine(-40 + ax, 0, 40 + ax, 0).Attr.ParentNo = AreaA;
    AddLine(bx, -40, bx, 40).Attr.ParentNo = AreaB;
    W->InvalidateElementIndex();
    W->OpeUndo.Save();
    StartMode("SB_Mode31");
    Click(-20, 0);
    ASSERT_EQ(Sub->Step, 1);
    Click(0, 20);
    ASSERT_EQ(Sub->Step, 2);
    EXPECT_NEAR(Main->InputConstraints.FixedAngle, 315, 1e-9);
    // The start lies on the bisector through the sheet's crossing (0, 0).
    Click(-10, 0);
    EXPECT_NEAR(Sub->Work.BasePoint.X, -5, 1e-9);
    EXPECT_NEAR(Sub->Work.BasePoint.Y, 5, 1e-9);
  }
};

TEST_F(CentreLineAreasTest, BothLinesInAnAreaWithAnOrigin) { Run(1, 1); }
TEST_F(CentreLineAreasTest, TheLinesInTwoAreas) { Run(0, 1); }

TEST_F(LineEditingGuiTest, TheCentreLineOfTwoParallelsLiesHalfwayAndStartsAtTheCursorsFoot) {
  AddLine(0, 0, 100, 0);
  AddLine(0, 4, 100, 4);
  W->OpeUndo.Save();
  StartMode("SB_Mode31");
  Click(30, 0);
  Click(30, 4);
  ASSERT_EQ(Sub->Step, 2);
  EXPECT_EQ(Main->InputConstraints.FixedAngle, 0.0);
  Click(37, 11);
  ASSERT_EQ(Sub->Step, 3);
  EXPECT_NEAR(Sub->Work.BasePoint.X, 37, 1e-9);
  EXPECT_NEAR(Sub->Work.BasePoint.Y, 2, 1e-9);
  // A zero-length centre line beeps and stores nothing.
  const std::size_t beeps = Beeps();
  Click(37, 2);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(W->Elements.Count(), 2);
  const std::int32_t undo = UndoSteps();
  Click(80, 2.5);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(UndoSteps(), undo + 1);
  EXPECT_NEAR(El(3).Y1, 2, 1e-9);
  EXPECT_NEAR(El(3).Y2, 2, 1e-9);
  EXPECT_NEAR(El(3).X2, 80, 1e-9);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(El(1).Attr.Tag, 0);
}

}  // namespace
