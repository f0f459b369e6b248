/*
 * Builds the starting state of a drawing and its elements, and does the size arithmetic behind the
 * model's arrays and fixed text buffers. An element starts from InitConvEntity; SetConvKind then
 * gives it a kind and fresh geometry, while InitAttrs brings in a ready attribute block. The
 * library-wide tables stand apart from any one drawing.
 */
#include "sxfconv/core/conv_model.h"

#include <limits>

#include "platform/sjis_bytes.h"

namespace sxfconv {

ConvUserColorTable ConvUserColors;
ConvLineTypeMapTable ConvLineTypeMap;
ConvStringPool ConvLibraryPool;

void ResetConvLibraryTables() {
  ConvUserColors = ConvUserColorTable();
  ConvLineTypeMap = ConvLineTypeMapTable();
  ConvLibraryPool.Clear();
}

std::size_t SjisCutLength(const char* S, std::size_t Len, std::size_t Max) {
  std::size_t end = 0;
  while (end < Len && S[end] != 0) ++end;
  if (end <= Max) return end;
  // Walk the characters so that a cut never separates a lead byte from its trail.
  std::size_t i = 0;
  // With Max 4 and a text of one single-byte and two double-byte characters, i goes to 1, then 3,
  // and stops because 5 would pass the limit: 3 bytes are kept.
  while (i < Max) {
    const bool pair = IsSjisLeadByte(static_cast<unsigned char>(S[i])) && i + 1 < end;
    const std::size_t step = pair ? 2 : 1;
    if (i + step > Max) break;
    i += step;
  }
  return i;
}

ConvDrawing::ConvDrawing()
    : areas(1), layers(ConvLayerCount), lineTypes(ConvLineTypeMax + 1), pens(ConvPenCount),
      textStyles(ConvTextStyleCount) {}

std::int32_t ConvGrowCapacity(std::int32_t N) {
  std::int32_t step = 32;
  if (N < 12)
    step = 4;
  else if (N < 32)
    step = 8;
  else if (N < 70)
    step = 16;
  if (N < 0) return step;
  // The next multiple of step strictly above N: 10 gives 12, 12 gives 16, 70 gives 96. The 64-bit
  // sum cannot overflow before the clamp.
  const std::int64_t c = (static_cast<std::int64_t>(N) / step + 1) * step;
  return c > std::numeric_limits<std::int32_t>::max() - 1 ? std::numeric_limits<std::int32_t>::max() - 1
                                                           : static_cast<std::int32_t>(c);
}

void InitConvEntity(ConvEntity& Rec) {
  Rec = ConvEntity();
  ConvAttr& a = Rec.attr;
  a.opacity = 100;
  a.lineType = 1;
  a.lineColorMode = a.fillColorMode = a.color3Mode = 2;
  a.widthMode = 2;
  a.lineWidth = 0.13;
}

void SetConvKind(ConvEntity& Rec, std::uint8_t Kind) {
  Rec.kind = Kind;
  Rec.geo = ConvGeometry();
  if (Kind == ConvKind::Text) {
    Rec.geo.text.baseType = 3;
    Rec.geo.text.charWidth = 5.0;
  } else if (Kind == ConvKind::Insert) {
    Rec.geo.insert.scaleX = Rec.geo.insert.scaleY = 1.0;
    Rec.geo.insert.count1 = Rec.geo.insert.count2 = 1;
  }
}

void InitConvEntity(ConvEntity& Rec, std::uint8_t Kind) {
  InitConvEntity(Rec);
  SetConvKind(Rec, Kind);
}

void InitAttrs(ConvEntity& Rec, const ConvAttr& Attr) {
  // This clears the whole record, kind and geometry included, so set those after the call.
  InitConvEntity(Rec);
  Rec.attr = Attr;
  Rec.attr.select = Rec.attr.int2 = Rec.attr.int3 = 0;
}

}  // namespace sxfconv
