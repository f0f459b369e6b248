/*
 * Admits gaps in a list only while bytes ahead, not yet counted for earlier gaps, could hold them.
 */
#include "files/kvd_read_context.h"

#include <algorithm>

#include "files/kvd_item_cursor.h"

bool TKvdReadContext::RoomForGap(std::int64_t Entries) {
  if (Entries <= 0) return true;
  if (Entries > (std::int64_t{1} << 40)) return false;
  const std::int64_t pos = Items->Position();
  const std::int64_t from = std::max(pos, VouchedUntil);
  // At position 100 with bytes vouched until 130, 5 entries need 130 + 30 - 100 = 60 bytes ahead.
  const std::int64_t needed = from + Entries * cKvdMinEntryBytes - pos;
  if (!Items->HasAhead(needed)) return false;
  VouchedUntil = pos + needed;
  return true;
}

void TKvdReadContext::SwitchTo(TKvdItemCursor& NewItems) {
  Items = &NewItems;
  VouchedUntil = 0;
}
