/*
 * Searches rows of record arrays, where a separate list gives the number of records in use per
 * row, and tests whether an angle lies along an axis. Both row scans take their limit from one
 * helper that caps the listed count at the row's real length. Positions start at 1, which leaves 0
 * free to mean that nothing was found, and the mapping of a record to its place builds on the same
 * search.
 */
#include "model/entities/record_sets.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace {

std::int32_t RowCountInUse(std::int32_t Row, const TAry_CadRec_D2& RecSets, const TAry_Longint& Counts) {
  const TAry_CadRec& row = RecSets.at(static_cast<std::size_t>(Row));
  return std::min(Counts.at(static_cast<std::size_t>(Row)), row.Count());
}

}  // namespace

std::int32_t FirstSelectedRecIndex(std::int32_t Row, const TAry_CadRec_D2& RecSets, const TAry_Longint& Counts) {
  const TAry_CadRec& row = RecSets.at(static_cast<std::size_t>(Row));
  const std::int32_t count = RowCountInUse(Row, RecSets, Counts);
  for (std::int32_t i = 1; i <= count; ++i)
    if (row[i].Attr.SrcIndex != 0) return i;
  return 0;
}

std::int32_t GetRecBlockInfo(std::uint8_t& Kind, std::int32_t& BlockIdx, std::int32_t N, const TAry_Longint& Counts,
                             const TAry_CadRec_D2& RecSets, const TAry_CadRec& DrawRecs, const TAry_CadRec& BlkRecs,
                             const TAry_BlockG& Blocks) {
  BlockIdx = 0;
  std::int32_t first = FirstSelectedRecIndex(0, RecSets, Counts);
  // Becomes an offset: with the first selected record at 4 and the Handle found at 7, the result
  // is 3 + 7 = 10; with nothing selected the offset stays 0.
  if (first > 0) --first;
  const TCadRec& rec = RecSets.at(0)[N];
  std::int32_t pos = 0;
  if (rec.OwnerBHandle == 0) {
    Kind = 0;
    pos = FindRecById(rec.Handle, DrawRecs);
  } else {
    pos = FindRecById(rec.Handle, BlkRecs);
    for (std::size_t b = 0; b < Blocks.size(); ++b) {
      if (Blocks[b].BHandle != rec.OwnerBHandle) continue;
      BlockIdx = static_cast<std::int32_t>(b);
      Kind = Blocks[b].External ? 1 : 2;
      break;
    }
  }
  return first + pos;
}

void FirstSelectedRecExtents(TPaintBoxView& Box, const TStrPool& Pool, std::int32_t RowCount,
                             const TAry_Longint& Counts, const TAry_CadRec_D2& RecSets, TRect2D& R) {
  R = TRect2D();
  for (std::int32_t row = 0; row < RowCount; ++row) {
    const std::int32_t count = RowCountInUse(row, RecSets, Counts);
    const TAry_CadRec& recs = RecSets[static_cast<std::size_t>(row)];
    for (std::int32_t i = 1; i <= count; ++i) {
      if (recs[i].Attr.Tag == 0) continue;
      GetRecExtentsInLists(Box, recs[i], Pool, R, RecSets, 0, i);
      return;
    }
  }
}

Extended NormalizeDegreesOnce(Extended A) {
  if (A < 0) return A + 360;
  if (A > 360) return A - 360;
  return A;
}

bool IsAxisAngle(double Angle) {
  const Extended deg = NormalizeDegreesOnce(static_cast<Extended>(Angle) * 180 / PiExt);
  // 360 is listed beside 0 because an angle just below 0 wraps to just below 360: -0.00001 degrees
  // becomes 359.99999, near 360 but far from 0.
  for (Extended axis : {0.0L, 90.0L, 180.0L, 270.0L, 360.0L})
    if (IsEqualTol(deg, axis, AngleTolerance)) return true;
  return false;
}
