// The division command: a line, arc or circle is picked, then the start and the end of
// a stretch on it; point elements are placed at both ends and between them so that the
// stretch falls into equal parts. Between the two points a picked arc or circle is held
// split at the start (the stretch runs on from there), and made whole again at the end.
#include "app/commands/division/division_command.h"

#include <QComboBox>
#include <QRadioButton>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/division/division_geometry.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/work/trim_extend.h"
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
constexpr int DivisionForm = 9, FillForm = 13, DigitsForm = 18;
constexpr int DivisionTag = 45;  // the Tag of the division command's item and mode button
const std::vector<std::string> CommandBarPanels = {"pnl_Div1", "pnl_Div2"};
const std::vector<std::string> InputBarPanels = {"pnl_Div3", "CB_DivHasu", "LB_Div3"};
const char* const SamePointMessage =
    "同一点です！\r\n線を切断する場合はCtrlキーを押しながら左クリックでポイントを指示してください。";

// Element indices are 1-based, so the 0 of an empty HitList entry or of a state without a split
// fails here, as does an index past the end.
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
void FillCombo(QWidget* Control, std::initializer_list<const char*> Items) {
  // A null control or one that is no combo box is left alone, since qobject_cast gives null for
  // both. Otherwise the first new item becomes current.
  auto* combo = qobject_cast<QComboBox*>(Control);
  if (!combo) return;
  combo->clear();
  for (const char* item : Items) combo->addItem(QString::fromLatin1(item));
  combo->setCurrentIndex(0);
}
}  // namespace

const TPromptRows& DivisionPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Division, TPromptVariant::None, 0, "分割", {}, true},
  };
  return rows;
}

void TDivisionCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Division);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiDivisionInit(); };
  item->OnInput = [this](TQopeItem&) { QoiDivisionInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiDivisionFinal(); };
}

bool TDivisionCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != DivisionTag) return false;
  const TPanelView s09(Host, DivisionForm), s13(Host, FillForm), s18(Host, DigitsForm);
  s09.Show({"pnl_Div3"});
  s09.Show({"pnl_Div1", "pnl_Div2", "CB_DivHasu", "LB_Div3"}, false);
  s18.Show({"GE_Pnl_Keta"}, false);
  SetControlText(s13["LB_Poly3"], "分割数");
  // The end click reads this combo's text through DivisionCountOf, so the items have to be plain
  // whole numbers.
  FillCombo(s13["CB_PolySu"], {"2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "50", "100"});
  return true;
}

void TDivisionCommand::QoiDivisionInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  Host.Panels().AttachMeasurePanel();
  Host.Panels().AttachFillPanel();
  Host.Panels().EnsureSubPanel(DivisionForm);
  Host.Panels().LendControls(DivisionForm, CommandBarPanels, main.Pnl_SubCmd);
  Host.Panels().LendControls(DivisionForm, InputBarPanels, main.pnl_SubInp);
  Host.Panels().ApplyEditDecimals();
  if (auto* s09 = dynamic_cast<TFCadSubS09*>(Host.SubPanel(DivisionForm)); s09 && s09->EB_Div)
    SetControlValue(s09->EB_Div, 10);
  CommandPanelHooks(Host).DivisionPitch = 10.0;
  main.LineCutCount1 = 0;
  main.CommandMarks.CutPoint[0] = main.CommandMarks.CutPoint[1] = 0;
  // A fresh state has SplitIndex 0, which tells JoinSplit and QoiDivisionFinal that no element is
  // held split.
  DivisionCmd = TDivisionState{};
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Host.StartDrawingCommand(OpeSlot::Division);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

namespace {
// The split element whole again as it was, the temporary arc gone, their region drawn
// again; false when nothing was held split.
bool JoinSplit(TFCadMDI& D, TDivisionCommand::TDivisionState& S) {
  // S is cleared on success, so a caller that still needs the index of the restored element copies
  // it first, and a second call finds nothing to join.
  if (!Valid(D, S.SplitIndex)) return false;
  TRect2D region = EmptyRect2D();
  // The index alone does not prove that the temporary arc is still there; the record must also
  // carry the handle given at the split. Otherwise nothing is deleted.
  const bool temp = Valid(D, S.TempIndex) && D.Elements[S.TempIndex].Handle == S.TempHandle;
  // The region is gathered before the record is overwritten and the arc deleted, while the extents
  // of both pieces can still be read.
  UniteElements(D, {S.SplitIndex}, region);
  if (temp) UniteElements(D, {S.TempIndex}, region);
  D.Elements[S.SplitIndex] = S.Saved;
  D.Elements[S.SplitIndex].Attr.Tag = 0;
  // The arc was appended after the split element and so has the higher index: deleting it does not
  // shift SplitIndex.
  if (temp) D.Elements.Delete(S.TempIndex);
  D.InvalidateElementIndex();
  if (!IsEmptyRect2D(region)) RedrawRegion(D, region);
  S = TDivisionCommand::TDivisionState{};
  return true;
}
}  // namespace

void TDivisionCommand::RestoreSplitElements(bool RecordUndo) {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Main.CommandMarks.HasCutPoint) d.DrawCutMark(false);
  // A line is not split, so JoinSplit returns false and its tag is cleared here. After a
  // successful join this branch is skipped, as HitList[0] then still names the deleted temporary
  // arc.
  if (!JoinSplit(d, DivisionCmd) && Valid(d, Host.Work.HitList[0])) {
    d.Elements[Host.Work.HitList[0]].Attr.Tag = 0;
    RedrawElements(d, {Host.Work.HitList[0]});
  }
  Host.Main.CommandMarks.CutPoint[0] = Host.Main.CommandMarks.CutPoint[1] = 0;
  Host.Work.HitList.fill(0);
  Host.Step = DivisionStep::Pick;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(PickCursor);
  Host.Main.InputConstraints.FixedAngleOn = false;
  // Stepping back from the end step passes true and saves an undo generation; leaving the command
  // or stepping back from the start step passes false.
  if (RecordUndo) {
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
  }
}

void TDivisionCommand::QoiDivisionFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // An arc or circle still held split goes back as it was: the command leaves no change
  // that no undo generation holds.
  if (DivisionCmd.SplitIndex != 0) RestoreSplitElements(false);
  else if (Host.Main.CommandMarks.HasCutPoint) d.DrawCutMark(false);
  // Takes the mark off a picked element when the command ends between clicks, for example a line
  // picked with no start point given yet.
  for (TCadRec& r : d.Elements)
    if (r.Attr.Tag == 1) r.Attr.Tag = 0;
  Host.Main.LineCutCount1 = 0;
  Host.Main.CommandMarks.CutPoint[0] = Host.Main.CommandMarks.CutPoint[1] = 0;
  if (QWidget* f = Host.PanelControl(0, "EB_FocusDumy")) f->setFocus();
  Host.Panels().DetachMeasurePanel();
  Host.Panels().DetachFillPanel();
  // The lent panels go back to their form before it is freed below.
  Host.Panels().GiveBack(DivisionForm, CommandBarPanels);
  Host.Panels().GiveBack(DivisionForm, InputBarPanels);
  Host.Panels().FreeSubPanel(DivisionForm);
  Host.ResetCommandState();
}

void TDivisionCommand::QoiDivisionInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  TCommandSnap snap;
  if (Host.Step == DivisionStep::Pick) {
    snap = Host.SnapSearch(SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle), false);
  } else {
    // SnapSelectedOnly narrows the point search to the element marked at the pick. It is switched
    // off right after the search, so that the next pick is not limited in the same way.
    Host.SnapSelectedOnly = true;
    const TSnapSet points = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon);
    snap = Host.SnapSearch(points, true);
    Host.SnapSelectedOnly = false;
  }
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cIeNone:
    case cIeShift:
    case cIeCtrl:
      if (Host.Step == DivisionStep::Start) Host.Preview().SetDrawCursor(StartCursor);
      Host.Preview().PreviewMarkWithHits(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeCtrl: break;
    case cIeRight:
    case cKeyEsc:
      // Stepping back from the start step drops the pick. A split can be held here after a Ctrl
      // click; it is joined again without an undo generation.
      if (Host.Step == DivisionStep::Start) {
        d.SetXorPreview(1, XorMode::Hide);
        if (DivisionCmd.SplitIndex != 0) RestoreSplitElements(false);
        d.DeselectAndRedraw();
        Host.Work.HitList.fill(0);
        Host.CursorShape = TXorShape();
        Host.PreviewShape = TXorShape();
        Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
        Host.Preview().SetDrawCursor(IdleCursor);
        Host.Step = DivisionStep::Pick;
        Host.ShowPrompt();
      } else if (Host.Step == DivisionStep::End) {
        d.SetXorPreview(1, XorMode::Hide);
        RestoreSplitElements(true);
      }
      return;
    default: return;
  }

  const bool ctrl = event == (cIeLeft | cIeCtrl);
  if (Host.Step == DivisionStep::Pick) {
    Host.Work.HitList = snap.HitList;
    const std::int32_t i = snap.HitList[0];
    if (!Valid(d, i)) return;
    d.Elements[i].Attr.Tag = 1;
    d.SelectionSummary.Invalidate();
    RedrawElements(d, {i});
    Host.Step = DivisionStep::Start;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(StartCursor);
    return;
  }

  if (Host.Step == DivisionStep::Start) {
    Host.Main.LineCutCount1 = 1;
    // A split still held from a Ctrl click goes first: one split at a time.
    if (DivisionCmd.SplitIndex != 0) {
      // JoinSplit clears DivisionCmd and brings the element back untagged, while HitList[0] still
      // names the deleted arc. So the index is kept first, then HitList and the tag are set to the
      // whole element for the new click to split.
      const std::int32_t whole = DivisionCmd.SplitIndex;
      JoinSplit(d, DivisionCmd);
      Host.Work.HitList[0] = whole;
      d.Elements[whole].Attr.Tag = 1;
    }
    const std::int32_t picked = Host.Work.HitList[0];
    if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
    Host.Work.BasePoint = {snap.X, snap.Y};
    Host.Main.CommandMarks.CutPoint[0] = snap.X;
    Host.Main.CommandMarks.CutPoint[1] = snap.Y;
    TCadRec& r = d.Elements[picked];
    if (IsCurve(r)) {
      // The click is in sheet coordinates and the record is relative to its area, so the angle is
      // taken from a copy moved to the sheet.
      const double t = ParamAngleOf(OnSheet(d, r), {snap.X, snap.Y});
      // Starting at an arc's end angle would leave no stretch ahead: on an arc from 0 to 90
      // degrees a click at 90 beeps and the step stays.
      if (r.Kind == CadKind::Arc && IsEqualTol(NormalizeAngle(r.EA), NormalizeAngle(t), CoordTolerance)) {
        Beep();
        return;
      }
      TDivisionState& s = DivisionCmd;
      s.SplitIndex = picked;
      // This is the copy JoinSplit puts back, so it must be taken before the kind or the angles
      // change.
      s.Saved = r;
      s.Saved.Attr.Tag = 0;
      TRect2D region = EmptyRect2D();
      UniteElements(d, {picked}, region);
      // A circle becomes an arc that starts and ends at the click, so the pieces made below share
      // t as start and end angle.
      if (r.Kind == CadKind::Circle) {
        r.Kind = CadKind::Arc;
        r.SA = t;
        r.EA = t;
      }
      // The temporary arc runs from the click to the old end, and the element is cut back to the
      // click: an arc from 0 to 180 degrees clicked at 60 gives 60 to 180 and 0 to 60.
      TCadRec temp = r;
      temp.SA = t;
      temp.Handle = std::uint32_t(d.Ids.LastEntityId) + 1;  // no id is taken for it
      temp.Attr.Tag = 1;
      // With the click on the arc's own start the element keeps its end angle; ending it at t
      // would make its two angles equal.
      if (IsEqualTol(NormalizeAngle(t), NormalizeAngle(r.SA), CoordTolerance) == false) r.EA = t;
      r.Attr.Tag = 0;
      // r refers into Elements and the append may move the records, so from here on both pieces
      // are reached by index.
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
      // The temporary arc takes the picked element's place, so the end step works on the stretch
      // ahead of the start.
      Host.Work.HitList[0] = s.TempIndex;
    }
    // With Ctrl the step stays at Start: a curve is held split at this point until the next click
    // joins it and splits it anew.
    if (ctrl) return;
    d.HasSel = d.HasSelection() ? 1 : 0;
    d.DrawCutMark(true);
    Host.Step = DivisionStep::End;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(EndCursor);
    return;
  }

  // The end of the stretch.
  const std::int32_t picked = Host.Work.HitList[0];
  if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
  const int n = DivisionCountOf(ControlText(Host.PanelControl(FillForm, "CB_PolySu")));
  if (n < 1) {
    // No count to divide by: nothing is placed, the stretch waits for a count.
    Beep();
    return;
  }
  const auto* s09 = dynamic_cast<const TFCadSubS09*>(Host.SubPanel(DivisionForm));
  const std::uint16_t pointType = s09 && s09->RB_DivDot2 && s09->RB_DivDot2->isChecked() ? 99 : 1;
  d.DrawCutMark(false);
  Host.Work.EndPoint = {snap.X, snap.Y};
  // A copy, because JoinSplit deletes the temporary arc that this index names.
  const TCadRec r = d.Elements[picked];
  const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
  const TPoint2D start = Host.Work.BasePoint, end = Host.Work.EndPoint;
  const bool samePoint = IsEqualTol(DistPointToPoint(start.X, start.Y, end.X, end.Y), 0.0, CoordTolerance);
  std::vector<TPoint2D> points;
  if (r.Kind == CadKind::Line) {
    if (samePoint) {
      d.ShowCursorMsg(SamePointMessage);
      Beep();
      return;
    }
    TPoint2D a{start.X - o.X, start.Y - o.Y}, b{end.X - o.X, end.Y - o.Y};
    // The ends are put in the line's own direction: on a line from (0,0) to (100,0), clicks at 80
    // and then 20 give a at 20 and b at 80.
    if (DistPointToPoint(r.X1, r.Y1, b.X, b.Y) < DistPointToPoint(r.X1, r.Y1, a.X, a.Y)) std::swap(a, b);
    d.SetXorPreview(1, XorMode::Hide);
    d.ClearSelectFlags();
    RedrawElements(d, {picked});
    points = DivideSegment(a, b, n);
  } else if (IsCurve(r)) {
    const TCadRec sheet = OnSheet(d, r);
    // The angles come from the copy on the sheet, but DivideArc gets r itself: a shift leaves the
    // angles as they are, and the area's origin is added when the points are appended.
    const double a1 = ParamAngleOf(sheet, Host.Work.BasePoint);
    double a2 = ParamAngleOf(sheet, Host.Work.EndPoint);
    if (samePoint) {
      // Start and end on one point mean the whole curve, which DivideArc expects as an end one
      // full turn above the start.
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
    TCadAttr a = Host.InputAttrBlock();
    a.LStyle = pointType;
    a.Alpha = 100;
    return a;
  }();
  // Taken before the points are added, so that the drawing below covers the new records and no
  // others.
  const std::int32_t first = d.Elements.Count() + 1;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  for (const TPoint2D& p : points) AddPointRec(true, id, 0, p.X + o.X, p.Y + o.Y, 0, 0, attr, d.Elements, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  d.InvalidateElementIndex();
  if (d.Elements.Count() >= first) Host.DrawNewRecords(first, d.Elements.Count(), d.Elements);
  d.HasSel = d.HasSelection() ? 1 : 0;
  // After a curve this entry still names the deleted temporary arc, so it must not last into the
  // next pick.
  Host.Work.HitList.fill(0);
  Host.CursorShape = TXorShape();
  Host.PreviewShape = TXorShape();
  Host.Main.CommandMarks.CutPoint[0] = Host.Main.CommandMarks.CutPoint[1] = 0;
  Host.Step = DivisionStep::Pick;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.Main.InputConstraints.FixedAngle = 0;
  Host.Main.InputConstraints.FixedAngleOn = false;
  // Saved after the last change, so one undo generation holds all the points of the stretch.
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
}
