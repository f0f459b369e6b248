// Lines of the canvas: the current position, LineTo and the polylines. One-pixel pens
// are stepped by the canvas's own rasteriser, which keeps the Windows rule that a line
// leaves out its end pixel; wider pens are stroked by Qt.
#include <QPolygon>

#include "platform/canvas.h"
#include "platform/canvas_state.h"

using namespace canvas_detail;

QPainter* TCanvas::ModePainter() {
  if (PenValue.Mode == pmNop) return nullptr;
  QPainter* p = Painter();
  if (!p) return nullptr;
  const bool mix = !IsCopyLike(PenValue.Mode) && CanMixPixels();
  p->setCompositionMode(mix ? CompositionFor(PenValue.Mode) : QPainter::CompositionMode_SourceOver);
  return p;
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) {
  Position = {X, Y};
  if (PathOpen) FigureStart = -1;  // the next line starts a new figure here
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  const TCanvasPoint line[2] = {Position, {X, Y}};
  Position = {X, Y};
  if (PathOpen) {
    RecordPoint(line[0].X, line[0].Y, PT_MOVETO);
    RecordPoint(X, Y, PT_LINETO);
    return;
  }
  StrokePolyline(line, 2);
}

void TCanvas::Polyline(const TCanvasPoint* Points, std::int32_t Count) {
  if (!Points || Count < 2) return;
  if (PathOpen) {
    FigureStart = -1;
    RecordPoint(Points[0].X, Points[0].Y, PT_MOVETO);
    for (std::int32_t i = 1; i < Count; ++i) RecordPoint(Points[i].X, Points[i].Y, PT_LINETO);
    return;
  }
  StrokePolyline(Points, Count);
}

void TCanvas::PolylineTo(const TCanvasPoint* Points, std::int32_t Count) {
  if (!Points || Count < 1) return;
  std::vector<TCanvasPoint> line;
  line.reserve(std::size_t(Count) + 1);
  line.push_back(Position);
  line.insert(line.end(), Points, Points + Count);
  Position = Points[Count - 1];
  if (PathOpen) {
    RecordPoint(line[0].X, line[0].Y, PT_MOVETO);
    for (std::size_t i = 1; i < line.size(); ++i) RecordPoint(line[i].X, line[i].Y, PT_LINETO);
    return;
  }
  StrokePolyline(line.data(), std::int32_t(line.size()));
}

const TRasterPen& TCanvas::RasterPen() const {
  TPainterState& a = *Applied;
  TRasterPen& pen = a.RasterPen;
  if (!a.RasterPenValid) {  // SetPen drops it
    if (a.RasterPenColour != PenValue.Color) {
      a.RasterPenColour = PenValue.Color;
      a.RasterPenPixel = CanvasColorToPixel(PenValue.Color);
    }
    pen.Colour = a.RasterPenPixel;
    pen.Mode = PenValue.Mode;
    pen.Dashes = PenValue.Style == psSolid ? nullptr : DashPattern(PenValue.Style);  // most pens are solid
    a.RasterPenValid = true;
  }
  // The background is taken afresh: the brush sets it as well as SetBkMode and SetBkColor.
  if (a.RasterGapColour != BkColor) {
    a.RasterGapColour = BkColor;
    a.RasterGapPixel = CanvasColorToPixel(BkColor);
  }
  pen.OpaqueGaps = BkMode == OPAQUE;
  pen.Gap = a.RasterGapPixel;
  return pen;
}

void TCanvas::StrokePolyline(const TCanvasPoint* Points, std::int32_t Count) {
  if (PenValue.Style == psClear || PenValue.Mode == pmNop || Count < 2) return;
  if (const TDirectTarget* direct = IsThinPen(PenValue) ? PrepareDirect() : nullptr) {
    if (direct->Clip.Box.isEmpty()) return;
    TRasterTarget target(direct->Rows);
    RasterPolyline(target, direct->Clip, Points, Count, WindowOrg, RasterPen());
    return;
  }
  QPainter* p = ModePainter();
  if (!p) return;
  p->setPen(DrawPen());
  if (Count == 2) {
    p->drawLine(QPoint(Points[0].X, Points[0].Y), QPoint(Points[1].X, Points[1].Y));
    return;
  }
  QPolygon polygon(Count);
  for (std::int32_t i = 0; i < Count; ++i) polygon.setPoint(i, Points[i].X, Points[i].Y);
  p->drawPolyline(polygon);
}
