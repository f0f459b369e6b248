// Clipping of the canvas: one region in device pixels, combined as the Windows clip
// calls combine it, and the region fills.
#include <QPolygon>

#include "platform/canvas.h"
#include "platform/canvas_state.h"

using namespace canvas_detail;

// The order matters for RGN_DIFF, which keeps what is in A but not in B. RGN_COPY takes the
// default branch and ignores A.
QRegion CombineRegions(const QRegion& A, const QRegion& B, std::int32_t Mode) {
  switch (Mode) {
    case RGN_AND: return A & B;
    case RGN_OR: return A | B;
    case RGN_XOR: return A ^ B;
    case RGN_DIFF: return A - B;
    default: return B;
  }
}

// Has to follow every change to Clip or Clipped, since the state derived from the old clip is
// marked stale only here.
void TCanvas::ClipChanged() {
  Applied->ClipValid = false;
  Applied->RasterClipValid = false;
  Applied->Direct.Valid = false;
}

// False means no clip is set and leaves Region untouched; a clip that is set but empty returns
// true.
bool TCanvas::GetClipRgn(QRegion& Region) const {
  if (!Clipped) return false;
  Region = Clip;
  return true;
}

void TCanvas::SelectClipRgn(const QRegion* Region) { ExtSelectClipRgn(Region, RGN_COPY); }

void TCanvas::ExtSelectClipRgn(const QRegion* Region, std::int32_t Mode) {
  if (Mode < RGN_AND || Mode > RGN_COPY) return;
  if (!Region) {
    // Only a copy accepts a null region, and it removes the clip altogether.
    if (Mode != RGN_COPY) return;
    Clipped = false;
    Clip = QRegion();
  } else {
    // Without a clip the whole canvas is the starting region, so that a first exclusion cuts its
    // box out of the full area.
    const QRegion base = Clipped ? Clip : QRegion(0, 0, Width(), Height());
    Clip = CombineRegions(base, *Region, Mode);
    Clipped = true;
  }
  ClipChanged();
}

void TCanvas::IntersectClipRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // Logical corners become device pixels by taking off WindowOrg, and X2 and Y2 are exclusive: X1
  // 10, X2 20 and an origin of 4 give pixels 6 to 15. An empty box leaves an empty clip, which
  // hides everything.
  const QRegion box(QRect(QPoint(X1 - WindowOrg.X, Y1 - WindowOrg.Y), QPoint(X2 - 1 - WindowOrg.X, Y2 - 1 - WindowOrg.Y)));
  ExtSelectClipRgn(&box, RGN_AND);
}

void TCanvas::ExcludeClipRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  const QRegion box(QRect(QPoint(X1 - WindowOrg.X, Y1 - WindowOrg.Y), QPoint(X2 - 1 - WindowOrg.X, Y2 - 1 - WindowOrg.Y)));
  ExtSelectClipRgn(&box, RGN_DIFF);
}

void TCanvas::OffsetClipRgn(std::int32_t DX, std::int32_t DY) {
  if (!Clipped) return;
  Clip.translate(DX, DY);
  ClipChanged();
}

void TCanvas::IntersectClipPolygon(const TCanvasPoint* Points, std::int32_t Count) {
  // No points leaves the clip as it was instead of emptying it.
  if (!Points || Count <= 0) return;
  QPolygon polygon(Count + 1);
  for (std::int32_t i = 0; i < Count; ++i) polygon[i] = QPoint(Points[i].X - WindowOrg.X, Points[i].Y - WindowOrg.Y);
  polygon[Count] = polygon[0];
  const QRegion region(polygon, FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  ExtSelectClipRgn(&region, RGN_AND);
}

void TCanvas::FillRgn(const QRegion& Region, const TCanvasBrush& Fill) {
  if (Fill.Style == bsClear || Region.isEmpty()) return;
  QPainter* p = Painter();
  if (!p) return;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The region is already in device pixels, so the painter's origin shift must not apply.
  // OriginValid is cleared afterwards because the painter no longer carries that shift.
  p->resetTransform();
  const QBrush brush = MakeQBrush(Fill, ToQColor(Fill.Color));
  for (const QRect& r : Region) p->fillRect(r, brush);
  Applied->OriginValid = false;
}

void TCanvas::InvertRgn(const QRegion& Region) {
  if (Region.isEmpty()) return;
  QPainter* p = Painter();
  if (!p) return;
  p->setCompositionMode(CanMixPixels() ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
  p->resetTransform();
  // The rectangles of a QRegion don't overlap, so each pixel is inverted once; an overlap would
  // flip it back.
  for (const QRect& r : Region) p->fillRect(r, QColor(255, 255, 255));
  Applied->OriginValid = false;
}
