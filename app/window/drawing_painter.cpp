#include "app/window/drawing_painter.h"
#include "app/window/operation_slot.h"
#include "app/window/paint_cells.h"
#include "app/window/painted_rect.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/render/arc_stamp.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "app/window/render/paint_bands.h"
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
    if (D.OpeType == OpeSlot::AreaResize) {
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
  if (D.OpeType == OpeSlot::AreaSort && D.RefSegment) {
    c.SetPenWidth(1);
    c.SetPenColor(ScreenColour(ScreenColor::Selected));
    DrawLineW(c, Box, D.RefSegment[0], D.RefSegment[1], D.RefSegment[2], D.RefSegment[3]);
  }
  if (D.SelMany && (D.OpeType == OpeSlot::Select || D.OpeType == OpeSlot::DirectSelect) && count > 0 && D.HasSelection && D.SelFrame) {
    c.SetPenWidth(1);
    c.SetPenColor(ScreenColour(ScreenColor::MoveBase));
    double ox = 0, oy = 0;
    if (D.Areas) AreaOrigin(D.SelFrame->AreaNo, ox, oy, *D.Areas);
    DrawSelFrame(Box, c, *D.SelFrame, ox, oy);
  }
  if ((D.OpeType == OpeSlot::LineCut || D.OpeType == OpeSlot::Division) && count > 0 && D.HasSelection && D.CutPoint) {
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
  if (D.Paper && D.OpeType == OpeSlot::Print && D.Marks && D.Marks->PrintToolShown)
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
  return D.OpeType == OpeSlot::Envelope || (D.OpeType == OpeSlot::Measure && D.MeasureKind == 4) ||
      (D.OpeType == OpeSlot::Rect && D.SubMode == 23);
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
  // A polygon being measured shows its closing edge dotted, in the pending look's pen.
  if (D.OpeType == OpeSlot::Measure && D.MeasureKind == 4 && n > 1 && D.Areas) {
    const TCadRec& first = (*D.PendingRecs)[1];
    const TCadRec& last = (*D.PendingRecs)[n];
    double fx = 0, fy = 0, lx = 0, ly = 0;
    AreaOrigin(first.Attr.ParentNo, fx, fy, *D.Areas);
    AreaOrigin(last.Attr.ParentNo, lx, ly, *D.Areas);
    c.SetPenMode(pmCopy);
    c.SetPenWidth(1);
    c.SetPenStyle(psDot);
    DrawLineW(c, Box, first.X1 + fx, first.Y1 + fy, last.X2 + lx, last.Y2 + ly);
    c.SetPenStyle(psSolid);
  }
}

// The command host's record sets of the commands that keep their records on show.
void DrawCommandRecordSets(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Own,
                           TPaintOutcome& Outcome) {
  if (!D.Marks || !ShowsCommandRecords(D)) return;
  D.Marks->CommandRecordsPending = false;
  const bool frameSelected = (D.OpeType == OpeSlot::Select || D.OpeType == OpeSlot::DirectSelect) && D.SelOne;
  for (const TAry_CadRec& set : D.Marks->CommandRecs) DrawRecordSet(Box, D, set, Own, frameSelected, Outcome);
}

// The widest pen any element can take on this view, in pixels.
std::int32_t WidestPenPixels(const TPaintBoxView& Box, const TDrawingPaintData& D) {
  if (!RenderShared().ShowThickLines) return 1;
  double w = std::max(0.13, D.Index->MaxOwnLineWidth());
  if (D.DrawData) {
    for (const auto& p : D.DrawData->Pens) w = std::max(w, p.Width);
    for (const auto& l : D.DrawData->Layers) w = std::max(w, l.Width);
  }
  return std::max(1, Box.WorldToLocalLen(w));
}

// Where the failures of a paint go: straight into its outcome, or, for a band of a
// paint shared out between threads, listed by element (an element across two bands
// fails in both, and the paint's outcome counts it once).
struct TFailures {
  TPaintOutcome* Outcome = nullptr;
  std::vector<std::pair<std::int32_t, std::string>>* Listed = nullptr;
  void Note(std::int32_t Index, const std::exception& E) const {
    if (Listed) {
      Listed->emplace_back(Index, E.what());
      return;
    }
    if (Outcome->Failures++ == 0) Outcome->FirstMessage = E.what();
  }
};

void PaintOne(const TDrawPass& Pass, const TCadRec& Rec, std::int32_t Index, const TFailures& Failures) {
  TCanvas& c = *Pass.Canvas;
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psSolid);
  // A failing element is skipped: the rest of the drawing still shows, and nothing
  // of the drawing changes while it is painted.
  try {
    DrawCadRec(Pass, Rec);
  } catch (const std::exception& e) {
    Failures.Note(Index, e);
  }
}

// Whether a plain line (no end shapes, not selected, so no frame marks) certainly
// draws nothing inside R, which holds the part being painted grown by twice the widest
// pen and some pixels: its segment passes R by. The index finds a line by its box, which
// for a long slanted line is mostly empty: a small part painted again after an edit
// would otherwise draw, clipped away, most long lines of the drawing.
bool LinePassesBy(const TCadRec& Rec, const TRect2D& R, const TAry_CadCutArea* Areas) {
  if (Rec.Kind != CadKind::Line || Rec.Edge1 != 0 || Rec.Edge2 != 0 || Rec.Attr.Tag != 0) return false;
  double ox = 0, oy = 0;
  if (Areas) AreaOrigin(Rec.Attr.ParentNo, ox, oy, *Areas);
  const double x1 = Rec.X1 + ox, y1 = Rec.Y1 + oy, dx = Rec.X2 - Rec.X1, dy = Rec.Y2 - Rec.Y1;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  // The corners' sides of the line through the segment: all on one side, clear of it
  // by more than rounding, and the segment misses the rectangle.
  const double tol = 1e-9 * (std::fabs(dx) + std::fabs(dy)) * (std::fabs(x1) + std::fabs(y1) + (R.MaxX - R.MinX) +
                                                             (R.MaxY - R.MinY) + 1);
  int above = 0, below = 0;
  for (const double cx : {R.MinX, R.MaxX})
    for (const double cy : {R.MinY, R.MaxY}) {
      const double side = dx * (cy - y1) - dy * (cx - x1);
      if (side > tol) ++above;
      else if (side < -tol) ++below;
    }
  return above == 4 || below == 4;
}

// Whether a plain circle, ellipse or arc (no end shapes, no fill, not selected)
// certainly draws nothing inside R, as LinePassesBy decides for a line: every point of
// its outline lies between its minor and major radius from its centre, and the ring
// between them, widened by more than the piecewise curve and its rounding can stray,
// misses R (R lies wholly inside the ring's hole or wholly outside the ring). A circle
// whose box holds a small part being painted again mostly passes round it.
bool ArcPassesBy(const TCadRec& Rec, const TRect2D& R, double PixelWorld, const TAry_CadCutArea* Areas) {
  if ((Rec.Kind != CadKind::Circle && Rec.Kind != CadKind::Arc) || Rec.Edge1 != 0 || Rec.Edge2 != 0 ||
      Rec.Attr.Tag != 0 || (Rec.Kind == CadKind::Circle && Rec.Attr.FillPtn != 0))
    return false;
  double ox = 0, oy = 0;
  if (Areas) AreaOrigin(Rec.Attr.ParentNo, ox, oy, *Areas);
  const double cx = Rec.CX + ox, cy = Rec.CY + oy;
  const double ratio = std::fabs(Rec.FlatRatio == 0 ? 1.0 : Rec.FlatRatio), r = std::fabs(Rec.R);
  const double outer = r * std::max(1.0, ratio), inner = r * std::min(1.0, ratio);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(outer) || !(PixelWorld > 0)) return false;
  // Two pixels and a thousandth of the radius for the curve's pieces and their integer
  // points, and rounding of the world values.
  const double slack = 2 * PixelWorld + 1e-3 * outer + 1e-9 * (std::fabs(cx) + std::fabs(cy) + outer);
  const double nx = std::max({R.MinX - cx, 0.0, cx - R.MaxX}), ny = std::max({R.MinY - cy, 0.0, cy - R.MaxY});
  const double fx = std::max(std::fabs(R.MinX - cx), std::fabs(R.MaxX - cx));
  const double fy = std::max(std::fabs(R.MinY - cy), std::fabs(R.MaxY - cy));
  const double nearest = std::hypot(nx, ny), farthest = std::hypot(fx, fy);
  return nearest > outer + slack || farthest < inner - slack;
}

// Whether an element can draw in the marked cells of D.Cells, in the box's pixels: a
// plain line by its segment, a plain circle or arc by its ring, any other element by
// its paint bounds, each grown by what it can reach beyond them (as LinePassesBy,
// ArcPassesBy and PaintQueryRect allow).
class TCellTest {
public:
  TCellTest(TPaintBoxView& Box, const TDrawingPaintData& D, bool FrameSelected)
      : D(D), FrameSelected(FrameSelected) {
    if (!D.Cells) return;
    // Pixels are linear in world units: the view's mapping at two points of each axis.
    X0 = Box.LocalToWorldX(0);
    Y0 = Box.LocalToWorldY(0);
    PerX = 1.0 / (Box.LocalToWorldX(1) - X0);
    PerY = 1.0 / (Box.LocalToWorldY(1) - Y0);
    PerLen = std::fabs(PerX);
    Pixel = Box.LocalToWorldLen(1.0);
    const std::int32_t widest = WidestPenPixels(Box, D);
    // A pixel more than the painters' own allowances for the mapping's rounding here.
    LineReach = 2.0 * widest + 4;
    BoxReach = 3.0 * widest + 13;
  }
  bool Meets(const TCadRec& Rec, std::int32_t I) const {
    const TPaintCells& c = *D.Cells;
    double ox = 0, oy = 0;
    if (D.Areas) AreaOrigin(Rec.Attr.ParentNo, ox, oy, *D.Areas);
    const bool plain = Rec.Edge1 == 0 && Rec.Edge2 == 0 && Rec.Attr.Tag == 0;
    if (Rec.Kind == CadKind::Line && plain)
      return c.MeetsSegment(PX(Rec.X1 + ox), PY(Rec.Y1 + oy), PX(Rec.X2 + ox), PY(Rec.Y2 + oy), LineReach);
    if ((Rec.Kind == CadKind::Circle || Rec.Kind == CadKind::Arc) && plain &&
        !(Rec.Kind == CadKind::Circle && Rec.Attr.FillPtn != 0)) {
      const double ratio = std::fabs(Rec.FlatRatio == 0 ? 1.0 : Rec.FlatRatio), r = std::fabs(Rec.R);
      const double outer = r * std::max(1.0, ratio), inner = r * std::min(1.0, ratio);
      const double cx = Rec.CX + ox, cy = Rec.CY + oy;
      // As ArcPassesBy: the curve's pieces and their integer points, and rounding.
      const double slack = (2 * Pixel + 1e-3 * outer + 1e-9 * (std::fabs(cx) + std::fabs(cy) + outer)) * PerLen;
      return c.MeetsRing(PX(cx), PY(cy), inner * PerLen - slack, outer * PerLen + slack, LineReach);
    }
    const TRect2D& b = D.Index->PaintBounds(I, FrameSelected);
    const double x1 = PX(b.MinX), x2 = PX(b.MaxX), y1 = PY(b.MinY), y2 = PY(b.MaxY);
    return c.MeetsRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), BoxReach);
  }

private:
  double PX(double X) const { return (X - X0) * PerX; }
  double PY(double Y) const { return (Y - Y0) * PerY; }
  const TDrawingPaintData& D;
  bool FrameSelected;
  double X0 = 0, Y0 = 0, PerX = 1, PerY = 1, PerLen = 1, Pixel = 1, LineReach = 0, BoxReach = 0;
};

// What the element painters read of the drawing beside its elements.
TDrawCadSource SourceOf(const TDrawingPaintData& D) {
  TDrawCadSource src;
  src.Pictures = D.Pictures;
  src.BlockRecs = D.BlockRecs;
  src.Pool = D.Pool;
  src.Blocks = D.Blocks;
  src.Areas = D.Areas;
  src.DrawData = D.DrawData;
  src.AreaPolys = D.AreaPolys;
  return src;
}

// Whether the selected elements show their extents frames.
bool FrameSelectedIn(const TDrawingPaintData& D) {
  return (D.OpeType == OpeSlot::Select || D.OpeType == OpeSlot::DirectSelect) && D.SelOne;
}

// What a paint draws below the elements, and above them.
void PaintBelowElements(TPaintBoxView& Box, const TDrawingPaintData& D) {
  TCanvas& c = Box.GetCanvas();
  if (D.DrawMode >= 2) c.SetPenColor(0);
  if (D.DrawMode != DrawMode::Screen) return;
  if (!D.SkipBackground) ScreenBackground(Box, D);
  DrawAreaFrames(Box, D);
}

void PaintAboveElements(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Src,
                        TPaintOutcome& Outcome) {
  if (D.DrawMode != DrawMode::Screen) return;
  DrawPendingRecords(Box, D, Src, Outcome);
  DrawCommandOverlays(Box, D, Src, Outcome);
  DrawOriginMark(Box, D);
  DrawCommandRecordSets(Box, D, Src, Outcome);
}

// The elements a paint of the part of the view being painted visits, in array order:
// those the index finds there that can draw there (in the marked cells of D.Cells,
// when given); false, with Out empty, when it visits every element.
bool ElementsHere(TPaintBoxView& Box, const TDrawingPaintData& D, bool FrameSelected, std::vector<std::int32_t>& Out) {
  Out.clear();
  TRect2D query;
  if (!PaintQueryRect(Box, D, query)) return false;
  const TRect2D& all = D.Index->PaintExtent();
  if (query.MinX <= all.MinX && query.MinY <= all.MinY && query.MaxX >= all.MaxX && query.MaxY >= all.MaxY)
    return false;
  // A plain line or arc reaches past its outline by its pen and rounding only (the
  // query's wider margin is for marks and handles, which they do not draw): it is
  // tested against the part painted grown by that.
  const double pixel = Box.LocalToWorldLen(1.0);
  TRect2D near;
  PaintedWorldRect(Box, near);
  const double reach = Box.LocalToWorldLen(2.0 * WidestPenPixels(Box, D) + 3);
  near = {near.MinX - reach, near.MinY - reach, near.MaxX + reach, near.MaxY + reach};
  D.Index->QueryPaint(query, FrameSelected, Out);
  const TAry_CadRec& recs = *D.Elements;
  const TCellTest cells(Box, D, FrameSelected);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < Out.size(); ++k) {
    if (k + 2 < Out.size()) PrefetchRecord(recs[Out[k + 2]]);
    const TCadRec& rec = recs[Out[k]];
    if (LinePassesBy(rec, near, D.Areas) || ArcPassesBy(rec, near, pixel, D.Areas)) continue;
    if (D.Cells && !cells.Meets(rec, Out[k])) continue;
    Out[kept++] = Out[k];
  }
  Out.resize(kept);
  return true;
}

// One pass for every element of a paint: painting moves no view and changes none of
// the arguments.
TDrawPass PassOf(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Src, bool FrameSelected) {
  TDrawPass pass;
  pass.Mode = D.DrawMode;
  pass.FrameSelected = FrameSelected;
  pass.Source = &Src;
  pass.Box = &Box;
  pass.Canvas = &Box.GetCanvas();
  pass.TakeView();
  return pass;
}

// The most elements a paint's list keeps room for between paints (1 MB).
constexpr std::size_t MaxKeptPaintHits = std::size_t(1) << 18;

// The drawing's own elements in array order: those the index finds in the part of the
// view being painted, or every one.
void PaintElementsHere(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Src, bool FrameSelected,
                       const TFailures& Outcome) {
  const TAry_CadRec& recs = *D.Elements;
  const TDrawPass pass = PassOf(Box, D, Src, FrameSelected);
  TRenderShared& shared = RenderShared();
  shared.NodeCount = shared.VertexCount = 0;  // no run goes on from an earlier paint
  std::vector<std::int32_t>& hits = shared.PaintHits;
  if (ElementsHere(Box, D, FrameSelected, hits)) {
    for (std::size_t k = 0; k < hits.size(); ++k) {
      if (k + 2 < hits.size()) PrefetchRecord(recs[hits[k + 2]]);
      PaintOne(pass, recs[hits[k]], hits[k], Outcome);
    }
    // The list of a large drawing is given back: kept, its megabytes would stay through
    // whatever follows the paint (the element index built after a drawing opens), and
    // filling it afresh costs little beside painting so many elements.
    if (hits.capacity() > MaxKeptPaintHits) std::vector<std::int32_t>().swap(hits);
    return;
  }
  for (std::int32_t i = 1; i <= recs.Count(); ++i) {
    // Records are large and most are looked at only briefly (culled), so the loop
    // waits on memory: ask for the records a few places ahead in time. (Fetching the
    // pixels under them ahead as well cost more than it saved.)
    if (i + 4 <= recs.Count()) PrefetchRecord(recs[i + 4]);
    PaintOne(pass, recs[i], i, Outcome);
  }
}

// A screen paint shared out between threads takes bands of this many rows at least, and
// a drawing of the renderer's BandMinElements at least: a smaller paint is over before
// the threads would have started on it.
constexpr int BandMinRows = 64;
// Bands a thread: each thread has a band of its own (paint_bands.cpp), its edges placed
// by the last paint's costs so that the bands hold about equal work, and a thread that
// starts late has its band taken by one that is free. Each band more visits again the
// elements across its edges and strokes again the pieces of the large arcs reaching
// into it: on a dense drawing seen whole, two bands a thread took half as much
// processor time again as one.
constexpr int BandsPerThread = 1;

thread_local TBandPaintFigures LargestBands;
// After a shared paint that ran little more than one thread's worth at a time (the
// processors busy with other work: the bands waited for their turns, and the paint
// took longer than one on the caller's thread would), so many large paints of the
// calling thread are painted alone before the threads are tried again.
constexpr int AlonePaintsAfterBusy = 16;
constexpr double BusyParallelism = 1.25;
thread_local int AlonePaintsLeft = 0;

// Where the bands of the last shared paint of a part lay and the processor time each
// took: the next paint of the same part moves the edges so that each band holds about
// as much work (the time of a band taken as spread evenly over its rows). A drawing
// seldom spreads its work evenly down the view, and the paint waits for its slowest band.
struct TBandCosts {
  QRect Area;
  std::vector<int> Edges;  // Area's top, each band's bottom
  std::vector<double> Seconds;
};

// The costs of the last shared paints of a few parts, the latest first: a window's
// drawing and its overview take turns, each paint of one following the costs of the
// last paint of the same part, not of the other's.
constexpr std::size_t PartsRemembered = 4;
TBandCosts& CostsOf(const QRect& Area) {
  thread_local std::vector<TBandCosts> kept;
  auto at = std::find_if(kept.begin(), kept.end(), [&](const TBandCosts& C) { return C.Area == Area; });
  if (at == kept.end()) {
    if (kept.size() < PartsRemembered) kept.emplace_back();
    at = kept.end() - 1;
    *at = TBandCosts{};
    at->Area = Area;
  }
  std::rotate(kept.begin(), at, at + 1);
  return kept.front();
}

// Edges of Bands bands over Area by the costs of the last paint of it, or even ones.
std::vector<int> BandEdges(const QRect& Area, int Bands, const TBandCosts& Last) {
  std::vector<int> edges(std::size_t(Bands) + 1);
  for (int i = 0; i <= Bands; ++i) edges[std::size_t(i)] = Area.top() + int(std::int64_t(Area.height()) * i / Bands);
  if (Last.Area != Area || Last.Edges.size() != edges.size()) return edges;
  double total = 0;
  for (double t : Last.Seconds) total += t;
  if (!(total > 0)) return edges;
  // Walks the last bands, cutting where each share of the total is reached.
  std::size_t band = 0;
  double before = 0;  // the cost of the last bands above band
  constexpr int MinRows = 16;
  for (int k = 1; k < Bands; ++k) {
    const double want = total * k / Bands;
    while (band + 1 < Last.Seconds.size() && before + Last.Seconds[band] < want) before += Last.Seconds[band++];
    const int top = Last.Edges[band], rows = Last.Edges[band + 1] - top;
    const double share = Last.Seconds[band] > 0 ? (want - before) / Last.Seconds[band] : 0;
    int edge = top + int(std::clamp(share, 0.0, 1.0) * rows);
    edge = std::clamp(edge, edges[std::size_t(k) - 1] + MinRows, Area.bottom() + 1 - (Bands - k) * MinRows);
    edges[std::size_t(k)] = edge;
  }
  return edges;
}

double WallClockSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The drawing's elements painted in horizontal bands of the part being painted, each
// band by a thread as a paint of that band alone: a canvas on the same pixels clipped
// to the band, in the state the caller's canvas is in, under the same mapping, with a
// copy of the renderer's settings and scratch state of its own. A paint of part of the
// view gives the pixels of the whole paint there, so the bands together give the
// pixels of one paint of the whole. False, with nothing painted, where the paint is not
// shared out: not on the screen, without the element index, a small drawing or part,
// no 32-bit image, an open path, one thread.
bool PaintElementsInBands(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Src,
                          bool FrameSelected, TPaintOutcome& Outcome) {
  if (D.DrawMode != DrawMode::Screen || !D.Index || !D.Elements || !D.Index->BuiltFor(*D.Elements) ||
      D.Elements->Count() < RenderShared().BandMinElements)
    return false;
  TCanvas& c = Box.GetCanvas();
  if (!c.HasImage() || c.InPath() || c.Image()->depth() != 32 || c.Image()->isNull()) return false;
  const int threads = PaintThreadCount();
  if (threads < 2) return false;
  QRect area(0, 0, c.Image()->width(), c.Image()->height());
  QRegion clip;
  if (c.GetClipRgn(clip)) area &= clip.boundingRect();
  if (area.height() < 2 * BandMinRows) return false;
  // Threads the renderer's PaintThreads asks for are always taken (tests, benchmarks).
  const bool chosen = RenderShared().PaintThreads <= 0;
  if (chosen && AlonePaintsLeft > 0) {
    --AlonePaintsLeft;
    return false;
  }
  const double wallStart = WallClockSeconds();
  // Their edges follow the work of the last paint of the same part.
  const int bands = std::min(threads * BandsPerThread, area.height() / BandMinRows);
  TBandCosts& last = CostsOf(area);  // of the paints of the calling thread
  const std::vector<int> edges = BandEdges(area, bands, last);
  static std::atomic<std::uint64_t> paints{0};
  const std::uint64_t paint = ++paints;

  // The caller's painter ends first: the bands' painters write the same rows.
  c.ReleaseDevice();
  QImage& image = const_cast<QImage&>(*c.Image());
  uchar* const bits = image.bits();
  TCanvas::TKeptState state;
  c.KeepState(state);
  struct TBand {
    std::vector<std::pair<std::int32_t, std::string>> Failed;
    std::int64_t InsertsCut = 0;
    double Seconds = 0;
    int Thread = 0;
  };
  std::vector<TBand> work(static_cast<std::size_t>(bands));
  const TRenderShared& settings = RenderShared();
  const TViewMapping mapping = Box.Mapping();
  const bool printer = Box.IsPrinter();
  RunBands(bands, threads, [&](int Index) {
    TBand& band = work[std::size_t(Index)];
    static std::atomic<int> threadNumbers{0};
    thread_local const int threadNumber = threadNumbers++;
    band.Thread = threadNumber;
    // Each thread paints its bands with a copy of the caller's settings and scratch
    // state of its own, kept for its next bands and paints.
    thread_local TRenderShared shared;
    TakeRenderSettings(shared, settings);
    const TOwnRenderShared own(shared);
    SetArcStampBand(paint, Index);
    struct TBandEnd {
      ~TBandEnd() { SetArcStampBand(0, 0); }
    } end;
    QImage rows(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    TCanvas canvas(&rows);
    canvas.PutBackState(state);
    const double start = ThreadSeconds();
    const int top = edges[std::size_t(Index)], bottom = edges[std::size_t(Index) + 1];
    const QRegion strip(QRect(area.left(), top, area.width(), bottom - top));
    canvas.ExtSelectClipRgn(&strip, RGN_AND);
    TPlainPaintBoxView view(canvas, mapping.Scale);
    view.View = mapping;
    view.Printer = printer;
    const std::int64_t cutBefore = InsertPaintingsCut();
    TFailures failures;
    failures.Listed = &band.Failed;
    PaintElementsHere(view, D, Src, FrameSelected, failures);
    canvas.ReleaseDevice();
    band.InsertsCut = InsertPaintingsCut() - cutBefore;
    band.Seconds = ThreadSeconds() - start;
  });
  last.Area = area;
  last.Edges = edges;
  last.Seconds.clear();
  for (const TBand& band : work) last.Seconds.push_back(band.Seconds);
  TBandPaintFigures figures;
  figures.Pixels = std::int64_t(area.width()) * area.height();
  figures.Bands = bands;
  figures.Edges = edges;
  figures.WallSeconds = WallClockSeconds() - wallStart;
  std::vector<std::pair<int, double>> byThread;
  for (const TBand& band : work) {
    figures.CpuSeconds += band.Seconds;
    auto at = std::find_if(byThread.begin(), byThread.end(), [&](const auto& T) { return T.first == band.Thread; });
    if (at == byThread.end()) byThread.emplace_back(band.Thread, band.Seconds);
    else at->second += band.Seconds;
  }
  figures.Threads = std::int32_t(byThread.size());
  for (const auto& t : byThread) figures.BusiestSeconds = std::max(figures.BusiestSeconds, t.second);
  if (figures.Pixels >= LargestBands.Pixels) LargestBands = figures;
  if (chosen && figures.CpuSeconds < BusyParallelism * figures.WallSeconds) AlonePaintsLeft = AlonePaintsAfterBusy;
  // The failures by element, each once, the first one's message first.
  std::vector<std::pair<std::int32_t, std::string>> failed;
  std::int64_t cut = 0;
  for (const TBand& band : work) {
    failed.insert(failed.end(), band.Failed.begin(), band.Failed.end());
    cut += band.InsertsCut;
  }
  std::stable_sort(failed.begin(), failed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (std::size_t i = 0; i < failed.size(); ++i) {
    if (i > 0 && failed[i].first == failed[i - 1].first) continue;
    if (Outcome.Failures++ == 0) Outcome.FirstMessage = failed[i].second;
  }
  CountInsertPaintingsCut(cut);
  c.NoteDrawnElsewhere();
  return true;
}

void PaintElements(TPaintBoxView& Box, const TDrawingPaintData& D, const TDrawCadSource& Src, bool FrameSelected,
                   TPaintOutcome& Outcome) {
  if (PaintElementsInBands(Box, D, Src, FrameSelected, Outcome)) return;
  TFailures failures;
  failures.Outcome = &Outcome;
  PaintElementsHere(Box, D, Src, FrameSelected, failures);
}

}  // namespace

TBandPaintFigures TakeBandPaintFigures() { return std::exchange(LargestBands, TBandPaintFigures{}); }

bool PaintedWorldRect(TPaintBoxView& Box, TRect2D& R) {
  R = {Box.GetWorld(0), Box.GetWorld(1), Box.GetWorld(2), Box.GetWorld(3)};
  TCanvas& c = Box.GetCanvas();
  QRegion clip;
  if (!c.GetClipRgn(clip)) return false;
  const QRect b = clip.boundingRect();
  const TCanvasPoint org = c.GetWindowOrg();
  const double x1 = Box.LocalToWorldX(b.left() + org.X), x2 = Box.LocalToWorldX(b.right() + 1 + org.X);
  const double y1 = Box.LocalToWorldY(b.top() + org.Y), y2 = Box.LocalToWorldY(b.bottom() + 1 + org.Y);
  R.MinX = std::max(R.MinX, std::min(x1, x2));
  R.MaxX = std::min(R.MaxX, std::max(x1, x2));
  R.MinY = std::max(R.MinY, std::min(y1, y2));
  R.MaxY = std::min(R.MaxY, std::max(y1, y2));
  return true;
}

std::int32_t PaintReachPixels(const TPaintBoxView& Box, const TDrawingPaintData& Data, double Own) {
  std::int32_t widest = 1;
  if (RenderShared().ShowThickLines) {
    double w = std::max({0.13, Own, Data.Index ? Data.Index->MaxOwnLineWidth() : 0.0});
    if (Data.DrawData) {
      for (const auto& p : Data.DrawData->Pens) w = std::max(w, p.Width);
      for (const auto& l : Data.DrawData->Layers) w = std::max(w, l.Width);
    }
    widest = std::max(1, Box.WorldToLocalLen(w));
  }
  return 3 * widest + 13;
}

bool PaintQueryRect(TPaintBoxView& Box, const TDrawingPaintData& Data, TRect2D& R) {
  if (Data.DrawMode != DrawMode::Screen || !Data.Index || !Data.Elements || !Data.Index->BuiltFor(*Data.Elements))
    return false;
  PaintedWorldRect(Box, R);
  // Wide pens (their joins too), the selection frame's handles, a vertex's handle
  // marks and a few pixels for rounding.
  const double grow = Box.LocalToWorldLen(3.0 * WidestPenPixels(Box, Data) + 12);
  R.MinX -= grow;
  R.MinY -= grow;
  R.MaxX += grow;
  R.MaxY += grow;
  return true;
}

TPaintOutcome PaintElementsAlone(TPaintBoxView& Box, const TDrawingPaintData& Data,
                                 const std::vector<std::int32_t>& Recs) {
  TPaintOutcome outcome;
  if (!Data.Elements) return outcome;
  const TAry_CadRec& recs = *Data.Elements;
  const TDrawCadSource src = SourceOf(Data);
  const TDrawPass pass = PassOf(Box, Data, src, FrameSelectedIn(Data));
  TRenderShared& shared = RenderShared();
  std::int32_t done = 0;  // records up to this one are drawn
  for (const std::int32_t i : Recs) {
    if (i <= done || i < 1 || i > recs.Count()) continue;
    std::int32_t first = i, last = i;
    if (recs[i].Kind == CadKind::Vertex) ElementRunSpan(recs, i, first, last);
    first = std::max(first, done + 1);
    shared.NodeCount = shared.VertexCount = 0;
    for (std::int32_t j = first; j <= last; ++j)
      if (j == i || recs[j].Kind == CadKind::Vertex) PaintOne(pass, recs[j], j, TFailures{&outcome});
    done = last;
  }
  return outcome;
}

TPaintOutcome PaintAboveElementsAlone(TPaintBoxView& Box, const TDrawingPaintData& Data) {
  TPaintOutcome outcome;
  const TDrawCadSource src = SourceOf(Data);
  PaintAboveElements(Box, Data, src, outcome);
  return outcome;
}

TPaintOutcome PaintDrawing(TPaintBoxView& Box, const TDrawingPaintData& Data) {
  TPaintOutcome outcome;
  PaintBelowElements(Box, Data);
  const TDrawCadSource src = SourceOf(Data);
  if (Data.Elements) PaintElements(Box, Data, src, FrameSelectedIn(Data), outcome);
  PaintAboveElements(Box, Data, src, outcome);
  return outcome;
}

struct TSteppedDrawingPaint::TState {
  TState(TPaintBoxView& Box, const TDrawingPaintData& D) : Box(Box), Data(D), Src(SourceOf(D)) {}
  TPaintBoxView& Box;
  const TDrawingPaintData Data;
  const TDrawCadSource Src;
  TRenderShared Shared;
  TDrawPass Pass;
  // The elements to paint (Listed), else every one, found by the first step; the next
  // of them.
  bool Found = false, Listed = false;
  std::vector<std::int32_t> Recs;
  std::size_t Next = 0;
  TPaintOutcome Result;
  bool Finished = false;
};

TSteppedDrawingPaint::TSteppedDrawingPaint(TPaintBoxView& Box, const TDrawingPaintData& Data)
    : S(std::make_unique<TState>(Box, Data)) {
  TakeRenderSettings(S->Shared, RenderShared());
  const TOwnRenderShared own(S->Shared);
  PaintBelowElements(Box, S->Data);
  const bool frameSelected = FrameSelectedIn(S->Data);
  S->Pass = PassOf(Box, S->Data, S->Src, frameSelected);
}

TSteppedDrawingPaint::~TSteppedDrawingPaint() = default;

bool TSteppedDrawingPaint::Done() const { return S->Finished; }

const TPaintOutcome& TSteppedDrawingPaint::Outcome() const { return S->Result; }

bool TSteppedDrawingPaint::Step(double Seconds) {
  if (S->Finished) return true;
  const TOwnRenderShared own(S->Shared);
  const double end = ThreadSeconds() + Seconds;
  const TFailures failures{&S->Result};
  if (!S->Found && S->Data.Elements) S->Listed = ElementsHere(S->Box, S->Data, S->Pass.FrameSelected, S->Recs);
  S->Found = true;
  if (const TAry_CadRec* recs = S->Data.Elements) {
    const std::size_t count = S->Listed ? S->Recs.size() : std::size_t(recs->Count());
    for (std::size_t n = 1; S->Next < count; ++n) {
      const std::int32_t i = S->Listed ? S->Recs[S->Next] : std::int32_t(S->Next + 1);
      ++S->Next;
      PaintOne(S->Pass, (*recs)[i], i, failures);
      if ((Seconds <= 0 || n % 32 == 0) && S->Next < count && ThreadSeconds() > end) return false;
    }
  }
  PaintAboveElements(S->Box, S->Data, S->Src, S->Result);
  S->Finished = true;
  return true;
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
