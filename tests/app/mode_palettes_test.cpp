// The drag-out palettes driven with real mouse events: hold a mode button, move over the
// palette, release.
#include <QScreen>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/main/mode_palettes.h"
#include "components/controls/shine_speed_button.h"

using kvtest::TAppTest;

class ModePalettesTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Probe.OnInit = [this](TQopeItem&) {
      ++Starts;
      SubModeAtStart = Main->OpeSubMode;
      PresetAtStart = Main->SubModePreset;
    };
  }
  // Press, wait for the palette, move to (X, Y) on the button, release there.
  void DragOut(TShineSpeedButton* Button, int X, int Y) {
    QTest::mousePress(Button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The hold opens the palette from a timer: on a busy machine it may fire late.
    ASSERT_TRUE(WaitUntil([this] { return PaletteShown(); }));
    QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), Button->mapToGlobal(QPointF(X, Y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Button, &move);
    QTest::mouseRelease(Button, Qt::LeftButton, Qt::NoModifier, QPoint(X, Y));
  }
  bool PaletteShown() const {
    for (TFCad_DDForm* form : Main->DDForms)
      if (form != nullptr && form->isVisible()) return true;
    return false;
  }
  TFCadMDI* W = nullptr;
  TQopeItem Probe;
  int Starts = 0;
  int SubModeAtStart = -1, PresetAtStart = -1;
};

TEST_F(ModePalettesTest, HoldingMoveAndReleaseChoosesTheVariantAndStartsTheCommand) {
  W->OpeItems[4] = &Probe;
  TShineSpeedButton* line = Main->FindModeButton("SB_Mode01");
  DragOut(line, 50, 80);
  TFCad_DDForm* palette = Main->DDForms[7];
  EXPECT_TRUE(palette->Buttons[2]->Down());  // SB_Line_3, " 円→円"
  EXPECT_EQ(palette->Buttons[2]->objectName().toStdString(), "SB_Line_3");
  EXPECT_FALSE(palette->Buttons[2]->isEnabled());
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(Main->OpeSubMode, 34);
  EXPECT_EQ(Main->OpeType, 4);
  EXPECT_EQ(Starts, 1);
  EXPECT_EQ(SubModeAtStart, 34);
  EXPECT_EQ(PresetAtStart, 1);  // 2 lowered by the button's click

  // Y = 193 lies between two bands: the choice stays.
  DragOut(line, 50, 193);
  EXPECT_TRUE(palette->Buttons[2]->Down());
  EXPECT_EQ(Main->OpeSubMode, 34);
  // X outside 20..100 changes nothing either.
  DragOut(line, 110, 30);
  EXPECT_TRUE(palette->Buttons[2]->Down());

  // A short click re-applies the variant that is down.
  Main->OpeSubMode = 0;
  Starts = 0;
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(Starts, 1);
  EXPECT_EQ(SubModeAtStart, 34);
  EXPECT_EQ(PresetAtStart, 1);
  W->OpeItems[4] = FCadSub->Item(4);
}

TEST_F(ModePalettesTest, TheMeasurePaletteSetsTheMeasureKindOnly) {
  Main->OpeSubMode = 7;
  DragOut(Main->FindModeButton("SB_Mode52"), 50, 60);  // row 1: angle
  EXPECT_EQ(Main->MeasureKind, 2);
  EXPECT_EQ(Main->OpeSubMode, 7);
  EXPECT_EQ(Main->OpeType, 37);
}

TEST_F(ModePalettesTest, TheFirstSelectionVariantMeansFreeForTheEditButtons) {
  TShineSpeedButton* del = Main->FindModeButton("SB_Mode22");
  DragOut(del, 50, 55);  // row 1: lines
  EXPECT_EQ(Main->OpeSubMode, 2);
  DragOut(del, 50, 20);  // row 0: free
  EXPECT_EQ(Main->OpeSubMode, 1);
  EXPECT_EQ(Main->PaletteButtonTag, 22);
}

TEST_F(ModePalettesTest, APalettePastTheScreenBottomMovesUpAndItsBandsFollow) {
  TShineSpeedButton* line = Main->FindModeButton("SB_Mode01");
  const int screenHeight = line->screen()->geometry().height();
  // The main window low on the screen, so the palette's bottom passes the screen's.
  const int topBefore = line->mapToGlobal(QPoint(0, 0)).y();
  Main->move(Main->x(), screenHeight - line->mapTo(Main.get(), QPoint(0, 0)).y() - 60);
  ASSERT_TRUE(WaitUntil([&] { return line->mapToGlobal(QPoint(0, 0)).y() != topBefore; }));
  TFCad_DDForm* palette = Main->DDForms[7];
  const int buttonTop = line->mapToGlobal(QPoint(0, 0)).y();
  ASSERT_GT(buttonTop + 12 + palette->height(), screenHeight);

  QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return palette->isVisible(); }));
  EXPECT_EQ(palette->y() + palette->height(), screenHeight);
  EXPECT_EQ(Main->PaletteShiftY, screenHeight - (buttonTop + 12 + palette->height()));
  // The middle of row 3 as it is seen now, in the button's coordinates.
  const int y = palette->y() + 79 + 12 - buttonTop;
  QMouseEvent move(QEvent::MouseMove, QPointF(50, y), line->mapToGlobal(QPointF(50, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(line, &move);
  QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(50, y));
  EXPECT_TRUE(palette->Buttons[3]->Down());
  EXPECT_EQ(Main->OpeSubMode, 35);
}

TEST(PaletteBands, RowsByTheirBands) {
  struct Case {
    int Y, Row;
  } cases[] = {{14, -1}, {15, 0}, {41, 0}, {42, 1}, {80, 2}, {192, 6}, {193, -1}, {194, -1}, {195, 7}, {221, 7}, {222, -1}};
  for (const Case& c : cases) EXPECT_EQ(PaletteRowAt(c.Y), c.Row) << c.Y;
  std::int32_t shift = 1;
  EXPECT_EQ(KeepPaletteOnScreen(100, 155, 1000, shift), 100);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(KeepPaletteOnScreen(900, 155, 1000, shift), 845);
  EXPECT_EQ(shift, -55);
}
