// Turns arbitrary bytes, behind the binary DXF sentinel, into DXF text. Any input must
// end in whole pairs of lines, each code line a number, with no Ctrl-Z that would end
// the text early, and in no more text than its bytes can stand for; never in a crash,
// a hang or an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_binary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string bytes(reinterpret_cast<const char*>(Data), Size);
  // Inputs that do not start as a binary file get its sentinel, so that every one
  // reaches the groups.
  if (!IsBinaryDxf(bytes)) bytes.insert(0, BinaryDxfSentinel);
  const std::vector<std::uint8_t> text = BinaryDxfAsText(bytes);
  // A group of one code byte and one value byte at the least gives at most two code
  // characters, a 24-character real and two line ends.
  if (text.size() > bytes.size() * 14 + 64) __builtin_trap();
  std::size_t lines = 0, lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 26) __builtin_trap();
    if (text[i] != '\n') continue;
    if (lines % 2 == 0) {  // a code line: spaces, then digits
      std::size_t j = lineStart;
      while (j < i && text[j] == ' ') ++j;
      if (j == i) __builtin_trap();
      for (; j < i; ++j)
        if (text[j] < '0' || text[j] > '9') __builtin_trap();
    }
    ++lines;
    lineStart = i + 1;
  }
  if (lines % 2 != 0 || lineStart != text.size()) __builtin_trap();
  return 0;
}
