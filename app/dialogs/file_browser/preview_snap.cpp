// The preview's snap search: candidates from the elements near the cursor, then the
// choice of the point. The radius shrinks with every point taken, so each later point
// must be nearer (an intersection: not farther).
#include "app/dialogs/file_browser/preview_snap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/window/snap/snap_shared.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/bezier_arc.h"
#include "model/geometry/entity_intersect.h"
#include "model/geometry/env_geometry.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/prim_query.h"

namespace {

TCadPrim SegmentOf(double X1, double Y1, double X2, double Y2) {
  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X1 = X1;
  p.Y1 = Y1;
  p.X2 = X2;
  p.Y2 = Y2;
  return p;
}

TCadPrim BezierOf(const TPoint2D (&C)[4]) {
  TCadPrim p;
  p.PrimKind = PrimKindBezier;
  for (int i = 0; i < 4; ++i) {
    p.V[2 * i] = C[i].X;
    p.V[2 * i + 1] = C[i].Y;
  }
  return p;
}

bool IsFullTurn(const TCadPrim& P) { return P.PrimKind == PrimKindArc && PrimIsClosedArc(P); }

}  // namespace

std::int64_t PreviewSnapContentLimit = 250000;

namespace {

constexpr double Endless = std::numeric_limits<double>::infinity();
constexpr TPreviewSnapIndex::TBox EndlessBox{-Endless, -Endless, Endless, Endless};
constexpr TPreviewSnapIndex::TBox EmptyBox{Endless, Endless, -Endless, -Endless};

// The box of the points grown by Reach, and by a millionth of its size and of a unit
// more: far more than the walks' own tests and their sums can round. Endless when a
// coordinate is not finite, as those tests then decide alone.
TPreviewSnapIndex::TBox BoxAround(std::initializer_list<TPoint2D> Points, double Reach = 0) {
  double x1 = Endless, y1 = Endless, x2 = -Endless, y2 = -Endless;
  for (const TPoint2D& q : Points) {
    if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return EndlessBox;
    x1 = std::min(x1, q.X), y1 = std::min(y1, q.Y), x2 = std::max(x2, q.X), y2 = std::max(y2, q.Y);
  }
  if (!std::isfinite(Reach)) return EndlessBox;
  const double grow = Reach + 1e-6 * (1 + std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2) + Reach);
  return {x1 - grow, y1 - grow, x2 + grow, y2 + grow};
}

// The box of what CollectSnapCandidates can take of top-level element I: the parts
// its tests measure against the radius.
TPreviewSnapIndex::TBox CandidateBox(const TSnapDrawing& D, const TAry_CadRec& Recs, std::int32_t I) {
  const TCadRec& r = Recs[I];
  const TPoint2D o = RecOrigin(D, r);
  switch (r.Kind) {
    case CadKind::Point: return BoxAround({{r.X + o.X, r.Y + o.Y}});
    case CadKind::Line:
    case CadKind::Rectangle: return BoxAround({{r.X1 + o.X, r.Y1 + o.Y}, {r.X2 + o.X, r.Y2 + o.Y}});
    case CadKind::Circle:
    case CadKind::Arc:
      // Neither the outline nor the centre lies farther from the centre than this.
      return BoxAround({{r.CX + o.X, r.CY + o.Y}}, std::fabs(r.R) * std::max(1.0, std::fabs(r.FlatRatio)));
    case CadKind::Vertex: {
      // Its dangling handles, and the piece from the vertex before with both handles,
      // which is looked at only when that vertex belongs to the same run and this one
      // does not begin it.
      const TPoint2D p{r.X + o.X, r.Y + o.Y}, in{r.InX + o.X, r.InY + o.Y}, out{r.OutX + o.X, r.OutY + o.Y};
      if (I < 2 || r.PointFlag == VertexFlag::First) return BoxAround({p, in, out});
      const TCadRec& b = Recs[I - 1];
      if (b.Kind != CadKind::Vertex || b.Handle != r.Handle) return BoxAround({p, in, out});
      return BoxAround({p, in, out, {b.X + o.X, b.Y + o.Y}, {b.OutX + o.X, b.OutY + o.Y}});
    }
    case CadKind::Image: {
      const std::array<TPoint2D, 5> c = BoxCorners(r.Box, o);
      return BoxAround({c[0], c[1], c[2], c[3]});
    }
    case CadKind::Insert: return EndlessBox;
    default: return EmptyBox;  // the kinds that offer nothing
  }
}

}  // namespace

bool TPreviewSnapIndex::BuiltFor(const TKvdDrawingStore& Set) const {
  return Built && Elements == &Set.Elements && Count == Set.Elements.Count() &&
         First == (Count > 0 ? &Set.Elements[1] : nullptr) && AreasData == Set.Areas.data() &&
         AreasSize == Set.Areas.size();
}

void TPreviewSnapIndex::Build(const TKvdDrawingStore& Set) {
  TSnapDrawing d;
  d.Areas = &Set.Areas;
  Elements = &Set.Elements;
  Count = Set.Elements.Count();
  First = Count > 0 ? &Set.Elements[1] : nullptr;
  AreasData = Set.Areas.data();
  AreasSize = Set.Areas.size();
  Boxes.assign(std::size_t(Count) + 1, EmptyBox);
  Inserts.clear();
  for (std::int32_t i = Count; i >= 1; --i) {
    Boxes[std::size_t(i)] = CandidateBox(d, Set.Elements, i);
    if (Set.Elements[i].Kind == CadKind::Insert) Inserts.push_back(i);
  }
  BuildGrid();
  Built = true;
}

namespace {
// A box reaching over more cells than this is looked at by every search instead.
constexpr std::int64_t WideBoxCells = 64;
}  // namespace

void TPreviewSnapIndex::BuildGrid() {
  const auto finite = [](const TBox& B) {
    return std::isfinite(B.X1) && std::isfinite(B.Y1) && std::isfinite(B.X2) && std::isfinite(B.Y2);
  };
  const auto empty = [](const TBox& B) { return B.X1 > B.X2 || B.Y1 > B.Y2; };
  double x0 = Endless, y0 = Endless, x1 = -Endless, y1 = -Endless;
  for (std::int32_t i = 1; i <= Count; ++i) {
    const TBox& b = Boxes[std::size_t(i)];
    if (empty(b) || !finite(b)) continue;
    x0 = std::min(x0, b.X1), y0 = std::min(y0, b.Y1), x1 = std::max(x1, b.X2), y1 = std::max(y1, b.Y2);
  }
  Wide.clear();
  CellItems.clear();
  // About one cell an element, at most 1024 a side.
  const std::int32_t side = std::int32_t(std::clamp(std::ceil(std::sqrt(double(std::max(Count, 1)))), 1.0, 1024.0));
  Cols = Rows = x0 <= x1 ? side : 0;
  GridX0 = x0, GridY0 = y0;
  CellW = Cols > 0 && x1 > x0 ? (x1 - x0) / Cols : 1;
  CellH = Rows > 0 && y1 > y0 ? (y1 - y0) / Rows : 1;
  if (!std::isfinite(CellW) || !std::isfinite(CellH) || CellW <= 0 || CellH <= 0) Cols = Rows = 0;
  CellStart.assign(std::size_t(Cols) * std::size_t(Rows) + 1, 0);
  // The cells of a box, or false when it goes to the searches' own list.
  const auto cells = [this, &finite, &empty](const TBox& B, std::int32_t& C0, std::int32_t& R0, std::int32_t& C1,
                                             std::int32_t& R1) {
    if (empty(B) || !finite(B) || Cols == 0) return false;
    C0 = CellColumn(B.X1), C1 = CellColumn(B.X2), R0 = CellRow(B.Y1), R1 = CellRow(B.Y2);
    return std::int64_t(C1 - C0 + 1) * (R1 - R0 + 1) <= WideBoxCells;
  };
  // Two passes in the same order, last element first: the counts, then the lists.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::int32_t> fill;
    if (pass == 1) {
      for (std::size_t k = 1; k < CellStart.size(); ++k) CellStart[k] += CellStart[k - 1];
      CellItems.resize(std::size_t(CellStart.back()));
      fill.assign(CellStart.begin(), CellStart.end() - 1);
    }
    for (std::int32_t i = Count; i >= 1; --i) {
      const TBox& b = Boxes[std::size_t(i)];
      // A side endless the wrong way (the empty box of the kinds that offer nothing) turns
      // every search away at the box test.
      if (b.X1 == Endless || b.Y1 == Endless || b.X2 == -Endless || b.Y2 == -Endless) continue;
      std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      if (!cells(b, c0, r0, c1, r1)) {
        if (pass == 0) Wide.push_back(i);  // endless, not a number, turned round or large
        continue;
      }
      for (std::int32_t r = r0; r <= r1; ++r)
        for (std::int32_t c = c0; c <= c1; ++c) {
          const std::size_t cell = std::size_t(r) * std::size_t(Cols) + std::size_t(c);
          if (pass == 0) ++CellStart[cell + 1];
          else CellItems[std::size_t(fill[cell]++)] = i;
        }
    }
  }
}

std::int32_t TPreviewSnapIndex::CellColumn(double X) const {
  return std::int32_t(std::clamp(std::floor((X - GridX0) / CellW), 0.0, double(Cols - 1)));
}

std::int32_t TPreviewSnapIndex::CellRow(double Y) const {
  return std::int32_t(std::clamp(std::floor((Y - GridY0) / CellH), 0.0, double(Rows - 1)));
}

bool TPreviewSnapIndex::Near(double X0, double Y0, double X1, double Y1, std::vector<std::int32_t>& Out) const {
  std::vector<std::int32_t> inCells;
  if (Cols > 0) {
    const std::int32_t c0 = CellColumn(X0), c1 = CellColumn(X1), r0 = CellRow(Y0), r1 = CellRow(Y1);
    // A square over much of the grid is walked faster through every box in turn.
    if (std::int64_t(c1 - c0 + 1) * (r1 - r0 + 1) * 4 > std::int64_t(Cols) * Rows) return false;
    for (std::int32_t r = r0; r <= r1; ++r)
      for (std::int32_t c = c0; c <= c1; ++c) {
        const std::size_t cell = std::size_t(r) * std::size_t(Cols) + std::size_t(c);
        inCells.insert(inCells.end(), CellItems.begin() + CellStart[cell], CellItems.begin() + CellStart[cell + 1]);
      }
    // A box over several of the cells is listed in each.
    std::sort(inCells.begin(), inCells.end(), std::greater<std::int32_t>());
    inCells.erase(std::unique(inCells.begin(), inCells.end()), inCells.end());
  }
  // No element is both in a cell and in the wide list; both run last first.
  Out.clear();
  Out.reserve(inCells.size() + Wide.size());
  std::merge(inCells.begin(), inCells.end(), Wide.begin(), Wide.end(), std::back_inserter(Out),
             std::greater<std::int32_t>());
  return true;
}

TPreviewSnap::TPreviewSnap(TKvdDrawingStore& Set, TPaintBoxView& V, bool ClipLock) : S(Set), View(V) {
  D.Elements = &S.Elements;
  D.BlockRecs = &S.BlockRecs;
  D.Blocks = &S.Blocks;
  D.Areas = &S.Areas;
  D.AreaPolys = &S.AreaPolys;
  D.Pool = &S.StringPool;
  D.DrawData = &S.DrawData;
  D.View = &View;
  D.ClipLock = ClipLock;
  // The unloaded references, then every block that inserts one of those or of the
  // blocks found so far (through the inserts among the block records, whatever their
  // range): a walk back up from each reference.
  std::unordered_map<std::uint32_t, bool> unloaded;  // each handle's first block decides, as the walks find it
  for (const TBlockG& b : S.Blocks) unloaded.emplace(b.BHandle, !b.FileName.empty() && !b.Loaded);
  std::vector<std::uint32_t> pending;
  for (const auto& [handle, isReference] : unloaded)
    if (isReference) pending.push_back(handle);
  if (pending.empty()) return;
  std::unordered_multimap<std::uint32_t, std::uint32_t> insertedBy;  // inner block -> the block inserting it
  for (const TCadRec& r : S.BlockRecs)
    if (r.Kind == CadKind::Insert) insertedBy.emplace(r.BHandle, r.OwnerBHandle);
  std::unordered_set<std::uint32_t> holders;
  while (!pending.empty()) {
    const std::uint32_t inner = pending.back();
    pending.pop_back();
    const auto [from, to] = insertedBy.equal_range(inner);
    for (auto it = from; it != to; ++it)
      if (holders.insert(it->second).second) pending.push_back(it->second);
  }
  ReferenceHolders.assign(holders.begin(), holders.end());
  std::sort(ReferenceHolders.begin(), ReferenceHolders.end());
}

bool TPreviewSnap::MayHoldReference(std::uint32_t BHandle) const {
  return std::binary_search(ReferenceHolders.begin(), ReferenceHolders.end(), BHandle);
}

void TPreviewSnap::Begin(double X, double Y, double Radius) {
  CX = X;
  CY = Y;
  R = Radius;
  RefIndex = 0;
  ContentSeen = 0;
  Cands.clear();
}

void TPreviewSnap::Add(const TCadPrim& Prim, TCad_SnapType Kind, std::int32_t RecIndex, std::int32_t MemberIndex) {
  TPreviewSnapCandidate c;
  c.Prim = Prim;
  c.Kind = Kind;
  c.RecIndex = RecIndex;
  c.MemberIndex = MemberIndex;
  Cands.push_back(c);
}

void TPreviewSnap::CollectSegment(double X1, double Y1, double X2, double Y2, std::int32_t RecIndex,
                                  std::int32_t MemberIndex) {
  // A cursor farther than the radius from the segment's box is farther from the
  // segment: most elements are passed over without the exact distance.
  const double r = R * (1 + 1e-9) + 1e-9;
  if (CX < std::min(X1, X2) - r || CX > std::max(X1, X2) + r || CY < std::min(Y1, Y2) - r || CY > std::max(Y1, Y2) + r)
    return;
  if (DistPointToSegment(X1, Y1, X2, Y2, CX, CY) <= R) Add(SegmentOf(X1, Y1, X2, Y2), cStEP, RecIndex, MemberIndex);
}

void TPreviewSnap::CollectFrame(const TCadBox& Box, std::int32_t RecIndex, std::int32_t MemberIndex, double OX,
                                double OY) {
  const std::array<TPoint2D, 5> c = BoxCorners(Box, TPoint2D{OX, OY});
  for (int i = 0; i < 4; ++i) CollectSegment(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y, RecIndex, MemberIndex);
}

void TPreviewSnap::CollectSnapCandidates(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex,
                                         const TInsertChain& Bases) {
  if (!AreaShown(D, Rec.Attr.ParentNo)) return;
  // Block content arrives placed on the sheet already.
  const TPoint2D o = RecOrigin(D, Rec);
  const double x1 = View.GetWorld(0), y1 = View.GetWorld(1), x2 = View.GetWorld(2), y2 = View.GetWorld(3);
  const bool clip = AreaClipOn(D, Rec);
  switch (Rec.Kind) {
    case CadKind::Point: {
      const double px = Rec.X + o.X, py = Rec.Y + o.Y;
      if (!SegmentTouchesRect(px, py, px, py, x1, y1, x2, y2)) return;
      if (clip && PointInPolygon(AreaOutline(D, Rec.Attr.ParentNo), 4, px, py) == PolygonHit::Outside) return;
      if (DistPointToPoint(px, py, CX, CY) > R) return;
      TCadPrim p;
      p.PrimKind = PrimKindPoint;
      p.X = px;
      p.Y = py;
      Add(p, cStEP, RecIndex, MemberIndex);
      return;
    }
    case CadKind::Line: {
      const double sx = Rec.X1 + o.X, sy = Rec.Y1 + o.Y, ex = Rec.X2 + o.X, ey = Rec.Y2 + o.Y;
      if (!SegmentTouchesRect(sx, sy, ex, ey, x1, y1, x2, y2)) return;
      if (!clip) {
        CollectSegment(sx, sy, ex, ey, RecIndex, MemberIndex);
        return;
      }
      TOneBasedArray<TLine2D> pieces;
      ClipLineByPolygon(ClipMode::Inside, 1, AreaOutline(D, Rec.Attr.ParentNo), sx, sy, ex, ey, pieces);
      for (std::int32_t k = 1; k <= std::min(pieces.Count(), 100); ++k)
        CollectSegment(pieces[k].P1.X, pieces[k].P1.Y, pieces[k].P2.X, pieces[k].P2.Y, RecIndex, MemberIndex);
      return;
    }
    case CadKind::Circle:
    case CadKind::Arc: CollectArc(Rec, RecIndex, MemberIndex, o.X, o.Y); return;
    case CadKind::Vertex: CollectVertex(Rec, RecIndex, MemberIndex, Bases, o.X, o.Y); return;
    case CadKind::Rectangle: {
      const double ax = Rec.X1 + o.X, ay = Rec.Y1 + o.Y, bx = Rec.X2 + o.X, by = Rec.Y2 + o.Y;
      CollectSegment(ax, ay, bx, ay, RecIndex, MemberIndex);
      CollectSegment(bx, ay, bx, by, RecIndex, MemberIndex);
      CollectSegment(bx, by, ax, by, RecIndex, MemberIndex);
      CollectSegment(ax, by, ax, ay, RecIndex, MemberIndex);
      return;
    }
    case CadKind::Image: CollectFrame(Rec.Box, RecIndex, MemberIndex, o.X, o.Y); return;
    case CadKind::Insert: {
      const TBlockG* blk = FindBlockG(D, Rec.BHandle);
      if (!blk) return;
      if (!blk->FileName.empty() && !blk->Loaded) {
        CollectFrame(Rec.Box, RecIndex, MemberIndex, o.X, o.Y);
        return;
      }
      // Past the most candidates the search offers nothing: the descent stops there.
      ForEachInsertContent(D, Rec, *blk, o, Bases, [&](const TInsertContent& C) {
        if (!TakeContent()) return false;
        CollectSnapCandidates(*C.Rec, RecIndex, C.ContentIndex, *C.Chain);
        return !GaveUp();
      });
      return;
    }
    default: return;  // texts, ovals and the other kinds offer nothing
  }
}

void TPreviewSnap::CollectArc(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex, double OX,
                              double OY) {
  const double cx = Rec.CX + OX, cy = Rec.CY + OY;
  // Neither its outline nor its centre can come within the radius of a cursor farther
  // from the centre than the largest semi-axis plus the radius: such an arc is passed
  // over before the view tests, which sample it and cost far more than the distance.
  const double dC = DistPointToPoint(cx, cy, CX, CY);
  const double reach = std::fabs(Rec.R) * std::max(1.0, std::fabs(Rec.FlatRatio)) + R;
  if (dC > reach * (1 + 1e-9) + 1e-9) return;
  const double x1 = View.GetWorld(0), y1 = View.GetWorld(1), x2 = View.GetWorld(2), y2 = View.GetWorld(3);
  // A circle that encloses the view still offers its centre.
  TAry_Point2D samples;
  SampleArcRec(40, Rec, samples);
  bool inside = false;
  const TPoint2D corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  for (const TPoint2D& k : corners)
    if (PointInPolygon(samples, 39, k.X - OX, k.Y - OY) != PolygonHit::Outside) {
      inside = true;
      break;
    }
  if (!inside && !ArcTouchesRect(cx, cy, Rec.R, Rec.SA, Rec.EA, x1, y1, x2, y2)) return;
  if (AreaClipOn(D, Rec)) {
    const std::vector<TPoint2D> a = AreaOutline(D, Rec.Attr.ParentNo);
    if (!ArcTouchesRect(cx, cy, Rec.R, Rec.SA, Rec.EA, std::min(a[0].X, a[2].X), std::min(a[0].Y, a[2].Y),
                        std::max(a[0].X, a[2].X), std::max(a[0].Y, a[2].Y)))
      return;
  }
  const double dA =
      double(RadialDistPointToEllipseArc(cx, cy, Rec.R, Rec.Slant, Rec.FlatRatio * 100, Rec.SA, Rec.EA, CX, CY));
  TCad_SnapType kind = cStNone;
  if (dA <= R) kind = cStEP;
  else if (dC <= R) kind = cStCenRP;
  else return;
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = cx;
  p.CY = cy;
  p.R = Rec.R;
  p.SA = Rec.SA;
  p.EA = Rec.EA;
  p.Slant = Rec.Slant;
  p.FlatRatio = Rec.FlatRatio;
  Add(p, kind, RecIndex, MemberIndex);
}

void TPreviewSnap::CollectVertex(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex,
                                 const TInsertChain& Bases, double OX, double OY) {
  const TAry_CadRec& recs = MemberIndex == 0 ? S.Elements : S.BlockRecs;
  const std::int32_t index = MemberIndex == 0 ? RecIndex : MemberIndex;
  if (index < 1 || index > recs.Count()) return;
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(index, Rec.Handle, recs, last);
  if (first < 1 || last < first || last > recs.Count()) return;
  auto placed = [&](std::int32_t I) {
    TCadRec r = recs[I];
    if (MemberIndex != 0) PlaceByChain(r, Bases);
    return r;
  };
  const TCadRec& v = Rec;  // placed by the caller
  const std::uint8_t flag = v.PointFlag;
  const TPoint2D p{v.X + OX, v.Y + OY};
  auto dangling = [&](double HX, double HY) {
    const TPoint2D h{HX + OX, HY + OY};
    if (DistPointToPoint(h.X, h.Y, CX, CY) > R) return;
    const TPoint2D c[4] = {p, h, h, p};
    Add(BezierOf(c), cStEP, RecIndex, MemberIndex);
  };
  if (flag == VertexFlag::First) dangling(v.InX, v.InY);
  if (flag >= VertexFlag::LastOpen) dangling(v.OutX, v.OutY);
  if (index == first) return;
  if (flag == VertexFlag::First && placed(last).PointFlag != VertexFlag::LastOpen) return;
  const TCadRec prev = placed(index - 1);
  const TPoint2D own[4] = {{prev.X, prev.Y}, {prev.OutX, prev.OutY}, {v.InX, v.InY}, {v.X, v.Y}};
  // The piece and its handles lie inside the box of its control points: a cursor
  // farther than the radius from that box gets nothing of it, and the view test
  // (28 points) is not needed.
  double bx1 = own[0].X, by1 = own[0].Y, bx2 = own[0].X, by2 = own[0].Y;
  for (const TPoint2D& q : own) {
    bx1 = std::min(bx1, q.X), by1 = std::min(by1, q.Y);
    bx2 = std::max(bx2, q.X), by2 = std::max(by2, q.Y);
  }
  const double gx = std::max({bx1 + OX - CX, CX - (bx2 + OX), 0.0}), gy = std::max({by1 + OY - CY, CY - (by2 + OY), 0.0});
  if (std::hypot(gx, gy) > R * (1 + 1e-9) + 1e-9) return;
  // Some of the piece or its handles must lie in the view.
  const double x1 = View.GetWorld(0) - OX, y1 = View.GetWorld(1) - OY, x2 = View.GetWorld(2) - OX,
               y2 = View.GetWorld(3) - OY;
  const TPoint2D view[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  bool visible = false;
  for (int k = 0; k <= 27 && !visible; ++k) {
    const TPoint2D q = k <= 25 ? BezierPoint(own[0], own[1], own[2], own[3], k / 25.0) : own[k - 25];
    visible = PointInPolygon(view, 5, 4, q.X, q.Y) != PolygonHit::Outside;
  }
  if (!visible) return;
  TPoint2D c[4];
  for (int k = 0; k < 4; ++k) c[k] = TPoint2D{own[k].X + OX, own[k].Y + OY};
  const TCadPrim prim = BezierOf(c);
  if (DistToBezierCoarse(c, 4, TPoint2D{CX, CY}) <= R) Add(prim, cStEP, RecIndex, MemberIndex);
  if (DistPointToPoint(c[1].X, c[1].Y, CX, CY) <= R) Add(prim, cStEP, RecIndex, MemberIndex);
  if (DistPointToPoint(c[2].X, c[2].Y, CX, CY) <= R) Add(prim, cStEP, RecIndex, MemberIndex);
}

void TPreviewSnap::FindPreviewReference(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t /*MemberIndex*/,
                                        const TInsertChain& Bases) {
  // Only inserts can hold a reference: the kind is looked at first, as this pass sees
  // every element of the preview at every mouse move.
  if (Rec.Kind != CadKind::Insert || !AreaShown(D, Rec.Attr.ParentNo)) return;
  const TBlockG* blk = FindBlockG(D, Rec.BHandle);
  if (!blk) return;
  const TPoint2D o = RecOrigin(D, Rec);
  if (!blk->FileName.empty() && !blk->Loaded) {
    const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, o);
    if (PointInPolygon(c.data(), c.size(), 4, CX, CY) >= PolygonHit::Undecided) RefIndex = RecIndex;
    return;
  }
  if (!MayHoldReference(blk->BHandle)) return;
  // Once the cursor is inside one of its references, the rest of the insert cannot
  // change the answer.
  ForEachInsertContent(D, Rec, *blk, o, Bases, [&](const TInsertContent& C) {
    if (!TakeContent()) return false;
    FindPreviewReference(*C.Rec, RecIndex, C.ContentIndex, *C.Chain);
    return RefIndex != RecIndex;
  }, true);
}

void TPreviewSnap::SnapPreviewPoint(TSnapSet Mask, double Scale, double CursorX, double CursorY, double& X,
                                    double& Y, TCad_SnapType& SnapKind) {
  X = CursorX;
  Y = CursorY;
  SnapKind = cStNone;
  StartRadius = S.DrawData.GridRec.PickDistance * Scale;
  Begin(CursorX, CursorY, StartRadius);
  const std::int32_t count = S.Elements.Count();
  const TInsertChain none;
  auto shown = [&](const TCadRec& Rec) { return S.DrawData.LayerStates[Rec.Attr.Layer] == 2; };
  // Through the index only the inserts can hold a reference, and an element whose box
  // lies beyond the radius (and a little more) offers nothing: what remains is walked
  // in the same order as every element is without it.
  const bool indexed = Idx && Idx->BuiltFor(S) && R >= 0;
  if (indexed) {
    for (const std::int32_t i : Idx->Inserts) {
      if (GaveUp()) break;
      if (shown(S.Elements[i])) FindPreviewReference(S.Elements[i], i, 0, none);
    }
  } else {
    for (std::int32_t i = count; i >= 1 && !GaveUp(); --i)
      if (shown(S.Elements[i])) FindPreviewReference(S.Elements[i], i, 0, none);
  }
  const std::int32_t lowest = std::max(1, RefIndex);
  if (indexed) {
    const double m = R * (1 + 1e-6) + 1e-6 * (1 + std::fabs(CursorX) + std::fabs(CursorY));
    const TPreviewSnapIndex::TBox* boxes = Idx->Boxes.data();
    const auto near = [&](std::int32_t I) {
      const TPreviewSnapIndex::TBox& b = boxes[I];
      return !(CursorX < b.X1 - m || CursorX > b.X2 + m || CursorY < b.Y1 - m || CursorY > b.Y2 + m);
    };
    // The square a little wider than the box test reaches, so that no rounding of the
    // two differently written comparisons lets a box pass the test from a cell outside it.
    const double w = m * (1 + 1e-6) + 1e-9 * (1 + std::fabs(CursorX) + std::fabs(CursorY));
    const double x0 = CursorX - w, x1 = CursorX + w, y0 = CursorY - w, y1 = CursorY + w;
    std::vector<std::int32_t> candidates;
    const bool finite = std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1);
    if (finite && Idx->Near(x0, y0, x1, y1, candidates)) {
      // Only the elements sharing a cell with the search's square can pass the box test;
      // they are taken in the same order as the whole walk takes them.
      for (const std::int32_t i : candidates) {
        if (i < lowest || GaveUp()) break;
        if (near(i) && shown(S.Elements[i])) CollectSnapCandidates(S.Elements[i], i, 0, none);
      }
    } else {
      for (std::int32_t i = count; i >= lowest && !GaveUp(); --i)
        if (near(i) && shown(S.Elements[i])) CollectSnapCandidates(S.Elements[i], i, 0, none);
    }
  } else {
    for (std::int32_t i = count; i >= lowest && !GaveUp(); --i)
      if (shown(S.Elements[i])) CollectSnapCandidates(S.Elements[i], i, 0, none);
  }
  if (GaveUp()) {
    Cands.clear();
    return;
  }
  const double p10 = View.LocalToWorldLen(10);
  auto in = [Mask](TCad_SnapType K) { return InSnapSet(Mask, K); };
  auto accept = [&](TCad_SnapType K, double PX, double PY, double Dist) {
    SnapKind = K;
    X = PX;
    Y = PY;
    R = Dist;
  };
  const TPoint2D cursor{CursorX, CursorY};
  for (std::size_t i = 0; i < Cands.size(); ++i) {
    const TPreviewSnapCandidate& c = Cands[i];
    const TCadPrim& p = c.Prim;
    if (c.Kind == cStEP) {
      if (in(cStPCon)) {
        if (p.PrimKind == PrimKindSegment) {
          const double d = double(DistPointToSegment(p.X1, p.Y1, p.X2, p.Y2, CursorX, CursorY)) + p10;
          if (d < R) {
            Extended fx = 0, fy = 0;
            PerpFootOnSegment(fx, fy, p.X1, p.Y1, p.X2, p.Y2, CursorX, CursorY);
            accept(cStPCon, double(fx), double(fy), d);
          }
        } else if (p.PrimKind == PrimKindArc) {
          const double d = double(RadialDistPointToEllipseArc(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA,
                                                              CursorX, CursorY)) + p10;
          if (d < R) {
            Extended fx = 0, fy = 0;
            ArcPointToward(fx, fy, p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, CursorX, CursorY);
            accept(cStPCon, double(fx), double(fy), d);
          }
        } else if (p.PrimKind == PrimKindBezier) {
          TPoint2D ctrl[4], f;
          GetPrimCtrlPoints(p, ctrl, 4);
          const double d = double(DistToBezier(ctrl, 4, cursor)) + p10;
          if (d < R) {
            NearestPointOnBezier(ctrl, 4, cursor, f);
            accept(cStPCon, f.X, f.Y, d);
          }
        }
      }
      if (in(cStInts) || in(cStPCon))
        for (std::size_t j = 0; j < Cands.size(); ++j) {
          if (j == i) continue;
          for (std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
            Extended qx = 0, qy = 0;
            if (!RecsIntersection(side, p, Cands[j].Prim, CursorX, CursorY, qx, qy)) continue;
            const double d = DistPointToPoint(double(qx), double(qy), CursorX, CursorY);
            if (d <= R) accept(cStInts, double(qx), double(qy), d);
          }
        }
    }
    const bool full = IsFullTurn(p);
    if (in(cStEP) && !full) {
      double sx = 0, sy = 0, sz = 0, ex = 0, ey = 0, ez = 0;
      GetPrimEndPoints(p, sx, sy, sz, ex, ey, ez);
      if (p.PrimKind == PrimKindPoint) ex = sx, ey = sy;
      const double ds = DistPointToPoint(sx, sy, CursorX, CursorY);
      if (ds < R) accept(c.Kind, sx, sy, ds);
      const double de = DistPointToPoint(ex, ey, CursorX, CursorY);
      if (de < R) accept(c.Kind, ex, ey, de);
    }
    if (in(cStMidP) && p.PrimKind != PrimKindPoint && !full) {
      double mx = NAN, my = NAN, mz = 0;
      GetRecMidPoint(p, mx, my, mz);
      if (std::isfinite(mx) && std::isfinite(my)) {
        const double d = DistPointToPoint(mx, my, CursorX, CursorY);
        if (d < R) accept(cStMidP, mx, my, d);
      }
    }
    if (in(cStCenRP) && p.PrimKind == PrimKindArc) {
      const double d = DistPointToPoint(p.CX, p.CY, CursorX, CursorY);
      if (d < R) accept(c.Kind, p.CX, p.CY, d);
      const double sDeg = p.SA * 180.0 / 3.14159265358979323846, eDeg = p.EA * 180.0 / 3.14159265358979323846;
      if (RoundHalfUp(sDeg) == 0 && RoundHalfUp(eDeg) % 360 == 0) {
        const double r = std::fabs(p.R), rr = std::fabs(p.R) * p.FlatRatio;
        const double dist[4] = {r, rr, r, rr};
        for (int k = 0; k < 4; ++k) {
          const double a = p.Slant + k * 3.14159265358979323846 / 2;
          const double qx = p.CX + dist[k] * std::cos(a), qy = p.CY + dist[k] * std::sin(a);
          const double dq = DistPointToPoint(qx, qy, CursorX, CursorY);
          if (dq < R) accept(cSt4RP, qx, qy, dq);
        }
      }
    }
  }
  if (SnapKind == cStNone && RefIndex > 0) SnapKind = cStBezPoly;
  Cands.clear();
}
