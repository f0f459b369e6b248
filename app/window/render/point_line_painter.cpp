// Points with their marker styles, lines with their end shapes, rectangle outlines and
// ovals.
#include <cmath>

#include "app/window/render/draw_context.h"
#include "foundation/geometry2d.h"
#include "model/environment/main_settings.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/line_end_shapes.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

// Degrees to radians. The angles of the record are already in radians, so only the constants
// written in degrees are multiplied by it.
constexpr double Deg = 3.14159265358979323846 / 180.0;

// SegmentTouchesRect of the view, answered at once when an end lies in the view: that
// end's outcode is zero, which makes the full test true. The view must be ordered for
// its corners to be the minimum and maximum the full test takes.
bool SegmentInView(const TDrawContext& C, double X1, double Y1, double X2, double Y2) {
  const double l = C.ViewMinX(), b = C.ViewMinY(), r = C.ViewMaxX(), t = C.ViewMaxY();
  if (l <= r && b <= t) {
    // Written as negations, so a NaN coordinate counts as within; X >= l would turn it away.
    auto within = [&](double X, double Y) { return !(X < l) && !(X > r) && !(Y < b) && !(Y > t); };
    if (within(X1, Y1) || within(X2, Y2)) return true;
  }
  return SegmentTouchesRect(X1, Y1, X2, Y2, l, b, r, t);
}

void Segment(TDrawContext& C, double X1, double Y1, double X2, double Y2) {
  DrawLineW(*C.Canvas, *C.Box, X1, Y1, X2, Y2);
}

// A segment through (X, Y) between the points at Half in the directions A and A + 180°.
void Through(TDrawContext& C, double X, double Y, double A, double Half) {
  // Half goes to both sides of the centre, so callers pass half the marker size to get a stroke of
  // the full size.
  double x1, y1, x2, y2;
  PolarPoint(X, Y, A, Half, x1, y1);
  PolarPoint(X, Y, A + 180 * Deg, Half, x2, y2);
  Segment(C, x1, y1, x2, y2);
}

void Marker(TDrawContext& C, double X, double Y) {
  const TCadRec& r = C.Rec();
  const double s = r.DotSize, a = r.DotAngle;
  // An unknown type draws nothing. PaintPoint hands over a solid brush in the pen colour, which
  // the types made of closed arcs depend on.
  switch (r.DotType) {
    case 0: {
      // On the screen the dot has a radius of one pixel at any zoom; elsewhere it has a fixed size
      // in world units.
      const double rad = C.OnScreen() ? C.Box->LocalToWorldLen(1) : DrawingSettings.DimDotRadius;
      DrawArcW(*C.Canvas, *C.Box, X, Y, rad, 0, 1, 0, 0);
      break;
    }
    case 1:
      // Three strokes through the centre give six arms 60° apart.
      for (double d : {30.0, 90.0, 150.0}) Through(C, X, Y, a + d * Deg, s / 2);
      break;
    case 2:
      // Without this the circle would be filled like the dot of type 0.
      C.Canvas->SetBrushStyle(bsClear);
      DrawArcW(*C.Canvas, *C.Box, X, Y, s / 2, 0, 1, 0, 0);
      break;
    case 3:
      Through(C, X, Y, a, s / 2);
      Through(C, X, Y, a + 90 * Deg, s / 2);
      break;
    case 4: {
      double px[4], py[4];
      const double half = s / 2;
      const double cx[4] = {-half, half, half, -half}, cy[4] = {-half, -half, half, half};
      // The corners are set out unturned and then turned about the point: size 10 starts from
      // offsets of 5 on both axes.
      for (int i = 0; i < 4; ++i) RotatePoint(X + cx[i], Y + cy[i], X, Y, a, px[i], py[i]);
      for (int i = 0; i < 4; ++i) Segment(C, px[i], py[i], px[(i + 1) % 4], py[(i + 1) % 4]);
      break;
    }
    case 5: {
      double px[3], py[3];
      const double dirs[3] = {-30.0, 90.0, 210.0};
      // A corner distance of 2s/3 makes the triangle exactly s high: for size 9 the apex is 6
      // above the centre and the base 3 below.
      for (int i = 0; i < 3; ++i) PolarPoint(X, Y, a + dirs[i] * Deg, 2 * s / 3, px[i], py[i]);
      for (int i = 0; i < 3; ++i) Segment(C, px[i], py[i], px[(i + 1) % 3], py[(i + 1) % 3]);
      break;
    }
    case 6:
      Through(C, X, Y, a + 45 * Deg, s / 2);
      Through(C, X, Y, a + 135 * Deg, s / 2);
      break;
    default: break;
  }
}

void SelectedFrame(TDrawContext& C, double OffX, double OffY) {
  if (C.FrameSelected && C.OnScreen() && C.Rec().Attr.Tag == 1) DrawSelFrame(*C.Box, *C.Canvas, C.Rec().Box, OffX, OffY);
}

bool EndShapeAllowed(const TDrawContext& C, double X, double Y) {
  // Judged by the end point alone. A line that crosses the view can have one or both ends outside,
  // and those get no shape.
  if (!C.InView(X, Y)) return false;
  return !C.AreaClipped || C.InAreaRect(X, Y);
}

void EndShape(TDrawContext& C, double X, double Y, double Angle, double Size, std::uint8_t Code) {
  TCanvas& cv = *C.Canvas;
  const std::int32_t colour = cv.Pen().Color;
  DrawEndShape(cv, C.Shared->Path, C.Mode != DrawMode::Screen, *C.Box, X, Y, Angle, Size, colour, colour, Code,
               cv.Pen().Width, cv.Pen().Mode);
  // Leaves a clear brush whatever the shape was filled with, so that outlines drawn next stay
  // hollow.
  cv.SetBrushStyle(bsClear);
}

// The inscribed ellipse of the rectangle through two world corners.
void DrawOvalW(TDrawContext& C, double X1, double Y1, double X2, double Y2) {
  double minX = std::min(X1, X2), maxX = std::max(X1, X2), minY = std::min(Y1, Y2), maxY = std::max(Y1, Y2);
  if (!RectTouchesRect(minX, minY, maxX, maxY, C.ViewMinX(), C.ViewMinY(), C.ViewMaxX(), C.ViewMaxY())) return;
  TPaintBoxView& b = *C.Box;
  const std::int32_t l = b.WorldToLocalX(std::min(X1, X2)), r = b.WorldToLocalX(std::max(X1, X2));
  // Pixel rows grow downwards, so the top comes from the larger world Y.
  const std::int32_t t = b.WorldToLocalY(std::max(Y1, Y2)), bo = b.WorldToLocalY(std::min(Y1, Y2));
  // Ellipse leaves out its right and bottom edge, hence the 1 added to both.
  C.Canvas->Ellipse(l, t, r + 1, bo + 1);
}

}  // namespace

void PaintPoint(TDrawContext& C, double OffX, double OffY) {
  TCanvas& cv = *C.Canvas;
  cv.SetBrushColor(cv.Pen().Color);
  cv.SetBrushStyle(bsSolid);
  const double x = C.Rec().X + OffX, y = C.Rec().Y + OffY;
  bool visible = C.InView(x, y);
  // A point on the border of the area still counts as visible. The centre decides for the whole
  // marker: it is not cut at the border.
  if (visible && C.AreaClipped) visible = PointInPolygon(C.AreaPoly, TDrawContext::AreaPolyPoints, 4, x, y) != PolygonHit::Outside;
  if (visible) {
    BeginElementPen(C);
    // Set again because BeginElementPen can change the pen colour and the dot must be filled in
    // the new one.
    cv.SetBrushColor(cv.Pen().Color);
    Marker(C, x, y);
    EndElementPen(C);
  }
  // Reached by hidden points too, so the solid brush set at the top never leaks into the next
  // element.
  cv.SetBrushStyle(bsClear);
  SelectedFrame(C, OffX, OffY);
}

void PaintLineRectOval(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  const double x1 = r.X1 + OffX, y1 = r.Y1 + OffY, x2 = r.X2 + OffX, y2 = r.Y2 + OffY;
  if (r.Kind == CadKind::Rectangle || r.Kind == CadKind::Oval) {
    // These take the line style of their record like lines do, without end shapes.
    BeginElementPen(C);
    C.Canvas->SetBrushStyle(bsClear);
    if (r.Kind == CadKind::Rectangle) StrokeShape(C, [&] { DrawRectW(*C.Canvas, *C.Box, x1, y1, x2, y2); });
    else StrokeShape(C, [&] { DrawOvalW(C, x1, y1, x2, y2); });
    EndElementPen(C);
    return;
  }
  if (!SegmentInView(C, x1, y1, x2, y2)) return;
  BeginElementPen(C);
  StrokeShape(C, [&] { Segment(C, x1, y1, x2, y2); });
  EndElementPen(C);
  if (r.Edge1 != 0 || r.Edge2 != 0) {
    const double dir = double(GetLineAngle(x1, y1, x2, y2));
    // Shapes point outwards along the line, so the first end is turned by half a circle: from (0,
    // 0) to (10, 0) the direction is 0 at the second end and -180° at the first. Both run after
    // EndElementPen and take colour and width from the pen as it is then.
    if (r.Edge1 != 0 && EndShapeAllowed(C, x1, y1)) EndShape(C, x1, y1, dir - 3.14159265358979323846, r.EdgeSize1, r.Edge1);
    if (r.Edge2 != 0 && EndShapeAllowed(C, x2, y2)) EndShape(C, x2, y2, dir, r.EdgeSize2, r.Edge2);
  }
  SelectedFrame(C, OffX, OffY);
}
