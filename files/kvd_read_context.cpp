#include "files/kvd_read_context.h"

#include <algorithm>

#include "files/zlib_stream.h"

bool TKvdReadContext::RoomForGap(std::int64_t Entries) {
  if (Entries <= 0) return true;
  if (Entries > (std::int64_t{1} << 40)) return false;
  const std::int64_t pos = Stream->Position();
  const std::int64_t from = std::max(pos, VouchedUntil);
  const std::int64_t needed = from + Entries * cKvdMinEntryBytes - pos;
  // A zlib part shows only what it has decoded; decode as far as the gap needs (what
  // it holds is the file's real data, read next anyway).
  const std::int64_t ahead = Inflater != nullptr ? Inflater->EnsureAvailable(needed) : Stream->Remaining();
  if (ahead < needed) return false;
  VouchedUntil = pos + needed;
  return true;
}

void TKvdReadContext::SwitchTo(TStream& NewStream) {
  Stream = &NewStream;
  Inflater = nullptr;
  VouchedUntil = 0;
}
