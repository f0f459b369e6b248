#include "app/window/drawing_extents.h"

#include <algorithm>
#include <vector>

#include "model/entities/entity_extents.h"

namespace {
// The kinds whose extents are the rectangle of their two points.
bool TwoPointKind(std::uint8_t Kind) {
  return Kind == CadKind::Line || Kind == CadKind::Rectangle || Kind == CadKind::Oval;
}
// Within R, edges included (never for a NaN): widening R by the point leaves it as it is.
bool Inside(const TRect2D& R, double X, double Y) { return X >= R.MinX && X <= R.MaxX && Y >= R.MinY && Y <= R.MaxY; }
}  // namespace

TRect2D CalcDrawingExtents(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                           const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                           const TAry_CadRec& Recs, const TStrPool& Pool, const TAry_CadCutArea& Areas) {
  TRect2D r{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
  if (UseStart) r = {0, 0, StartX, StartY};
  for (std::size_t n = 1; n < Areas.size(); ++n) {
    const TCadCutArea& a = Areas[n];
    WidenRect2D(r, a.OrgX, a.OrgY);
    WidenRect2D(r, a.OrgX + a.Width, a.OrgY + a.Height);
  }
  const auto take = [&](const TCadRec& Rec, std::int32_t Index) {
    TRect2D e;
    GetRecExtents(Box, Rec, Pool, e, Recs, Index);
    if (e.MinX > e.MaxX || e.MinY > e.MaxY) return;
    WidenRect2D(r, e.MinX, e.MinY);
    WidenRect2D(r, e.MaxX, e.MaxY);
  };
  // The extents are a union, which the order the records are taken in does not change.
  // Circles, arcs and the curved segments of runs are measured by sampling, far dearer
  // than the other kinds, and most lie well inside what the rest of the drawing takes
  // in: those not already inside come after the others, when the rectangle is widest,
  // and only those that could still widen it then are sampled.
  std::vector<std::int32_t> curves;
  // A large drawing's records lie far beyond the caches, and the fields a record is
  // tested and measured by sit on four or five of its cache lines: they are fetched a
  // few records ahead, so that the pass is close to a plain scan of memory.
  constexpr std::ptrdiff_t fetchAhead = 8;
  const TCadRec* const endRec = Recs.end();
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& rec = Recs[i];
    if (endRec - &rec > fetchAhead) {
      const TCadRec& ahead = (&rec)[fetchAhead];
      __builtin_prefetch(&ahead.Attr.ParentNo);
      __builtin_prefetch(&ahead.Kind);
      __builtin_prefetch(&ahead.X1);
      __builtin_prefetch(&ahead.Y2);
      __builtin_prefetch(&ahead.FlatRatio);
    }
    // Records of the other areas lie inside their area's frame.
    if (rec.Attr.ParentNo != 0 || !LayerShown[rec.Attr.Layer]) continue;
    if (rec.Kind >= KindShown.size() || !KindShown[rec.Kind]) continue;
    // An arc inside what is already taken in stays inside: its samples could not widen it.
    if (RecExtentsSurelyWithin(rec, r)) continue;
    // Nor can a line, rectangle or oval, measured by its two points, with both inside.
    if (TwoPointKind(rec.Kind) && Inside(r, rec.X1, rec.Y1) && Inside(r, rec.X2, rec.Y2)) continue;
    if (rec.Kind == CadKind::Circle || rec.Kind == CadKind::Arc || rec.Kind == CadKind::Vertex) {
      curves.push_back(i);
      continue;
    }
    take(rec, i);
  }
  for (const std::int32_t i : curves) {
    const TCadRec& rec = Recs[i];
    if (!RecExtentsSurelyWithin(rec, r) && !VertexExtentsSurelyWithin(Recs, i, r)) take(rec, i);
  }
  return r;
}

TRect2D SelectionExtents(TPaintBoxView& Box, const TAry_CadRec& Elements, std::int32_t Count,
                         const TAry_CadCutArea& Areas, const TStrPool& Pool) {
  // The maximum starts one above the negated minimum, as the selection copy expects.
  TRect2D r{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
  const std::int32_t n = std::min(Count, Elements.Count());
  for (std::int32_t i = 1; i <= n; ++i) {
    const TCadRec& rec = Elements[i];
    if (rec.Attr.Tag == 0) continue;
    TRect2D e;
    GetRecExtents(Box, rec, Pool, e, Elements, i);
    double ox = 0, oy = 0;
    const std::size_t area = rec.Attr.ParentNo;
    if (area < Areas.size()) {
      ox = Areas[area].OrgX - Areas[area].Left;
      oy = Areas[area].OrgY - Areas[area].Bottom;
    }
    r.MinX = std::min(r.MinX, e.MinX + ox);
    r.MinY = std::min(r.MinY, e.MinY + oy);
    r.MaxX = std::max(r.MaxX, e.MaxX + ox);
    r.MaxY = std::max(r.MaxY, e.MaxY + oy);
  }
  return r;
}
