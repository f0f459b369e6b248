/*
 * Keeps the element under the cursor as a numbered pick of a line editing command and redraws the
 * parts of the sheet it touches. KeepMarkedPick hands the hit rows to the shared work state, where
 * PickArea later looks; both count picks from 1. UniteElements gathers the extents of elements
 * into a region in sheet coordinates, which a caller can pass on to RedrawRegion.
 */
#include "app/commands/work/pick_marks.h"

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"

bool KeepMarkedPick(TFCadSub& Host, int N, const TCommandSnap& Snap) {
  if (!Host.CurrentDrawing) return false;
  TFCadMDI& d = *Host.CurrentDrawing;
  TAry_Longint counts(Snap.Hits.RecCounts.begin(), Snap.Hits.RecCounts.end());
  const TKeptPick kept = KeepPickRows(Host.Work, N, Snap.HitRowCount(), Snap.Hits.RecSets, counts);
  if (!kept.Kept) return false;
  // Pick N keeps its segment in slot N - 1, so three slots exist before the write; a longer list
  // keeps its length.
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  d.PickedSegments[std::size_t(N - 1)] = kept.Segment;
  // The picked element itself is marked, so that every repaint until the command lets
  // it go shows it highlighted; its region is drawn again now.
  const std::int32_t index = Snap.HitList[0];
  if (index >= 1 && index <= d.Elements.Count()) {
    d.Elements[index].Attr.Tag = 1;
    Host.DrawNewRecords(index, index, d.Elements);
  }
  return true;
}

std::uint8_t PickArea(const TFCadSub& Host, int N) {
  const TAry_Longint& counts = Host.Work.PickCounts[std::size_t(N - 1)];
  const TAry_CadRec_D2& rows = Host.Work.PickRows[std::size_t(N - 1)];
  // Both the count and the row are tested because the record is read with index 1, which an empty
  // row does not have.
  if (counts.empty() || counts[0] < 1 || rows.empty() || rows[0].Count() < 1) return 0;
  return rows[0][1].Attr.ParentNo;
}

void UniteElements(const TFCadMDI& D, std::initializer_list<std::int32_t> Indices, TRect2D& Region) {
  if (!D.DrawArea) return;
  for (const std::int32_t i : Indices) {
    if (i < 1 || i > D.Elements.Count()) continue;
    TRect2D one = EmptyRect2D();
    GetRecExtents(*D.DrawArea, D.Elements[i], D.Pool, one, D.Elements, i);
    if (IsEmptyRect2D(one)) continue;
    double ox = 0, oy = 0;
    AreaOrigin(D.Elements[i].Attr.ParentNo, ox, oy, D.Areas);
    // The extents are relative to the element's own area; adding that area's origin lets elements
    // of different areas share one region.
    one.MinX += ox, one.MaxX += ox, one.MinY += oy, one.MaxY += oy;
    UniteRect(Region, one);
  }
}

void RedrawRegion(TFCadMDI& D, const TRect2D& Region) {
  if (!IsEmptyRect2D(Region)) D.InvalidateRecBox(Region.MinX, Region.MinY, Region.MaxX, Region.MaxY, 45);
}
