/*
 * Exercises a bitmap whose rows are split into bands, together with the canvas that draws on it: a
 * caller must see one picture whichever band a row falls in. Several tests choose a size whose
 * second band starts at a known row, draw or write on both sides of it, and read the pixels back
 * through GetScanline. Others check saving, resizing, format changes, copying and stretched
 * drawing. MessageOf turns an expected exception into text, and Bgr reads pixels in the layout of
 * the canvas colours.
 */
#include "graphics/big_bitmap.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "graphics/big_bitmap_canvas.h"
#include "graphics/path_utils.h"
#include "platform/canvas.h"
#include "platform/stream.h"

namespace {

// Gives "" when F throws nothing, so a missing exception shows up as a wrong message. Any other
// exception type passes through and fails the test.
std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EBigBitmapError& e) {
    return e.what();
  }
  return "";
}

// Blue, green, red of a 24-bit pixel.
std::uint32_t Bgr(const TBigBitmap& B, std::int32_t X, std::int32_t Y) {
  // Steps three bytes per pixel, so it fits 24-bit rows only. Blue lands in bits 16 to 23, which
  // makes the result directly comparable with Pen and Brush colours such as 0xFF0000 for blue.
  const std::uint8_t* p = B.GetScanline(Y) + X * 3;
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

}  // namespace

TEST(BigBitmapTest, BandsHoldAtMost32MiB) {
  TBigBitmap b;
  EXPECT_EQ(b.GetPixelFormat(), 2);
  EXPECT_TRUE(b.GetEmpty());
  b.SetBitmaps(10000, 3000, 3);  // rows of 30,000 bytes
  // 32 MiB is 33,554,432 bytes, and divided by 30,000 that leaves 1118 whole rows. Two full bands
  // take 2236 of the 3000 rows and the last one gets 764.
  EXPECT_EQ(b.BandHeight(), 1118);
  ASSERT_EQ(b.BandCount(), 3);
  EXPECT_EQ(b.Band(0).Height(), 1118);
  EXPECT_EQ(b.Band(2).Height(), 764);
  EXPECT_EQ(b.GetScanline(1118), b.Band(1).ScanLine(0));
  EXPECT_EQ(b.GetScanline(1119) - b.GetScanline(1118), 30000);
}

TEST(BigBitmapTest, SizesAndRowsAreChecked) {
  TBigBitmap b;
  EXPECT_EQ(MessageOf([&] { b.GetScanline(0); }), "TBigBitmap.GetScanline: No Bitomaps");
  b.SetBitmaps(21758, 1, 3);  // 65,276-byte rows
  EXPECT_EQ(b.GetWidth(), 21758);
  // One more pixel makes 65,277 bytes, padded to 65,280, and that row is refused.
  EXPECT_EQ(MessageOf([&] { b.SetBitmaps(21759, 1, 3); }),
            "TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");
  EXPECT_EQ(b.GetWidth(), 21758);  // kept on failure
  EXPECT_EQ(MessageOf([&] { b.SetBitmaps(-1, 1, 3); }), "TBigBitmap.SetBitmaps: Negative Width");
  EXPECT_EQ(MessageOf([&] { b.SetBitmaps(1, -1, 3); }), "TBigBitmap.SetBitmaps: Negative Height");
  EXPECT_EQ(MessageOf([&] { b.SetBitmaps(1, 1, 5); }), "TBigBitmap.GetPixelBits: Invalid Pixel Format");
  EXPECT_EQ(MessageOf([&] { b.GetScanline(1); }), "TBigBitmap.GetScanline: Index is out of Range");
  EXPECT_EQ(MessageOf([&] { b.GetScanline(-1); }), "TBigBitmap.GetScanline: Index is out of Range");
  EXPECT_EQ(MessageOf([] { BBPixelFormatToPixelFormat(7); }), "BBPixelFormatToPixelFormat: Invalid Pixel Format");
}

// The canvas repeats each call on every band, so a box across a band border comes out
// whole.
TEST(BigBitmapTest, RectangleAcrossABandBorderComesOutWhole) {
  TBigBitmap b;
  b.SetBitmaps(10000, 1300, 3);
  ASSERT_EQ(b.BandCount(), 2);
  TBigBitmapCanvas& c = b.Canvas();
  c.Pen.Color = 0x0000FF;
  c.Brush.Color = 0x00FF00;
  b.Modified = false;
  c.Rectangle(0, 1100, 100, 1200);
  EXPECT_TRUE(b.Modified);
  for (std::int32_t y : {1100, 1117, 1118, 1199}) EXPECT_EQ(Bgr(b, 0, y), 0x0000FFu) << y;  // left edge in red
  // Brush colour on both sides of the border shows that neither band closes the box with an edge
  // of its own.
  EXPECT_EQ(Bgr(b, 50, 1117), 0x00FF00u);
  EXPECT_EQ(Bgr(b, 50, 1118), 0x00FF00u);
  EXPECT_EQ(Bgr(b, 50, 1199), 0x0000FFu);  // bottom edge
  EXPECT_EQ(Bgr(b, 50, 1200), 0xFFFFFFu);
  EXPECT_EQ(Bgr(b, 100, 1150), 0xFFFFFFu);
}

TEST(BigBitmapTest, EmptyBitmapCanvasReportsNothing) {
  TBigBitmap b;
  TTextMetrics tm;
  EXPECT_FALSE(b.Canvas().GetTextMetrics(tm));
  EXPECT_EQ(b.Canvas().GetDeviceCaps(LOGPIXELSX), 0);
  b.SetBitmaps(10, 10, 4);
  EXPECT_TRUE(b.Canvas().GetTextMetrics(tm));
  EXPECT_EQ(b.Canvas().GetDeviceCaps(LOGPIXELSX), 96);
}

TEST(BigBitmapTest, ResizingKeepsThePictureInPlace) {
  TBigBitmap b;
  b.SetBitmaps(20, 20, 3);
  b.Canvas().Brush.Color = 0xFF0000;  // blue
  b.Canvas().FillRect({5, 5, 15, 15});
  b.SetBitmaps(12, 30, 3);
  EXPECT_EQ(Bgr(b, 6, 6), 0xFF0000u);
  // The fill covers 5 to 14 in both directions, its right and bottom being exclusive; after the
  // cut to 12 columns this is its last corner still inside.
  EXPECT_EQ(Bgr(b, 11, 14), 0xFF0000u);
  EXPECT_EQ(Bgr(b, 6, 25), 0xFFFFFFu);  // extended with white
  // Down to 8 bits the colours go to the nearest palette entry and the size stays.
  b.SetPixelFormat(2);
  EXPECT_EQ(b.GetWidth(), 12);
  // The entries keep red in bits 16 to 23, the reverse of canvas colours, so a canvas red of
  // 0x0000FF is looked up here as 0xFF0000.
  const std::vector<std::uint32_t> palette = b.GetPalette();
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[b.GetScanline(6)[6]], 0x0000FFu);  // blue as the colour table holds it
  EXPECT_EQ(palette[b.GetScanline(25)[6]], 0xFFFFFFu);
  // Back to 24 bits, and the 8-bit band drawn on through its canvas.
  b.Canvas().Brush.Color = 0x0000FF;
  b.Canvas().FillRect({0, 0, 2, 2});
  EXPECT_EQ(palette[b.GetScanline(1)[1]], 0xFF0000u);
  b.SetPixelFormat(3);
  EXPECT_EQ(Bgr(b, 6, 6), 0xFF0000u);
  EXPECT_EQ(Bgr(b, 1, 1), 0x0000FFu);
}

TEST(BigBitmapTest, SavesABottomUpBmpThatAReaderTakes) {
  TBigBitmap b;
  b.SetBitmaps(3, 1200, 3);  // more than one band? no: one band of 1200 rows
  b.Canvas().Brush.Color = 0x0000FF;
  b.Canvas().FillRect({0, 0, 1, 1});
  TMemoryStream s;
  ASSERT_TRUE(b.SaveToStream(s));
  const std::vector<std::uint8_t>& bytes = s.Bytes();
  const std::uint32_t rowBytes = 12;
  // 54 is the 14-byte file header plus the 40-byte info header; a 24-bit file has no colour table.
  ASSERT_EQ(bytes.size(), 54 + rowBytes * 1200);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes[14], 40);
  EXPECT_EQ(bytes[28], 24);
  // The top-left red pixel is in the last row of the file.
  const std::size_t last = 54 + rowBytes * 1199;
  EXPECT_EQ(bytes[last + 2], 255);
  EXPECT_EQ(bytes[last + 0], 0);
  QImage read;
  ASSERT_TRUE(read.loadFromData(bytes.data(), int(bytes.size()), "BMP"));
  EXPECT_EQ(read.size(), QSize(3, 1200));
  EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(read.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(BigBitmapTest, SavesBandsInOrderAndThePaletteTable) {
  TBigBitmap b;
  b.SetBitmaps(20000, 1700, 2);  // 20,000-byte rows: bands of 1,677 rows
  ASSERT_EQ(b.BandCount(), 2);
  // One mark goes in the first band and one in the second, which has 23 rows: reversing rows
  // inside each band without also reversing the bands would put them in the wrong places.
  b.GetScanline(0)[0] = 9;
  b.GetScanline(1699)[0] = 12;
  TMemoryStream s;
  ASSERT_TRUE(b.SaveToStream(s));
  const std::vector<std::uint8_t>& bytes = s.Bytes();
  const std::size_t pixels = 54 + 4 * 256;
  EXPECT_EQ(bytes[46] | bytes[47] << 8, 256);  // colours used
  EXPECT_EQ(bytes[pixels], 12);                // bottom row first
  EXPECT_EQ(bytes[pixels + 20000u * 1699], 9);
}

TEST(BigBitmapTest, ClipboardFormIsTheFileWithoutItsHeader) {
  TBigBitmap b;
  b.SetBitmaps(3, 2, 2);
  b.GetScanline(1)[2] = 7;
  TMemoryStream s;
  ASSERT_TRUE(b.SaveToStream(s));
  const std::vector<std::uint8_t>& bytes = s.Bytes();
  std::uint16_t format = 0;
  std::vector<std::uint8_t> dib;
  b.SaveToClipboardFormat(format, dib);
  EXPECT_EQ(format, CF_DIB);
  ASSERT_EQ(dib.size(), bytes.size() - 14);
  EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bytes.begin() + 14));
  TBigBitmap empty;
  empty.SaveToClipboardFormat(format, dib);
  EXPECT_EQ(format, CF_DIB);
  EXPECT_TRUE(dib.empty());
}

TEST(BigBitmapTest, AssignCopiesAndDrawStretchesBandByBand) {
  TBigBitmap a;
  a.SetBitmaps(4, 4, 4);
  a.Canvas().Brush.Color = 0x00FF00;
  a.Canvas().FillRect({0, 2, 4, 4});
  TBigBitmap b;
  b.Assign(a);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetPixelFormat(), 4);
  a.Canvas().FillRect({0, 0, 4, 4});  // the copy does not follow
  EXPECT_EQ(b.GetScanline(0)[1], 255);
  TCanvas c(8, 8);
  b.Draw(c, {0, 0, 8, 8});
  // Each source row covers two target rows: row 3 shows source row 1, still white, and row 5 shows
  // row 2, in the green half.
  EXPECT_EQ(c.Pixel(3, 3), 0xFFFFFF);
  EXPECT_EQ(c.Pixel(3, 5), 0x00FF00);
  TCanvas d(8, 8);
  b.StretchDrawBlend(d, 0, 0, 8, 8, 128u << 16);
  EXPECT_NEAR(double((d.Pixel(3, 3) >> 8) & 0xFF), 128.0, 2.0);
  TBitmap to;
  b.AssignTo(to);
  EXPECT_EQ(to.PixelFormat(), pf32bit);
  EXPECT_EQ(to.ToImage().pixel(0, 3), qRgb(0, 255, 0));
}

// A path kept in a stream is reread for every band, so an outline across a band border
// fills whole.
TEST(BigBitmapTest, PathStreamIsReplayedOnEveryBand) {
  TBigBitmap b;
  b.SetBitmaps(10000, 1300, 3);
  TCanvas work(10, 10);
  work.BeginPath();
  const TCanvasPoint triangle[] = {{10, 1000}, {200, 1000}, {10, 1250}};
  work.Polygon(triangle, 3);
  work.EndPath();
  TPath path;
  path.CaptureFromCanvas(work);
  TMemoryStream s;
  path.SaveToStream(s);
  s.SetPosition(0);
  TBigBitmapCanvas& c = b.Canvas();
  c.Brush.Color = 0x000000;
  c.BeginPath();
  c.ReplayPathStream(path, s);
  c.EndPath();
  EXPECT_EQ(s.Position(), s.Size());
  TPath first;
  c.GetPath(first);
  // Three points rather than six: the path handed back is that of one band, not both added up.
  EXPECT_EQ(first.GetCount(), 3);
  c.FillPath();
  EXPECT_EQ(Bgr(b, 20, 1010), 0u);
  EXPECT_EQ(Bgr(b, 20, 1117), 0u);
  EXPECT_EQ(Bgr(b, 20, 1118), 0u);
  // The slanted side is at x = 10 + 190 * (1250 - y) / 250: about 25 at row 1230, so column 20 is
  // inside, and 48 at row 1200, so column 190 is outside.
  EXPECT_EQ(Bgr(b, 20, 1230), 0u);
  EXPECT_EQ(Bgr(b, 190, 1200), 0xFFFFFFu);
}

TEST(BigBitmapTest, TextCrossingABandBorderIsDrawnOnBoth) {
  TBigBitmap b;
  b.SetBitmaps(10000, 1300, 3);
  TBigBitmapCanvas& c = b.Canvas();
  TLogFont f = DefaultCanvasFont();
  f.Height = -60;
  c.SetFont(f);
  EXPECT_EQ(c.SetTextCharacterExtra(2), 0);
  EXPECT_TRUE(c.ExtTextOut(10, 1090, 0, nullptr, "■", nullptr));
  int above = 0, below = 0;
  for (std::int32_t y = 1090; y < 1160; ++y)
    for (std::int32_t x = 10; x < 80; ++x)
      if (Bgr(b, x, y) != 0xFFFFFFu) (y < 1118 ? above : below)++;
  // Rows 1090 to 1117 count as above the border. The bounds are loose because the exact ink
  // depends on the font; a solid square leaves plenty on both sides.
  EXPECT_GT(above, 100);
  EXPECT_GT(below, 100);
}
