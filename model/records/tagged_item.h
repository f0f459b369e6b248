#pragma once
// The tagged item stream of the binary settings file and the native drawing file: a
// flat run of items, each a 16-bit little-endian tag followed by a value whose width
// and type follow from the tag's numeric range alone, so that a reader can step over
// any item it does not know.
//
//   tags       bytes after the tag     value read back
//   0..1       2                       uint16
//   2..9       length-prefixed text    string
//   10..59     8                       double
//   60..99     length-prefixed text    string (at most 255 bytes)
//   100..149   4                       int32
//   150..199   1                       uint8
//   200..249   1                       bool
//   250..299   1                       int8
//   300..349   2                       int16
//   350..399   2                       uint16
//   400..449   4                       uint32
//   450..499   4                       float
//   500..549   8                       double
//   550..649   nothing                 not accepted
//   650..699   nothing                 accepted, no value
//   700..709   the whole StrPool       (stream reader) StrPool reloaded
//   710..      nothing                 not accepted

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/stream.h"

// A value carried by an item: nothing, a boolean, an integer of a given width and
// signedness, a float or a Shift-JIS string.
using TTaggedValue = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                                  std::int32_t, std::uint32_t, std::int64_t, float, double, std::string>;

// The value form a tag's range stands for.
enum class TTagKind {
  Word16,       // 0..1
  String,       // 2..9
  Float64,      // 10..59
  ShortString,  // 60..99
  Int32,        // 100..149
  UInt8,        // 150..199
  Boolean,      // 200..249
  Int8,         // 250..299
  Int16,        // 300..349
  UInt16,       // 350..399
  UInt32,       // 400..449
  Float32,      // 450..499
  Float64Late,  // 500..549
  Rejected,     // 550..649 and 710 up
  NoValue,      // 650..699
  StringPool,   // 700..709
};

TTagKind TagKindOf(std::uint16_t Tag);

// A read error of an untyped file: the file ended inside an item. It stands for the
// platform's input/output error, which the file readers let pass to their callers.
class ETaggedFileReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Conversions of a value to the type an item stores. Nothing converts to 0, "" or
// false; true converts to the integer -1; a float rounds to the nearest integer (half
// to even); a text converts when it is a decimal number (or "true"/"false" for a
// boolean). A value that cannot convert throws std::invalid_argument, a float
// outside the 64-bit integer range std::overflow_error.
std::int64_t TaggedValueToInt64(const TTaggedValue& Value);
double TaggedValueToDouble(const TTaggedValue& Value);
bool TaggedValueToBool(const TTaggedValue& Value);
std::string TaggedValueToString(const TTaggedValue& Value);

// Writes the tag and the value in its range's form (tags 550..699 and from 710 up
// write the tag alone; 700..709 write the global StrPool whatever the value). False
// when the stream did not take it all; a value that does not convert throws as
// above, one outside the 32-bit range of tags 100..149 std::overflow_error.
bool WriteTaggedItem(TStream& Stream, std::uint16_t Tag, const TTaggedValue& Value);

// Reads one item from an untyped file (the binary settings file). Tag := 0, then the
// tag; the value by its range (700..709 read nothing). True for the accepted ranges
// (0..549, 650..709); false for the others, Tag holding the unknown tag and the file
// standing right behind it, Value untouched. A file ending inside an item throws
// ETaggedFileReadError; a text length outside 1..256 gives false.
bool ReadTaggedItem(TStream& File, std::uint16_t& Tag, TTaggedValue& Value);

// The same on a stream (the native drawing file), except that a short read gives
// false and tags 700..709 empty StrPool and load it from the stream (false when the
// pool's stream form is cut short; a damaged id in it throws std::invalid_argument).
bool ReadStreamTaggedItem(TStream& Stream, std::uint16_t& Tag, TTaggedValue& Value);
