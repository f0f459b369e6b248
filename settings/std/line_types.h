#pragma once
// Line-type codes as pens and layers store them, the items the line-type lists show
// for them, and the drawing of a line pattern as a short sample.
//
//   code 7, 8, 9 (by pen, by layer, by block)  <->  items 0, 1, 2
//   codes 0..5 (invisible .. dash-double-dot)  <->  items 3..8
//   code 6 (auxiliary line)                    <->  item 9
//   code No + 3 of a user pattern              <->  the same number
// A larger code or item that no pattern has stands for the solid line.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/environment/line_patterns.h"
#include "platform/ini_file.h"

int LineTypeCodeToItem(int Code, std::int32_t Count, const TLinePatTable& Pats);
int LineTypeItemToCode(int Item, std::int32_t Count, const TLinePatTable& Pats);
// The 0-based position of the pattern whose number plus 3 is Code, or -1.
int LinePatternOfCode(int Code, std::int32_t Count, const TLinePatTable& Pats);

// The drawn pieces [x0, x1] of a pattern sample from StartX over Span pixels, ending
// at EndX: each value up to the first 0 advances by its share of the total (the sum
// plus the first value once more), drawn for odd values, skipped for even ones; a
// last stroke reaches EndX. Values are the eleven a pattern stores.
std::vector<std::pair<int, int>> LinePatternSample(const std::int32_t (&Values)[11], int StartX, int Span, int EndX);
std::vector<std::pair<int, int>> LinePatternSample(const TLPat& Pat, int StartX, int Span, int EndX);

// The fixed dash array (in pixels, drawn, skipped, ...) of items 5..9; empty for a
// solid line.
std::vector<int> FixedLineTypeDashes(int Item);
// The name the lists and cells draw for items 0..9 (in a list items 0..2 take a
// leading blank more).
std::string FixedLineTypeName(int Item, bool InList);

// Writes the table into an open LPat.Ini, its other content kept: [Global] DataCount
// and one section "Pat-n" per pattern.
void WriteLinePatternFile(TIniFile& Ini, std::int32_t Count, const TLinePatTable& Pats);

// The smallest free pattern number 7..240 (99 counts as used), or 0 when there is none.
int NextFreeLinePatNo(std::int32_t Count, const TLinePatTable& Pats);
