// Reads arbitrary bytes as a formatted drawing text, as the renderer, the exporters and
// the plain-line and DXF writers do with texts from foreign files. Any input must parse
// without an exception, and every character of the runs must come from the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/text/mtext.h"
#include "model/text/mtext_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  TMTextData d;
  d.Height = 10;
  d.Width = 10;
  TAry_MTextData runs;
  std::size_t bytes = 0;
  for (int mode = 0; mode < 4; ++mode) {
    d.FontName = (mode & 2) ? "@ＭＳ ゴシック" : "";
    const std::int32_t n = ParseMTextRuns(text, d, false, 1, 2, 3, mode & 1, runs, false, mode & 1);
    if (n < 0 || std::size_t(n) > runs.size()) __builtin_trap();
    bytes = 0;
    for (std::int32_t i = 0; i < n; ++i) bytes += runs[std::size_t(i)].Text.size();
    if (bytes > text.size()) __builtin_trap();
  }
  std::vector<std::uint8_t> flags;
  std::vector<std::string> lines;
  const std::int32_t count = MTextToPlainLines(text, flags, lines);
  if (std::size_t(count) != lines.size() || flags.size() != lines.size()) __builtin_trap();
  if (EscapeMTextChars(text).size() < text.size()) __builtin_trap();
  std::string dxf;
  for (bool fixed : {false, true}) MTextToDxf(text, "DXFONT", fixed, dxf);
  return 0;
}
