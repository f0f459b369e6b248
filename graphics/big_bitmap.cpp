/*
 * Holds a tall picture as a stack of bitmaps and rebuilds, reads, draws and copies that stack.
 * SetBitmaps does the rebuilding: it makes new bands aside, lets CopyOldBands fill them from the
 * old ones and only then swaps them in. Bands, BandRows, Width, Height and Format must always
 * change together, because row access and drawing work out a band's place from BandRows and
 * Height.
 */
#include "graphics/big_bitmap.h"

#include <algorithm>
#include <cstring>

#include "graphics/big_bitmap_canvas.h"
#include "platform/canvas.h"

std::int32_t GetPixelBits(std::uint8_t Code) {
  switch (Code) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 8;
    case 3: return 24;
    case 4: return 32;
    default: throw EBigBitmapError("TBigBitmap.GetPixelBits: Invalid Pixel Format");
  }
}

// The cast relies on the first five values of TPixelFormat standing in the same order as the
// codes.
TPixelFormat BBPixelFormatToPixelFormat(std::uint8_t Code) {
  if (Code > 4) throw EBigBitmapError("BBPixelFormatToPixelFormat: Invalid Pixel Format");
  return static_cast<TPixelFormat>(Code);
}

std::uint8_t PixelFormatToBBPixelFormat(TPixelFormat Format) {
  if (Format > pf32bit) throw EBigBitmapError("PixelFormatToBBPixelFormat: Invalid Pixel Format");
  return static_cast<std::uint8_t>(Format);
}

// The canvas keeps a reference to this object, so it stays with this bitmap for life and is never
// handed over by Assign.
TBigBitmap::TBigBitmap() : Surface(std::make_unique<TBigBitmapCanvas>(*this)) {}

// Defined here, where TBigBitmapCanvas is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TBigBitmap::~TBigBitmap() = default;

namespace {

// Copies the first Pixels pixels of a row of Bits-bit pixels.
void CopyPixels(std::uint8_t* To, const std::uint8_t* From, std::int32_t Pixels, std::int32_t Bits) {
  const std::int64_t bits = std::int64_t(Pixels) * Bits;
  std::memcpy(To, From, std::size_t(bits / 8));
  if (bits % 8 == 0) return;
  // Ten 1-bit pixels are one whole byte and 2 bits over: keep is 0x3F, so the top two bits come
  // from the old row and the low six stay as they are.
  const std::uint8_t keep = std::uint8_t(0xFF >> (bits % 8));  // the new row's bits beyond the old row
  To[bits / 8] = std::uint8_t((From[bits / 8] & ~keep) | (To[bits / 8] & keep));
}

}  // namespace

void TBigBitmap::SetBitmaps(std::int32_t W, std::int32_t H, std::uint8_t Code) {
  if (W < 0) throw EBigBitmapError("TBigBitmap.SetBitmaps: Negative Width");
  if (H < 0) throw EBigBitmapError("TBigBitmap.SetBitmaps: Negative Height");
  const std::int32_t bits = GetPixelBits(Code);
  const std::int64_t rowBytes = DibRowBytes(W, bits);
  if (rowBytes >= 65280) throw EBigBitmapError("TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");
  // An empty size leaves before the division by rowBytes, but still stores width, height and
  // format. So SetWidth followed by SetHeight on an empty bitmap works: the second call finds the
  // stored width and builds the bands.
  if (W == 0 || H == 0) {
    Bands.clear();
    BandRows = 0;
    Width = W;
    Height = H;
    Format = Code;
    Modified = true;
    return;
  }
  // The row limit above guarantees at least 514 rows per band, so rows is never 0 for a non-empty
  // size. For example, rows of 30000 bytes give 1118 rows per band, and a height of 3000 gives
  // three bands of 1118, 1118 and 764 rows.
  const std::int32_t rows = std::int32_t(std::min<std::int64_t>(kBandBytes / rowBytes, H));
  const std::int32_t count = (H + rows - 1) / rows;
  // Built aside: on any failure the old bands stay as they were.
  std::vector<std::unique_ptr<TBitmap>> fresh;
  fresh.reserve(std::size_t(count));
  const TPixelFormat format = BBPixelFormatToPixelFormat(Code);
  for (std::int32_t i = 0; i < count; ++i) {
    fresh.push_back(std::make_unique<TBitmap>(W, std::min(rows, H - i * rows), format));
    // The old colour table must be carried over when the format stays the same, since CopyOldBands
    // then copies raw indices that mean nothing without it.
    if (Code == Format && !Bands.empty() && Code <= 2) fresh.back()->SetPalette(Bands[0]->Palette());
  }
  // Has to run before Bands and BandRows are replaced, because it reads both to locate the old
  // rows.
  CopyOldBands(fresh, rows);
  Bands = std::move(fresh);
  BandRows = rows;
  Width = W;
  Height = H;
  Format = Code;
  Modified = true;
  // The new bands' canvases start with their pens at (0, 0).
}

void TBigBitmap::CopyOldBands(std::vector<std::unique_ptr<TBitmap>>& Fresh, std::int32_t FreshRows) const {
  if (Bands.empty()) return;
  const bool sameFormat = Fresh[0]->PixelFormat() == Bands[0]->PixelFormat();
  const std::int32_t bits = PixelFormatBits(Fresh[0]->PixelFormat());
  for (std::size_t j = 0; j < Fresh.size(); ++j) {
    TBitmap& to = *Fresh[j];
    const std::int32_t top = std::int32_t(j) * FreshRows;
    for (std::size_t i = 0; i < Bands.size(); ++i) {
      const TBitmap& from = *Bands[i];
      const std::int32_t fromTop = std::int32_t(i) * BandRows;
      // The overlap of the two bands in picture rows. With new bands of 2000 rows and old ones of
      // 1118, new band 0 takes rows 0 to 1117 from old band 0 and 1118 to 1999 from old band 1.
      const std::int32_t y0 = std::max(top, fromTop), y1 = std::min(top + to.Height(), fromTop + from.Height());
      if (y0 >= y1) continue;
      if (sameFormat) {
        // The same layout: the rows are copied as they are, indices and all.
        const std::int32_t pixels = std::min(to.Width(), from.Width());
        for (std::int32_t y = y0; y < y1; ++y) CopyPixels(to.ScanLine(y - top), from.ScanLine(y - fromTop), pixels, bits);
      } else {
        // Drawing converts the pixel format. The offset is negative when the old band starts
        // higher: an old band at row 1118 goes into a new one at row 2000 at -882, and the canvas
        // cuts off the rest.
        to.Canvas().Draw(0, fromTop - top, from);
      }
    }
  }
}

std::uint8_t* TBigBitmap::GetScanline(std::int32_t Row) {
  return const_cast<std::uint8_t*>(static_cast<const TBigBitmap*>(this)->GetScanline(Row));
}

const std::uint8_t* TBigBitmap::GetScanline(std::int32_t Row) const {
  if (Bands.empty()) throw EBigBitmapError("TBigBitmap.GetScanline: No Bitomaps");
  if (Row < 0 || Row >= Height) throw EBigBitmapError("TBigBitmap.GetScanline: Index is out of Range");
  // Works because every band except the last has exactly BandRows rows: with 1118 rows per band,
  // row 2500 is row 264 of band 2.
  TBitmap& band = *Bands[std::size_t(Row / BandRows)];
  return band.ScanLine(Row % BandRows);
}

std::vector<std::uint32_t> TBigBitmap::GetPalette() const {
  return Bands.empty() ? std::vector<std::uint32_t>() : Bands[0]->Palette();
}

void TBigBitmap::SetPalette(const std::vector<std::uint32_t>& Colours) {
  for (auto& band : Bands) band->SetPalette(Colours);
  Modified = true;
}

void TBigBitmap::Draw(TCanvas& Canvas, const TCanvasRect& Rect) const {
  if (GetEmpty()) return;
  const std::int32_t saved = Canvas.SetStretchBltMode(COLORONCOLOR);
  const std::uint32_t savedCopy = Canvas.CopyMode();
  Canvas.SetCopyMode(SRCCOPY);
  const std::int64_t span = std::int64_t(Rect.Bottom) - Rect.Top;
  for (std::size_t i = 0; i < Bands.size(); ++i) {
    const std::int64_t t = std::int64_t(i) * BandRows, h = Bands[i]->Height();
    // Both edges come from the same formula, so each band ends exactly where the next begins,
    // without gap or overlap. Bands of 1118, 1118 and 764 rows drawn 100 high get the edges 0, 37,
    // 74 and 100. The product needs 64 bits for large pictures.
    const std::int32_t top = std::int32_t(Rect.Top + span * t / Height);
    const std::int32_t bottom = std::int32_t(Rect.Top + span * (t + h) / Height);
    Canvas.StretchDraw({Rect.Left, top, Rect.Right, bottom}, *Bands[i]);
  }
  Canvas.SetCopyMode(savedCopy);
  Canvas.SetStretchBltMode(saved);
}

void TBigBitmap::StretchDrawBlend(TCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                                  std::uint32_t Blend) const {
  // A negative W or H draws nothing here, whereas Draw passes a reversed Rect on to the canvas.
  if (W < 1 || H < 1 || GetEmpty()) return;
  for (std::size_t i = 0; i < Bands.size(); ++i) {
    const std::int64_t t = std::int64_t(i) * BandRows, h = Bands[i]->Height();
    const std::int32_t top = std::int32_t(Y + t * H / Height);
    const std::int32_t rows = std::int32_t(h * H / Height);
    const TBitmap& band = *Bands[i];
    Canvas.AlphaBlend({X, top, X + W, top + rows}, band.ToImage(), {0, 0, band.Width(), band.Height()}, Blend);
  }
}

void TBigBitmap::Assign(const TBigBitmap& Source) {
  if (&Source == this) return;
  // The copies are complete before any member changes, so a failed allocation leaves this bitmap
  // as it was.
  std::vector<std::unique_ptr<TBitmap>> copies;
  copies.reserve(Source.Bands.size());
  for (const auto& band : Source.Bands) copies.push_back(std::make_unique<TBitmap>(*band));
  Bands = std::move(copies);
  BandRows = Source.BandRows;
  Width = Source.Width;
  Height = Source.Height;
  Format = Source.Format;
  Modified = true;
}

void TBigBitmap::AssignTo(TBitmap& Dest) const {
  // Done before the empty test, so that Dest takes over the size and format of an empty picture
  // too.
  Dest.SetSize(Width, Height, BBPixelFormatToPixelFormat(Format));
  if (GetEmpty()) return;
  Dest.SetPalette(GetPalette());
  // Dest now has the same width and format, so one row length serves both sides and whole rows can
  // be copied, padding included.
  const std::size_t bytes = std::size_t(Dest.RowBytes());
  for (std::int32_t y = 0; y < Height; ++y) std::memcpy(Dest.ScanLine(y), GetScanline(y), bytes);
}
