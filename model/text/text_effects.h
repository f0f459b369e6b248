#pragma once
// Inside the text painters: what the layout hands on once it has recorded the text as a
// device path, and the pieces of the effects stage the element painter and the
// single-style painter share (mirroring the outline, the fill rectangle, the fills
// inside the characters and their blend with what lies beneath).

#include <QRegion>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "platform/canvas_font.h"
#include "platform/canvas.h"

class TBigBitmap;
class TPaintBoxView;
class TPath;

// Puts the caller's pen, brush and clip back on every way out.
class TCanvasToolsGuard {
public:
  explicit TCanvasToolsGuard(TCanvas& C) : C(C), Pen(C.Pen()), Brush(C.Brush()) { Clipped = C.GetClipRgn(Clip); }
  ~TCanvasToolsGuard() {
    C.SetPen(Pen);
    C.SetBrush(Brush);
  }
  // The clip the canvas had on entry, instead of the characters' clip of a fill.
  void RestoreClip() { C.SelectClipRgn(Clipped ? &Clip : nullptr); }

private:
  TCanvas& C;
  TCanvasPen Pen;
  TCanvasBrush Brush;
  QRegion Clip;
  bool Clipped = false;
};

// One line of text the layout wrote, kept so that the same characters can be written
// again into a fill pattern.
struct TTextOutput {
  std::int32_t Run = 0;  // the run it belongs to
  TLogFont Font;
  double Angle = 0;      // the font's angle (the drawers turn their offsets by it)
  std::string Text;
  std::uint8_t Code = 1;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double H = 0;
  double W = 0;
  double S = 0;
  bool PerChar = false;  // a measured face: every character written by itself
};

// Mirror axes of the outline: each through its pivot (device pixels) in its device
// direction (radians, y downwards).
struct TTextMirror {
  bool FlipH = false;
  TCanvasPoint PivotH;
  double DirectionH = 0;
  bool FlipV = false;
  TCanvasPoint PivotV;
  double DirectionV = 0;
};

// The left-to-right axis runs across the text through the point WidestPx / 2 along
// the text from the block's top-left Corner; the upside-down axis along the text
// through the point BlockPx / 2 across it.
void SetMirrorH(TTextMirror& Mirror, const TCanvasPoint& Corner, std::int32_t WidestPx, double Angle);
void SetMirrorV(TTextMirror& Mirror, const TCanvasPoint& Corner, std::int32_t BlockPx, double Angle);

// Reflects every point of Path across the line through Pivot in device direction
// Direction; kinds and close flags stay.
void ReflectPath(TPath& Path, const TCanvasPoint& Pivot, double Direction);
// FlipH first, then FlipV.
void ApplyMirrors(TPath& Path, const TTextMirror& Mirror);

// The device point of the base point (X, Y) moved by Offset (drawing units, device
// orientation).
TCanvasPoint OffsetPoint(const TPaintBoxView& Box, std::int32_t X, std::int32_t Y, const TPoint2D& Offset);

// The turned block from its top-left corner C0, WidthPx along the text and BlockPx
// across it: its four corners and their bounding box (ExtraPixel: right and bottom one
// further out).
struct TTextBlockBox {
  TCanvasPoint Corner[4];
  TCanvasRect Bounds;
};
TTextBlockBox TextBlockBox(const TCanvasPoint& C0, std::int32_t WidthPx, std::int32_t BlockPx, double Angle,
                           bool ExtraPixel);

// The tools the characters are drawn with from their outline: a solid brush, a pen
// one pixel wide in the caller's pen mode (its style kept) and the font, all in the
// text colour.
void SetCharacterTools(TCanvas& Canvas, std::int32_t TextColour, std::uint8_t PenMode);

// The end of the vertical-writing segment that starts at byte Start: a run of
// single-byte characters ends before a lead byte, a run of double-byte characters
// before a single-byte character (class 1).
std::size_t VerticalSegmentEnd(const std::vector<std::uint8_t>& Classes, std::size_t Size, std::size_t Start);

// The brush style of fill patterns 1..7.
TBrushStyle FillPatternBrush(std::uint8_t FillPtn);
// The weight of what lies beneath in the opacity blend: RoundHalfUp(256 - Alpha / 100 x 255).
std::uint16_t BeneathWeight(std::uint8_t Alpha);

// The part of R the canvas can show (R itself on a device without a size): the
// bitmaps of a blend need be no larger, however far a text reaches beyond the view.
TCanvasRect VisiblePart(const TCanvas& Canvas, const TCanvasRect& R);
bool IsEmpty(const TCanvasRect& R);

// Draws P (32-bit, the size of R) onto the canvas at R's top-left, blended with what
// the canvas shows in R by the opacity Alpha. A canvas whose pixels cannot be read (a
// printer, a PDF) gets P drawn with the same constant opacity instead.
void DrawBlendedPattern(TCanvas& Canvas, const TCanvasRect& R, TBigBitmap& P, std::uint8_t Alpha);

// Gradient fill FillPtn 8..23 of R between the two colours, under the canvas's clip;
// grey when printing without colour output. Below 100 % opacity it is blended with
// what lies beneath, or with ConstantAlphaOnPrinter drawn by the constant-alpha blend
// when printing.
void FillGradient(TCanvas& Canvas, const TCanvasRect& R, TBigBitmap& Bitmap, std::uint8_t FillPtn,
                  std::int32_t FillColour, std::int32_t Fill2Colour, std::uint8_t Alpha, bool Printing,
                  bool ConstantAlphaOnPrinter);
// Picture fill FillPtn 24..: the numbered pattern picture tiled over R at its natural
// size, from R's top-left, blended below 100 % opacity. A missing or damaged pattern
// file fills nothing.
void FillPicture(TCanvas& Canvas, const TPaintBoxView& Box, const TCanvasRect& R, TBigBitmap& Bitmap,
                 std::uint8_t FillPtn, std::uint8_t Alpha);
