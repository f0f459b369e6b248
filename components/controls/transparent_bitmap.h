#pragma once
// Bitmaps drawn "transparently" in the manner of the platform's bitmaps: one key
// colour of the picture (its bottom-left pixel unless told otherwise) is left out when
// the picture is drawn. Pixels are compared by their low 24 bits (0x00RRGGBB).

#include <QImage>

// The key colour of a picture: its bottom-left pixel (column 0 of the last row).
QRgb BottomLeftKey(const QImage& Picture);

// A copy ready for QPainter::drawImage: pixels of the key colour fully transparent,
// every other pixel opaque.
QImage KeyColorTransparent(const QImage& Picture, QRgb Key);

// A black-and-white mask drawn in one colour: white pixels become Colour, black ones
// transparent (the pattern copy through a mask).
QImage MaskInColor(const QImage& Mask, QRgb Colour);
