// The envelope command (slot 35): a dragged rectangle, or a polygon clicked point by
// point and closed with "確定", reduces the lines inside it to their envelope; each
// envelope that changes the drawing is one undo generation. The internal clipboard is
// never touched: the lines are matched against a copy the command keeps to itself.
#include "app/commands/envelope/envelope_command.h"

#include <QTableWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/envelope/envelope_apply.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/pending_chain_popups.h"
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
constexpr int EnvelopeTag = 56;
constexpr int IdleCursor = 12;
// Rows the measure grid falls back to; each placed edge adds one.
constexpr int MeasureRows = 2;

void EnableOk(TFCadSub& H, bool On) {
  if (QWidget* ok = H.PanelControl(0, "SC_Houraku_Ok")) ok->setEnabled(On);
}
}  // namespace

const TPromptRows& EnvelopePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Envelope, TPromptVariant::None, 0, "包絡変形",
       {{EnvelopeStep::Frame, "包絡矩形範囲をマウスでドラッグ指示、または多角形指示の一点目をマウスクリック指示してください"},
        {EnvelopeStep::NextPoint, "次の点をマウス指示してください　[右クリックでキャンセル]"}}},
  };
  return rows;
}

// The handlers capture this, so the command must outlive the slot item and the button. A missing
// item or button is passed over.
void TEnvelopeCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Envelope)) {
    item->OnInit = [this](TQopeItem&) { QoiHourakuInit(); };
    item->OnInput = [this](TQopeItem&) { QoiHourakuInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiHourakuFinal(); };
  }
  if (auto* ok = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SC_Houraku_Ok"))) {
    ok->SetCaption("確定");
    ok->OnClick = [this](TShineSpeedButton&) { SC_Houraku_OkClick(); };
  }
}

bool TEnvelopeCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != EnvelopeTag) return false;
  TPanelView(Host, 0).Show({"SC_Houraku_Ok"});
  return true;
}

// Starts with no pending edges, with the angle constraints reset and OK disabled until a polygon
// has enough corners.
void TEnvelopeCommand::QoiHourakuInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  main.InputPointCount = 0;
  main.OpeSubMode = 0;
  main.InputConstraints.AngleStepOn = false;
  main.InputConstraints.FixedAngle = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Host.Panels().ApplyEditDecimals();
  EnableOk(Host, false);
  Host.Preview().SetDrawCursor(IdleCursor);
  Host.StartDrawingCommand(OpeSlot::Envelope);
  main.ContinuousOn = false;
  if (QWidget* ok = Host.PanelControl(0, "SC_Param_Ok")) ok->setEnabled(false);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// Leaves the command by discarding the pending polygon without applying it; the preview is hidden
// before the points are cleared.
void TEnvelopeCommand::QoiHourakuFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  d.SetXorPreview(1, XorMode::Hide);
  main.InputPointCount = 0;
  if (main.SG_M) main.SG_M->setRowCount(MeasureRows);
  main.InputPoints.Clear();
  if (d.DrawArea) d.DrawArea->Repaint();
  Host.ResetCommandState();
}

// Needs an active drawing, which both callers have checked. The target refers to the drawing's own
// elements and id counter, so the change lands there directly. The result is true even when
// nothing changed, so a polygon without effect is cleared as well.
bool TEnvelopeCommand::ApplyEnvelopeFrame(const TList_Point3D& Frame) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TEnvelopeTarget t{d.Elements, d.Areas, d.DrawData.LayerStates,
                    d.WriteArea, d.Ids.LastEntityId, Host.InputAttrBlock()};
  const TEnvelopeOutcome r = ApplyEnvelope(t, Frame);
  d.InvalidateElementIndex();
  // Saved after the elements have changed, and only if they have, so a frame without effect leaves
  // no empty undo generation.
  if (r.Changed) {
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
  }
  if (d.DrawArea) d.DrawArea->Repaint();
  return true;
}

void TEnvelopeCommand::SC_Houraku_OkClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (main.OpeType != OpeSlot::Envelope) return;
  Host.Preview().SetDrawCursor(crHourGlass);
  // Pending edges are stored relative to the write area, while the frame must be in sheet
  // coordinates, so the origin is added to each point.
  const TPoint2D o = AreaOriginOf(d, d.WriteArea);
  TList_Point3D frame;
  const std::int32_t n = std::min(main.InputPointCount, main.InputPoints.Count());
  // Edges A-B and B-C give A, B, C, A: four points, the least ApplyEnvelope accepts. With fewer
  // than two edges the frame stays empty and no line is changed.
  if (n >= 2) {
    const TCadRec& first = main.InputPoints[1];
    frame.AddPoint(0, first.X1 + o.X, first.Y1 + o.Y, 0);
    for (std::int32_t i = 1; i <= n; ++i)
      frame.AddPoint(0, main.InputPoints[i].X2 + o.X, main.InputPoints[i].Y2 + o.Y, 0);
    frame.AddPoint(0, first.X1 + o.X, first.Y1 + o.Y, 0);
  }
  d.SetXorPreview(1, XorMode::Hide);
  if (ApplyEnvelopeFrame(frame)) {
    main.InputPointCount = 0;
    main.InputPoints.Clear();
    if (main.SG_M) main.SG_M->setRowCount(MeasureRows);
    Host.CursorShape = TXorShape();
    Host.PreviewShape = TXorShape();
    if (d.DrawArea) d.DrawArea->Repaint();
    Host.Step = EnvelopeStep::Frame;
    EnableOk(Host, false);
    Host.ShowPrompt();
  }
  Host.Preview().SetDrawCursor(IdleCursor);
}

// Handles two ways of giving a frame: clicks build a polygon edge by edge, moving from Frame to
// NextPoint, while a drag, taken only in Frame, applies its rectangle at once. Input from a view
// other than 1 is ignored, and the snap is searched before the event is looked at.
void TEnvelopeCommand::QoiHourakuInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  TCommandWork& work = Host.Work;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = Host.SnapSearch(main.SnapMask, true);
  const std::int32_t ev = d.Input.Event;
  switch (ev) {
    case cKeyShift:
      if (Host.Step == EnvelopeStep::NextPoint) main.LatchShiftAngleStep();
      return;
    case 0:
    case 8: {
      Host.Preview().PreviewMarkWithHits(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.ShowPrompt();
      if (Host.Step == EnvelopeStep::NextPoint) {
        TXorShape band;
        SetXorShape(kXorShapeSegment, band, work.BasePoint.X, work.BasePoint.Y, 0, snap.X, snap.Y, 0, 0, 0);
        Host.Preview().PreviewRubberPair(band, TXorShape());
      }
      return;
    }
    case 1:
    case 9:
      if (Host.Step == EnvelopeStep::Frame) {
        // BasePoint moves on with each edge; PickPoint keeps the first corner so that taking back
        // the last edge can return to it.
        work.BasePoint = {snap.X, snap.Y};
        work.PickPoint = work.BasePoint;
        Host.FirstPoint = work.BasePoint;
        work.HitList = snap.HitList;
        Host.PreviewShape = TXorShape();
        Host.Step = EnvelopeStep::NextPoint;
        EnableOk(Host, main.InputPointCount > 2);
        Host.ShowPrompt();
        return;
      }
      if (Host.Step == EnvelopeStep::NextPoint) {
        work.CursorPoint = {snap.X, snap.Y};
        // A click on the previous corner would make an edge of no length; it is refused and the
        // step stays as it is.
        if (IsEqualTol(DistPointToPoint(work.BasePoint.X, work.BasePoint.Y, snap.X, snap.Y), 0, CoordTolerance)) {
          Beep();
          return;
        }
        // The preview is off while the edge is drawn and comes back only after BasePoint and
        // PreviewShape have been updated.
        d.SetXorPreview(1, XorMode::Hide);
        const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
        AppendPendingSegment(main.InputPoints, main.InputPointCount, work.BasePoint, work.CursorPoint, area, false,
                             d.Areas);
        if (main.SG_M) main.SG_M->setRowCount(main.SG_M->rowCount() + 1);
        // First and last are both the new count, so just the edge appended above is drawn.
        Host.DrawNewRecords(main.InputPointCount, main.InputPointCount, main.InputPoints);
        work.BasePoint = work.CursorPoint;
        work.HitList = snap.HitList;
        Host.PreviewShape = TXorShape();
        Host.ShowPrompt();
        // Two edges are three corners, the smallest polygon OK can close.
        EnableOk(Host, main.InputPointCount > 1);
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    case 3:
    case cKeyEsc:
      if (Host.Step != EnvelopeStep::NextPoint) return;
      // What the last edge and the closing line covered is drawn again from the
      // drawing (painting them over would wipe out what they cross).
      if (Host.ChainPopups().TakeBackPendingPoint()) {
        // With no edges left the first corner is still held, so the next edge must start there
        // again.
        if (main.InputPointCount == 0) work.BasePoint = work.PickPoint;
        EnableOk(Host, main.InputPointCount > 1);
        Host.PreviewShape = TXorShape();
        d.SetXorPreview(1, XorMode::Show);
      } else {
        EnableOk(Host, false);
        Host.PreviewShape = TXorShape();
      }
      return;
    case 5:
    case 13:
      // Once a corner has been clicked a drag is ignored, so the two ways of giving a frame do not
      // mix.
      if (Host.Step != EnvelopeStep::Frame) return;
      {
        Host.Preview().SetDrawCursor(crHourGlass);
        const double sx = d.Input.DragStartX, sy = d.Input.DragStartY, ex = d.Input.DragEndX, ey = d.Input.DragEndY;
        // A drag from (0,0) to (10,5) gives (0,0), (0,5), (10,5), (10,0), (0,0). The drag points
        // are used without adding the area origin, and dragging in another direction only changes
        // the order of the corners.
        TList_Point3D frame;
        frame.AddPoint(0, sx, sy, 0);
        frame.AddPoint(0, sx, ey, 0);
        frame.AddPoint(0, ex, ey, 0);
        frame.AddPoint(0, ex, sy, 0);
        frame.AddPoint(0, sx, sy, 0);
        d.SetXorPreview(1, XorMode::Hide);
        ApplyEnvelopeFrame(frame);
        Host.Preview().SetDrawCursor(IdleCursor);
      }
      return;
    default: return;
  }
}
