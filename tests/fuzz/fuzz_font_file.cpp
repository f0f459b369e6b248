// Font files are outside input: every count and offset in them must be checked.
#include <cstddef>
#include <cstdint>

#include "model/text/font_file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream stream(Data, Size);
  std::vector<TFontTable> entries;
  ParseFontStream(stream, "fuzz.ttf", entries);
  return 0;
}
