// Reading the layout exchange file.
#include "files/layout_exchange_file.h"

#include <cmath>
#include <stdexcept>

#include "model/records/cad_arrays_bytes.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/stream.h"

namespace {

// The whole layout from In into a fresh value, which replaces Out only when all of it
// was read and checked.
TLayoutReadResult ReadLayoutExchangeStream(TStream& in, TLayoutExchange& Out) {
  TLayoutExchange got;
  std::int32_t count = 0;
  if (!ReadCadCutArea(in, got.Area) || !in.ReadI32(count)) return TLayoutReadResult::Damaged;
  // The records must fit what remains, with at least the pool's byte count after them.
  if (count < 0 || std::int64_t(count) * CadRecBytes > in.Remaining() - 4) return TLayoutReadResult::Damaged;
  if (!ReadCadRecs(in, count, got.Recs)) return TLayoutReadResult::Damaged;
  try {
    if (!LoadStrPool(got.Pool, in)) return TLayoutReadResult::Damaged;
  } catch (const std::invalid_argument&) {
    return TLayoutReadResult::Damaged;  // a pool line whose id is no number
  }
  if (!in.AtEnd()) return TLayoutReadResult::Damaged;
  // The records are scaled by the area's scale: it must be a usable ratio.
  const TCadCutArea& a = got.Area;
  if (a.ScaleDen <= 0 || !(a.Scale > 0) || !std::isfinite(a.Scale) || !std::isfinite(a.Scale / a.ScaleDen))
    return TLayoutReadResult::Damaged;
  for (double v : {a.Left, a.Bottom, a.Width, a.Height, a.OrgX, a.OrgY})
    if (!std::isfinite(v)) return TLayoutReadResult::Damaged;
  Out = std::move(got);
  return TLayoutReadResult::Ok;
}

}  // namespace

TLayoutReadResult ReadLayoutExchangeBytes(const std::uint8_t* Data, std::size_t Size, TLayoutExchange& Out) {
  TReadOnlyMemoryStream in(Data, Size);
  return ReadLayoutExchangeStream(in, Out);
}

TLayoutReadResult ReadLayoutExchangeFile(const std::string& FileName, TLayoutExchange& Out) {
  if (!FileExists(FileName)) return TLayoutReadResult::Missing;
  // Decoded through the file's buffer as the bytes come: no copy of the whole file is
  // made first (for a large layout that copy cost as much as the decoding).
  TFileStream in(FileName, TFileMode::OpenRead);
  if (!in.IsOpen() || in.Size() > MaxLayoutExchangeBytes) return TLayoutReadResult::Damaged;
  return ReadLayoutExchangeStream(in, Out);
}
