#include "app/commands/work/command_work.h"

#include <algorithm>

#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/entities/record_sets.h"
#include "model/geometry/point_lists.h"

namespace {
// The sheet position of a pending record's point: records hold their area's coordinates.
TPoint2D OnSheet(const TCadRec& Rec, double X, double Y, const TAry_CadCutArea& Areas) {
  double dx = 0, dy = 0;
  AreaOrigin(Rec.Attr.ParentNo, dx, dy, Areas);
  return {X + dx, Y + dy};
}
}  // namespace

void ResetWorkLists(TCommandWork& Work) {
  for (TAry_Longint& counts : Work.PickCounts) counts.assign(2, 0);
}

void EmptyPickBuffers(TCommandWork& Work) {
  for (TAry_Longint& counts : Work.PickCounts) {
    if (counts.empty()) counts.resize(2, 0);
    counts[0] = 0;
  }
}

TKeptPick KeepPickRows(TCommandWork& Work, int N, std::int32_t HitRowCount, const TAry_CadRec_D2& HitRows,
                       const TAry_Longint& HitCounts) {
  TKeptPick kept;
  if (N < 1 || N > 3 || HitRowCount < 1 || HitRows.empty() || HitCounts.empty()) return kept;
  const std::int32_t rows = std::min<std::int32_t>(HitRowCount, std::int32_t(HitRows.size()));
  const std::int32_t first = std::clamp<std::int32_t>(HitCounts[0], 0, HitRows[0].Count());
  if (first < 1) return kept;
  const std::int32_t marked = FirstSelectedRecIndex(0, HitRows, HitCounts);
  // A vertex stands for its whole run; without the marked segment nothing says which.
  if (HitRows[0][1].Kind == CadKind::Vertex && marked == 0) return kept;

  TAry_Longint& counts = Work.PickCounts[std::size_t(N - 1)];
  TAry_CadRec_D2& buffer = Work.PickRows[std::size_t(N - 1)];
  counts.assign(std::max<std::size_t>(2, std::size_t(rows) + 1), 0);
  counts[0] = first;
  // Copied over the rows the buffer holds already, which keep their room: a command
  // that picks on every click allocates nothing once its rows have grown.
  buffer.resize(std::size_t(rows) + 1);
  for (std::int32_t r = 0; r < rows; ++r) buffer[std::size_t(r)] = HitRows[std::size_t(r)];
  buffer[std::size_t(rows)].SetLength(0);
  TAry_CadRec& row0 = buffer[0];
  for (std::int32_t i = 1; i <= first; ++i) row0[i].Attr.Tag = row0[i].Attr.SrcIndex != 0 ? 1 : 0;

  kept.Kept = true;
  kept.MarkedIndex = marked;
  // A vertex's segment runs from the vertex before it; the first of a run has none.
  const std::int32_t at = marked > 0 ? marked : 1;
  if (!(row0[at].Kind == CadKind::Vertex && at == 1)) GetRecSegment(at, row0, kept.Segment);
  return kept;
}

void UniteRect(TRect2D& Acc, const TRect2D& R) {
  if (IsEmptyRect2D(R)) return;
  if (IsEmptyRect2D(Acc)) Acc = R;
  else UnionRect2D(Acc, R, Acc);
}

bool ChainTakesAnotherPoint(std::int32_t Pending, bool Closed) {
  const std::int32_t vertices = std::max<std::int32_t>(Pending, 0) + 2 + (Closed ? 1 : 0);
  return vertices <= MaxChainVertices;
}

TCadAttr PendingSegmentAttr(std::uint8_t WriteArea) {
  TCadAttr a;
  a.ParentNo = WriteArea;
  a.Tag = -1;
  a.Layer = 0;
  a.PenNo = 1;
  a.LStyle = 1;
  a.LineWidth = 0.13;
  a.Alpha = 100;
  return a;
}

void AppendPendingSegment(TAry_CadRec& Recs, std::int32_t& Count, const TPoint2D& From, const TPoint2D& To,
                          std::uint8_t WriteArea, bool EdgeScaleFix, const TAry_CadCutArea& Areas) {
  Count = std::clamp<std::int32_t>(Count, 0, Recs.Count());
  if (Recs.Count() < Count + 1) Recs.Append();  // grows its room by steps, not one at a time
  std::uint32_t unusedId = 0;  // pending segments take no entity id
  AddLineRecNoGrow(false, unusedId, EdgeScaleFix ? 1 : 0, From.X, From.Y, To.X, To.Y, 0, 0, 0, 0,
                   PendingSegmentAttr(WriteArea), Count, Recs, Areas);
}

TAry_Point2D ChainVertices(const TAry_CadRec& Recs, std::int32_t Count, bool Closed, const TAry_CadCutArea& Areas) {
  TAry_Point2D pts;
  const std::int32_t n = std::clamp<std::int32_t>(Count, 0, Recs.Count());
  if (n == 0) return pts;
  pts.reserve(std::size_t(n) + 2);
  for (std::int32_t i = 1; i <= n; ++i) pts.push_back(OnSheet(Recs[i], Recs[i].X1, Recs[i].Y1, Areas));
  pts.push_back(OnSheet(Recs[n], Recs[n].X2, Recs[n].Y2, Areas));
  if (Closed) pts.push_back(pts.front());
  return pts;
}

bool DropLastPendingSegment(const TAry_CadRec& Recs, std::int32_t& Count, const TAry_CadCutArea& Areas,
                            TPoint2D& BasePoint) {
  const std::int32_t n = std::clamp<std::int32_t>(Count, 0, Recs.Count());
  if (n == 0) return false;
  Count = n - 1;
  BasePoint = Count == 0 ? OnSheet(Recs[1], Recs[1].X1, Recs[1].Y1, Areas)
                         : OnSheet(Recs[Count], Recs[Count].X2, Recs[Count].Y2, Areas);
  return true;
}
