/*
 * Works out which layers each block's content uses, then marks the layers a drawing's elements
 * occupy. The block sets must be complete before inserts are taken, because an insert copies its
 * block's finished set instead of walking the content again.
 */
#include "app/window/layer_presence.h"

#include <vector>

#include "model/entities/block_content.h"
#include "model/entities/block_extents.h"

namespace {

class TBlockLayerCollector {
public:
  TBlockLayerCollector(TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs)
      : Blocks(Blocks), BlockRecs(BlockRecs), Index(Blocks), Visited(Blocks.size(), false) {}

  void Collect(std::size_t B, int Depth) {
    // Marking before the walk ends a block that contains itself. A block refused for depth stays
    // unmarked, so the outer loop can still collect it from depth 0.
    if (Visited[B] || Depth >= MaxBlockNesting) return;
    Visited[B] = true;
    TBlockG& block = Blocks[B];
    const TBlockRun run = BlockContentRun(block, BlockRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      const TCadRec& rec = BlockRecs[i];
      block.LayerSet[rec.Attr.Layer] = true;
      if (rec.Kind != CadKind::Insert) continue;
      const std::int32_t inner = Index.Find(rec.BHandle);
      if (inner < 0) continue;
      Collect(static_cast<std::size_t>(inner), Depth + 1);
      // Merged even when the inner block was collected earlier: if it uses layer 5, every block
      // inserting it needs 5 too.
      const auto& innerSet = Blocks[static_cast<std::size_t>(inner)].LayerSet;
      for (std::size_t layer = 0; layer < innerSet.size(); ++layer)
        if (innerSet[layer]) block.LayerSet[layer] = true;
    }
  }

private:
  TAry_BlockG& Blocks;
  const TAry_CadRec& BlockRecs;
  TBlockIndex Index;
  std::vector<bool> Visited;
};

}  // namespace

void CollectBlockLayerSets(TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs) {
  for (TBlockG& block : Blocks) block.LayerSet.fill(false);
  TBlockLayerCollector collector(Blocks, BlockRecs);
  for (std::size_t b = 0; b < Blocks.size(); ++b) collector.Collect(b, 0);
}

void TLayerPresence::UseBlocks(const TAry_BlockG& Blocks) {
  // The first definition of a handle answers for it.
  this->Blocks.clear();
  // Only pointers are kept, so the array must neither move nor go away while records are taken.
  for (const TBlockG& b : Blocks) this->Blocks.emplace(b.BHandle, &b);
}

void TLayerPresence::TakeBlock(std::uint32_t BHandle) {
  const auto at = Blocks.find(BHandle);
  if (at == Blocks.end()) return;
  for (std::size_t l = 0; l < Has.size(); ++l)
    if (at->second->LayerSet[l]) Has[l] = 1;
}

void TLayerPresence::Store(TDrawData& Env) const {
  Env.LayerHasRecs = Has;
  // Unmarked layers become valid as empty, so store only after the last record.
  Env.LayerHasRecsValid.fill(1);
}
