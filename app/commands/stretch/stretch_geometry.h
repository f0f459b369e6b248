#pragma once
// The plain geometry of the parametric stretch: the caught elements moved for the
// drag. An element caught wholly (selection value 1) moves as a whole; a line caught
// at one end only (11 its start, 12 its end) moves that end alone, so that it
// stretches; any other element marked 11 moves with its reference (start) point and
// one marked 12 stays. No window is needed, so tests and benchmarks drive it directly.

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

// The selection values the partial range pick writes.
namespace StretchMark {
constexpr std::int32_t Whole = 1, StartOnly = 11, EndOnly = 12;
}

// Src (area-relative records with their marks) copied into Out, each moved by Offset
// as its mark says; every copy is marked -1 so that the renderer draws it in its
// normal look. Out's extents boxes follow the moved points.
void StretchCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Offset);

// The sheet bounds (MinX, MinY, MaxX, MaxY) of the extents boxes of Recs, each shifted
// by Origin; MinX > MaxX when Recs is empty.
void StretchBounds(const TAry_CadRec& Recs, const TPoint2D& Origin, double Box[4]);
