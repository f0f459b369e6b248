#include "platform/printer_page.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A PDF printer at 600 dpi with margins of about 10 mm left and 5 mm top reports them
// as the printable area's offset in its pixels, and its resolution as both dpi values.
TEST(PrinterPageTest, OffsetAndResolutionOfAPdfPrinter) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
  printer.setResolution(600);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(10, 5, 10, 5), QPageLayout::Millimeter);
  const TPrinterPage page = PrinterPage(printer);
  EXPECT_EQ(page.DpiX, 600);
  EXPECT_EQ(page.DpiY, 600);
  // The PDF writer keeps its margins in whole points (1/72 inch).
  const QMarginsF points = printer.pageLayout().margins(QPageLayout::Point);
  EXPECT_NEAR(points.left(), 10 / 25.4 * 72, 1.0);
  EXPECT_NEAR(page.OffsetX, points.left() / 72 * 600, 1.0);
  EXPECT_NEAR(page.OffsetY, points.top() / 72 * 600, 1.0);
  printer.setFullPage(true);  // the whole sheet: no offset
  EXPECT_NEAR(PrinterPage(printer).OffsetX, 0, 1e-9);
}
