#pragma once
// One line of UTF-16 text laid out for output with explicit character advances. Every
// character is measured at a fixed large design height, so the layout does not depend
// on the pixel size of the output; the advances are rounded so that their errors never
// add up: the sum of the first k advances is always within half a pixel of the exact
// width of the first k characters.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/char_measurer.h"

class QFont;

// One advance in device pixels per character: from its start to the next one's.
using TDXArray = std::vector<std::int32_t>;

// The character height, in logical units, at which characters are measured.
constexpr int CharAdvanceDesignHeight = 4096;

// Flags of ComputeCharAdvances.
enum : std::uint8_t {
  cafSpreadEvenly = 0x02,  // spread the missing width evenly over the gaps
  cafAlignRight = 0x04,    // Offset right-aligns the line within LineWidth
  cafCenter = 0x08,        // Offset centres the line within LineWidth
  cafKerning = 0x10,       // apply the font's kerning pairs of printable ASCII
};

// U+0020 and the ideographic space U+3000.
bool IsSpaceW(char16_t Ch);
// A space or any code unit from U+0100 up: where space may be added to spread a line.
bool IsBreakCharW(char16_t Ch);

// Lays out Text with Font. Height (the output character height) and LineWidth are in
// twips (1/1440 inch), DPI is the output device's pixels per inch. Results: Count the
// number of characters laid out (all of Text), DX one advance per character, Offset
// the start offset in pixels for right alignment or centring (else 0), Rest the part
// not laid out (empty). With a Height of 0 nothing is laid out: Offset becomes 0 and,
// unless Text is empty, Count, DX and Rest stay as they were. A result beyond the
// 32-bit range throws std::range_error.
void ComputeCharAdvances(const std::u16string& Text, const QFont& Font, int DPI, double Height, double LineWidth,
                         std::uint8_t Flags, int& Offset, int& Count, TDXArray& DX, std::u16string& Rest);

// The same with the characters measured by Measurer (at CharAdvanceDesignHeight).
void ComputeCharAdvances(const std::u16string& Text, const TCharMeasurer& Measurer, int DPI, double Height,
                         double LineWidth, std::uint8_t Flags, int& Offset, int& Count, TDXArray& DX,
                         std::u16string& Rest);
