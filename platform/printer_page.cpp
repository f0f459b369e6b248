/*
 * Takes the printable area's offset as the difference of two device-pixel rectangles, unrounded,
 * and reads the logical resolution beside it.
 */
#include "platform/printer_page.h"

#include <QPrinter>

TPrinterPage PrinterPage(const QPrinter& Printer) {
  TPrinterPage page;
  const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = Printer.pageRect(QPrinter::DevicePixel);
  page.OffsetX = printable.left() - paper.left();
  page.OffsetY = printable.top() - paper.top();
  page.DpiX = Printer.logicalDpiX();
  page.DpiY = Printer.logicalDpiY();
  return page;
}
