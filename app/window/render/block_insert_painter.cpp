// Block inserts: every content record of the block drawn once per array cell, placed
// by the insert (and by the inserts that enclose it), with its by-block attributes
// taken from the insert; an external block whose file is not loaded shows as a dotted
// box with its file name.
#include <algorithm>
#include <chrono>

#include "app/window/render/draw_context.h"
#include "model/entities/block_content.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"
#include "platform/termination_signals.h"

namespace {

const TBlockG* FindBlock(const TDrawContext& C, std::uint32_t Id) {
  if (!C.Source->Blocks) return nullptr;
  for (const TBlockG& b : *C.Source->Blocks)
    if (b.BHandle == Id) return &b;
  return nullptr;
}

bool OnChain(const TDrawContext& C, std::uint32_t Id) {
  if (!C.Chain) return false;
  return std::find(C.Chain->Blocks.begin(), C.Chain->Blocks.end(), Id) != C.Chain->Blocks.end();
}

void OutlineOfBox(TDrawContext& C, const TCadBox& Box, double OffX, double OffY) {
  TPoint2D p[4];
  const int corners[4] = {7, 9, 3, 1};  // right-top, right-bottom, left-bottom, left-top
  for (int i = 0; i < 4; ++i) BoxAnchorPoint(corners[i], Box, p[i], OffX, OffY);
  for (int i = 0; i < 4; ++i) DrawLineW(*C.Canvas, *C.Box, p[i].X, p[i].Y, p[(i + 1) % 4].X, p[(i + 1) % 4].Y);
}

}  // namespace

void DrawMissingBlockFrame(TDrawContext& C, const std::string& Path, double OffX, double OffY) {
  TCanvas& cv = *C.Canvas;
  const TCadRec& r = C.Rec();
  std::int32_t colour = r.Attr.Tag != 0 ? ScreenColour(ScreenColor::Selected) : 0;
  if ((colour & 0xFFFFFF) == BackgroundColour()) colour = InvertColour(BackgroundColour());
  cv.SetBrushStyle(bsClear);
  cv.SetPenStyle(psDot);
  cv.SetPenWidth(1);
  cv.SetPenColor(colour);
  OutlineOfBox(C, r.Box, OffX, OffY);
  TPoint2D at;
  BoxAnchorPoint(7, r.Box, at, OffX, OffY);
  TMTextData run;
  run.FontName = "ＭＳ ゴシック";
  run.Height = run.Width = 2.5;
  run.DeviceHeight = run.DeviceWidth = C.Box->WorldToLocalLen(2.5);
  run.Color = colour;
  run.Text = Path;
  TTextPaintValues v;
  v.FontName = run.FontName;
  v.Height = v.Width = 2.5;
  v.HeightPx = v.WidthPx = run.DeviceHeight;
  v.TextColour = colour;
  v.Posi = 7;  // anchored at the box's right-top corner
  v.Angle = r.Box.Angle;
  v.X = C.Box->WorldToLocalX(at.X);
  v.Y = C.Box->WorldToLocalY(at.Y);
  v.PenMode = cv.Pen().Mode;
  if (v.HeightPx > 0) PaintTextElement(v, *C.Box, cv, C.Shared->Path, C.Shared->TextBitmap, {run}, 1);
}

namespace {
std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
thread_local std::int64_t PaintingsCut = 0;
}  // namespace

std::int64_t InsertTimeBudgetMs = 1000;

TInsertBudget::TInsertBudget() : DeadlineMs(MonotonicMs() + InsertTimeBudgetMs) {}

bool TInsertBudget::Take() {
  if (Out) return false;
  // The clock and the end signals are asked every few thousand copies only.
  if (--CopiesLeft <= 0 || ((CopiesLeft & 1023) == 0 && (MonotonicMs() > DeadlineMs || TerminationRequested()))) {
    Out = true;
    ++PaintingsCut;
    return false;
  }
  return true;
}

std::int64_t InsertPaintingsCut() { return PaintingsCut; }

void CountInsertPaintingsCut(std::int64_t Count) { PaintingsCut += Count; }

void PaintBlockInsert(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& ins = C.Rec();
  const TBlockG* block = FindBlock(C, ins.BHandle);
  if (!block) return;
  const std::uint8_t layerState = C.Env().LayerStates[ins.Attr.Layer];
  if (!block->External && (layerState == LayerState::HiddenLocked || layerState == LayerState::HiddenUnlocked)) return;
  const double sx = InsertScale(ins.XScale), sy = InsertScale(ins.YScale);
  const std::size_t depth = C.Chain ? C.Chain->Bases.size() : 0;
  // A block already on the chain would draw itself without end; a chain this deep is
  // taken for the same.
  const bool guarded = OnChain(C, block->BHandle) || depth >= std::size_t(MaxInsertDepth);
  if (block->External && !block->FileName.empty() && !block->Loaded) {
    if (C.OnScreen()) DrawMissingBlockFrame(C, block->FileName, OffX, OffY);
  } else if (!guarded && ins.XLine >= 1 && ins.YLine >= 1 && C.Source->BlockRecs) {
    TInsertChain chain = C.Chain ? *C.Chain : TInsertChain();
    chain.Bases.emplace_back();
    chain.Blocks.push_back(block->BHandle);
    // The outermost insert's painting holds the budget its nested inserts spend too.
    TInsertBudget budget;
    if (!chain.Budget) chain.Budget = &budget;
    const TAry_CadRec& recs = *C.Source->BlockRecs;
    std::int32_t first = std::max(block->FirstRec, 1), last = std::min(block->LastRec, recs.Count());
    // A block whose range was never found (a drawing just read) is looked for in the
    // whole array; the owner test below keeps other blocks' records out.
    if (block->FirstRec < 1 || block->LastRec < block->FirstRec) {
      first = 1;
      last = recs.Count();
    }
    const bool highlight = C.Mode == DrawMode::Screen && (C.Highlight || ins.Attr.Tag == 1);
    // An insert in an exclusive-or look draws its content in that look.
    const std::int32_t tag = ins.Attr.Tag;
    const bool xorLook = C.OnScreen() && ((tag >= -22 && tag <= -20) || (tag >= -16 && tag <= -11) || tag == -1);
    if (xorLook && !C.KeepPenMode) C.Canvas->SetPenMode(pmXor);
    for (std::int32_t col = 1; col <= ins.XLine; ++col) {
      for (std::int32_t row = 1; row <= ins.YLine; ++row) {
        // Every cell counts, also one drawn as its box.
        if (!chain.Budget->Take()) break;
        double cx = 0, cy = 0;
        GetArrayCellPoint(col, row, ins.BX, ins.BY, ins.Box.Angle, ins.XPitch, ins.YPitch,
                          OffX - C.PageOffX - block->BaseX, OffY - C.PageOffY - block->BaseY, cx, cy);
        chain.Bases.back() = TInsertBase{ins.Box.Angle, cx, cy, block->BaseX, block->BaseY, sx, sy};
        // A cell out of view or too small to show its content takes no look at it: nested
        // arrays of a few bytes of file would otherwise draw millions of sub-pixel copies.
        if (C.Mode == DrawMode::Screen && InsertCellDrawnAsBox(C, PlacedByChain(block->Extents, chain))) continue;
        for (std::int32_t i = first; i <= last; ++i) {
          if (recs[i].OwnerBHandle != block->BHandle) continue;
          if (!chain.Budget->Take()) break;
          TCadRec copy = recs[i];
          ResolveBlockAttributes(copy, ins, C.Env());
          // The painter's own copy: its mark is no change of the drawing's marks.
          if (xorLook && copy.Attr.Tag == 0) copy.Attr.Tag = TRecMark(tag);
          if (copy.Kind == CadKind::Insert) {
            DrawCadRec(highlight, C.Mode, false, copy, *C.Source, *C.Box, *C.Canvas, nullptr, true, &chain);
            continue;
          }
          PlaceByChain(copy, chain);
          DrawCadRec(highlight, C.Mode, false, copy, *C.Source, *C.Box, *C.Canvas, nullptr, true, nullptr);
        }
        if (chain.Budget->Spent()) break;
      }
      if (chain.Budget->Spent()) break;
    }
    // What the budget did not reach shows as the insert's box.
    if (chain.Budget == &budget && budget.Spent()) {
      BeginElementPen(C);
      OutlineOfBox(C, ins.Box, OffX, OffY);
      EndElementPen(C);
    }
  }
  if (C.FrameSelected && C.OnScreen() && ins.Attr.Tag == 1) {
    BeginElementPen(C);
    DrawSelFrame(*C.Box, *C.Canvas, ins.Box, OffX, OffY);
    EndElementPen(C);
  }
}
