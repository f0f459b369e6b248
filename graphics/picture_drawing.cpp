#include "graphics/picture_drawing.h"

#include "graphics/metafile_player.h"
#include "platform/canvas.h"
#include "platform/picture.h"

bool StretchDrawPicture(TCanvas& Canvas, const TCanvasRect& Rect, const TPicture& Picture) {
  if (Picture.Empty()) return false;
  if (const QImage* image = Picture.Image()) {
    Canvas.StretchDraw(Rect, *image);
  } else {
    const std::vector<std::uint8_t>& bytes = Picture.MetafileBytes();
    PlayMetafile(Canvas, Rect, bytes.data(), bytes.size());
  }
  return true;
}
