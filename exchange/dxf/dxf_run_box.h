#pragma once
// The extents of the vertex runs an import has made, as the record extents routine
// gives them (the curve form with its handles, the base point the box's centre) and bit
// for bit the same, at a fraction of its cost: the Bezier weights of the 26 points a
// segment is sampled at are worked out once, and the points are taken in place.

#include <cstdint>

#include "model/records/cad_rec.h"

// When Recs[LastIndex] is the last vertex of a run: the box of its run into it.
void UpdateDxfRunExtents(TAry_CadRec& Recs, std::int32_t LastIndex);
