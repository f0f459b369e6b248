#pragma once
// The small codes the DXF passes dispatch on: the keyword code of the word of a group 0
// (entity, table-entry and structure words) and the section code of a section name.

#include <cstdint>
#include <string>
#include <string_view>

namespace DxfKeyword {
constexpr std::uint8_t Section = 0;
constexpr std::uint8_t Point = 1;
constexpr std::uint8_t Line = 2;
constexpr std::uint8_t Arc = 3;
constexpr std::uint8_t Circle = 4;
constexpr std::uint8_t Spline = 5;
constexpr std::uint8_t Face3D = 6;
constexpr std::uint8_t MLine = 7;
constexpr std::uint8_t Trace = 8;
constexpr std::uint8_t Ellipse = 9;
constexpr std::uint8_t Text = 10;
constexpr std::uint8_t MText = 11;
constexpr std::uint8_t Solid = 12;
constexpr std::uint8_t Leader = 13;
constexpr std::uint8_t Image = 14;
constexpr std::uint8_t Insert = 15;
constexpr std::uint8_t Block = 16;
constexpr std::uint8_t Dimension = 17;
constexpr std::uint8_t Eof = 18;
constexpr std::uint8_t EndSec = 19;
constexpr std::uint8_t EndBlk = 20;
constexpr std::uint8_t EndTab = 21;
constexpr std::uint8_t Attrib = 22;
constexpr std::uint8_t Polyline = 23;
constexpr std::uint8_t LwPolyline = 24;
constexpr std::uint8_t Vertex = 25;
constexpr std::uint8_t SeqEnd = 26;
constexpr std::uint8_t Group = 27;
constexpr std::uint8_t ImageDef = 29;
constexpr std::uint8_t VPort = 30;
constexpr std::uint8_t LType = 31;
constexpr std::uint8_t Layer = 32;
constexpr std::uint8_t Style = 33;
constexpr std::uint8_t View = 34;
constexpr std::uint8_t Ucs = 35;
constexpr std::uint8_t AppId = 36;
constexpr std::uint8_t DimStyle = 37;
constexpr std::uint8_t BlockRecord = 38;
constexpr std::uint8_t Other = 39;  // any other non-empty word
constexpr std::uint8_t Empty = 40;  // the empty word, and every pass's start value
}  // namespace DxfKeyword

namespace DxfSection {
constexpr std::uint8_t None = 0;  // outside any section, and the empty name
constexpr std::uint8_t Header = 1;
constexpr std::uint8_t Classes = 2;
constexpr std::uint8_t Tables = 3;
constexpr std::uint8_t Blocks = 4;
constexpr std::uint8_t Entities = 5;
constexpr std::uint8_t Objects = 6;
constexpr std::uint8_t Other = 7;
}  // namespace DxfSection

// A == B, byte by byte: the words and layer names the passes compare for every entity
// are a few bytes long, shorter than the set-up of the library's compare.
inline bool SameDxfWord(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) return false;
  return true;
}

// The keyword code of Word, which the caller has already trimmed and upper-cased; the
// match is exact.
std::uint8_t DxfKeywordCode(const std::string& Word);
// The section code of a section name, trimmed and upper-cased here.
std::uint8_t DxfSectionCode(const std::string& Name);

// Text without the characters of code up to that of the space at both ends.
std::string TrimDxfBlanks(const std::string& Text);
// A group value as the passes compare words: trimmed and with ASCII letters upper-cased.
std::string DxfWord(const std::string& Text);
// Word := DxfWord(Text), in the room Word already has (the passes do it for every
// group 0).
void AssignDxfWord(std::string& Word, const std::string& Text);
