#pragma once
// The field reader of JWW files: little-endian numbers, the archive's counted strings
// and list counts, over a byte stream. A JWW file is an object archive whose fields
// carry no framing of their own, so a field the stream cannot supply means the file
// ends inside an object: every read then throws EJwwReadError, which the readers turn
// into their error result.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/stream.h"

// A JWW file that cannot be read further; what() is the Japanese message shown.
class EJwwReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The message of a file that ends inside a field.
extern const char* const JwwTruncatedMessage;

class TJwwArchiveReader {
public:
  explicit TJwwArchiveReader(TStream& Stream) : S(Stream) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  double F64();
  // A uint8 length (0xFF: a uint16 length follows) and that many Shift-JIS bytes; or
  // the Unicode form: 0xFF, the marker 0xFFFE, a length in UTF-16 units (uint8, 0xFF: a
  // uint16 follows, 0xFFFF: a uint32 follows) and that many UTF-16LE units, converted
  // to Shift-JIS with "・" for each character Shift-JIS lacks.
  std::string CString();
  // Characters of Unicode strings that Shift-JIS lacks, read so far.
  std::uint32_t LostChars() const { return Lost; }
  // A uint16 count (0xFFFF: a uint32 count follows).
  std::uint32_t Count();
  // Exactly Count bytes; the length is checked against what remains first.
  std::string Bytes(std::uint32_t Count);
  void Skip(std::int64_t Count);

  bool AtEnd() const { return S.AtEnd(); }
  std::int64_t Position() const { return S.Position(); }
  std::int64_t Size() const { return S.Size(); }
  std::int64_t Remaining() const { return S.Remaining(); }
  TStream& Stream() { return S; }

private:
  void Need(std::int64_t Count) const;
  std::string WideString();

  TStream& S;
  std::uint32_t Lost = 0;
};
