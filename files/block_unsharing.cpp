#include "files/block_unsharing.h"

#include <unordered_map>
#include <vector>

namespace {

bool IsInsertOf(const TCadRec& R, std::uint32_t Id) { return R.Kind == CadKind::Insert && R.BHandle == Id; }

std::int32_t RecordCount(const TBlockG& B) {
  return B.FirstRec >= 1 && B.FirstRec <= B.LastRec ? B.LastRec - B.FirstRec + 1 : 0;
}

// Where the inserts of each block stand in one record array, in array order. Built
// once per load, so that unsharing costs a pass over the records rather than one per
// block. An insert pointed at a copy stays listed under its old block until that
// block's list is next asked for, which drops it.
class TInsertPositions {
public:
  explicit TInsertPositions(const TAry_CadRec& Recs) : Recs(Recs) {
    for (std::int32_t j = 1; j <= Recs.Count(); ++j) Note(j);
  }

  // Records a record appended to the array (or any record at J) when it is an insert.
  void Note(std::int32_t J) {
    const TCadRec& r = Recs[J];
    if (r.Kind == CadKind::Insert) ById[r.BHandle].push_back(J);
  }

  // The positions of the inserts that now point at Id.
  const std::vector<std::int32_t>& Of(std::uint32_t Id) {
    std::vector<std::int32_t>& list = ById[Id];
    std::size_t kept = 0;
    for (const std::int32_t j : list)
      if (IsInsertOf(Recs[j], Id)) list[kept++] = j;
    list.resize(kept);
    return list;
  }

private:
  const TAry_CadRec& Recs;
  std::unordered_map<std::uint32_t, std::vector<std::int32_t>> ById;
};

// Appends the records of the range First..First+Count-1 of BlockRecs to BlockRecs as
// content of Owner, with new entity ids (one per vertex run) and new group numbers
// (one per group). The inserts among the copies join BlockInserts.
void CopyContent(std::int32_t First, std::int32_t Count, std::uint32_t Owner, TAry_CadRec& BlockRecs,
                 TInsertPositions& BlockInserts, TKvdIdCounters& Ids) {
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
    BlockInserts.Note(BlockRecs.Count());
  }
}

// Copies block BlockIndex for the first Copies inserts of it at Positions (in array
// order) and points those inserts at their copies. False when the copies would pass
// the record limit (nothing is copied then).
bool CopyBlockForInserts(const std::vector<std::int32_t>& Positions, std::size_t Copies, std::size_t BlockIndex,
                         TAry_CadRec& Recs, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs,
                         TInsertPositions& BlockInserts, TKvdIdCounters& Ids) {
  if (Copies == 0) return true;
  const std::int32_t size = RecordCount(Blocks[BlockIndex]);
  if (std::int64_t{BlockRecs.Count()} + static_cast<std::int64_t>(Copies) * size > MaxUnsharedBlockRecs) return false;
  BlockRecs.ReserveMore(static_cast<std::int32_t>(Copies) * size);
  for (std::size_t k = 0; k < Copies; ++k) {
    TBlockG copy = Blocks[BlockIndex];
    const auto newId = static_cast<std::uint32_t>(Ids.LastBlockId + 1);
    copy.BHandle = newId;
    copy.FirstRec = BlockRecs.Count() + 1;
    Recs[Positions[k]].BHandle = newId;
    CopyContent(Blocks[BlockIndex].FirstRec, size, newId, BlockRecs, BlockInserts, Ids);
    copy.LastRec = BlockRecs.Count();
    Blocks.push_back(std::move(copy));
    ++Ids.LastBlockId;
  }
  return true;
}

}  // namespace

bool UnshareBlocks(TAry_CadRec& Elements, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs, TKvdIdCounters& Ids) {
  TInsertPositions inBlocks(BlockRecs), inDrawing(Elements);
  const std::size_t count = Blocks.size();
  for (std::size_t b = 0; b < count; ++b) {
    if (Blocks[b].External) continue;
    const std::uint32_t id = Blocks[b].BHandle;
    // Copies of the lists: copying a block that holds an insert of itself appends to
    // its own list, and those new inserts are not copied again.
    const std::vector<std::int32_t> nested = inBlocks.Of(id);
    const std::vector<std::int32_t> placed = inDrawing.Of(id);
    if (nested.size() + placed.size() < 2) continue;
    // The last insert keeps the block: the last nested one when there is one.
    const std::size_t nestedCopies = nested.empty() ? 0 : nested.size() - 1;
    const std::size_t placedCopies = nested.empty() ? placed.size() - 1 : placed.size();
    if (!CopyBlockForInserts(nested, nestedCopies, b, BlockRecs, Blocks, BlockRecs, inBlocks, Ids)) return false;
    if (!CopyBlockForInserts(placed, placedCopies, b, Elements, Blocks, BlockRecs, inBlocks, Ids)) return false;
  }
  return true;
}
