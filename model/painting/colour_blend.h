#pragma once
// Colour arithmetic of the renderers: a blend between two colours by a percentage (the
// dimmed layers, the previews of translucent fills) and the byte swap that turns a
// colour value into the blue-green-red order of a 32-bit DIB pixel.
//
// Colours are Windows colour values (0x00BBGGRR, or a negative system-colour code that
// is resolved first).

#include <cstdint>

// C1 + (C2 - C1) x Percent / 100 per channel, truncated towards zero. Percent is held
// to 0 .. 100, so every channel stays a byte.
std::int32_t BlendColors(std::int32_t C1, std::int32_t C2, float Percent);

// The resolved colour with its red and blue bytes exchanged (0x00RRGGBB).
std::uint32_t ColorToBGR(std::int32_t Color);
