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
    TRect2D e;
    GetRecExtents(Box, rec, Pool, e, Recs, i);
    if (e.MinX > e.MaxX || e.MinY > e.MaxY) continue;
    WidenRect2D(r, e.MinX, e.MinY);
    WidenRect2D(r, e.MaxX, e.MaxY);
  }
  return r;
}
