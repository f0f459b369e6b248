// The element writers of the export: each native element becomes the SXF features that
// draw it (the feature pass), and each filled element first gets the composite curve
// that bounds it (the boundary pass). Block inserts are placed as symbols or expanded
// in place through both passes; polyline and curve runs are gathered vertex by vertex.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_text_codes.h"
#include "sxfconv/core/sxf_code_tables.h"
#include "sxfconv/export/sxf_export_state.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxfconv {

namespace {

using namespace sxflib;

// Brings an angle in degrees into 0 up to but not including 360: -30 gives 330, 725 gives 5, and a
// value that is not finite gives 0. The second test is needed because a tiny negative such as
// -1e-20 plus 360 rounds to exactly 360.
double Reduced(double Degrees) {
  if (!std::isfinite(Degrees)) return 0;
  Degrees = std::fmod(Degrees, 360.0);
  if (Degrees < 0) Degrees += 360.0;
  if (Degrees >= 360.0) Degrees -= 360.0;
  return Degrees;
}

// Compares each axis on its own within ConvTol. The run writers use it to recognise handles that
// lie on their vertex, repeated vertices and lines of no length.
bool SamePoint(double X1, double Y1, double X2, double Y2) {
  return NearlyEqual(X1, X2, ConvTol) && NearlyEqual(Y1, Y2, ConvTol);
}

}  // namespace

// The outline starts as five equal points, which enclose no area, so ClipSegment rejects every
// segment until SetAreaFrame has given a real frame.
SxfExporter::SxfExporter(const SxfWriteCalls& Calls, ConvDrawing& Drawing, const SxfExportOptions& Options)
    : L(Calls), D(Drawing), O(Options), hatchIndex(Drawing.hatchings) {
  for (ConvPoint& p : outline) p = ConvPoint();
}

// Does not return: it fetches the library's pending message and throws, so callers need no path of
// their own after it. A code of 0 or above is replaced by -1, so that a stop cannot be reported as
// success, and null texts become empty ones.
void SxfExporter::StopWithLibrary() {
  char* message = nullptr;
  char* detail = nullptr;
  int code = 0;
  L.popMsg(message, &code, detail);
  throw SxfExportStop{code < 0 ? code : -1, message ? message : "", detail ? detail : ""};
}

// A positive result is handed back as the code of the entry; 0 or less counts as a refusal and
// ends the export. Assembly follows the same rule.
std::int32_t SxfExporter::Table(int Type, void* Record) {
  const int r = L.writeTable(Type, Record);
  if (r <= 0) StopWithLibrary();
  return r;
}

std::int32_t SxfExporter::Assembly(int Type, void* Record) {
  const int r = L.writeAssembly(Type, Record);
  if (r <= 0) StopWithLibrary();
  return r;
}

// The work is counted before the library is called, so the feature that would pass the limit is
// not written any more.
void SxfExporter::Feature(const char* Name, void* Record) {
  CountWork(1);
  if (L.writeFeature(Name, Record) <= 0) StopWithLibrary();
}

// Adds N to the running total of the whole export. Reaching the limit exactly is still allowed;
// the first unit beyond it throws. Callers with a large N compare it with the remaining budget
// first, so that they stop before writing a partial grid.
void SxfExporter::CountWork(std::int64_t N) {
  work += N;
  if (work > O.workLimit)
    throw SxfExportStop{SxfExportErrLimit, "SXFファイルに出力できません",
                        "ブロックの配置を展開すると図形が多すぎます（上限 " + std::to_string(O.workLimit) + "）"};
}

// Expects a closed loop: four corners and the first one again as the fifth point, since the tests
// below walk the sides from point i to point i + 1. clip becomes the bounding box as min x, min y,
// max x, max y, used by the coarser tests.
void SxfExporter::SetAreaFrame(const ConvPoint (&Outline)[5]) {
  for (int i = 0; i < 5; ++i) outline[i] = Outline[i];
  clip[0] = clip[2] = outline[0].x;
  clip[1] = clip[3] = outline[0].y;
  for (const ConvPoint& p : outline) {
    clip[0] = std::min(clip[0], p.x), clip[1] = std::min(clip[1], p.y);
    clip[2] = std::max(clip[2], p.x), clip[3] = std::max(clip[3], p.y);
  }
}

// X and Y must already carry the context's offset, as the outline is compared with shifted
// coordinates. The four sides are closed only because outline[4] repeats outline[0].
bool SxfExporter::PointInside(double X, double Y) const {
  ConvSegment s[4];
  for (int i = 0; i < 4; ++i) s[i] = {outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y};
  return WindingClass(X, Y, s, 4) > 0;
}

// The part of the segment inside the (convex) outline, by the parametric cut against
// each edge; false when nothing is inside.
bool SxfExporter::ClipSegment(double& X1, double& Y1, double& X2, double& Y2) const {
  // The outline's turning sense decides which side of an edge is inside.
  double area = 0;
  // Sums twice the signed area: the corners (0,0), (10,0), (10,10), (0,10) give 200, and the same
  // corners in the opposite order give -200. An outline without area has no inside, so nothing
  // passes.
  for (int i = 0; i < 4; ++i) area += outline[i].x * outline[i + 1].y - outline[i + 1].x * outline[i].y;
  if (area == 0) return false;
  const double sense = area > 0 ? 1 : -1;
  double t0 = 0, t1 = 1;
  const double dx = X2 - X1, dy = Y2 - Y1;
  for (int i = 0; i < 4; ++i) {
    const double ex = outline[i + 1].x - outline[i].x, ey = outline[i + 1].y - outline[i].y;
    // Inside: sense * cross(edge, p - edge start) >= 0.
    const double f0 = sense * (ex * (Y1 - outline[i].y) - ey * (X1 - outline[i].x));
    const double fd = sense * (ex * dy - ey * dx);
    // The segment runs parallel to this edge, so the edge cannot shorten it: it is either wholly
    // outside, or the other edges decide. A segment lying on the edge counts as inside, and the
    // division below is avoided.
    if (std::fabs(fd) < 1e-300) {
      if (f0 < -ConvTol) return false;
      continue;
    }
    // The parameter where the segment crosses the edge's line; a growing f means entering, a
    // falling one leaving. In the square 0 to 10, turning counterclockwise, the segment (-5,5) to
    // (5,5) has f0 = -50 and fd = 100 at the left edge, so t0 becomes 0.5 and the cut part starts
    // at x = 0.
    const double t = -f0 / fd;
    if (fd > 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both new ends are computed from the old start before anything is stored, because X1 and Y1 are
  // references and the second end still needs their old values.
  const double ax = X1 + dx * t0, ay = Y1 + dy * t0, bx = X1 + dx * t1, by = Y1 + dy * t1;
  X1 = ax, Y1 = ay, X2 = bx, Y2 = by;
  return true;
}

// ---- feature pass ---------------------------------------------------------------------

// The fill of a filled element bounded by the composite curve Curve. With hatching
// records kept for it (Kept, for the run of Frame): the outside hatch they name, or the
// hatching of their lines. Otherwise a hatching for the drawing program's hatch fills
// (2 "/", 3 "\\", 4 "+", 5 "x", 6 "-", 7 "|"), its lines in the fill colour Spacing apart
// from (X, Y), or else a colour fill.
void SxfExporter::WriteFill(const ConvEntity& E, std::int32_t Curve, const std::int32_t (&Head)[4], double X,
                            double Y, double Spacing, const ConvRunFrame* Frame,
                            const std::vector<const ConvHatch*>& Kept) {
  // Fill kinds up to 23, including 0 for a run filled just by an outside hatch, use the fill
  // colour; higher ones take the line colour from Head.
  const std::int32_t colour = E.attr.filled <= 23 ? FillColourCode(E) : Head[1];
  // The first record alone decides for an outside hatch: its name and the boundary curve are
  // written, and further records are not looked at.
  if (Frame && !Kept.empty() && Kept[0]->byte150 == ConvHatchExternal) {
    SxfExternalHatchRec f{};
    f.layer = Head[0];
    SxfPutText(f.name, Kept[0]->text2.Str());
    f.b.outer = Curve;
    Feature("EXTERNALLY_DEFINED_HATCH", &f);
    return;
  }
  SxfFillHatchRec pattern{};
  pattern.layer = Head[0];
  for (std::size_t k = 0; Frame && k < Kept.size() && Kept[k]->byte150 == ConvHatchLine; ++k) {
    const ConvHatch* h = Kept[k];
    const ConvHatchLineGeo g = HatchLineOf(*Frame, *h);
    // Passed over before count moves, so the filled entries of lines have no gaps. If no line
    // remains, count stays 0 and the element falls through to the pattern or colour fill below.
    if (!std::isfinite(g.startX) || !std::isfinite(g.startY) || !std::isfinite(g.spacing)) continue;
    SxfHatchLine& l = pattern.lines[pattern.count++];
    // The line's own colour, width and line type where the tables hold them.
    const std::int32_t own =
        h->d21 >= 0 && h->d21 <= 0xFFFFFF ? KnownColourCode(static_cast<std::int32_t>(h->d21)) : 0;
    // The line's own colour counts only if it is known to the table and each element's own mode is
    // chosen; otherwise the line is drawn in the fill's colour.
    l.color = own > 0 && O.colourSource == 3 ? own : colour;
    l.lineWidth = Head[3];
    if (O.widthSource == 3 && h->d11 > 0)
      for (const WidthSlot& w : widths)
        if (w.width > 0 && w.code > 0 && std::fabs(w.width - h->d11) < ConvTol) l.lineWidth = w.code;
    l.lineType = Head[2];
    // A temporary element that carries nothing but the line type lets the record go through the
    // same mapping as drawn elements. Values outside 1 to 250 keep the element's own line type.
    if (h->d12 >= 1 && h->d12 <= 250) {
      ConvEntity t;
      t.attr.lineType = static_cast<std::int16_t>(h->d12);
      l.lineType = LineTypeCodeOf(t);
    }
    l.startX = g.startX, l.startY = g.startY, l.spacing = g.spacing, l.angle = g.angle;
  }
  if (pattern.count > 0) {
    pattern.b.outer = Curve;
    Feature("FILL_AREA_STYLE_HATCHING", &pattern);
    return;
  }
  if (E.attr.filled >= 2 && E.attr.filled <= 7) {
    // One row per fill kind from 2 to 7, holding up to two line angles in degrees. Kind 4 gives 0
    // and 90, kind 5 gives 45 and 135. -1 marks a missing second set, since 0 is a real angle
    // here.
    static const double angles[6][2] = {{45, -1}, {135, -1}, {0, 90}, {45, 135}, {0, -1}, {90, -1}};
    SxfFillHatchRec f{};
    f.layer = Head[0];
    for (double a : angles[E.attr.filled - 2]) {
      if (a < 0) continue;
      SxfHatchLine& l = f.lines[f.count++];
      l.color = colour, l.lineType = Head[2], l.lineWidth = Head[3];
      l.startX = X, l.startY = Y, l.spacing = Spacing, l.angle = a;
    }
    f.b.outer = Curve;
    Feature("FILL_AREA_STYLE_HATCHING", &f);
    return;
  }
  // Reached by every fill that has neither usable hatching records nor a pattern kind, such as
  // kind 1 or kinds above 7.
  SxfFillColourRec f{};
  f.layer = Head[0];
  f.color = colour;
  f.b.outer = Curve;
  Feature("FILL_AREA_STYLE_COLOUR", &f);
}

// Written coordinates are scaled first and then shifted by the context. The tests against the
// area's frame take the unscaled position plus the shift, so they must not be given the results of
// X and Y.
void SxfExporter::WriteElement(const SxfWriteContext& C, ConvEntity E) {
  if (!PassesFilter(E)) return;
  const double s = C.scaleOn ? C.scale : 1.0;
  auto X = [&](double V) { return V * s + C.dx; };
  auto Y = [&](double V) { return V * s + C.dy; };
  const bool inArea = E.attr.area != 0;
  // The order layer, colour, line type, width is a fixed agreement: WriteFill and EndShape read
  // these entries by position.
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  switch (E.kind) {
    case ConvKind::Point: {
      const ConvPointGeo& g = E.geo.point;
      if (inArea && !PointInside(g.x + C.dx, g.y + C.dy)) return;
      // Markers 1 to 6 map to 1, 2, 4, 5, 6, 7. Any other marker becomes 3 at scale 1, and the
      // range test in front of the index keeps the lookup within the table. For a valid marker the
      // scale follows its size, so 2.5 gives 1.0.
      static const std::int32_t codes[7] = {3, 1, 2, 4, 5, 6, 7};
      SxfPointMarkerRec r{};
      r.layer = head[0], r.color = head[1];
      r.x = X(g.x), r.y = Y(g.y);
      r.marker = g.marker >= 1 && g.marker <= 6 ? codes[g.marker] : 3;
      r.scale = g.marker >= 1 && g.marker <= 6 ? g.size * 0.4 : 1.0;
      r.rotation = RadToDeg(g.angle);
      Feature("POINT_MARKER", &r);
      return;
    }
    case ConvKind::Line: {
      const ConvLineGeo& g = E.geo.line;
      WriteLineFeature(C, E, g.x1, g.y1, g.x2, g.y2, true, g.startMark, g.endMark, g.startMarkSize, g.endMarkSize,
                       g.endFlag);
      return;
    }
    case ConvKind::Rectangle: {
      // The four sides, as the other writers draw an outline rectangle.
      const ConvLineGeo& g = E.geo.line;
      // Walks the corners and returns to the first. Each side is clipped by itself, so a rectangle
      // reaching out of its area keeps the parts of its sides that lie inside, and a side of no
      // length is dropped by WriteLineFeature.
      const double xs[5] = {g.x1, g.x2, g.x2, g.x1, g.x1}, ys[5] = {g.y1, g.y1, g.y2, g.y2, g.y1};
      for (int i = 0; i < 4; ++i) WriteLineFeature(C, E, xs[i], ys[i], xs[i + 1], ys[i + 1], false, 0, 0, 0, 0, 0);
      return;
    }
    case ConvKind::Oval: {
      // The ellipse inscribed in the box of the two points.
      const ConvLineGeo& g = E.geo.line;
      double rx = std::fabs(g.x2 - g.x1) / 2, ry = std::fabs(g.y2 - g.y1) / 2, rot = 0;
      if (!(rx > 0) && !(ry > 0)) return;
      const double cx = (g.x1 + g.x2) / 2, cy = (g.y1 + g.y2) / 2;
      // Tests a full circle with the larger half axis around the centre instead of the ellipse
      // itself. What passes is written whole, not cut at the frame.
      if (inArea && !ArcBoxTest(cx + C.dx, cy + C.dy, std::max(rx, ry), 0, 0, 2 * ConvPi, clip[0], clip[1], clip[2],
                                clip[3]))
        return;
      // A box without width would give a first radius of 0. Swapping the radii and turning by 90
      // degrees keeps the same shape: width 0 and height 10 become rx 5, ry 0, rotation 90.
      if (!(rx > 0)) std::swap(rx, ry), rot = 90;
      SxfEllipseRec r{};
      r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
      r.cx = X(cx), r.cy = Y(cy), r.rx = rx * s, r.ry = ry * s, r.rotation = rot;
      Feature("ELLIPSE", &r);
      return;
    }
    case ConvKind::Circle:
    case ConvKind::Arc: WriteCircleLike(C, E); return;
    case ConvKind::Text: WriteText(C, E); return;
    case ConvKind::Vertex: WriteRun(C, E); return;
    case ConvKind::Insert: WriteInsert(C, E); return;
    default: return;
  }
}

// Writes one straight piece and, when asked, the shapes at its ends. In an area the line is cut
// first, so the shapes sit on the cut ends; a line wholly outside gets neither line nor shapes. On
// the base sheet the ends are scaled and shifted without a cut.
void SxfExporter::WriteLineFeature(const SxfWriteContext& C, const ConvEntity& E, double X1, double Y1, double X2,
                                   double Y2, bool WithShapes, std::uint8_t StartKind, std::uint8_t EndKind,
                                   double StartSize, double EndSize, std::uint8_t FixedSize) {
  const double s = C.scaleOn ? C.scale : 1.0;
  double x1, y1, x2, y2;
  if (E.attr.area != 0) {
    x1 = X1 + C.dx, y1 = Y1 + C.dy, x2 = X2 + C.dx, y2 = Y2 + C.dy;
    if (!ClipSegment(x1, y1, x2, y2)) return;
  } else {
    x1 = X1 * s + C.dx, y1 = Y1 * s + C.dy, x2 = X2 * s + C.dx, y2 = Y2 * s + C.dy;
  }
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  // A line shrunk to a point is not written, but its end shapes still are; the direction is then
  // 0, as atan2 gives for two zeros.
  if (!SamePoint(x1, y1, x2, y2)) {
    SxfLineRec r{};
    r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
    Feature("LINE", &r);
  }
  if (!WithShapes) return;
  // Points from start to end. The start shape gets the opposite direction, so that both shapes
  // look away from the line. Their sizes follow the context's scale unless FixedSize is set.
  const double dir = std::atan2(y2 - y1, x2 - x1);
  const double k = C.scaleOn && FixedSize == 0 ? C.scale : 1.0;
  if (StartKind > 0 && StartSize > 0) EndShape(x1, y1, dir - ConvPi, StartSize * k, StartKind, head);
  if (EndKind > 0 && EndSize > 0) EndShape(x2, y2, dir, EndSize * k, EndKind, head);
}

// Draws the mark for one end in the colours and widths of its element; Dir points away from the
// element. A kind outside 1 to 13 draws nothing. No clipping happens here, so callers decide
// beforehand whether the end is visible.
void SxfExporter::EndShape(double X, double Y, double Dir, double S, std::uint8_t Kind, const std::int32_t (&H)[4]) {
  auto polyline = [&](const std::vector<ConvPoint>& P) {
    SxfPolylineRec r{};
    r.layer = H[0], r.color = H[1], r.lineType = H[2], r.lineWidth = H[3];
    r.number = static_cast<std::int32_t>(P.size());
    for (const ConvPoint& p : P) r.x.push_back(p.x), r.y.push_back(p.y);
    Feature("POLYLINE", &r);
  };
  const ConvPoint p{X, Y};
  if ((Kind >= 1 && Kind <= 3) || (Kind >= 11 && Kind <= 13)) {
    const double c = Kind <= 3 ? -1 : 1;
    // Builds an open wedge with its tip on the end point. With Dir 0, S 6 and the end at (0,0),
    // kinds 1 to 3 run (-6,-1), (0,0), (-6,1); kinds 11 to 13 lie on the other side, at x = 6.
    const ConvPoint a = PolarPoint(X, Y, Dir, c * S);
    polyline({PolarPoint(a.x, a.y, Dir - DegToRad(90), S / 6), p, PolarPoint(a.x, a.y, Dir + DegToRad(90), S / 6)});
  } else if (Kind == 4 || Kind == 5) {
    SxfCircleRec r{};
    r.layer = H[0], r.color = H[1], r.lineType = H[2], r.lineWidth = H[3];
    r.cx = X, r.cy = Y, r.radius = S * 0.5;
    Feature("CIRCLE", &r);
  } else if (Kind >= 6 && Kind <= 9) {
    // Half the diagonal of a square with side S, the distance of its corners from the end point.
    // Kinds 6 and 7 put a corner in the direction of the line; kinds 8 and 9 turn by 45 degrees,
    // so that a side faces it. The first corner is repeated to close the polyline.
    const double m = std::sqrt(2.0) * S * 0.5;
    const double phi = Kind <= 7 ? Dir : Dir - ConvPi / 4;
    const double sign = Kind <= 7 ? -1 : 1;
    std::vector<ConvPoint> pts;
    for (int i = 1; i <= 4; ++i) pts.push_back(PolarPoint(X, Y, phi + sign * i * ConvPi / 2, m));
    pts.push_back(pts[0]);
    polyline(pts);
  } else if (Kind == 10) {
    const ConvPoint a = PolarPoint(X, Y, Dir + DegToRad(45), -S * 0.5);
    const ConvPoint b = PolarPoint(X, Y, Dir + DegToRad(45), S * 0.5);
    if (SamePoint(a.x, a.y, b.x, b.y)) return;
    SxfLineRec r{};
    r.layer = H[0], r.color = H[1], r.lineType = H[2], r.lineWidth = H[3];
    r.x1 = a.x, r.y1 = a.y, r.x2 = b.x, r.y2 = b.y;
    Feature("LINE", &r);
  }
}

// A filled circle yields a fill instead of an outline feature; everything else becomes one of four
// features, by whether it is circular and whether it is a full turn. The area test lets the
// element through whole or not at all. End marks are added afterwards in either case.
void SxfExporter::WriteCircleLike(const SxfWriteContext& C, const ConvEntity& E) {
  const ConvCircleGeo& g = E.geo.circle;
  const double s = C.scaleOn ? C.scale : 1.0;
  if (E.attr.area != 0 &&
      !ArcBoxTest(g.cx + C.dx, g.cy + C.dy, g.radius, g.rotation + g.startAngle, g.rotation + g.startAngle,
                  g.rotation + g.endAngle, clip[0], clip[1], clip[2], clip[3]))
    return;
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  const double cx = g.cx * s + C.dx, cy = g.cy * s + C.dy, r = g.radius * s;
  const bool circular = g.ratio == 0 || g.ratio == 1;
  const double ry = circular ? r : g.ratio * r;
  if (E.kind == ConvKind::Circle && E.attr.filled != 0) {
    // The curve must have been written by the boundary pass, which applies the same filter and
    // area test. Without one there is nothing to bound the fill, and the fill is left out.
    const std::int32_t curve = TakeBoundaryCurveId(E.id);
    if (curve > 0) WriteFill(E, curve, head, cx, cy, HatchSpacing * s);
  } else {
    const bool full = AngleNearlyEqual(g.startAngle, g.endAngle, ConvTol);
    if (circular && full) {
      SxfCircleRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.radius = r;
      Feature("CIRCLE", &f);
    } else if (circular) {
      SxfArcRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.radius = r, f.direction = 0;
      // A circular arc has no rotation field, so the rotation goes into both angles: rotation 90
      // with 300 to 30 becomes 30 to 120. The elliptical arc below keeps the rotation apart,
      // because its angles count from its own axis.
      f.startAngle = Reduced(RadToDeg(g.rotation + g.startAngle));
      f.endAngle = Reduced(RadToDeg(g.rotation + g.endAngle));
      Feature("ARC", &f);
    } else if (full) {
      SxfEllipseRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.rx = r, f.ry = ry, f.rotation = Reduced(RadToDeg(g.rotation));
      Feature("ELLIPSE", &f);
    } else {
      SxfEllipseArcRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.rx = r, f.ry = ry, f.direction = 0;
      f.rotation = Reduced(RadToDeg(g.rotation));
      f.startAngle = Reduced(RadToDeg(g.startAngle));
      f.endAngle = Reduced(RadToDeg(g.endAngle));
      Feature("ELLIPSE_ARC", &f);
    }
  }
  if (g.startMark == 0 && g.endMark == 0) return;
  // The arc's ends and the directions pointing away from it there.
  const double k = C.scaleOn && g.endFlag == 0 ? C.scale : 1.0;
  for (int side = 0; side < 2; ++side) {
    const std::uint8_t kind = side == 0 ? g.startMark : g.endMark;
    const double size = side == 0 ? g.startMarkSize : g.endMarkSize;
    if (kind == 0 || !(size > 0)) continue;
    const double t = side == 0 ? g.startAngle : g.endAngle;
    // The end on the unrotated ellipse, with its derivative as the direction of travel, both then
    // turned by the rotation. At the start the direction is reversed: for a circle starting at
    // angle 0 the travel is 90 degrees, so the mark looks towards 270.
    const ConvPoint local{r * std::cos(t), ry * std::sin(t)};
    const ConvPoint p = ConvRotateVector(local.x, local.y, g.rotation);
    const ConvPoint d = ConvRotateVector(-r * std::sin(t), ry * std::cos(t), g.rotation);
    const double px = cx + p.x, py = cy + p.y;
    // The marks are checked against the bounding box of the outline, each by itself, so an arc
    // partly outside keeps the mark of its inner end.
    if (E.attr.area != 0 && !(px >= clip[0] && px <= clip[2] && py >= clip[1] && py <= clip[3])) continue;
    const double dir = std::atan2(d.y, d.x) + (side == 0 ? ConvPi : 0);
    EndShape(px, py, dir, size * k, kind, head);
  }
}

// Writes one TEXT feature per line of the string. In an area the anchor point alone decides for
// all lines, and no line is cut at the frame.
void SxfExporter::WriteText(const SxfWriteContext& C, const ConvEntity& E) {
  const ConvTextGeo& g = E.geo.text;
  if (E.attr.area != 0 && !PointInside(g.x + C.dx, g.y + C.dy)) return;
  const double s = C.scaleOn ? C.scale : 1.0;
  std::int32_t textId = g.textId, fontId = g.fontId;
  std::vector<std::string> lines;
  SplitTextLines(GetPoolString(D.pool, textId), lines);
  if (lines.empty()) return;
  const std::string font = SxfFieldText(GetPoolString(D.pool, fontId));
  // A leading @ in a font name marks the variant for vertical writing; it switches the direction,
  // the angle and the fallback font.
  const bool vertical = !font.empty() && font[0] == '@';
  // Font codes are positions in the fonts table counted from 1. A font that is not in the table
  // falls back to code 1, or to 2 for vertical writing.
  std::int32_t fontCode = vertical ? 2 : 1;
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == font) fontCode = static_cast<std::int32_t>(i) + 1;
  const double pitch = (g.byte170 != 0 ? D.textStyles[g.byte170].size41 : g.height) * s;
  const std::int32_t direction = vertical ? 2 : 1;
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  for (std::int32_t i = 0; i < n; ++i) {
    double dist, angle;
    // The base type chooses how the lines stack across the text direction. With three lines and a
    // pitch of 10, types 2, 5 and 8 give -10, 0, 10 around the anchor; 3, 6 and 9 give 20, 10, 0
    // upwards, so the last line sits on the anchor; the others give 0, 10, 20 downwards.
    const std::uint8_t a = g.baseType;
    if (a == 2 || a == 5 || a == 8)
      dist = i * pitch - (n - 1) * pitch * 0.5, angle = g.angle - ConvPi / 2;
    else if (a == 3 || a == 6 || a == 9)
      dist = (n - 1 - i) * pitch, angle = g.angle + ConvPi / 2;
    else
      dist = i * pitch, angle = g.angle - ConvPi / 2;
    const ConvPoint p = PolarPoint(g.x * s + C.dx, g.y * s + C.dy, angle, dist);
    SxfTextRec r{};
    r.layer = LayerCode(E);
    r.color = E.attr.filled >= 1 && E.attr.filled <= 23 ? FillColourCode(E) : LineColourCode(E);
    r.t.font = fontCode;
    SxfPutText(r.t.text, lines[static_cast<std::size_t>(i)]);
    r.t.x = p.x, r.t.y = p.y;
    // A text is never 0 high: without a height of its own it takes its style's, else 2.5.
    double height = g.height;
    if (!(height > 0) && g.byte170 != 0) height = D.textStyles[g.byte170].size41;
    if (!(height > 0)) height = 2.5;
    r.t.height = height * s, r.t.width = g.charWidth * s, r.t.spacing = g.spacing * s;
    // Vertical text is measured from another zero: a native angle of 270 degrees is written as 0,
    // and a native 0 as 90.
    r.t.angle = Reduced(vertical ? RadToDeg(g.angle) - 270 : RadToDeg(g.angle));
    r.t.slant = E.attr.styleBytes[0] != 0 ? 15.0 : 0.0;
    r.t.direction = direction;
    r.t.basePoint = NativeTextBaseToSxf(g.baseType, direction);
    Feature("TEXT", &r);
  }
}

// ---- polyline and curve runs ----------------------------------------------------------

void SxfExporter::Accumulate(const ConvEntity& E) {
  // Appends one vertex to the run. Flag 1 starts it, 0 continues it, 2 ends it open, 3 ends it
  // with an added segment back to the start, 4 ends it closed as it stands. The ctl lists hold
  // point, out handle, in handle, point and so on: three vertices give 2 + 3 + 2 = 7 entries.
  const ConvVertexGeo& v = E.geo.vertex;
  // The run stays straight as long as each handle that takes part lies on its vertex. The first
  // vertex has no incoming handle to test and the last no outgoing one.
  const bool outOnP = SamePoint(v.outX, v.outY, v.x, v.y), inOnP = SamePoint(v.inX, v.inY, v.x, v.y);
  // A run starts at its first vertex, or afresh at a vertex of another element than the
  // run gathered so far (its first vertex missing): never on what an earlier run left.
  const bool fresh = v.vertexFlag == 1 || ptX.empty() || E.id != runId;
  if (fresh) {
    runId = E.id;
    ctlX = {v.x, v.outX}, ctlY = {v.y, v.outY};
    ptX = {v.x}, ptY = {v.y};
    straight = outOnP;
    closedFlag = 0;
    if (v.vertexFlag == 0 || v.vertexFlag == 1) return;
    // A lone last vertex: a run of one point, which nothing writes.
    ctlX.resize(1), ctlY.resize(1);
    // Marked straight so that the writers take the polyline path, where fewer than two points end
    // the matter.
    straight = true;
    closedFlag = v.vertexFlag == 3 || v.vertexFlag == 4 ? 1 : 0;
    return;
  }
  if (v.vertexFlag == 0) {
    ctlX.insert(ctlX.end(), {v.inX, v.x, v.outX}), ctlY.insert(ctlY.end(), {v.inY, v.y, v.outY});
    ptX.push_back(v.x), ptY.push_back(v.y);
    if (!(outOnP && inOnP)) straight = false;
    return;
  }
  ctlX.insert(ctlX.end(), {v.inX, v.x}), ctlY.insert(ctlY.end(), {v.inY, v.y});
  ptX.push_back(v.x), ptY.push_back(v.y);
  if (!inOnP) straight = false;
  // The closing segment needs two handles and an end point, and all three are the first vertex.
  // Seven control entries become ten, which keeps the count at three per segment plus one.
  if (v.vertexFlag == 3 && !ctlX.empty()) {
    const double x0 = ctlX[0], y0 = ctlY[0];
    for (int k = 0; k < 3; ++k) ctlX.push_back(x0), ctlY.push_back(y0);
    ptX.push_back(ptX[0]), ptY.push_back(ptY[0]);
  }
  closedFlag = v.vertexFlag == 3 || v.vertexFlag == 4 ? 1 : 0;
}

ConvRunFrame SxfExporter::GatheredFrame(const SxfWriteContext& C, std::uint8_t LastFlag) const {
  const double s = C.scaleOn ? C.scale : 1.0;
  // The vertices themselves: a run closed by a segment back to its first vertex has
  // that vertex once more at its end.
  std::size_t n = ptX.size();
  // Four corners closed by flag 3 were gathered as five points, and the frame is built from four.
  // It uses the scaled and shifted coordinates, the same in which the fill and its curve are
  // written.
  if (LastFlag == 3 && n > 1) --n;
  std::vector<ConvPoint> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = {ptX[i] * s + C.dx, ptY[i] * s + C.dy};
  return RunFrameOf(points);
}

namespace {
// Compacts both lists in place, comparing each point with the last one kept. Only neighbours are
// compared, so the closing point of a run stays although it equals the first. Both lists must have
// the same length.
void DropRepeats(std::vector<double>& X, std::vector<double>& Y) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    if (keep > 0 && SamePoint(X[keep - 1], Y[keep - 1], X[i], Y[i])) continue;
    X[keep] = X[i], Y[keep] = Y[i], ++keep;
  }
  X.resize(keep), Y.resize(keep);
}
}  // namespace

// The gathered run is consumed by the last vertex that writes it.
struct SxfExporter::RunConsumed {
  SxfExporter& x;
  // Runs on every way out of the writer, a thrown stop included. With ptX empty, the next vertex
  // starts a new run even if it has the same element id, as when a block is placed again.
  ~RunConsumed() { x.ptX.clear(), x.ptY.clear(), x.ctlX.clear(), x.ctlY.clear(); }
};

// Gathers until the last vertex arrives and then writes the whole run with that vertex's
// attributes. Straight runs become a polyline, or single lines where the frame cuts them; curved
// runs become a spline; closed filled runs become a fill on their boundary curve.
void SxfExporter::WriteRun(const SxfWriteContext& C, const ConvEntity& E) {
  Accumulate(E);
  if (E.geo.vertex.vertexFlag < 2) return;
  const RunConsumed consumed{*this};
  const double s = C.scaleOn ? C.scale : 1.0;
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  ConvRunFrame frame;
  std::vector<const ConvHatch*> kept;
  if (closedFlag == 1 && hatchIndex.Has(E.attr.int1)) {
    frame = GatheredFrame(C, E.geo.vertex.vertexFlag);
    kept = hatchIndex.Take(E.attr.int1, E.attr.filled, frame);
  }
  const bool outside = !kept.empty() && kept[0]->byte150 == ConvHatchExternal;
  const bool fill = closedFlag == 1 && (E.attr.filled != 0 || outside);
  // A last vertex let through for an outside hatch that it no longer bounds.
  if (!fill && !WrittenAsIs(E)) return;
  auto writeFill = [&] {
    const std::int32_t curve = TakeBoundaryCurveId(E.id);
    // No curve means that the boundary pass left this run out; the fill is then skipped without an
    // error.
    if (curve > 0 && !ptX.empty())
      WriteFill(E, curve, head, ptX[0] * s + C.dx, ptY[0] * s + C.dy, HatchSpacing * s, &frame, kept);
  };
  if (straight) {
    std::vector<double> xs = ptX, ys = ptY;
    DropRepeats(xs, ys);
    // BoundaryRun makes a curve for a straight run exactly when this scan ends as Inside, so the
    // two tests have to change together. Without an area the run counts as Inside from the start.
    enum { Outside, Inside, Crossing } state = E.attr.area == 0 ? Inside : Outside;
    if (E.attr.area != 0)
      for (std::size_t i = 0; i < xs.size(); ++i) {
        const bool in = PointInside(xs[i] + C.dx, ys[i] + C.dy);
        if (in && state == Outside) state = Inside;
        if (!in && state == Inside) {
          state = Crossing;
          break;
        }
      }
    if (xs.size() < 2) return;
    if (state == Inside) {
      if (fill) return writeFill();
      SxfPolylineRec r{};
      r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
      r.number = static_cast<std::int32_t>(xs.size());
      for (std::size_t i = 0; i < xs.size(); ++i) r.x.push_back(xs[i] * s + C.dx), r.y.push_back(ys[i] * s + C.dy);
      Feature("POLYLINE", &r);
    } else if (state == Crossing) {
      for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        double x1 = xs[i] + C.dx, y1 = ys[i] + C.dy, x2 = xs[i + 1] + C.dx, y2 = ys[i + 1] + C.dy;
        if (!ClipSegment(x1, y1, x2, y2)) continue;
        if (C.scaleOn) x1 *= s, y1 *= s, x2 *= s, y2 *= s;
        if (SamePoint(x1, y1, x2, y2)) continue;
        SxfLineRec r{};
        r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
        r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
        Feature("LINE", &r);
      }
    }
    return;
  }
  // One control entry inside the outline is enough, and the curve is then written whole.
  // BoundaryRun makes the same test, so a fill that gets here has its curve.
  if (E.attr.area != 0) {
    bool any = false;
    for (std::size_t i = 0; i < ctlX.size() && !any; ++i) any = PointInside(ctlX[i] + C.dx, ctlY[i] + C.dy);
    if (!any) return;
  }
  if (fill) return writeFill();
  SxfSplineRec r{};
  r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
  r.closed = closedFlag;
  r.number = static_cast<std::int32_t>(ctlX.size());
  for (std::size_t i = 0; i < ctlX.size(); ++i) r.x.push_back(ctlX[i] * s + C.dx), r.y.push_back(ctlY[i] * s + C.dy);
  Feature("SPLINE", &r);
}

// ---- boundary pass --------------------------------------------------------------------

void SxfExporter::WriteBoundary(const SxfWriteContext& C, ConvEntity E) {
  if (!PassesFilter(E)) return;
  if (E.kind == ConvKind::Insert) return WriteInsert(C, E);
  if (E.kind == ConvKind::Vertex) return BoundaryRun(C, E);
  if (E.kind != ConvKind::Circle || E.attr.filled == 0) return;
  const ConvCircleGeo& g = E.geo.circle;
  if (E.attr.area != 0 &&
      !ArcBoxTest(g.cx + C.dx, g.cy + C.dy, g.radius, g.rotation + g.startAngle, g.rotation + g.startAngle,
                  g.rotation + g.endAngle, clip[0], clip[1], clip[2], clip[3]))
    return;
  const double s = C.scaleOn ? C.scale : 1.0;
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  SxfCurveRec curve{head[1], head[2], head[3], 1};
  // The element passed the filter because of its fill while its line type is switched off. The
  // curve must exist to bound the fill, but it is marked not visible.
  if ((E.attr.lineType == 0 && !O.hidden) || (E.attr.lineType == 99 && !O.auxiliary)) curve.visible = 0;
  const std::int32_t id = Assembly(SxfAssemblyCurve, &curve);
  // Pairs the curve with its element so that the feature pass can find it. Copies of a block
  // element placed several times share one element id, so the list can hold several entries for
  // it, in the order of writing.
  curves.emplace_back(id, E.id);
  const double cx = g.cx * s + C.dx, cy = g.cy * s + C.dy, r = g.radius * s;
  // The closed outline is made of two halves, 0 to 180 and 180 to 0, whatever start and end angles
  // the element itself has.
  for (int half = 0; half < 2; ++half) {
    if (g.ratio == 0 || g.ratio == 1) {
      SxfArcRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.radius = r, f.direction = 0;
      f.startAngle = half == 0 ? 0 : 180, f.endAngle = half == 0 ? 180 : 0;
      Feature("ARC", &f);
    } else {
      SxfEllipseArcRec f{};
      f.layer = head[0], f.color = head[1], f.lineType = head[2], f.lineWidth = head[3];
      f.cx = cx, f.cy = cy, f.rx = r, f.ry = g.ratio * r, f.direction = 0;
      f.rotation = RadToDeg(g.rotation);
      f.startAngle = half == 0 ? 0 : 180, f.endAngle = half == 0 ? 180 : 0;
      Feature("ELLIPSE_ARC", &f);
    }
  }
}

// An open end returns before gathering, as it can bound nothing; what was gathered before it is
// dropped when the next run starts. Every test that can reject the run comes before Assembly, so
// no curve is left without its line.
void SxfExporter::BoundaryRun(const SxfWriteContext& C, const ConvEntity& E) {
  const std::uint8_t flag = E.geo.vertex.vertexFlag;
  if (flag == 2) return;
  Accumulate(E);
  if (flag != 3 && flag != 4) return;
  const RunConsumed consumed{*this};
  if (E.attr.filled == 0) {
    // An outside hatch's boundary is written although the run has no fill of its own.
    if (!hatchIndex.HasOutside(E.attr.int1)) return;
    const std::vector<const ConvHatch*> kept = hatchIndex.Take(E.attr.int1, 0, GatheredFrame(C, flag));
    if (kept.empty() || kept[0]->byte150 != ConvHatchExternal) return;
  }
  const double s = C.scaleOn ? C.scale : 1.0;
  const std::int32_t head[4] = {LayerCode(E), LineColourCode(E), LineTypeCodeOf(E), WidthCode(E)};
  SxfCurveRec curve{head[1], head[2], head[3], 1};
  if ((E.attr.lineType == 0 && !O.hidden) || (E.attr.lineType == 99 && !O.auxiliary)) curve.visible = 0;
  if (!straight) {
    if (E.attr.area != 0) {
      bool any = false;
      for (std::size_t i = 0; i < ctlX.size() && !any; ++i) any = PointInside(ctlX[i] + C.dx, ctlY[i] + C.dy);
      if (!any) return;
    }
    SxfSplineRec r{};
    r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
    r.closed = 1;
    r.number = static_cast<std::int32_t>(ctlX.size());
    for (std::size_t i = 0; i < ctlX.size(); ++i)
      r.x.push_back(ctlX[i] * s + C.dx), r.y.push_back(ctlY[i] * s + C.dy);
    const std::int32_t id = Assembly(SxfAssemblyCurve, &curve);
    curves.emplace_back(id, E.id);
    Feature("SPLINE", &r);
    return;
  }
  std::vector<double> xs = ptX, ys = ptY;
  DropRepeats(xs, ys);
  // The feature pass writes no fill for fewer than two points: no curve either.
  if (xs.size() < 2) return;
  if (E.attr.area != 0) {
    bool inside = false;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const bool in = PointInside(xs[i] + C.dx, ys[i] + C.dy);
      if (in) inside = true;
      if (!in && inside) return;
    }
    if (!inside) return;
  }
  SxfPolylineRec r{};
  r.layer = head[0], r.color = head[1], r.lineType = head[2], r.lineWidth = head[3];
  r.number = static_cast<std::int32_t>(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) r.x.push_back(xs[i] * s + C.dx), r.y.push_back(ys[i] * s + C.dy);
  const std::int32_t id = Assembly(SxfAssemblyCurve, &curve);
  curves.emplace_back(id, E.id);
  Feature("POLYLINE", &r);
}

// ---- block inserts --------------------------------------------------------------------

namespace {

// The element's by-insert attributes from the insert.
void InheritInsertAttributes(const ConvDrawing& D, const ConvEntity& I, ConvEntity& E) {
  // Mode 3 means taken from the insert. If the insert itself refers to its pen or layer, the value
  // is looked up now and stored with mode 0, because the copy keeps its own pen and layer and
  // would later resolve to those. The area comes from the insert in every case.
  E.attr.area = I.attr.area;
  if (E.attr.widthMode == 3) {
    E.attr.lineWidth = I.attr.lineWidth, E.attr.widthMode = I.attr.widthMode;
    if (I.attr.widthMode == 1) E.attr.widthMode = 0, E.attr.lineWidth = D.pens[I.attr.pen].width;
    if (I.attr.widthMode == 2) E.attr.widthMode = 0, E.attr.lineWidth = D.layers[I.attr.layer].width;
  }
  struct TColour {
    std::int32_t ConvAttr::*value;
    std::uint8_t ConvAttr::*mode;
  };
  for (const TColour c : {TColour{&ConvAttr::lineColor, &ConvAttr::lineColorMode},
                          TColour{&ConvAttr::fillColor, &ConvAttr::fillColorMode},
                          TColour{&ConvAttr::color3, &ConvAttr::color3Mode}}) {
    if (E.attr.*c.mode != 3) continue;
    E.attr.*c.value = I.attr.*c.value, E.attr.*c.mode = I.attr.*c.mode;
    if (I.attr.*c.mode == 1) E.attr.*c.mode = 0, E.attr.*c.value = D.pens[I.attr.pen].color;
    if (I.attr.*c.mode == 2) E.attr.*c.mode = 0, E.attr.*c.value = D.layers[I.attr.layer].color;
  }
  // Line type 253 is the by-insert mark; there is no separate mode for it.
  if (E.attr.lineType == 253) E.attr.lineType = I.attr.lineType;
}

}  // namespace

// Places a block either as symbol references or by copying its contents. In expansion, each copy
// goes back through WriteBoundary or WriteElement, depending on the pass, so nested inserts return
// here one level deeper.
void SxfExporter::WriteInsert(const SxfWriteContext& C, const ConvEntity& E) {
  const ConvInsertGeo& g = E.geo.insert;
  std::size_t block = D.blocks.size();
  for (std::size_t b = 0; b < D.blocks.size() && block == D.blocks.size(); ++b)
    if (D.blocks[b].id == g.blockRef) block = b;
  // An insert whose block is not in the drawing is skipped without an error.
  if (block == D.blocks.size()) return;
  const double sx = g.scaleX == 0 ? 1.0 : g.scaleX, sy = g.scaleY == 0 ? 1.0 : g.scaleY;
  const double rotation = E.box.angle;
  // Computed in 64 bits, because the product of two 32-bit counts can exceed 32 bits. A count of 0
  // or below gives no cells, matching the loops, which then do not run.
  const std::int64_t cells = std::int64_t(std::max(0, g.count1)) * std::max(0, g.count2);
  // Needs positive scales on both axes; a mirrored insert is expanded instead, as are inserts
  // nested in an expanded block.
  if (C.allowSymbols && sx > 0 && sy > 0) {
    // Placed as a symbol: its curves are those of the block's own symbol.
    if (C.boundaryPass) return;
    const double k = C.scaleOn ? C.scale : 1.0;
    SxfLocateRec r{};
    r.layer = LayerCode(E);
    SxfPutText(r.name, names[block]);
    r.angle = Reduced(RadToDeg(rotation));
    r.scaleX = sx * k, r.scaleY = sy * k;
    CountWork(0);
    // Stops an oversized grid before its first placement. With a limit of 4000000 and 3999000
    // used, a 50 by 50 grid needs 2500 where 1000 remain, so CountWork is certain to throw.
    if (cells > O.workLimit - work) CountWork(cells);
    for (std::int32_t i = 1; i <= g.count1; ++i)
      for (std::int32_t j = 1; j <= g.count2; ++j) {
        const ConvPoint p = GridPoint(0, 0, rotation, g.pitch1 * k, g.pitch2 * k, g.x * k, g.y * k, i, j);
        r.x = p.x + C.dx, r.y = p.y + C.dy;
        Feature("SFIG_LOCATE", &r);
      }
    return;
  }
  // A block already being expanded on this chain would expand forever.
  const std::int32_t id = D.blocks[block].id;
  if (std::find(chain.begin(), chain.end(), id) != chain.end())
    throw SxfExportStop{SxfExportErrCycle, "SXFファイルに出力できません",
                        "ブロック「" + D.blocks[block].name.Str() + "」が自分自身を含んでいます"};
  if (cells > O.workLimit - work) CountWork(cells);
  // The outermost insert remembers the sheet offset, because nested contexts carry 0 and the
  // offset must be added once, to the finished elements.
  if (C.depth == 0) {
    frames.clear();
    expansionDx = C.dx, expansionDy = C.dy;
  }
  chain.push_back(id);
  const double bx = D.blocks[block].baseX, by = D.blocks[block].baseY;
  for (std::int32_t i = 1; i <= g.count1; ++i)
    for (std::int32_t j = 1; j <= g.count2; ++j) {
      // The cell's origin in the coordinates of the surrounding drawing or block, without the
      // context's scale and offset; those are applied when the copied element is written.
      const ConvPoint o = GridPoint(-bx, -by, rotation, g.pitch1, g.pitch2, g.x, g.y, i, j);
      bool matched = false;
      for (std::int32_t n = 1; n <= D.blockContents.count; ++n) {
        const ConvEntity& src = D.blockContents[n];
        if (src.blockId != id) {
          // The contents of one block must stand together in blockContents: the search ends at the
          // first foreign element after a match, and anything of this block further on would not
          // be placed.
          if (matched) break;
          continue;
        }
        matched = true;
        // Counts the copy itself, in addition to the features it writes, so blocks full of
        // filtered elements or empty nesting also use up the limit.
        CountWork(1);
        ConvEntity copy = src;
        InheritInsertAttributes(D, E, copy);
        SxfWriteContext inner = C;
        if (copy.kind == ConvKind::Insert) {
          // Cuts off frames left by an earlier nested insert, so that this insert's frame lands at
          // the index equal to its depth. The nested insert stays in its block's own coordinates,
          // and its elements pick up this frame later. A symbol could not take part in that, hence
          // allowSymbols is off.
          frames.resize(static_cast<std::size_t>(C.depth));
          frames.push_back({rotation, o.x, o.y, bx, by, sx, sy});
          inner.allowSymbols = false;
          inner.dx = inner.dy = 0;
          inner.depth = C.depth + 1;
          if (C.boundaryPass)
            WriteBoundary(inner, copy);
          else
            WriteElement(inner, copy);
          continue;
        }
        InsertTransform(copy, rotation, 0, o.x, o.y, bx, by, sx, sy, true);
        // Works from the inside out: at depth 2 the element is placed by its own insert first,
        // then by frames[1], then by frames[0]. Rotations and unequal scales do not commute, so
        // the order matters.
        for (std::int32_t f = C.depth - 1; f >= 0; --f) {
          const SxfInsertFrame& t = frames[static_cast<std::size_t>(f)];
          InsertTransform(copy, t.rotation, 0, t.cellX, t.cellY, t.baseX, t.baseY, t.scaleX, t.scaleY, true);
        }
        inner.dx = expansionDx, inner.dy = expansionDy;
        if (C.boundaryPass)
          WriteBoundary(inner, copy);
        else
          WriteElement(inner, copy);
      }
    }
  // The chain holds just the blocks open at this moment, so the same block may be placed again
  // side by side; only nesting within itself is a cycle.
  chain.pop_back();
  if (C.depth == 0) frames.clear();
}

}  // namespace sxfconv
