#include "model/records/pchar_stream.h"

#include <cstdint>
#include <cstring>

#include "platform/sjis_bytes.h"

bool WriteStreamPChar(TStream& Stream, const std::string& Text) {
  const std::size_t whole = std::strlen(Text.c_str());  // up to the first zero byte
  // A longer text is cut at a character boundary: a lead byte never loses its trail.
  std::size_t len = 0;
  while (len < whole) {
    const std::size_t step = IsSjisLeadByte(static_cast<unsigned char>(Text[len])) && len + 1 < whole ? 2 : 1;
    if (len + step > MaxPCharTextBytes) break;
    len += step;
  }
  std::uint8_t buffer[MaxPCharTextBytes + 1] = {};
  std::memcpy(buffer, Text.data(), len);
  const std::int32_t n = static_cast<std::int32_t>(len + 1);
  return Stream.WriteI32(n) && Stream.WriteExact(buffer, static_cast<std::size_t>(n));
}

bool ReadStreamPChar(TStream& Stream, std::string& Text) {
  Text.clear();
  std::int32_t n = 0;
  if (!Stream.ReadI32(n)) return false;
  if (n < 1 || n > MaxPCharTextBytes + 1) return false;
  char buffer[MaxPCharTextBytes + 1];
  if (!Stream.ReadExact(buffer, static_cast<std::size_t>(n))) return false;
  buffer[n - 1] = '\0';  // the record's own terminator; a damaged one must not run on
  Text.assign(buffer);   // stops at the first zero byte
  return true;
}
