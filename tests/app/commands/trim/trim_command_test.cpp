// The trim and extend command in the real main window: a free end moved by scripted
// input records (exact coordinates), and targets trimmed or extended to a reference.
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/trim/trim_command.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/trim_extend.h"
#include "app/main/command_mode_keys.h"
#include "app/window/main_link.h"
#include "components/controls/radio_grid.h"
#include "model/entities/entity_extents.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

namespace kvtest::trim_command_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Drives the trim command at three levels. Most tests send clicks in drawing coordinates through
// the main window, one calls the record-level trim routine directly, and one calls the command
// object directly. In the click-driven tests the first click picks a free end or a reference and
// takes Sub->Step from 0 to 1, and the second applies the change. The resulting geometry, undo
// count, beeps and status prompts are then compared with hand-computed values.
constexpr double Pi = 3.14159265358979323846;

class TrimCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    // Area 0 must exist at 1:1, so that the coordinates given to the elements are also the ones
    // expected afterwards.
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
  }
  // Angles are radians from SA to EA. Ratio flattens the curve in y: R 10 with Ratio 0.5 reaches 5
  // above the centre.
  TCadRec& AddCurve(std::uint8_t Kind, double CX, double CY, double R, double SA, double EA, double Ratio = 1) {
    TCadRec& r = W->Elements.Append();
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = Ratio;
    // The extents are derived from the geometry, so they come after the fields are set; the
    // element index is then dropped because the record was appended behind its back.
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  // Numbers start at 1: the first element added is El(1).
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
  // A failed assertion in here ends only this helper, not the calling test.
  void StartFreeEnd() {
    StartMode("SB_Mode41", 20);
    ASSERT_EQ(Main->OpeType, 27);
  }
};

// The unfixed end stays on the line's own direction, so a click at (15, 3) gives x = 15. With a
// fixed distance of 4 the click only chooses the direction: 10 + 4 = 14 or 10 - 4 = 6.
TEST_F(TrimCommandTest, FreeEndFollowsTheLineDirectionOrTheFixedDistance) {
  struct TCase {
    const char* Name;
    double PickX, ClickX, ClickY;
    bool Fixed;
    double FixedDistance;
    double X1, X2;  // the line afterwards, on y = 0
  };
  const TCase cases[] = {
      {"beyond the end: projected", 10, 15, 3, false, 0, 0, 15},
      {"back towards the start", 10, 7, -2, false, 0, 0, 7},
      {"fixed distance beyond", 10, 30, 1, true, 4, 0, 14},
      {"fixed distance back", 10, 2, 1, true, 4, 0, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    AddLine(0, 0, 10, 0);
    StartFreeEnd();
    EXPECT_TRUE(StatusShows(0, "端点伸縮"));
    EXPECT_TRUE(StatusShows(1, "伸縮端点をマウスで指示してください"));
    Click(c.PickX, 0.2);
    ASSERT_EQ(Sub->Step, 1);
    EXPECT_TRUE(StatusShows(1, "伸縮位置をマウスで指示してください"));
    // Without snapping the second click counts at its exact coordinates.
    Main->SnapMask = 0;
    Main->InputConstraints.FixedDistanceOn = c.Fixed;
    Main->InputConstraints.FixedDistance = c.FixedDistance;
    // Counted after the pick, so the one new step belongs to the click that moves the end.
    const std::int32_t undo = UndoSteps();
    Click(c.ClickX, c.ClickY);
    EXPECT_EQ(Sub->Step, 0);
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_NEAR(El(1).X1, c.X1, 1e-9);
    EXPECT_NEAR(El(1).X2, c.X2, 1e-9);
    EXPECT_NEAR(El(1).Y2, 0, 1e-9);
    Main->InputConstraints.FixedDistanceOn = false;
    W->FinalOpe();
  }
}

// A line short enough that both its ends lie in the snap reach: a pick exactly midway
// ties, the tie goes to the end, so the end moves; nearer the start, the start moves.
TEST_F(TrimCommandTest, AFreeEndPickedMidwayMovesTheEnd) {
  // Derived from the view's scale, so the line spans four pixels at whatever zoom the window
  // opened with. A pick at 0.25 is then one pixel from the start and three from the end.
  const double len = 4 * W->DrawArea->GetScale();  // four pixels
  const struct {
    const char* Name;
    double Pick;  // along the line, in parts of its length
    double X1, X2;
  } cases[] = {{"midway", 0.5, 30, 40}, {"nearer the start", 0.25, 40, 30 + len}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    AddLine(30, 0, 30 + len, 0);
    StartFreeEnd();
    Click(30 + len * c.Pick, 0);
    ASSERT_EQ(Sub->Step, 1);
    Main->SnapMask = 0;
    Click(40, 0);
    EXPECT_EQ(Sub->Step, 0);
    EXPECT_NEAR(El(1).X1, c.X1, 1e-9);
    EXPECT_NEAR(El(1).X2, c.X2, 1e-9);
    // Snapping went off for the exact click at x = 40; the next pick needs the end points again.
    Main->SnapMask = SnapBit(cStEP);
    W->FinalOpe();
  }
}

// Moving the end onto the fixed end would leave a line of no length, so the command beeps, stays
// at step 1 and keeps the line. For an arc the same gesture is valid and gives a full circle.
TEST_F(TrimCommandTest, FreeEndOntoTheFixedEndBeepsAndAnArcEndOntoItsOtherEndClosesIt) {
  AddLine(0, 0, 10, 0);
  AddCurve(CadKind::Arc, 50, 0, 10, 0, Pi / 2);
  StartFreeEnd();
  // End-point snap makes the later clicks land exactly on the ends, including the arc's at (50,
  // 10) and (60, 0).
  Main->SnapMask = SnapBit(cStEP);
  Click(10, 0);
  ASSERT_EQ(Sub->Step, 1);
  const std::size_t beeps = Beeps();
  Click(0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(El(1).X2, 10.0);
  // A cancel still records a generation.
  const std::int32_t undo = UndoSteps();
  Send(cIeRight, 0, 0);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undo + 1);

  // The arc's end at 90 degrees dragged onto its start at 0 degrees.
  Click(50, 10);
  ASSERT_EQ(Sub->Step, 1);
  Click(60, 0);
  EXPECT_EQ(El(2).Kind, CadKind::Circle);
  EXPECT_EQ(El(2).SA, 0.0);
  EXPECT_NEAR(El(2).EA, 2 * Pi, 1e-12);
}

TEST_F(TrimCommandTest, TargetsGoToTheReferenceKeepingTheClickedSide) {
  struct TCase {
    const char* Name;
    // Run inside the loop after the elements are cleared, so the reference becomes El(1) and the
    // target El(2).
    std::function<void()> Reference;
    double ClickX, ClickY, Dist;
    double X1, X2;  // target line on y = 0 afterwards
  };
  // The target starts as 0 to 10 on y = 0. The circle crosses that line at 25 and 35 and the
  // ellipse at 20 and 40; the nearer crossing is expected. A distance of 3 adds to the crossing:
  // 20 + 3 = 23.
  const TCase cases[] = {
      {"x = 5, left kept", [&] { AddLine(5, -10, 5, 10); }, 2, 0, 0, 0, 5},
      {"x = 5, right kept", [&] { AddLine(5, -10, 5, 10); }, 8, 0, 0, 5, 10},
      {"x = 20: extended", [&] { AddLine(20, -10, 20, 10); }, 2, 0, 0, 0, 20},
      {"x = 20 and 3 further", [&] { AddLine(20, -10, 20, 10); }, 2, 0, 3, 0, 23},
      {"parallel: unchanged", [&] { AddLine(0, 5, 10, 5); }, 2, 0, 0, 0, 10},
      {"circle reference", [&] { AddCurve(CadKind::Circle, 30, 0, 5, 0, 2 * Pi); }, 2, 0, 0, 0, 25},
      {"ellipse reference", [&] { AddCurve(CadKind::Circle, 30, 0, 10, 0, 2 * Pi, 0.5); }, 2, 0, 0, 0, 20},
  };
  W->DrawArea->ZoomArea(-10, -20, 50, 20);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    c.Reference();
    AddLine(0, 0, 10, 0);
    W->OpeUndo.Save();
    StartMode("SB_Mode41", 21);
    EXPECT_TRUE(StatusShows(0, "基準線まで伸縮"));
    // This mode takes its distance switch from FixedValueOn, not from the FixedDistanceOn used for
    // free ends; the distance itself is the same field.
    Main->FixedValueOn = c.Dist != 0;
    Main->InputConstraints.FixedDistance = c.Dist;
    const TCadRec& ref = El(1);
    const double rx = ref.Kind == CadKind::Line ? (ref.X1 + ref.X2) / 2 : ref.CX;
    // One unit above the midpoint keeps the pick off the target: the line at x = 5 is picked at
    // (5, 1), not at the crossing (5, 0). Curves are picked at their top, (30, 5) for both the
    // circle and the ellipse.
    const double ry = ref.Kind == CadKind::Line ? (ref.Y1 + ref.Y2) / 2 + 1 : ref.CY + ref.R * ref.FlatRatio;
    Click(rx, ry);
    ASSERT_EQ(Sub->Step, 1);
    EXPECT_TRUE(StatusShows(1, "基準線まで伸縮させる線分の線を残す側をマウスで指示してください"));
    const std::int32_t undo = UndoSteps();
    Click(c.ClickX, c.ClickY);
    // The parallel case records a step too, although its line does not change.
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_EQ(Sub->Step, 1);  // further targets may follow
    EXPECT_NEAR(El(2).X1, c.X1, 1e-9);
    EXPECT_NEAR(El(2).X2, c.X2, 1e-9);
    // A click on the reference itself beeps.
    const std::size_t beeps = Beeps();
    Click(rx, ry);
    EXPECT_EQ(Beeps(), beeps + 1);
    Main->FixedValueOn = false;
    W->FinalOpe();
  }
}

TEST_F(TrimCommandTest, ArcTargetsMeetLinesOnTheirSpanAndCirclesAnywhere) {
  struct TCase {
    const char* Name;
    TCadRec Ref;
    TCadRec Target;
    TPoint2D Click;
    TTrimOutcome Outcome;
    double SA, EA;
  };
  TCadRec arc;
  arc.Kind = CadKind::Arc, arc.CX = 0, arc.CY = 0, arc.R = 10, arc.SA = 0, arc.EA = Pi / 2, arc.FlatRatio = 1;
  TCadRec lineOff;  // crosses the arc's circle below, off its span
  lineOff.Kind = CadKind::Line, lineOff.X1 = -20, lineOff.Y1 = -5, lineOff.X2 = 20, lineOff.Y2 = -5;
  TCadRec lineOn;  // y = 5 crosses the arc at 30 degrees
  lineOn.Kind = CadKind::Line, lineOn.X1 = -20, lineOn.Y1 = 5, lineOn.X2 = 20, lineOn.Y2 = 5;
  TCadRec circle;  // meets the arc's circle outside its span, at 180 and -90 degrees
  circle.Kind = CadKind::Circle, circle.CX = -10, circle.CY = -10, circle.R = 10, circle.EA = 2 * Pi,
  circle.FlatRatio = 1;
  TCadRec ellipseArc = arc;
  ellipseArc.FlatRatio = 0.5;
  // The line y = 5 meets the radius-10 arc where the sine is 0.5, so the end drops from 90 to 30
  // degrees. The circle is a quarter turn from either end of the arc; the click at (1, 10) lies by
  // the end, which goes on to 180 degrees.
  const TCase cases[] = {
      {"line off the span", lineOff, arc, {10, 1}, TTrimOutcome::Unchanged, 0, Pi / 2},
      {"line on the span", lineOn, arc, {10, 1}, TTrimOutcome::Changed, 0, Pi / 6},
      {"circle lengthens", circle, arc, {1, 10}, TTrimOutcome::Changed, 0, Pi},
      {"ellipse target refused", circle, ellipseArc, {1, 10}, TTrimOutcome::Refused, 0, Pi / 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The routine changes the target in place, so each case works on a copy; unchanged and refused
    // outcomes must leave both angles as they were.
    TCadRec t = c.Target;
    EXPECT_EQ(TrimExtendRecord(c.Ref, t, c.Click, 0), c.Outcome);
    EXPECT_NEAR(t.SA, c.SA, 1e-9);
    EXPECT_NEAR(t.EA, c.EA, 1e-9);
  }
}

// Grid rows 0 and 1 stand for sub-modes 20 and 21, and choosing a row switches the running command
// at once.
TEST_F(TrimCommandTest, TheModeGridSwitchesModesAndIsRemembered) {
  StartFreeEnd();
  auto* grid = static_cast<TRadioGrid*>(Sub->Panels().SG_Ts.data());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Row(), 0);
  grid->SetRow(1);
  EXPECT_EQ(Main->OpeSubMode, 21);
  EXPECT_EQ(Main->LastTrimSubMode, 21);
  EXPECT_TRUE(StatusShows(0, "基準線まで伸縮"));
  grid->SetRow(0);
  EXPECT_EQ(Main->OpeSubMode, 20);
}

// Elements of two areas are trimmed where they meet on the sheet.
TEST_F(TrimCommandTest, AReferenceOfAnotherAreaIsReadInItsOwnArea) {
  W->Areas.resize(2);
  // The origin shifts this area's elements on the sheet: -95 + 100 = 5. Read without it, the
  // reference would lie at x = -95.
  W->Areas[1].Scale = 1, W->Areas[1].ScaleDen = 1, W->Areas[1].OrgX = 100;
  TCadRec& ref = AddLine(-95, -10, -95, 10);  // x = 5 on the sheet
  ref.Attr.ParentNo = 1;
  AddLine(0, 0, 10, 0);
  Sub->Command<TTrimCommand>().TrimExtendToReference(1, 2, 2, 0, 0);
  EXPECT_NEAR(El(2).X2, 5, 1e-12);
}

}  // namespace

namespace {
// The file holds offsets from the first sub-mode: trim 21 - 20 = 1, chamfer 44 - 42 = 2.
TEST_F(TrimCommandTest, TheLastTrimModeAndChamferKindGoToTheWindowStateFile) {
  ASSERT_FALSE(SettingsDir.empty());
  Main->LastTrimSubMode = 21;
  Main->LastFilletSubMode = 44;
  ExchangeCommandModeKeys(*Main, true);
  {
    TIniFile ini(SettingsDir + "formpos.ini");
    EXPECT_EQ(ini.ReadInteger("SubCmd", "Trim", -1), 1);
    EXPECT_EQ(ini.ReadInteger("SubCmd", "Filleting", -1), 2);
    ini.WriteInteger("SubCmd", "Filleting", 9);  // not a kind: the first one
  }
  // Changed before reading back, so that 21 can only come from the file. The chamfer kind is still
  // 44 here, so 42 shows that a bad stored value resets it rather than leaving it alone.
  Main->LastTrimSubMode = 20;
  ExchangeCommandModeKeys(*Main, false);
  EXPECT_EQ(Main->LastTrimSubMode, 21);
  EXPECT_EQ(Main->LastFilletSubMode, 42);
}
}  // namespace

}  // namespace kvtest::trim_command_test
