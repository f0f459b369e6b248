// Shapes of the canvas: boxes, ellipses, arcs, pies, chords, polygons, Bezier curves
// and the brush fills, with the Windows box and arc conventions.
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/canvas_bezier.h"
#include "platform/canvas_state.h"

using namespace canvas_detail;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The box of a box call, put right way round: Left <= Right, Top <= Bottom.
TCanvasRect NormalBox(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// The box Qt outlines so that the outline covers Left .. Right - 1 and Top .. Bottom - 1;
// filled without an outline it covers one pixel less on the right and at the bottom.
QRect OutlineBox(const TCanvasRect& B) { return QRect(B.Left, B.Top, B.Width() - 1, B.Height() - 1); }

// Where Qt's outline of the ellipse in Box (device pixels, the box as Qt outlines it)
// may touch pixels of Area, row by row, when its pixels lie within Reach of the curve.
// The gauge of a point (1 on the ellipse, its semi-axes' scale elsewhere) grows by at
// most the point's movement over the smaller semi-axis, so the points within Reach
// lie between the ellipse scaled by 1 ± Reach / smaller semi-axis; a pixel counts
// where any point of its square does, and some pixels more.
void EllipseBand(const QRectF& Box, double Reach, const QRect& Area, std::vector<TPixelRun>& Band) {
  Band.clear();
  const double a = Box.width() / 2, b = Box.height() / 2, cx = Box.center().x(), cy = Box.center().y();
  const double least = std::min(a, b);
  const bool ring = least > Reach;  // else every pixel of the area
  const double out = ring ? 1 + Reach / least : 0, in = ring ? 1 - Reach / least : 0;
  const int left = Area.left(), right = Area.right();
  for (int y = Area.top(); y <= Area.bottom(); ++y) {
    if (!ring) {
      Band.push_back({y, left, right - left + 1});
      continue;
    }
    const double d0 = y - cy, d1 = y + 1 - cy;  // the row's pixels span y .. y + 1
    const double nearest = d0 <= 0 && d1 >= 0 ? 0 : std::min(std::fabs(d0), std::fabs(d1));
    const double farthest = std::max(std::fabs(d0), std::fabs(d1));
    const double outer = out * out - (nearest / b) * (nearest / b);
    if (outer < 0) continue;
    const double inner = in * in - (farthest / b) * (farthest / b);
    const double xo = a * std::sqrt(outer), xi = inner > 0 ? a * std::sqrt(inner) : 0;
    // The pixels meeting [from, to], cut to the area: first and last column, or an
    // empty run.
    const auto cols = [&](double From, double To) {
      const double lo = std::max<double>(left, std::floor(From) - 1), hi = std::min<double>(right, std::ceil(To) + 1);
      return std::pair<int, int>(int(lo), int(std::max(hi, lo - 1)));
    };
    const std::pair<int, int> l = cols(cx - xo, cx - xi), r = cols(cx + xi, cx + xo);
    if (l.second + 1 >= r.first) {  // the two sides meet: one run, no pixel twice
      const int from = std::min(l.first, r.first), to = std::max(l.second, r.second);
      if (from <= to) Band.push_back({y, from, to - from + 1});
      continue;
    }
    if (l.first <= l.second) Band.push_back({y, l.first, l.second - l.first + 1});
    if (r.first <= r.second) Band.push_back({y, r.first, r.second - r.first + 1});
  }
}

// What decides the pixels of an ellipse call (see TKeptOutline), with no pixels yet.
TKeptOutline OutlineKey(const TCanvasRect& Box, TCanvasPoint Origin, const TCanvasPen& Pen, QSize Size,
                        const QRegion* Clip) {
  return {Box, Origin, Pen.Width, Pen.Style, Pen.Geometric, Pen.EndCap, Pen.Join, Size, Clip != nullptr,
          Clip ? *Clip : QRegion(), {}, 0};
}

bool SameOutlineKey(const TKeptOutline& A, const TKeptOutline& B) {
  return A.Box.Left == B.Box.Left && A.Box.Top == B.Box.Top && A.Box.Right == B.Box.Right &&
         A.Box.Bottom == B.Box.Bottom && A.Origin.X == B.Origin.X && A.Origin.Y == B.Origin.Y &&
         A.Width == B.Width && A.Style == B.Style && A.Geometric == B.Geometric && A.EndCap == B.EndCap &&
         A.Join == B.Join && A.Size == B.Size && A.Clipped == B.Clipped && (!A.Clipped || A.Clip == B.Clip);
}

// The kept pixels of the call Key describes, marked used at Use; null when none are kept.
const std::vector<TPixelRun>* KeptRuns(std::vector<TKeptOutline>& Kept, const TKeptOutline& Key, std::uint64_t Use) {
  for (TKeptOutline& k : Kept)
    if (SameOutlineKey(k, Key)) {
      k.LastUse = Use;
      return &k.Runs;
    }
  return nullptr;
}

// Keeps One, used at Use, in place of the least recently used once the canvas keeps as
// many as a tangent-circle preview shows candidates and some more.
void Keep(std::vector<TKeptOutline>& Kept, TKeptOutline&& One, std::uint64_t Use) {
  constexpr std::size_t MostKept = 16;
  One.LastUse = Use;
  if (Kept.size() < MostKept) {
    Kept.push_back(std::move(One));
    return;
  }
  *std::min_element(Kept.begin(), Kept.end(), [](const TKeptOutline& A, const TKeptOutline& B) {
    return A.LastUse < B.LastUse;
  }) = std::move(One);
}

}  // namespace

// --- Arc geometry ---

TCanvas::TArcGeometry TCanvas::ArcGeometry(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                           std::int32_t X3, std::int32_t Y3, std::int32_t X4,
                                           std::int32_t Y4) const {
  const TCanvasRect b = NormalBox(X1, Y1, X2, Y2);
  TArcGeometry arc;
  arc.Box = QRectF(OutlineBox(b));
  const QPointF c = arc.Box.center();
  const double rx = std::max(arc.Box.width() / 2.0, 1e-9), ry = std::max(arc.Box.height() / 2.0, 1e-9);
  // Qt's arc angles are those of the unscaled circle, so the radial through a point
  // becomes the angle of that point on the circle before the ellipse's scaling.
  const auto angleOf = [&](std::int32_t X, std::int32_t Y) {
    return std::atan2(-(Y - c.y()) / ry, (X - c.x()) / rx) * 180.0 / kPi;
  };
  arc.Start = angleOf(X3, Y3);
  double sweep = angleOf(X4, Y4) - arc.Start;
  if (ArcDirection == AD_COUNTERCLOCKWISE) {
    while (sweep <= 0) sweep += 360.0;
    while (sweep > 360.0) sweep -= 360.0;
  } else {
    while (sweep >= 0) sweep -= 360.0;
    while (sweep < -360.0) sweep += 360.0;
  }
  arc.Sweep = sweep;
  arc.Empty = b.Width() < 2 || b.Height() < 2;
  return arc;
}

TCanvasPoint TCanvas::TArcGeometry::PointAt(double Degrees) const {
  const double t = Degrees * kPi / 180.0;
  const QPointF c = Box.center();
  return {std::int32_t(std::lround(c.x() + Box.width() / 2.0 * std::cos(t))),
          std::int32_t(std::lround(c.y() - Box.height() / 2.0 * std::sin(t)))};
}

// --- Drawing a shape ---

void TCanvas::RenderShape(const QRect& Bounds, bool Outline, bool Inside, const TShapeDraw& Draw) {
  if (PenValue.Mode == pmNop || (!Outline && !Inside)) return;
  const bool mix = !IsCopyLike(PenValue.Mode) && CanMixPixels();
  if (!mix || !Outline || !Inside) {
    QPainter* p = ModePainter();
    if (!p) return;
    p->setPen(Outline ? DrawPen() : QPen(Qt::NoPen));
    p->setBrush(Inside ? DrawBrush() : QBrush(Qt::NoBrush));
    Draw(*p);
    return;
  }
  // Outline and inside overlap: drawn in copy onto a scratch image first, so that the
  // mix touches every pixel of the shape once.
  const int margin = std::max(PenValue.Width, 1) + 2;
  const QRect device = Bounds.translated(-WindowOrg.X, -WindowOrg.Y).adjusted(-margin, -margin, margin, margin);
  const QRect area = device & RasterClip().Box;
  if (area.isEmpty()) return;
  QImage scratch(area.size(), QImage::Format_ARGB32);
  scratch.fill(0);
  {
    QPainter sp(&scratch);
    sp.setRenderHint(QPainter::Antialiasing, false);
    if (Clipped) sp.setClipRegion(Clip.translated(-area.topLeft()));
    sp.setTransform(QTransform::fromTranslate(-WindowOrg.X - area.left(), -WindowOrg.Y - area.top()));
    sp.setCompositionMode(QPainter::CompositionMode_Source);
    sp.setPen(DrawPen());
    sp.setBrush(DrawBrush());
    Draw(sp);
  }
  PrepareDirect();
  MixShape(*Target, scratch, area.topLeft(), PenValue.Mode);
}

bool TCanvas::HasOutline() const { return PenValue.Style != psClear; }
bool TCanvas::HasInside() const { return BrushValue.Style != bsClear; }

// --- Boxes ---

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  const TCanvasRect b = NormalBox(X1, Y1, X2, Y2);
  if (b.Width() == 0 || b.Height() == 0) return;
  if (PathOpen) {
    RecordRectangle(b);
    return;
  }
  const QRect bounds(b.Left, b.Top, b.Width(), b.Height());
  if (!HasOutline()) {
    RenderShape(bounds, false, HasInside(), [&](QPainter& p) { p.drawRect(OutlineBox(b)); });
    return;
  }
  QRect outline = OutlineBox(b);
  if (PenValue.Style == psInsideFrame && PenValue.Width > 1) {
    const int in = PenValue.Width / 2;
    outline.adjust(in, in, -in, -in);
  }
  if (IsThinPen(PenValue) && HasInside() && !IsCopyLike(PenValue.Mode)) {
    // The inside stops short of the outline, so no pixel is mixed twice.
    if (b.Width() > 2 && b.Height() > 2)
      RenderShape(bounds, false, true, [&](QPainter& p) { p.drawRect(QRect(b.Left + 1, b.Top + 1, b.Width() - 2, b.Height() - 2)); });
    RenderShape(bounds, true, false, [&](QPainter& p) { p.drawRect(outline); });
    return;
  }
  RenderShape(bounds, true, HasInside(), [&](QPainter& p) { p.drawRect(outline); });
}

void TCanvas::RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t CornerW,
                        std::int32_t CornerH) {
  const TCanvasRect b = NormalBox(X1, Y1, X2, Y2);
  if (b.Width() == 0 || b.Height() == 0) return;
  QPainterPath path;
  const QRectF box(OutlineBox(b));
  path.addRoundedRect(box, std::abs(CornerW) / 2.0, std::abs(CornerH) / 2.0);
  if (PathOpen) {
    RecordClosedFigures(path);
    return;
  }
  RenderShape(QRect(b.Left, b.Top, b.Width(), b.Height()), HasOutline(), HasInside(), [&](QPainter& p) { p.drawPath(path); });
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  const TCanvasRect b = NormalBox(X1, Y1, X2, Y2);
  if (b.Width() == 0 || b.Height() == 0) return;
  if (PathOpen) {
    QPainterPath path;
    path.addEllipse(QRectF(OutlineBox(b)));
    RecordClosedFigures(path);
    return;
  }
  const QRect bounds(b.Left, b.Top, b.Width(), b.Height());
  const auto draw = [&](QPainter& p) { p.drawEllipse(OutlineBox(b)); };
  if (!HasOutline() || HasInside() || PenValue.Width <= 1 || (PenValue.Mode != pmXor && PenValue.Mode != pmNotXor)) {
    RenderShape(bounds, HasOutline(), HasInside(), draw);
    return;
  }
  // A wide outline in an XOR mode toggles the same pixels whatever the picture holds:
  // once Qt has drawn it, the pixels it changed are kept and toggled again by the next
  // equal call (a preview hides what it showed, and shows its few shapes again and
  // again). Qt XORs the colour's 24 colour bits and leaves the fourth byte alone.
  const QRgb pen = CanvasColorToPixel(PenValue.Color);
  const QRgb mask = (PenValue.Mode == pmXor ? pen : ~pen) & 0x00FFFFFFu;
  const bool toggles = mask != 0 && Target && Target->format() == QImage::Format_RGB32;
  const TDirectTarget* direct = toggles ? PrepareDirect() : nullptr;
  if (!direct) {
    RenderShape(bounds, true, false, draw);
    return;
  }
  TPainterState& a = *Applied;
  TKeptOutline kept = OutlineKey(b, WindowOrg, PenValue, QSize(Width(), Height()), Clipped ? &Clip : nullptr);
  if (const std::vector<TPixelRun>* runs = KeptRuns(a.Outlines, kept, ++a.OutlineUses)) {
    ToggleRuns(direct->Rows, *runs, mask);
    return;
  }
  // Where Qt may draw: within the pen's width of the curve, with room for its rounding
  // and for the bulge of the curves Qt draws the ellipse with (below a thousandth of
  // the larger semi-axis), on the image and in the clip. Those pixels are kept to see
  // which of them Qt's drawing changes.
  const QRectF outline = QRectF(OutlineBox(b)).translated(-WindowOrg.X, -WindowOrg.Y);
  const double reach = PenValue.Width + 4 + std::max(outline.width(), outline.height()) / 2000;
  const int margin = int(std::ceil(reach)) + 1;
  const QRect area =
      bounds.translated(-WindowOrg.X, -WindowOrg.Y).adjusted(-margin, -margin, margin, margin) & direct->Clip.Box;
  if (!area.isEmpty()) {
    EllipseBand(outline, reach, area, a.Band);
    CopyRuns(direct->Rows, a.Band, a.BandPixels);
  }
  RenderShape(bounds, true, false, draw);
  if (!area.isEmpty()) {
    // Drawing may have opened the painter afresh, which describes the image anew.
    direct = PrepareDirect();
    if (!direct) return;
    CollectChangedRuns(direct->Rows, a.Band, a.BandPixels, kept.Runs);
  }
  Keep(a.Outlines, std::move(kept), a.OutlineUses);
}

// --- Arcs ---

void TCanvas::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                  std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  const TArcGeometry arc = ArcGeometry(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  QPainterPath path;
  path.arcMoveTo(arc.Box, arc.Start);
  path.arcTo(arc.Box, arc.Start, arc.Sweep);
  if (PathOpen) {
    FigureStart = -1;
    RecordOpenFigure(path, false);
    return;
  }
  if (arc.Empty || !HasOutline()) return;
  RenderShape(arc.Box.toAlignedRect(), true, false, [&](QPainter& p) { p.strokePath(path, p.pen()); });
}

void TCanvas::ArcTo(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  const TArcGeometry arc = ArcGeometry(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  const TCanvasPoint start = arc.PointAt(arc.Start);
  const TCanvasPoint end = arc.PointAt(arc.Start + arc.Sweep);
  if (PathOpen) {
    RecordPoint(Position.X, Position.Y, PT_MOVETO);
    QPainterPath path;
    path.moveTo(Position.X, Position.Y);
    path.arcTo(arc.Box, arc.Start, arc.Sweep);
    RecordOpenFigure(path, true);
    Position = end;
    return;
  }
  LineTo(start.X, start.Y);
  Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Position = end;
}

void TCanvas::Pie(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                  std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  ClosedArc(ArcGeometry(X1, Y1, X2, Y2, X3, Y3, X4, Y4), true);
}

void TCanvas::Chord(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  ClosedArc(ArcGeometry(X1, Y1, X2, Y2, X3, Y3, X4, Y4), false);
}

// A pie (the arc closed through the centre) or a chord (closed straight across).
void TCanvas::ClosedArc(const TArcGeometry& Arc, bool ThroughCentre) {
  QPainterPath path;
  if (ThroughCentre)
    path.moveTo(Arc.Box.center());
  else
    path.arcMoveTo(Arc.Box, Arc.Start);
  path.arcTo(Arc.Box, Arc.Start, Arc.Sweep);
  path.closeSubpath();
  if (PathOpen) {
    RecordClosedFigures(path);
    return;
  }
  if (Arc.Empty) return;
  RenderShape(Arc.Box.toAlignedRect(), HasOutline(), HasInside(), [&](QPainter& p) { p.drawPath(path); });
}

// --- Polygons and curves ---

void TCanvas::Polygon(const TCanvasPoint* Points, std::int32_t Count) {
  if (!Points || Count < 2) return;
  const std::int32_t counts[1] = {Count};
  PolyPolygon(Points, counts, 1);
}

void TCanvas::PolyPolygon(const TCanvasPoint* Points, const std::int32_t* Counts, std::int32_t Polygons) {
  if (!Points || !Counts || Polygons < 1) return;
  QPainterPath path;
  path.setFillRule(FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const TCanvasPoint* p = Points;
  for (std::int32_t k = 0; k < Polygons; ++k) {
    if (Counts[k] < 0) return;
    if (Counts[k] >= 2) {
      QPolygon polygon(Counts[k]);
      for (std::int32_t i = 0; i < Counts[k]; ++i) polygon.setPoint(i, p[i].X, p[i].Y);
      path.addPolygon(polygon);
      path.closeSubpath();
    }
    p += Counts[k];
  }
  if (path.isEmpty()) return;
  if (PathOpen) {
    RecordClosedFigures(path);
    return;
  }
  RenderShape(path.boundingRect().toAlignedRect(), HasOutline(), HasInside(), [&](QPainter& painter) { painter.drawPath(path); });
}

bool TCanvas::PolyBezier(const TCanvasPoint* Points, std::int32_t Count) {
  if (!Points || Count < 1 || (Count - 1) % 3 != 0) return false;
  if (PathOpen) {
    // Pieces that join the open figure's end (an arc added piece by piece) go on with
    // it; any other start begins a figure of its own.
    const bool joins = FigureStart >= 0 && !PathPoints.empty() && PathPoints.back().X == Points[0].X &&
                       PathPoints.back().Y == Points[0].Y;
    if (!joins) FigureStart = -1;
    RecordPoint(Points[0].X, Points[0].Y, PT_MOVETO);
    for (std::int32_t i = 1; i < Count; ++i) RecordPoint(Points[i].X, Points[i].Y, PT_BEZIERTO);
    return true;
  }
  if (!HasOutline() || Count < 2) return true;
  // A one-pixel solid pen in a copy-like mode is stepped straight into the image, to the
  // pixels Qt's stroke below would set.
  if (IsThinPen(PenValue) && PenValue.Style == psSolid && IsCopyLike(PenValue.Mode))
    if (const TDirectTarget* direct = PrepareDirect()) {
      TRasterTarget target(direct->Rows);
      if (RasterBezier(target, direct->Clip, Points, Count, WindowOrg, RasterPen())) return true;
    }
  // One path a thread, emptied for each call: an arc strokes a handful of pieces, each
  // a call, and a new path each time cost an allocation and its release.
  thread_local QPainterPath path;
  path.clear();
  path.moveTo(Points[0].X, Points[0].Y);
  for (std::int32_t i = 1; i + 2 < Count; i += 3)
    path.cubicTo(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X, Points[i + 2].Y);
  // An outline alone never takes the bounds (they size the scratch image of a mixed
  // outline and inside): none are measured.
  RenderShape(QRect(), true, false, [&](QPainter& p) { p.strokePath(path, p.pen()); });
  return true;
}

bool TCanvas::PolyBezierTo(const TCanvasPoint* Points, std::int32_t Count) {
  if (!Points || Count < 3 || Count % 3 != 0) return false;
  std::vector<TCanvasPoint> all;
  all.reserve(std::size_t(Count) + 1);
  all.push_back(Position);
  all.insert(all.end(), Points, Points + Count);
  Position = Points[Count - 1];
  if (PathOpen) {
    RecordPoint(all[0].X, all[0].Y, PT_MOVETO);
    for (std::int32_t i = 0; i < Count; ++i) RecordPoint(Points[i].X, Points[i].Y, PT_BEZIERTO);
    return true;
  }
  const TCanvasPoint keep = Position;
  PolyBezier(all.data(), std::int32_t(all.size()));
  Position = keep;
  return true;
}

// --- Brush fills ---

void TCanvas::FillRect(const TCanvasRect& Rect) {
  if (BrushValue.Style == bsClear || Rect.Width() <= 0 || Rect.Height() <= 0) return;
  QPainter* p = Painter();
  if (!p) return;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), MakeQBrush(BrushValue, ToQColor(BrushValue.Color)));
}

void TCanvas::FillRect(const TCanvasRect& Rect, std::int32_t Colour, bool Xor) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
  QPainter* p = Painter();
  if (!p) return;
  p->setCompositionMode(Xor && CanMixPixels() ? QPainter::RasterOp_SourceXorDestination
                                              : QPainter::CompositionMode_SourceOver);
  p->fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), ToQColor(Colour));
}

void TCanvas::FrameRect(const TCanvasRect& R) {
  if (BrushValue.Style == bsClear || R.Width() <= 0 || R.Height() <= 0) return;
  FillRect({R.Left, R.Top, R.Right, R.Top + 1});
  FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  FillRect({R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1});
  FillRect({R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1});
}

void TCanvas::InvertRect(const TCanvasRect& Rect) { FillRect(Rect, 0xFFFFFF, true); }
