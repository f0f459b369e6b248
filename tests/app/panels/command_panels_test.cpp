// The hatch, divide, area-add, chamfer and line-input forms as the running program has
// them: the hatch generator and the automatic boundary on a boundary in the main
// window's fields, and what the other forms keep for their commands.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/value_histories.h"
#include "app/panels/command_panels.h"
#include "app/panels/double_line_panel.h"
#include "app/panels/fill_panel.h"
#include "app/panels/hatch_panel.h"
#include "app/panels/line_panels.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "app/panels/sub_panel_table.h"
#include "components/combos/his_popup_menu.h"
#include "components/combos/q_his_combo.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/scale_list.h"
#include "platform/cursors.h"
#include "platform/message_box.h"

namespace {

// Starts the program with its one empty drawing and works the command forms through their controls
// and handlers. For the hatch, a test fills the boundary fields of the main window, sets angle,
// pitch and base point, calls the form's OK handler, and then compares the drawing's elements,
// group numbers and undo steps with the values read before. The remaining tests check how values
// typed in the other forms reach the main window, the drawing's input data and the command hooks.
// The form factories and the scale list outlive a test, so TearDown puts them back.
class CommandPanelsTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    // The factories have to be in place before the forms are asked for below. A failed assertion
    // further down ends SetUp and skips the test body, but TearDown still runs.
    RegisterLinePanels();
    RegisterShapePanels();
    RegisterCommandPanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    Hc = dynamic_cast<TFCadSubS10*>(Sub->Panels().EnsureSubPanel(10));
    ASSERT_NE(Hc, nullptr);
  }
  void TearDown() override {
    // Clears the slots from 1 to SubPanelLast, not just those registered here, so that a later
    // test does not get these forms by accident. The scale list is reset because the area form's
    // test overwrites it.
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    ResetScaleList();
    TAppTest::TearDown();
  }
  static TCadRec Line(double X1, double Y1, double X2, double Y2) {
    TCadRec r;
    r.Kind = CadKind::Line;
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    return r;
  }
  // A confirmed boundary in the main window's fields, as the hatch command leaves it.
  void SetBoundary(const std::vector<TCadRec>& Recs) {
    Main->HcArea = 0;
    Main->HcCount = std::int32_t(Recs.size());
    // One slot more than there are records, because the indices start at 1 and slot 0 stays
    // unused. The zeros name no drawing element; a test that needs the link writes the indices
    // after this call.
    Main->HcIdx.assign(Recs.size() + 1, 0);
    Main->HcRecs.Clear();
    for (const TCadRec& r : Recs) Main->HcRecs.Append(r);
  }
  void SetRectangle(double X1, double Y1, double X2, double Y2) {
    // The sides run head to tail and the last one ends at (X1, Y1), so the four records form a
    // closed loop.
    SetBoundary({Line(X1, Y1, X2, Y1), Line(X2, Y1, X2, Y2), Line(X2, Y2, X1, Y2), Line(X1, Y2, X1, Y1)});
  }
  std::int32_t AddDrawingLine(double X1, double Y1, double X2, double Y2) {
    // The last id goes into an unsigned local for the call and is written back afterwards, so the
    // next line added goes on from there. The result is the new line's index in W->Elements.
    std::uint32_t id = std::uint32_t(W->Ids.LastEntityId);
    TCadAttr a = DefaultCadAttr;
    const std::int32_t n = AddLineRec(true, id, 0, X1, Y1, X2, Y2, 0, 0, 0, 0, a, W->Elements, W->Areas);
    W->Ids.LastEntityId = std::int32_t(id);
    return n;
  }
  template <class T = QWidget>
  T* Ctl(int Form, const char* Name) const {
    // Gives null both for an unknown name and for a control of another type, without reporting
    // either; a caller that needs a message has to check the result itself.
    return dynamic_cast<T*>(Sub->PanelControl(Form, Name));
  }

  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
  TFCadSubS10* Hc = nullptr;
};

TEST_F(CommandPanelsTest, TheFormsHaveTheControlsTheHostReaches) {
  for (int n : {9, 10, 14, 16}) {
    TFCadSubPanel* p = Sub->Panels().EnsureSubPanel(n);
    ASSERT_NE(p, nullptr) << n;
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names that are missing.
    EXPECT_EQ(MissingSubPanelControls(*p), std::vector<std::string>{}) << n;
  }
  EXPECT_EQ(ControlText(Hc->SI_HC_CB_Ptn), " 1本線");
  EXPECT_EQ(Hc->SI_HC_CB_Ptn->count(), 8);
  EXPECT_DOUBLE_EQ(Hc->SI_HC_CB_Kkd->Value(), 45);
  // No boundary has been picked yet, so there is nothing to complete or to confirm.
  EXPECT_FALSE(Hc->SC_HC_Auto->isEnabled());
  EXPECT_FALSE(Hc->SC_HC_Ok->isEnabled());
}

TEST_F(CommandPanelsTest, ExecuteFillsTheBoundaryInOneGroupAndOneUndoStep) {
  // The counts below are read after this save, so the one further undo step expected at the end
  // belongs to the hatch alone.
  W->OpeUndo.Save();
  const std::int32_t before = W->Elements.Count(), group = W->Ids.LastGroupId, undo = W->OpeUndo.UndoSteps();
  // With the base at 0 and a pitch of 10, the rows lie on multiples of 10. Between 5 and 55 these
  // are 10, 20, 30, 40 and 50; the offset of 5 keeps them off the edges.
  SetRectangle(0, 5, 100, 55);
  Main->HcBase[0] = Main->HcBase[1] = 0;
  Hc->SI_HC_CB_Kkd->SetValue(0);
  Hc->SI_HC_EB_Pitch->SetValue(10);
  Hc->SI_HC_SB_OkClick();
  ASSERT_EQ(W->Elements.Count(), before + 5);
  for (std::int32_t i = 1; i <= 5; ++i) {
    // Elements count from 1, so the new rows are before + 1 to before + 5.
    const TCadRec& r = W->Elements[before + i];
    EXPECT_EQ(r.Kind, CadKind::Line);
    EXPECT_DOUBLE_EQ(r.Y1, 10.0 * i);
    EXPECT_DOUBLE_EQ(r.Y2, 10.0 * i);
    // Only the extent of a row matters here; either end may come first.
    EXPECT_DOUBLE_EQ(std::min(r.X1, r.X2), 0);
    EXPECT_DOUBLE_EQ(std::max(r.X1, r.X2), 100);
    EXPECT_EQ(r.Attr.GeAttr1, 50);
    EXPECT_EQ(r.Attr.Group, group + 1);
  }
  // Five rows take one group number between them, not five.
  EXPECT_EQ(W->Ids.LastGroupId, group + 1);
  EXPECT_EQ(W->OpeUndo.UndoSteps(), undo + 1);
  // The boundary is used up; the command waits for the next one.
  EXPECT_EQ(Main->HcCount, 0);
  EXPECT_EQ(Main->SubMode, 0);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 18);
  // One undo step takes the whole hatch away.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), before);
}

TEST_F(CommandPanelsTest, TheAreaScaleAndTheEditTextsReachTheGenerator) {
  struct Case {
    const char* Name;
    const char* Pitch;
    // With 1/100 a pitch of 10 becomes 0.1 in drawing units, which gives the rows 0.1 to 0.5
    // between 0.05 and 0.55.
    double Den;                    // the area's scale 1/Den
    double X2, Y1, Y2;             // the rectangle (0, Y1) - (X2, Y2)
    std::vector<double> Rows;
  } cases[] = {
      {"1/100: every length a hundredth", "10", 100, 1, 0.05, 0.55, {0.1, 0.2, 0.3, 0.4, 0.5}},
      {"thousands separator", "1,000", 1, 100, 5, 3005, {1000, 2000, 3000}},
      {"no number: the edit's value", "abc", 1, 100, 5, 55, {10, 20, 30, 40, 50}},
      {"a lone minus", "-", 1, 100, 5, 55, {10, 20, 30, 40, 50}},
  };
  for (const Case& c : cases) {
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = std::int32_t(c.Den);
    // A successful hatch uses the boundary up, so it has to be laid anew in each round.
    SetRectangle(0, c.Y1, c.X2, c.Y2);
    Main->HcBase[0] = Main->HcBase[1] = 0;
    Hc->SI_HC_CB_Kkd->SetValue(0);
    // The value goes in before the text. For "abc" and "-" the generator falls back on this 10,
    // while "1,000" replaces it with 1000.
    Hc->SI_HC_EB_Pitch->SetValue(10);
    SetControlText(Hc->SI_HC_EB_Pitch, c.Pitch);
    // Rows of earlier cases stay in the drawing, so the count is read again in each round.
    const std::int32_t before = W->Elements.Count();
    Hc->SI_HC_SB_OkClick();
    ASSERT_EQ(W->Elements.Count() - before, std::int32_t(c.Rows.size())) << c.Name;
    for (std::size_t i = 0; i < c.Rows.size(); ++i)
      EXPECT_NEAR(W->Elements[before + 1 + std::int32_t(i)].Y1, c.Rows[i], 1e-9) << c.Name;
  }
}

TEST_F(CommandPanelsTest, ARunawayPitchIsRefusedWithAMessageAndNothingAdded) {
  SetRectangle(0, 0, 1000, 1000);
  Main->HcBase[0] = 0, Main->HcBase[1] = 50;
  Hc->SI_HC_CB_Kkd->SetValue(0);
  // A height of 1000 at this pitch would ask for about 1e12 rows.
  Hc->SI_HC_EB_Pitch->SetValue(1e-9);
  const std::int32_t before = W->Elements.Count(), group = W->Ids.LastGroupId, undo = W->OpeUndo.UndoSteps();
  // The message box opens inside the OK handler, so its answer has to be queued beforehand.
  PushQueuedMessageBoxAnswer(mrOk);
  Hc->SI_HC_SB_OkClick();
  EXPECT_EQ(W->Elements.Count(), before);
  // A refused hatch uses up neither a group number nor an undo step.
  EXPECT_EQ(W->Ids.LastGroupId, group);
  EXPECT_EQ(W->OpeUndo.UndoSteps(), undo);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Main->HcCount, 4);  // the boundary stays for another try
  Hc->SI_HC_EB_Pitch->SetValue(100);
  // Runs on the same boundary without laying it again. From the base at 50 the rows are 50, 150
  // and so on up to 950, ten in all.
  Hc->SI_HC_SB_OkClick();
  EXPECT_EQ(W->Elements.Count(), before + 10);  // rows 50 .. 950
}

TEST_F(CommandPanelsTest, CirclePatternStoresCirclesAndEnterKeepsThePitches) {
  SetRectangle(0, 0, 100, 50);
  Main->HcBase[0] = Main->HcBase[1] = 5;
  Hc->SI_HC_CB_Ptn->setCurrentIndex(7);  // " ○"
  Hc->SI_HC_CB_Kkd->SetValue(0);
  Hc->SI_HC_EB_Pitch->SetValue(10);
  // In this pattern the value spaces the circles along x, while the plain pitch spaces the rows
  // along y. That makes 5, 25, 45, 65, 85 across and 5, 15, 25, 35, 45 up, 5 x 5 = 25 circles.
  Hc->SI_HC_EB_YPitch->SetValue(20);
  // Serves as the radius in the circle pattern.
  Hc->SI_HC_EB_TateL->SetValue(2.5);
  const std::int32_t before = W->Elements.Count();
  Hc->SI_HC_SB_OkClick();
  ASSERT_EQ(W->Elements.Count(), before + 25);  // x 5 .. 85 by 20, y 5 .. 45 by 10
  for (std::int32_t i = before + 1; i <= W->Elements.Count(); ++i) {
    EXPECT_EQ(W->Elements[i].Kind, CadKind::Circle);
    EXPECT_DOUBLE_EQ(W->Elements[i].R, 2.5);
    EXPECT_EQ(W->Elements[i].Attr.GeAttr1, 50);
  }
  // Enter in a pitch edit puts the value at the top of its history.
  Hc->SI_HC_EB_Pitch->setFocus();
  // Without the selection the typed digits would be added to the old 10 instead of replacing it.
  Hc->SI_HC_EB_Pitch->selectAll();
  QTest::keyClicks(Hc->SI_HC_EB_Pitch, QStringLiteral("12.5"));
  QTest::keyClick(Hc->SI_HC_EB_Pitch, Qt::Key_Return);
  ASSERT_NE(Sub->Histories().PMH_Hc_Pitch, nullptr);
  ASSERT_FALSE(Sub->Histories().PMH_Hc_Pitch->actions().isEmpty());
  EXPECT_TRUE(Sub->Histories().PMH_Hc_Pitch->actions()[0]->text().contains(QStringLiteral("12.5")));
}

TEST_F(CommandPanelsTest, ACircleBoundaryIsHatchedAsAThousandSidedPolygon) {
  TCadRec circle;
  circle.Kind = CadKind::Circle;
  // An end angle of a full turn and a flat ratio of 1 make this a complete, round circle.
  circle.CX = 50, circle.CY = 50, circle.R = 20, circle.EA = 2 * M_PI, circle.FlatRatio = 1;
  SetBoundary({circle});
  Hc->SI_HC_CB_Kkd->SetValue(0);
  Hc->SI_HC_EB_Pitch->SetValue(10);
  const std::int32_t before = W->Elements.Count();
  Hc->SI_HC_SB_OkClick();
  ASSERT_EQ(W->Elements.Count(), before + 3);  // rows 40, 50, 60
  const TCadRec& middle = W->Elements[before + 2];
  // The row at 50 passes through the centre, so it is as long as the diameter, 2 x 20.
  EXPECT_NEAR(std::fabs(middle.X2 - middle.X1), 40, 1e-9);
  EXPECT_EQ(Main->HcCount, 0);
}

TEST_F(CommandPanelsTest, TheAutomaticBoundaryClosesARectangleFromTwoPickedLines) {
  const std::int32_t bottom = AddDrawingLine(0, 0, 100, 0);
  const std::int32_t right = AddDrawingLine(100, 0, 100, 50);
  AddDrawingLine(0, 50, 100, 50);
  AddDrawingLine(0, 0, 0, 50);
  SetBoundary({W->Elements[bottom], W->Elements[right]});
  // Has to follow SetBoundary, which sets the indices to zero. Slot 0 is unused; 1 and 2 tie the
  // two records to the lines they were copied from.
  Main->HcIdx = {0, bottom, right};
  // The picking that would enable the button is left out here, so the test enables it.
  Hc->SC_HC_Auto->setEnabled(true);
  Hc->SC_HC_AutoClick();
  // The two picked sides and the two found in the drawing.
  EXPECT_EQ(Main->HcCount, 4);
  EXPECT_TRUE(Hc->SC_HC_Ok->isEnabled());
  EXPECT_FALSE(Hc->SC_HC_Auto->isEnabled());
  // Confirmed and executed, the loop is hatched.
  Hc->SC_HC_OkClick();
  EXPECT_EQ(Sub->Step, 101);
  EXPECT_EQ(Main->SubMode, 19);
  Hc->SI_HC_CB_Kkd->SetValue(0);
  Hc->SI_HC_EB_Pitch->SetValue(10);
  Main->HcBase[0] = Main->HcBase[1] = 5;
  // Read after the four sides were drawn, so only the hatch rows are counted.
  const std::int32_t before = W->Elements.Count();
  Hc->SI_HC_SB_OkClick();
  EXPECT_EQ(W->Elements.Count(), before + 5);  // rows 5 .. 45
}

TEST_F(CommandPanelsTest, DivideAreaAndChamferForms) {
  auto* div = dynamic_cast<TFCadSubS09*>(Sub->Panels().EnsureSubPanel(9));
  ASSERT_NE(div, nullptr);
  // Brings in form 13, which the divide form shares: its label and division count are read below.
  Sub->Panels().AttachFillPanel();
  div->RB_DivMode2->click();
  EXPECT_TRUE(div->RB_DivMode2->isChecked());
  EXPECT_FALSE(div->Find("Ge_Pnl_DivWari")->isHidden());
  EXPECT_EQ(div->CB_DivHasu->x(), 518);
  div->RB_DivMode1->setChecked(true);
  div->RB_DivMode1Click();
  EXPECT_TRUE(div->Find("Ge_Pnl_DivWari")->isHidden());
  EXPECT_EQ(ControlText(Ctl(13, "LB_Poly3")), "分割数");
  // The division count takes at least 2 in the divide command, 3 elsewhere.
  auto* fill = dynamic_cast<TFCadSubS13*>(Sub->SubPanel(13));
  ASSERT_NE(fill, nullptr);
  const std::uint8_t ope = Main->OpeType;
  for (std::uint8_t slot : {std::uint8_t(31), std::uint8_t(6)}) {
    Main->OpeType = slot;
    SetControlText(fill->CB_PolySu, "1");
    // The limit is applied on leaving the field, so the handler is called as the exit would. "1"
    // becomes 2 in slot 31 and 3 in slot 6.
    fill->CB_PolySuExit();
    EXPECT_EQ(ControlText(fill->CB_PolySu), slot == 31 ? "2" : "3");
  }
  Main->OpeType = ope;
  SetControlText(div->EB_Div, "1,250.5");
  EXPECT_DOUBLE_EQ(CommandPanelHooks(*Sub).DivisionPitch, 1250.5);

  // A settings list of 25 scales offers its first 20.
  IniScaleCount = 20;
  // The scale tables are used from slot 1. Slot i holds 1/(10 i), so list row 9, counted from 0,
  // shows slot 10 as 1/100.
  for (int i = 1; i <= 20; ++i) IniScaleFactors[std::size_t(i)] = 1, IniScaleDens[std::size_t(i)] = std::uint16_t(i * 10);
  auto* area = dynamic_cast<TFCadSubS14*>(Sub->Panels().EnsureSubPanel(14));
  ASSERT_NE(area, nullptr);
  IniScaleCount = 25;  // more than the table holds: the list stops at 20
  area->FillScales();
  ASSERT_EQ(area->Area_Add_CB_Scale->count(), 20);
  EXPECT_EQ(area->Area_Add_CB_Scale->itemText(9).toStdString(), "1/100");
  area->Area_Add_CB_Name->SetText("Plan");
  char enter = 13;
  area->Area_Add_CB_Name->OnKeyPress(area->Area_Add_CB_Name, enter);
  // The key is passed by reference, and the handler sets it to 0 to mark Enter as used up.
  EXPECT_EQ(enter, 0);
  ASSERT_GE(area->Area_Add_CB_Name->Items().Count(), 1);
  EXPECT_EQ(area->Area_Add_CB_Name->Items().Strings(0), "Plan");

  auto* fil = dynamic_cast<TFCadSubS16*>(Sub->Panels().EnsureSubPanel(16));
  ASSERT_NE(fil, nullptr);
  Main->FilletSizes = {1, 2, 3, 4, 5, 6};
  fil->SG_Filleting->SetRow(2);  // rounded corner
  EXPECT_EQ(Main->SubMode, 44);
  EXPECT_EQ(Main->LastFilletSubMode, 44);
  // Row 2 works on slot 3 of the six sizes, which holds 4. Typing 7.5 must change that slot and
  // leave the other five alone.
  EXPECT_DOUBLE_EQ(fil->EB_Sun1->Value(), 4);
  EXPECT_TRUE(fil->EB_Sun2->isHidden());
  EXPECT_FALSE(Main->FindModeButton("SB_Filleting3")->isEnabled());
  SetControlText(fil->EB_Sun1, "7.5");
  EXPECT_EQ(Main->FilletSizes, (std::array<double, 6>{1, 2, 3, 7.5, 5, 6}));
  fil->SG_Filleting->SetRow(3);
  // The second size of row 3 is slot 5, so 6 is shown and the 9 typed next lands there.
  EXPECT_DOUBLE_EQ(fil->EB_Sun2->Value(), 6);
  SetControlText(fil->EB_Sun2, "9");
  EXPECT_EQ(Main->FilletSizes, (std::array<double, 6>{1, 2, 3, 7.5, 5, 9}));
}

TEST_F(CommandPanelsTest, TheWideLineOffsetFollowsHalfTheWidthUntilLinked) {
  auto* wide = dynamic_cast<TFCadSubS12*>(Sub->Panels().EnsureSubPanel(12));
  ASSERT_NE(wide, nullptr);
  wide->SI_Line2_SBLink->SetDown(false);
  SetControlText(wide->SI_EB_Haba, "12");
  EXPECT_DOUBLE_EQ(ControlValue(wide->SI_EB_Offs), 6);
  wide->SI_Line2_SBLink->SetDown(true);
  wide->SI_Line2_SBLinkClick();
  EXPECT_DOUBLE_EQ(ControlValue(wide->SI_EB_Offs), 6);
  EXPECT_TRUE(wide->SI_EB_Offs->isEnabled());
  SetControlText(wide->SI_EB_Offs, "2");
  // Changes the width in the drawing's input data and not in the edit. Releasing the link must
  // then work out the offset as 30 / 2 = 15, and neither keep the 2 nor use the 12 still typed.
  W->InpData.DoubleLineWidth = 30;
  wide->SI_Line2_SBLink->SetDown(false);
  wide->SI_Line2_SBLinkClick();
  EXPECT_DOUBLE_EQ(ControlValue(wide->SI_EB_Offs), 15);
  EXPECT_FALSE(wide->SI_EB_Offs->isEnabled());
}

// The line command's kind buttons in the command bar, clicked with the mouse.
TEST_F(CommandPanelsTest, ALineKindButtonClickedInTheBarRestartsTheLineCommand) {
  Main->show();
  // A real mouse click needs a window that is on the screen, unlike the handlers called directly
  // in the other tests.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
  // Starts the line command first, so that its kind buttons are out in the bar.
  Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode01"));
  auto* tangent = Ctl<TShineSpeedButton>(17, "SB_LM3");
  ASSERT_NE(tangent, nullptr);
  ASSERT_TRUE(tangent->isVisible());
  QTest::mouseClick(tangent, Qt::LeftButton);
  EXPECT_TRUE(tangent->Down());
  // The same sub mode that the third variant of the line button's drag-out palette gives.
  EXPECT_EQ(Main->OpeSubMode, 34);
  EXPECT_EQ(Main->OpeType, 4);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 18);
}

}  // namespace
