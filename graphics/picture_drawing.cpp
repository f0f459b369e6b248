/*
 * Stretches a picture's raster image over the given box, leaving the canvas untouched when the
 * picture is empty.
 */
#include "graphics/picture_drawing.h"

#include "platform/canvas.h"
#include "platform/picture.h"

bool StretchDrawPicture(TCanvas& Canvas, const TCanvasRect& Rect, const TPicture& Picture) {
  if (Picture.Empty()) return false;
  if (const QImage* image = Picture.Image()) Canvas.StretchDraw(Rect, *image);
  return true;
}
