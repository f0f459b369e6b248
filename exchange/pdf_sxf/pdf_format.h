#pragma once
// The formatting rules every PDF object shares: the one number format, the text-string
// encoding of the information dictionary, the creation date, cross-reference offsets,
// names, colours, and writing text to the output stream.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/float_text.h"
#include "platform/stream.h"

// Every real number of the file: the value to four decimals, truncated toward zero
// after adding 0.5 (so negative values move toward zero), in the shortest positional
// form: 2.5, 34.0157, 10, -1.2345, 0.
std::string FloatToPDF(Extended Value);

// Several numbers of one operator, each in that format, separated by blanks.
std::string PdfNumbers(std::initializer_list<Extended> Values);

// A Shift-JIS text as the hexadecimal UTF-16 string of the information dictionary,
// without the angle brackets: the byte-order mark and the Japanese language escape
// ("FEFF001B6A61001B"), then four upper-case digits per code unit. Texts of any length.
std::string ToPDFUnicodeHex(const std::string& Text);

// A local date and time, as the clock of the writer gives it.
using TPdfDateTime = TLocalDateTime;
// "D:YYYYMMDDHHMMSS", without the parentheses and without a time zone.
std::string PdfDateText(const TPdfDateTime& Time);

// A byte offset of the cross-reference table: ten digits, left-padded with "0".
std::string OffsetToStr(std::int64_t Offset);

// A PDF name without its "/": regular characters stay, every other byte (delimiters,
// blanks, "#", bytes outside 0x21..0x7E) is written as "#" and two hexadecimal digits,
// so a font's own name can never break the file's syntax.
std::string PdfNameText(std::string_view Name);

// A colour value (0x00BBGGRR, or a negative system colour) as its red, green and blue
// components over 255, separated by blanks: red gives "1 0 0".
std::string ColorToPDF(std::int32_t Color);

// Writes Text to the output; a refused write raises the platform's input/output error.
void WritePdfText(TStream& Stream, std::string_view Text);

// Flate data as every stream object writes it: Dictionary (ending in ">>" CR LF), then
// "stream" CR LF, the bytes, and "endstream" CR LF right after the last byte.
void WritePdfStreamData(TStream& Stream, const std::string& Dictionary, const std::vector<std::uint8_t>& Data);
