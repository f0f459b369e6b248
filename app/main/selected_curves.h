#pragma once
// Edits of the selection that the main window's menus run on a drawing's element array:
// turning selected polylines and curves into lines, and the scan that tells the
// selection popup which group and block items apply.

#include <cstdint>

#include "model/records/cad_arrays.h"

// Replaces the whole vertex run of every selected polyline vertex by the lines its
// segments flatten to (new entity ids from NextId); the elements after a run move by
// the difference. One pass over the array, whatever the number of runs. True when at
// least one run was replaced.
bool ExplodeSelectedCurveRuns(TAry_CadRec& Elements, std::uint32_t& NextId, const TAry_CadCutArea& Areas);

struct TSelectedInserts {
  bool AnySelected = false;
  bool GroupFound = false;  // an insert of a group is selected
  bool BlockFound = false;  // an insert of a named block without an external file
};
TSelectedInserts ScanSelectedInserts(const TAry_CadRec& Elements, const TAry_BlockG& Blocks);
