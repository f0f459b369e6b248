// The line cut command: a line, arc, circle or ellipse is picked, then either two points
// A and B on it (the stretch between them goes) or, with Ctrl held, one point at which
// it is split.
#include <cmath>

#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/line_cut/line_cut_geometry.h"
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

bool Valid(const TFCadMDI& D, std::int32_t I) { return I >= 1 && I <= D.Elements.Count(); }

// The parameter angle of the sheet point P on the circle, ellipse or arc R.
double AngleOn(const TFCadMDI& D, const TCadRec& R, const TPoint2D& P) {
  TCadRec sheet = R;
  const TPoint2D o = AreaOriginOf(D, R.Attr.ParentNo);
  sheet.CX += o.X, sheet.CY += o.Y;
  return ParamAngleOf(sheet, P);
}

// Appends R as a new element of its own with the next entity id.
void AppendPiece(TFCadMDI& D, TCadRec R) {
  R.Handle = std::uint32_t(++D.Ids.LastEntityId);
  R.Attr.Tag = 0;
  D.Elements.Append() = R;
}
}  // namespace

void TFCadSub::CancelLineCutStep() {
  if (Step != 2) return;
  Main.CommandMarks.CutPoint[0] = 0;
  Main.CommandMarks.CutPoint[1] = 0;
  Work.HitList.fill(0);
  Work.PreviewHits.fill(0);
  Work.HitRowCount = 0;
  Step = 0;
  ShowPrompt();
  SetDrawCursor(IdleCursor);
  Main.InputConstraints.FixedAngleOn = false;
  Work.MoveStartFlag = false;
}

void TFCadSub::QoiLineCutInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) {
    d.DrawArea->EnableDblClick = false;
    d.DrawArea->QPDragDraw = false;
  }
  Main.LineCutCount1 = 0;
  Step = 0;
  Main.CommandMarks.CutPoint[0] = 0;
  Main.CommandMarks.CutPoint[1] = 0;
  Main.CommandMarks.HasCutPoint = false;
  LineCutCursor = false;
  SetDrawCursor(IdleCursor);
  Main.OpeType = OpeSlot::LineCut;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::LineCut)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::QoiLineCutInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const auto setCursor = [this](int Cursor) {
    LineCutCursor = Cursor == PointACursor;
    SetDrawCursor(Cursor);
  };
  TCommandSnap snap;
  if (Step == 0) {
    snap = SnapSearch(SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle), false);
  } else {
    SnapSelectedOnly = true;
    snap = SnapSearch(SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon), true);
    SnapSelectedOnly = false;
  }
  const std::int32_t event = d.Input.Event;
  const std::int32_t picked = Work.HitList[0];
  switch (event) {
    case cIeNone:
    case cIeShift:
    case cIeCtrl:
      if (Step == 1) {
        const bool ctrl = (GetShiftStateNow() & ssCtrl) != 0 || event == cIeCtrl;
        setCursor(ctrl ? SplitCursor : PointACursor);
      }
      PreviewFollowHit(CursorCircleAt(snap.X, snap.Y), snap, 0, THitTest::None);
      ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeCtrl:
      break;
    case cIeRight:
    case cKeyEsc:
      if (Step == 1) {
        d.SetXorPreview(1, XorMode::Hide);
        d.DeselectAndRedraw();
        Work.HitList.fill(0);
        Work.PreviewHits.fill(0);
        PreviewShape = TXorShape();
        Work.DragRect = {EmptyAnchor, EmptyAnchor};
        Work.HitRowCount = 0;
        Work.MoveStartFlag = false;
        setCursor(IdleCursor);
        Step = 0;
        ShowPrompt();
      } else if (Step == 2) {
        d.HasSel = 0;
        d.DrawCutMark(false);
        Step = 1;
        setCursor(IdleCursor);
        if (Valid(d, picked)) {
          TRect2D r = EmptyRect2D();
          UniteElements(d, {picked}, r);
          RedrawRegion(d, r);
        }
        ShowPrompt();
      }
      return;
    default: return;
  }

  const bool ctrl = event == (cIeLeft | cIeCtrl);
  if (Step == 0) {
    Work.HitList = snap.HitList;
    const std::int32_t i = snap.HitList[0];
    if (i < 1 || !Valid(d, i)) return;
    d.Elements[i].Attr.Tag = 1;
    TRect2D r = EmptyRect2D();
    UniteElements(d, {i}, r);
    RedrawRegion(d, r);
    Step = 1;
    // The cursor first: the guide of step 1 follows it.
    setCursor(PointACursor);
    ShowPrompt();
    return;
  }

  if (Step == 1) {
    Main.LineCutCount1 = 1;
    if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
    const TPoint2D o = AreaOriginOf(d, d.Elements[picked].Attr.ParentNo);
    Work.BasePoint = {snap.X, snap.Y};
    Main.CommandMarks.CutPoint[0] = snap.X;
    Main.CommandMarks.CutPoint[1] = snap.Y;
    TCadRec& r = d.Elements[picked];
    TRect2D region = EmptyRect2D();
    UniteElements(d, {picked}, region);
    if (ctrl) {
      if (r.Kind == CadKind::Line) {
        TCadRec first, second;
        if (!SplitLineAt(r, {snap.X - o.X, snap.Y - o.Y}, first, second)) {
          Beep();
          return;
        }
        first.Attr.Tag = 0;
        r = first;
        AppendPiece(d, second);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        RefreshLayerGrid();
        Work.HitList.fill(0);
        setCursor(IdleCursor);
        Step = 0;
        ShowPrompt();
      } else if (r.Kind == CadKind::Circle) {
        const double t = AngleOn(d, r, {snap.X, snap.Y});
        r.Kind = CadKind::Arc;
        r.SA = t;
        r.EA = t;
        if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        RefreshLayerGrid();
        Step = 1;  // the arc stays picked
        setCursor(IdleCursor);
        ShowPrompt();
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
        RefreshLayerGrid();
        Work.HitList.fill(0);
        setCursor(IdleCursor);
        Step = 0;
        ShowPrompt();
      }
      return;
    }
    // The picked element is selected (value 1 since the first click).
    d.HasSel = r.Attr.Tag != 0 || d.HasSelection() ? 1 : 0;
    d.DrawCutMark(true);
    Step = 2;
    ShowPrompt();
    setCursor(PointBCursor);
    return;
  }

  // Step 2: point B.
  if (snap.HitRowCount() < 1 || !Valid(d, picked)) return;
  d.DrawCutMark(false);
  Work.EndPoint = {snap.X, snap.Y};
  TCadRec& r = d.Elements[picked];
  const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
  const bool cuttable = r.Kind == CadKind::Line || r.Kind == CadKind::Circle || r.Kind == CadKind::Arc;
  if (cuttable && DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, Work.EndPoint.X, Work.EndPoint.Y) < CoordTolerance) {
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
    pieces = CutLinePieces(r, {Work.BasePoint.X - o.X, Work.BasePoint.Y - o.Y},
                           {Work.EndPoint.X - o.X, Work.EndPoint.Y - o.Y});
    removeOld = true;
  } else if (r.Kind == CadKind::Circle) {
    CutAngleA = AngleOn(d, r, Work.BasePoint);
    CutAngleB = AngleOn(d, r, Work.EndPoint);
    const TCadRec opened = OpenCircle(r, CutAngleA, CutAngleB);
    r = opened;
    if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
    d.InvalidateElementIndex();
  } else if (r.Kind == CadKind::Arc) {
    CutAngleA = AngleOn(d, r, Work.BasePoint);
    CutAngleB = AngleOn(d, r, Work.EndPoint);
    bool all = false;
    pieces = CutArcPieces(r, CutAngleA, CutAngleB, all);
    removeOld = true;
  }
  // Every selection value goes; when the element is cut into pieces, those come after
  // it and it goes itself, marked as the only selected element (one pass over the
  // array to clear, one to compact).
  d.ClearSelectFlags();
  if (removeOld) {
    for (const TCadRec& p : pieces) AppendPiece(d, p);
    d.Elements[picked].Attr.Tag = 1;
    if (!d.DeleteSelection()) d.Elements[picked].Attr.Tag = 0;
  }
  d.HasSel = 0;
  Work.HitList.fill(0);
  Work.PreviewHits.fill(0);
  Work.HitRowCount = 0;
  Step = 0;
  ShowPrompt();
  setCursor(IdleCursor);
  Main.InputConstraints.FixedAngle = 0.0;
  Main.InputConstraints.FixedAngleOn = false;
  Work.MoveStartFlag = false;
  d.OpeUndo.Save();
  RedrawRegion(d, region);
  RefreshLayerGrid();
}
