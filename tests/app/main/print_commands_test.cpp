// Printing from the main window into PDF files, judged by the outside tools: qpdf
// checks the file, pdfinfo its page, pdffonts the fonts, pdftoppm's rendering is
// compared with the offscreen print render, pdfimages lists the raster bands and
// ghostscript renders it too; xmllint reads the side file that counts the prints.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QGraphicsView>
#include <QWheelEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cmath>

#include "app/app_test_env.h"
#include "app/dialogs/print/print_preview.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/print_tool.h"
#include "app/window/drawing_painter.h"
#include "app/window/print_render.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "files/xml_side_file.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/printer_page.h"
#include "platform/print_setup.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace kvtest {

// Prints drawings into PDF files by clicking the print and preview buttons, then checks the pages,
// the print counter and the XML side file. The fixture resets the shared print set-up, opens a
// landscape drawing and leaves the side file off. A test queues the print dialog's answer before
// it clicks, since the click opens the dialog and prints at once. OffscreenRender paints the same
// drawing at the same resolution, and InkMismatch compares it with the PDF as drawn by pdftoppm.
// RunPrintTool returns the tool's text and, on request, its exit code, with -1 for a crash.
std::string RunPrintTool(const QString& Program, const QStringList& Args, int* Exit = nullptr) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(120000);
  if (Exit) *Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

// A middle grey such as 180 counts as blank, so the soft edges of antialiased lines do not enter
// the comparison.
bool InkPixel(QRgb P) { return qRed(P) < 160 || qGreen(P) < 160 || qBlue(P) < 160; }

// Ink pixels of one image without ink in the other within Reach pixels, both ways.
int InkMismatch(const QImage& A, const QImage& B, int Reach) {
  int misses = 0;
  // The images may differ by a pixel through rounding, so only their common area is walked.
  const int w = std::min(A.width(), B.width()), h = std::min(A.height(), B.height());
  auto near = [&](const QImage& I, int X, int Y) {
    for (int dy = -Reach; dy <= Reach; ++dy)
      for (int dx = -Reach; dx <= Reach; ++dx) {
        // Reach 1 looks at the nine pixels around the place, those beyond the edge counting as
        // blank.
        const int x = X + dx, y = Y + dy;
        if (x >= 0 && y >= 0 && x < w && y < h && InkPixel(I.pixel(x, y))) return true;
      }
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool a = InkPixel(A.pixel(x, y)), b = InkPixel(B.pixel(x, y));
      if (a != b && !near(a ? B : A, x, y)) ++misses;
    }
  return misses;
}

class PrintTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    // Done before the window starts and again in TearDown, because queued answers and the printer
    // list outlive a single test.
    ResetPrintSetupForTests();
    Start();
    W = Windows().at(0);
    // A4 on its side, well wider than high, so a page printed without the turn would show in
    // pdfinfo.
    W->Paper = TPaperSize{297, 210, "A4", 1};
    DrawingSettings.SaveXmlData = false;
    // With 1 an opaque drawing prints as vectors and one with a half-transparent fill as raster
    // bands; 3 gives bands for both.
    DrawingSettings.PrintDataSw = 1;
  }
  void TearDown() override {
    ResetPrintSetupForTests();
    TAppTest::TearDown();
  }
  TCadRec Shape(std::uint8_t Kind) {
    TCadRec r;
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Attr.LineCol = 0xFF0000;
    r.Attr.LineWidth = 0.5;
    r.Attr.Alpha = 100;
    return r;
  }
  void Add(TCadRec R) {
    UpdateRecExtents(*W->DrawArea, W->Pool, R);
    // Stores the record with the extents just worked out. R is a copy, so BuildDrawing can alter
    // its line and add it again.
    W->Elements.Append(R);
  }
  // Two lines, a filled circle and a text well inside the printable area.
  void BuildDrawing(int FillAlpha = 100) {
    TCadRec line = Shape(CadKind::Line);
    line.X1 = 30, line.Y1 = 30, line.X2 = 250, line.Y2 = 60;
    Add(line);
    line.X1 = 30, line.Y1 = 150, line.X2 = 120, line.Y2 = 40;
    Add(line);
    TCadRec circle = Shape(CadKind::Circle);
    circle.CX = 200, circle.CY = 130, circle.R = 25, circle.FlatRatio = 1;
    // 100 is opaque. A value of 50 is what turns a print under switch 1 into raster bands.
    circle.Attr.FillPtn = 1, circle.Attr.FillCol = 0x00A000, circle.Attr.Alpha = FillAlpha;
    Add(circle);
    TCadRec text = Shape(CadKind::Text);
    text.Attr.LineCol = 0;
    text.MKX = 40, text.MKY = 170, text.Height = text.Width = 10, text.Posi = 1;
    text.TextId = StrPoolAdd(W->Pool, "印刷の図面");
    text.FontId = StrPoolAdd(W->Pool, "ＭＳ ゴシック");
    Add(text);
  }
  std::string Pdf(const std::string& Name) const { return Files.Os(Name); }
  void QueuePdf(const std::string& Name, int Dpi = 100) {
    // The answer accepts the dialog and names the output file and the resolution. One is used up
    // for each dialog shown, so each click needs its own.
    QueuePrintDialogAnswer(TPrintDialogAnswer{true, Pdf(Name), Dpi});
  }
  void ClickPrint() { QTest::mouseClick(PrintTool->SB_Print, Qt::LeftButton); }
  // The drawing as printed, rendered offscreen on the paper at Dpi.
  QImage OffscreenRender(double Dpi) {
    const double mm = 25.4 / Dpi;
    // At 100 dpi a pixel is 0.254 mm, so 297 by 210 mm become 1169 by 827 pixels.
    QImage image(int(std::lround(W->Paper.Width / mm)), int(std::lround(W->Paper.Height / mm)), QImage::Format_RGB32);
    image.fill(Qt::white);
    TRenderShared& shared = RenderShared();
    // The resolution and offsets are shared with the program's own printing. They are kept here
    // and put back at the end, or later painting would go on with this page's values.
    const double dpi = shared.PrinterDpi, ox = shared.PrinterOffsetX, oy = shared.PrinterOffsetY;
    TPrinterPage page;
    page.DpiX = page.DpiY = int(Dpi);
    // Replaces the shared printer values with those of this page, so the painting below works at
    // the requested resolution.
    TakePrinterPage(shared, page);
    TDrawingPaintData d = PrintPaintData(*W);
    {
      TCanvas canvas(&image);
      // The top of the view is the paper height, because world y grows upwards.
      TPlainPaintBoxView view(canvas, mm, 0, W->Paper.Height);
      view.SetPrinter(true);
      PaintDrawing(view, d);
    }
    shared.PrinterOffsetX = ox, shared.PrinterOffsetY = oy, shared.PrinterDpi = dpi;
    return image;
  }
  TPrintFrameFields& F() { return PrintFrameOf(*W); }
  TFCadMDI* W = nullptr;
};

TEST_F(PrintTest, DirectPrintMakesALandscapePageAsTheScreenRendersIt) {
  BuildDrawing();
  QueuePdf("direct.pdf");
  ClickPrint();
  ASSERT_TRUE(Files.Exists("direct.pdf")) << Files.Entries().join(QLatin1Char(' ')).toStdString();
  const QString pdf = QString::fromStdString(Pdf("direct.pdf"));
  EXPECT_NE(RunPrintTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = RunPrintTool(QStringLiteral("pdfinfo"), {pdf});
  // 297 mm is 841.9 points and 210 mm is 595.3.
  EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;  // A4 landscape
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  // Untitled: the job is named after the window caption.
  EXPECT_NE(info.find(u8"新しい図面1"), std::string::npos) << info;
  // Every font is embedded.
  const std::string fonts = RunPrintTool(QStringLiteral("pdffonts"), {pdf});
  int fontLines = 0;
  // The font list starts after the row of dashes under the headings. If that row is absent, both
  // searches give npos and the loop is skipped.
  std::size_t at = fonts.find("-----");
  at = fonts.find('\n', at);
  // Each pass takes the text between two line ends; e becomes the start of the next pass.
  for (std::size_t e; at != std::string::npos && (e = fonts.find('\n', at + 1)) != std::string::npos; at = e) {
    const std::string line = fonts.substr(at + 1, e - at - 1);
    if (line.empty()) continue;
    ++fontLines;
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;
  }
  // Without this an empty font list would pass, as the loop would have checked nothing.
  EXPECT_GE(fontLines, 1) << fonts;
  // pdftoppm at the printer's resolution gives what the offscreen render gives.
  RunPrintTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, QString::fromStdString(Pdf("page"))});
  QImage page;
  ASSERT_TRUE(page.load(QString::fromStdString(Pdf("page.png"))));
  page = page.convertToFormat(QImage::Format_RGB32);
  const QImage screen = OffscreenRender(100);
  EXPECT_LE(std::abs(page.width() - screen.width()), 1);
  EXPECT_LE(std::abs(page.height() - screen.height()), 1);
  int ink = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) ink += InkPixel(screen.pixel(x, y));
  // Guards the comparison below: two blank images would match perfectly.
  EXPECT_GT(ink, 1000);
  // The limit is measured against the ink, not the page: of 5000 ink pixels, 100 may lack a
  // partner within one pixel.
  EXPECT_LE(InkMismatch(page, screen, 1), ink / 50) << "of " << ink;
  // No raster images in a vector print.
  EXPECT_EQ(RunPrintTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).find(" image "), std::string::npos);
  // The count goes up by one and the flag is set, though no side file is written in this test.
  EXPECT_EQ(W->PrintCount, 1);
  EXPECT_EQ(W->Printed, 1);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(PrintTest, RasterPrintsBandImagesThatGhostscriptRenders) {
  // Switch 3 always, and switch 1 for a drawing with a half-transparent fill.
  for (int round = 0; round < 2; ++round) {
    // Removes the first round's shapes, so the second round does not keep the opaque circle under
    // the half-transparent one.
    W->Elements.Clear();
    BuildDrawing(round == 0 ? 100 : 50);
    // Round 0 forces raster with an opaque drawing; round 1 reaches it through the fill's alpha of
    // 50.
    DrawingSettings.PrintDataSw = round == 0 ? 3 : 1;
    const std::string name = round == 0 ? "raster3.pdf" : "raster1.pdf";
    QueuePdf(name, 60);
    ClickPrint();
    ASSERT_TRUE(Files.Exists(name));
    const QString pdf = QString::fromStdString(Pdf(name));
    const std::string images = RunPrintTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_NE(images.find(" image "), std::string::npos) << images;
    int exit = -1;
    // The nullpage device interprets the page without producing an image, so the exit code is the
    // result that counts.
    const std::string gs = RunPrintTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                                               QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                                               QStringLiteral("-sDEVICE=nullpage"), pdf},
                                        &exit);
    EXPECT_EQ(exit, 0) << gs;
    // The band is white where nothing is drawn: pdftoppm finds ink only near the drawing.
    RunPrintTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, QString::fromStdString(Pdf("r"))});
    QImage page;
    ASSERT_TRUE(page.load(QString::fromStdString(Pdf("r.png"))));
    // Rendered at 60 dpi, like the print and the pdftoppm call; another value would give images of
    // different sizes.
    const QImage screen = OffscreenRender(60);
    int ink = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) ink += InkPixel(screen.pixel(x, y));
    // One in twenty may miss here, a looser limit than the one in fifty of the vector print at 100
    // dpi.
    EXPECT_LE(InkMismatch(page.convertToFormat(QImage::Format_RGB32), screen, 1), ink / 20) << name;
  }
}

TEST_F(PrintTest, PrintsCountInTheDrawingAndItsSideFile) {
  DrawingSettings.SaveXmlData = true;
  // Each case sets the name and the starting count itself, so the order of the cases does not
  // matter. The first two differ in the letter case of the ending, which must make no difference.
  const struct {
    const char* Name;
    std::int32_t Before, After;
    bool SideFile;
  } cases[] = {
      {"plan.KVD", 3, 4, true},
      {"full.kvd", 255, 255, true},  // stays at 255
      {"other.dxf", 3, 4, false},    // a drawing of another type writes none
      {"", 0, 1, false},             // nor does an unnamed one
  };
  for (const auto& c : cases) {
    W->DrawingName = *c.Name ? Files.Path(c.Name) : std::string();
    W->PrintCount = c.Before;
    QueuePdf("count.pdf", 50);
    ClickPrint();
    EXPECT_EQ(W->PrintCount, c.After) << c.Name;
    // The side file's path is derived only for a named drawing; an empty path then stands for no
    // file in the check below.
    const std::string side = *c.Name ? PrintInfoXmlPath(W->DrawingName) : std::string();
    EXPECT_EQ(!side.empty() && FileExists(side), c.SideFile) << c.Name;
    if (!c.SideFile) continue;
    const QString os = QString::fromStdString(ProgramPathToOsPath(side));
    auto xpath = [&](const QString& Path) {
      // xmllint ends its output with a line break, which the loop below strips so that the value
      // can be compared exactly.
      std::string v = RunPrintTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), Path, os});
      while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
      return v;
    };
    EXPECT_EQ(xpath(QStringLiteral("string(//出図スイッチ)")), u8"済み") << c.Name;
    // The full case must write 255 too, the same value as the counter in the window.
    EXPECT_EQ(xpath(QStringLiteral("string(//出図回数)")), std::to_string(c.After)) << c.Name;
  }
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(PrintTest, NoPrinterAndACancelledDialogPrintNothing) {
  // An empty list means that no printer is installed, while nullopt further down takes the
  // replacement list away again.
  SetInstalledPrintersForTests(std::vector<std::string>{});
  PushQueuedMessageBoxAnswer(mrOk);
  ClickPrint();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "プリンタが登録されていません");
  SetInstalledPrintersForTests(std::nullopt);
  // The refused answer still names a file, so a print that ignored the refusal would leave
  // never.pdf behind.
  QueuePrintDialogAnswer(TPrintDialogAnswer{false, Pdf("never.pdf"), 50});
  ClickPrint();
  EXPECT_FALSE(Files.Exists("never.pdf"));
  EXPECT_EQ(W->PrintCount, 0);
  EXPECT_FALSE(F().FrameActive);
}

}  // namespace kvtest

namespace kvtest {

TEST_F(PrintTest, PreviewZoomsByBoxAndWheelAndCountsItsPrints) {
  BuildDrawing();
  DrawingSettings.SaveXmlData = true;
  W->DrawingName = Files.Path("prev.kvd");
  // Two below the limit, so five prints run past it: 253 + 5 would be 258, but the counter has to
  // stop at 255.
  W->PrintCount = 253;
  // Answers the set-up dialog that comes before the preview. The prints made inside the preview
  // need no further answer.
  QueuePdf("setup.pdf");
  double z250 = 0, z5 = 0, before = 0, wheeled = 0;
  QString typed;
  bool zoomedLate = false;
  // The whole preview session runs in this handler while the click on SB_Prev waits. The results
  // go into the variables above and are checked after the dialog has closed.
  WhenDialogShows<TFPreview>([&](TFPreview& D) {
    EXPECT_EQ(QStringToSjis(D.windowTitle()), "印刷プレビュー");
    QLineEdit* e = D.CBView->lineEdit();
    auto type = [&](const QString& Text) {
      e->setFocus();
      // Selecting everything first makes the typed text replace the old value instead of joining
      // it.
      e->selectAll();
      QTest::keyClicks(e, Text);
    };
    type(QStringLiteral("250%"));
    QTest::keyClick(e, Qt::Key_Return);
    z250 = D.SPrintPreview->ZoomScale();
    type(QStringLiteral("5"));
    QTest::keyClick(e, Qt::Key_Return);
    z5 = D.SPrintPreview->ZoomScale();
    type(QStringLiteral("ab"));
    // The refused letters must not delete the selection either, so the field still shows the 5
    // typed before.
    typed = e->text();
    // Three quick wheel steps up make one zoom change, 50 ms after the last.
    QWidget* viewport = nullptr;
    for (QGraphicsView* v : D.SPrintPreview->findChildren<QGraphicsView*>()) viewport = v->viewport();
    // A failed ASSERT leaves only this handler, not the test around it.
    ASSERT_NE(viewport, nullptr);
    before = D.SPrintPreview->ZoomScale();
    for (int k = 0; k < 3; ++k) {
      // An angle delta of 120 is one notch of an ordinary wheel.
      QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &wheel);
    }
    // sendEvent delivers at once, so if each notch zoomed directly the scale would have changed by
    // now.
    zoomedLate = D.SPrintPreview->ZoomScale() == before;
    EXPECT_TRUE(QTest::qWaitFor([&] { return D.SPrintPreview->ZoomScale() != before; }, 5000));
    wheeled = D.SPrintPreview->ZoomScale();
    // Five prints, each one page.
    for (int k = 1; k <= 5; ++k) {
      // Gives each print its own file; with the single name from the set-up answer the five would
      // land on one another.
      ProgramPrinter().setOutputFileName(QString::fromStdString(Pdf("p" + std::to_string(k) + ".pdf")));
      QTest::mouseClick(D.BtnPrint, Qt::LeftButton);
    }
    QTest::mouseClick(D.BtnClose, Qt::LeftButton);
  });
  QTest::mouseClick(PrintTool->SB_Prev, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(z250, 250);
  // The zoom stays at the 250 set just before, which shows that the value was ignored rather than
  // raised to the minimum.
  EXPECT_DOUBLE_EQ(z5, 250);  // below 10: unchanged
  EXPECT_EQ(typed, QStringLiteral("5"));  // letters are refused
  EXPECT_TRUE(zoomedLate);
  // Three notches of 10 % multiply up: 1.1 * 1.1 * 1.1 = 1.331, so 250 becomes 332.75.
  EXPECT_NEAR(wheeled, before * 1.331, 1e-6);
  for (int k = 1; k <= 5; ++k) ASSERT_TRUE(Files.Exists("p" + std::to_string(k) + ".pdf")) << k;
  const std::string info = RunPrintTool(QStringLiteral("pdfinfo"), {QString::fromStdString(Pdf("p1.pdf"))});
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  // The page printed from the preview is the drawing at its place and size.
  RunPrintTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), QString::fromStdString(Pdf("p1.pdf")),
                                            QString::fromStdString(Pdf("pp"))});
  QImage page;
  ASSERT_TRUE(page.load(QString::fromStdString(Pdf("pp.png"))));
  const QImage screen = OffscreenRender(100);
  int ink = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) ink += InkPixel(screen.pixel(x, y));
  EXPECT_LE(InkMismatch(page.convertToFormat(QImage::Format_RGB32), screen, 1), ink / 50) << "of " << ink;
  EXPECT_NE(RunPrintTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), QString::fromStdString(Pdf("p5.pdf"))})
                .find("No syntax or stream encoding errors"),
            std::string::npos);
  EXPECT_EQ(W->PrintCount, 255);
  EXPECT_EQ(W->Printed, 1);
  bool printed = false;
  std::uint8_t count = 0;
  // Reads the side file back: it must hold the same capped count as the window.
  ASSERT_EQ(LoadPrintInfoXml(PrintInfoXmlPath(W->DrawingName), printed, count), pxrOk);
  EXPECT_TRUE(printed);
  EXPECT_EQ(count, 255);
}

TEST_F(PrintTest, APreviewWithoutPrintsChangesNothing) {
  W->PrintCount = 7;
  QueuePdf("setup.pdf");
  WhenDialogShows<TFPreview>([](TFPreview& D) { D.reject(); });
  QTest::mouseClick(PrintTool->SB_Prev, Qt::LeftButton);
  EXPECT_EQ(W->PrintCount, 7);
  EXPECT_EQ(W->Printed, 0);
  // A cancelled set-up dialog shows no preview.
  QueuePrintDialogAnswer(TPrintDialogAnswer{false, "", 0});
  QTest::mouseClick(PrintTool->SB_Prev, Qt::LeftButton);
  // One set-up dialog for each of the two clicks, the refused one included.
  EXPECT_EQ(PrintDialogsShown(), 2);
}

}  // namespace kvtest
