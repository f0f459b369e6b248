#include "model/entities/renumbering.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The ids of every block that an insert of either array names.
std::unordered_set<std::uint32_t> InsertedBlockIds(const TAry_CadRec& DrawRecs, const TAry_CadRec& BlkRecs) {
  std::unordered_set<std::uint32_t> used;
  for (const TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (const TCadRec& rec : *recs)
      if (rec.Kind == CadKind::Insert) used.insert(rec.BHandle);
  return used;
}

bool BlockStays(const TBlockG& Block, const std::unordered_set<std::uint32_t>& Used) {
  // An external block without a file name holds content of its own that no file can
  // bring back, so it is kept even when nothing inserts it.
  if (Block.External && Block.FileName.empty()) return true;
  return Used.count(Block.BHandle) != 0;
}

// Drops the blocks nothing inserts, with every block record they own. Content goes by
// owner id rather than by the stored range, so a stale range cannot take another
// block's records along or leave the dropped block's records behind.
void DropUnusedBlocks(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks) {
  if (Blocks.empty()) return;
  std::unordered_set<std::uint32_t> used = InsertedBlockIds(DrawRecs, BlkRecs);
  std::unordered_set<std::uint32_t> kept, dropped;
  TAry_BlockG remaining;
  remaining.reserve(Blocks.size());
  for (TBlockG& block : Blocks) {
    if (BlockStays(block, used)) {
      kept.insert(block.BHandle);
      remaining.push_back(std::move(block));
    } else {
      dropped.insert(block.BHandle);
    }
  }
  Blocks = std::move(remaining);
  if (dropped.empty()) return;
  BlkRecs.RemoveIf([&](const TCadRec& rec) {
    return dropped.count(rec.OwnerBHandle) != 0 && kept.count(rec.OwnerBHandle) == 0;
  });
}

// 1-based position of the first occurrence of Value in the sorted list, 0 when absent.
template <typename T>
std::uint32_t PositionOf(const std::vector<T>& Sorted, T Value) {
  auto it = std::lower_bound(Sorted.begin(), Sorted.end(), Value);
  if (it == Sorted.end() || *it != Value) return 0;
  return static_cast<std::uint32_t>(it - Sorted.begin()) + 1;
}

std::int32_t RenumberEntityIds(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs) {
  std::vector<std::uint32_t> ids;
  ids.reserve(static_cast<std::size_t>(DrawRecs.Count()) + static_cast<std::size_t>(BlkRecs.Count()));
  for (TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (const TCadRec& rec : *recs)
      if (rec.Kind != CadKind::Vertex || rec.PointFlag == VertexFlag::First) ids.push_back(rec.Handle);
  std::sort(ids.begin(), ids.end());
  for (TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (TCadRec& rec : *recs) rec.Handle = PositionOf(ids, rec.Handle);
  return static_cast<std::int32_t>(ids.size());
}

std::int32_t RenumberBlockIds(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks) {
  std::vector<std::uint32_t> ids;
  ids.reserve(Blocks.size());
  for (const TBlockG& block : Blocks) ids.push_back(block.BHandle);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (TBlockG& block : Blocks) block.BHandle = PositionOf(ids, block.BHandle);
  for (TCadRec& rec : BlkRecs) rec.OwnerBHandle = PositionOf(ids, rec.OwnerBHandle);
  for (TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (TCadRec& rec : *recs)
      if (rec.Kind == CadKind::Insert) rec.BHandle = PositionOf(ids, rec.BHandle);
  return static_cast<std::int32_t>(ids.size());
}

std::int32_t RenumberGroups(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs) {
  std::vector<std::int32_t> groups;
  for (TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (const TCadRec& rec : *recs)
      if (rec.Attr.Group > 0) groups.push_back(rec.Attr.Group);
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  for (TAry_CadRec* recs : {&DrawRecs, &BlkRecs})
    for (TCadRec& rec : *recs)
      if (rec.Attr.Group > 0) rec.Attr.Group = static_cast<std::int32_t>(PositionOf(groups, rec.Attr.Group));
  return static_cast<std::int32_t>(groups.size());
}

}  // namespace

void RenumberBlocksForSave(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks,
                           std::int32_t& BlockIdCount, std::int32_t& GroupCount,
                           std::int32_t& EntityIdCount) {
  DropUnusedBlocks(DrawRecs, BlkRecs, Blocks);
  RecomputeBlockRanges(BlkRecs, Blocks);
  EntityIdCount = RenumberEntityIds(DrawRecs, BlkRecs);
  BlockIdCount = RenumberBlockIds(DrawRecs, BlkRecs, Blocks);
  GroupCount = RenumberGroups(DrawRecs, BlkRecs);
}
