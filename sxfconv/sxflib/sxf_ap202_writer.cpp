// The AP202 file (.p21): the drawing written as associative-draughting instances, one
// styled item per feature (SXF description, section 6): tables first, then the composite
// curves, the subfigures and the sheet with its revision, the layers and the
// invisibility list. Angles go out in radians. Every string is ASCII (\X2\ escapes).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sxfconv/sxflib/sxf_ap202_map.h"
#include "sxfconv/sxflib/sxf_files.h"
#include "sxfconv/sxflib/sxf_numbers.h"

namespace sxflib {

namespace {

// The order is the code: code n names entry n - 1, so 1 is "asterisk" and 7 is "x". Feature writes
// these strings and MarkerName and MarkerCode translate through them, so a moved entry changes the
// meaning of stored codes both ways.
const char* const kMarkers[7] = {"asterisk", "circle", "dot", "plus", "square", "triangle", "x"};
// Indexed by arrow code - 1, like the markers: 1 is "blanked arrow", 11 is "unfilled arrow". The
// bounds 1 to 11 are repeated by hand in Arrow, Leader and the lookup functions below, so they
// must change together with the array.
const char* const kArrows[11] = {"blanked arrow", "blanked box",   "blanked dot", "dimension origin",
                                 "filled box",    "filled arrow",  "filled dot",  "integral symbol",
                                 "open arrow",    "slash",         "unfilled arrow"};
// Indexed by subfigure kind - 1. Run puts the prefix before the figure's own name, and a kind
// outside 1 to 4 takes the last entry.
const char* const kPrefixes[4] = {"$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_"};

using Id = std::int64_t;
constexpr double kHalfPi = 1.5707963267948966;

// Builds the file for one drawing, once. Each helper writes the instances it depends on first,
// then its own, and returns that number for the caller to refer to. The id lists are filled by Run
// in a fixed order, and Feature, Fill and Container read them, so a table must be complete before
// a feature that names it is written.
class TWriter {
public:
  // Keeps a reference to the drawing and a pointer to the sink, so both must outlive the writer.
  // Without a sink the whole text gathers in out and Run returns it.
  explicit TWriter(const SxfDrawing& D, const SxfOutput* Sink = nullptr) : D(D), sink(Sink) {}
  std::string Run();
  bool ok = true;  // every piece taken by the sink

private:
  // One instance "#n=<body>;" with a fresh number.
  Id Put(const std::string& Body) {
    // The body arrives finished, so whatever it refers to through a nested Put already has a lower
    // number. Numbers run 10, 20, 30 and so on.
    const Id id = next;
    next += 10;
    out += '#';
    AppendInt(out, id);
    out += '=';
    out += Body;
    out += ";\r\n";
    // Spilling only after the closing line end means a piece is never cut in the middle of an
    // instance.
    Spill(false);
    return id;
  }
  // Hands what is gathered to the sink once it is a piece's worth (or at the end).
  void Spill(bool End) {
    // Pieces before the last one hold at least SxfOutputPieceBytes; the last may be shorter.
    if (!sink || (!End && out.size() < SxfOutputPieceBytes)) return;
    // After the first refusal the short circuit stops further calls to the sink, and ok stays
    // false. The text is still cleared, so writing runs on to the end without memory growing.
    ok = ok && (*sink)(out);
    out.clear();
  }
  // Id 0 means "no such entry" throughout the class and comes out as $, the Part 21 sign for an
  // unset value. Lookups can therefore return 0 and callers need no test of their own.
  static std::string Ref(Id I) {
    if (I <= 0) return "$";
    std::string s = "#";
    AppendInt(s, I);
    return s;
  }
  static std::string Real(double X) {
    std::string s;
    AppendReal(s, X);
    return s;
  }
  static std::string Str(std::string_view Sjis) { return "'" + EncodePart21String(Sjis) + "'"; }
  // An empty list gives "()", not $.
  static std::string RefList(const std::vector<Id>& Ids) {
    std::string s = "(";
    for (std::size_t i = 0; i < Ids.size(); ++i) s += (i ? "," : "") + Ref(Ids[i]);
    return s + ")";
  }
  Id Point(double X, double Y) { return Put("CARTESIAN_POINT(' ',(" + Real(X) + "," + Real(Y) + "))"); }
  Id Direction(double X, double Y) { return Put("DIRECTION(' ',(" + Real(X) + "," + Real(Y) + "))"); }
  // Takes degrees and writes the x axis as a unit vector: 90 becomes a direction of about (0,1).
  // Without a direction the axis is left as $, which CircleGeometry uses because a circle has no
  // rotation of its own.
  Id Placement(double X, double Y, double AngleDeg, bool WithDirection = true) {
    const Id p = Point(X, Y);
    if (!WithDirection) return Put("AXIS2_PLACEMENT_2D(' '," + Ref(p) + ",$)");
    const double a = AngleDeg * kDegToRad;
    const Id d = Direction(std::cos(a), std::sin(a));
    return Put("AXIS2_PLACEMENT_2D(' '," + Ref(p) + "," + Ref(d) + ")");
  }
  // Table references of the codes features carry; 0 for a code without an entry.
  Id ColourRef(std::int32_t Code) const {
    // Codes from 17 up count through the user colours in table order: 17 is the first, 19 the
    // third. A code past their end falls through to the search below.
    if (Code >= 17 && Code - 17 < static_cast<std::int32_t>(userColourIds.size())) return userColourIds[Code - 17];
    // Predefined colours are found by code and not by position, since the drawing may list them in
    // another order or leave some out. The first match wins.
    for (std::size_t i = 0; i < preColourIds.size(); ++i)
      if (preColourCodes[i] == Code) return preColourIds[i];
    return 0;
  }
  // Same scheme as ColourRef: 17 and up by position in the user line types, the rest by matching
  // code.
  Id LineTypeRef(std::int32_t Code) const {
    if (Code >= 17 && Code - 17 < static_cast<std::int32_t>(userLineTypeIds.size())) return userLineTypeIds[Code - 17];
    for (std::size_t i = 0; i < preLineTypeIds.size(); ++i)
      if (preLineTypeCodes[i] == Code) return preLineTypeIds[i];
    return 0;
  }
  // Widths are matched by code alone. The loop is bounded by widthIds, so widthCodes must hold a
  // code for each width written.
  Id WidthRef(std::int32_t Code) const {
    for (std::size_t i = 0; i < widthIds.size(); ++i)
      if (widthCodes[i] == Code) return widthIds[i];
    return 0;
  }
  // Fonts have no codes of their own: the code is the 1-based place in the font table, so fontIds
  // must keep the order of D.fonts.
  Id FontRef(std::int32_t Code) const {
    return Code >= 1 && Code <= static_cast<std::int32_t>(fontIds.size()) ? fontIds[Code - 1] : 0;
  }
  // The instance wants line type, width, colour, while the parameters come colour first. The
  // returned id is the assignment around the style, the form Occurrence expects.
  Id CurveStyle(std::int32_t Colour, std::int32_t LineType, std::int32_t Width) {
    const Id s = Put("CURVE_STYLE(' '," + Ref(LineTypeRef(LineType)) + "," + Ref(WidthRef(Width)) + "," +
                     Ref(ColourRef(Colour)) + ")");
    return Put("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(s) + "))");
  }
  // A complex instance: its partial entities one a line, in alphabetical order.
  Id Complex(std::vector<std::string> Parts) {
    std::sort(Parts.begin(), Parts.end());
    std::string body = "(";
    for (const auto& p : Parts) body += "\r\n" + p;
    return Put(body + "\r\n)");
  }
  // A styled occurrence of the kind Occurrence ("ANNOTATION_CURVE_OCCURRENCE()" …) with
  // further partial entities (DIMENSION_CURVE() …) and the representation item's name.
  Id Occurrence(const char* Occurrence, Id Style, Id Item, std::vector<std::string> Extra, const std::string& Name) {
    Extra.push_back(Occurrence);
    Extra.push_back("ANNOTATION_OCCURRENCE()");
    Extra.push_back("DRAUGHTING_ANNOTATION_OCCURRENCE()");
    Extra.push_back("GEOMETRIC_REPRESENTATION_ITEM()");
    Extra.push_back("REPRESENTATION_ITEM(" + Name + ")");
    Extra.push_back("STYLED_ITEM((" + Ref(Style) + ")," + Ref(Item) + ")");
    return Complex(std::move(Extra));
  }
  Id CurveOccurrence(Id Style, Id Geometry, std::vector<std::string> Extra = {}, const std::string& Name = "' '") {
    return Occurrence("ANNOTATION_CURVE_OCCURRENCE()", Style, Geometry, std::move(Extra), Name);
  }
  // The direction is the plain difference of the end points, not a unit vector: (0,0) to (3,4)
  // writes (3,4). That is enough because the line is trimmed by its two points and not by
  // parameter values.
  Id LineGeometry(double X1, double Y1, double X2, double Y2) {
    const Id p1 = Point(X1, Y1), p2 = Point(X2, Y2);
    const Id d = Direction(X2 - X1, Y2 - Y1);
    const Id v = Put("VECTOR(' '," + Ref(d) + ",1.0)");
    const Id l = Put("LINE(' '," + Ref(p1) + "," + Ref(v) + ")");
    return Put("TRIMMED_CURVE(' '," + Ref(l) + ",(" + Ref(p1) + "),(" + Ref(p2) + "),.T.,.CARTESIAN.)");
  }
  Id CircleGeometry(double Cx, double Cy, double R) {
    const Id a = Placement(Cx, Cy, 0, false);
    return Put("CIRCLE(' '," + Ref(a) + "," + Real(R) + ")");
  }
  // Start and end are degrees and are written as radians to match the angle unit of the context.
  // Direction 1 writes .F., so the curve runs against its basis; other values write .T.
  Id Trim(Id Basis, double StartDeg, double EndDeg, std::int32_t Direction) {
    return Put("TRIMMED_CURVE(' '," + Ref(Basis) + ",(PARAMETER_VALUE(" + Real(StartDeg * kDegToRad) +
               ")),(PARAMETER_VALUE(" + Real(EndDeg * kDegToRad) + "))," + (Direction == 1 ? ".F." : ".T.") +
               ",.PARAMETER.)");
  }
  // The rotation goes into the placement, so the angles later given to Trim are counted from the
  // rotated axis.
  Id EllipseGeometry(double Cx, double Cy, double Rx, double Ry, double RotationDeg) {
    const Id a = Placement(Cx, Cy, RotationDeg);
    return Put("ELLIPSE(' '," + Ref(a) + "," + Real(Rx) + "," + Real(Ry) + ")");
  }
  // Points are paired up to the shorter of the two arrays; surplus coordinates are dropped.
  Id PolylineGeometry(const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<Id> pts;
    for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i) pts.push_back(Point(X[i], Y[i]));
    return Put("POLYLINE(' '," + RefList(pts) + ")");
  }
  // The 3 is the degree: the points are written as the control points of a cubic Bezier curve, in
  // their stored order.
  Id BezierGeometry(const SxfSplineRec& S) {
    std::vector<Id> pts;
    for (std::size_t i = 0; i < S.x.size() && i < S.y.size(); ++i) pts.push_back(Point(S.x[i], S.y[i]));
    return Put("BEZIER_CURVE(' ',3," + RefList(pts) + ",.UNSPECIFIED.," + (S.closed ? ".T." : ".F.") + ",.UNKNOWN.)");
  }
  Id Segment(Id Curve) { return Put("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + Ref(Curve) + ")"); }
  // The geometry of a curve member of a composite curve.
  Id MemberGeometry(const SxfFeatureRec& F);
  Id Text(const SxfTextBlock& T, std::int32_t Colour, const std::string& Name);
  Id Symbol(std::int32_t Colour, bool WithColour, const std::string& SymbolItem, double X, double Y, double AngleDeg,
            double Scale, std::vector<std::string> Extra, const std::string& Name);
  Id Arrow(const SxfArrow& A, std::int32_t Colour, const char* Role, const char* Name, Id Curve);
  Id Feature(const SxfFeatureRec& F);
  Id Dimension(const char* Kind, Id DimCurve, std::vector<Id> Parts, const SxfFlaggedText& Text, std::int32_t Colour);
  Id Leader(std::int32_t Colour, std::int32_t LineType, std::int32_t Width, const std::vector<double>& X,
            const std::vector<double>& Y, std::int32_t ArrowCode, double ArrowScale, Id Circle,
            const SxfFlaggedText& Text);
  Id Fill(const SxfBoundary& B, const std::string& Styles);
  void Container(const SxfAssembly& A, std::vector<Id>& Items);

  const SxfDrawing& D;
  const SxfOutput* sink;
  std::string out;
  // Next free instance number. Run also takes one from here without writing it at once, so numbers
  // must not be worked out from the text already written.
  Id next = 10;
  Id lengthUnit = 0, source = 0;
  // Each id list runs parallel to its table in the drawing, and the predefined and width ids also
  // to the code lists below.
  std::vector<Id> preColourIds, userColourIds, preLineTypeIds, userLineTypeIds, widthIds, fontIds;
  std::vector<std::int32_t> preColourCodes, preLineTypeCodes, widthCodes;
  std::vector<Id> curveIds;  // COMPOSITE_CURVE geometry of each composite curve, by code
  std::vector<Id> mapIds;    // SYMBOL_REPRESENTATION_MAP of each symbol
  std::vector<std::vector<Id>> layerItems;
  std::vector<Id> invisible;
  std::vector<Id> subfigureItems;  // placements, kept on a layer of their own
};

// Gives bare geometry without a style. Run turns it into segments, and Feature uses it for arcs
// and elliptic arcs, so both write them alike. Kinds not handled here return 0, which Run leaves
// out of the composite curve.
Id TWriter::MemberGeometry(const SxfFeatureRec& F) {
  if (auto* a = std::get_if<SxfArcRec>(&F))
    return Trim(CircleGeometry(a->cx, a->cy, a->radius), a->startAngle, a->endAngle, a->direction);
  if (auto* e = std::get_if<SxfEllipseArcRec>(&F))
    return Trim(EllipseGeometry(e->cx, e->cy, e->rx, e->ry, e->rotation), e->startAngle, e->endAngle, e->direction);
  if (auto* p = std::get_if<SxfPolylineRec>(&F)) return PolylineGeometry(p->x, p->y);
  if (auto* s = std::get_if<SxfSplineRec>(&F)) return BezierGeometry(*s);
  return 0;
}

Id TWriter::Text(const SxfTextBlock& T, std::int32_t Colour, const std::string& Name) {
  // A base point outside 1 to 9 is treated as 1, so the word lookups below get a value they can
  // place.
  const std::int32_t base = T.basePoint >= 1 && T.basePoint <= 9 ? T.basePoint : 1;
  // The anchor moves along the text's up direction by the line the base point names.
  const double h = T.height;
  const double shift = base <= 3 ? h / 2 : base <= 6 ? -h / 2 : -h;
  const double a = T.angle * kDegToRad;
  const double up = a + kHalfPi;
  const Id extent = Put("PLANAR_EXTENT(' '," + Real(T.width) + "," + Real(T.height) + ")");
  const Id place = Placement(T.x + shift * std::cos(up), T.y + shift * std::sin(up), T.angle);
  // The literal's name carries the full base point while its alignment field says "baseline" with
  // the side only: base 5 gives the name "$$SXF_middleline centre" and the alignment "baseline
  // centre".
  const std::string align = std::string(TextLineWord(base)) + " " + TextSideWord(base);
  const Id literal = Put("TEXT_LITERAL_WITH_EXTENT(" + Str("$$SXF_" + align) + "," + Str(FieldText(T.text)) + "," +
                         Ref(place) + "," + Str("baseline " + std::string(TextSideWord(base))) + "," +
                         (T.direction == 2 ? ".DOWN." : ".RIGHT.") + "," + Ref(FontRef(T.font)) + "," + Ref(extent) +
                         ")");
  const Id font = Put("TEXT_STYLE_FOR_DEFINED_FONT(" + Ref(ColourRef(Colour)) + ")");
  // Written by Put and not Complex, so the three partial entities must be kept in alphabetical
  // order by hand. The box describes one character, its width a fixed 0.8 of the height (height 5
  // gives 4); the extent of the whole text is the PLANAR_EXTENT above.
  const Id style =
      Put("(\r\nTEXT_STYLE(' '," + Ref(font) + ")\r\nTEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(" + Real(h) +
          "),BOX_WIDTH(" + Real(0.8 * h) + "),BOX_SLANT_ANGLE(" + Real(T.slant * kDegToRad) + "),BOX_ROTATE_ANGLE(" +
          Real(a) + ")))\r\nTEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(" + Real(T.spacing) + "))\r\n)");
  const Id psa = Put("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(style) + "))");
  return Occurrence("ANNOTATION_TEXT_OCCURRENCE()", psa, literal, {}, Name);
}

// Shared by markers, arrowheads and external symbols. SymbolItem is the body of an instance not
// yet written; it is put here, after its target. One scale serves both axes, unlike subfigure
// placements and tiles, which build their own target.
Id TWriter::Symbol(std::int32_t Colour, bool WithColour, const std::string& SymbolItem, double X, double Y,
                   double AngleDeg, double Scale, std::vector<std::string> Extra, const std::string& Name) {
  const Id place = Placement(X, Y, AngleDeg);
  const Id target = Put("SYMBOL_TARGET(' '," + Ref(place) + "," + Real(Scale) + "," + Real(Scale) + ")");
  const Id item = Put(SymbolItem);
  const Id defined = Put("DEFINED_SYMBOL(' '," + Ref(item) + "," + Ref(target) + ")");
  Id colour = 0;
  // Without a colour the id stays 0 and the style carries $, so the symbol is given no colour
  // here.
  if (WithColour) colour = Put("SYMBOL_COLOUR(" + Ref(ColourRef(Colour)) + ")");
  const Id style = Put("SYMBOL_STYLE(' '," + Ref(colour) + ")");
  const Id psa = Put("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(style) + "))");
  return Occurrence("ANNOTATION_SYMBOL_OCCURRENCE()", psa, defined, std::move(Extra), Name);
}

// Returns 0 for a code outside the table, which the dimension cases read as "no arrowhead" and
// leave out of the callout. Curve must already be written, since the terminator names the curve it
// ends.
Id TWriter::Arrow(const SxfArrow& A, std::int32_t Colour, const char* Role, const char* Name, Id Curve) {
  if (A.code < 1 || A.code > 11) return 0;
  // The terminator's direction carries the in/out flag: 0° outward (1), 180° inward (2).
  const double angle = A.side == 2 ? 180.0 : 0.0;
  return Symbol(Colour, true, "PRE_DEFINED_TERMINATOR_SYMBOL(" + Str(kArrows[A.code - 1]) + ")", A.x, A.y, angle,
                A.scale, {Role, "TERMINATOR_SYMBOL(" + Ref(Curve) + ")"}, Str(Name));
}

// Parts is a copy, so inserting the text leaves the caller's list alone. It must not be empty: its
// first element is the dimension curve.
Id TWriter::Dimension(const char* Kind, Id DimCurve, std::vector<Id> Parts, const SxfFlaggedText& Text,
                      std::int32_t Colour) {
  Id text = 0;
  if (Text.flag) {
    text = this->Text(Text.t, Colour, "'dimension value'");
    // The text goes straight after the curve: curve, arrow 1, arrow 2 becomes curve, text, arrow
    // 1, arrow 2.
    Parts.insert(Parts.begin() + 1, text);
  }
  (void)DimCurve;
  const Id callout = Complex({"DIMENSION_CURVE_DIRECTED_CALLOUT()", "DRAUGHTING_CALLOUT(" + RefList(Parts) + ")",
                              "DRAUGHTING_ELEMENTS()", "GEOMETRIC_REPRESENTATION_ITEM()", std::string(Kind) + "()",
                              "REPRESENTATION_ITEM(' ')"});
  // A dimension with text also gets a callout holding just that text, tied to the main one as
  // 'primary'. Only the main callout is returned, so the second does not appear among the items of
  // the sheet or of a layer.
  if (text) {
    const Id structured = Complex({"DRAUGHTING_CALLOUT((" + Ref(text) + "))", "DRAUGHTING_ELEMENTS()",
                                   "GEOMETRIC_REPRESENTATION_ITEM()", "REPRESENTATION_ITEM(' ')",
                                   "STRUCTURED_DIMENSION_CALLOUT()"});
    Put("DIMENSION_CALLOUT_RELATIONSHIP('primary',' '," + Ref(callout) + "," + Ref(structured) + ")");
  }
  return callout;
}

// Serves labels and balloons. A non-zero Circle, written beforehand by the caller, is added to the
// callout and also switches its name to $$SXF_balloon; labels pass 0.
Id TWriter::Leader(std::int32_t Colour, std::int32_t LineType, std::int32_t Width, const std::vector<double>& X,
                   const std::vector<double>& Y, std::int32_t ArrowCode, double ArrowScale, Id Circle,
                   const SxfFlaggedText& Text) {
  const Id style = CurveStyle(Colour, LineType, Width);
  const Id curve = CurveOccurrence(style, PolylineGeometry(X, Y), {"LEADER_CURVE()"});
  std::vector<Id> parts{curve};
  if (Text.flag) parts.push_back(this->Text(Text.t, Colour, "'dimension value'"));
  // The arrowhead sits on the first vertex of the leader, unrotated. A code outside 1 to 11, or a
  // leader without points, gives none.
  if (ArrowCode >= 1 && ArrowCode <= 11 && !X.empty())
    parts.push_back(Symbol(Colour, true, "PRE_DEFINED_TERMINATOR_SYMBOL(" + Str(kArrows[ArrowCode - 1]) + ")", X[0],
                           Y[0], 0, ArrowScale, {"LEADER_TERMINATOR()", "TERMINATOR_SYMBOL(" + Ref(curve) + ")"},
                           "' '"));
  if (Circle) parts.push_back(Circle);
  return Complex({"DRAUGHTING_CALLOUT(" + RefList(parts) + ")", "DRAUGHTING_ELEMENTS()",
                  "GEOMETRIC_REPRESENTATION_ITEM()", "LEADER_DIRECTED_CALLOUT()",
                  "REPRESENTATION_ITEM(" + std::string(Circle ? "'$$SXF_balloon'" : "' '") + ")"});
}

// Common end of the four fill kinds: Styles is the ready list of style references, and the
// boundary comes from composite curves named by code. Run must have written those curves already.
Id TWriter::Fill(const SxfBoundary& B, const std::string& Styles) {
  std::vector<Id> bounds;
  // Codes count from 1 in the order of D.curves. An unknown code gives 0, which is listed as $ and
  // keeps its place among the bounds.
  auto curve = [&](std::int32_t Code) {
    return Code >= 1 && Code <= static_cast<std::int32_t>(curveIds.size()) ? curveIds[Code - 1] : 0;
  };
  bounds.push_back(curve(B.outer));
  for (std::int32_t h : B.holes) bounds.push_back(curve(h));
  const Id area = Put("ANNOTATION_FILL_AREA(' '," + RefList(bounds) + ")");
  const Id style = Put("FILL_AREA_STYLE(' ',(" + Styles + "))");
  const Id psa = Put("PRESENTATION_STYLE_ASSIGNMENT((" + Ref(style) + "))");
  const Id start = Point(0, 0);
  // The temporary string lives until the call returns and Occurrence copies it into its part list,
  // so the pointer from c_str() stays valid as long as it is needed.
  return Occurrence(("ANNOTATION_FILL_AREA_OCCURRENCE(" + Ref(start) + ")").c_str(), psa, area, {}, "' '");
}

// Writes one feature with everything it needs and returns the id of its outermost instance, the
// one that belongs in a container's item list and on a layer. A return of 0 tells Container that
// there is nothing to file.
Id TWriter::Feature(const SxfFeatureRec& F) {
  switch (KindOf(F)) {
    case SxfKind::PointMarker: {
      const auto& r = std::get<SxfPointMarkerRec>(F);
      // An unknown marker code is still drawn, as a dot, whereas an unknown arrow code leaves its
      // symbol out.
      const char* name = r.marker >= 1 && r.marker <= 7 ? kMarkers[r.marker - 1] : "dot";
      return Symbol(r.color, true, "PRE_DEFINED_POINT_MARKER_SYMBOL(" + Str(name) + ")", r.x, r.y, r.rotation, r.scale,
                    {}, "' '");
    }
    case SxfKind::Line: {
      const auto& r = std::get<SxfLineRec>(F);
      // Both arguments write instances, and C++ leaves open which is evaluated first. The style
      // and the geometry may therefore trade numbers between compilers; the references stay right
      // because both exist before the occurrence is put.
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), LineGeometry(r.x1, r.y1, r.x2, r.y2));
    }
    case SxfKind::Circle: {
      const auto& r = std::get<SxfCircleRec>(F);
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), CircleGeometry(r.cx, r.cy, r.radius));
    }
    case SxfKind::Arc: {
      const auto& r = std::get<SxfArcRec>(F);
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), MemberGeometry(F));
    }
    case SxfKind::Ellipse: {
      const auto& r = std::get<SxfEllipseRec>(F);
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth),
                             EllipseGeometry(r.cx, r.cy, r.rx, r.ry, r.rotation));
    }
    case SxfKind::EllipseArc: {
      const auto& r = std::get<SxfEllipseArcRec>(F);
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), MemberGeometry(F));
    }
    case SxfKind::Polyline: {
      const auto& r = std::get<SxfPolylineRec>(F);
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), PolylineGeometry(r.x, r.y));
    }
    case SxfKind::Spline: {
      const auto& r = std::get<SxfSplineRec>(F);
      // A spline of its own is wrapped as a composite curve with a single segment. As a member of
      // a composite curve it skips this wrapper, because Run makes the segment there.
      const Id seg = Segment(BezierGeometry(r));
      const Id comp = Put("COMPOSITE_CURVE(' ',(" + Ref(seg) + "),.T.)");
      return CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), comp);
    }
    case SxfKind::Text: {
      const auto& r = std::get<SxfTextRec>(F);
      return Text(r.t, r.color, "' '");
    }
    case SxfKind::Label: {
      const auto& r = std::get<SxfLabelRec>(F);
      return Leader(r.color, r.lineType, r.lineWidth, r.x, r.y, r.arrowCode, r.arrowScale, 0, r.text);
    }
    case SxfKind::Balloon: {
      const auto& r = std::get<SxfBalloonRec>(F);
      const Id circle = CurveOccurrence(CurveStyle(r.color, r.lineType, r.lineWidth), CircleGeometry(r.cx, r.cy, r.radius));
      return Leader(r.color, r.lineType, r.lineWidth, r.x, r.y, r.arrowCode, r.arrowScale, circle, r.text);
    }
    case SxfKind::LinearDim:
    case SxfKind::AngularDim: {
      // Linear and angular dimensions differ only in their curve and record type. Exactly one of l
      // and a is non-null, so each access has to be chosen by linear.
      const bool linear = KindOf(F) == SxfKind::LinearDim;
      const auto* l = std::get_if<SxfLinearDimRec>(&F);
      const auto* a = std::get_if<SxfAngularDimRec>(&F);
      const std::int32_t colour = linear ? l->color : a->color;
      const Id style = linear ? CurveStyle(l->color, l->lineType, l->lineWidth) : CurveStyle(a->color, a->lineType, a->lineWidth);
      // An angular dimension has no direction field in use here: the 0 makes Trim write .T.,
      // running with the circle.
      const Id geometry = linear ? LineGeometry(l->x1, l->y1, l->x2, l->y2)
                                 : Trim(CircleGeometry(a->cx, a->cy, a->radius), a->startAngle, a->endAngle, 0);
      const Id curve = CurveOccurrence(style, geometry, {"DIMENSION_CURVE()"});
      std::vector<Id> parts{curve};
      const SxfProjection* proj[2] = {linear ? &l->proj1 : &a->proj1, linear ? &l->proj2 : &a->proj2};
      // The names follow the slot and not the count: when only the second projection is flagged,
      // it is still $$SXF_prj_2. Both share the style of the dimension curve.
      for (int k = 0; k < 2; ++k) {
        if (!proj[k]->flag) continue;
        const Id g = LineGeometry(proj[k]->x1, proj[k]->y1, proj[k]->x2, proj[k]->y2);
        parts.push_back(CurveOccurrence(style, g, {"PROJECTION_CURVE()"}, k ? "'$$SXF_prj_2'" : "'$$SXF_prj_1'"));
      }
      const SxfArrow& a1 = linear ? l->arrow1 : a->arrow1;
      const SxfArrow& a2 = linear ? l->arrow2 : a->arrow2;
      // Arrowheads come after the projections, and arrow 1 is the origin end, arrow 2 the target
      // end. Arrow returns 0 when its code is out of range, and the part is then left out.
      if (Id t = Arrow(a1, colour, "DIMENSION_CURVE_TERMINATOR(.ORIGIN.)", "$$SXF_arw_1", curve)) parts.push_back(t);
      if (Id t = Arrow(a2, colour, "DIMENSION_CURVE_TERMINATOR(.TARGET.)", "$$SXF_arw_2", curve)) parts.push_back(t);
      return Dimension(linear ? "LINEAR_DIMENSION" : "ANGULAR_DIMENSION", curve, parts, linear ? l->text : a->text,
                       colour);
    }
    case SxfKind::RadiusDim: {
      const auto& r = std::get<SxfRadiusDimRec>(F);
      const Id style = CurveStyle(r.color, r.lineType, r.lineWidth);
      const Id curve = CurveOccurrence(style, LineGeometry(r.x1, r.y1, r.x2, r.y2), {"DIMENSION_CURVE()"});
      std::vector<Id> parts{curve};
      // The single arrow of a radius is a target terminator, yet takes the name $$SXF_arw_1.
      if (Id t = Arrow(r.arrow, r.color, "DIMENSION_CURVE_TERMINATOR(.TARGET.)", "$$SXF_arw_1", curve)) parts.push_back(t);
      return Dimension("RADIUS_DIMENSION", curve, parts, r.text, r.color);
    }
    case SxfKind::DiameterDim: {
      const auto& r = std::get<SxfDiameterDimRec>(F);
      const Id style = CurveStyle(r.color, r.lineType, r.lineWidth);
      const Id curve = CurveOccurrence(style, LineGeometry(r.x1, r.y1, r.x2, r.y2), {"DIMENSION_CURVE()"});
      std::vector<Id> parts{curve};
      if (Id t = Arrow(r.arrow1, r.color, "DIMENSION_CURVE_TERMINATOR(.ORIGIN.)", "$$SXF_arw_1", curve)) parts.push_back(t);
      if (Id t = Arrow(r.arrow2, r.color, "DIMENSION_CURVE_TERMINATOR(.TARGET.)", "$$SXF_arw_2", curve)) parts.push_back(t);
      return Dimension("DIAMETER_DIMENSION", curve, parts, r.text, r.color);
    }
    case SxfKind::FillColour: {
      const auto& r = std::get<SxfFillColourRec>(F);
      const Id c = Put("FILL_AREA_STYLE_COLOUR(' '," + Ref(ColourRef(r.color)) + ")");
      return Fill(r.b, Ref(c));
    }
    case SxfKind::FillHatch: {
      const auto& r = std::get<SxfFillHatchRec>(F);
      std::string styles;
      // Writes at most four lines whatever count says: a count of 6 gives four. A count of zero or
      // less leaves the style list empty.
      for (std::int32_t k = 0; k < r.count && k < 4; ++k) {
        const SxfHatchLine& h = r.lines[k];
        // The bare curve style is referred to directly by the hatching, so CurveStyle is no use
        // here: it would return the assignment around it.
        const Id cs = Put("CURVE_STYLE(' '," + Ref(LineTypeRef(h.lineType)) + "," + Ref(WidthRef(h.lineWidth)) + "," +
                          Ref(ColourRef(h.color)) + ")");
        const double a = h.angle * kDegToRad;
        // The repeat vector stands at right angles to the hatch lines, 90 degrees on from their
        // angle, and its length is the spacing. At 45 degrees with spacing 2 it points along
        // (-0.7071, 0.7071) for 2 units, while the last field below carries the line angle itself,
        // 0.7854.
        const Id d = Direction(std::cos(a + kHalfPi), std::sin(a + kHalfPi));
        const Id v = Put("VECTOR(' '," + Ref(d) + "," + Real(h.spacing) + ")");
        const Id rep = Put("ONE_DIRECTION_REPEAT_FACTOR(' '," + Ref(v) + ")");
        const Id start = Point(h.startX, h.startY);
        const Id hatch = Put("FILL_AREA_STYLE_HATCHING(' '," + Ref(cs) + "," + Ref(rep) + "," + Ref(start) + "," +
                             Ref(start) + "," + Real(a) + ")");
        styles += (k ? "," : "") + Ref(hatch);
      }
      return Fill(r.b, styles);
    }
    case SxfKind::FillTiles: {
      const auto& r = std::get<SxfFillTilesRec>(F);
      // The two vectors span the grid on which the symbol repeats. Their angles are independent of
      // the symbol's own rotation, which goes into its placement.
      const double a1 = r.vector1Angle * kDegToRad, a2 = r.vector2Angle * kDegToRad;
      const Id d1 = Direction(std::cos(a1), std::sin(a1));
      const Id v1 = Put("VECTOR(' '," + Ref(d1) + "," + Real(r.vector1Length) + ")");
      const Id d2 = Direction(std::cos(a2), std::sin(a2));
      const Id v2 = Put("VECTOR(' '," + Ref(d2) + "," + Real(r.vector2Length) + ")");
      const Id rep = Put("TWO_DIRECTION_REPEAT_FACTOR(' '," + Ref(v1) + "," + Ref(v2) + ")");
      const Id place = Placement(r.x, r.y, r.angle);
      const Id target = Put("SYMBOL_TARGET(' '," + Ref(place) + "," + Real(r.scaleX) + "," + Real(r.scaleY) + ")");
      // The tile symbol is only named, as an item of the external source that Run writes near the
      // start.
      const Id ext = Put("EXTERNALLY_DEFINED_SYMBOL(IDENTIFIER(" + Str(FieldText(r.name)) + ")," + Ref(source) + ")");
      const Id sym = Put("DEFINED_SYMBOL(' '," + Ref(ext) + "," + Ref(target) + ")");
      const Id colour = Put("SYMBOL_COLOUR(" + Ref(ColourRef(r.color)) + ")");
      const Id ss = Put("SYMBOL_STYLE(' '," + Ref(colour) + ")");
      const Id tile = Put("FILL_AREA_STYLE_TILE_SYMBOL_WITH_STYLE(' '," + Ref(sym) + "," + Ref(ss) + ")");
      const Id tiles = Put("FILL_AREA_STYLE_TILES(' '," + Ref(rep) + ",(" + Ref(tile) + "),1.0)");
      return Fill(r.b, Ref(tiles));
    }
    case SxfKind::ExternalHatch: {
      const auto& r = std::get<SxfExternalHatchRec>(F);
      // The external hatch is itself the fill style, with no colour or line type of its own.
      const Id h = Put("EXTERNALLY_DEFINED_HATCH_STYLE(IDENTIFIER(" + Str(FieldText(r.name)) + ")," + Ref(source) +
                       ",' ')");
      return Fill(r.b, Ref(h));
    }
    case SxfKind::Locate: {
      const auto& r = std::get<SxfLocateRec>(F);
      Id map = 0;
      // Searches only the figures whose map has been written so far, and the first equal name
      // wins. While subfigures are being written mapIds is still growing, so a figure has to stand
      // before those that place it in D.symbols. With no match the mapped item refers to $.
      for (std::size_t i = 0; i < D.symbols.size() && i < mapIds.size() && !map; ++i)
        if (FieldText(D.symbols[i].symbol.name) == FieldText(r.name)) map = mapIds[i];
      const Id place = Placement(r.x, r.y, r.angle);
      const Id target = Put("SYMBOL_TARGET(' '," + Ref(place) + "," + Real(r.scaleX) + "," + Real(r.scaleY) + ")");
      const Id item = Complex({"ANNOTATION_SYMBOL()", "GEOMETRIC_REPRESENTATION_ITEM()",
                               "MAPPED_ITEM(" + Ref(map) + "," + Ref(target) + ")", "REPRESENTATION_ITEM(' ')"});
      // The placement has no style of its own; the figure's members carry theirs.
      const Id psa = Put("PRESENTATION_STYLE_ASSIGNMENT((NULL_STYLE(.NULL.)))");
      return Occurrence("ANNOTATION_SUBFIGURE_OCCURRENCE()", psa, item, {"ANNOTATION_SYMBOL_OCCURRENCE()"},
                        Str(FieldText(r.name)));
    }
    case SxfKind::ExternalSymbol: {
      const auto& r = std::get<SxfExternalSymbolRec>(F);
      // With colorFlag at 0 the colour code is ignored and the style gets $.
      return Symbol(r.color, r.colorFlag != 0,
                    "EXTERNALLY_DEFINED_SYMBOL(IDENTIFIER(" + Str(FieldText(r.name)) + ")," + Ref(source) + ")", r.x,
                    r.y, r.angle, r.scale, {}, "' '");
    }
  }
  return 0;
}

// Writes the features of an assembly, files them on their layers and lists them.
void TWriter::Container(const SxfAssembly& A, std::vector<Id>& Items) {
  for (std::size_t i = 0; i < A.features.size(); ++i) {
    const SxfFeatureRec f = A.features.At(i);
    const Id id = Feature(f);
    if (!id) continue;
    Items.push_back(id);
    const std::int32_t layer = std::visit([](const auto& R) { return R.layer; }, f);
    // A placement on layer 0 goes to the separate subfigure list. Otherwise layer n files under
    // layerItems[n - 1], so 3 goes to index 2. A feature whose layer is out of range stays in
    // Items but is assigned to none of the drawing's layers.
    if (KindOf(f) == SxfKind::Locate && layer == 0) subfigureItems.push_back(id);
    else if (layer >= 1 && layer <= static_cast<std::int32_t>(layerItems.size())) layerItems[layer - 1].push_back(id);
  }
}

// Meant to be called once per writer, since the id lists and the numbering are not reset. With a
// sink the returned string is empty, the last piece having been handed over and cleared.
std::string TWriter::Run() {
  AppendSxfHeader(out, D.header, "AP202_mode");
  // The length unit and the source are kept as members, and come first because the width and font
  // tables, and later the external symbols, refer to them.
  lengthUnit = Complex({"LENGTH_UNIT()", "NAMED_UNIT(*)", "SI_UNIT(.MILLI.,.METRE.)"});
  source = Put("EXTERNAL_SOURCE(IDENTIFIER('scadec'))");
  for (const auto& c : D.preColours) {
    // Ids and codes are pushed in step, so position i means the same colour in both lists.
    preColourIds.push_back(Put("DRAUGHTING_PRE_DEFINED_COLOUR(" + Str(FieldText(c.name)) + ")"));
    preColourCodes.push_back(PreColourCode(FieldText(c.name)));
  }
  // Components are scaled from 0..255 to 0..1: 255 gives 1, 51 gives 0.2.
  for (const auto& c : D.userColours)
    userColourIds.push_back(Put("COLOUR_RGB(''," + Real(c.red / 255.0) + "," + Real(c.green / 255.0) + "," +
                                Real(c.blue / 255.0) + ")"));
  for (const auto& t : D.preLineTypes) {
    preLineTypeIds.push_back(Put("DRAUGHTING_PRE_DEFINED_CURVE_FONT(" + Str(FieldText(t.name)) + ")"));
    preLineTypeCodes.push_back(PreLineTypeCode(FieldText(t.name)));
  }
  for (const auto& t : D.userLineTypes) {
    std::vector<Id> patterns;
    // The pitches are taken two at a time, one pair to a pattern. An odd last value is dropped and
    // no more than eight are read: 5 segments give the pairs (0,1) and (2,3).
    for (std::int32_t i = 0; i + 1 < t.segments && i + 1 < 8; i += 2)
      patterns.push_back(Put("CURVE_STYLE_FONT_PATTERN(" + Real(t.pitch[i]) + "," + Real(t.pitch[i + 1]) + ")"));
    userLineTypeIds.push_back(Put("CURVE_STYLE_FONT(" + Str(FieldText(t.name)) + "," + RefList(patterns) + ")"));
  }
  widthCodes = TableCodes(D, SxfTableWidth);
  for (const auto& w : D.widths)
    widthIds.push_back(Put("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(" + Real(w.width) + ")," +
                           Ref(lengthUnit) + ")"));
  for (const auto& f : D.fonts)
    fontIds.push_back(Put("EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(" + Str(FieldText(f.name)) + ")," + Ref(source) + ")"));
  // One list per layer must exist before the first Container call, which checks layer numbers
  // against this size.
  layerItems.resize(D.layers.size());

  // Declares radians for the whole context, which is why the trims, slants and hatch angles are
  // converted from degrees before they are written.
  const Id angleUnit = Complex({"NAMED_UNIT(*)", "PLANE_ANGLE_UNIT()", "SI_UNIT($,.RADIAN.)"});
  const Id context = Complex({"GEOMETRIC_REPRESENTATION_CONTEXT(2)",
                              "GLOBAL_UNIT_ASSIGNED_CONTEXT((" + Ref(angleUnit) + "," + Ref(lengthUnit) + "))",
                              "REPRESENTATION_CONTEXT('ID1','2D')"});

  // Composite curves: members as segments of one styled curve, in no container.
  for (const auto& a : D.curves) {
    std::vector<Id> segments;
    // Members for which MemberGeometry has no form return 0 and are passed over.
    for (std::size_t i = 0; i < a.features.size(); ++i)
      if (const Id g = MemberGeometry(a.features.At(i))) segments.push_back(Segment(g));
    // Written even without segments, so that curveIds keeps one entry per curve and the codes used
    // by Fill do not shift.
    const Id comp = Put("COMPOSITE_CURVE(' '," + RefList(segments) + ",.T.)");
    curveIds.push_back(comp);
    const Id occ = CurveOccurrence(CurveStyle(a.curve.color, a.curve.lineType, a.curve.lineWidth), comp);
    // curveIds holds the geometry, but hiding applies to the styled occurrence, so that is the id
    // listed.
    if (!a.curve.visible) invisible.push_back(occ);
  }
  // Subfigures: the map is written before the contents so placements of earlier
  // figures can name it; the representation lists the members and its origin.
  for (const auto& a : D.symbols) {
    const Id origin = Placement(0, 0, 0);
    // If next is 500, the representation keeps 500, the map becomes 510 and the contents go on
    // from there. Skipping the step would let the map take the same number.
    const Id rep = next;  // numbered ahead: the map refers to it
    next += 10;
    mapIds.push_back(Put("SYMBOL_REPRESENTATION_MAP(" + Ref(origin) + "," + Ref(rep) + ")"));
    std::vector<Id> items;
    Container(a, items);
    // The origin joins the members because the map names it as the origin of this representation.
    items.push_back(origin);
    const std::int32_t kind = a.symbol.kind >= 1 && a.symbol.kind <= 4 ? a.symbol.kind : 4;
    // Put would take a fresh number, so the reserved one is written by hand once the items are
    // known. Nothing is spilled here; the next Put hands this line on together with its own.
    out += '#';
    AppendInt(out, rep);
    out += "=DRAUGHTING_SUBFIGURE_REPRESENTATION(" +
           Str(std::string(kPrefixes[kind - 1]) + std::string(FieldText(a.symbol.name))) + "," + RefList(items) + "," +
           Ref(context) + ");\r\n";
  }
  // The sheet.
  std::vector<Id> items;
  // Only the first sheet is written. A drawing without one still gets a complete set of sheet
  // instances from the value-initialised record, with the box as the only item.
  SxfSheetRec sheet{};
  if (!D.sheets.empty()) {
    sheet = D.sheets.front().sheet;
    Container(D.sheets.front(), items);
  }
  // Sizes in millimetres for A0 to A4, long side first.
  static const int kSizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
  double w = sheet.width, h = sheet.height;
  std::string sizeName = "FREE";
  // Other paper kinds keep the width and height of the record and the name FREE. For kind 3 an
  // orientation of 0 swaps 420 by 297 to 297 by 420 and names it "A3_vertical"; otherwise it is
  // "A3_horizontal".
  if (sheet.paperKind >= 0 && sheet.paperKind <= 4) {
    w = kSizes[sheet.paperKind][0];
    h = kSizes[sheet.paperKind][1];
    if (!sheet.orientation) std::swap(w, h);
    sizeName = "A" + std::to_string(sheet.paperKind) + (sheet.orientation ? "_horizontal" : "_vertical");
  }
  const Id definition = Put("DRAWING_DEFINITION(' ',' ')");
  const Id revision = Put("DRAUGHTING_DRAWING_REVISION('01'," + Ref(definition) + ",' ')");
  Put("DRAUGHTING_TITLE((" + Ref(revision) + "),'JAPANESE'," + Str(FieldText(sheet.name)) + ")");
  // The box serves twice: as an item of the sheet and as its size in PRESENTATION_SIZE, so it has
  // to be written before both.
  const Id box = Put("PLANAR_BOX(' '," + Real(w) + "," + Real(h) + "," + Ref(Placement(0, 0, 0)) + ")");
  items.push_back(box);
  const Id sheetId =
      Put("DRAWING_SHEET_REVISION(" + Str(sizeName) + "," + RefList(items) + "," + Ref(context) + ",'01')");
  Put("DRAWING_SHEET_REVISION_USAGE(" + Ref(sheetId) + "," + Ref(revision) + ",'01')");
  Put("PRESENTATION_SIZE(" + Ref(sheetId) + "," + Ref(box) + ")");
  // Layers, the placements' own layer, and what is hidden.
  if (!subfigureItems.empty()) {
    const Id a = Put("PRESENTATION_LAYER_ASSIGNMENT('$$SXF_dummy_layer_for_subfigure',' '," + RefList(subfigureItems) + ")");
    Put("PRESENTATION_LAYER_USAGE(" + Ref(a) + "," + Ref(sheetId) + ")");
  }
  for (std::size_t i = 0; i < D.layers.size(); ++i) {
    // Layers without features are written too, with "()" as their list, so every layer name
    // survives in the file.
    const Id a = Put("PRESENTATION_LAYER_ASSIGNMENT(" + Str(FieldText(D.layers[i].name)) + ",' '," +
                     RefList(layerItems[i]) + ")");
    Put("PRESENTATION_LAYER_USAGE(" + Ref(a) + "," + Ref(sheetId) + ")");
    // Hides the layer as a whole through its assignment, so this list mixes layer ids with those
    // of hidden composite curves.
    if (D.layers[i].shown != 1) invisible.push_back(a);
  }
  if (!invisible.empty()) Put("INVISIBILITY(" + RefList(invisible) + ")");
  out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  // Hands over the remainder, however short, including the closing lines, which did not pass
  // through Put.
  Spill(true);
  // A member is not moved by a plain return, so std::move avoids copying the whole text.
  return std::move(out);
}

}  // namespace

const char* MarkerName(std::int32_t Code) { return Code >= 1 && Code <= 7 ? kMarkers[Code - 1] : ""; }
// Inverse of MarkerName. The match is exact, case included, and 0 stands for an unknown name.
std::int32_t MarkerCode(std::string_view Name) {
  for (int i = 0; i < 7; ++i)
    if (Name == kMarkers[i]) return i + 1;
  return 0;
}
const char* ArrowName(std::int32_t Code) { return Code >= 1 && Code <= 11 ? kArrows[Code - 1] : ""; }
// Inverse of ArrowName, with 0 for a name not in the table.
std::int32_t ArrowCode(std::string_view Name) {
  for (int i = 0; i < 11; ++i)
    if (Name == kArrows[i]) return i + 1;
  return 0;
}
const char* SymbolPrefix(std::int32_t Kind) { return Kind >= 1 && Kind <= 4 ? kPrefixes[Kind - 1] : ""; }
// The base points form three rows of three: 1 to 3 on the baseline, 4 to 6 in the middle, 7 to 9
// at the top.
const char* TextLineWord(std::int32_t B) { return B <= 3 ? "baseline" : B <= 6 ? "middleline" : "topline"; }
// The column within the row gives the side: for 8, (8 - 1) % 3 is 1, hence "centre". Expects 1 to
// 9; Text sees to that before it calls.
const char* TextSideWord(std::int32_t B) {
  const int col = (B - 1) % 3;
  return col == 0 ? "left" : col == 1 ? "centre" : "right";
}

// With no sink nothing can be refused, so ok needs no check.
std::string WriteAp202(const SxfDrawing& D) { return TWriter(D).Run(); }

// The returned string is ignored because the text has gone to Out piece by piece. False means that
// Out refused a piece; it was not called again after that, so what it received is incomplete.
bool WriteAp202(const SxfDrawing& D, const SxfOutput& Out) {
  TWriter w(D, &Out);
  w.Run();
  return w.ok;
}

}  // namespace sxflib
