#include "platform/system_strings.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The header in front of the characters: the byte count of the text.
constexpr std::size_t cHeaderBytes = sizeof(std::uint32_t);
// Byte counts are 32-bit; leave room for the header and the closing zero.
constexpr std::uint32_t cMaxChars = (std::numeric_limits<std::uint32_t>::max() - 16) / 2;

char* BlockOf(BSTR Str) { return reinterpret_cast<char*>(Str) - cHeaderBytes; }

}  // namespace

BSTR SysAllocStringLen(const char16_t* Str, std::uint32_t Len) {
  if (Len > cMaxChars) return nullptr;
  const std::size_t bytes = std::size_t{Len} * sizeof(char16_t);
  char* block = static_cast<char*>(std::malloc(cHeaderBytes + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  const std::uint32_t count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &count, cHeaderBytes);
  BSTR chars = reinterpret_cast<BSTR>(block + cHeaderBytes);
  if (Str != nullptr) std::memcpy(chars, Str, bytes);
  else std::memset(chars, 0, bytes);
  chars[Len] = 0;
  return chars;
}

bool SysReAllocStringLen(BSTR* Str, const char16_t* Source, std::uint32_t Len) {
  if (Str == nullptr) return false;
  // The new string is made before the old one goes, as Source may point into it.
  BSTR fresh = SysAllocStringLen(Source, Len);
  if (fresh == nullptr) return false;
  SysFreeString(*Str);
  *Str = fresh;
  return true;
}

void SysFreeString(BSTR Str) {
  if (Str != nullptr) std::free(BlockOf(Str));
}

std::uint32_t SysStringLen(BSTR Str) {
  if (Str == nullptr) return 0;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, BlockOf(Str), cHeaderBytes);
  return bytes / sizeof(char16_t);
}

std::uint32_t CountedStringLength(const char* Chars) {
  if (Chars == nullptr) return 0;
  std::uint32_t count = 0;
  std::memcpy(&count, Chars - cHeaderBytes, cHeaderBytes);
  return count;
}

TCountedString::TCountedString(std::string_view Text) {
  if (Text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("counted string too long");
  const std::uint32_t count = static_cast<std::uint32_t>(Text.size());
  Bytes.resize(cHeaderBytes);
  std::memcpy(Bytes.data(), &count, cHeaderBytes);
  Bytes.append(Text);
  Bytes += '\0';
}
