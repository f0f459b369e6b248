#pragma once
// Exact little-endian reads from a JWC or JWK file: every field the file cannot supply
// throws EJwcReadError, and every seek is checked against the file's size.

#include <cstdint>
#include <string>

#include "exchange/jww/jwc_layout.h"
#include "platform/stream.h"

class TJwcBytes {
public:
  explicit TJwcBytes(TStream& Stream) : S(Stream) {}

  std::uint8_t U8() { return Read<std::uint8_t>(&TStream::ReadU8); }
  std::int16_t I16() { return Read<std::int16_t>(&TStream::ReadI16); }
  std::uint16_t U16() { return Read<std::uint16_t>(&TStream::ReadU16); }
  std::uint32_t U32() { return Read<std::uint32_t>(&TStream::ReadU32); }
  float F32() { return Read<float>(&TStream::ReadF32); }
  void Read(void* Buffer, std::size_t Count) {
    if (!S.ReadExact(Buffer, Count)) Fail();
  }
  std::string Bytes(std::size_t Count) {
    std::string s(Count, '\0');
    if (Count > 0) Read(&s[0], Count);
    return s;
  }
  // The bytes up to a zero byte, which is read but not returned.
  std::string ZeroEnded() {
    std::string s;
    for (std::uint8_t b = U8(); b != 0; b = U8()) s += static_cast<char>(b);
    return s;
  }
  // The same, refusing the file when the text would pass Limit bytes.
  std::string ZeroEnded(std::int64_t Limit) {
    std::string s;
    for (std::uint8_t b = U8(); b != 0; b = U8()) {
      if (static_cast<std::int64_t>(s.size()) >= Limit) throw EJwcReadError(TooMuchTextMessage);
      s += static_cast<char>(b);
    }
    return s;
  }
  void Seek(std::int64_t Position) {
    if (Position < 0 || Position > S.Size() || !S.SetPosition(Position)) Fail();
  }
  std::int64_t Position() const { return S.Position(); }
  std::int64_t Size() const { return S.Size(); }

  [[noreturn]] static void Fail() { throw EJwcReadError(TruncatedMessage); }
  static const char* const TruncatedMessage;
  static const char* const TooMuchTextMessage;

private:
  template <typename T>
  T Read(bool (TStream::*Reader)(T&)) {
    T v{};
    if (!(S.*Reader)(v)) Fail();
    return v;
  }
  TStream& S;
};
