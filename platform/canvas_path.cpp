// The canvas's path: figures recorded between BeginPath and EndPath as the Windows path
// keeps them (points with move, line and Bezier kinds and the close flag, in logical
// coordinates), and what can be done with a finished path.
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "platform/canvas.h"
#include "platform/canvas_state.h"

using namespace canvas_detail;

namespace {

std::int32_t Round(qreal V) { return std::int32_t(std::lround(V)); }

// The figures of a recorded path as a painter path; a closed figure is closed.
QPainterPath ToPainterPath(const std::vector<TCanvasPathPoint>& Points, std::int32_t FillMode) {
  QPainterPath path;
  path.setFillRule(FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TCanvasPathPoint& p = Points[i];
    const std::uint8_t kind = p.Type & ~PT_CLOSEFIGURE;
    std::uint8_t type = p.Type;
    if (kind == PT_MOVETO) {
      path.moveTo(p.X, p.Y);
    } else if (kind == PT_BEZIERTO && i + 2 < Points.size()) {
      path.cubicTo(p.X, p.Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X, Points[i + 2].Y);
      type = Points[i + 2].Type;
      i += 2;
    } else {
      path.lineTo(p.X, p.Y);
    }
    if (type & PT_CLOSEFIGURE) path.closeSubpath();
  }
  return path;
}

}  // namespace

void TCanvas::BeginPath() {
  PathPoints.clear();
  PathOpen = true;
  PathDone = false;
  FigureStart = -1;
}

void TCanvas::EndPath() {
  if (!PathOpen) return;
  PathOpen = false;
  PathDone = true;
  FigureStart = -1;
}

void TCanvas::AbortPath() {
  PathPoints.clear();
  PathOpen = PathDone = false;
  FigureStart = -1;
}

void TCanvas::RecordPoint(std::int32_t X, std::int32_t Y, std::uint8_t Type) {
  if (!PathOpen) return;
  if (Type == PT_MOVETO) {
    // A figure starts where the first line after a move begins; an open figure goes on.
    if (FigureStart >= 0) return;
    FigureStart = std::int32_t(PathPoints.size());
  }
  PathPoints.push_back({X, Y, Type});
}

void TCanvas::CloseFigure() {
  if (!PathOpen || FigureStart < 0 || PathPoints.empty()) return;
  PathPoints.back().Type |= PT_CLOSEFIGURE;
  const TCanvasPathPoint& first = PathPoints[std::size_t(FigureStart)];
  Position = {first.X, first.Y};
  FigureStart = -1;
}

void TCanvas::RecordRectangle(const TCanvasRect& B) {
  // The Windows path keeps the box's corner pixels, starting at the top right and
  // running in the arc direction.
  const std::int32_t r = B.Right - 1, b = B.Bottom - 1;
  TCanvasPathPoint corners[4] = {{r, B.Top, PT_MOVETO}, {B.Left, B.Top, PT_LINETO}, {B.Left, b, PT_LINETO}, {r, b, PT_LINETO}};
  if (ArcDirection == AD_CLOCKWISE) {
    std::swap(corners[1].X, corners[3].X);
    std::swap(corners[1].Y, corners[3].Y);
  }
  corners[3].Type |= PT_CLOSEFIGURE;
  PathPoints.insert(PathPoints.end(), corners, corners + 4);
  FigureStart = -1;
}

void TCanvas::RecordPainterPath(const QPainterPath& Path, bool Closed, bool Continue) {
  int figure = -1;  // index in PathPoints of the open subpath's move point
  const auto closeFigure = [&]() {
    if (!Closed || figure < 0 || std::size_t(figure) + 1 >= PathPoints.size()) return;
    // Qt closes a subpath with a line back to its start; the Windows path keeps the
    // close flag on the last point instead.
    const TCanvasPathPoint first = PathPoints[std::size_t(figure)];
    TCanvasPathPoint& last = PathPoints.back();
    if ((last.Type & ~PT_CLOSEFIGURE) == PT_LINETO && last.X == first.X && last.Y == first.Y &&
        PathPoints.size() > std::size_t(figure) + 2)
      PathPoints.pop_back();
    PathPoints.back().Type |= PT_CLOSEFIGURE;
  };
  for (int i = 0; i < Path.elementCount(); ++i) {
    const QPainterPath::Element e = Path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        if (i == 0 && Continue) break;
        closeFigure();
        figure = int(PathPoints.size());
        PathPoints.push_back({Round(e.x), Round(e.y), PT_MOVETO});
        break;
      case QPainterPath::LineToElement: PathPoints.push_back({Round(e.x), Round(e.y), PT_LINETO}); break;
      default: PathPoints.push_back({Round(e.x), Round(e.y), PT_BEZIERTO}); break;
    }
  }
  closeFigure();
  if (Closed)
    FigureStart = -1;
  else if (!Continue && figure >= 0)
    FigureStart = figure;
}

void TCanvas::RecordClosedFigures(const QPainterPath& Path) {
  if (PathOpen) RecordPainterPath(Path, true, false);
}

void TCanvas::RecordOpenFigure(const QPainterPath& Path, bool Continue) {
  if (PathOpen) RecordPainterPath(Path, false, Continue);
}

void TCanvas::FlattenPath() {
  if (!PathDone) return;
  std::vector<TCanvasPathPoint> flat;
  std::size_t i = 0;
  while (i < PathPoints.size()) {
    // One figure: from its move point up to the next move point.
    std::size_t end = i + 1;
    while (end < PathPoints.size() && (PathPoints[end].Type & ~PT_CLOSEFIGURE) != PT_MOVETO) ++end;
    const std::vector<TCanvasPathPoint> figure(PathPoints.begin() + std::ptrdiff_t(i), PathPoints.begin() + std::ptrdiff_t(end));
    const bool closed = figure.back().Type & PT_CLOSEFIGURE;
    std::vector<TCanvasPathPoint> open = figure;
    open.back().Type &= ~PT_CLOSEFIGURE;
    const QList<QPolygonF> polygons = ToPainterPath(open, FillMode).toSubpathPolygons();
    const std::size_t first = flat.size();
    for (const QPolygonF& polygon : polygons)
      for (const QPointF& q : polygon) {
        const TCanvasPathPoint p{Round(q.x()), Round(q.y()), flat.size() == first ? PT_MOVETO : PT_LINETO};
        if (flat.size() > first && flat.back().X == p.X && flat.back().Y == p.Y) continue;
        flat.push_back(p);
      }
    if (closed && flat.size() > first) flat.back().Type |= PT_CLOSEFIGURE;
    i = end;
  }
  PathPoints = std::move(flat);
}

bool TCanvas::TakePath(QPainterPath& Path) {
  if (!PathDone) return false;
  Path = ToPainterPath(PathPoints, FillMode);
  PathPoints.clear();
  PathDone = false;
  return true;
}

bool TCanvas::StrokePath() {
  QPainterPath path;
  if (!TakePath(path)) return false;
  if (HasOutline())
    RenderShape(path.boundingRect().toAlignedRect(), true, false, [&](QPainter& p) { p.strokePath(path, p.pen()); });
  return true;
}

bool TCanvas::FillPath() {
  QPainterPath path;
  if (!TakePath(path)) return false;
  if (HasInside()) RenderShape(path.boundingRect().toAlignedRect(), false, true, [&](QPainter& p) { p.drawPath(path); });
  return true;
}

bool TCanvas::StrokeAndFillPath() {
  QPainterPath path;
  if (!TakePath(path)) return false;
  RenderShape(path.boundingRect().toAlignedRect(), HasOutline(), HasInside(), [&](QPainter& p) { p.drawPath(path); });
  return true;
}

QRegion TCanvas::PathToRegion() {
  QPainterPath path;
  if (!TakePath(path)) return QRegion();
  path.translate(-WindowOrg.X, -WindowOrg.Y);
  return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}

bool TCanvas::SelectClipPath(std::int32_t Mode) {
  if (!PathDone) return false;
  const QRegion region = PathToRegion();
  ExtSelectClipRgn(&region, Mode);
  return true;
}
