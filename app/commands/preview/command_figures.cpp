/*
 * Draws the temporary figures that follow the cursor while a command is running: rectangles,
 * double lines, polygons, circles, curves, measuring marks and the print frame. The stage
 * functions at the end choose the figures from the command type, sub mode and step, and call the
 * helpers above them. Geometry comes mostly from the preview shape in the frame's state, whose V1
 * and V2 are a segment's start or an arc's centre. Helpers set the pen on the shared canvas, so
 * the order of drawing matters.
 */
#include "app/commands/preview/command_figures.h"

#include <cmath>
#include <cstdlib>

#include "app/commands/command_codes.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/ope_input.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/cad_prim_build.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

constexpr double DegToRad = M_PI / 180.0;
constexpr std::int32_t Red = 0x0000FF, White = 0xFFFFFF;
constexpr std::uint8_t SubRect = 22, SubPolygon = 23, SubBezier = 38;

// Falls back to 1 for a zero or negative ratio, so typed sizes neither vanish nor flip.
double Ratio(const TPreviewFrame& F) { return F.Command.AreaRatio > 0 ? F.Command.AreaRatio : 1; }

bool IsRectangle(const TPreviewCommand& C) {
  return C.OpeType == OpeSlot::AreaAdd || (C.OpeType == OpeSlot::Rect && C.OpeSubMode == SubRect);
}

void DrawPolyline(TPreviewFrame& F, const TAry_Point2D& Pts) {
  // The area touched by a figure is reported along with the drawing; the margin grows with the
  // pen, so width 3 gives 5.
  for (const TPoint2D& p : Pts) F.TouchWorld(p.X, p.Y, p.X, p.Y, 2 + F.Canvas.Pen().Width);
  DrawPolylineW(F.Canvas, F.Box, Pts, std::int32_t(Pts.size()));
}

// Arms of Length pixels from P in the directions 0, 90, 180 and 270 degrees.
void DrawFourArms(TPreviewFrame& F, const TPoint2D& P, double Length) {
  // Converted to world units, so the arms keep their size on screen at any zoom.
  const double l = F.Px(Length);
  DrawSegment(F, P.X, P.Y, P.X + l, P.Y);
  DrawSegment(F, P.X, P.Y, P.X, P.Y + l);
  DrawSegment(F, P.X, P.Y, P.X - l, P.Y);
  DrawSegment(F, P.X, P.Y, P.X, P.Y - l);
}

void DrawBezierHandles(TPreviewFrame& F) {
  const TXorShape& s = F.State.PreviewShape;
  double sx, sy, ex, ey;
  ShapeEndPoints(s, sx, sy, ex, ey);
  const std::int32_t pen = XorColor(F.Settings.Background, F.Settings.BezierHandleColor);
  const std::int32_t brush = XorColor(F.Settings.Background, White);
  SetPlainXorPen(F, pen, 1);
  for (const TPoint2D p : {TPoint2D{sx, sy}, TPoint2D{ex, ey}}) {
    F.TouchWorld(p.X, p.Y, p.X, p.Y, 6);
    DrawSquareW(F.Canvas, F.Box, 1, p.X, p.Y, F.Px(4), psSolid, pen, bsSolid, brush);
  }
  const std::int32_t mx = F.Box.WorldToLocalX((sx + ex) / 2), my = F.Box.WorldToLocalY((sy + ey) / 2);
  // Rounds to 2, so the touched margin of r + 3 is 5 pixels and covers the ellipse box, which
  // reaches at most 3 from the middle.
  const std::int32_t r = std::int32_t(std::lround(2.3));
  F.Canvas.SetBrushColor(brush);
  F.Canvas.SetBrushStyle(bsSolid);
  F.TouchPixels(mx, my, mx, my, r + 3);
  F.Canvas.Ellipse(mx - r, my - r, mx + r + 1, my + r + 1);
  SetPlainXorPen(F, pen, 1);
}

void DrawRectangle(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  TXorShape& s = F.State.PreviewShape;
  double sx, sy, ex, ey;
  ShapeEndPoints(s, sx, sy, ex, ey);
  if (c.ShiftLatch) {
    SquareRectEnd(sx, sy, ex, ey, c.RectRotate && !IsNearZero(c.OpeAngle), c.OpeAngle);
    // The squared end is written back into the shared shape, so whatever reads it after this sees
    // the square's corner and not the cursor position.
    if (s.Kind == kXorShapeSegment) s.V4 = ex, s.V5 = ey;
  }
  TPoint2D poly[5];
  const double r = Ratio(F);
  // With fixed values on, the typed width and height times the ratio replace the size taken from
  // the cursor: 30 at ratio 2 gives 60.
  CalcRectCornersOf(sx, sy, ex, ey, poly, c.RectRotate ? c.OpeAngle : 0, c.FixedValueOn, r * c.PastePosX,
                    r * c.PastePosY);
  DrawPolyline(F, TAry_Point2D(std::begin(poly), std::end(poly)));
}

// The sides lie on opposite sides of the core line and are r times the width apart. For width 100,
// core 30 and ratio 1 they are at -30 and +70. A core of 0 drops the first side, which would fall
// on the core line itself.
void DrawDoubleLineSides(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  const TXorShape& s = F.State.PreviewShape;
  const double r = Ratio(F);
  if (s.Kind == kXorShapeSegment) {
    auto side = [&](double Dist) {
      TXorShape copy = s;
      OffsetSegment(s.V1, s.V2, s.V4, s.V5, Dist, copy.V1, copy.V2, copy.V4, copy.V5);
      DrawShapePlain(F, copy);
    };
    if (c.DoubleLineCore > 0) side(-r * c.DoubleLineCore);
    if (c.DoubleLineWidth > 0) side(r * (c.DoubleLineWidth - c.DoubleLineCore));
  }
  // The pen changes only after the sides are drawn, so they keep the pen that was set on entry.
  TCanvasPen pen = F.Canvas.Pen();
  if (c.CoreLineChecked) {
    pen.Style = PenStyleOfLineType(c.CenterLineType, pen.Style);
  } else {
    pen.Width = 1;
    pen.Style = psDot;
  }
  F.Canvas.SetPen(pen);
}

// The angle being measured: the smaller of the two arcs, and a radial line 10 pixels
// past the arc at its end.
void DrawAngleMeasure(TPreviewFrame& F, TXorShape Arc) {
  // fmod keeps the sign of the difference, so a negative sweep is lifted into 0 to 2 pi. From 10
  // to 300 degrees the sweep is 290, more than a half turn, so the ends are swapped and the arc
  // runs from 300 to 10, which is 70 degrees. Arc is a copy; the preview shape keeps its order.
  double sweep = std::fmod(Arc.V6 - Arc.V5, 2 * M_PI);
  if (sweep < 0) sweep += 2 * M_PI;
  if (sweep > M_PI) std::swap(Arc.V5, Arc.V6);
  DrawShapePlain(F, Arc);
  double x, y;
  // After a swap V6 is the former start angle, so the radial line stands at the end of the arc
  // actually drawn.
  PolarPoint(Arc.V1, Arc.V2, Arc.V6, std::fabs(Arc.V4) + F.Px(10), x, y);
  DrawSegment(F, Arc.V1, Arc.V2, x, y);
}

void DrawPolygon(TPreviewFrame& F, const TXorShape& Circle) {
  const std::uint8_t mode = F.Command.PolygonMode;
  if (mode == 4) {
    DrawShapePlain(F, Circle);
    return;
  }
  // Fewer than three corners make no polygon (and the corner radius would divide by
  // zero): the primitive drawers draw nothing for them.
  if (Circle.Flag < 3 || Circle.Kind != kXorShapeArc) return;
  // The corner distance of a polygon drawn around the circle: radius 10 with four corners gives
  // about 14.1. A polygon inside the circle is smaller, so one box serves both kinds.
  const double r = std::fabs(Circle.V4) / std::cos(M_PI / Circle.Flag);
  F.TouchWorld(Circle.V1 - r, Circle.V2 - r, Circle.V1 + r, Circle.V2 + r, 3);
  if (mode == 2) DrawPolygonAboutCircle(F.Canvas, F.Box, XorShapeToPrim(Circle));
  else if (mode == 1 || mode == 3) DrawPolygonOnCircle(F.Canvas, F.Box, XorShapeToPrim(Circle));
}

void DrawMainShape(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  const TXorShape& s = F.State.PreviewShape;
  if (c.OpeType == OpeSlot::Measure && c.MeasureKind == MeasureKind::Angle && c.Step == PreviewStep::MeasureThird &&
      s.Kind == kXorShapeArc)
    DrawAngleMeasure(F, s);
  else if (c.OpeType == OpeSlot::Rect && c.OpeSubMode == SubPolygon)
    DrawPolygon(F, s);
  else if (c.OpeType != OpeSlot::Info)
    DrawShapePlain(F, s);
}

// Line type 0 selects the clear pen style. A Bezier is drawn from the second preview shape; other
// curves come from finished records.
void DrawPendingCurve(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  const TPenStyle style = c.LineType == 0 ? psClear : PenStyleOfLineType(c.LineType, F.Canvas.Pen().Style);
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.InputColor), 1, style);
  if (c.OpeSubMode == SubBezier) {
    DrawShapePlain(F, F.State.PreviewShape2);
    return;
  }
  if (!c.CurveRecs) return;
  // The stored count and the array length may differ; the smaller one keeps the 1-based index
  // inside the array.
  const std::int32_t n = std::min(c.CurveRecCount, c.CurveRecs->Count());
  // No extent is worked out for the individual records, so the whole view is marked as touched.
  if (n > 0) F.Touched.Everything();
  for (std::int32_t i = 1; i <= n; ++i)
    F.Stage([&] {
      DrawCadRec(false, 0, false, (*c.CurveRecs)[i], c.Source, F.Box, F.Canvas, nullptr, true);
    });
}

// Copies of the circle with the radii R i / N, i = 1 .. N - 1.
void DrawInnerCircles(TPreviewFrame& F, const TXorShape& Circle, bool Styled) {
  // The outer circle is not drawn here. With N = 4 and radius 20 the copies get 5, 10 and 15; N of
  // 0 or 1 gives none.
  const std::int32_t n = CircleCountOf(F.Command.AnyR);
  for (std::int32_t i = 1; i < n; ++i) {
    TXorShape copy = Circle;
    copy.V4 = Circle.V4 * i / n;
    if (Styled) DrawShapeStyled(F, copy);
    else DrawShapePlain(F, copy);
  }
}

void DrawMultipleCircles(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  // Constructions 0 and 2 show the inner circles from the first step, while 1, 3 and 4 wait until
  // the step is past cStepNextPoint.
  const bool always = c.ArcConstruction == 0 || c.ArcConstruction == 2;
  const bool later = (c.ArcConstruction == 1 || c.ArcConstruction == 3 || c.ArcConstruction == 4) && c.Step > cStepNextPoint;
  if ((always || later) && F.State.PreviewShape.Kind == kXorShapeArc) DrawInnerCircles(F, F.State.PreviewShape, false);
}

}  // namespace

// Turns the end back into the rectangle's own axes, lengthens the shorter side to match the longer
// one and turns the result forward again. From (0, 0) to (3, -5) without rotation the end becomes
// (5, -5), so the square stays in the cursor's quadrant.
void SquareRectEnd(double SX, double SY, double& EX, double& EY, bool Rotate, double AngleDegrees) {
  double x = EX, y = EY;
  if (Rotate) RotatePoint(EX, EY, SX, SY, -AngleDegrees * DegToRad, x, y);
  if (std::fabs(x - SX) < std::fabs(y - SY)) x = SX + SignOf(x - SX) * std::fabs(y - SY);
  if (std::fabs(x - SX) > std::fabs(y - SY)) y = SY + SignOf(y - SY) * std::fabs(x - SX);
  if (Rotate) RotatePoint(x, y, SX, SY, AngleDegrees * DegToRad, x, y);
  EX = x, EY = y;
}

// Poly[4] repeats Poly[0] to close the outline. From (0, 0) to (4, 3) at angle 0, w is 4 and h is
// -3, and the corners are (0, 3), (4, 3), (4, 0) and (0, 0).
void CalcRectCornersOf(double X1, double Y1, double X2, double Y2, TPoint2D (&Poly)[5], double AngleDegrees,
                       bool Fixed, double FixedW, double FixedH) {
  const double a = AngleDegrees * DegToRad;
  double u, v;
  RotatePoint(X2, Y2, X1, Y1, -a, u, v);
  // Both are signed: h is positive when the end lies below the start in y, and a negative w makes
  // the polar steps run backwards.
  double w = u - X1, h = Y1 - v;
  // The cursor then no longer affects the result; only the start point, the angle and the given
  // size count.
  if (Fixed) w = FixedW, h = FixedH;
  RotatePoint(X1, Y1 - h, X1, Y1, a, Poly[0].X, Poly[0].Y);
  PolarPoint(Poly[0].X, Poly[0].Y, a, w, Poly[1].X, Poly[1].Y);
  RotatePoint(X1 + w, Y1, X1, Y1, a, Poly[2].X, Poly[2].Y);
  PolarPoint(Poly[2].X, Poly[2].Y, a - M_PI, w, Poly[3].X, Poly[3].Y);
  Poly[4] = Poly[0];
}

// Only a whole non-negative number is accepted, with spaces around it allowed: " 4 " gives 4,
// while "4.5", "4x", "-1" and blank text give 0.
std::int32_t CircleCountOf(const std::string& Text) {
  const std::size_t a = Text.find_first_not_of(' ');
  if (a == std::string::npos) return 0;
  const std::string t = Text.substr(a, Text.find_last_not_of(' ') - a + 1);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v) || v != std::floor(v) || v < 0) return 0;
  // The limit is applied while the value is still a double, since converting one too large for the
  // integer type is undefined.
  return v > MaxCircles ? MaxCircles : std::int32_t(v);
}

void DrawFixedSizeStage(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  const TXorShape& s = F.State.PreviewShape;
  if (c.OpeType == OpeSlot::Rect && c.OpeSubMode == SubRect && c.FixedValueOn) {
    SetMarkPen(F, 1);
    TCanvasPen pen = F.Canvas.Pen();
    pen.Style = PenStyleOfLineType(c.LineType, pen.Style);
    F.Canvas.SetPen(pen);
    double sx, sy, ex, ey;
    ShapeEndPoints(s, sx, sy, ex, ey);
    TAry_Point2D pts;
    const double r = Ratio(F);
    // This call takes the angle in radians, unlike CalcRectCornersOf, which takes degrees.
    RectFromBasePoint(c.RectBase, pts, sx, sy, r * c.PastePosX, r * c.PastePosY, c.OpeAngle * DegToRad);
    // Drawn only when a closed outline of five points came back.
    if (pts.size() >= 5) DrawPolyline(F, TAry_Point2D(pts.begin(), pts.begin() + 5));
  }
  if (c.OpeType == OpeSlot::Circle && c.FixedValueOn && c.ArcConstruction == 0 && c.ArcBaseDown) {
    SetRubberBandPen(F);
    F.Canvas.SetPenWidth(1);
    DrawShapeStyled(F, s);
    if (s.Kind == kXorShapeArc) DrawInnerCircles(F, s, true);
  }
}

void DrawRubberBandStage(TPreviewFrame& F, const TPreviewHooks& Hooks) {
  const TPreviewCommand& c = F.Command;
  SetRubberBandPen(F);
  if (c.OpeType == OpeSlot::Curve && c.OpeSubMode == SubBezier) F.Stage([&] { DrawBezierHandles(F); });
  const bool rect = IsRectangle(c);
  if (rect) F.Stage([&] { DrawRectangle(F); });
  if (c.OpeType == OpeSlot::DoubleLine) F.Stage([&] { DrawDoubleLineSides(F); });
  // Set inside the Stage call and read straight after it, so Stage must run its argument before
  // returning. Without a hook it stays false and the standard shape is drawn.
  bool ownMainShape = false;
  if (Hooks.MainShape) F.Stage([&] { ownMainShape = Hooks.MainShape(F); });
  if (!rect && !ownMainShape) F.Stage([&] { DrawMainShape(F); });
  if (c.OpeType == OpeSlot::Curve) F.Stage([&] { DrawPendingCurve(F); });
  if (c.OpeType == OpeSlot::Measure && c.MeasureKind == MeasureKind::Coordinate && c.Step == PreviewStep::MeasureNext)
    F.Stage([&] { DrawFourArms(F, F.State.FirstPoint, 1500); });
  if (c.OpeType == OpeSlot::Circle) F.Stage([&] { DrawMultipleCircles(F); });
  if (Hooks.Figures) F.Stage([&] { Hooks.Figures(F); });
}

void DrawStartCrossStage(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  // Only the constructions 0 and 2 mark the start of a circle with a cross.
  const bool circleStart = c.OpeType == OpeSlot::Circle && (c.ArcConstruction == 0 || c.ArcConstruction == 2);
  const bool cross =
      (c.Step == cStepNextPoint && (c.OpeType == OpeSlot::Line || c.OpeType == OpeSlot::Rect || c.OpeType == OpeSlot::DoubleLine || circleStart)) ||
      (c.OpeType == OpeSlot::CentreLine && (c.Step == cStepNextPoint || c.Step == cStepFourthPoint)) || (c.OpeType == OpeSlot::Measure && c.MeasureKind == MeasureKind::Distance);
  if (cross) {
    const TCanvasPen before = F.Canvas.Pen();
    SetPlainXorPen(F, XorColor(F.Settings.Background, Red), 1);
    DrawFourArms(F, F.State.FirstPoint, 8);
    F.Canvas.SetPenWidth(before.Width);
  }
  const bool closing = c.OpeType == OpeSlot::Envelope || (c.OpeType == OpeSlot::Measure && c.MeasureKind == MeasureKind::Polygon) ||
                       (c.OpeType == OpeSlot::Rect && c.OpeSubMode == SubPolygon);
  // Draws the dotted line that closes the outline, from the moving end back to the first input
  // point.
  if (closing && c.InputPointCount > 0 && c.InputPoints && c.InputPoints->Count() >= 1) {
    TCanvasPen pen = F.Canvas.Pen();
    pen.Width = 1;
    pen.Style = psDot;
    F.Canvas.SetPen(pen);
    double sx, sy, ex, ey;
    ShapeEndPoints(F.State.PreviewShape, sx, sy, ex, ey);
    const TCadRec& first = (*c.InputPoints)[1];
    // Input points are stored relative to the write origin: an X of 5 with WriteOrgX 100 is drawn
    // at 105.
    DrawSegment(F, ex, ey, first.X + c.WriteOrgX, first.Y + c.WriteOrgY);
  }
}

// The mask removes the high byte that the inversion sets. For the background 0x202020 the pen is
// 0xDFDFDF, and the two combined by XOR give 0xFFFFFF.
void DrawPrintRangeStage(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  if (c.OpeType != OpeSlot::Print || !c.PrintRangeValid) return;
  // The inverse of the background, so the frame shows on any background.
  SetPlainXorPen(F, ~F.Settings.Background & 0xFFFFFF, 1);
  const double* p = c.PrintRange;
  F.TouchWorld(p[0], p[1], p[2], p[3], 3);
  DrawRectW(F.Canvas, F.Box, p[0], p[1], p[2], p[3]);
}
