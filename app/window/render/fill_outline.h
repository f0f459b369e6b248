#pragma once
// The fill of a closed world outline: the outline, cut to the view grown by half its
// size so that huge shapes stay in the pixel range, becomes the canvas clip, and the
// fill rules paint its bounds.

#include <climits>

#include "app/window/render/draw_context.h"
#include "model/records/cad_arrays.h"

// Points is the closed outline (the last point need not repeat the first).
void FillWorldPolygon(TDrawContext& C, const TAry_Point2D& Points);
void FillWorldPolygon(TDrawContext& C, const TPoint2D* Points, std::size_t Count);
// The outline cut to the axis-parallel rectangle (Sutherland-Hodgman).
TAry_Point2D ClipPolygonToRect(const TAry_Point2D& Points, double MinX, double MinY, double MaxX, double MaxY);

// The view grown by half its size on every side, which fill outlines are cut to.
struct TGrownView {
  double MinX, MinY, MaxX, MaxY;
  explicit TGrownView(const TDrawContext& C);
  bool Contains(double X, double Y) const { return X >= MinX && X <= MaxX && Y >= MinY && Y <= MaxY; }
};

// A closed outline in pixels as it is built point by point: a point on the pixel of the
// one before adds no edge to the polygon and is left out, so a small shape sampled
// finely costs what its few distinct pixels cost.
class TPixelOutline {
public:
  explicit TPixelOutline(std::vector<TCanvasPoint>& Pixels) : Px(Pixels) { Px.clear(); }
  void Add(std::int32_t X, std::int32_t Y) {
    if (!Px.empty() && Px.back().X == X && Px.back().Y == Y) return;
    Px.push_back({X, Y});
    Bounds.Left = std::min(Bounds.Left, X);
    Bounds.Top = std::min(Bounds.Top, Y);
    Bounds.Right = std::max(Bounds.Right, X);
    Bounds.Bottom = std::max(Bounds.Bottom, Y);
  }
  // Count points, none equal to the one before it among them, as one Add each adds them;
  // PointsBounds are their bounds, which the caller knows.
  void AddChanging(const TCanvasPoint* Points, std::size_t Count, const TCanvasRect& PointsBounds) {
    if (Count == 0) return;
    Add(Points[0].X, Points[0].Y);
    Bounds.Left = std::min(Bounds.Left, PointsBounds.Left);
    Bounds.Top = std::min(Bounds.Top, PointsBounds.Top);
    Bounds.Right = std::max(Bounds.Right, PointsBounds.Right);
    Bounds.Bottom = std::max(Bounds.Bottom, PointsBounds.Bottom);
    Px.insert(Px.end(), Points + 1, Points + Count);
  }
  const std::vector<TCanvasPoint>& Pixels() const { return Px; }
  const TCanvasRect& PointBounds() const { return Bounds; }

private:
  std::vector<TCanvasPoint>& Px;
  TCanvasRect Bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

// Fills the pixel outline by the record's fill.
void FillPixelOutline(TDrawContext& C, const TPixelOutline& Outline);
