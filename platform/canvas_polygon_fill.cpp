// The direct fill of a polygon: its spans written straight into the image with the
// solid or hatch brush, without the clip region and the painter pass that a polygon
// clip and a box fill cost. Small filled shapes come in tens of thousands per redraw.
#include <array>

#include "platform/canvas.h"
#include "platform/canvas_state.h"
#include "platform/polygon_spans.h"

using namespace canvas_detail;

namespace {

// Which pixels of an 8 x 8 cell a brush style sets, as Qt's pattern brush sets them
// (taken from Qt once, so that both fills agree to the pixel). Row y, bit x.
using TBrushMask = std::array<std::uint8_t, 8>;

const TBrushMask* HatchMask(TBrushStyle Style) {
  // Per thread: the bands of one picture are filled on several at once.
  thread_local std::array<TBrushMask, 8> masks;
  thread_local std::array<bool, 8> made{};
  const int index = int(Style);
  if (Style == bsSolid || index < 0 || index >= int(masks.size())) return nullptr;
  if (!made[std::size_t(index)]) {
    QImage cell(8, 8, QImage::Format_ARGB32);
    cell.fill(0);
    {
      QPainter p(&cell);
      p.fillRect(QRect(0, 0, 8, 8), MakeQBrush({0, Style}, QColor(0, 0, 0)));
    }
    TBrushMask& m = masks[std::size_t(index)];
    for (int y = 0; y < 8; ++y) {
      m[std::size_t(y)] = 0;
      const QRgb* row = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
      for (int x = 0; x < 8; ++x)
        if (qAlpha(row[x]) != 0) m[std::size_t(y)] |= std::uint8_t(1u << x);
    }
    made[std::size_t(index)] = true;
  }
  return &masks[std::size_t(index)];
}

bool IsHatch(TBrushStyle S) {
  return S == bsHorizontal || S == bsVertical || S == bsFDiagonal || S == bsBDiagonal || S == bsCross ||
         S == bsDiagCross;
}

bool Is32BitOpaqueFormat(const QImage& Image) {
  const QImage::Format f = Image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Whether the hatch sets no pixel within the bounds of the points (logical pixels, as
// the hatch cell lies): every pixel a polygon fills lies within its points' bounds, so it
// then fills nothing, and returns as a polygon without spans does, without scanning them.
// Small shapes often fall between the hatch lines.
bool HatchMissesBounds(const TBrushMask& Mask, const TCanvasPoint* Points, std::int32_t Count) {
  std::int64_t left = Points[0].X, right = left, top = Points[0].Y, bottom = top;
  for (std::int32_t i = 1; i < Count; ++i) {
    left = std::min<std::int64_t>(left, Points[i].X);
    right = std::max<std::int64_t>(right, Points[i].X);
    top = std::min<std::int64_t>(top, Points[i].Y);
    bottom = std::max<std::int64_t>(bottom, Points[i].Y);
  }
  if (right - left >= 7 || bottom - top >= 7) return false;  // every column or row of the cell
  unsigned rows = 0, columns = 0;
  for (std::int64_t y = top; y <= bottom; ++y) rows |= Mask[std::size_t(y & 7)];
  for (std::int64_t x = left; x <= right; ++x) columns |= 1u << (x & 7);
  return (rows & columns) == 0;
}

}  // namespace

bool TCanvas::FillPolygonDirect(const TCanvasPoint* Points, std::int32_t Count) {
  const TBrushStyle style = BrushValue.Style;
  if (PathOpen || FillMode != ALTERNATE || (style != bsSolid && !IsHatch(style))) return false;
  if (!CanMixPixels() || !Is32BitOpaqueFormat(*Target)) return false;
  if (Clipped && Clip.rectCount() > 1) return false;
  if (!Points || Count < 3) return true;
  const TBrushMask* mask = HatchMask(style);
  if (mask && HatchMissesBounds(*mask, Points, Count)) return true;
  const TRasterClip clip = RasterClip();
  if (clip.Box.isEmpty()) return true;
  thread_local TPolygonScan scan;
  thread_local std::vector<TCanvasPoint> shifted;
  thread_local std::vector<TPixelSpan> spans;
  const TCanvasPoint* device = Points;  // the points in device pixels
  if (WindowOrg.X != 0 || WindowOrg.Y != 0) {
    shifted.resize(std::size_t(Count));
    for (std::int32_t i = 0; i < Count; ++i) shifted[std::size_t(i)] = {Points[i].X - WindowOrg.X, Points[i].Y - WindowOrg.Y};
    device = shifted.data();
  }
  spans.clear();
  const TCanvasRect box{clip.Box.left(), clip.Box.top(), clip.Box.right() + 1, clip.Box.bottom() + 1};
  PolygonSpans(device, Count, box, scan, spans);
  if (spans.empty()) return true;
  const TImageRows& rows = PrepareDirect()->Rows;  // there is an image to mix into (above)
  const QRgb colour = CanvasColorToPixel(BrushValue.Color) | 0xFF000000u;
  uchar* bits = rows.Bits;
  const qsizetype stride = rows.Stride;
  for (const TPixelSpan& s : spans) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + s.Y * stride);
    if (!mask) {
      std::fill(row + s.X1, row + s.X2, colour);
      continue;
    }
    // The hatch cell stays put in logical coordinates, as the painter's brush does.
    const std::uint8_t bitsOfRow = (*mask)[std::size_t((s.Y + WindowOrg.Y) & 7)];
    for (std::int32_t x = s.X1; x < s.X2; ++x)
      if (bitsOfRow & (1u << ((x + WindowOrg.X) & 7))) row[x] = colour;
  }
  return true;
}
