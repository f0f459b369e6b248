#pragma once
// One SXF drawing in memory, the same for both files: the tables in file order, the
// composite curves, the symbol definitions and the sheet, each assembly with its features
// in file order. The feature comment file (.sfc) and the AP202 file (.p21) are read into
// it and written from it; the library's calls deliver and take its records.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sxfconv/sxflib/sxf_records.h"

namespace sxflib {

// The feature kinds the library carries, with their call names and file keywords.
enum class SxfKind : std::uint8_t {
  PointMarker, Line, Circle, Arc, Ellipse, EllipseArc, Polyline, Spline, Text, Label, Balloon,
  LinearDim, AngularDim, RadiusDim, DiameterDim, FillColour, FillHatch, FillTiles, ExternalHatch,
  Locate, ExternalSymbol,
};
constexpr int SxfKindCount = 21;

// Alternatives in SxfKind order.
using SxfFeatureRec =
    std::variant<SxfPointMarkerRec, SxfLineRec, SxfCircleRec, SxfArcRec, SxfEllipseRec, SxfEllipseArcRec,
                 SxfPolylineRec, SxfSplineRec, SxfTextRec, SxfLabelRec, SxfBalloonRec, SxfLinearDimRec,
                 SxfAngularDimRec, SxfRadiusDimRec, SxfDiameterDimRec, SxfFillColourRec, SxfFillHatchRec,
                 SxfFillTilesRec, SxfExternalHatchRec, SxfLocateRec, SxfExternalSymbolRec>;

struct SxfKindInfo {
  const char* callName;    // "LINE": the type name of the feature calls
  const char* sfcKeyword;  // "line_feature"
};
const SxfKindInfo& KindInfo(SxfKind Kind);
// The kind of a call name (exact) or a file keyword (ASCII case ignored, the few
// alternative spellings seen in the wild accepted); false for any other name.
bool KindFromCallName(std::string_view Name, SxfKind& Kind);
bool KindFromKeyword(std::string_view Keyword, SxfKind& Kind);
// A zeroed record of the kind, as a value or built on the heap.
SxfFeatureRec MakeFeature(SxfKind Kind);
std::unique_ptr<SxfFeatureRec> NewFeature(SxfKind Kind);
inline SxfKind KindOf(const SxfFeatureRec& F) { return static_cast<SxfKind>(F.index()); }
// The record inside, as the calls hand it over.
void* RecordPointer(SxfFeatureRec& F);

using SxfFeatureList = std::vector<std::unique_ptr<SxfFeatureRec>>;

struct SxfAssembly {
  std::int32_t type = SxfAssemblySheet;
  SxfSheetRec sheet{};
  SxfSymbolRec symbol{};
  SxfCurveRec curve{};
  SxfFeatureList features;
};

struct SxfHeader {
  std::string fileName, timeStamp, author, organization, preprocessor, originatingSystem, authorization;
  int level = 2;
};

struct SxfDrawing {
  SxfHeader header;
  std::vector<SxfLayerRec> layers;
  std::vector<SxfPreColourRec> preColours;
  std::vector<SxfUserColourRec> userColours;
  std::vector<SxfPreLineTypeRec> preLineTypes;
  std::vector<SxfUserLineTypeRec> userLineTypes;
  std::vector<SxfWidthRec> widths;
  std::vector<SxfFontRec> fonts;
  std::vector<SxfAssembly> curves, symbols;  // in file order
  std::vector<SxfAssembly> sheets;          // at most one
  std::vector<std::string> warnings;        // what the reader skipped, Japanese
};

// Limits of the tables.
constexpr int SxfMaxLayers = 256;
constexpr int SxfMaxUserColours = 240;
constexpr int SxfMaxUserLineTypes = 16;
constexpr int SxfMaxUserWidths = 6;
constexpr int SxfMaxFonts = 1024;
constexpr int SxfMaxListSize = 1 << 20;  // points of one list

// The 16 predefined colours and 15 predefined line types by their fixed numbers 1…;
// 0 for a name not there (ASCII case ignored).
std::int32_t PreColourCode(std::string_view Name);
std::int32_t PreLineTypeCode(std::string_view Name);
const char* PreColourName(std::int32_t Code);    // "" outside 1…16
const char* PreLineTypeName(std::int32_t Code);  // "" outside 1…15
// Standard width codes 1…9 for a width within 1e-6 mm of one, 0 otherwise.
std::int32_t StandardWidthCode(double Width);

// The codes features use for the table entries, in entry order: layers 1…, predefined
// colours by name, user colours from 17, predefined line types by name, user line types
// from 17, widths by standard value or from 11, fonts 1….
std::vector<std::int32_t> TableCodes(const SxfDrawing& D, int TableType);

// Copies Text into a 257-byte field, cut at a character boundary at 256 bytes; true when
// nothing was cut.
bool CopyText(char (&Field)[SxfTextSize], std::string_view Text);
// The field's text up to its terminator (at most 256 bytes).
std::string_view FieldText(const char (&Field)[SxfTextSize]);

}  // namespace sxflib
