#pragma once
// The one float-to-text formatter and the one text-to-float parser of the program.
//
// The texts follow the conventions of the drawing files and settings the program
// exchanges: "." as decimal point whatever the process locale, no thousands separator,
// "-" for negatives, and for the general form the shortest text of the value rounded
// to a number of significant digits (15 by default), switching to an exponent form
// ("1E-5", "1.5E20") below 0.0001 or when the integer part needs more digits than that.
//
// Digits are produced as the classic 80-bit run time did: the value is first taken to
// 18 significant decimal digits, which are then rounded half away from zero to the
// requested count. So 2.675 (binary 2.67499999...) gives "2.67" with two decimals and
// 0.5 gives "1" with none.
//
// Infinities and NaNs are written "INF", "-INF" and "NAN"; a zero, also a negative
// zero or a value that rounds to zero, is written without a minus sign.

#include <cstddef>
#include <cstdint>
#include <string>

#include <string_view>

using Extended = long double;  // also declared with the geometry records

// General format: shortest text with up to Digits significant digits (1..18),
// exponent form for magnitudes below 1E-4 or with more than Digits integer digits.
std::string FloatToStrGeneral(Extended X, int Digits = 15);

// The digits of FloatToStrGeneral always written positionally, never in exponent form
// (1E-5 gives "0.00001", 1E20 gives "100000000000000000000").
std::string FloatToStrPositional(Extended X, int Digits = 15);

// Fixed-point text with exactly Decimals (0..18) digits after the point, like a
// "%.Nf" format: 2.125 with 2 gives "2.13", 12 with 0 gives "12". Values of 1E18 and
// more fall back to FloatToStrGeneral with 18 digits, as the fixed form would need
// more digits than the value holds.
std::string FloatToStrFixed(Extended X, int Decimals);

// Reads a decimal number: optional blanks (space, tab), an optional sign, digits with
// an optional "." (at least one digit in all), an optional exponent "E"/"e" with an
// optional sign and at least one digit, optional blanks. Anything else, an empty text,
// and a value beyond the target's range fail (Value is then left unchanged); a value
// too small for the target reads as zero.
bool TryStrToFloat(std::string_view Text, Extended& Value);
bool TryStrToFloat(std::string_view Text, double& Value);

// The plain decimals alone: ReadPlainDecimal in platform/float_text_plain.h.

// TryStrToFloat that throws std::invalid_argument naming the text on failure.
Extended StrToFloat(const std::string& Text);

// Reads a whole text as a 32-bit integer, as the classic run time's integer conversion
// does: leading spaces (not tabs), an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X" (32 bits at most, read as the bit pattern:
// "$FFFFFFFF" is -1). Anything after the digits, a text without digits and a decimal
// value outside the 32-bit range fail, and Value is then left unchanged.
bool TryStrToInt(std::string_view Text, std::int32_t& Value);

// Lenient reading of the leading number of a text, as the system's profile functions
// read settings values: "1.5mm" gives 1.5. Optional sign, digits with an optional
// fraction, optional exponent. False when Text does not start with a number or the
// number is not finite in double precision.
bool ParseLeadingFloat(std::string_view Text, double& Value);

// Leading integer: optional sign, then decimal digits, or "0x"/"0X" and hexadecimal
// digits. False when no digit starts the text. Hexadecimal values name 32 bits
// ("0xFFFFFFFF" is -1); other values beyond the 32-bit range are clamped to it.
bool ParseLeadingInteger(std::string_view Text, std::int32_t& Value);
