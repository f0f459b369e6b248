#pragma once
// Inside the canvas: the state records its implementation files share.

#include <QPainter>

#include "platform/canvas.h"
#include "platform/canvas_raster.h"

// What SaveDC keeps.
struct TCanvas::TState {
  TLogFont Font;
  std::int32_t Color;
  std::int32_t CharExtra;
  std::int32_t Mapping;
  TCanvasPen Pen;
  TCanvasBrush Brush;
  std::int32_t BkMode;
  std::int32_t BkColor;
  std::int32_t FillMode;
  std::int32_t ArcDirection;
  std::int32_t StretchMode;
  std::uint32_t CopyMode;
  TCanvasPoint WindowOrg;
  TCanvasPoint Position;
  bool Clipped;
  QRegion Clip;
};

// What the open painter has been given, so that a run of calls with the same tools
// sets nothing again.
struct TCanvas::TPainterState {
  QPen Pen;    // the canvas pen in its drawing colour
  QBrush Brush;
  bool PenValid = false;
  bool BrushValid = false;
  bool ClipValid = false;
  bool OriginValid = false;
  // The pixels of the last pen and background colours the rasteriser converted: a run
  // of lines in one colour converts them once (colour 0 is black, the start values).
  std::int32_t RasterPenColour = 0, RasterGapColour = 0;
  QRgb RasterPenPixel = 0xFF000000u, RasterGapPixel = 0xFF000000u;
  // The rasteriser's clip for the clip region and image size it was made for: the
  // region changes seldom, lines come by the thousand.
  bool RasterClipValid = false;
  QSize RasterClipSize;
  canvas_detail::TRasterClip RasterClip;
};
