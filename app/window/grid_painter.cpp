// The main grid and the sub-grid of a drawing: dots, plus marks or lines at every grid
// point inside the view, in the grid's frame turned by its angle.
#include <algorithm>
#include <cmath>

#include "app/window/drawing_painter.h"
#include "app/window/painted_rect.h"
#include "app/window/render/draw_context.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/environment/main_settings.h"
#include "model/geometry/arc_pixels.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

constexpr double Deg = 3.14159265358979323846 / 180.0;

struct TGridValues {
  bool Shown = false;
  std::uint8_t Shape = 0;
  double BaseX = 0, BaseY = 0, PitchX = 0, PitchY = 0, Angle = 0;
};

TGridValues GridOf(const TGridRec& G, bool Sub) {
  TGridValues v;
  if (Sub) {
    v = {G.SubShown == 1, G.SubShape, G.SubBaseX, G.SubBaseY, G.SubPitchX, G.SubPitchY, G.SubAngle};
  } else {
    v = {G.MainShown != 0, G.MainShape, G.MainBaseX, G.MainBaseY, G.MainPitchX, G.MainPitchY, G.MainAngle};
  }
  return v;
}

double BaseAreaRatio(const TDrawingPaintData& D) {
  if (!D.Areas || D.Areas->empty()) return 1.0;
  const TCadCutArea& a = (*D.Areas)[0];
  if (a.ScaleDen == 0 || a.Scale == 0) return 1.0;
  return a.Scale / a.ScaleDen;
}

std::int32_t GridColour(std::uint8_t Shape, bool Sub) {
  int index = Sub ? ScreenColor::DotSubGrid : ScreenColor::DotGrid;
  if (Shape == 1) index = Sub ? ScreenColor::PlusSubGrid : ScreenColor::PlusGrid;
  else if (Shape == 2) index = Sub ? ScreenColor::LineSubGrid : ScreenColor::LineGrid;
  std::int32_t c = ScreenColour(index) & 0xFFFFFF;
  if (c == BackgroundColour()) c = InvertColour(c);
  return c;
}

// The grid-frame range (u along the grid's X axis, v along its Y axis, about the
// grid's origin) whose points a paint must visit; unbounded for a paint of the whole
// view.
struct TGridWindow {
  double MinU = -1e300, MaxU = 1e300, MinV = -1e300, MaxV = 1e300;
};

// The range holding every grid point within Grow of the world rectangle R.
TGridWindow GridWindowOf(const TRect2D& R, double Grow, double OX, double OY, double Angle) {
  TGridWindow w{1e300, -1e300, 1e300, -1e300};
  const double xs[2] = {R.MinX - Grow, R.MaxX + Grow}, ys[2] = {R.MinY - Grow, R.MaxY + Grow};
  for (double x : xs) {
    for (double y : ys) {
      double u, v;
      RotatePoint(x, y, OX, OY, -Angle, u, v);
      w.MinU = std::min(w.MinU, u);
      w.MaxU = std::max(w.MaxU, u);
      w.MinV = std::min(w.MinV, v);
      w.MaxV = std::max(w.MaxV, v);
    }
  }
  return w;
}

}  // namespace

void NormaliseGridAngle(double& Angle, double& PitchX, double& PitchY) {
  // A quarter turn maps the grid onto itself with its two pitches exchanged.
  for (int guard = 0; guard < 8 && Angle > 90; ++guard) {
    Angle -= 90;
    std::swap(PitchX, PitchY);
  }
  for (int guard = 0; guard < 8 && Angle < -90; ++guard) {
    Angle += 90;
    std::swap(PitchX, PitchY);
  }
}

bool GridVisible(const TPaintBoxView& Box, double PitchX, double PitchY) {
  if (!(PitchX > 0) || !(PitchY > 0)) return false;
  const double width = Box.GetWorld(2) - Box.GetWorld(0);
  if (width / PitchX >= 100) return false;
  return Box.WorldToLocalLen(PitchX) > 6 && Box.WorldToLocalLen(PitchY) > 6;
}

void PaintGrid(TPaintBoxView& Box, const TDrawingPaintData& D, bool Sub) {
  if (!D.DrawData) return;
  const TGridRec& rec = D.DrawData->GridRec;
  TGridValues g = GridOf(rec, Sub);
  if (!g.Shown) return;
  const bool paper = rec.CoordSystem == 0;
  const double ratio = paper ? 1.0 : BaseAreaRatio(D);
  g.PitchX *= ratio;
  g.PitchY *= ratio;
  if (!GridVisible(Box, g.PitchX, g.PitchY)) return;
  NormaliseGridAngle(g.Angle, g.PitchX, g.PitchY);
  const TPoint2D& origin = D.DrawData->Origin;
  double ox, oy;
  if (paper) {
    ox = g.BaseX + (UISettings.GridOrigin != 0 ? 0 : origin.X);
    oy = g.BaseY + (UISettings.GridOrigin != 0 ? 0 : origin.Y);
  } else {
    ox = (UISettings.GridOrigin != 0 ? 0 : origin.X) + g.BaseX * ratio;
    oy = (UISettings.GridOrigin != 0 ? 0 : origin.Y) + g.BaseY * ratio;
  }
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetPenWidth(1);
  c.SetPenStyle(psSolid);
  c.SetBrushStyle(bsClear);
  c.SetPenColor(GridColour(g.Shape, Sub));
  const double a = g.Angle * Deg;
  // The view's corners in the grid's own frame give the rows and columns to visit.
  double minU = 1e300, minV = 1e300, maxU = -1e300, maxV = -1e300;
  const double cx[4] = {Box.GetWorld(0), Box.GetWorld(2), Box.GetWorld(2), Box.GetWorld(0)};
  const double cy[4] = {Box.GetWorld(1), Box.GetWorld(1), Box.GetWorld(3), Box.GetWorld(3)};
  for (int i = 0; i < 4; ++i) {
    double u, v;
    RotatePoint(cx[i], cy[i], ox, oy, -a, u, v);
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
  }
  const double u0 = double(SnapToStep(minU, ox, g.PitchX)) - g.PitchX, v0 = double(SnapToStep(minV, oy, g.PitchY)) - g.PitchY;
  // The rows and columns are walked by adding the pitch. Where the coordinates lie so far
  // out that adding it no longer moves them (a damaged file's base point or origin), or
  // the walk would cross more rows or columns than any screen shows, there is no grid.
  const double rows = (maxV + g.PitchY - v0) / g.PitchY, cols = (maxU + g.PitchX - u0) / g.PitchX;
  if (!(rows < 1e5 && cols < 1e5) || v0 + g.PitchY == v0 || maxV + g.PitchY == maxV || u0 + g.PitchX == u0 ||
      maxU + g.PitchX == maxU)
    return;
  const double arm = g.Shape == 2 ? g.PitchX : g.PitchX / 7;
  // A paint of part of the view (a clipped canvas) draws only the points whose marks
  // can reach the clip. The rows and columns are still walked from the view's corner,
  // so every point drawn lies exactly where a paint of the whole view puts it.
  TGridWindow window;
  TRect2D painted;
  if (PaintedWorldRect(Box, painted)) {
    const double grow = (g.Shape == 0 ? 0 : arm) + Box.LocalToWorldLen(3);
    window = GridWindowOf(painted, grow, ox, oy, a);
  }
  const double arms[2][2] = {{std::cos(a) * arm, std::sin(a) * arm},
                             {std::cos(a + 90 * Deg) * arm, std::sin(a + 90 * Deg) * arm}};
  for (double v = v0; v <= maxV + g.PitchY; v += g.PitchY) {
    if (v < window.MinV || v > window.MaxV) continue;
    for (double u = u0; u <= maxU + g.PitchX; u += g.PitchX) {
      if (u < window.MinU || u > window.MaxU) continue;
      double x, y;
      RotatePoint(u, v, ox, oy, a, x, y);
      if (g.Shape == 0) {
        PutPixelW(c, Box, x, y);
        continue;
      }
      for (const auto& d : arms) DrawLineW(c, Box, x - d[0], y - d[1], x + d[0], y + d[1]);
    }
  }
}
