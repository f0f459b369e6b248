#include "graphics/bitmap_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "graphics/big_bitmap.h"

namespace {

// A W x H bitmap whose every byte says where it is.
void Pattern(TBigBitmap& B, std::int32_t W, std::int32_t H, std::uint8_t Code) {
  B.SetBitmaps(W, H, Code);
  const std::int64_t rowBytes = DibRowBytes(W, GetPixelBits(Code));
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int64_t i = 0; i < rowBytes; ++i) B.GetScanline(y)[i] = std::uint8_t(y * 31 + i * 7 + 1);
}

bool SameRows(const TBigBitmap& A, const TBigBitmap& B, std::int64_t RowBytes) {
  for (std::int32_t y = 0; y < A.GetHeight(); ++y)
    if (!std::equal(A.GetScanline(y), A.GetScanline(y) + RowBytes, B.GetScanline(y))) return false;
  return true;
}

}  // namespace

TEST(BitmapTransformTest, IdentityCopiesEveryFormat) {
  for (std::uint8_t code : {0, 1, 2, 3, 4}) {
    TBigBitmap src;
    Pattern(src, 13, 5, code);
    const auto out = AffineTransformBitmap(src, 13, 5, TAffineParams(), 0);
    ASSERT_EQ(out->GetPixelFormat(), code);
    // Whole pixels only: the padding bits of a row are no picture.
    EXPECT_TRUE(SameRows(src, *out, 13 * GetPixelBits(code) / 8)) << int(code);
    if (code <= 2) {
      EXPECT_EQ(out->GetPalette(), src.GetPalette());
    }
  }
}

TEST(BitmapTransformTest, PointsOutsideTheSourceGetTheBackground) {
  TBigBitmap src;
  Pattern(src, 10, 10, 3);
  // A quarter turn about the middle of a 10 x 10 picture into a 20 x 10 one.
  TAffineParams p;
  const double r = std::acos(-1.0) / 2;
  p.A = p.D = std::cos(-r);
  p.B = -std::sin(-r);
  p.C = std::sin(-r);
  p.E = p.F = 5;
  p.G = 10;
  p.H = 5;
  const auto out = AffineTransformBitmap(src, 20, 10, p, 0x00332211);
  const std::uint8_t* corner = out->GetScanline(0);
  EXPECT_EQ(corner[0], 0x33);  // blue, green, red of the colour value
  EXPECT_EQ(corner[1], 0x22);
  EXPECT_EQ(corner[2], 0x11);
  // d = (y - 5 + 10, 10 - x): every corner of the part that lands, and the background
  // just beyond each side of it.
  const auto sourceByte = [](int X, int Y) { return std::uint8_t(Y * 31 + X * 3 * 7 + 1); };
  struct TLanding {
    int DX, DY, SX, SY;
  } const corners[] = {{5, 1, 9, 0}, {14, 1, 9, 9}, {5, 9, 1, 0}, {14, 9, 1, 9}, {10, 5, 5, 5}};
  for (const TLanding& c : corners) {
    SCOPED_TRACE(std::to_string(c.DX) + "," + std::to_string(c.DY));
    EXPECT_EQ(out->GetScanline(c.DY)[c.DX * 3], sourceByte(c.SX, c.SY));
  }
  for (const auto& [x, y] : {std::pair{4, 5}, std::pair{15, 5}, std::pair{10, 0}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(out->GetScanline(y)[x * 3], 0x33);
  }
  // A matrix without an inverse maps nothing: all background.
  TAffineParams flat;
  flat.A = 1;
  flat.B = 2;
  flat.C = 2;
  flat.D = 4;
  const auto none = AffineTransformBitmap(src, 4, 4, flat, 0xFFFFFF);
  for (std::int32_t y = 0; y < 4; ++y)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(none->GetScanline(y)[i], 255);
}
