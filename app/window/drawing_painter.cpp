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

// The image memory under a record a few places ahead, fetched while the records before
// it draw: its box mapped roughly, grown by a pixel for the pen. A wrong guess costs a
// fetch and nothing else.
struct TPrefetchView {
  const TViewMapping& M;
  double Inverse;
  double Width, Height;  // of the image, in the canvas's logical pixels from its origin
  double Left, Top;
};

void PrefetchRecordPixels(const TCadRec& Rec, const TPrefetchView& V, const TCanvas& C) {
  const TCadBox& b = Rec.Box;
  if (Rec.OwnerBHandle != 0 || b.Angle != 0) return;
  const TViewMapping& M = V.M;
  auto px = [&](double X) { return (M.ReverseX ? M.World[2] - X : X - M.World[0]) * V.Inverse + M.Local[0]; };
  auto py = [&](double Y) { return (M.ReverseY ? M.World[3] - Y : Y - M.World[1]) * V.Inverse + M.Local[1]; };
  const double x1 = px(b.OrgX), x2 = px(b.OrgX + b.Width), y1 = py(b.OrgY), y2 = py(b.OrgY + b.Height);
  auto in = [](double V) { return V > -1e6 && V < 1e6; };  // false for NaN too
  if (!in(x1) || !in(x2) || !in(y1) || !in(y2)) return;
  // Records out of the image (nearly all of them in a small view) cost no more.
  if (std::max(x1, x2) < V.Left - 2 || std::min(x1, x2) > V.Left + V.Width + 2 || std::max(y1, y2) < V.Top - 2 ||
      std::min(y1, y2) > V.Top + V.Height + 2)
    return;
  C.PrefetchBox(std::int32_t(std::min(x1, x2)) - 2, std::int32_t(std::min(y1, y2)) - 2,
                std::int32_t(std::max(x1, x2)) + 2, std::int32_t(std::max(y1, y2)) + 2);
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

// Each channel halfway to white.
std::int32_t Lightened(std::int32_t C) {
  std::int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) out |= (((C >> shift) & 0xFF) / 2 + 128) << shift;
  return out;
}

// The print tool's range mode (operation 43): the sheet and its margins faded, the
// printable frame in "印刷作図範囲" with its right and top edges dotted.
void DrawPrintRangePaper(TPaintBoxView& Box, const TPaperSize& Paper, const double (&Frame)[4]) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetPenWidth(1);
  c.SetBrushStyle(bsClear);
  if (ScreenSettings.ShowPaper && Paper.Width > 0 && Paper.Height > 0) {
    c.SetPenStyle(psSolid);
    c.SetPenColor(Lightened(ScreenColour(ScreenColor::Paper)));
    RectW(Box, c, 0, 0, Paper.Width, Paper.Height);
    c.SetPenStyle(psDot);
    c.SetPenColor(Lightened(ScreenColour(ScreenColor::PaperDrawing)));
    RectW(Box, c, Paper.LeftMargin, Paper.BottomMargin, Paper.Width - Paper.RightMargin,
          Paper.Height - Paper.TopMargin);
  }
  const double x1 = std::min(Frame[0], Frame[2]), y1 = std::min(Frame[1], Frame[3]);
  const double x2 = std::max(Frame[0], Frame[2]), y2 = std::max(Frame[1], Frame[3]);
  c.SetPenStyle(psSolid);
  c.SetPenColor(ScreenColour(ScreenColor::PrintRange));
  RectW(Box, c, x1, y1, x2, y2);
  c.SetPenStyle(psDot);
  DrawLineW(c, Box, x2, y1, x2, y2);
  DrawLineW(c, Box, x1, y2, x2, y2);
  c.SetPenStyle(psSolid);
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
  if (D.Paper && D.OpeType == 43 && D.Marks && D.Marks->PrintToolShown)
    DrawPrintRangePaper(Box, *D.Paper, D.Marks->PrintFrame);
  else if (D.Paper)
    DrawPaper(Box, *D.Paper);
  CommandMarks(Box, D);
}

// Draws every record of Recs with the tables of Source, counting failures as the
// drawing's own records count them.
void DrawRecordSet(TPaintBoxView& Box, const TDrawingPaintData& D, const TAry_CadRec& Recs,
                   const TDrawCadSource& Source, bool FrameSelected, TPaintOutcome& Outcome) {
  TCanvas& c = Box.GetCanvas();
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    try {
      DrawCadRec(false, D.DrawMode, FrameSelected, Recs[i], Source, Box, c);
    } catch (const std::exception& e) {
      if (Outcome.Failures++ == 0) Outcome.FirstMessage = e.what();
    }
  }
}

bool JoinsMeasuredPoints(const TDrawingPaintData& D) {
  return D.OpeType == 35 || (D.OpeType == 37 && D.MeasureKind == 4) || (D.OpeType == 6 && D.SubMode == 23);
}

bool ShowsCommandRecords(const TDrawingPaintData& D) {
  const std::uint8_t o = D.OpeType, m = D.SubMode;
  return o == 25 || o == 28 || o == 29 || (o == 22 && m != 24 && m != 25) || (o == 4 && m != 32 && m != 33) ||
         (o == 7 && m == 10);
}

// The running command's working set over the drawing, with a dotted line from its
// first record's start to its last one's end while measuring.
void DrawCommandOverlays(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Own,
                         TPaintOutcome& Outcome) {
  if (!D.Marks) return;
  TCommandMarks& m = *D.Marks;
  const TWorkingRecords& w = m.Working;
  TDrawCadSource temp = Own;
  temp.Blocks = &w.Blocks;
  temp.BlockRecs = &w.BlockRecs;
  temp.Pictures = &w.Pictures;
  DrawRecordSet(Box, D, w.Recs, temp, D.SelOne, Outcome);
  if (w.Recs.Count() > 1 && JoinsMeasuredPoints(D)) {
    TCanvas& c = Box.GetCanvas();
    double ox = 0, oy = 0;
    if (D.Areas) AreaOrigin(D.WriteArea, ox, oy, *D.Areas);
    const TCadRec& first = w.Recs[1];
    const TCadRec& last = w.Recs[w.Recs.Count()];
    c.SetPenMode(pmCopy);
    c.SetPenWidth(1);
    c.SetPenStyle(psDot);
    DrawLineW(c, Box, first.X1 + ox, first.Y1 + oy, last.X2 + ox, last.Y2 + oy);
    c.SetPenStyle(psSolid);
  }
}

// The pending segments of a chain being entered, in their own (pending) look.
void DrawPendingRecords(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Own,
                        TPaintOutcome& Outcome) {
  if (!D.PendingRecs) return;
  TCanvas& c = Box.GetCanvas();
  const std::int32_t n = std::min(D.PendingCount, D.PendingRecs->Count());
  for (std::int32_t i = 1; i <= n; ++i) {
    try {
      DrawCadRec(false, D.DrawMode, false, (*D.PendingRecs)[i], Own, Box, c);
    } catch (const std::exception& e) {
      if (Outcome.Failures++ == 0) Outcome.FirstMessage = e.what();
    }
  }
}

// The command host's record sets of the commands that keep their records on show.
void DrawCommandRecordSets(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Own,
                           TPaintOutcome& Outcome) {
  if (!D.Marks || !ShowsCommandRecords(D)) return;
  D.Marks->CommandRecordsPending = false;
  const bool frameSelected = (D.OpeType == 1 || D.OpeType == 2) && D.SelOne;
  for (const TAry_CadRec& set : D.Marks->CommandRecs) DrawRecordSet(Box, D, set, Own, frameSelected, Outcome);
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
    const TPrefetchView ahead{Box.Mapping(), 1.0 / Box.Mapping().Scale, double(c.Width()), double(c.Height()),
                              double(c.GetWindowOrg().X), double(c.GetWindowOrg().Y)};
    // A small image stays in the processor's caches anyway.
    const bool aheadPixels = screen && ahead.Width * ahead.Height >= double(1 << 20);
    for (std::int32_t i = 1; i <= recs.Count(); ++i) {
      // Records are large and most are looked at only briefly (culled), so the loop
      // waits on memory: ask for the records a few places ahead in time, and for the
      // pixels under those a little nearer.
      if (i + 4 <= recs.Count()) PrefetchRecord(recs[i + 4]);
      if (aheadPixels && i + 2 <= recs.Count()) PrefetchRecordPixels(recs[i + 2], ahead, c);
      // A failing element is skipped: the rest of the drawing still shows, and nothing
      // of the drawing changes while it is painted.
      try {
        DrawCadRec(false, Data.DrawMode, frameSelected, recs[i], src, Box, c);
      } catch (const std::exception& e) {
        if (outcome.Failures++ == 0) outcome.FirstMessage = e.what();
      }
    }
  }
  if (screen) {
    DrawPendingRecords(Box, Data, src, outcome);
    DrawCommandOverlays(Box, Data, src, outcome);
    DrawOriginMark(Box, Data);
    DrawCommandRecordSets(Box, Data, src, outcome);
  }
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
