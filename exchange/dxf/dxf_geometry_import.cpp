// POINT, LINE, CIRCLE, ARC, ELLIPSE, SPLINE, MLINE, TRACE, SOLID and 3DFACE of the entity pass.
#include <cmath>
#include <utility>

#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/spline.h"
#include "model/text/mtext.h"

namespace {

// Factor from degrees to radians for the ARC angles of groups 50 and 51: 90 becomes about 1.5708.
constexpr double cDegToRad = static_cast<double>(PiExt / 180);

// Zero within LibEpsilon, so a tiny radius, ratio or offset left by rounding counts as zero too.
bool IsZero(double V) { return IsEqualTol(V, 0, LibEpsilon); }

// The attribute template with the defaults of a new record, for kinds that build
// their records from scratch.
TCadAttr FreshAttr(const TDxfReader& R) {
  // The kind Line only serves to have the record filled in: just its attributes leave this
  // function.
  TCadRec rec;
  NewDxfEntityRec(R, rec, CadKind::Line);
  return rec.Attr;
}

// An entity drawn in a plane seen from below (extrusion (0, 0, -1)) lies mirrored in x
// about the drawing's origin line: the records of its commit are reflected there.
void MirrorOutput(TDxfReader& R, std::int32_t From) {
  // From is OutCount + 1 as taken before the entity's first output, and the range includes both
  // ends: with 7 records before and four lines added, records 8 to 11 are reflected. A commit that
  // took From too late would leave its first records unmirrored.
  if (!R.Mirrored) return;
  for (std::int32_t i = From; i <= R.OutCount; ++i)
    TransformRec(R.OutRec(i), false, false, 0, R.Target->OffsetX, 0, 0, 0, -1, 1);
}

// A vertex record of a run in the output.
void OutputVertex(TDxfReader& R, const TCadAttr& Attr, std::uint32_t Id, std::uint8_t Flag, const TPoint2D& P,
                  const TPoint2D& In, const TPoint2D& Out) {
  // The builder puts the vertex in a local array, whose first element is number 1. In and Out are
  // the curve handles before and after P; equal to P they make straight sides.
  TAry_CadRec one;
  std::uint32_t id = Id;
  AddCurveVertexRec(false, id, Flag, P.X, P.Y, In.X, In.Y, Out.X, Out.Y, Attr, one, R.Areas);
  R.Output(one[1]);
}

// An x group opens a new point with y 0 and the y group after it completes the last point through
// SetLastY. A y group that comes before any x is ignored, and a point whose y never comes keeps 0.
void AppendX(TAry_Point2D& Points, double X) { Points.push_back(TPoint2D{X, 0}); }
void SetLastY(TAry_Point2D& Points, double Y) {
  if (!Points.empty()) Points.back().Y = Y;
}

// --- POINT, LINE, CIRCLE, ARC ---

bool SimpleGroup(TDxfReader& R, const _Group& G) {
  // Most groups of these entities are none of theirs (handles, subclass markers, the
  // third coordinates): those are settled before the work record is looked up.
  switch (G.Code) {
    case 10: case 20: case 11: case 21: case 40: case 50: case 51: break;
    default: return false;
  }
  // One group code has three targets here: groups 10 and 20 fill X and Y of a point, X1 and Y1 of
  // a line, and the centre of a circle or arc. A false return tells the caller the group was not
  // taken, as with a radius on a line or an angle on a circle.
  TCadRec& w = R.Work();
  const bool point = R.Keyword == DxfKeyword::Point, line = R.Keyword == DxfKeyword::Line;
  switch (G.Code) {
    case 10:
      (point ? w.X : line ? w.X1 : w.CX) = R.CvX(G.RealValue);
      return true;
    case 20:
      (point ? w.Y : line ? w.Y1 : w.CY) = R.CvY(G.RealValue);
      return true;
    case 11:
      if (line) w.X2 = R.CvX(G.RealValue);
      return line;
    case 21:
      if (line) w.Y2 = R.CvY(G.RealValue);
      return line;
    case 40:
      if (point || line) return false;
      w.R = R.CvLen(G.RealValue);
      return true;
    case 50:
    case 51:
      if (R.Keyword != DxfKeyword::Arc) return false;
      (G.Code == 50 ? w.SA : w.EA) = G.RealValue * cDegToRad;
      return true;
    default:
      return false;
  }
}

void CommitSimple(TDxfReader& R) {
  const TCadRec& work = R.Work();
  const bool curve = work.Kind == CadKind::Circle || work.Kind == CadKind::Arc;
  // Circles without a radius are dropped before NewEntityId, so they use up no entity number.
  if (curve && IsZero(work.R)) return;
  // The work record is output as it stands and finished in place, one copy fewer for
  // the commonest entities.
  const std::uint32_t id = R.NewEntityId();
  const std::int32_t from = R.OutCount + 1;
  // rec refers to the record in the output, so the handle and the line width are set there and the
  // work record keeps its own values.
  TCadRec& rec = R.Output(work);
  rec.Handle = id;
  ResolveDxfLineWidth(R, rec.Attr);
  // Points and lines are given in world coordinates whatever their extrusion.
  if (curve) MirrorOutput(R, from);
}

// --- ELLIPSE ---

bool EllipseGroup(TDxfReader& R, const _Group& G) {
  TDxfEllipseState& e = R.Ellipse;
  switch (G.Code) {
    case 10: e.Centre.X = R.CvX(G.RealValue); return true;
    case 20: e.Centre.Y = R.CvY(G.RealValue); return true;
    // The major axis is a vector from the centre, not a position, so it is only scaled, whereas
    // the centre goes through the coordinate conversion.
    case 11: e.Major.X = G.RealValue / R.Scale; return true;
    case 21: e.Major.Y = G.RealValue / R.Scale; return true;
    case 40: e.Ratio = G.RealValue; return true;
    case 41: e.StartParam = G.RealValue; return true;
    case 42: e.EndParam = G.RealValue; return true;
    default: return false;
  }
}

// An ellipse becomes an arc record with the half length of the major axis as radius, the direction
// of that axis as Slant and the ratio as FlatRatio. A major axis of (3, 4) with ratio 0.5 gives R
// = 5 and FlatRatio = 0.5.
void CommitEllipse(TDxfReader& R) {
  const TDxfEllipseState& e = R.Ellipse;
  TCadRec rec;
  NewDxfEntityRec(R, rec, CadKind::Arc);
  // EllipseGroup takes no layer, colour or line-type group, so the attributes come from the work
  // record.
  rec.Attr = R.Work().Attr;
  rec.CX = e.Centre.X;
  rec.CY = e.Centre.Y;
  rec.R = std::hypot(e.Major.X, e.Major.Y);
  // An axis of no length, or one that is infinite or not a number, ends the commit before an
  // entity number is taken.
  if (IsZero(rec.R) || !std::isfinite(rec.R)) return;
  // The mirroring below depends on this angle: with a slant of 30 degrees the flip takes the axis
  // to -30, and the turn by twice the slant brings it back to 30. The axis stays put while the
  // sweep is reversed.
  rec.Slant = static_cast<double>(GetLineAngle(0, 0, e.Major.X, e.Major.Y));
  // A ratio of zero would flatten the curve to a line, so it is read as a full circle.
  rec.FlatRatio = IsZero(e.Ratio) ? 1.0 : e.Ratio;
  // Ellipse parameters are in radians in a DXF file, so they are stored without the factor that
  // arc angles need.
  rec.SA = e.StartParam;
  rec.EA = e.EndParam;
  rec.Handle = R.NewEntityId();
  ResolveDxfLineWidth(R, rec.Attr);
  // Seen from below the sweep runs the other way: the ellipse is reflected across its
  // own major axis (the centre and the axis are world values already).
  if (R.Mirrored)
    TransformRec(rec, false, false, 2 * rec.Slant, rec.CX, rec.CY, 0, 0, 1, -1);
  R.Output(rec);
}

// --- SPLINE ---

bool SplineGroup(TDxfReader& R, const _Group& G) {
  // A spline collects its attributes in its own state, not in the work record. Knots and weights
  // (groups 40 and 41) are not taken: the curve is rebuilt from its control points alone.
  TDxfSplineState& s = R.Spline;
  switch (G.Code) {
    case 8: DxfLayerGroup(s.Attr, G); return true;
    case 6: DxfLineTypeGroup(s.Attr, G); return true;
    case 62: DxfColorGroup(s.Attr, G); return true;
    // The number of control points the file promises; CommitSpline compares it with the number
    // that arrived.
    case 73: s.DeclaredCount = G.IntValue; return true;
    case 10: AppendX(s.Points, R.CvX(G.RealValue)); return true;
    case 20: SetLastY(s.Points, R.CvY(G.RealValue)); return true;
    default: return G.Code == 420;  // a spline keeps its colour number
  }
}

void CommitSpline(TDxfReader& R) {
  const TDxfSplineState& s = R.Spline;
  const std::int32_t n = static_cast<std::int32_t>(s.Points.size());
  // A spline whose control points do not match the declared count is dropped whole, as is one with
  // fewer than three.
  if (n != s.DeclaredCount || n < 3) return;
  TAry_Point2D bez;
  if (n == 3) {
    const TPoint2D& c0 = s.Points[0];
    const TPoint2D& c1 = s.Points[1];
    const TPoint2D& c2 = s.Points[2];
    // Three points are a quadratic Bezier curve, raised here to a cubic of the same shape. Points
    // (0, 0), (3, 3), (6, 0) give the handles (2, 2) and (4, 2) between the unchanged ends.
    bez = {c0, {c0.X / 3 + 2 * c1.X / 3, c0.Y / 3 + 2 * c1.Y / 3}, {2 * c1.X / 3 + c2.X / 3, 2 * c1.Y / 3 + c2.Y / 3}, c2};
  } else {
    TAry_Double params(static_cast<std::size_t>(n));
    FillUniformParams(n, params);
    // n control points make n - 3 cubic pieces, and neighbouring pieces share an end point: 6
    // points give 3 pieces and 3 * 3 + 1 = 10 Bezier points.
    bez.resize(static_cast<std::size_t>(3 * (n - 3) + 1));
    BSplineToBezier(n - 3, s.Points, params, bez);
  }
  // This is the number of vertex records the loop below puts out: 10 Bezier points give 10 / 3 + 1
  // = 4, for the indices 0, 3, 6 and 9.
  R.CountRecords(static_cast<std::int64_t>(bez.size()) / 3 + 1);
  const std::uint32_t id = R.NewEntityId();
  TCadAttr attr = s.Attr;
  attr.Group = R.NewGroupId();
  attr.Alpha = 100;
  ResolveDxfLineWidth(R, attr);
  const std::size_t last = bez.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    // Only every third Bezier point lies on the curve. The two between are handles, passed as the
    // Out of the vertex before them and the In of the vertex after.
    if (i != 0 && i % 3 != 0 && i != last) continue;
    const std::uint8_t flag = i == 0 ? VertexFlag::First : i == last ? VertexFlag::LastOpen : VertexFlag::Middle;
    // The open ends have no outer neighbour and use their own point as that handle, which also
    // keeps the index within bez.
    OutputVertex(R, attr, id, flag, bez[i], bez[i == 0 ? 0 : i - 1], bez[i == last ? last : i + 1]);
  }
}

// --- MLINE ---

bool MLineGroup(TDxfReader& R, const _Group& G) {
  TDxfMLineState& m = R.MLine;
  switch (G.Code) {
    case 8: m.Layer = static_cast<std::uint8_t>(DxfLayerIndex(G.Text)); return true;
    case 6: m.LineType = DxfLineTypeNo(G.Text); return true;
    case 71: m.Closed = (G.IntValue & 2) != 0; return true;
    case 73:
      // More elements than a multiline style can define (16) are not worth an array.
      m.Elements = std::max(0, std::min(G.IntValue, 16));
      return true;
    case 11:
      // Group 11 opens a vertex: element counting starts again, and a miter is added with the
      // point so that Points and Miters keep the same length. MLineOffsetPoint indexes both with
      // one vertex number.
      m.Element = 0;
      AppendX(m.Points, R.CvX(G.RealValue));
      m.Miters.push_back(TPoint2D{0, 0});
      return true;
    case 21: SetLastY(m.Points, R.CvY(G.RealValue)); return true;
    case 13: if (!m.Miters.empty()) m.Miters.back().X = G.RealValue / R.Scale; return true;
    case 23: if (!m.Miters.empty()) m.Miters.back().Y = G.RealValue / R.Scale; return true;
    // Group 74 opens the next element of the current vertex, so Element is 1 for the first and the
    // groups 41 after it belong to that element.
    case 74: ++m.Element; return true;
    case 41: {
      // A zero is skipped because unset offsets are zero anyway, and skipping it keeps a value
      // already stored for this element. The range check on Element protects the index below.
      if (m.Element < 1 || m.Element > m.Elements || IsZero(G.RealValue) || m.Points.empty()) return true;
      if (m.Offsets.size() < static_cast<std::size_t>(m.Elements)) m.Offsets.resize(static_cast<std::size_t>(m.Elements));
      TAry_Double& off = m.Offsets[static_cast<std::size_t>(m.Element - 1)];
      // The row grows to the vertices read so far, with 0 for those that gave no offset. A value
      // for element 2 at the third vertex lands in Offsets[1][2].
      off.resize(m.Points.size(), 0.0);
      off[m.Points.size() - 1] = G.RealValue / R.Scale;
      return true;
    }
    default: return false;
  }
}

// The vertex is moved along its miter direction by the element's offset; the length of the miter
// plays no part. Vertex (10, 0) with miter (0, 1) and offset 2 gives (10, 2). An element or vertex
// without a stored offset gives the vertex itself.
TPoint2D MLineOffsetPoint(const TDxfMLineState& M, std::size_t Element, std::size_t Vertex) {
  const TAry_Double* off = Element < M.Offsets.size() ? &M.Offsets[Element] : nullptr;
  const double d = off != nullptr && Vertex < off->size() ? (*off)[Vertex] : 0;
  const TPoint2D& v = M.Points[Vertex];
  const TPoint2D& mi = M.Miters[Vertex];
  TPoint2D p;
  PolarPoint(v.X, v.Y, GetLineAngle(0, 0, mi.X, mi.Y), d, p.X, p.Y);
  return p;
}

// Attr must have its line width resolved already. The caller chooses the id, and with it which
// lines form one entity: an element of an MLINE, a whole TRACE, a single edge of a 3DFACE.
void OutputLine(TDxfReader& R, const TCadAttr& Attr, std::uint32_t Id, const TPoint2D& A, const TPoint2D& B) {
  TCadRec rec;
  NewDxfEntityRec(R, rec, CadKind::Line);
  rec.Attr = Attr;
  rec.Handle = Id;
  rec.X1 = A.X;
  rec.Y1 = A.Y;
  rec.X2 = B.X;
  rec.Y2 = B.Y;
  R.Output(rec);
}

void CommitMLine(TDxfReader& R) {
  const TDxfMLineState& m = R.MLine;
  const std::size_t n = m.Points.size();
  if (n < 2 || m.Elements < 1) return;
  // Only the layer and the line type come from the file; the other attributes are those of a new
  // record.
  TCadAttr attr = FreshAttr(R);
  attr.Layer = m.Layer;
  attr.LStyle = m.LineType;
  ResolveDxfLineWidth(R, attr);
  for (std::size_t e = 0; e < static_cast<std::size_t>(m.Elements); ++e) {
    // All lines of one element share an id. A closed run of 3 vertices with 2 elements gives 6
    // lines under 2 ids.
    const std::uint32_t id = R.NewEntityId();
    for (std::size_t i = 0; i + 1 < n; ++i)
      OutputLine(R, attr, id, MLineOffsetPoint(m, e, i), MLineOffsetPoint(m, e, i + 1));
    if (m.Closed) OutputLine(R, attr, id, MLineOffsetPoint(m, e, n - 1), MLineOffsetPoint(m, e, 0));
  }
}

// --- TRACE ---

bool TraceGroup(TDxfReader& R, const _Group& G) {
  // A trace borrows the multiline state for its layer, line type and corners, which
  // StartDxfGeometry clears for both kinds.
  TDxfMLineState& t = R.MLine;
  switch (G.Code) {
    case 8: t.Layer = static_cast<std::uint8_t>(DxfLayerIndex(G.Text)); return true;
    case 6: t.LineType = DxfLineTypeNo(G.Text); return true;
    case 10: case 11: case 12: case 13:
      if (t.Points.size() < 4) AppendX(t.Points, R.CvX(G.RealValue));
      return true;
    case 20: case 21: case 22: case 23: SetLastY(t.Points, R.CvY(G.RealValue)); return true;
    // Colour groups count as taken but their values are dropped, so the outline keeps the colour
    // settings of a new record.
    default: return G.Code == 62 || G.Code == 420;
  }
}

void CommitTrace(TDxfReader& R) {
  // A copy, since the corners are reordered and closed below. Four corners become 5 points and 4
  // lines; three need no swap and give 3 lines.
  TAry_Point2D p = R.MLine.Points;
  if (p.size() < 3) return;
  if (p.size() >= 4) std::swap(p[2], p[3]);  // a trace lists its corners 1, 2, 4, 3
  p.push_back(p.front());
  TCadAttr attr = FreshAttr(R);
  attr.Layer = R.MLine.Layer;
  attr.LStyle = R.MLine.LineType;
  attr.Group = R.NewGroupId();
  ResolveDxfLineWidth(R, attr);
  const std::uint32_t id = R.NewEntityId();
  const std::int32_t from = R.OutCount + 1;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) OutputLine(R, attr, id, p[i], p[i + 1]);
  MirrorOutput(R, from);
}

// --- SOLID ---

bool SolidGroup(TDxfReader& R, const _Group& G) {
  TDxfSolidState& s = R.Solid;
  if (G.Code >= 10 && G.Code <= 13) {
    s.Corners[static_cast<std::size_t>(G.Code - 10)].X = R.CvX(G.RealValue);
    // Either coordinate of the fourth corner is enough to mark it as given.
    if (G.Code == 13) s.HasP4 = true;
    return true;
  }
  if (G.Code >= 20 && G.Code <= 23) {
    s.Corners[static_cast<std::size_t>(G.Code - 20)].Y = R.CvY(G.RealValue);
    if (G.Code == 23) s.HasP4 = true;
    return true;
  }
  switch (G.Code) {
    case 8: s.Layer = static_cast<std::uint8_t>(DxfLayerIndex(G.Text)); return true;
    case 62: s.Color = G.IntValue; return true;
    case 420:
      s.TrueColor = DxfTrueColorValue(G.IntValue);
      s.HasTrueColor = true;
      return true;
    // The line type is taken without effect, as the outline of a solid is invisible.
    default: return G.Code == 6;
  }
}

void CommitSolid(TDxfReader& R) {
  TDxfSolidState& s = R.Solid;
  // Without a fourth corner a solid is the triangle of its three (P4 = P3).
  if (!s.HasP4) s.Corners[3] = s.Corners[2];
  TCadAttr attr = FreshAttr(R);
  // Colour numbers outside 1 to 255, such as 0 (by block) or 256 (by layer), fall back to pen 1.
  attr.PenNo = static_cast<std::uint8_t>(s.Color >= 1 && s.Color <= 255 ? s.Color : 1);
  attr.Group = R.NewGroupId();
  attr.FillPtn = FillPattern::Solid;
  attr.Layer = s.Layer;
  attr.LStyle = LineStyle::Invisible;
  // A true colour wins over the colour number whichever came first in the file; a number outside 1
  // to 255 leaves the line colour to the layer.
  if (s.HasTrueColor) {
    attr.LineCol = attr.FillCol = s.TrueColor;
    attr.LineUseColSw = attr.FillUseColSw = UseSw::Own;
  } else if (s.Color >= 1 && s.Color <= 255) {
    attr.LineCol = attr.FillCol = DxfAciColors[s.Color];
    attr.LineUseColSw = attr.FillUseColSw = UseSw::Own;
  } else {
    attr.LineUseColSw = UseSw::Layer;
  }
  ResolveDxfLineWidth(R, attr);
  const std::uint32_t id = R.NewEntityId();
  auto pt = [&](std::size_t i) { return TPoint2D{s.Corners[i].X, s.Corners[i].Y}; };
  // The distance test finds both kinds of triangle: the one completed above and the one whose file
  // repeats its third corner.
  const bool triangle = IsEqualTol(DistPointToPoint(s.Corners[2].X, s.Corners[2].Y, s.Corners[3].X, s.Corners[3].Y),
                                   0, LibEpsilon);
  // The file lists the corners in zigzag order, so the last two are exchanged to go round the
  // outline: (0, 0), (1, 0), (0, 1), (1, 1) becomes (0, 0), (1, 0), (1, 1), (0, 1). Without this
  // the sides would cross.
  std::vector<TPoint2D> corners = {pt(0), pt(1)};
  if (triangle) corners.push_back(pt(2));
  else corners.insert(corners.end(), {pt(3), pt(2)});
  const std::int32_t from = R.OutCount + 1;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const std::uint8_t flag = i == 0 ? VertexFlag::First : i + 1 == corners.size() ? VertexFlag::LastClosed
                                                                                  : VertexFlag::Middle;
    OutputVertex(R, attr, id, flag, corners[i], corners[i], corners[i]);
  }
  MirrorOutput(R, from);
}

// --- 3DFACE ---

// A 3DFACE is seen from above: its corners lie in world coordinates whatever the view.
bool Face3DGroup(TDxfReader& R, const _Group& G) {
  TDxfSolidState& s = R.Solid;
  if (G.Code == 70) {
    s.HiddenEdges = G.IntValue;
    return true;
  }
  // Only 10 to 13 and 20 to 23 pass, which keeps the corner index within 0 to 3: group 21 sets the
  // y of corner 1.
  if (G.Code < 10 || G.Code > 23 || (G.Code > 13 && G.Code < 20)) return false;
  const bool x = G.Code <= 13;
  TDxfPoint& c = s.Corners[static_cast<std::size_t>(G.Code - (x ? 10 : 20))];
  (x ? c.X : c.Y) = x ? R.CvX(G.RealValue) : R.CvY(G.RealValue);
  if (G.Code == 13 || G.Code == 23) s.HasP4 = true;
  return true;
}

// The visible edges of the face become lines: edge i runs from corner i to the next,
// and a face of three corners repeats its third (so its third edge has no length).
void CommitFace3D(TDxfReader& R) {
  TDxfSolidState& s = R.Solid;
  if (!s.HasP4) s.Corners[3] = s.Corners[2];
  // Face3DGroup takes no layer or colour group, so these come from the work record.
  TCadAttr attr = R.Work().Attr;
  ResolveDxfLineWidth(R, attr);
  for (std::size_t i = 0; i < 4; ++i) {
    const TDxfPoint& a = s.Corners[i];
    const TDxfPoint& b = s.Corners[(i + 1) % 4];
    // Bit i hides edge i: a value of 5 (1 + 4) hides edges 0 and 2 and leaves 1 and 3. Edge 3 runs
    // back to corner 0.
    if ((s.HiddenEdges & (1 << i)) != 0 || IsZero(DistPointToPoint(a.X, a.Y, b.X, b.Y))) continue;
    OutputLine(R, attr, R.NewEntityId(), TPoint2D{a.X, a.Y}, TPoint2D{b.X, b.Y});
  }
}

}  // namespace

// To be called when an entity's keyword is read, before its groups go to DxfGeometryGroup and
// CommitDxfGeometry ends it. All three choose by R.Keyword, which must stay the same throughout.
// The state structures are cleared here, so nothing carries over from the entity before.
void StartDxfGeometry(TDxfReader& R) {
  using namespace DxfKeyword;
  switch (R.Keyword) {
    // A point keeps the kind the work record already has.
    case Point: break;
    case Line: SetDxfEntityKind(R.Work(), CadKind::Line); break;
    case Circle: SetDxfEntityKind(R.Work(), CadKind::Circle); break;
    case Arc: SetDxfEntityKind(R.Work(), CadKind::Arc); break;
    case Ellipse:
      SetDxfEntityKind(R.Work(), CadKind::Arc);
      R.Ellipse = TDxfEllipseState();
      break;
    case Spline:
      R.Spline = TDxfSplineState();
      // The template must be in place before the first group, since the layer, line-type and
      // colour groups write straight into it.
      R.Spline.Attr = FreshAttr(R);
      break;
    case MLine: case Trace: R.MLine = TDxfMLineState(); break;
    case Face3D:
      SetDxfEntityKind(R.Work(), CadKind::Line);
      R.Solid = TDxfSolidState();
      break;
    case Solid:
      // Every solid starts from cleared corners, so none takes a corner of the last.
      R.Solid = TDxfSolidState();
      break;
    default: break;
  }
}

// True means the group is settled, even if its value was dropped; false leaves it to the caller.
bool DxfGeometryGroup(TDxfReader& R, const _Group& G) {
  using namespace DxfKeyword;
  switch (R.Keyword) {
    case Point: case Line: case Arc: case Circle: return SimpleGroup(R, G);
    case Ellipse: return EllipseGroup(R, G);
    case Spline: return SplineGroup(R, G);
    case MLine: return MLineGroup(R, G);
    case Trace: return TraceGroup(R, G);
    case Solid: return SolidGroup(R, G);
    case Face3D: return Face3DGroup(R, G);
    default: return false;
  }
}

// An entity that fails its checks puts out nothing and raises no error.
void CommitDxfGeometry(TDxfReader& R) {
  using namespace DxfKeyword;
  switch (R.Keyword) {
    case Point: case Line: case Arc: case Circle: CommitSimple(R); break;
    case Ellipse: CommitEllipse(R); break;
    case Spline: CommitSpline(R); break;
    case MLine: CommitMLine(R); break;
    case Trace: CommitTrace(R); break;
    case Solid: CommitSolid(R); break;
    case Face3D: CommitFace3D(R); break;
    default: break;
  }
}
