// The option panel forms of the line, point and measuring commands, as the running
// program has them: their controls under the names the host reaches, and what their
// handlers keep in the main window and the host when the user works them.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/value_histories.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/panels/sub_panel_table.h"
#include "app/panels/angle_panel.h"
#include "app/panels/line_panels.h"
#include "components/view/qpaint_box.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "model/environment/main_settings.h"
#include <QImage>

namespace {

// Works the line, point and measuring forms in a running program and checks what they leave
// behind. SetUp registers the factories, starts the program and makes the forms; a test then finds
// a control by form number and name, and works it with real keys, a simulated click or its own
// setters. The results are read from the main window's constraints and modes, from the host's step
// and histories, and from the drawing's input data. Some tests free a form and make it again to
// see what the host has kept.
class LinePanelsTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    RegisterLinePanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    // The forms are made up front, because Ctl looks controls up in them. The number is printed if
    // one cannot be made.
    for (int n : {1, 2, 3, 4, 6, 17, 18}) ASSERT_NE(Sub->Panels().EnsureSubPanel(n), nullptr) << n;
  }
  void TearDown() override {
    // Empties the factory table, which outlives the test, so that the next test starts without
    // these forms.
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    TAppTest::TearDown();
  }
  template <class T = QWidget>
  T* Ctl(int Form, const char* Name) const {
    T* c = dynamic_cast<T*>(Sub->PanelControl(Form, Name));
    // Reports a missing name or a wrong type but still returns null, so the log names the control
    // before the caller uses the result.
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // Types into an edit with real keys, as the user does.
  void Type(QWidget* Edit, const char* Text) {
    Edit->setFocus();
    // In a line edit the typed text replaces the old value. Other widgets get the keys without a
    // selection being made first.
    if (auto* line = qobject_cast<QLineEdit*>(Edit)) line->selectAll();
    QTest::keyClicks(Edit, QString::fromLatin1(Text));
  }
  void Key(QWidget* Edit, Qt::Key K) {
    QWidget* target = Edit;
    // An editable combo takes its keys in its inner line edit, so the key has to be sent there to
    // arrive as it does for the user.
    if (auto* combo = qobject_cast<QComboBox*>(Edit); combo && combo->lineEdit()) target = combo->lineEdit();
    QTest::keyClick(target, K);
  }
  // A click as the mouse's release gives it: a button of a group turns over first.
  void Click(const char* Name, int Form) {
    auto* b = Ctl<TShineSpeedButton>(Form, Name);
    // Click handlers of grouped buttons read the state after the turn, so it is changed before
    // Click. Group 0 means no group, and such a button does not turn.
    if (b->GroupIndex() != 0) b->SetDown(!b->Down());
    b->Click();
  }

  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

TEST_F(LinePanelsTest, EveryFormHasTheControlsTheHostNamesAndLaysOutForTheLineCommand) {
  for (int n : {1, 2, 3, 4, 6, 17, 18})
    EXPECT_TRUE(MissingSubPanelControls(*Sub->SubPanel(n)).empty()) << SubPanelInfo(n)->ClassName;
  Sub->Panels().AttachLinePanel();
  Main->OpeType = 4;
  Main->OpeSubMode = 32;
  // Hiding first makes the next call lay the panels out afresh for the type and sub mode just set.
  Sub->Panels().HideCommandPanels();
  Sub->Panels().ShowCommandPanels(*Sub->Item(4));
  EXPECT_EQ(Ctl(2, "GE_Pnl_Angle")->x(), 158);
  EXPECT_FALSE(Ctl(17, "SC_Line_SB_Ok")->isEnabled());
  // The check box now sits in the main window's command bar, yet it is still found under the
  // number of the form it came from.
  EXPECT_EQ(Ctl(17, "SC_Line_CHB_Cnt")->parentWidget(), Main->Pnl_SubCmd);
  EXPECT_FALSE(Ctl(1, "SI_Line_EB_Dist")->isEnabled());  // the switch starts off
}

TEST_F(LinePanelsTest, DistanceSwitchAndValueKeepTheFixedDistance) {
  auto* sw = Ctl<TRxSwitch>(1, "SI_Line_SW_Dist");
  auto* edit = Ctl<TRxCalcEdit>(1, "SI_Line_EB_Dist");
  sw->click();
  // The switch is kept in two places, the general flag and the input constraints; both must change
  // together, here and when F2 turns it off.
  EXPECT_TRUE(Main->FixedValueOn);
  EXPECT_TRUE(Main->InputConstraints.FixedDistanceOn);
  EXPECT_TRUE(edit->isEnabled());
  Type(edit, "12.5");  // every keystroke counts
  // One typed value is kept three times: as the constraint in force, as the saved distance and as
  // the default.
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedDistance, 12.5);
  EXPECT_DOUBLE_EQ(Main->SavedDistance, 12.5);
  EXPECT_DOUBLE_EQ(Main->DefaultDistance, 12.5);
  Key(edit, Qt::Key_Return);
  ASSERT_NE(Sub->Histories().PMH_Dist, nullptr);
  // Typing alone does not reach the history; Enter puts the value at its top.
  EXPECT_EQ(Sub->Histories().PMH_Dist->Captions().front(), "12.5");

  // F3 in the distance edit turns the angle form's fixed angle on; F4 then does nothing.
  auto* fixed = Ctl<TRxSwitch>(2, "GE_SW_KkdFix");
  auto* step = Ctl<TRxSwitch>(2, "GE_SW_SnapAng");
  Key(edit, Qt::Key_F3);
  EXPECT_TRUE(fixed->StateOn());
  EXPECT_TRUE(Main->InputConstraints.FixedAngleOn);
  Key(Ctl(1, "SI_Line_EB_Dist"), Qt::Key_F4);
  EXPECT_FALSE(step->StateOn());
  // The switch has been on since the click above, so F2 turns it off and clears both flags.
  Key(Ctl(1, "SI_Line_EB_Dist"), Qt::Key_F2);
  EXPECT_FALSE(sw->StateOn());
  EXPECT_FALSE(Main->FixedValueOn);
  EXPECT_FALSE(Main->InputConstraints.FixedDistanceOn);
}

// F2 in the step-angle combo works the typed-position switch of the paste and move
// panel while that panel is out, and does nothing while it is not.
TEST_F(LinePanelsTest, F2InTheStepAngleComboTurnsThePositionSwitch) {
  QWidget* panel = Ctl(0, "GE_Pnl_PosXY");
  auto* pos = Ctl<TRxSwitch>(0, "SI_Select2_SW_Pos");
  QWidget* posX = Ctl(0, "SI_Select2_EB_PosX");
  QWidget* combo = Ctl(2, "GE_CB_SnapAng");
  // While the panel is hidden, F2 must leave the switch as it is.
  panel->hide();
  Key(combo, Qt::Key_F2);
  EXPECT_FALSE(pos->StateOn());
  panel->show();
  // Both coordinates are written while the switch is off; once it is on, the main window must hold
  // them as the paste position.
  SetControlValue(posX, 12.5);
  SetControlValue(Ctl(0, "SI_Select2_EB_PosY"), -3);
  Key(combo, Qt::Key_F2);
  EXPECT_TRUE(pos->StateOn());
  EXPECT_TRUE(Ctl(0, "SB_PMH_PosX")->isEnabled());
  EXPECT_DOUBLE_EQ(Main->PastePosX, 12.5);
  EXPECT_DOUBLE_EQ(Main->PastePosY, -3);
  Key(combo, Qt::Key_F2);
  EXPECT_FALSE(pos->StateOn());
  EXPECT_FALSE(Ctl(0, "SB_PMH_PosY")->isEnabled());
}

TEST_F(LinePanelsTest, AngleSwitchesExcludeEachOtherAndTheReferencePickReturnsToItsStep) {
  auto* fixed = Ctl<TRxSwitch>(2, "GE_SW_KkdFix");
  auto* step = Ctl<TRxSwitch>(2, "GE_SW_SnapAng");
  SetControlValue(Ctl(2, "GE_CB_KkdFix"), 30);  // written while the switch is off
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 30);
  step->SetStateOn(true);
  EXPECT_TRUE(Main->InputConstraints.AngleStepOn);
  // The step in force although no value was entered in this test.
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 15);
  fixed->SetStateOn(true);
  // The fixed angle locks the step's switch and combo but does not turn the step off, which is why
  // the combo comes back as soon as the fixed angle goes.
  EXPECT_FALSE(Ctl(2, "GE_SW_SnapAng")->isEnabled());
  EXPECT_FALSE(Ctl(2, "GE_CB_SnapAng")->isEnabled());
  fixed->SetStateOn(false);
  EXPECT_TRUE(Ctl(2, "GE_CB_SnapAng")->isEnabled());  // the step switch is still on
  Click("GE_SB_SnapAng", 2);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 90);
  EXPECT_DOUBLE_EQ(ControlValue(Ctl(2, "GE_CB_SnapAng")), 90);

  // Puts the command in the middle of its input, so that there is a step to come back to after the
  // reference pick.
  Sub->Step = 1;
  Click("SI_KKD_V", 2);
  EXPECT_EQ(Sub->Step, 77);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 1);
  Click("SI_KKD_H", 2);  // the other one, while the pick runs: the step to go back to stays
  // Changing from one button to the other must not store the pick's own step 77 here, or the
  // command could not get back to step 1.
  EXPECT_EQ(Sub->ResumeStep, 1);
  // A second press on the same button ends the pick and returns to the stored step.
  Click("SI_KKD_H", 2);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 14);
}

TEST_F(LinePanelsTest, EndSymbolsGoTogetherUntilTheChainIsPressed) {
  auto* start = Ctl<QComboBox>(3, "CB_End1");
  auto* end = Ctl<QComboBox>(3, "CB_End2");
  ASSERT_EQ(start->count(), 14);
  start->setCurrentIndex(5);
  // The other list follows as long as the chain button is not pressed.
  EXPECT_EQ(end->currentIndex(), 5);
  Click("SB_Chain", 3);
  // With the chain pressed the lists are independent: the start stays at 5 while the end goes to
  // 2.
  end->setCurrentIndex(2);
  EXPECT_EQ(start->currentIndex(), 5);
  EXPECT_DOUBLE_EQ(Sub->Panels().GetStartMarkSize(), 3.0);
  auto* size = Ctl<QComboBox>(3, "CB_EndSize1");
  size->setEditText(QStringLiteral("3.5"));  // typed: the other end keeps its size
  EXPECT_DOUBLE_EQ(Sub->Panels().GetStartMarkSize(), 3.5);
  EXPECT_DOUBLE_EQ(Sub->Panels().GetEndMarkSize(), 3.0);
  size->setEditText(QStringLiteral("abc"));
  // Text that is not a number gives the default of 3.0, not the 3.5 typed before it.
  EXPECT_DOUBLE_EQ(Sub->Panels().GetStartMarkSize(), 3.0);
}

TEST_F(LinePanelsTest, TypedPointsGoToTheCommandAndOnlyWholeOnesToTheHistories) {
  int taken = 0;
  // Replaces the host's handler with a counter, so the test sees each hand-over without a drawing
  // command acting on the point.
  Sub->SB_Zz1Click = [&taken] { ++taken; };
  ASSERT_NE(Sub->PMH_Zz1, nullptr);
  const std::size_t before = Sub->PMH_Zz1->Captions().size();
  auto* x = Ctl<TRxCalcEdit>(4, "EB_Zz1X");
  auto* y = Ctl<TRxCalcEdit>(4, "EB_Zz1Y");
  // A zero coordinate makes the point incomplete for the history: (0, 25) goes to the command but
  // is not remembered, while (10, 25) is both.
  x->SetValue(0);
  y->SetValue(25);
  Key(y, Qt::Key_Return);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(W->Input.View, 1);
  EXPECT_EQ(Sub->PMH_Zz1->Captions().size(), before);
  x->SetValue(10);
  Key(y, Qt::Key_Return);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(Sub->PMH_Zz1->Captions().front(), "10, 25");

  Sub->Zz1EnableChange(false);
  // The whole first row is locked, its two edits, its button and its history button, while the
  // second row stays open.
  for (const char* name : {"EB_Zz1X", "EB_Zz1Y", "SB_Zz1", "SB_PMH_Zz1"}) EXPECT_FALSE(Ctl(4, name)->isEnabled()) << name;
  EXPECT_TRUE(Ctl(4, "EB_Zz2X")->isEnabled());
  Sub->Zz1EnableChange(true);
  EXPECT_TRUE(Ctl(4, "SB_Zz1")->isEnabled());
  Click("SB_Pos", 4);
  EXPECT_TRUE(Main->PointRelative);
}

TEST_F(LinePanelsTest, PointMarkerShapeSizeAndAngle) {
  auto* shape = Ctl<QComboBox>(6, "CB_DotPtn");
  shape->setCurrentIndex(3);
  EXPECT_EQ(QStringToSjis(shape->currentText()), "＋｜プラス");
  EXPECT_EQ(Main->DotMarkShape, 3);
  Type(Ctl(6, "EB_DotSize"), "4");
  EXPECT_DOUBLE_EQ(Main->DotMarkSize, 4);
  EXPECT_DOUBLE_EQ(Main->SavedDotSize, 4);
  // The size is kept in the drawing's input data as well as in the two fields of the main window.
  EXPECT_DOUBLE_EQ(W->InpData.DotSize, 4);
  Type(Ctl(6, "EB_DotSize"), "5000");
  // Sizes are limited to 1000, so 5000 is cut down to it.
  EXPECT_DOUBLE_EQ(Main->DotMarkSize, 1000);
  Type(Ctl(6, "CB_DotAngle"), "30");
  // The marker angle is kept in the same field as the fixed angle of the angle form, so a change
  // in one form's angle reaches the other's.
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 30);
  shape->setCurrentIndex(0);  // a dot has no size
  EXPECT_TRUE(Ctl(6, "EB_DotSize")->isHidden());
  EXPECT_TRUE(Ctl(6, "CB_DotAngle")->isHidden());
}

TEST_F(LinePanelsTest, LineKindsRestartTheLineCommandAndContinuousInputDropsItsChain) {
  Click("SB_LM3", 17);
  EXPECT_EQ(Main->OpeSubMode, 34);
  EXPECT_EQ(Main->OpeType, 4);
  // The button of the chosen variant is disabled to mark the choice; its neighbours stay enabled.
  EXPECT_FALSE(Main->FindModeButton("SB_Line_3")->isEnabled());
  EXPECT_TRUE(Main->FindModeButton("SB_Line_1")->isEnabled());

  auto* continuous = Ctl<TSCheckBox>(17, "SC_Line_CHB_Cnt");
  continuous->SetChecked(true);
  // SetChecked only changes the state here, so the handler is called by hand, as a click would do.
  continuous->OnClick(*continuous);
  EXPECT_TRUE(Main->ContinuousOn);
  // Sets up a chain in progress by hand: one stored point, a count that agrees with the list, and
  // a locked first row. Turning continuous input off has to undo these three together.
  Main->InputPoints.Append();
  Main->InputPointCount = 1;
  Sub->Zz1EnableChange(false);
  continuous->SetChecked(false);
  continuous->OnClick(*continuous);
  EXPECT_FALSE(Main->ContinuousOn);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(Main->InputPoints.Count(), 0);
  EXPECT_TRUE(Ctl(4, "EB_Zz1X")->isEnabled());

  int commits = 0;
  // A counter in place of the real commit shows that OK commits once and brings the step back to
  // 0.
  Sub->PMK_OC2_OkClick = [&commits] { ++commits; };
  Sub->Step = 1;
  Click("SC_Line_SB_Ok", 17);
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(LinePanelsTest, MeasuringDecimalsStopAtFifteenAndTheUnitIsKept) {
  auto* keta = Ctl<QSpinBox>(18, "GE_EB_Keta");
  keta->setValue(20);
  // The request for 20 is cut to 15, both in the host's value and in the decimals of the distance
  // edit.
  EXPECT_EQ(Sub->MeasureKeta, 15);
  EXPECT_EQ(Ctl<TRxCalcEdit>(18, "EB_MeasureDist")->DecimalPlaces(), 15);
  Ctl<QComboBox>(18, "CB_MeasureUnit")->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(Main->MeasureUnitFactor, 0.1);
  // A new form starts from the decimals kept.
  Sub->Panels().DetachMeasurePanel();
  // Qt destroys an object given to deleteLater only when this event is handled. Sending it now
  // makes sure the old form is gone before the new one is attached.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Sub->Panels().AttachMeasurePanel();
  EXPECT_EQ(Ctl<QSpinBox>(18, "GE_EB_Keta")->value(), 15);
}

// The pictures of the two lists face outwards at their end; the host keeps the choice
// for a form made again later.
TEST_F(LinePanelsTest, EndSymbolPicturesAndTheChoiceOutlivesTheForm) {
  auto* start = Ctl<QComboBox>(3, "CB_End1");
  auto* end = Ctl<QComboBox>(3, "CB_End2");
  // Symbol 0 has the same picture in both lists. Symbols 1 to 10 use pictures 11 to 20 at the
  // start and 1 to 10 at the end; symbols 11 to 13 use 24 to 26 and 21 to 23. Item 7, for example,
  // shows picture 17 at the start and 7 at the end.
  const int startPictures[] = {0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26};
  const int endPictures[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(start->itemData(i).toInt(), startPictures[i]) << i;
    EXPECT_EQ(end->itemData(i).toInt(), endPictures[i]) << i;
    EXPECT_EQ(start->itemIcon(i).isNull(), false) << i;
  }
  EXPECT_EQ(start->itemText(13), QStringLiteral(" 13."));
  // The chain is not pressed, so the end list goes to 7 as well; both are expected again in the
  // new form.
  start->setCurrentIndex(7);
  Ctl<QComboBox>(3, "CB_EndSize1")->setEditText(QStringLiteral("3.5"));
  Sub->Panels().FreeSubPanel(3);
  // Lets the freed form really go, so that the next call makes a new one, which can know the
  // choice only from the host.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(Sub->Panels().EnsureSubPanel(3), nullptr);
  EXPECT_EQ(Ctl<QComboBox>(3, "CB_End1")->currentIndex(), 7);
  EXPECT_EQ(Ctl<QComboBox>(3, "CB_End2")->currentIndex(), 7);
  EXPECT_DOUBLE_EQ(Sub->Panels().GetStartMarkSize(), 3.5);
}

// Where the focus goes after Enter in a row's Y edit, by the running command.
TEST_F(LinePanelsTest, TypedPointsMoveTheFocusByTheCommand) {
  // Qt reports focus only for widgets in the active window, so the main window is made active
  // before focus is checked.
  QApplication::setActiveWindow(Main.get());
  // The two rows are moved into the main window's input area and shown, because a hidden widget
  // cannot take the focus.
  Sub->Panels().LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Main->Pnl_SubInp2);
  for (const char* row : {"GE_pnl_Zz1", "GE_pnl_Zz2"}) Ctl(4, row)->show();
  // From the first row, types 4, 9 and 24 go on to the second, while 7, 8 and 11 return to the
  // first row's X for another point. From the second row, continuous input stays there for the
  // next end point; without it a new line begins in the first row.
  struct TCase {
    int Ope;
    bool EndRow, Continuous;
    const char* Next;
  } cases[] = {{4, false, false, "EB_Zz2X"}, {9, false, false, "EB_Zz2X"},  {24, false, false, "EB_Zz2X"},
               {7, false, false, "EB_Zz1X"}, {8, false, false, "EB_Zz1X"},  {11, false, false, "EB_Zz1X"},
               {4, true, true, "EB_Zz2X"},   {4, true, false, "EB_Zz1X"},   {24, true, true, "EB_Zz2X"}};
  for (const TCase& c : cases) {
    Main->OpeType = std::uint8_t(c.Ope);
    Main->ContinuousOn = c.Continuous;
    QWidget* y = Ctl(4, c.EndRow ? "EB_Zz2Y" : "EB_Zz1Y");
    y->setFocus();
    Key(y, Qt::Key_Return);
    EXPECT_TRUE(Ctl(4, c.Next)->hasFocus()) << c.Ope << (c.EndRow ? " end" : " start");
  }
  // The leader text's end row leaves the focus where it is.
  Main->OpeType = 9;
  Ctl(4, "EB_Zz2Y")->setFocus();
  Key(Ctl(4, "EB_Zz2Y"), Qt::Key_Return);
  EXPECT_TRUE(Ctl(4, "EB_Zz2Y")->hasFocus());
}

// The angle history opened from the point form (Tag 10) fills the marker angle; opened
// from the angle form (Tag 1) the fixed angle.
TEST_F(LinePanelsTest, TheAngleHistoryFillsTheEditOfTheFormThatOpenedIt) {
  ASSERT_NE(Sub->Histories().PMH_Kkd1, nullptr);
  // The two forms share this one history, so the entry can be picked from either.
  Sub->Histories().PMH_Kkd1->AddHistory("33");
  auto* dotAngle = Ctl<TShineSpeedButton>(6, "SB_PMHDotAngle");
  // The button passed in tells the history which form opened it; this has to come before the item
  // is chosen.
  Sub->SB_PMH_KKd1Click(dotAngle);
  // The item is handed to the handler directly, so the open menu is not needed and is closed.
  Sub->Histories().PMH_Kkd1->hide();
  QAction* item = Sub->Histories().PMH_Kkd1->actions().front();
  Sub->Histories().HistoryItemChosen(*Sub->Histories().PMH_Kkd1, *item);
  EXPECT_DOUBLE_EQ(ControlValue(Ctl(6, "CB_DotAngle")), 33);
  EXPECT_DOUBLE_EQ(Main->InputConstraints.FixedAngle, 33);
  // Opens the same history from the angle form; the same entry must now go to the fixed angle
  // combo.
  Sub->SB_PMH_KKd1Click(Ctl(2, "SB_PMH_Kkd1"));
  Sub->Histories().PMH_Kkd1->hide();
  Sub->Histories().HistoryItemChosen(*Sub->Histories().PMH_Kkd1, *Sub->Histories().PMH_Kkd1->actions().front());
  EXPECT_DOUBLE_EQ(ControlValue(Ctl(2, "GE_CB_KkdFix")), 33);
}

// The button wallpaper of the display settings tiles the panels' containers; without
// the picture they have no background.
TEST_F(LinePanelsTest, TheWallpaperTilesThePanelsWhileItsPictureIsThere) {
  // One plain colour throughout, so a single pixel is enough to recognise the picture in the
  // brush.
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(200, 10, 10));
  ASSERT_TRUE(tile.save(QString::fromStdString(Files.Os("wall.png"))));
  // The settings are shared by the whole program, so they are copied here and put back at the end.
  const TScreenSettings saved = ScreenSettings;
  ScreenSettings.ButtonWallpaperShown = true;
  ScreenSettings.ButtonWallpaperFile = Files.Path("wall.png");
  Sub->Panels().ApplyPanelSkins();
  for (const auto& box : {std::pair<int, const char*>{1, "GE_Pnl_Dist"}, {4, "GE_pnl_Zz2"}, {6, "PnlCom_Dot"}}) {
    QWidget* w = Ctl(box.first, box.second);
    EXPECT_TRUE(w->autoFillBackground()) << box.second;
    // The picture is read back from the texture of the palette's window brush, which Qt repeats
    // over the background.
    EXPECT_EQ(w->palette().brush(QPalette::Window).textureImage().pixelColor(1, 1), QColor(200, 10, 10)) << box.second;
  }
  // The wallpaper stays switched on and only its file is missing, so the background must go
  // because of the file alone.
  ScreenSettings.ButtonWallpaperFile = Files.Path("none.png");
  Sub->Panels().ApplyPanelSkins();
  EXPECT_FALSE(Ctl(1, "GE_Pnl_Dist")->autoFillBackground());
  ScreenSettings = saved;
}

}  // namespace
