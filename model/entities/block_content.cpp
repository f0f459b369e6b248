#include "model/entities/block_content.h"

#include <algorithm>

TBlockRun BlockContentRun(const TBlockG& Block, const TAry_CadRec& BlkRecs) {
  TBlockRun run;
  std::int32_t from = std::max<std::int32_t>(Block.FirstRec, 1);
  std::int32_t to = std::min(Block.LastRec, BlkRecs.Count());
  bool inside = false;
  for (std::int32_t i = from; i <= to; ++i) {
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
    firstRun.emplace(owner, TBlockRun{i, runEnd});
    i = runEnd + 1;
  }
  for (TBlockG& block : Blocks) {
    auto it = firstRun.find(block.BHandle);
    block.FirstRec = it == firstRun.end() ? 0 : it->second.First;
    block.LastRec = it == firstRun.end() ? 0 : it->second.Last;
  }
}
