#pragma once
// Field-by-field reading of the fixed binary layouts of old drawing and parts files.
// Every field is little-endian; a field the stream cuts short, a length that cannot be
// there or a value out of its range throws TRawReadError, which ends the load as a
// damaged file. Nothing is allocated for a length before its bytes are known to exist.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stream.h"

class TInflateStream;

class TRawReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TRawFieldReader {
public:
  // Inflater: the zlib stream when S is one (its Size() tells only what is decoded so
  // far, so lengths are checked by decoding ahead).
  TRawFieldReader(TStream& S, TInflateStream* Inflater) : S(&S), Inflater(Inflater) {}

  // The stream from now on (the plain file after a compressed part).
  void SwitchTo(TStream& NewStream) {
    S = &NewStream;
    Inflater = nullptr;
  }
  TStream& Stream() { return *S; }
  std::int64_t Position() const { return S->Position(); }

  std::uint8_t U8();
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  bool Bool() { return U8() != 0; }
  std::int16_t I16();
  std::uint16_t U16() { return static_cast<std::uint16_t>(I16()); }
  std::int32_t I32();
  std::uint32_t U32() { return static_cast<std::uint32_t>(I32()); }
  double F32();  // a single, widened
  double F64();
  void Skip(std::int64_t Count);
  void Bytes(void* Buffer, std::size_t Count);
  // Count bytes into a new buffer, after checking that they are there.
  std::vector<std::uint8_t> Block(std::int64_t Count);
  // A short text: one length byte, then Room bytes of which the first (length) count.
  std::string ShortText(int Room);
  // A counted text: int32 length counting a closing zero byte, then the bytes.
  std::string CountedText();
  // A count of entries that take at least MinBytes each: checked against the data that
  // can still follow and against Limit.
  std::int32_t Count(std::int64_t MinBytes, std::int64_t Limit = 0x7FFFFFF0);

  // True when Count more bytes can be read.
  bool HasAhead(std::int64_t Count);

private:
  [[noreturn]] static void Fail(const char* What);

  TStream* S;
  TInflateStream* Inflater;
};
