#pragma once
// Pixel blends between two 32-bit banded bitmaps: every byte of a pixel (the fourth
// included) becomes (a x source + (256 - a) x destination) shr 8, so a = 256 copies the
// source and 0 keeps the destination.

#include <cstdint>

class TBigBitmap;

// Blends the source box (SrcX, SrcY, W, H) onto Dest at (X, Y). The box is clipped to
// both bitmaps; Alpha above 256 counts as 256. Nothing unless both are 32-bit.
void AlphaBlendBigBitmap(const TBigBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                         std::int32_t SrcX, std::int32_t SrcY, TBigBitmap& Dest, std::uint16_t Alpha);
// The same, but source pixels whose low three bytes, read as one little-endian number,
// equal the colour value TransparentColor (system colours resolved) leave the
// destination as it is.
void AlphaBlendBigBitmapKeyed(const TBigBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t W,
                              std::int32_t H, std::int32_t SrcX, std::int32_t SrcY, TBigBitmap& Dest,
                              std::int32_t TransparentColor, std::uint16_t Alpha);
