#include "exchange/jww/jww_archive.h"

const char* const JwwTruncatedMessage = "JWWファイルがデータの途中で終わっています";

void TJwwArchiveReader::Need(std::int64_t Count) const {
  if (Count < 0 || S.Remaining() < Count) throw EJwwReadError(JwwTruncatedMessage);
}

std::uint8_t TJwwArchiveReader::U8() {
  std::uint8_t v = 0;
  if (!S.ReadU8(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::uint16_t TJwwArchiveReader::U16() {
  std::uint16_t v = 0;
  if (!S.ReadU16(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::uint32_t TJwwArchiveReader::U32() {
  std::uint32_t v = 0;
  if (!S.ReadU32(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

double TJwwArchiveReader::F64() {
  double v = 0;
  if (!S.ReadF64(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::string TJwwArchiveReader::Bytes(std::uint32_t Count) {
  Need(Count);
  std::string text(Count, '\0');
  if (Count > 0 && !S.ReadExact(&text[0], Count)) throw EJwwReadError(JwwTruncatedMessage);
  return text;
}

std::string TJwwArchiveReader::CString() {
  std::uint32_t n = U8();
  if (n == 0xFF) n = U16();
  return Bytes(n);
}

std::uint32_t TJwwArchiveReader::Count() {
  std::uint32_t n = U16();
  if (n == 0xFFFF) n = U32();
  return n;
}

void TJwwArchiveReader::Skip(std::int64_t Count) {
  Need(Count);
  if (!S.Skip(Count)) throw EJwwReadError(JwwTruncatedMessage);
}
