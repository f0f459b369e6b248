#include "graphics/alpha_blend.h"

#include <gtest/gtest.h>

#include <array>

#include "graphics/big_bitmap.h"

namespace {

using TPixel = std::array<int, 4>;

void Fill(TBigBitmap& B, std::int32_t W, std::int32_t H, TPixel P) {
  B.SetBitmaps(W, H, 4);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x)
      for (int b = 0; b < 4; ++b) B.GetScanline(y)[x * 4 + b] = std::uint8_t(P[std::size_t(b)]);
}

TPixel At(TBigBitmap& B, std::int32_t X, std::int32_t Y) {
  const std::uint8_t* p = B.GetScanline(Y) + X * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(AlphaBlendTest, EveryByteIsWeightedByAlpha) {
  TBigBitmap src, dst;
  Fill(src, 4, 4, {0, 0, 255, 0});
  Fill(dst, 4, 4, {255, 0, 0, 0});
  AlphaBlendBigBitmap(src, 0, 0, 4, 4, 0, 0, dst, 128);
  EXPECT_EQ(At(dst, 2, 2), (TPixel{127, 0, 127, 0}));
  // 256 copies the source on every path (not 255, which would leave a trace), 0 keeps.
  Fill(src, 4, 4, {200, 10, 255, 77});
  AlphaBlendBigBitmap(src, 0, 0, 4, 4, 0, 0, dst, 256);
  EXPECT_EQ(At(dst, 1, 1), (TPixel{200, 10, 255, 77}));
  Fill(dst, 4, 4, {1, 2, 3, 4});
  AlphaBlendBigBitmap(src, 0, 0, 4, 4, 0, 0, dst, 0);
  EXPECT_EQ(At(dst, 1, 1), (TPixel{1, 2, 3, 4}));
}

TEST(AlphaBlendTest, BoxIsClippedToBothBitmaps) {
  TBigBitmap src, dst;
  Fill(src, 40, 3, {0, 0, 0, 0});
  for (std::int32_t x = 0; x < 40; ++x) src.GetScanline(0)[x * 4] = std::uint8_t(x);
  Fill(dst, 30, 3, {255, 255, 255, 255});
  // At X = -10 with W = 30: 20 columns from source column 10.
  AlphaBlendBigBitmap(src, -10, 0, 30, 1, 0, 0, dst, 256);
  EXPECT_EQ(At(dst, 0, 0)[0], 10);
  EXPECT_EQ(At(dst, 19, 0)[0], 29);
  EXPECT_EQ(At(dst, 20, 0)[0], 255);
  // A box reaching past the source's right edge blends only what the source has.
  Fill(dst, 30, 3, {255, 255, 255, 255});
  AlphaBlendBigBitmap(src, 0, 0, 30, 3, 25, 0, dst, 256);
  EXPECT_EQ(At(dst, 14, 0)[0], 39);
  EXPECT_EQ(At(dst, 15, 0)[0], 255);
  // Nothing for bitmaps that are not 32-bit.
  TBigBitmap rgb;
  rgb.SetBitmaps(4, 4, 3);
  AlphaBlendBigBitmap(src, 0, 0, 4, 4, 0, 0, rgb, 256);
  EXPECT_EQ(rgb.GetScanline(0)[0], 255);
}

TEST(AlphaBlendTest, KeyedBlendLeavesTheKeyColourAlone) {
  TBigBitmap src, dst;
  Fill(src, 2, 1, {255, 255, 255, 9});
  src.GetScanline(0)[4] = 0;  // the second pixel is not white
  Fill(dst, 2, 1, {10, 20, 30, 40});
  AlphaBlendBigBitmapKeyed(src, 0, 0, 2, 1, 0, 0, dst, 0xFFFFFF, 256);
  EXPECT_EQ(At(dst, 0, 0), (TPixel{10, 20, 30, 40}));
  EXPECT_EQ(At(dst, 1, 0), (TPixel{0, 255, 255, 9}));
}
