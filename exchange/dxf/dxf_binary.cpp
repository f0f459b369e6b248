#include "exchange/dxf/dxf_binary.h"

#include <charconv>
#include <cstring>

namespace {

// The binary forms of the values, by the ranges of group codes the DXF reference gives
// them; every code outside these ranges carries a string.
enum class TBinaryValue : std::uint8_t { String, Real, Int16, Int32, Int64, Flag, Chunk };

TBinaryValue ValueOf(std::uint32_t Code) {
  struct TRange {
    std::uint16_t First, Last;
    TBinaryValue Value;
  };
  static constexpr TRange ranges[] = {
      {10, 59, TBinaryValue::Real},       {60, 79, TBinaryValue::Int16},      {90, 99, TBinaryValue::Int32},
      {110, 149, TBinaryValue::Real},     {160, 169, TBinaryValue::Int64},    {170, 179, TBinaryValue::Int16},
      {210, 239, TBinaryValue::Real},     {270, 289, TBinaryValue::Int16},    {290, 299, TBinaryValue::Flag},
      {310, 319, TBinaryValue::Chunk},    {370, 389, TBinaryValue::Int16},    {400, 409, TBinaryValue::Int16},
      {420, 429, TBinaryValue::Int32},    {440, 459, TBinaryValue::Int32},    {460, 469, TBinaryValue::Real},
      {1004, 1004, TBinaryValue::Chunk},  {1010, 1059, TBinaryValue::Real},   {1060, 1070, TBinaryValue::Int16},
      {1071, 1071, TBinaryValue::Int32},
  };
  for (const TRange& r : ranges)
    if (Code >= r.First && Code <= r.Last) return r.Value;
  return TBinaryValue::String;
}

// The bytes after the sentinel, taken from the front.
class TBinaryGroups {
public:
  explicit TBinaryGroups(std::string_view Bytes) : Bytes(Bytes), At(BinaryDxfSentinel.size()) {}
  bool AtEnd() const { return At >= Bytes.size(); }
  // The next Count bytes as an unsigned little-endian number; false when fewer are left.
  bool Unsigned(std::size_t Count, std::uint64_t& Value) {
    if (Bytes.size() - At < Count) return false;
    Value = 0;
    for (std::size_t i = 0; i < Count; ++i) Value |= std::uint64_t{static_cast<unsigned char>(Bytes[At + i])} << (8 * i);
    At += Count;
    return true;
  }
  // The bytes up to the next zero byte, which is passed; false when none follows.
  bool ZeroEnded(std::string_view& Text) {
    const std::size_t end = Bytes.find('\0', At);
    if (end == std::string_view::npos) return false;
    Text = Bytes.substr(At, end - At);
    At = end + 1;
    return true;
  }
  bool Take(std::size_t Count, std::string_view& Part) {
    if (Bytes.size() - At < Count) return false;
    Part = Bytes.substr(At, Count);
    At += Count;
    return true;
  }

private:
  std::string_view Bytes;
  std::size_t At;
};

// Files of R12 and before give a code one byte (255 and two bytes for a larger one);
// later ones give every code two. The first group of every file is 0 "SECTION", whose
// code's second byte is the zero of a two-byte code or the "S" of the string.
bool TwoByteCodes(std::string_view Bytes) {
  const std::size_t first = BinaryDxfSentinel.size();
  return Bytes.size() > first + 1 && Bytes[first] == 0 && Bytes[first + 1] == 0;
}

bool ReadCode(TBinaryGroups& In, bool TwoBytes, std::uint32_t& Code) {
  std::uint64_t v = 0;
  if (!In.Unsigned(TwoBytes ? 2 : 1, v)) return false;
  if (!TwoBytes && v == 255 && !In.Unsigned(2, v)) return false;
  Code = static_cast<std::uint32_t>(v);
  return true;
}

void Append(std::vector<std::uint8_t>& Text, std::string_view Part) { Text.insert(Text.end(), Part.begin(), Part.end()); }

template <typename T>
void AppendNumber(std::vector<std::uint8_t>& Text, T Value) {
  char digits[40];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, Value);
  Append(Text, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// Group codes stand right-aligned in three columns, as DXF writers put them.
void AppendCodeLine(std::vector<std::uint8_t>& Text, std::uint32_t Code) {
  for (std::uint32_t width = Code < 10 ? 2 : Code < 100 ? 1 : 0; width > 0; --width) Text.push_back(' ');
  AppendNumber(Text, Code);
  Text.push_back('\n');
}

void AppendStringLine(std::vector<std::uint8_t>& Text, std::string_view Value) {
  for (const char c : Value) Text.push_back(c == '\r' || c == '\n' || c == '\x1a' ? ' ' : static_cast<std::uint8_t>(c));
  Text.push_back('\n');
}

void AppendChunkLine(std::vector<std::uint8_t>& Text, std::string_view Chunk) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char c : Chunk) {
    const auto b = static_cast<unsigned char>(c);
    Text.push_back(static_cast<std::uint8_t>(hex[b >> 4]));
    Text.push_back(static_cast<std::uint8_t>(hex[b & 15]));
  }
  Text.push_back('\n');
}

// The value line of a group whose value is V's binary form; false when the bytes end
// inside it.
bool AppendValueLine(TBinaryGroups& In, TBinaryValue V, std::vector<std::uint8_t>& Text) {
  std::uint64_t bits = 0;
  std::string_view part;
  switch (V) {
    case TBinaryValue::String:
      if (!In.ZeroEnded(part)) return false;
      AppendStringLine(Text, part);
      return true;
    case TBinaryValue::Chunk:
      if (!In.Unsigned(1, bits) || !In.Take(static_cast<std::size_t>(bits), part)) return false;
      AppendChunkLine(Text, part);
      return true;
    case TBinaryValue::Real: {
      if (!In.Unsigned(8, bits)) return false;
      double real = 0;
      std::memcpy(&real, &bits, sizeof real);
      AppendNumber(Text, real);
      break;
    }
    case TBinaryValue::Int16:
      if (!In.Unsigned(2, bits)) return false;
      AppendNumber(Text, static_cast<std::int16_t>(bits));
      break;
    case TBinaryValue::Int32:
      if (!In.Unsigned(4, bits)) return false;
      AppendNumber(Text, static_cast<std::int32_t>(bits));
      break;
    case TBinaryValue::Int64:
      if (!In.Unsigned(8, bits)) return false;
      AppendNumber(Text, static_cast<std::int64_t>(bits));
      break;
    case TBinaryValue::Flag:
      if (!In.Unsigned(1, bits)) return false;
      AppendNumber(Text, static_cast<unsigned>(bits));
      break;
  }
  Text.push_back('\n');
  return true;
}

}  // namespace

bool IsBinaryDxf(std::string_view Bytes) { return Bytes.substr(0, BinaryDxfSentinel.size()) == BinaryDxfSentinel; }

std::vector<std::uint8_t> BinaryDxfAsText(std::string_view Bytes) {
  std::vector<std::uint8_t> text;
  if (!IsBinaryDxf(Bytes)) return text;
  // Reals and integers take some two to three times their bytes as text.
  text.reserve(Bytes.size() / 2 * 5);
  const bool twoBytes = TwoByteCodes(Bytes);
  TBinaryGroups in(Bytes);
  while (!in.AtEnd()) {
    std::uint32_t code = 0;
    if (!ReadCode(in, twoBytes, code)) break;
    const std::size_t groupStart = text.size();
    AppendCodeLine(text, code);
    if (!AppendValueLine(in, ValueOf(code), text)) {
      text.resize(groupStart);
      break;
    }
  }
  return text;
}
