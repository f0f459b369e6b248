// The corner command: two lines or arcs picked one after the other are joined at their
// crossing, each keeping the side it was picked on (the host's corner join).
#include "app/commands/corner/corner_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/host_corner_joins.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/work/work_lists.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"

namespace {
constexpr int IdleCursor = 18, SecondPickCursor = 19;
// Both picks search with this set, so only lines and arcs are asked for as hits.
const TSnapSet LinesAndArcs = SnapBit(cStLine) | SnapBit(cStArc);
}  // namespace

const TPromptRows& CornerPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Corner, TPromptVariant::None, 0, "コーナー処理",
       {{CornerStep::PickFirst, "対象線分Ａをマウスで指示してください"},
        {CornerStep::PickSecond, "対象線分Ｂのコーナー接合側をマウスで指示してください"}}},
  };
  return rows;
}

void TCornerCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Corner);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiCornerInit(); };
  item->OnInput = [this](TQopeItem&) { QoiCornerInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiCornerFinal(); };
}

void TCornerCommand::QoiCornerInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Panels().ApplyEditDecimals();
  // The rows are overwritten with empty segments, so nothing picked under an earlier command is
  // left in them.
  d.PickedSegments.assign(3, TLine2D{});
  ClearPickState(Host);
  Host.Work.HitRowCount = 0;
  Host.Main.InputConstraints.FixedAngle = 0.0;
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.StartDrawingCommand(OpeSlot::Corner);
}

// Runs the two-step pick. The first accepted click stores element A and its pick point in
// Host.Work; the second stores B, joins the two and returns to PickFirst, so that corners can be
// made one after another. A click that hits nothing or is refused leaves the step where it is.
void TCornerCommand::QoiCornerInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  TCommandSnap snap;
  if (Host.Step <= CornerStep::PickSecond) snap = Host.SnapSearch(LinesAndArcs, true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      Host.Preview().PreviewFollowHit(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap, 0,
                                      TPreviewHost::THitTest::WholeList);
      Host.ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Host.Step == CornerStep::PickFirst) {
        // Stored before the hit is checked: a miss leaves the step at PickFirst, so the next click
        // simply overwrites both values.
        Host.Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Host.Work.HitList = snap.HitList;
        if (snap.HitList[0] < 1 || !KeepMarkedPick(Host, 1, snap)) return;
        Host.WorkLists().InvalidateWorkList1();
        Host.Work.PreviewHits.fill(0);
        Host.Work.HitRowCount = snap.HitRowCount();
        Host.Step = CornerStep::PickSecond;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(SecondPickCursor);
      } else if (Host.Step == CornerStep::PickSecond && snap.HitList[0] >= 1) {
        d.SetXorPreview(1, XorMode::Hide);
        // The preview is already hidden while B is marked, so a refused pick has to show it again
        // before leaving.
        if (!KeepMarkedPick(Host, 2, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        Host.Work.HitList2 = snap.HitList;
        Host.Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
        const std::int32_t a = Host.Work.HitList[0], b = Host.Work.HitList2[0];
        // The old shapes and the new ones are drawn again.
        TRect2D region = EmptyRect2D();
        // The region takes in the shapes before the join and, further down, after it. With only
        // one of the two, either the cut-off ends would stay on the screen or the lengthened ones
        // would not be drawn.
        UniteElements(d, {a, b}, region);
        const TPoint2D pickA = Host.Work.BasePoint, pickB = Host.Work.CursorPoint;
        // The two pick points go along with the element numbers because they tell which side of
        // the crossing each element keeps.
        MakeCorner(Host, a, b, pickA.X, pickA.Y, pickB.X, pickB.Y);
        // Element numbers count from 1, and the extents can only be measured with a paint box.
        // They must be renewed before the second UniteElements, which would otherwise add the old
        // boxes again.
        for (const std::int32_t i : {a, b})
          if (i >= 1 && i <= d.Elements.Count() && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, i);
        UniteElements(d, {a, b}, region);
        d.ClearSelectFlags();
        EmptyPickBuffers(Host.Work);
        Host.Step = CornerStep::PickFirst;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(IdleCursor);
        ClearPickState(Host);
        Host.Work.HitRowCount = snap.HitRowCount();
        // One generation for every completed second pick, even when nothing could join;
        // drawn after the save, whose dropped element index the redraw builds again for
        // the next snap search.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      // Right click and Esc only take back the first pick; while A is still awaited they do
      // nothing.
      if (Host.Step != CornerStep::PickSecond) return;
      Host.Main.InputPointCount = 0;
      // Unflagged first, so that the region drawn again shows A as it is.
      d.ClearSelectFlags();
      Host.WorkLists().InvalidateWorkList1();
      d.SetXorPreview(1, XorMode::Hide);
      Host.Work.PickCounts[0][0] = 0;
      ClearPickState(Host);
      Host.Work.HitRowCount = snap.HitRowCount();
      Host.Step = CornerStep::PickFirst;
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(IdleCursor);
      return;
    default: return;
  }
}

// Nothing is saved here: each finished join made its own undo generation, and an A without its B
// has not been joined to anything.
void TCornerCommand::QoiCornerFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  Host.ResetCommandState();
}
