#pragma once
// Names shared by the AP202 writer and reader (SXF description, sections 5 and 6).

#include <cstdint>
#include <string_view>

namespace sxflib {

// Point markers 1…7 and terminator (arrow) symbols 1…11 by AP202 name; 0 when unknown.
const char* MarkerName(std::int32_t Code);
std::int32_t MarkerCode(std::string_view Name);
const char* ArrowName(std::int32_t Code);
std::int32_t ArrowCode(std::string_view Name);
// Prefixes of the subfigure names by symbol kind 1…4.
const char* SymbolPrefix(std::int32_t Kind);
// Text alignment words of base points 1…9: "baseline", "middleline", "topline" and
// "left", "centre", "right".
const char* TextLineWord(std::int32_t BasePoint);
const char* TextSideWord(std::int32_t BasePoint);

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace sxflib
