#pragma once
// Master bitmaps of the gradient fills. A gradient is painted once into a small bitmap
// of fixed size, and callers stretch that bitmap over the rectangle to fill (under a
// clip region), so a gradient costs the same at any zoom.
//
// Kinds (fill pattern - 7):
//   1-3   horizontal, 256 x 1: B to A, A to B, A to nearly B and back to A
//   4-6   vertical, 1 x 256: the same from top to bottom
//   7-10  squares about the top-left, top-right, bottom-left, bottom-right corner
//   11    squares about the centre
//   12-15 circles about the four corners, 16 circles about the centre
// Kinds 7 to 16 are 512 x 512 and show ColourB at their centre running out to ColourA.

#include <cstdint>

class TBigBitmap;

// First fill pattern of the gradients and the kind of a fill pattern (0 for others).
constexpr std::uint8_t kFirstGradientPattern = 8;
constexpr std::uint8_t kLastGradientPattern = 23;
std::uint8_t GradientKindOfPattern(std::uint8_t FillPtn);

// Paints gradient kind Kind between the colour values ColourA and ColourB into Bitmap,
// 32 bits per pixel. For a kind outside 1 .. 16 only the pixel format is set. Always
// true. Kinds 7 to 16 expect plain colour values (no system colours).
bool MakeGradientBitmap(std::uint8_t Kind, std::int32_t ColourA, std::int32_t ColourB, TBigBitmap& Bitmap);
