#include "files/block_unsharing.h"

namespace {

bool IsInsertOf(const TCadRec& R, std::uint32_t Id) { return R.Kind == CadKind::Insert && R.BHandle == Id; }

std::int32_t CountInserts(const TAry_CadRec& Recs, std::uint32_t Id) {
  std::int32_t n = 0;
  for (const TCadRec& r : Recs) n += IsInsertOf(r, Id);
  return n;
}

std::int32_t RecordCount(const TBlockG& B) {
  return B.FirstRec >= 1 && B.FirstRec <= B.LastRec ? B.LastRec - B.FirstRec + 1 : 0;
}

// Appends the records of Source's range to BlockRecs as content of Owner, with new
// entity ids (one per vertex run) and new group numbers (one per group).
void CopyContent(std::int32_t First, std::int32_t Count, std::uint32_t Owner, TAry_CadRec& BlockRecs,
                 TKvdIdCounters& Ids) {
  std::int32_t previousGroup = 0;
  for (std::int32_t r = First; r < First + Count; ++r) {
    TCadRec copy = BlockRecs[r];
    copy.OwnerBHandle = Owner;
    const std::int32_t g = copy.Attr.Group;
    if (g > 0 && g != previousGroup) ++Ids.LastGroupNo;
    const bool sameRun = copy.Kind == CadKind::Vertex && g != 0 && (g < 0 || g == previousGroup);
    if (!sameRun) ++Ids.LastEntityId;
    if (g > 0) copy.Attr.Group = Ids.LastGroupNo;
    copy.Handle = static_cast<std::uint32_t>(Ids.LastEntityId);
    previousGroup = g;
    BlockRecs.Append(copy);
  }
}

}  // namespace

bool CopyBlockForInserts(std::int32_t Copies, std::size_t BlockIndex, TAry_CadRec& Recs, TAry_BlockG& Blocks,
                         TAry_CadRec& BlockRecs, TKvdIdCounters& Ids) {
  if (Copies <= 0) return true;
  const std::int32_t size = RecordCount(Blocks[BlockIndex]);
  if (std::int64_t{BlockRecs.Count()} + std::int64_t{Copies} * size > MaxUnsharedBlockRecs) return false;
  Blocks.reserve(Blocks.size() + static_cast<std::size_t>(Copies));
  BlockRecs.Reserve(BlockRecs.Count() + Copies * size);
  const std::uint32_t id = Blocks[BlockIndex].BHandle;
  const std::int32_t count = Recs.Count();
  for (std::int32_t j = 1; j <= count && Copies > 0; ++j) {
    if (!IsInsertOf(Recs[j], id)) continue;
    TBlockG copy = Blocks[BlockIndex];
    const auto newId = static_cast<std::uint32_t>(Ids.LastBlockId + 1);
    copy.BHandle = newId;
    copy.FirstRec = BlockRecs.Count() + 1;
    Recs[j].BHandle = newId;
    CopyContent(Blocks[BlockIndex].FirstRec, size, newId, BlockRecs, Ids);
    copy.LastRec = BlockRecs.Count();
    Blocks.push_back(std::move(copy));
    ++Ids.LastBlockId;
    --Copies;
  }
  return true;
}

bool UnshareBlocks(TAry_CadRec& Elements, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs, TKvdIdCounters& Ids) {
  const std::size_t count = Blocks.size();
  for (std::size_t b = 0; b < count; ++b) {
    if (Blocks[b].External) continue;
    const std::uint32_t id = Blocks[b].BHandle;
    std::int32_t inBlocks = CountInserts(BlockRecs, id);
    std::int32_t inDrawing = CountInserts(Elements, id);
    if (inBlocks + inDrawing < 2) continue;
    // One insert keeps the block: a nested one when there is one.
    if (inBlocks > 0) --inBlocks;
    else --inDrawing;
    if (!CopyBlockForInserts(inBlocks, b, BlockRecs, Blocks, BlockRecs, Ids)) return false;
    if (!CopyBlockForInserts(inDrawing, b, Elements, Blocks, BlockRecs, Ids)) return false;
  }
  return true;
}
