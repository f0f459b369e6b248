#pragma once
// The conversions the DXF import applies to texts: the UTF-8 switch, the character
// escapes \U+XXXX (a UTF-16 code unit) and \M+nXXXX (two bytes of code page n: 1
// Shift-JIS, 2 Big5, 3 Wansung, 4 Johab, 5 GB2312) in every string value, and the three
// cleaners of TEXT and ATTRIB values, dimension texts and MTEXT contents. Texts are
// Shift-JIS; a double-byte character is never split.

#include <string>

struct TCadRec;

// DxfUtf8Text := whether DxfAcadVer names a version whose strings are UTF-8: AC1021,
// or AC followed by a number of at least the setting "INDXF-UTFVer".
void CheckDxfUtf8Version();

// DXF's caret notation: "^ " is a literal caret, "^@" to "^_" the control characters
// 0 to 31 ("^J" a line feed, "^I" a tab, "^M" a carriage return); a caret before
// anything else, or at the end, stays as written.
void DecodeDxfCarets(std::string& Text);
// Replaces the escapes \U+XXXX and \M+nXXXX in a string value; a text with neither
// "\U+" nor "\M+" is left as it is. An escape that does not convert stays as written;
// one cut off by the end of the text is dropped.
void DecodeDxfEscapes(std::string& Text);

// Hex: four hexadecimal digits. One UTF-16 code unit in Shift-JIS (U+2205, the empty
// set, as "φ"); false when Shift-JIS lacks it.
bool DxfUnicodeCharToAnsi(const std::string& Hex, std::string& Ch);
// A UTF-8 string value in Shift-JIS, with the mapping of the \U+ escapes (U+2205 as
// "φ", other characters Shift-JIS lacks as "?"); false and Sjis untouched when Utf8 is
// not well-formed.
bool DxfUtf8ToAnsi(const std::string& Utf8, std::string& Sjis);
// Two Shift-JIS bytes; false when the pair is undefined.
bool DxfShiftJisCharToAnsi(const std::string& Hex, std::string& Ch);

// TEXT and ATTRIB values: the %% codes and \0, \o, \U removed or replaced. Always true.
bool DecodeDxfText(std::string& Text);
// Dimension texts: braces, special characters and formatting codes removed; true when
// the result is empty or holds the placeholder "<>".
bool DecodeDxfDimText(std::string& Text);
// Template with every "<>" replaced by Value (unchanged when Value is itself "<>").
void ReplaceDimMeasurement(const std::string& Template, const std::string& Value, std::string& Result);
// MTEXT contents, with the height, character width and spacing of Rec (Height, Width,
// Pitch) as the base values: a line feed (or CR LF) a line break "\P", escapes and
// special characters decoded, the font, stacking, alignment and tracking codes
// removed, height codes rewritten relative to the base height. True when the result is
// empty or holds "<>". A height, width or spacing code whose value is no number throws
// std::invalid_argument.
bool DecodeDxfMText(std::string& Text, const TCadRec& Rec);
