// Duplicating block definitions with their nested internal blocks.
#include "app/window/selection/block_duplicate.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/entities/block_extents.h"
#include "model/entities/entity_mirror.h"

namespace {
int FindInternal(const TAry_BlockG& Blocks, std::uint32_t Id) {
  for (std::size_t i = 0; i < Blocks.size(); ++i)
    if (Blocks[i].BHandle == Id) return Blocks[i].External ? -1 : static_cast<int>(i);
  return -1;
}

std::int32_t PoolCopy(TStrPool& Pool, std::int32_t Id) {
  if (Id == 0) return 0;
  std::string text;
  StrPoolGet(Pool, Id, text);
  return StrPoolAdd(Pool, text);
}

struct TWalk {
  std::vector<std::uint32_t> Chain;          // the blocks being duplicated, outermost first
  std::map<std::uint32_t, std::uint32_t> Made;  // original id -> its duplicate in this walk
};

// The new id, 0 when Id is not an internal block or is already on the chain. A block
// met again through another insert takes the duplicate already made in this walk: the
// duplicates are all new, and a block inserted twice at every level must not double
// the content once per level.
std::uint32_t Duplicate(std::uint32_t Id, TWalk& Walk, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs,
                        TAry_PicRec& Pics, TStrPool& Pool, const TDuplicateIds& Ids) {
  std::vector<std::uint32_t>& Chain = Walk.Chain;
  if (std::find(Chain.begin(), Chain.end(), Id) != Chain.end()) return 0;
  if (Chain.size() >= static_cast<std::size_t>(MaxBlockNesting)) return 0;
  if (!Chain.empty()) {
    const auto made = Walk.Made.find(Id);
    if (made != Walk.Made.end()) return made->second;
  }
  const int at = FindInternal(Blocks, Id);
  if (at < 0) return 0;
  const TBlockG source = Blocks[static_cast<std::size_t>(at)];
  const std::int32_t first = std::max(source.FirstRec, 1), last = std::min(source.LastRec, BlockRecs.Count());
  const std::uint32_t newId = static_cast<std::uint32_t>(++Ids.LastBlockId);
  const std::int32_t start = BlockRecs.Count() + 1;
  if (last >= first) BlockRecs.ReserveMore(last - first + 1);
  std::uint32_t unusedNextId = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    TCadRec r = BlockRecs[i];
    r.OwnerBHandle = newId;
    const bool vertex = r.Kind == CadKind::Vertex;
    if (!vertex || r.PointFlag == VertexFlag::First) {
      ++Ids.LastEntityId;
      ++Ids.LastGroupId;
    }
    r.Handle = static_cast<std::uint32_t>(Ids.LastEntityId);
    if (vertex) r.Attr.Group = Ids.LastGroupId;
    if (r.Kind == CadKind::Image) {
      TAry_CadRec none;
      if (const std::uint32_t pic = CopyPicRec(false, r, Ids.NextPicId, Pics, unusedNextId, none)) r.PicId = pic;
    } else if (r.Kind == CadKind::Text) {
      r.TextId = PoolCopy(Pool, r.TextId);
      r.FontId = PoolCopy(Pool, r.FontId);
    }
    BlockRecs.Append(r);
  }
  TBlockG copy;
  copy.BHandle = newId;
  // The inserts of the duplicate keep their places only with the original's base point.
  copy.BaseX = source.BaseX;
  copy.BaseY = source.BaseY;
  copy.FirstRec = start;
  copy.LastRec = BlockRecs.Count();
  copy.LayerSet = source.LayerSet;
  copy.Extents = source.Extents;
  Blocks.push_back(copy);
  Walk.Made[Id] = newId;
  Chain.push_back(Id);
  for (std::int32_t i = start; i <= copy.LastRec; ++i) {
    if (BlockRecs[i].Kind != CadKind::Insert) continue;
    if (const std::uint32_t nested = Duplicate(BlockRecs[i].BHandle, Walk, Blocks, BlockRecs, Pics, Pool, Ids))
      BlockRecs[i].BHandle = nested;
  }
  Chain.pop_back();
  return newId;
}
}  // namespace

bool ExpandBlockRecs(std::uint32_t BlockId, std::uint32_t& NewId, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs,
                     TAry_PicRec& Pics, TStrPool& Pool, const TDuplicateIds& Ids) {
  NewId = 0;
  if (FindInternal(Blocks, BlockId) < 0) return false;
  TWalk walk;
  NewId = Duplicate(BlockId, walk, Blocks, BlockRecs, Pics, Pool, Ids);
  return NewId != 0;
}
