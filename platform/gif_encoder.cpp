/*
 * Turns a picture into a single-image GIF and streams it to a caller's sink. WriteGif first
 * converts to 32-bit RGB, then IndexPicture builds one palette index per pixel and a colour map,
 * and only then is giflib opened, so a picture that cannot be indexed sends nothing to the sink.
 * TExactPalette numbers colours in order of first appearance; once it runs out of room, the whole
 * picture is indexed again by giflib's quantiser.
 */
#include "platform/gif_encoder.h"

#include <gif_lib.h>

#include <QImage>
#include <array>
#include <memory>
#include <vector>

namespace {

// giflib's output function: a refused part ends the write with an error.
int PassBytes(GifFileType* Gif, const GifByteType* Data, int Count) {
  const auto* out = static_cast<const TByteSink*>(Gif->UserData);
  return (*out)(Data, static_cast<std::size_t>(Count)) ? Count : 0;
}

// Colour to palette index by open addressing; gives up past 256 colours.
class TExactPalette {
public:
  // -1 once the picture holds more colours than a GIF palette.
  int IndexOf(std::uint32_t Rgb) {
    // The top 12 bits of the 32-bit product give a start slot from 0 to 4095. At most 256 of the
    // 4096 slots fill, so the probing below always meets the colour or an empty slot.
    std::uint32_t h = (Rgb * 2654435761u) >> 20;  // 12 bits
    for (;;) {
      Slot& s = Slots[h];
      if (s.Index < 0) {
        // Tested only on an empty slot: with 256 colours stored, known ones are still found and
        // just the 257th distinct one fails.
        if (Count == 256) return -1;
        s.Rgb = Rgb;
        s.Index = Count;
        Colors[Count] = Rgb;
        return Count++;
      }
      if (s.Rgb == Rgb) return s.Index;
      h = (h + 1) & 4095;
    }
  }
  int Count = 0;
  std::array<std::uint32_t, 256> Colors{};

private:
  struct Slot {
    std::uint32_t Rgb = 0;
    int Index = -1;
  };
  std::array<Slot, 4096> Slots{};
};

struct TMapDeleter {
  void operator()(ColorMapObject* M) const { GifFreeMapObject(M); }
};
using TColorMap = std::unique_ptr<ColorMapObject, TMapDeleter>;

// Palette and indexes of the picture, exact when it has at most 256 colours.
bool IndexPicture(const QImage& Rgb, std::vector<GifByteType>& Indexes, TColorMap& Map) {
  const int w = Rgb.width(), h = Rgb.height();
  Indexes.resize(static_cast<std::size_t>(w) * h);
  auto palette = std::make_unique<TExactPalette>();
  bool exact = true;
  // No masked 24-bit colour can equal this, so the first pixel always goes through the palette;
  // later runs of one colour skip the lookup.
  std::uint32_t last = 0xFFFFFFFFu;
  int lastIndex = 0;
  for (int y = 0; y < h && exact; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(Rgb.constScanLine(y));
    GifByteType* out = Indexes.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      if (c != last) {
        lastIndex = palette->IndexOf(c);
        if (lastIndex < 0) {
          exact = false;
          break;
        }
        last = c;
      }
      out[x] = static_cast<GifByteType>(lastIndex);
    }
  }
  // giflib accepts only power-of-two map sizes: 5 colours give a map of 8, the spare entries
  // black.
  int size = 2;
  if (exact) {
    while (size < palette->Count) size *= 2;
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    for (int i = 0; i < palette->Count; ++i) {
      const std::uint32_t c = palette->Colors[i];
      colours[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                static_cast<GifByteType>(c)};
    }
    Map.reset(GifMakeMapObject(size, colours.data()));
    return Map != nullptr;
  }
  // Indexes may be partly filled by the exact attempt; the quantiser overwrites them all.
  const std::size_t n = Indexes.size();
  std::vector<GifByteType> r(n), g(n), b(n);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(Rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      r[i] = static_cast<GifByteType>(qRed(row[x]));
      g[i] = static_cast<GifByteType>(qGreen(row[x]));
      b[i] = static_cast<GifByteType>(qBlue(row[x]));
    }
  }
  size = 256;
  std::vector<GifColorType> colours(256);
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(), g.data(), b.data(),
                        Indexes.data(), colours.data()) != GIF_OK)
    return false;
  // Stays at 256 whatever count the quantiser leaves in size, keeping a power of two.
  Map.reset(GifMakeMapObject(256, colours.data()));
  return Map != nullptr;
}

}  // namespace

bool WriteGif(const QImage& Image, const TByteSink& Out) {
  const QImage rgb = Image.format() == QImage::Format_RGB32 ? Image : Image.convertToFormat(QImage::Format_RGB32);
  // GIF stores width and height in 16 bits. The null test also catches a failed conversion.
  if (rgb.isNull() || rgb.width() > 65535 || rgb.height() > 65535) return false;
  std::vector<GifByteType> indexes;
  TColorMap map;
  if (!IndexPicture(rgb, indexes, map)) return false;
  int error = 0;
  GifFileType* gif = EGifOpen(const_cast<TByteSink*>(&Out), PassBytes, &error);
  if (gif == nullptr) return false;
  const int w = rgb.width(), h = rgb.height();
  bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
  // Runs after a failure too, as it frees gif; it also writes the trailer, which the sink can
  // still refuse.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok;
}
