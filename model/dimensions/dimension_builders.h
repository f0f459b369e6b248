#pragma once
// The builders that turn one dimension into ordinary entity records appended to a
// drawing: lines, arcs, points and one text sharing the dimension's group number, each
// with an entity id of its own and marked in its attribute block with the piece of the
// dimension it is (GeAttr1, the part code) and the dimension's option (GeAttr2).
//
// Every builder first advances the id counter once when BumpId is set; each record it
// reserves then takes the counter's value as its id and advances it, so afterwards the
// counter stands one above the last id given. A record reserved and dropped again
// (patterns without extension lines) leaves its id unused. Coordinates come in sheet
// coordinates and are stored relative to the area of the attribute block. Only the
// record array, the string pool and the id counter change; nothing is drawn.
//
// The terminators of the dimension line or arc are its end shapes. With UseIni the
// kinds and sizes come from the drawing settings ("止め種類", "矢止め大きさ",
// "丸止め大きさ"); kinds 4 and 5 (circles) are drawn at twice the given size.

#include <array>
#include <cstdint>
#include <string>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// Part codes (GeAttr1) of the records of a dimension.
namespace DimPart {
constexpr std::uint8_t DimLine = 1;     // dimension line or arc; vertical stroke of a centre mark
constexpr std::uint8_t Command = 2;     // as the command's attribute block carries it
constexpr std::uint8_t ValueText = 71;
constexpr std::uint8_t Point1 = 73;     // first measured point (the centre of a radius)
constexpr std::uint8_t Point2 = 74;
constexpr std::uint8_t LeadStart = 75;  // leader or extension of the dimension line at the start
constexpr std::uint8_t LeadEnd = 76;    // at the end
constexpr std::uint8_t ExtLine1 = 77;
constexpr std::uint8_t ExtLine2 = 78;
}  // namespace DimPart

// Whether a part code marks a record as a piece of a dimension: the codes above, and 1
// to 9 as dimensions read from other files carry them.
constexpr bool IsDimensionPartCode(std::uint8_t Part) { return (Part >= 1 && Part <= 9) || (Part >= 70 && Part <= 79); }
// The colour a piece of a dimension is shown and printed in whatever its own colour
// settings: the screen settings' dimension colour ("寸法要素色") while they ask for it
// ("寸法線表示色に画面色を使用"). False for every other record, which keeps its own.
bool DimensionShownColour(const TCadAttr& Attr, std::int32_t& Colour);

// The text value bytes: the value with its prefix at most 60, with the suffix at most 70,
// both cut at a character boundary.
constexpr std::int32_t DimValueBytes = 60;
constexpr std::int32_t DimTextBytes = 70;
// Added to a measured text width where a radius or diameter text must fit on a leader.
constexpr double DimTextMargin = 2.0;

// One dimension value.
struct TSunpoItem {
  double Value = 0;         // measured value (the linear builder's dimension-line length / area scale)
  double Angle = 0;         // direction of a linear dimension line, degrees
  std::uint8_t Show = 1;    // 1 or 2: the value text is made
  std::string ValueText;    // formatted value
  std::string SubText;
  std::string Prefix;
  std::string Suffix;
  std::string Extra1;
  std::string Extra2;
  std::uint8_t LeadOutOk = 1;  // a linear dimension may get an automatic leader
  std::uint8_t Flag1 = 0;
  std::uint8_t Flag2 = 1;
};
// Items 1..200 (item 0 is not used).
using TSunpoItems = std::array<TSunpoItem, 201>;

// Prefix + value cut to 60 bytes, + suffix, all cut to 70 bytes.
std::string DimValueString(const TSunpoItem& Item);

// Kinds 4 and 5 get twice the size, all others the size itself.
double DimTerminatorScale(std::uint8_t Kind, double Size);

// Fills the last record of Recs (reserved, with its attributes and text angle set) as
// the value text at (X, Y), area-relative, in text type StyleNo: base-point type
// BaseType, the style's sizes and face, the nominal end point the text's byte length
// times the height along the angle, and the measured box.
void AddDimTextRec(TPaintBoxView& Box, std::uint8_t BaseType, std::uint8_t StyleNo, double X, double Y,
                   const std::string& Text, TAry_CadRec& Recs, TStrPool& Pool, const TTextStyleTable& Styles);

// What every builder but the centre mark takes.
struct TDimBuild {
  TDimBuild(TPaintBoxView& Box, std::uint32_t& NextId, std::int32_t& Added, const TSunpoItems& Items,
            const TAry_CadCutArea& Areas, const TTextStyleTable& Styles, TStrPool& Pool, TAry_CadRec& Recs)
      : Box(Box), NextId(NextId), Added(Added), Items(Items), Areas(Areas), Styles(Styles), Pool(Pool), Recs(Recs) {}

  TPaintBoxView& Box;           // measures texts
  std::uint32_t& NextId;        // the drawing's entity-id counter
  std::int32_t& Added;          // out: records appended
  const TSunpoItems& Items;
  const TAry_CadCutArea& Areas;
  const TTextStyleTable& Styles;  // the drawing's text types
  TStrPool& Pool;
  TAry_CadRec& Recs;
  bool BumpId = true;
  std::int32_t ItemCount = 1;   // items 1..ItemCount are built (1 by the command)
  TCadAttr Attr;                // the command's attribute block; its ParentNo picks the area
  std::uint8_t TextStyle = 4;   // MojiSyuNo
  std::uint8_t EndKind1 = 0;
  std::uint8_t EndKind2 = 0;
  double EndSize1 = 0;
  double EndSize2 = 0;
  bool UseIni = false;
  std::int32_t GroupNo = 0;
};

// A linear dimension per item: extension lines (pattern Style: 0 the value alone,
// 1 no extension lines, 2 and 4 from the measured points to the dimension line, 3
// crossing it), the dimension line from Start along the item's Angle, the two measured
// points, the automatic leader and the value text. E1, E2 are the signed distances of
// the measured points from the dimension line (positive to its left); the sign of E1
// decides on which side gap and overshoot apply. With Fixed the gap is 0 and the
// option 0, else 1. Several items run one after another along the line.
void BuildSerialDimension(const TDimBuild& B, std::uint8_t SunPtn, std::uint8_t Style, std::uint8_t LeadOut,
                          bool Fixed, double Gap, double Overshoot, double E1, double E2, double P1X, double P1Y,
                          double P2X, double P2Y, double StartX, double StartY);

// An angle dimension: the arc about (CX, CY) from SA to EA (radians), the value text at
// its middle, and extension lines from the picked lines (Line1, Line2: their end points)
// to the arc's ends where the arc does not reach them. Option 4.
void BuildAngleDimension(const TDimBuild& B, double CX, double CY, double R, double SA, double EA,
                         const TLine2D& Line1, const TLine2D& Line2, double Gap, double Overshoot, bool Fixed);

// An arc-length dimension per item: the value text, radial extension lines at the ends
// of the dimension arc (centre (CX, CY), radius R, SA..EA) towards the picked arc of
// radius PickedR, with ExtLen long lines (pattern Style as above), and the dimension arc.
// Option 11 with Fixed, else 12.
void BuildArcLengthDimension(const TDimBuild& B, std::uint8_t SunPtn, std::uint8_t Style, double PickedR,
                             double CX, double CY, double R, double SA, double EA, double ExtLen, double Gap,
                             double Overshoot, bool Fixed);

// Two strokes Length long crossing at (CX, CY): the horizontal one keeps the part code
// and option of Attr, the vertical one gets part code 1 and option 13.
void BuildCircleCentreMark(bool BumpId, std::uint32_t& NextId, std::int32_t GroupNo, std::int32_t& Added,
                           const TAry_CadCutArea& Areas, TAry_CadRec& Recs, const TCadAttr& Attr, double CX,
                           double CY, double Length);

// A radius (IsRadius) or diameter dimension of the circle (CX, CY) of radius D: the
// dimension line Q1 -> Q2 in direction A (radians), the value text placed by where the
// user put it (T), the centre point, and a leader and an outward tail where they apply.
// The option of every record is the text-position code: 5/9 on a leader the text fits,
// 4/8 on a leader it does not fit, 2/6 on the line, 3/7 on the centre (radius/diameter).
void BuildSingleDimension(const TDimBuild& B, bool IsRadius, double CX, double CY, double D, double A,
                          double Q1X, double Q1Y, double Q2X, double Q2Y, double TX, double TY);
