#include "app/main/dxf_read_scan.h"

#include "app/window/drawing_painter.h"

namespace {
// Whether the extents of a scan made for paper A start from the corner they start from
// for paper B.
bool SameCorner(const TPaperSize& A, const TPaperSize& B) {
  double a[4] = {}, b[4] = {};
  PaperExtents(A, a[0], a[1], a[2], a[3]);
  PaperExtents(B, b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}
}  // namespace

TDxfReadScan::TDxfReadScan(TOpenedDrawingScan Scan, const TPaperSize& Paper) : Paper(Paper) {
  // The records told of come before the others they follow in the drawing.
  if (Scan.TakesAnyOrder()) this->Scan.emplace(std::move(Scan));
}

void TDxfReadScan::TakeFinal(const TAry_CadRec& Recs, std::int32_t Index) {
  if (!Scan) return;
  if (Index > Next) Untold.emplace_back(Next, Index - 1);
  Next = Index + 1;
  Scan->Take(Recs, Index);
}

std::optional<TOpenedDrawingFacts> TDxfReadScan::Finish(TKvdDrawingStore& S, const TPaperSize& Paper) {
  // The extents pass takes in the areas beyond the base area when it is made.
  if (!Scan || !SameCorner(Paper, this->Paper) || S.Areas.size() > 1 || Next > S.Elements.Count() + 1)
    return std::nullopt;
  Scan->UseBlocks(S.Blocks);
  if (Next <= S.Elements.Count()) Untold.emplace_back(Next, S.Elements.Count());
  for (const auto& [first, last] : Untold)
    for (std::int32_t i = first; i <= last; ++i) Scan->Take(S.Elements, i);
  Untold.clear();
  std::optional<TOpenedDrawingFacts> facts = Scan->Finish(S.Elements, S.DrawData);
  Scan.reset();
  return facts;
}
