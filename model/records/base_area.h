#pragma once
// The base sheet of a drawing that brings no areas of its own (a new drawing, DXF, DWG):
// always shown, so what it holds is painted, snapped to and picked.

#include "model/records/cad_arrays.h"

inline TCadCutArea ShownBaseArea() {
  TCadCutArea base;
  base.Visible = true;
  return base;
}
