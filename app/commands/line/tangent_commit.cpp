// What the tangent constructions share: the preview taken off and drawn again around
// a step change, the curve of a kept pick, the commit of the tangent found and the
// giving up of the first pick.
#include "app/commands/cad_sub.h"
#include "app/commands/line/line_command.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/host_line_steps.h"
#include "app/commands/work/work_lists.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"

namespace TangentLine {

void HidePreview(TFCadSub& Host) {
  if (Host.CurrentDrawing) Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
}

void ShowPreview(TFCadSub& Host) {
  if (Host.CurrentDrawing) Host.CurrentDrawing->SetXorPreview(1, XorMode::Show);
}

bool PickedCurve(const TFCadSub& Host, int N, TTangentCurve& Curve) {
  const TCommandWork& w = Host.Work;
  const TAry_Longint& counts = w.PickCounts[std::size_t(N - 1)];
  const TAry_CadRec_D2& rows = w.PickRows[std::size_t(N - 1)];
  if (!Host.CurrentDrawing || counts.empty() || counts[0] < 1 || rows.empty() || rows[0].Count() < 1) return false;
  const TCadRec& rec = rows[0][1];
  if (rec.Kind != CadKind::Circle && rec.Kind != CadKind::Arc) return false;
  Curve = TangentCurveOf(rec, Host.CurrentDrawing->Areas);
  return true;
}

void CommitLine(TFCadSub& Host, const TPoint2D& From, const TPoint2D& To, bool Flagged) {
  TFCadMDI& d = *Host.CurrentDrawing;
  HidePreview(Host);
  Host.Work.BasePoint = From;
  Host.Work.EndPoint = To;
  AddSingleLine(Host);
  if (Flagged) {
    d.Elements.Last().Attr.Tag = 1;
  } else {
    d.DrawSelectedAsNormal();
    d.ClearSelectFlags();
  }
  Host.Step = LineStep::FirstPick;  // the start point, for the tangent from a point
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(Host.Main.OpeSubMode == FromPoint ? FirstPointCursor : PickCursor);
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.PreviewShape = TXorShape();
  // The region is repainted at once: the picks must be out of the pending list by then,
  // or they would be drawn highlighted again. It also ends the new line's flag, before
  // the undo generation takes the line in.
  Host.Main.InputPointCount = 0;
  Host.WorkLists().InvalidateWorkLists();
  EmptyPickBuffers(Host.Work);
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  ShowPreview(Host);
}

bool KeepFirstPick(TFCadSub& Host, const TCommandSnap& Snap) {
  HidePreview(Host);
  const bool kept = Host.WorkLists().KeepPick1(Snap);
  ShowPreview(Host);
  return kept;
}

void ReleasePick(TFCadSub& Host, int N) {
  // Out of the pending list before its region is repainted, so it is drawn plain.
  Host.Main.InputPointCount = N - 1;
  if (N == 1) Host.WorkLists().InvalidateWorkList1();
  else Host.WorkLists().InvalidateWorkList2();
  TAry_Longint& counts = Host.Work.PickCounts[std::size_t(N - 1)];
  if (counts.empty()) counts.resize(2, 0);
  counts[0] = 0;
}

void DropFirstPick(TFCadSub& Host, const TCommandSnap& Snap, int Cursor) {
  HidePreview(Host);
  ReleasePick(Host, 1);
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.Work.HitRowCount = Snap.HitRowCount();
  Host.PreviewShape = TXorShape();
  Host.Step = LineStep::FirstPick;
  ShowPreview(Host);
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(Cursor);
}

}  // namespace TangentLine
