// A drafter's plan printed to PDF from a shown main window and judged with pdfinfo and
// pdftoppm: the sheet is the drawing's paper in its orientation, the shipped pens are
// graded, a 1/50 plan's double wall prints as two thin lines, and a hatch made with the
// hatch command prints as its lines (and shows on the screen at once).
#include <QProcess>
#include <QtPrintSupport/QPrinter>

#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/command_panels.h"
#include "app/panels/hatch_panel.h"
#include "app/panels/shape_panels.h"
#include "app/main/print_tool.h"
#include "app/panels/panel_values.h"
#include "components/controls/rx_calc_edit.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "platform/print_setup.h"

namespace {

std::string RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(120000);
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

bool Ink(QRgb P) { return qGray(P) < 128; }

class PrintedSheetTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    ResetPrintSetupForTests();
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
    QApplication::setActiveWindow(Main.get());
    DrawingSettings.SaveXmlData = false;
    DrawingSettings.PrintDataSw = 1;
  }
  void TearDown() override {
    ResetPrintSetupForTests();
    TDrawCommandTest::TearDown();
  }
  // Prints the drawing with 印刷 into Name at Dpi and renders the page at the same Dpi.
  QImage PrintAndRender(const std::string& Name, int Dpi, std::string* Info = nullptr) {
    QueuePrintDialogAnswer(TPrintDialogAnswer{true, Files.Os(Name), Dpi});
    QTest::mouseClick(PrintTool->SB_Print, Qt::LeftButton);
    const QString pdf = QString::fromStdString(Files.Os(Name));
    if (Info) *Info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral("_page")});
    QImage page;
    page.load(pdf + QStringLiteral("_page.png"));
    return page.convertToFormat(QImage::Format_RGB32);
  }
  // The runs of ink met going up the page's column X from row Y0 to row Y1.
  static std::vector<int> InkRuns(const QImage& Page, int X, int Y0, int Y1) {
    std::vector<int> runs;
    int run = 0;
    for (int y = Y0; y >= Y1; --y) {
      if (Ink(Page.pixel(X, y))) {
        ++run;
      } else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
    if (run > 0) runs.push_back(run);
    return runs;
  }
};

// The pens the installation ships are graded as drafting pens; no pen is 1 mm wide by
// default but the seventh.
TEST_F(PrintedSheetTest, TheShippedPensAreGraded) {
  const double grades[] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_DOUBLE_EQ(IniPens[std::size_t(n)].Width, grades[n - 1]) << n;
    EXPECT_DOUBLE_EQ(W->DrawData.Pens[std::size_t(n)].Width, grades[n - 1]) << n;
  }
  EXPECT_DOUBLE_EQ(IniPens[10].Width, 0.13);
  EXPECT_LT(W->DrawData.Layers[0].Width, 0.5);
}

// An A3 drawing prints on A3, an A4 portrait one on A4 portrait; a 1/50 plan's double
// wall (150 wide, 3 mm on the sheet) prints as two thin lines with paper between them.
TEST_F(PrintedSheetTest, TheSheetIsTheDrawingsPaperAndADoubleWallPrintsAsTwoThinLines) {
  W->Areas.resize(2);
  W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1;
  TCadCutArea& a = W->Areas[1];
  a.Scale = 1, a.ScaleDen = 50, a.OrgX = 60, a.OrgY = 60, a.Width = 300, a.Height = 200, a.Visible = true;
  W->WriteArea = 1;
  StartMode("SB_Mode30");
  auto type = [this](const char* XName, const char* YName, double X, double Y) {
    dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(4, XName))->SetValue(X);
    dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(4, YName))->SetValue(Y);
  };
  SetControlValue(Sub->PanelControl(12, "SI_EB_Haba"), 150);
  SetControlChecked(Sub->PanelControl(12, "SI_Line2_CHB_1"), false);  // the two sides only
  type("EB_Zz1X", "EB_Zz1Y", 0, 0);
  Sub->SB_Zz1Click();
  type("EB_Zz2X", "EB_Zz2Y", 8000, 0);
  Sub->SB_Zz2Click();
  ASSERT_GE(W->Elements.Count(), 2);
  struct TCase {
    TPaperSize Paper;
    const char* Size;
  } cases[] = {{TPaperSize{420, 297, "A3横", 1}, "1191 x 842 pts"}, {TPaperSize{210, 297, "A4縦", 0}, "595 x 842 pts"}};
  int n = 0;
  for (const TCase& c : cases) {
    W->Paper = c.Paper;
    std::string info;
    const int dpi = 300;
    const QImage page = PrintAndRender("sheet" + std::to_string(n++) + ".pdf", dpi, &info);
    EXPECT_NE(info.find(c.Size), std::string::npos) << info;
    ASSERT_FALSE(page.isNull());
    // The wall runs along y = 60 mm on the sheet, from x = 60 to 220 mm; across it
    // at x = 140 mm, between 55 and 65 mm up from the sheet's lower edge.
    const double px = dpi / 25.4;
    const int x = int(140 * px), y0 = page.height() - 1 - int(55 * px), y1 = page.height() - 1 - int(65 * px);
    const std::vector<int> runs = InkRuns(page, x, y0, y1);
    ASSERT_EQ(runs.size(), 2u) << c.Size;
    for (int r : runs) EXPECT_LE(r, int(0.4 * px) + 1) << c.Size;  // thin: not 1 mm
  }
}

// A hatch made with the hatch command shows on the drawing at once, is one undo
// generation, and prints as separate lines, not as a solid bar.
TEST_F(PrintedSheetTest, AHatchShowsAtOnceAndPrintsAsItsLines) {
  W->Paper = TPaperSize{297, 210, "A4横", 1};
  W->DrawArea->ZoomArea(0, 0, 200, 150);
  AddLine(20, 100, 140, 100);
  AddLine(130, 90, 130, 160);
  AddLine(140, 150, 20, 150);
  AddLine(30, 160, 30, 90);
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  StartMode("SB_Mode50");
  ASSERT_EQ(Main->OpeType, 33);
  for (const TPoint2D& p : {TPoint2D{80, 100}, TPoint2D{130, 125}, TPoint2D{80, 150}, TPoint2D{30, 125},
                            TPoint2D{90, 100}})
    MouseClickAt(PixelOf(p.X, p.Y));
  auto* ok = Sub->PanelControl(10, "SC_HC_Ok");
  ASSERT_TRUE(ok && ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(10, "SI_HC_EB_Pitch"))->SetValue(1.5);
  const QImage before = BackBuffer();
  const std::int32_t count = W->Elements.Count(), undo0 = UndoSteps();
  QTest::mouseClick(Sub->PanelControl(10, "SI_HC_SB_Ok"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_GT(W->Elements.Count(), count + 10);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  // On the screen without any further repaint: the inside changed.
  const QImage after = BackBuffer();
  int changed = 0;
  for (int y = PixelOf(0, 145).y(); y <= PixelOf(0, 105).y(); ++y)
    for (int x = PixelOf(35, 0).x(); x <= PixelOf(125, 0).x(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  EXPECT_GT(changed, 200);
  // No boundary segment is left behind in the list the screen draws.
  EXPECT_EQ(Main->HcCount, 0);
  const int dpi = 200;
  const QImage page = PrintAndRender("hatch.pdf", dpi);
  ASSERT_FALSE(page.isNull());
  const double px = dpi / 25.4;
  const int x = int(80 * px);
  const std::vector<int> runs = InkRuns(page, x, page.height() - 1 - int(105 * px), page.height() - 1 - int(145 * px));
  EXPECT_GE(runs.size(), 15u);
  int ink = 0;
  for (int r : runs) ink += r;
  EXPECT_LT(ink, int(40 * px * 0.4)) << "a solid bar";
}

}  // namespace
