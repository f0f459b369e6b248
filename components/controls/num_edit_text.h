#pragma once
// The text rules of the numeric edit, apart from its window: what a text may hold,
// how it is shown, and what number it reads as.
//
// The edit's Text is the number as typed: digits, at most one leading "-" and one ".",
// no separators. Its display adds thousands separators, fixed decimals and the marks
// before and after the number. All texts are Shift-JIS.

#include <cstdint>
#include <string>

using Extended = long double;

struct TNumTextRules {
  std::int32_t DecimalLength = 3;  // most digits after the point; 0 forbids the point
  std::int32_t IntegerLength = 9;  // most digits before the point, the sign not counted
  bool Minus = true;               // negative numbers allowed
  bool Comma = true;               // thousands separators in the display
  bool DecimalFixed = false;       // display exactly DecimalLength decimals
  std::string LeftMark;            // shown before a non-empty number
  std::string RightMark;           // shown after a non-empty number
};

// The half-width character a double-byte number character stands for: full-width
// digits, minus and full stop; 0 for the full-width comma (dropped) and -1 for any
// other character.
int HalfWidthNumberChar(std::uint16_t SjisCode);

// Keeps what can be part of a number: full-width number characters made half-width,
// the text cut at the first character that cannot follow, separators dropped, surplus
// decimals cut, surplus integer digits cut (or, with a point, the number saturated to
// IntegerLength nines).
std::string NormalizeNumberText(const std::string& Text, const TNumTextRules& Rules);

// Leading zeros of the integer part removed (one stays for an all-zero part, a
// leading point gets one): -007 gives -7, 00.5 gives 0.5, 000 gives 0.
std::string StripLeadingZeros(const std::string& Text);

// Trailing zeros of a fraction removed, then a trailing point.
std::string TrimFraction(const std::string& Text);

// The display text of a number text.
std::string FormatNumberDisplay(const std::string& Text, const TNumTextRules& Rules);

// The part of the display that stands before the caret: the display without the
// right mark, or with DecimalFixed the integer part and the fraction as typed.
std::string CaretDisplayPrefix(const std::string& Text, const TNumTextRules& Rules);

// The number a text reads as; 0 for an empty text or one that is no number ("-", "0."
// reads as 0).
Extended NumberTextValue(const std::string& Text);

// A value written with 16 decimals (as "%.16f"), trailing zeros and then a trailing
// point removed: the text the edit normalises when Value is set, so that digits beyond
// its decimals are dropped, not rounded.
std::string ValueToFixedText(Extended Value);

// The text kept when the edit loses the focus: "-" empties, trailing zeros of the
// fraction go (the point stays), and "0." empties unless ZeroDisplay.
std::string TextOnExit(const std::string& Text, bool ZeroDisplay);
