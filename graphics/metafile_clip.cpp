// Clipping of a metafile's playback: the picture's own clip region, combined by its
// records, inside the meta region, which is inside the frame. The canvas is clipped to
// the two together, so that no record can draw beyond the frame.
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "graphics/metafile_dc.h"

namespace {

// Damaged numbers may map anywhere: held to a range the region arithmetic takes.
int Hold(double V) { return int(std::lround(std::clamp(std::isfinite(V) ? V : 0.0, -1e8, 1e8))); }

// The device box between two mapped corners, the second one just outside it.
QRect DeviceBox(const QPointF& A, const QPointF& B, const TCanvasPoint& Org) {
  const int l = Hold(std::min(A.x(), B.x())) - Org.X, t = Hold(std::min(A.y(), B.y())) - Org.Y;
  const int r = Hold(std::max(A.x(), B.x())) - Org.X, b = Hold(std::max(A.y(), B.y())) - Org.Y;
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// The union of many regions, joined pairwise level by level: n rectangles cost about
// n log n steps instead of the n squared of adding them one at a time.
QRegion UnionOf(std::vector<QRegion> Parts) {
  if (Parts.empty()) return QRegion();
  while (Parts.size() > 1) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Parts.size(); i += 2)
      Parts[kept++] = i + 1 < Parts.size() ? Parts[i] | Parts[i + 1] : Parts[i];
    Parts.resize(kept);
  }
  return Parts.front();
}

// A filled outline as device pixels, cut to Limit first: the region is built scan line
// by scan line, so an outline of a hundred million rows must not reach it whole.
QRegion OutlineRegion(QPainterPath Path, const QRect& Limit) {
  if (!Limit.contains(Path.boundingRect().toAlignedRect())) {
    QPainterPath box;
    box.addRect(Limit);
    Path = Path.intersected(box);
  }
  return QRegion(Path.toFillPolygon().toPolygon(), Path.fillRule());
}

}  // namespace

bool ExclusiveRect(std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B, QRect& Out) {
  static constexpr std::int64_t kHold = 100000000;
  if (R <= L || B <= T) return false;
  auto hold = [](std::int64_t V) { return int(std::clamp(V, -kHold, kHold)); };
  if (hold(R) <= hold(L) || hold(B) <= hold(T)) return false;
  Out = QRect(QPoint(hold(L), hold(T)), QPoint(hold(R) - 1, hold(B) - 1));
  return true;
}

QRegion TMetafileDC::LogicalBox(double L, double T, double R, double B) const {
  const QTransform map = LogicalToCanvas();
  const TCanvasPoint org = Target.GetWindowOrg();
  if (map.m12() == 0 && map.m21() == 0) return QRegion(DeviceBox(map.map(QPointF(L, T)), map.map(QPointF(R, B)), org));
  // A turned box: its four corners as an outline.
  QPainterPath path;
  path.addPolygon(map.map(QPolygonF(QRectF(QPointF(L, T), QPointF(R, B)))));
  path.translate(-org.X, -org.Y);
  return OutlineRegion(path, LimitBox());
}

QRect TMetafileDC::LimitBox() const {
  // A little beyond the frame and the device: nothing else can show.
  QRect box = FrameRegion.boundingRect();
  if (Target.Width() > 0 && Target.Height() > 0) box &= QRect(0, 0, Target.Width(), Target.Height());
  return box.adjusted(-2, -2, 2, 2);
}

QRegion TMetafileDC::MapRegion(const std::vector<QRect>& Rects, const QTransform& Map) const {
  const TCanvasPoint org = Target.GetWindowOrg();
  const bool upright = Map.m12() == 0 && Map.m21() == 0;
  std::vector<QRegion> parts;
  parts.reserve(Rects.size());
  for (const QRect& r : Rects) {
    // Right and bottom of the rectangle lie just outside it.
    const QRectF box(QPointF(r.left(), r.top()), QPointF(double(r.right()) + 1, double(r.bottom()) + 1));
    if (upright) {
      parts.emplace_back(DeviceBox(Map.map(box.topLeft()), Map.map(box.bottomRight()), org));
    } else {
      QPainterPath path;
      path.addPolygon(Map.map(QPolygonF(box)));
      path.translate(-org.X, -org.Y);
      parts.push_back(OutlineRegion(path, LimitBox()));
    }
  }
  return UnionOf(std::move(parts));
}

QRegion TMetafileDC::FromLogical(const std::vector<QRect>& Logical) const {
  return MapRegion(Logical, LogicalToCanvas());
}

QRegion TMetafileDC::FromReference(const std::vector<QRect>& Reference) const {
  return MapRegion(Reference, ReferenceToCanvas());
}

QRegion TMetafileDC::PathRegion() {
  const std::vector<TCanvasPathPoint>& points = Target.GetPath();
  QPainterPath path;
  path.setFillRule(Target.GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const TCanvasPoint org = Target.GetWindowOrg();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF p(double(points[i].X) - org.X, double(points[i].Y) - org.Y);
    const std::uint8_t kind = points[i].Type & ~PT_CLOSEFIGURE;
    if (kind == PT_BEZIERTO && i + 2 < points.size()) {
      const QPointF q(double(points[i + 1].X) - org.X, double(points[i + 1].Y) - org.Y);
      const QPointF e(double(points[i + 2].X) - org.X, double(points[i + 2].Y) - org.Y);
      path.cubicTo(p, q, e);
      i += 2;
    } else if (kind == PT_MOVETO) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
    if (points[i].Type & PT_CLOSEFIGURE) path.closeSubpath();
  }
  Target.AbortPath();  // the path is used up
  return OutlineRegion(path, LimitBox());
}

void TMetafileDC::ApplyClip() {
  const QRegion effective = HasClip ? Clip & MetaRegion : MetaRegion;
  Target.SelectClipRgn(&effective);
}

void TMetafileDC::CombineClip(const QRegion& Region, std::int32_t Mode) {
  if (Mode < RGN_AND || Mode > RGN_COPY) return;
  // Without a clip of its own the picture may draw on the whole meta region.
  Clip = CombineRegions(HasClip ? Clip : MetaRegion, Region, Mode);
  HasClip = true;
  ApplyClip();
}

void TMetafileDC::IntersectClip(double L, double T, double R, double B) {
  CombineClip(LogicalBox(L, T, R, B), RGN_AND);
}

void TMetafileDC::ExcludeClip(double L, double T, double R, double B) {
  CombineClip(LogicalBox(L, T, R, B), RGN_DIFF);
}

bool TMetafileDC::ClipToPath(std::int32_t Mode) {
  if (Target.GetPath().empty() || Mode < RGN_AND || Mode > RGN_COPY) return false;
  CombineClip(PathRegion(), Mode);
  return true;
}

void TMetafileDC::OffsetClip(double DX, double DY) {
  if (!HasClip) return;
  const QPointF d = LogicalToCanvas().map(QPointF(DX, DY)) - LogicalToCanvas().map(QPointF(0, 0));
  // Moved far away the region only has to come back as far: what lies beyond the
  // frame by more than a few frame sizes is let go, which keeps the numbers small.
  const QRect frame = FrameRegion.boundingRect();
  const int reach = std::min(4 * std::max({frame.width(), frame.height(), 1 << 16}), 1 << 26);
  Clip.translate(std::clamp(Hold(d.x()), -reach, reach), std::clamp(Hold(d.y()), -reach, reach));
  Clip &= QRegion(frame.adjusted(-reach, -reach, reach, reach));
  ApplyClip();
}

void TMetafileDC::SetMetaRegion() {
  MetaRegion = HasClip ? Clip & MetaRegion : MetaRegion;
  HasClip = false;
  Clip = QRegion();
  ApplyClip();
}

void TMetafileDC::SelectClipRegion(std::uint32_t Index) {
  if (Index < Objects.size() && Objects[Index].Kind == TMetaObject::Region)
    CombineClip(FromLogical(Objects[Index].RegionRects), RGN_COPY);
  else
    ResetClip();
}

void TMetafileDC::ResetClip() {
  HasClip = false;
  Clip = QRegion();
  ApplyClip();
}
