#pragma once
// Windows bitmap files: 24 bits per pixel, uncompressed, bottom-up rows padded to four
// bytes, BITMAPINFOHEADER; the resolution fields say 96 dpi.

#include "platform/byte_sink.h"

class QImage;

// Hands the file to Out row by row; false when Out refused a part.
bool WriteBmp24(const QImage& Image, const TByteSink& Out);
