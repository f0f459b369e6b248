#pragma once
// A device-independent bitmap with its canvas: the rows are kept in the Windows DIB
// layout (top row first here, each row padded to four bytes; 1- and 4-bit pixels packed
// from the high bits, 24-bit pixels as blue, green, red, 32-bit as blue, green, red and a
// fourth byte), so that row-level image code reads and writes them as it would a DIB
// section, and the canvas draws on the same pixels.
//
// 24- and 32-bit bitmaps are drawn on in place. Palette bitmaps (1, 4, 8 bits) are drawn
// on through a 32-bit copy that is mapped back to the nearest palette colours when rows
// are asked for; take Canvas() anew after writing rows.

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"

enum TPixelFormat : std::uint8_t { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// 1, 4, 8, 24 or 32.
std::int32_t PixelFormatBits(TPixelFormat Format);
// Bytes of one row: ((Width x bits + 31) div 32) x 4.
std::int64_t DibRowBytes(std::int64_t Width, std::int32_t Bits);

class TBitmap {
public:
  // An empty 24-bit bitmap.
  TBitmap();
  // A Width x Height bitmap filled white (palette bitmaps get the default palette).
  TBitmap(std::int32_t Width, std::int32_t Height, TPixelFormat Format);
  TBitmap(const TBitmap& Other);
  TBitmap& operator=(const TBitmap& Other);
  ~TBitmap();

  std::int32_t Width() const { return W; }
  std::int32_t Height() const { return H; }
  bool Empty() const { return W == 0 || H == 0; }
  TPixelFormat PixelFormat() const { return Format; }
  std::int32_t RowBytes() const { return Stride; }

  // A new size and format, filled white; the content is not kept.
  void SetSize(std::int32_t Width, std::int32_t Height, TPixelFormat Format);
  // The same size in another format: palette formats take the nearest colours of their
  // palette, deeper formats the colours of the pixels.
  void ConvertTo(TPixelFormat Format);

  // The colour table of a palette bitmap: one entry per colour as the DIB stores it,
  // blue in the low byte, then green and red (0x00RRGGBB); empty for 24 and 32 bits.
  const std::vector<std::uint32_t>& Palette() const { return Colours; }
  // Replaces the colour table (at most 2^bits entries are kept); the pixels keep their
  // indices.
  void SetPalette(const std::vector<std::uint32_t>& Colours);

  // Row Row (0 at the top) in the DIB layout; null outside the bitmap.
  std::uint8_t* ScanLine(std::int32_t Row);
  const std::uint8_t* ScanLine(std::int32_t Row) const;

  // The canvas on the pixels.
  TCanvas& Canvas();
  // The picture as a 32-bit image (the colour bits; the fourth byte is not kept).
  QImage ToImage() const;
  // Takes the size and pixels of Image in the given format.
  void Assign(const QImage& Image, TPixelFormat Format);

private:
  void SyncRows() const;
  void SyncShadow();
  std::uint8_t NearestIndex(QRgb Colour) const;

  std::int32_t W = 0;
  std::int32_t H = 0;
  TPixelFormat Format = pf24bit;
  std::int32_t Stride = 0;
  std::vector<std::uint32_t> Colours;
  // 24/32 bits: the pixels themselves. Palette formats: the 32-bit copy drawn on.
  QImage Pixels;
  // Palette formats: the packed rows.
  mutable std::vector<std::uint8_t> Packed;
  // Palette formats: the 32-bit copy may hold drawing the rows lack, namely when its
  // canvas drew since SyncedDraws.
  mutable bool ShadowNewer = false;
  mutable std::uint64_t SyncedDraws = 0;
  bool ShadowCurrent = false;
  mutable std::unique_ptr<TCanvas> Surface;
};
