#pragma once
// Helpers over the command host's record sets (rows of record arrays with the number of
// records in use per row) and an angle test the commands share.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/geometry/rect2d.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// Among the first Counts[Row] records of row Row, the 1-based position of the first
// whose SrcIndex is not 0; 0 when there is none. A count above the row's length is cut
// at it; std::out_of_range for a row that does not exist.
std::int32_t FirstSelectedRecIndex(std::int32_t Row, const TAry_CadRec_D2& RecSets, const TAry_Longint& Counts);

// Maps record N of row 0 back to its place: Kind 0 and the position of its Handle among
// the drawing's records when it is an element of the drawing (OwnerBHandle 0); otherwise
// the position among the block records, with BlockIdx the index of its block and Kind 1
// for an external, 2 for an internal block (Kind unchanged when no block has the id).
// The result is that position plus the first selected index of row 0 less one.
std::int32_t GetRecBlockInfo(std::uint8_t& Kind, std::int32_t& BlockIdx, std::int32_t N, const TAry_Longint& Counts,
                             const TAry_CadRec_D2& RecSets, const TAry_CadRec& DrawRecs, const TAry_CadRec& BlkRecs,
                             const TAry_BlockG& Blocks);

// R := the extents of the first record (rows 0 .. RowCount - 1, each over its first
// Counts[row] records) whose Tag is not 0; all zeros when there is none.
void FirstSelectedRecExtents(TPaintBoxView& Box, const TStrPool& Pool, std::int32_t RowCount,
                             const TAry_Longint& Counts, const TAry_CadRec_D2& RecSets, TRect2D& R);

// A + 360 below 0, A - 360 above 360, else A: one step only.
Extended NormalizeDegreesOnce(Extended A);
// The angle (radians) in degrees, normalised once, lies within the angle tolerance of
// 0, 90, 180, 270 or 360.
bool IsAxisAngle(double Angle);
