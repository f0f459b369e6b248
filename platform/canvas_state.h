#pragma once
// Inside the canvas: the state records its implementation files share.

#include <QPainter>
#include <vector>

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

// The target image as the direct pixel writes see it, with the rasteriser's clip for it:
// made by PrepareDirect and used by every write until something it was made from
// changes. The canvas drops it itself when its clip or its own image changes
// (ClipChanged, SetSize) and whenever its painter state is reset. Changes made to the
// image from outside are caught by PrepareDirect's test on each call: a new pixel block
// (a resize, an assignment) and every write access through another route (including a
// conversion in place) change the image's cache key; a copy taken meanwhile shares the
// rows, which must then be parted from the copy's; and a 24-bit image may be given the
// other byte order in place (reinterpretAsFormat), which alone leaves the key as it is.
struct TCanvas::TDirectTarget {
  bool Valid = false;
  const QImage* Image = nullptr;  // the image it was made for
  qint64 Key = 0;                 // that image's cache key once its rows were asked for
  QImage::Format Format = QImage::Format_Invalid;
  canvas_detail::TImageRows Rows;
  canvas_detail::TRasterClip Clip;

  // Whether it still describes Image (two calls into it: the rest is compared here).
  bool Describes(const QImage& Target) const {
    return Valid && Image == &Target && Target.isDetached() && Target.cacheKey() == Key &&
           (Rows.Depth != 24 || Target.format() == Format);
  }
};

namespace canvas_detail {
// The pixels an ellipse outline of a wide pen toggled in an XOR mode, with everything
// that decides which pixels Qt's fill of the outline covers: the box, the pen's shape
// (not its colour), the window origin, the clip and the image size. A preview shows and
// hides the same few shapes again and again, and Qt's fill of a wide outline costs far
// more (it hands the rows to worker threads and waits for them) than toggling the kept
// pixels again, which the same drawing call would toggle on any picture.
struct TKeptOutline {
  TCanvasRect Box;
  TCanvasPoint Origin;
  std::int32_t Width = 0;
  TPenStyle Style = psSolid;
  bool Geometric = false;
  TPenEndCap EndCap = pecRound;
  TPenJoin Join = pjRound;
  QSize Size;
  bool Clipped = false;
  QRegion Clip;
  std::vector<TPixelRun> Runs;  // device pixels, row by row
  std::uint64_t LastUse = 0;
};
}  // namespace canvas_detail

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
  // The rasteriser's pen: its pen part is made again after SetPen, its background
  // part on every call.
  bool RasterPenValid = false;
  canvas_detail::TRasterPen RasterPen;
  // The rasteriser's clip for the clip region and image size it was made for: the
  // region changes seldom, lines come by the thousand.
  bool RasterClipValid = false;
  QSize RasterClipSize;
  canvas_detail::TRasterClip RasterClip;
  TDirectTarget Direct;
  // The ellipse outlines drawn last (the kept ones survive a reset of the rest, see
  // ResetKeepingOutlines), the least recently used given up first.
  std::vector<canvas_detail::TKeptOutline> Outlines;
  std::uint64_t OutlineUses = 0;
  // Where the next outline may draw and those pixels before it does (room kept for the
  // next outline).
  std::vector<canvas_detail::TPixelRun> Band;
  std::vector<QRgb> BandPixels;
  // The state made afresh, the kept outlines carried over: they depend on nothing the
  // painter was given.
  void ResetKeepingOutlines() {
    TPainterState fresh;
    fresh.Outlines = std::move(Outlines);
    fresh.OutlineUses = OutlineUses;
    fresh.Band = std::move(Band);
    fresh.BandPixels = std::move(BandPixels);
    *this = std::move(fresh);
  }
};
