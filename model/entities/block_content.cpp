/*
 * Finds which records belong to a block definition, rebuilds the stored ranges, and gives placed
 * content the look of its insert. Ownership is decided by the owner id in each record; FirstRec
 * and LastRec only limit where the search looks. BlockContentRun keeps to that range,
 * FindBlockContent falls back to a full scan, and RecomputeBlockRanges writes the ranges anew from
 * the records. Record indexes start at 1, block indexes at 0.
 */
#include "model/entities/block_content.h"

#include <algorithm>

#include "model/environment/draw_data.h"

TBlockRun BlockContentRun(const TBlockG& Block, const TAry_CadRec& BlkRecs) {
  TBlockRun run;
  // Clamping both ends keeps a stale range inside the array. The stored pair 0, 0 becomes 1..0, so
  // the loop does not run and the empty run is returned.
  std::int32_t from = std::max<std::int32_t>(Block.FirstRec, 1);
  std::int32_t to = std::min(Block.LastRec, BlkRecs.Count());
  bool inside = false;
  for (std::int32_t i = from; i <= to; ++i) {
    // Foreign records before the first match are skipped, but one after it ends the run. With
    // owners 7, 5, 5, 7, 5 and range 1..5, block 5 gets 2..3.
    if (BlkRecs[i].OwnerBHandle == Block.BHandle) {
      if (!inside) run.First = i;
      inside = true;
      run.Last = i;
    } else if (inside) {
      break;
    }
  }
  return run;
}

TBlockRun FindBlockContent(const TBlockG& Block, const TAry_CadRec& BlkRecs) {
  TBlockRun run = BlockContentRun(Block, BlkRecs);
  // A stored range that still meets one of the block's records is accepted, even if the run now
  // extends beyond it. To get the whole run after an edit, call RecomputeBlockRanges first.
  if (!run.Empty()) return run;
  for (std::int32_t i = 1; i <= BlkRecs.Count(); ++i) {
    if (BlkRecs[i].OwnerBHandle != Block.BHandle) continue;
    run.First = i;
    run.Last = i;
    while (run.Last < BlkRecs.Count() && BlkRecs[run.Last + 1].OwnerBHandle == Block.BHandle) ++run.Last;
    break;
  }
  return run;
}

std::int32_t FindBlockIndex(const TAry_BlockG& Blocks, std::uint32_t BHandle) {
  for (std::size_t i = 0; i < Blocks.size(); ++i)
    if (Blocks[i].BHandle == BHandle) return static_cast<std::int32_t>(i);
  return -1;
}

TBlockIndex::TBlockIndex(const TAry_BlockG& Blocks) {
  // The map is a snapshot: once blocks are added, removed or reordered, the index must be built
  // again.
  FirstByHandle.reserve(Blocks.size());
  for (std::size_t i = 0; i < Blocks.size(); ++i)
    FirstByHandle.emplace(Blocks[i].BHandle, static_cast<std::int32_t>(i));  // first one wins
}

std::int32_t TBlockIndex::Find(std::uint32_t BHandle) const {
  auto it = FirstByHandle.find(BHandle);
  return it == FirstByHandle.end() ? -1 : it->second;
}

void RecomputeBlockRanges(const TAry_CadRec& BlkRecs, TAry_BlockG& Blocks) {
  // The first run of each owner id in one scan; every block entry with that id gets it.
  std::unordered_map<std::uint32_t, TBlockRun> firstRun;
  std::int32_t i = 1;
  while (i <= BlkRecs.Count()) {
    std::uint32_t owner = BlkRecs[i].OwnerBHandle;
    std::int32_t runEnd = i;
    while (runEnd < BlkRecs.Count() && BlkRecs[runEnd + 1].OwnerBHandle == owner) ++runEnd;
    // emplace keeps the entry already there, so later runs of an owner are ignored. Owners 5, 5,
    // 7, 5 give 1..2 for 5 and 3..3 for 7; the run 4..4 is dropped.
    firstRun.emplace(owner, TBlockRun{i, runEnd});
    i = runEnd + 1;
  }
  for (TBlockG& block : Blocks) {
    auto it = firstRun.find(block.BHandle);
    block.FirstRec = it == firstRun.end() ? 0 : it->second.First;
    block.LastRec = it == firstRun.end() ? 0 : it->second.Last;
  }
}

void ResolveBlockAttributes(TCadRec& Content, const TCadRec& Insert, const TDrawData& Env) {
  TCadAttr& a = Content.Attr;
  const TCadAttr& in = Insert.Attr;
  a.ParentNo = in.ParentNo;
  // If the insert's own mode is also Block, the content keeps that mode and a further call with
  // the outer insert can resolve it.
  if (a.LineUseWidthSw == UseSw::Block) {
    a.LineUseWidthSw = in.LineUseWidthSw;
    a.LineWidth = in.LineWidth;
    if (a.LineUseWidthSw == UseSw::Pen) {
      // The mode becomes Own because the content keeps its own PenNo and Layer; left as Pen or
      // Layer, it would later be looked up in the wrong table entry.
      a.LineUseWidthSw = UseSw::Own;
      a.LineWidth = Env.Pens[in.PenNo].Width;
    } else if (a.LineUseWidthSw == UseSw::Layer) {
      a.LineUseWidthSw = UseSw::Own;
      a.LineWidth = Env.Layers[in.Layer].Width;
    }
  }
  // Sw and Col are references, so each call below changes one mode and colour pair of the content
  // in place.
  auto colour = [&](std::uint8_t& Sw, std::int32_t& Col, std::uint8_t InSw, std::int32_t InCol) {
    if (Sw != UseSw::Block) return;
    Sw = InSw;
    Col = InCol;
    if (Sw == UseSw::Layer) {
      Sw = UseSw::Own;
      Col = Env.Layers[in.Layer].Color;
    } else if (Sw == UseSw::Pen) {
      Sw = UseSw::Own;
      Col = Env.Pens[in.PenNo].Color;
    }
  };
  colour(a.LineUseColSw, a.LineCol, in.LineUseColSw, in.LineCol);
  colour(a.FillUseColSw, a.FillCol, in.FillUseColSw, in.FillCol);
  colour(a.Fill2UseColSw, a.Fill2Col, in.Fill2UseColSw, in.Fill2Col);
  if (a.LStyle == LineStyle::ByBlock) {
    a.LStyle = in.LStyle;
    if (a.LStyle == LineStyle::ByPen) {
      const std::int32_t k = Env.Pens[in.PenNo].LineType;
      // Table value 6 is mapped to Auxiliary, and negative values are raised to 0 because the cast
      // would turn -1 into 65535.
      a.LStyle = std::uint16_t(k == 6 ? LineStyle::Auxiliary : std::max(0, k));
    } else if (a.LStyle == LineStyle::ByLayer) {
      const std::int32_t c = Env.Layers[in.Layer].LineType;
      a.LStyle = std::uint16_t(c == 6 ? LineStyle::Auxiliary : std::max(0, c));
    }
  }
  a.ParentNo = in.ParentNo;
}
