#pragma once
// The recoloured copies of a tool button's picture. The button keeps one glyph and
// builds, at every paint, the picture of its current look from it: unchanged, lit with
// a shine colour while the mouse is over it, or greyed, faded, screened or reduced to
// an edge mask while it is disabled.
//
// The glyph's bottom-left pixel gives the key colour K: pixels of that colour are the
// picture's transparent background, all others are picture pixels. Only the low 24
// bits of a pixel (0x00RRGGBB) take part in any comparison.

#include <QImage>
#include <cstdint>

#include "platform/system_colors.h"

enum TActiveImageType : std::uint8_t {
  aiNormal, aiXorLight, aiHalfLight, aiQuaterLight, aiAddLight, aiFrameLight, aiFrameLight2, aiMaskLight,
};

enum TDisabledImageType : std::uint8_t {
  diDefault, diGrayscale, diAlphaHalfTrans, diAlphaQuaterTrans, diMaskTrans,
};

// Which picture a paint needs: the up and down states show the glyph itself.
enum class TGlyphLook : std::uint8_t { Plain, Active, Disabled };

struct TEffectGlyph {
  // The recoloured copy as 32-bit pixels; for diDefault the black-and-white edge mask.
  // Null when the glyph is empty.
  QImage Pixels;
  // The colour left out when the copy is drawn (0x00RRGGBB): the glyph's key colour,
  // black for the edge mask.
  QRgb TransparentColor = 0;
  // The copy is the edge mask, drawn twice in the disabled colours.
  bool EdgeMask = false;
};

// A colour value as a 32-bit pixel 0x00RRGGBB (system colours resolved first).
std::uint32_t ColorToDibPixel(TColor Color);

// The picture for Look. Shine lights the active look, Face fades the disabled one.
TEffectGlyph CreateEffectGlyph(const QImage& Glyph, TGlyphLook Look, TActiveImageType Active,
                               TDisabledImageType Disabled, TColor Shine, TColor Face);
