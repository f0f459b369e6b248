// The banded bitmap loaded from a BMP stream, a file, the clipboard's packed DIB or a
// device-independent bitmap.
#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/big_bitmap.h"
#include "graphics/dib_reader.h"
#include "graphics/shifted_memory_stream.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

// Depth code for SetBitmaps: 0, 1 and 2 for 1, 4 and 8 bits, 3 for the rest. When LoadFromStream
// asks, PlainRows has already turned 16 and 32 bits into 24, so 3 stands for 24 bits there.
std::uint8_t CodeOfBits(std::uint16_t Bits) {
  switch (Bits) {
    case 1: return 0;
    case 4: return 1;
    case 8: return 2;
    default: return 3;
  }
}

// The picture with 24 bits or fewer per pixel and plain rows.
TSepDIB PlainRows(TSepDIB DIB) {
  // Depth is tested before compression, so 16- and 32-bit pictures are converted with or without
  // masks of their own.
  if (DIB.Header.BitCount == 16 || DIB.Header.BitCount == 32) return ConvertBitFieldsTo24(DIB);
  if (DIB.Header.Compression == BI_RLE8) return Convert8BitRLETo8BitRGB(DIB);
  if (DIB.Header.Compression == BI_RLE4) return Convert4BitRLETo4BitRGB(DIB);
  return DIB;
}

// Bytes of the colour table that follows a packed DIB's header.
std::uint32_t ColourTableBytes(const std::vector<std::uint8_t>& D) {
  // A field past the end of the data reads as 0; a missing bit count then ends in the throw below.
  auto le32 = [&](std::size_t At) {
    return At + 4 <= D.size() ? std::uint32_t(D[At] | D[At + 1] << 8 | D[At + 2] << 16 | std::uint32_t(D[At + 3]) << 24)
                              : 0u;
  };
  auto le16 = [&](std::size_t At) { return At + 2 <= D.size() ? std::uint32_t(D[At] | D[At + 1] << 8) : 0u; };
  const std::uint32_t headerSize = le32(0);
  if (headerSize >= 40) {
    // The depth is planes times bits per plane: one plane of 8 bits gives 8.
    const std::uint32_t bits = le16(12) * le16(14), compression = le32(16), used = le32(32);
    // Three 4-byte masks follow a 40-byte header; a longer header holds them inside its own size,
    // so nothing is added for it.
    std::uint32_t bytes = (compression == BI_BITFIELDS && headerSize == 40) ? 12 : 0;
    // The cap keeps the product within 32 bits: 4 * 16777216 = 67108864.
    if (used != 0) return bytes + 4 * std::min<std::uint32_t>(used, 1u << 24);
    switch (bits) {
      case 1: return bytes + 8;
      case 4: return bytes + 64;
      case 8: return bytes + 1024;
      case 16: case 24: case 32: return bytes;
      default: throw EBigBitmapError("Invalid Clipbboard Data");
    }
  }
  // A core header has its bit count at byte 10 and three-byte colours: 2 * 3 = 6, 16 * 3 = 48, 256
  // * 3 = 768.
  switch (le16(10)) {
    case 1: return 6;
    case 4: return 48;
    case 8: return 768;
    case 24: return 0;
    default: throw EBigBitmapError("Invalid Clipbboard Data");
  }
}

void PutLe32(std::uint8_t* P, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) P[i] = std::uint8_t(V >> (8 * i));
}

}  // namespace

// Replaces this bitmap's picture and leaves Other empty. The loaders fill a separate bitmap and
// call this last, so an exception on the way leaves the old picture in place.
void TBigBitmap::TakeBands(TBigBitmap& Other) {
  Bands = std::move(Other.Bands);
  BandRows = Other.BandRows;
  Width = Other.Width;
  Height = Other.Height;
  Format = Other.Format;
  Modified = true;
  Other.Bands.clear();
  Other.Width = Other.Height = Other.BandRows = 0;
}

void TBigBitmap::LoadFromStream(TStream& Stream) {
  TSepDIB dib;
  LoadDIBFromStream(dib, Stream);
  dib = PlainRows(std::move(dib));
  // Measured on the converted rows. At 24 bits 21758 pixels pass (65274 bytes, padded to 65276),
  // while 21759 pad to 65280 and are refused.
  if (dib.RowBytes() >= 65280)
    throw EBigBitmapError("TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits");
  TBigBitmap fresh;
  const std::int32_t rows = std::int32_t(dib.Rows());
  fresh.SetBitmaps(dib.Header.Width, rows, CodeOfBits(dib.Header.BitCount));
  if (dib.Header.BitCount <= 8) fresh.SetPalette(CreateDIBPalette(dib));
  const std::size_t rowBytes = std::size_t(dib.RowBytes());
  const bool bottomUp = dib.Header.Height > 0;
  for (std::int32_t r = 0; r < rows; ++r) {
    // Scanlines count from the top, a bottom-up file from the bottom: with 3 rows, scanline 0
    // comes from file row 2.
    const std::size_t from = std::size_t(bottomUp ? rows - 1 - r : r) * rowBytes;
    std::memcpy(fresh.GetScanline(r), &dib.Bits[from], rowBytes);
  }
  TakeBands(fresh);
}

void TBigBitmap::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen() || !IsRegularFile(FileName))
    throw EBigBitmapError("TBigBitmap.LoadFromFile: ファイルを開けません");
  LoadFromStream(file);
}

// A packed DIB is a BMP without its 14-byte file header, so one is made up in front of the data
// and the ordinary stream loader does the rest.
void TBigBitmap::LoadFromClipboardFormat(std::uint16_t ClipFormat, const std::vector<std::uint8_t>& Data) {
  if (ClipFormat != CF_DIB) throw EBigBitmapError("Invalid Clipbboard Data");
  // Twelve bytes cover a core header, so the size read below stays inside the data.
  if (Data.size() <= 11) throw EBigBitmapError("Invalid Clipbboard data");
  const std::uint32_t headerSize = std::uint32_t(Data[0] | Data[1] << 8 | Data[2] << 16 | std::uint32_t(Data[3]) << 24);
  // Where the pixels start in the made-up file: a 40-byte header with 8 bits and no colour count
  // gives 14 + 40 + 1024 = 1078.
  const std::uint64_t offset = 14 + std::uint64_t(headerSize) + ColourTableBytes(Data);
  std::array<std::uint8_t, 14> head{};
  head[0] = 'B';
  head[1] = 'M';
  PutLe32(&head[2], std::uint32_t(std::min<std::uint64_t>(Data.size() + 14, 0xFFFFFFFFu)));
  PutLe32(&head[10], std::uint32_t(std::min<std::uint64_t>(offset, 0xFFFFFFFFu)));
  std::vector<std::uint8_t> body = Data;  // the stream writes nothing; it wants a mutable block
  TShiftedMemoryStream stream(head.data(), head.size(), body.data(), body.size());
  LoadFromStream(stream);
}

void TBigBitmap::Assign(const TBitmap& Source) {
  TBigBitmap fresh;
  // Bands have no 32-bit format, so such a source is stored with 24 bits.
  const bool deep = Source.PixelFormat() == pf32bit;
  const std::uint8_t code = deep ? 3 : PixelFormatToBBPixelFormat(Source.PixelFormat());
  fresh.SetBitmaps(Source.Width(), Source.Height(), code);
  if (!Source.Palette().empty()) fresh.SetPalette(Source.Palette());
  for (std::int32_t y = 0; y < Source.Height(); ++y) {
    const std::uint8_t* from = Source.ScanLine(y);
    std::uint8_t* to = fresh.GetScanline(y);
    if (!deep) {
      std::memcpy(to, from, std::size_t(Source.RowBytes()));
      continue;
    }
    // The fourth byte of a pixel is dropped: pixel 2 goes from bytes 8 to 10 to bytes 6 to 8.
    for (std::int32_t x = 0; x < Source.Width(); ++x) std::memcpy(to + 3 * x, from + 4 * x, 3);
  }
  TakeBands(fresh);
}
