#include "app/window/layer_presence.h"

TLayerPresence::TLayerPresence(const TAry_BlockG& Blocks) {
  // The first definition of a handle answers for it.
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
  Env.LayerHasRecsValid.fill(1);
}
