#include "app/main/native_read_scan.h"

#include "app/main/open_dispatch.h"

TNativeReadScan::TNativeReadScan(TPaintBoxView& Box, const TPaperSize& MainPaper,
                                 const std::array<std::uint8_t, 21>& KindShown,
                                 const std::array<std::uint8_t, 256>& LayerShown)
    : Box(Box), MainPaper(MainPaper), KindShown(KindShown), LayerShown(LayerShown) {}

void TNativeReadScan::Begin(const TKvdDrawingRefs& Drawing) {
  // The paper as the window will take it.
  Paper = OpenedPaper(*Drawing.Paper, MainPaper);
  Scan.emplace(Box, Paper, KindShown, LayerShown, *Drawing.StringPool, *Drawing.Areas, *Drawing.Blocks);
  // Inserts and pictures come at the end, out of their order.
  if (!Scan->TakesAnyOrder()) Scan.reset();
}

void TNativeReadScan::TakeFinal(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last) {
  Taken += Last - First + 1;
  if (!Scan) return;
  // The reader's pass brings in the head of each record, not the geometry the scan reads:
  // asked for a few records ahead.
  constexpr std::int32_t fetchAhead = 8;
  for (std::int32_t i = First; i <= Last; ++i) {
    if (i + fetchAhead <= Elements.Count()) FetchTakenFields(Elements[i + fetchAhead]);
    const std::uint8_t kind = Elements[i].Kind;
    if (kind == CadKind::Insert || kind == CadKind::Image)
      Later.push_back(i);
    else
      Scan->Take(Elements, i);
  }
}

std::optional<TOpenedDrawingFacts> TNativeReadScan::Finish(TKvdDrawingStore& S) {
  if (!Scan || Taken != S.Elements.Count()) return std::nullopt;
  Scan->UseBlocks(S.Blocks);
  for (const std::int32_t i : Later) Scan->Take(S.Elements, i);
  return Scan->Finish(S.Elements, S.DrawData);
}
