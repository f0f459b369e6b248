#pragma once
// Shift-JIS (code page 932) aware string routines. Program strings hold CP932 bytes,
// so a plain byte operation can cut a double-byte character in two or take its trail
// byte 0x5C for a backslash; these routines count, cut, search, split and trim by
// character instead, and convert half-width characters to their full-width forms.
// Positions handed in and out are 1-based. None of them reports an error.
//
// Two byte classifications are in use, and each routine says which one it follows:
// - range rule: a lead byte (0x81-0x9F, 0xE0-0xFC) followed by a valid trail byte
//   (0x40-0x7E, 0x80-0xFC) is one double-byte character;
// - scan rule: scanning from the start, every lead byte takes the byte after it as its
//   trail byte, whatever that byte is.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sjis_bytes.h"

// A list of strings, added to in order (the platform's string list in the original).
using TSjisStringList = std::vector<std::string>;


// Byte-exact search for Sub in S from the 1-based byte position From on, that never
// accepts a match starting at a trail byte under the scan rule. Returns the 1-based
// byte position of the match, 0 when there is none (also for an empty Sub).
std::int32_t PosSjis(const std::string& Sub, const std::string& S, std::int32_t From = 1);

// The first N bytes of S (all of S when N exceeds its length, empty when N <= 0).
std::string LeftBytes(const std::string& S, std::int32_t N);
// The longest start of S of at most N bytes that ends on a character boundary under
// the range rule: a double-byte character that would be split stays out whole. Empty
// when N <= 0. For fixed-size text fields that must not end in half a character.
std::string LeftBytesMB(const std::string& S, std::int32_t N);
// The last min(N, length) bytes of S; empty when N <= 0.
std::string RightBytes(const std::string& S, std::int32_t N);
// R := S repeated N times (empty when N <= 0).
void RepeatString(const std::string& S, std::int32_t N, std::string& R);

// Number of characters under the range rule. A lead byte without a valid trail byte
// after it (or at the end) is not counted.
std::int32_t LengthMB(const std::string& S);
// R := characters Start .. Start+Count-1 (1-based) under the range rule, where a lead
// byte without a valid trail byte is a one-byte character. Empty when Start is 0.
void CopyMB(const std::string& S, std::int32_t Start, std::int32_t Count, std::string& R);
// 1-based character number at which Sub occurs in S, 0 when absent: the first i of
// 1 .. LengthMB(S) for which CopyMB(S, i, LengthMB(Sub)) is Sub. So an empty Sub is
// found at 1 in any S with a counted character, and a lead byte without a valid trail
// byte makes the search stop short of the last characters.
std::int32_t PosMB(const std::string& Sub, const std::string& S);

// Appends to List the pieces of S between characters that occur in Delims. A
// delimiter always ends a piece (empty pieces included); the last piece is added only
// when it is not empty. List is not cleared first. The characters are the first
// LengthMB(S) of CopyMB's numbering, as in PosMB.
void SplitByChars(const std::string& S, const std::string& Delims, TSjisStringList& List);

// Lines of a text whose lines are joined by the two bytes "\P" (0x5C 0x50).
std::int32_t CountTextLines(const std::string& S);
// Line := line N (1-based) of S; empty for N <= 0 and for N past the last line.
void GetTextLine(const std::string& S, std::int32_t N, std::string& Line);

// One step of field cutting: Field := the bytes of S before the first Delim, S := the
// bytes after it (Delim taken as one byte). A Delim at the very start is dropped and
// the next one is looked for. Without a Delim, Field := S and S stays.
void CutFirstField(const std::string& Delim, std::string& S, std::string& Field);
// Field := field N (1-based) of the comma-separated S, without quoting. An empty field
// in the middle or at the start reads as one blank, an empty last field after a final
// comma as empty; past the last field the last field is given again; N <= 0 gives "".
void GetCsvField(const std::string& S, std::int32_t N, std::string& Field);
// Replaces List by the comma-separated fields of Text; double-quoted fields may hold
// commas and doubled quotes, blanks (0x01-0x20) around fields are skipped.
void SetCommaTextMB(TSjisStringList& List, const std::string& Text);

// Path with a trailing "\" unless its last byte already is a single-byte backslash
// (a 0x5C that is the trail byte of a double-byte character does not count).
std::string AddTrailingBackslashMB(const std::string& Path);
// S without leading and trailing half-width (0x20) and full-width (0x8140) blanks.
std::string TrimZenSpaces(const std::string& S);
// S with its half-width characters (ASCII 0x20-0x7E but 0x60, half-width kana and
// punctuation 0xA1-0xDF) replaced by full-width ones; a half-width kana followed by
// the half-width voiced or semi-voiced mark becomes the one voiced full-width kana.
std::string HanToZen(const std::string& S);
