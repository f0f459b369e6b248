#include "app/main/selected_curves.h"

#include "model/entities/entity_builders.h"
#include "model/painting/curve_flattening.h"

bool ExplodeSelectedCurveRuns(TAry_CadRec& Elements, std::uint32_t& NextId, const TAry_CadCutArea& Areas) {
  const std::int32_t count = Elements.Count();
  std::int32_t i = 1;
  while (i <= count && !(Elements[i].Attr.Tag != 0 && Elements[i].Kind == CadKind::Vertex)) ++i;
  if (i > count) return false;

  // Copy what stays into a new array and the lines in place of each replaced run, so
  // every element moves once however many runs there are.
  TAry_CadRec out;
  out.Reserve(count);
  for (std::int32_t k = 1; k < i; ++k) out.Append(Elements[k]);
  TAry_CadRec lines;
  while (i <= count) {
    const TCadRec& r = Elements[i];
    if (r.Attr.Tag == 0 || r.Kind != CadKind::Vertex) {
      out.Append(r);
      ++i;
      continue;
    }
    std::int32_t last = i;
    const std::int32_t first = FindPolylineRun(i, r.Handle, Elements, last);
    // Unselected vertices of the same run before this one were copied already.
    out.SetLength(out.Count() - (i - first));
    const std::int32_t n = CurveRunToLines(first, last, NextId, lines, Elements, Areas);
    for (std::int32_t k = 1; k <= n; ++k) out.Append(lines[k]);
    i = last + 1;
  }
  Elements = std::move(out);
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
