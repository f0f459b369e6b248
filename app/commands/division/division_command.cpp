// The division command: a line, arc or circle is picked, then the start and the end of
// a stretch on it; point elements are placed at both ends and between them so that the
// stretch falls into equal parts. Between the two points a picked arc or circle is held
// split at the start (the stretch runs on from there), and made whole again at the end.
#include <QRadioButton>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/division/division_geometry.h"
#include "app/commands/work/trim_extend.h"
#include "app/commands/work/edit_picks.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/panel_values.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_calc_edit.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {
constexpr int IdleCursor = 1, StartCursor = 13, EndCursor = 14, PickCursor = 18;
constexpr double Pi = 3.14159265358979323846;
const std::vector<std::string> CommandBarPanels = {"pnl_Div1", "pnl_Div2"};
const std::vector<std::string> InputBarPanels = {"pnl_Div3", "CB_DivHasu", "LB_Div3"};
const char* const SamePointMessage =
    "同一点です！\r\n線を切断する場合はCtrlキーを押しながら左クリックでポイントを指示してください。";

bool Valid(const TFCadMDI& D, std::int32_t I) { return I >= 1 && I <= D.Elements.Count(); }
bool IsCurve(const TCadRec& R) { return R.Kind == CadKind::Circle || R.Kind == CadKind::Arc; }

// The record with its area's origin added: the sheet's coordinates.
TCadRec OnSheet(const TFCadMDI& D, const TCadRec& R) {
  TCadRec s = R;
  const TPoint2D o = AreaOriginOf(D, R.Attr.ParentNo);
  ShiftRec(s, o.X, o.Y);
  return s;
}

void RedrawElements(TFCadMDI& D, std::initializer_list<std::int32_t> Indices) {
  TRect2D r = EmptyRect2D();
  UniteElements(D, Indices, r);
  if (!IsEmptyRect2D(r)) RedrawRegion(D, r);
}
}  // namespace

void TFCadSub::QoiDivisionInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  AttachMeasurePanel();
  AttachFillPanel();
  EnsureSubPanel(9);
  LendControls(9, CommandBarPanels, Main.Pnl_SubCmd);
  LendControls(9, InputBarPanels, Main.pnl_SubInp);
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  if (auto* s09 = dynamic_cast<TFCadSubS09*>(SubPanel(9)); s09 && s09->EB_Div) SetControlValue(s09->EB_Div, 10);
  CommandPanelHooks(*this).DivisionPitch = 10.0;
  ResetWorkLists();
  Main.LineCutCount1 = 0;
  Main.CommandMarks.CutPoint[0] = Main.CommandMarks.CutPoint[1] = 0;
  DivisionCmd = TDivisionState{};
  Step = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  SetDrawCursor(IdleCursor);
  Main.OpeType = OpeSlot::Division;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Division)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

namespace {
// The split element whole again as it was, the temporary arc gone, their region drawn
// again; false when nothing was held split.
bool JoinSplit(TFCadMDI& D, TFCadSub::TDivisionState& S) {
  if (!Valid(D, S.SplitIndex)) return false;
  TRect2D region = EmptyRect2D();
  const bool temp = Valid(D, S.TempIndex) && D.Elements[S.TempIndex].Handle == S.TempHandle;
  UniteElements(D, {S.SplitIndex}, region);
  if (temp) UniteElements(D, {S.TempIndex}, region);
  D.Elements[S.SplitIndex] = S.Saved;
  D.Elements[S.SplitIndex].Attr.Tag = 0;
  if (temp) D.Elements.Delete(S.TempIndex);
  D.InvalidateElementIndex();
  if (!IsEmptyRect2D(region)) RedrawRegion(D, region);
  S = TFCadSub::TDivisionState{};
  return true;
}
}  // namespace

void TFCadSub::RestoreSplitElements(bool RecordUndo) {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.CommandMarks.HasCutPoint) d.DrawCutMark(false);
  if (!JoinSplit(d, DivisionCmd) && Valid(d, Work.HitList[0])) {
    d.Elements[Work.HitList[0]].Attr.Tag = 0;
    RedrawElements(d, {Work.HitList[0]});
  }
  Main.CommandMarks.CutPoint[0] = Main.CommandMarks.CutPoint[1] = 0;
  Work.HitList.fill(0);
  Step = 0;
  ShowPrompt();
  SetDrawCursor(PickCursor);
  Main.InputConstraints.FixedAngleOn = false;
  if (RecordUndo) {
    d.OpeUndo.Save();
    RefreshLayerGrid();
  }
}

void TFCadSub::QoiDivisionFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // An arc or circle still held split goes back as it was: the command leaves no change
  // that no undo generation holds.
  if (DivisionCmd.SplitIndex != 0) RestoreSplitElements(false);
  else if (Main.CommandMarks.HasCutPoint) d.DrawCutMark(false);
  for (TCadRec& r : d.Elements)
    if (r.Attr.Tag == 1) r.Attr.Tag = 0;
  Main.LineCutCount1 = 0;
  Main.CommandMarks.CutPoint[0] = Main.CommandMarks.CutPoint[1] = 0;
  if (QWidget* f = PanelControl(0, "EB_FocusDumy")) f->setFocus();
  DetachMeasurePanel();
  DetachFillPanel();
  GiveBack(9, CommandBarPanels);
  GiveBack(9, InputBarPanels);
  FreeSubPanel(9);
  ResetCommandState();
}

void TFCadSub::QoiDivisionInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  TCommandSnap snap;
  if (Step == 0) {
    snap = SnapSearch(SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle), false);
  } else {
    SnapSelectedOnly = true;
    snap = SnapSearch(SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon), true);
    SnapSelectedOnly = false;
  }
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cIeNone:
    case cIeShift:
    case cIeCtrl:
      if (Step == 1) SetDrawCursor(StartCursor);
      PreviewMarkWithHits(CursorCircleAt(snap.X, snap.Y), snap);
      ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeCtrl: break;
    case cIeRight:
    case cKeyEsc:
      if (Step == 1) {
        d.SetXorPreview(1, XorMode::Hide);
        if (DivisionCmd.SplitIndex != 0) RestoreSplitElements(false);
        d.DeselectAndRedraw();
        Work.HitList.fill(0);
        CursorShape = TXorShape();
        PreviewShape = TXorShape();
        Work.DragRect = {EmptyAnchor, EmptyAnchor};
        SetDrawCursor(IdleCursor);
        Step = 0;
        ShowPrompt();
      } else if (Step == 2) {
        d.SetXorPreview(1, XorMode::Hide);
        RestoreSplitElements(true);
      }
      return;
    default: return;
  }

  const bool ctrl = event == (cIeLeft | cIeCtrl);
  if (Step == 0) {
    Work.HitList = snap.HitList;
    const std::int32_t i = snap.HitList[0];
    if (!Valid(d, i)) return;
    d.Elements[i].Attr.Tag = 1;
    d.SelectionSummary.Invalidate();
    RedrawElements(d, {i});
    Step = 1;
    ShowPrompt();
    SetDrawCursor(StartCursor);
    return;
  }

  if (Step == 1) {
    Main.LineCutCount1 = 1;
    // A split still held from a Ctrl click goes first: one split at a time.
    if (DivisionCmd.SplitIndex != 0) {
      const std::int32_t whole = DivisionCmd.SplitIndex;
      JoinSplit(d, DivisionCmd);
      Work.HitList[0] = whole;
      d.Elements[whole].Attr.Tag = 1;
    }
    const std::int32_t picked = Work.HitList[0];
    if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
    Work.BasePoint = {snap.X, snap.Y};
    Main.CommandMarks.CutPoint[0] = snap.X;
    Main.CommandMarks.CutPoint[1] = snap.Y;
    TCadRec& r = d.Elements[picked];
    if (IsCurve(r)) {
      const double t = ParamAngleOf(OnSheet(d, r), {snap.X, snap.Y});
      if (r.Kind == CadKind::Arc && IsEqualTol(NormalizeAngle(r.EA), NormalizeAngle(t), CoordTolerance)) {
        Beep();
        return;
      }
      TDivisionState& s = DivisionCmd;
      s.SplitIndex = picked;
      s.Saved = r;
      s.Saved.Attr.Tag = 0;
      TRect2D region = EmptyRect2D();
      UniteElements(d, {picked}, region);
      if (r.Kind == CadKind::Circle) {
        r.Kind = CadKind::Arc;
        r.SA = t;
        r.EA = t;
      }
      TCadRec temp = r;
      temp.SA = t;
      temp.Handle = std::uint32_t(d.Ids.LastEntityId) + 1;  // no id is taken for it
      temp.Attr.Tag = 1;
      if (IsEqualTol(NormalizeAngle(t), NormalizeAngle(r.SA), CoordTolerance) == false) r.EA = t;
      r.Attr.Tag = 0;
      d.Elements.Append(temp);
      s.TempIndex = d.Elements.Count();
      s.TempHandle = temp.Handle;
      if (d.DrawArea) {
        UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
        UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, s.TempIndex);
      }
      d.InvalidateElementIndex();
      UniteElements(d, {picked, s.TempIndex}, region);
      RedrawRegion(d, region);
      Work.HitList[0] = s.TempIndex;
    }
    if (ctrl) return;
    d.HasSel = d.HasSelection() ? 1 : 0;
    d.DrawCutMark(true);
    Step = 2;
    ShowPrompt();
    SetDrawCursor(EndCursor);
    return;
  }

  // Step 2: the end of the stretch.
  const std::int32_t picked = Work.HitList[0];
  if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
  const int n = DivisionCountOf(ControlText(PanelControl(13, "CB_PolySu")));
  if (n < 1) {
    // No count to divide by: nothing is placed, the stretch waits for a count.
    Beep();
    return;
  }
  const auto* s09 = dynamic_cast<const TFCadSubS09*>(SubPanel(9));
  const std::uint16_t pointType = s09 && s09->RB_DivDot2 && s09->RB_DivDot2->isChecked() ? 99 : 1;
  d.DrawCutMark(false);
  Work.EndPoint = {snap.X, snap.Y};
  const TCadRec r = d.Elements[picked];
  const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
  const bool samePoint =
      IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, Work.EndPoint.X, Work.EndPoint.Y), 0.0,
                 CoordTolerance);
  std::vector<TPoint2D> points;
  if (r.Kind == CadKind::Line) {
    if (samePoint) {
      d.ShowCursorMsg(SamePointMessage);
      Beep();
      return;
    }
    TPoint2D a{Work.BasePoint.X - o.X, Work.BasePoint.Y - o.Y}, b{Work.EndPoint.X - o.X, Work.EndPoint.Y - o.Y};
    if (DistPointToPoint(r.X1, r.Y1, b.X, b.Y) < DistPointToPoint(r.X1, r.Y1, a.X, a.Y)) std::swap(a, b);
    d.SetXorPreview(1, XorMode::Hide);
    d.ClearSelectFlags();
    RedrawElements(d, {picked});
    points = DivideSegment(a, b, n);
  } else if (IsCurve(r)) {
    const TCadRec sheet = OnSheet(d, r);
    const double a1 = ParamAngleOf(sheet, Work.BasePoint);
    double a2 = ParamAngleOf(sheet, Work.EndPoint);
    if (samePoint) {
      if (IsEqualAngleTol(a1, a2, CoordTolerance)) {
        a2 = a1 + 2 * Pi;
      } else {
        d.ShowCursorMsg(SamePointMessage);
        Beep();
        return;
      }
    }
    d.SetXorPreview(1, XorMode::Hide);
    points = DivideArc(r, a1, a2, n);
    // The stretch is taken; the arc or circle goes back whole.
    JoinSplit(d, DivisionCmd);
    d.ClearSelectFlags();
  }
  const TCadAttr attr = [&] {
    TCadAttr a = InputAttrBlock();
    a.LStyle = pointType;
    a.Alpha = 100;
    return a;
  }();
  const std::int32_t first = d.Elements.Count() + 1;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  for (const TPoint2D& p : points) AddPointRec(true, id, 0, p.X + o.X, p.Y + o.Y, 0, 0, attr, d.Elements, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  d.InvalidateElementIndex();
  if (d.Elements.Count() >= first) DrawNewRecords(first, d.Elements.Count(), d.Elements);
  d.HasSel = d.HasSelection() ? 1 : 0;
  Work.HitList.fill(0);
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Main.CommandMarks.CutPoint[0] = Main.CommandMarks.CutPoint[1] = 0;
  Step = 0;
  ShowPrompt();
  SetDrawCursor(IdleCursor);
  Main.InputConstraints.FixedAngle = 0;
  Main.InputConstraints.FixedAngleOn = false;
  d.OpeUndo.Save();
  RefreshLayerGrid();
}
