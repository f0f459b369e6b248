#include "app/dialogs/blocks/block_list.h"

#include <set>

#include "model/entities/block_content.h"

namespace {
// A listed block: one of the drawing's own named blocks. (The definition's External
// flag is its block flag: set for a named block, clear for a group.)
bool IsListed(const TBlockG& B) { return B.External && B.FileName.empty(); }
}  // namespace

bool IsBlockUsed(std::uint32_t Id, const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs) {
  for (const TCadRec& r : Elements)
    if (r.Kind == CadKind::Insert && r.BHandle == Id) return true;
  for (const TCadRec& r : BlockRecs)
    if (r.Kind == CadKind::Insert && r.BHandle == Id) return true;
  return false;
}

std::vector<TListedBlock> ListBlocks(const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                                     const TAry_CadRec& Elements, bool WithUsed) {
  std::vector<TListedBlock> list;
  for (const TBlockG& b : Blocks) {
    if (!IsListed(b)) continue;
    TListedBlock l;
    l.Name = b.Name;
    l.Id = b.BHandle;
    // The first run of records carrying the block's id.
    std::int32_t i = 1;
    while (i <= BlockRecs.Count() && BlockRecs[i].OwnerBHandle != b.BHandle) ++i;
    while (i <= BlockRecs.Count() && BlockRecs[i].OwnerBHandle == b.BHandle) ++l.Count, ++i;
    if (WithUsed) l.Used = IsBlockUsed(b.BHandle, Elements, BlockRecs);
    list.push_back(l);
  }
  return list;
}

bool DeleteBlockDefinition(std::uint32_t Id, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs, TAry_PicRec& Pictures,
                           const TAry_CadRec& Elements) {
  std::size_t at = 0;
  while (at < Blocks.size() && Blocks[at].BHandle != Id) ++at;
  if (at == Blocks.size()) return false;
  const TBlockG removed = Blocks[at];
  std::set<std::uint32_t> droppedPics;
  TAry_CadRec kept;
  std::int32_t dropped = 0;
  for (const TCadRec& r : BlockRecs) {
    if (r.OwnerBHandle == Id) {
      ++dropped;
      if (r.Kind == CadKind::Image) droppedPics.insert(r.PicId);
      continue;
    }
    kept.Append(r);
  }
  BlockRecs = std::move(kept);
  // A picture is shared by id: release it only when nothing left shows it.
  for (const TCadRec& r : Elements)
    if (r.Kind == CadKind::Image) droppedPics.erase(r.PicId);
  for (const TCadRec& r : BlockRecs)
    if (r.Kind == CadKind::Image) droppedPics.erase(r.PicId);
  if (!droppedPics.empty()) {
    TAry_PicRec pics;
    for (const TPicRec& p : Pictures)
      if (!droppedPics.count(p.Id)) pics.Append(p);
    Pictures = std::move(pics);
  }
  Blocks.erase(Blocks.begin() + std::ptrdiff_t(at));
  // Later ranges move down by the records really removed (a stale stored range of the
  // removed block would move them wrongly).
  const std::int32_t shift = dropped;
  for (TBlockG& b : Blocks) {
    if (removed.FirstRec > 0 && b.FirstRec > removed.FirstRec) {
      b.FirstRec -= shift;
      b.LastRec -= shift;
    }
  }
  return true;
}

std::vector<std::string> NamedBlockNames(const TAry_BlockG& Blocks) {
  std::vector<std::string> names;
  for (const TBlockG& b : Blocks)
    if (b.External) names.push_back(b.Name);
  return names;
}
