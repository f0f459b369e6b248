#pragma once
// The sixteen custom colours of the colour dialog, kept for the program's run, and
// their text form ("ColorA=ff" .. "ColorP=..", lower-case hexadecimal).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/paper_sizes.h"
#include "model/geometry/rect2d.h"

extern std::array<std::int32_t, 16> CustomColors;

// Lines := 16 lines "Color" + letter A..P + "=" + the colour in lower-case hexadecimal.
void SaveCustomColors(std::vector<std::string>& Lines);
// For each of the first 16 lines holding "=", the hexadecimal text after it sets the
// colour of the same position; lines without "=" are skipped; the first text that is
// not hexadecimal ends the reading.
void LoadCustomColors(const std::vector<std::string>& Lines);

// (0, 0)-(paper width, paper height).
TRect2D PaperToRect(const TPaperSize& Paper);
