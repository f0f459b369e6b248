#include "app/window/drawing_painter.h"

#include <utility>

#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/canvas.h"

namespace {
TElementRenderer& Renderer() {
  static TElementRenderer r;
  return r;
}

// Screen colour indexes of the settings.
constexpr int PaperColourIndex = 2;        // "用紙範囲色"
constexpr int PaperShadowColourIndex = 21; // "用紙影色"

void DrawPaper(TQPaintBox& Box, const TPaperSize& Paper) {
  if (Paper.Width <= 0 || Paper.Height <= 0) return;
  TCanvas& c = Box.GetCanvas();
  const std::int32_t x1 = Box.WorldToLocalX(0), y1 = Box.WorldToLocalY(Paper.Height);
  const std::int32_t x2 = Box.WorldToLocalX(Paper.Width), y2 = Box.WorldToLocalY(0);
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  c.SetPenWidth(1);
  c.SetBrushStyle(bsClear);
  // A shadow line below and right of the sheet, then its outline.
  c.SetPenColor(ScreenSettings.Colors[PaperShadowColourIndex]);
  c.MoveTo(x1 + 3, y2 + 3);
  c.LineTo(x2 + 3, y2 + 3);
  c.LineTo(x2 + 3, y1 + 3);
  c.SetPenColor(ScreenSettings.Colors[PaperColourIndex]);
  c.Rectangle(x1, y1, x2 + 1, y2 + 1);
}
}  // namespace

void SetElementRenderer(TElementRenderer R) { Renderer() = std::move(R); }
bool HasElementRenderer() { return static_cast<bool>(Renderer()); }

void PaintDrawing(TQPaintBox& Box, const TDrawingPaintData& Data) {
  if (Data.DrawMode == 0 && Data.Paper && ScreenSettings.ShowPaper) DrawPaper(Box, *Data.Paper);
  if (Renderer()) Renderer()(Box, Data);
}

void PaperExtents(const TPaperSize& Paper, double& X1, double& Y1, double& X2, double& Y2) {
  X1 = 0;
  Y1 = 0;
  X2 = Paper.Width > 0 ? Paper.Width : 297.0;
  Y2 = Paper.Height > 0 ? Paper.Height : 210.0;
}

void InflateByBorderSpace(const TQPaintBox& Box, double& X1, double& Y1, double& X2, double& Y2) {
  const double d = Box.LocalToWorldLen(UISettings.BorderSpace);
  X1 -= d;
  Y1 -= d;
  X2 += d;
  Y2 += d;
}
