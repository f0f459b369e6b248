// Fills of closed shapes in the drawing export: the shape's path written in up to two
// passes with the fill between them. Solid fills fill the path; hatchings are the
// document's uncoloured tiling patterns painted through the shape as clip; gradients
// and tiled pictures are images stretched over the fill box under the same clip.
#include <cmath>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "foundation/tolerance.h"
#include "graphics/big_bitmap.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/painting/gradient_bitmap.h"
#include "model/painting/picture_resolution.h"
#include "model/painting/tiled_picture.h"
#include "platform/file_system.h"
#include "platform/picture.h"

namespace {

constexpr double MmToPoint = 72 / 25.4;
// Picture files of fills are read up to this size.
constexpr std::int64_t MaxFillPictureBytes = 256 * 1024 * 1024;

struct TStroke {
  float X1, Y1, X2, Y2;
};

// Strokes of one 5 by 5 cell, placed so that they join up across neighbouring cells: in type 2 the
// line that leaves at (5, 2.5) goes on at (0, 2.5) of the cell to the right. A changed stroke must
// keep meeting its partner at the edges.
std::vector<TStroke> HatchStrokes(std::uint8_t Type) {
  switch (Type) {
    case 2: return {{0, 2.5f, 2.5f, 5}, {2.5f, 0, 5, 2.5f}};
    case 3: return {{2.5f, 0, 0, 2.5f}, {5, 2.5f, 2.5f, 5}};
    case 4: return {{0, 2.5f, 5, 2.5f}, {2.5f, 0, 2.5f, 5}};
    case 5: return {{2.5f, 0, 5, 2.5f}, {5, 2.5f, 2.5f, 5}, {2.5f, 5, 0, 2.5f}, {0, 2.5f, 2.5f, 0}};
    case 6: return {{0, 2.5f, 5, 2.5f}};
    case 7: return {{2.5f, 0, 2.5f, 5}};
    default: return {};
  }
}

// Sets the line width for arcs alone; Bezier curves and polylines take the width already in force.
// PX and PY must be set unless the shape is an arc.
void PathOf(TPDFContents& C, const TPdfShape& S, bool Fill, bool Closed, bool Clip, bool ClipOnly, float Width) {
  if (S.IsArc) {
    C.SetLineWidth(Width);
    C.DrawArc(Fill, Closed, S.CX, S.CY, S.RX, S.RY, S.Rotation, S.SA, S.EA, Clip, ClipOnly, false);
  } else if (S.Bezier) {
    C.DrawBezier(*S.PX, *S.PY, S.Count, Fill, Closed, Clip, ClipOnly, false);
  } else {
    C.DrawPolyline(*S.PX, *S.PY, S.Count, Fill, Closed, Clip, ClipOnly, false);
  }
}

// The shape as the clipping path of a saved state, then filled and stroked: the state
// is saved before the path is begun, as a "q" inside a path would end it.
void ClippedPath(TPDFContents& C, const TPdfShape& S, bool Fill, float Width) {
  PathOf(C, S, Fill, true, true, true, Width);
  C.EoClip();
  // Style 0 has no stroke, so the path is filled or, without a fill, ended unpainted. Either way
  // the clip stays in force in the saved state until PdfPaintShape pops it.
  if (C.LineStyle() == 0) {
    Fill ? C.Fill() : C.EndPath();
  } else if (Fill) {
    C.ClosePath();
    C.FillStroke();
  } else {
    C.CloseStroke();
  }
}

void PlaceImage(TPdfExport& X, const TPDFImage& Image, const TPdfShape& S) {
  if (S.X2 - S.X1 > 0 && S.Y2 - S.Y1 > 0 && Image.Width() > 0 && Image.Height() > 0)
    X.Maker->GetContents().DrawImage(X.Maker->AddImage(Image), S.X1, S.Y1, S.X2 - S.X1, S.Y2 - S.Y1, 0);
}

void GradientContent(TPdfExport& X, const TPdfShape& S, const TPdfFillState& F) {
  X.Maker->GetContents().SetLineWidth(float(0.13 * MmToPoint));
  TBigBitmap ramp;
  // Fill types 8 to 23 become gradient kinds 1 to 16.
  MakeGradientBitmap(std::uint8_t(F.FillType - 7), F.A, F.B, ramp);
  if (!DrawingSettings.ColorOutput) ConvertBigBitmapToGray(ramp);
  if (ramp.GetEmpty()) return;
  TPDFImage image;
  image.Bitmap = QImage(ramp.GetWidth(), ramp.GetHeight(), QImage::Format_RGB32);
  image.Bitmap.fill(Qt::white);
  {
    // The canvas goes out of scope before the image is handed on, so painting on it has ended by
    // then.
    TCanvas canvas(&image.Bitmap);
    ramp.Draw(canvas, TCanvasRect{0, 0, ramp.GetWidth(), ramp.GetHeight()});
  }
  PlaceImage(X, image, S);
}

void PictureContent(TPdfExport& X, const TPdfShape& S, const TPdfFillState& F) {
  X.Maker->GetContents().SetLineWidth(float(0.13 * MmToPoint));
  const std::string file = GetNumberedBmpName(F.FillType);
  if (file.empty() || !FileExists(file)) return;
  TPicture picture;
  if (!picture.LoadFromFile(file, MaxFillPictureBytes) || picture.Empty()) return;
  if (!DrawingSettings.ColorOutput && picture.Image())
    picture.SetImage(picture.Image()->convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32));
  const double d = GetPictureDotsPerMm(file);
  if (!(d > 0)) return;
  // Pixels over dots per millimetre give the tile's size on paper: 120 pixels at 4 dots are 30 mm,
  // which PdfLen turns into page units.
  const double tileW = picture.Width() / d, tileH = picture.Height() / d;
  const TCanvasRect tile{std::int32_t(RoundHalfToEven(S.X1)), std::int32_t(RoundHalfToEven(S.Y2)),
                         std::int32_t(RoundHalfToEven(S.X1 + X.PdfLen(tileW))),
                         std::int32_t(RoundHalfToEven(S.Y2 + X.PdfLen(tileH)))};
  const TCanvasRect dest{std::int32_t(RoundHalfUp(S.X1)), std::int32_t(RoundHalfUp(S.Y1)),
                         std::int32_t(RoundHalfUp(S.X2)), std::int32_t(RoundHalfUp(S.Y2))};
  TBigBitmap big;
  big.SetPixelFormat(4);
  DrawGraphicTiledBig(tile, dest, X.Box.Canvas, picture, big);
  if (big.GetEmpty()) return;
  TPDFImage image;
  image.Bitmap = QImage(big.GetWidth(), big.GetHeight(), QImage::Format_RGB32);
  image.Bitmap.fill(Qt::white);
  {
    TCanvas canvas(&image.Bitmap);
    big.Draw(canvas, TCanvasRect{0, 0, std::int32_t(std::ceil(S.X2 - S.X1)), std::int32_t(std::ceil(S.Y2 - S.Y1))});
  }
  PlaceImage(X, image, S);
}

// Takes over the path PathOf has left open and makes it the clip, then narrows it by the fill box
// cut off at zero: X1 = -20 and X2 = 30 give x1 = 0 and w = 30. The background has to be painted
// before the pattern, or it would cover it. The final PopState lifts the clip, so the outline
// drawn later is not cut.
void HatchContent(TPdfExport& X, const TPdfShape& S, const TPdfFillState& F) {
  TPDFContents& c = X.Maker->GetContents();
  const double x1 = S.X1 < 0 ? 0 : S.X1, y1 = S.Y1 < 0 ? 0 : S.Y1;
  const double w = S.X2 - x1, h = S.Y2 - y1;
  c.ClipEndsPath = true;
  c.EoClip();
  c.Rectangle(x1, y1, w, h);
  c.Clip();
  if (F.Background) {
    c.SetFillColor(F.B);
    c.Rectangle(x1, y1, w, h);
    c.Fill();
  }
  const std::int32_t pattern = GetHatchPattern(X, F.FillType);
  c.SelectPatternColorSpace();
  c.SetPatternColor(F.A, pattern);
  c.Rectangle(x1, y1, w, h);
  c.Fill();
  c.ClipEndsPath = false;
  c.PopState();
}

}  // namespace

std::int32_t GetHatchPattern(TPdfExport& X, std::uint8_t HatchType) {
  if (HatchType < 2 || HatchType > 7) return 0;
  // One cell per hatch type serves the whole export, because the pattern carries no colour and
  // SetPatternColor supplies it at each use. An entry of 0 means not created yet.
  if (X.PatternCache[HatchType] != 0) return X.PatternCache[HatchType];
  TPDFContents& cell = X.Maker->CreateContents();
  cell.LineCap = 2;
  cell.SetLineWidth(0.13f);
  for (const TStroke& s : HatchStrokes(HatchType)) cell.DrawLine(s.X1, s.Y1, s.X2, s.Y2);
  const std::int32_t n = X.Maker->AddPattern(&cell, 5, 5);
  X.PatternCache[HatchType] = n;
  return n;
}

void PdfPaintShape(TPdfExport& X, const TPdfShape& S, const TPdfFillState& F) {
  TPDFContents& c = X.Maker->GetContents();
  const float w = F.Width;
  // An open shape counts as unfilled whatever its fill type.
  const std::uint8_t t = S.Closed ? F.FillType : 0;
  if (!S.IsArc && t == FillPattern::Solid) c.FillColor = F.A;
  if (F.LineType == 0) c.SetLineStyle(0);
  auto circleFill = [&] {
    if (S.IsArc) c.FillColor = F.A;
  };

  // Pass 0.
  bool outlineAfter = false;
  circleFill();
  if (!S.IsArc && t >= 8) {
    c.ClipEndsPath = true;
    PathOf(c, S, false, true, true, false, w);
    c.ClipEndsPath = false;
  } else {
    // A solid shape with a dashed outline is first filled without a stroke. The outline follows
    // once the clip is popped, with its dashes taken from X.DashLengths, which must still belong
    // to this element.
    if (!S.IsArc && t == FillPattern::Solid && c.LineStyle() == 6) {
      c.SetLineStyle(0);
      outlineAfter = true;
    }
    const bool fill = t == FillPattern::Solid;
    const bool clip = S.IsArc ? t >= 1 : t == FillPattern::Solid;
    const bool clipOnly = t >= 2 && t <= 7;
    if (clip && !clipOnly) ClippedPath(c, S, fill, w);
    else PathOf(c, S, fill, S.Closed, clip, clipOnly, w);
  }
  // Each fill type above 0 has opened one saved state with the clip, and it is popped once: by
  // HatchContent for 2 to 7, and below for the others. Type 0 opens none, so a pop for it would
  // take an outer state, such as the element's area clip.
  if (t > 0) {
    if (t >= 2 && t <= 7) {
      HatchContent(X, S, F);
    } else {
      if (t >= 8 && t <= 23) GradientContent(X, S, F);
      else if (t >= 24) PictureContent(X, S, F);
      c.PopState();
    }
  }
  if (outlineAfter) {
    c.SetLineWidth(w);
    if (F.CustomDash) {
      c.SetLineStyle(6);
      c.SetDashPattern(std::vector<double>(X.DashLengths.begin(), X.DashLengths.end()));
    } else {
      c.SetLineStyle(1);
    }
    circleFill();
    PathOf(c, S, false, S.Closed, false, false, w);
  }
  // Pass 1: the outline over a hatch, gradient or picture.
  if (t >= 2 && c.LineStyle() != 0) {
    c.SetLineWidth(w);
    circleFill();
    PathOf(c, S, false, true, false, false, w);
  }
}
