// The fills inside the characters that come from bitmaps: a gradient master stretched
// over the fill rectangle, and a numbered pattern picture tiled over it.
#include <QImage>
#include <algorithm>
#include <exception>

#include "foundation/tolerance.h"
#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/gradient_bitmap.h"
#include "model/painting/picture_resolution.h"
#include "model/painting/tiled_picture.h"
#include "model/text/text_effects.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/picture.h"

namespace {

// Percent becomes 0..255 and sits in bits 16 to 23, the constant-alpha byte of a packed Windows
// blend function: 40 gives 102, so 0x00660000. The other bytes stay 0, which means plain
// source-over without per-pixel alpha.
std::uint32_t ConstantAlphaBlend(std::uint8_t Alpha) {
  return std::uint32_t(std::clamp<std::int64_t>(RoundHalfUp(Extended(Alpha) / 100 * 255), 0, 255)) << 16;
}

// Source's picture stretched over R, as a 32-bit bitmap of Visible's size.
void StretchIntoPattern(const TBigBitmap& Source, const TCanvasRect& R, const TCanvasRect& Visible, TBigBitmap& P) {
  P.SetBitmaps(Visible.Width(), Visible.Height(), 4);
  TBitmap whole;
  Source.AssignTo(whole);
  P.Canvas().StretchMode = COLORONCOLOR;
  // The target is shifted by Visible's corner because P holds only that part. With R.Left 10 and
  // Visible.Left 40 the picture starts at -30, so what belongs at device column 40 lands in column
  // 0 of P.
  P.Canvas().StretchDraw({R.Left - Visible.Left, R.Top - Visible.Top, R.Right - Visible.Left, R.Bottom - Visible.Top},
                         whole);
}

// The pattern picture of a fill: loaded through the banded bitmap's reader. False for
// a missing or damaged file.
bool LoadPatternPicture(const std::string& FileName, TBigBitmap& Bitmap, TPicture& Picture, double& DotsPerMm) {
  if (!FileExists(FileName)) return false;
  try {
    Bitmap.LoadFromFile(FileName);
    DotsPerMm = GetPictureDotsPerMm(FileName);
  } catch (const std::exception&) {
    return false;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // FillPicture divides by this resolution.
  if (Bitmap.GetEmpty() || !(DotsPerMm > 0)) return false;
  TBitmap image;
  Bitmap.AssignTo(image);
  Picture.SetImage(image.ToImage());
  return true;
}

}  // namespace

// Builds the gradient in the shared Bitmap, overwriting it, then takes one of three routes: a
// plain stretch at full opacity, one constant-alpha call on printers that allow it, or a blended
// copy of the visible part only.
void FillGradient(TCanvas& Canvas, const TCanvasRect& R, TBigBitmap& Bitmap, std::uint8_t FillPtn,
                  std::int32_t FillColour, std::int32_t Fill2Colour, std::uint8_t Alpha, bool Printing,
                  bool ConstantAlphaOnPrinter) {
  MakeGradientBitmap(GradientKindOfPattern(FillPtn), FillColour, Fill2Colour, Bitmap);
  // Done before the routes part, so that opaque and translucent output both turn grey.
  if (Printing && !DrawingSettings.ColorOutput) ConvertBigBitmapToGray(Bitmap);
  if (Alpha >= 100) {
    Bitmap.Draw(Canvas, R);
    return;
  }
  if (Printing && ConstantAlphaOnPrinter) {
    Bitmap.StretchDrawBlend(Canvas, R.Left, R.Top, R.Width(), R.Height(), ConstantAlphaBlend(Alpha));
    return;
  }
  const TCanvasRect visible = VisiblePart(Canvas, R);
  if (IsEmpty(visible)) return;
  // Sized to the visible part and not to R, which keeps the bitmap small when a high zoom makes R
  // far larger than the canvas.
  TBigBitmap pattern;
  StretchIntoPattern(Bitmap, R, visible, pattern);
  DrawBlendedPattern(Canvas, visible, pattern, Alpha);
}

// A picture that can't be loaded leaves the canvas untouched, and the caller isn't told. Bitmap
// may have been overwritten by then.
void FillPicture(TCanvas& Canvas, const TPaintBoxView& Box, const TCanvasRect& R, TBigBitmap& Bitmap,
                 std::uint8_t FillPtn, std::uint8_t Alpha) {
  TPicture picture;
  double dotsPerMm = 0;
  if (!LoadPatternPicture(GetNumberedBmpName(FillPtn), Bitmap, picture, dotsPerMm)) return;
  // Pixels over dots per millimetre give the picture's real size, which the view then scales: 600
  // pixels at 10 dots per millimetre are 60 mm. The tiles therefore grow and shrink with the zoom.
  const std::int32_t tileW = Box.WorldToLocalLen(Bitmap.GetWidth() / dotsPerMm);
  const std::int32_t tileH = Box.WorldToLocalLen(Bitmap.GetHeight() / dotsPerMm);
  const TCanvasRect tile{R.Left, R.Top, R.Left + tileW, R.Top + tileH};
  if (Alpha >= 100) {
    DrawGraphicTiled(tile, R, Canvas, picture);
    return;
  }
  const TCanvasRect visible = VisiblePart(Canvas, R);
  if (IsEmpty(visible)) return;
  TBigBitmap tiles, pattern;
  tiles.SetPixelFormat(4);
  DrawGraphicTiledBig(tile, R, Canvas, picture, tiles);
  // The tiles are laid from R's corner and mapped over the whole of R before the visible part is
  // cut out, so the pattern doesn't shift when the clip changes.
  StretchIntoPattern(tiles, R, visible, pattern);
  DrawBlendedPattern(Canvas, visible, pattern, Alpha);
}
