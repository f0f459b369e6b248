#include "model/records/pchar_stream.h"

#include <cstdint>
#include <cstring>

bool WriteStreamPChar(TStream& Stream, const std::string& Text) {
  std::size_t len = std::strlen(Text.c_str());  // up to the first zero byte
  if (len > MaxPCharTextBytes) len = MaxPCharTextBytes;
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
