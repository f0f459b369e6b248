#pragma once
// Applying an envelope to a drawing's element array: the lines of the write area on
// editable layers that lie wholly inside the closed frame are reduced to their envelope
// (EnvelopeSegments, its pieces split at their crossings); a collected line that is one of the kept pieces stays as it is,
// the others go, and a kept piece that no line of an editable layer already draws is
// added as a new line with the attributes of the collected line it lies on (or the
// drawing's input attributes). No window is needed: the command calls it, tests and
// benchmarks drive it directly.
//
// Matching pieces to lines goes through a grid over the frame, so the work grows with
// the lines near each piece, not with pieces times records.

#include <cstdint>

#include "model/environment/draw_data.h"
#include "model/geometry/point_lists.h"
#include "model/geometry/rect2d.h"
#include "model/records/cad_arrays.h"

struct TEnvelopeTarget {
  TAry_CadRec& Elements;
  const TAry_CadCutArea& Areas;
  const TLayerStates& LayerStates;
  std::int32_t WriteArea = 0;
  std::int32_t& LastEntityId;
  TCadAttr InputAttr;  // for a new piece that lies on no collected line
};

struct TEnvelopeOutcome {
  bool Changed = false;          // something was removed or added
  std::int32_t Collected = 0;    // lines found inside the frame
  std::int32_t Removed = 0;
  std::int32_t Added = 0;
  TRect2D Region{};              // the sheet region the change touched (when Changed)
};

// Frame: the closed polygon in sheet coordinates (its last point repeats the first).
// Selection values of the elements are left at 0.
TEnvelopeOutcome ApplyEnvelope(TEnvelopeTarget& T, const TList_Point3D& Frame);
