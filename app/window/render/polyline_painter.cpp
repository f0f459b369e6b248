// Polylines, polygons and curves: the vertex records of one run are collected in the
// shared buffers as they arrive, and the run is drawn at its last vertex: fill for
// closed runs, outline as straight segments or cubic Bezier curves, and on the screen
// the handles of selected vertices.
#include <cmath>

#include "app/window/render/draw_context.h"
#include "app/window/render/fill_outline.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/arc_pixels.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

// A handle on its vertex (most are) is told apart by the exact test: equal finite
// coordinates differ by 0, within the tolerance.
bool Differs(double AX, double AY, double BX, double BY) {
  static_assert(CoordTolerance > 0);
  // Infinite values are left to the full test, because their difference is NaN and not 0.
  if (AX == BX && AY == BY && std::isfinite(AX) && std::isfinite(AY)) return false;
  return !IsEqualTol(AX, BX, CoordTolerance) || !IsEqualTol(AY, BY, CoordTolerance);
}

// Nodes holds vertices (type 0), incoming handles (1) and outgoing handles (2) in drawing order;
// Vertices holds the vertices alone. An open run of three vertices arrives as vertex, out, in,
// vertex, out, in, vertex: 7 nodes, or 3 per segment and 1. The Bezier code finds its pieces by
// that count, so a handle must be added even when it lies on its vertex.
void AddNode(TDrawContext& C, double X, double Y, std::uint8_t Type, bool AlsoVertex) {
  TRenderShared& s = *C.Shared;
  const TCadRec& r = C.Rec();
  TRunNode n;
  n.X = X;
  n.Y = Y;
  n.Segment = s.VertexCount;
  // The last vertex of a LastClosed run is stored like an inner one, as PaintPolyline appends a
  // copy of the first vertex after it.
  n.Flag = r.PointFlag == VertexFlag::LastClosed ? 0 : r.PointFlag;
  n.Type = Type;
  n.Attr1 = r.PointAttr1;
  n.Attr2 = r.PointAttr2;
  n.Sel = r.Attr.Tag;
  // The buffers grow seldom: asked only when full.
  if (std::size_t(s.NodeCount) >= s.Nodes.size()) EnsureNodeCapacity(s.NodeCount + 1);
  s.Nodes[std::size_t(s.NodeCount++)] = n;
  if (AlsoVertex) {
    if (std::size_t(s.VertexCount) >= s.Vertices.size()) EnsureVertexCapacity(s.VertexCount + 1);
    s.Vertices[std::size_t(s.VertexCount++)] = n;
  }
}

TCanvasPoint Px(const TDrawContext& C, const TRunNode& N) {
  return {C.Box->WorldToLocalX(N.X), C.Box->WorldToLocalY(N.Y)};
}

// The run's closed outline in world points, Bezier pieces flattened.
TAry_Point2D RunOutline(const TDrawContext& C) {
  const TRenderShared& s = *C.Shared;
  TAry_Point2D pts;
  // Without curves all handles lie on their vertices, so the vertices alone give the outline.
  if (!s.HasCurves) {
    for (std::int32_t i = 0; i < s.VertexCount; ++i) pts.push_back({s.Vertices[std::size_t(i)].X, s.Vertices[std::size_t(i)].Y});
    return pts;
  }
  const auto& n = s.Nodes;
  pts.push_back({n[0].X, n[0].Y});
  // Neighbouring pieces share a node, hence the step of 3. Each adds 24 points and leaves out its
  // start, which the piece before has already added: 7 nodes give 2 pieces and 49 points.
  for (std::int32_t i = 0; i + 3 < s.NodeCount; i += 3) {
    for (int k = 1; k <= 24; ++k) {
      const double t = k / 24.0, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const std::size_t j = std::size_t(i);
      pts.push_back({a * n[j].X + b * n[j + 1].X + c * n[j + 2].X + d * n[j + 3].X,
                     a * n[j].Y + b * n[j + 1].Y + c * n[j + 2].Y + d * n[j + 3].Y});
    }
  }
  return pts;
}

bool IsMixed(const TDrawContext& C) {
  const TRenderShared& s = *C.Shared;
  const auto& list = s.HasCurves ? s.Nodes : s.Vertices;
  const std::int32_t n = s.HasCurves ? s.NodeCount : s.VertexCount;
  // Compared with the first entry only, which is enough to find any difference; a list of one or
  // none is never mixed.
  for (std::int32_t i = 1; i < n; ++i)
    if (list[std::size_t(i)].Sel != list[0].Sel) return true;
  return false;
}

void WholeOutline(TDrawContext& C, bool Closed) {
  const TRenderShared& s = *C.Shared;
  std::vector<TCanvasPoint> px;
  TCanvas& cv = *C.Canvas;
  StrokeShape(C, [&] {
    if (s.HasCurves) {
      for (std::int32_t i = 0; i < s.NodeCount; ++i) px.push_back(Px(C, s.Nodes[std::size_t(i)]));
      // PolyBezier takes 1 + 3n points, so an incomplete last piece is cut off: 7 nodes are all
      // used, and of 8 also 7.
      const std::int32_t usable = 1 + (std::int32_t(px.size()) - 1) / 3 * 3;
      cv.PolyBezier(px.data(), usable);
    } else {
      for (std::int32_t i = 0; i < s.VertexCount; ++i) px.push_back(Px(C, s.Vertices[std::size_t(i)]));
      if (Closed && !C.PatternFlag) cv.Polygon(px);
      else {
        // A polyline does not join its ends itself, unlike Polygon.
        if (Closed) px.push_back(px.front());
        cv.Polyline(px);
      }
    }
  });
}

// A run of mixed selection on the screen: each segment by itself, in the look of the
// vertex it ends at, and only when that vertex is selected.
void MixedOutline(TDrawContext& C) {
  const TRenderShared& s = *C.Shared;
  TCanvas& cv = *C.Canvas;
  // Each segment is drawn as a copy of the record carrying its end vertex's selection.
  TCadRec marked = C.Rec();
  const TCadRec* own = C.Record;
  // The context points at a local copy from here on, so the loop must not return early: the
  // pointer has to be put back below before the copy goes out of scope.
  C.Record = &marked;
  // Starts at 1 because a segment belongs to the vertex it ends at. In a LastClosed run the
  // appended first vertex stands last, so the closing segment follows the first vertex's
  // selection.
  for (std::int32_t v = 1; v < s.VertexCount; ++v) {
    const TRunNode& end = s.Vertices[std::size_t(v)];
    if (end.Sel == 0) continue;
    marked.Attr.Tag = TRecMark(end.Sel);  // the painter's own copy: not a change of the marks
    SetElementColors(C, end.Sel);
    StrokeShape(C, [&] {
      if (s.HasCurves) {
        // The segment ending at vertex 2 starts at node 3 and uses nodes 3 to 6.
        const std::size_t i = std::size_t(3 * (v - 1));
        if (i + 3 >= std::size_t(s.NodeCount)) return;
        TCanvasPoint p[4] = {Px(C, s.Nodes[i]), Px(C, s.Nodes[i + 1]), Px(C, s.Nodes[i + 2]), Px(C, s.Nodes[i + 3])};
        cv.PolyBezier(p, 4);
      } else {
        TCanvasPoint p[2] = {Px(C, s.Vertices[std::size_t(v - 1)]), Px(C, end)};
        cv.Polyline(p, 2);
      }
    });
  }
  C.Record = own;
}

void HandleMarks(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  const double x = r.X + OffX, y = r.Y + OffY, ix = r.InX + OffX, iy = r.InY + OffY, ox = r.OutX + OffX,
               oy = r.OutY + OffY;
  const bool hasIn = Differs(ix, iy, x, y), hasOut = Differs(ox, oy, x, y);
  // A vertex whose handles both lie on it gets no mark at all, not even the circle.
  if (!hasIn && !hasOut) return;
  const std::int32_t s = r.Attr.Tag;
  TCanvas& cv = *C.Canvas;
  const std::int32_t bg = BackgroundColour();
  // Tags that show the vertex circle besides 1 and -1. The handle tests below draw only for 1 and
  // for tags in these ranges, so pen and brush are set by the time mark uses them. Of the single
  // handles, -21 shows the incoming and -22 the outgoing one; -1 shows the circle alone.
  const bool xorSel = (s >= -16 && s <= -13) || (s >= -22 && s <= -20);
  if (s == 1 || s == -1 || xorSel) {
    cv.SetPenStyle(psSolid);
    cv.SetPenWidth(1);
    cv.SetPenColor(XorColor(ScreenColour(ScreenColor::BezierHandle), bg));
    cv.SetBrush({XorColor(0xFFFFFF, bg), bsSolid});
    DrawCircleW(cv, *C.Box, x, y, C.Box->LocalToWorldLen(2.3));
  }
  const bool inMark = s == 1 || (s >= -16 && s <= -13) || s == -20 || s == -21;
  const bool outMark = s == 1 || (s >= -16 && s <= -13) || s == -20 || s == -22;
  // Converted from pixels, so the marks keep their size on the screen at any zoom.
  const double side = C.Box->LocalToWorldLen(4);
  auto mark = [&](double HX, double HY) {
    DrawSquareW(cv, *C.Box, cv.Pen().Width, HX, HY, side, cv.Pen().Style, cv.Pen().Color, cv.Brush().Style,
                cv.Brush().Color);
    DrawLineW(cv, *C.Box, x, y, HX, HY);
  };
  if (inMark && hasIn) mark(ix, iy);
  if (outMark && hasOut) mark(ox, oy);
  cv.SetBrushStyle(bsClear);
}

void DrawRun(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  TCanvas& cv = *C.Canvas;
  TRect2D b;
  ElementViewBounds(r.Box, OffX, OffY, b);
  // Xor drawing skips the view test and goes on even when the bounds lie outside.
  if (!C.XorMode() &&
      !RectTouchesRect(b.MinX, b.MinY, b.MaxX, b.MaxY, C.ViewMinX(), C.ViewMinY(), C.ViewMaxX(), C.ViewMaxY()))
    return;
  const bool closed = r.PointFlag == VertexFlag::LastClosed || r.PointFlag == VertexFlag::LastOnFirst;
  // The fill comes before the outline, which would otherwise be partly covered; the brush is then
  // cleared so that Polygon does not fill the shape a second time.
  if (closed && r.Attr.FillPtn != 0 && !C.XorMode()) {
    FillWorldPolygon(C, RunOutline(C));
    cv.SetBrushStyle(bsClear);
  }
  BeginElementPen(C);
  // Only the screen shows mixed selection segment by segment; other output draws the run as a
  // whole.
  if (C.OnScreen() && IsMixed(C)) MixedOutline(C);
  else if (cv.Pen().Style != psClear) WholeOutline(C, closed);
  EndElementPen(C);
  if (C.FrameSelected && C.OnScreen() && r.Attr.Tag == 1) DrawSelFrame(*C.Box, cv, r.Box, OffX, OffY);
}

}  // namespace

void PaintPolyline(TDrawContext& C, double OffX, double OffY) {
  TRenderShared& s = *C.Shared;
  TCanvas& cv = *C.Canvas;
  cv.SetBrushColor(BackgroundColour());
  cv.SetBrushStyle(bsClear);
  const TCadRec& r = C.Rec();
  const double x = r.X + OffX, y = r.Y + OffY;
  const double ix = r.InX + OffX, iy = r.InY + OffY, ox = r.OutX + OffX, oy = r.OutY + OffY;
  // The first vertex resets the shared buffers. They carry the run from call to call, so the
  // records of a run must arrive in order with no other run between them.
  if (r.PointFlag == VertexFlag::First) {
    s.HasCurves = false;
    s.NodeCount = s.VertexCount = 0;
    if (s.Nodes.size() < 4) EnsureNodeCapacity(4);
    if (s.Vertices.size() < 4) EnsureVertexCapacity(4);
    AddNode(C, x, y, 0, true);
    AddNode(C, ox, oy, 2, false);
    // One handle off its vertex is enough to draw the whole run as curves; later vertices can only
    // turn this on.
    s.HasCurves = Differs(ox, oy, x, y);
  } else if (r.PointFlag == VertexFlag::Middle) {
    if (s.NodeCount == 0) return;  // a run that did not start here
    AddNode(C, ix, iy, 1, false);
    AddNode(C, x, y, 0, true);
    AddNode(C, ox, oy, 2, false);
    s.HasCurves = s.HasCurves || Differs(ix, iy, x, y) || Differs(ox, oy, x, y);
  } else {
    if (s.NodeCount == 0) return;
    AddNode(C, ix, iy, 1, false);
    AddNode(C, x, y, 0, true);
    s.HasCurves = s.HasCurves || Differs(ix, iy, x, y);
    // Closing adds one more segment: outgoing handle, a handle on the first vertex, and the first
    // vertex again. A triangle goes from 7 nodes to 10 and from 3 vertices to 4.
    if (r.PointFlag == VertexFlag::LastClosed) {
      // A copy, since growing the buffer below could move the original.
      const TRunNode first = s.Vertices[0];
      AddNode(C, ox, oy, 2, false);
      s.HasCurves = s.HasCurves || Differs(ox, oy, x, y);
      AddNode(C, first.X, first.Y, 1, false);
      // AddNode took the selection of the last record, but this node belongs to the first vertex.
      s.Nodes[std::size_t(s.NodeCount - 1)].Sel = first.Sel;
      EnsureNodeCapacity(s.NodeCount + 1);
      // Stored directly, because AddNode would fill in the flag and attributes of the current
      // record.
      s.Nodes[std::size_t(s.NodeCount++)] = first;
      EnsureVertexCapacity(s.VertexCount + 1);
      s.Vertices[std::size_t(s.VertexCount++)] = first;
    }
    DrawRun(C, OffX, OffY);
  }
  // Handles are drawn as each vertex arrives, so those of earlier vertices are on the canvas
  // before the run's fill and outline.
  if (C.OnScreen()) HandleMarks(C, OffX, OffY);
}
