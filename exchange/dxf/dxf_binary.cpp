#include "exchange/dxf/dxf_binary.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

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

}  // namespace

// The bytes of a binary file, taken from the front through a window that holds the group
// being read (a string as long as it is, the window doubling as it grows).
class TBinaryGroups {
public:
  explicit TBinaryGroups(TStream& In) : In(In) {}
  bool AtEnd() { return !Ensure(1); }
  // The next Count bytes as an unsigned little-endian number; false when fewer are left.
  bool Unsigned(std::size_t Count, std::uint64_t& Value) {
    if (!Ensure(Count)) return false;
    Value = 0;
    for (std::size_t i = 0; i < Count; ++i) Value |= std::uint64_t{static_cast<unsigned char>(Window[At + i])} << (8 * i);
    At += Count;
    return true;
  }
  // The bytes up to the next zero byte, which is passed; false when none follows. The
  // text lasts until the next call.
  bool ZeroEnded(std::string_view& Text) {
    std::size_t from = At;
    for (;;) {
      const void* zero = from < Window.size() ? std::memchr(Window.data() + from, 0, Window.size() - from) : nullptr;
      if (zero) {
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(zero) - Window.data());
        Text = std::string_view(Window.data() + At, end - At);
        At = end + 1;
        return true;
      }
      from = Window.size() - At;  // where the search goes on once the window moved
      if (!More()) return false;
    }
  }
  bool Take(std::size_t Count, std::string_view& Part) {
    if (!Ensure(Count)) return false;
    Part = std::string_view(Window.data() + At, Count);
    At += Count;
    return true;
  }
  // The byte Offset bytes ahead, -1 beyond the end.
  int Peek(std::size_t Offset) { return Ensure(Offset + 1) ? static_cast<unsigned char>(Window[At + Offset]) : -1; }

private:
  bool Ensure(std::size_t Count) {
    while (Window.size() - At < Count)
      if (!More()) return false;
    return true;
  }
  // Drops what was taken and reads more; false at the end of the file.
  bool More() {
    Window.erase(Window.begin(), Window.begin() + static_cast<std::ptrdiff_t>(At));
    At = 0;
    const std::size_t kept = Window.size(), chunk = std::max<std::size_t>(64 * 1024, kept);
    Window.resize(kept + chunk);
    const std::size_t got = In.Read(Window.data() + kept, chunk);
    Window.resize(kept + got);
    return got > 0;
  }

  TStream& In;
  std::vector<char> Window;
  std::size_t At = 0;
};

namespace {

// Files of R12 and before give a code one byte (255 and two bytes for a larger one);
// later ones give every code two. The first group of every file is 0 "SECTION", whose
// code's second byte is the zero of a two-byte code or the "S" of the string.
bool TwoByteCodes(TBinaryGroups& In) { return In.Peek(0) == 0 && In.Peek(1) == 0; }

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

TBinaryDxfTextStream::TBinaryDxfTextStream(std::unique_ptr<TStream> Binary)
    : In(std::move(Binary)), Groups(std::make_unique<TBinaryGroups>(*In)), BinarySize(In->Size()) {
  std::string_view head;
  Done = !Groups->Take(BinaryDxfSentinel.size(), head) || head != BinaryDxfSentinel;
  if (!Done) TwoBytes = TwoByteCodes(*Groups);
}

TBinaryDxfTextStream::~TBinaryDxfTextStream() = default;

bool TBinaryDxfTextStream::NextGroup() {
  std::uint32_t code = 0;
  if (Groups->AtEnd() || !ReadCode(*Groups, TwoBytes, code)) return false;
  const std::size_t start = Pending.size();
  AppendCodeLine(Pending, code);
  if (!AppendValueLine(*Groups, ValueOf(code), Pending)) {
    Pending.resize(start);
    return false;
  }
  return true;
}

std::size_t TBinaryDxfTextStream::Read(void* Buffer, std::size_t Count) {
  std::size_t given = 0;
  auto* out = static_cast<std::uint8_t*>(Buffer);
  while (given < Count) {
    if (PendingAt == Pending.size()) {
      Pending.clear();
      PendingAt = 0;
      // A group the bytes end inside, and anything after it, is left out.
      while (!Done && Pending.size() < 16 * 1024)
        if (!NextGroup()) Done = true;
      if (Pending.empty()) break;
    }
    const std::size_t n = std::min(Count - given, Pending.size() - PendingAt);
    std::memcpy(out + given, Pending.data() + PendingAt, n);
    given += n;
    PendingAt += n;
  }
  Given += static_cast<std::int64_t>(given);
  return given;
}

std::int64_t TBinaryDxfTextStream::Size() const {
  const std::int64_t known = Given + static_cast<std::int64_t>(Pending.size() - PendingAt);
  return Done ? known : std::max(known + 1, BinarySize);
}

std::vector<std::uint8_t> BinaryDxfAsText(std::string_view Bytes) {
  std::vector<std::uint8_t> text;
  if (!IsBinaryDxf(Bytes)) return text;
  // Reals and integers take some two to three times their bytes as text.
  text.reserve(Bytes.size() / 2 * 5);
  TBinaryDxfTextStream in(std::make_unique<TReadOnlyMemoryStream>(Bytes.data(), Bytes.size()));
  std::uint8_t buffer[64 * 1024];
  while (const std::size_t n = in.Read(buffer, sizeof buffer)) text.insert(text.end(), buffer, buffer + n);
  return text;
}
