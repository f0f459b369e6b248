#pragma once
// The device state a metafile is played back with: its object table (pens, brushes,
// fonts), the mapping from the metafile's logical units to the canvas (window and
// viewport, world transform, the frame the picture is fitted into), saved states and
// the current position. The enhanced and the Windows metafile players read their
// records and call these, which draw through the canvas one to one.
//
// Everything is clipped to the frame; a record's numbers are used only after the
// record reader has checked that they lie inside the record.

#include <QImage>
#include <QRegion>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

class TBigBitmap;

// Little-endian fields of one record; a read past the record's end gives 0 and marks
// the reader failed, so a damaged record never reaches beyond its bytes.
class TRecordReader {
public:
  TRecordReader(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}
  std::uint8_t U8(std::size_t At);
  std::uint16_t U16(std::size_t At);
  std::int16_t I16(std::size_t At) { return std::int16_t(U16(At)); }
  std::uint32_t U32(std::size_t At);
  std::int32_t I32(std::size_t At) { return std::int32_t(U32(At)); }
  float F32(std::size_t At);
  // True when Count bytes from At lie in the record.
  bool Has(std::size_t At, std::size_t Count) const { return At <= Size && Count <= Size - At; }
  const std::uint8_t* At(std::size_t Offset) const { return Data + Offset; }
  std::size_t Length() const { return Size; }
  bool Ok() const { return Good; }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  bool Good = true;
};

struct TMetaObject {
  enum TKind : std::uint8_t { None, Pen, Brush, Font, Region, Other } Kind = None;
  TCanvasPen PenValue;
  std::int32_t PenWidth = 0;  // logical units (0: one pixel)
  TCanvasBrush BrushValue;
  // A pattern brush's picture, tiled in device pixels. A monochrome one is held black
  // and white and drawn in the text colour (black) and the background colour (white).
  std::shared_ptr<const QImage> Pattern;
  bool MonoPattern = false;
  TLogFont FontValue;         // height and width in logical units
  std::vector<QRect> RegionRects;  // logical units
};

// The part of a picture a bitmap record draws: W x H pixels from (X, Y), counted from
// the top-left corner, or with FromBottom from the bottom-left one when the picture's
// rows are stored bottom-up (as the DIB calls count). Negative extents mirror.
struct TSourceBox {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  std::int64_t W = 0;
  std::int64_t H = 0;
  bool FromBottom = false;
};

class TMetafileDC {
public:
  // Fits the logical box Bounds (left, top, right, bottom) into Frame of the canvas.
  TMetafileDC(TCanvas& Canvas, const TCanvasRect& Frame, const QRectF& Bounds);
  ~TMetafileDC();
  TMetafileDC(const TMetafileDC&) = delete;
  TMetafileDC& operator=(const TMetafileDC&) = delete;

  // --- Mapping ---
  enum : std::int32_t { MM_TEXT = 1, MM_ANISOTROPIC = 8, MM_ISOTROPIC = 7 };
  void SetMapMode(std::int32_t Mode) { MapMode = Mode; }
  void SetWindowOrg(double X, double Y) { WinOrg = {X, Y}; }
  void SetWindowExt(double X, double Y);
  void SetViewportOrg(double X, double Y) { VpOrg = {X, Y}; }
  void SetViewportExt(double X, double Y);
  void OffsetWindowOrg(double DX, double DY) { WinOrg += QPointF(DX, DY); }
  void SetWorldTransform(const QTransform& T) { World = T; }
  // Mode 1 identity, 2 left-multiply, 3 right-multiply, 4 set.
  void ModifyWorldTransform(const QTransform& T, std::uint32_t Mode);
  QPointF Map(double X, double Y) const;
  TCanvasPoint MapPoint(double X, double Y) const;
  // A logical length along X, Y, or both (the mean) in canvas pixels.
  double ScaleX() const;
  double ScaleY() const;

  // --- Objects ---
  // A slot of the table; Windows metafiles fill the lowest free one (Index < 0).
  void Store(std::int64_t Index, const TMetaObject& Object);
  void Select(std::uint32_t Index);
  void Delete(std::uint32_t Index);

  // --- State ---
  void SaveDC();
  void RestoreDC(std::int32_t Relative);
  TCanvas& Canvas() { return Target; }
  TCanvasPoint Current;  // canvas pixels
  std::uint32_t TextAlign = 0;
  std::int32_t TextColor = 0;
  std::int32_t BkColor = 0xFFFFFF;
  std::int32_t BkMode = OPAQUE;

  // --- Clipping ---
  // The picture's own clip region combines as the Windows clip calls combine it; what
  // the canvas is clipped to is always that region inside the meta region, which is
  // inside the frame.
  // Logical boxes.
  void IntersectClip(double L, double T, double R, double B);
  void ExcludeClip(double L, double T, double R, double B);
  // Region combines Region (device pixels of the canvas) with the clip by Mode
  // (RGN_AND ... RGN_COPY).
  void CombineClip(const QRegion& Region, std::int32_t Mode);
  // Regions in logical units, and in the reference device's pixels of an enhanced
  // metafile, as device pixels of the canvas.
  QRegion FromLogical(const std::vector<QRect>& Logical) const;
  QRegion FromReference(const std::vector<QRect>& Reference) const;
  // The canvas's closed path as the region combined by Mode; false without a path.
  bool ClipToPath(std::int32_t Mode);
  // A region object (by its slot) as the clip; any other slot resets the clip.
  void SelectClipRegion(std::uint32_t Index);
  // Moves the clip region by a logical offset.
  void OffsetClip(double DX, double DY);
  // The meta region becomes the present clip inside it, and the clip is reset.
  void SetMetaRegion();
  // No clip of the picture's own: the meta region alone again.
  void ResetClip();

  // --- Drawing (logical coordinates) ---
  // Applies the selected pen and brush (or a clear one) before a shape.
  void ReadyShape(bool Outline, bool Inside);
  void Rectangle(double L, double T, double R, double B);
  void RoundRect(double L, double T, double R, double B, double W, double H);
  void Ellipse(double L, double T, double R, double B);
  // Kind 0 arc, 1 chord, 2 pie.
  void ArcShape(int Kind, double L, double T, double R, double B, double X1, double Y1, double X2, double Y2);
  void Poly(const std::vector<TCanvasPoint>& Points, bool Closed);
  void PolyBezier(const std::vector<TCanvasPoint>& Points);
  void PolyPolygon(const std::vector<TCanvasPoint>& Points, const std::vector<std::int32_t>& Counts);
  // The canvas's closed path, filled with the brush, stroked with the pen or both.
  void DrawPath(bool Outline, bool Inside);
  void LineTo(double X, double Y);
  void MoveTo(double X, double Y) { Current = MapPoint(X, Y); }
  // Shift-JIS text at (X, Y) by the text alignment, in the selected font.
  void Text(double X, double Y, const std::string& Sjis);
  // A DIB (info header with its colours, and the bits apart) whose Source part is
  // stretched into the logical box. Rows >= 0: the bits hold only that many rows of an
  // uncompressed picture (the rest of its height is not there).
  void Picture(const std::uint8_t* Bmi, std::size_t BmiSize, const std::uint8_t* Bits, std::size_t BitsSize,
               const TSourceBox& Source, double X, double Y, double W, double H, std::uint32_t Rop,
               std::int64_t Rows = -1);
  // The same from a packed DIB in one block.
  void PackedPicture(const std::uint8_t* Dib, std::size_t Size, const TSourceBox& Source, double X, double Y,
                     double W, double H, std::uint32_t Rop, std::int64_t Rows = -1);

private:
  QTransform LogicalToCanvas() const;
  // From the reference device's pixels (the picture's bounds) to the canvas.
  QTransform ReferenceToCanvas() const;
  void DrawPicture(const QImage& Picture, bool BottomUp, const TSourceBox& Source, double X, double Y, double W,
                   double H, std::uint32_t Rop);
  void ApplyFont();
  void ApplyClip();
  QRegion LogicalBox(double L, double T, double R, double B) const;
  // Device pixels beyond which nothing can show: the frame inside the device.
  QRect LimitBox() const;
  QRegion MapRegion(const std::vector<QRect>& Rects, const QTransform& Map) const;
  // The inside of the canvas's closed path (device pixels); the path is used up.
  QRegion PathRegion();
  // Draws a shape through Draw (canvas calls); a pattern brush fills the shape's inside
  // with its tiles first, and the shape is then drawn without a brush.
  void Shape(bool Outline, bool Inside, const std::function<void()>& Draw);
  // The inside of what Draw records as a path (device pixels).
  QRegion ShapeRegion(const std::function<void()>& Draw);
  // The selected pattern brush's tiles over Region (device pixels), inside the clip.
  void FillPattern(const QRegion& Region);

  struct TSaved {
    std::int32_t MapMode;
    QPointF WinOrg, WinExt, VpOrg, VpExt;
    QTransform World;
    TMetaObject Pen, Brush, Font;
    TCanvasPoint Current;
    std::uint32_t TextAlign;
    std::int32_t TextColor, BkColor, BkMode;
    bool HasClip;
    QRegion Clip, Meta;
  };

  TCanvas& Target;
  TCanvasRect Frame;
  QRectF Bounds;
  std::int32_t CanvasState = 0;
  QRegion FrameRegion;  // device pixels
  QRegion MetaRegion;   // device pixels, inside the frame
  bool HasClip = false; // the picture's own clip region (none: the whole meta region)
  QRegion Clip;         // device pixels
  std::int32_t MapMode = MM_TEXT;
  QPointF WinOrg, WinExt{1, 1}, VpOrg, VpExt{1, 1};
  QTransform World;
  std::vector<TMetaObject> Objects;
  TMetaObject SelPen, SelBrush, SelFont;
  std::vector<TSaved> Saved;
};

// The default objects a playback starts with: black pen, white brush, system font.
TMetaObject StockObject(std::uint32_t Index);

// The rectangle from (L, T) to (R, B), its right and bottom just outside it, held to the
// range the region arithmetic takes; false when it is empty.
bool ExclusiveRect(std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B, QRect& Out);

// Pattern brushes: from a DIB (header with colours, and bits apart; Mono gives a
// monochrome one the text and background colours), from a packed DIB, or from a
// decoded picture. A picture that cannot be decoded gives an object that selects
// nothing, as a brush the system could not create.
TMetaObject PatternBrush(const std::uint8_t* Bmi, std::size_t BmiSize, const std::uint8_t* Bits,
                         std::size_t BitsSize, bool Mono);
TMetaObject PackedPatternBrush(const std::uint8_t* Dib, std::size_t Size);
TMetaObject ImagePatternBrush(QImage Image, bool Mono);
