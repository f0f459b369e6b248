/*
 * Draws a filled dot at a world point straight onto the view's canvas, and has the drawing window
 * redraw the surroundings of such a point.
 */
#include "app/window/point_mark.h"

#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/geometry/arc_pixels.h"
#include "platform/canvas.h"

void DrawPointMark(TQPaintBox& Box, double X, double Y, std::int32_t BrushColor, TPenMode PenMode) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(PenMode);
  c.SetPenWidth(1);
  c.SetPenStyle(psSolid);
  // The mask drops the top byte that the inversion sets, so a white background 0xFFFFFF gives pen
  // colour 0.
  c.SetPenColor(~ScreenSettings.Colors[0] & 0xFFFFFF);
  c.SetBrushStyle(bsSolid);
  c.SetBrushColor(BrushColor);
  DrawCircleW(c, Box, X, Y, Box.LocalToWorldLen(2));
  c.SetBrushStyle(bsClear);
  Box.update();
}

void InvalidatePointRect(TFCadMDI& Drawing, TQPaintBox& Box, double X, double Y, std::int32_t Margin) {
  const double half = Box.LocalToWorldLen(1);
  Drawing.InvalidateWorldRect(Box, X - half, Y - half, X + half, Y + half, Margin);
}
