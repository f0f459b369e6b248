/*
 * Keeps a bitmap as DIB rows and lets a canvas draw on it. Deep formats have one store, Pixels,
 * for both uses. Palette formats have two, the packed rows and a 32-bit shadow in Pixels:
 * SyncShadow fills the shadow from the rows before drawing, and SyncRows maps drawing back to
 * palette indices before rows are used. ShadowNewer and ShadowCurrent say which side is up to
 * date, and ShadowNewer is set only while the shadow is current.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

bool IsPaletteFormat(TPixelFormat F) { return F == pf1bit || F == pf4bit || F == pf8bit; }

// The colour tables a new palette bitmap starts with: black and white; the sixteen
// standard colours; those followed by a 6 x 6 x 6 colour cube and 24 greys.
std::vector<std::uint32_t> DefaultPalette(TPixelFormat F) {
  if (F == pf1bit) return {0x000000, 0xFFFFFF};
  // The table fills all 256 indices of an 8-bit pixel: 16 standard colours, 216 of the cube and 24
  // greys, which run from 10 (1 * 255 / 25) to 244.
  std::vector<std::uint32_t> p = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (F == pf4bit) return p;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.push_back(std::uint32_t((r * 51) << 16 | (g * 51) << 8 | b * 51));
  for (int k = 1; k <= 24; ++k) {
    const std::uint32_t v = std::uint32_t(k * 255 / 25);
    p.push_back(v << 16 | v << 8 | v);
  }
  return p;
}

int IndexAt(const std::uint8_t* Row, int X, int Bits) {
  if (Bits == 8) return Row[X];
  // The left pixel of a pair sits in the high four bits.
  if (Bits == 4) return (X % 2 == 0) ? Row[X / 2] >> 4 : Row[X / 2] & 0x0F;
  // The leftmost pixel is the highest bit: X = 10 reads byte 1, shifted right by 5.
  return (Row[X / 8] >> (7 - X % 8)) & 1;
}

void SetIndexAt(std::uint8_t* Row, int X, int Bits, int Index) {
  if (Bits == 8) {
    Row[X] = std::uint8_t(Index);
  } else if (Bits == 4) {
    std::uint8_t& b = Row[X / 2];
    b = (X % 2 == 0) ? std::uint8_t((b & 0x0F) | (Index << 4)) : std::uint8_t((b & 0xF0) | (Index & 0x0F));
  } else {
    std::uint8_t& b = Row[X / 8];
    const std::uint8_t bit = std::uint8_t(0x80 >> (X % 8));
    b = Index ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
  }
}

}  // namespace

std::int32_t PixelFormatBits(TPixelFormat F) {
  switch (F) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Rounds the bits up to whole 32-bit words: three 24-bit pixels are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes.
std::int64_t DibRowBytes(std::int64_t Width, std::int32_t Bits) { return (Width * Bits + 31) / 32 * 4; }

TBitmap::TBitmap() = default;

TBitmap::TBitmap(std::int32_t Width, std::int32_t Height, TPixelFormat F) { SetSize(Width, Height, F); }

TBitmap::TBitmap(const TBitmap& Other) { *this = Other; }

TBitmap& TBitmap::operator=(const TBitmap& Other) {
  if (this == &Other) return *this;
  // Drawing still held in the other bitmap's shadow must reach its rows first, because for palette
  // formats only the rows are copied.
  Other.SyncRows();
  Surface.reset();
  W = Other.W;
  H = Other.H;
  Format = Other.Format;
  Stride = Other.Stride;
  Colours = Other.Colours;
  // A palette copy starts without a shadow; the cleared flags make the first Canvas() call build
  // one from the rows.
  Pixels = IsPaletteFormat(Format) ? QImage() : Other.Pixels.copy();
  Packed = Other.Packed;
  ShadowNewer = ShadowCurrent = false;
  return *this;
}

TBitmap::~TBitmap() { Surface.reset(); }

void TBitmap::SetSize(std::int32_t Width, std::int32_t Height, TPixelFormat F) {
  // The canvas was made on Pixels, so it goes before the image is replaced. A reference obtained
  // earlier from Canvas() is invalid from here on.
  Surface.reset();
  W = std::max(Width, 0);
  H = std::max(Height, 0);
  Format = F;
  Stride = std::int32_t(DibRowBytes(W, PixelFormatBits(F)));
  Packed.clear();
  Pixels = QImage();
  ShadowNewer = ShadowCurrent = false;
  if (IsPaletteFormat(F)) {
    Colours = DefaultPalette(F);
    Packed.assign(std::size_t(Stride) * std::size_t(H), 0);
    // Every byte of a white row holds white pixels only.
    const std::uint8_t white = NearestIndex(0xFFFFFFFFu);
    // With the default tables white is index 15 for 4 and 8 bits, giving fill bytes 0xFF and 0x0F,
    // and index 1 for 1 bit, giving 0xFF.
    const std::uint8_t fill = F == pf8bit ? white : F == pf4bit ? std::uint8_t(white << 4 | white) : white ? 0xFF : 0x00;
    std::fill(Packed.begin(), Packed.end(), fill);
    return;
  }
  Colours.clear();
  if (W == 0 || H == 0) return;
  Pixels = QImage(W, H, F == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
  Pixels.fill(Qt::white);
}

// Finds the smallest squared RGB distance. On a tie the lowest index wins, and an empty table
// gives 0.
std::uint8_t TBitmap::NearestIndex(QRgb Colour) const {
  int best = 0;
  std::int64_t bestDistance = INT64_MAX;
  for (std::size_t i = 0; i < Colours.size(); ++i) {
    const std::uint32_t c = Colours[i];
    const int dr = int((c >> 16) & 0xFF) - qRed(Colour), dg = int((c >> 8) & 0xFF) - qGreen(Colour),
              db = int(c & 0xFF) - qBlue(Colour);
    const std::int64_t d = std::int64_t(dr) * dr + std::int64_t(dg) * dg + std::int64_t(db) * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return std::uint8_t(best);
}

void TBitmap::SyncRows() const {
  if (!IsPaletteFormat(Format) || !ShadowNewer) return;
  // Once this is cleared, later drawing is noticed only after another Canvas() call sets it again.
  ShadowNewer = false;
  // If the canvas was handed out but drew nothing, the rows stay as they are. Mapping them anyway
  // could change indices, since two entries of the same colour would both come back as the lower
  // one.
  if (Surface && Surface->DrawCount() == SyncedDraws) return;
  if (Surface) {
    Surface->ReleaseDevice();
    SyncedDraws = Surface->DrawCount();
  }
  const int bits = PixelFormatBits(Format);
  std::unordered_map<QRgb, std::uint8_t> cache;
  for (std::int32_t y = 0; y < H; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(Pixels.constScanLine(y));
    std::uint8_t* row = &Packed[std::size_t(y) * std::size_t(Stride)];
    for (std::int32_t x = 0; x < W; ++x) {
      // Forcing the top byte lets pixels that differ only there share one cache entry, so the
      // palette is searched once per distinct colour.
      const QRgb c = src[x] | 0xFF000000u;
      auto it = cache.find(c);
      if (it == cache.end()) it = cache.emplace(c, NearestIndex(c)).first;
      SetIndexAt(row, x, bits, it->second);
    }
  }
}

void TBitmap::SyncShadow() {
  if (!IsPaletteFormat(Format) || ShadowCurrent) return;
  if (Surface) Surface->ReleaseDevice();
  // ShadowNewer is false whenever the shadow is stale, so ToImage builds this picture from the
  // packed rows.
  Pixels = ToImage();
  ShadowCurrent = true;
  SyncedDraws = Surface ? Surface->DrawCount() : 0;
}

void TBitmap::SetPalette(const std::vector<std::uint32_t>& Value) {
  if (!IsPaletteFormat(Format)) return;
  // Pending drawing is mapped with the old table first; the resulting indices then take on the new
  // colours.
  SyncRows();
  Colours.assign(Value.begin(), Value.begin() + std::ptrdiff_t(std::min<std::size_t>(Value.size(), std::size_t(1) << PixelFormatBits(Format))));
  if (Colours.empty()) Colours.push_back(0);
  ShadowCurrent = false;
}

std::uint8_t* TBitmap::ScanLine(std::int32_t Row) {
  if (Row < 0 || Row >= H || W == 0) return nullptr;
  if (!IsPaletteFormat(Format)) return Pixels.scanLine(Row);
  SyncRows();
  // The caller may write through the pointer, so the next Canvas() call must rebuild the shadow.
  // The const overload leaves the shadow valid.
  ShadowCurrent = false;
  return &Packed[std::size_t(Row) * std::size_t(Stride)];
}

const std::uint8_t* TBitmap::ScanLine(std::int32_t Row) const {
  if (Row < 0 || Row >= H || W == 0) return nullptr;
  if (!IsPaletteFormat(Format)) return Pixels.constScanLine(Row);
  SyncRows();
  return &Packed[std::size_t(Row) * std::size_t(Stride)];
}

TCanvas& TBitmap::Canvas() {
  if (IsPaletteFormat(Format)) {
    // The refresh comes before the flag is set: with ShadowNewer already true, ToImage would hand
    // back the stale shadow instead of reading the rows.
    SyncShadow();
    ShadowNewer = true;
  }
  if (!Surface) {
    Surface = std::make_unique<TCanvas>(&Pixels);
    SyncedDraws = 0;
  }
  return *Surface;
}

QImage TBitmap::ToImage() const {
  if (W == 0 || H == 0) return QImage();
  if (!IsPaletteFormat(Format)) {
    QImage image = Pixels.convertToFormat(QImage::Format_RGB32);
    // Converting to the format an image already has shares its pixels, so a 32-bit bitmap gets its
    // own copy before the top bytes are changed.
    if (Format == pf32bit) image = image.copy();
    // The fourth byte of a 32-bit DIB is no alpha.
    for (std::int32_t y = 0; y < H; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (std::int32_t x = 0; x < W; ++x) row[x] |= 0xFF000000u;
    }
    return image;
  }
  // Drawing not yet mapped back is returned in its exact colours, which may not be in the palette.
  if (ShadowNewer) return Pixels.copy();
  QImage image(W, H, QImage::Format_RGB32);
  const int bits = PixelFormatBits(Format);
  for (std::int32_t y = 0; y < H; ++y) {
    const std::uint8_t* row = &Packed[std::size_t(y) * std::size_t(Stride)];
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::int32_t x = 0; x < W; ++x) {
      const std::size_t i = std::size_t(IndexAt(row, x, bits));
      // An index beyond a shortened colour table shows as black.
      out[x] = 0xFF000000u | (i < Colours.size() ? Colours[i] : 0u);
    }
  }
  return image;
}

void TBitmap::Assign(const QImage& Image, TPixelFormat F) {
  // SetSize puts the default palette in place, so a custom table is saved first and restored when
  // the palette format stays the same.
  const std::vector<std::uint32_t> keep = Colours;
  const bool keepPalette = F == Format && IsPaletteFormat(F);
  SetSize(Image.width(), Image.height(), F);
  if (W == 0 || H == 0) return;
  if (keepPalette) Colours = keep;
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
  if (!IsPaletteFormat(F)) {
    const QImage converted = F == pf24bit ? rgb.convertToFormat(QImage::Format_BGR888) : rgb;
    for (std::int32_t y = 0; y < H; ++y)
      std::memcpy(Pixels.scanLine(y), converted.constScanLine(y), std::size_t(std::min<qsizetype>(Pixels.bytesPerLine(), converted.bytesPerLine())));
    return;
  }
  Pixels = rgb.copy();
  // The image is passed off as fresh drawing so that SyncRows maps it to the palette. SetSize has
  // dropped the canvas, so no draw count can stop the mapping.
  ShadowCurrent = ShadowNewer = true;
  SyncRows();
}

void TBitmap::ConvertTo(TPixelFormat F) {
  if (F == Format) return;
  // ToImage returns a separate picture, which survives when Assign clears the old pixels through
  // SetSize.
  Assign(ToImage(), F);
}
