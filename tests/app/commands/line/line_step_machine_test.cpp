// The line command's step machine driven by scripted input records: what each click
// adds to the drawing or to the pending chain, the undo generations, the refusals
// with a beep, the fixed distance and angles, and taking points of a chain back.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <cmath>

#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "components/controls/rx_switch.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/line/line_command.h"
#include "app/commands/work/pending_chain_popups.h"
#include "platform/virtual_keys.h"

namespace {

class LineStepMachineTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    // Free points: the clicked point itself is taken when nothing snaps.
    Main->SnapMask = SnapBit(cStEP) | SnapBit(cStVP_Abs);
    StartMode("SB_Mode01");
    ASSERT_EQ(Main->OpeType, 4);
    Undo0 = UndoSteps();
  }
  void Continuous() { Main->ContinuousOn = true; }
  std::int32_t Undo0 = 0;
};

TEST_F(LineStepMachineTest, TwoClicksMakeOneLineAndOneGeneration) {
  Click(0, 0);
  EXPECT_EQ(Sub->Step, 1);
  const std::size_t beeps = Beeps();
  Click(0.0005, 0);  // on the start within the length tolerance
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(Sub->Step, 1);
  Click(10, 0);
  ASSERT_EQ(W->Elements.Count(), 1);
  const TCadRec& r = W->Elements[1];
  EXPECT_EQ(r.Kind, CadKind::Line);
  EXPECT_EQ(r.X1, 0.0);
  EXPECT_EQ(r.X2, 10.0);
  EXPECT_EQ(r.Attr.PenNo, 1);
  EXPECT_DOUBLE_EQ(r.Attr.LineWidth, 0.25);
  EXPECT_NE(r.Handle, 0u);
  EXPECT_EQ(UndoSteps(), Undo0 + 1);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(LineStepMachineTest, FixedDistanceAreasAndEndSymbols) {
  W->Areas.resize(2);
  W->Areas[1].Scale = 1, W->Areas[1].ScaleDen = 1;
  W->Areas[1].OrgX = 100, W->Areas[1].OrgY = 50;
  struct Case {
    const char* What;
    std::int32_t Area;
    double Den;             // of area 0's scale 1/Den
    double Fixed;           // 0: off
    double X0, Y0, X, Y;    // the clicks (sheet)
    double WantX1, WantY1, WantX2, WantY2;  // stored
  } cases[] = {
      {"fixed 100 at 1/100 is 1.0 on the sheet", 0, 100, 100, 0, 0, 30, 40, 0, 0, 0.6, 0.8},
      {"an area's records hold area coordinates", 1, 1, 0, 100, 50, 130, 90, 0, 0, 30, 40},
  };
  for (const Case& c : cases) {
    W->Elements.SetLength(0);
    W->WriteArea = c.Area;
    W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = std::int32_t(c.Den);
    Main->FixedValueOn = c.Fixed > 0;
    Main->InputConstraints.FixedDistance = c.Fixed;
    Click(c.X0, c.Y0);
    Click(c.X, c.Y);
    ASSERT_EQ(W->Elements.Count(), 1) << c.What;
    const TCadRec& r = W->Elements[1];
    EXPECT_NEAR(r.X1, c.WantX1, 1e-9) << c.What;
    EXPECT_NEAR(r.Y1, c.WantY1, 1e-9) << c.What;
    EXPECT_NEAR(r.X2, c.WantX2, 1e-9) << c.What;
    EXPECT_NEAR(r.Y2, c.WantY2, 1e-9) << c.What;
    EXPECT_EQ(r.Attr.ParentNo, c.Area) << c.What;
  }
  SetControlText(Sub->PanelControl(3, "CB_EndSize1"), "x");
  EXPECT_DOUBLE_EQ(Sub->Panels().GetStartMarkSize(), 3.0);
}

TEST_F(LineStepMachineTest, AContinuousChainWaitsThenCommitsAsOnePolyline) {
  Continuous();
  Click(0, 0);
  Click(10, 0);
  Click(10, 10);
  Click(20, 10);
  ASSERT_EQ(Main->InputPointCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const TCadRec& s = Main->InputPoints[i];
    EXPECT_EQ(s.Attr.Tag, -1);
    EXPECT_EQ(s.Attr.PenNo, 1);
    EXPECT_DOUBLE_EQ(s.Attr.LineWidth, 0.13);
  }
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(UndoSteps(), Undo0);
  Sub->PMK_OC2_OkClick();
  ASSERT_EQ(W->Elements.Count(), 4);
  const int flags[] = {1, 0, 0, 2};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(W->Elements[i].PointFlag, flags[i - 1]) << i;
  EXPECT_EQ(W->Elements[4].X, 20.0);
  EXPECT_EQ(UndoSteps(), Undo0 + 1);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(Sub->Step, 0);
}

// The free polygon's commit closes the chain: without "P" ticked each side is a line.
TEST_F(LineStepMachineTest, APolygonCommitClosesTheChain) {
  Continuous();
  Click(0, 0);
  Click(10, 0);
  Sub->PMK_OC_OkClick();  // one side is no polygon
  EXPECT_EQ(W->Elements.Count(), 0);
  Click(10, 10);
  Sub->PMK_OC_OkClick();
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(W->Elements[3].X1, 10.0);
  EXPECT_EQ(W->Elements[3].Y1, 10.0);
  EXPECT_EQ(W->Elements[3].X2, 0.0);
  EXPECT_EQ(W->Elements[3].Y2, 0.0);
  EXPECT_EQ(UndoSteps(), Undo0 + 1);
  EXPECT_EQ(Main->InputPointCount, 0);
}

TEST_F(LineStepMachineTest, OnePointCancelTwiceLeavesOneSegment) {
  Continuous();
  Click(0, 0);
  Click(10, 0);
  Click(10, 10);
  Click(20, 10);
  Sub->ChainPopups().PMK_OC2_CancelClick();
  Sub->ChainPopups().PMK_OC2_CancelClick();
  EXPECT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Sub->Work.BasePoint.X, 10.0);
  EXPECT_EQ(Sub->Work.BasePoint.Y, 0.0);
  EXPECT_EQ(Sub->Step, 1);
}

// Taking a point back redraws what the closing line covered from the drawing: an
// element under it is still there afterwards, not painted over in the background.
TEST_F(LineStepMachineTest, OnePointCancelRedrawsTheClosingLinesRegion) {
  AddLine(-10, 5, 40, 5);  // crosses the closing line (0, 0)-(20, 10)
  W->DrawArea->Repaint();
  W->SetXorPreview(1, 0);
  const QPoint crossing = PixelOf(10, 5);
  const QRgb drawn = BackBuffer().pixel(crossing);
  Continuous();
  Click(0, 0);
  Click(20, 0);
  Click(20, 10);
  Sub->ChainPopups().PMK_OC2_CancelClick();
  W->SetXorPreview(1, 0);
  EXPECT_EQ(BackBuffer().pixel(crossing), drawn) << "the element under the closing line stays";
  const auto& r = W->LastInvalidatedRect;
  EXPECT_LE(r[0], PixelOf(0, 0).x() - 45);
  EXPECT_GE(r[2], PixelOf(20, 0).x() + 45);
}

TEST_F(LineStepMachineTest, AChainRefusesThePointAfterTenThousandVertices) {
  Continuous();
  Click(0, 0);
  Click(1, 0);
  // As many segments as the limit leaves room for: 9,999 of them have 10,000 vertices.
  Main->InputPoints.SetLength(MaxChainVertices);
  Main->InputPointCount = MaxChainVertices - 1;
  const std::size_t beeps = Beeps();
  Click(5, 5);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Main->InputPointCount, MaxChainVertices - 1);
}

TEST_F(LineStepMachineTest, AnglesSnapShiftAndTheReferencePick) {
  W->Elements.SetLength(0);
  Sub->Command<TLineCommand>().QoiLineFinal();
  Main->SubModePreset = 2;
  StartMode("SB_Mode01", 33);
  ASSERT_EQ(Main->OpeSubMode, 33);
  EXPECT_TRUE(Main->InputConstraints.AngleStepOn);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 90.0);
  Click(0, 0);
  Key(VK_SHIFT);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 45.0);
  W->DrawAreaKeyUp(VK_SHIFT);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 90.0);
  EXPECT_TRUE(Main->InputConstraints.AngleStepOn);
  Click(30, 4);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_NEAR(W->Elements[1].Y2, 0.0, 1e-9) << "the end follows 90 degree steps";

  // The reference pick: perpendicular to a horizontal line gives 90 degrees.
  AddLine(0, 20, 50, 20);
  Main->SnapMask = SnapBit(cStEP) | SnapBit(cStVP_Abs);
  auto* across = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(2, "SI_KKD_V"));
  ASSERT_NE(across, nullptr);
  Click(0, 0);
  ASSERT_EQ(Sub->Step, 1);
  across->SetDown(true);
  across->OnClick(*across);
  ASSERT_EQ(Sub->Step, 77);
  Click(25, 20);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 90.0);
  EXPECT_TRUE(Main->InputConstraints.FixedAngleOn);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(across->Down());
  // F4 changes nothing while the fixed angle is on.
  const bool stepOn = Main->InputConstraints.AngleStepOn;
  Key(115);
  EXPECT_EQ(Main->InputConstraints.AngleStepOn, stepOn);
  EXPECT_TRUE(Main->InputConstraints.FixedAngleOn);
}

}  // namespace
