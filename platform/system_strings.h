#pragma once
// The two string forms that cross the boundary of the shared libraries whose exports
// keep the shapes of their Windows counterparts:
// - the counted byte string: a pointer to the first character, with the byte count as
//   a 32-bit integer just before it and a zero byte after the last character (a null
//   pointer is the empty text);
// - the system wide string (BSTR): a pointer to UTF-16 characters, with their byte
//   count as a 32-bit integer just before the first one and a zero character after the
//   last. SysAllocStringLen and SysReAllocStringLen make one, SysFreeString frees it;
//   whoever receives one from a library frees it with SysFreeString.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using BSTR = char16_t*;

// A new wide string of Len characters copied from Str (zeros when Str is null); null
// when it cannot be allocated.
BSTR SysAllocStringLen(const char16_t* Str, std::uint32_t Len);
// Replaces *Str by a new wide string of Len characters from Source (which may point into
// the old one); false, and *Str untouched, when it cannot be allocated.
bool SysReAllocStringLen(BSTR* Str, const char16_t* Source, std::uint32_t Len);
// Frees a wide string; null does nothing.
void SysFreeString(BSTR Str);
// The number of characters, 0 for null.
std::uint32_t SysStringLen(BSTR Str);

// Frees a wide string when it goes out of scope.
struct TSysStringFree {
  void operator()(char16_t* Str) const { SysFreeString(Str); }
};
using TSysStringHolder = std::unique_ptr<char16_t, TSysStringFree>;

// The byte count stored before the characters of a counted byte string, 0 for null.
std::uint32_t CountedStringLength(const char* Chars);

// A counted byte string owned by the caller, for handing a text to a library export.
class TCountedString {
public:
  explicit TCountedString(std::string_view Text);  // std::length_error beyond 32 bits
  const char* Chars() const { return Bytes.data() + sizeof(std::uint32_t); }

private:
  std::string Bytes;  // the count, the characters and the closing zero
};
