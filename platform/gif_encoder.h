#pragma once
// GIF files through giflib: one image, no transparency. A picture of at most 256
// colours keeps every colour exactly; a richer one is reduced by giflib's quantiser.

#include <cstdint>
#include <vector>

class QImage;

// Empty when giflib fails.
std::vector<std::uint8_t> EncodeGif(const QImage& Image);
