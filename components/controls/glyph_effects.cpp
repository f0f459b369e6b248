#include "components/controls/glyph_effects.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "components/controls/transparent_bitmap.h"

namespace {

constexpr std::uint32_t RgbMask = 0x00FFFFFFu;

struct TRgb {
  std::uint32_t r, g, b;
};
TRgb Split(std::uint32_t P) { return {(P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF}; }
std::uint32_t Join(std::uint32_t R, std::uint32_t G, std::uint32_t B) {
  return 0xFF000000u | (R << 16) | (G << 8) | B;
}

// Per-pixel recolourings of picture pixels; Q is the shine or the face colour.
std::uint32_t Mix(std::uint32_t P, std::uint32_t Q, std::uint32_t QWeight) {
  const TRgb p = Split(P), q = Split(Q);
  const std::uint32_t n = QWeight + 1;
  return Join((p.r + QWeight * q.r) / n, (p.g + QWeight * q.g) / n, (p.b + QWeight * q.b) / n);
}
std::uint32_t XorWith(std::uint32_t P, std::uint32_t Q) { return 0xFF000000u | ((P ^ Q) & RgbMask); }
std::uint32_t AddSaturated(std::uint32_t P, std::uint32_t Q) {
  const TRgb p = Split(P), q = Split(Q);
  return Join(std::min(p.r + q.r, 255u), std::min(p.g + q.g, 255u), std::min(p.b + q.b, 255u));
}
std::uint32_t Grey(std::uint32_t P) {
  const TRgb p = Split(P);
  const std::uint32_t v = (p.r + p.g + p.b) / 3;
  return Join(v, v, v);
}

// Read access to the unchanged glyph, as rows of 32-bit words.
class TGlyphPixels {
public:
  TGlyphPixels(const QImage& Image, std::uint32_t Key)
      : Bits(Image.constBits()), Stride(Image.bytesPerLine()), Width(Image.width()), Height(Image.height()), K(Key) {}
  int W() const { return Width; }
  int H() const { return Height; }
  std::uint32_t At(int X, int Y) const {
    return reinterpret_cast<const std::uint32_t*>(Bits + std::ptrdiff_t(Y) * Stride)[X] & RgbMask;
  }
  bool IsKey(int X, int Y) const { return At(X, Y) == K; }

private:
  const uchar* Bits;
  qsizetype Stride;
  int Width, Height;
  std::uint32_t K;
};

std::uint32_t* Row(QImage& Image, int Y) {
  return reinterpret_cast<std::uint32_t*>(Image.bits() + std::ptrdiff_t(Y) * Image.bytesPerLine());
}

// Applies a recolouring to every picture pixel of the copy (row R, column C).
template <class F>
void ForPicturePixels(const TGlyphPixels& G, QImage& Copy, F Recolour) {
  for (int y = 0; y < G.H(); ++y) {
    std::uint32_t* line = Row(Copy, y);
    for (int x = 0; x < G.W(); ++x)
      if (!G.IsKey(x, y)) line[x] = Recolour(line[x], y, x);
  }
}

// A one-pixel outline in S around the picture, and with Thick the key pixels next to
// that outline as well. Works on a map of the picture pixels with a blank border, so
// that neighbours outside the bitmap count as none without bounds tests.
void PaintOutline(const TGlyphPixels& G, QImage& Copy, std::uint32_t S, bool Thick) {
  const int w = G.W(), h = G.H(), stride = w + 2;
  std::vector<std::uint8_t> picture(std::size_t(stride) * (h + 2), 0), outline(picture.size(), 0);
  auto at = [stride](int X, int Y) { return std::size_t(Y + 1) * stride + std::size_t(X + 1); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture[at(x, y)] = !G.IsKey(x, y);
  auto near = [&](const std::vector<std::uint8_t>& Map, int X, int Y) {
    return Map[at(X - 1, Y)] | Map[at(X + 1, Y)] | Map[at(X, Y - 1)] | Map[at(X, Y + 1)];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) outline[at(x, y)] = !picture[at(x, y)] && near(picture, x, y);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* line = Row(Copy, y);
    for (int x = 0; x < w; ++x)
      if (!picture[at(x, y)] && (outline[at(x, y)] || (Thick && near(outline, x, y)))) line[x] = S;
  }
}

// The edge mask: white where the glyph changes along either diagonal of a 2 x 2 cell,
// black elsewhere (the last row and column stay black).
void PaintEdgeMask(const TGlyphPixels& G, QImage& Copy) {
  Copy.fill(0xFF000000u);
  for (int y = 0; y + 1 < G.H(); ++y) {
    std::uint32_t* line = Row(Copy, y);
    for (int x = 0; x + 1 < G.W(); ++x)
      if (G.At(x, y) != G.At(x + 1, y + 1) || G.At(x + 1, y) != G.At(x, y + 1)) line[x] = 0xFFFFFFFFu;
  }
}

void ApplyActive(const TGlyphPixels& G, QImage& Copy, TActiveImageType Effect, std::uint32_t S) {
  switch (Effect) {
    case aiNormal: break;
    case aiXorLight: ForPicturePixels(G, Copy, [S](std::uint32_t p, int, int) { return XorWith(p, S); }); break;
    case aiHalfLight: ForPicturePixels(G, Copy, [S](std::uint32_t p, int, int) { return Mix(p, S, 1); }); break;
    case aiQuaterLight: ForPicturePixels(G, Copy, [S](std::uint32_t p, int, int) { return Mix(p, S, 3); }); break;
    case aiAddLight: ForPicturePixels(G, Copy, [S](std::uint32_t p, int, int) { return AddSaturated(p, S); }); break;
    case aiMaskLight:
      ForPicturePixels(G, Copy, [S](std::uint32_t p, int r, int c) { return (r + c) % 2 ? 0xFF000000u | S : p; });
      break;
    case aiFrameLight: PaintOutline(G, Copy, 0xFF000000u | S, false); break;
    case aiFrameLight2: PaintOutline(G, Copy, 0xFF000000u | S, true); break;
  }
}

void ApplyDisabled(const TGlyphPixels& G, QImage& Copy, TDisabledImageType Effect, std::uint32_t F,
                   std::uint32_t K) {
  switch (Effect) {
    case diDefault: PaintEdgeMask(G, Copy); break;
    case diGrayscale: ForPicturePixels(G, Copy, [](std::uint32_t p, int, int) { return Grey(p); }); break;
    case diAlphaHalfTrans: ForPicturePixels(G, Copy, [F](std::uint32_t p, int, int) { return Mix(p, F, 1); }); break;
    case diAlphaQuaterTrans: ForPicturePixels(G, Copy, [F](std::uint32_t p, int, int) { return Mix(p, F, 3); }); break;
    case diMaskTrans:
      ForPicturePixels(G, Copy, [K](std::uint32_t p, int r, int c) { return (r + c) % 2 ? 0xFF000000u | K : p; });
      break;
  }
}

}  // namespace

std::uint32_t ColorToDibPixel(TColor Color) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Color));
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEffectGlyph CreateEffectGlyph(const QImage& Glyph, TGlyphLook Look, TActiveImageType Active,
                               TDisabledImageType Disabled, TColor Shine, TColor Face) {
  TEffectGlyph result;
  if (Glyph.isNull() || Glyph.width() == 0 || Glyph.height() == 0) return result;
  const QImage source = Glyph.format() == QImage::Format_ARGB32 || Glyph.format() == QImage::Format_RGB32
                            ? Glyph
                            : Glyph.convertToFormat(QImage::Format_ARGB32);
  const std::uint32_t key = BottomLeftKey(source);
  const TGlyphPixels glyph(source, key);
  result.Pixels = source.convertToFormat(QImage::Format_RGB32);
  // The key of the unchanged glyph stays the transparent colour: an outline that
  // reaches the bottom-left corner must not make the outline vanish and the background
  // show.
  result.TransparentColor = key;
  if (Look == TGlyphLook::Active) ApplyActive(glyph, result.Pixels, Active, ColorToDibPixel(Shine));
  if (Look == TGlyphLook::Disabled) {
    ApplyDisabled(glyph, result.Pixels, Disabled, ColorToDibPixel(Face), key);
    if (Disabled == diDefault) {
      result.EdgeMask = true;
      result.TransparentColor = 0;
    }
  }
  return result;
}
