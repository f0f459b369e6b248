// Bitmap copies of the canvas: drawing and stretching images, block copies with the
// raster operations, and the source-invert copy of the reversible previews.
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_state.h"

using namespace canvas_detail;

namespace {

// The source operations Qt's raster operations express.
bool SourceComposition(std::uint32_t Rop, QPainter::CompositionMode& Mode) {
  // Mode is written only on a match, so a caller must test the result before reading it.
  switch (Rop) {
    case SRCCOPY: Mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: Mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: Mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: Mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: Mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: Mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: Mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case MERGEPAINT: Mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    default: return false;
  }
}

// Bitmap copies take the colour bits only, as the Windows block copies do.
QImage Opaque(const QImage& Image) {
  // An image without an alpha channel comes back sharing its pixels, so only one with alpha pays
  // for a conversion.
  if (!Image.hasAlphaChannel()) return Image;
  return Image.convertToFormat(QImage::Format_RGB32);
}

// The box a normalized QRect of Dest covers (from the smaller side, |span| pixels), made in
// 64 bits: QRect's width overflows for the 2^31-pixel span between the held ±2^30.
QRectF NormalizedDeviceRect(const TCanvasRect& Dest) {
  // The smaller end becomes the start whichever way the side runs: From 10 and To 4 give Start 4
  // and Span 6. One operand is widened before the subtraction, so the difference can't overflow 32
  // bits.
  const auto side = [](std::int32_t From, std::int32_t To, double& Start, double& Span) {
    Start = double(std::min(From, To));
    Span = double(std::abs(std::int64_t(To) - From));
  };
  double x = 0, y = 0, w = 0, h = 0;
  side(Dest.Left, Dest.Right, x, w);
  side(Dest.Top, Dest.Bottom, y, h);
  return QRectF(x, y, w, h);
}

}  // namespace

// Carries out the operations that need no source image. True means the operation is finished, even
// if nothing had to be painted; false lets StretchBlt go on to the source copy.
bool TCanvas::FillByRop(const QRect& Dest, std::uint32_t Rop) {
  QPainter* p = Painter();
  if (!p) return false;
  const bool mix = CanMixPixels();
  switch (Rop) {
    case BLACKNESS:
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->fillRect(Dest, Qt::black);
      return true;
    case WHITENESS:
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->fillRect(Dest, Qt::white);
      return true;
    // XOR with white flips every colour bit, so a second call over the same box restores it. Where
    // pixels can't be mixed the box is painted plain white instead.
    case DSTINVERT:
      p->setCompositionMode(mix ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
      p->fillRect(Dest, Qt::white);
      return true;
    case PATCOPY:
    case PATINVERT:
      // A clear brush paints nothing but still counts as handled; returning false here would send
      // StretchBlt on to look for a source.
      if (BrushValue.Style == bsClear) return true;
      p->setCompositionMode(Rop == PATINVERT && mix ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
      p->fillRect(Dest, MakeQBrush(BrushValue, ToQColor(BrushValue.Color)));
      return true;
    default: return false;
  }
}

// The shared path of the draws, stretches and block copies here. The operation is checked before
// the extents, so an unsupported one returns false even for an empty rectangle, while a null image
// or a zero extent succeeds with nothing drawn.
bool TCanvas::DrawImageRect(const TCanvasRect& Dest, const QImage& Image, const TCanvasRect& Source,
                            std::uint32_t Rop) {
  QPainter::CompositionMode mode;
  if (!SourceComposition(Rop, mode)) return false;
  if (Image.isNull() || Dest.Width() == 0 || Dest.Height() == 0 || Source.Width() == 0 || Source.Height() == 0)
    return true;
  QPainter* p = Painter();
  if (!p) return false;
  // A target that can't mix pixels gets a plain copy, whatever source operation was asked for.
  if (!CanMixPixels() && mode != QPainter::CompositionMode_Source) mode = QPainter::CompositionMode_Source;
  // Negative extents mirror, as in the Windows stretched copies.
  const bool flipX = (Dest.Width() < 0) != (Source.Width() < 0), flipY = (Dest.Height() < 0) != (Source.Height() < 0);
  // Right and Bottom are exclusive while QRect holds its last pixel, hence the 1 taken off: Left 0
  // and Right 10 cover pixels 0 to 9.
  const QRect src = QRect(QPoint(Source.Left, Source.Top), QPoint(Source.Right - 1, Source.Bottom - 1)).normalized();
  const QRectF dst = NormalizedDeviceRect(Dest);
  // The whole of another image is drawn as it is (shared, not copied); a part, or the
  // canvas's own image, is copied first.
  const bool whole = src == Image.rect() && &Image != Target;
  QImage part = Opaque(whole ? Image : Image.copy(src));
  // Both rectangles have been normalized by now, so the mirroring has to be done on the pixels.
  // Source and destination reversed on the same axis cancel out, and that axis is not flipped.
  if (flipX || flipY) part = part.mirrored(flipX, flipY);
  p->setCompositionMode(mode);
  // The hint is set on every call, on or off, so that the mode of an earlier stretch does not
  // carry over to this one.
  p->setRenderHint(QPainter::SmoothPixmapTransform, StretchMode == HALFTONE);
  p->drawImage(dst, part);
  return true;
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, const QImage& Image) {
  DrawImageRect({X, Y, X + Image.width(), Y + Image.height()}, Image, {0, 0, Image.width(), Image.height()},
                CopyModeValue);
}

void TCanvas::StretchDraw(const TCanvasRect& Rect, const QImage& Image) {
  DrawImageRect(Rect, Image, {0, 0, Image.width(), Image.height()}, CopyModeValue);
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) { Draw(X, Y, Bitmap.ToImage()); }

void TCanvas::StretchDraw(const TCanvasRect& Rect, const TBitmap& Bitmap) { StretchDraw(Rect, Bitmap.ToImage()); }

// A canvas may copy from itself: its own image is then recognised in DrawImageRect and the source
// part is copied before drawing, so overlapping rectangles don't read pixels already overwritten.
void TCanvas::CopyRect(const TCanvasRect& Dest, const TCanvas& Source, const TCanvasRect& SourceRect) {
  if (!Source.Target) return;
  DrawImageRect(Dest, *Source.Target, SourceRect, CopyModeValue);
}

// Equal extents on both sides mean no scaling, and a negative W or H reverses both rectangles, so
// nothing is mirrored.
bool TCanvas::BitBlt(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, const TCanvas* Source,
                     std::int32_t SX, std::int32_t SY, std::uint32_t Rop) {
  return StretchBlt(X, Y, W, H, Source, SX, SY, W, H, Rop);
}

bool TCanvas::StretchBlt(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, const TCanvas* Source,
                         std::int32_t SX, std::int32_t SY, std::int32_t SW, std::int32_t SH, std::uint32_t Rop) {
  if (!Device) return false;
  // Fills are tried first because they are valid with a null Source. The box is inclusive: X 5 and
  // W 10 cover pixels 5 to 14.
  if (FillByRop(QRect(QPoint(X, Y), QPoint(X + W - 1, Y + H - 1)).normalized(), Rop)) return true;
  if (!Source || !Source->Target) return false;
  return DrawImageRect({X, Y, X + W, Y + H}, *Source->Target, {SX, SY, SX + SW, SY + SH}, Rop);
}

bool TCanvas::AlphaBlend(const TCanvasRect& Dest, const QImage& Image, const TCanvasRect& Source,
                         std::uint32_t Blend) {
  // Unlike DrawImageRect, reversed rectangles are refused here rather than mirrored, and an empty
  // one is a failure.
  if (Image.isNull() || Dest.Width() <= 0 || Dest.Height() <= 0 || Source.Width() <= 0 || Source.Height() <= 0)
    return false;
  QPainter* p = Painter();
  if (!p) return false;
  // Blend is a packed blend function: bits 16 to 23 hold the constant alpha and bits 24 to 31 the
  // alpha format. With 0x01800000 the constant is 128, an opacity of about 0.5, and the image's
  // own alpha is used too.
  const int constant = int((Blend >> 16) & 0xFF);
  const bool ownAlpha = ((Blend >> 24) & 0xFF) & AC_SRC_ALPHA;
  QImage part = Image.copy(QRect(Source.Left, Source.Top, Source.Width(), Source.Height()));
  part = ownAlpha ? part.convertToFormat(QImage::Format_ARGB32_Premultiplied) : Opaque(part);
  // The opacity must not outlive this call, as the other drawing methods here set their
  // composition mode but not the opacity.
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->setOpacity(constant / 255.0);
  p->drawImage(QRect(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), part);
  p->restore();
  return true;
}

// Where pixels can be mixed, a second identical call takes the first one off again, since XOR with
// the same source twice gives back the old pixels.
void TCanvas::CopyInvert(std::int32_t X, std::int32_t Y, const TCanvas& Source) {
  if (!Source.Target) return;
  DrawImageRect({X, Y, X + Source.Width(), Y + Source.Height()}, *Source.Target,
                {0, 0, Source.Width(), Source.Height()}, SRCINVERT);
}
