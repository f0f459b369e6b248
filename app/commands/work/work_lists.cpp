// The command host's work lists on the screen: the region of the pick buffers and of
// the flagged elements invalidated after a change, and the keeping of a picked element
// as pick 1, 2 or 3 (highlighted, its segment kept as a reference segment, a copy in
// the main window's pending list).
#include "app/commands/work/work_lists.h"

#include "app/commands/cad_command.h"
#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/element_compare.h"
#include "app/window/ope_input.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/element_renderer.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "platform/cursors.h"

namespace {

constexpr std::int32_t RegionMargin = 45;
constexpr int SecondPickCursor = 19;

// Every selection value a command gives the elements it works on.
const TMarkList& FlaggedValues() {
  static const TMarkList values = {-1, -2, -3, -11, -12, -20, -21, -22, 1, 2, 3, 11, 12, 20, 21, 22};
  return values;
}

TDrawCadSource SourceOf(TFCadMDI& D) {
  return {&D.Pictures, &D.BlockRecs, &D.Pool, &D.Blocks, &D.Areas, &D.DrawData, &D.AreaPolys};
}

// The sheet bounds of row 0 of pick buffer N (records hold their area's coordinates).
void UniteBuffer(TFCadMDI& D, const TCommandWork& W, int N, TRect2D& Region) {
  const TAry_Longint& counts = W.PickCounts[std::size_t(N)];
  const TAry_CadRec_D2& rows = W.PickRows[std::size_t(N)];
  if (counts.empty() || counts[0] < 1 || rows.empty()) return;
  const TAry_CadRec& row = rows[0];
  const std::int32_t n = std::min(counts[0], row.Count());
  if (n < 1) return;
  TRect2D r = EmptyRect2D();
  for (std::int32_t i = 1; i <= n; ++i) {
    TRect2D one = EmptyRect2D();
    GetRecExtents(*D.DrawArea, row[i], D.Pool, one, row, i);
    UniteRect(r, one);
  }
  if (IsEmptyRect2D(r)) return;
  double ox = 0, oy = 0;
  AreaOrigin(row[1].Attr.ParentNo, ox, oy, D.Areas);
  r.MinX += ox, r.MaxX += ox, r.MinY += oy, r.MaxY += oy;
  UniteRect(Region, r);
}

void UniteFlagged(TFCadMDI& D, TRect2D& Region) {
  TCadBox box;
  GetSelExtents(5, *D.DrawArea, D.Elements, D.Pool, D.Areas, FlaggedValues(), box);
  if (box.Width <= 0 && box.Height <= 0) return;
  TRect2D r;
  RotatedBoxBounds(box, r, 0, 0);
  UniteRect(Region, r);
}

// The region of the buffers named (1..3) and of the flagged elements.
TRect2D WorkRegion(TFCadMDI& D, const TCommandWork& W, std::initializer_list<int> Buffers) {
  TRect2D region = EmptyRect2D();
  for (int n : Buffers) UniteBuffer(D, W, n - 1, region);
  UniteFlagged(D, region);
  return region;
}

}  // namespace

void TWorkLists::InvalidateWorkLists() {
  if (!Host.CurrentDrawing || !Host.CurrentDrawing->DrawArea) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const TRect2D r = WorkRegion(d, Host.Work, {1, 2, 3});
  // The commands that append their new element flagged (so that it falls in this
  // region) have it unflagged here.
  bool flagsNewElement = false;
  for (const std::unique_ptr<TCadCommand>& family : Host.Commands)
    flagsNewElement = flagsNewElement || family->FlagsAppendedElement();
  if (flagsNewElement && d.Elements.Count() > 0) d.Elements.Last().Attr.Tag = 0;
  if (IsEmptyRect2D(r) || r.MaxX - r.MinX <= 0 || r.MaxY - r.MinY <= 0) return;
  d.InvalidateRecBox(r.MinX, r.MinY, r.MaxX, r.MaxY, RegionMargin);
}

namespace {
void InvalidateOne(TFCadSub& Host, int N) {
  if (!Host.CurrentDrawing || !Host.CurrentDrawing->DrawArea) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const TRect2D r = WorkRegion(d, Host.Work, {N});
  if (IsEmptyRect2D(r)) return;
  d.InvalidateRecBox(r.MinX, r.MinY, r.MaxX, r.MaxY, RegionMargin);
}
}  // namespace

void TWorkLists::InvalidateWorkList1() { InvalidateOne(Host, 1); }
void TWorkLists::InvalidateWorkList2() { InvalidateOne(Host, 2); }
void TWorkLists::InvalidateWorkList3() { InvalidateOne(Host, 3); }

namespace {

// Steps common to the three picks: keep the rows, highlight the picked segment's
// records on the view and store the reference segments of buffers 1..N.
bool KeepAndShow(TFCadSub& Host, int N, const TCommandSnap& Snap) {
  if (!Host.CurrentDrawing) return false;
  TFCadMDI& d = *Host.CurrentDrawing;
  TAry_Longint counts(Snap.Hits.RecCounts.begin(), Snap.Hits.RecCounts.end());
  const TKeptPick kept = KeepPickRows(Host.Work, N, Snap.HitRowCount(), Snap.Hits.RecSets, counts);
  if (!kept.Kept) return false;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  d.PickedSegments[std::size_t(N - 1)] = kept.Segment;
  if (d.DrawArea) {
    const TAry_CadRec& row = Host.Work.PickRows[std::size_t(N - 1)][0];
    const TDrawCadSource src = SourceOf(d);
    TCanvas& canvas = d.DrawArea->GetCanvas();
    for (std::int32_t i = 1; i <= Host.Work.PickCounts[std::size_t(N - 1)][0]; ++i)
      DrawCadRec(false, 0, false, row[i], src, *d.DrawArea, canvas);
  }
  return true;
}

// The picked record of buffer N, copied into pending slot N (a vertex becomes the line
// of its segment).
void CopyIntoPendingSlot(TFCadSub& Host, int N) {
  TMainLink& m = Host.Main;
  TFCadMDI& d = *Host.CurrentDrawing;
  const TAry_CadRec& row = Host.Work.PickRows[std::size_t(N - 1)][0];
  const std::int32_t marked = std::max<std::int32_t>(1, FirstSelectedRec(row));
  if (m.InputPoints.Count() < N + 1) m.InputPoints.SetLength(N + 1);
  TAry_Line2D segment(1, d.PickedSegments[std::size_t(N - 1)]);
  CopyElementMovedOf(m.InputPoints[N], row[std::min(marked, row.Count())], segment);
  m.InputPointCount = N;
}

}  // namespace

bool TWorkLists::KeepPick1(const TCommandSnap& Snap) {
  if (!KeepAndShow(Host, 1, Snap)) return false;
  // Into the pending list before its region is repainted, which draws it highlighted.
  CopyIntoPendingSlot(Host, 1);
  InvalidateWorkList1();
  Host.Work.PreviewHits.fill(0);
  Host.Work.HitRowCount = Snap.HitRowCount();
  Host.Step = cStepSecondPick;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(SecondPickCursor);
  return true;
}

namespace {
// Picks 2 and 3: the preview goes first, the second-pick hit list and the cursor are
// kept; the step is the caller's.
bool KeepLaterPick(TFCadSub& Host, int N, const TCommandSnap& Snap) {
  if (Host.CurrentDrawing) {
    Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
    Host.Work.CursorPoint = {Host.CurrentDrawing->Input.CurX, Host.CurrentDrawing->Input.CurY};
  }
  Host.Work.HitList2 = Snap.HitList;
  if (!KeepAndShow(Host, N, Snap)) return false;
  CopyIntoPendingSlot(Host, N);
  return true;
}
}  // namespace

bool TWorkLists::KeepPick2(const TCommandSnap& Snap) { return KeepLaterPick(Host, 2, Snap); }
bool TWorkLists::KeepPick3(const TCommandSnap& Snap) { return KeepLaterPick(Host, 3, Snap); }
