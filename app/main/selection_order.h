#pragma once
// The display order of the selected elements (later elements are drawn in front) and
// the step among elements that lie on top of each other.

#include <cstdint>

#include "model/records/cad_rec.h"

// Selects every element sharing a group number above 0 with a selected one.
void SelectGroupMates(TAry_CadRec& Recs);
// The selected elements (value not 0) after all others (ToFront) or before them, each
// side keeping its order.
void MoveSelectionToEnd(TAry_CadRec& Recs, bool ToFront);
// Each run of elements of value 1 changes places with the one element (or the whole
// polyline run) in front of it (Forward) or behind it.
void StepSelection(TAry_CadRec& Recs, bool Forward);
// The index of the element lying on element Index that Mode asks for (1 the front-most,
// 2 the next in front, 3 the next behind, 4 the rearmost); Index when there is none.
std::int32_t StackedNeighbour(const TAry_CadRec& Recs, std::int32_t Index, int Mode);
