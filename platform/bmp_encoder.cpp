/*
 * Writes an image as a 24-bit bitmap: first the 54 header bytes, then the pixel rows through one
 * reused buffer, handing each part to the sink and stopping at the first refusal.
 */
#include "platform/bmp_encoder.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace {
// Stores the low Bytes bytes of V, lowest first whatever the machine's own byte order: 3780
// (0x0EC4) in four bytes gives C4 0E 00 00.
void PutLe(std::uint8_t* P, std::uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) P[i] = static_cast<std::uint8_t>(V >> (8 * i));
}
}  // namespace

bool WriteBmp24(const QImage& Image, const TByteSink& Out) {
  const QImage rgb = Image.format() == QImage::Format_RGB32 || Image.format() == QImage::Format_ARGB32
                         ? Image
                         : Image.convertToFormat(QImage::Format_RGB32);
  const std::uint32_t w = static_cast<std::uint32_t>(rgb.width()), h = static_cast<std::uint32_t>(rgb.height());
  // Rounds a row up to a multiple of four bytes: 5 pixels take 15, and (15 + 3) & ~3 gives 16.
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = stride * h, headerBytes = 14 + 40;
  std::uint8_t p[14 + 40] = {};
  p[0] = 'B';
  p[1] = 'M';
  PutLe(p + 2, headerBytes + pixelBytes, 4);
  PutLe(p + 10, headerBytes, 4);
  PutLe(p + 14, 40, 4);
  PutLe(p + 18, w, 4);
  PutLe(p + 22, h, 4);  // positive: bottom-up
  PutLe(p + 26, 1, 2);
  PutLe(p + 28, 24, 2);
  PutLe(p + 34, pixelBytes, 4);
  PutLe(p + 38, 3780, 4);  // 96 dpi in pixels per metre
  PutLe(p + 42, 3780, 4);
  if (!Out(p, sizeof p)) return false;
  // One row at a time: the file is never held whole in memory.
  std::vector<std::uint8_t> row(stride, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(h - 1 - y)));
    std::uint8_t* dst = row.data();
    // Fills w * 3 bytes; any padding behind them keeps the zeros the buffer was made with.
    for (std::uint32_t x = 0; x < w; ++x) {
      dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
      dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
      dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
      dst += 3;
    }
    if (!Out(row.data(), row.size())) return false;
  }
  return true;
}
