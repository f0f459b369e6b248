#include "app/window/drawing_painter.h"

#include <algorithm>
#include <exception>

#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/arc_pixels.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace {

void PrefetchRecord(const TCadRec& Rec) {
  const char* p = reinterpret_cast<const char*>(&Rec);
  for (std::size_t at = 0; at < sizeof(TCadRec); at += 64) __builtin_prefetch(p + at);
}

const TPicture* Wallpaper() {
  TRenderShared& s = RenderShared();
  if (!ScreenSettings.WallpaperShown || ScreenSettings.WallpaperFile.empty()) return nullptr;
  if (!s.WallpaperTried) {
    s.WallpaperTried = true;
    auto picture = std::make_shared<TPicture>();
    if (picture->LoadFromFile(ScreenSettings.WallpaperFile, 64 << 20) && picture->Image()) s.Wallpaper = picture;
  }
  return s.Wallpaper && s.Wallpaper->Image() ? s.Wallpaper.get() : nullptr;
}

void DrawWallpaper(TPaintBoxView& Box) {
  const TPicture* w = Wallpaper();
  if (!w) return;
  TCanvas& c = Box.GetCanvas();
  const QImage& img = *w->Image();
  const std::int32_t bw = c.Width(), bh = c.Height(), pw = img.width(), ph = img.height();
  const std::int32_t dx = std::max(0, bw - pw), dy = std::max(0, bh - ph);
  switch (ScreenSettings.WallpaperPattern) {
    case 1:
      for (std::int32_t y = 0; y < bh; y += std::max(ph, 1))
        for (std::int32_t x = 0; x < bw; x += std::max(pw, 1)) c.Draw(x, y, img);
      break;
    case 2: c.StretchDraw({0, 0, bw, bh}, img); break;
    case 3: c.Draw(dx / 2, dy / 2, img); break;
    case 4: c.Draw(0, 0, img); break;
    case 5: c.Draw(0, dy, img); break;
    case 6: c.Draw(dx, 0, img); break;
    case 7: c.Draw(dx, dy, img); break;
    default: break;
  }
}

void RectW(TPaintBoxView& Box, TCanvas& C, double X1, double Y1, double X2, double Y2) {
  C.Rectangle(Box.WorldToLocalX(X1), Box.WorldToLocalY(Y2), Box.WorldToLocalX(X2) + 1, Box.WorldToLocalY(Y1) + 1);
}

void DrawPaper(TPaintBoxView& Box, const TPaperSize& Paper) {
  if (!ScreenSettings.ShowPaper || Paper.Width <= 0 || Paper.Height <= 0) return;
  TCanvas& c = Box.GetCanvas();
  const std::int32_t x1 = Box.WorldToLocalX(0), y1 = Box.WorldToLocalY(Paper.Height);
  const std::int32_t x2 = Box.WorldToLocalX(Paper.Width), y2 = Box.WorldToLocalY(0);
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psClear);
  c.SetBrush({ScreenColour(ScreenColor::PaperShadow), bsSolid});
  c.Rectangle(x1 + 6, y2 + 1, x2 + 7, y2 + 7);  // under the sheet
  c.Rectangle(x2 + 1, y1 + 6, x2 + 7, y2 + 7);  // right of it
  c.SetBrushStyle(bsClear);
  c.SetPenWidth(1);
  c.SetPenStyle(psSolid);
  c.SetPenColor(ScreenColour(ScreenColor::Paper));
  c.Rectangle(x1, y1, x2 + 1, y2 + 1);
  c.SetPenStyle(psDot);
  c.SetPenColor(ScreenColour(ScreenColor::PaperDrawing));
  RectW(Box, c, Paper.LeftMargin, Paper.BottomMargin, Paper.Width - Paper.RightMargin, Paper.Height - Paper.TopMargin);
  c.SetPenStyle(psSolid);
}

void DrawAreaFrames(TPaintBoxView& Box, const TDrawingPaintData& D) {
  if (!D.Areas) return;
  TCanvas& c = Box.GetCanvas();
  for (std::size_t n = 1; n < D.Areas->size(); ++n) {
    const TCadCutArea& a = (*D.Areas)[n];
    if (!a.Visible) continue;
    const std::int32_t left = Box.WorldToLocalX(a.OrgX), bottom = Box.WorldToLocalY(a.OrgY);
    const std::int32_t right = left + Box.WorldToLocalLen(a.Width), top = bottom - Box.WorldToLocalLen(a.Height);
    c.SetPenMode(pmCopy);
    c.SetPenStyle(psClear);
    c.SetBrush({ScreenColour(ScreenColor::PaperShadow), bsSolid});
    c.Rectangle(left + 5, bottom + 1, right + 6, bottom + 6);
    c.Rectangle(right + 1, top + 5, right + 6, bottom + 6);
    c.SetBrushStyle(bsClear);
    c.SetPenStyle(psSolid);
    c.SetPenWidth(1);
    c.SetPenColor(std::int32_t(n) == D.WriteArea ? ScreenColour(ScreenColor::Selected) : ScreenColour(ScreenColor::AreaFrame));
    const TCanvasPoint outline[] = {{left, top},          {left, bottom},      {right, bottom}, {right, top + 5},
                                    {right - 5, top},     {left, top}};
    c.Polyline(outline, 6);
    const TCanvasPoint fold[] = {{right, top + 5}, {right - 5, top + 5}, {right - 5, top}};
    c.Polyline(fold, 3);
    c.MoveTo(right - 5, top + 7);
    c.LineTo(right, top - 2);
    DrawArcW(c, Box, Box.LocalToWorldX(right), Box.LocalToWorldY(top), Box.LocalToWorldLen(2), 0, 1, 0, 0);
    if (D.OpeType == 17) {
      c.SetPenColor(InvertColour(BackgroundColour()));
      c.SetBrush({ScreenColour(ScreenColor::ToggleMark), bsSolid});
      const std::int32_t mx = (left + right) / 2, my = (top + bottom) / 2;
      const TCanvasPoint handles[] = {{left, top},  {mx, top},    {right, top}, {left, my},
                                      {right, my},  {left, bottom}, {mx, bottom}, {right, bottom}};
      for (const TCanvasPoint& h : handles) c.Rectangle(h.X - 3, h.Y - 3, h.X + 4, h.Y + 4);
      c.SetBrushStyle(bsClear);
    }
  }
}

void DrawOriginMark(TPaintBoxView& Box, const TDrawingPaintData& D) {
  if (!ScreenSettings.ShowOrigin) return;
  TCanvas& c = Box.GetCanvas();
  double x = 0, y = 0;
  std::int32_t colour = ScreenColour(ScreenColor::DataBase);
  if (D.WriteArea > 0 && D.Areas) {
    AreaOrigin(D.WriteArea, x, y, *D.Areas);
    colour = ScreenColour(ScreenColor::AreaBase);
  } else if (D.DrawData) {
    x = D.DrawData->Origin.X;
    y = D.DrawData->Origin.Y;
  }
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  c.SetPenWidth(1);
  c.SetPenColor(InvertColour(BackgroundColour()));
  c.SetBrush({colour, bsSolid});
  DrawCircleW(c, Box, x, y, Box.LocalToWorldLen(2));
  c.SetBrushStyle(bsClear);
}

void CommandMarks(TPaintBoxView& Box, const TDrawingPaintData& D) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  c.SetBrushStyle(bsClear);
  const std::int32_t count = D.Elements ? D.Elements->Count() : 0;
  if (D.OpeType == 20 && D.RefSegment) {
    c.SetPenWidth(1);
    c.SetPenColor(ScreenColour(ScreenColor::Selected));
    DrawLineW(c, Box, D.RefSegment[0], D.RefSegment[1], D.RefSegment[2], D.RefSegment[3]);
  }
  if (D.SelMany && (D.OpeType == 1 || D.OpeType == 2) && count > 0 && D.HasSelection && D.SelFrame) {
    c.SetPenWidth(1);
    c.SetPenColor(ScreenColour(ScreenColor::MoveBase));
    double ox = 0, oy = 0;
    if (D.Areas) AreaOrigin(D.SelFrame->AreaNo, ox, oy, *D.Areas);
    DrawSelFrame(Box, c, *D.SelFrame, ox, oy);
  }
  if ((D.OpeType == 30 || D.OpeType == 31) && count > 0 && D.HasSelection && D.CutPoint) {
    c.SetPenWidth(2);
    c.SetPenColor(ScreenColour(ScreenColor::Selected));
    DrawXMark(Box, c, 6, D.CutPoint[0], D.CutPoint[1]);
  }
}

void ScreenBackground(TPaintBoxView& Box, const TDrawingPaintData& D) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenColor(ScreenColour(ScreenColor::Selected));
  c.SetPenMode(pmCopy);
  c.SetBrushStyle(bsClear);
  c.SetPenStyle(psSolid);
  DrawWallpaper(Box);
  if (D.ShowGrid) {
    PaintGrid(Box, D, false);
    if (D.DrawData && D.DrawData->GridRec.SubShown == 1) PaintGrid(Box, D, true);
  }
  if (D.Paper) DrawPaper(Box, *D.Paper);
  CommandMarks(Box, D);
}

}  // namespace

TPaintOutcome PaintDrawing(TPaintBoxView& Box, const TDrawingPaintData& Data) {
  TPaintOutcome outcome;
  TCanvas& c = Box.GetCanvas();
  if (Data.DrawMode >= 2) c.SetPenColor(0);
  const bool screen = Data.DrawMode == DrawMode::Screen;
  if (screen && !Data.SkipBackground) ScreenBackground(Box, Data);
  if (screen) DrawAreaFrames(Box, Data);
  TDrawCadSource src;
  src.Pictures = Data.Pictures;
  src.BlockRecs = Data.BlockRecs;
  src.Pool = Data.Pool;
  src.Blocks = Data.Blocks;
  src.Areas = Data.Areas;
  src.DrawData = Data.DrawData;
  src.AreaPolys = Data.AreaPolys;
  const bool frameSelected = (Data.OpeType == 1 || Data.OpeType == 2) && Data.SelOne;
  if (Data.Elements) {
    const TAry_CadRec& recs = *Data.Elements;
    for (std::int32_t i = 1; i <= recs.Count(); ++i) {
      // Records are large and most are looked at only briefly (culled), so the loop
      // waits on memory: ask for the records a few places ahead in time.
      if (i + 4 <= recs.Count()) PrefetchRecord(recs[i + 4]);
      // A failing element is skipped: the rest of the drawing still shows, and nothing
      // of the drawing changes while it is painted.
      try {
        DrawCadRec(false, Data.DrawMode, frameSelected, recs[i], src, Box, c);
      } catch (const std::exception& e) {
        if (outcome.Failures++ == 0) outcome.FirstMessage = e.what();
      }
    }
  }
  if (screen) DrawOriginMark(Box, Data);
  return outcome;
}

void DrawXMark(TPaintBoxView& Box, TCanvas& Canvas, std::int32_t HalfPx, double X, double Y) {
  const double d = Box.LocalToWorldLen(HalfPx) * 0.70710678118654752;
  DrawLineW(Canvas, Box, X - d, Y - d, X + d, Y + d);
  DrawLineW(Canvas, Box, X - d, Y + d, X + d, Y - d);
}

void PaperExtents(const TPaperSize& Paper, double& X1, double& Y1, double& X2, double& Y2) {
  X1 = 0;
  Y1 = 0;
  X2 = Paper.Width > 0 ? Paper.Width : 297.0;
  Y2 = Paper.Height > 0 ? Paper.Height : 210.0;
}

void InflateByBorderSpace(const TPaintBoxView& Box, double& X1, double& Y1, double& X2, double& Y2) {
  const double d = Box.LocalToWorldLen(UISettings.BorderSpace);
  X1 -= d;
  Y1 -= d;
  X2 += d;
  Y2 += d;
}
