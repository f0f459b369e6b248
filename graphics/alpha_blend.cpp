/*
 * Mixes a box of one 32-bit banded bitmap into another. Both public functions pass their arguments
 * to one template, which clips the box to the two bitmaps and then works row by row and byte by
 * byte; they differ only in the test that picks the source pixels to skip. The destination is
 * marked modified only when part of the box survives the clipping.
 */
#include "graphics/alpha_blend.h"

#include <algorithm>
#include <cstring>

#include "graphics/big_bitmap.h"
#include "platform/system_colors.h"

namespace {

// The part of the box that lies on both bitmaps: X, Y on the destination, SrcX, SrcY on
// the source. False when nothing is left.
bool ClipBlend(const TBigBitmap& Source, const TBigBitmap& Dest, std::int64_t& X, std::int64_t& Y, std::int64_t& W,
               std::int64_t& H, std::int64_t& SrcX, std::int64_t& SrcY) {
  if (Source.GetEmpty() || Dest.GetEmpty() || Source.GetPixelFormat() != 4 || Dest.GetPixelFormat() != 4) return false;
  // Cutting one side moves the other by the same amount, so source and destination stay aligned.
  // With At = -3, From = -5 and Size = 10 the first step gives At 0, From -2, Size 7 and the
  // second gives At 2, From 0, Size 5.
  const auto clipAxis = [](std::int64_t& At, std::int64_t& Size, std::int64_t& From, std::int64_t DestSize,
                           std::int64_t SourceSize) {
    if (At < 0) {
      Size += At;
      From -= At;
      At = 0;
    }
    if (From < 0) {
      Size += From;
      At -= From;
      From = 0;
    }
    // A box wholly past an edge makes Size zero or negative here, which the test below turns into
    // false.
    Size = std::min({Size, DestSize - At, SourceSize - From});
    return Size > 0;
  };
  return clipAxis(X, W, SrcX, Dest.GetWidth(), Source.GetWidth()) &&
         clipAxis(Y, H, SrcY, Dest.GetHeight(), Source.GetHeight());
}

template <class Keep>
void Blend(const TBigBitmap& Source, std::int32_t X0, std::int32_t Y0, std::int32_t W0, std::int32_t H0,
           std::int32_t SrcX0, std::int32_t SrcY0, TBigBitmap& Dest, std::uint16_t Alpha, Keep KeepPixel) {
  // Widened to 64 bits so that the clipping sums cannot overflow for extreme 32-bit arguments.
  std::int64_t x = X0, y = Y0, w = W0, h = H0, sx = SrcX0, sy = SrcY0;
  if (!ClipBlend(Source, Dest, x, y, w, h, sx, sy)) return;
  const unsigned a = std::min<unsigned>(Alpha, 256), rest = 256 - a;
  for (std::int64_t k = 0; k < h; ++k) {
    // The pointers are fetched anew for each row because consecutive rows may lie in different
    // bands.
    const std::uint8_t* s = Source.GetScanline(std::int32_t(sy + k)) + sx * 4;
    std::uint8_t* d = Dest.GetScanline(std::int32_t(y + k)) + x * 4;
    for (std::int64_t i = 0; i < w; ++i, s += 4, d += 4) {
      if (KeepPixel(s)) continue;
      // The two weights add up to 256, so the sum is at most 256 * 255 and the result fits a byte;
      // fractions are cut off. With a = 128, source 200 and destination 100 this gives 38400 >> 8
      // = 150.
      for (int b = 0; b < 4; ++b) d[b] = std::uint8_t((a * s[b] + rest * d[b]) >> 8);
    }
  }
  Dest.Modified = true;
}

}  // namespace

void AlphaBlendBigBitmap(const TBigBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                         std::int32_t SrcX, std::int32_t SrcY, TBigBitmap& Dest, std::uint16_t Alpha) {
  Blend(Source, X, Y, W, H, SrcX, SrcY, Dest, Alpha, [](const std::uint8_t*) { return false; });
}

void AlphaBlendBigBitmapKeyed(const TBigBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t W,
                              std::int32_t H, std::int32_t SrcX, std::int32_t SrcY, TBigBitmap& Dest,
                              std::int32_t TransparentColor, std::uint16_t Alpha) {
  // The colour value is compared with the pixel's bytes as they stand, without turning
  // its byte order round (the same for white, the key every caller uses).
  const std::uint32_t key = std::uint32_t(SystemColorToRgb(TransparentColor)) & 0xFFFFFF;
  // The fourth byte takes no part in the test, so a pixel matches the key whatever that byte
  // holds.
  Blend(Source, X, Y, W, H, SrcX, SrcY, Dest, Alpha, [key](const std::uint8_t* S) {
    return (std::uint32_t(S[0]) | std::uint32_t(S[1]) << 8 | std::uint32_t(S[2]) << 16) == key;
  });
}
