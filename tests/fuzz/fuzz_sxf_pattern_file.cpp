// Reads arbitrary bytes as the pattern exchange file of an SXF import: counts above the
// tables, texts longer than their fields and files that end anywhere must leave the
// tables at their sizes, never write past them.
#include <cstddef>
#include <cstdint>

#include "platform/stream.h"
#include "sxfconv/core/sxf_pattern_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReadOnlyMemoryStream file(Data, Size);
  static const sxfconv::ConvDrawing fresh;  // fresh tables, copied into the same memory
  static sxfconv::ConvDrawing drawing;
  drawing = fresh;
  sxfconv::ReadSxfPatternFile(file, drawing);
  if (drawing.lineTypeCount < 0 || drawing.lineTypeCount > sxfconv::ConvLineTypeMax ||
      drawing.layers.size() != sxfconv::ConvLayerCount || drawing.textStyles.size() != sxfconv::ConvTextStyleCount)
    __builtin_trap();
  return 0;
}
