// The line cut command: a line, arc, circle or ellipse is picked, then either two points
// A and B on it (the stretch between them goes) or, with Ctrl held, one point at which
// it is split.
#include "app/commands/line_cut/line_cut_command.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/line_cut/line_cut_geometry.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/work/trim_extend.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/system_helpers.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {
constexpr int IdleCursor = 1, PointACursor = 16, SplitCursor = 29, PointBCursor = 17;

// Element numbers start at 1, so 0, which a cleared hit list holds, is refused along with numbers
// past the end of the array.
bool Valid(const TFCadMDI& D, std::int32_t I) { return I >= 1 && I <= D.Elements.Count(); }

// The parameter angle of the sheet point P on the circle, ellipse or arc R.
double AngleOn(const TFCadMDI& D, const TCadRec& R, const TPoint2D& P) {
  // The stored centre is relative to its area's origin while P is on the sheet, so a copy is moved
  // and the element stays as it is: a centre (10, 0) in an area at (100, 50) is tested as (110,
  // 50).
  TCadRec sheet = R;
  const TPoint2D o = AreaOriginOf(D, R.Attr.ParentNo);
  sheet.CX += o.X, sheet.CY += o.Y;
  return ParamAngleOf(sheet, P);
}

// Appends R as a new element of its own with the next entity id.
void AppendPiece(TFCadMDI& D, TCadRec R) {
  // R is a copy, so the caller's record is untouched. After last id 41 the piece gets 42; Tag 0
  // matters because a piece copied from the picked element would otherwise come in selected.
  R.Handle = std::uint32_t(++D.Ids.LastEntityId);
  R.Attr.Tag = 0;
  D.Elements.Append() = R;
}
}  // namespace

const TPromptRows& LineCutPrompts() {
  // Step PointA has two guides, chosen by the LineCutCursor condition: the first goes with the
  // point A cursor, the second with the split cursor shown while Ctrl is held.
  static const TPromptRows rows = {
      {OpeSlot::LineCut, TPromptVariant::None, 0, "線切断",
       {{LineCutStep::Pick, "切断対象線分をマウスで指示してください"},
        {LineCutStep::PointA, "切断ポイントＡをマウスで指示してください. 　[Ctrl]ｷｰを押しながらマウス指示で線分割",
         TPromptCond::LineCutCursor},
        {LineCutStep::PointA, "線分割ポイントをマウスで指示してください"},
        {LineCutStep::PointB, "切断ポイントＢをマウスで指示してください"}}},
  };
  return rows;
}

void TLineCutCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::LineCut);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiLineCutInit(); };
  item->OnInput = [this](TQopeItem&) { QoiLineCutInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiLineCutFinal(); };
}

// Acts only while point B is awaited, so the finish can call it at any step. The hit list is
// emptied too, since it holds the number of the element being cut.
void TLineCutCommand::CancelLineCutStep() {
  if (Host.Step != LineCutStep::PointB) return;
  Host.Main.CommandMarks.CutPoint[0] = 0;
  Host.Main.CommandMarks.CutPoint[1] = 0;
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.Work.HitRowCount = 0;
  Host.Step = LineCutStep::Pick;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Work.MoveStartFlag = false;
}

void TLineCutCommand::QoiLineCutInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  Host.Panels().ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  main.LineCutCount1 = 0;
  main.CommandMarks.CutPoint[0] = 0;
  main.CommandMarks.CutPoint[1] = 0;
  main.CommandMarks.HasCutPoint = false;
  Host.LineCutCursor = false;
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Host.StartDrawingCommand(OpeSlot::LineCut);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// Every event first runs the snap search that fits the step, then a move updates cursor and
// prompt, a left click advances and a right click or Esc goes one step back. Between clicks the
// element's number waits in Work.HitList[0] and point A in Work.BasePoint, in sheet coordinates.
void TLineCutCommand::QoiLineCutInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  // Keeps the LineCutCursor flag and the cursor in step. At step PointA it has to run before
  // ShowPrompt, which picks its guide by that flag.
  const auto setCursor = [this](int Cursor) {
    Host.LineCutCursor = Cursor == PointACursor;
    Host.Preview().SetDrawCursor(Cursor);
  };
  TCommandSnap snap;
  if (Host.Step == LineCutStep::Pick) {
    snap = Host.SnapSearch(SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle), false);
  } else {
    // Raised for this one search, so that points are looked for on the picked element; left on, it
    // would also restrict the next pick, when nothing is selected yet.
    Host.SnapSelectedOnly = true;
    const TSnapSet points = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon);
    snap = Host.SnapSearch(points, true);
    Host.SnapSelectedOnly = false;
  }
  const std::int32_t event = d.Input.Event;
  // Taken from the stored list and not from snap: in the point steps the snap describes the cut
  // point, while the element is the one kept at the pick.
  const std::int32_t picked = Host.Work.HitList[0];
  switch (event) {
    case cIeNone:
    case cIeShift:
    case cIeCtrl:
      if (Host.Step == LineCutStep::PointA) {
        const bool ctrl = (GetShiftStateNow() & ssCtrl) != 0 || event == cIeCtrl;
        setCursor(ctrl ? SplitCursor : PointACursor);
      }
      Host.Preview().PreviewFollowHit(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap, 0,
                                      TPreviewHost::THitTest::None);
      Host.ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeCtrl:
      break;
    case cIeRight:
    case cKeyEsc:
      if (Host.Step == LineCutStep::PointA) {
        // The preview is hidden while PreviewShape still describes what was drawn; the shapes are
        // cleared afterwards.
        d.SetXorPreview(1, XorMode::Hide);
        d.DeselectAndRedraw();
        Host.Work.HitList.fill(0);
        Host.Work.PreviewHits.fill(0);
        Host.PreviewShape = TXorShape();
        Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
        Host.Work.HitRowCount = 0;
        Host.Work.MoveStartFlag = false;
        setCursor(IdleCursor);
        Host.Step = LineCutStep::Pick;
        Host.ShowPrompt();
      } else if (Host.Step == LineCutStep::PointB) {
        // Only the mark and the selection state go. The element's number stays in Work.HitList, so
        // a new point A can be given without picking again.
        d.HasSel = 0;
        d.DrawCutMark(false);
        Host.Step = LineCutStep::PointA;
        setCursor(IdleCursor);
        if (Valid(d, picked)) {
          TRect2D r = EmptyRect2D();
          UniteElements(d, {picked}, r);
          RedrawRegion(d, r);
        }
        Host.ShowPrompt();
      }
      return;
    default: return;
  }

  const bool ctrl = event == (cIeLeft | cIeCtrl);
  if (Host.Step == LineCutStep::Pick) {
    // A miss is stored as well and the step stays at Pick. Ctrl makes no difference to this click.
    Host.Work.HitList = snap.HitList;
    const std::int32_t i = snap.HitList[0];
    if (i < 1 || !Valid(d, i)) return;
    d.Elements[i].Attr.Tag = 1;
    TRect2D r = EmptyRect2D();
    UniteElements(d, {i}, r);
    RedrawRegion(d, r);
    Host.Step = LineCutStep::PointA;
    // The cursor first: the guide of step 1 follows it.
    setCursor(PointACursor);
    Host.ShowPrompt();
    return;
  }

  if (Host.Step == LineCutStep::PointA) {
    Host.Main.LineCutCount1 = 1;
    if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
    const TPoint2D o = AreaOriginOf(d, d.Elements[picked].Attr.ParentNo);
    Host.Work.BasePoint = {snap.X, snap.Y};
    Host.Main.CommandMarks.CutPoint[0] = snap.X;
    Host.Main.CommandMarks.CutPoint[1] = snap.Y;
    TCadRec& r = d.Elements[picked];
    // The region is measured before the element changes, so the redraw also covers what the old
    // shape occupied.
    TRect2D region = EmptyRect2D();
    UniteElements(d, {picked}, region);
    if (ctrl) {
      if (r.Kind == CadKind::Line) {
        TCadRec first, second;
        // The geometry works in the element's own area: a sheet point (110, 50) with origin (100,
        // 50) is passed as (10, 0). A point on an end is refused and the step stays, so another
        // can be clicked.
        if (!SplitLineAt(r, {snap.X - o.X, snap.Y - o.Y}, first, second)) {
          Beep();
          return;
        }
        first.Attr.Tag = 0;
        // The first half takes the old element's place and keeps its id; the second is appended
        // under a new one. Undo is saved after both, so it never records a half-made split.
        r = first;
        AppendPiece(d, second);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
        Host.Work.HitList.fill(0);
        setCursor(IdleCursor);
        Host.Step = LineCutStep::Pick;
        Host.ShowPrompt();
      } else if (r.Kind == CadKind::Circle) {
        const double t = AngleOn(d, r, {snap.X, snap.Y});
        r.Kind = CadKind::Arc;
        // Equal angles stand for a whole turn, so one point opens the circle without removing
        // anything. The arc stays picked: opened at 90 degrees, a further Ctrl click at 180 splits
        // it into 90 to 180 and 180 to 90.
        r.SA = t;
        r.EA = t;
        if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
        Host.Step = LineCutStep::PointA;  // the arc stays picked
        setCursor(IdleCursor);
        Host.ShowPrompt();
      } else if (r.Kind == CadKind::Arc) {
        TCadRec first, second;
        if (!SplitArcAt(r, AngleOn(d, r, {snap.X, snap.Y}), first, second)) {
          Beep();
          return;
        }
        first.Attr.Tag = 0;
        r = first;
        AppendPiece(d, second);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
        Host.Work.HitList.fill(0);
        setCursor(IdleCursor);
        Host.Step = LineCutStep::Pick;
        Host.ShowPrompt();
      }
      return;
    }
    // The picked element is selected (value 1 since the first click).
    d.HasSel = r.Attr.Tag != 0 || d.HasSelection() ? 1 : 0;
    d.DrawCutMark(true);
    Host.Step = LineCutStep::PointB;
    Host.ShowPrompt();
    setCursor(PointBCursor);
    return;
  }

  // Point B.
  if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
  d.DrawCutMark(false);
  Host.Work.EndPoint = {snap.X, snap.Y};
  TCadRec& r = d.Elements[picked];
  const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
  const bool cuttable = r.Kind == CadKind::Line || r.Kind == CadKind::Circle || r.Kind == CadKind::Arc;
  const TPoint2D a = Host.Work.BasePoint, b = Host.Work.EndPoint;
  // With A on B nothing would be removed: a line would fall into two touching pieces and a circle
  // would become a whole-turn arc. That is the Ctrl split, which the message points to.
  if (cuttable && DistPointToPoint(a.X, a.Y, b.X, b.Y) < CoordTolerance) {
    d.ShowCursorMsg("同一点です！\r\n線を切断する場合はCtrlキーを押しながら左クリックでポイントを指示してください。");
    Beep();
    return;
  }
  TRect2D region = EmptyRect2D();
  UniteElements(d, {picked}, region);
  d.SetXorPreview(1, XorMode::Hide);
  std::vector<TCadRec> pieces;
  bool removeOld = false;
  if (r.Kind == CadKind::Line) {
    pieces = CutLinePieces(r, {Host.Work.BasePoint.X - o.X, Host.Work.BasePoint.Y - o.Y},
                           {Host.Work.EndPoint.X - o.X, Host.Work.EndPoint.Y - o.Y});
    removeOld = true;
  } else if (r.Kind == CadKind::Circle) {
    CutAngleA = AngleOn(d, r, Host.Work.BasePoint);
    CutAngleB = AngleOn(d, r, Host.Work.EndPoint);
    // The circle is changed in place and keeps its id, so no pieces are made. The order of the
    // picks decides what goes: A at 30 and B at 90 degrees leave the arc from 90 round to 30.
    const TCadRec opened = OpenCircle(r, CutAngleA, CutAngleB);
    r = opened;
    if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
    d.InvalidateElementIndex();
  } else if (r.Kind == CadKind::Arc) {
    CutAngleA = AngleOn(d, r, Host.Work.BasePoint);
    CutAngleB = AngleOn(d, r, Host.Work.EndPoint);
    bool all = false;
    pieces = CutArcPieces(r, CutAngleA, CutAngleB, all);
    removeOld = true;
  }
  // Every selection value goes; when the element is cut into pieces, those come after
  // it and it goes itself, marked as the only selected element (one pass over the
  // array to clear, one to compact).
  d.ClearSelectFlags();
  if (removeOld) {
    // Appending first leaves the picked number valid for the next line. An empty list, from a cut
    // between both ends, simply deletes the element; if the deletion does not happen, its
    // selection value is taken back.
    for (const TCadRec& p : pieces) AppendPiece(d, p);
    d.Elements[picked].Attr.Tag = 1;
    if (!d.DeleteSelection()) d.Elements[picked].Attr.Tag = 0;
  }
  d.HasSel = 0;
  // Deleting compacts the array, so a number kept from before the cut could now name another
  // element.
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.Work.HitRowCount = 0;
  Host.Step = LineCutStep::Pick;
  Host.ShowPrompt();
  setCursor(IdleCursor);
  Host.Main.InputConstraints.FixedAngle = 0.0;
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Work.MoveStartFlag = false;
  d.OpeUndo.Save();
  RedrawRegion(d, region);
  Host.RefreshLayerGrid();
}

void TLineCutCommand::QoiLineCutFinal() {
  CancelLineCutStep();
  TFCadMDI* d = Host.CurrentDrawing;
  // The drawing may be gone by now, hence the tests instead of an early return: the counters and
  // the command state are reset in either case.
  if (d) d->DrawCutMark(false);
  if (d && d->DrawArea) d->DrawArea->update();  // the cut mark goes
  Host.Main.LineCutCount1 = 0;
  Host.Main.LineCutCount2 = 0;
  Host.ResetCommandState();
}
