// The code-page library: hexadecimal byte texts of Big5, Wansung, Johab and GB2312 to
// UTF-16, through the program's one code-page codec.
#include "codepage/tranzel_exports.h"

#include <string>

#include "platform/codepage.h"

#define TRANZEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The bytes of Src's digit pairs; false at a pair that is not hexadecimal.
bool HexPairsToBytes(const char* Src, std::string& Bytes) {
  const std::uint32_t pairs = CountedStringLength(Src) / 2;
  Bytes.reserve(pairs);
  for (std::uint32_t k = 0; k < pairs; ++k) {
    const int hi = HexDigitValue(Src[2 * k]);
    const int lo = HexDigitValue(Src[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    Bytes += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

std::int32_t DecodeHexText(int CodePage, const char* Src, BSTR* Dest) noexcept {
  if (Dest == nullptr) return 0;
  try {
    std::string bytes;
    if (!HexPairsToBytes(Src, bytes)) {
      SysReAllocStringLen(Dest, nullptr, 0);
      return 0;
    }
    const std::u16string text = CodePageToUtf16(CodePage, bytes);
    if (!SysReAllocStringLen(Dest, text.data(), static_cast<std::uint32_t>(text.size()))) return 0;
    return text == u"?" ? 0 : 1;
  } catch (...) {
    return 0;  // nothing crosses the library boundary
  }
}

}  // namespace

TRANZEL_EXPORT std::int32_t GetBig5(const char* Src, BSTR* Dest) { return DecodeHexText(cpBig5, Src, Dest); }

TRANZEL_EXPORT std::int32_t GetWansung(const char* Src, BSTR* Dest) {
  return DecodeHexText(cpKoreanWansungAlt, Src, Dest);
}

TRANZEL_EXPORT std::int32_t GetJohab(const char* Src, BSTR* Dest) { return DecodeHexText(cpJohab, Src, Dest); }

TRANZEL_EXPORT std::int32_t GetGb2312(const char* Src, BSTR* Dest) { return DecodeHexText(cpGb2312Alt, Src, Dest); }

TRANZEL_EXPORT void FreeTranzelString(BSTR Str) { SysFreeString(Str); }
