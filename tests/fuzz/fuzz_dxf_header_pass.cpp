// Reads arbitrary bytes as a DXF file with the header pass. Any input must end with a
// scale from 1 to 1000 and a line-type scale that is a number, never with a crash, a
// hang or an exception out of the pass.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "platform/message_box.h"
#include "platform/stream.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TTextFile file;
  file.OpenRead(std::make_unique<TReadOnlyMemoryStream>(Data, Size), TLineEnding::LineFeed);
  const bool showErrors = Size > 0 && (Data[0] & 1) != 0;
  const double scale = EstimateDxfScaleFrom(showErrors, file);
  if (!(scale >= 1 && scale <= 1000)) __builtin_trap();
  if (std::isnan(GetDxfLtScale())) __builtin_trap();
  ResetMessageBoxTestState();
  return 0;
}
