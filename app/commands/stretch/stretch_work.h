#pragma once
// What the parametric stretch holds while it runs: the caught elements with their marks
// (taken out of the drawing while they follow the cursor), the drawing's elements as
// they were before (what a cancel puts back, whatever the undo ring holds), and the
// stretched copies the preview built last.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

struct TStretchWork {
  TAry_CadRec Caught;
  TAry_CadRec Before;
  TAry_CadRec Placed;
  TPoint2D Base;            // the base point on the sheet
  TPoint2D Origin;          // the sheet origin of the caught elements' area
  bool Taken = false;       // the caught elements are out of the drawing
};
