// The drawing window's snap search, pick search and selection routines: each builds the
// window's view for the searches (its arrays, environment, drawing area and the main
// window's switches) and keeps the element index in step with the drawing.
#include <QScrollBar>

#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/selection/block_duplicate.h"
#include "app/window/render/render_shared.h"
#include "app/window/selection/element_array_services.h"
#include "app/window/selection/selection_states.h"
#include "components/view/qpaint_box.h"

// Wraps free functions of the same names, which do the work on the window's arrays, then settles
// what the window keeps beside them: the pick results, the selection summary and the element
// index. SnapDrawing passes the arrays as pointers and reads the current command and sub mode at
// the call, so it is built afresh for each search. Routines that can change selection flags
// refresh the summary; those that move elements or recalculate extents drop the index, which the
// next snap or point pick builds again. The redrawing variants share RedrawSelection, which needs
// a drawing area.
TSnapDrawing TFCadMDI::SnapDrawing() {
  TSnapDrawing d;
  d.Elements = &Elements;
  d.BlockRecs = &BlockRecs;
  d.Blocks = &Blocks;
  d.Areas = &Areas;
  d.AreaPolys = &AreaPolys;
  d.Pool = &Pool;
  d.DrawData = &DrawData;
  d.View = DrawArea;
  d.OpeType = Main.OpeType;
  d.SubMode = Main.SubMode;
  d.ClipLock = RenderShared().ClipLock;
  d.ShowAuxLines = RenderShared().ShowAuxLines;
  d.Constraints = Main.InputConstraints;
  d.WriteArea = WriteArea;
  d.Index = &ElementIndex;
  d.Selection = &SelectionSummary;
  return d;
}

void TFCadMDI::FindSnapPoint(const TSnapQuery& Query, TSnapResult& Result) {
  // The search receives the index through SnapDrawing, so a stale one is brought up to date first;
  // while it still matches Elements the update is skipped.
  if (!ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
  ::FindSnapPoint(SnapDrawing(), Query, Result);
}

std::int32_t TFCadMDI::PickRecAt(const TPickQuery& Query) {
  // A window pick skips this update, so in that case the search may be handed an index that does
  // not match the current elements.
  if (!Query.Window && !ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
  TPickStatus status;
  const std::int32_t last = ::PickRecAt(SnapDrawing(), Query, status);
  // Each pick replaces the previous results whole, the list and all three flags, whatever it
  // found. RedrawSelection later reads SelOne.
  PickList = std::move(status.PickList);
  SelOnePicture = status.SelOnePicture;
  SelMany = status.SelMany;
  SelOne = status.SelOne;
  return last;
}

std::uint8_t TFCadMDI::SelectLike(bool FilterSelectable, bool NeedLine, std::int32_t OldValue, std::int32_t NewValue) {
  SelOnePicture = ::SelectLike(SnapDrawing(), FilterSelectable, NeedLine, OldValue, NewValue);
  SelectionSummary.Invalidate();
  return SelOnePicture;
}

void TFCadMDI::InvertSelection(std::int32_t ValueA, std::int32_t ValueB) {
  ::InvertSelection(SnapDrawing(), ValueA, ValueB);
  SelectionSummary.Invalidate();
}

void TFCadMDI::CalcSelectionBox(const std::vector<std::int32_t>& Values) {
  // The box tells the next paint where the selection changed; the whole view is
  // repainted, which covers it.
  (void)::CalcSelectionBox(SnapDrawing(), Values);
  if (DrawArea) DrawArea->Invalidate();
}

namespace {

// The pointers lead into W itself, so the result must not outlive the window.
TDrawCadSource SourceOf(TFCadMDI& W) {
  TDrawCadSource s;
  s.Pictures = &W.Pictures;
  s.BlockRecs = &W.BlockRecs;
  s.Pool = &W.Pool;
  s.Blocks = &W.Blocks;
  s.Areas = &W.Areas;
  s.DrawData = &W.DrawData;
  s.AreaPolys = &W.AreaPolys;
  return s;
}

// Runs one selection redraw on the drawing area's back buffer and shows the result.
template <class TDraw>
void RedrawSelection(TFCadMDI& W, TDraw&& Draw) {
  // Without a drawing area Draw is not run at all, so the callers' changes to the selection are
  // skipped along with the painting.
  if (!W.DrawArea) return;
  W.SelectionSummary.Invalidate();
  const TDrawCadSource src = SourceOf(W);
  // The canvas holds the address of the local src, so it is good only during this call and Draw
  // must not keep it.
  Draw(TSelectionCanvas{&src, W.DrawArea, &W.DrawArea->GetCanvas(), W.SelOne != 0});
  W.DrawArea->ShowBufferRect(0, 0, W.DrawArea->width(), W.DrawArea->height());
}

}  // namespace

void TFCadMDI::DrawSelectedAsNormal() {
  RedrawSelection(*this, [&](const TSelectionCanvas& C) { ::DrawSelectedAsNormal(Elements.Count(), Elements, C); });
}

void TFCadMDI::DeselectAndRedraw() {
  RedrawSelection(*this, [&](const TSelectionCanvas& C) { ::DeselectAndRedraw(Elements.Count(), Elements, C); });
}

void TFCadMDI::ClearValue1AndRedraw() {
  RedrawSelection(*this, [&](const TSelectionCanvas& C) { ::ClearValueAndRedraw(1, Elements.Count(), Elements, C); });
}

void TFCadMDI::ClearValue2AndRedraw() {
  RedrawSelection(*this, [&](const TSelectionCanvas& C) { ::ClearValueAndRedraw(2, Elements.Count(), Elements, C); });
}

void TFCadMDI::ClearSelectFlags() {
  ::ClearSelectFlags(Elements.Count(), Elements, BlockRecs.Count(), BlockRecs);
  // The clearing covered the whole element array, so the summary is told the outcome instead of
  // being marked stale.
  SelectionSummary.ClearedAll(Elements);
}
bool TFCadMDI::HasSelection() const { return ::HasSelection(Elements); }
bool TFCadMDI::HasSingleSelection() const { return ::HasSingleSelection(Elements); }

void TFCadMDI::RemoveSelectedBlockRecs() { ::RemoveSelectedBlockRecs(BlockRecs); }

bool TFCadMDI::OffsetRecs(bool All, double DX, double DY) {
  const bool moved = ::OffsetRecs(All, Elements.Count(), Elements, DX, DY);
  // The index depends on where elements lie; when nothing moved it stays valid and is kept.
  if (moved) InvalidateElementIndex();
  return moved;
}

void TFCadMDI::UpdateAllExtents() {
  if (!DrawArea) return;
  ::UpdateAllExtents(*DrawArea, Pool, Elements, BlockRecs, Blocks);
  InvalidateElementIndex();
}

bool TFCadMDI::CanShowMainGrid() { return CanShowGrid(SnapDrawing(), false); }
bool TFCadMDI::CanShowSubGrid() { return CanShowGrid(SnapDrawing(), true); }

bool TFCadMDI::ExpandBlockRecs(std::uint32_t BlockId, std::uint32_t& NewId) {
  // The picture counter is signed in Ids, so an unsigned local stands in for it, while the other
  // three counters are passed directly.
  std::uint32_t lastPic = static_cast<std::uint32_t>(Ids.LastPictureId);
  const bool made = ::ExpandBlockRecs(BlockId, NewId, Blocks, BlockRecs, Pictures, Pool,
                                      TDuplicateIds{Ids.LastEntityId, Ids.LastGroupId, Ids.LastBlockId, lastPic});
  // Copied back even when the call returns false: if lastPic went from 7 to 9, the counter becomes
  // 9 either way.
  Ids.LastPictureId = static_cast<std::int32_t>(lastPic);
  return made;
}
