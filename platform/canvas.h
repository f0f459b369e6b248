#pragma once
// The canvas: a device context in the manner of the Windows one, drawn with QPainter
// on a QImage (or on any other paint device, a printer or a PDF file). It keeps the
// Windows drawing state (pen with style, width and mix mode, brush with the hatches,
// font and font colour, background mode, current position, window origin, clip
// region, an open path) and draws without antialiasing, with the Windows pixel rules:
//
// - Rectangle, Ellipse, RoundRect, Pie, Chord and FillRect take a box whose right
//   column and bottom row lie outside it; with the clear pen the filled inside is one
//   pixel smaller on the right and at the bottom.
// - LineTo (and every segment of Polyline) leaves out its end pixel, so that joined
//   segments meet without a pixel drawn twice.
// - Arc, Pie and Chord run counter-clockwise on the screen from the radial through
//   their start point to the radial through their end point; equal radials give the
//   whole ellipse.
// - In a mix mode other than copy each pixel of one call is mixed once, so a shape
//   drawn twice in XOR mode restores the picture bit for bit.
//
// Between BeginPath and EndPath the shape calls (lines, Bezier curves, boxes, arcs,
// polygons and text) record their figures into the canvas's path instead of drawing;
// the path can then be read back point by point, flattened, stroked, filled or made
// the clip region.
//
// Drawing runs through one QPainter that the canvas keeps open on its device until
// ReleaseDevice, so that a long run of calls costs what the same QPainter calls cost.
// Reading pixels of the image meanwhile is fine; painting on it with another painter
// needs ReleaseDevice first.
//
// Text is Shift-JIS; a lead byte and the byte after it (unless that is a zero byte)
// are one character, as the code-page conversion reads them. Text is drawn with a
// transparent background, antialiased, in the font colour.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas_font.h"
#include "platform/canvas_tools.h"

class QBrush;
class QPaintDevice;
class QPainter;
class QPainterPath;
class QPen;
class TBitmap;
namespace canvas_detail {
struct TRasterClip;
struct TRasterPen;
}  // namespace canvas_detail

enum : std::int32_t {
  mmText = 1,      // device units, y downwards
  mmHiMetric = 3,  // 0.01 mm, y upwards (printing through a metafile-like mapping)
};

class TCanvas {
public:
  // A canvas that only measures: drawing calls have nothing to draw on.
  TCanvas();
  // A canvas on Target, which must outlive it.
  explicit TCanvas(QImage* Target);
  // A canvas on another paint device (a printer, a PDF writer), which must outlive it.
  // The mix modes other than copy need pixels and draw as copy there.
  explicit TCanvas(QPaintDevice* Device);
  // A bitmap canvas owning a Width x Height 32-bit image, filled black.
  TCanvas(std::int32_t Width, std::int32_t Height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // --- Font ---
  // Creates the font and selects it; the canvas owns it (the previous one is freed).
  void SetFont(const TLogFont& Font);
  const TLogFont& GetLogFont() const { return Font; }
  std::int32_t FontColor() const { return Color; }
  void SetFontColor(std::int32_t Value) { Color = Value; }
  // The selected font, realised on its face.
  const TRealFont& RealFont() const;
  TTextMetrics GetTextMetrics() const;

  // Extra space added after every character of TextOut and TextExtent; returns the
  // value it replaces.
  std::int32_t SetTextCharacterExtra(std::int32_t Extra);
  std::int32_t GetTextCharacterExtra() const { return CharExtra; }

  std::int32_t MappingMode() const { return Mapping; }
  void SetMappingMode(std::int32_t Mode) { Mapping = Mode; }

  // --- Text ---
  // Size of the text's box at angle 0: the sum of the character advances and one
  // character extra per character, by the font's cell height.
  TCanvasSize TextExtent(const std::string& Text) const;
  std::int32_t TextWidth(const std::string& Text) const { return TextExtent(Text).cx; }
  // Draws Text with (X, Y) at the top left of its first cell, turned about that point by
  // the font's escapement, in the font colour with a transparent background. Inside a
  // path bracket the character outlines are added to the path.
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
  // As TextOut; with Dx (one advance per byte of Text, the two entries of a double-byte
  // character summed) the characters stand at those advances and the character extra
  // is not added. False when the canvas has nothing to draw on.
  bool ExtTextOut(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);

  // --- Pen, brush and modes ---
  // The setters of one field are inline: every element sets them several times, mostly
  // to the value they already have, which changes nothing.
  const TCanvasPen& Pen() const { return PenValue; }
  void SetPen(const TCanvasPen& Pen);
  void SetPenColor(std::int32_t Value) {
    if (PenValue.Color != Value) SetPenField(&TCanvasPen::Color, Value);
  }
  void SetPenWidth(std::int32_t Value) {
    const std::int32_t width = Value < 0 ? 0 : Value;
    if (PenValue.Width != width) SetPenField(&TCanvasPen::Width, width);
  }
  void SetPenStyle(TPenStyle Value) {
    if (PenValue.Style != Value) SetPenField(&TCanvasPen::Style, Value);
  }
  void SetPenMode(TPenMode Value) {
    if (PenValue.Mode != Value) SetPenField(&TCanvasPen::Mode, Value);
  }
  const TCanvasBrush& Brush() const { return BrushValue; }
  // Setting the brush also sets the background as the canvas brush does: a solid
  // brush makes it opaque in the brush colour, any other style transparent.
  void SetBrush(const TCanvasBrush& Brush);
  void SetBrushColor(std::int32_t Value) {
    if (BrushValue.Color != Value) return SetBrush({Value, BrushValue.Style});
    BackgroundFromBrush();  // as setting the same brush again does
  }
  void SetBrushStyle(TBrushStyle Value) {
    if (BrushValue.Style != Value) return SetBrush({BrushValue.Color, Value});
    BackgroundFromBrush();
  }
  std::int32_t SetBkMode(std::int32_t Mode);  // returns the previous mode
  std::int32_t GetBkMode() const { return BkMode; }
  std::int32_t SetBkColor(std::int32_t Color);  // returns the previous colour
  std::int32_t GetBkColor() const { return BkColor; }
  std::int32_t SetPolyFillMode(std::int32_t Mode);  // ALTERNATE or WINDING; returns the previous
  std::int32_t GetPolyFillMode() const { return FillMode; }
  std::int32_t SetArcDirection(std::int32_t Direction);  // returns the previous
  std::int32_t GetArcDirection() const { return ArcDirection; }
  std::int32_t SetStretchBltMode(std::int32_t Mode);  // returns the previous
  std::int32_t GetStretchBltMode() const { return StretchMode; }
  // The raster operation of Draw, StretchDraw and CopyRect (SRCCOPY at first).
  std::uint32_t CopyMode() const { return CopyModeValue; }
  void SetCopyMode(std::uint32_t Rop) { CopyModeValue = Rop; }

  // --- Coordinates ---
  // Logical point (X, Y) lands on device pixel (X - origin X, Y - origin Y).
  TCanvasPoint SetWindowOrg(std::int32_t X, std::int32_t Y);  // returns the previous origin
  TCanvasPoint GetWindowOrg() const { return WindowOrg; }
  // Device resolution (dots per inch) that LOGPIXELSX and LOGPIXELSY report; 96 on an
  // image unless set, the device's own elsewhere.
  void SetPixelsPerInch(std::int32_t Dpi);
  std::int32_t GetDeviceCaps(std::int32_t Index) const;

  // --- Lines and curves ---
  TCanvasPoint PenPos() const { return Position; }
  void MoveTo(std::int32_t X, std::int32_t Y);
  // A line from the current position to (X, Y), without its end pixel; (X, Y) becomes
  // the current position.
  void LineTo(std::int32_t X, std::int32_t Y);
  void Polyline(const TCanvasPoint* Points, std::int32_t Count);
  void Polyline(const std::vector<TCanvasPoint>& Points) { Polyline(Points.data(), std::int32_t(Points.size())); }
  // A line to each point in turn from the current position, which follows.
  void PolylineTo(const TCanvasPoint* Points, std::int32_t Count);
  // Cubic Bezier pieces: a start point, then three points per piece (Count = 1 + 3n).
  // False for another count.
  bool PolyBezier(const TCanvasPoint* Points, std::int32_t Count);
  bool PolyBezier(const std::vector<TCanvasPoint>& Points) { return PolyBezier(Points.data(), std::int32_t(Points.size())); }
  // Pieces from the current position, three points each; the last point follows.
  bool PolyBezierTo(const TCanvasPoint* Points, std::int32_t Count);
  // The elliptic arc of the ellipse in (X1, Y1, X2, Y2), from the radial through
  // (X3, Y3) to the radial through (X4, Y4) in the arc direction.
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
           std::int32_t X4, std::int32_t Y4);
  // As Arc, with a line from the current position to the arc's start; the current
  // position moves to the arc's end.
  void ArcTo(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
             std::int32_t X4, std::int32_t Y4);

  // --- Filled shapes (outline in the pen, inside in the brush) ---
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Rectangle(const TCanvasRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t CornerW,
                 std::int32_t CornerH);
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Ellipse(const TCanvasRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Pie(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
           std::int32_t X4, std::int32_t Y4);
  void Chord(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
             std::int32_t X4, std::int32_t Y4);
  // A closed polygon filled by the fill mode.
  void Polygon(const TCanvasPoint* Points, std::int32_t Count);
  void Polygon(const std::vector<TCanvasPoint>& Points) { Polygon(Points.data(), std::int32_t(Points.size())); }
  // Several polygons filled as one shape (holes by the fill mode); Counts[i] points each.
  void PolyPolygon(const TCanvasPoint* Points, const std::int32_t* Counts, std::int32_t Polygons);

  // --- Boxes of the brush ---
  // Fills the box with the brush in copy mode (nothing with the clear brush).
  void FillRect(const TCanvasRect& Rect);
  // Fills the box with Colour; with Xor every pixel is exclusive-or'ed with it instead.
  void FillRect(const TCanvasRect& Rect, std::int32_t Colour, bool Xor = false);
  // A one-pixel frame just inside the box, in the brush colour.
  void FrameRect(const TCanvasRect& Rect);
  // Every pixel of the box inverted.
  void InvertRect(const TCanvasRect& Rect);

  // --- Pixels ---
  bool HasImage() const { return Target != nullptr; }
  bool HasDevice() const { return Device != nullptr; }
  std::int32_t Width() const;
  std::int32_t Height() const;
  // A bitmap canvas takes a new size (filled black); a canvas on a caller's image
  // keeps it.
  void SetSize(std::int32_t Width, std::int32_t Height);
  // The colour value of a pixel (device coordinates); -1 outside the image.
  std::int32_t Pixel(std::int32_t X, std::int32_t Y) const;
  // Sets a pixel (logical coordinates) to Colour, in copy mode, inside the clip.
  void SetPixel(std::int32_t X, std::int32_t Y, std::int32_t Colour);
  // SetPixel for every point moved by (DX, DY), the colour converted once. Bounds, when
  // given, holds every point (right and bottom exclusive): moved wholly into the image
  // and a box clip it spares the test of each point.
  void SetPixels(const TCanvasPoint* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY, std::int32_t Colour,
                 const TCanvasRect* Bounds = nullptr);
  void SetPixels(const TCanvasOffset* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY, std::int32_t Colour,
                 const TCanvasRect* Bounds = nullptr);
  const QImage* Image() const { return Target; }
  // Ends the canvas's painter on the device; the next drawing call opens it again.
  // Call it before painting on the image by other means or handing the device on.
  void ReleaseDevice();
  // Grows with every call that may have drawn, so that an owner keeping a copy of the
  // pixels knows when to take them again.
  std::uint64_t DrawCount() const { return Draws; }
  // Counts a drawing made on the image by other canvases (the bands of a shared paint).
  void NoteDrawnElsewhere() { ++Draws; }

  // --- Bitmaps ---
  // Draws the image with its top left at (X, Y), by the copy mode.
  void Draw(std::int32_t X, std::int32_t Y, const QImage& Image);
  // Draws the image stretched into Rect by the stretch mode and the copy mode; a
  // negative width or height mirrors it.
  void StretchDraw(const TCanvasRect& Rect, const QImage& Image);
  // The same for a device-independent bitmap.
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap);
  void StretchDraw(const TCanvasRect& Rect, const TBitmap& Bitmap);
  // Copies Source's pixels in SourceRect into Dest (stretched when the sizes differ) by
  // the copy mode.
  void CopyRect(const TCanvasRect& Dest, const TCanvas& Source, const TCanvasRect& SourceRect);
  // The block copy with a raster operation: W x H pixels from (SX, SY) of Source to
  // (X, Y); Source may be null for the operations that use no source. False when the
  // operation is not one of the listed raster operations or there is nothing to draw on.
  bool BitBlt(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, const TCanvas* Source,
              std::int32_t SX, std::int32_t SY, std::uint32_t Rop);
  bool StretchBlt(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, const TCanvas* Source,
                  std::int32_t SX, std::int32_t SY, std::int32_t SW, std::int32_t SH, std::uint32_t Rop);
  // Blends the source box of Image into Dest (stretched to it) with the constant source
  // alpha of Blend (its third byte; 255 copies), the alpha blend of the Windows image
  // library. With AC_SRC_ALPHA in the fourth byte the image's own alpha (premultiplied)
  // counts as well. False for an empty box or nothing to draw on.
  bool AlphaBlend(const TCanvasRect& Dest, const QImage& Image, const TCanvasRect& Source, std::uint32_t Blend);
  // The source-invert copy: every pixel of Source, placed with its top left at
  // (X, Y), is exclusive-or'ed into this canvas. Drawing the same copy twice restores it.
  void CopyInvert(std::int32_t X, std::int32_t Y, const TCanvas& Source);

  // --- Paths ---
  // Opens a path bracket (an open path is dropped); shape calls record into it.
  void BeginPath();
  // Closes the bracket; the path stays for the path calls below.
  void EndPath();
  void AbortPath();
  bool InPath() const { return PathOpen; }
  // Closes the figure being recorded (a line back to its first point).
  void CloseFigure();
  // Turns the Bezier points of the closed path into lines.
  void FlattenPath();
  // The points of the closed path (logical coordinates); empty when there is none.
  const std::vector<TCanvasPathPoint>& GetPath() const { return PathPoints; }
  // Strokes the path with the pen, fills it with the brush (open figures closed), or
  // both; the path is used up. False when there is no closed path.
  bool StrokePath();
  bool FillPath();
  bool StrokeAndFillPath();
  // Combines the path's inside with the clip region by Mode (RGN_AND ... RGN_COPY); the
  // path is used up.
  bool SelectClipPath(std::int32_t Mode);
  // The path's inside as a region in device coordinates; the path is used up.
  QRegion PathToRegion();

  // --- Clipping (regions in device coordinates) ---
  bool HasClipRegion() const { return Clipped; }
  // The clip region; false (Region untouched) when the canvas is not clipped.
  bool GetClipRgn(QRegion& Region) const;
  // Replaces the clip region by a copy of Region; null removes the clipping.
  void SelectClipRgn(const QRegion* Region);
  // Combines Region with the clip by Mode; with RGN_COPY a null Region removes the
  // clipping. An unclipped canvas counts as clipped to its whole device.
  void ExtSelectClipRgn(const QRegion* Region, std::int32_t Mode);
  // Logical boxes.
  void IntersectClipRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void ExcludeClipRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void OffsetClipRgn(std::int32_t DX, std::int32_t DY);
  // Intersects the clip with the inside of the closed polygon (logical points) by the
  // fill mode: the clip SelectClipPath(RGN_AND) makes of the same polygon recorded as a
  // path, without the path.
  void IntersectClipPolygon(const TCanvasPoint* Points, std::int32_t Count);
  // Fills the inside of the closed polygon (logical points) with the solid or hatch
  // brush, giving the pixels that IntersectClipPolygon followed by FillRect over the
  // polygon's bounds gives, but written straight into the image and leaving the clip as
  // it is. False, drawing nothing, where it cannot be done so: no 32-bit image, an open
  // path, the winding fill mode, a clip of more than one box or another brush.
  bool FillPolygonDirect(const TCanvasPoint* Points, std::int32_t Count);
  // Fills or frames a region (device coordinates) with the brush, inverts it.
  void FillRgn(const QRegion& Region, const TCanvasBrush& Brush);
  void InvertRgn(const QRegion& Region);

  // --- Saved states ---
  struct TState;
  // Pushes pen, brush, font, modes, origin and clip; RestoreDC(-1) pops the last,
  // RestoreDC(n) goes back to the state SaveDC returned n for. False when there is none.
  std::int32_t SaveDC();
  bool RestoreDC(std::int32_t Saved);
  // The same state held apart from that stack: a caller that puts back pixels it kept
  // from an earlier drawing puts back the state that drawing left behind with them.
  class TKeptState {
  public:
    TKeptState();
    ~TKeptState();

  private:
    friend class TCanvas;
    std::unique_ptr<TState> State;
  };
  void KeepState(TKeptState& Out) const;
  void PutBackState(const TKeptState& In);

private:
  TState CurrentState() const;
  void ApplyState(const TState& S);
  template <class T>
  void SetPenField(T TCanvasPen::*Field, T Value) {
    TCanvasPen pen = PenValue;
    pen.*Field = Value;
    SetPen(pen);
  }
  void BackgroundFromBrush() {
    if (BrushValue.Style == bsSolid) {
      BkMode = OPAQUE;
      BkColor = BrushValue.Color;
    } else {
      BkMode = TRANSPARENT;
    }
  }

  struct TPainterState;
  struct TDirectTarget;
  // An arc call's ellipse box (as Qt outlines it) and its angles in Qt's degrees.
  struct TArcGeometry {
    QRectF Box;
    double Start = 0;
    double Sweep = 0;
    bool Empty = false;
    TCanvasPoint PointAt(double Degrees) const;
  };
  using TShapeDraw = std::function<void(QPainter&)>;

  // The painter on the device with the drawing state applied; null without a device.
  QPainter* Painter();
  // The painter set to the pen's mix mode; null when nothing is to be drawn.
  QPainter* ModePainter();
  bool CanMixPixels() const;
  // Readies the image for writing pixels straight into it and describes it; null when
  // there is none.
  const TDirectTarget* PrepareDirect();
  // SetPixels for either kind of point.
  template <class TPoint>
  void SetPointPixels(const TPoint* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY, std::int32_t Colour,
                      const TCanvasRect* Bounds);
  const TDirectTarget* DescribeTarget();
  canvas_detail::TRasterClip RasterClip() const;
  const canvas_detail::TRasterPen& RasterPen() const;
  QColor DrawColour(std::int32_t Colour, TPenMode Mode) const;
  const QPen& DrawPen();
  const QBrush& DrawBrush();
  bool HasOutline() const;
  bool HasInside() const;
  void ClipChanged();

  void DrawText(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);
  void AddTextToPath(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);
  void StrokePolyline(const TCanvasPoint* Points, std::int32_t Count);
  TArcGeometry ArcGeometry(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                           std::int32_t Y3, std::int32_t X4, std::int32_t Y4) const;
  void ClosedArc(const TArcGeometry& Arc, bool ThroughCentre);
  // Draws a shape (Bounds in logical pixels) with the pen and brush by the mix mode.
  void RenderShape(const QRect& Bounds, bool Outline, bool Inside, const TShapeDraw& Draw);

  void RecordPoint(std::int32_t X, std::int32_t Y, std::uint8_t Type);
  void RecordRectangle(const TCanvasRect& Box);
  void RecordPainterPath(const QPainterPath& Path, bool Closed, bool Continue);
  void RecordClosedFigures(const QPainterPath& Path);
  void RecordOpenFigure(const QPainterPath& Path, bool Continue);
  bool TakePath(QPainterPath& Path);

  bool FillByRop(const QRect& Dest, std::uint32_t Rop);
  bool DrawImageRect(const TCanvasRect& Dest, const QImage& Image, const TCanvasRect& Source, std::uint32_t Rop);

  std::unique_ptr<QImage> Owned;
  QImage* Target = nullptr;
  QPaintDevice* Device = nullptr;
  std::unique_ptr<QPainter> Paint;
  std::unique_ptr<TPainterState> Applied;
  TLogFont Font;
  mutable std::shared_ptr<const TRealFont> Real;
  // The fonts this canvas held last, with their logical fonts: measuring a text sets
  // the face at the measuring height and back again, and each change would otherwise
  // look the font up in the shared cache again.
  mutable std::array<std::pair<TLogFont, std::shared_ptr<const TRealFont>>, 4> RecentFonts;
  mutable std::uint8_t NextRecentFont = 0;
  std::int32_t Color = 0;
  std::int32_t CharExtra = 0;
  std::int32_t Mapping = mmText;
  TCanvasPen PenValue;
  TCanvasBrush BrushValue;
  std::int32_t BkMode = OPAQUE;
  std::int32_t BkColor = 0xFFFFFF;
  std::int32_t FillMode = ALTERNATE;
  std::int32_t ArcDirection = AD_COUNTERCLOCKWISE;
  std::int32_t StretchMode = BLACKONWHITE;
  std::uint32_t CopyModeValue = SRCCOPY;
  std::int32_t Dpi = 0;  // 0: the device's own (96 for an image)
  TCanvasPoint WindowOrg;
  TCanvasPoint Position;
  bool Clipped = false;
  QRegion Clip;
  bool PathOpen = false;
  bool PathDone = false;
  std::vector<TCanvasPathPoint> PathPoints;
  std::int32_t FigureStart = -1;  // index of the open figure's move point in PathPoints
  std::vector<TState> Saved;
  std::uint64_t Draws = 0;
};

// The extended text output with an advance array (Dx may be null: natural advances).
bool ExtTextOutDx(TCanvas& Canvas, std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx);

// A and B combined as a clip mode combines them (RGN_AND ... RGN_COPY; another mode
// gives B, as the copy does).
QRegion CombineRegions(const QRegion& A, const QRegion& B, std::int32_t Mode);

// The default face and size of a new canvas (the platform's system font).
TLogFont DefaultCanvasFont();

// A Windows colour value (system colours resolved) as the 0xFFRRGGBB pixel of an image.
QRgb CanvasColorToPixel(std::int32_t Colour);
// The Windows colour value of an image pixel.
std::int32_t CanvasPixelToColor(QRgb Pixel);
