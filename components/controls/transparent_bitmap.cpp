/*
 * Turns a picture into a copy that can be drawn with holes: each pixel is compared with one colour
 * and becomes either opaque or fully transparent. Both conversions share Recolored and differ in
 * which side of the comparison is kept and whether a fixed colour replaces it.
 */
#include "components/controls/transparent_bitmap.h"

#include <cstddef>

namespace {

constexpr QRgb RgbMask = 0x00FFFFFFu;

// Both results are ARGB32 premultiplied, so fully transparent pixels are 0 and opaque
// ones keep their colour.
QImage Recolored(const QImage& Source, QRgb Match, bool KeepMatching, QRgb Fill, bool FillMatching) {
  const QImage src = Source.format() == QImage::Format_RGB32 || Source.format() == QImage::Format_ARGB32
                         ? Source
                         : Source.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
  const int w = src.width(), h = src.height();
  const uchar* inBits = src.constBits();
  uchar* outBits = out.bits();
  for (int y = 0; y < h; ++y) {
    // Rows are found through bytesPerLine because the strides of source and result need not agree.
    const auto* in = reinterpret_cast<const QRgb*>(inBits + std::ptrdiff_t(y) * src.bytesPerLine());
    auto* line = reinterpret_cast<QRgb*>(outBits + std::ptrdiff_t(y) * out.bytesPerLine());
    for (int x = 0; x < w; ++x) {
      const bool matches = (in[x] & RgbMask) == (Match & RgbMask);
      // With Match 0x0000FF and KeepMatching false, 0x800000FF becomes 0 and 0x80FF0000 becomes
      // 0xFFFF0000: the source's alpha is ignored.
      if (matches != KeepMatching)
        line[x] = 0;
      else
        line[x] = 0xFF000000u | ((FillMatching ? Fill : in[x]) & RgbMask);
    }
  }
  return out;
}

}  // namespace

QRgb BottomLeftKey(const QImage& Picture) {
  if (Picture.isNull()) return 0;
  return Picture.pixel(0, Picture.height() - 1) & RgbMask;
}

QImage KeyColorTransparent(const QImage& Picture, QRgb Key) {
  return Recolored(Picture, Key, /*KeepMatching=*/false, 0, /*FillMatching=*/false);
}

QImage MaskInColor(const QImage& Mask, QRgb Colour) {
  return Recolored(Mask, 0xFFFFFFu, /*KeepMatching=*/true, Colour, /*FillMatching=*/true);
}
