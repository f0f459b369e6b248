// The entity level of the DXF export: the dispatcher WriteDxfEntity with its visibility
// filter and drawing-area clipping, and the writers of points, lines, rectangles,
// ovals, circles, ellipses, arcs, polyline and curve runs, end shapes and fills.

#include <algorithm>
#include <cmath>

#include "exchange/dxf/dxf_entity_support.h"
#include "exchange/dxf/dxf_write_state.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/cad_prim.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/geometry/triangulation.h"
#include "model/painting/curve_flattening.h"
#include "model/painting/world_drawing.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegPerRad = 180.0 / Pi;

// S.AreaPoly must hold the outline of the record's own area; its first four points are the
// corners.
bool InArea(const TDxfWriteState& S, double X, double Y) {
  return PointInPolygonAngle(S.AreaPoly.data(), S.AreaPoly.size(), 4, X, Y) != 0;
}

void AreaRect(const TDxfWriteState& S, double& X1, double& Y1, double& X2, double& Y2) {
  X1 = std::min(S.AreaPoly[0].X, S.AreaPoly[2].X);
  Y1 = std::min(S.AreaPoly[0].Y, S.AreaPoly[2].Y);
  X2 = std::max(S.AreaPoly[0].X, S.AreaPoly[2].X);
  Y2 = std::max(S.AreaPoly[0].Y, S.AreaPoly[2].Y);
}

// The first piece of the segment inside the area outline; false when none is.
bool ClipToArea(const TDxfWriteState& S, double& X1, double& Y1, double& X2, double& Y2) {
  const std::vector<TPoint2D> ring(S.AreaPoly.begin(), S.AreaPoly.end());
  TOneBasedArray<TLine2D> pieces;
  if (ClipLineByPolygon(ClipMode::Inside, 1, ring, X1, Y1, X2, Y2, pieces) < 1) return false;
  X1 = pieces[1].P1.X;
  Y1 = pieces[1].P1.Y;
  X2 = pieces[1].P2.X;
  Y2 = pieces[1].P2.Y;
  return true;
}

// Tests the upright rectangle around the area. A curve that touches it is written whole, since
// curves are not cut at the outline.
bool ArcInArea(const TDxfWriteState& S, double CX, double CY, double R, double SA, double EA) {
  double x1, y1, x2, y2;
  AreaRect(S, x1, y1, x2, y2);
  return ArcTouchesRect(CX, CY, R, SA, EA, x1, y1, x2, y2);
}

void AddPoint(TAry_Point2D& Pts, double X, double Y) { Pts.push_back(TPoint2D{X, Y}); }

// Dot types 1 to 6 are built from lines or a circle, sized by DotSize and turned by DotAngle;
// other types become a POINT, which is written without size or angle.
void WriteDxfPoint(TDxfWriteState& S, const TCadRec& Rec) {
  const double x = Rec.X + S.OffX, y = Rec.Y + S.OffY, s = Rec.DotSize, a = Rec.DotAngle;
  auto at = [&](double Deg, double Len, double& PX, double& PY) {
    PX = x + Len * std::cos(a + Deg / DegPerRad);
    PY = y + Len * std::sin(a + Deg / DegPerRad);
  };
  auto through = [&](double Deg1, double Deg2, double Len) {
    double x1, y1, x2, y2;
    at(Deg1, Len, x1, y1);
    at(Deg2, Len, x2, y2);
    WriteDxfLine(S, Rec, x1, y1, x2, y2);
  };
  auto ring = [&](std::initializer_list<double> Degs, double Len) {
    std::vector<TPoint2D> p;
    for (double d : Degs) {
      TPoint2D q;
      at(d, Len, q.X, q.Y);
      p.push_back(q);
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
      const TPoint2D& e = p[(i + 1) % p.size()];
      WriteDxfLine(S, Rec, p[i].X, p[i].Y, e.X, e.Y);
    }
  };
  switch (Rec.DotType) {
    case 1: through(30, 210, s / 2); through(90, 270, s / 2); through(150, 330, s / 2); return;
    case 2: WriteDxfCircle(S, Rec, x, y, s / 2); return;
    case 3: through(0, 180, s / 2); through(90, 270, s / 2); return;
    // The factor puts the corners at half the diagonal: with s = 4 they lie about 2.83 from the
    // centre, at 2,2 and so on, and the side is 4.
    case 4: ring({225, 315, 45, 135}, s / 2 * std::sqrt(2.0)); return;
    // With s = 3 the corners lie 2 from the centre: the tip 2 above it and the base 1 below, so
    // the triangle is 3 high.
    case 5: ring({-30, 90, 210}, 2 * s / 3); return;
    case 6: through(45, 225, s / 2); through(135, 315, s / 2); return;
    default:
      WriteDxfEntityHead(S, "POINT", DxfLayerName(S, Rec.Attr));
      if (S.Version > 0) AddDxfGroup(S, 100, "AcDbPoint");
      WriteDxfColor(S, Rec, false, false);
      AddDxfNumber(S, 10, x);
      AddDxfNumber(S, 20, y);
  }
}

// The two-point kinds: a line with its end shapes, a rectangle's four sides, an oval.
void WriteDxfTwoPointRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area);
void WriteDxfCircleRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area);
void WriteDxfArcRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area);
void AddDxfVertex(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area);

void WriteEllipse(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY) {
  WriteDxfEntityHead(S, "ELLIPSE", DxfLayerName(S, Rec.Attr));
  AddDxfGroup(S, 100, "AcDbEllipse");
  WriteDxfLineType(S, Rec.Attr);
  WriteDxfColor(S, Rec, false, false);
  WriteDxfLineWeight(S, Rec.Attr);
  // Group 11/21 must hold the longer axis and group 40 a ratio of at most 1. With R = 10,
  // FlatRatio = 2 and Slant = 0 the axis becomes 0,-20 with ratio 0.5, and the angles move on by a
  // quarter turn so that start angle 0 still falls on 10,0.
  const bool tall = IsGreaterTol(Rec.FlatRatio, 1.0, LibEpsilon);
  const double len = tall ? Rec.R * Rec.FlatRatio : Rec.R;
  const double dir = tall ? Rec.Slant - Pi / 2 : Rec.Slant;
  const double shift = tall ? Pi / 2 : 0.0;
  AddDxfNumber(S, 10, CX);
  AddDxfNumber(S, 20, CY);
  AddDxfGroup(S, 30, "0.0");
  AddDxfNumber(S, 11, len * std::cos(dir));
  AddDxfNumber(S, 21, len * std::sin(dir));
  AddDxfGroup(S, 31, "0.0");
  AddDxfGroup(S, 210, "0.0");
  AddDxfGroup(S, 220, "0.0");
  AddDxfGroup(S, 230, "1.0");
  AddDxfReal(S, 40, tall ? 1.0 / Rec.FlatRatio : Rec.FlatRatio);
  double sa = Rec.SA, ea = Rec.EA;
  if (Rec.Kind == CadKind::Circle) sa = 0, ea = 2 * Pi;
  AddDxfReal(S, 41, sa + shift);
  AddDxfReal(S, 42, ea + shift);
}

// A FlatRatio of 0 counts as not set and means a circle, as 1 does.
bool IsPlainCircle(const TCadRec& Rec) {
  return IsEqualTol(Rec.FlatRatio, 0, LibEpsilon) || IsEqualTol(Rec.FlatRatio, 1, LibEpsilon);
}

// R12 has no ELLIPSE: the curve as a POLYLINE of sampled vertices.
void WriteSampledEllipse(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY) {
  TCadRec r = Rec;
  r.CX = CX;
  r.CY = CY;
  // Equal angles stand for a full turn, which the span test below reads as closed.
  if (r.Kind == CadKind::Circle) r.SA = r.EA = 0;
  TAry_Point2D pts;
  SampleArcRec(101, r, pts);
  // The span is taken modulo 360, so a full turn gives about 0 or about 360, and both ends of the
  // range count as closed; a quarter arc gives 90 and stays open.
  const double span = std::fmod(std::fabs(r.EA - r.SA) * DegPerRad, 360.0);
  const bool closed = span < 0.01 || span > 360.0 - 0.01;
  const std::string& layer = DxfLayerName(S, Rec.Attr);
  AddDxfGroup(S, "  0", "POLYLINE");
  NextEntityHandle(S);
  AddDxfGroup(S, "  8", layer);
  WriteDxfLineType(S, Rec.Attr);
  WriteDxfColor(S, Rec, false, false);
  AddDxfGroup(S, 66, "1");
  if (closed) AddDxfGroup(S, 70, "1");
  // A closed curve's 101st sample repeats the first, so 100 vertices go out and the closing flag
  // draws the last side.
  const std::size_t n = closed ? 100 : 101;
  for (std::size_t i = 0; i < n && i < pts.size(); ++i) {
    AddDxfGroup(S, "  0", "VERTEX");
    NextEntityHandle(S);
    AddDxfGroup(S, "  8", layer);
    AddDxfNumber(S, 10, pts[i].X);
    AddDxfNumber(S, "  20", pts[i].Y);
    AddDxfNumber(S, 30, 0);
  }
  AddDxfGroup(S, "  0", "SEQEND");
  NextEntityHandle(S);
  AddDxfGroup(S, "  8", layer);
}

// Picks the entity from shape and version: CIRCLE or ARC for a round curve, ELLIPSE from Version
// 1, a sampled POLYLINE before. CX and CY already include the area offset, so Rec's own centre is
// not used.
void WriteCurveOutline(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY) {
  if (IsPlainCircle(Rec)) {
    if (Rec.Kind == CadKind::Circle) {
      WriteDxfCircle(S, Rec, CX, CY, Rec.R);
      return;
    }
    WriteDxfEntityHead(S, "ARC", DxfLayerName(S, Rec.Attr));
    if (S.Version > 0) AddDxfGroup(S, 100, "AcDbCircle");
    WriteDxfLineType(S, Rec.Attr);
    WriteDxfColor(S, Rec, false, false);
    WriteDxfLineWeight(S, Rec.Attr);
    AddDxfNumber(S, 10, CX);
    AddDxfNumber(S, 20, CY);
    AddDxfNumber(S, 40, Rec.R);
    if (S.Version > 0) AddDxfGroup(S, 100, "AcDbArc");
    // ARC has no rotation of its own, so Slant is added to both angles: 30 degrees with a Slant of
    // 15 goes out as 45.
    AddDxfReal(S, 50, (Rec.SA + Rec.Slant) * DegPerRad);
    AddDxfReal(S, 51, (Rec.EA + Rec.Slant) * DegPerRad);
  } else if (S.Version >= 1) {
    WriteEllipse(S, Rec, CX, CY);
  } else {
    WriteSampledEllipse(S, Rec, CX, CY);
  }
}

// The circle's or ellipse's area as triangles; a full turn from angle 0.
void WriteCurveFill(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY, bool Fill) {
  const double ratio = IsEqualTol(Rec.FlatRatio, 0, LibEpsilon) ? 1.0 : Rec.FlatRatio;
  const double a = std::fabs(Rec.R), b = std::fabs(Rec.R * ratio);
  const double len = ratio == 1.0 ? 2 * Pi * a : static_cast<double>(EllipseIntegral(std::max(a, b), std::min(a, b)));
  // One point per 10 units of length, but at least 51. R = 100 gives 628.3 / 10, so 63 points; R =
  // 10 gives 7 and is raised to 51.
  std::int32_t n = std::max<std::int32_t>(static_cast<std::int32_t>(std::ceil(len / 10.0)), 51);
  TCadRec r = Rec;
  r.CX = CX;
  r.CY = CY;
  if (r.Kind == CadKind::Circle) r.SA = r.EA = 0;
  TAry_Point2D pts;
  // The extra sample of a full turn repeats the first point and is cut off; the test after it
  // drops one more if the ends still coincide.
  SampleArcRec(n + 1, r, pts);
  pts.resize(static_cast<std::size_t>(n));
  if (n > 1 && IsEqualTol(std::hypot(pts[0].X - pts[n - 1].X, pts[0].Y - pts[n - 1].Y), 0, LibEpsilon)) --n;
  WriteDxfSolids(S, pts, n, Rec, Fill);
}

void WriteDxfCircleRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area) {
  const double cx = Rec.CX + S.OffX, cy = Rec.CY + S.OffY;
  if (Area != 0 && !ArcInArea(S, cx, cy, Rec.R, 0, 2 * Pi)) return;
  // Outline and fill are independent: a suppressed outline still leaves the fill.
  if (!DxfOutlineSuppressed(S, Rec.Attr)) WriteCurveOutline(S, Rec, cx, cy);
  if (Rec.Attr.FillPtn != 0) WriteCurveFill(S, Rec, cx, cy, true);
}

void WriteDxfArcRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area) {
  const double cx = Rec.CX + S.OffX, cy = Rec.CY + S.OffY;
  // The rectangle test takes no Slant, so it is added to the angles.
  if (Area != 0 && !ArcInArea(S, cx, cy, Rec.R, Rec.SA + Rec.Slant, Rec.EA + Rec.Slant)) return;
  WriteCurveOutline(S, Rec, cx, cy);
  if (Rec.Edge1 == 0 && Rec.Edge2 == 0) return;
  TCadPrim prim;
  prim.PrimKind = 2;
  prim.CX = cx;
  prim.CY = cy;
  prim.R = Rec.R;
  prim.SA = Rec.SA;
  prim.EA = Rec.EA;
  prim.Slant = Rec.Slant;
  prim.FlatRatio = IsEqualTol(Rec.FlatRatio, 0, LibEpsilon) ? 1.0 : Rec.FlatRatio;
  double x1, y1, z1, x2, y2, z2;
  GetPrimEndPoints(prim, x1, y1, z1, x2, y2, z2);
  double rx1, ry1, rx2, ry2;
  AreaRect(S, rx1, ry1, rx2, ry2);
  auto shape = [&](std::uint8_t Shape, double Size, std::uint8_t Dir, double X, double Y) {
    if (Shape == 0 || !IsGreaterTol(Size, 0, LibEpsilon)) return;
    // A segment of no length tests the point itself: an end shape is left out unless its own end
    // lies in the area's rectangle.
    if (Area != 0 && !SegmentTouchesRect(X, Y, X, Y, rx1, ry1, rx2, ry2)) return;
    const double d = static_cast<double>(EllipseTangentAngle(Dir, cx, cy, Rec.R, Rec.Slant, prim.FlatRatio * 100,
                                                             Rec.SA, Rec.EA, X, Y));
    WriteDxfEndShape(S, Shape, Rec, Size, d, X, Y);
  };
  shape(Rec.Edge1, Rec.EdgeSize1, 0, x1, y1);
  shape(Rec.Edge2, Rec.EdgeSize2, 1, x2, y2);
}

void WriteDxfTwoPointRec(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area) {
  const double x1 = Rec.X1 + S.OffX, y1 = Rec.Y1 + S.OffY, x2 = Rec.X2 + S.OffX, y2 = Rec.Y2 + S.OffY;
  if (Rec.Kind == CadKind::Oval) {
    // The ellipse inscribed in the box of the two points.
    TCadRec e = Rec;
    e.Kind = CadKind::Circle;
    const double w = std::fabs(Rec.X2 - Rec.X1) / 2, h = std::fabs(Rec.Y2 - Rec.Y1) / 2;
    // The centre is taken without the area offset, because WriteDxfCircleRec adds it. Points 0,0
    // and 8,4 give centre 4,2, R = 4 and FlatRatio 0.5.
    e.CX = (Rec.X1 + Rec.X2) / 2;
    e.CY = (Rec.Y1 + Rec.Y2) / 2;
    e.CZ = 0;
    e.R = w;
    e.Slant = 0;
    e.FlatRatio = w > 0 ? h / w : 1.0;
    if (w <= 0) e.R = h, e.Slant = Pi / 2, e.FlatRatio = 1.0;
    e.SA = e.EA = 0;
    e.Attr.FillPtn = 0;
    WriteDxfCircleRec(S, e, Area);
    return;
  }
  if (Rec.Kind == CadKind::Rectangle) {
    // The four sides as one closed run.
    TCadRec v = Rec;
    StartCadKind(v, CadKind::Vertex);  // the vertex fields share the rectangle's bytes
    const double xs[4] = {Rec.X1, Rec.X2, Rec.X2, Rec.X1}, ys[4] = {Rec.Y1, Rec.Y1, Rec.Y2, Rec.Y2};
    // Handles equal to the corner keep the run straight, and LastClosed supplies the fourth side.
    // The area offset is left to WriteDxfRun.
    for (int i = 0; i < 4; ++i) {
      v.X = v.InX = v.OutX = xs[i];
      v.Y = v.InY = v.OutY = ys[i];
      v.PointFlag = i == 0 ? VertexFlag::First : i == 3 ? VertexFlag::LastClosed : VertexFlag::Middle;
      v.Attr.FillPtn = 0;
      AddDxfVertex(S, v, Area);
    }
    return;
  }
  // Clipping works on copies, so that the true ends remain for the tests of the end shapes.
  double a1 = x1, b1 = y1, a2 = x2, b2 = y2;
  if (Area != 0 && !ClipToArea(S, a1, b1, a2, b2)) return;
  WriteDxfLine(S, Rec, a1, b1, a2, b2);
  const double dir = std::atan2(b2 - b1, a2 - a1);
  // An end shape needs the line's true end inside the area; none is drawn where the outline cut
  // the line. The shape at the first end looks the other way, hence dir - Pi.
  if (Rec.Edge1 != 0 && IsGreaterTol(Rec.EdgeSize1, 0, LibEpsilon) && (Area == 0 || InArea(S, x1, y1)))
    WriteDxfEndShape(S, Rec.Edge1, Rec, Rec.EdgeSize1, dir - Pi, a1, b1);
  if (Rec.Edge2 != 0 && IsGreaterTol(Rec.EdgeSize2, 0, LibEpsilon) && (Area == 0 || InArea(S, x2, y2)))
    WriteDxfEndShape(S, Rec.Edge2, Rec, Rec.EdgeSize2, dir, a2, b2);
}

bool HandleDiffers(const TCadRec& Rec, double HX, double HY) {
  return !IsEqualTol(HX, Rec.X, LibEpsilon) || !IsEqualTol(HY, Rec.Y, LibEpsilon);
}

// Writes the collected run: whole, as the LINEs of its pieces inside the area, or not.
void WriteDxfRun(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area) {
  // The list is changed in place: a curve is replaced by its flattened points, and the offset is
  // added further down. AddDxfVertex clears it afterwards.
  TAry_Point2D& a = S.PointsA;
  if (a.size() < 2) return;
  if (S.CurveFlag && S.Version >= 1) {
    TAry_Point2D flat;
    const std::int32_t last = FlattenBezierRun(static_cast<std::int32_t>(S.PointsB.size()), S.PointsB, flat, 0);
    if (last >= 1) a.assign(flat.begin(), flat.begin() + last + 1);
  }
  const std::uint8_t flag = Rec.PointFlag;
  // LastClosed leaves the closing side to be added, while LastOnFirst repeats the first point as
  // its last one.
  const bool closedRun = flag == VertexFlag::LastClosed || flag == VertexFlag::LastOnFirst;
  bool whole = true, any = true;
  if (Area != 0) {
    std::size_t inside = 0;
    // Four points with LastClosed make 4 segments, the last one wrapping to the first point;
    // without it they make 3.
    const std::size_t segs = a.size() - 1 + (flag == VertexFlag::LastClosed ? 1 : 0);
    for (std::size_t i = 0; i < segs; ++i) {
      const TPoint2D& p = a[i];
      const TPoint2D& q = a[(i + 1) % a.size()];
      double x1 = p.X + S.OffX, y1 = p.Y + S.OffY, x2 = q.X + S.OffX, y2 = q.Y + S.OffY;
      if (ClipToArea(S, x1, y1, x2, y2)) ++inside;
    }
    // A segment with a piece inside counts, so a run goes out whole when all its segments reach
    // into the area. If some do not, the pieces inside are written as separate LINEs.
    whole = inside == segs;
    any = inside > 0;
    if (!whole && any && !DxfOutlineSuppressed(S, Rec.Attr)) {
      for (std::size_t i = 0; i < segs; ++i) {
        const TPoint2D& p = a[i];
        const TPoint2D& q = a[(i + 1) % a.size()];
        double x1 = p.X + S.OffX, y1 = p.Y + S.OffY, x2 = q.X + S.OffX, y2 = q.Y + S.OffY;
        if (ClipToArea(S, x1, y1, x2, y2)) WriteDxfLine(S, Rec, x1, y1, x2, y2);
      }
    }
  }
  if (!any) return;
  // The clipping above adds the offset to its own copies, so the points themselves are moved once,
  // here, after it.
  for (TPoint2D& p : a) p.X += S.OffX, p.Y += S.OffY;
  if (whole && !DxfOutlineSuppressed(S, Rec.Attr)) {
    // The closing flag draws the side back to the start, so the repeated point is dropped: 5
    // points go out as 4.
    const std::int32_t n = static_cast<std::int32_t>(a.size()) - (flag == VertexFlag::LastOnFirst ? 1 : 0);
    if (S.Version >= 2) WriteDxfLwPolyline(S, a, n, Rec, flag);
    else WriteDxfPolyline(S, a, n, Rec, std::string(), flag);
  }
  // The fill is written even where the outline is suppressed or cut into pieces. A last point
  // equal to the first is dropped for the triangulation, and at least three points must remain.
  if (closedRun && Rec.Attr.FillPtn != 0) {
    std::int32_t n = static_cast<std::int32_t>(a.size());
    if (IsEqualTol(std::hypot(a[0].X - a[n - 1].X, a[0].Y - a[n - 1].Y), 0, LibEpsilon)) --n;
    if (n > 2) WriteDxfSolids(S, a, n, Rec, true);
  }
}

// PointsA collects the corners and PointsB the Bezier control points, in the order point, out, in,
// point. Three vertices give 7 control points (2 + 3 + 2); the first vertex's In and the last
// one's Out are not used. The attributes of the last vertex serve for the whole run.
void AddDxfVertex(TDxfWriteState& S, const TCadRec& Rec, std::uint8_t Area) {
  if (Rec.PointFlag == VertexFlag::First) {
    S.PointsA.clear();
    S.PointsB.clear();
    AddPoint(S.PointsA, Rec.X, Rec.Y);
    AddPoint(S.PointsB, Rec.X, Rec.Y);
    AddPoint(S.PointsB, Rec.OutX, Rec.OutY);
    // Assigned rather than combined, which clears the flag of the run before.
    S.CurveFlag = HandleDiffers(Rec, Rec.OutX, Rec.OutY);
    return;
  }
  AddPoint(S.PointsA, Rec.X, Rec.Y);
  AddPoint(S.PointsB, Rec.InX, Rec.InY);
  AddPoint(S.PointsB, Rec.X, Rec.Y);
  S.CurveFlag = S.CurveFlag || HandleDiffers(Rec, Rec.InX, Rec.InY);
  if (!IsLastVertexFlag(Rec.PointFlag)) {
    AddPoint(S.PointsB, Rec.OutX, Rec.OutY);
    S.CurveFlag = S.CurveFlag || HandleDiffers(Rec, Rec.OutX, Rec.OutY);
    return;
  }
  WriteDxfRun(S, Rec, Area);
  S.PointsA.clear();
  S.PointsB.clear();
}

// The closed outline of an end shape, with its SOLIDs when the shape is a filled one.
void WriteEndShapeRing(TDxfWriteState& S, const TCadRec& Rec, const TAry_Point2D& Pts, bool Filled) {
  TAry_Point2D closed = Pts;
  const std::int32_t n = static_cast<std::int32_t>(Pts.size());
  if (S.Version < 2) WriteDxfPolyline(S, closed, n, Rec, std::string(), VertexFlag::LastClosed);
  else WriteDxfLwPolyline(S, closed, n, Rec, VertexFlag::LastClosed);
  if (Filled) WriteDxfSolids(S, closed, n, Rec, false);
}

}  // namespace

// The coordinates are final, with offset and clipping applied; Rec supplies layer, line type,
// colour and weight, so records of other kinds can be passed too.
void WriteDxfLine(TDxfWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2) {
  WriteDxfEntityHead(S, "LINE", DxfLayerName(S, Rec.Attr));
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbLine");
  WriteDxfLineType(S, Rec.Attr);
  WriteDxfColor(S, Rec, false, false);
  WriteDxfLineWeight(S, Rec.Attr);
  AddDxfNumber(S, 10, X1);
  AddDxfNumber(S, 20, Y1);
  AddDxfNumber(S, 11, X2);
  AddDxfNumber(S, 21, Y2);
}

void WriteDxfCircle(TDxfWriteState& S, const TCadRec& Rec, double CX, double CY, double R) {
  WriteDxfEntityHead(S, "CIRCLE", DxfLayerName(S, Rec.Attr));
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbCircle");
  WriteDxfLineType(S, Rec.Attr);
  WriteDxfColor(S, Rec, false, false);
  WriteDxfLineWeight(S, Rec.Attr);
  AddDxfNumber(S, 10, CX);
  AddDxfNumber(S, 20, CY);
  AddDxfNumber(S, 40, R);
}

// For a line, Angle points outwards at the end being marked, in radians. Shape numbers without a
// case write nothing.
void WriteDxfEndShape(TDxfWriteState& S, std::uint8_t Shape, const TCadRec& Rec, double Size, double Angle,
                      double X, double Y) {
  const double A = S.ArrowAngle / DegPerRad, s = Size, d = Angle;
  auto polar = [&](double Dir, double Len) { return TPoint2D{X + Len * std::cos(Dir), Y + Len * std::sin(Dir)}; };
  const TPoint2D p{X, Y};
  const bool filled = Shape == 3 || Shape == 5 || Shape == 7 || Shape == 9 || Shape == 13;
  switch (Shape) {
    case 1: case 2: case 3: case 11: case 12: case 13: {
      // Shapes 1 to 3 lay their arms back along the line, 11 to 13 away from it. With Angle 0,
      // ArrowAngle 15 and Size 3, shape 1 draws to about -2.90,-0.78 and -2.90,0.78 from the
      // point.
      const double base = Shape <= 3 ? d - Pi : d;
      const TPoint2D b1 = polar(base + A, s), b2 = polar(base - A, s);
      if (Shape == 1 || Shape == 11) {
        WriteDxfLine(S, Rec, X, Y, b1.X, b1.Y);
        WriteDxfLine(S, Rec, X, Y, b2.X, b2.Y);
      } else {
        WriteEndShapeRing(S, Rec, TAry_Point2D{p, b1, b2}, filled);
      }
      return;
    }
    case 4: case 5:
      WriteDxfCircle(S, Rec, X, Y, s / 2);
      if (filled) {
        TCadRec disc = Rec;
        disc.Kind = CadKind::Circle;
        disc.CX = disc.CY = disc.CZ = disc.SA = disc.EA = 0;  // not the line's points, which share their bytes
        disc.R = s / 2;
        disc.FlatRatio = 1;
        disc.Slant = 0;
        WriteCurveFill(S, disc, X, Y, false);
      }
      return;
    case 6: case 7: case 8: case 9: {
      // This is half the diagonal, so that the side equals Size: with s = 2 it is about 1.414.
      const double r = (s / 2) / std::cos(Pi / 4);
      // Shapes 6 and 7 stand on a corner, with two corners on the line's direction; 8 and 9 have
      // sides along it.
      const double first = Shape <= 7 ? d - Pi / 2 : d - Pi / 4 + Pi / 2;
      TAry_Point2D pts;
      for (int k = 0; k < 4; ++k) pts.push_back(polar(first - k * Pi / 2 * (Shape <= 7 ? 1 : -1), r));
      WriteEndShapeRing(S, Rec, pts, filled);
      return;
    }
    case 10: {
      // Two strokes from the point make one slanted line through it: with Angle 0 and Size 2 they
      // end at 2,1 and -2,-1.
      const double c = std::cos(d - Pi) * s / 2, sn = std::sin(d - Pi) * s / 2;
      WriteDxfLine(S, Rec, X, Y, X - 2 * c + sn, Y - 2 * sn - c);
      WriteDxfLine(S, Rec, X, Y, X + 2 * c - sn, Y + 2 * sn + c);
      return;
    }
    default: return;
  }
}

// An empty LayerName means the layer of Rec. Group 66 announces the VERTEX entities that follow,
// and SEQEND has to end them.
void WriteDxfPolyline(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                      const std::string& LayerName, std::uint8_t Closed) {
  if (Count < 2) return;
  const std::string layer = LayerName.empty() ? DxfLayerName(S, Rec.Attr) : LayerName;
  const double w = DxfLineWidthMm(S, Rec.Attr);
  // A negative w means no width for groups 40 and 41. From Version 2 a standard width goes out as
  // a line weight instead, and these groups are left to the widths that are not standard.
  bool widths = w >= 0;
  if (S.Version >= 2) widths = w >= 0 && !IsStandardDxfLineWeight(w);
  WriteDxfEntityHead(S, "POLYLINE", layer);
  WriteDxfColor(S, Rec, false, false);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDb2dPolyline");
  WriteDxfLineType(S, Rec.Attr);
  if (S.Version >= 2 && !widths) WriteDxfLineWeight(S, Rec.Attr);
  AddDxfGroup(S, 10, "0.0");
  AddDxfGroup(S, 20, "0.0");
  AddDxfGroup(S, 30, "0.0");
  AddDxfGroup(S, 66, "1");
  if (Closed == VertexFlag::LastClosed || Closed == VertexFlag::LastOnFirst) AddDxfGroup(S, 70, "     1");
  if (widths) {
    AddDxfReal(S, 40, w);
    AddDxfReal(S, 41, w);
  }
  for (std::int32_t i = 0; i < Count; ++i) {
    AddDxfGroup(S, "  0", "VERTEX");
    NextEntityHandle(S);
    if (S.Version > 0) AddDxfGroup(S, 100, "AcDbEntity");
    AddDxfGroup(S, "  8", layer);
    if (S.Version > 0) {
      AddDxfGroup(S, 100, "AcDbVertex");
      AddDxfGroup(S, 100, "AcDb2dVertex");
    }
    AddDxfNumber(S, 10, Points[static_cast<std::size_t>(i)].X);
    AddDxfNumber(S, "  20", Points[static_cast<std::size_t>(i)].Y);
  }
  WriteDxfEntityHead(S, "SEQEND", layer);
}

void WriteDxfLwPolyline(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                        std::uint8_t Closed) {
  if (Count < 2) return;
  const double w = DxfLineWidthMm(S, Rec.Attr);
  // The same split as in WriteDxfPolyline, but a width that is not standard goes once into group
  // 43 for the whole polyline.
  const bool standard = w < 0 || IsStandardDxfLineWeight(w);
  WriteDxfEntityHead(S, "LWPOLYLINE", DxfLayerName(S, Rec.Attr));
  WriteDxfColor(S, Rec, false, false);
  AddDxfGroup(S, 100, "AcDbPolyline");
  WriteDxfLineType(S, Rec.Attr);
  if (standard) WriteDxfLineWeight(S, Rec.Attr);
  // The count has to match the number of coordinate pairs written below.
  AddDxfGroup(S, 90, "     " + std::to_string(Count));
  if (Closed == VertexFlag::LastClosed || Closed == VertexFlag::LastOnFirst) AddDxfGroup(S, 70, "     1");
  if (!standard) AddDxfReal(S, 43, w);
  for (std::int32_t i = 0; i < Count; ++i) {
    AddDxfNumber(S, 10, Points[static_cast<std::size_t>(i)].X);
    AddDxfNumber(S, "  20", Points[static_cast<std::size_t>(i)].Y);
  }
}

namespace {
void WriteSolid(TDxfWriteState& S, const TCadRec& Rec, const TPoint2D (&P)[4], bool Fill) {
  WriteDxfEntityHead(S, "SOLID", DxfLayerName(S, Rec.Attr));
  WriteDxfColor(S, Rec, false, Fill);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbTrace");
  for (int k = 0; k < 4; ++k) {
    AddDxfNumber(S, 10 + k, P[k].X);
    AddDxfNumber(S, 20 + k, P[k].Y);
    AddDxfGroup(S, 30 + k, "0.0");
  }
}
}  // namespace

void WriteDxfSolids(TDxfWriteState& S, const TAry_Point2D& Points, std::int32_t Count, const TCadRec& Rec,
                    bool Fill) {
  if (Count == 4) {
    // A SOLID takes its corners in zigzag order, so the last two of the ring are swapped;
    // otherwise a square would appear as a bow tie.
    const TPoint2D p[4] = {Points[0], Points[1], Points[3], Points[2]};
    WriteSolid(S, Rec, p, Fill);
    return;
  }
  if (Count < 3) return;
  std::vector<TPoint2D> ring(Points.begin(), Points.begin() + Count);
  // The closing point is appended for the triangulation and the ring is turned counter-clockwise;
  // Count stays without that point.
  ring.push_back(ring[0]);
  OrientPolygonCCW(ring, Count);
  // The triangulator keeps its polygon and result between calls, so the order set, run, read,
  // clear is fixed. A failed run writes no solids and reports nothing.
  TriSetPolygon(Count, ring);
  TriSetEpsilon(static_cast<double>(LibEpsilon));
  const bool ok = TriRun();
  const int n = ok ? TriCount() : 0;
  for (int i = 0; i < n; ++i) {
    TTriangle2D t;
    if (!TriGet(i, t)) continue;
    // A triangle goes out with its third corner repeated as the fourth.
    const TPoint2D p[4] = {t.P[0], t.P[1], t.P[2], t.P[2]};
    WriteSolid(S, Rec, p, Fill);
  }
  TriClear();
}

// Auxiliary and invisible line styles are held back when their output is off. Inserts, and filled
// texts, circles and runs, pass whatever their line style.
bool DxfSkippedByVisibility(const TDxfWriteState& S, const TCadRec& Rec) {
  if (Rec.Kind == CadKind::Insert) return false;
  if ((Rec.Kind == CadKind::Text || Rec.Kind == CadKind::Circle) && Rec.Attr.FillPtn != 0) return false;
  // Vertices before the last pass in any case so that the run is collected; the last one decides
  // for the whole run.
  if (Rec.Kind == CadKind::Vertex && (!IsLastVertexFlag(Rec.PointFlag) || Rec.Attr.FillPtn != 0)) return false;
  return (Rec.Attr.LStyle == LineStyle::Auxiliary && !S.AuxLineOutput) ||
         (Rec.Attr.LStyle == LineStyle::Invisible && !S.HiddenOutput);
}

bool DxfAuxLineLeftOut(const TDxfWriteState& S, const TCadRec& Rec) {
  return DxfSkippedByVisibility(S, Rec) && Rec.Attr.LStyle == LineStyle::Auxiliary;
}

void WriteDxfEntity(TDxfWriteState& S, std::uint8_t Level, const TCadAttr& TextAttr, TCadRec& Rec,
                    std::uint8_t PassOn1, std::uint8_t PassOn2, std::uint8_t ScaleFlag, TAry_InsertBase& Stack) {
  if (DxfSkippedByVisibility(S, Rec)) {
    // A run is counted once, at its last vertex.
    if (DxfAuxLineLeftOut(S, Rec)) ++S.AuxLinesLeftOut;
    return;
  }
  const std::uint8_t area = Rec.Attr.ParentNo;
  GetAreaOriginOffset(area, S.OffX, S.OffY, S.Areas);
  switch (Rec.Kind) {
    case CadKind::Point:
      if (area == 0 || InArea(S, Rec.X + S.OffX, Rec.Y + S.OffY)) WriteDxfPoint(S, Rec);
      return;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: WriteDxfTwoPointRec(S, Rec, area); return;
    case CadKind::Circle: WriteDxfCircleRec(S, Rec, area); return;
    case CadKind::Arc: WriteDxfArcRec(S, Rec, area); return;
    case CadKind::Text:
      // A text is not cut at the outline: its anchor point decides for all of it.
      if (area == 0 || InArea(S, Rec.MKX + S.OffX, Rec.MKY + S.OffY)) WriteDxfText(S, Rec, TextAttr);
      return;
    case CadKind::Vertex: AddDxfVertex(S, Rec, area); return;
    case CadKind::Insert: WriteDxfInsert(S, Level, Rec, PassOn1, PassOn2, ScaleFlag, Stack); return;
    case CadKind::Image: ++S.ImagesLeftOut; return;
    default: return;
  }
}
