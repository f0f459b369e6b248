#pragma once
// What a printer reports of its page, as the Windows device capabilities give it: the
// offset of the printable area from the paper's top left corner (PHYSICALOFFSETX and
// PHYSICALOFFSETY) in device pixels, and the resolution (LOGPIXELSX, LOGPIXELSY).

#include <cstdint>

class QPrinter;

struct TPrinterPage {
  double OffsetX = 0, OffsetY = 0;
  std::int32_t DpiX = 0, DpiY = 0;
};

// The page of Printer as its page layout and resolution stand now.
TPrinterPage PrinterPage(const QPrinter& Printer);
