// The printer's page offset moves what is printed: with the printable area 10 mm in
// from the sheet's left edge (at 600 dpi), a line 50 mm from that edge is printed 40 mm
// into the printable area.
#include "platform/printer_page.h"
#include "render_scene.h"

namespace kvtest {
namespace {

TEST(PrinterPageRenderTest, PageOffsetShiftsPrintedElements) {
  TRenderScene s;  // one millimetre per pixel
  TPrinterPage page;
  page.OffsetX = 10 / 25.4 * 600;
  page.OffsetY = 5 / 25.4 * 600;
  page.DpiX = page.DpiY = 600;
  TakePrinterPage(RenderShared(), page);
  EXPECT_EQ(RenderShared().PrinterDpi, 600);
  s.Draw(LineRec(50, 20, 50, 200), DrawMode::Printer);
  EXPECT_EQ(s.At(40, 100), 0xFFFFFFu);
  EXPECT_EQ(s.At(50, 100), 0x000000u);
}

}  // namespace
}  // namespace kvtest
