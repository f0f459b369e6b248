#pragma once
// The character-escape scan shared by DecodeDxfEscapes and the MTEXT cleaner.

#include <string>
#include <string_view>

enum class TDxfEscapeSet : unsigned char {
  All,             // \U+ and every \M+ code page
  ShiftJisMOnly,   // \U+ and \M+1; the other \M+ escapes stay as written
};

// Scans Text character by character and replaces the escapes of Set (see
// dxf_text_decoding.h); an escape still open at the end is dropped.
void ScanDxfEscapes(std::string& Text, TDxfEscapeSet Set);

// The length of the character at Text[I]: 2 for a Shift-JIS lead byte with a byte after
// it, else 1.
std::size_t DxfCharLength(const std::string& Text, std::size_t I);

// Calls Feed with each character of Text in turn (one or two bytes).
template <typename TFeed>
void ForEachDxfChar(const std::string& Text, TFeed&& Feed) {
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t n = DxfCharLength(Text, i);
    Feed(std::string_view(Text).substr(i, n));
    i += n;
  }
}
