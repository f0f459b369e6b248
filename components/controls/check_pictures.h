#pragma once
// The pictures of the program's check boxes: 16 x 16 bitmaps of a sunken box (grey
// and black above and left, silver and white below and right, a 10 x 10 white inside)
// inside a one-pixel border, with one of seven marks drawn over it, the empty box, and
// the disabled box whose inside is transparent. The border is each picture's
// transparent colour: olive for the marks and the disabled box, magenta for the
// empty box. Both check box classes use the same pictures.

#include <QImage>
#include <cstdint>

enum TImageType : std::uint8_t {
  igCrossRed, igHookBlue, igCirce, igCrossBlue, igCrossGreen, igHookLime, igHookRed,
};

enum class TCheckPicture : std::uint8_t { Mark, Blank, Disabled };

// The picture as 32-bit pixels (its bottom-left pixel is its transparent colour).
const QImage& CheckPictureBitmap(TCheckPicture Picture, TImageType Mark);
// The same picture ready to draw, its transparent colour left out.
const QImage& CheckPictureToDraw(TCheckPicture Picture, TImageType Mark);
