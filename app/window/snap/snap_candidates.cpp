// Pass 2 of the snap search: every piece of an element's geometry within the snap
// radius of the cursor becomes a candidate (points, segments, elliptic arcs, Bezier
// segments), with the distance it was measured at and the records it came from. Block
// inserts are searched through, each candidate charged to the top-level insert.
#include <algorithm>
#include <cmath>

#include "app/window/snap/snap_search_state.h"
#include "app/window/snap/snap_shared.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_builders.h"
#include "model/geometry/bezier_arc.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/prim_query.h"

namespace {

// Turns the records near the cursor into the entries of Cands that the choice works through.
// CollectCandidates filters one record and hands it by kind to a Collect method, which shifts its
// geometry by the origin O of its area, keeps the pieces within Tol of the cursor and appends them
// through AddCandidate. Inserts recurse: CollectInsert feeds each record of the block back into
// CollectCandidates with the insert's Elem and a Content other than 0, while Content 0 stands for
// a record of the drawing itself. Runs and block contents stop once Full() says the list has
// enough.
TCadPrim SegmentPrim(TPoint2D S, TPoint2D E) {
  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X1 = S.X;
  p.Y1 = S.Y;
  p.X2 = E.X;
  p.Y2 = E.Y;
  return p;
}

// The points go into V as x, y pairs, so the two inner control points sit at V[2], V[3] and V[4],
// V[5], where ChooseEndPoints reads them as handles.
TCadPrim BezierPrim(TPoint2D P0, TPoint2D P1, TPoint2D P2, TPoint2D P3) {
  TCadPrim p;
  p.PrimKind = PrimKindBezier;
  const TPoint2D pts[4] = {P0, P1, P2, P3};
  for (int i = 0; i < 4; ++i) {
    p.V[2 * i] = pts[i].X;
    p.V[2 * i + 1] = pts[i].Y;
  }
  return p;
}

TPoint2D Add(TPoint2D A, TPoint2D O) { return {A.X + O.X, A.Y + O.Y}; }

// An empty outline means no clipping, so every point passes. A point on the border counts as
// inside too, as only Outside is refused.
bool NotOutside(const std::vector<TPoint2D>& Outline, TPoint2D P) {
  return Outline.empty() || PointInPolygon(Outline, 4, P.X, P.Y) != PolygonHit::Outside;
}

}  // namespace

// Starts a candidate as kind cStEP with one copy of its record, marked by SrcIndex 1 as the record
// it came from. Callers fill in Prim, and where needed the kind or the whole run, through the
// returned reference before they add another.
TSnapCandidate& TSnapSearch::AddCandidate(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, double Dist,
                                          bool GuideRule) {
  Cands.emplace_back();
  TSnapCandidate& c = Cands.back();
  c.Kind = cStEP;
  c.Element = Elem;
  c.Content = Content;
  c.ElementDist = Dist;
  // Only callers that pass GuideRule (lines, rectangle sides, frames) can yield a guide candidate,
  // and never from inside a block. ChooseCrossings treats pairs holding one differently.
  c.Guide = GuideRule && GuidePresent && Elem == GuideIndex() && Content == 0;
  c.Records.assign(1, Rec);
  c.Records[0].Attr.SrcIndex = 1;
  return c;
}

void TSnapSearch::CollectCandidates(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content,
                                    const TInsertChain& Chain) {
  const bool guide = GuidePresent && Elem == GuideIndex() && Content == 0;
  // The guide takes part even when its area is hidden or its layer would fail the test.
  if (!guide && (!AreaShown(D, Rec.Attr.ParentNo) || !SnapLayerTest(D, Rec.Attr, Rec.Kind, Q.LayerMode))) return;
  const TPoint2D o = RecOrigin(D, Rec);
  const bool nestedInsert = Rec.Kind == CadKind::Insert && !Chain.Bases.empty();
  // A line skips the box test because its case below tests the segment itself against the view and
  // CollectSegments then measures the distance. An insert inside another insert goes on to its
  // contents without the box test.
  if (Rec.Kind != CadKind::Line && !nestedInsert) {
    // A run is collected whole from its closing vertex. Letting the other vertices through would
    // collect the same run once per vertex.
    if (Rec.Kind == CadKind::Vertex && Rec.PointFlag < VertexFlag::LastOpen) return;
    if (!BoxPrefilter(D, Rec.Box, o, Cursor, Tol)) return;
  }
  switch (Rec.Kind) {
    case CadKind::Point: CollectPoint(Rec, Elem, Content, o); break;
    case CadKind::Line: {
      const TPoint2D s = Add({Rec.X1, Rec.Y1}, o), e = Add({Rec.X2, Rec.Y2}, o);
      const TPaintBoxView& v = *D.View;
      if (!SegmentTouchesRect(s.X, s.Y, e.X, e.Y, v.GetWorld(0), v.GetWorld(1), v.GetWorld(2), v.GetWorld(3))) return;
      CollectSegments(Rec, Elem, Content, s, e, AreaClipOn(D, Rec));
      break;
    }
    case CadKind::Circle:
    case CadKind::Arc: CollectArc(Rec, Elem, Content, o); break;
    case CadKind::Vertex: CollectRun(Rec, Elem, Content, Chain, o); break;
    case CadKind::Rectangle: {
      const TPoint2D s{Rec.X1, Rec.Y1}, e{Rec.X2, Rec.Y2};
      // The first corner is repeated so that side i runs from c[i] to c[i + 1]. Corners (0,0) and
      // (4,2) give (0,0)-(4,0), (4,0)-(4,2), (4,2)-(0,2) and (0,2)-(0,0). Near a corner two sides
      // can each become a candidate.
      const TPoint2D c[5] = {s, {e.X, s.Y}, e, {s.X, e.Y}, s};
      for (int i = 0; i < 4; ++i) {
        const TPoint2D a = Add(c[i], o), b = Add(c[i + 1], o);
        const double d = DistPointToSegment(a.X, a.Y, b.X, b.Y, Cursor.X, Cursor.Y);
        if (d <= Tol) AddCandidate(Rec, Elem, Content, d, true).Prim = SegmentPrim(a, b);
      }
      break;
    }
    case CadKind::Image: CollectFrame(Rec, Elem, Content, o); break;
    case CadKind::Insert: CollectInsert(Rec, Elem, Chain, o); break;
    default: break;  // texts and ovals are found by pass 1 or not at all
  }
}

void TSnapSearch::CollectPoint(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O) {
  const TPoint2D p = Add({Rec.X, Rec.Y}, O);
  const TPaintBoxView& v = *D.View;
  // The point is passed as a segment of no length, so one test serves for points and lines.
  if (!SegmentTouchesRect(p.X, p.Y, p.X, p.Y, v.GetWorld(0), v.GetWorld(1), v.GetWorld(2), v.GetWorld(3))) return;
  if (AreaClipOn(D, Rec) && !NotOutside(AreaOutline(D, Rec.Attr.ParentNo), p)) return;
  const double d = DistPointToPoint(Cursor.X, Cursor.Y, p.X, p.Y);
  if (d > Tol) return;
  TSnapCandidate& c = AddCandidate(Rec, Elem, Content, d, false);
  c.Prim.PrimKind = PrimKindPoint;
  c.Prim.X = p.X;
  c.Prim.Y = p.Y;
  // The copied record gets the shifted position as well, so that it agrees with Prim.
  c.Records[0].X = p.X;
  c.Records[0].Y = p.Y;
}

// With Clip the segment is cut to the outline of its area and each remaining piece is measured by
// itself. A cursor near a part that was cut away therefore finds nothing, and a candidate ends
// where its piece ends.
void TSnapSearch::CollectSegments(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D S,
                                  TPoint2D E, bool Clip) {
  TOneBasedArray<TLine2D> pieces;
  if (Clip) {
    ClipLineByPolygon(ClipMode::Inside, 1, AreaOutline(D, Rec.Attr.ParentNo), S.X, S.Y, E.X, E.Y, pieces);
  } else {
    pieces.Append(TLine2D{S, E});
  }
  // The pieces count from 1, and no more than the first 100 are looked at.
  for (std::int32_t k = 1; k <= std::min(pieces.Count(), 100); ++k) {
    const TLine2D& l = pieces[k];
    const double d = DistPointToSegment(l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, Cursor.X, Cursor.Y);
    if (d <= Tol) AddCandidate(Rec, Elem, Content, d, true).Prim = SegmentPrim(l.P1, l.P2);
  }
}

// An arc qualifies by its outline or by its centre lying within Tol. The distance kept with the
// candidate is the one to the centre in both cases; the choice measures the outline again where it
// needs it.
void TSnapSearch::CollectArc(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O) {
  const TPoint2D c = Add({Rec.CX, Rec.CY}, O);
  // The cursor's distances first: the index hands over every circle whose box holds
  // the cursor, and most of them lie far from it; the tests below only ever leave
  // out more.
  const double d = DistPointToPoint(Cursor.X, Cursor.Y, c.X, c.Y);
  if (d > Tol) {
    // Every point of the outline lies between the smaller and the larger semi-axis from
    // the centre, so no point of it lies nearer the cursor than this (with room for
    // rounding): the outline's distance need not be measured.
    const double a = std::fabs(Rec.R), b = std::fabs(Rec.R * Rec.FlatRatio);
    // With semi-axes 10 and 4, a cursor 15 from the centre gives max(15 - 10, 4 - 15) = 5, and one
    // 1 from the centre gives max(1 - 10, 4 - 1) = 3. Between 4 and 10 the gap is not above 0, so
    // the outline has to be measured.
    const double gap = std::max(d - std::max(a, b), std::min(a, b) - d);
    // A gap that is not finite proves nothing and falls through to the full measurement.
    if (std::isfinite(gap) && gap > Tol + 1e-9 * (d + a + b + Tol)) return;
  }
  const bool onOutline = RadialDistPointToEllipseArc(c.X, c.Y, Rec.R, Rec.Slant, Rec.FlatRatio * 100, Rec.SA, Rec.EA,
                                                     Cursor.X, Cursor.Y) <= Tol;
  if (!onOutline && d > Tol) return;
  const TPaintBoxView& v = *D.View;
  const double x1 = v.GetWorld(0), y1 = v.GetWorld(1), x2 = v.GetWorld(2), y2 = v.GetWorld(3);
  // A circle round a corner of the view counts although its outline misses the view.
  TAry_Point2D samples;
  // The samples are in the record's own coordinates, which is why the view's corners are moved
  // back by O before they are tested.
  SampleArcRec(40, Rec, samples);
  bool visible = false;
  const TPoint2D corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  for (const TPoint2D& k : corners)
    if (PointInPolygon(samples, 39, k.X - O.X, k.Y - O.Y) != PolygonHit::Outside) {
      visible = true;
      break;
    }
  if (!visible && !ArcTouchesRect(c.X, c.Y, Rec.R, Rec.SA, Rec.EA, x1, y1, x2, y2)) return;
  if (AreaClipOn(D, Rec)) {
    const std::vector<TPoint2D> a = AreaOutline(D, Rec.Attr.ParentNo);
    // Corners 0 and 2 of the outline are taken as opposite ones. The minimum and maximum give a
    // proper rectangle whichever of them comes first.
    if (!ArcTouchesRect(c.X, c.Y, Rec.R, Rec.SA, Rec.EA, std::min(a[0].X, a[2].X), std::min(a[0].Y, a[2].Y),
                        std::max(a[0].X, a[2].X), std::max(a[0].Y, a[2].Y)))
      return;
  }
  TSnapCandidate& cand = AddCandidate(Rec, Elem, Content, d, false);
  // The kind records why the arc was found. With cStCenRP, only the centre was near, and
  // ChooseCandidates skips the nearest point and the crossings for it.
  cand.Kind = onOutline ? cStEP : cStCenRP;
  TCadPrim& p = cand.Prim;
  p.PrimKind = PrimKindArc;
  p.CX = c.X;
  p.CY = c.Y;
  p.CZ = 0;
  p.R = Rec.R;
  p.SA = Rec.SA;
  p.EA = Rec.EA;
  p.Slant = Rec.Slant;
  p.FlatRatio = Rec.FlatRatio;
}

void TSnapSearch::CollectRun(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain,
                             TPoint2D O) {
  if (D.OpeType == OpeSlot::Trim) return;
  // For a record of the drawing the run is looked up by Elem in the drawing's elements, for block
  // content by Content in the block records. The indexes in first and last belong to that same
  // array.
  const TAry_CadRec& recs = Content == 0 ? *D.Elements : *D.BlockRecs;
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Content == 0 ? Elem : Content, Rec.Handle, recs, last);
  if (first < 1 || last < first || last > recs.Count()) return;
  std::vector<TCadRec> run;
  run.reserve(std::size_t(last - first + 1));
  // The run is copied because block vertices must be placed by the insert chain first. SrcIndex is
  // cleared on every copy so that later only the vertex a candidate belongs to carries the mark.
  for (std::int32_t i = first; i <= last; ++i) {
    run.push_back(recs[i]);
    if (Content != 0) PlaceByChain(run.back(), Chain);
    run.back().Attr.SrcIndex = 0;
  }
  const std::vector<TPoint2D> clip = AreaClipOn(D, Rec) ? AreaOutline(D, Rec.Attr.ParentNo) : std::vector<TPoint2D>();
  const TCadRec& lastV = run.back();
  auto pt = [&](std::size_t k) { return TPoint2D{run[k].X, run[k].Y}; };
  auto in = [&](std::size_t k) { return TPoint2D{run[k].InX, run[k].InY}; };
  auto out = [&](std::size_t k) { return TPoint2D{run[k].OutX, run[k].OutY}; };
  // For first = 12 and k = 2 the vertex index is 14. In the drawing the candidate gets Element 14
  // and Content 0; inside insert 5 it gets Element 5 and Content 14.
  auto add = [&](std::size_t k, double Dist, const TCadPrim& Prim) {
    const std::int32_t index = first + std::int32_t(k);
    TSnapCandidate& c = AddCandidate(run[k], Content == 0 ? index : Elem, Content == 0 ? 0 : index, Dist, false);
    c.Records = run;
    c.Records[k].Attr.SrcIndex = 1;
    c.Prim = Prim;
  };
  for (std::size_t k = 0; k < run.size() && !Full(); ++k) {
    const std::uint8_t flag = run[k].PointFlag;
    // The incoming handle of the first vertex and the outgoing one of the last belong to no
    // segment of an open run, so they are tested here. The curve p, h, h, p has the handle as both
    // inner control points and the vertex as both ends, so the choice can offer either.
    if (flag == VertexFlag::First || flag >= VertexFlag::LastOpen) {
      const TPoint2D h = Add(flag == VertexFlag::First ? in(k) : out(k), O), p = Add(pt(k), O);
      const double d = DistPointToPoint(Cursor.X, Cursor.Y, h.X, h.Y);
      if (NotOutside(clip, h) && d <= Tol) add(k, d, BezierPrim(p, h, h, p));
    }
    // Segment k joins vertex k - 1 to vertex k, so the first vertex has none. Flags First, Middle,
    // Middle, LastOpen give segments at k = 1, 2 and 3.
    const bool segment = k > 0 && (flag == VertexFlag::Middle || flag >= VertexFlag::LastOpen ||
                                   (flag == VertexFlag::First && lastV.PointFlag == VertexFlag::LastOpen));
    if (segment) CollectRunSegment(BezierPrim(pt(k - 1), out(k - 1), in(k), pt(k)), O, clip, run, k, first + std::int32_t(k), Elem, Content);
    if (k + 1 == run.size() && flag == VertexFlag::LastClosed)
      CollectRunSegment(BezierPrim(pt(k), out(k), pt(0), pt(0)), O, clip, run, k, first + std::int32_t(k), Elem, Content);
  }
}

// One Bezier segment of a run (in the record's coordinates), belonging to vertex Vertex:
// the curve and its two inner control points, when some of it is in view.
void TSnapSearch::CollectRunSegment(const TCadPrim& B, TPoint2D O, const std::vector<TPoint2D>& ClipOutline,
                                    const std::vector<TCadRec>& Run, std::size_t Vertex, std::int32_t Index,
                                    std::int32_t Elem, std::int32_t Content) {
  TPoint2D ctrl[4];
  GetPrimCtrlPoints(B, ctrl, 4);
  // The curve and its control points lie in the box of the control points: a cursor
  // farther than the snap radius from that box (with room for rounding) finds nothing
  // here, and the sampling below need not run.
  {
    double x1 = ctrl[0].X, y1 = ctrl[0].Y, x2 = x1, y2 = y1;
    for (int k = 1; k < 4; ++k) {
      x1 = std::min(x1, ctrl[k].X), x2 = std::max(x2, ctrl[k].X);
      y1 = std::min(y1, ctrl[k].Y), y2 = std::max(y2, ctrl[k].Y);
    }
    const double cx = Cursor.X - O.X, cy = Cursor.Y - O.Y;
    // Each gap is 0 while the cursor is within the box along that axis. For a box from x = 10 to
    // 20 and a cursor at 7, gx is max(3, -13, 0) = 3. The larger gap never exceeds the true
    // distance, so rejecting by it loses nothing.
    const double gx = std::max({x1 - cx, cx - x2, 0.0}), gy = std::max({y1 - cy, cy - y2, 0.0});
    const double room = 1e-9 * (std::fabs(cx) + std::fabs(cy) + (x2 - x1) + (y2 - y1) + Tol);
    if (std::isfinite(gx + gy) && std::max(gx, gy) > Tol + room) return;
  }
  // The view is moved into the run's coordinates to match the control points. The clip outline
  // stays in world coordinates, so each tested point is moved by O for it instead.
  std::array<TPoint2D, 5> view = ViewPolygon(D);
  for (TPoint2D& p : view) p = {p.X - O.X, p.Y - O.Y};
  bool visible = false;
  // Steps 0 to 25 are points on the curve at k / 25; steps 26 and 27 are the inner control points
  // 1 and 2. One point inside both the view and the outline is enough.
  for (int k = 0; k <= 27 && !visible; ++k) {
    const TPoint2D p = k <= 25 ? BezierPoint(ctrl[0], ctrl[1], ctrl[2], ctrl[3], k / 25.0) : ctrl[k - 25];
    visible = PointInPolygon(view.data(), view.size(), 4, p.X, p.Y) != PolygonHit::Outside &&
              NotOutside(ClipOutline, Add(p, O));
  }
  if (!visible) return;
  TPoint2D placed[4];
  for (int k = 0; k < 4; ++k) placed[k] = Add(ctrl[k], O);
  const TCadPrim prim = BezierPrim(placed[0], placed[1], placed[2], placed[3]);
  auto add = [&](double Dist) {
    TSnapCandidate& c = AddCandidate(Run[Vertex], Content == 0 ? Index : Elem, Content == 0 ? 0 : Index, Dist, false);
    c.Records = Run;
    c.Records[Vertex].Attr.SrcIndex = 1;
    c.Prim = prim;
  };
  // The curve and each inner control point are measured separately, so one segment can add up to
  // three candidates with the same geometry but different distances.
  const double dc = DistToBezierCoarse(placed, 4, Cursor);
  if (dc <= Tol) add(dc);
  for (int k = 1; k <= 2; ++k) {
    const double dh = DistPointToPoint(Cursor.X, Cursor.Y, placed[k].X, placed[k].Y);
    if (dh <= Tol) add(dh);
  }
}

// Each side of the box within Tol becomes a segment candidate. It serves images and, from
// CollectInsert, external blocks that are not loaded.
void TSnapSearch::CollectFrame(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O) {
  const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, O);
  for (int i = 0; i < 4; ++i) {
    const double d = DistPointToSegment(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y, Cursor.X, Cursor.Y);
    if (d <= Tol) AddCandidate(Rec, Elem, Content, d, true).Prim = SegmentPrim(c[i], c[i + 1]);
  }
}

// External blocks follow their own setting whatever the layer. Other blocks also need the insert's
// layer in state 1 or 2; without DrawData the state counts as 0, so they take no part.
bool TSnapSearch::InsertTakesPart(const TCadRec& Insert, const TBlockG& Blk) const {
  if (Blk.External) return Q.ExternalBlocks != 0;
  const std::uint8_t state = D.DrawData ? D.DrawData->LayerStates[Insert.Attr.Layer] : 0;
  return Q.Blocks != 0 && (state == 1 || state == 2);
}

void TSnapSearch::CollectInsert(const TCadRec& Rec, std::int32_t Elem, const TInsertChain& Chain, TPoint2D O) {
  const TBlockG* blk = FindBlockG(D, Rec.BHandle);
  if (!blk || !InsertTakesPart(Rec, *blk)) return;
  // A block that is not loaded is represented by the sides of the insert's box instead of its
  // contents.
  if (blk->External && !blk->Loaded && !blk->FileName.empty()) {
    CollectFrame(Rec, Elem, 0, O);
    return;
  }
  // Candidates past the twentieth are cut anyway: the descent stops there.
  const TCellsNear near{Cursor, Tol};
  ForEachInsertContent(
      D, Rec, *blk, O, Chain,
      [&](const TInsertContent& C) {
        // A nested insert comes back to CollectInsert through this call with its own chain, while
        // Elem stays the same at every depth. Returning false ends the walk.
        CollectCandidates(*C.Rec, Elem, C.ContentIndex, *C.Chain);
        return !Full();
      },
      false, &near);
}
