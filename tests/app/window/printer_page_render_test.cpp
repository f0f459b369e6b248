// The printer's page offset moves what is printed: a PDF printer with a 10 mm left
// margin prints a line 50 mm from the sheet's edge 40 mm into its printable area.
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/printer_page.h"
#include "render_scene.h"

namespace kvtest {
namespace {

TEST(PrinterPageRenderTest, PageOffsetShiftsPrintedElements) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
  printer.setResolution(600);
  printer.setPageMargins(QMarginsF(10, 5, 10, 5), QPageLayout::Millimeter);
  TRenderScene s;  // one millimetre per pixel
  TakePrinterPage(RenderShared(), PrinterPage(printer));
  EXPECT_EQ(RenderShared().PrinterDpi, 600);
  s.Draw(LineRec(50, 20, 50, 200), DrawMode::Printer);
  EXPECT_EQ(s.At(40, 100), 0xFFFFFFu);
  EXPECT_EQ(s.At(50, 100), 0x000000u);
}

}  // namespace
}  // namespace kvtest
