/*
 * Prepares the canvas pen for XOR drawing and draws the preview's shapes with it. A pen setter has
 * to run first, since the drawing functions take colour and width from whatever pen the canvas
 * holds. A shape then goes either to the primitive drawer or through a flattened path that is
 * stroked with a dash pattern. Both ways also note the pixels they may cover in the frame's
 * Touched.
 */
#include "app/commands/preview/preview_pen.h"
#include "app/window/ope_input.h"

#include <cmath>

#include "app/commands/command_codes.h"
#include "app/commands/preview/xor_shape_build.h"
#include "components/view/qpaint_box.h"
#include "graphics/path_utils.h"
#include "graphics/style_line.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {
constexpr double SolidDash = 2147483647.0;
// Goes to the pen without XorColor, so it shows as yellow over black pixels and as another colour
// elsewhere.
constexpr std::int32_t Yellow = 0x00FFFF;
}  // namespace

// Marks sized through this keep their size on the screen whatever the zoom.
double TPreviewFrame::Px(double Pixels) const { return Box.LocalToWorldLen(Pixels); }

void TPreviewFrame::TouchWorld(double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  Touched.Add(Box.WorldToLocalX(X1), Box.WorldToLocalY(Y1), Box.WorldToLocalX(X2), Box.WorldToLocalY(Y2), Margin);
}

TPenStyle PenStyleOfLineType(std::int32_t LineType, TPenStyle Current) {
  switch (LineType) {
    case 0:
    case 1: return psSolid;
    case 2: return psDash;
    case 3:
    case 99: return psDot;
    case 4: return psDashDot;
    case 5: return psDashDotDot;
    default: return Current;
  }
}

// XOR restores the screen when the same pixels are drawn twice, so a hide needs the same pen
// values as its show. The clear brush keeps closed figures from being filled.
void SetPlainXorPen(TPreviewFrame& F, std::int32_t Colour, std::int32_t Width, TPenStyle Style) {
  TCanvasPen pen = F.Canvas.Pen();
  pen.Color = Colour;
  pen.Width = Width;
  pen.Style = Style;
  pen.Mode = pmXor;
  pen.Geometric = false;
  F.Canvas.SetPen(pen);
  F.Canvas.SetBrushStyle(bsClear);
}

void SetMarkPen(TPreviewFrame& F, std::int32_t Width) {
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SnapMarkColor), Width);
}

void SetRubberBandPen(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  std::int32_t colour = XorColor(F.Settings.Background, F.Settings.InputColor);
  if (c.OpeType == OpeSlot::Trim && c.OpeSubMode == TrimFreeEnd && c.Step == cStepNextPoint) colour = Yellow;
  const TPenStyle style = PenStyleOfLineType(c.LineType, F.Canvas.Pen().Style);
  // Type 1 gets width 2; type 0, solid as well, gets 1.
  SetPlainXorPen(F, colour, c.LineType == 1 ? 2 : 1, style);
}

std::vector<double> PreviewDashPattern(std::int32_t LineType, std::int32_t PenWidth) {
  std::vector<double> pattern{SolidDash};
  // The line-style painter's presets: its type 2 is the dotted line, 3 the dashed one.
  std::uint8_t preset = 0;
  switch (LineType) {
    case 2: preset = 3; break;
    case 3:
    case 99: preset = 2; break;
    case 4: preset = 4; break;
    case 5: preset = 5; break;
    default: return pattern;
  }
  TStyleLine style;
  style.SetLineType(preset);
  const std::int32_t n = style.EntryCount();
  // With no entries, or more than 100, the line falls back to solid.
  if (n < 1 || n > 100) return pattern;
  const double width = std::max(PenWidth, 1);
  std::vector<double> dashes;
  // Entries count from 1. An entry of 6 with a pen 2 wide becomes a dash of 3 pen widths.
  for (std::int32_t i = 1; i <= n; ++i) dashes.push_back(style.Entry(std::size_t(i)) / width);
  double sum = 0;
  for (double d : dashes) sum += d;
  return sum > 0 ? dashes : pattern;
}

void TouchShape(TPreviewFrame& F, const TXorShape& Shape) {
  const std::int32_t margin = 2 + F.Canvas.Pen().Width;
  switch (Shape.Kind) {
    case kXorShapeSegment: F.TouchWorld(Shape.V1, Shape.V2, Shape.V4, Shape.V5, margin); break;
    case kXorShapeArc: {
      const double r = std::fabs(Shape.V4);
      // The box of the full circle, even for a partial arc. It also holds a turned ellipse as long
      // as the ratio V8 is at most 1.
      F.TouchWorld(Shape.V1 - r, Shape.V2 - r, Shape.V1 + r, Shape.V2 + r, margin);
      break;
    }
    case kXorShapeBezier:
      // A Bezier curve stays within the hull of its four control points, so their box covers it.
      F.TouchWorld(std::min({Shape.V1, Shape.V3, Shape.V5, Shape.V7}), std::min({Shape.V2, Shape.V4, Shape.V6, Shape.V8}),
                   std::max({Shape.V1, Shape.V3, Shape.V5, Shape.V7}), std::max({Shape.V2, Shape.V4, Shape.V6, Shape.V8}),
                   margin);
      break;
    default: break;
  }
}

void DrawShapePlain(TPreviewFrame& F, const TXorShape& Shape) {
  if (Shape.Kind != kXorShapeSegment && Shape.Kind != kXorShapeArc && Shape.Kind != kXorShapeBezier) return;
  TouchShape(F, Shape);
  DrawXorShape(F.Canvas, F.Box, Shape);
}

void DrawSegment(TPreviewFrame& F, double X1, double Y1, double X2, double Y2) {
  F.TouchWorld(X1, Y1, X2, Y2, 2 + F.Canvas.Pen().Width);
  DrawLineW(F.Canvas, F.Box, X1, Y1, X2, Y2);
}

void DrawShapeStyled(TPreviewFrame& F, const TXorShape& Shape) {
  TCanvas& c = F.Canvas;
  TPaintBoxView& box = F.Box;
  switch (Shape.Kind) {
    case kXorShapeSegment:
      c.BeginPath();
      DrawLineW(c, box, Shape.V1, Shape.V2, Shape.V4, Shape.V5);
      c.EndPath();
      break;
    case kXorShapeArc: {
      const double r = std::fabs(Shape.V4);
      c.BeginPath();
      ArcToBezierPath(c, box.WorldToLocalX(Shape.V1), box.WorldToLocalY(Shape.V2), box.WorldToLocalLen(r),
                      box.WorldToLocalLen(r * Shape.V8), Shape.V7, Shape.V5, Shape.V6);
      c.EndPath();
      break;
    }
    // Returns here because DrawShapePlain notes the box itself and no path has been opened.
    case kXorShapeBezier: DrawShapePlain(F, Shape); return;
    default: return;
  }
  TouchShape(F, Shape);
  // Flattening turns curves into short lines along which dashes can be measured. The path is
  // copied before AbortPath drops it from the canvas, so the stroke works from the copy.
  c.FlattenPath();
  TPath path;
  path.CaptureFromCanvas(c);
  c.AbortPath();
  const std::int32_t width = std::max(c.Pen().Width, 1);
  path.StrokeDashed(c, c.Pen().Color, width, PreviewDashPattern(F.Command.LineType, width), false);
}
