#pragma once
// Number texts of the platform layer: the run time's general float-to-text form
// (15 significant digits, as settings files and reports store numbers) and locale-free
// parsing of the leading number of a text (settings values, as the system's profile
// functions read them). "." is always the decimal separator, whatever the locale.

#include <cstdint>
#include <string>
#include <string_view>

// 15 significant digits, trailing zeros dropped; fixed notation while the value has at
// most 15 integer digits and is not below 0.00001 in magnitude, else "1.5E20" / "1E-6"
// (no "+", no leading zeros in the exponent). "NAN", "INF", "-INF" for the rest.
std::string FloatToText(double Value);

// Reads the longest number at the start of Text ("1.5mm" -> 1.5): optional sign, digits
// with an optional fraction, optional exponent. False when Text does not start with a
// number or the number is not finite in double precision.
bool ParseLeadingFloat(std::string_view Text, double& Value);

// Leading integer: optional sign, then decimal digits, or "0x"/"0X" and hexadecimal
// digits. False when no digit starts the text. Hexadecimal values name 32 bits
// ("0xFFFFFFFF" is -1); other values beyond the 32-bit range are clamped to it.
bool ParseLeadingInteger(std::string_view Text, std::int32_t& Value);
