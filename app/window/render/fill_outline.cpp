/*
 * Turns a closed world outline into a filled shape on the canvas. The corners are tested against
 * the enlarged view, and only an outline that leaves it is cut, one rectangle side after another.
 * What remains is converted to pixels in a buffer shared through the context, then offered to the
 * direct fill first; if that declines, the outline becomes a clip and its bounds are painted.
 */
#include "app/window/render/fill_outline.h"

#include <algorithm>

#include "app/window/render/pixel_mapper.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

// One edge of the clip rectangle: Side 0 left, 1 right, 2 bottom, 3 top.
bool Inside(const TPoint2D& P, int Side, double V) {
  // A point exactly on the limit counts as inside, so an edge that ends there adds no second,
  // identical crossing.
  switch (Side) {
    case 0: return P.X >= V;
    case 1: return P.X <= V;
    case 2: return P.Y >= V;
    default: return P.Y <= V;
  }
}

TPoint2D Cross(const TPoint2D& A, const TPoint2D& B, int Side, double V) {
  TPoint2D p;
  if (Side < 2) {
    // Called only when one end is inside and the other is not, so the divisor is never zero. From
    // X 0 to 10 with V 4, t is 0.4.
    const double t = (V - A.X) / (B.X - A.X);
    p.X = V;
    p.Y = A.Y + t * (B.Y - A.Y);
  } else {
    const double t = (V - A.Y) / (B.Y - A.Y);
    p.X = A.X + t * (B.X - A.X);
    p.Y = V;
  }
  return p;
}

}  // namespace

TAry_Point2D ClipPolygonToRect(const TAry_Point2D& Points, double MinX, double MinY, double MaxX, double MaxY) {
  TAry_Point2D out = Points;
  const double limits[4] = {MinX, MaxX, MinY, MaxY};
  for (int side = 0; side < 4 && !out.empty(); ++side) {
    TAry_Point2D in;
    in.swap(out);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const TPoint2D& cur = in[i];
      // For i = 0 this wraps to the last point, which supplies the closing edge.
      const TPoint2D& prev = in[(i + in.size() - 1) % in.size()];
      const bool ci = Inside(cur, side, limits[side]), pi = Inside(prev, side, limits[side]);
      if (ci) {
        if (!pi) out.push_back(Cross(prev, cur, side, limits[side]));
        out.push_back(cur);
      } else if (pi) {
        out.push_back(Cross(prev, cur, side, limits[side]));
      }
    }
  }
  return out;
}

void FillWorldPolygon(TDrawContext& C, const TAry_Point2D& Points) {
  FillWorldPolygon(C, Points.data(), Points.size());
}

TGrownView::TGrownView(const TDrawContext& C) {
  // A view from 0 to 100 grows to -50 to 150.
  const double w = C.ViewMaxX() - C.ViewMinX(), h = C.ViewMaxY() - C.ViewMinY();
  MinX = C.ViewMinX() - w / 2;
  MinY = C.ViewMinY() - h / 2;
  MaxX = C.ViewMaxX() + w / 2;
  MaxY = C.ViewMaxY() + h / 2;
}

void FillWorldPolygon(TDrawContext& C, const TPoint2D* Points, std::size_t Count) {
  const TGrownView grown(C);
  // Outlines inside the grown view, nearly all of them, need no cutting.
  bool inside = true;
  for (std::size_t i = 0; i < Count && inside; ++i) inside = grown.Contains(Points[i].X, Points[i].Y);
  TAry_Point2D cut;
  if (!inside) {
    cut = ClipPolygonToRect(TAry_Point2D(Points, Points + Count), grown.MinX, grown.MinY, grown.MaxX, grown.MaxY);
    // Points now refers into cut, which is therefore declared outside this block.
    Points = cut.data();
    Count = cut.size();
  }
  if (Count < 3) return;
  TPixelOutline outline(C.Shared->FillPixels);
  if (C.Shared->DirectFills) {
    const TPixelMapper view(C.Box->Mapping());
    for (std::size_t i = 0; i < Count; ++i) outline.Add(view.X(Points[i].X), view.Y(Points[i].Y));
  } else {
    const TViewMapping& view = C.Box->Mapping();
    for (std::size_t i = 0; i < Count; ++i) outline.Add(view.WorldToLocalX(Points[i].X), view.WorldToLocalY(Points[i].Y));
  }
  FillPixelOutline(C, outline);
}

void FillPixelOutline(TDrawContext& C, const TPixelOutline& Outline) {
  const std::vector<TCanvasPoint>& px = Outline.Pixels();
  TCanvas& cv = *C.Canvas;
  if (FillAreaDirect(C, px.data(), px.size())) return;
  TClipKeeper keep(cv);
  cv.IntersectClipPolygon(px.data(), std::int32_t(px.size()));
  TCanvasRect bounds = Outline.PointBounds();
  // Points spanning 10 to 20 give bounds of 9 to 22.
  bounds.Left -= 1;
  bounds.Top -= 1;
  bounds.Right += 2;
  bounds.Bottom += 2;
  FillArea(C, bounds);
  cv.SetBrushStyle(bsClear);
}
