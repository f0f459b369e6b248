// The AP202 file (.p21) read back into features (SXF description, section 6): the tables
// from their entities in file order, the composite curves from the styled composite
// curves that no container lists, the subfigures and the sheet from their item lists,
// each item decoded by the occurrence kind it is. Every reference is looked up through
// the index and every list size checked, so a damaged file gives fewer features or a
// message, never a read past the data.
#include <cmath>
#include <set>
#include <unordered_map>

#include "sxfconv/sxflib/sxf_ap202_map.h"
#include "sxfconv/sxflib/sxf_files.h"

namespace sxflib {

namespace {

using Id = std::int64_t;

// Null for a missing record or a short parameter list. The helpers below accept null in turn, so
// lookups can be chained without checks between them: a broken link ends as 0, an empty text or a
// null list.
const P21Value* At(const P21Record* R, std::size_t I) { return R && I < R->Params.size() ? &R->Params[I] : nullptr; }

// A typed value's inner value (IDENTIFIER('x'), POSITIVE_LENGTH_MEASURE(0.25)).
const P21Value* Unwrap(const P21Value* V) {
  // At most eight wrappers are opened. A value still typed after that reads as 0 or as an empty
  // text.
  int guard = 0;
  while (V && V->Kind == P21Kind::Typed && !V->Items.empty() && guard++ < 8) V = &V->Items.front();
  return V;
}
// The parser fills Real for integers as well, so a length written as 5 instead of 5. is read the
// same way.
double Num(const P21Value* V) {
  V = Unwrap(V);
  return V && (V->Kind == P21Kind::Real || V->Kind == P21Kind::Integer) ? V->Real : 0.0;
}
std::string Str(const P21Value* V) {
  V = Unwrap(V);
  return V && V->Kind == P21Kind::String ? V->Text : std::string();
}
// 0 stands for no reference. Typed values are not opened here, unlike in Num and Str.
Id RefOf(const P21Value* V) { return V && V->Kind == P21Kind::Reference ? V->Int : 0; }
const std::vector<P21Value>* ListOf(const P21Value* V) { return V && V->Kind == P21Kind::List ? &V->Items : nullptr; }
std::string Enum(const P21Value* V) { return V && V->Kind == P21Kind::Enumeration ? V->Text : std::string(); }

double Degrees(double Radians) { return Radians * kRadToDeg; }
// The result is at least 0 and below 360: (0, -1) gives -90 and so 270. The second correction
// catches a tiny negative angle that rounds to exactly 360 once 360 is added.
double DirectionDegrees(double X, double Y) {
  if (X == 0 && Y == 0) return 0;
  double a = std::atan2(Y, X) * kRadToDeg;
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

// The colour, line type and width codes of records that carry them.
template <class R>
auto AssignHead(R& Rec, std::int32_t C, std::int32_t T, std::int32_t W, int) -> decltype(Rec.lineWidth, void()) {
  // Item passes a literal 0 as the last argument, which prefers this int overload. It exists only
  // for records with a lineWidth; for the others the empty long overload is chosen, so one visitor
  // serves all feature kinds.
  Rec.color = C;
  Rec.lineType = T;
  Rec.lineWidth = W;
}
template <class R> void AssignHead(R&, std::int32_t, std::int32_t, std::int32_t, long) {}

// Turns the instances of one parsed file into the drawing's tables, curves, symbols and sheet. The
// maps are filled first and consulted afterwards, so the order inside Run matters. byId points
// into the parsed file, which must stay alive and unchanged while the reader works.
class TReader {
public:
  TReader(const P21File& F, SxfDrawing& D) : F(F), D(D) {}
  void Run();

private:
  const P21Instance* Get(Id I) const {
    const auto it = byId.find(I);
    return it == byId.end() ? nullptr : it->second;
  }
  // Complex instances list several entities side by side and a simple one has just one; the search
  // by name handles both.
  static const P21Record* Part(const P21Instance* I, const char* Name) {
    if (!I) return nullptr;
    for (const auto& r : I->Records)
      if (r.Name == Name) return &r;
    return nullptr;
  }
  const P21Record* Simple(Id I, const char* Name) const { return Part(Get(I), Name); }
  const P21Record* Simple(const P21Value* V, const char* Name) const { return Simple(RefOf(V), Name); }
  // X and Y change only on success, so callers can set defaults beforehand. A third coordinate is
  // ignored.
  bool Point(const P21Value* V, double& X, double& Y) const {
    const P21Record* p = Simple(V, "CARTESIAN_POINT");
    const auto* c = ListOf(At(p, 1));
    if (!c || c->size() < 2) return false;
    X = Num(&(*c)[0]);
    Y = Num(&(*c)[1]);
    return true;
  }
  bool Direction(const P21Value* V, double& X, double& Y) const {
    const P21Record* d = Simple(V, "DIRECTION");
    const auto* c = ListOf(At(d, 1));
    if (!c || c->size() < 2) return false;
    X = Num(&(*c)[0]);
    Y = Num(&(*c)[1]);
    return true;
  }
  // AXIS2_PLACEMENT_2D: its point and the angle of its direction in degrees.
  bool Placement(const P21Value* V, double& X, double& Y, double& AngleDeg) const {
    const P21Record* a = Simple(V, "AXIS2_PLACEMENT_2D");
    if (!a || !Point(At(a, 1), X, Y)) return false;
    // Direction leaves these values alone when the reference is omitted or unreadable, which gives
    // an angle of 0.
    double dx = 1, dy = 0;
    Direction(At(a, 2), dx, dy);
    AngleDeg = DirectionDegrees(dx, dy);
    return true;
  }
  // An id that is not in the map gives 0, so a missing or unread table entry shows as code 0 and
  // does not lose the feature.
  std::int32_t Code(const std::unordered_map<Id, std::int32_t>& M, const P21Value* V) const {
    const auto it = M.find(RefOf(V));
    return it == M.end() ? 0 : it->second;
  }
  // The style of a styled item: STYLED_ITEM((#psa),#item) → the first style entity.
  const P21Instance* StyleOf(const P21Instance* Occurrence) const {
    const P21Record* s = Part(Occurrence, "STYLED_ITEM");
    const auto* styles = ListOf(At(s, 0));
    if (!styles || styles->empty()) return nullptr;
    // The first assignment and the first style inside it are used; further ones are not looked at.
    const P21Record* psa = Simple(&styles->front(), "PRESENTATION_STYLE_ASSIGNMENT");
    const auto* inner = ListOf(At(psa, 0));
    if (!inner || inner->empty()) return nullptr;
    return Get(RefOf(&inner->front()));
  }
  void CurveCodes(const P21Instance* Occurrence, std::int32_t& C, std::int32_t& T, std::int32_t& W) const {
    const P21Record* cs = Part(StyleOf(Occurrence), "CURVE_STYLE");
    CurveStyleCodes(cs, C, T, W);
  }
  void CurveStyleCodes(const P21Record* Cs, std::int32_t& C, std::int32_t& T, std::int32_t& W) const {
    // The entity's name is parameter 0, so font, width and colour follow at 1, 2 and 3. A null
    // style gives 0 for all three.
    T = Code(lineTypeCodes, At(Cs, 1));
    W = Code(widthCodes, At(Cs, 2));
    C = Code(colourCodes, At(Cs, 3));
  }
  // HasColour reports that a colour entity is there, even if its colour is not in the table and
  // the code is therefore 0.
  std::int32_t SymbolColour(const P21Instance* Occurrence, bool& HasColour) const {
    const P21Record* ss = Part(StyleOf(Occurrence), "SYMBOL_STYLE");
    const P21Record* sc = Simple(At(ss, 1), "SYMBOL_COLOUR");
    HasColour = sc != nullptr;
    return sc ? Code(colourCodes, At(sc, 0)) : 0;
  }
  bool Curve(Id Geometry, SxfFeatureRec& Out, int Depth = 0) const;
  bool Text(const P21Instance* Occurrence, SxfTextBlock& T, std::int32_t& Colour) const;
  // The angle is in degrees. The position may already be set when this returns false, and a
  // missing scale reads as 0.
  bool Target(const P21Value* V, double& X, double& Y, double& Angle, double& Sx, double& Sy) const {
    const P21Record* t = Simple(V, "SYMBOL_TARGET");
    if (!t || !Placement(At(t, 1), X, Y, Angle)) return false;
    Sx = Num(At(t, 2));
    Sy = Num(At(t, 3));
    return true;
  }
  bool Arrow(const P21Instance* Occurrence, SxfArrow& A) const;
  bool Item(Id I, SxfFeatureRec& Out);
  bool Callout(const P21Instance* I, SxfFeatureRec& Out);
  bool FillArea(const P21Instance* I, SxfFeatureRec& Out);
  void Contents(const std::vector<P21Value>& Items, SxfAssembly& A);
  void Tables();

  const P21File& F;
  SxfDrawing& D;
  std::unordered_map<Id, const P21Instance*> byId;
  // Each is keyed by instance id. curveCodes uses the id of the composite curve itself, not of the
  // styled item that shows it, because fill boundaries refer to the geometry. layerOf holds the
  // layer number of each listed item.
  std::unordered_map<Id, std::int32_t> colourCodes, lineTypeCodes, widthCodes, fontCodes, layerOf, curveCodes;
  // From a symbol representation map to the subfigure's name without its kind prefix, which is how
  // a placement finds the name of its symbol.
  std::unordered_map<Id, std::string> mapNames;
  // invisible holds ids of layers and curves alike. contained holds what a sheet, subfigure or
  // callout lists, so a composite curve found there is not taken as one of its own.
  std::set<Id> invisible, contained;
  // Counts the items of subfigures and the sheet that could not be decoded; Run turns the total
  // into one warning.
  std::size_t skipped = 0;
};

// Fills in the geometry alone; colour, line type, width and layer are set by the caller. Out is
// written just before a true return, so it keeps its old value on failure.
bool TReader::Curve(Id Geometry, SxfFeatureRec& Out, int Depth) const {
  const P21Instance* g = Get(Geometry);
  // The depth limit ends reference loops, such as a trimmed curve that names itself as its basis.
  if (!g || g->Records.size() != 1 || Depth > 2) return false;
  const P21Record& r = g->Records.front();
  if (r.Name == "TRIMMED_CURVE") {
    const Id basis = RefOf(At(&r, 1));
    const auto* t1 = ListOf(At(&r, 2));
    const auto* t2 = ListOf(At(&r, 3));
    if (!t1 || !t2 || t1->empty() || t2->empty()) return false;
    // For a trimmed line the two trimming points are the ends, so the line's own point and
    // direction are never read.
    if (const P21Record* line = Simple(basis, "LINE")) {
      (void)line;
      SxfLineRec l{};
      if (!Point(&t1->front(), l.x1, l.y1) || !Point(&t2->front(), l.x2, l.y2)) return false;
      Out = l;
      return true;
    }
    // A trim may list a point as well as a parameter, so the parameter is searched for by its type
    // name. With a point reference alone the result is 0.
    auto param = [](const std::vector<P21Value>& T) {
      for (const auto& v : T)
        if (v.Kind == P21Kind::Typed && v.Text == "PARAMETER_VALUE") return Num(&v);
      return Num(&T.front());
    };
    // Only a sense of .F. gives direction 1; .T. and a missing value both give 0.
    const std::int32_t dir = Enum(At(&r, 4)) == "F" ? 1 : 0;
    SxfFeatureRec basisRec;
    if (!Curve(basis, basisRec, Depth + 1)) return false;
    if (auto* c = std::get_if<SxfCircleRec>(&basisRec)) {
      SxfArcRec a{};
      a.cx = c->cx;
      a.cy = c->cy;
      a.radius = c->radius;
      a.direction = dir;
      // Trim parameters are in radians and the features want degrees: 1.5707963 becomes 90.
      a.startAngle = Degrees(param(*t1));
      a.endAngle = Degrees(param(*t2));
      Out = a;
      return true;
    }
    if (auto* e = std::get_if<SxfEllipseRec>(&basisRec)) {
      SxfEllipseArcRec a{};
      a.cx = e->cx;
      a.cy = e->cy;
      a.rx = e->rx;
      a.ry = e->ry;
      a.rotation = e->rotation;
      a.direction = dir;
      a.startAngle = Degrees(param(*t1));
      a.endAngle = Degrees(param(*t2));
      Out = a;
      return true;
    }
    return false;
  }
  if (r.Name == "CIRCLE") {
    SxfCircleRec c{};
    double a = 0;
    if (!Placement(At(&r, 1), c.cx, c.cy, a)) return false;
    c.radius = Num(At(&r, 2));
    Out = c;
    return true;
  }
  if (r.Name == "ELLIPSE") {
    SxfEllipseRec e{};
    if (!Placement(At(&r, 1), e.cx, e.cy, e.rotation)) return false;
    e.rx = Num(At(&r, 2));
    e.ry = Num(At(&r, 3));
    Out = e;
    return true;
  }
  if (r.Name == "POLYLINE" || r.Name == "BEZIER_CURVE") {
    // A Bézier curve has its degree in front of the points, which moves the list from position 1
    // to 2.
    const auto* pts = ListOf(At(&r, r.Name == "POLYLINE" ? 1 : 2));
    if (!pts) return false;
    std::vector<double> xs, ys;
    for (const auto& p : *pts) {
      double x = 0, y = 0;
      // One unreadable point rejects the whole curve; leaving it out would change the shape
      // without notice.
      if (!Point(&p, x, y)) return false;
      xs.push_back(x);
      ys.push_back(y);
    }
    if (r.Name == "POLYLINE") {
      SxfPolylineRec p{};
      p.number = static_cast<std::int32_t>(xs.size());
      p.x = std::move(xs);
      p.y = std::move(ys);
      Out = std::move(p);
    } else {
      SxfSplineRec s{};
      s.closed = Enum(At(&r, 4)) == "T" ? 1 : 0;
      s.number = static_cast<std::int32_t>(xs.size());
      s.x = std::move(xs);
      s.y = std::move(ys);
      Out = std::move(s);
    }
    return true;
  }
  if (r.Name == "COMPOSITE_CURVE") {
    // A spline feature: one segment holding its Bézier curve.
    const auto* segs = ListOf(At(&r, 1));
    if (!segs || segs->size() != 1) return false;
    const P21Record* seg = Simple(&segs->front(), "COMPOSITE_CURVE_SEGMENT");
    const Id parent = RefOf(At(seg, 2));
    // The parent must be the Bézier curve itself. Composite curves made of other pieces are read
    // segment by segment in Run.
    if (!Simple(parent, "BEZIER_CURVE")) return false;
    return Curve(parent, Out, Depth + 1);
  }
  return false;
}

// Returns false without a literal or a placement. A missing extent, style or spacing leaves zeros
// in the block, and Colour then keeps the caller's value.
bool TReader::Text(const P21Instance* Occurrence, SxfTextBlock& T, std::int32_t& Colour) const {
  const P21Record* s = Part(Occurrence, "STYLED_ITEM");
  const P21Record* lit = Simple(At(s, 1), "TEXT_LITERAL_WITH_EXTENT");
  if (!lit) return false;
  T = SxfTextBlock{};
  CopyText(T.text, Str(At(lit, 1)));
  double x = 0, y = 0, angle = 0;
  if (!Placement(At(lit, 2), x, y, angle)) return false;
  // Base point from the "$$SXF_<line> <side>" name, else from the alignment.
  std::string align = Str(At(lit, 0));
  // The literal's name takes precedence over its alignment parameter; the six characters of the
  // prefix are cut off before the words are searched.
  if (align.rfind("$$SXF_", 0) == 0) align = align.substr(6);
  else align = Str(At(lit, 3));
  const std::int32_t row = align.find("topline") != std::string::npos      ? 2
                           : align.find("middleline") != std::string::npos ? 1
                                                                           : 0;
  const std::int32_t col = align.find("right") != std::string::npos ? 2 : align.find("centre") != std::string::npos ? 1 : 0;
  // Rows count from the baseline up and columns from the left, so baseline left is 1, middleline
  // centre is 1 * 3 + 1 + 1 = 5 and topline right is 9.
  T.basePoint = row * 3 + col + 1;
  T.direction = Enum(At(lit, 4)) == "DOWN" ? 2 : 1;
  T.font = Code(fontCodes, At(lit, 5));
  if (const P21Record* ext = Simple(At(lit, 6), "PLANAR_EXTENT")) {
    T.width = Num(At(ext, 1));
    T.height = Num(At(ext, 2));
  }
  const P21Instance* style = StyleOf(Occurrence);
  if (const P21Record* ts = Part(style, "TEXT_STYLE"))
    if (const P21Record* f = Simple(At(ts, 1), "TEXT_STYLE_FOR_DEFINED_FONT")) Colour = Code(colourCodes, At(f, 0));
  if (const P21Record* box = Part(style, "TEXT_STYLE_WITH_BOX_CHARACTERISTICS"))
    if (const auto* chars = ListOf(At(box, 0)))
      for (const auto& c : *chars)
        if (c.Kind == P21Kind::Typed && c.Text == "BOX_SLANT_ANGLE") T.slant = Degrees(Num(&c));
  if (const P21Record* sp = Part(style, "TEXT_STYLE_WITH_SPACING")) T.spacing = Num(At(sp, 0));
  T.angle = angle;
  // The anchor was moved along the up direction by the line the base point names.
  const double h = T.height;
  const double shift = row == 0 ? h / 2 : row == 1 ? -h / 2 : -h;
  // A quarter turn on from the text's own direction. For text at angle 0 this points along y, so
  // the correction changes y alone.
  const double up = angle * kDegToRad + 1.5707963267948966;
  T.x = x - shift * std::cos(up);
  T.y = y - shift * std::sin(up);
  return true;
}

bool TReader::Arrow(const P21Instance* Occurrence, SxfArrow& A) const {
  const P21Record* s = Part(Occurrence, "STYLED_ITEM");
  const P21Record* def = Simple(At(s, 1), "DEFINED_SYMBOL");
  const P21Record* name = Simple(At(def, 1), "PRE_DEFINED_TERMINATOR_SYMBOL");
  if (!name) return false;
  A.code = ArrowCode(Str(At(name, 0)));
  double angle = 0, sy = 0;
  // The x scale serves as the arrow's scale; the y scale is read because Target delivers both, and
  // then dropped.
  if (!Target(At(def, 2), A.x, A.y, angle, A.scale, sy)) return false;
  // The turn of the symbol tells the side: half a turn means 2, anything else 1. The small
  // tolerance absorbs rounding from the trip through atan2 and degrees.
  A.side = std::fabs(angle - 180.0) < 1e-6 ? 2 : 1;
  return true;
}

// First sorts the callout's parts by role, then reads the main curve, and last picks the record
// from the callout's own entity names. The record takes its colour, line type and width from the
// main curve.
bool TReader::Callout(const P21Instance* I, SxfFeatureRec& Out) {
  const P21Record* callout = Part(I, "DRAUGHTING_CALLOUT");
  const auto* parts = ListOf(At(callout, 0));
  if (!parts) return false;
  const P21Instance *curve = nullptr, *text = nullptr, *circle = nullptr, *leaderArrow = nullptr;
  const P21Instance* proj[2] = {};
  const P21Instance* arrows[2] = {};
  for (const auto& p : *parts) {
    const P21Instance* part = Get(RefOf(&p));
    if (!part) continue;
    contained.insert(part->Id);
    // A projection line named as the second goes to slot 1 whatever its position. Without such a
    // name the first one found takes slot 0 and the next slot 1.
    const std::string name = Str(At(Part(part, "REPRESENTATION_ITEM"), 0));
    // Dimension, leader and projection curves are annotation curves too, so they are tested first.
    // What reaches the plain curve test at the end is taken as a balloon's circle.
    if (Part(part, "DIMENSION_CURVE") || Part(part, "LEADER_CURVE")) curve = part;
    else if (Part(part, "PROJECTION_CURVE")) proj[name == "$$SXF_prj_2" || proj[0] ? 1 : 0] = part;
    else if (Part(part, "ANNOTATION_TEXT_OCCURRENCE")) text = part;
    else if (Part(part, "LEADER_TERMINATOR")) leaderArrow = part;
    else if (const P21Record* t = Part(part, "DIMENSION_CURVE_TERMINATOR")) arrows[Enum(At(t, 0)) == "TARGET" ? 1 : 0] = part;
    else if (Part(part, "ANNOTATION_CURVE_OCCURRENCE")) circle = part;
  }
  // A callout whose parts include no dimension or leader curve cannot become a feature.
  if (!curve) return false;
  SxfFeatureRec geometry;
  if (!Curve(RefOf(At(Part(curve, "STYLED_ITEM"), 1)), geometry)) return false;
  std::int32_t c = 0, t = 0, w = 0;
  CurveCodes(curve, c, t, w);
  SxfFlaggedText txt{};
  if (text) {
    txt.flag = 1;
    // The text's own colour ends here: the dimension, label and balloon records filled below take
    // the curve's colour.
    std::int32_t tc = 0;
    Text(text, txt.t, tc);
  }
  auto projection = [&](const P21Instance* P, SxfProjection& Pr) {
    SxfFeatureRec g;
    // An absent or unreadable projection line leaves its flag at 0 and its points at zero, while
    // the dimension itself is still built.
    if (!P || !Curve(RefOf(At(Part(P, "STYLED_ITEM"), 1)), g)) return;
    if (auto* l = std::get_if<SxfLineRec>(&g)) {
      Pr.flag = 1;
      // The line has no separate foot point, so its start serves as both the foot and the first
      // end.
      Pr.footX = Pr.x1 = l->x1;
      Pr.footY = Pr.y1 = l->y1;
      Pr.x2 = l->x2;
      Pr.y2 = l->y2;
    }
  };
  auto arrow = [&](const P21Instance* P, SxfArrow& A) {
    if (P) Arrow(P, A);
  };
  if (Part(I, "LEADER_DIRECTED_CALLOUT")) {
    auto* poly = std::get_if<SxfPolylineRec>(&geometry);
    if (!poly) return false;
    SxfArrow a{};
    arrow(leaderArrow, a);
    SxfFeatureRec circ;
    // A leader with a readable circle is a balloon; without one it becomes a label. Both need a
    // polyline as their leader.
    if (circle && Curve(RefOf(At(Part(circle, "STYLED_ITEM"), 1)), circ) && std::get_if<SxfCircleRec>(&circ)) {
      const auto& cr = std::get<SxfCircleRec>(circ);
      SxfBalloonRec b{};
      b.color = c, b.lineType = t, b.lineWidth = w;
      b.number = poly->number, b.x = poly->x, b.y = poly->y;
      b.cx = cr.cx, b.cy = cr.cy, b.radius = cr.radius;
      b.arrowCode = a.code, b.arrowScale = a.scale, b.text = txt;
      Out = std::move(b);
    } else {
      SxfLabelRec l{};
      l.color = c, l.lineType = t, l.lineWidth = w;
      l.number = poly->number, l.x = poly->x, l.y = poly->y;
      l.arrowCode = a.code, l.arrowScale = a.scale, l.text = txt;
      Out = std::move(l);
    }
    return true;
  }
  if (Part(I, "ANGULAR_DIMENSION")) {
    auto* arc = std::get_if<SxfArcRec>(&geometry);
    if (!arc) return false;
    SxfAngularDimRec d{};
    d.color = c, d.lineType = t, d.lineWidth = w;
    d.cx = arc->cx, d.cy = arc->cy, d.radius = arc->radius, d.startAngle = arc->startAngle, d.endAngle = arc->endAngle;
    projection(proj[0], d.proj1);
    projection(proj[1], d.proj2);
    arrow(arrows[0], d.arrow1);
    arrow(arrows[1], d.arrow2);
    d.text = txt;
    Out = std::move(d);
    return true;
  }
  // Only callouts with a straight main curve get past this point; angular ones, which need an arc,
  // have already returned.
  auto* line = std::get_if<SxfLineRec>(&geometry);
  if (!line) return false;
  if (Part(I, "RADIUS_DIMENSION")) {
    SxfRadiusDimRec d{};
    d.color = c, d.lineType = t, d.lineWidth = w;
    d.x1 = line->x1, d.y1 = line->y1, d.x2 = line->x2, d.y2 = line->y2;
    // The record has room for one arrow. The target end is preferred and the other end is used
    // when that is missing.
    arrow(arrows[1] ? arrows[1] : arrows[0], d.arrow);
    d.text = txt;
    Out = std::move(d);
    return true;
  }
  if (Part(I, "DIAMETER_DIMENSION")) {
    SxfDiameterDimRec d{};
    d.color = c, d.lineType = t, d.lineWidth = w;
    d.x1 = line->x1, d.y1 = line->y1, d.x2 = line->x2, d.y2 = line->y2;
    arrow(arrows[0], d.arrow1);
    arrow(arrows[1], d.arrow2);
    d.text = txt;
    Out = std::move(d);
    return true;
  }
  // No entity name is tested here, so any other callout with a straight curve becomes a linear
  // dimension.
  SxfLinearDimRec d{};
  d.color = c, d.lineType = t, d.lineWidth = w;
  d.x1 = line->x1, d.y1 = line->y1, d.x2 = line->x2, d.y2 = line->y2;
  projection(proj[0], d.proj1);
  projection(proj[1], d.proj2);
  arrow(arrows[0], d.arrow1);
  arrow(arrows[1], d.arrow2);
  d.text = txt;
  Out = std::move(d);
  return true;
}

bool TReader::FillArea(const P21Instance* I, SxfFeatureRec& Out) {
  const P21Record* s = Part(I, "STYLED_ITEM");
  const P21Record* area = Simple(At(s, 1), "ANNOTATION_FILL_AREA");
  const auto* bounds = ListOf(At(area, 1));
  if (!bounds || bounds->empty()) return false;
  SxfBoundary b{};
  // The first boundary is the outline and the rest are holes, given as numbers of composite
  // curves. Those must have been read before; a boundary not found among them gets 0.
  b.outer = Code(curveCodes, &bounds->front());
  for (std::size_t i = 1; i < bounds->size(); ++i) b.holes.push_back(Code(curveCodes, &(*bounds)[i]));
  b.holeCount = static_cast<std::int32_t>(b.holes.size());
  const P21Record* fas = Part(StyleOf(I), "FILL_AREA_STYLE");
  const auto* styles = ListOf(At(fas, 1));
  if (!styles || styles->empty()) return false;
  // The first style entity decides the kind of fill, and only hatching looks at the others as
  // well.
  const P21Instance* first = Get(RefOf(&styles->front()));
  if (const P21Record* c = Part(first, "FILL_AREA_STYLE_COLOUR")) {
    SxfFillColourRec f{};
    f.color = Code(colourCodes, At(c, 1));
    f.b = std::move(b);
    Out = std::move(f);
    return true;
  }
  if (const P21Record* h = Part(first, "EXTERNALLY_DEFINED_HATCH_STYLE")) {
    SxfExternalHatchRec f{};
    CopyText(f.name, Str(At(h, 0)));
    f.b = std::move(b);
    Out = std::move(f);
    return true;
  }
  if (Part(first, "FILL_AREA_STYLE_HATCHING")) {
    SxfFillHatchRec f{};
    for (const auto& v : *styles) {
      const P21Record* h = Simple(&v, "FILL_AREA_STYLE_HATCHING");
      // Entries that are not hatching are passed over, and after four lines the rest are ignored.
      if (!h || f.count >= 4) continue;
      SxfHatchLine& line = f.lines[f.count++];
      CurveStyleCodes(Simple(At(h, 1), "CURVE_STYLE"), line.color, line.lineType, line.lineWidth);
      const P21Record* rep = Simple(At(h, 2), "ONE_DIRECTION_REPEAT_FACTOR");
      // The distance between hatch lines is the length of the repeat vector; its direction is not
      // needed, because the line's angle is given on its own.
      line.spacing = Num(At(Simple(At(rep, 1), "VECTOR"), 2));
      Point(At(h, 3), line.startX, line.startY);
      line.angle = Degrees(Num(At(h, 5)));
    }
    f.b = std::move(b);
    Out = std::move(f);
    return true;
  }
  if (const P21Record* t = Part(first, "FILL_AREA_STYLE_TILES")) {
    SxfFillTilesRec f{};
    const P21Record* rep = Simple(At(t, 1), "TWO_DIRECTION_REPEAT_FACTOR");
    // k = 0 fills the first repeat vector and k = 1 the second. A vector that cannot be read gives
    // length 0 and angle 0.
    for (int k = 0; k < 2; ++k) {
      const P21Record* v = Simple(At(rep, 1 + static_cast<std::size_t>(k)), "VECTOR");
      double dx = 1, dy = 0;
      Direction(At(v, 1), dx, dy);
      (k ? f.vector2Length : f.vector1Length) = Num(At(v, 2));
      (k ? f.vector2Angle : f.vector1Angle) = DirectionDegrees(dx, dy);
    }
    const auto* tiles = ListOf(At(t, 2));
    // Only the first tile is used. Without one the fill keeps an empty name and zero scales but is
    // still returned.
    if (tiles && !tiles->empty()) {
      const P21Record* tile = Simple(&tiles->front(), "FILL_AREA_STYLE_TILE_SYMBOL_WITH_STYLE");
      const P21Record* sym = Simple(At(tile, 1), "DEFINED_SYMBOL");
      CopyText(f.name, Str(At(Simple(At(sym, 1), "EXTERNALLY_DEFINED_SYMBOL"), 0)));
      Target(At(sym, 2), f.x, f.y, f.angle, f.scaleX, f.scaleY);
      const P21Record* ss = Simple(At(tile, 2), "SYMBOL_STYLE");
      f.color = Code(colourCodes, At(Simple(At(ss, 1), "SYMBOL_COLOUR"), 0));
    }
    f.b = std::move(b);
    Out = std::move(f);
    return true;
  }
  return false;
}

// Decides by the entity names found in the instance and returns false for whatever it cannot turn
// into a feature. The layer is set last in each branch, because assigning Out replaces the whole
// record.
bool TReader::Item(Id ItemId, SxfFeatureRec& Out) {
  const P21Instance* I = Get(ItemId);
  if (!I) return false;
  const std::int32_t layer = [&] {
    const auto it = layerOf.find(ItemId);
    return it == layerOf.end() ? 0 : it->second;
  }();
  auto setLayer = [&] { std::visit([&](auto& R) { R.layer = layer; }, Out); };
  // A structured dimension callout is not read as a dimension; it goes on to the checks below,
  // which require a styled item.
  if (const P21Record* callout = Part(I, "DRAUGHTING_CALLOUT");
      callout && !Part(I, "STRUCTURED_DIMENSION_CALLOUT")) {
    if (!Callout(I, Out)) return false;
    // A dimension's or leader's layer lists its parts (lines, terminators, text), not
    // the callout itself: the first part on a layer gives it.
    std::int32_t own = layer;
    // The callout's own layer counts first, and the parts are asked only when it has none. If no
    // part is on a layer either, the layer stays 0.
    if (own == 0)
      if (const auto* parts = ListOf(At(callout, 0)))
        for (const auto& v : *parts) {
          const auto it = layerOf.find(RefOf(&v));
          if (it != layerOf.end()) {
            own = it->second;
            break;
          }
        }
    std::visit([&](auto& R) { R.layer = own; }, Out);
    return true;
  }
  const P21Record* styled = Part(I, "STYLED_ITEM");
  if (!styled) return false;
  // Tested ahead of the symbol branch: a placed subfigure is a kind of symbol occurrence too, but
  // its item is a mapped item, which that branch would reject.
  if (Part(I, "ANNOTATION_SUBFIGURE_OCCURRENCE")) {
    const P21Instance* item = Get(RefOf(At(styled, 1)));
    const P21Record* mapped = Part(item, "MAPPED_ITEM");
    if (!mapped) return false;
    SxfLocateRec l{};
    const auto it = mapNames.find(RefOf(At(mapped, 0)));
    // A placement whose symbol cannot be named is dropped and counted as unreadable.
    if (it == mapNames.end()) return false;
    CopyText(l.name, it->second);
    if (!Target(At(mapped, 1), l.x, l.y, l.angle, l.scaleX, l.scaleY)) return false;
    Out = l;
    setLayer();
    return true;
  }
  if (Part(I, "ANNOTATION_CURVE_OCCURRENCE")) {
    if (!Curve(RefOf(At(styled, 1)), Out)) return false;
    std::int32_t c = 0, t = 0, w = 0;
    CurveCodes(I, c, t, w);
    std::visit([&](auto& R) { AssignHead(R, c, t, w, 0); }, Out);
    setLayer();
    return true;
  }
  if (Part(I, "ANNOTATION_TEXT_OCCURRENCE")) {
    SxfTextRec t{};
    if (!Text(I, t.t, t.color)) return false;
    Out = t;
    setLayer();
    return true;
  }
  if (Part(I, "ANNOTATION_SYMBOL_OCCURRENCE")) {
    const P21Record* def = Simple(At(styled, 1), "DEFINED_SYMBOL");
    if (!def) return false;
    bool hasColour = false;
    const std::int32_t colour = SymbolColour(I, hasColour);
    double x = 0, y = 0, angle = 0, sx = 0, sy = 0;
    if (!Target(At(def, 2), x, y, angle, sx, sy)) return false;
    if (const P21Record* m = Simple(At(def, 1), "PRE_DEFINED_POINT_MARKER_SYMBOL")) {
      SxfPointMarkerRec p{};
      // Markers have a single scale, taken from x; the y scale is left out, as it is for external
      // symbols.
      p.color = colour, p.x = x, p.y = y, p.marker = MarkerCode(Str(At(m, 0))), p.rotation = angle, p.scale = sx;
      Out = p;
    } else if (const P21Record* e = Simple(At(def, 1), "EXTERNALLY_DEFINED_SYMBOL")) {
      SxfExternalSymbolRec s{};
      s.colorFlag = hasColour ? 1 : 0, s.color = colour, s.x = x, s.y = y, s.angle = angle, s.scale = sx;
      CopyText(s.name, Str(At(e, 0)));
      Out = s;
    } else {
      return false;
    }
    setLayer();
    return true;
  }
  if (Part(I, "ANNOTATION_FILL_AREA_OCCURRENCE")) {
    if (!FillArea(I, Out)) return false;
    setLayer();
    return true;
  }
  return false;
}

void TReader::Contents(const std::vector<P21Value>& Items, SxfAssembly& A) {
  for (const auto& v : Items) {
    const Id id = RefOf(&v);
    // A reference to a missing instance is passed over without being counted; an item that exists
    // but cannot be decoded adds to the warning. Features keep the order of the list.
    const P21Instance* I = Get(id);
    // The origin placement of a subfigure and the sheet's box are not features.
    if (!I || Part(I, "AXIS2_PLACEMENT_2D") || Part(I, "PLANAR_BOX")) continue;
    SxfFeatureRec f;
    if (Item(id, f)) A.features.Add(std::move(f));
    else ++skipped;
  }
}

// Builds the tables in file order, since most codes come from an entry's position. Two further
// passes follow: width codes need the complete width list, and a layer's visibility needs the
// complete list of hidden items.
void TReader::Tables() {
  for (const P21Instance& I : F.Instances) {
    if (I.Records.size() != 1) continue;
    const P21Record& r = I.Records.front();
    if (r.Name == "DRAUGHTING_PRE_DEFINED_COLOUR") {
      SxfPreColourRec c{};
      CopyText(c.name, Str(At(&r, 0)));
      D.preColours.push_back(c);
      // A predefined colour gets its code from its name, so its place in the file does not matter.
      colourCodes[I.Id] = PreColourCode(FieldText(c.name));
    } else if (r.Name == "COLOUR_RGB") {
      SxfUserColourRec c{};
      // Components run from 0 to 1 in the file and are limited to 0 and 255 after scaling: 0.5
      // gives 127.5 and is rounded to 128.
      auto comp = [&](std::size_t K) {
        const double v = Num(At(&r, K)) * 255.0;
        return static_cast<std::int32_t>(std::lround(v < 0 ? 0 : v > 255 ? 255 : v));
      };
      c.red = comp(1), c.green = comp(2), c.blue = comp(3);
      D.userColours.push_back(c);
      // User colours are numbered from 17, so that they do not run into the codes below; user line
      // types are counted the same way.
      colourCodes[I.Id] = static_cast<std::int32_t>(16 + D.userColours.size());
    } else if (r.Name == "DRAUGHTING_PRE_DEFINED_CURVE_FONT") {
      SxfPreLineTypeRec t{};
      CopyText(t.name, Str(At(&r, 0)));
      D.preLineTypes.push_back(t);
      lineTypeCodes[I.Id] = PreLineTypeCode(FieldText(t.name));
    } else if (r.Name == "CURVE_STYLE_FONT") {
      SxfUserLineTypeRec t{};
      CopyText(t.name, Str(At(&r, 0)));
      if (const auto* pats = ListOf(At(&r, 1)))
        for (const auto& p : *pats) {
          const P21Record* pat = Simple(&p, "CURVE_STYLE_FONT_PATTERN");
          // Each pattern brings a drawn and a blank length, and at most eight lengths are kept.
          // The test for two free places comes before both writes.
          if (!pat || t.segments + 2 > 8) continue;
          t.pitch[t.segments++] = Num(At(pat, 0));
          t.pitch[t.segments++] = Num(At(pat, 1));
        }
      D.userLineTypes.push_back(t);
      lineTypeCodes[I.Id] = static_cast<std::int32_t>(16 + D.userLineTypes.size());
    } else if (r.Name == "LENGTH_MEASURE_WITH_UNIT") {
      D.widths.push_back({Num(At(&r, 0))});
    } else if (r.Name == "EXTERNALLY_DEFINED_TEXT_FONT") {
      SxfFontRec f{};
      CopyText(f.name, Str(At(&r, 0)));
      D.fonts.push_back(f);
      fontCodes[I.Id] = static_cast<std::int32_t>(D.fonts.size());
    } else if (r.Name == "INVISIBILITY") {
      if (const auto* items = ListOf(At(&r, 0)))
        for (const auto& v : *items) invisible.insert(RefOf(&v));
    }
  }
  // Width codes by the widths' order.
  const std::vector<std::int32_t> codes = TableCodes(D, SxfTableWidth);
  // Walks the same entities in the same order as the first pass, so the k-th width met here is the
  // k-th one stored.
  std::size_t k = 0;
  for (const P21Instance& I : F.Instances)
    if (I.Records.size() == 1 && I.Records.front().Name == "LENGTH_MEASURE_WITH_UNIT" && k < codes.size())
      widthCodes[I.Id] = codes[k++];
  // Layers after the rest: the hidden list may come last.
  for (const P21Instance& I : F.Instances) {
    if (I.Records.size() != 1 || I.Records.front().Name != "PRESENTATION_LAYER_ASSIGNMENT") continue;
    const P21Record& r = I.Records.front();
    const std::string name = Str(At(&r, 0));
    // This layer is skipped before it is stored, so it takes no number and its items get no layer
    // from it.
    if (name == "$$SXF_dummy_layer_for_subfigure") continue;
    if (D.layers.size() >= SxfMaxLayers) {
      // Items on such a layer get no entry in layerOf and so keep layer 0, unless an earlier layer
      // lists them too.
      D.warnings.push_back(std::to_string(I.Line) + "行目: 257番目以降のレイヤを読み飛ばしました");
      continue;
    }
    SxfLayerRec l{};
    CopyText(l.name, name);
    l.shown = invisible.count(I.Id) ? 0 : 1;
    D.layers.push_back(l);
    // The number is the layer's position counted from 1. An item listed by two layers ends up on
    // the later one.
    if (const auto* items = ListOf(At(&r, 2)))
      for (const auto& v : *items) layerOf[RefOf(&v)] = static_cast<std::int32_t>(D.layers.size());
  }
}

// The order is fixed by what each step looks up: ids first, then tables, then the contents of
// containers, then composite curves, and only then the subfigures and the sheet, whose features
// use all of these.
void TReader::Run() {
  // If an id occurs twice, the later instance is the one that references find.
  for (const P21Instance& I : F.Instances) byId[I.Id] = &I;
  Tables();
  // Containers and what they list.
  std::vector<const P21Instance*> subfigures, sheets;
  for (const P21Instance& I : F.Instances) {
    if (const P21Record* s = Part(&I, "DRAUGHTING_SUBFIGURE_REPRESENTATION")) {
      subfigures.push_back(&I);
      if (const auto* items = ListOf(At(s, 1)))
        for (const auto& v : *items) contained.insert(RefOf(&v));
    } else if (const P21Record* d = Part(&I, "DRAWING_SHEET_REVISION")) {
      sheets.push_back(&I);
      if (const auto* items = ListOf(At(d, 1)))
        for (const auto& v : *items) contained.insert(RefOf(&v));
    } else if (const P21Record* m = Part(&I, "SYMBOL_REPRESENTATION_MAP")) {
      // A map whose subfigure cannot be found gets an empty name; placements still resolve to it.
      std::string name = Str(At(Simple(At(m, 1), "DRAUGHTING_SUBFIGURE_REPRESENTATION"), 0));
      for (int k = 1; k <= 4; ++k)
        if (name.rfind(SymbolPrefix(k), 0) == 0) name = name.substr(std::string(SymbolPrefix(k)).size());
      mapNames[I.Id] = name;
    }
  }
  // Parts of callouts are not features of their own.
  for (const P21Instance& I : F.Instances)
    if (const P21Record* c = Part(&I, "DRAUGHTING_CALLOUT"))
      if (const auto* parts = ListOf(At(c, 0)))
        for (const auto& v : *parts) contained.insert(RefOf(&v));
  // Composite curves: styled composite curves that no container lists.
  for (const P21Instance& I : F.Instances) {
    // Relies on the loops above having noted the items of all containers and callouts; otherwise a
    // spline on the sheet would also be read as a composite curve.
    if (!Part(&I, "ANNOTATION_CURVE_OCCURRENCE") || contained.count(I.Id)) continue;
    const Id geometry = RefOf(At(Part(&I, "STYLED_ITEM"), 1));
    const P21Record* comp = Simple(geometry, "COMPOSITE_CURVE");
    if (!comp) continue;
    SxfAssembly a;
    a.features = SxfFeatureList(D.arena);
    a.type = SxfAssemblyCurve;
    CurveCodes(&I, a.curve.color, a.curve.lineType, a.curve.lineWidth);
    // Visibility is kept with the curve itself, so a hidden curve is still read and can bound a
    // fill.
    a.curve.visible = invisible.count(I.Id) ? 0 : 1;
    if (const auto* segs = ListOf(At(comp, 1)))
      for (const auto& s : *segs) {
        const P21Record* seg = Simple(&s, "COMPOSITE_CURVE_SEGMENT");
        SxfFeatureRec f;
        if (seg && Curve(RefOf(At(seg, 2)), f)) {
          const SxfKind k = KindOf(f);
          // Other kinds of segment are left out without a warning, and the curve is kept even if
          // nothing remains in it.
          if (k == SxfKind::Arc || k == SxfKind::EllipseArc || k == SxfKind::Polyline || k == SxfKind::Spline)
            a.features.Add(std::move(f));
        }
      }
    D.curves.push_back(std::move(a));
    // Stored after the curve is added, so numbers start at 1 and 0 stays free for a boundary that
    // was not found.
    curveCodes[geometry] = static_cast<std::int32_t>(D.curves.size());
  }
  for (const P21Instance* I : subfigures) {
    const P21Record* s = Part(I, "DRAUGHTING_SUBFIGURE_REPRESENTATION");
    SxfAssembly a;
    a.features = SxfFeatureList(D.arena);
    a.type = SxfAssemblySymbol;
    std::string name = Str(At(s, 0));
    // Applies when the name begins with none of the four prefixes; the name is then kept whole.
    a.symbol.kind = 4;
    for (int k = 1; k <= 4; ++k)
      if (name.rfind(SymbolPrefix(k), 0) == 0) {
        a.symbol.kind = k;
        name = name.substr(std::string(SymbolPrefix(k)).size());
        break;
      }
    CopyText(a.symbol.name, name);
    if (const auto* items = ListOf(At(s, 1))) Contents(*items, a);
    D.symbols.push_back(std::move(a));
  }
  // Only the first sheet is read. Without any sheet the drawing simply has none, which is not an
  // error.
  if (!sheets.empty()) {
    const P21Record* s = Part(sheets.front(), "DRAWING_SHEET_REVISION");
    SxfAssembly a;
    a.features = SxfFeatureList(D.arena);
    a.type = SxfAssemblySheet;
    const std::string size = Str(At(s, 0));
    // A size starting with "A3" gives paper kind 3, and the word "horizontal" anywhere in it sets
    // orientation 1.
    if (size.size() >= 2 && size[0] == 'A' && size[1] >= '0' && size[1] <= '4') {
      a.sheet.paperKind = size[1] - '0';
      a.sheet.orientation = size.find("horizontal") != std::string::npos ? 1 : 0;
    } else {
      // Kind 9 is a free size: its width and height come from the sheet's box below, which is
      // ignored for the standard sizes.
      a.sheet.paperKind = 9;
    }
    if (const auto* items = ListOf(At(s, 1))) {
      for (const auto& v : *items)
        if (const P21Record* box = Simple(&v, "PLANAR_BOX"); box && a.sheet.paperKind == 9) {
          // The sign is dropped and the value limited to 1e9 before rounding, so the result fits
          // 32 bits whatever the file says.
          a.sheet.width = static_cast<std::int32_t>(std::lround(std::fmin(std::fabs(Num(At(box, 1))), 1e9)));
          a.sheet.height = static_cast<std::int32_t>(std::lround(std::fmin(std::fabs(Num(At(box, 2))), 1e9)));
        }
      Contents(*items, a);
    }
    // With several titles the last one in the file gives the sheet its name.
    for (const P21Instance& I : F.Instances)
      if (const P21Record* t = Part(&I, "DRAUGHTING_TITLE")) CopyText(a.sheet.name, Str(At(t, 2)));
    D.sheets.push_back(std::move(a));
  }
  if (skipped) D.warnings.push_back(std::to_string(skipped) + "個の要素を読み取れないため読み飛ばしました");
}

}  // namespace

// Returns false for a syntax error, an unsuitable schema or a file without instances. Unreadable
// items do not fail the call; they end up in the drawing's warnings.
bool ReadAp202(std::string_view Bytes, SxfDrawing& D, P21Error& Error) {
  P21File file;
  if (!ParsePart21(Bytes, file, Error)) return false;
  if (!CheckSxfSchema(file, Error)) return false;
  ReadSxfHeader(file, D.header);
  if (file.Instances.empty()) {
    bool sfc = false;
    // No sink was given to the parser, so the comments of the DATA section are still in the list.
    // One that mentions SXF shows that the other file form was opened, and the message can say so.
    for (const auto& c : file.Comments) sfc = sfc || (c.InData && c.Text.find("SXF") != std::string_view::npos);
    Error.Line = 1;
    Error.Message = sfc ? "AP202 のインスタンスがありません（フィーチャコメントの SXF ファイルです）"
                        : "AP202 のインスタンスがありません";
    return false;
  }
  TReader(file, D).Run();
  return true;
}

}  // namespace sxflib
