#include "app/window/drawing_extents.h"

#include <algorithm>

#include "model/entities/entity_extents.h"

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
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& rec = Recs[i];
    // Records of the other areas lie inside their area's frame.
    if (rec.Attr.ParentNo != 0 || !LayerShown[rec.Attr.Layer]) continue;
    if (rec.Kind >= KindShown.size() || !KindShown[rec.Kind]) continue;
    // Most arcs lie well inside what is already taken in: their samples could not widen it.
    if (RecExtentsSurelyWithin(rec, r)) continue;
    TRect2D e;
    GetRecExtents(Box, rec, Pool, e, Recs, i);
    if (e.MinX > e.MaxX || e.MinY > e.MaxY) continue;
    WidenRect2D(r, e.MinX, e.MinY);
    WidenRect2D(r, e.MaxX, e.MaxY);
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
