#include "platform/bitmap.h"

#include <gtest/gtest.h>

TEST(BitmapTest, RowsKeepTheDibLayout) {
  EXPECT_EQ(DibRowBytes(10, 24), 32);
  EXPECT_EQ(DibRowBytes(10000, 24), 30000);
  EXPECT_EQ(DibRowBytes(9, 1), 4);
  TBitmap b(5, 2, pf24bit);
  EXPECT_EQ(b.RowBytes(), 16);
  b.Canvas().SetPixel(1, 0, 0x332211);  // red 0x11, green 0x22, blue 0x33
  const std::uint8_t* row = b.ScanLine(0);
  EXPECT_EQ(row[3], 0x33);  // blue first
  EXPECT_EQ(row[4], 0x22);
  EXPECT_EQ(row[5], 0x11);
  EXPECT_EQ(b.ScanLine(2), nullptr);
}

TEST(BitmapTest, PaletteFormatsPackFromTheHighBits) {
  TBitmap four(3, 1, pf4bit);
  ASSERT_EQ(four.Palette().size(), 16u);
  EXPECT_EQ(four.ScanLine(0)[0], 0xFF);  // white is entry 15
  four.ScanLine(0)[0] = 0x9C;            // pixel 0: entry 9 (red), pixel 1: entry 12 (blue)
  QImage image = four.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
  TBitmap one(10, 1, pf1bit);
  one.ScanLine(0)[0] = 0x7F;  // pixel 0 black, the rest white
  image = one.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
}

// A palette bitmap is drawn on through a 32-bit copy that goes back to the nearest
// entries when rows are asked for, and rows written are seen by the next drawing.
TEST(BitmapTest, DrawingOnAPaletteBitmapReachesItsRows) {
  TBitmap b(8, 4, pf8bit);
  b.Canvas().FillRect(TCanvasRect{0, 0, 4, 4}, 0x0000FF);
  const std::vector<std::uint32_t>& palette = b.Palette();
  EXPECT_EQ(palette[b.ScanLine(1)[2]], 0xFF0000u);  // red as the colour table holds it
  EXPECT_EQ(palette[b.ScanLine(1)[6]], 0xFFFFFFu);
  b.ScanLine(3)[7] = 0;  // black
  b.Canvas().FillRect(TCanvasRect{0, 0, 1, 1}, 0x00FF00);
  EXPECT_EQ(b.ToImage().pixel(7, 3), qRgb(0, 0, 0));
  EXPECT_EQ(b.ToImage().pixel(0, 0), qRgb(0, 255, 0));
  b.SetPalette({0x000000, 0x123456});
  EXPECT_EQ(b.Palette().size(), 2u);
  TBitmap copy = b;
  copy.ConvertTo(pf24bit);
  EXPECT_EQ(copy.PixelFormat(), pf24bit);
  EXPECT_EQ(copy.ToImage().pixel(7, 3), qRgb(0, 0, 0));
}
