#pragma once
// The picture of copied elements that goes onto the desktop clipboard beside the
// internal one: an SVG document drawn in the clipboard draw mode, one world unit to one
// millimetre, and the same drawing as a PNG image.

#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "app/window/render/element_renderer.h"
#include "model/geometry/rect2d.h"

// Pictures larger than this many pixels do not go onto the clipboard.
constexpr std::int64_t MaxClipboardPicturePixels = 4000000;

struct TSelectionPicture {
  std::int32_t Width = 0, Height = 0;  // pixels
  double WidthMm = 0, HeightMm = 0;
  bool TooLarge = false;
  QByteArray Svg;
  QImage Png;
};

// Millimetres per pixel of the screen (a whole number of dots per inch, so that the
// SVG's millimetre size and its pixels agree).
double ScreenMmPerPixel();

// True when the picture of the world rectangle Extents (widened as below) at MmPerPixel
// is too large for the clipboard, or has no pixel. For a rectangle that is not empty, a
// rectangle around it is too large as well.
bool SelectionPictureTooLarge(const TRect2D& Extents, double MmPerPixel);

// Draws Recs (area coordinates, each drawn with selection value 0) within Extents (the
// world rectangle of the records) widened by 1 mm on every side, at MmPerPixel.
TSelectionPicture DrawSelectionPicture(const TAry_CadRec& Recs, const TDrawCadSource& Source, const TRect2D& Extents,
                                       double MmPerPixel);
