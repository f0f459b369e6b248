// Line end shapes in the drawing export: arrowheads, dots, squares, diamonds and
// slanted strokes computed in drawing millimetres and written in page points, in the
// line colour and width the renderer set.
#include <algorithm>
#include <cmath>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/environment/main_settings.h"

// Draws the mark at a line's end in stages: skip it when it lies outside the view, compute its
// corner points in drawing millimetres, then convert them to page points and write them to the
// contents. Kind selects both the geometry and the drawing call, and the slots of x and y carry
// the points between them. Arrows leave slot 0 unused because their tip is the end point itself.
// Fill colour, line style and, for polygons, the join stay changed on the contents afterwards.
void PdfDrawEndShape(TPdfExport& X, double PX, double PY, double Angle, double Size, std::int32_t Colour,
                     std::uint8_t Kind) {
  const double* w = X.Box.View.World;
  // The comparisons are negated so that a NaN coordinate or size also returns here.
  if (!(PX + Size > w[0]) || !(PX - Size < w[2]) || !(PY + Size > w[1]) || !(PY - Size < w[3])) return;
  TPDFContents& c = X.Maker->GetContents();
  const Extended s = Size, a = Angle;
  const Extended cc = std::cos(a - PiExt) * s / 2, ss = std::sin(a - PiExt) * s / 2;
  // Half the diagonal of a square of side Size: Size 2 gives 1 / cos 45° = 1.414.
  const Extended r = std::fabs((s / 2) / std::cos(PiExt / 4));
  // Applied on both sides of the axis, so a setting of 15 degrees opens the arrow by 30.
  const Extended g = DrawingSettings.DimArrowAngle * PiExt / 180;
  double x[4] = {}, y[4] = {};
  auto polar = [&](int I, Extended Dir, Extended Len) { PolarPoint(PX, PY, Dir, Len, x[I], y[I]); };
  switch (Kind) {
    case 1: case 2: case 3:
      polar(1, a - PiExt + g, s);
      polar(2, a - PiExt - g, s);
      break;
    case 11: case 12: case 13:
      // Without the half turn the barbs lie ahead of the point, which reverses the arrow.
      polar(1, a + g, s);
      polar(2, a - g, s);
      break;
    case 10:
      // At Angle 0 and Size 2, cc is -1 and ss is 0, so the ends are (PX + 2, PY + 1) and (PX - 2,
      // PY - 1).
      x[1] = double(PX - 2 * cc + ss);
      y[1] = double(PY - 2 * ss - cc);
      x[2] = double(PX + 2 * cc - ss);
      y[2] = double(PY + 2 * ss + cc);
      break;
    case 6: case 7:
      for (int k = 1; k <= 4; ++k) polar(k - 1, a - k * PiExt / 2, r);
      break;
    case 8: case 9:
      for (int k = 1; k <= 4; ++k) polar(k - 1, a - PiExt / 4 + k * PiExt / 2, r);
      break;
    case 4: case 5:
      for (int k = 0; k < 4; ++k) polar(k, PiExt / 4 + k * PiExt / 2, r);
      break;
    default: break;
  }
  const bool filled = Kind == 3 || Kind == 5 || Kind == 7 || Kind == 9 || Kind == 13;
  c.FillColor = filled ? Colour : 0xFFFFFF;
  c.SetLineStyle(1);
  auto page = [&](std::vector<float>& VX, std::vector<float>& VY, int First, int Count) {
    for (int i = 0; i < Count; ++i) {
      VX.push_back(float(X.PdfX(First + i == -1 ? PX : x[First + i])));
      VY.push_back(float(X.PdfY(First + i == -1 ? PY : y[First + i])));
    }
  };
  std::vector<float> vx, vy;
  if (Kind == 2 || Kind == 3 || Kind == 12 || Kind == 13) {
    c.LineJoin = 0;
    vx = {float(X.PdfX(PX)), float(X.PdfX(x[1])), float(X.PdfX(x[2]))};
    vy = {float(X.PdfY(PY)), float(X.PdfY(y[1])), float(X.PdfY(y[2]))};
    c.DrawPolyline(vx, vy, 3, true, true, false, false, false);
  } else if (Kind >= 6 && Kind <= 9) {
    c.LineJoin = 0;
    page(vx, vy, 0, 4);
    c.DrawPolyline(vx, vy, 4, true, true, false, false, false);
  } else if (Kind == 4 || Kind == 5) {
    // The corners ignore Angle, so their extremes give the circle's box, Size wide and high.
    const double x1 = std::min({x[0], x[1], x[2], x[3]}), x2 = std::max({x[0], x[1], x[2], x[3]});
    const double y1 = std::min({y[0], y[1], y[2], y[3]}), y2 = std::max({y[0], y[1], y[2], y[3]});
    c.DrawEllipse(true, X.PdfX(x1), X.PdfY(y1), X.PdfX(x2), X.PdfY(y2));
  } else if (Kind == 1 || Kind == 10 || Kind == 11) {
    c.DrawLine(X.PdfX(PX), X.PdfY(PY), X.PdfX(x[1]), X.PdfY(y[1]));
    c.DrawLine(X.PdfX(PX), X.PdfY(PY), X.PdfX(x[2]), X.PdfY(y[2]));
  }
}
