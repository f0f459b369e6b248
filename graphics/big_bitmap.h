#pragma once
// A bitmap too large for one device bitmap (a drawing rendered at printer resolution, an
// exported sheet): a vertical stack of device-independent bitmaps, the bands, each at
// most 32 MiB of pixel data. It behaves like any picture: it is saved as a BMP stream,
// put on the clipboard as a packed DIB, drawn onto a canvas, resized and converted
// between pixel formats, drawn on through its own canvas (which repeats every call on
// every band), and read and written row by row through GetScanline.
//
// Pixel-format codes: 0 = 1 bit, 1 = 4 bits, 2 = 8 bits, 3 = 24 bits, 4 = 32 bits.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas_tools.h"

class TCanvas;
class TStream;
class TBigBitmapCanvas;

class EBigBitmapError : public std::runtime_error {
public:
  explicit EBigBitmapError(const std::string& Message) : std::runtime_error(Message) {}
};

// Bits of a pixel-format code; another code throws "TBigBitmap.GetPixelBits: Invalid
// Pixel Format".
std::int32_t GetPixelBits(std::uint8_t Code);
// The code's device-independent bitmap format and back; invalid values throw
// "BBPixelFormatToPixelFormat: Invalid Pixel Format" and "PixelFormatToBBPixelFormat:
// Invalid Pixel Format".
TPixelFormat BBPixelFormatToPixelFormat(std::uint8_t Code);
std::uint8_t PixelFormatToBBPixelFormat(TPixelFormat Format);

// Clipboard format of a packed DIB.
constexpr std::uint16_t CF_DIB = 8;

class TBigBitmap {
public:
  // Bytes of pixel data a band holds at most.
  static constexpr std::int64_t kBandBytes = 33554432;

  // Empty, pixel format code 2, with its own canvas.
  TBigBitmap();
  ~TBigBitmap();
  TBigBitmap(const TBigBitmap&) = delete;
  TBigBitmap& operator=(const TBigBitmap&) = delete;

  std::int32_t GetWidth() const { return Width; }
  std::int32_t GetHeight() const { return Height; }
  bool GetEmpty() const { return Width == 0 || Height == 0; }
  std::uint8_t GetPixelFormat() const { return Format; }
  void SetWidth(std::int32_t W) { SetBitmaps(W, Height, Format); }
  void SetHeight(std::int32_t H) { SetBitmaps(Width, H, Format); }
  void SetPixelFormat(std::uint8_t Code) { SetBitmaps(Width, Height, Code); }
  // Rebuilds the bands for a new size and format; the old picture keeps its place
  // (cropped or extended with white) and is converted to the new format. A negative
  // size, an invalid code or a row of 65,280 bytes or more throws EBigBitmapError; the
  // bitmap keeps its bands on every failure.
  void SetBitmaps(std::int32_t W, std::int32_t H, std::uint8_t Code);

  // Row Row (0 at the top) in the DIB layout; the rows of one band are contiguous.
  // Throws "TBigBitmap.GetScanline: No Bitomaps" without bands and "TBigBitmap.GetScanline:
  // Index is out of Range" for a row outside the bitmap.
  std::uint8_t* GetScanline(std::int32_t Row);
  const std::uint8_t* GetScanline(std::int32_t Row) const;

  std::int32_t BandCount() const { return std::int32_t(Bands.size()); }
  // Rows of every band but perhaps the last (0 without bands).
  std::int32_t BandHeight() const { return BandRows; }
  TBitmap& Band(std::int32_t Index) { return *Bands[std::size_t(Index)]; }
  const TBitmap& Band(std::int32_t Index) const { return *Bands[std::size_t(Index)]; }

  // The colour table of band 0 (empty without bands or for 24 and 32 bits); a new
  // table goes into every band.
  std::vector<std::uint32_t> GetPalette() const;
  void SetPalette(const std::vector<std::uint32_t>& Colours);

  // The whole picture stretched into Rect of the canvas, band by band, nearest pixel.
  void Draw(TCanvas& Canvas, const TCanvasRect& Rect) const;
  // The picture into (X, Y, W, H), each band blended with the constant source alpha of
  // Blend (its third byte, as the blend-function value carries it).
  void StretchDrawBlend(TCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                        std::uint32_t Blend) const;

  // A bottom-up BMP file: file header, info header, colour table, rows. Nothing for an
  // empty bitmap. False when the stream refuses a write.
  bool SaveToStream(TStream& Stream) const;
  // The packed DIB (info header, colours, rows): Format becomes CF_DIB; Data stays empty
  // for an empty bitmap.
  void SaveToClipboardFormat(std::uint16_t& Format, std::vector<std::uint8_t>& Data) const;
  // A BMP from the stream's position: 16- and 32-bit pictures become 24-bit, RLE
  // pictures plain. The reader's EDIBUtilsError, or EBigBitmapError "TBigBitmap.
  // LoadFromStream: Too Big Width or Too Many Pixel Bits", passes on; the bitmap keeps
  // its bands on every failure.
  void LoadFromStream(TStream& Stream);
  // The same from a BMP file (program path); a file that cannot be read throws
  // EBigBitmapError.
  void LoadFromFile(const std::string& FileName);
  // A packed DIB: Format must be CF_DIB ("Invalid Clipbboard Data"), Data more than 11
  // bytes ("Invalid Clipbboard data").
  void LoadFromClipboardFormat(std::uint16_t Format, const std::vector<std::uint8_t>& Data);

  // A copy of Source's bands, size and format.
  void Assign(const TBigBitmap& Source);
  // Source's picture as a BMP round trip gives it: the same size, palette and rows; a
  // 32-bit source becomes 24-bit.
  void Assign(const TBitmap& Source);
  // Gives Dest this picture, size, format and colour table.
  void AssignTo(TBitmap& Dest) const;
  // Size 0 x 0 (an assignment from nothing).
  void Clear() { SetBitmaps(0, 0, Format); }

  TBigBitmapCanvas& Canvas() { return *Surface; }
  // Set by every change of the picture; the owner clears it.
  bool Modified = false;

private:
  // Takes Other's bands, size and format (Other is left empty).
  void TakeBands(TBigBitmap& Other);
  void CopyOldBands(std::vector<std::unique_ptr<TBitmap>>& Fresh, std::int32_t FreshRows) const;

  std::vector<std::unique_ptr<TBitmap>> Bands;
  std::int32_t BandRows = 0;
  std::uint8_t Format = 2;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::unique_ptr<TBigBitmapCanvas> Surface;
};
