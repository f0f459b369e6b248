// Parses arbitrary bytes as an exchange-structure file (the syntax under both SXF
// files): any input ends in a parse or a syntax error naming a line, never in a read
// past the data, unbounded recursion or an allocation its bytes do not account for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sxfconv/sxflib/part21_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  sxflib::P21File file;
  sxflib::P21Error error;
  if (!sxflib::ParsePart21(bytes, file, error) && (error.Line < 1 || error.Message.empty())) __builtin_trap();
  // The string codec in both directions on the same bytes.
  const std::string decoded = sxflib::DecodePart21String(bytes);
  if (sxflib::DecodePart21String(sxflib::EncodePart21String(decoded)).size() > 4 * decoded.size() + 4)
    __builtin_trap();
  return 0;
}
