#pragma once
// Number and scale texts: the lenient number reading behind every edit box and grid
// cell of scales ("1/100"), percentages ("75%") and measurements, and the formatting
// of dimension values with decimals, rounding mode and thousands commas.
//
// Rounding modes of the formatters are those of RoundToDigits where a routine says
// so; each routine below states its own numbering.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"

// Keeps a leading "-" (only before anything else is kept), the first "." (as "0." when
// nothing is kept yet) and the digits, drops every other byte, and converts what is
// kept: "1,234.5mm" gives 1234.5, "x-3.2.1" gives -3.21, ".5" gives 0.5, "5-" gives 5.
// Nothing kept, or only "-", gives 0. A kept text that is no number ("-.") or beyond
// the Extended range throws std::invalid_argument.
Extended StrToFloatDigits(const std::string& Text);
// The same rule for a short string: only its first 255 bytes are read.
Extended ShortStrToFloatDigits(const std::string& Text);

// Integer reading that stops at the first byte that does not fit and returns what was
// read: blanks, an optional sign, decimal digits, or up to 8 hexadecimal digits after
// "$", "x" or "0x" ("12a" gives 12, "abc" 0, "$FFFFFFFF" -1). A decimal value beyond
// 32 bits is clamped to the 32-bit range.
std::int32_t ValInt(const std::string& Text);

// Scale text "n/d": denominator 1..10000000 (empty text 0, no "/" 1, unreadable 10000000).
std::int32_t ScaleTextToDenom(const std::string& Text);
// Scale text "n/d": numerator in (0, 1000] (empty text 1, not above 0 gives 1,
// unreadable 1000).
Extended ScaleTextToNumer(const std::string& Text);
// "150%" or "150": 1..10000000 (empty text 0; an unreadable number such as "-." gives 1).
std::int32_t PercentTextToInt(const std::string& Text);
// The text is a plain number as typed ("150", "150%", "12.5"; PercentTextToInt brings it
// into range), not one whose digits alone PercentTextToInt would read ("1e308" as 1308,
// "-20" as 20, "abc").
bool PercentTextIsPlainNumber(const std::string& Text);
// What a whole-number field makes of its text after a change, as the user types: digits
// alone are the number (Take); a text without digits is no number (Zero: the field shows
// 0); digits with anything else ("1e" of "1e308", "-20"), or digits typed after the 0
// that a text without digits left (AfterZero: "-" then "20"), are refused (Refuse: the
// number shown before stays), so that what follows is never read as the digits alone.
enum class TTypedNumber { Take, Zero, Refuse };
TTypedNumber TypedWholeNumber(const std::string& Text, bool AfterZero);

// Numerator, denominator and the text "n/d" of a scale factor. Factors of 1 and more
// (within LibEpsilon) become Numer/1 with Numer rounded to Digits decimals, smaller
// ones 1/Denom. Mode 1 rounds towards the smaller scale (numerator down, denominator
// up); any other Mode rounds half up. A negative Factor gives a negative Numer.
// std::range_error when the denominator does not fit 32 bits (a zero Factor, for one);
// std::invalid_argument for Digits above 18.
void ScaleToText(double& Numer, std::int32_t& Denom, std::uint8_t Mode, double Factor, std::uint8_t Digits,
                 std::string& Text);

// Integer part and fraction digits of a dimension value. Only the fraction is rounded
// to Digits decimals: Mode 0 half up, 1 down, 2 up, any other value not at all. With
// the fraction not empty the point ends IntText ("1,234." and "57"); without KeepZeros
// trailing zeros go, and an empty fraction drops the point ("12" and ""). Commas group
// the integer digits by three. Digits above 18 give two empty texts.
void FormatNumberParts(std::uint8_t Digits, bool Commas, std::uint8_t Mode, double X, bool KeepZeros,
                       std::string& IntText, std::string& FracText);

// X with its fraction rounded to Digits decimals (Mode 1 down, 2 up, other half up), in
// the shortest decimal text: 12.3456 with 2 gives "12.35", 2.999 gives "3". Digits
// above 18 count as 18.
std::string FormatRounded(std::uint8_t Digits, std::uint8_t Mode, double X);

// A number text with commas every three integer digits (when Commas) and, for
// Decimals >= 0, exactly Decimals fraction digits, padded or cut, never rounded
// ("3.14159" -> "3.14", ".5" -> "0.50"); Decimals -1 keeps the fraction as it is.
std::string AddThousandsSeparators(const std::string& Text, bool Commas, std::int32_t Decimals);
