#pragma once
// The dimension of the running sub-mode built from the command's state, once for the
// preview (into the command's scratch records) and once for the commit (into the
// drawing), through the same routine: so the preview shows exactly what the commit adds.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TFCadSub;

// Where a build goes: the records appended to Recs, their texts into Pool, ids from
// NextId; Added is set to the count appended.
struct TDimTarget {
  TAry_CadRec& Recs;
  TStrPool& Pool;
  std::uint32_t& NextId;
  std::int32_t GroupNo = 0;
  std::int32_t Added = 0;
};

// What the value text is made of.
struct TDimText {
  std::string Value, Prefix, Suffix;
};

// The kind's value text of a measured value v (no unit factor for angles) with the
// prefix and suffix of list entry N (1..10).
TDimText MakeDimText(double Value, int N);

// The linear dimension of the measured points P1, P2 with the dimension line Line and
// the position P3; ItemValue is the sheet length over the area scale.
void BuildLinearDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, const TLine2D& Line, const TPoint2D& P1,
                    const TPoint2D& P2, const TPoint2D& P3, double ItemValue);
// The angle dimension of the command's vertex, legs and angles on the arc of radius R.
void BuildAngleDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, double R, double Value);
// The radius (IsRadius) or diameter dimension: the line Q1-Q2, the text point Point4.
void BuildSingleDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, bool IsRadius, const TLine2D& Line,
                    double ItemValue);
// The arc-length dimension on the dimension arc of radius R with extension lines ExtLen.
void BuildArcLengthDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, double R, double ExtLen,
                       double ItemValue);

// The write area's scale numerator and denominator (1 and 1 without areas).
void WriteAreaScale(const TFCadSub& Host, double& Scale, std::int32_t& Den);
// The extension lines have a fixed length (from the settings or from the detail record),
// and that length.
bool DimExtensionFixed(double& Length);
// The width of the whole value text (prefix, value and suffix, once) in the value text
// type, with the text gap: what a radius or diameter text needs beside the circle.
double DimTextWidth(TFCadSub& Host, const TDimText& Text);
