/*
 * Draws one line-end shape in three stages: a view test in world units, the conversion of the
 * shape's corners to pixels in ShapePoints, and the drawing with a temporary pen and brush.
 * Corners are worked out in world coordinates and converted one by one, so scale and axis
 * direction come from the view alone.
 */
#include "model/painting/line_end_shapes.h"

#include <cmath>
#include <vector>

#include "foundation/geometry2d.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

bool FilledWithFillColour(std::uint8_t Shape) {
  return Shape == 3 || Shape == 5 || Shape == 7 || Shape == 9 || Shape == 13;
}

// Points holds the corners in drawing order; for circles only Box is drawn.
struct TShapePoints {
  std::vector<TCanvasPoint> Points;
  TCanvasRect Box;  // circles
};

TShapePoints ShapePoints(TPaintBoxView& View, double X, double Y, double Angle, double Size, std::uint8_t Shape) {
  TShapePoints s;
  auto device = [&](double PX, double PY) { return TCanvasPoint{View.WorldToLocalX(PX), View.WorldToLocalY(PY)}; };
  auto polar = [&](double A, double L) {
    double px, py;
    PolarPoint(X, Y, A, L, px, py);
    return device(px, py);
  };
  const double a = Angle - M_PI, hc = Size * std::cos(a) / 2, hs = Size * std::sin(a) / 2;
  // Half the diagonal of a square with side Size: for Size 10 it is 5 / cos 45° = 7.07.
  const double r = std::fabs(Size / 2 / std::cos(M_PI / 4));
  const double h = DrawingSettings.DimArrowAngle * M_PI / 180;
  if ((Shape >= 1 && Shape <= 3) || (Shape >= 11 && Shape <= 13)) {
    // The barbs of 1 to 3 lie behind the tip, those of 11 to 13 ahead of it.
    const double back = Shape <= 3 ? Angle - M_PI : Angle;
    s.Points = {device(X, Y), polar(back + h, Size), polar(back - h, Size)};
  } else if (Shape == 10) {
    // At Angle 0 and Size 10, hc is -5 and hs 0, so the strokes run to (X + 10, Y + 5) and (X -
    // 10, Y - 5).
    s.Points = {device(X, Y), device(X - 2 * hc + hs, Y - 2 * hs - hc), device(X + 2 * hc - hs, Y + 2 * hs + hc)};
  } else if (Shape == 6 || Shape == 7) {
    for (int k = 1; k <= 4; ++k) s.Points.push_back(polar(Angle - k * M_PI / 2, r));
  } else if (Shape == 8 || Shape == 9) {
    for (int k = 0; k < 4; ++k) s.Points.push_back(polar(Angle + (2 * k + 1) * M_PI / 4, r));
  } else if (Shape == 4 || Shape == 5) {
    for (int k = 0; k < 4; ++k) {
      double px, py;
      // Angle is left out here, so the box stays parallel to the axes.
      PolarPoint(X, Y, (2 * k + 1) * M_PI / 4, r, px, py);
      s.Points.push_back(device(px, py));
    }
    const TCanvasPoint lt = s.Points[1], rb = s.Points[3];  // 135 and 315 degrees
    // The view may reverse either axis, so the corners are sorted after conversion.
    s.Box = {std::min(lt.X, rb.X), std::min(lt.Y, rb.Y), std::max(lt.X, rb.X), std::max(lt.Y, rb.Y)};
  }
  return s;
}

}  // namespace

void DrawEndShape(TCanvas& Canvas, TPath& /*Path*/, bool WhiteFill, TPaintBoxView& View, double X, double Y,
                  double Angle, double Size, std::int32_t PenColor, std::int32_t FillColor, std::uint8_t Shape,
                  std::int32_t PenWidth, TPenMode PenMode) {
  if (!(View.GetWorld(0) < X + Size && View.GetWorld(2) > X - Size && View.GetWorld(1) < Y + Size &&
        View.GetWorld(3) > Y - Size))
    return;
  // This must precede the switch: its default branch reads three points, and ShapePoints gives
  // none for other codes.
  if (Shape == 0 || Shape > 13) return;
  const TCanvasPen savedPen = Canvas.Pen();
  const TCanvasBrush savedBrush = Canvas.Brush();
  const TShapePoints s = ShapePoints(View, X, Y, Angle, Size, Shape);
  TCanvasPen pen{PenColor, PenWidth, psSolid, PenMode};
  if (DrawingSettings.LineEndShape != 0) {
    pen.Geometric = true;
    pen.EndCap = pecFlat;
  }
  Canvas.SetPen(pen);
  TCanvasBrush brush{0, bsClear};
  if (PenMode != pmXor) {
    brush.Style = bsSolid;
    // FillColor wins over WhiteFill: shape 3 keeps its own colour even when white is asked for.
    brush.Color = FilledWithFillColour(Shape) ? FillColor : WhiteFill ? 0xFFFFFF : ScreenSettings.Colors[0];
  }
  Canvas.SetBrush(brush);
  switch (Shape) {
    case 2: case 3: case 12: case 13: Canvas.Polygon(s.Points); break;
    case 6: case 7: case 8: case 9: Canvas.Polygon(s.Points); break;
    case 4: case 5: Canvas.Ellipse(s.Box.Left, s.Box.Top, s.Box.Right, s.Box.Bottom); break;
    default:  // 1, 10, 11: two strokes from the point
      Canvas.MoveTo(s.Points[0].X, s.Points[0].Y);
      Canvas.LineTo(s.Points[1].X, s.Points[1].Y);
      Canvas.MoveTo(s.Points[0].X, s.Points[0].Y);
      Canvas.LineTo(s.Points[2].X, s.Points[2].Y);
      break;
  }
  // Every path after SetPen has to reach these two lines; a return inside the switch would leave
  // the caller's canvas with the shape's tools.
  Canvas.SetPen(savedPen);
  Canvas.SetBrush(savedBrush);
}
