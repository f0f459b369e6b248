/*
 * Both functions resolve system colours first and then work on single bytes, red being the lowest.
 */
#include "model/painting/colour_blend.h"

#include <algorithm>

#include "platform/system_colors.h"

std::int32_t BlendColors(std::int32_t C1, std::int32_t C2, float Percent) {
  const auto a = static_cast<std::uint32_t>(SystemColorToRgb(C1));
  const auto b = static_cast<std::uint32_t>(SystemColorToRgb(C2));
  // A NaN percent counts as 0.
  const float k = (Percent > 0 ? std::min(Percent, 100.0f) : 0.0f) / 100.0f;
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    // From 200 to 100 at 25 percent: -100 x 0.25 + 200 = 175.
    const float value = float(cb - ca) * k + float(ca);
    result |= std::uint32_t(std::clamp(int(value), 0, 255)) << shift;
  }
  return std::int32_t(result);
}

std::uint32_t ColorToBGR(std::int32_t Color) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Color));
  // Red and blue change places and green stays: 0x00112233 becomes 0x00332211.
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
