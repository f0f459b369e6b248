// Reads arbitrary bytes as an AP202 file (.p21): any input ends in a drawing or an error
// naming a line, never in a read past the data, unbounded recursion or an allocation its
// bytes do not account for; what was read, written again, parses again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sxfconv/sxflib/sxf_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  sxflib::SxfDrawing drawing;
  sxflib::P21Error error;
  if (!sxflib::ReadAp202(bytes, drawing, error)) {
    if (error.Line < 1 || error.Message.empty()) __builtin_trap();
    return 0;
  }
  if (drawing.sheets.size() > 1 || drawing.layers.size() > 256) __builtin_trap();
  sxflib::P21File file;
  if (!sxflib::ParsePart21(sxflib::WriteAp202(drawing), file, error)) __builtin_trap();
  return 0;
}
