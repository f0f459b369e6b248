// The fill inside a closed shape whose outline is the canvas clip: solid and hatch
// brushes (a hatch optionally over a solid background), gradients and pattern
// pictures, opaque or at the record's opacity.
#include <cmath>

#include "app/window/render/draw_context.h"
#include "foundation/tolerance.h"
#include "graphics/big_bitmap.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/gradient_bitmap.h"
#include "model/painting/picture_resolution.h"
#include "model/painting/tiled_picture.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/picture.h"

namespace {

TBrushStyle HatchStyle(std::uint8_t FillPtn) {
  switch (FillPtn) {
    case 2: return bsBDiagonal;
    case 3: return bsFDiagonal;
    case 4: return bsCross;
    case 5: return bsDiagCross;
    case 6: return bsHorizontal;
    case 7: return bsVertical;
    default: return bsSolid;
  }
}

std::uint8_t AlphaOf(const TDrawContext& C) {
  return std::uint8_t(RoundHalfUp(C.Rec().Attr.Alpha / 100.0L * 255));
}
bool Blended(const TDrawContext& C) {
  const std::uint8_t a = C.Rec().Attr.Alpha;  // 0 is what records built without an opacity carry
  return AlphaBlendAvailable() && a >= 1 && a < 100;
}

// One brush pass over R. A blended pass paints the brush on a transparent picture of
// R and lays it over the canvas at the constant alpha, so the gaps of a hatch keep what
// lies beneath.
void BrushPass(TDrawContext& C, const TCanvasRect& R, std::int32_t Colour, TBrushStyle Style, bool Blend) {
  TCanvas& cv = *C.Canvas;
  if (!Blend) {
    cv.SetBrush({Colour, Style});
    cv.FillRect(R);
    return;
  }
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TCanvasRect r = R;
  if (C.OnScreen() && cv.HasImage()) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, cv.Width());
    r.Bottom = std::min(r.Bottom, cv.Height());
    if (r.Width() <= 0 || r.Height() <= 0) return;
  }
  QImage layer(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    TCanvas lc(&layer);
    lc.SetWindowOrg(r.Left, r.Top);  // the hatch lines stay where the canvas has them
    lc.SetBrush({Colour, Style});
    lc.FillRect(r);
  }
  cv.AlphaBlend(r, layer, {0, 0, r.Width(), r.Height()}, (std::uint32_t(AlphaOf(C)) << 16) | (AC_SRC_ALPHA << 24));
}

void SolidOrHatch(TDrawContext& C, const TCanvasRect& R) {
  TCanvas& cv = *C.Canvas;
  cv.SetPenMode(pmCopy);
  cv.SetPenStyle(psClear);
  const std::uint8_t f = C.Rec().Attr.FillPtn;
  const bool blendPass = Blended(C) && (f == FillPattern::Solid || C.Rec().Attr.FillBG);
  if (f != FillPattern::Solid && C.Rec().Attr.FillBG) BrushPass(C, R, C.FillCol2, bsSolid, blendPass);
  BrushPass(C, R, C.FillCol1, HatchStyle(f), blendPass);
}

// The passes of SolidOrHatch, each brush filling the outline directly; the canvas is
// left in the state the clipped passes leave it in.
bool SolidOrHatchDirect(TDrawContext& C, const TCanvasPoint* Outline, std::size_t Count) {
  TCanvas& cv = *C.Canvas;
  const std::uint8_t f = C.Rec().Attr.FillPtn;
  const bool blendPass = Blended(C) && (f == FillPattern::Solid || C.Rec().Attr.FillBG);
  if (blendPass || !C.Shared->DirectFills || !cv.HasImage()) return false;
  cv.SetPenMode(pmCopy);
  cv.SetPenStyle(psClear);
  const auto n = std::int32_t(Count);
  if (f != FillPattern::Solid && C.Rec().Attr.FillBG) {
    cv.SetBrush({C.FillCol2, bsSolid});
    if (!cv.FillPolygonDirect(Outline, n)) return false;
  }
  cv.SetBrush({C.FillCol1, HatchStyle(f)});
  return cv.FillPolygonDirect(Outline, n);
}

bool MonochromePrint(const TDrawContext& C) { return C.Mode == DrawMode::Printer && !DrawingSettings.ColorOutput; }

void Gradient(TDrawContext& C, const TCanvasRect& R) {
  TBigBitmap ramp;
  MakeGradientBitmap(std::uint8_t(C.Rec().Attr.FillPtn - 7), C.FillCol1, C.FillCol2, ramp);
  if (MonochromePrint(C)) ConvertBigBitmapToGray(ramp);
  if (Blended(C)) ramp.StretchDrawBlend(*C.Canvas, R.Left, R.Top, R.Width(), R.Height(), std::uint32_t(AlphaOf(C)) << 16);
  else ramp.Draw(*C.Canvas, R);
}

void PatternPicture(TDrawContext& C, const TCanvasRect& R) {
  const std::string file = GetNumberedBmpName(C.Rec().Attr.FillPtn);
  if (!FileExists(file)) return;
  TPicture picture;
  if (!picture.LoadFromFile(file, 64 << 20) || picture.Empty() || !picture.Image()) return;
  if (MonochromePrint(C)) picture.SetImage(picture.Image()->convertToFormat(QImage::Format_Grayscale8));
  double dpm = 96 / 25.4;
  try {
    dpm = GetPictureDotsPerMm(file);
  } catch (const std::exception&) {
  }
  if (!(dpm > 0)) dpm = 96 / 25.4;
  const std::int32_t tw = std::max(1, C.Box->WorldToLocalLen(picture.Width() / dpm));
  const std::int32_t th = std::max(1, C.Box->WorldToLocalLen(picture.Height() / dpm));
  const TCanvasRect tile{R.Left, R.Top, R.Left + tw, R.Top + th};
  if (Blended(C)) DrawGraphicTiledAlpha(tile, R, *C.Canvas, picture, std::uint32_t(AlphaOf(C)) << 16);
  else DrawGraphicTiled(tile, R, *C.Canvas, picture);
}

}  // namespace

void FillArea(TDrawContext& C, const TCanvasRect& R) {
  const std::uint8_t f = C.Rec().Attr.FillPtn;
  if (f == FillPattern::None) return;
  if (f <= FillPattern::Vertical) SolidOrHatch(C, R);
  else if (f <= FillPattern::LastGradient) Gradient(C, R);
  else PatternPicture(C, R);
}

bool FillAreaDirect(TDrawContext& C, const TCanvasPoint* Outline, std::size_t Count) {
  const std::uint8_t f = C.Rec().Attr.FillPtn;
  if (f == FillPattern::None || f > FillPattern::Vertical) return false;
  if (!SolidOrHatchDirect(C, Outline, Count)) return false;
  C.Canvas->SetBrushStyle(bsClear);
  return true;
}

TClipKeeper::TClipKeeper(TCanvas& Canvas) : Canvas(Canvas) { Had = Canvas.GetClipRgn(Region); }
TClipKeeper::~TClipKeeper() { Canvas.SelectClipRgn(Had ? &Region : nullptr); }
