/*
 * Turns the feature records of an SXF file into converter entities. Each converter first lays down
 * the common attributes through HeadAttrs, then writes the geometry over them. Converters that are
 * given a record or list take ids from the caller's counter. The others empty ConvScratch, fill it
 * and leave the numbering to the caller, so its contents must be copied out before the next one
 * runs. A grouped feature raises ConvGroupCounter before its first record, and its pieces are
 * stamped with that number. ComputeRunBox works later, on vertices already stored in a list.
 */
#include "sxfconv/import/sxf_feature_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sxfconv/core/conv_text_codes.h"
#include "sxfconv/core/sxf_code_tables.h"

namespace sxfconv {

// Lowering count to 0 empties it but keeps the storage for the next feature, so old data stays in
// the slots until NewScratchRecord overwrites it.
ConvRecords<ConvEntity> ConvScratch;
// Raised before use, so the first group after a reset to 0 is 1.
std::int32_t ConvGroupCounter = 0;

namespace {

constexpr double FullTurn = 6.283185307179586;

// SXF layers count from 1, the drawing's from 0 as one byte (layer 0 wraps to 255).
std::uint8_t LayerByte(std::int32_t SxfLayer) {
  // The unsigned subtraction is defined for every input, and the cast keeps the low byte: layer 1
  // gives 0, layer 256 gives 255 and layer 257 gives 0 again.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(SxfLayer) - 1u);
}

// The common steps of every record: the attribute block, kind, layer, line type,
// colour and (where the kind has one) width.
void HeadAttrs(ConvEntity& R, std::uint8_t Kind, const SxfFeatureContext& C, std::int32_t Layer, std::int32_t Color,
               std::int32_t LineType, std::int32_t Width, bool WithWidth) {
  // The block goes in first because the lines below replace parts of it; run later, it would undo
  // them.
  InitAttrs(R, C.attr);
  SetConvKind(R, Kind);
  R.attr.layer = LayerByte(Layer);
  // Only the low byte of the code is looked up, so 257 counts as 1.
  R.attr.lineType = MapSxfLineType(LineType & 0xFF);
  R.attr.lineColor = SxfColorToRgb(Color);
  if (WithWidth) LookupWidthCode(Width, R.attr, C.widths);
}

// Works for any feature type that has the fields layer, color, lineType and lineWidth; the
// compiler checks this for each use.
template <class F> void CurveHead(ConvEntity& R, std::uint8_t Kind, const F& Feature, const SxfFeatureContext& C) {
  HeadAttrs(R, Kind, C, Feature.layer, Feature.color, Feature.lineType, Feature.lineWidth, true);
}

std::string FieldString(const char (&Field)[sxflib::SxfTextSize]) {
  // A field filled to its last byte has no terminator, so the scan stops one byte short of the end
  // instead of running on into the next member.
  return std::string(Field, strnlen(Field, sxflib::SxfTextSize - 1));
}

// Points of a list feature: the count given, never more than either list holds.
std::size_t PointCount(std::int32_t Number, const std::vector<double>& X, const std::vector<double>& Y) {
  // Tested before the cast below, which would turn -1 into a huge count and let the list sizes
  // decide.
  if (Number <= 0) return 0;
  // A count of 10 with 8 x values and 7 y values gives 7.
  return std::min({static_cast<std::size_t>(Number), X.size(), Y.size()});
}

// One kind-4 record from a text block (texts, labels, balloons and dimensions).
void TextPart(ConvEntity& R, const sxflib::SxfTextBlock& T, const SxfFeatureContext& C, bool PlainText) {
  ConvTextGeo& g = R.geo.text;
  g.x = T.x, g.y = T.y, g.z = 0;
  g.x2 = g.y2 = 0;
  // Direction 1 keeps the angle; other directions are turned by 270 degrees, so an angle of 0
  // makes the text run downwards.
  g.angle = T.direction == 1 ? DegToRad(T.angle) : DegToRad(T.angle + 270);
  g.baseType = SxfTextBaseToNative(T.basePoint, T.direction);
  // Font codes count from 1 and list positions from 0. The subtraction is done in 64 bits so that
  // the smallest code cannot overflow, and codes of 0 or less become -1, for which FontNameAt
  // returns an empty name.
  std::string font = FontNameAt(C.fonts, static_cast<std::int32_t>(std::max<std::int64_t>(
                                             -1, static_cast<std::int64_t>(T.font) - 1)));
  if (font.empty()) {
    // The fallback name already carries the "@" its direction needs, so only names from the font
    // table are adjusted below.
    font = T.direction == 1 ? "ＭＳ ゴシック" : "@ＭＳ ゴシック";
  } else if (PlainText) {
    // A plain text says its writing direction by the font name's "@" too.
    if (T.direction == 1 && font[0] == '@')
      font.erase(0, 1);
    else if (T.direction != 1 && font[0] != '@')
      font.insert(0, 1, '@');
  }
  g.fontId = AddPoolString(C.pool, font);
  R.attr.styleBytes[0] = T.slant != 0 ? 1 : 0;
  // Escaped before it is pooled and counted, so the count below is that of the stored form.
  const std::string text = EscapeFormatChars(FieldString(T.text));
  g.textId = AddPoolString(C.pool, text);
  // A text without characters gets no size, and its second point then falls on its first.
  if (CountSjisChars(text) == 0) {
    g.height = g.charWidth = 0;
  } else {
    g.height = T.height;
    g.charWidth = T.width;
  }
  g.spacing = T.spacing;
  // The second point lies half a character along the writing angle. With x 10, width 4 and angle 0
  // in direction 1, x2 is 12; in other directions half the height is used.
  const double d = T.direction == 1 ? g.charWidth / 2 : g.height / 2;
  g.x2 = g.x + d * std::cos(g.angle);
  g.y2 = g.y + d * std::sin(g.angle);
}

// A text record of a grouped feature: its head's layer, colour and line type.
template <class F>
void GroupText(const F& Feature, const sxflib::SxfTextBlock& T, const SxfFeatureContext& C, std::uint8_t Part,
               std::uint8_t Variant, bool SetVariant) {
  // The calling converter must have raised ConvGroupCounter already, or the text would join the
  // feature before it.
  ConvEntity& r = NewScratchRecord();
  HeadAttrs(r, ConvKind::Text, C, Feature.layer, Feature.color, Feature.lineType, 0, false);
  TextPart(r, T, C, false);
  r.attr.groupId = ConvGroupCounter;
  r.attr.styleBytes[1] = Part;
  // Radius and diameter dimensions mark their text with the variant of their line; for other
  // features the byte keeps what the attribute block gave.
  if (SetVariant) r.attr.styleBytes[2] = Variant;
}

// Adds a line to the scratch list and returns it for further settings. The reference holds only
// until the next NewScratchRecord, which may move the list.
template <class F>
ConvEntity& GroupLine(const F& Feature, const SxfFeatureContext& C, double X1, double Y1, double X2, double Y2) {
  ConvEntity& r = NewScratchRecord();
  CurveHead(r, ConvKind::Line, Feature, C);
  ConvLineGeo& g = r.geo.line;
  g.x1 = X1, g.y1 = Y1, g.x2 = X2, g.y2 = Y2;
  g.z1 = g.z2 = 0;
  r.attr.groupId = ConvGroupCounter;
  return r;
}

// With a null A2 the end mark keeps the value it had. The flag is 1 as soon as either end carries
// a mark.
void SetMarks(ConvLineGeo& G, const sxflib::SxfArrow& A1, const sxflib::SxfArrow* A2) {
  SxfArrowToNative(A1.code & 0xFF, A1.side & 0xFF, A1.scale, G.startMark, G.startMarkSize);
  if (A2) SxfArrowToNative(A2->code & 0xFF, A2->side & 0xFF, A2->scale, G.endMark, G.endMarkSize);
  G.endFlag = G.startMark != 0 || G.endMark != 0 ? 1 : 0;
}

// The leader of a label or balloon: one line per vertex pair, the arrow at the start.
template <class F> void Leader(const F& Feature, std::size_t N, const SxfFeatureContext& C) {
  // N points give N - 1 lines; writing the test as j + 1 < N avoids the unsigned wrap that N - 1
  // would have at 0.
  for (std::size_t j = 0; j + 1 < N; ++j) {
    ConvEntity& r = GroupLine(Feature, C, Feature.x[j], Feature.y[j], Feature.x[j + 1], Feature.y[j + 1]);
    if (j == 0) {
      ConvLineGeo& g = r.geo.line;
      // The feature gives a code and a scale for its arrow, so the side is a fixed 1.
      SxfArrowToNative(Feature.arrowCode & 0xFF, 1, Feature.arrowScale, g.startMark, g.startMarkSize);
      g.endFlag = g.startMark != 0 ? 1 : 0;
    }
  }
}

// Both handles lie on the vertex, which makes the curve to a neighbour of the same sort a straight
// line. Flag 1 opens a run, 2 ends it and 0 stands between.
void VertexGeo(ConvEntity& R, double X, double Y, std::uint8_t Flag) {
  ConvVertexGeo& v = R.geo.vertex;
  v.x = X, v.y = Y, v.z = 0;
  v.inX = v.outX = X;
  v.inY = v.outY = Y;
  v.vertexFlag = Flag;
}

}  // namespace

// Grows by 1000 spare records at a time instead of for each one: a count of 1 gives 1002 elements,
// the unused element 0 included. Resizing may move the records, so references taken earlier are
// lost.
void GrowScratchList() {
  if (ConvScratch.count >= ConvScratch.Capacity())
    ConvScratch.items.resize(static_cast<std::size_t>(ConvScratch.count) + 1000 + 1);
}

// The count is raised first because GrowScratchList makes room for that very index. The slot is
// then reset, as it may still hold a record of an earlier feature.
ConvEntity& NewScratchRecord() {
  ++ConvScratch.count;
  GrowScratchList();
  ConvEntity& r = ConvScratch[ConvScratch.count];
  r = ConvEntity();
  return r;
}

std::string FontNameAt(const std::vector<std::string>& Fonts, std::int32_t Position) {
  if (Position < 0 || static_cast<std::size_t>(Position) >= Fonts.size()) return std::string();
  return Fonts[static_cast<std::size_t>(Position)];
}

// The width stays an SXF code and the line type is cut to its low byte; both are resolved only
// when the caller passes the result to the line builder.
ConvSxfLine SxfLineOf(const sxflib::SxfLineRec& F) {
  ConvSxfLine l;
  l.layer = F.layer, l.color = F.color, l.type = F.lineType & 0xFF, l.lineWidth = F.lineWidth;
  l.startX = F.x1, l.startY = F.y1, l.endX = F.x2, l.endY = F.y2;
  return l;
}

// IdCounter holds the last id given, so it is raised before it is read.
void ConvertSxfCircle(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfCircleRec& F,
                      const SxfFeatureContext& C) {
  CurveHead(Rec, ConvKind::Circle, F, C);
  Rec.id = ++IdCounter;
  ConvCircleGeo& g = Rec.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.radius;
  g.startAngle = 0, g.endAngle = FullTurn;
  g.rotation = 0, g.ratio = 1.0;
}

void ConvertSxfArc(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfArcRec& F, const SxfFeatureContext& C) {
  CurveHead(Rec, ConvKind::Arc, F, C);
  Rec.id = ++IdCounter;
  ConvCircleGeo& g = Rec.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.radius;
  // Records run counter-clockwise, so a clockwise arc has its ends swapped: from 90 to 0 degrees
  // is stored as start 0 and end 90, in radians.
  const bool clockwise = F.direction == 1;
  g.startAngle = DegToRad(clockwise ? F.endAngle : F.startAngle);
  g.endAngle = DegToRad(clockwise ? F.startAngle : F.endAngle);
  g.rotation = 0, g.ratio = 1.0;
}

// A full ellipse is stored as an arc over the whole turn, with the x radius as its radius and the
// other axis as a ratio.
void ConvertSxfEllipse(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfEllipseRec& F,
                       const SxfFeatureContext& C) {
  CurveHead(Rec, ConvKind::Arc, F, C);
  Rec.id = ++IdCounter;
  ConvCircleGeo& g = Rec.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.rx;
  // Radii of 10 and 5 give 0.5; a zero x radius gives 1 instead of a division by zero.
  g.ratio = F.rx == 0 ? 1.0 : F.ry / F.rx;
  g.rotation = DegToRad(F.rotation);
  g.startAngle = 0, g.endAngle = FullTurn;
}

void ConvertSxfEllipseArc(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfEllipseArcRec& F,
                          const SxfFeatureContext& C) {
  CurveHead(Rec, ConvKind::Arc, F, C);
  Rec.id = ++IdCounter;
  ConvCircleGeo& g = Rec.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.rx;
  g.ratio = F.rx == 0 ? 1.0 : F.ry / F.rx;
  g.rotation = DegToRad(F.rotation);
  // The ends are swapped as for a circular arc; the ellipse's rotation is kept apart and not added
  // to them.
  const bool clockwise = F.direction == 1;
  g.startAngle = DegToRad(clockwise ? F.endAngle : F.startAngle);
  g.endAngle = DegToRad(clockwise ? F.startAngle : F.endAngle);
}

void ConvertSxfText(ConvEntity& Rec, std::int32_t& IdCounter, const sxflib::SxfTextRec& F, const SxfFeatureContext& C) {
  HeadAttrs(Rec, ConvKind::Text, C, F.layer, F.color, 0, 0, false);
  // Texts have no line type of their own: the 0 passed above is only a filler, replaced here.
  Rec.attr.lineType = 1;
  Rec.id = ++IdCounter;
  TextPart(Rec, F.t, C, true);
}

void ConvertSxfPolyline(ConvRecords<ConvEntity>& List, std::int32_t& IdCounter, const sxflib::SxfPolylineRec& F,
                        const SxfFeatureContext& C) {
  const std::size_t n = PointCount(F.number, F.x, F.y);
  if (n < 2) return;
  // Taken only after the length test, so a polyline that is too short uses up no number.
  const std::int32_t id = ++IdCounter;
  const std::int32_t group = ++ConvGroupCounter;
  List.Reserve(List.count + static_cast<std::int32_t>(n));
  // One record serves the whole run: head, id and group are set once, and only the geometry
  // changes before each copy is appended.
  ConvEntity r;
  CurveHead(r, ConvKind::Vertex, F, C);
  r.id = id;
  r.attr.groupId = group;
  for (std::size_t i = 0; i < n; ++i) {
    // Three points get the flags 1, 0 and 2.
    VertexGeo(r, F.x[i], F.y[i], i == 0 ? 1 : i == n - 1 ? 2 : 0);
    List.Append(r);
  }
}

void ConvertSxfPointMarker(const sxflib::SxfPointMarkerRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  ConvEntity& r = NewScratchRecord();
  HeadAttrs(r, ConvKind::Point, C, F.layer, F.color, 0, 0, false);
  r.attr.lineType = 1;
  ConvPointGeo& g = r.geo.point;
  g.x = F.x, g.y = F.y, g.z = 0;
  g.angle = DegToRad(F.rotation);
  // A scale of 2 gives a size of 5.
  g.size = F.scale * 2.5;
  // The codes 4 to 7 move down by one to 3 to 6; code 3 and unknown codes become marker 0.
  switch (F.marker) {
    case 1: g.marker = 1; break;
    case 2: g.marker = 2; break;
    case 4: g.marker = 3; break;
    case 5: g.marker = 4; break;
    case 6: g.marker = 5; break;
    case 7: g.marker = 6; break;
    default: g.marker = 0; break;
  }
}

// Has no two-point minimum: a single point would give a lone vertex with flag 1. SymbolFeature
// therefore keeps only polylines of two points or more.
void ConvertSxfPolylineToScratch(const sxflib::SxfPolylineRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  const std::int32_t group = ++ConvGroupCounter;
  const std::size_t n = PointCount(F.number, F.x, F.y);
  for (std::size_t i = 0; i < n; ++i) {
    ConvEntity& r = NewScratchRecord();
    CurveHead(r, ConvKind::Vertex, F, C);
    r.attr.groupId = group;
    VertexGeo(r, F.x[i], F.y[i], i == 0 ? 1 : i == n - 1 ? 2 : 0);
  }
}

void ConvertSxfSpline(const sxflib::SxfSplineRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  const std::int32_t group = ++ConvGroupCounter;
  const std::size_t n = PointCount(F.number, F.x, F.y);
  // Points come as vertex, handle, handle, vertex, so every third one is a vertex: 7 points give
  // vertices at 0, 3 and 6. The count must be 3k + 1 for the last step to land on n - 1 and set
  // the end flag.
  for (std::size_t i = 0; i < n; i += 3) {
    ConvEntity& r = NewScratchRecord();
    CurveHead(r, ConvKind::Vertex, F, C);
    r.attr.groupId = group;
    VertexGeo(r, F.x[i], F.y[i], i == 0 ? 1 : i == n - 1 ? 2 : 0);
    ConvVertexGeo& v = r.geo.vertex;
    // Vertex 3 takes point 2 as its incoming and point 4 as its outgoing handle. The first and
    // last vertices have no neighbour on one side and use themselves there.
    const std::size_t in = i == 0 ? 0 : i - 1;
    const std::size_t out = i == n - 1 ? i : i + 1;
    v.inX = F.x[in], v.inY = F.y[in];
    v.outX = F.x[out], v.outY = F.y[out];
  }
}

void ConvertSxfLabel(const sxflib::SxfLabelRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  const std::size_t n = PointCount(F.number, F.x, F.y);
  // The scratch list is already empty at this point, so the caller copies nothing and the group
  // counter stays as it was.
  if (n < 2) return;
  ++ConvGroupCounter;
  Leader(F, n, C);
  if (F.text.flag != 0) GroupText(F, F.text.t, C, 0, 0, false);
}

void ConvertSxfBalloon(const sxflib::SxfBalloonRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  const std::size_t n = PointCount(F.number, F.x, F.y);
  if (n < 2) return;
  ++ConvGroupCounter;
  Leader(F, n, C);
  // The circle follows the leader lines and comes before the text; the caller numbers the records
  // in this order.
  ConvEntity& r = NewScratchRecord();
  CurveHead(r, ConvKind::Circle, F, C);
  r.attr.groupId = ConvGroupCounter;
  ConvCircleGeo& g = r.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.radius;
  g.startAngle = 0, g.endAngle = FullTurn, g.rotation = 0, g.ratio = 1.0;
  if (F.text.flag == 1) GroupText(F, F.text.t, C, 0, 0, false);
}

namespace {
// Stored in styleBytes[1] to tell the pieces of one dimension apart; label and balloon texts use 0
// there.
constexpr std::uint8_t PartLine = 1, PartText = 71, PartProjection1 = 77, PartProjection2 = 78, PartExtension = 75;

// Compares exactly, with no tolerance, so the smallest difference makes a dimension take its
// variant with extension lines.
bool SamePoint(double X1, double Y1, double X2, double Y2) { return X1 == X2 && Y1 == Y2; }

template <class F> void ProjectionLine(const F& Feature, const SxfFeatureContext& C, const sxflib::SxfProjection& P,
                                       std::uint8_t Part) {
  GroupLine(Feature, C, P.x1, P.y1, P.x2, P.y2).attr.styleBytes[1] = Part;
}
}  // namespace

void ConvertSxfLinearDimension(const sxflib::SxfLinearDimRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  ++ConvGroupCounter;
  // All settings of this line must be made before the projection lines are added, since these may
  // move the scratch list.
  ConvEntity& line = GroupLine(F, C, F.x1, F.y1, F.x2, F.y2);
  line.attr.styleBytes[1] = PartLine;
  SetMarks(line.geo.line, F.arrow1, &F.arrow2);
  if (F.proj1.flag != 0) ProjectionLine(F, C, F.proj1, PartProjection1);
  if (F.proj2.flag != 0) ProjectionLine(F, C, F.proj2, PartProjection2);
  if (F.text.flag != 0) GroupText(F, F.text.t, C, PartText, 0, false);
}

void ConvertSxfAngularDimension(const sxflib::SxfAngularDimRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  ++ConvGroupCounter;
  ConvEntity& r = NewScratchRecord();
  CurveHead(r, ConvKind::Arc, F, C);
  r.attr.groupId = ConvGroupCounter;
  r.attr.styleBytes[1] = PartLine;
  ConvCircleGeo& g = r.geo.circle;
  g.cx = F.cx, g.cy = F.cy, g.cz = 0, g.radius = F.radius;
  g.startAngle = DegToRad(F.startAngle), g.endAngle = DegToRad(F.endAngle);
  g.rotation = 0, g.ratio = 1.0;
  // The same rule as in SetMarks, written out because an arc keeps its marks in another geometry
  // type.
  SxfArrowToNative(F.arrow1.code & 0xFF, F.arrow1.side & 0xFF, F.arrow1.scale, g.startMark, g.startMarkSize);
  SxfArrowToNative(F.arrow2.code & 0xFF, F.arrow2.side & 0xFF, F.arrow2.scale, g.endMark, g.endMarkSize);
  g.endFlag = g.startMark != 0 || g.endMark != 0 ? 1 : 0;
  if (F.text.flag != 0) GroupText(F, F.text.t, C, PartText, 0, false);
  if (F.proj1.flag == 1) ProjectionLine(F, C, F.proj1, PartProjection1);
  if (F.proj2.flag == 1) ProjectionLine(F, C, F.proj2, PartProjection2);
}

void ConvertSxfRadiusDimension(const sxflib::SxfRadiusDimRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  ++ConvGroupCounter;
  const bool atEnd = SamePoint(F.arrow.x, F.arrow.y, F.x2, F.y2);
  // Variant 2 means that the arrow sits on the second point, 5 that it lies elsewhere.
  const std::uint8_t variant = atEnd ? 2 : 5;
  ConvEntity& line = GroupLine(F, C, F.x1, F.y1, F.arrow.x, F.arrow.y);
  line.attr.styleBytes[1] = PartLine;
  line.attr.styleBytes[2] = variant;
  ConvLineGeo& g = line.geo.line;
  // The line runs towards the arrow's point, so the mark belongs to its end.
  SxfArrowToNative(F.arrow.code & 0xFF, F.arrow.side & 0xFF, F.arrow.scale, g.endMark, g.endMarkSize);
  g.endFlag = g.endMark != 0 ? 1 : 0;
  if (F.text.flag != 0) GroupText(F, F.text.t, C, PartText, variant, true);
  if (!atEnd) {
    ConvEntity& ext = GroupLine(F, C, F.x1, F.y1, F.arrow.x, F.arrow.y);
    ext.attr.styleBytes[1] = PartExtension;
    ext.attr.styleBytes[2] = 5;
  }
}

void ConvertSxfDiameterDimension(const sxflib::SxfDiameterDimRec& F, const SxfFeatureContext& C) {
  ConvScratch.count = 0;
  ++ConvGroupCounter;
  const bool end1 = SamePoint(F.arrow1.x, F.arrow1.y, F.x1, F.y1);
  const bool end2 = SamePoint(F.arrow2.x, F.arrow2.y, F.x2, F.y2);
  // Variant 6 needs both arrows on the measured points; one arrow off its point is enough for 9.
  const std::uint8_t variant = end1 && end2 ? 6 : 9;
  ConvEntity& line = GroupLine(F, C, F.arrow1.x, F.arrow1.y, F.arrow2.x, F.arrow2.y);
  line.attr.styleBytes[1] = PartLine;
  line.attr.styleBytes[2] = variant;
  SetMarks(line.geo.line, F.arrow1, &F.arrow2);
  if (F.text.flag != 0) GroupText(F, F.text.t, C, PartText, variant, true);
  // An arrow off its point is joined to it by an extension line. With points at x 0 and 10 and
  // arrows at 2 and 10, one extension from 0 to 2 is added.
  if (!end1) {
    ConvEntity& ext = GroupLine(F, C, F.x1, F.y1, F.arrow1.x, F.arrow1.y);
    ext.attr.styleBytes[1] = PartExtension;
    ext.attr.styleBytes[2] = 9;
  }
  if (!end2) {
    ConvEntity& ext = GroupLine(F, C, F.arrow2.x, F.arrow2.y, F.x2, F.y2);
    ext.attr.styleBytes[1] = PartExtension;
    ext.attr.styleBytes[2] = 9;
  }
}

// Collects the run's points, turns them so that the first segment lies level, takes their bounds
// and turns the corner back. The vertices of the run must stand next to each other in the list.
void ComputeRunBox(std::uint8_t Area, std::uint8_t BaseType, std::int32_t Id, std::int32_t Count,
                   ConvRecords<ConvEntity>& List, std::int32_t From) {
  std::vector<ConvPoint> points;
  std::int32_t first = 0, second = 0, last = 0;
  Count = std::min(Count, List.count);
  for (std::int32_t i = std::max(From, 1); i <= Count; ++i) {
    const ConvEntity& e = List[i];
    if (e.id != Id) continue;
    const ConvVertexGeo& v = e.geo.vertex;
    points.push_back({v.x, v.y});
    if (!first && v.vertexFlag == 1)
      first = i;
    else if (first && !second)
      second = i;
    // Takes in both end flags: 2 of polylines and splines and 4 of composite curves.
    if (v.vertexFlag >= 2) {
      last = i;
      break;
    }
    // The next record is taken as the piece's far end without a test of its id.
    if (i + 1 <= Count) {
      const ConvVertexGeo& n = List[i + 1].geo.vertex;
      const ConvPoint p0{v.x, v.y}, p1{v.outX, v.outY}, p2{n.inX, n.inY}, p3{n.x, n.y};
      // The 26 values of k step from 0 to 1 by 0.04, so both ends are sampled too.
      for (int k = 0; k <= 25; ++k) points.push_back(ConvBezierPoint(p0, p1, p2, p3, k * 0.04));
    }
  }
  // Without an end vertex in the range no box is written.
  if (!last) return;
  double angle = 0;
  if (points.size() >= 2 && first && second)
    angle = LineAngle(List[first].geo.vertex.x, List[first].geo.vertex.y, List[second].geo.vertex.x,
                      List[second].geo.vertex.y);
  const std::int32_t n = static_cast<std::int32_t>(points.size());
  double minX, minY, maxX, maxY;
  // These first bounds serve only to find the centre of the turn.
  PointsBounds(points.data(), n, minX, minY, maxX, maxY);
  const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  // A turn by a full circle less the angle is a turn back by the angle.
  for (ConvPoint& p : points) p = RotatePoint(p.x, p.y, cx, cy, 2 * ConvPi - angle);
  PointsBounds(points.data(), n, minX, minY, maxX, maxY);
  ConvBox& b = List[last].box;
  // The corner was found in the turned position, so it goes back by the angle around the same
  // centre; width and height need no such step.
  const ConvPoint origin = RotatePoint(minX, minY, cx, cy, angle);
  b.originX = origin.x, b.originY = origin.y;
  b.width = maxX - minX, b.height = maxY - minY;
  b.angle = angle;
  b.baseType = BaseType;
  b.area = Area;
  // Comes last because it works on the origin, size, angle and base type set above.
  PlaceBoxBase(b);
}

}  // namespace sxfconv
