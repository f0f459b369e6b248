// Reads arbitrary bytes as the text another program put on the desktop clipboard. The
// formatted text must keep every double-byte character whole, escape every brace and
// backslash, and give exactly one line break for each line end of the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/text/clipboard_text.h"
#include "platform/sjis_bytes.h"

namespace {
void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string in(reinterpret_cast<const char*>(Data), Size);
  const std::string out = ClipboardTextToFormatted(in);
  // Undo the escapes: what remains is the input without its line ends (and without a
  // lead byte that had no trail byte).
  std::string plain;
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsSjisLeadByte(b)) {
      Check(i + 1 < out.size());
      plain += out[i];
      plain += out[++i];
      continue;
    }
    Check(b != '{' && b != '}' && b != '\r' && b != '\n');
    if (b == '\\') {
      Check(i + 1 < out.size());
      const char n = out[++i];
      if (n == 'P') ++breaks;
      else Check(n == '{' || n == '}' || n == '\\'), plain += n;
      continue;
    }
    plain += char(b);
  }
  std::string expect;
  std::size_t ends = 0;
  std::string pending;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(in[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= in.size()) break;
      expect += in[i];
      expect += in[++i];
      if (!pending.empty()) ++ends, pending.clear();
      continue;
    }
    if (b == '\r' || b == '\n') {
      if (pending.find(char(b)) != std::string::npos) ++ends, pending.assign(1, char(b));
      else pending += char(b);
      continue;
    }
    if (!pending.empty()) ++ends, pending.clear();
    expect += char(b);
  }
  if (!pending.empty()) ++ends;
  Check(plain == expect);
  Check(breaks == ends);
  return 0;
}
