// The group-pair reader of the three DXF passes: the code line, the value line by the
// class of the code, and the one table of classes per pass.
#include <array>
#include <cstring>
#include <string_view>

#include "exchange/dxf/dxf_group.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/text_file.h"

const char* const DxfInvalidFileMessage = "無効なDXF ファイル";

EDxfInvalidFile::EDxfInvalidFile() : std::runtime_error(DxfInvalidFileMessage) {}

bool OpenDxfTextFile(TTextFile& File, const std::string& FileName) {
  return File.OpenRead(FileName, TLineEnding::LineFeed);
}

namespace {

enum TValueClass : std::uint8_t { vcDropped, vcString, vcReal, vcInteger, vcHandle };
enum TPass : std::uint8_t { HeaderPass, TablesPass, EntityPass, PassCount };

// Classes of the group codes per pass (ranges inclusive); every code not listed is
// read and dropped.
struct TCodeRange {
  std::int32_t First, Last;
  TValueClass Classes[PassCount];  // header, tables, entities
};

constexpr TCodeRange cCodeClasses[] = {
    {0, 9, {vcString, vcString, vcString}},
    {10, 59, {vcReal, vcReal, vcReal}},
    {60, 79, {vcInteger, vcInteger, vcInteger}},
    {90, 99, {vcDropped, vcInteger, vcInteger}},
    {100, 100, {vcDropped, vcDropped, vcString}},
    {102, 102, {vcDropped, vcDropped, vcString}},
    {110, 139, {vcDropped, vcDropped, vcReal}},
    {140, 147, {vcReal, vcReal, vcReal}},
    {148, 149, {vcDropped, vcDropped, vcReal}},
    {170, 175, {vcInteger, vcInteger, vcInteger}},
    {176, 179, {vcDropped, vcInteger, vcInteger}},
    {210, 239, {vcReal, vcReal, vcReal}},
    {270, 289, {vcDropped, vcInteger, vcInteger}},
    {340, 349, {vcDropped, vcDropped, vcHandle}},
    {370, 379, {vcDropped, vcInteger, vcInteger}},
    {420, 429, {vcInteger, vcInteger, vcInteger}},
    {999, 1009, {vcString, vcString, vcString}},
    {1010, 1059, {vcReal, vcReal, vcReal}},
    {1060, 1075, {vcInteger, vcInteger, vcInteger}},
    {1076, 1079, {vcDropped, vcInteger, vcInteger}},
};

constexpr std::int32_t cClassedCodes = 1080;  // codes 0..1079 carry a class

// The table spread out by code, built once.
class TClassLookup {
public:
  TClassLookup() {
    for (auto& pass : ByCode) pass.fill(vcDropped);
    for (const TCodeRange& r : cCodeClasses)
      for (int p = 0; p < PassCount; ++p)
        for (std::int32_t c = r.First; c <= r.Last; ++c) ByCode[p][static_cast<std::size_t>(c)] = r.Classes[p];
  }
  TValueClass Of(TPass Pass, std::int32_t Code) const {
    if (Code < 0 || Code >= cClassedCodes) return vcDropped;
    return ByCode[Pass][static_cast<std::size_t>(Code)];
  }

private:
  std::array<std::array<TValueClass, cClassedCodes>, PassCount> ByCode;
};

const TClassLookup& ClassLookup() {
  static const TClassLookup lookup;
  return lookup;
}

// Trailing blanks: every character of code up to that of the space.
std::string_view WithoutTrailingBlanks(std::string_view Line) {
  std::size_t n = Line.size();
  while (n > 0 && static_cast<unsigned char>(Line[n - 1]) <= ' ') --n;
  return Line.substr(0, n);
}

// Reads one line into Line (empty past the end of the file), counting it.
void ReadCountedLine(TTextFile& File, std::string& Line, std::int32_t* LineCount) {
  File.ReadLine(Line);
  if (LineCount != nullptr) ++*LineCount;
}

// Up to three lines are tried as the code line; after the third invalid one in a row
// the line after it is consumed as well, and the file's reading ends.
std::int32_t ReadCodeLine(TTextFile& File, std::string& Scratch, std::int32_t* LineCount) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    ReadCountedLine(File, Scratch, LineCount);
    std::int32_t code = 0;
    if (TryStrToInt(WithoutTrailingBlanks(Scratch), code)) return code;
  }
  ReadCountedLine(File, Scratch, LineCount);
  Scratch.clear();
  throw EDxfInvalidFile();
}

bool HasHighByte(const std::string& Text) {
  for (char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// A string value: UTF-8 in the newer files, then the character escapes. Whatever goes
// wrong here leaves the value empty.
void ConvertStringValue(std::string& Text) {
  try {
    if (DxfUtf8Text && HasHighByte(Text)) {
      std::string sjis;
      if (TryUtf8ToSjis(Text, sjis)) Text = std::move(sjis);
      else Text.clear();
    }
    DecodeDxfEscapes(Text);
  } catch (const std::exception&) {
    Text.clear();
  }
}

// A handle of up to eight hexadecimal digits (counted before the trailing blanks go).
// Anything else reads as 0: a damaged handle costs only the reference it names.
std::int32_t HandleValue(const std::string& Line) {
  if (Line.size() > 8) return 0;
  const std::string_view digits = WithoutTrailingBlanks(Line);
  if (digits.empty()) return 0;
  std::uint32_t v = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return 0;
    v = v << 4 | d;
  }
  return static_cast<std::int32_t>(v);
}

void ReadPair(TPass Pass, TTextFile& File, _Group& G, std::int32_t* LineCount) {
  G.IntValue = 0;
  G.RealValue = 0;
  // The value line is read into Text, whose buffer so serves every pair; only string
  // values keep it.
  G.Code = ReadCodeLine(File, G.Text, LineCount);
  ReadCountedLine(File, G.Text, LineCount);
  switch (ClassLookup().Of(Pass, G.Code)) {
    case vcString:
      ConvertStringValue(G.Text);
      return;
    case vcReal:
      if (!TryStrToFloat(std::string_view(G.Text), G.RealValue)) G.RealValue = 0;
      break;
    case vcInteger:
      if (!TryStrToInt(WithoutTrailingBlanks(G.Text), G.IntValue)) G.IntValue = 0;
      break;
    case vcHandle:
      G.IntValue = HandleValue(G.Text);
      break;
    case vcDropped:
      break;
  }
  G.Text.clear();
}

}  // namespace

void ReadDxfHeaderGroup(TTextFile& File, _Group& Group) { ReadPair(HeaderPass, File, Group, nullptr); }

void ReadDxfTableGroup(TTextFile& File, _Group& Group) { ReadPair(TablesPass, File, Group, nullptr); }

void ReadDxfGroup(TTextFile& File, _Group& Group, std::int32_t& LineCount) {
  ReadPair(EntityPass, File, Group, &LineCount);
}
