// The print-range command with the print tool window, driven by real Qt events: the
// rate edit, its menu and arrows, the base point, "範囲移動" and "中止", and the frame
// print into a PDF file.
#include <QCheckBox>
#include <QLineEdit>
#include <QFocusEvent>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QtPrintSupport/QPrinter>

#include "app/commands/print_range/print_range_command.h"
#include "app/main/print_tool.h"
#include "app/window/print_render.h"
#include "components/controls/shine_speed_button.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "platform/file_system.h"
#include "platform/print_setup.h"

namespace kvtest {
namespace {

class PrintRangeTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    ResetPrintSetupForTests();
    QPrinter& p = ProgramPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(Files.Os("frame.pdf")));
    p.setResolution(100);
    W->Paper = TPaperSize{210, 297, "A4", 0};
    Main->SnapMask = 0;
  }
  void TearDown() override {
    ResetPrintSetupForTests();
    TDrawCommandTest::TearDown();
  }
  TPrintTool& Tool() { return *PrintTool; }
  TPrintFrameFields& F() { return PrintFrameOf(*W); }
  void ClickTool(TShineSpeedButton* B) { QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
  void StartPrintRange() {
    ClickTool(Main->FindModeButton("SB_Mode48"));
    ASSERT_EQ(Main->OpeType, 43);
  }
  void TypeRate(const QString& Text) {
    QLineEdit* e = Tool().Edt_PrintRate;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, Text);
  }
  TLine2D Frame() {
    TLine2D f;
    CalcPrintFrame(FrameInputOf(*W, PrinterMetrics(ProgramPrinter())), F().FrameBasePoint, f, F().FrameX, F().FrameY);
    return f;
  }
};

TEST_F(PrintRangeTest, StartShowsTheToolWindowAndTheFittedRateForAutomatic) {
  W->InpData.PrintRate = 0;
  StartPrintRange();
  EXPECT_TRUE(Tool().tw97Print->isVisible());
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  const std::int32_t fitted = FittedRate(W->Paper, m);
  EXPECT_EQ(Tool().Edt_PrintRate->text().toInt(), fitted);
  EXPECT_EQ(W->InpData.PrintRate, fitted);
  EXPECT_TRUE(Main->CommandMarks.PrintToolShown);
  // The painter's marks hold the frame the window shows.
  const TLine2D f = Frame();
  EXPECT_DOUBLE_EQ(Main->CommandMarks.PrintFrame[2], f.P2.X);
  // Under a real screen (look_shot.h) the frame over the drawing and the tool window are
  // saved to be looked at.
  W->DrawArea->ZoomArea(-20, -20, 240, 320);  // the whole sheet
  W->DrawArea->Repaint();
  SaveLookShot(*Main, "print_frame.png");
  SaveLookShot(*Tool().tw97Print, "print_tool.png");
  // "中止" ends the command and gives the drawing its own (automatic) rate back.
  ClickTool(Tool().SB_PrintExit);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_FALSE(Tool().tw97Print->isVisible());
  EXPECT_EQ(W->InpData.PrintRate, 0);
  EXPECT_EQ(F().FrameRate, fitted);
  EXPECT_FALSE(Main->CommandMarks.PrintToolShown);
}

// While the frame is placed, the tool window's rate is the one in use: the main window's
// own print rate field, its arrows and its menu button are disabled until the end.
TEST_F(PrintRangeTest, TheMainPrintRateFieldRestsWhileTheFrameIsPlaced) {
  const std::vector<QWidget*> field = {Main->EB_Kakusyuku, Main->UD_Kakusyuku, Main->SB_Kakusyuku};
  for (QWidget* w : field) ASSERT_TRUE(w && w->isEnabled());
  StartPrintRange();
  for (QWidget* w : field) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  ClickTool(Tool().SB_PrintExit);
  for (QWidget* w : field) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// Wherever the tool window was left, it opens wholly on the main window's screen.
TEST_F(PrintRangeTest, TheToolWindowOpensInsideTheScreen) {
  const QRect screen = Main->screen()->availableGeometry();
  QWidget* tool = Tool().tw97Print;
  const QSize size = tool->frameGeometry().size();
  const QPoint places[] = {{screen.right() - size.width() / 2, screen.top() + 10},
                           {screen.left() + 10, screen.bottom() - size.height() / 3},
                           {screen.left() - size.width() / 2, screen.top() - size.height() / 2},
                           {screen.right() + 500, screen.bottom() + 500}};
  for (const QPoint& at : places) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    tool->move(at);
    StartPrintRange();
    EXPECT_TRUE(screen.contains(tool->frameGeometry()));
    ClickTool(Tool().SB_PrintExit);
  }
  // One left inside stays where it was.
  const QPoint inside = screen.topLeft() + QPoint(40, 40);
  tool->move(inside);
  StartPrintRange();
  EXPECT_EQ(tool->pos(), inside);
}

// Esc while the frame follows the cursor ends the move (the frame stays where it was
// placed); a second Esc leaves the command.
TEST_F(PrintRangeTest, EscEndsTheFrameMoveThenTheCommand) {
  StartPrintRange();
  const double x0 = F().FrameX, y0 = F().FrameY;
  ClickTool(Tool().SB_PrintRange);
  ASSERT_TRUE(Tool().SB_PrintRange->Down());
  ASSERT_EQ(Sub->Step, 1);
  MouseMoveTo(PixelOf(50, 40));
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_FALSE(Tool().SB_PrintRange->Down());
  EXPECT_EQ(Main->OpeType, 43);
  EXPECT_EQ(F().FrameX, x0);
  EXPECT_EQ(F().FrameY, y0);
  // A click no longer moves the frame.
  MouseClickAt(PixelOf(50, 40));
  EXPECT_EQ(F().FrameX, x0);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_FALSE(Tool().tw97Print->isVisible());
}

// A number typed with anything but digits in it never becomes the number of its digits
// alone: the character is refused as typed, and what is left is refused on leaving.
TEST_F(PrintRangeTest, RateTextsThatAreNoWholeNumberAreRefused) {
  StartPrintRange();
  struct TCase {
    const char* Typed;
    const char* Shown;  // what the edit shows before it is left
    std::int32_t Rate;  // after leaving it
    bool Refused;
  } cases[] = {{"1e308", "1308", 100, true}, {"-20", "0", 100, true}, {"abc", "0", 100, true},
               {"1e400", "1400", 100, true}, {"2-5", "25", 25, false},  {"250", "250", 250, false}};
  for (const TCase& c : cases) {
    ResetMessageBoxTestState();
    PushQueuedMessageBoxAnswer(mrOk);
    TypeRate(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Tool().Edt_PrintRate->text(), QString::fromLatin1(c.Shown)) << c.Typed;
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Tool().Edt_PrintRate, &leave);
    EXPECT_EQ(W->InpData.PrintRate, c.Rate) << c.Typed;
    EXPECT_EQ(ShownMessageBoxes().size(), c.Refused ? 1u : 0u) << c.Typed;
  }
}

TEST_F(PrintRangeTest, RateEditMenuAndArrows) {
  StartPrintRange();
  const std::size_t beeps = Beeps();
  // 5 is refused on leaving: beep, the message, rate and text 100.
  PushQueuedMessageBoxAnswer(mrOk);
  TypeRate(QStringLiteral("5"));
  EXPECT_EQ(W->InpData.PrintRate, 5);
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Tool().Edt_PrintRate, &leave);
  EXPECT_GT(Beeps(), beeps);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "１０～１０００までの数値を入力してください！");
  EXPECT_EQ(W->InpData.PrintRate, 100);
  EXPECT_EQ(Tool().Edt_PrintRate->text(), QStringLiteral("100"));
  // Letters count as 0 and the edit shows the integer.
  TypeRate(QStringLiteral("x"));
  EXPECT_EQ(Tool().Edt_PrintRate->text(), QStringLiteral("0"));
  TypeRate(QStringLiteral("250"));
  QTest::keyClick(Tool().Edt_PrintRate, Qt::Key_Return);
  EXPECT_EQ(W->InpData.PrintRate, 250);
  // " 50% [A2→A4]" gives 50 and the frame twice the printable area.
  QAction* fifty = Tool().PM_PrintRate->findChild<QAction*>(QStringLiteral("PMK_Print50"));
  ASSERT_NE(fifty, nullptr);
  fifty->trigger();
  EXPECT_EQ(W->InpData.PrintRate, 50);
  EXPECT_EQ(Tool().Edt_PrintRate->text(), QStringLiteral("50"));
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  const TLine2D f = Frame();
  EXPECT_NEAR(f.P2.X - f.P1.X, m.PrintW / 10.0 * 2, 1e-6);
  // The arrows step by 5 inside 10..255.
  Tool().UDB_PrintRate->SetPosition(250);
  QTest::mouseClick(Tool().UDB_PrintRate->Up, Qt::LeftButton);
  EXPECT_EQ(W->InpData.PrintRate, 255);
  QTest::mouseClick(Tool().UDB_PrintRate->Up, Qt::LeftButton);
  EXPECT_EQ(W->InpData.PrintRate, 255);
  Tool().UDB_PrintRate->SetPosition(15);
  for (int k = 0; k < 3; ++k) QTest::mouseClick(Tool().UDB_PrintRate->Down, Qt::LeftButton);
  EXPECT_EQ(W->InpData.PrintRate, 10);
  EXPECT_EQ(Tool().Edt_PrintRate->text(), QStringLiteral("10"));
}

TEST_F(PrintRangeTest, MovingTheFramePlacesItWhereClicked) {
  StartPrintRange();
  const double x0 = F().FrameX, y0 = F().FrameY;
  // Without "範囲移動" the frame stays.
  MouseClickAt(PixelOf(20, 30));
  EXPECT_EQ(F().FrameX, x0);
  EXPECT_EQ(F().FrameY, y0);
  ClickTool(Tool().SB_PrintRange);
  ASSERT_TRUE(Tool().SB_PrintRange->Down());
  EXPECT_EQ(Sub->Step, 1);
  MouseMoveTo(PixelOf(40, 50));
  EXPECT_TRUE(Sub->Command<TPrintRangeCommand>().RangeWork.OutlineValid);  // the outline follows the cursor
  EXPECT_NEAR(Sub->Command<TPrintRangeCommand>().RangeWork.Outline[0], W->DrawArea->LocalToWorldX(PixelOf(40, 50).x()),
              1e-9);
  MouseClickAt(PixelOf(40, 50));
  EXPECT_NEAR(F().FrameX, W->DrawArea->LocalToWorldX(PixelOf(40, 50).x()), 1e-9);
  EXPECT_NEAR(F().FrameY, W->DrawArea->LocalToWorldY(PixelOf(40, 50).y()), 1e-9);
  EXPECT_FALSE(Sub->Command<TPrintRangeCommand>().RangeWork.OutlineValid);
  // The view's extents cover the paper and the frame.
  const TLine2D f = Frame();
  EXPECT_GE(W->Views[1].X2, f.P2.X);
  EXPECT_GE(W->Views[1].Y2, f.P2.Y);
  // The base point from the menu keeps the frame where it is.
  QAction* centre = Tool().PM_Kiten->findChild<QAction*>(QStringLiteral("PMK_KitenCC"));
  ASSERT_NE(centre, nullptr);
  centre->trigger();
  EXPECT_EQ(F().FrameBasePoint, 5);
  const TLine2D g = Frame();
  EXPECT_NEAR(g.P1.X, f.P1.X, 1e-9);
  EXPECT_NEAR(g.P1.Y, f.P1.Y, 1e-9);
  // The button steps the base point and keeps the reference point.
  ClickTool(Tool().SB_PrintKITEN);
  EXPECT_EQ(F().FrameBasePoint, 6);
  // "横" turns the frame.
  ClickTool(Tool().SB_PrintYoko);
  EXPECT_EQ(F().FrameOrientation, 1);
  const TLine2D h = Frame();
  EXPECT_GT(h.P2.X - h.P1.X, h.P2.Y - h.P1.Y);
}

TEST_F(PrintRangeTest, AnotherPrinterPlacesTheFrameAnew) {
  StartPrintRange();
  ClickTool(Tool().SB_PrintRange);
  MouseClickAt(PixelOf(40, 50));
  ClickTool(Tool().SB_PrintExit);
  const double placed = F().FrameX;
  StartPrintRange();
  EXPECT_EQ(F().FrameX, placed);  // the same printer keeps it
  ClickTool(Tool().SB_PrintExit);
  ProgramPrinter().setResolution(50);
  StartPrintRange();
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  EXPECT_NEAR(F().FrameX, m.OffX * 25.4 / m.DpiX, 1e-9);
  ClickTool(Tool().SB_PrintExit);
}

TEST_F(PrintRangeTest, FramePrintPrintsWhatLiesUnderTheFrameAndCanEndTheCommand) {
  AddLine(10, 10, 60, 10);
  StartPrintRange();
  Tool().Chk_PrintOutExit->setChecked(true);
  ClickTool(Tool().SB_PrintOK);
  EXPECT_TRUE(FileExists(Files.Path("frame.pdf")));
  EXPECT_EQ(W->PrintCount, 1);
  EXPECT_EQ(Main->OpeType, 1);  // ended after printing
  EXPECT_TRUE(F().FinishAfterPrint);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kvtest
