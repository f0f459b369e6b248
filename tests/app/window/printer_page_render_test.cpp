// The printer's page offset moves what is printed: with the printable area 10 mm in
// from the sheet's left edge (at 600 dpi), a line 50 mm from that edge is printed 40 mm
// into the printable area.
#include "platform/printer_page.h"
#include "render_scene.h"

namespace kvtest {
namespace {

TEST(PrinterPageRenderTest, PageOffsetShiftsPrintedElements) {
  TRenderScene s;  // one millimetre per pixel
  s.Image.fill(Qt::white);
  TPrinterPage page;
  page.OffsetX = 10 / 25.4 * 600;
  page.OffsetY = 5 / 25.4 * 600;
  page.DpiX = page.DpiY = 600;
  TakePrinterPage(RenderShared(), page);
  EXPECT_EQ(RenderShared().PrinterDpi, 600);
  s.Draw(LineRec(50, 20, 50, 200), DrawMode::Printer);
  EXPECT_EQ(s.CountNot(0xFFFFFF, 40, 100, 41, 101), 1);
  EXPECT_EQ(s.CountNot(0xFFFFFF, 45, 0, 320, 240), 0);
}

}  // namespace
}  // namespace kvtest
