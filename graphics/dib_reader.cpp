/*
 * Reads one BMP from a stream into memory and unpacks its denser forms into plain rows.
 * LoadDIBFromStream takes the headers and colours, checks the layout, seeks to the declared pixel
 * offset and reads the pixel bytes as they are stored. RLE data and 16- or 32-bit pixels therefore
 * stay in file form until the caller runs the matching converter, which returns a new picture and
 * leaves its input alone. Bad input ends in EDIBUtilsError. The size limit is one variable shared
 * by all loads.
 */
#include "graphics/dib_reader.h"

#include <algorithm>

#include "platform/stream.h"

namespace {

// 256 << 20 is 268435456 bytes. A change through SetMaxDibBytes holds for later loads until it is
// changed again.
std::int64_t MaxDibBytes = std::int64_t(256) << 20;

[[noreturn]] void Fail(const std::string& Message) { throw EDIBUtilsError(Message); }

const char* const kShortFile = "LoadDIBFromStream: BMP ファイルが途中で切れています";

// Turns a failed read into the short-file error. Callers chain reads with &&, so the first failure
// stops the rest.
void Need(bool Ok) {
  if (!Ok) Fail(kShortFile);
}

// The top byte is widened to unsigned before the shift, as shifting it by 24 as an int could reach
// the sign bit.
std::uint32_t Le32(const std::uint8_t* P) { return P[0] | P[1] << 8 | P[2] << 16 | std::uint32_t(P[3]) << 24; }

// Reads Count colour entries of EntryBytes (3 or 4) bytes each.
void ReadColours(TStream& Stream, std::uint32_t Count, int EntryBytes, std::vector<std::uint32_t>& Colours) {
  // Both callers pass at most 256 entries, so this buffer stays within 1024 bytes.
  std::vector<std::uint8_t> raw(std::size_t(Count) * std::size_t(EntryBytes));
  Need(Stream.ReadExact(raw.data(), raw.size()));
  Colours.resize(Count);
  for (std::uint32_t i = 0; i < Count; ++i) {
    const std::uint8_t* p = &raw[std::size_t(i) * std::size_t(EntryBytes)];
    // File entries run blue, green, red; a fourth byte is ignored. Bytes 10 20 30 (hex) become
    // 0x302010.
    Colours[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  }
}

// The 12-byte header has 16-bit unsigned sizes and no compression or colour count. Such a picture
// is therefore bottom-up, stays BI_RGB from the fresh header, and has a full table of 1 << bits
// colours.
void ReadCoreHeader(TStream& Stream, TSepDIB& DIB) {
  std::uint16_t w = 0, h = 0, planes = 0, bits = 0;
  Need(Stream.ReadU16(w) && Stream.ReadU16(h) && Stream.ReadU16(planes) && Stream.ReadU16(bits));
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Fail("TBigBitmap.LoadFromStream: Invalid BitCount");
  TDibHeader& hd = DIB.Header;
  hd = TDibHeader();
  hd.Width = w;
  hd.Height = h;
  hd.Planes = planes;
  hd.BitCount = bits;
  hd.XPelsPerMeter = hd.YPelsPerMeter = 3780;
  hd.ClrUsed = bits == 24 ? 0 : 1u << bits;
  ReadColours(Stream, hd.ClrUsed, 3, DIB.Colours);
}

void ReadInfoHeader(TStream& Stream, std::uint32_t HeaderSize, TSepDIB& DIB) {
  // The header size comes from the file, so it is compared with what the stream still holds before
  // memory is taken. The 4 bytes of the size field itself are already read.
  Need(Stream.Remaining() >= std::int64_t(HeaderSize) - 4);
  std::vector<std::uint8_t> rest(HeaderSize - 4);
  Need(Stream.ReadExact(rest.data(), rest.size()));
  rest.resize(std::max<std::size_t>(rest.size(), 48), 0);  // masks a short header lacks read as 0
  // Offsets from here are 4 less than in the header, whose size field is not in the buffer: the
  // bit count at header byte 14 is p[10].
  const std::uint8_t* p = rest.data();
  TDibHeader& hd = DIB.Header;
  hd.Width = std::int32_t(Le32(p));
  hd.Height = std::int32_t(Le32(p + 4));
  hd.Planes = std::uint16_t(p[8] | p[9] << 8);
  hd.BitCount = std::uint16_t(p[10] | p[11] << 8);
  hd.Compression = Le32(p + 12);
  hd.SizeImage = Le32(p + 16);
  hd.XPelsPerMeter = std::int32_t(Le32(p + 20));
  hd.YPelsPerMeter = std::int32_t(Le32(p + 24));
  hd.ClrUsed = Le32(p + 28);
  hd.ClrImportant = Le32(p + 32);
  const std::uint16_t b = hd.BitCount;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) Fail("LoadDIBFromStream: Invalid BitCout");
  if (hd.ClrUsed == 0 && b <= 8) hd.ClrUsed = 1u << b;
  const bool bitFields = hd.Compression == BI_BITFIELDS || hd.Compression == BI_ALPHABITFIELDS;
  // A larger table is cut to 256 entries. The unread rest does no harm, because the loader seeks
  // to the pixel offset afterwards.
  const std::uint32_t colours = std::min<std::uint32_t>(hd.ClrUsed, 256);
  // After a 40-byte header the masks stand in the stream ahead of the colour table and must be
  // consumed first; a longer header has them inside, from its byte 40.
  if (bitFields && HeaderSize == 40) {
    Need(Stream.ReadU32(DIB.Masks[0]) && Stream.ReadU32(DIB.Masks[1]) && Stream.ReadU32(DIB.Masks[2]));
  } else if (bitFields) {
    DIB.Masks = {Le32(p + 36), Le32(p + 40), Le32(p + 44)};
  }
  ReadColours(Stream, colours, 4, DIB.Colours);
  // From here on ClrUsed equals the number of entries in Colours.
  hd.ClrUsed = colours;
  hd.Size = 40;
}

// Only the combinations the converters and the bands know.
void CheckLayout(const TDibHeader& H) {
  // A negative height is allowed and means top-down rows. Width above 0 and height other than 0
  // make RowBytes and Rows positive.
  if (H.Width <= 0 || H.Height == 0) Fail("LoadDIBFromStream: 画像の幅または高さが正しくありません");
  const std::uint32_t c = H.Compression;
  const bool ok = c == BI_RGB || (c == BI_RLE8 && H.BitCount == 8) || (c == BI_RLE4 && H.BitCount == 4) ||
                  ((c == BI_BITFIELDS || c == BI_ALPHABITFIELDS) && (H.BitCount == 16 || H.BitCount == 32));
  if (!ok) Fail("LoadDIBFromStream: 対応していない圧縮形式です");
}

}  // namespace

// After the swap the parameter holds the old limit, which lets a caller put it back later.
std::int64_t SetMaxDibBytes(std::int64_t Bytes) {
  std::swap(MaxDibBytes, Bytes);
  return Bytes;
}

// Works on a local picture and moves it out at the end, so a throw leaves DIB as it was. Offsets
// count from the stream's position on entry, not from the stream's start.
void LoadDIBFromStream(TSepDIB& DIB, TStream& Stream) {
  TSepDIB dib;
  const std::int64_t start = Stream.Position();
  std::uint16_t type = 0, reserved1 = 0, reserved2 = 0;
  std::uint32_t fileSize = 0, offBits = 0, headerSize = 0;
  Need(Stream.ReadU16(type));
  // 19778 is 0x4D42, the letters B and M read as a little-endian number.
  if (type != 19778) Fail("LoadDIBFromStream: File type is invalid");
  Need(Stream.ReadU32(fileSize) && Stream.ReadU16(reserved1) && Stream.ReadU16(reserved2) &&
       Stream.ReadU32(offBits) && Stream.ReadU32(headerSize));
  if (headerSize < 40) {
    if (headerSize != 12) Fail("LoadDIBFromStream: Invalid Bitmap Header Size");
    ReadCoreHeader(Stream, dib);
  } else {
    ReadInfoHeader(Stream, headerSize, dib);
  }
  CheckLayout(dib.Header);
  // The pixel data runs from the offset to the declared file size, but never past
  // the stream's end.
  const std::int64_t from = start + std::int64_t(offBits);
  // Seeking skips any gap between the colours and the pixels. An offset no greater than the file
  // size also keeps the declared length below from going negative.
  if (offBits > fileSize || from > Stream.Size() || !Stream.SetPosition(from)) Fail(kShortFile);
  const std::int64_t declared = std::int64_t(fileSize) - offBits;
  const std::int64_t count = std::min(declared, Stream.Remaining());
  // Width and height of up to 2^31 each could overflow the product, so the limit is
  // checked by division first.
  const std::int64_t rowBytes = dib.RowBytes(), rows = dib.Rows();
  // With the default limit and 100000 rows, a row may take 2684 bytes. For RLE this measures the
  // unpacked rows, so it bounds the decoder's output too.
  if (rows > 0 && rowBytes > MaxDibBytes / rows) Fail("LoadDIBFromStream: 画像が大きすぎます");
  const std::int64_t needed = rowBytes * rows;
  const bool compressed = dib.Header.Compression == BI_RLE8 || dib.Header.Compression == BI_RLE4;
  if (!compressed && count < needed) Fail(kShortFile);
  // The length of RLE data is not known from the header, so all available bytes are kept; plain
  // rows take exactly what they need and anything behind them is left unread.
  dib.Bits.resize(std::size_t(compressed ? count : needed));
  Need(Stream.ReadExact(dib.Bits.data(), dib.Bits.size()));
  DIB = std::move(dib);
}

std::vector<std::uint32_t> CreateDIBPalette(const TSepDIB& DIB) {
  if (DIB.Header.BitCount > 8) return {};
  std::uint32_t n = DIB.Header.ClrUsed ? DIB.Header.ClrUsed : 1u << DIB.Header.BitCount;
  std::vector<std::uint32_t> colours(DIB.Colours.begin(), DIB.Colours.begin() + std::min<std::size_t>(n, DIB.Colours.size()));
  // Entries the table lacks become black, so the palette has n colours whatever the table's
  // length.
  colours.resize(n, 0);
  return colours;
}

namespace {

// The shift that brings the mask's top bit to bit 7 (negative: to the left).
int MaskShift(std::uint32_t Mask) {
  // Mask 0x7C00 has top bit 14 and gives 7; 0x001F has top bit 4 and gives -3. The mask must not
  // be 0, or the search would run below bit 0; ConvertBitFieldsTo24 refuses such masks first.
  int top = 31;
  while (!(Mask >> top & 1)) --top;
  return top - 7;
}

std::uint32_t Shifted(std::uint32_t V, int Shift) { return Shift >= 0 ? V >> Shift : V << -Shift; }

}  // namespace

TSepDIB ConvertBitFieldsTo24(const TSepDIB& DIB) {
  const TDibHeader& h = DIB.Header;
  // Masks from the file count with bit-field compression; plain BI_RGB pixels get the fixed 5-5-5
  // or 8-8-8 layout instead.
  std::array<std::uint32_t, 3> masks = DIB.Masks;
  if (h.Compression == BI_RGB)
    masks = h.BitCount == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                             : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
  if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) Fail("TBigBitmap.LoadFromStream: Invalid Masks");
  int shift[3];
  std::uint32_t maximum[3];
  for (int i = 0; i < 3; ++i) {
    shift[i] = MaskShift(masks[std::size_t(i)]);
    // The mask's own top bit lands on bit 7, so the maximum lies between 128 and 255: never a zero
    // divisor, and small enough for the product with 255.
    maximum[i] = Shifted(masks[std::size_t(i)], shift[i]);
  }
  TSepDIB out;
  out.Header = h;
  out.Header.BitCount = 24;
  out.Header.Compression = BI_RGB;
  out.Header.SizeImage = 0;
  out.Colours = DIB.Colours;
  const std::int64_t rows = DIB.Rows(), width = h.Width;
  const std::int64_t inRow = DIB.RowBytes(), outRow = out.RowBytes();
  if (std::int64_t(DIB.Bits.size()) < inRow * rows) Fail(kShortFile);
  // Zero filling also gives the padding bytes at the row ends a defined value.
  out.Bits.assign(std::size_t(outRow * rows), 0);
  const int bytes = h.BitCount / 8;
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::uint8_t* in = &DIB.Bits[std::size_t(y * inRow)];
    std::uint8_t* o = &out.Bits[std::size_t(y * outRow)];
    for (std::int64_t x = 0; x < width; ++x, in += bytes) {
      const std::uint32_t px = bytes == 2 ? std::uint32_t(in[0] | in[1] << 8) : Le32(in);
      // Masks run red, green, blue and output bytes blue, green, red, hence 2 - c. Scaling by the
      // maximum makes a full channel 255: a 5-bit red of 16 is 128 after the shift, and 128 * 255
      // / 248 gives 131.
      for (int c = 0; c < 3; ++c)
        o[x * 3 + 2 - c] = std::uint8_t(Shifted(px & masks[std::size_t(c)], shift[c]) * 255 / maximum[c]);
    }
  }
  return out;
}

namespace {

// Writes the pixels of an RLE picture into plain rows; X and Y count from the bottom
// row's first pixel. Runs may fill a row's padding up to its four-byte end, as common
// encoders write whole padded rows; a run beyond that is refused.
class TRleDecoder {
public:
  TRleDecoder(const TSepDIB& DIB, int Bits, const char* Name, int FirstMessage)
      : Data(DIB.Bits), Bits(Bits), Name(Name), First(FirstMessage), Rows(DIB.Rows()),
        Limit(DIB.RowBytes() * 8 / Bits),
        RowBytes(DIB.RowBytes()) {
    // Pixels that a delta jumps over, or that the data ends before, keep index 0.
    Out.assign(std::size_t(RowBytes * Rows), 0);
  }

  // Meant to be called once, since it moves the rows out. A pair with a count above 0 is a run of
  // one value; a count of 0 makes the second byte a code: 0 ends the row, 1 ends the picture, 2
  // moves the position, and 3 or more announces that many literal pixels.
  std::vector<std::uint8_t> Run() {
    // The data may end without an end-of-bitmap code: decoding stops there.
    while (Pos + 1 < Data.size()) {
      const std::uint8_t count = Data[Pos], value = Data[Pos + 1];
      Pos += 2;
      if (count > 0) {
        Encoded(count, value);
      } else if (value == 0) {
        // Y may come to equal Rows after the last row, but go no further: with 2 rows the third
        // end-of-row code is refused. Pixels need Y below Rows, which the run methods check.
        if (Y + 1 > Rows) Bad(0);
        X = 0;
        ++Y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (Pos + 1 >= Data.size()) break;
        const std::uint8_t dx = Data[Pos], dy = Data[Pos + 1];
        Pos += 2;
        // Both distances are unsigned, so a delta moves right and up the rows but not back.
        if (X + dx > Limit || Y + dy > Rows) Bad(1);
        X += dx;
        Y += dy;
      } else {
        if (!Absolute(value)) break;
      }
    }
    return std::move(Out);
  }

private:
  // The start number keeps the messages apart: 1 to 4 for the 8-bit converter, 5 to 8 for the
  // 4-bit one.
  [[noreturn]] void Bad(int Index) const {
    Fail(std::string(Name) + ": Bad RLE Data " + std::to_string(First + Index));
  }

  // Does no range check of its own; Encoded and Absolute must have checked the whole run first.
  void Put(std::uint8_t V) {
    std::uint8_t* row = &Out[std::size_t(Y * RowBytes)];
    if (Bits == 8) {
      row[X] = V;
    } else {
      std::uint8_t& b = row[X / 2];
      b = X % 2 == 0 ? std::uint8_t((b & 0x0F) | V << 4) : std::uint8_t((b & 0xF0) | (V & 0x0F));
    }
    ++X;
  }

  void Encoded(std::uint8_t Count, std::uint8_t Value) {
    if (X + Count > Limit || Y >= Rows) Bad(3);
    // At 4 bits the value holds two pixels used in turn: value 0x12 with count 3 writes 1, 2, 1.
    for (int i = 0; i < Count; ++i) Put(Bits == 8 ? Value : std::uint8_t(i % 2 == 0 ? Value >> 4 : Value & 0x0F));
  }

  // False when the run's pixels are not all in the data.
  bool Absolute(std::uint8_t Count) {
    if (X + Count > Limit || Y >= Rows) Bad(2);
    // Five 4-bit pixels take 3 bytes, and the position then moves on by 4.
    const std::size_t bytes = Bits == 8 ? Count : (std::size_t(Count) + 1) / 2;
    // Cut-off data is not an error: Run stops and hands back the rows decoded so far.
    if (Pos + bytes > Data.size()) return false;
    for (int i = 0; i < Count; ++i) {
      const std::uint8_t b = Data[Pos + (Bits == 8 ? std::size_t(i) : std::size_t(i) / 2)];
      Put(Bits == 8 ? b : std::uint8_t(i % 2 == 0 ? b >> 4 : b & 0x0F));
    }
    Pos += (bytes + 1) / 2 * 2;  // runs are padded to 16 bits
    return true;
  }

  // A reference, so the source picture must outlive the decoder; DecodeRle uses the decoder within
  // one expression.
  const std::vector<std::uint8_t>& Data;
  const int Bits;
  const char* Name;
  const int First;
  // Limit is the number of pixels in a padded row: a width of 5 at 4 bits takes 4 bytes and allows
  // 8 pixels.
  const std::int64_t Rows, Limit, RowBytes;
  std::vector<std::uint8_t> Out;
  std::size_t Pos = 0;
  std::int64_t X = 0, Y = 0;
};

TSepDIB DecodeRle(const TSepDIB& DIB, int Bits, const char* Name, int FirstMessage) {
  TSepDIB out;
  out.Header = DIB.Header;
  out.Colours = DIB.Colours;
  out.Bits = TRleDecoder(DIB, Bits, Name, FirstMessage).Run();
  out.Header.Compression = BI_RGB;
  out.Header.SizeImage = 0;
  return out;
}

}  // namespace

TSepDIB Convert8BitRLETo8BitRGB(const TSepDIB& DIB) {
  // The decoder takes its pixel size from the argument and its row size from the header, so the
  // two have to agree.
  if (DIB.Header.BitCount != 8 || DIB.Header.Compression != BI_RLE8)
    Fail("Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination");
  return DecodeRle(DIB, 8, "Convert8BitRLETo8BitRGB", 1);
}

TSepDIB Convert4BitRLETo4BitRGB(const TSepDIB& DIB) {
  // The same agreement of pixel size and header is needed here, with 4 bits.
  if (DIB.Header.BitCount != 4 || DIB.Header.Compression != BI_RLE4)
    Fail("Convert4BitRLETo4BitRGB: Invalid Bitcount & Compression Combination");
  return DecodeRle(DIB, 4, "Convert4BitRLETo4BitRGB", 5);
}
