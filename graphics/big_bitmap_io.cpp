// The banded bitmap as a BMP stream and as the packed DIB of the clipboard.
#include <array>

#include "graphics/big_bitmap.h"
#include "graphics/shifted_memory_stream.h"
#include "platform/stream.h"

bool TBigBitmap::SaveToStream(TStream& Stream) const {
  if (GetEmpty()) return true;
  const std::vector<std::uint32_t> colours = GetPalette();
  const std::uint32_t c = std::uint32_t(colours.size());
  const std::uint32_t rowBytes = std::uint32_t(Bands[0]->RowBytes());
  const std::uint32_t bits = std::uint32_t(GetPixelBits(Format));
  const std::uint32_t offset = 54 + 4 * c;
  bool ok = Stream.WriteU16(19778) && Stream.WriteU32(std::uint32_t(offset + std::uint64_t(rowBytes) * Height)) &&
            Stream.WriteU16(0) && Stream.WriteU16(0) && Stream.WriteU32(offset);
  ok = ok && Stream.WriteU32(40) && Stream.WriteI32(Width) && Stream.WriteI32(Height) && Stream.WriteU16(1) &&
       Stream.WriteU16(std::uint16_t(bits)) && Stream.WriteU32(0) && Stream.WriteU32(0) && Stream.WriteI32(0) &&
       Stream.WriteI32(0) && Stream.WriteU32(c) && Stream.WriteU32(0);
  for (std::uint32_t colour : colours) ok = ok && Stream.WriteU32(colour & 0xFFFFFF);
  // Bottom-up: the bands from the last, each from its bottom row.
  for (std::size_t i = Bands.size(); ok && i-- > 0;) {
    TBitmap& band = *Bands[i];
    for (std::int32_t y = band.Height() - 1; ok && y >= 0; --y) ok = Stream.WriteExact(band.ScanLine(y), rowBytes);
  }
  return ok;
}

void TBigBitmap::SaveToClipboardFormat(std::uint16_t& ClipFormat, std::vector<std::uint8_t>& Data) const {
  ClipFormat = CF_DIB;
  Data.clear();
  if (GetEmpty()) return;
  const std::size_t size = 40 + 4 * GetPalette().size() + std::size_t(Bands[0]->RowBytes()) * std::size_t(Height);
  Data.assign(size, 0);
  // The file header goes to a scratch head and is dropped.
  std::array<std::uint8_t, 14> head{};
  TShiftedMemoryStream stream(head.data(), head.size(), Data.data(), Data.size());
  if (!SaveToStream(stream)) {
    Data.clear();
    throw EBigBitmapError("Cannot Allocate Memory");
  }
}
