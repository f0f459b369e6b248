/*
 * Draws shapes given in world coordinates on a canvas, turning them into pixels through the
 * mapping of a TPaintBoxView. Straight lines, rectangle outlines and the chains for huge arcs end
 * in DrawLineW, which clips before it converts; Bezier segments, polylines and polygons are
 * converted point by point without clipping. The canvas's pen and brush are the shared state: base
 * rectangles, squares and selection frames put both back through TToolsKept, while polylines and
 * regular polygons leave their changes behind. DrawPrimW chooses the drawing function by a
 * primitive's kind, and the Box functions repeat calls on the view's own canvas.
 */
#include "model/painting/world_drawing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "graphics/big_bitmap_canvas.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/arc_pixels.h"
#include "model/geometry/env_geometry.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/prim_query.h"
#include "model/geometry/segment_clip.h"
#include "model/geometry/view_pixels.h"
#include "platform/canvas.h"

namespace {

constexpr Extended kArcAngleTol = 0.00017453292519943296L;  // 0.01 degree
constexpr Extended kHugeArcStep = 0.017453292519943295L;    // 1 degree
constexpr double kHugeArcPixels = 2000;

TCanvasPoint Device(const TPaintBoxView& Box, double X, double Y) {
  const TViewMapping& view = Box.Mapping();
  return {ViewPixelX(view, X), ViewPixelY(view, Y)};
}

// A point of the ellipse at parameter angle A: R along the slant, R x Ratio across it.
TPoint2D EllipsePoint(double CX, double CY, double R, double Slant, double Ratio, Extended A) {
  // The point is found on the untilted ellipse first and then turned by Slant. With R 10, Ratio
  // 0.5, Slant 0 and A at 90 degrees it lies 5 above the centre.
  const Extended x = R * std::cos(A), y = R * Ratio * std::sin(A);
  const Extended cs = std::cos(Extended(Slant)), sn = std::sin(Extended(Slant));
  return {double(CX + x * cs - y * sn), double(CY + x * sn + y * cs)};
}

// Pen and brush of a call, put back when it ends.
class TToolsKept {
public:
  // Pen and brush are saved as values, so later changes to the canvas do not reach them. The
  // canvas itself is held by reference and must outlive this object.
  explicit TToolsKept(TCanvas& Canvas) : Canvas(Canvas), Pen(Canvas.Pen()), Brush(Canvas.Brush()) {}
  ~TToolsKept() {
    Canvas.SetPen(Pen);
    Canvas.SetBrush(Brush);
  }
  // A copy would put the tools back a second time, at the end of its own life.
  TToolsKept(const TToolsKept&) = delete;
  TToolsKept& operator=(const TToolsKept&) = delete;

private:
  TCanvas& Canvas;
  TCanvasPen Pen;
  TCanvasBrush Brush;
};

void DrawHugeArc(TCanvas& Canvas, TPaintBoxView& Box, double CX, double CY, double R, double Slant, double Ratio,
                 Extended Start, Extended End) {
  // An arc running through angle 0 has its end before its start: 350 to 10 degrees becomes 350 to
  // 370, so the loop can count upwards.
  if (End < Start) End += TwoPiExt;
  TPoint2D p = EllipsePoint(CX, CY, R, Slant, Ratio, Start);
  for (Extended a = Start; a <= End; a += kHugeArcStep) {
    const TPoint2D q = EllipsePoint(CX, CY, R, Slant, Ratio, a);
    DrawLineW(Canvas, Box, p.X, p.Y, q.X, q.Y);
    p = q;
  }
  // The steps rarely land on End exactly, so the rest is drawn separately: an arc of 10.5 degrees
  // gets ten whole steps and then this half degree.
  const TPoint2D e = EllipsePoint(CX, CY, R, Slant, Ratio, End);
  DrawLineW(Canvas, Box, p.X, p.Y, e.X, e.Y);
}

// Prim is taken by value because its angles, tilt and radius are overwritten here to make a full,
// untilted circle of it. The caller's pen colour and width are used, but the canvas keeps the
// solid pen style and the clear brush afterwards.
void PolygonOnCircle(TCanvas& Canvas, TPaintBoxView& Box, TCadPrim Prim, bool About) {
  const int n = Prim.PrimTag;
  if (n < 3) return;
  Prim.Slant = 0;
  Prim.FlatRatio = 1;
  Prim.EA = Prim.SA + 2 * M_PI;
  NormalizeArcAngles(Prim.SA, Prim.EA);
  // The factor equals the cosine of 180/n degrees, the ratio of a side's distance from the centre
  // to a corner's. For a square about a circle of radius 10 it is 0.7071, which puts the corners
  // at 14.14 and the sides at 10.
  if (About) Prim.R = Prim.R / std::sin((n - 2) * M_PI / (2 * n));
  TAry_Point2D corners(std::size_t(n) + 2);
  // The full turn is sampled with n + 1 points because the last one falls on the first again; the
  // polygon below uses the first n.
  SamplePrimArc(n + 1, Prim, corners);
  corners[std::size_t(n)] = corners[0];
  TCanvasPen pen = Canvas.Pen();
  pen.Style = psSolid;
  Canvas.SetPen(pen);
  Canvas.SetBrushStyle(bsClear);
  std::vector<TCanvasPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back(Device(Box, corners[std::size_t(i)].X, corners[std::size_t(i)].Y));
  Canvas.Polygon(pts);
}

}  // namespace

void DrawArcW(TCanvas& Canvas, TPaintBoxView& Box, double CX, double CY, double R, double Slant, double Ratio,
              double Start, double End) {
  const double l = Box.GetWorld(0), b = Box.GetWorld(1), r = Box.GetWorld(2), t = Box.GetWorld(3);
  const double d = std::hypot(CX - (l + r) / 2, CY - (b + t) / 2), h = std::hypot(r - l, t - b) / 2;
  // The view inside the curve needs the smaller semi-axis to enclose it.
  const double inner = Ratio == 1 ? R : std::min(R, R * std::fabs(Ratio));
  // The view is replaced by the circle around it, of radius h. A view of 100 x 100 has h about
  // 70.7: a circle of radius 80 about its centre runs wholly outside the view, and one of radius
  // 100 whose centre is 200 away ends before it (200 - 100 >= 70.7). Both are skipped.
  if (inner - d >= h || d - R >= h) return;
  // The radius is compared in world units, so the same arc changes to the chain of segments as the
  // view zooms in. A printer view does not take this way.
  if (std::fabs(R) >= Box.LocalToWorldLen(kHugeArcPixels) && !Box.IsPrinter()) {
    DrawHugeArc(Canvas, Box, CX, CY, R, Slant, Ratio, Start, End);
    return;
  }
  double sx, sy, ex, ey;
  PolarPoint(CX, CY, Start, R, sx, sy);
  PolarPoint(CX, CY, End, R, ex, ey);
  // Equal angles mean coinciding ends, so this must be known before the pixel test below; without
  // it a full circle would shrink to a dot.
  const bool sameAngles = IsEqualAngleTol(Start, End, kArcAngleTol);
  if (Device(Box, sx, sy) == Device(Box, ex, ey) && !sameAngles) {
    DrawLineW(Canvas, Box, sx, sy, ex, ey);
    return;
  }
  if (sameAngles && Ratio == 1) {
    DrawCircleW(Canvas, Box, CX, CY, R);
  } else if (Ratio != 1 || Slant != 0) {
    // The end is raised by a full turn when it lies before the start, so that the Bezier arc runs
    // forwards. A circular arc with a Slant also comes this way, since the pixel arc below is
    // given no tilt.
    Extended s = Start * 180 / PiExt, e = End * 180 / PiExt;
    if (e < s) e += 360;
    DrawArcBezier(Canvas, Box, CX, CY, R, R * Ratio, Slant, double(s * PiExt / 180), double(e * PiExt / 180));
  } else {
    DrawArcPx(Box.WorldToLocalX(CX), Box.WorldToLocalY(CY), Box.WorldToLocalLen(R), Start, End, Box, 3);
  }
}

void DrawLineW(TCanvas& Canvas, TPaintBoxView& Box, double X1, double Y1, double X2, double Y2) {
  const TViewMapping& view = Box.Mapping();
  const double l = view.World[0], b = view.World[1], r = view.World[2], t = view.World[3];
  const double hw = (r - l) / 2, hh = (t - b) / 2;
  // A view from 0 to 100 is grown to -50 to 150. Clipped ends therefore lie well off the view, and
  // the pixel coordinates handed to the canvas stay near it however long the segment is.
  const double minX = l - hw, minY = b - hh, maxX = r + hw, maxY = t + hh;
  // A segment with both ends inside the grown view (nearly every one) is its own clip:
  // the clip moves only ends outside the rectangle. Any NaN fails the test and takes the
  // clip, as does a rectangle given the wrong way round.
  auto inside = [&](double X, double Y) { return X >= minX && X <= maxX && Y >= minY && Y <= maxY; };
  double cx1 = X1, cy1 = Y1, cx2 = X2, cy2 = Y2;
  // The clip works on the copies cx1 to cy2 and gets the original ends as well. A segment that
  // misses the grown view returns before MoveTo, leaving the canvas's current position as it was.
  if (!(inside(X1, Y1) && inside(X2, Y2)) &&
      !ClipSegmentToRect(cx1, cy1, cx2, cy2, minX, minY, maxX, maxY, X1, Y1, X2, Y2))
    return;
  Canvas.MoveTo(ViewPixelX(view, cx1), ViewPixelY(view, cy1));
  Canvas.LineTo(ViewPixelX(view, cx2), ViewPixelY(view, cy2));
}

void DrawBezierW(TCanvas& Canvas, TPaintBoxView& Box, double X0, double Y0, double X1, double Y1, double X2,
                 double Y2, double X3, double Y3) {
  // A linear mapping turns a Bezier curve into the curve of its mapped control points, so
  // converting these four is enough.
  Canvas.PolyBezier({Device(Box, X0, Y0), Device(Box, X1, Y1), Device(Box, X2, Y2), Device(Box, X3, Y3)});
}

void DrawPolylineW(TCanvas& Canvas, TPaintBoxView& Box, const TAry_Point2D& Points, std::int32_t N) {
  // Checked before the pen is touched, so a refused call leaves the canvas unchanged. A negative N
  // is refused too.
  if (N < 0 || std::size_t(N) > Points.size()) throw std::out_of_range("DrawPolylineW: more points than given");
  Canvas.SetPenStyle(psSolid);
  std::vector<TCanvasPoint> pts;
  pts.reserve(std::size_t(N));
  for (std::int32_t i = 0; i < N; ++i) pts.push_back(Device(Box, Points[std::size_t(i)].X, Points[std::size_t(i)].Y));
  Canvas.Polyline(pts);
}

void DrawRectW(TCanvas& Canvas, TPaintBoxView& Box, double X1, double Y1, double X2, double Y2) {
  const double minX = std::min(X1, X2), maxX = std::max(X1, X2), minY = std::min(Y1, Y2), maxY = std::max(Y1, Y2);
  // A rectangle that encloses the view passes this test; its sides are then left to the clipping
  // in DrawLineW.
  if (Box.GetWorld(0) >= maxX || Box.GetWorld(1) >= maxY || Box.GetWorld(2) <= minX || Box.GetWorld(3) <= minY) return;
  DrawLineW(Canvas, Box, minX, minY, maxX, minY);
  DrawLineW(Canvas, Box, maxX, minY, maxX, maxY);
  DrawLineW(Canvas, Box, maxX, maxY, minX, maxY);
  DrawLineW(Canvas, Box, minX, maxY, minX, minY);
}

void DrawRectRecW(TCanvas& Canvas, TPaintBoxView& Box, const TRectW& R) { DrawRectW(Canvas, Box, R.X1, R.Y1, R.X2, R.Y2); }

// Works in two stages: the switch moves from the base point to the centre, then the corners are
// walked from there. Codes run down the columns: 1 to 3 are left top, middle and bottom, 4 to 6
// the middle column, 7 to 9 the right one. With W 4, H 2, A 0 and code 1 at (0, 0) the centre is
// (2, -1) and the corners are (4, 0), (0, 0), (0, -2) and (4, -2).
void RectFromBasePoint(std::uint8_t Code, TAry_Point2D& Points, double X, double Y, double W, double H, double A) {
  if (W == 0 || H == 0 || Code < 1 || Code > 9) return;
  // beta is the angle between the base side and the diagonal, d half the diagonal: the way from a
  // corner to the centre.
  const Extended beta = std::atan(Extended(H) / W), d = std::sqrt(Extended(W / 2) * (W / 2) + Extended(H / 2) * (H / 2));
  const Extended deg90 = PiExt / 2, deg180 = PiExt;
  double cx = X, cy = Y;
  switch (Code) {
    case 1: PolarPoint(X, Y, A - beta, d, cx, cy); break;
    case 2: PolarPoint(X, Y, A, W / 2, cx, cy); break;
    case 3: PolarPoint(X, Y, A + beta, d, cx, cy); break;
    case 4: PolarPoint(X, Y, A - deg90, H / 2, cx, cy); break;
    case 6: PolarPoint(X, Y, A + deg90, H / 2, cx, cy); break;
    // The right corners borrow the step of the left corner at the same height and then go back by
    // a whole width.
    case 7: PolarPoint(X, Y, A - beta, d, cx, cy); PolarPoint(cx, cy, A + deg180, W, cx, cy); break;
    case 8: PolarPoint(X, Y, A + deg180, W / 2, cx, cy); break;
    case 9: PolarPoint(X, Y, A + beta, d, cx, cy); PolarPoint(cx, cy, A + deg180, W, cx, cy); break;
    // Code 5 arrives here: the base point already is the centre.
    default: break;
  }
  // The array is grown but not shortened, so elements after the fifth keep their values.
  if (Points.size() < 5) Points.resize(5);
  PolarPoint(cx, cy, A + beta, d, Points[0].X, Points[0].Y);
  PolarPoint(Points[0].X, Points[0].Y, A + deg180, W, Points[1].X, Points[1].Y);
  PolarPoint(Points[1].X, Points[1].Y, A + 3 * deg90, H, Points[2].X, Points[2].Y);
  PolarPoint(Points[2].X, Points[2].Y, A, W, Points[3].X, Points[3].Y);
  Points[4] = Points[0];
}

void DrawBaseRectW(TCanvas& Canvas, TPaintBoxView& Box, std::uint8_t Code, double X, double Y, double W, double H,
                   double A, TPenStyle PenStyle, std::int32_t PenColor, TBrushStyle BrushStyle,
                   std::int32_t BrushColor) {
  if (W == 0 || H == 0) return;
  TAry_Point2D corners;
  RectFromBasePoint(Code, corners, X, Y, W, H, A);
  // A code outside 1 to 9 leaves the array empty, and the call ends before the tools are changed.
  // The pen width is not among the parameters; the canvas's own is used.
  if (corners.size() < 5) return;
  TToolsKept kept(Canvas);
  Canvas.SetPenStyle(PenStyle);
  Canvas.SetPenColor(PenColor);
  Canvas.SetBrush({BrushColor, BrushStyle});
  std::vector<TCanvasPoint> pts;
  for (int i = 0; i < 4; ++i) pts.push_back(Device(Box, corners[std::size_t(i)].X, corners[std::size_t(i)].Y));
  Canvas.Polygon(pts);
}

void DrawSquareW(TCanvas& Canvas, TPaintBoxView& Box, std::int32_t PenWidth, double X, double Y, double Side,
                 TPenStyle PenStyle, std::int32_t PenColor, TBrushStyle BrushStyle, std::int32_t BrushColor) {
  TToolsKept kept(Canvas);
  Canvas.SetPenWidth(PenWidth);
  Canvas.SetPenStyle(PenStyle);
  Canvas.SetPenColor(PenColor);
  Canvas.SetBrush({BrushColor, BrushStyle});
  const double lx = X - Side / 2, ly = Y - Side / 2;
  Canvas.Polygon({Device(Box, lx, ly), Device(Box, lx + Side, ly), Device(Box, lx + Side, ly + Side),
                  Device(Box, lx, ly + Side)});
}

namespace {

void Outline(TPaintBoxView& Box, TCanvas& Canvas, const TCadBox& CadBox, double OffX, double OffY) {
  TPoint2D p;
  bool first = true;
  // The repeated first code closes the outline, which is drawn as lines and so is not filled by
  // the brush.
  for (int code : {3, 9, 7, 1, 3}) {
    BoxAnchorPoint(code, CadBox, p, OffX, OffY);
    const TCanvasPoint d = Device(Box, p.X, p.Y);
    if (first) Canvas.MoveTo(d.X, d.Y);
    else Canvas.LineTo(d.X, d.Y);
    first = false;
  }
}

}  // namespace

void DrawSelFrame(TPaintBoxView& Box, TCanvas& Canvas, const TCadBox& CadBox, double OffX, double OffY) {
  TCadBox box = CadBox;
  // One missing dimension is enough: a box 50 wide and 0 high also becomes 2 x 2. The change is
  // made on the copy, and the base point stays where it was.
  if (box.Width == 0 || box.Height == 0) {
    box.Width = box.Height = 2;
    box.OrgX -= 1;
    box.OrgY -= 1;
  }
  TToolsKept kept(Canvas);
  const std::int32_t mark = ScreenSettings.Colors[14], back = ScreenSettings.Colors[0];
  Canvas.SetBrushStyle(bsClear);
  Canvas.SetPen({mark, 1, psDot, pmCopy});
  Outline(Box, Canvas, box, OffX, OffY);
  Canvas.SetPenStyle(psSolid);
  // The handles' edges take the complement of colour 0, so that they stand out: 0xFFFFFF gives 0,
  // and 0 gives 0xFFFFFF.
  Canvas.SetPenColor(~back & 0xFFFFFF);
  Canvas.SetBrush({mark, bsSolid});
  // DrawSquareW sets the tools itself, so the handles are passed the values of this pen rather
  // than relying on the canvas.
  const TCanvasPen pen = Canvas.Pen();
  for (int code : {1, 2, 3, 4, 6, 7, 8, 9}) {
    TPoint2D p;
    BoxAnchorPoint(code, box, p, OffX, OffY);
    // Five pixels are turned into a world length here, and DrawSquareW maps the corners back to
    // pixels.
    DrawSquareW(Canvas, Box, pen.Width, p.X, p.Y, Box.LocalToWorldLen(5), pen.Style, pen.Color, bsSolid, mark);
  }
  // The solid pen and the filled brush set before the loop apply again, because DrawSquareW has
  // put them back after each handle.
  DrawCircleW(Canvas, Box, box.BaseX + OffX, box.BaseY + OffY, Box.LocalToWorldLen(2.5));
}

void DrawBoxOutline(TPaintBoxView& Box, TCanvas& Canvas, const TCadBox& CadBox, double OffX, double OffY) {
  if (CadBox.Width == 0 || CadBox.Height == 0) return;
  // The style is the one property changed, so saving it alone is enough; colour and width stay the
  // caller's.
  const TPenStyle style = Canvas.Pen().Style;
  Canvas.SetPenStyle(psSolid);
  Outline(Box, Canvas, CadBox, OffX, OffY);
  Canvas.SetPenStyle(style);
}

void DrawRectBig(TBigBitmapCanvas& Canvas, const TCanvasRect& Rect) {
  // Rectangle is given edges one past the last column and row: a Right of 9 is passed as 10.
  // INT32_MAX has no such successor, and adding 1 to it would be undefined.
  if (Rect.Right == INT32_MAX || Rect.Bottom == INT32_MAX) throw std::overflow_error("DrawRectBig: integer overflow");
  Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
}

void DrawPrimW(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim) {
  switch (Prim.PrimKind) {
    case 1: DrawLineW(Canvas, Box, Prim.X1, Prim.Y1, Prim.X2, Prim.Y2); break;
    case 2:
      // The radius may carry a sign, but the reach test in DrawArcW needs its absolute value. The
      // angles are passed on as they are.
      DrawArcW(Canvas, Box, Prim.CX, Prim.CY, std::fabs(Prim.R), Prim.Slant, Prim.FlatRatio, Prim.SA, Prim.EA);
      break;
    case 4:
      DrawBezierW(Canvas, Box, Prim.V[0], Prim.V[1], Prim.V[2], Prim.V[3], Prim.V[4], Prim.V[5], Prim.V[6], Prim.V[7]);
      break;
    default: break;
  }
}

void DrawPolygonOnCircle(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim) {
  PolygonOnCircle(Canvas, Box, Prim, false);
}

void DrawPolygonAboutCircle(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim) {
  PolygonOnCircle(Canvas, Box, Prim, true);
}

// E must lie between 0 and 1, or the root can be taken of a negative number.
Extended EllipseIntegrand(Extended T, Extended E) {
  const Extended s = std::sin(T);
  return std::sqrt(1 - E * E * s * s);
}

// Simpson's rule over a quarter of the ellipse in 100 steps, times four. The larger axis goes
// first so that e lies between 0 and 1, and equal axes return early, which also avoids 0 / 0 when
// both are zero. Axes 5 and 3 give e = 0.8 and about 25.53.
Extended EllipseIntegral(Extended A, Extended B) {
  if (A == B) return 2 * PiExt * B;
  const Extended a = std::max(A, B), b = std::min(A, B);
  const Extended e = std::sqrt((a * a - b * b) / (a * a));
  const Extended h = PiExt / 200;
  Extended sum = EllipseIntegrand(0, e) + EllipseIntegrand(PiExt / 2, e);
  // The inner points weigh 4 and 2 by turns, starting and ending with 4; this needs an even number
  // of steps.
  for (int i = 1; i < 100; ++i) sum += (i % 2 ? 4 : 2) * EllipseIntegrand(i * h, e);
  return 4 * a * h / 3 * sum;
}

void BoxPutPixelW(TPaintBoxView& Box, double X, double Y) { PutPixelW(Box.GetCanvas(), Box, X, Y); }
void BoxDrawLineW(TPaintBoxView& Box, double X1, double Y1, double X2, double Y2) {
  DrawLineW(Box.GetCanvas(), Box, X1, Y1, X2, Y2);
}
void BoxDrawRectW(TPaintBoxView& Box, const TRectW& R) { DrawRectRecW(Box.GetCanvas(), Box, R); }
void BoxDrawPrimW(TPaintBoxView& Box, const TCadPrim& Prim) { DrawPrimW(Box.GetCanvas(), Box, Prim); }
void BoxDrawPolygonOnCircle(TPaintBoxView& Box, TCadPrim Prim) { DrawPolygonOnCircle(Box.GetCanvas(), Box, Prim); }
void BoxDrawPolygonAboutCircle(TPaintBoxView& Box, TCadPrim Prim) {
  DrawPolygonAboutCircle(Box.GetCanvas(), Box, Prim);
}
