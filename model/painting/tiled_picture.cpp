/*
 * Fills a rectangle with copies of a picture by way of a temporary bitmap. LayTiles paints the
 * tiles and reports one of three outcomes; the drawing functions then differ in where the finished
 * bitmap goes: stretched onto a canvas, blended onto it, or copied into a big bitmap. An empty
 * picture becomes false for the caller, while a size without area still counts as success. The
 * blending switch is shared by the whole unit, set during static initialization and read when a
 * blended drawing starts.
 */
#include "model/painting/tiled_picture.h"

#include <QImage>
#include <algorithm>

#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "graphics/picture_drawing.h"
#include "platform/canvas.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/system_info.h"

namespace {

bool BlendAvailable = false;

// The unit's start: decided once, before any drawing.
const bool UnitStarted = [] {
  BlendAvailable = LoadAlphaBlend();
  return true;
}();

// What the three tiled drawings share: the work bitmap with the tiles laid out.
enum class TTileResult { EmptyPicture, NothingToDraw, Drawn };

TTileResult LayTiles(const TCanvasRect& TileRect, const TCanvasRect& DestRect, const TPicture& Graphic,
                     QImage& Work) {
  if (Graphic.Empty()) return TTileResult::EmptyPicture;
  // Larger sizes are cut, not refused: a tile 5000 wide is laid out as one of 3072.
  const std::int32_t w = std::min(TileRect.Width(), kMaxTileSize), h = std::min(TileRect.Height(), kMaxTileSize);
  const std::int32_t a = std::min(DestRect.Width(), kMaxTileSize), b = std::min(DestRect.Height(), kMaxTileSize);
  // A tile without area would never advance; it draws nothing.
  if (a <= 0 || b <= 0 || w <= 0 || h <= 0) return TTileResult::NothingToDraw;
  Work = QImage(a, b, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the fill is what shows wherever the picture paints
  // nothing.
  Work.fill(Qt::white);
  TCanvas canvas(&Work);
  // The last column and row may start exactly at the edge: drawn, and clipped away.
  for (std::int32_t x = 0; x <= a; x += w)
    for (std::int32_t y = 0; y <= b; y += h) StretchDrawPicture(canvas, {x, y, x + w, y + h}, Graphic);
  canvas.ReleaseDevice();
  return TTileResult::Drawn;
}

}  // namespace

bool IsAlphaBlendOS(int Major, int Minor) {
  // The version read back as the number "Major.Minor".
  double version = 0;
  // For 4 and 10 the text "4.10" reads as 4.1 and passes; 4 and 0 give 4.0 and fail.
  return TryStrToFloat(std::to_string(Major) + "." + std::to_string(Minor), version) && version > 4;
}

bool LoadAlphaBlend() {
  (void)UnitStarted;
  int major = 0, minor = 0;
  return KernelVersion(major, minor) && IsAlphaBlendOS(major, minor);
}

void FreeAlphaBlend() { BlendAvailable = false; }
bool AlphaBlendAvailable() { return BlendAvailable; }
void SetAlphaBlendAvailable(bool Value) { BlendAvailable = Value; }

bool DrawGraphicTiled(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& Canvas,
                      const TPicture& Graphic) {
  QImage work;
  const TTileResult r = LayTiles(TileRect, DestRect, Graphic, work);
  // A destination 6000 wide has a work bitmap of 3072, so its tiles come out about 1.95 times as
  // wide.
  if (r == TTileResult::Drawn) Canvas.StretchDraw(DestRect, work);
  return r != TTileResult::EmptyPicture;
}

bool DrawGraphicTiledAlpha(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& Canvas,
                           const TPicture& Graphic, std::uint32_t Blend) {
  // The shift binds before the mask: 0x00800000 gives 128 and goes on to blend.
  if ((Blend >> 16 & 0xFF) == 255 || !BlendAvailable) return DrawGraphicTiled(TileRect, DestRect, Canvas, Graphic);
  QImage work;
  const TTileResult r = LayTiles(TileRect, DestRect, Graphic, work);
  if (r == TTileResult::Drawn) Canvas.AlphaBlend(DestRect, work, {0, 0, work.width(), work.height()}, Blend);
  return r != TTileResult::EmptyPicture;
}

bool DrawGraphicTiledBig(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& /*Canvas*/,
                         const TPicture& Graphic, TBigBitmap& Big) {
  QImage work;
  const TTileResult r = LayTiles(TileRect, DestRect, Graphic, work);
  if (r == TTileResult::Drawn) {
    // Big is resized just when tiles were laid; otherwise it keeps its size and content.
    Big.SetWidth(work.width());
    Big.SetHeight(work.height());
    Big.Canvas().Draw(0, 0, work);
  }
  return r != TTileResult::EmptyPicture;
}
