#pragma once
// The colour rules every text run follows: on the screen a text in the background
// colour is drawn inverted (so it never vanishes) when "背景色反転表示フラグ" is on; in print
// a white text becomes black when "白黒反転印刷フラグ" is on.

#include <cstdint>

std::int32_t CorrectMTextColour(std::int32_t Colour, bool Printing);
// The printing half alone: white to black when the print flag is on.
std::int32_t CorrectMTextPrintColour(std::int32_t Colour);
