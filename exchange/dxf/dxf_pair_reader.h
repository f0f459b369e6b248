#pragma once
// The group-pair reader of the DXF passes: the code line, the value line by the class
// of the code, and the one table of classes per pass. Built into each pass's reader
// (dxf_group_reader.cpp) and into the entity pass's loop, which runs it for every pair
// of a file.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/dxf/dxf_group.h"
#include "platform/float_text.h"
#include "platform/float_text_plain.h"
#include "platform/line_scan.h"
#include "platform/text_file.h"

namespace dxf_pair_reader {


enum TValueClass : std::uint8_t { vcDropped, vcString, vcReal, vcInteger, vcHandle };
enum TPass : std::uint8_t { HeaderPass, TablesPass, EntityPass, PassCount };

// Classes of the group codes per pass (ranges inclusive); every code not listed is
// read and dropped.
struct TCodeRange {
  std::int32_t First, Last;
  TValueClass Classes[PassCount];  // header, tables, entities
};

inline constexpr TCodeRange cCodeClasses[] = {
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

inline constexpr std::int32_t cClassedCodes = 1080;  // codes 0..1079 carry a class

// The table spread out by code, built by the compiler (it is consulted for every pair).
using TClassByCode = std::array<std::array<TValueClass, cClassedCodes>, PassCount>;

constexpr TClassByCode SpreadCodeClasses() {
  TClassByCode byCode{};
  for (const TCodeRange& r : cCodeClasses)
    for (int p = 0; p < PassCount; ++p)
      for (std::int32_t c = r.First; c <= r.Last; ++c) byCode[p][static_cast<std::size_t>(c)] = r.Classes[p];
  return byCode;
}

inline constexpr TClassByCode cClassByCode = SpreadCodeClasses();

inline TValueClass ClassOf(TPass Pass, std::int32_t Code) {
  if (Code < 0 || Code >= cClassedCodes) return vcDropped;
  return cClassByCode[Pass][static_cast<std::size_t>(Code)];
}

// Trailing blanks: every character of code up to that of the space.
inline std::string_view WithoutTrailingBlanks(std::string_view Line) {
  std::size_t n = Line.size();
  while (n > 0 && static_cast<unsigned char>(Line[n - 1]) <= ' ') --n;
  return Line.substr(0, n);
}

// Reads one line (empty past the end of the file), counting it. The view lies in the
// file's buffer or in Spill.
inline std::string_view ReadCountedLine(TTextFile& File, std::string& Spill, std::int32_t* LineCount) {
  std::string_view line;
  File.ReadLineView(line, Spill);
  if (LineCount != nullptr) ++*LineCount;
  return line;
}

// The code line, tried on up to three lines; after the third invalid one in a row the
// line after it is consumed as well, and EDxfInvalidFile ends the file's reading.
std::int32_t ReadCodeLine(TTextFile& File, std::string& Spill, std::int32_t* LineCount);
// A string value: UTF-8 in the newer files, then the caret and character escapes.
// Whatever goes wrong leaves the value empty.
void ConvertStringValue(std::string& Text);

// Group codes and most integer values are one to four decimal digits, right-aligned:
// those are read here at once, everything else by the full integer conversion.
inline bool TryPlainDecimal(std::string_view Line, std::int32_t& Value) {
  std::size_t i = 0;
  while (i < Line.size() && Line[i] == ' ') ++i;
  if (i == Line.size() || Line.size() - i > 4) return false;
  std::int32_t v = 0;
  for (; i < Line.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(Line[i]) - unsigned{'0'};
    if (d > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(d);
  }
  Value = v;
  return true;
}

// An integer line without its trailing blanks; false when it is none. Built into the
// pair reader, which reads every integer value with it.
[[gnu::always_inline]] inline bool TryIntegerLine(std::string_view Line, std::int32_t& Value) {
  const std::string_view digits = WithoutTrailingBlanks(Line);
  return TryPlainDecimal(digits, Value) || TryStrToInt(digits, Value);
}



// Whether Text holds a byte any conversion below looks at: a high byte, a caret or a
// backslash. Most values (layer names, subclass markers, handles) hold none, and one
// pass over their few bytes, eight at a time, settles them.
inline bool MayNeedConversion(std::string_view Text) {
  using line_scan::BytesEqual;
  std::size_t i = 0;
  for (; i + 8 <= Text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, Text.data() + i, 8);
    const std::uint64_t marks = (w & (line_scan::cEachByte << 7)) | BytesEqual(w, '^') | BytesEqual(w, '\\');
    if (marks != 0) return true;
  }
  for (; i < Text.size(); ++i) {
    const char c = Text[i];
    if (static_cast<unsigned char>(c) >= 0x80 || c == '^' || c == '\\') return true;
  }
  return false;
}

// MayNeedConversion of a value of up to sixteen bytes that has sixteen readable bytes
// from its start on (those past its end are not looked at): one block compare.
inline bool ShortMayNeedConversion(const char* Text, std::size_t Size) {
#ifdef __SSE2__
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text));
  const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(block, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('^')),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))))));
  return (marks & ((1u << Size) - 1)) != 0;
#else
  return MayNeedConversion(std::string_view(Text, Size));
#endif
}


// The value of hexadecimal Digits (at most eight of them); 0 when any is no such digit.
inline std::uint32_t HexDigitsValue(std::string_view Digits) {
  std::uint32_t v = 0;
  for (char c : Digits) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return 0;
    v = v << 4 | d;
  }
  return v;
}

// A handle of up to eight hexadecimal digits (counted before the trailing blanks go).
// Anything else reads as 0: a damaged handle costs only the reference it names.
inline std::int32_t HandleValue(std::string_view Line) {
  if (Line.size() > 8) return 0;
  return static_cast<std::int32_t>(HexDigitsValue(WithoutTrailingBlanks(Line)));
}

// The code line at the start of Ahead when it is the usual one: blanks, one to four
// digits, LF or CR LF. Its bytes with the line end go to Taken. False for any other
// line, which ReadCodeLine reads to the same code where it is one.
inline bool PlainCodeLine(std::string_view Ahead, std::int32_t& Code, std::size_t& Taken) {
  const char* p = Ahead.data();
  const char* const end = p + Ahead.size();
  while (p != end && *p == ' ') ++p;
  const char* const digits = p;
  std::int32_t v = 0;
  for (; p != end && p - digits < 5; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) break;
    v = v * 10 + static_cast<std::int32_t>(d);
  }
  const std::ptrdiff_t count = p - digits;
  if (count == 0 || count > 4 || p == end) return false;
  if (*p == '\r' && p + 1 != end) ++p;
  if (*p != '\n') return false;
  Code = v;
  Taken = static_cast<std::size_t>(p + 1 - Ahead.data());
  return true;
}

// The commonest code line of all, three characters right-aligned ("  0", " 10",
// "100") and LF, at P, which has four bytes: the code, as PlainCodeLine reads it.
inline bool ThreeCharacterCode(const char* P, std::int32_t& Code) {
  if (P[3] != '\n') return false;
  const unsigned a = static_cast<unsigned char>(P[0]) - unsigned{'0'};
  const unsigned b = static_cast<unsigned char>(P[1]) - unsigned{'0'};
  const unsigned c = static_cast<unsigned char>(P[2]) - unsigned{'0'};
  if (c > 9) return false;
  if (a <= 9) {
    if (b > 9) return false;
    Code = static_cast<std::int32_t>(a * 100 + b * 10 + c);
  } else if (P[0] != ' ') {
    return false;
  } else if (b <= 9) {
    Code = static_cast<std::int32_t>(b * 10 + c);
  } else if (P[1] == ' ') {
    Code = static_cast<std::int32_t>(c);
  } else {
    return false;
  }
  return true;
}

// The bytes of a real value line at Value (Room of them in the buffer) with its line
// end, when it holds a plain decimal and ends plainly right after it; its value then
// goes to Real. 0 for any other line, which the line reader and TryStrToFloat take.
[[gnu::always_inline]] inline std::size_t PlainRealLine(const char* Value, std::size_t Room, double& Real) {
  if (Room < PlainDecimalLookahead) return 0;
  double v;
  const std::size_t n = ReadPlainDecimal(Value, v);
  if (n == 0) return 0;
  std::size_t taken;
  if (Value[n] == '\n') taken = n + 1;
  else if (Value[n] == '\r' && Value[n + 1] == '\n') taken = n + 2;
  else return 0;
  Real = v;
  return taken;
}

// Both lines of a pair as they lie in the file's buffer (Ahead, what File.Ahead()
// gives), taken from it, when the code line is a usual one and the value line ends
// plainly there too: nearly every pair of a file. A real value that is a plain decimal
// is read on the way (in Real, with Value left empty), the line and the number in one
// pass. False with nothing taken for any other pair.
[[gnu::always_inline]] inline bool TakePlainPair(TTextFile& File, std::string_view Ahead, TPass Pass, std::int32_t& Code,
                                                 std::string_view& Value, std::size_t& Room, bool& Read, double& Real) {
  const std::string_view ahead = Ahead;
  std::size_t codeBytes = 4, valueLength = 0, valueBytes = 0;
  const bool threeCharacters = ahead.size() >= 4 && ThreeCharacterCode(ahead.data(), Code);
  if (!threeCharacters && !PlainCodeLine(ahead, Code, codeBytes)) return false;
  const char* value = ahead.data() + codeBytes;
  const std::size_t room = ahead.size() - codeBytes;
  if (ClassOf(Pass, Code) == vcReal && (valueBytes = PlainRealLine(value, room, Real)) != 0) {
    Read = true;
  } else {
    if (!FindPlainLine(value, room, true, valueLength, valueBytes)) return false;
    Value = std::string_view(value, valueLength);
    Room = room;
  }
  File.SkipAhead(codeBytes + valueBytes);
  return true;
}

// Built into each pass's reader, where the pass is a constant: it runs for every pair.
// Ahead is what File.Ahead() gives.
[[gnu::always_inline]] inline void ReadPair(TPass Pass, TTextFile& File, std::string_view Ahead, _Group& G,
                                            std::int32_t* LineCount) {
  G.IntValue = 0;
  G.RealValue = 0;
  // Lines are read as views into the file's buffer; Text serves as the spill for lines
  // that do not lie whole in it, and only string values are copied into it.
  std::string_view value;
  std::size_t room = 0;  // bytes readable from the value's start when it lies in the file's buffer
  bool read = false;
  if (TakePlainPair(File, Ahead, Pass, G.Code, value, room, read, G.RealValue)) {
    if (LineCount != nullptr) *LineCount += 2;
    if (read) {
      G.Text.clear();
      return;
    }
  } else {
    G.Code = ReadCodeLine(File, G.Text, LineCount);
    value = ReadCountedLine(File, G.Text, LineCount);
  }
  switch (ClassOf(Pass, G.Code)) {
    case vcString:
      if (value.data() != G.Text.data()) {
        // Appended to the emptied text rather than assigned: the general assignment
        // first checks whether the source lies inside the text, for every string.
        G.Text.clear();
        G.Text.append(value.data(), value.size());
      }
      // The value's bytes are still in the file's buffer when they were taken from it.
      if (value.size() <= 16 && room >= 16 ? ShortMayNeedConversion(value.data(), value.size())
                                           : MayNeedConversion(G.Text))
        ConvertStringValue(G.Text);
      return;
    case vcReal:
      if (!TryStrToFloat(value, G.RealValue)) G.RealValue = 0;
      break;
    case vcInteger:
      if (!TryIntegerLine(value, G.IntValue)) G.IntValue = 0;
      break;
    case vcHandle:
      G.IntValue = HandleValue(value);
      break;
    case vcDropped:
      break;
  }
  G.Text.clear();
}

}  // namespace dxf_pair_reader

// ReadDxfGroup built into its caller, the entity pass's loop, which has Ahead (what
// File.Ahead() gives) from its test for the file's end.
[[gnu::always_inline]] inline void ReadDxfEntityGroup(TTextFile& File, std::string_view Ahead, _Group& Group,
                                                      std::int32_t& LineCount) {
  dxf_pair_reader::ReadPair(dxf_pair_reader::EntityPass, File, Ahead, Group, &LineCount);
}
