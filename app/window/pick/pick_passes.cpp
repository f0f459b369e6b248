// The pick search's two passes over one record: the fill pass (the click lies inside a
// filled circle, a text frame, a closed filled run, a picture or an unloaded external
// frame) and the candidate pass (the outline pieces near the click, or all of them in a
// window), both searching through block inserts into every block.
#include <algorithm>

#include "app/window/pick/pick_search_state.h"
#include "app/window/snap/snap_shared.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/bezier_arc.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/prim_query.h"
#include "model/text/text_layout.h"

namespace {

// Turns one record at a time into entries of Cands, each with a shape, a distance and the
// top-level element it stands for. Run must finish the fill pass in ascending order before it
// starts the candidate pass in descending order, because for a click LastFill is the lowest
// element the second pass still visits. An insert sends its contents back through the same pass,
// with Elem kept at the outermost insert while Content and Chain follow the nested record. The
// window test or the click choice reads Cands afterwards; nothing is marked here.
TCadPrim Segment(TPoint2D A, TPoint2D B) {
  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X1 = A.X;
  p.Y1 = A.Y;
  p.X2 = B.X;
  p.Y2 = B.Y;
  return p;
}

TCadPrim ArcOf(const TCadRec& R, TPoint2D O) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = R.CX + O.X;
  p.CY = R.CY + O.Y;
  p.R = R.R;
  p.SA = R.SA;
  p.EA = R.EA;
  p.Slant = R.Slant;
  p.FlatRatio = R.FlatRatio;
  return p;
}

// Lets cEtSun admit lines, arcs and vertices with this attribute even when their own kind is not
// in Kinds.
bool IsDimensionPart(const TCadRec& R) { return R.Attr.GeAttr1 == 1; }

}  // namespace

// The reference points into Cands, so the next Add may leave it dangling. Callers fill in Prim and
// Bounds before adding anything else.
TPickCandidate& TPickSearch::Add(TCad_ElementType Type, std::int32_t Elem, std::int32_t Content, double Dist,
                                 bool Whole) {
  Cands.emplace_back();
  TPickCandidate& c = Cands.back();
  c.Type = Type;
  c.Element = Elem;
  c.Content = Content;
  c.Dist = Dist;
  c.Whole = Whole;
  return c;
}

// A click keeps only the last fill hit in drawing order; a window keeps them all.
void TPickSearch::AddFillHit(TCad_ElementType Type, std::int32_t Elem, std::int32_t Content, const TCadPrim& Prim) {
  // The fixed distance 1.0 competes with the real distances of the second pass: an outline 0.4
  // away beats the fill, one 1.5 away loses to it even when Tol allows it. At exactly 1.0 the fill
  // wins, since it was added first and ClickPick needs a strictly smaller distance.
  LastFill = Elem;
  if (!Q.Window) Cands.clear();
  Add(Type, Elem, Content, 1.0, false).Prim = Prim;
}

bool TPickSearch::ClickPrefilter(const TCadBox& Box, TPoint2D O) const {
  TRect2D r;
  RotatedBoxBounds(Box, r, O.X, O.Y);
  double x1 = r.MinX, y1 = r.MinY, x2 = r.MaxX, y2 = r.MaxY;
  const TPaintBoxView& v = *D.View;
  if (!RectTouchesRect(x1, y1, x2, y2, v.GetWorld(0), v.GetWorld(1), v.GetWorld(2), v.GetWorld(3))) return false;
  // Both sides must be short for the box to be dropped: 3 by 3 local units is skipped, 3 by 10 is
  // kept.
  if (v.WorldToLocalLen(r.MaxX - r.MinX) < 4 && v.WorldToLocalLen(r.MaxY - r.MinY) < 4) return false;
  if (PointInRect(r, Cursor.X, Cursor.Y)) return true;
  const std::array<TPoint2D, 5> c = BoxCorners(Box, O);
  // The cursor may lie just outside the bounds and still be within Tol of a side of the turned
  // box.
  for (int i = 0; i < 4; ++i)
    if (DistPointToSegment(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y, Cursor.X, Cursor.Y) <= Tol) return true;
  return false;
}

void TPickSearch::FillPass(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain) {
  const std::uint8_t k = Rec.Kind;
  if (k != CadKind::Circle && k != CadKind::Text && k != CadKind::Vertex && k != CadKind::Insert &&
      k != CadKind::Image)
    return;
  if (!Admitted(Rec)) return;
  const TPoint2D o = RecOrigin(D, Rec);
  const TPoint2D local{Cursor.X - o.X, Cursor.Y - o.Y};
  // An insert nested in another one is not judged by its own box; its contents are tested one by
  // one further down.
  if (!(k == CadKind::Insert && !Chain.Bases.empty())) {
    // A run is tested once, at its last vertex, so the earlier vertices stop here.
    if (k == CadKind::Vertex && Rec.PointFlag < VertexFlag::LastOpen) return;
    if (!BoxPrefilter(D, Rec.Box, o, Cursor, 0)) return;
  }
  switch (k) {
    case CadKind::Circle: {
      if (!In(Kinds, cEtCircle) || Rec.Attr.FillPtn == FillPattern::None) return;
      if (Q.Window) {
        if (ArcTouchesRect(Rec.CX + o.X, Rec.CY + o.Y, Rec.R, Rec.SA, Rec.EA, WindowRect.MinX, WindowRect.MinY,
                           WindowRect.MaxX, WindowRect.MaxY))
          AddFillHit(cEtCircle, Elem, Content, ArcOf(Rec, o));
        return;
      }
      TAry_Point2D pts;
      // The samples are in the record's own coordinates, so they are tested against local, while
      // the stored arc is moved by the origin. 40 samples make 39 edges.
      SampleArcRec(40, Rec, pts);
      if (PointInPolygon(pts, 39, local.X, local.Y) != PolygonHit::Outside) AddFillHit(cEtCircle, Elem, Content, ArcOf(Rec, o));
      return;
    }
    case CadKind::Text: {
      if (!In(Kinds, cEtText) || !D.Pool) return;
      TTextFramePoints f;
      CalcTextRecFrame(Rec, *D.Pool, false, f);
      for (TPoint2D& p : f) p = {p.X + o.X, p.Y + o.Y};
      bool hit = false;
      if (Q.Window) {
        // One side of the frame meeting the window is enough for a hit; f[i + 1] reaches f[4],
        // which closes the frame.
        for (int i = 0; i < 4 && !hit; ++i)
          hit = SegmentMeetsPolygon(Window.data(), Window.size(), 4, f[i].X, f[i].Y, f[i + 1].X, f[i + 1].Y);
      } else {
        hit = PointInPolygon(f.data(), f.size(), 4, Cursor.X, Cursor.Y) != PolygonHit::Outside;
      }
      // The diagonal stands for the text: the window test looks only at its two end points.
      if (hit) AddFillHit(cEtText, Elem, Content, Segment(f[0], f[2]));
      return;
    }
    case CadKind::Vertex: {
      if (Q.Window || Rec.Attr.FillPtn == FillPattern::None) return;
      if (!In(Kinds, cEtLine) && !(In(Kinds, cEtSun) && IsDimensionPart(Rec))) return;
      TCadPrim edge;
      if (FillRunHit(Rec, Elem, Content, Chain, o, edge)) AddFillHit(cEtPolygon, Elem, Content, edge);
      return;
    }
    case CadKind::Image: {
      if (Q.Window || (!In(Kinds, cEtImage) && !In(Kinds, cEtLine))) return;
      const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, o);
      if (PointInPolygon(c.data(), c.size(), 4, Cursor.X, Cursor.Y) != PolygonHit::Outside)
        AddFillHit(cEtImage, Elem, Content, Segment(c[3], c[4]));
      return;
    }
    default: break;
  }
  // Only inserts get this far; the other kinds have returned from the switch.
  const TBlockG* blk = FindBlockG(D, Rec.BHandle);
  if (!blk) return;
  // An external block that has a file name but is not loaded is hit through its box, and its
  // contents are not visited.
  if (blk->External && !blk->Loaded && !blk->FileName.empty()) {
    const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, o);
    if (Q.Window || PointInPolygon(c.data(), c.size(), 4, Cursor.X, Cursor.Y) != PolygonHit::Outside)
      AddFillHit(cEtPolygon, Elem, Content, Segment(c[3], c[4]));
    return;
  }
  // A click looks into the cells that may hold it; a window into all of them.
  const TCellsNear near{Cursor, 0};
  ForEachInsertContent(
      D, Rec, *blk, o, Chain,
      [&](const TInsertContent& C) {
        // Elem stays the outermost insert, so a hit at any nesting depth picks that insert.
        // Content becomes the nested record's index in BlockRecs, and being nonzero it also tells
        // later code which array to read.
        FillPass(*C.Rec, Elem, C.ContentIndex, *C.Chain);
        return true;
      },
      false, Q.Window ? nullptr : &near);
}

// The closed run ending at Rec holds the click; Edge is the last edge of its outline.
bool TPickSearch::FillRunHit(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain,
                             TPoint2D O, TCadPrim& Edge) {
  // Content 0 means a top-level record, found in Elements under Elem; otherwise Content is the
  // index in BlockRecs.
  const TAry_CadRec& recs = Content == 0 ? *D.Elements : *D.BlockRecs;
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Content == 0 ? Elem : Content, Rec.Handle, recs, last);
  std::vector<TPoint2D> outline;
  const std::int32_t edges = ClosedRunOutline(recs, first, last, Content != 0, Chain, outline);
  // Fewer than one edge means there is no closed outline to test. The outline lacks the origin, so
  // the cursor is moved back by O instead.
  if (edges < 1 || PointInPolygon(outline, edges, Cursor.X - O.X, Cursor.Y - O.Y) == PolygonHit::Outside) return false;
  // The outline holds one point more than it has edges: with 4 edges the last one runs from point
  // 3 to point 4.
  const TPoint2D a = outline[std::size_t(edges - 1)], b = outline[std::size_t(edges)];
  Edge = Segment({a.X + O.X, a.Y + O.Y}, {b.X + O.X, b.Y + O.Y});
  return true;
}

void TPickSearch::CandidatePass(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content,
                                const TInsertChain& Chain) {
  const std::uint8_t k = Rec.Kind;
  if (k == CadKind::Rectangle || k == CadKind::Oval || !Admitted(Rec)) return;
  const TPoint2D o = RecOrigin(D, Rec);
  // In a window a run is represented by its last vertex alone. For a click every vertex counts,
  // since each carries its own piece of the curve, and the earlier ones go straight to the
  // distance test without a box check.
  const bool midVertex = k == CadKind::Vertex && Rec.PointFlag < VertexFlag::LastOpen;
  if (Q.Window && midVertex) return;
  if (!Q.Window && !midVertex && !(k == CadKind::Insert && !Chain.Bases.empty()) && !ClickPrefilter(Rec.Box, o))
    return;
  const bool dim = In(Kinds, cEtSun) && IsDimensionPart(Rec);
  switch (k) {
    case CadKind::Point:
      if (In(Kinds, cEtDot)) {
        const TPoint2D p{Rec.X + o.X, Rec.Y + o.Y};
        const double d = DistPointToPoint(Cursor.X, Cursor.Y, p.X, p.Y);
        // A segment of no length gives the window test two equal end points, so a point is either
        // wholly in or wholly out.
        if (Q.Window || d <= Tol) Add(cEtDot, Elem, Content, d, false).Prim = Segment(p, p);
      }
      return;
    case CadKind::Line:
      if (In(Kinds, cEtLine) || dim)
        AddSegments(Rec, cEtLine, Elem, Content, {Rec.X1 + o.X, Rec.Y1 + o.Y}, {Rec.X2 + o.X, Rec.Y2 + o.Y}, false);
      return;
    case CadKind::Circle:
    case CadKind::Arc:
      if ((k == CadKind::Circle && In(Kinds, cEtCircle)) || (k == CadKind::Arc && (In(Kinds, cEtArc) || dim)))
        AddArc(Rec, Elem, Content, o);
      return;
    case CadKind::Text: {
      if (!In(Kinds, cEtText) || !D.Pool) return;
      TTextFramePoints f;
      CalcTextRecFrame(Rec, *D.Pool, false, f);
      const bool inside = PointInPolygon(f.data(), f.size(), 4, Cursor.X - o.X, Cursor.Y - o.Y) != PolygonHit::Outside;
      if (Q.Window || inside)
        Add(cEtText, Elem, Content, 0, false).Prim = Segment({f[0].X + o.X, f[0].Y + o.Y}, {f[2].X + o.X, f[2].Y + o.Y});
      return;
    }
    case CadKind::Vertex:
      if (In(Kinds, cEtLine) || dim) AddVertex(Rec, Elem, Content, Chain, o);
      return;
    case CadKind::Image: {
      if (!In(Kinds, cEtImage) && !In(Kinds, cEtLine)) return;
      TRect2D b;
      RotatedBoxBounds(Rec.Box, b, o.X, o.Y);
      if (Q.Window || (Cursor.X >= b.MinX && Cursor.X <= b.MaxX && Cursor.Y >= b.MinY && Cursor.Y <= b.MaxY))
        AddFrame(Rec, Elem, Content, o, true);
      return;
    }
    case CadKind::Insert: {
      const TBlockG* blk = FindBlockG(D, Rec.BHandle);
      if (!blk) return;
      if (blk->External && !blk->Loaded && !blk->FileName.empty()) {
        // Whole keeps a click from spreading to the insert's group: ClickPick marks the element
        // and stops.
        AddFrame(Rec, Elem, Content, o, true);
        return;
      }
      // A click looks into the cells near it; a window into all of them.
      const TCellsNear near{Cursor, Tol};
      ForEachInsertContent(
          D, Rec, *blk, o, Chain,
          [&](const TInsertContent& C) {
            CandidatePass(*C.Rec, Elem, C.ContentIndex, *C.Chain);
            return true;
          },
          false, Q.Window ? nullptr : &near);
      return;
    }
    default: return;
  }
}

void TPickSearch::AddSegments(const TCadRec& Rec, TCad_ElementType Type, std::int32_t Elem, std::int32_t Content,
                              TPoint2D S, TPoint2D E, bool Whole) {
  TOneBasedArray<TLine2D> pieces;
  if (AreaClipOn(D, Rec)) {
    // Only the parts inside the area can be picked, so the distance is taken to what remains of
    // the line. A line cut in two gives two candidates for the same element.
    ClipLineByPolygon(ClipMode::Inside, 1, AreaOutline(D, Rec.Attr.ParentNo), S.X, S.Y, E.X, E.Y, pieces);
  } else {
    pieces.Append(TLine2D{S, E});
  }
  // The pieces are numbered from 1, and those after the hundredth are ignored.
  for (std::int32_t k = 1; k <= std::min(pieces.Count(), 100); ++k) {
    const TLine2D& l = pieces[k];
    const double d = DistPointToSegment(l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, Cursor.X, Cursor.Y);
    if (Q.Window || d <= Tol) Add(Type, Elem, Content, d, Whole).Prim = Segment(l.P1, l.P2);
  }
}

void TPickSearch::AddFrame(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O, bool Whole) {
  const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, O);
  const TCad_ElementType type = Rec.Kind == CadKind::Image ? cEtImage : cEtPolygon;
  for (int i = 0; i < 4; ++i) AddSegments(Rec, type, Elem, Content, c[i], c[i + 1], Whole);
}

void TPickSearch::AddArc(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O) {
  const TCadPrim p = ArcOf(Rec, O);
  if (AreaClipOn(D, Rec)) {
    // The arc is not cut to the area, only dropped when it misses the rectangle spanned by corners
    // 0 and 2. The outline must therefore have at least three points.
    const std::vector<TPoint2D> a = AreaOutline(D, Rec.Attr.ParentNo);
    if (!ArcTouchesRect(p.CX, p.CY, Rec.R, Rec.SA, Rec.EA, std::min(a[0].X, a[2].X), std::min(a[0].Y, a[2].Y),
                        std::max(a[0].X, a[2].X), std::max(a[0].Y, a[2].Y)))
      return;
  }
  if (Q.Window && !ArcTouchesRect(p.CX, p.CY, Rec.R, Rec.SA, Rec.EA, WindowRect.MinX, WindowRect.MinY,
                                  WindowRect.MaxX, WindowRect.MaxY))
    return;
  // The flattening is passed multiplied by 100, so a ratio of 0.5 goes in as 50.
  const double d = RadialDistPointToEllipseArc(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, Cursor.X,
                                               Cursor.Y);
  if (Q.Window || d <= Tol) Add(Rec.Kind == CadKind::Circle ? cEtCircle : cEtArc, Elem, Content, d, false).Prim = p;
}

// A vertex is measured on its incoming curve; inside a block its whole run's bounds on
// the sheet go with it for the window test.
void TPickSearch::AddVertex(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain,
                            TPoint2D O) {
  const TAry_CadRec& recs = Content == 0 ? *D.Elements : *D.BlockRecs;
  const std::int32_t self = Content == 0 ? Elem : Content;
  // The first vertex of a run has no incoming curve, and index 1 has no record before it.
  if (Rec.PointFlag == VertexFlag::First || self <= 1) return;
  // Taken as a copy because PlaceByChain changes it in place, and the stored block record must
  // stay as it is.
  TCadRec prev = recs[self - 1];
  // A different handle means the previous record belongs to another run, so no curve joins the
  // two.
  if (prev.Kind != CadKind::Vertex || prev.Handle != Rec.Handle) return;
  if (Content != 0) PlaceByChain(prev, Chain);
  TCadPrim b;
  b.PrimKind = PrimKindBezier;
  // A cubic from the previous vertex to this one, shaped by the outgoing handle of the one and the
  // incoming handle of the other. V takes x and y in turn, so control point 2 lands in V[4] and
  // V[5].
  const TPoint2D pts[4] = {{prev.X, prev.Y}, {prev.OutX, prev.OutY}, {Rec.InX, Rec.InY}, {Rec.X, Rec.Y}};
  TPoint2D ctrl[4];
  for (int i = 0; i < 4; ++i) {
    ctrl[i] = {pts[i].X + O.X, pts[i].Y + O.Y};
    b.V[2 * i] = ctrl[i].X;
    b.V[2 * i + 1] = ctrl[i].Y;
  }
  const double d = DistToBezierCoarse(ctrl, 4, Cursor);
  if (!Q.Window && d > Tol) return;
  TPickCandidate& c = Add(cEtPolygon, Elem, Content, d, false);
  c.Prim = b;
  // A top-level run needs no bounds here; WindowTest gets them from GroupOrRunBounds.
  if (Content == 0) return;
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Content, Rec.Handle, recs, last);
  c.Bounds = EmptyRect2D();
  // The run's limits are clamped to the array before they are used as indexes.
  for (std::int32_t i = std::max(first, 1); i <= std::min(last, recs.Count()); ++i) {
    TCadRec v = recs[i];
    PlaceByChain(v, Chain);
    c.Bounds.MinX = std::min(c.Bounds.MinX, v.X);
    c.Bounds.MinY = std::min(c.Bounds.MinY, v.Y);
    c.Bounds.MaxX = std::max(c.Bounds.MaxX, v.X);
    c.Bounds.MaxY = std::max(c.Bounds.MaxY, v.Y);
  }
}
