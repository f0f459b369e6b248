#pragma once
// The snap search of one input event as the step machines use it: the query a command
// step asks for (its snap kinds, the element kinds a pick may hit and the last option)
// and what came back, with the hit list of 22 entries and the hit rows in the shape the
// pick buffers and the preview's highlight keep them.

#include <array>
#include <cstdint>

#include "app/commands/preview/preview_state.h"
#include "app/window/snap/snap_types.h"

struct TCommandSnap {
  TCad_SnapType Kind = cStNone;
  double X = 0, Y = 0;                   // the snapped point (sheet coordinates)
  std::array<std::int32_t, 22> HitList{};  // entry 0 the element under the cursor, 0 none
  TSnapHits Hits;                        // the hit rows (record sets) and their counts

  bool Snapped() const { return Kind != cStNone; }
  std::int32_t HitRowCount() const { return Hits.Count; }
};

// The element kinds of an ordinary pick: every kind but pictures.
constexpr TElementSet OrdinaryPickKinds = 511;
