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

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"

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
bool TryStrToFloat(const std::string& Text, Extended& Value);
bool TryStrToFloat(const std::string& Text, double& Value);

// TryStrToFloat that throws std::invalid_argument naming the text on failure.
Extended StrToFloat(const std::string& Text);
