// A fixed-radius circle placed at a typed centre at once, and the hatch command's
// boundary: its prompt says how to close it, Esc drops it (and a second Esc leaves the
// command), and an undo under it leaves no boundary segment on the screen.
#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"

namespace {

class TypedCircleAndHatchTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
    QApplication::setActiveWindow(Main.get());
    Main->SnapMask = SnapBit(cStEP);
  }
  void TypeKeys(const char* XName, const char* X, const char* YName, const char* Y) {
    for (const auto& [name, value] : {std::pair<const char*, const char*>{XName, X}, {YName, Y}}) {
      auto* e = dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(4, name));
      ASSERT_NE(e, nullptr) << name;
      QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
      QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(e, QString::fromLatin1(value));
      QTest::keyClick(e, Qt::Key_Return);
    }
  }
  void Rectangle() {
    AddLine(-10, 0, 110, 0);
    AddLine(100, -10, 100, 60);
    AddLine(110, 50, -10, 50);
    AddLine(0, 60, 0, -10);
    W->OpeUndo.Save();
    W->DrawArea->Repaint();
  }
  // The drawing as a repaint shows it, the first two lines' neighbourhood (where a
  // picked boundary lies over them), without the command's preview.
  QImage Screen() {
    W->SetXorPreview(1, 0);
    W->DrawArea->Repaint();
    const QPoint a = PixelOf(-5, 55), b = PixelOf(105, -5);
    QImage shot = BackBuffer().copy(QRect(a, b));
    W->SetXorPreview(1, 1);
    return shot;
  }
  // The pixels in which two screens differ, but for the grid's dots (a dot may round to
  // its neighbouring pixel from one repaint to the next).
  static int Differing(const QImage& A, const QImage& B) {
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
      for (int x = 0; x < A.width(); ++x) {
        const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
        if (a == b || a == GridDot || b == GridDot) continue;
        ++n;
      }
    return n;
  }
  static constexpr QRgb GridDot = 0xffffffdd;
};

TEST_F(TypedCircleAndHatchTest, AFixedRadiusCircleIsPlacedAtItsTypedCentreAtOnce) {
  StartMode("SB_Mode03", 5);
  ASSERT_EQ(Main->OpeType, 7);
  SetControlValue(Sub->PanelControl(11, "SI_Arc_EB_R"), 12);
  dynamic_cast<TRxSwitch*>(Sub->PanelControl(11, "SI_Arc_SW_R"))->SetStateOn(true);
  const std::int32_t undo0 = UndoSteps();
  TypeKeys("EB_Zz1X", "30", "EB_Zz1Y", "40");
  ASSERT_EQ(W->Elements.Count(), 1);
  const TCadRec& c = W->Elements[1];
  EXPECT_EQ(c.Kind, CadKind::Circle);
  EXPECT_NEAR(c.CX, 30, 1e-9);
  EXPECT_NEAR(c.CY, 40, 1e-9);
  EXPECT_NEAR(c.R, 12, 1e-9);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(Sub->Step, 0);
  // The next typed centre places the next one.
  TypeKeys("EB_Zz1X", "60", "EB_Zz1Y", "40");
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(W->Elements[2].CX, 60, 1e-9);
}

TEST_F(TypedCircleAndHatchTest, EscDropsAPickedBoundaryAndAnUndoLeavesNoSegment) {
  Rectangle();
  StartMode("SB_Mode50");
  ASSERT_EQ(Main->OpeType, 33);
  EXPECT_TRUE(StatusShows(1, "最初の要素をもう一度指示"));
  const QImage clean = Screen();
  MouseClickAt(PixelOf(50, 0));
  MouseClickAt(PixelOf(100, 25));
  ASSERT_EQ(Main->HcCount, 2);
  EXPECT_GT(Differing(Screen(), clean), 50);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->HcCount, 0);
  EXPECT_EQ(Main->OpeType, 33);  // the boundary went, the command stays
  EXPECT_EQ(Sub->Step, 100);
  EXPECT_EQ(Differing(Screen(), clean), 0);
  // A closed and confirmed boundary goes the same way.
  for (const TPoint2D& p : {TPoint2D{50, 0}, TPoint2D{100, 25}, TPoint2D{50, 50}, TPoint2D{0, 25}, TPoint2D{60, 0}})
    MouseClickAt(PixelOf(p.X, p.Y));
  auto* ok = Sub->PanelControl(10, "SC_HC_Ok");
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(Sub->Step, 101);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->HcCount, 0);
  EXPECT_EQ(Sub->Step, 100);
  EXPECT_FALSE(ok->isEnabled());
  // An undo with a boundary picked: the drawing goes back, no boundary stays drawn.
  MouseClickAt(PixelOf(50, 0));
  MouseClickAt(PixelOf(100, 25));
  ASSERT_EQ(Main->HcCount, 2);
  const std::int32_t count = W->Elements.Count();
  const QImage picked = Screen();
  Main->SB_UndoClick();
  EXPECT_EQ(Main->HcCount, 0);
  EXPECT_LT(W->Elements.Count(), count);
  Main->SB_RedoClick();
  EXPECT_EQ(W->Elements.Count(), count);
  // The screen is the drawing's own: as it shows once the command has ended.
  const QImage after = Screen();
  EXPECT_GT(Differing(picked, after), 50);
  // With nothing picked Esc leaves the command.
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(Differing(Screen(), after), 0);
}

}  // namespace
