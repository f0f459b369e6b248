#include "model/painting/gradient_bitmap.h"

#include <cstring>
#include <utility>

#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "model/painting/colour_blend.h"

namespace {

constexpr std::uint8_t kPixelFormat32 = 4;

// Each byte channel of A + (B - A) x K div N, division truncating towards zero;
// Doubled takes twice the step (kinds 3 and 6), Halved half of it (kinds 12 to 15).
enum class TStep { Plain, Doubled, Halved };

std::uint32_t Interpolate(std::uint32_t A, std::uint32_t B, int K, int N, TStep Step) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = int(A >> shift & 0xFF), cb = int(B >> shift & 0xFF);
    int d = (cb - ca) * K / N;
    if (Step == TStep::Doubled) d *= 2;
    if (Step == TStep::Halved) d /= 2;
    out |= std::uint32_t(ca + d) << shift;
  }
  return out;
}

void PutPixel(TBigBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::uint32_t Value) {
  std::memcpy(Bitmap.GetScanline(Y) + 4 * X, &Value, 4);
}

// Kinds 1 to 6: the 256 pixels of a strip.
void PaintStrip(std::uint8_t Kind, std::uint32_t A, std::uint32_t B, TBigBitmap& Bitmap) {
  const bool vertical = Kind >= 4;
  const std::uint8_t form = vertical ? std::uint8_t(Kind - 3) : Kind;  // 1, 2 or 3
  Bitmap.SetBitmaps(vertical ? 1 : 256, vertical ? 256 : 1, kPixelFormat32);
  for (int i = 0; i < 256; ++i) {
    std::uint32_t v;
    if (form == 1) v = Interpolate(A, B, 255 - i, 255, TStep::Plain);
    else if (form == 2) v = Interpolate(A, B, i, 255, TStep::Plain);
    else v = Interpolate(A, B, i < 128 ? i : 255 - i, 255, TStep::Doubled);
    PutPixel(Bitmap, vertical ? 0 : i, vertical ? i : 0, v);
  }
}

// The box of step k of kinds 7 to 11, both corners inside the outline.
void SquareOf(std::uint8_t Kind, int K, int& L, int& T, int& R, int& B) {
  switch (Kind) {
    case 7: L = T = K - 509; R = B = 511 - K; break;
    case 8: L = K + 1; T = K - 509; R = 1021 - K; B = 511 - K; break;
    case 9: L = K - 509; T = K + 1; R = 511 - K; B = 1021 - K; break;
    case 10: L = T = K + 1; R = B = 1021 - K; break;
    default: L = T = K + 1; R = B = 511 - K; break;
  }
}

void CentreOf(std::uint8_t Kind, int& CX, int& CY) {
  CX = (Kind == 13 || Kind == 15) ? 510 : Kind == 16 ? 256 : 0;
  CY = (Kind == 14 || Kind == 15) ? 510 : Kind == 16 ? 256 : 0;
}

// Kinds 7 to 16: a solid background, then one 2-pixel outline per step, later ones on
// top.
void PaintOutlines(std::uint8_t Kind, std::uint32_t A, std::uint32_t B, TBigBitmap& Bitmap) {
  Bitmap.SetBitmaps(512, 512, kPixelFormat32);
  TBigBitmapCanvas& canvas = Bitmap.Canvas();
  canvas.Brush = {std::int32_t(B), bsSolid};
  canvas.FillRect({0, 0, 512, 512});
  canvas.Brush.Style = bsClear;
  const bool circles = Kind >= 12;
  const int last = (Kind == 11 || Kind == 16) ? 255 : 510;
  const int divisor = (Kind >= 7 && Kind <= 10) ? 510 : 255;
  for (int k = 0; k <= last; ++k) {
    const TStep step = (circles && Kind != 16) ? TStep::Halved : TStep::Plain;
    canvas.Pen = {std::int32_t(Interpolate(A, B, k, divisor, step)), 2, psSolid, pmCopy};
    if (circles) {
      int cx = 0, cy = 0;
      CentreOf(Kind, cx, cy);
      const int r = k + 1;
      canvas.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    } else {
      int l = 0, t = 0, r = 0, b = 0;
      SquareOf(Kind, k, l, t, r, b);
      canvas.Rectangle(l, t, r + 1, b + 1);
    }
  }
}

}  // namespace

std::uint8_t GradientKindOfPattern(std::uint8_t FillPtn) {
  return (FillPtn >= kFirstGradientPattern && FillPtn <= kLastGradientPattern) ? std::uint8_t(FillPtn - 7) : 0;
}

bool MakeGradientBitmap(std::uint8_t Kind, std::int32_t ColourA, std::int32_t ColourB, TBigBitmap& Bitmap) {
  Bitmap.SetPixelFormat(kPixelFormat32);
  if (Kind < 1 || Kind > 16) return true;
  if (Kind >= 12) std::swap(ColourA, ColourB);
  if (Kind <= 6) {
    // Straight into the pixels: blue in the low byte.
    PaintStrip(Kind, ColorToBGR(ColourA), ColorToBGR(ColourB), Bitmap);
  } else {
    PaintOutlines(Kind, std::uint32_t(ColourA), std::uint32_t(ColourB), Bitmap);
  }
  return true;
}
