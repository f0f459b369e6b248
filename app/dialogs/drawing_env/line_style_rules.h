#pragma once
// The rules of the line-style dialog that need no widget: which pattern number and
// names a new pattern gets, whether a pattern is in use, and the checks of an edited
// pattern before it is stored.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/line_patterns.h"
#include "model/records/cad_arrays.h"

// A drawing holds at most this many line patterns.
constexpr std::int32_t MaxDrawingLinePats = 249;
// Refusal of an add at the cap (or with no pattern number left).
extern const char* const LinePatternCapMessage;

// The number a new pattern gets: the lowest from 7 up that neither 99 nor any existing
// pattern takes (pattern numbers plus 3 must stay a one-byte line kind, so 252 is the
// last); 0 when the drawing is full or no number is left.
int NewLinePatternNumber(const TLinePatTable& Pats, std::int32_t Count);
// "新規線種", or "新規線種(n)" with the first n not taken; the DXF name "新規線種" or
// "新規線種_n". Names are compared exactly.
std::string NewLinePatternName(const TLinePatTable& Pats, std::int32_t Count);
std::string NewLinePatternDxfName(const TLinePatTable& Pats, std::int32_t Count);

// True when an element or a block-content record has line type No.
bool LinePatternInUse(int No, const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs);

// The ratio check: the message when a space is 0 or the ratios end on a dash; empty
// when they may be stored. N receives the position of the last non-zero ratio.
std::string CheckLinePatternRatios(const std::array<double, 10>& Ratios, int& N);
// The characters a name and a DXF name may not hold, as the warnings list them.
extern const char* const LinePatNameBadChars;
extern const char* const LinePatDxfBadChars;
