// The tangent constructions that end on a pick: the common tangent of two circles
// (sub-mode 34) and the tangent from a point to a circle or ellipse (sub-mode 35).
#include "app/commands/cad_sub.h"
#include "app/commands/line/line_command.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/element_compare.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/work_lists.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "platform/beep.h"

namespace TangentLine {

namespace {

bool SameAsFirstPick(const TFCadSub& Host, const TCommandSnap& Snap) {
  const TAry_CadRec_D2& first = Host.Work.PickRows[0];
  const TAry_CadRec_D2& hit = Snap.Hits.RecSets;
  if (first.empty() || first[0].Count() < 1 || hit.empty() || hit[0].Count() < 1) return false;
  return SameGeometryOf(hit[0][1], first[0][1]);
}

void SecondCircle(TFCadSub& Host, const TCommandSnap& Snap) {
  if (Snap.HitList[0] < 1 || SameAsFirstPick(Host, Snap)) {
    Beep();
    return;
  }
  if (!Host.WorkLists().KeepPick2(Snap)) {
    ShowPreview(Host);
    return;
  }
  TTangentCurve first, second;
  TTangentLine t;
  // Ellipses count as the circles of their radius here.
  if (PickedCurve(Host, 1, first) && PickedCurve(Host, 2, second))
    t = CommonTangentNearPicks(first, second, Host.Work.BasePoint, Host.Work.CursorPoint);
  if (!t.Found) {
    // One circle inside the other: the second is let go, the first stays picked.
    ReleasePick(Host, 2);
    ShowPreview(Host);
    Beep();
    return;
  }
  CommitLine(Host, t.Line.P1, t.Line.P2, false);
}

}  // namespace

void TwoCirclesClick(TFCadSub& Host, const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Step == LineStep::SecondPick) {
    SecondCircle(Host, Snap);
    return;
  }
  Host.Work.BasePoint = {d.Input.CurX, d.Input.CurY};
  Host.Work.HitList = Snap.HitList;
  if (Snap.HitList[0] < 1) return;
  Host.FirstPoint = Host.Work.BasePoint;
  KeepFirstPick(Host, Snap);
}

void FromPointClick(TFCadSub& Host, const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Step == LineStep::Start) {
    HidePreview(Host);
    Host.Command<TLineCommand>().AcceptLineStart(Snap.X, Snap.Y, Snap);
    Host.Preview().SetDrawCursor(SecondPickCursor);
    ShowPreview(Host);
    return;
  }
  if (Snap.HitList[0] < 1) {
    Beep();
    return;
  }
  if (!KeepFirstPick(Host, Snap)) return;
  Host.Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
  TTangentCurve curve;
  TTangentLine t;
  if (PickedCurve(Host, 1, curve)) t = TangentFromPointNearPick(curve, Host.Work.BasePoint, Host.Work.CursorPoint);
  if (!t.Found) {
    // The start point lies inside this curve: another may be picked.
    HidePreview(Host);
    ReleasePick(Host, 1);
    ShowPreview(Host);
    Beep();
    return;
  }
  CommitLine(Host, t.Line.P1, t.Line.P2, true);
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
}

}  // namespace TangentLine
