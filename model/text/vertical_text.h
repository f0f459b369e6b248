#pragma once
// Helpers for texts written vertically: the "@" form of a face name, and which bytes
// of a Shift-JIS text are single-byte characters, half-width voiced-sound marks or
// halves of double-byte characters (vertical writing turns or keeps them upright).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Classes of ClassifyTextChars, one per byte.
enum : std::uint8_t {
  tcSingleByte = 1,       // a single-byte character other than the two marks
  tcLeadByte = 2,         // first byte of a double-byte character
  tcVoicedMark = 3,       // half-width voiced-sound mark (0xDE)
  tcSemiVoicedMark = 4,   // half-width semi-voiced-sound mark (0xDF)
  tcTrailByte = 5,        // second byte of a double-byte character
};

// Classes[i] := the class of byte i of Text (Classes grows to Text's length when
// shorter). True when the text holds a single-byte character (class 1, 3 or 4).
bool ClassifyTextChars(const std::string& Text, std::vector<std::uint8_t>& Classes);

// The face name for the writing direction: with a leading "@" for vertical writing,
// without it otherwise. A name missing from the screen's font list (case ignored)
// becomes "@ＭＳ ゴシック" or "ＭＳ ゴシック".
std::string FontNameForVertical(const std::string& Name, bool Vertical);

// True when the name begins with "@".
bool IsVerticalFontName(const std::string& Name);

// True when a character of Chars occurs in Text as a whole character (a double-byte
// character is never matched by half of another one).
bool ContainsAnyChar(const std::string& Chars, const std::string& Text);

// True when byte Index (0-based) of Text is a single-byte character; false for a lead
// or trail byte and for an index outside the text.
bool IsSingleByteAt(const std::string& Text, std::size_t Index);
