// The parameter dialogs and small windows, worked by real events through their
// launchers: what each returns for each button, the live recalculations, the checks
// that keep a dialog open, and texts that are no number.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/cad_progress.h"
#include "app/dialogs/flat_progress_bar.h"
#include "app/dialogs/params/compass_dialog.h"
#include "app/dialogs/params/grid_dialog.h"
#include "app/dialogs/params/param_dialogs.h"
#include "app/dialogs/params/small_dialogs.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_up_down.h"
#include "components/controls/sa_num_edit.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {

// Runs Action on the modal dialog of type T once the launcher shows it.
template <class T>
void WhenShown(std::function<void(T&)> Action) {
  // The zero timer fires once an event loop runs, which is the modal dialog's own loop. WhenShown
  // must therefore be called before the launcher, and each call serves one dialog. Action is
  // captured by value because it runs after this function has returned.
  QTimer::singleShot(0, qApp, [Action] {
    auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    Action(*d);
  });
}

// A click on a radio button's indicator.
void ClickRadio(QRadioButton* Button) { QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2)); }

// Sends real key events, so the edit's key filter and change handlers run as they do for a user.
// In a QLineEdit the old text is selected first, so that the keys replace it.
void Type(QWidget* Edit, const char* Text) {
  Edit->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(Edit)) line->selectAll();
  QTest::keyClicks(Edit, QString::fromUtf8(Text));
}

// The launchers find their dialogs through a global table of factories, filled before each test
// and emptied afterwards. The recorded message boxes are global too and are reset on both sides,
// so tests can count them from zero.
class ParamDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallParamDialogs();
    ResetMessageBoxTestState();
  }
  void TearDown() override {
    ParamDialogFactories() = TParamDialogFactories{};
    ResetMessageBoxTestState();
  }
};

// Runs the launcher three times on the same variables, so each dialog opens with what the one
// before returned. The result tells the closing button: 1 for OK, 6 for copy, 2 for Esc.
TEST_F(ParamDialogsTest, RotateReturnsTheModeAndTheAngleTypedBefore) {
  std::uint8_t mode = 1;
  double angle = 30;
  std::int32_t count = 1;
  WhenShown<TFDlgRot>([](TFDlgRot& D) {
    EXPECT_TRUE(D.EB_Deg->isEnabled());
    ClickRadio(D.RB_0[2]);  // "左右反転"
    // Mirroring needs no angle, so the edit and its label are switched off.
    EXPECT_FALSE(D.EB_Deg->isEnabled());
    EXPECT_FALSE(D.LB_01a->isEnabled());
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  EXPECT_EQ(ExecRotateDialog(mode, angle, count), 1);
  EXPECT_EQ(mode, 2);
  // The angle comes back unchanged even though its edit was disabled on OK.
  EXPECT_DOUBLE_EQ(angle, 30);

  WhenShown<TFDlgRot>([](TFDlgRot& D) {
    EXPECT_TRUE(D.RB_0[2]->isChecked());
    ClickRadio(D.RB_0[1]);
    Type(D.EB_Deg, "-12.5");
    // The count is a whole number, so 2.5 is rounded to 3.
    Type(D.EB_CopySu, "2.5");
    QTest::mouseClick(D.SB_Copy, Qt::LeftButton);
  });
  EXPECT_EQ(ExecRotateDialog(mode, angle, count), 6);
  EXPECT_EQ(mode, 1);
  EXPECT_DOUBLE_EQ(angle, -12.5);
  EXPECT_EQ(count, 3);

  WhenShown<TFDlgRot>([](TFDlgRot& D) {
    Type(D.EB_Deg, "99");
    QTest::keyClick(&D, Qt::Key_Escape);
  });
  EXPECT_EQ(ExecRotateDialog(mode, angle, count), 2);
  // Esc drops the typed 99, and the caller keeps the angle of the second run.
  EXPECT_DOUBLE_EQ(angle, -12.5);
}

// Halves round up, so 2.5 gives 3 while 2.49 gives 2, and the result is held to 1..999. Texts that
// are no finite number, such as "-", "1e999" and "NaN", end as 1 here.
TEST_F(ParamDialogsTest, TheRepeatCountStaysWithinItsLimits) {
  TFDlgMove d;
  struct TCase {
    const char* Typed;
    int Count;
  } cases[] = {{"2.5", 3}, {"2.49", 2}, {"0", 1}, {"5000", 999}, {"-", 1}, {"", 1}, {"1e999", 1}, {"NaN", 1}};
  for (const TCase& c : cases) {
    // Put back to 1 before each case, so that no count carries over from the one before.
    d.SetCopyCount(1);
    d.EB_CopySu->setText(QString::fromLatin1(c.Typed));
    EXPECT_EQ(d.CopyCount(), c.Count) << c.Typed;
  }
  d.SetCopyCount(7);
  d.UD_Kaisu->SetPosition(12);
  // The arrows and the edit are kept in step both ways: a click copies the position into the edit,
  // and typing moves the position.
  d.UD_KaisuClick();
  EXPECT_EQ(d.CopyCount(), 12);
  Type(d.EB_CopySu, "40");
  EXPECT_EQ(d.UD_Kaisu->Position(), 40);
}

// Offsets and distance with angle describe the same move. Leaving an edit of one pair recalculates
// the other, so the order of typing and focus changes matters in this test.
TEST_F(ParamDialogsTest, MoveWorksOutTheOtherPairWhenOneIsLeft) {
  double dx = 0, dy = 0, dist = 0, angle = 0;
  std::int32_t count = 1;
  WhenShown<TFDlgMove>([](TFDlgMove& D) {
    // Focus changes reach the edits only in the active window, and the recalculation depends on
    // them.
    QApplication::setActiveWindow(&D);
    Type(D.EB_MovX, "30");
    Type(D.EB_MovY, "40");
    D.EB_MovDist->setFocus();  // leaving Y
    EXPECT_DOUBLE_EQ(D.EB_MovDist->Value(), 50);
    // 30 and 40 give the distance 50, and the angle is atan2(40, 30), about 53.13 degrees.
    EXPECT_NEAR(D.EB_MovDeg->Value(), 53.1301023542, 1e-8);
    Type(D.EB_MovDist, "10");
    Type(D.EB_MovDeg, "90");
    D.EB_MovX->setFocus();  // leaving the angle
    // A distance of 10 at 90 degrees is (0, 10). The cosine of 90 degrees is not exactly zero in
    // floating point, so X is compared with a tolerance.
    EXPECT_NEAR(D.EB_MovX->Value(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(D.EB_MovY->Value(), 10);
    Type(D.EB_MovX, "-");  // no number: the last value stays
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  EXPECT_EQ(ExecMoveDialog(dx, dy, dist, angle, count), 1);
  EXPECT_NEAR(dx, 0, 1e-9);
  EXPECT_DOUBLE_EQ(dy, 10);
  EXPECT_DOUBLE_EQ(dist, 10);
  EXPECT_DOUBLE_EQ(angle, 90);
  EXPECT_EQ(ShownMessageBoxes().size(), 0u);

  // (0, 0) has no direction: 0.
  TFDlgMove d;
  // Distance 5 and angle 45 are set on purpose, so that the test can see both overwritten with 0.
  d.SetParams(0, 0, 5, 45, 1);
  d.EB_MovXYExit();
  EXPECT_DOUBLE_EQ(d.EB_MovDeg->Value(), 0);
  EXPECT_DOUBLE_EQ(d.EB_MovDist->Value(), 0);
}

// The edits show percent while the caller holds factors: 0.5 appears as 50, and a typed 150 comes
// back as 1.5. The mode decides whether the common ratio or the separate X and Y ratios can be
// edited.
TEST_F(ParamDialogsTest, ScaleShowsPercentAndReturnsFactors) {
  std::uint8_t mode = 1;
  double ratio = 1, x = 0.5, y = 2;
  std::int32_t count = 1;
  WhenShown<TFDlgRatio>([](TFDlgRatio& D) {
    EXPECT_DOUBLE_EQ(D.EB_XRatio->Value(), 50);
    EXPECT_FALSE(D.EB_XRatio->isEnabled());
    EXPECT_FALSE(D.EB_YRatio->isEnabled());
    EXPECT_TRUE(D.EB_Ratio->isEnabled());
    Type(D.EB_Ratio, "150");
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  EXPECT_EQ(ExecScaleDialog(mode, ratio, x, y, count), 1);
  EXPECT_EQ(mode, 1);
  EXPECT_DOUBLE_EQ(ratio, 1.5);
  EXPECT_DOUBLE_EQ(x, 0.5);  // disabled, still returned
  EXPECT_DOUBLE_EQ(y, 2);

  WhenShown<TFDlgRatio>([](TFDlgRatio& D) {
    // Mode 2 swaps which edits are enabled, so the Y ratio can now be typed: 25 returns 0.25.
    ClickRadio(D.RB_02);
    EXPECT_TRUE(D.EB_XRatio->isEnabled());
    EXPECT_FALSE(D.EB_Ratio->isEnabled());
    Type(D.EB_YRatio, "25");
    QTest::mouseClick(D.SB_Ok, Qt::LeftButton);
  });
  EXPECT_EQ(ExecScaleDialog(mode, ratio, x, y, count), 1);
  EXPECT_EQ(mode, 2);
  EXPECT_DOUBLE_EQ(y, 0.25);
}

// The dial's centre is (50, 50), and angles run counter-clockwise from the right although pixel Y
// grows downwards. A click at (71, 29) is 21 to the right and 21 up, hence 45 degrees, while (50,
// 80) lies straight below and gives -90.
TEST_F(ParamDialogsTest, CompassDialTakesClicksAndTheSizeIsChecked) {
  TFCad_Compass d;
  d.SetCompassData(1, 15, 90);
  struct TClick {
    int X, Y;
    double Angle;
  } clicks[] = {{50, 80, -90}, {80, 50, 0}, {50, 20, 90}, {20, 50, 180}, {71, 29, 45}};
  for (const TClick& c : clicks) {
    QTest::mouseClick(d.PB, Qt::LeftButton, {}, QPoint(c.X, c.Y));
    EXPECT_DOUBLE_EQ(d.Angle, c.Angle) << c.X << "," << c.Y;
  }
  // A click on the dial also writes the angle into the edit.
  EXPECT_EQ(d.EB_KAK->text(), QStringLiteral("45"));

  // Typed angles are read as typed; what is no number yet keeps the last angle.
  for (const char* text : {"-", "", "1e999", "abc", "-3", "-"}) d.EB_KAK->setText(QString::fromLatin1(text));
  // Of the texts above only "-3" is a number; the "-" after it leaves that angle standing.
  EXPECT_DOUBLE_EQ(d.Angle, -3);
  std::uint8_t pattern = 0;
  double size = 0, angle = 0;
  d.GetCompassData(pattern, size, angle);
  EXPECT_DOUBLE_EQ(angle, -3);
  EXPECT_EQ(pattern, 1);

  // A size outside 1..100 on leaving: beep, the message, 20.
  d.show();
  // The size is checked when its edit loses the focus, which needs an active window.
  d.activateWindow();
  QApplication::setActiveWindow(&d);
  const std::size_t beeps = SoundedBeeps().size();
  Type(d.EB_R, "250");
  // Moving to the angle edit leaves the size edit and sets off the check of 250.
  d.EB_KAK->setFocus();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "1～100までの数値を入力してください！");
  EXPECT_GT(SoundedBeeps().size(), beeps);
  EXPECT_EQ(d.EB_R->text(), QStringLiteral("20"));
  EXPECT_DOUBLE_EQ(d.Size, 20);
  ::kvtest::SettleEvents();
  // After the message the focus is back on the size edit, so the user can correct it at once;
  // pending events are run before this is looked at.
  EXPECT_TRUE(d.EB_R->hasFocus());

  // The edits' keys: letters swallowed, Esc restores the text on entry.
  d.EB_R->setText(QStringLiteral("12"));
  // Leaving and entering again makes "12" the text on entry, which Esc later restores. Being
  // within 1..100, it raises no message on the way.
  d.EB_KAK->setFocus();
  d.EB_R->setFocus();
  // The caret goes to the end so that the 5 is appended, giving 125 once the x has been swallowed.
  // The range is not checked while typing.
  d.EB_R->end(false);
  QTest::keyClicks(d.EB_R, QStringLiteral("x5"));
  EXPECT_EQ(d.EB_R->text(), QStringLiteral("125"));
  QTest::keyClick(d.EB_R, Qt::Key_Escape);
  EXPECT_EQ(d.EB_R->text(), QStringLiteral("12"));
}

// Red pixels of the dial's sketch in the paint box.
int RedPixels(TFCad_Compass& D, int X0, int Y0, int X1, int Y1) {
  // Paints the dial into an image and counts within the rectangle, both corners included. The
  // limits on each channel also accept slightly blended red at the edges.
  const QImage image = D.PB->grab().toImage();
  int n = 0;
  for (int y = Y0; y <= Y1; ++y)
    for (int x = X0; x <= X1; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
    }
  return n;
}

TEST_F(ParamDialogsTest, CompassPatternTwoIsARedArrowheadDrawnAtOnce) {
  TFCad_Compass d;
  d.SetCompassData(1, 15, 90);
  // Pattern 1: the red head is only the small tip triangle near the top.
  EXPECT_GT(RedPixels(d, 46, 20, 54, 30), 0);
  // This area lies below the centre, where pattern 1 has no red, so red found here after the
  // switch can only come from pattern 2.
  EXPECT_EQ(RedPixels(d, 30, 60, 70, 75), 0);
  ClickRadio(d.RB_2);
  EXPECT_EQ(d.Pattern, 2);
  EXPECT_GT(RedPixels(d, 30, 60, 70, 75), 100);  // the arrowhead's wide foot
  // Turned to 0 degrees the arrowhead points right.
  QTest::mouseClick(d.PB, Qt::LeftButton, {}, QPoint(90, 50));
  EXPECT_GT(RedPixels(d, 70, 45, 80, 55), 0);
  // The head has left the top, so the dial was redrawn for the new angle and not painted over the
  // old sketch.
  EXPECT_EQ(RedPixels(d, 45, 20, 55, 30), 0);
}

// The same angle and pattern are entered twice, first cancelled and then confirmed, so only the
// closing button explains the different outcome.
TEST_F(ParamDialogsTest, CompassLauncherReturnsTheValuesOnlyOnOk) {
  double angle = 90, size = 15;
  std::uint8_t pattern = 1;
  WhenShown<TFCad_Compass>([](TFCad_Compass& D) {
    D.EB_KAK->setText(QStringLiteral("30"));
    ClickRadio(D.RB_2);
    QTest::mouseClick(D.BT_Cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ExecCompassDialog(angle, size, pattern));
  EXPECT_DOUBLE_EQ(angle, 90);
  EXPECT_EQ(pattern, 1);
  WhenShown<TFCad_Compass>([](TFCad_Compass& D) {
    D.EB_KAK->setText(QStringLiteral("30"));
    // The size is taken as entered, without the edit having to be left first.
    D.EB_R->setText(QStringLiteral("40"));
    ClickRadio(D.RB_2);
    QTest::mouseClick(D.BT_OK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecCompassDialog(angle, size, pattern));
  EXPECT_DOUBLE_EQ(angle, 30);
  EXPECT_DOUBLE_EQ(size, 40);
  EXPECT_EQ(pattern, 2);
}

TEST_F(ParamDialogsTest, SmallWindows) {
  // The duplicate criteria start as layer and colour, not pen; cancel leaves them.
  {
    TFOverLap d;
    EXPECT_TRUE(d.GetLayerCheck());
    EXPECT_TRUE(d.GetColorCheck());
    EXPECT_FALSE(d.GetPenCheck());
  }
  bool layer = true, color = true, pen = false;
  WhenShown<TFOverLap>([](TFOverLap& D) {
    D.Ck_Pen->setChecked(true);
    QTest::keyClick(&D, Qt::Key_Escape);
  });
  // Esc returns false and the ticked pen box does not reach the caller's variable.
  EXPECT_FALSE(ExecOverlapDialog(layer, color, pen));
  EXPECT_FALSE(pen);
  WhenShown<TFOverLap>([](TFOverLap& D) {
    D.Ck_Pen->setChecked(true);
    D.Ck_Layer->setChecked(false);
    QTest::mouseClick(D.BB_SaveEnd, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecOverlapDialog(layer, color, pen));
  EXPECT_TRUE(pen);
  EXPECT_FALSE(layer);

  // The origin: absolute shows the origin, relative 0 and 0, and back.
  double x = 0, y = 0;
  bool absolute = true;
  WhenShown<TFCadGenten>([](TFCadGenten& D) {
    EXPECT_DOUBLE_EQ(D.GetX(), 12.5);
    EXPECT_DOUBLE_EQ(D.GetY(), -4);
    // The relative choice clears both fields, yet the dialog keeps the origin it was opened with,
    // so going back to absolute brings 12.5 up again.
    ClickRadio(D.RB2);
    EXPECT_DOUBLE_EQ(D.GetX(), 0);
    EXPECT_DOUBLE_EQ(D.GetY(), 0);
    ClickRadio(D.RB1);
    EXPECT_DOUBLE_EQ(D.GetX(), 12.5);
    ClickRadio(D.RB2);
    D.SetX(3);
    QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecOriginDialog(12.5, -4, x, y, absolute));
  EXPECT_FALSE(absolute);
  // The fields are returned as they stand, 3 and 0 with absolute false; the origin is not added to
  // them.
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 0);

  // The about box names the version of the settings.
  TFCad_Ver about;
  EXPECT_EQ(QStringToSjis(about.Label1->text()), std::string("Ver. ") + SettingsVersion);
  WhenShown<TFCad_Ver>([](TFCad_Ver& D) { QTest::mouseClick(D.Button1, Qt::LeftButton); });
  ExecAboutDialog();

  // The progress window repaints its counter only for a new position; Esc on Stop stops.
  TFCadProgress progress;
  // The maximum is set first because positions are held to it.
  progress.SetMax(10);
  progress.SetPosition(3);
  // CounterPaints counts the repaints, so an equal number afterwards proves that none took place.
  const int paints = progress.CounterPaints;
  progress.SetPosition(3);
  EXPECT_EQ(progress.CounterPaints, paints);
  progress.SetPosition(30);  // beyond the maximum: clipped, no counter
  EXPECT_EQ(progress.CounterPaints, paints);
  EXPECT_FALSE(progress.Stopped);
  QTest::keyClick(progress.btnStop, Qt::Key_Escape);
  EXPECT_TRUE(progress.Stopped);
}

// The progress bar's part done, in the highlight colour across its share of the groove,
// held to the range; an empty range shows none, and the busy bar is the style's.
TEST(FlatProgressBar, PaintsThePartDone) {
  // The width done is Inner * (Value - Min) / (Max - Min), with Value held to the range: 300 * 1 /
  // 3 gives 100, and 130 of 100 counts as full. Equal limits give 0 instead of a division by zero.
  // In the last case the span is 4294967295, too large for an int, so the calculation needs a
  // wider type.
  struct TCase {
    int Inner, Min, Max, Value, Done;
  } cases[] = {{100, 0, 100, 50, 50}, {100, 0, 100, 100, 100}, {100, 0, 100, 130, 100}, {100, 0, 100, -5, 0},
               {300, 0, 3, 1, 100},   {100, 10, 20, 15, 50},   {100, 5, 5, 5, 0},       {0, 0, 100, 50, 0},
               {100, -2147483647 - 1, 2147483647, 0, 50}};
  for (const TCase& c : cases)
    EXPECT_EQ(FlatProgressDoneWidth(c.Inner, c.Min, c.Max, c.Value), c.Done) << c.Inner << " " << c.Value;

  TFlatProgressBar bar;
  // The percentage text could cover the pixels that are sampled below.
  bar.setTextVisible(false);
  bar.resize(202, 12);
  bar.setRange(0, 100);
  bar.setValue(25);
  const QImage image = bar.grab().toImage();
  const QColor done = bar.palette().color(QPalette::Highlight), rest = bar.palette().color(QPalette::Base);
  EXPECT_EQ(image.pixelColor(10, 6), done);
  // A quarter of the 202 pixels ends at about 50, so the samples at 50 and 52 sit on either side
  // of the edge.
  EXPECT_EQ(image.pixelColor(50, 6), done);
  EXPECT_EQ(image.pixelColor(52, 6), rest);
  EXPECT_EQ(image.pixelColor(190, 6), rest);
  bar.setInvertedAppearance(true);
  const QImage inverted = bar.grab().toImage();
  // Inverted, the part done grows from the right, so the two outer samples change places.
  EXPECT_EQ(inverted.pixelColor(190, 6), done);
  EXPECT_EQ(inverted.pixelColor(10, 6), rest);
}

// The grid dialog on the current drawing of the running program.
class GridDialogTest : public kvtest::TAppTest {
protected:
  // ExecGridDialog takes no drawing and works on the active one, so the program must be running
  // with a window open before the tests start.
  void SetUp() override {
    TAppTest::SetUp();
    InstallParamDialogs();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    ASSERT_TRUE(FCadSub && !FCadSub->NoActiveDrawing());
  }
  void TearDown() override {
    ParamDialogFactories() = TParamDialogFactories{};
    TAppTest::TearDown();
  }
  TFCadMDI* W = nullptr;
};

TEST_F(GridDialogTest, ZeroPitchesKeepTheDialogOpenAndOkStoresTheGrid) {
  // A reference to the drawing's live record, so the checks after each launcher read what was
  // really stored; the copy below keeps the values from before.
  TGridRec& grid = W->DrawData.GridRec;
  grid.MainShown = 0;
  grid.MainPitchX = grid.MainPitchY = grid.SubPitchX = grid.SubPitchY = 10;
  grid.SubShown = 0;
  grid.MainMode = grid.SubMode = 0;
  const TGridRec before = grid;
  WhenShown<TFDlgGrid>([](TFDlgGrid& D) {
    EXPECT_FALSE(D.CHB_GridSubVisible->isChecked());
    EXPECT_FALSE(D.EB_GridSubPitchX->isEnabled());
    EXPECT_FALSE(D.LB_GridSub[9]->isEnabled());
    D.EB_GridMainPitchX->setText(QStringLiteral("0"));
    // The sub grid is hidden and its edits are disabled, yet its zero pitch is refused as well.
    // Both complaints share one box, parted by a carriage return.
    D.EB_GridSubPitchY->setText(QStringLiteral("0"));
    QTest::mouseClick(D.BB_GridOk, Qt::LeftButton);
    EXPECT_TRUE(D.isVisible());
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text,
              "メイングリッドのピッチに０は設定できません。\rサブグリッドのピッチに０は設定できません。");
    // The refused OK left the dialog open, so it has to be cancelled for the launcher to return.
    QTest::mouseClick(D.BB_GridCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ExecGridDialog());
  EXPECT_EQ(grid.MainShown, before.MainShown);
  EXPECT_DOUBLE_EQ(grid.MainPitchX, 10);
  EXPECT_EQ(grid.MainMode, 0);

  WhenShown<TFDlgGrid>([](TFDlgGrid& D) {
    // The one scale choice applies to both grids: MainMode and SubMode are each 2 afterwards.
    ClickRadio(D.RB_GridScale2);
    ClickRadio(D.RB_GridPtn[3]);
    // Ticking the box by a click enables the sub grid's edits at once.
    D.CHB_GridSubVisible->click();
    EXPECT_TRUE(D.EB_GridSubPitchX->isEnabled());
    Type(D.EB_GridMainPitchY, "25.125");
    Type(D.EB_GridMainKkd, "-720");  // kept within -360..360
    QTest::mouseClick(D.BB_GridOk, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecGridDialog());
  // The test never asks for the main grid to be shown; confirming the dialog turns it on.
  EXPECT_EQ(grid.MainShown, 1);
  EXPECT_EQ(grid.MainMode, 2);
  EXPECT_EQ(grid.SubMode, 2);
  EXPECT_EQ(grid.SubShown, 1);
  EXPECT_EQ(grid.CoordSystem, 1);
  EXPECT_EQ(grid.MainShape, 2);
  EXPECT_DOUBLE_EQ(grid.MainPitchY, 25.125);
  EXPECT_DOUBLE_EQ(grid.MainAngle, -360);
}

}  // namespace
