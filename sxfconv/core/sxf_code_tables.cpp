/*
 * Translates SXF codes and names into native values and, for text base points, back again. Most
 * functions index a fixed table or scan for the first match, and give a default instead of an
 * error when nothing fits. The position of an entry in the colour and line type tables is its SXF
 * number less one, so the order of entries is part of the data. User colours and the line type map
 * are library-wide tables, read here and not changed, so they must be filled before the lookups.
 * BuildLineEntity combines the lookups into a complete line record.
 */
#include "sxfconv/core/sxf_code_tables.h"

#include <algorithm>

namespace sxfconv {

namespace {

// Red goes in the lowest byte: orange, Rgb(255, 128, 0), becomes 0x000080FF.
constexpr std::int32_t Rgb(int R, int G, int B) { return R | (G << 8) | (B << 16); }

}  // namespace

const SxfPredefinedColor SxfPredefinedColors[16] = {
    {"black", Rgb(0, 0, 0)},           {"red", Rgb(255, 0, 0)},
    {"green", Rgb(0, 255, 0)},         {"blue", Rgb(0, 0, 255)},
    {"yellow", Rgb(255, 255, 0)},      {"magenta", Rgb(255, 0, 255)},
    {"cyan", Rgb(0, 255, 255)},        {"white", Rgb(255, 255, 255)},
    {"deeppink", Rgb(192, 0, 128)},    {"brown", Rgb(192, 128, 64)},
    {"orange", Rgb(255, 128, 0)},      {"lightgreen", Rgb(128, 192, 128)},
    {"lightblue", Rgb(0, 128, 255)},   {"lavender", Rgb(128, 64, 255)},
    {"lightgray", Rgb(192, 192, 192)}, {"darkgray", Rgb(128, 128, 128)},
};

// Unlisted lengths are zero. The longest pattern fills all 10 places, so a longer one needs a
// larger array and wider loops in ConvertSxfLineType.
const SxfPredefinedLineType SxfPredefinedLineTypes[15] = {
    {"continuous", "実線", "CONTINUOUS", {}},
    {"dashed", "破線", "DASHED", {6, 1.5}},
    {"dashed spaced", "跳び破線", "跳び破線", {6, 6}},
    {"long dashed dotted", "一点長鎖線", "一点長鎖線", {12, 1.5, 0.25, 1.5}},
    {"long dashed double-dotted", "二点長鎖線", "二点長鎖線", {12, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"long dashed triplicate-dotted", "三点長鎖線", "三点長鎖線", {12, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"dotted", "点線", "DOT", {0.25, 1.5}},
    {"chain", "一点鎖線", "DASHDOT", {12, 1.5, 3.5, 1.5}},
    {"chain double dash", "二点鎖線", "DIVIDE", {12, 1.5, 3.5, 1.5, 3.5, 1.5}},
    {"dashed dotted", "一点短鎖線", "一点短鎖線", {6, 1.5, 0.25, 1.5}},
    {"double-dashed dotted", "一点二短鎖線", "一点二短鎖線", {6, 1.5, 6, 1.5, 0.25, 1.5}},
    {"dashed double-dotted", "二点短鎖線", "二点短鎖線", {6, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"double-dashed double-dotted", "二点二短鎖線", "二点二短鎖線", {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"dashed triplicate-dotted", "三点短鎖線", "三点短鎖線", {6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"double-dashed triplicate-dotted", "三点二短鎖線", "三点二短鎖線", {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
};

std::int32_t SxfColorToRgb(std::int32_t Number) {
  // The first test keeps Number - 1 within 0..15; a user number must also be within count, which
  // therefore includes the 16 predefined entries.
  if (Number >= 1 && Number <= 16) return SxfPredefinedColors[Number - 1].rgb;
  // User colour n is entry n - 1 of the table, the first 16 entries standing for the
  // predefined ones.
  if (Number >= 17 && Number <= 256 && Number <= ConvUserColors.count) return ConvUserColors.rgb[Number - 1];
  // The same value as black, so a caller cannot tell an unknown number from colour 1.
  return 0;
}

std::int32_t ConvertSxfLineType(const std::string& SxfName, ConvLineType& LineType) {
  // The fallback depends on this position: if the table is reordered, 6 must follow "dotted".
  int index = 6;  // "dotted"
  for (int i = 0; i < 15; ++i)
    if (SxfName == SxfPredefinedLineTypes[i].sxfName) {
      index = i;
      break;
    }
  const SxfPredefinedLineType& t = SxfPredefinedLineTypes[index];
  // Clears what an earlier conversion left in the caller's record, as only some fields are set
  // below.
  LineType = ConvLineType();
  LineType.name = std::string(t.name);
  LineType.dxfName = std::string(t.dxfName);
  for (int v = 0; v < 10; ++v) LineType.values[v] = MulThousand(t.lengths[v]);
  // Summed from the converted values, not the millimetres, so the total agrees with what is
  // stored.
  LineType.stroke = 0;
  for (int v = 0; v < 11; ++v) LineType.stroke += LineType.values[v];
  return index + 1;
}

std::uint8_t MapSxfLineType(std::int32_t SxfCode) {
  // The count is capped at the capacity so that the scan stays inside the arrays.
  const std::int32_t n = std::min(ConvLineTypeMap.count, ConvLineTypeMapTable::Max);
  for (std::int32_t i = 0; i < n; ++i)
    if (ConvLineTypeMap.codes[i] == SxfCode) return ConvLineTypeMap.values[i];
  return 1;
}

// The defaults are written first and a match replaces only the width, so widthMode is 0 either
// way.
void LookupWidthCode(std::int32_t SxfCode, ConvAttr& Attr, const SxfWidthTable& Widths) {
  Attr.lineWidth = 0.13;
  Attr.widthMode = 0;
  for (const SxfWidthEntry& w : Widths)
    if (w.code == SxfCode) {
      Attr.lineWidth = w.width;
      return;
    }
}

std::int16_t EffectiveLineType(const ConvEntity& E, const std::vector<ConvPen>& Pens,
                               const std::vector<ConvLayer>& Layers) {
  const std::int16_t t = E.attr.lineType;
  // The pen's value is returned as it stands, without a second round of resolving; a pen index
  // past the table gives 1.
  if (t == 251) return E.attr.pen < Pens.size() ? Pens[E.attr.pen].lineType : 1;
  if (t == 252) return E.attr.layer < Layers.size() ? Layers[E.attr.layer].lineType : 1;
  if (t > 250 || t < 0) return 1;
  return t;
}

std::uint8_t MapNativeLineType(std::int32_t NativeNumber, const std::vector<std::int32_t>& Keys,
                               const std::vector<std::int32_t>& Values) {
  const std::size_t n = std::min(Keys.size(), Values.size());
  // Only the low 16 bits are compared, so 65539 matches key 3. Value is written only on a match.
  auto find = [&](std::int32_t Key, std::int32_t& Value) {
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<std::int16_t>(Keys[i]) == static_cast<std::int16_t>(Key)) {
        Value = Values[i];
        return true;
      }
    return false;
  };
  std::int32_t v = 0;
  // Key 3 is tried only when the number itself has no entry; a negative value found for the number
  // does not lead here.
  if (!find(NativeNumber, v) && !find(3, v)) return 1;
  return v < 0 ? 1 : static_cast<std::uint8_t>(v);
}

void SxfArrowToNative(std::int32_t SxfCode, std::int32_t Side, double Scale, std::uint8_t& MarkKind,
                      double& MarkSize) {
  // Only kinds 1 to 3 take this offset: code 1 gives 2 for side 1 and 12 for the other, while code
  // 2 gives 8 for both.
  const int s = Side == 1 ? 0 : 10;
  switch (SxfCode) {
    case 1:
    case 11: MarkKind = static_cast<std::uint8_t>(2 + s), MarkSize = 7.5 * Scale; break;
    case 2: MarkKind = 8, MarkSize = 2.5 * Scale; break;
    case 3:
    case 4: MarkKind = 4, MarkSize = 2.5 * Scale; break;
    case 5: MarkKind = 9, MarkSize = 2.5 * Scale; break;
    case 6: MarkKind = static_cast<std::uint8_t>(3 + s), MarkSize = 7.5 * Scale; break;
    case 7: MarkKind = 5, MarkSize = 2.5 * Scale; break;
    case 8:
    case 10: MarkKind = 10, MarkSize = 2.5 * Scale; break;
    case 9: MarkKind = static_cast<std::uint8_t>(1 + s), MarkSize = 7.5 * Scale; break;
    // Kind and size stay as the caller had them, so they need values before the call.
    default: break;
  }
}

namespace {
// SXF base 1..9 (row by row from the bottom left) to the native type (column by
// column from the top left), horizontal text; the table is its own inverse's transpose.
constexpr std::uint8_t SxfToNativeBase[9] = {3, 6, 9, 2, 5, 8, 1, 4, 7};
// Inverse of the table above, so both must change together: SXF 1 gives native 3, and native 3
// gives 1.
constexpr std::uint8_t NativeToSxfBase[9] = {7, 4, 1, 8, 5, 2, 9, 6, 3};
}  // namespace

std::uint8_t SxfTextBaseToNative(std::int32_t SxfBase, std::int32_t Direction) {
  const bool horizontal = Direction == 1;
  // Both defaults are what SXF base 7, the top left, would give: 1 from the table, or 10 - 7 = 3.
  if (SxfBase < 1 || SxfBase > 9) return horizontal ? 1 : 3;
  return horizontal ? SxfToNativeBase[SxfBase - 1] : static_cast<std::uint8_t>(10 - SxfBase);
}

std::uint8_t NativeTextBaseToSxf(std::int32_t BaseType, std::int32_t Direction) {
  const bool horizontal = Direction == 1;
  // Here the defaults match native base 3: 1 from the table, or 10 - 3 = 7.
  if (BaseType < 1 || BaseType > 9) return horizontal ? 1 : 7;
  return horizontal ? NativeToSxfBase[BaseType - 1] : static_cast<std::uint8_t>(10 - BaseType);
}

void BuildLineEntity(ConvEntity& Rec, std::int32_t& IdCounter, const ConvSxfLine& Line, const ConvAttr& Attr,
                     const SxfWidthTable& Widths) {
  // The general set-up comes first so that the line's own values below replace it.
  InitAttrs(Rec, Attr);
  SetConvKind(Rec, ConvKind::Line);
  // Incremented before use: a counter of 0 gives id 1 and afterwards holds the last id given.
  Rec.id = ++IdCounter;
  Rec.attr.lineType = MapSxfLineType(Line.type);
  // SXF layers count from 1, native ones from 0; the byte holds layers 1 to 256.
  Rec.attr.layer = static_cast<std::uint8_t>(Line.layer - 1);
  Rec.attr.lineColor = SxfColorToRgb(Line.color);
  ConvLineGeo& g = Rec.geo.line;
  g.x1 = Line.startX, g.y1 = Line.startY;
  g.x2 = Line.endX, g.y2 = Line.endY;
  Rec.attr.widthMode = 0;
  LookupWidthCode(Line.lineWidth, Rec.attr, Widths);
}

}  // namespace sxfconv
