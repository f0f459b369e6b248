#include "graphics/tiled_fill.h"

#include <QBrush>
#include <QPainter>
#include <algorithm>

#include "platform/canvas.h"

void FillRegionTiled(TCanvas& Canvas, const QRegion& Region, const QImage& Tile, const QPoint& Origin) {
  if (Region.isEmpty() || Tile.isNull()) return;
  QRegion saved;
  const bool clipped = Canvas.GetClipRgn(saved);
  QRegion area = clipped ? Region & saved : Region;
  if (Canvas.Width() > 0 && Canvas.Height() > 0) area &= QRegion(0, 0, Canvas.Width(), Canvas.Height());
  if (area.isEmpty()) return;
  // The tiles are laid out on strips of the area's box (so that a large area never
  // needs one large picture) and copied through the area as the clip.
  constexpr int kStripRows = 64;
  const QRect box = area.boundingRect();
  const QBrush brush(Tile.convertToFormat(QImage::Format_RGB32));
  const std::uint32_t mode = Canvas.CopyMode();
  const TCanvasPoint org = Canvas.GetWindowOrg();
  Canvas.SelectClipRgn(&area);
  Canvas.SetCopyMode(SRCCOPY);
  for (int top = box.top(); top <= box.bottom(); top += kStripRows) {
    QImage strip(box.width(), std::min(kStripRows, box.bottom() + 1 - top), QImage::Format_RGB32);
    QPainter painter(&strip);
    painter.setBrushOrigin(Origin - QPoint(box.left(), top));
    painter.fillRect(strip.rect(), brush);
    painter.end();
    Canvas.Draw(box.left() + org.X, top + org.Y, strip);
  }
  Canvas.SetCopyMode(mode);
  Canvas.SelectClipRgn(clipped ? &saved : nullptr);
}
