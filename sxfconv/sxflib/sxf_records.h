#pragma once
// The records our SXF file library hands to its callers and takes from them: the seven
// tables, the three assemblies (sheet, symbol, composite curve) and the features, each a
// plain struct whose fields follow the feature's parameters in the SXF description
// (sections 3 and 4 of the public feature table). Texts are NUL-terminated Shift-JIS in
// 257-byte buffers (256 bytes and the terminator); variable lists are std::vector.
//
// Every record lists its parameters once, in file order, through Visit(); the readers,
// the writers, the tests' comparison and random records all walk that one list.

#include <cstdint>
#include <vector>

namespace sxflib {

constexpr int SxfTextSize = 257;

// Table types of the read and write calls.
enum SxfTableType : std::int32_t {
  SxfTableLayer = 1,
  SxfTablePreColour = 2,
  SxfTableUserColour = 3,
  SxfTablePreLineType = 4,
  SxfTableUserLineType = 5,
  SxfTableWidth = 6,
  SxfTableFont = 7,
};

// Assembly types: the sheet, a symbol (composite figure) definition, a composite curve.
enum SxfAssemblyType : std::int32_t { SxfAssemblySheet = 1, SxfAssemblySymbol = 2, SxfAssemblyCurve = 3 };

// ---- tables ---------------------------------------------------------------------------

struct SxfLayerRec {  // layer_feature
  char name[SxfTextSize];
  std::int32_t shown;  // 1 shown, 0 hidden
  template <class V> void Visit(V& v) { v.Text(name); v.Int(shown); }
};

struct SxfPreColourRec {  // pre_defined_colour_feature
  char name[SxfTextSize];
  template <class V> void Visit(V& v) { v.Text(name); }
};

struct SxfUserColourRec {  // user_defined_colour_feature
  std::int32_t red, green, blue;
  template <class V> void Visit(V& v) { v.Int(red); v.Int(green); v.Int(blue); }
};

struct SxfPreLineTypeRec {  // pre_defined_font_feature
  char name[SxfTextSize];
  template <class V> void Visit(V& v) { v.Text(name); }
};

struct SxfUserLineTypeRec {  // user_defined_font_feature
  char name[SxfTextSize];
  std::int32_t segments;  // 2, 4, 6 or 8
  double pitch[8];        // mm: dash, gap, dash, gap …
  template <class V> void Visit(V& v) { v.Text(name); v.Int(segments); v.RealArray(pitch, 8, segments); }
};

struct SxfWidthRec {  // width_feature
  double width;  // mm
  template <class V> void Visit(V& v) { v.Real(width); }
};

struct SxfFontRec {  // text_font_feature
  char name[SxfTextSize];
  template <class V> void Visit(V& v) { v.Text(name); }
};

// ---- assemblies -----------------------------------------------------------------------

struct SxfSheetRec {  // drawing_sheet_feature
  char name[SxfTextSize];
  std::int32_t paperKind;    // 0 A0 … 4 A4, 9 free
  std::int32_t orientation;  // 0 portrait, 1 landscape
  std::int32_t width, height;  // free size in mm
  template <class V> void Visit(V& v) { v.Text(name); v.Int(paperKind); v.Int(orientation); v.Int(width); v.Int(height); }
};

struct SxfSymbolRec {  // sfig_org_feature
  char name[SxfTextSize];
  std::int32_t kind;  // 1 partial drawing, 2 geodetic partial drawing, 3 group, 4 part
  template <class V> void Visit(V& v) { v.Text(name); v.Int(kind); }
};

struct SxfCurveRec {  // composite_curve_org_feature
  std::int32_t color, lineType, lineWidth;
  std::int32_t visible;  // 1 shown, 0 hidden boundary
  template <class V> void Visit(V& v) { v.Int(color); v.Int(lineType); v.Int(lineWidth); v.Int(visible); }
};

// ---- features -------------------------------------------------------------------------

// The head of every curve feature: layer, colour, line type and line width codes.
#define KV_SXF_HEAD std::int32_t layer, color, lineType, lineWidth;
#define KV_SXF_VISIT_HEAD v.Int(layer); v.Int(color); v.Int(lineType); v.Int(lineWidth);

struct SxfPointMarkerRec {
  std::int32_t layer, color;
  double x, y;
  std::int32_t marker;  // 1 … 7
  double rotation, scale;
  template <class V> void Visit(V& v) {
    v.Int(layer); v.Int(color); v.Real(x); v.Real(y); v.Int(marker); v.Real(rotation); v.Real(scale);
  }
};

struct SxfLineRec {
  KV_SXF_HEAD
  double x1, y1, x2, y2;
  template <class V> void Visit(V& v) { KV_SXF_VISIT_HEAD v.Real(x1); v.Real(y1); v.Real(x2); v.Real(y2); }
};

struct SxfCircleRec {
  KV_SXF_HEAD
  double cx, cy, radius;
  template <class V> void Visit(V& v) { KV_SXF_VISIT_HEAD v.Real(cx); v.Real(cy); v.Real(radius); }
};

struct SxfArcRec {
  KV_SXF_HEAD
  double cx, cy, radius;
  std::int32_t direction;  // 0 counter-clockwise, 1 clockwise
  double startAngle, endAngle;  // degrees
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(cx); v.Real(cy); v.Real(radius); v.Int(direction); v.Real(startAngle); v.Real(endAngle);
  }
};

struct SxfEllipseRec {
  KV_SXF_HEAD
  double cx, cy, rx, ry, rotation;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(cx); v.Real(cy); v.Real(rx); v.Real(ry); v.Real(rotation);
  }
};

struct SxfEllipseArcRec {
  KV_SXF_HEAD
  double cx, cy, rx, ry;
  std::int32_t direction;
  double rotation, startAngle, endAngle;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(cx); v.Real(cy); v.Real(rx); v.Real(ry); v.Int(direction); v.Real(rotation);
    v.Real(startAngle); v.Real(endAngle);
  }
};

struct SxfPolylineRec {
  KV_SXF_HEAD
  std::int32_t number;
  std::vector<double> x, y;
  template <class V> void Visit(V& v) { KV_SXF_VISIT_HEAD v.Int(number); v.RealList(x, number); v.RealList(y, number); }
};

struct SxfSplineRec {
  KV_SXF_HEAD
  std::int32_t closed;  // 1 closed, 0 open (the file writes 0 for closed, 1 for open)
  std::int32_t number;
  std::vector<double> x, y;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.OpenFlag(closed); v.Int(number); v.RealList(x, number); v.RealList(y, number);
  }
};

// The text block of texts, labels, balloons and dimensions.
struct SxfTextBlock {
  std::int32_t font;
  char text[SxfTextSize];
  double x, y, height, width, spacing, angle, slant;
  std::int32_t basePoint;  // 1 … 9
  std::int32_t direction;  // 1 horizontal, 2 vertical
  template <class V> void Visit(V& v) {
    v.Int(font); v.Text(text); v.Real(x); v.Real(y); v.Real(height); v.Real(width); v.Real(spacing);
    v.Real(angle); v.Real(slant); v.Int(basePoint); v.Int(direction);
  }
};

struct SxfTextRec {
  std::int32_t layer, color;
  SxfTextBlock t;
  template <class V> void Visit(V& v) { v.Int(layer); v.Int(color); t.Visit(v); }
};

// Extension (projection) line of a dimension: flag, foot point, start, end.
struct SxfProjection {
  std::int32_t flag;
  double footX, footY, x1, y1, x2, y2;
  template <class V> void Visit(V& v) {
    v.Int(flag); v.Real(footX); v.Real(footY); v.Real(x1); v.Real(y1); v.Real(x2); v.Real(y2);
  }
};

// Arrow of a dimension: code, in/out flag, position, scale.
struct SxfArrow {
  std::int32_t code, side;
  double x, y, scale;
  template <class V> void Visit(V& v) { v.Int(code); v.Int(side); v.Real(x); v.Real(y); v.Real(scale); }
};

// A text block behind its presence flag.
struct SxfFlaggedText {
  std::int32_t flag;
  SxfTextBlock t;
  template <class V> void Visit(V& v) { v.Int(flag); t.Visit(v); }
};

struct SxfLabelRec {
  KV_SXF_HEAD
  std::int32_t number;
  std::vector<double> x, y;
  std::int32_t arrowCode;
  double arrowScale;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Int(number); v.RealList(x, number); v.RealList(y, number); v.Int(arrowCode);
    v.Real(arrowScale); text.Visit(v);
  }
};

struct SxfBalloonRec {
  KV_SXF_HEAD
  std::int32_t number;
  std::vector<double> x, y;
  double cx, cy, radius;
  std::int32_t arrowCode;
  double arrowScale;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Int(number); v.RealList(x, number); v.RealList(y, number); v.Real(cx); v.Real(cy);
    v.Real(radius); v.Int(arrowCode); v.Real(arrowScale); text.Visit(v);
  }
};

struct SxfLinearDimRec {
  KV_SXF_HEAD
  double x1, y1, x2, y2;
  SxfProjection proj1, proj2;
  SxfArrow arrow1, arrow2;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(x1); v.Real(y1); v.Real(x2); v.Real(y2); proj1.Visit(v); proj2.Visit(v);
    arrow1.Visit(v); arrow2.Visit(v); text.Visit(v);
  }
};

struct SxfAngularDimRec {
  KV_SXF_HEAD
  double cx, cy, radius, startAngle, endAngle;
  SxfProjection proj1, proj2;
  SxfArrow arrow1, arrow2;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(cx); v.Real(cy); v.Real(radius); v.Real(startAngle); v.Real(endAngle);
    proj1.Visit(v); proj2.Visit(v); arrow1.Visit(v); arrow2.Visit(v); text.Visit(v);
  }
};

struct SxfRadiusDimRec {
  KV_SXF_HEAD
  double x1, y1, x2, y2;
  SxfArrow arrow;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(x1); v.Real(y1); v.Real(x2); v.Real(y2); arrow.Visit(v); text.Visit(v);
  }
};

struct SxfDiameterDimRec {
  KV_SXF_HEAD
  double x1, y1, x2, y2;
  SxfArrow arrow1, arrow2;
  SxfFlaggedText text;
  template <class V> void Visit(V& v) {
    KV_SXF_VISIT_HEAD v.Real(x1); v.Real(y1); v.Real(x2); v.Real(y2); arrow1.Visit(v); arrow2.Visit(v); text.Visit(v);
  }
};

// Boundary of a fill: the outer composite curve's code and the codes of the holes.
struct SxfBoundary {
  std::int32_t outer;
  std::int32_t holeCount;
  std::vector<std::int32_t> holes;
  template <class V> void Visit(V& v) { v.Int(outer); v.Int(holeCount); v.IntList(holes, holeCount); }
};

struct SxfFillColourRec {  // fill_area_style_colour_feature
  std::int32_t layer, color;
  SxfBoundary b;
  template <class V> void Visit(V& v) { v.Int(layer); v.Int(color); b.Visit(v); }
};

// One line pattern of a hatching.
struct SxfHatchLine {
  std::int32_t color, lineType, lineWidth;
  double startX, startY, spacing, angle;
};

struct SxfFillHatchRec {  // fill_area_style_hatching_feature
  std::int32_t layer;
  std::int32_t count;  // 1 … 4
  SxfHatchLine lines[4];
  SxfBoundary b;
  template <class V> void Visit(V& v) { v.Int(layer); v.Int(count); v.HatchLines(lines, count); b.Visit(v); }
};

struct SxfFillTilesRec {  // fill_area_style_tiles_feature
  std::int32_t layer;
  char name[SxfTextSize];
  std::int32_t color;
  double x, y, vector1Length, vector1Angle, vector2Length, vector2Angle, scaleX, scaleY, angle;
  SxfBoundary b;
  template <class V> void Visit(V& v) {
    v.Int(layer); v.Text(name); v.Int(color); v.Real(x); v.Real(y); v.Real(vector1Length); v.Real(vector1Angle);
    v.Real(vector2Length); v.Real(vector2Angle); v.Real(scaleX); v.Real(scaleY); v.Real(angle); b.Visit(v);
  }
};

struct SxfExternalHatchRec {  // externally_defined_hatch_feature
  std::int32_t layer;
  char name[SxfTextSize];
  SxfBoundary b;
  template <class V> void Visit(V& v) { v.Int(layer); v.Text(name); b.Visit(v); }
};

struct SxfLocateRec {  // sfig_locate_feature
  std::int32_t layer;
  char name[SxfTextSize];
  double x, y, angle, scaleX, scaleY;
  template <class V> void Visit(V& v) {
    v.Int(layer); v.Text(name); v.Real(x); v.Real(y); v.Real(angle); v.Real(scaleX); v.Real(scaleY);
  }
};

struct SxfExternalSymbolRec {  // externally_defined_symbol_feature
  std::int32_t layer;
  std::int32_t colorFlag;  // 0 the symbol's own colour, 1 color
  std::int32_t color;
  char name[SxfTextSize];
  double x, y, angle, scale;
  template <class V> void Visit(V& v) {
    v.Int(layer); v.Int(colorFlag); v.Int(color); v.Text(name); v.Real(x); v.Real(y); v.Real(angle); v.Real(scale);
  }
};

#undef KV_SXF_HEAD
#undef KV_SXF_VISIT_HEAD

}  // namespace sxflib
