#pragma once
// The exports of the code-page library (libTranzel.so), which decode texts of
// hexadecimal byte values in four East Asian code pages to UTF-16:
//   GetBig5     code page 950    Big5 (traditional Chinese)
//   GetWansung  code page 20949  Korean Wansung
//   GetJohab    code page 1361   Korean Johab
//   GetGb2312   code page 20936  GB2312 (simplified Chinese)
// Src is a counted byte string of hexadecimal digit pairs (either case; a last odd
// digit is ignored); each pair is one byte, and the bytes are decoded as the code page's
// text (a lead byte and its trail byte make one character, an undefined sequence the
// default character "?"). Dest receives the result as a system wide string, replacing
// any string it held; the caller frees it with FreeTranzelString. The result is 1 unless
// the decoded text is exactly "?", 0 then; a Src with a pair that is not hexadecimal
// gives 0 and an empty Dest. The functions keep no state, never let an exception out
// and may be called from any thread.
//   FreeTranzelString  frees a string the decoders returned (null does nothing), so
//                      that a caller needs no allocator of its own to match the
//                      library's.

#include <cstdint>

#include "platform/system_strings.h"

extern "C" {
using TTranzelDecodeFunc = std::int32_t (*)(const char* Src, BSTR* Dest);
using TTranzelFreeFunc = void (*)(BSTR Str);

std::int32_t GetBig5(const char* Src, BSTR* Dest);
std::int32_t GetWansung(const char* Src, BSTR* Dest);
std::int32_t GetJohab(const char* Src, BSTR* Dest);
std::int32_t GetGb2312(const char* Src, BSTR* Dest);
void FreeTranzelString(BSTR Str);
}

// The library's name for SharedLibraryFileName.
constexpr const char* TranzelLibraryName = "Tranzel";
