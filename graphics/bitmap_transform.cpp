/*
 * Builds a new banded bitmap by walking the destination pixels and asking a mapping which source
 * pixel belongs there, so turning or enlarging leaves no holes. Source and result share format and
 * colour table, which lets pixels be copied raw without colour conversion. Points outside the
 * source take the background, prepared once as a one-pixel row that goes through the same copy
 * routine. The affine form inverts its matrix and passes the backward mapping to the general
 * function.
 */
#include "graphics/bitmap_transform.h"

#include <cmath>
#include <vector>

#include "graphics/big_bitmap.h"
#include "platform/system_colors.h"

namespace {

// One pixel of a row of Bits-bit pixels, copied from a source row or set to a value.
void CopyPixel(std::uint8_t* To, std::int32_t X, const std::uint8_t* From, std::int32_t SX, std::int32_t Bits) {
  // Pixels smaller than a byte are packed from the high bits down, and the neighbours in the
  // destination byte must survive the write. Pixel 10 at 1 bit is bit 5 of byte 1.
  switch (Bits) {
    case 1: {
      const int bit = (From[SX / 8] >> (7 - SX % 8)) & 1;
      const std::uint8_t mask = std::uint8_t(0x80 >> (X % 8));
      To[X / 8] = bit ? std::uint8_t(To[X / 8] | mask) : std::uint8_t(To[X / 8] & ~mask);
      break;
    }
    case 4: {
      const int v = SX % 2 == 0 ? From[SX / 2] >> 4 : From[SX / 2] & 0x0F;
      std::uint8_t& b = To[X / 2];
      b = X % 2 == 0 ? std::uint8_t((b & 0x0F) | (v << 4)) : std::uint8_t((b & 0xF0) | v);
      break;
    }
    default: {
      const int n = Bits / 8;
      for (int i = 0; i < n; ++i) To[X * n + i] = From[SX * n + i];
    }
  }
}

}  // namespace

std::unique_ptr<TBigBitmap> TransformBitmap(const TBigBitmap& Source, std::int32_t W, std::int32_t H,
                                            std::int32_t BackColor, const TPixelMap& Map) {
  auto result = std::make_unique<TBigBitmap>();
  result->SetBitmaps(W, H, Source.GetPixelFormat());
  if (Source.GetPixelFormat() <= 2) result->SetPalette(Source.GetPalette());
  if (result->GetEmpty()) return result;
  const std::int32_t bits = GetPixelBits(Source.GetPixelFormat());

  // The background as one pixel in the destination's own layout.
  std::uint8_t back[4] = {0, 0, 0, 0};
  // The value goes into the top bits because CopyPixel reads the background as pixel 0 of a row:
  // colour 5 at 4 bits becomes 0x50.
  if (bits == 1)
    back[0] = std::uint8_t((BackColor & 1) << 7);
  else if (bits == 4)
    back[0] = std::uint8_t((BackColor & 0x0F) << 4);
  else if (bits == 8)
    back[0] = std::uint8_t(BackColor & 0xFF);
  else {
    const std::uint32_t rgb = std::uint32_t(SystemColorToRgb(BackColor));
    // The colour value has red in its low byte, while pixel rows store blue first.
    back[0] = std::uint8_t(rgb >> 16);  // blue
    back[1] = std::uint8_t(rgb >> 8);
    back[2] = std::uint8_t(rgb);
  }

  // The mapping may jump to any row for any pixel, so the row pointers are collected once
  // beforehand.
  std::vector<const std::uint8_t*> from;
  if (!Source.GetEmpty())
    for (std::int32_t y = 0; y < Source.GetHeight(); ++y) from.push_back(Source.GetScanline(y));
  for (std::int32_t y = 0; y < H; ++y) {
    std::uint8_t* row = result->GetScanline(y);
    for (std::int32_t x = 0; x < W; ++x) {
      const TCanvasPoint s = Map(x, y);
      if (s.X < 0 || s.Y < 0 || s.X >= Source.GetWidth() || s.Y >= Source.GetHeight())
        CopyPixel(row, x, back, 0, bits);
      else
        CopyPixel(row, x, from[std::size_t(s.Y)], s.X, bits);
    }
  }
  return result;
}

std::unique_ptr<TBigBitmap> AffineTransformBitmap(const TBigBitmap& Source, std::int32_t W, std::int32_t H,
                                                  const TAffineParams& P, std::int32_t BackColor) {
  const double det = P.A * P.D - P.B * P.C;
  const bool invertible = det != 0 && std::isfinite(det);
  // The constant part of the inverse, worked out once: the offset (G, H) taken back through the
  // matrix. The signs differ because cx is subtracted below and cy added.
  const double cx = invertible ? (P.D * P.G - P.B * P.H) / det : 0;
  const double cy = invertible ? (P.C * P.G - P.A * P.H) / det : 0;
  // Source points beyond the coordinate range fall outside the picture anyway.
  const auto toPixel = [](double V) {
    const double r = std::nearbyint(V);
    // The range is tested before the cast, since converting a double that does not fit an int32 is
    // undefined. Such points become -1, which is outside the source.
    return r >= -2147483648.0 && r <= 2147483647.0 ? std::int32_t(r) : std::int32_t(-1);
  };
  return TransformBitmap(Source, W, H, BackColor, [&](std::int32_t X, std::int32_t Y) -> TCanvasPoint {
    if (!invertible) return {-1, -1};
    // With A = D = 2 and no offsets, det is 4 and destination 5 gives 10 / 4 = 2.5, which rounds
    // to source pixel 2.
    const double sx = (P.D * X - P.B * Y) / det - cx + P.E;
    const double sy = (-P.C * X + P.A * Y) / det + cy + P.F;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return {-1, -1};
    return {toPixel(sx), toPixel(sy)};
  });
}
