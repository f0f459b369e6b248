#include "app/window/drawing_extents.h"

#include <algorithm>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/entities/entity_extents.h"
#include "model/entities/moved_text_frame.h"
#include "model/records/record_prefetch.h"

namespace {
// The kinds whose extents are the rectangle of their two points.
bool TwoPointKind(std::uint8_t Kind) {
  return Kind == CadKind::Line || Kind == CadKind::Rectangle || Kind == CadKind::Oval;
}
// Within R, edges included (never for a NaN): widening R by the point leaves it as it is.
bool Inside(const TRect2D& R, double X, double Y) { return X >= R.MinX && X <= R.MaxX && Y >= R.MinY && Y <= R.MaxY; }
}  // namespace

TDrawingExtentsPass::TDrawingExtentsPass(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                                         const std::array<std::uint8_t, 21>& KindShown,
                                         const std::array<std::uint8_t, 256>& LayerShown, const TStrPool& Pool,
                                         const TAry_CadCutArea& Areas)
    : Box(Box), KindShown(KindShown), LayerShown(LayerShown), Pool(Pool),
      R{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0} {
  if (UseStart) R = {0, 0, StartX, StartY};
  AnyOrder = UseStart && StartX > 0 && StartY > 0;
  for (std::size_t n = 1; n < Areas.size(); ++n) {
    const TCadCutArea& a = Areas[n];
    WidenRect2D(R, a.OrgX, a.OrgY);
    WidenRect2D(R, a.OrgX + a.Width, a.OrgY + a.Height);
  }
}

void TDrawingExtentsPass::TakeMeasured(const TAry_CadRec& Recs, std::int32_t Index) {
  TRect2D e;
  GetRecExtents(Box, Recs[Index], Pool, e, Recs, Index);
  if (e.MinX > e.MaxX || e.MinY > e.MaxY) return;
  // An element beyond the drawing's limits would shrink the rest to nothing.
  if (!DrawingCoordinateFits(e.MinX) || !DrawingCoordinateFits(e.MinY) || !DrawingCoordinateFits(e.MaxX) ||
      !DrawingCoordinateFits(e.MaxY))
    return;
  WidenRect2D(R, e.MinX, e.MinY);
  WidenRect2D(R, e.MaxX, e.MaxY);
}

// The extents are a union, which the order the records are taken in does not change.
// Circles, arcs and the curved segments of runs are measured by sampling, far dearer
// than the other kinds, and most lie well inside what the rest of the drawing takes in:
// those not already inside come after the others, when the rectangle is widest, and
// only those that could still widen it then are sampled, in the order they came.
inline void TDrawingExtentsPass::TakeShown(const TCadRec& rec, const TAry_CadRec& Recs, std::int32_t Index) {
  // A line, rectangle or oval, measured by its two points, with both inside what is
  // already taken in stays inside.
  if (TwoPointKind(rec.Kind)) {
    if (!Inside(R, rec.X1, rec.Y1) || !Inside(R, rec.X2, rec.Y2)) TakeMeasured(Recs, Index);
    return;
  }
  // So does an arc, or the part of a run up to a vertex, inside by the tests made without
  // sampling. Here only the cheap ones are made, while the record is at hand; whatever
  // they leave is tested in full at the end, when the rectangle is widest (and a test
  // that holds for a rectangle holds for any rectangle around it).
  if (rec.Kind == CadKind::Circle || rec.Kind == CadKind::Arc) {
    if (!ArcReachSurelyWithin(rec, R)) Curves.push_back(Index);
    return;
  }
  if (rec.Kind == CadKind::Vertex) {
    if (!VertexExtentsSurelyWithin(Recs, Index, R)) Curves.push_back(Index);
    return;
  }
  TakeMeasured(Recs, Index);
}

void TDrawingExtentsPass::Take(const TAry_CadRec& Recs, std::int32_t Index) {
  const TCadRec& rec = Recs[Index];
  // Records of the other areas lie inside their area's frame.
  if (Shown(rec)) TakeShown(rec, Recs, Index);
}

void TDrawingExtentsPass::TakeReadFromLast(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
  if (First > Last) return;
  // One loop over the records at hand, which a reader's hand-over has in the cache:
  // taken one call at a time, the calls and index checks cost as much as the tests.
  const TCadRec* const first = &Recs[First];
  const TCadRec* rec = &Recs[Last];
  for (std::int32_t i = Last; rec >= first; --rec, --i) {
    if (!Shown(*rec)) continue;
    TRect2D within;
    if (rec->Kind == CadKind::Text && MovedTextFrameWithin(*rec, *rec, within))
      TakeShownTextWithin(Recs, i, within);
    else
      TakeShown(*rec, Recs, i);
  }
}

// A text is measured in full, far dearer than what it takes to know that its frame lies
// inside what is already taken in. A record's extents start from the empty rectangle's
// corners, and a record that lies beyond one of them on an axis still reaches it: what
// measuring the text gives lies within Within taken out to those corners.
void TDrawingExtentsPass::TakeTextWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& Within) {
  if (Shown(Recs[Index])) TakeShownTextWithin(Recs, Index, Within);
}

void TDrawingExtentsPass::TakeShownTextWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& Within) {
  const TRect2D empty = EmptyRect2D();
  const TRect2D measured{std::min(Within.MinX, empty.MinX), std::min(Within.MinY, empty.MinY),
                         std::max(Within.MaxX, empty.MaxX), std::max(Within.MaxY, empty.MaxY)};
  if (Inside(R, measured.MinX, measured.MinY) && Inside(R, measured.MaxX, measured.MaxY)) return;
  if (AnyOrder)
    Texts.push_back({Index, measured});
  else
    TakeMeasured(Recs, Index);
}

TRect2D TDrawingExtentsPass::Finish(const TAry_CadRec& Recs) {
  // The curves taken last lie anywhere in a large drawing's records, out of the caches
  // by now: each is asked for a few places ahead.
  constexpr std::size_t curvesAhead = 8;
  for (std::size_t k = 0; k < Curves.size(); ++k) {
    if (k + curvesAhead < Curves.size()) PrefetchRecordCurve(&Recs[Curves[k + curvesAhead]]);
    const std::int32_t i = Curves[k];
    if (!RecExtentsSurelyWithin(Recs[i], R) && !VertexExtentsSurelyWithin(Recs, i, R)) TakeMeasured(Recs, i);
  }
  Curves.clear();
  for (const TTextWithin& t : Texts)
    if (!Inside(R, t.Within.MinX, t.Within.MinY) || !Inside(R, t.Within.MaxX, t.Within.MaxY)) TakeMeasured(Recs, t.Index);
  Texts.clear();
  return R;
}

TRect2D CalcDrawingExtents(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                           const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                           const TAry_CadRec& Recs, const TStrPool& Pool, const TAry_CadCutArea& Areas) {
  TDrawingExtentsPass pass(Box, UseStart, StartX, StartY, KindShown, LayerShown, Pool, Areas);
  VisitFetchingAhead(Recs, [&](std::int32_t Index) { pass.Take(Recs, Index); });
  return pass.Finish(Recs);
}

TRect2D SelectionExtents(TPaintBoxView& Box, const TAry_CadRec& Elements, std::int32_t Count,
                         const TAry_CadCutArea& Areas, const TStrPool& Pool,
                         const std::function<bool(const TRect2D&)>& Enough) {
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
    if (Enough && Enough(r)) break;
  }
  return r;
}
