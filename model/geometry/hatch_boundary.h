#pragma once
// The automatic completion of a hatch boundary: from the boundary elements picked so
// far it keeps adding the line that continues the boundary, turning to the inner side
// of a counter-clockwise walk, until the chain comes back to its first element. The
// boundary is the one the hatch command picks into and the hatch generator reads: its
// area, the element count (entries 1..Count), the drawing element of each entry and
// the entries' copies in sheet coordinates.

#include <array>
#include <cstdint>
#include <vector>

#include "model/geometry/env_geometry.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

struct THatchBoundaryRef {
  std::int32_t& Area;
  std::int32_t& Count;
  std::vector<std::int32_t>& Idx;  // Idx[n]: drawing element of entry n (slot 0 unused)
  TAry_CadRec& Recs;               // copies, sheet coordinates
  // The previous entry's start and the newest entry's far end (area coordinates).
  std::array<double, 4>& Trace;
};

// Entry Count + 1 := a copy of drawing element Index moved onto the sheet (selection
// value 1); Idx and Recs grow as needed.
void AddHatchBoundaryEntry(THatchBoundaryRef& B, std::int32_t Index, const TAry_CadRec& Elements,
                           const TAry_CadCutArea& Areas);

// Joins line element Index to the boundary when it crosses the last entry on both
// segments: the new entry runs from the crossing to its far end (the branch of the
// smaller left turn), the entry before it is cut back to the crossing. False, nothing
// changed, when they do not cross.
bool JoinHatchBoundaryLine(THatchBoundaryRef& B, std::int32_t Index, const TAry_CadRec& Elements,
                           const TAry_CadCutArea& Areas);

struct THatchAutoResult {
  bool Closed = false;    // the chain came back to its first entry (no duplicate kept)
  std::int32_t Added = 0; // entries added by this run
  std::int32_t Passes = 0;
};

constexpr std::int32_t HatchAutoPasses = 201;

// Runs at most HatchAutoPasses search passes from the boundary's last entry over
// Elements[1..Count] (lines of the boundary's area on layers LayerUsable accepts).
THatchAutoResult AutoCloseHatchBoundary(THatchBoundaryRef& B, const THatchLayerTest& LayerUsable,
                                        const TAry_CadCutArea& Areas, const TAry_CadRec& Elements,
                                        std::int32_t Count);
