#pragma once
// SXF's own numbers and names for colours, line types, widths, arrow heads and text
// base points, and their translation to the native drawing's values and back.

#include <cstdint>
#include <string>
#include <vector>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_model.h"

namespace sxfconv {

struct SxfPredefinedColor {
  const char* name;
  std::int32_t rgb;  // 0x00BBGGRR
};
// Colours 1..16 at entries 0..15.
extern const SxfPredefinedColor SxfPredefinedColors[16];

struct SxfPredefinedLineType {
  const char* sxfName;
  const char* name;
  const char* dxfName;
  double lengths[10];  // millimetres, 0 where none
};
// Classes 1..15 at entries 0..14.
extern const SxfPredefinedLineType SxfPredefinedLineTypes[15];

// 1..16 the predefined colours; 17 and above the user colours while the number is not
// above their count (entry n - 1); anything else 0.
std::int32_t SxfColorToRgb(std::int32_t Number);
// Fills LineType from the predefined name (exact, case-sensitive); an unknown name is
// taken as "dotted". Returns the class 1..15.
std::int32_t ConvertSxfLineType(const std::string& SxfName, ConvLineType& LineType);
// The native number the library-wide map gives the code; 1 when the code is not there.
std::uint8_t MapSxfLineType(std::int32_t SxfCode);
// Own width 0.13, then the first width of an equal code.
void LookupWidthCode(std::int32_t SxfCode, ConvAttr& Attr, const SxfWidthTable& Widths);
// The element's line type with 251 (pen) and 252 (layer) resolved; other values above
// 250 give 1.
std::int16_t EffectiveLineType(const ConvEntity& E, const std::vector<ConvPen>& Pens,
                               const std::vector<ConvLayer>& Layers);
// The value at the first key equal to the number (16 bits), else at the first key 3,
// else 1; a negative value found gives 1.
std::uint8_t MapNativeLineType(std::int32_t NativeNumber, const std::vector<std::int32_t>& Keys,
                               const std::vector<std::int32_t>& Values);
// SXF arrow code 1..11 to a native end-mark kind and size; Side 1 for one end, any other
// value for the other (which adds 10 to the arrow kinds). Other codes write nothing.
void SxfArrowToNative(std::int32_t SxfCode, std::int32_t Side, double Scale, std::uint8_t& MarkKind,
                      double& MarkSize);
// SXF base points run row by row from the bottom left, native ones column by column
// from the top left; Direction 1 horizontal, any other vertical.
std::uint8_t SxfTextBaseToNative(std::int32_t SxfBase, std::int32_t Direction);
std::uint8_t NativeTextBaseToSxf(std::int32_t BaseType, std::int32_t Direction);

}  // namespace sxfconv
