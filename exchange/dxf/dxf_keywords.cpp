/*
 * Turns the words of a DXF file into the numeric codes the passes switch on. Entity and table
 * keywords are found through chains by first letter, built at compile time from the keyword table;
 * the few section names are searched in order. Words must be trimmed and in upper case to match,
 * which AssignDxfWord and DxfWord take care of.
 */
#include "exchange/dxf/dxf_keywords.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/program_path.h"

namespace {

struct TKeyword {
  std::string_view Word;  // a view, so that a lookup compares lengths before bytes
  std::uint8_t Code;
};

constexpr TKeyword cKeywords[] = {
    {"SECTION", DxfKeyword::Section},   {"POINT", DxfKeyword::Point},
    {"LINE", DxfKeyword::Line},         {"ARC", DxfKeyword::Arc},
    {"CIRCLE", DxfKeyword::Circle},     {"SPLINE", DxfKeyword::Spline},
    {"MLINE", DxfKeyword::MLine},       {"TRACE", DxfKeyword::Trace},
    {"ELLIPSE", DxfKeyword::Ellipse},   {"TEXT", DxfKeyword::Text},
    {"MTEXT", DxfKeyword::MText},       {"SOLID", DxfKeyword::Solid},
    {"LEADER", DxfKeyword::Leader},     {"IMAGE", DxfKeyword::Image},
    {"INSERT", DxfKeyword::Insert},     {"BLOCK", DxfKeyword::Block},
    {"DIMENSION", DxfKeyword::Dimension}, {"EOF", DxfKeyword::Eof},
    {"ENDSEC", DxfKeyword::EndSec},     {"ENDBLK", DxfKeyword::EndBlk},
    {"ENDTAB", DxfKeyword::EndTab},     {"ATTRIB", DxfKeyword::Attrib},
    {"POLYLINE", DxfKeyword::Polyline}, {"LWPOLYLINE", DxfKeyword::LwPolyline},
    {"VERTEX", DxfKeyword::Vertex},     {"SEQEND", DxfKeyword::SeqEnd},
    {"GROUP", DxfKeyword::Group},       {"IMAGEDEF", DxfKeyword::ImageDef},
    {"VPORT", DxfKeyword::VPort},       {"LTYPE", DxfKeyword::LType},
    {"LAYER", DxfKeyword::Layer},       {"STYLE", DxfKeyword::Style},
    {"VIEW", DxfKeyword::View},         {"UCS", DxfKeyword::Ucs},
    {"APPID", DxfKeyword::AppId},       {"DIMSTYLE", DxfKeyword::DimStyle},
    {"BLOCK_RECORD", DxfKeyword::BlockRecord}, {"3DFACE", DxfKeyword::Face3D},
};

constexpr TKeyword cSections[] = {
    {"HEADER", DxfSection::Header},     {"CLASSES", DxfSection::Classes}, {"TABLES", DxfSection::Tables},
    {"BLOCKS", DxfSection::Blocks},     {"ENTITIES", DxfSection::Entities}, {"OBJECTS", DxfSection::Objects},
};

// Control characters count as blanks too. The cast keeps bytes from 0x80 up, which may belong to
// Shift-JIS characters, from being taken for negative values and trimmed away.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

}  // namespace

namespace {

constexpr std::size_t cKeywordCount = sizeof cKeywords / sizeof cKeywords[0];

// The keywords chained by their first letter: the first of each letter, and after each
// keyword the next one of its letter (-1 ends a chain). Every entity's word is looked up.
struct TKeywordChains {
  // There is a slot for every byte value, so any first character can be looked up. The links are
  // 8-bit signed numbers, which limits the keyword table to 128 entries.
  std::array<std::int8_t, 256> First{};
  std::array<std::int8_t, cKeywordCount> Next{};
};

constexpr TKeywordChains ChainKeywords() {
  TKeywordChains c;
  for (std::int8_t& f : c.First) f = -1;
  // Going backwards and inserting at the head leaves each chain in table order: S starts at
  // SECTION (0), whose Next is SPLINE (5).
  for (std::size_t i = cKeywordCount; i-- > 0;) {
    const auto letter = static_cast<unsigned char>(cKeywords[i].Word[0]);
    c.Next[i] = c.First[letter];
    c.First[letter] = static_cast<std::int8_t>(i);
  }
  return c;
}

constexpr TKeywordChains cKeywordChains = ChainKeywords();

}  // namespace

// The first byte picks the chain as it stands, so "line" or " LINE" would end as Other.
std::uint8_t DxfKeywordCode(const std::string& Word) {
  if (Word.empty()) return DxfKeyword::Empty;
  for (int i = cKeywordChains.First[static_cast<unsigned char>(Word[0])]; i >= 0; i = cKeywordChains.Next[i])
    if (SameDxfWord(Word, cKeywords[i].Word)) return cKeywords[i].Code;
  return DxfKeyword::Other;
}

// The name is trimmed and folded here, so a raw group value will do. A blank name gives None, an
// unknown one Other.
std::uint8_t DxfSectionCode(const std::string& Name) {
  const std::string word = DxfWord(Name);
  if (word.empty()) return DxfSection::None;
  for (const TKeyword& s : cSections)
    if (word == s.Word) return s.Code;
  return DxfSection::Other;
}

// Text of nothing but blanks comes back empty, as first then meets last.
std::string TrimDxfBlanks(const std::string& Text) {
  std::size_t first = 0, last = Text.size();
  while (first < last && IsBlank(Text[first])) ++first;
  while (last > first && IsBlank(Text[last - 1])) --last;
  return Text.substr(first, last - first);
}

std::string DxfWord(const std::string& Text) { return UpperCaseAscii(TrimDxfBlanks(Text)); }

void AssignDxfWord(std::string& Word, const std::string& Text) {
  std::size_t first = 0, last = Text.size();
  while (first < last && IsBlank(Text[first])) ++first;
  while (last > first && IsBlank(Text[last - 1])) --last;
  for (std::size_t i = first; i < last; ++i) {
    // A high byte may start a Shift-JIS character, whose second byte is no letter:
    // such words take the character-wise fold.
    if (static_cast<unsigned char>(Text[i]) >= 0x80) {
      Word = DxfWord(Text);
      return;
    }
  }
  // Plain ASCII is folded in Word's own storage, without a temporary string for each pair read: "
  // line " becomes "LINE", the same result as DxfWord gives.
  Word.assign(Text, first, last - first);
  for (char& c : Word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
}
