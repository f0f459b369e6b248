// Reads arbitrary bytes as the native drawing file an SXF export is handed. Any input
// must end in one of the reader's results, never in a read past the data, a crash or
// an allocation beyond what its bytes can describe; the tables keep their sizes.
#include <cstddef>
#include <cstdint>

#include "platform/stream.h"
#include "sxfconv/core/conv_kvd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReadOnlyMemoryStream file(Data, Size);
  // Fresh tables for every input, copied into the same memory: constructing them anew
  // each time would cost more than most reads.
  static const sxfconv::ConvDrawing fresh;
  static sxfconv::ConvDrawing drawing;
  drawing = fresh;
  const std::int32_t result = sxfconv::ReadKvdForExport(file, drawing);
  if (result < 0 || result > 4) __builtin_trap();
  if (drawing.layers.size() != sxfconv::ConvLayerCount || drawing.pens.size() != sxfconv::ConvPenCount ||
      drawing.lineTypeCount > sxfconv::ConvLineTypeMax || drawing.elements.count > drawing.elements.Capacity() ||
      drawing.hatchings.count > drawing.hatchings.Capacity() ||
      drawing.areas.size() != static_cast<std::size_t>(drawing.areaCount) + 1)
    __builtin_trap();
  return 0;
}
