#pragma once
// The one place where program strings change encoding. Program strings are
// std::string holding Shift-JIS (code page 932) bytes; Qt gets QString, the operating
// system gets UTF-8, and the other code pages the exchange formats name go through
// the same codec. Decoding follows Windows: an undefined or broken byte sequence
// becomes the code page's default character (U+30FB "・" for 932, "?" for the others);
// encoding turns a character the code page cannot hold into "?" (no best-fit
// substitutes). A code page that IsSupportedCodePage denies throws
// std::invalid_argument.

#include <QString>
#include <string>
#include <string_view>

// Code pages the program converts between.
enum : int {
  cpShiftJis = 932,
  cpGb2312 = 936,
  cpWansung = 949,
  cpBig5 = 950,
  cpJohab = 1361,
  cpKoreanWansungAlt = 20949,
  cpGb2312Alt = 20936,
};

bool IsSupportedCodePage(int CodePage);

std::u16string CodePageToUtf16(int CodePage, std::string_view Bytes);
std::string Utf16ToCodePage(int CodePage, std::u16string_view Text);

QString SjisToQString(std::string_view Sjis);
std::string QStringToSjis(const QString& Text);
std::string SjisToUtf8(std::string_view Sjis);
std::string Utf8ToSjis(std::string_view Utf8);
// File names of the system and their program text, without loss either way. A name is
// UTF-8 as a rule, but may hold bytes that are none (a Shift-JIS name copied from
// Windows): each byte of 0x80 and above that is not part of a well-formed sequence
// becomes one character of the user-defined area, lead 0xF0 for bytes 0x80..0xBF and
// 0xF1 for 0xC0..0xFF, trail 0x80 plus the byte's low six bits; the UTF-8 of the
// characters those pairs decode to is carried the same way byte by byte, so that
// SjisToOsName gives every name back as it was.
std::string OsNameToSjis(std::string_view Os);
std::string SjisToOsName(std::string_view Sjis);
// Strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF, no cut-off
// sequence) to UTF-16; false and Text untouched when Utf8 is not well-formed.
bool TryUtf8ToUtf16(std::string_view Utf8, std::u16string& Text);
// Strict UTF-8 to Shift-JIS, characters Shift-JIS lacks becoming "?"; false and Sjis
// untouched when Utf8 is not well-formed.
bool TryUtf8ToSjis(std::string_view Utf8, std::string& Sjis);
