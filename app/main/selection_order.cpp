/*
 * Works on a record list whose order is the drawing order, with the selection held in each
 * record's Attr.Tag. Both reorderings fill a second list before overwriting the caller's, so
 * indices taken earlier no longer fit. Indices start at 1.
 */
#include "app/main/selection_order.h"

#include <unordered_set>

#include "model/geometry/coinciding.h"

void SelectGroupMates(TAry_CadRec& Recs) {
  std::unordered_set<std::int32_t> groups;
  // Groups are gathered first, so mates standing before the selected record are found too.
  for (const TCadRec& r : Recs)
    if (r.Attr.Tag != 0 && r.Attr.Group > 0) groups.insert(r.Attr.Group);
  if (groups.empty()) return;
  for (TCadRec& r : Recs)
    if (r.Attr.Tag == 0 && r.Attr.Group > 0 && groups.count(r.Attr.Group)) r.Attr.Tag = 1;
}

void MoveSelectionToEnd(TAry_CadRec& Recs, bool ToFront) {
  TAry_CadRec out;
  out.Reserve(Recs.Count());
  for (int pass = 0; pass < 2; ++pass) {
    // With ToFront, pass 0 takes the unselected records and pass 1 the selected.
    const bool takeSelected = (pass == 1) == ToFront;
    for (const TCadRec& r : Recs)
      if ((r.Attr.Tag != 0) == takeSelected) out.Append(r);
  }
  Recs = std::move(out);
}

void StepSelection(TAry_CadRec& Recs, bool Forward) {
  const std::int32_t n = Recs.Count();
  TAry_CadRec out, held;
  out.Reserve(n);
  // Between two vertices of one run nothing may be put.
  auto inRun = [&](std::int32_t I) {
    const TCadRec& r = Recs[I];
    if (r.Kind != CadKind::Vertex) return false;
    return Forward ? !IsLastVertexFlag(r.PointFlag) : r.PointFlag != VertexFlag::First;
  };
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = Forward ? k + 1 : n - k;
    if (Recs[i].Attr.Tag == 1) {
      held.Append(Recs[i]);
      continue;
    }
    out.Append(Recs[i]);
    // Held records wait until a whole polyline has passed: forward, A s B C becomes A B s C.
    if (held.Count() > 0 && !inRun(i)) {
      for (const TCadRec& h : held) out.Append(h);
      held.Clear();
    }
  }
  // Records with nothing left to pass stay at their end.
  for (const TCadRec& h : held) out.Append(h);
  if (Forward) {
    Recs = std::move(out);
    return;
  }
  // The backward walk filled the list in reverse: A B s gave B s A, read back as A s B.
  for (std::int32_t i = 1; i <= n; ++i) Recs[i] = out[n + 1 - i];
}

std::int32_t StackedNeighbour(const TAry_CadRec& Recs, std::int32_t Index, int Mode) {
  if (Index < 1 || Index > Recs.Count()) return Index;
  const std::uint32_t handle = Recs[Index].Handle;
  const std::int32_t found = FindDuplicateRecs(std::uint8_t(Mode), handle, Recs.Count(), 0, 0, Recs);
  // With nothing on top of it the search answers with the element's index, not an id.
  if (found <= 0 || std::uint32_t(found) == handle || (found == Index && Recs[Index].Handle != std::uint32_t(found)))
    return Index;
  // The search gave a handle, which must be turned into an index.
  for (std::int32_t i = 1; i <= Recs.Count(); ++i)
    if (Recs[i].Handle == std::uint32_t(found)) return i;
  return Index;
}
