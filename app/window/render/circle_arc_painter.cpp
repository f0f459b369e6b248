// Circles, ellipses and arcs: outline (only the pieces near the view for huge ones),
// end shapes, and the fill of closed circles and ellipses.
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/window/render/arc_stamp.h"
#include "app/window/render/circle_fill_outline.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/fill_outline.h"
#include "foundation/ellipse.h"
#include "foundation/tolerance.h"
#include "graphics/path_utils.h"
#include "model/geometry/cad_prim.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/prim_query.h"
#include "model/painting/line_end_shapes.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TEllipse {
  double CX, CY, A, B, Slant;
  void At(double T, double& X, double& Y) const {
    const double c = std::cos(Slant), s = std::sin(Slant);
    const double u = A * std::cos(T), v = B * std::sin(T);
    X = CX + u * c - v * s;
    Y = CY + u * s + v * c;
  }
  void Derivative(double T, double& X, double& Y) const {
    const double c = std::cos(Slant), s = std::sin(Slant);
    const double u = -A * std::sin(T), v = B * std::cos(T);
    X = u * c - v * s;
    Y = u * s + v * c;
  }
};

TEllipse EllipseOf(const TCadRec& R, double OffX, double OffY) {
  const double ratio = R.FlatRatio == 0 ? 1.0 : R.FlatRatio;
  return {R.CX + OffX, R.CY + OffY, std::abs(R.R), std::abs(R.R * ratio), R.Slant};
}

// Parameter angles where the ellipse meets the segment (X1, Y1)-(X2, Y2).
void EdgeCrossings(const TEllipse& E, double X1, double Y1, double X2, double Y2, std::vector<double>& T) {
  if (E.A <= 0 || E.B <= 0) return;
  const double c = std::cos(E.Slant), s = std::sin(E.Slant);
  auto toUnit = [&](double X, double Y, double& U, double& V) {
    const double dx = X - E.CX, dy = Y - E.CY;
    U = (dx * c + dy * s) / E.A;
    V = (-dx * s + dy * c) / E.B;
  };
  double u1, v1, u2, v2;
  toUnit(X1, Y1, u1, v1);
  toUnit(X2, Y2, u2, v2);
  const double du = u2 - u1, dv = v2 - v1;
  const double a = du * du + dv * dv, b = 2 * (u1 * du + v1 * dv), cc = u1 * u1 + v1 * v1 - 1;
  const double disc = b * b - 4 * a * cc;
  if (a == 0 || disc < 0) return;
  for (double sign : {-1.0, 1.0}) {
    const double k = (-b + sign * std::sqrt(disc)) / (2 * a);
    if (k < 0 || k > 1) continue;
    T.push_back(std::atan2(v1 + k * dv, u1 + k * du));
  }
}

// One piece of at most 60 degrees as a cubic Bezier whose points are converted near
// the view, so that a huge radius never reaches the pixel arithmetic.
void BezierPiece(TDrawContext& C, const TEllipse& E, double T0, double T1) {
  const double k = 4.0 / 3.0 * std::tan((T1 - T0) / 4);
  double x0, y0, x3, y3, dx0, dy0, dx1, dy1;
  E.At(T0, x0, y0);
  E.At(T1, x3, y3);
  E.Derivative(T0, dx0, dy0);
  E.Derivative(T1, dx1, dy1);
  const double wx[4] = {x0, x0 + k * dx0, x3 - k * dx1, x3}, wy[4] = {y0, y0 + k * dy0, y3 - k * dy1, y3};
  TCanvasPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = {C.Box->WorldToLocalX(wx[i]), C.Box->WorldToLocalY(wy[i])};
  C.Canvas->PolyBezier(p, 4);
}

void WorldPieces(TDrawContext& C, const TEllipse& E, double T0, double T1) {
  const int n = std::max(1, int(std::ceil((T1 - T0) / (Pi / 3))));
  for (int i = 0; i < n; ++i) BezierPiece(C, E, T0 + (T1 - T0) * i / n, T0 + (T1 - T0) * (i + 1) / n);
}

// The arc as ArcToBezierPath strokes it on a clipped canvas: a piece whose points' box,
// widened by two pixels, misses the clip's box draws nothing there (a piece's stroke
// stays within a pixel of the box of its points) and is left out. A small part of the
// view painted again thus strokes only the pieces of the large arcs round it that
// reach it.
void ClippedArcPx(TCanvas& Canvas, const QRect& Clip, std::int32_t CX, std::int32_t CY, std::int32_t RX,
                  std::int32_t RY, double Tilt, double SA, double EA) {
  for (const TArcBezierPiece& piece : ArcBezierPieces(RX, RY, Tilt, SA, EA)) {
    TCanvasPoint pts[4];
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int j = 0; j < 4; ++j) {
      pts[j] = ArcBezierPixel(CX, CY, piece.Point[j]);
      minX = std::min<std::int64_t>(minX, pts[j].X);
      maxX = std::max<std::int64_t>(maxX, pts[j].X);
      minY = std::min<std::int64_t>(minY, pts[j].Y);
      maxY = std::max<std::int64_t>(maxY, pts[j].Y);
    }
    if (maxX + 2 < Clip.left() || minX - 2 > Clip.right() || maxY + 2 < Clip.top() || minY - 2 > Clip.bottom())
      continue;
    Canvas.PolyBezier(pts, 4);
  }
}

void WholeArcPx(TDrawContext& C, const TEllipse& E, double SA, double EA) {
  TPaintBoxView& b = *C.Box;
  const std::int32_t cx = b.WorldToLocalX(E.CX), cy = b.WorldToLocalY(E.CY);
  const std::int32_t rx = b.WorldToLocalLen(E.A), ry = b.WorldToLocalLen(E.B);
  TCanvas& canvas = *C.Canvas;
  if (DrawArcStamp(canvas, cx, cy, rx, ry, E.Slant, SA, EA)) return;
  QRegion clip;
  if (!canvas.InPath() && canvas.GetClipRgn(clip)) {
    const TCanvasPoint org = canvas.GetWindowOrg();
    ClippedArcPx(canvas, clip.boundingRect().translated(org.X, org.Y), cx, cy, rx, ry, E.Slant, SA, EA);
    return;
  }
  ArcToBezierPath(canvas, cx, cy, rx, ry, E.Slant, SA, EA);
}

bool InRect(double X, double Y, const double (&R)[4]) { return X >= R[0] && X <= R[2] && Y >= R[1] && Y <= R[3]; }

}  // namespace

// The outline of the record: whole when it lies within the view grown by half its size
// on every side, else only the pieces between its crossings with that grown view.
void DrawArcOutline(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  const TEllipse e = EllipseOf(r, OffX, OffY);
  const double w = C.ViewMaxX() - C.ViewMinX(), h = C.ViewMaxY() - C.ViewMinY();
  const double view[4] = {C.ViewMinX() - w / 2, C.ViewMinY() - h / 2, C.ViewMaxX() + w / 2, C.ViewMaxY() + h / 2};
  // An untilted record (nearly all) spares the sine and cosine: of 0 they are 1 and 0.
  const bool level = e.Slant == 0;
  const double c = level ? 1.0 : std::abs(std::cos(e.Slant)), s = level ? 0.0 : std::abs(std::sin(e.Slant));
  const double hx = e.A * c + e.B * s, hy = e.A * s + e.B * c;
  double sa = r.SA, ea = r.EA;
  const bool closed = r.Kind == CadKind::Circle;
  if (closed) sa = ea = 0;
  if (e.CX - hx >= view[0] && e.CX + hx <= view[2] && e.CY - hy >= view[1] && e.CY + hy <= view[3]) {
    WholeArcPx(C, e, sa, ea);
    return;
  }
  std::vector<double> t;
  EdgeCrossings(e, view[0], view[1], view[2], view[1], t);
  EdgeCrossings(e, view[2], view[1], view[2], view[3], t);
  EdgeCrossings(e, view[2], view[3], view[0], view[3], t);
  EdgeCrossings(e, view[0], view[3], view[0], view[1], t);
  // Angles measured from the arc's start, within one turn.
  const double start = closed ? 0.0 : sa;
  double sweep = closed ? 2 * Pi : std::fmod(ea - sa, 2 * Pi);
  if (sweep <= 0) sweep += 2 * Pi;
  std::vector<double> rel{0.0, sweep};
  for (double a : t) {
    double d = std::fmod(a - start, 2 * Pi);
    if (d < 0) d += 2 * Pi;
    if (d < sweep) rel.push_back(d);
  }
  std::sort(rel.begin(), rel.end());
  rel.erase(std::unique(rel.begin(), rel.end(), [](double A, double B) { return std::abs(A - B) < 1e-12; }),
            rel.end());
  for (std::size_t i = 0; i + 1 < rel.size(); ++i) {
    double mx, my;
    e.At(start + (rel[i] + rel[i + 1]) / 2, mx, my);
    if (InRect(mx, my, view)) WorldPieces(C, e, start + rel[i], start + rel[i + 1]);
  }
}

namespace {

void OutlineWithEnds(TDrawContext& C, double OffX, double OffY) {
  TCanvas& cv = *C.Canvas;
  if (C.LType > 0 || C.XorMode()) {
    StrokeShape(C, [&] { DrawArcOutline(C, OffX, OffY); });
    cv.SetBrushColor(BackgroundColour());
    cv.SetBrushStyle(bsClear);
  }
  const TCadRec& r = C.Rec();
  if (r.Edge1 == 0 && r.Edge2 == 0) return;
  TCadPrim prim;
  prim.PrimKind = PrimKindArc;
  prim.CX = r.CX + OffX;
  prim.CY = r.CY + OffY;
  prim.R = r.R;
  prim.SA = r.SA;
  prim.EA = r.EA;
  prim.Slant = r.Slant;
  prim.FlatRatio = r.FlatRatio;
  double x1, y1, z1, x2, y2, z2;
  GetPrimEndPoints(prim, x1, y1, z1, x2, y2, z2);
  const double ratio = (r.FlatRatio == 0 ? 1.0 : r.FlatRatio) * 100;
  const std::int32_t colour = cv.Pen().Color;
  auto shape = [&](std::uint8_t Code, double Size, std::uint8_t Dir, double X, double Y) {
    if (Code == 0 || (C.AreaClipped && !C.InAreaRect(X, Y))) return;
    const double dir = double(EllipseTangentAngle(Dir, prim.CX, prim.CY, r.R, r.Slant, ratio, r.SA, r.EA, X, Y));
    DrawEndShape(cv, C.Shared->Path, C.Mode != DrawMode::Screen, *C.Box, X, Y, dir, Size, colour, colour, Code,
                 cv.Pen().Width, cv.Pen().Mode);
    cv.SetBrushStyle(bsClear);
  };
  shape(r.Edge1, r.EdgeSize1, 255, x1, y1);
  shape(r.Edge2, r.EdgeSize2, 1, x2, y2);
}

// Whether every fill outline point surely lies in the grown view: the ellipse's bounds,
// widened by far more than the stepping's rounding drift, do.
bool FillOutlineInside(const TDrawContext& C, const TCadRec& R, double OffX, double OffY) {
  const double rx = std::abs(R.R), ry = std::abs(R.R * R.FlatRatio);
  // An unturned shape's cosine is 1 and its sine's size 0, exactly: no call for them.
  const double cs = R.Slant == 0 ? 1 : std::abs(std::cos(R.Slant));
  const double ss = R.Slant == 0 ? 0 : std::abs(std::sin(R.Slant));
  const double cx = R.CX + OffX, cy = R.CY + OffY;
  const double margin = 1e-9 * (rx + ry + std::abs(cx) + std::abs(cy)) + 1e-9;
  const double hx = rx * cs + ry * ss + margin, hy = rx * ss + ry * cs + margin;
  const TGrownView grown(C);
  return std::isfinite(hx + hy + cx + cy) && grown.Contains(cx - hx, cy - hy) && grown.Contains(cx + hx, cy + hy);
}

// The fill of a closed circle or ellipse. Nearly always its outline lies in the grown
// view and its points go straight to pixels; else the world outline is cut first.
void FillCircle(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  if (!C.Shared->DirectFills || !FillOutlineInside(C, r, OffX, OffY)) {
    std::vector<TPoint2D>& pts = C.Shared->FillWorld;
    pts.clear();
    ForEachFillOutlinePoint(r, OffX, OffY, [&](double X, double Y) { pts.push_back({X, Y}); });
    FillWorldPolygon(C, pts.data(), pts.size());
    return;
  }
  TPixelOutline outline(C.Shared->FillPixels);
  AddFillOutlinePixels(r, OffX, OffY, C.Box->Mapping(), outline);
  FillPixelOutline(C, outline);
}

bool ViewInsideShape(TDrawContext& C, double OffX, double OffY) {
  // Only a corner within the shape's bounds can lie inside it: most shapes are decided
  // without sampling.
  const TCadRec& r = C.Rec();
  const double reach = std::abs(r.R);
  const double cx0 = r.CX + OffX, cy0 = r.CY + OffY;
  bool cornerNear = false;
  for (double x : {C.ViewMinX(), C.ViewMaxX()})
    for (double y : {C.ViewMinY(), C.ViewMaxY()})
      cornerNear = cornerNear || (std::abs(x - cx0) <= reach && std::abs(y - cy0) <= reach);
  if (!cornerNear) return false;
  TAry_Point2D pts;
  SampleArcRec(40, C.Rec(), pts);
  const double cx[4] = {C.ViewMinX(), C.ViewMaxX(), C.ViewMaxX(), C.ViewMinX()};
  const double cy[4] = {C.ViewMinY(), C.ViewMinY(), C.ViewMaxY(), C.ViewMaxY()};
  for (int i = 0; i < 4; ++i)
    if (PointInPolygon(pts, 39, cx[i] - OffX, cy[i] - OffY) != PolygonHit::Outside) return true;
  return false;
}

// Whether the outline of a filled circle, drawn in the copy mode with a plain solid pen
// and without end shapes, is drawn once more after the fill: the pen is rebuilt from
// the same record and settings, so the second outline sets the same pixels to the same
// colour and nothing of the first stays visible.
bool OutlineDrawnAgainOverFill(const TDrawContext& C) {
  const TCadRec& r = C.Rec();
  if (C.Shared->DrawCoveredOutlines || r.Kind != CadKind::Circle || r.Attr.FillPtn == 0) return false;
  const TCanvasPen& pen = C.Canvas->Pen();
  return C.LType == 1 && !C.PatternFlag && pen.Style == psSolid && pen.Mode == pmCopy && r.Edge1 == 0 &&
         r.Edge2 == 0;
}

}  // namespace

void PaintCircleArc(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  const double cx = r.CX + OffX, cy = r.CY + OffY;
  // The crossing test first: it decides most records near the view, and the inside test
  // (forty samples and four winding sums) is only asked of those it leaves out.
  if (!ArcTouchesRect(cx, cy, std::abs(r.R), r.SA, r.EA, C.ViewMinX(), C.ViewMinY(), C.ViewMaxX(), C.ViewMaxY()) &&
      !ViewInsideShape(C, OffX, OffY))
    return;
  if (C.AreaClipped &&
      !ArcTouchesRect(cx, cy, std::abs(r.R), r.SA, r.EA, C.AreaMinX, C.AreaMinY, C.AreaMaxX, C.AreaMaxY))
    return;
  BeginElementPen(C);
  if (OutlineDrawnAgainOverFill(C)) {
    // What the outline call leaves behind besides its pixels.
    C.Canvas->SetBrushColor(BackgroundColour());
    C.Canvas->SetBrushStyle(bsClear);
  } else {
    OutlineWithEnds(C, OffX, OffY);
  }
  if (r.Kind == CadKind::Circle && !C.XorMode() && r.Attr.FillPtn != 0) {
    FillCircle(C, OffX, OffY);
    if (C.LType > 0 || C.XorMode()) {
      BeginElementPen(C);
      OutlineWithEnds(C, OffX, OffY);
    }
  }
  EndElementPen(C);
  if (C.FrameSelected && C.OnScreen() && r.Attr.Tag == 1) DrawSelFrame(*C.Box, *C.Canvas, r.Box, OffX, OffY);
}
