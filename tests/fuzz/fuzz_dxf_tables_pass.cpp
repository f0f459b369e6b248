// Reads arbitrary bytes as a DXF file with the tables pass, in the layer-name mode and
// strictness the last byte picks, then makes the lookups and the hand-over the entity
// pass and the importers make. Any input must leave the unit's tables within their
// bounds, never crash, hang or let an exception out.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "platform/message_box.h"
#include "platform/stream.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TTextFile file;
  file.OpenRead(std::make_unique<TReadOnlyMemoryStream>(Data, Size), TLineEnding::LineFeed);
  const std::uint8_t last = Size > 0 ? Data[Size - 1] : 0;
  TDrawData data;
  data.LinePatCount = 2;
  data.LinePats[1].No = 7;
  data.LinePats[1].DXFName = "CENTER";
  data.LinePats[2].No = 99;
  data.LinePats[2].DXFName = "HIDDEN";
  ReadDxfTablesFrom((last & 4) != 0, file, last % 3, data);
  if (DxfLinePatternCount < 0 || DxfLinePatternCount > MaxLinePats) __builtin_trap();
  if (DxfLayerCount < -1 || DxfLayerCount > 256) __builtin_trap();
  for (std::int32_t i = 1; i <= DxfLinePatternCount; ++i)
    if (DxfLinePatterns[i].No > MaxLinePats && DxfLinePatterns[i].No != AuxLinePatNo) __builtin_trap();
  DxfLayerIndex("FUZZ");
  DxfLineTypeIndex("CENTER");
  DxfLineTypeNo("DASHED");
  TDrawData env;
  ApplyDxfLinePatterns(env);
  ResetMessageBoxTestState();
  return 0;
}
