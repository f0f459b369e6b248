#pragma once
// Finding the duplicate elements among the selected elements of a drawing: the same
// point, circle or arc, text, polyline, rectangle or oval, or a line lying on and
// within another. The rule is a scan of every pair in drawing order (each element
// against every later one, an element flagged as a duplicate taking no further part);
// FindDuplicates gives the flags of that scan while it compares only the pairs that a
// grid of the elements' positions brings together. No window is needed.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

// Which attributes must agree, and the display colour mode the colour criterion
// compares by (1 pen colours, 2 layer colours, 3 each element's own setting).
struct TDuplicateCriteria {
  bool Layer = false, Pen = false, Color = false;
  std::uint8_t ColorMode = 3;
};

// One flag per element (index 0 unused); a flagged element is a duplicate.
using TDuplicateFlags = std::vector<std::uint8_t>;

// Whether A and B show in the same colour under Mode; in a mode other than 1, 2 and 3
// colours never agree.
bool SameDisplayColour(const TCadAttr& A, const TCadAttr& B, const TDrawData& Env, std::uint8_t Mode);

struct TDuplicateInput {
  const TAry_CadRec& Recs;
  const TStrPool& Pool;
  const TDrawData& Env;
  TDuplicateCriteria Criteria;
};

// Compares elements I < J: flags the one that repeats the other (for polylines every
// vertex of J's run) and returns true only when I itself was flagged.
bool IsDuplicateRec(const TDuplicateInput& In, std::int32_t I, std::int32_t J, TDuplicateFlags& Flags);

// Called once per element I of the outer scan (1..N); false stops the scan.
using TDuplicateProgress = std::function<bool(std::int32_t I, std::int32_t N)>;

// The flags of the scan of every pair of elements selected with value 1. False when
// Progress stopped it (the flags are then partial).
bool FindDuplicates(const TDuplicateInput& In, TDuplicateFlags& Flags, const TDuplicateProgress& Progress = {});
// The same by comparing every pair (the reference the indexed scan must equal).
bool FindDuplicatesAllPairs(const TDuplicateInput& In, TDuplicateFlags& Flags,
                            const TDuplicateProgress& Progress = {});
