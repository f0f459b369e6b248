/*
 * Empties a main-window data set and paints one through a view box. PaintDataSet works from back
 * to front: in screen mode the paper, guide line and base mark come first, then in both modes the
 * area frames and the elements, and last the working records if ShowsWorkingSets admits the
 * operation. Elements count from 1, and area 0 is the base area. The painters set the shared
 * canvas's pen and brush as they go, so what one leaves behind is what the next starts with.
 */
#include "app/main/main_data_sets.h"

#include <algorithm>

#include "app/window/operation_slot.h"
#include "app/window/render/draw_context.h"
#include "app/window/render/element_renderer.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/base_area.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

void TMainDataSet::Clear() {
  Elements.Clear();
  BlockRecs.Clear();
  HatchRecs.Clear();
  Blocks.clear();
  Hatchings.Clear();
  Pictures.Clear();
  StringPool.Clear();
  ClearAreas();
}

// Both lists shrink to one entry together, so index 0 keeps meaning the base area in each.
void TMainDataSet::ClearAreas() {
  Areas.assign(1, ShownBaseArea());
  AreaPolys.assign(1, TAreaPoly{});
}

namespace {
constexpr int cGuideColour = 17;  // "ガイドライン"

// World coordinates start at the paper's lower left corner, so the top margin comes off the
// height: a 420 x 297 paper with margins of 10 gets its inner rectangle from (10, 10) to (410,
// 287).
void PaintPaper(TPaintBoxView& Box, TCanvas& C, const TPaperSize& P) {
  C.SetBrushStyle(bsClear);
  C.SetPenWidth(1);
  C.SetPenStyle(psDot);
  C.SetPenColor(ScreenColour(ScreenColor::Paper));
  DrawRectW(C, Box, 0, 0, P.Width, P.Height);
  C.SetPenStyle(psSolid);
  C.SetPenColor(ScreenColour(ScreenColor::PaperDrawing));
  DrawRectW(C, Box, P.LeftMargin, P.BottomMargin, P.Width - P.RightMargin, P.Height - P.TopMargin);
}

void PaintAreaFrames(TPaintBoxView& Box, TCanvas& C, const TMainDataSet& Set, const TDataSetPaintArgs& A) {
  const bool screen = A.Mode == 0;
  // Starts at 1 because the base area gets no frame.
  for (std::size_t n = 1; n < Set.Areas.size(); ++n) {
    const TCadCutArea& a = Set.Areas[n];
    if (!a.Visible) continue;
    C.SetPenMode(pmCopy);
    C.SetPenStyle(psSolid);
    C.SetPenWidth(1);
    C.SetPenColor(screen ? ScreenColour(ScreenColor::AreaFrame) : 0);
    C.SetBrushStyle(bsClear);
    const std::int32_t left = Box.WorldToLocalX(a.OrgX + A.ShiftX), bottom = Box.WorldToLocalY(a.OrgY + A.ShiftY);
    const std::int32_t right = Box.WorldToLocalX(a.OrgX + A.ShiftX + a.Width);
    const std::int32_t top = Box.WorldToLocalY(a.OrgY + A.ShiftY + a.Height);
    // The far edges are exclusive, hence the extra pixel; in the same way the handles run from -3
    // to +4 to cover 7 pixels centred on their point.
    C.Rectangle(left, top, right + 1, bottom + 1);
    if (!screen || A.OpeType != OpeSlot::AreaResize) continue;
    const std::int32_t handle = ScreenColour(ScreenColor::ToggleMark);
    C.SetPenColor(handle);
    C.SetBrush({handle, bsSolid});
    const std::int32_t mx = (left + right) / 2, my = (top + bottom) / 2;
    const TCanvasPoint handles[] = {{left, top},  {mx, top},     {right, top}, {left, my},
                                    {right, my},  {left, bottom}, {mx, bottom}, {right, bottom}};
    for (const TCanvasPoint& h : handles) C.Rectangle(h.X - 3, h.Y - 3, h.X + 4, h.Y + 4);
    // Takes the handles' solid brush off again, so the elements painted after the last frame don't
    // inherit it.
    C.SetBrushStyle(bsClear);
  }
}
}  // namespace

void PaintDataSet(TPaintBoxView& Box, const TMainDataSet& Set, const TDataSetPaintArgs& Args) {
  TCanvas& c = Box.GetCanvas();
  if (Args.Mode == 3) c.SetPenColor(0);
  if (Args.Mode == 0) {
    if (Args.ShowPaper && Args.Paper) PaintPaper(Box, c, *Args.Paper);
    if (Args.AlignLine) PaintAlignLine(Box, Args.AlignLine, ScreenColour(cGuideColour));
    if (Args.BaseMark) PaintBasePointMark(Box, Args.BaseMark[0], Args.BaseMark[1], ScreenColour(ScreenColor::MoveBase));
  }
  PaintAreaFrames(Box, c, Set, Args);
  TDrawCadSource src;
  src.Pictures = &Set.Pictures;
  src.BlockRecs = &Set.BlockRecs;
  src.Pool = &Set.StringPool;
  src.Blocks = &Set.Blocks;
  src.Areas = &Set.Areas;
  src.DrawData = &Set.DrawData;
  src.AreaPolys = &Set.AreaPolys;
  const bool selecting = Args.OpeType == OpeSlot::Select || Args.OpeType == OpeSlot::DirectSelect;
  // A Count beyond the set stops at its last element: 50 asked of 12 draws 1 to 12. With 0 the
  // frames still show.
  const std::int32_t count = std::min(Args.Count, Set.Elements.Count());
  for (std::int32_t i = 1; i <= count; ++i) {
    const TCadRec& r = Set.Elements[i];
    try {
      DrawCadRec(selecting && r.Attr.Tag > 0, Args.Mode, false, r, src, Box, c);
    } catch (const std::exception&) {
      // A damaged preview element is left out; the rest still shows.
    }
  }
  if (!ShowsWorkingSets(Args.OpeType, Args.SubMode)) return;
  for (const TAry_CadRec* recs : Args.WorkingSets) {
    if (!recs) continue;
    for (std::int32_t i = 1; i <= recs->Count(); ++i) {
      try {
        // Working records are never highlighted, and they resolve blocks, pictures and texts
        // through the same source as the set's elements.
        DrawCadRec(false, Args.Mode, false, (*recs)[i], src, Box, c);
      } catch (const std::exception&) {
      }
    }
  }
}

bool ShowsWorkingSets(std::uint8_t Ope, std::uint8_t Sub) {
  switch (Ope) {
    case OpeSlot::CentreLine:
    case OpeSlot::Fillet:
    case OpeSlot::Corner: return true;
    case OpeSlot::Dimension: return Sub != 24 && Sub != 25;
    // Sub mode 31 of this operation shows the sets, 32 and 33 don't.
    case OpeSlot::Line: return Sub != 32 && Sub != 33;
    case OpeSlot::Circle: return Sub == 10;
    default: return false;
  }
}

// Line must point to four values; PaintDataSet tests it for null before calling.
void PaintAlignLine(TPaintBoxView& Box, const double* Line, std::int32_t Colour) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetPenWidth(1);
  c.SetPenStyle(psSolid);
  c.SetPenColor(Colour);
  c.MoveTo(Box.WorldToLocalX(Line[0]), Box.WorldToLocalY(Line[1]));
  c.LineTo(Box.WorldToLocalX(Line[2]), Box.WorldToLocalY(Line[3]));
}

void PaintBasePointMark(TPaintBoxView& Box, double X, double Y, std::int32_t Colour) {
  TCanvas& c = Box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetPenWidth(2);
  c.SetPenStyle(psSolid);
  c.SetPenColor(Colour);
  c.SetBrushStyle(bsClear);
  // The radius is in pixels, so the mark keeps its size at any zoom: x - 2 to x + 3, the far edge
  // exclusive, is 5 pixels.
  const std::int32_t x = Box.WorldToLocalX(X), y = Box.WorldToLocalY(Y), r = 2;
  c.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
}

