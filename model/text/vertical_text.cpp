/*
 * Sorts the bytes of Shift-JIS text into characters and picks the face name for a writing
 * direction. A trail byte can have the value of a letter or of a lead byte, so each text scan
 * starts at byte 0 and steps by whole characters. All scans share one lead-byte test, which keeps
 * their character borders in agreement.
 */
#include "model/text/vertical_text.h"

#include "platform/font_map.h"

namespace {

// Lead bytes of code page 932; the byte after a lead byte is its trail byte.
bool IsLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// Length in bytes of the character starting at Pos (2 for a complete double-byte one).
std::size_t CharLength(const std::string& Text, std::size_t Pos) {
  // A lead byte that ends the text counts as one byte, so a scan never steps past the end.
  return IsLeadByte(static_cast<unsigned char>(Text[Pos])) && Pos + 1 < Text.size() ? 2 : 1;
}

}  // namespace

// The bytes 41 83 41 DE (hex) get classes 1, 2, 5, 3 and the result is true. Entries beyond the
// text's length keep their old values.
bool ClassifyTextChars(const std::string& Text, std::vector<std::uint8_t>& Classes) {
  if (Classes.size() < Text.size()) Classes.resize(Text.size());
  bool singleByte = false;
  for (std::size_t i = 0; i < Text.size();) {
    const auto b = static_cast<unsigned char>(Text[i]);
    if (IsLeadByte(b)) {
      Classes[i++] = tcLeadByte;
      if (i < Text.size()) Classes[i++] = tcTrailByte;
      continue;
    }
    Classes[i++] = b == 0xDE ? tcVoicedMark : b == 0xDF ? tcSemiVoicedMark : tcSingleByte;
    singleByte = true;
  }
  return singleByte;
}

std::string FontNameForVertical(const std::string& Name, bool Vertical) {
  const std::string horizontal = HorizontalFaceName(Name);
  const std::string wanted = Vertical ? "@" + horizontal : horizontal;
  if (IsScreenFontName(wanted)) return wanted;
  return Vertical ? "@ＭＳ ゴシック" : "ＭＳ ゴシック";
}

bool IsVerticalFontName(const std::string& Name) { return IsVerticalFaceName(Name); }

bool ContainsAnyChar(const std::string& Chars, const std::string& Text) {
  for (std::size_t c = 0; c < Chars.size(); c += CharLength(Chars, c)) {
    const std::string ch = Chars.substr(c, CharLength(Chars, c));
    for (std::size_t t = 0; t < Text.size(); t += CharLength(Text, t))
      if (Text.compare(t, CharLength(Text, t), ch) == 0) return true;
  }
  return false;
}

bool IsSingleByteAt(const std::string& Text, std::size_t Index) {
  if (Index >= Text.size()) return false;
  // Stops at the start of the character that holds Index. For 83 41 (hex) and Index 1, pos stays 0
  // and the answer is false.
  std::size_t pos = 0;
  while (pos + CharLength(Text, pos) <= Index) pos += CharLength(Text, pos);
  return pos == Index && !IsLeadByte(static_cast<unsigned char>(Text[Index]));
}
