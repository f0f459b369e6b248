// Start and end points typed on the point-entry panel, in the real main window: what
// each drawing command does with them in each step, absolute and relative entry, the
// histories of typed points and the refusals.
#include <QAction>

#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/shape_panels.h"
#include "app/window/main_link.h"
#include "app/commands/work/numeric_point_entry.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

namespace {

class NumericPointEntryTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterShapePanels();
    W->Areas.resize(2);
    W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1;
    // Area 1 at 1/100 with its origin at (20, 10) on the sheet.
    TCadCutArea& a = W->Areas[1];
    a.Scale = 1, a.ScaleDen = 100, a.OrgX = 20, a.OrgY = 10, a.Width = 100, a.Height = 100, a.Visible = true;
  }
  TRxCalcEdit* Edit(const char* Name) {
    auto* e = dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(4, Name));
    EXPECT_NE(e, nullptr) << Name;
    return e;
  }
  void Type(bool StartRow, double X, double Y) {
    Edit(StartRow ? "EB_Zz1X" : "EB_Zz2X")->SetValue(X);
    Edit(StartRow ? "EB_Zz1Y" : "EB_Zz2Y")->SetValue(Y);
    StartRow ? Sub->SB_Zz1Click() : Sub->SB_Zz2Click();
  }
  // Real keys: the value typed into the X edit, Enter, the Y value, Enter.
  void TypeKeys(bool StartRow, const char* X, const char* Y) {
    for (const auto& part : {std::pair<const char*, const char*>{StartRow ? "EB_Zz1X" : "EB_Zz2X", X},
                             std::pair<const char*, const char*>{StartRow ? "EB_Zz1Y" : "EB_Zz2Y", Y}}) {
      TRxCalcEdit* e = Edit(part.first);
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(part.second));
      QTest::keyClick(e, Qt::Key_Return);
    }
  }
  void Choose(THisPopupMenu* Popup, const char* Caption) {
    ASSERT_NE(Popup, nullptr);
    QAction* item = Popup->addAction(SjisToQString(Caption));
    item->trigger();
    Popup->removeAction(item);
    delete item;
  }
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
};

TEST_F(NumericPointEntryTest, EnterInTheYEditsDrawsALineAndRemembersThePoints) {
  StartMode("SB_Mode01");
  TypeKeys(true, "12.5", "-3");
  ASSERT_EQ(Sub->Step, 1);
  TypeKeys(false, "7", "7");
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).X1, 12.5);
  EXPECT_EQ(El(1).Y1, -3.0);
  EXPECT_EQ(El(1).X2, 7.0);
  EXPECT_EQ(El(1).Y2, 7.0);
  EXPECT_EQ(Sub->Step, 0);
  // The pair in its shortest form, newest first, in the start points' file.
  EXPECT_EQ(Sub->PMH_Zz1->Captions().front(), "12.5, -3");
  EXPECT_EQ(Sub->PMH_Zz2->Captions().front(), "7, 7");
  EXPECT_EQ(Sub->PMH_Zz1->HisIniFile(), SettingsDir + "His_Zz1.ini");
  const TIniFile saved(Sub->PMH_Zz1->HisIniFile());
  EXPECT_EQ(saved.ReadString("PMH_Zz1", "0", ""), "12.5, -3");
}

// A coordinate that is no number or lies beyond the drawing's limits is told and makes
// no element; the old value of the edit is never taken in its place.
TEST_F(NumericPointEntryTest, ACoordinateThatIsNoNumberOrBeyondTheLimitsMakesNothing) {
  StartMode("SB_Mode01");
  for (const char* bad : {"1e308", "-1e308", "1e20", "NaN", "inf", "abc", "1e400"}) {
    SCOPED_TRACE(bad);
    for (bool inX : {true, false}) {
      ResetMessageBoxTestState();
      TypeKeys(true, "10", "20");
      ASSERT_EQ(Sub->Step, 1);
      TypeKeys(false, inX ? bad : "30", inX ? "40" : bad);
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "座標には -1E15 から 1E15 までの数値を入力してください");
      EXPECT_EQ(W->Elements.Count(), 0);
      EXPECT_EQ(Sub->Step, 1);
      StartMode("SB_Mode01");
    }
  }
  ResetMessageBoxTestState();
  TypeKeys(true, "10", "20");
  TypeKeys(false, "1e3", "-40");
  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).X2, 1000.0);
}

TEST_F(NumericPointEntryTest, TypedLinesInTheWriteAreasUnits) {
  struct TCase {
    const char* Name;
    std::int32_t Area;
    bool Relative;
    TPoint2D Start, End;
    TLine2D WantRecord;  // in the area's coordinates
  };
  const TCase cases[] = {
      {"absolute at 1/100 from the area origin", 1, false, {0, 0}, {100, 50}, {{0, 0}, {1, 0.5}}},
      {"relative: the end is added to the start", 0, true, {10, 10}, {5, -5}, {{10, 10}, {15, 5}}},
  };
  StartMode("SB_Mode01");
  for (const TCase& c : cases) {
    W->WriteArea = c.Area;
    Main->PointRelative = c.Relative;
    const std::int32_t undo = UndoSteps();
    Type(true, c.Start.X, c.Start.Y);
    Type(false, c.End.X, c.End.Y);
    ASSERT_EQ(Sub->Step, 0) << c.Name;
    const TCadRec& r = W->Elements.Last();
    EXPECT_EQ(r.Attr.ParentNo, c.Area) << c.Name;
    EXPECT_NEAR(r.X1, c.WantRecord.P1.X, 1e-12) << c.Name;
    EXPECT_NEAR(r.Y1, c.WantRecord.P1.Y, 1e-12) << c.Name;
    EXPECT_NEAR(r.X2, c.WantRecord.P2.X, 1e-12) << c.Name;
    EXPECT_NEAR(r.Y2, c.WantRecord.P2.Y, 1e-12) << c.Name;
    EXPECT_EQ(UndoSteps(), undo + 1) << c.Name;
  }
}

TEST_F(NumericPointEntryTest, AZeroEndBeepsAndAStartTypedInStepOneMovesTheFirstPoint) {
  StartMode("SB_Mode01");
  Move(60, 60);
  Type(true, 10, 10);
  const std::size_t beeps = Beeps();
  Type(false, 10, 10);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(W->Elements.Count(), 0);
  // Typed again in step 1: the first point moves and the band still follows the mouse.
  Type(true, 30, 40);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Sub->Work.BasePoint.X, 30.0);
  EXPECT_EQ(Sub->PreviewShape.V1, 30.0);
  EXPECT_NEAR(Sub->PreviewShape.V4, 60.0, 1e-9);
  Type(false, 31, 41);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).X1, 30.0);
  EXPECT_EQ(El(1).Y2, 41.0);
  // A text that is no number changes nothing.
  Edit("EB_Zz1X")->setText(QStringLiteral("abc"));
  Sub->SB_Zz1Click();
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(W->Elements.Count(), 1);
}

TEST_F(NumericPointEntryTest, AFixedSizeRectangleIsPlacedByItsBasePointAtTheTypedPoint) {
  StartMode("SB_Mode02");
  ASSERT_EQ(Main->OpeType, 6);
  auto* size = dynamic_cast<TRxSwitch*>(Sub->PanelControl(7, "SI_Rect_SW_Size"));
  ASSERT_NE(size, nullptr);
  size->SetStateOn(true);
  dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(7, "SI_Size_EB_X"))->SetValue(10);
  dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(7, "SI_Size_EB_Y"))->SetValue(6);
  W->InpData.RectBase = 5;
  Move(-40, -40);  // the mouse elsewhere: the typed point places it
  Type(true, 20, 30);
  ASSERT_GE(W->Elements.Count(), 1);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (std::int32_t i = 1; i <= W->Elements.Count(); ++i) {
    const TCadRec& r = El(i);
    const double xs[] = {r.X1, r.X2, r.X}, ys[] = {r.Y1, r.Y2, r.Y};
    for (int k = r.Kind == CadKind::Vertex ? 2 : 0; k < (r.Kind == CadKind::Vertex ? 3 : 2); ++k) {
      minX = std::min(minX, xs[k]), maxX = std::max(maxX, xs[k]);
      minY = std::min(minY, ys[k]), maxY = std::max(maxY, ys[k]);
    }
  }
  EXPECT_NEAR(minX, 15, 1e-9);
  EXPECT_NEAR(maxX, 25, 1e-9);
  EXPECT_NEAR(minY, 27, 1e-9);
  EXPECT_NEAR(maxY, 33, 1e-9);
  EXPECT_EQ(Sub->Step, 0);

  // With the switch off the typed point is the first corner and the second is waited for.
  size->SetStateOn(false);
  const std::int32_t before = W->Elements.Count();
  Type(true, 0, 0);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(W->Elements.Count(), before);
  Type(false, 10, 5);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_GT(W->Elements.Count(), before);
}

TEST_F(NumericPointEntryTest, HistoryItemsEnterTheirPoints) {
  StartMode("SB_Mode01");
  Choose(Sub->PMH_Zz1, "12.5, -3");
  EXPECT_EQ(Edit("EB_Zz1X")->Value(), 12.5);
  EXPECT_EQ(Edit("EB_Zz1Y")->Value(), -3.0);
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_EQ(Sub->Work.BasePoint.Y, -3.0);
  Choose(Sub->PMH_Zz2, "&7");
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).X2, 7.0);
  EXPECT_EQ(El(1).Y2, 7.0);

  // A caption that is no number is reported; the edits keep their values, nothing is
  // entered.
  ResetMessageBoxTestState();
  PushQueuedMessageBoxAnswer(mrOk);
  Choose(Sub->PMH_Zz1, "1, x");
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Edit("EB_Zz1X")->Value(), 12.5);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(NumericPointEntryTest, TheEndButtonDoesNothingOutsideItsFourCommands) {
  struct TCase {
    const char* Name;
    const char* Button;  // nullptr: the operation is set without its command
    int Ope;
  };
  const TCase cases[] = {{"circle", "SB_Mode03", 7}, {"point", "SB_Mode06", 11}, {"text", nullptr, 8},
                         {"area add", nullptr, 21}};
  for (const TCase& c : cases) {
    StartMode("SB_Mode01");
    if (c.Button) StartMode(c.Button);
    else Main->OpeType = c.Ope;
    ASSERT_EQ(Main->OpeType, c.Ope) << c.Name;
    Sub->Step = 1;
    const std::int32_t count = W->Elements.Count(), undo = UndoSteps();
    Type(false, 50, 50);
    EXPECT_EQ(W->Elements.Count(), count) << c.Name;
    EXPECT_EQ(UndoSteps(), undo) << c.Name;
    EXPECT_EQ(Sub->Step, 1) << c.Name;
    Sub->Step = 0;
  }
}

TEST_F(NumericPointEntryTest, PointsAndCirclesTakeTypedStartPoints) {
  StartMode("SB_Mode06");
  Type(true, 4, 5);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).Kind, CadKind::Point);
  EXPECT_EQ(El(1).X, 4.0);
  EXPECT_EQ(El(1).Y, 5.0);
  EXPECT_EQ(Edit("EB_Zz1X")->Value(), 0.0);

  StartMode("SB_Mode03");
  Type(true, 8, 9);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Sub->Work.BasePoint.X, 8.0);
  Type(true, 1, 2);  // moves the centre
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(Sub->Work.BasePoint.Y, 2.0);

  // The text commands hand a typed point to their placing routine.
  int handed = 0;
  Sub->PointEntry().TypedTextPointHook = [&handed](int Ope, const TPoint2D& P, bool End) {
    EXPECT_EQ(Ope, 10);
    EXPECT_EQ(P.X, 3.0);
    EXPECT_FALSE(End);
    ++handed;
  };
  Main->OpeType = 10;
  Type(true, 3, 4);
  EXPECT_EQ(handed, 1);
}

TEST_F(NumericPointEntryTest, TypedDoubleLineSegmentsChainAndJoin) {
  StartMode("SB_Mode30");
  Main->ContinuousOn = true;
  Type(true, 0, 0);
  Type(false, 100, 0);
  ASSERT_EQ(W->Elements.Count(), 3);
  // In a run the next start is the last end: the start row shows it, the end row is 0.
  EXPECT_EQ(Edit("EB_Zz1X")->Value(), 100.0);
  EXPECT_EQ(Edit("EB_Zz2X")->Value(), 0.0);
  Main->PointRelative = true;
  Type(false, 0, 100);
  ASSERT_EQ(W->Elements.Count(), 6);
  EXPECT_NEAR(El(2).X2, 105, 1e-9);
  EXPECT_NEAR(El(5).Y1, -5, 1e-9);
  EXPECT_NEAR(El(4).Y2, 100, 1e-9);
}

TEST_F(NumericPointEntryTest, FunctionKeysInThePositionEditsToggleTheSwitches) {
  StartMode("SB_Mode01");
  QWidget* pos = Sub->PanelControl(0, "SI_Select2_EB_PosX");
  ASSERT_NE(pos, nullptr);
  auto* fixed = dynamic_cast<TRxSwitch*>(Sub->PanelControl(2, "GE_SW_KkdFix"));
  auto* step = dynamic_cast<TRxSwitch*>(Sub->PanelControl(2, "GE_SW_SnapAng"));
  ASSERT_TRUE(fixed && step);
  ASSERT_TRUE(fixed->isVisible() && step->isVisible());
  const bool stepWas = step->StateOn();
  QTest::keyClick(pos, Qt::Key_F4);
  EXPECT_NE(step->StateOn(), stepWas);
  QTest::keyClick(pos, Qt::Key_F3);
  EXPECT_TRUE(fixed->StateOn());
  // With the fixed angle on, F4 is taken but changes nothing.
  const bool stepNow = step->StateOn();
  QTest::keyClick(pos, Qt::Key_F4);
  EXPECT_EQ(step->StateOn(), stepNow);

  StartMode("SB_Mode02");
  auto* size = dynamic_cast<TRxSwitch*>(Sub->PanelControl(7, "SI_Rect_SW_Size"));
  ASSERT_NE(size, nullptr);
  const bool sizeWas = size->StateOn();
  QTest::keyClick(pos, Qt::Key_F2);
  EXPECT_NE(size->StateOn(), sizeWas);
}

}  // namespace
