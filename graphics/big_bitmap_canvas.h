#pragma once
// The canvas of a banded bitmap: one set of drawing tools (pen, brush, font, copy and
// stretch modes) and, for every drawing call, the same call on every band with the
// band's window origin moved to its first row, so that image coordinates land on each
// band's own rows. Each band clips to its rows, so a figure across band borders comes
// out whole.

#include <cstdint>
#include <string>

#include "platform/canvas.h"

class TBigBitmap;
class TBitmap;
class TPath;
class TStream;

// Options of ExtTextOut.
enum : std::uint32_t { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };

class TBigBitmapCanvas {
public:
  explicit TBigBitmapCanvas(TBigBitmap& Owner) : Bitmap(Owner) {}

  TCanvasPen Pen;
  TCanvasBrush Brush;
  TLogFont Font = DefaultCanvasFont();
  std::int32_t FontColor = 0;
  std::uint32_t CopyMode = SRCCOPY;
  std::int32_t StretchMode = COLORONCOLOR;
  // The resolution the bands report (0: the canvas default).
  std::int32_t PixelsPerInch = 0;

  void SetFont(const TLogFont& Value) { Font = Value; }

  // Drawing calls; each marks the bitmap modified.
  void CopyRect(const TCanvasRect& Dest, const TCanvas& Source, const TCanvasRect& SourceRect);
  void Draw(std::int32_t X, std::int32_t Y, const QImage& Image);
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Picture);
  void StretchDraw(const TCanvasRect& Rect, const QImage& Image);
  void StretchDraw(const TCanvasRect& Rect, const TBitmap& Picture);
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void RectangleRect(const TCanvasRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void FillRect(const TCanvasRect& Rect);
  void LineTo(std::int32_t X, std::int32_t Y);
  void Polyline(const std::vector<TCanvasPoint>& Points);
  void Polygon(const std::vector<TCanvasPoint>& Points);
  void PolyBezier(const std::vector<TCanvasPoint>& Points);
  // Text with an advance array on every band; ETO_OPAQUE fills Rect with the brush
  // colour first, ETO_CLIPPED keeps the text inside Rect. The last band's result.
  bool ExtTextOut(std::int32_t X, std::int32_t Y, std::uint32_t Options, const TCanvasRect* Rect,
                  const std::string& Text, const std::int32_t* Dx);

  void MoveTo(std::int32_t X, std::int32_t Y);
  // Sets the character extra on every band; the last band's previous value (0 without
  // bands).
  std::int32_t SetTextCharacterExtra(std::int32_t Extra);

  // The path bracket and the path calls, on every band.
  void BeginPath();
  void EndPath();
  void FlattenPath();
  void StrokePath();
  void FillPath();
  void StrokeAndFillPath();
  void SelectClipPath(std::int32_t Mode);
  // Removes the bands' clipping.
  void RemoveClip();
  // For every band: the stream is put back where it stands now, Path is read from it
  // and replayed on the band (inside a bracket the caller opened); the stream is left
  // after one copy of the path.
  void ReplayPathStream(TPath& Path, TStream& Stream);
  // Band 0's current path; nothing without bands.
  void GetPath(TPath& Path) const;
  // Band 0's metrics with the canvas font; false without bands.
  bool GetTextMetrics(TTextMetrics& Metrics) const;
  // Band 0's capability; 0 without bands.
  std::int32_t GetDeviceCaps(std::int32_t Index) const;

private:
  // Gives band I's canvas the tools and the band's origin.
  TCanvas& PrepareBand(std::int32_t I);
  template <class F>
  void OnEveryBand(bool Modifies, F&& Call);

  TBigBitmap& Bitmap;
};
