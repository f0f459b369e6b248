#pragma once
// The pick lists of the element information dialog and the texts its rows show: pens,
// line styles, layers, areas, text styles, fonts, fill patterns and the fixed lists.
// A record value is read back from the leading number of an entry, so every entry
// starts with its number; a value beyond the end of its list is shown as its number.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/draw_data.h"

using TInfoList = std::vector<std::string>;

// "7" -> "7  " (the number followed by two blanks, cut to 3 characters).
std::string InfoNumLeft3(std::int32_t N);
// The number right-aligned in Width characters (blanks in front, the last Width kept).
std::string InfoNumRight(std::int32_t N, int Width);

// Pen and line-style entries are fixed fields of this many bytes; a longer entry is cut
// on a character boundary, so a double-byte character is never split.
constexpr int InfoEntryBytes = 20;

// The width text of a pen: 0.13 -> "0.13", 1 -> "1.00", 10 -> "10.0".
std::string PenWidthText(double Width);
// "Pen.  1 [0.13mm]" for pens 1 .. 255 (entry i - 1 is pen i).
TInfoList PenListEntries(const TPenTable& Pens);
// The entry of pen Pen (1 .. 255), else its number.
std::string PenEntry(const TPenTable& Pens, std::int32_t Pen);

// " 0．ﾍﾟﾝ線種" .. " 4．実線", " 5．" .. " 8．" with the names of patterns 1 .. 4,
// " 9．補助線", then from entry 10 the patterns 6 .. Count whose name holds no "|"
// (up to entry 99).
constexpr int MaxLineStyleEntries = 100;
TInfoList LineStyleEntries(const TLinePatTable& Pats, std::int32_t Count);
// The list position of a record's line type (see the rows' loader).
std::int32_t LineTypeToPosition(std::uint16_t LineType, const TLinePatTable& Pats, std::int32_t Count);
// The entry at Position; a pattern past the end of the list is shown by its position
// number and its name.
std::string LineStyleEntryAt(const TInfoList& Entries, std::int32_t Position, const TLinePatTable& Pats,
                             std::int32_t Count);

// Layers 0 .. 255: "0   OUT  name" (the number, the output name, two blanks, the name).
TInfoList LayerListEntries(const TLayerTable& Layers);
// Entry 0 "0   ベースエリア", then areas 1 .. count with field 3 of their names.
TInfoList AreaListEntries(const TAry_CadCutArea& Areas);
// Entry 0 "0   フリーサイズ", then styles 1, 2 .. while their height is above 0.
TInfoList TextStyleEntries(const TTextStyleTable& Styles);
// The entry of text style Style (1 .. 255) written as the list writes it.
std::string TextStyleEntry(std::int32_t Style, const TIni_MojiSyu& Rec);

// The 67 fill-pattern entries, and for each the main window's image that shows it.
constexpr int FillPatternCount = 67;
TInfoList FillPatternEntries();
std::array<std::int32_t, FillPatternCount> FillPatternImageIndexes();

// The fixed lists.
const TInfoList& ColourSourceList();
const TInfoList& WidthSourceList();
const TInfoList& PathKindList();
const TInfoList& EndShapeList();
const TInfoList& PointMarkerList();
const TInfoList& BasePointList();    // base-point types 1 .. 9 at entries 0 .. 8
const TInfoList& HalfDirList();
const TInfoList& TextLineStyleList();
const TInfoList& ElementKindList();  // kinds 0 .. 5, then image, block, group, ellipse
const TInfoList& EdgeSizeList();

// Entry Index of List, or the decimal text of Value when Index lies outside it.
std::string InfoListEntry(const TInfoList& List, std::int64_t Index, std::int64_t Value);

// The installed faces a text may take: scalable (TrueType or vector), not of the symbol
// character set, sorted; the vertical "@" forms are kept.
TInfoList InfoFontList();

// S without half-width and full-width blanks at either end.
std::string TrimSpacesSJ(const std::string& S);
