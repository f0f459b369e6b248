#pragma once
// Which layers hold elements of a drawing: a record counts for its own layer, an insert
// also for every layer its block's contents use. Taken record by record, so that a pass
// over the elements with other work to do can answer it on the way.

#include <array>
#include <cstdint>
#include <unordered_map>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// Fills every block's LayerSet from its content: the layers of its records and of the
// blocks they insert, through every level of nesting (a block met again inside itself,
// or nesting past MaxBlockNesting, adds nothing more). A native drawing's file does not
// carry the sets, and the layer marks of its inserts are taken from them.
void CollectBlockLayerSets(TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs);

class TLayerPresence {
public:
  // Blocks: the drawing's definitions, whose layer sets are final.
  explicit TLayerPresence(const TAry_BlockG& Blocks) { UseBlocks(Blocks); }
  // The definitions the inserts taken from now on are looked up in.
  void UseBlocks(const TAry_BlockG& Blocks);
  void Take(const TCadRec& Rec) {
    Has[Rec.Attr.Layer] = 1;
    if (Rec.Kind == CadKind::Insert) TakeBlock(Rec.BHandle);
  }
  // The answer for every layer, kept in the environment's cache as valid.
  void Store(TDrawData& Env) const;
  const std::array<std::uint8_t, 256>& Layers() const { return Has; }

private:
  void TakeBlock(std::uint32_t BHandle);
  std::array<std::uint8_t, 256> Has{};
  std::unordered_map<std::uint32_t, const TBlockG*> Blocks;
};
