#include "exchange/dxf/dxf_keywords.h"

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

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

}  // namespace

std::uint8_t DxfKeywordCode(const std::string& Word) {
  if (Word.empty()) return DxfKeyword::Empty;
  for (const TKeyword& k : cKeywords)
    if (SameDxfWord(Word, k.Word)) return k.Code;
  return DxfKeyword::Other;
}

std::uint8_t DxfSectionCode(const std::string& Name) {
  const std::string word = DxfWord(Name);
  if (word.empty()) return DxfSection::None;
  for (const TKeyword& s : cSections)
    if (word == s.Word) return s.Code;
  return DxfSection::Other;
}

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
  Word.assign(Text, first, last - first);
  for (char& c : Word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
}
