#include "app/window/drawing_extents.h"

#include <algorithm>

#include "model/entities/entity_extents.h"

namespace {

void Add(TRect2D& R, double X, double Y) {
  R.MinX = std::min(R.MinX, X);
  R.MinY = std::min(R.MinY, Y);
  R.MaxX = std::max(R.MaxX, X);
  R.MaxY = std::max(R.MaxY, Y);
}

}  // namespace

TRect2D CalcDrawingExtents(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                           const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                           const TAry_CadRec& Recs, const TStrPool& Pool, const TAry_CadCutArea& Areas) {
  TRect2D r{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
  if (UseStart) r = {0, 0, StartX, StartY};
  for (std::size_t n = 1; n < Areas.size(); ++n) {
    const TCadCutArea& a = Areas[n];
    Add(r, a.OrgX, a.OrgY);
    Add(r, a.OrgX + a.Width, a.OrgY + a.Height);
  }
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& rec = Recs[i];
    // Records of the other areas lie inside their area's frame.
    if (rec.Attr.ParentNo != 0 || !LayerShown[rec.Attr.Layer]) continue;
    if (rec.Kind >= KindShown.size() || !KindShown[rec.Kind]) continue;
    TRect2D e;
    GetRecExtents(Box, rec, Pool, e, Recs, i);
    if (e.MinX > e.MaxX || e.MinY > e.MaxY) continue;
    Add(r, e.MinX, e.MinY);
    Add(r, e.MaxX, e.MaxY);
  }
  return r;
}
