#pragma once
// Inside the canvas: the conversions from the Windows drawing tools to Qt's, the 16
// mix modes applied to single pixels, and the one-pixel line rasteriser. Qt's own
// cosmetic lines drop the end pixel on whichever side they sort last, not always at the
// line's end as the Windows rule wants, so one-pixel lines are stepped here, straight
// into the image.

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/canvas_tools.h"

namespace canvas_detail {

QColor ToQColor(std::int32_t Colour);

// Modes that draw one fixed colour over the pixels (copy, not-copy, black, white), and
// that colour for a pen or brush colour P (0xFFRRGGBB).
inline bool IsCopyLike(TPenMode Mode) {
  return Mode == pmCopy || Mode == pmNotCopy || Mode == pmBlack || Mode == pmWhite;
}
inline QRgb CopyLikeColour(TPenMode Mode, QRgb P) {
  switch (Mode) {
    case pmBlack: return 0xFF000000u;
    case pmWhite: return 0xFFFFFFFFu;
    case pmNotCopy: return ~P | 0xFF000000u;
    default: return P | 0xFF000000u;
  }
}
// The mix of P into D by Mode (the 24 colour bits; the result is opaque).
QRgb MixPixel(TPenMode Mode, QRgb P, QRgb D);
// Qt's raster operation for a mix mode that is not copy-like.
QPainter::CompositionMode CompositionFor(TPenMode Mode);

// Qt pen and brush for the canvas tools; the colour is given already mixed-ready.
QPen MakeQPen(const TCanvasPen& Pen, const QColor& Colour);
QBrush MakeQBrush(const TCanvasBrush& Brush, const QColor& Colour);
// The on/off pixel lengths of a dashed one-pixel pen; null for a solid pen.
const std::vector<int>* DashPattern(TPenStyle Style);
// A pen draws one pixel wide (its style pattern applies).
inline bool IsThinPen(const TCanvasPen& Pen) { return Pen.Width <= 1; }

// Where the rasteriser may write: a box in device pixels and, when the clip is not a
// box, the clip region too.
struct TRasterClip {
  QRect Box;
  const QRegion* Region = nullptr;
  bool Contains(int X, int Y) const {
    return X >= Box.left() && X <= Box.right() && Y >= Box.top() && Y <= Box.bottom() &&
           (!Region || Region->contains(QPoint(X, Y)));
  }
};

// How a one-pixel line is drawn: its colour and mode, and its style pattern with the
// background for the gaps when the background is opaque.
struct TRasterPen {
  QRgb Colour = 0xFF000000u;
  TPenMode Mode = pmCopy;
  const std::vector<int>* Dashes = nullptr;
  bool OpaqueGaps = false;
  QRgb Gap = 0xFFFFFFFFu;
};

// What the direct writes need of an image, asked of it once: its rows (bits() parts it
// from any copy sharing them first), their stride in bytes, its size and pixel layout.
// Image stays for the formats written through QImage's own conversions.
struct TImageRows {
  TImageRows() = default;
  explicit TImageRows(QImage& Target)
      : Image(&Target), Bits(Target.bits()), Stride(Target.bytesPerLine()), Width(Target.width()),
        Height(Target.height()), Depth(Target.depth()), Bgr(Target.format() == QImage::Format_BGR888) {}
  QImage* Image = nullptr;
  uchar* Bits = nullptr;
  qsizetype Stride = 0;
  int Width = 0, Height = 0, Depth = 0;
  bool Bgr = false;  // 24-bit rows in blue, green, red byte order
};

// The image the segments of one polyline are stepped into.
struct TRasterTarget {
  explicit TRasterTarget(const TImageRows& Rows)
      : Rows(Rows), Depth(Rows.Depth), Bits32(reinterpret_cast<QRgb*>(Rows.Bits)), Stride32(Rows.Stride / 4) {}
  QRgb* Rows32() const { return Bits32; }
  const TImageRows& Rows;
  const int Depth;
  QRgb* const Bits32;  // the rows as 32-bit pixels (for a 32-bit image) and their stride in pixels
  const qsizetype Stride32;
};

// A solid pen in a copy-like mode on 32-bit rows clipped to a box: its lines store one
// colour, reading nothing back.
inline bool StoresPlainly(const TRasterTarget& Target, const TRasterClip& Clip, const TRasterPen& Pen) {
  return !Pen.Dashes && !Clip.Region && IsCopyLike(Pen.Mode) && Target.Depth == 32;
}

// Steps the line from A to B (device pixels) without B, writing each pixel once.
// DashPos is the pattern position carried on between the segments of one polyline.
void RasterLine(TRasterTarget& Target, const TRasterClip& Clip, QPoint A, QPoint B, const TRasterPen& Pen,
                std::int64_t& DashPos);
// Steps the segments of the polyline through Points (logical pixels; device pixels
// once Origin is taken off) one after another as RasterLine does, the pattern carried
// on from each to the next.
void RasterPolyline(TRasterTarget& Target, const TRasterClip& Clip, const TCanvasPoint* Points, int Count,
                    TCanvasPoint Origin, const TRasterPen& Pen);
// Writes one pixel (inside the clip) by the mode.
void RasterPixel(const TImageRows& Rows, const TRasterClip& Clip, int X, int Y, QRgb Colour, TPenMode Mode);
// Writes the pixels of the points moved by (DX, DY) that lie inside the clip by the mode.
// Bounds, when given, holds every point (right and bottom exclusive): moved wholly into
// a box clip it spares the test of each point.
void RasterPixels(const TImageRows& Rows, const TRasterClip& Clip, const TCanvasPoint* Points, int Count, int DX, int DY,
                  QRgb Colour, TPenMode Mode, const TCanvasRect* Bounds = nullptr);
void RasterPixels(const TImageRows& Rows, const TRasterClip& Clip, const TCanvasOffset* Points, int Count, int DX,
                  int DY, QRgb Colour, TPenMode Mode, const TCanvasRect* Bounds = nullptr);
// A run of pixels of one row: Length pixels from (X, Y) rightwards.
struct TPixelRun {
  int Y = 0, X = 0, Length = 0;
};
// The 32-bit pixels of the runs (each inside the image), one run after another.
void CopyRuns(const TImageRows& Image, const std::vector<TPixelRun>& Runs, std::vector<QRgb>& Into);
// The runs of the pixels of Where (runs inside the image, none overlapping another)
// whose 32-bit value differs from Before, CopyRuns's copy of them taken earlier;
// appended to Runs.
void CollectChangedRuns(const TImageRows& Image, const std::vector<TPixelRun>& Where, const std::vector<QRgb>& Before,
                        std::vector<TPixelRun>& Runs);
// XORs Mask into the 32-bit pixels of the runs, each of which lies inside the image.
void ToggleRuns(const TImageRows& Image, const std::vector<TPixelRun>& Runs, QRgb Mask);

// Mixes every opaque pixel of Shape (placed with its top left at At) into Image by the
// mode; the shape's own colours are the colours mixed in.
void MixShape(QImage& Image, const QImage& Shape, QPoint At, TPenMode Mode);

}  // namespace canvas_detail
