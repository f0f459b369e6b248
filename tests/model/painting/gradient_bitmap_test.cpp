/*
 * Renders gradients of different kinds into a bitmap and compares sampled pixels with hand-worked
 * colours, exactly for the strips and within a tolerance for the squares and circles. One bitmap
 * often passes through several calls, so each kind has to set its own size. Pixels are read as
 * four bytes each, which relies on a gradient leaving the bitmap in format 4.
 */
#include "model/painting/gradient_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/big_bitmap.h"
#include "platform/system_colors.h"

namespace {

// The 32-bit pixel as the colour value it shows (0x00BBGGRR).
std::int32_t ColourAt(TBigBitmap& B, std::int32_t X, std::int32_t Y) {
  const std::uint8_t* p = B.GetScanline(Y) + 4 * X;
  return p[2] | p[1] << 8 | p[0] << 16;
}

std::int32_t Grey(int V) { return V | V << 8 | V << 16; }

// Every channel within Tolerance: the outlines overlap by a pixel at their ends, so
// the colour next to a centre is that of a neighbouring step.
::testing::AssertionResult Near(std::int32_t Actual, std::int32_t Expected, int Tolerance = 2) {
  // Each channel is compared alone: 0x0100 and 0x00FF differ by one as numbers, but by 1 and 255
  // as channels.
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs((Actual >> shift & 0xFF) - (Expected >> shift & 0xFF)) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << Actual << " is not near " << Expected;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(GradientBitmapTest, StripsInterpolateByTruncation) {
  TBigBitmap b;
  MakeGradientBitmap(2, clBlack, clWhite, b);
  ASSERT_EQ(b.GetWidth(), 256);
  ASSERT_EQ(b.GetHeight(), 1);
  EXPECT_EQ(b.GetPixelFormat(), 4);
  EXPECT_EQ(ColourAt(b, 0, 0), clBlack);
  EXPECT_EQ(ColourAt(b, 255, 0), clWhite);
  EXPECT_EQ(ColourAt(b, 128, 0), Grey(128));
  const std::int32_t kind2Last = ColourAt(b, 255, 0);

  MakeGradientBitmap(1, clBlack, clWhite, b);
  EXPECT_EQ(ColourAt(b, 0, 0), kind2Last);

  // Kind 3 runs to B and back in steps of two: pixel 127 has 2 x 127 = 254 and pixel 128 has 2 x
  // (255 - 128) = 254, so the middle stops just short of white.
  MakeGradientBitmap(3, clBlack, clWhite, b);
  EXPECT_EQ(ColourAt(b, 127, 0), Grey(254));
  EXPECT_EQ(ColourAt(b, 128, 0), Grey(254));
  EXPECT_EQ(ColourAt(b, 0, 0), clBlack);
  EXPECT_EQ(ColourAt(b, 255, 0), clBlack);

  // Vertical, and the channels keep their places: red A to blue B.
  MakeGradientBitmap(5, clRed, clBlue, b);
  ASSERT_EQ(b.GetWidth(), 1);
  ASSERT_EQ(b.GetHeight(), 256);
  EXPECT_EQ(ColourAt(b, 0, 0), clRed);
  EXPECT_EQ(ColourAt(b, 0, 255), clBlue);
  MakeGradientBitmap(4, clRed, clBlue, b);
  EXPECT_EQ(ColourAt(b, 0, 0), clBlue);

  // A falling channel truncates towards zero: 200 + (-200 x 1 div 255) stays 200.
  MakeGradientBitmap(2, 200, 0, b);
  EXPECT_EQ(ColourAt(b, 1, 0), 200);
}

TEST(GradientBitmapTest, SquaresAndCirclesRunFromBAtTheCentreToA) {
  TBigBitmap b;
  const std::int32_t a = 0x102030, c = 0xE0D0C0;
  MakeGradientBitmap(7, a, c, b);
  ASSERT_EQ(b.GetWidth(), 512);
  EXPECT_TRUE(Near(ColourAt(b, 0, 0), c));
  EXPECT_TRUE(Near(ColourAt(b, 510, 510), a));
  MakeGradientBitmap(12, a, c, b);
  EXPECT_TRUE(Near(ColourAt(b, 0, 0), c));
  EXPECT_TRUE(Near(ColourAt(b, 511, 511), a));  // beyond the largest circle
  // Kinds 16 and 11 have B in the middle at (256, 256), while kind 10 has it at (511, 511).
  MakeGradientBitmap(16, a, c, b);
  EXPECT_TRUE(Near(ColourAt(b, 256, 256), c));
  EXPECT_TRUE(Near(ColourAt(b, 0, 0), a));
  MakeGradientBitmap(11, a, c, b);
  EXPECT_TRUE(Near(ColourAt(b, 256, 256), c));
  EXPECT_TRUE(Near(ColourAt(b, 2, 2), a));
  MakeGradientBitmap(10, a, c, b);
  EXPECT_TRUE(Near(ColourAt(b, 511, 511), c));
  EXPECT_TRUE(Near(ColourAt(b, 2, 2), a));
}

TEST(GradientBitmapTest, EqualColoursAreFlatAndUnknownKindsKeepTheBitmap) {
  for (std::uint8_t kind = 1; kind <= 16; ++kind) {
    // A new bitmap for each kind, so that pixels left by an earlier one cannot pass for painted
    // ones.
    TBigBitmap b;
    MakeGradientBitmap(kind, 0x336699, 0x336699, b);
    for (std::int32_t y = 0; y < b.GetHeight(); y += 37)
      for (std::int32_t x = 0; x < b.GetWidth(); x += 41) ASSERT_EQ(ColourAt(b, x, y), 0x336699) << int(kind);
  }
  TBigBitmap b;
  b.SetBitmaps(3, 2, 3);
  b.GetScanline(1)[0] = 7;
  // Kinds 0 and 17 return true and set the format to 4, yet leave the size and the marker byte
  // alone.
  EXPECT_TRUE(MakeGradientBitmap(0, clBlack, clWhite, b));
  EXPECT_TRUE(MakeGradientBitmap(17, clBlack, clWhite, b));
  EXPECT_EQ(b.GetPixelFormat(), 4);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetScanline(1)[0], 7);
  // Pattern 8 gives 1 and 23 gives 16, both less 7; 24 gives 0, a kind that, as above, paints
  // nothing.
  EXPECT_EQ(GradientKindOfPattern(8), 1);
  EXPECT_EQ(GradientKindOfPattern(23), 16);
  EXPECT_EQ(GradientKindOfPattern(24), 0);
}
