#include "app/main/selected_curves.h"

#include "model/entities/entity_builders.h"
#include "model/painting/curve_flattening.h"

#include <vector>

namespace {
// One selected run and the lines that replace it.
struct TRunLines {
  std::int32_t First = 0, Last = 0;
  TAry_CadRec Lines;
};

std::vector<TRunLines> SelectedRuns(const TAry_CadRec& Elements, std::uint32_t& NextId, const TAry_CadCutArea& Areas) {
  std::vector<TRunLines> runs;
  const std::int32_t count = Elements.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const TCadRec& r = Elements[i];
    if (r.Attr.Tag == 0 || r.Kind != CadKind::Vertex) continue;
    TRunLines run;
    run.Last = i;
    run.First = FindPolylineRun(i, r.Handle, Elements, run.Last);
    CurveRunToLines(run.First, run.Last, NextId, run.Lines, Elements, Areas);
    i = run.Last;
    runs.push_back(std::move(run));
  }
  return runs;
}
}  // namespace

// Runs that only shrink the elements before them (every prefix of the changes at most
// 0) move everything towards the front; runs that only grow them move everything
// towards the back. Either way every element moves once and nothing is overwritten
// before it has moved; a mix of both goes through a new array.
bool ExplodeSelectedCurveRuns(TAry_CadRec& Elements, std::uint32_t& NextId, const TAry_CadCutArea& Areas) {
  const std::vector<TRunLines> runs = SelectedRuns(Elements, NextId, Areas);
  if (runs.empty()) return false;
  std::int64_t prefix = 0;
  bool neverGrows = true, neverShrinks = true;
  for (const TRunLines& r : runs) {
    prefix += r.Lines.Count() - (r.Last - r.First + 1);
    neverGrows = neverGrows && prefix <= 0;
    neverShrinks = neverShrinks && prefix >= 0;
  }
  const std::int32_t count = Elements.Count();
  if (neverGrows) {
    std::int32_t to = runs.front().First, from = to;
    for (const TRunLines& r : runs) {
      while (from < r.First) Elements[to++] = Elements[from++];
      for (std::int32_t j = 1; j <= r.Lines.Count(); ++j) Elements[to++] = r.Lines[j];
      from = r.Last + 1;
    }
    while (from <= count) Elements[to++] = Elements[from++];
    Elements.SetLength(to - 1);
  } else if (neverShrinks) {
    Elements.SetLength(static_cast<std::int32_t>(count + prefix));
    std::int32_t to = Elements.Count(), from = count;
    for (std::size_t k = runs.size(); k-- > 0;) {
      const TRunLines& r = runs[k];
      while (from > r.Last) Elements[to--] = Elements[from--];
      for (std::int32_t j = r.Lines.Count(); j >= 1; --j) Elements[to--] = r.Lines[j];
      from = r.First - 1;
    }
  } else {
    TAry_CadRec out;
    out.Reserve(static_cast<std::int32_t>(count + prefix));
    std::int32_t from = 1;
    for (const TRunLines& r : runs) {
      while (from < r.First) out.Append(Elements[from++]);
      for (std::int32_t j = 1; j <= r.Lines.Count(); ++j) out.Append(r.Lines[j]);
      from = r.Last + 1;
    }
    while (from <= count) out.Append(Elements[from++]);
    Elements = std::move(out);
  }
  return true;
}

TSelectedInserts ScanSelectedInserts(const TAry_CadRec& Elements, const TAry_BlockG& Blocks) {
  TSelectedInserts s;
  for (const TCadRec& r : Elements) {
    if (r.Attr.Tag == 0) continue;
    s.AnySelected = true;
    if (r.Kind != CadKind::Insert) continue;
    for (const TBlockG& b : Blocks) {
      if (b.BHandle != r.BHandle) continue;
      // The flag after the block id tells a named block (set) from a group.
      if (!b.External) s.GroupFound = true;
      else if (b.FileName.empty()) s.BlockFound = true;
      break;
    }
    if (s.GroupFound && s.BlockFound) break;
  }
  return s;
}
