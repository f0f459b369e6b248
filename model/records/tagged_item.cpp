/*
 * Reads and writes items made of a 16-bit tag and a value, where the tag number alone fixes the
 * value's type and width. TagKindOf is the one table both directions share, so a change to it
 * changes how existing data is read. The writer first converts whatever the variant holds to the
 * tag's type, then writes tag and value. Both public readers run through ReadItem and differ in
 * how they report data that ends early and in how they treat the pool tag, whose content is the
 * calling thread's StrPool rather than the value.
 */
#include "model/records/tagged_item.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/float_text.h"
#include "model/records/pchar_stream.h"
#include "model/records/string_pool.h"

namespace {

// Joins several lambdas into one visitor for std::visit. A lambda naming the exact type beats the
// generic one, while a type without its own lambda goes to the generic one instead of being
// converted, so an integer never lands in the bool case.
template <typename... F>
struct TOverload : F... {
  using F::operator()...;
};
// Lets TOverload{...} deduce the lambda types from its initializers.
template <typename... F>
TOverload(F...) -> TOverload<F...>;

std::int64_t RoundToInt64(double V) {
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  const double limit = 9223372036854775808.0;
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(V);  // the default rounding mode: half to even
  // Written as a negated range test so that a NaN, for which both comparisons are false, throws as
  // well.
  if (!(r >= -limit && r < limit)) throw std::overflow_error("value outside the 64-bit integer range");
  return static_cast<std::int64_t>(r);
}

// Floating-point overflow is masked in the program: a double beyond the float range
// becomes an infinity (a plain cast would be undefined there).
float ToFloat32(double V) {
  constexpr double maxFloat = std::numeric_limits<float>::max();
  if (V > maxFloat) return std::numeric_limits<float>::infinity();
  if (V < -maxFloat) return -std::numeric_limits<float>::infinity();
  // A NaN fails both comparisons above and stays a NaN through the cast.
  return static_cast<float>(V);
}

bool ParseInt64(const std::string& S, std::int64_t& V) {
  // std::from_chars does not accept a leading plus sign, so it is stepped over here.
  const char* begin = S.data() + (!S.empty() && S[0] == '+' ? 1 : 0);
  const char* end = S.data() + S.size();
  auto [p, ec] = std::from_chars(begin, end, V);
  // The whole text must be used up: "12x" stops at the x and is refused. A number too large for 64
  // bits fails too, through ec.
  return ec == std::errc() && p == end && begin != end;
}

bool ParseDouble(const std::string& S, double& V) { return TryStrToFloat(S, V); }

// Only S is folded to lower case, so Word must be given in lower case. Both must end together, so
// "tru" does not match "true".
bool EqualsAsciiNoCase(const std::string& S, const char* Word) {
  std::size_t i = 0;
  for (; i < S.size() && Word[i]; ++i) {
    char c = S[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Word[i]) return false;
  }
  return i == S.size() && !Word[i];
}

// Marked noreturn so that the visitors below can end in it without returning a value.
[[noreturn]] void NotConvertible(const std::string& S, const char* To) {
  throw std::invalid_argument("the text \"" + S + "\" does not convert to " + To);
}

// What a failed read means: a stream reader reports it as false, a file reader as
// the platform's read error.
enum class TSource { Stream, File };

bool ShortRead(TSource Source) {
  if (Source == TSource::File) throw ETaggedFileReadError("the file ends inside a tagged item");
  return false;
}

// A length-prefixed text. A length outside 1..256 marks a damaged file and gives
// false; a record cut short by the end of the data is a short read.
bool ReadText(TStream& S, TSource Source, TTaggedValue& Value) {
  const std::int64_t start = S.Position();
  std::string text;
  if (ReadStreamPChar(S, text)) {
    Value = std::move(text);
    return true;
  }
  // ReadStreamPChar gives the same false for a bad length and for missing bytes, so the length is
  // read again to tell them apart. A length of 300 returns false for either source; a length of 20
  // with 5 bytes left is a short read, which throws for a file.
  S.SetPosition(start);
  std::int32_t length = 0;
  if (!S.ReadI32(length) || (length >= 1 && length <= MaxPCharTextBytes + 1)) return ShortRead(Source);
  return false;
}

// R is the type the stream method fills, and T selects the variant alternative that is stored.
// Value stays unchanged when the read fails.
template <typename T, typename R>
bool ReadNumber(TStream& S, TSource Source, TTaggedValue& Value, bool (TStream::*Read)(R&)) {
  R v{};
  if (!(S.*Read)(v)) return ShortRead(Source);
  Value = static_cast<T>(v);
  return true;
}

bool ReadItem(TStream& S, TSource Source, std::uint16_t& Tag, TTaggedValue& Value) {
  // Tag stays 0 when not even the tag could be read. Once it is read it is passed on before the
  // value, so a caller can still see which tag failed.
  Tag = 0;
  std::uint16_t tag = 0;
  if (!S.ReadU16(tag)) return ShortRead(Source);
  Tag = tag;
  switch (TagKindOf(tag)) {
    case TTagKind::Word16: return ReadNumber<std::uint16_t>(S, Source, Value, &TStream::ReadU16);
    case TTagKind::String:
    case TTagKind::ShortString: return ReadText(S, Source, Value);
    case TTagKind::Float64:
    case TTagKind::Float64Late: return ReadNumber<double>(S, Source, Value, &TStream::ReadF64);
    case TTagKind::Int32: return ReadNumber<std::int32_t>(S, Source, Value, &TStream::ReadI32);
    case TTagKind::UInt8: return ReadNumber<std::uint8_t>(S, Source, Value, &TStream::ReadU8);
    case TTagKind::Boolean: {
      std::uint8_t b = 0;
      if (!S.ReadU8(b)) return ShortRead(Source);
      Value = b != 0;
      return true;
    }
    case TTagKind::Int8: return ReadNumber<std::int8_t>(S, Source, Value, &TStream::ReadI8);
    case TTagKind::Int16: return ReadNumber<std::int16_t>(S, Source, Value, &TStream::ReadI16);
    case TTagKind::UInt16: return ReadNumber<std::uint16_t>(S, Source, Value, &TStream::ReadU16);
    case TTagKind::UInt32: return ReadNumber<std::uint32_t>(S, Source, Value, &TStream::ReadU32);
    case TTagKind::Float32: return ReadNumber<float>(S, Source, Value, &TStream::ReadF32);
    case TTagKind::NoValue:
      Value = std::monostate();
      return true;
    case TTagKind::StringPool:
      Value = std::monostate();
      // The binary settings file never holds a pool; its reader steps over the tag.
      return Source == TSource::File || LoadStrPool(StrPool, S);
    // A refused tag gives false for a file as well, without an exception and with nothing read
    // after the tag.
    case TTagKind::Rejected: return false;
  }
  return false;
}

}  // namespace

// Each test relies on the ones before it, so the limits must stay in ascending order: 59 is still
// Float64, 60 is ShortString and 100 is Int32.
TTagKind TagKindOf(std::uint16_t Tag) {
  if (Tag < 2) return TTagKind::Word16;
  if (Tag < 10) return TTagKind::String;
  if (Tag < 60) return TTagKind::Float64;
  if (Tag < 100) return TTagKind::ShortString;
  if (Tag < 150) return TTagKind::Int32;
  if (Tag < 200) return TTagKind::UInt8;
  if (Tag < 250) return TTagKind::Boolean;
  if (Tag < 300) return TTagKind::Int8;
  if (Tag < 350) return TTagKind::Int16;
  if (Tag < 400) return TTagKind::UInt16;
  if (Tag < 450) return TTagKind::UInt32;
  if (Tag < 500) return TTagKind::Float32;
  if (Tag < 550) return TTagKind::Float64Late;
  if (Tag < 650) return TTagKind::Rejected;
  if (Tag < 700) return TTagKind::NoValue;
  if (Tag < 710) return TTagKind::StringPool;
  return TTagKind::Rejected;
}

// True counts as -1, so under a 16-bit tag it is stored as 65535 and under an 8-bit one as 255; a
// Boolean tag goes through TaggedValueToBool instead and stores 1.
std::int64_t TaggedValueToInt64(const TTaggedValue& Value) {
  return std::visit(TOverload{
                        [](std::monostate) -> std::int64_t { return 0; },
                        [](bool b) -> std::int64_t { return b ? -1 : 0; },
                        [](float f) { return RoundToInt64(f); },
                        [](double d) { return RoundToInt64(d); },
                        [](const std::string& s) {
                          std::int64_t i = 0;
                          double d = 0;
                          // The integer form is tried first because a double cannot hold every
                          // 64-bit integer: 9007199254740993 would come back as 9007199254740992.
                          // Text such as "2.5" falls through to the rounding and gives 2.
                          if (ParseInt64(s, i)) return i;
                          if (ParseDouble(s, d)) return RoundToInt64(d);
                          NotConvertible(s, "an integer");
                        },
                        [](auto i) -> std::int64_t { return static_cast<std::int64_t>(i); },
                    },
                    Value);
}

// An empty value counts as 0 and true as -1, in line with TaggedValueToInt64. Text that is not a
// number throws std::invalid_argument.
double TaggedValueToDouble(const TTaggedValue& Value) {
  return std::visit(TOverload{
                        [](std::monostate) { return 0.0; },
                        [](bool b) { return b ? -1.0 : 0.0; },
                        [](const std::string& s) {
                          double d = 0;
                          if (!ParseDouble(s, d)) NotConvertible(s, "a number");
                          return d;
                        },
                        [](auto v) { return static_cast<double>(v); },
                    },
                    Value);
}

bool TaggedValueToBool(const TTaggedValue& Value) {
  return std::visit(TOverload{
                        [](std::monostate) { return false; },
                        [](bool b) { return b; },
                        [](const std::string& s) {
                          // The words are tried before the number, so the "True" and "False" that
                          // TaggedValueToString produces convert back. Other text must be numeric,
                          // and any non-zero number is true.
                          if (EqualsAsciiNoCase(s, "true")) return true;
                          if (EqualsAsciiNoCase(s, "false")) return false;
                          double d = 0;
                          if (!ParseDouble(s, d)) NotConvertible(s, "a boolean");
                          return d != 0;
                        },
                        [](auto v) { return v != 0; },
                    },
                    Value);
}

// Fifteen digits would show a float's rounding error, 0.1 appearing as 0.100000001490116. The
// generic case serves the integers, and 8-bit ones come out as numbers, not characters.
std::string TaggedValueToString(const TTaggedValue& Value) {
  return std::visit(TOverload{
                        [](std::monostate) { return std::string(); },
                        [](bool b) { return std::string(b ? "True" : "False"); },
                        [](const std::string& s) { return s; },
                        // A single keeps the seven digits it holds; a double the usual fifteen.
                        [](float f) { return FloatToStrGeneral(f, 7); },
                        [](double d) { return FloatToStrGeneral(d); },
                        [](auto i) { return std::to_string(i); },
                    },
                    Value);
}

bool WriteTaggedItem(TStream& Stream, std::uint16_t Tag, const TTaggedValue& Value) {
  const TTagKind kind = TagKindOf(Tag);
  // Convert before writing anything, so a value that does not convert leaves no tag behind.
  auto low16 = [&] { return static_cast<std::uint16_t>(TaggedValueToInt64(Value)); };
  // Both helpers keep only the low bits: 300 becomes 44 in eight bits, and -1 becomes 65535 in
  // sixteen. Signed and unsigned kinds can therefore share a case, as their stored bits are the
  // same; the sign matters only when reading.
  auto low8 = [&] { return static_cast<std::uint8_t>(TaggedValueToInt64(Value)); };
  switch (kind) {
    case TTagKind::Word16:
    case TTagKind::Int16:
    case TTagKind::UInt16: {
      const std::uint16_t v = low16();
      return Stream.WriteU16(Tag) && Stream.WriteU16(v);
    }
    case TTagKind::String:
    case TTagKind::ShortString: {
      const std::string text = TaggedValueToString(Value);
      return Stream.WriteU16(Tag) && WriteStreamPChar(Stream, text);
    }
    case TTagKind::Float64:
    case TTagKind::Float64Late: {
      const double v = TaggedValueToDouble(Value);
      return Stream.WriteU16(Tag) && Stream.WriteF64(v);
    }
    case TTagKind::Int32: {
      const std::int64_t v = TaggedValueToInt64(Value);
      // Unlike the narrower kinds, this one refuses a value that does not fit instead of dropping
      // its high bits, and it does so before the tag is written.
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("value outside the 32-bit integer range");
      return Stream.WriteU16(Tag) && Stream.WriteI32(static_cast<std::int32_t>(v));
    }
    case TTagKind::UInt8:
    case TTagKind::Int8: {
      const std::uint8_t v = low8();
      return Stream.WriteU16(Tag) && Stream.WriteU8(v);
    }
    case TTagKind::Boolean: {
      const bool v = TaggedValueToBool(Value);
      return Stream.WriteU16(Tag) && Stream.WriteU8(v ? 1 : 0);
    }
    case TTagKind::UInt32: {
      // Reduced modulo 2^32, so -1 is stored as 4294967295.
      const auto v = static_cast<std::uint32_t>(TaggedValueToInt64(Value));
      return Stream.WriteU16(Tag) && Stream.WriteU32(v);
    }
    case TTagKind::Float32: {
      const float v = ToFloat32(TaggedValueToDouble(Value));
      return Stream.WriteU16(Tag) && Stream.WriteF32(v);
    }
    // Value is ignored here: the item's content is the pool of the calling thread, which must be
    // filled before this call.
    case TTagKind::StringPool: return Stream.WriteU16(Tag) && SaveStrPool(StrPool, Stream);
    case TTagKind::Rejected:
    // The tag stands alone and Value is not looked at.
    case TTagKind::NoValue: return Stream.WriteU16(Tag);
  }
  return false;
}

// Data that ends inside an item throws ETaggedFileReadError, so false is left for a refused tag or
// a text length out of range. A pool tag succeeds with an empty value and leaves StrPool
// untouched.
bool ReadTaggedItem(TStream& File, std::uint16_t& Tag, TTaggedValue& Value) {
  return ReadItem(File, TSource::File, Tag, Value);
}

// Here data that ends early gives false, like a refused tag. A pool tag replaces the calling
// thread's StrPool, and a malformed id in it throws std::invalid_argument out of this call.
bool ReadStreamTaggedItem(TStream& Stream, std::uint16_t& Tag, TTaggedValue& Value) {
  return ReadItem(Stream, TSource::Stream, Tag, Value);
}
