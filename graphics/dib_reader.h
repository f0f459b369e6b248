#pragma once
// A Windows BMP read into memory without any device bitmap, so that pictures of any
// size can be cut into bands afterwards: the core header and the info headers of 40
// bytes and more, 1-, 4-, 8-, 16-, 24- and 32-bit pixels, bit-field masks, and RLE8 and
// RLE4 compression, with converters from 16 and 32 bits to 24 and from RLE to plain
// rows.
//
// Every size and length in the file is checked before it is used: the pixel rows of an
// uncompressed picture must all be in the file, a compressed picture may not decode to
// more than the size limit, and RLE decoding stops at the end of the data. RLE runs may
// reach into a row's padding (encoders write whole padded rows), not beyond it.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TStream;

class EDIBUtilsError : public std::runtime_error {
public:
  explicit EDIBUtilsError(const std::string& Message) : std::runtime_error(Message) {}
};

// Compression codes of the info header.
enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

struct TDibHeader {
  std::uint32_t Size = 40;  // always 40 once read
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // negative: top-down rows
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t SizeImage = 0;
  std::int32_t XPelsPerMeter = 0;
  std::int32_t YPelsPerMeter = 0;
  std::uint32_t ClrUsed = 0;  // at most 256 once read
  std::uint32_t ClrImportant = 0;
};

// One picture as the file holds it.
struct TSepDIB {
  std::vector<std::uint8_t> Bits;  // rows padded to 4 bytes, bottom-up for a positive height
  TDibHeader Header;
  std::array<std::uint32_t, 3> Masks{};  // red, green, blue with bit-field compression
  std::vector<std::uint32_t> Colours;     // the colour table, entries 0x00RRGGBB

  std::int64_t Rows() const { return Header.Height < 0 ? -std::int64_t(Header.Height) : Header.Height; }
  std::int64_t RowBytes() const { return (std::int64_t(Header.Width) * Header.BitCount + 31) / 32 * 4; }
};

// Bytes a decoded picture may take at most (256 MiB unless changed); returns the value
// it replaces.
std::int64_t SetMaxDibBytes(std::int64_t Bytes);

// Reads one BMP from the stream's position. Throws EDIBUtilsError.
void LoadDIBFromStream(TSepDIB& DIB, TStream& Stream);
// 16- or 32-bit pixels into a new 24-bit picture.
TSepDIB ConvertBitFieldsTo24(const TSepDIB& DIB);
// RLE8 or RLE4 data into plain 8- or 4-bit rows.
TSepDIB Convert8BitRLETo8BitRGB(const TSepDIB& DIB);
TSepDIB Convert4BitRLETo4BitRGB(const TSepDIB& DIB);
// The picture's colours: ClrUsed entries, or 2, 16 or 256 for 1, 4 or 8 bits when that
// is 0; none for deeper pictures.
std::vector<std::uint32_t> CreateDIBPalette(const TSepDIB& DIB);
