// The envelope command (slot 35): a dragged rectangle, or a polygon clicked point by
// point and closed with "確定", reduces the lines inside it to their envelope; each
// envelope that changes the drawing is one undo generation. The internal clipboard is
// never touched: the lines are matched against a copy the command keeps to itself.
#include <QTableWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/envelope/envelope_apply.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/edit_picks.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/cursors.h"

namespace {
constexpr int IdleCursor = 12;
constexpr int MeasureRows = 2;

void EnableOk(TFCadSub& H, bool On) {
  if (QWidget* ok = H.PanelControl(0, "SC_Houraku_Ok")) ok->setEnabled(On);
}
}  // namespace

void TFCadSub::BindEnvelopeCommand() {
  if (TQopeItem* item = Item(OpeSlot::Envelope)) {
    item->OnInit = [this](TQopeItem&) { QoiHourakuInit(); };
    item->OnInput = [this](TQopeItem&) { QoiHourakuInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiHourakuFinal(); };
  }
  if (auto* ok = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SC_Houraku_Ok"))) {
    ok->SetCaption("確定");
    ok->OnClick = [this](TShineSpeedButton&) { SC_Houraku_OkClick(); };
  }
}

void TFCadSub::QoiHourakuInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Main.InputPointCount = 0;
  Main.OpeSubMode = 0;
  Main.InputConstraints.AngleStepOn = false;
  Main.InputConstraints.FixedAngle = 0;
  Main.OpeType = OpeSlot::Envelope;
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  ApplyEditDecimals();
  Step = 0;
  EnableOk(*this, false);
  SetDrawCursor(IdleCursor);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  PreviewShape2 = TXorShape();
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Envelope)) ShowCommandPanels(*item);
  Main.ContinuousOn = false;
  if (QWidget* ok = PanelControl(0, "SC_Param_Ok")) ok->setEnabled(false);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::QoiHourakuFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Main.InputPointCount = 0;
  if (Main.SG_M) Main.SG_M->setRowCount(MeasureRows);
  Main.InputPoints.Clear();
  if (d.DrawArea) d.DrawArea->Repaint();
  ResetCommandState();
}

bool TFCadSub::ApplyEnvelopeFrame(const TList_Point3D& Frame) {
  TFCadMDI& d = *CurrentDrawing;
  TEnvelopeTarget t{d.Elements, d.Areas, d.DrawData.LayerStates, d.WriteArea, d.Ids.LastEntityId, InputAttrBlock()};
  const TEnvelopeOutcome r = ApplyEnvelope(t, Frame);
  d.InvalidateElementIndex();
  if (r.Changed) {
    d.OpeUndo.Save();
    RefreshLayerGrid();
  }
  if (d.DrawArea) d.DrawArea->Repaint();
  return true;
}

void TFCadSub::SC_Houraku_OkClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.OpeType != OpeSlot::Envelope) return;
  SetDrawCursor(crHourGlass);
  const TPoint2D o = AreaOriginOf(d, d.WriteArea);
  TList_Point3D frame;
  const std::int32_t n = std::min(Main.InputPointCount, Main.InputPoints.Count());
  if (n >= 2) {
    const TCadRec& first = Main.InputPoints[1];
    frame.AddPoint(0, first.X1 + o.X, first.Y1 + o.Y, 0);
    for (std::int32_t i = 1; i <= n; ++i)
      frame.AddPoint(0, Main.InputPoints[i].X2 + o.X, Main.InputPoints[i].Y2 + o.Y, 0);
    frame.AddPoint(0, first.X1 + o.X, first.Y1 + o.Y, 0);
  }
  d.SetXorPreview(1, XorMode::Hide);
  if (ApplyEnvelopeFrame(frame)) {
    Main.InputPointCount = 0;
    Main.InputPoints.Clear();
    if (Main.SG_M) Main.SG_M->setRowCount(MeasureRows);
    CursorShape = TXorShape();
    PreviewShape = TXorShape();
    if (d.DrawArea) d.DrawArea->Repaint();
    Step = 0;
    EnableOk(*this, false);
    ShowPrompt();
  }
  SetDrawCursor(IdleCursor);
}

void TFCadSub::QoiHourakuInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = SnapSearch(Main.SnapMask, true);
  const std::int32_t ev = d.Input.Event;
  switch (ev) {
    case cKeyShift:
      if (Step == 1 && !Main.ShiftLatch) {
        TInputConstraints& c = Main.InputConstraints;
        Main.SavedAngleStep = c.AngleStep;
        Main.SavedAngleStepOn = c.AngleStepOn;
        c.AngleStep = 45.0;
        c.AngleStepOn = true;
        Main.ShiftLatch = true;
      }
      return;
    case 0:
    case 8: {
      PreviewMarkWithHits(CursorCircleAt(snap.X, snap.Y), snap);
      ShowPrompt();
      if (Step == 1) {
        TXorShape band;
        SetXorShape(kXorShapeSegment, band, Work.BasePoint.X, Work.BasePoint.Y, 0, snap.X, snap.Y, 0, 0, 0);
        PreviewRubberPair(band, TXorShape());
      }
      return;
    }
    case 1:
    case 9:
      if (Step == 0) {
        Work.BasePoint = {snap.X, snap.Y};
        Work.PickPoint = Work.BasePoint;
        FirstPoint = Work.BasePoint;
        Work.HitList = snap.HitList;
        PreviewShape = TXorShape();
        Step = 1;
        EnableOk(*this, Main.InputPointCount > 2);
        ShowPrompt();
        return;
      }
      if (Step == 1) {
        Work.CursorPoint = {snap.X, snap.Y};
        if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, snap.X, snap.Y), 0, CoordTolerance)) {
          Beep();
          return;
        }
        d.SetXorPreview(1, XorMode::Hide);
        const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
        AppendPendingSegment(Main.InputPoints, Main.InputPointCount, Work.BasePoint, Work.CursorPoint, area, false,
                             d.Areas);
        if (Main.SG_M) Main.SG_M->setRowCount(Main.SG_M->rowCount() + 1);
        DrawNewRecords(Main.InputPointCount, Main.InputPointCount, Main.InputPoints);
        Work.BasePoint = Work.CursorPoint;
        Work.HitList = snap.HitList;
        PreviewShape = TXorShape();
        ShowPrompt();
        EnableOk(*this, Main.InputPointCount > 1);
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    case 3:
    case cKeyEsc:
      if (Step != 1) return;
      // What the last edge and the closing line covered is drawn again from the
      // drawing (painting them over would wipe out what they cross).
      if (TakeBackPendingPoint()) {
        if (Main.InputPointCount == 0) Work.BasePoint = Work.PickPoint;
        EnableOk(*this, Main.InputPointCount > 1);
        PreviewShape = TXorShape();
        d.SetXorPreview(1, XorMode::Show);
      } else {
        EnableOk(*this, false);
        PreviewShape = TXorShape();
      }
      return;
    case 5:
    case 13:
      if (Step != 0) return;
      {
        SetDrawCursor(crHourGlass);
        const double sx = d.Input.DragStartX, sy = d.Input.DragStartY, ex = d.Input.DragEndX, ey = d.Input.DragEndY;
        TList_Point3D frame;
        frame.AddPoint(0, sx, sy, 0);
        frame.AddPoint(0, sx, ey, 0);
        frame.AddPoint(0, ex, ey, 0);
        frame.AddPoint(0, ex, sy, 0);
        frame.AddPoint(0, sx, sy, 0);
        d.SetXorPreview(1, XorMode::Hide);
        ApplyEnvelopeFrame(frame);
        SetDrawCursor(IdleCursor);
      }
      return;
    default: return;
  }
}
