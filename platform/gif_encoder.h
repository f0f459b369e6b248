#pragma once
// GIF files through giflib: one image, no transparency. A picture of at most 256
// colours keeps every colour exactly; a richer one is reduced by giflib's quantiser.

#include "platform/byte_sink.h"

class QImage;

// Hands the file to Out as giflib writes it; false when giflib fails or Out refused a
// part.
bool WriteGif(const QImage& Image, const TByteSink& Out);
