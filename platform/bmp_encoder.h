#pragma once
// Windows bitmap files: 24 bits per pixel, uncompressed, bottom-up rows padded to four
// bytes, BITMAPINFOHEADER; the resolution fields say 96 dpi.

#include <cstdint>
#include <vector>

class QImage;

std::vector<std::uint8_t> EncodeBmp24(const QImage& Image);
