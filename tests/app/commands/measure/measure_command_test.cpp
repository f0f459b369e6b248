// The measure command through the real main window with real mouse and key events:
// the kinds' step machines and step backs, the result fields and the result grid, the
// unit and decimals kept for the next command, a result written into the drawing as a
// text, and damaged write areas.
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/command_panels.h"
#include "app/main/form_positions.h"
#include "app/panels/panel_values.h"
#include "components/controls/rx_calc_edit.h"
#include "components/rich_edit/s_rich_edit.h"
#include "app/window/operation_slot.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

namespace kvtest {
namespace {


// Runs the measure command with real mouse and key events and checks its panel, result grid,
// status texts and drawing. The tests first add lines, because ClickAt relies on their end points
// being snapped to. StartMeasuring then chooses the kind on panel 18, and each accepted point
// moves Sub->Step or adds to Main->InputPointCount. Escape or a right click takes one point back.
// The pending measurement stays apart from W->Elements, which grows only when a result is placed
// as a text.
class MeasureCommandTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    // At 1/1 a drawing unit reads as one millimetre. Tests that need another scale change it
    // afterwards.
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
  }
  // The decimals live in the program-wide dimension detail record.
  void TearDown() override {
    TDrawCommandTest::TearDown();
    ResetSunpoDTL();
  }

  // The command started by a click on its mode button (in the palette's kind, the
  // distance), then Kind chosen on the measuring panel.
  void StartMeasuring(std::uint8_t Kind) {
    TShineSpeedButton* b = Main->FindModeButton("SB_Mode52");
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(Main->OpeType, OpeSlot::Measure);
    ASSERT_NE(Sub->SubPanel(18), nullptr);
    // A fresh start has to be in the distance kind, because the buttons pressed below lead to the
    // other kinds from there.
    ASSERT_EQ(Main->MeasureKind, 0);
    // Indexed by Kind, which must be 0 to 5. Kind 1 has no button of its own and starts from 0,
    // just as 5 starts from 4.
    static const char* const kindButtons[6] = {nullptr, nullptr, "SB_Measure2", "SB_Measure3", "SB_Measure4",
                                               "SB_Measure4"};
    if (kindButtons[Kind]) PressPanelButton(kindButtons[Kind]);
    // This button turns the distance into kind 1 and kind 4 into kind 5. For Kind 5 the presses
    // are SB_Measure4, then SB_MeasureInpEn.
    if (Kind == 1 || Kind == 5) PressPanelButton("SB_MeasureInpEn");
    ASSERT_EQ(Main->MeasureKind, Kind);
  }
  // A click on an end point of the drawing (the snap takes it exactly).
  void ClickAt(double X, double Y, Qt::MouseButton Button = Qt::LeftButton) { MouseClickAt(PixelOf(X, Y), Button); }
  void Escape() { QTest::keyClick(W->DrawArea, Qt::Key_Escape); }
  // A disabled Qt widget ignores mouse events, so the check stops here instead of letting a later
  // expectation fail far from the cause.
  void PressPanelButton(const char* Name) {
    auto* b = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(18, Name));
    ASSERT_NE(b, nullptr) << Name;
    ASSERT_TRUE(b->isEnabled()) << Name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }

  // The text is converted to Shift-JIS for the comparison with the expected strings. A cell
  // without an item reads the same as an empty one.
  std::string Cell(int Row, int Col) const {
    QTableWidgetItem* it = Main->SG_M ? Main->SG_M->item(Row, Col) : nullptr;
    return it ? QStringToSjis(it->text()) : std::string();
  }
  // The cells row by row in one list, so that two states of the whole grid can be compared at
  // once.
  std::vector<std::string> Grid() const {
    std::vector<std::string> all;
    for (int r = 0; r < Main->SG_M->rowCount(); ++r)
      for (int c = 0; c < 4; ++c) all.push_back(Cell(r, c));
    return all;
  }
  double Field(const char* Name) const { return ControlValue(Sub->PanelControl(18, Name)); }
  std::string FieldText(const char* Name) const { return ControlText(Sub->PanelControl(18, Name)); }
  // Only leading spaces go: angle and area texts are padded on the left to a fixed width.
  std::string Trimmed(const std::string& S) const {
    const std::size_t a = S.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : S.substr(a);
  }
  // Elements count from 1, so the index Count() is the last one. The characters are looked up in
  // the pool by TextId, and anything but a found text gives a marker that makes the comparison
  // fail readably.
  std::string LastText() const {
    const TCadRec& r = W->Elements[W->Elements.Count()];
    const std::string* s = r.Kind == CadKind::Text ? W->Pool.Find(r.TextId) : nullptr;
    return s ? *s : std::string("(no text)");
  }
};

TEST_F(MeasureCommandTest, DistanceChainGrowsAndStepsBackRowByRow) {
  AddLine(0, 0, 30, 0);
  AddLine(30, 0, 30, 40);
  StartMeasuring(0);
  EXPECT_TRUE(StatusShows(0, "距離測定"));
  EXPECT_EQ(Cell(0, 1), "区間距離");
  EXPECT_EQ(Cell(0, 3), "累計距離");
  ClickAt(0, 0);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "次の点をマウスで指示してください"));
  const std::size_t beeps = Beeps();
  ClickAt(0, 0);  // the first point again: no segment
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Main->InputPointCount, 0);
  ClickAt(30, 0);
  ClickAt(30, 40);
  // Three accepted points make two segments; the repeated first point added none. The grid has a
  // header and one row for each segment.
  ASSERT_EQ(Main->InputPointCount, 2);
  EXPECT_EQ(Main->SG_M->rowCount(), 3);
  EXPECT_EQ(Cell(2, 1), "40.00");
  // The running total is 30 + 40, while column 1 holds the last segment alone.
  EXPECT_EQ(Cell(2, 3), "70.00");
  EXPECT_EQ(Trimmed(Cell(2, 2)), "90.00°");
  EXPECT_DOUBLE_EQ(Field("EB_MeasureTotalDist"), 70);
  EXPECT_DOUBLE_EQ(Field("EB_MeasureDist"), 40);
  // Nothing of the measurement enters the drawing.
  EXPECT_EQ(W->Elements.Count(), 2);

  // Escape removes the last segment with its row and moves the base point back to that segment's
  // start, (30, 0).
  Escape();
  EXPECT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Main->SG_M->rowCount(), 2);
  EXPECT_EQ(Sub->Work.BasePoint.X, 30.0);
  EXPECT_DOUBLE_EQ(Field("EB_MeasureTotalDist"), 30);
  // The right button steps back like Escape, and the position it is clicked at is not taken as a
  // point.
  ClickAt(30, 40, Qt::RightButton);
  EXPECT_EQ(Main->InputPointCount, 0);
  // With no segment left the first point is still held, so one more step back is needed to reach
  // step 0.
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Sub->Work.BasePoint.X, 0.0);
  Escape();
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_TRUE(StatusShows(1, "測定始点をマウスで指示してください"));
}

TEST_F(MeasureCommandTest, CoordinatesKeepTheOriginAndAnglesCompleteOnTheThirdPoint) {
  AddLine(0, 0, 12.5, -3);
  AddLine(0, 0, 10, 0);
  AddLine(0, 0, 0, -10);
  StartMeasuring(3);
  ClickAt(0, 0);
  ClickAt(12.5, -3);
  ClickAt(10, 0);
  EXPECT_EQ(Cell(1, 1), "12.50");
  EXPECT_EQ(Cell(1, 2), "-3.00");
  // This takes back (10, 0) only, so the fields return to the point before it.
  Escape();
  EXPECT_EQ(Sub->Work.BasePoint.X, 0.0);  // the origin stays
  // In this kind the two distance fields carry X and Y of the last point.
  EXPECT_DOUBLE_EQ(Field("EB_MeasureTotalDist"), 12.5);
  EXPECT_DOUBLE_EQ(Field("EB_MeasureDist"), -3);

  PressPanelButton("SB_Measure2");
  EXPECT_EQ(Main->MeasureKind, 2);
  // Until a first angle is complete the field shows 180.
  EXPECT_EQ(Trimmed(FieldText("EB_MeasureKakudo")), "180.00°");
  ClickAt(0, 0);
  ClickAt(10, 0);
  EXPECT_EQ(Sub->Step, 2);
  EXPECT_EQ(Main->InputPointCount, 1);  // the construction ray
  ClickAt(0, -10, Qt::RightButton);     // back to the ray's point
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Main->InputPointCount, 0);
  ClickAt(10, 0);
  // Moving over the third point must not yet change the result; only the click completes the
  // angle.
  MouseMoveTo(PixelOf(0, -10));
  EXPECT_EQ(Trimmed(FieldText("EB_MeasureKakudo")), "180.00°");
  ClickAt(0, -10);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Main->InputPointCount, 0);
  // The second ray points to 270 degrees, which is written as -90. The rays are dropped and step 0
  // waits for a new vertex, but the result stays in the field and the grid.
  EXPECT_EQ(Trimmed(FieldText("EB_MeasureKakudo")), "-90.00°");
  EXPECT_EQ(Trimmed(Cell(1, 1)), "-90.00°");
}

TEST_F(MeasureCommandTest, DecimalsStopAtFifteenAndTheUnitIsKeptForTheNextCommand) {
  AddLine(0, 0, 1, 0);
  StartMeasuring(0);
  ClickAt(0, 0);
  ClickAt(1, 0);
  auto* keta = qobject_cast<QSpinBox*>(Sub->PanelControl(18, "GE_EB_Keta"));
  ASSERT_NE(keta, nullptr);
  // With the old number selected, the typed digits replace it instead of being added to it.
  keta->selectAll();
  QTest::keyClicks(keta, QStringLiteral("20"));
  QTest::keyClick(keta, Qt::Key_Return);
  EXPECT_EQ(keta->value(), 15);
  EXPECT_EQ(Sub->MeasureKeta, 15);
  EXPECT_EQ(Cell(1, 1), "1.000000000000000");
  auto* unit = qobject_cast<QComboBox*>(Sub->PanelControl(18, "CB_MeasureUnit"));
  unit->setCurrentIndex(1);
  // Index 1 is centimetres, a factor of 0.1 on millimetres. The existing row is rewritten at once,
  // from 1 to 0.1.
  EXPECT_DOUBLE_EQ(Main->MeasureUnitFactor, 0.1);
  EXPECT_EQ(Cell(1, 1), "0.100000000000000");
  // The next command makes the panel anew: "cm" and 15 decimals.
  QTest::mouseClick(Main->FindModeButton("SB_Mode04"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_NE(Main->OpeType, OpeSlot::Measure);
  StartMeasuring(0);
  // The control is fetched again because the earlier pointer belongs to the panel of the command
  // that has ended.
  unit = qobject_cast<QComboBox*>(Sub->PanelControl(18, "CB_MeasureUnit"));
  EXPECT_EQ(unit->currentIndex(), 1);
  EXPECT_EQ(qobject_cast<QSpinBox*>(Sub->PanelControl(18, "GE_EB_Keta"))->value(), 15);
  // And the next run of the program: the window-state file keeps the factor; a
  // foreign value reads as millimetres.
  ExchangeFormPosIni(*Main, true);
  // Overwritten before the read, so the 0.1 found afterwards can only come from the file.
  Main->MeasureUnitFactor = 1;
  ExchangeFormPosIni(*Main, false);
  EXPECT_DOUBLE_EQ(Main->MeasureUnitFactor, 0.1);
  {
    // The inner block ends this object before the settings are read again; UpdateFile puts the
    // changed value into the file.
    TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
    ini.WriteString("SubCom", "寸法測定単位", "1e300");
    ini.UpdateFile();
  }
  ExchangeFormPosIni(*Main, false);
  EXPECT_DOUBLE_EQ(Main->MeasureUnitFactor, 1.0);
}

TEST_F(MeasureCommandTest, ATotalDistanceIsWrittenAsTextAndMeasuringGoesOn) {
  W->Areas[0].ScaleDen = 100;
  AddLine(0, 0, 12.345, 0);
  AddLine(12.345, 0, 12.345, 20);
  StartMeasuring(0);
  ClickAt(0, 0);
  ClickAt(12.345, 0);
  // 12.345 units at 1/100 are 1234.5 mm in reality.
  ASSERT_DOUBLE_EQ(Field("EB_MeasureTotalDist"), 1234.5);
  const std::vector<std::string> grid = Grid();
  // Taken before the placement, to prove that it adds one element and one undo generation and
  // leaves the measured points alone.
  const std::int32_t pending = Main->InputPointCount, elements = W->Elements.Count(), undo = UndoSteps();
  PressPanelButton("SB_MeasureInpText");
  EXPECT_EQ(Sub->Step, 77);
  EXPECT_EQ(ControlText(Sub->Panels().CB_TextBox), "1234.5mm");
  EXPECT_TRUE(Main->TB_SubMText->isVisible());
  // During the placement a click sets the text's position and does not count as a measured point.
  ClickAt(12.345, 20);
  ASSERT_EQ(W->Elements.Count(), elements + 1);
  EXPECT_EQ(LastText(), "1234.5mm");
  EXPECT_EQ(UndoSteps(), undo + 1);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(ControlChecked(Sub->PanelControl(18, "SB_MeasureInpText")));
  EXPECT_EQ(Main->InputPointCount, pending);
  EXPECT_EQ(Grid(), grid);
  // Measuring continues at the saved step.
  ClickAt(12.345, 20);
  EXPECT_EQ(Main->InputPointCount, pending + 1);
  // The segment adds 20 units at 1/100, so 1234.5 + 2000 = 3234.5.
  EXPECT_DOUBLE_EQ(Field("EB_MeasureTotalDist"), 3234.5);
}

// The text placement waits at the number the angle-reference pick has in other
// commands: the pick's buttons must never be on screen while a measure runs, or the
// pick would take the placement's step for its own.
TEST_F(MeasureCommandTest, TheTextStepIsNeverAnAngleReferencePick) {
  AddLine(0, 0, 10, 0);
  StartMeasuring(0);
  // Either state will do: panel 2 was not made at all, or its buttons exist but are not visible.
  const auto pickButtonsHidden = [this] {
    for (const char* name : {"SI_KKD_H", "SI_KKD_V"}) {
      const QWidget* b = Sub->SubPanel(2) ? Sub->PanelControl(2, name) : nullptr;
      EXPECT_TRUE(!b || !b->isVisible()) << name << " at step " << int(Sub->Step);
    }
  };
  pickButtonsHidden();
  ClickAt(0, 0);
  ClickAt(10, 0);
  PressPanelButton("SB_MeasureInpText");
  // Holds the shared step number fast: were the two to differ, the check below would no longer
  // test the clash.
  ASSERT_EQ(Sub->Step, cStepAngleRef);
  pickButtonsHidden();
}

TEST_F(MeasureCommandTest, TheTextButtonDownThenUpLeavesTheStepAndCoordinatesReadXY) {
  AddLine(0, 0, 12.5, -3);
  StartMeasuring(3);
  ClickAt(0, 0);
  ClickAt(12.5, -3);
  PressPanelButton("SB_MeasureInpText");
  EXPECT_EQ(Sub->Step, 77);
  // The written text drops trailing zeros, giving 12.5 and -3 where the grid shows two decimals.
  EXPECT_EQ(ControlText(Sub->Panels().CB_TextBox), "X:12.5, Y:-3");
  // A second press releases the button and returns to the step saved when the placement began.
  PressPanelButton("SB_MeasureInpText");
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(Main->TB_SubMText->isVisible());
  // Esc in the placement cancels it and releases the button.
  PressPanelButton("SB_MeasureInpText");
  Escape();
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(ControlChecked(Sub->PanelControl(18, "SB_MeasureInpText")));
  // The Escape was used up by the placement, so the measured point is not stepped back as well.
  EXPECT_EQ(Main->InputPointCount, 1);
}

TEST_F(MeasureCommandTest, PolygonAreaTextsByUnitAndVariant) {
  AddLine(0, 0, 40, 0);
  AddLine(40, 0, 40, 30);
  StartMeasuring(4);
  // Before any point there are already four rows: the header, one vertex row and two for the
  // centroid.
  EXPECT_EQ(Main->SG_M->rowCount(), 4);
  ClickAt(0, 0);
  ClickAt(40, 0);
  ClickAt(40, 30);
  EXPECT_EQ(Main->SG_M->rowCount(), 6);
  // The right triangle with legs 40 and 30 has the area 40 * 30 / 2 = 600.
  EXPECT_EQ(Trimmed(FieldText("EB_MeasureKakudo")), "600.00");
  PressPanelButton("SB_MeasureInpText");
  EXPECT_EQ(ControlText(Sub->Panels().CB_TextBox), "600.00m㎡");
  // Pressing the other button during a placement changes over to it directly: its own step 79
  // begins and the first button is released.
  PressPanelButton("SB_MeasureInpList");
  EXPECT_EQ(Sub->Step, 79);
  EXPECT_FALSE(ControlChecked(Sub->PanelControl(18, "SB_MeasureInpText")));
  EXPECT_EQ(Sub->MTextBox()->GetText(), "600.00mm2");
  const std::int32_t elements = W->Elements.Count();
  ClickAt(40, 30);
  ASSERT_EQ(W->Elements.Count(), elements + 1);
  EXPECT_EQ(LastText(), "600.00mm2");
  EXPECT_EQ(Sub->Step, 1);
  // In metres at 1/100 both variants write "㎡".
  W->Areas[0].ScaleDen = 100;
  qobject_cast<QComboBox*>(Sub->PanelControl(18, "CB_MeasureUnit"))->setCurrentIndex(2);
  // 600 mm² on paper grow by 100 * 100 to 6,000,000 mm², which are 6 square metres.
  EXPECT_EQ(Trimmed(FieldText("EB_MeasureKakudo")), "6.00");
  PressPanelButton("SB_MeasureInpText");
  EXPECT_EQ(ControlText(Sub->Panels().CB_TextBox), "6.00㎡");
  PressPanelButton("SB_MeasureInpList");
  EXPECT_EQ(Sub->MTextBox()->GetText(), "6.00㎡");
  // The first Escape only leaves the placement; the next one reaches the measurement.
  Escape();
  // A step back takes the last vertex and its row.
  Escape();
  EXPECT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Main->SG_M->rowCount(), 5);
}

TEST_F(MeasureCommandTest, DamagedWriteAreasShowNoNumberAndWriteNothing) {
  AddLine(0, 0, 10, 0);
  StartMeasuring(0);
  // The two pairs are a scale of zero and a denominator of zero. Points are still accepted with
  // either, but no length can be given.
  for (const std::pair<double, std::int32_t>& scale : {std::pair<double, std::int32_t>{0, 100}, {1, 0}}) {
    W->Areas[0].Scale = scale.first;
    W->Areas[0].ScaleDen = scale.second;
    ClickAt(0, 0);
    ClickAt(10, 0);
    ASSERT_EQ(Main->InputPointCount, 1);
    for (const std::string& cell : Grid()) {
      EXPECT_EQ(cell.find("INF"), std::string::npos) << cell;
      EXPECT_EQ(cell.find("NAN"), std::string::npos) << cell;
    }
    EXPECT_EQ(Cell(1, 1), "---");
    EXPECT_EQ(FieldText("EB_MeasureTotalDist").find("INF"), std::string::npos);
    const std::size_t beeps = Beeps();
    const std::int32_t elements = W->Elements.Count();
    PressPanelButton("SB_MeasureInpText");
    // Without a usable number the button only beeps, and the step stays at 1 instead of entering
    // the placement.
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Sub->Step, 1);
    // If a placement had been started after all, this click would write an element.
    ClickAt(10, 0);
    EXPECT_EQ(W->Elements.Count(), elements);
    // Clears the measurement so that the second scale starts from step 0.
    PressPanelButton("SB_MCLS");
    EXPECT_EQ(Main->InputPointCount, 0);
    EXPECT_EQ(Sub->Step, 0);
  }
}

TEST_F(MeasureCommandTest, TheResultWindowHoldsTheGridAndEndingFreesThePanel) {
  StartMeasuring(0);
  QWidget* list = Main->findChild<QWidget*>(QStringLiteral("TW_MeasureList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QStringToSjis(list->windowTitle()), "測定結果");
  EXPECT_TRUE(list->isAncestorOf(Main->SG_M));
  PressPanelButton("SB_MeasureDspList");
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(ControlChecked(Sub->PanelControl(18, "SB_MeasureDspList")));
  QTest::mouseClick(Main->FindModeButton("SB_Mode04"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Qt destroys objects given to deleteLater only when such events are handled. Sending them now
  // makes sure the checks below run after the old panel is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The window and its grid must outlive the panel: the list is hidden, not destroyed, and the
  // grid shrinks back to a header and one row.
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Main->SG_M->rowCount(), 2);
  EXPECT_NE(Main->OpeType, OpeSlot::Measure);
}

}  // namespace
}  // namespace kvtest
