// The line command's input handler: the snap search of each event by sub-mode and
// step, the free and vertical/horizontal lines (steps 0 and 1), the angle-reference
// pick (step 77) and the continuous input whose segments wait in the main window's
// pending list. The tangent sub-modes get the event with its snap.
#include "app/commands/line/line_command.h"

#include <QCursor>
#include <QTableWidget>
#include <QMenu>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/host_line_steps.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/work/pending_chain_popups.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {

using namespace TangentLine;
// Key events carry the virtual key code on top of OpeEvent::Key, so subtracting OpeEvent::Key
// gives the code back: F3 arrives as Key + 114, lies between F2Key and F4Key, and is passed on as
// 114.
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F4Key = OpeEvent::Key + 115;

// How a step searches: its snap kinds, the last option and the previous point it
// measures constraints from.
enum class TSnapBase { BasePoint, PickPoint, Origin };
// LineStepSnap fills this with brace lists in field order, so moving a field silently changes
// their meaning. A list that stops after LastFlag leaves Base at BasePoint.
struct TLineStepSnap {
  bool Run = true;
  TSnapSet Kinds = 0;
  bool LastFlag = true;
  TSnapBase Base = TSnapBase::BasePoint;
};

// Depends on its arguments alone. The tangent sub-modes narrow the search to the curves they can
// touch while a curve is being picked, and go back to the user's snap mask where a free point is
// wanted.
TLineStepSnap LineStepSnap(std::uint8_t Sub, std::uint8_t Step, TSnapSet MainMask) {
  const TSnapSet circles = SnapBit(cStArc) | SnapBit(cStCircle);
  const TSnapSet onCurve = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon);
  switch (Sub) {
    // The search runs for steps 0 and 1, the two circle picks; at a later step Run is false and
    // the caller goes on with a default snap.
    case TwoCircles: return {Step <= LineStep::SecondPick, circles, false};
    case FromPoint:
      return Step == LineStep::Start ? TLineStepSnap{true, MainMask, true}
                                     : TLineStepSnap{Step == LineStep::SecondPick, circles, false};
    case AtCircumference:
      if (Step == LineStep::FirstPick) return {true, circles, false, TSnapBase::PickPoint};
      // The second click marks a place on the circumference, so the kinds are limited to onCurve
      // and the previous point handed to the search is (0, 0) instead of an earlier click.
      if (Step == LineStep::SecondPick) return {true, onCurve, true, TSnapBase::Origin};
      return {true, MainMask, true};
    case AtAngle:
      return Step == LineStep::FirstPick ? TLineStepSnap{true, circles, false} : TLineStepSnap{true, MainMask, true};
    default:
      if (Step == LineStep::AngleReference) return {true, SnapBit(cStLine) | SnapBit(cStBez), true};
      return {true, MainMask, true};
  }
}

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}


// Points closer together than CoordTolerance count as one, so a tiny slip of the mouse is refused
// just like an exact repeat.
bool IsZeroLength(const TPoint2D& A, const TPoint2D& B) {
  return IsEqualTol(std::hypot(B.X - A.X, B.Y - A.Y), 0.0, CoordTolerance);
}

// With left drags starting input, the first move of a drag takes the point where the
// drag began, as a click there would, once per drag.
void TakeDragStart(TFCadSub& Host, TLineCommand& Line, const TLineStepSnap& How) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The angle reference step is left out: a drag there must not be taken as a start or end point.
  const bool pointStep = Host.Step == LineStep::Start || Host.Step == LineStep::End;
  if (!d.LeftDragging || d.DragStartUsed || !pointStep) return;
  const TCommandSnap start =
      Host.SnapSearchAt(d.Input.DragStartX, d.Input.DragStartY, Host.Work.BasePoint, How.Kinds, How.LastFlag);
  // Set before the point is accepted, and kept even if AcceptLineEnd refuses it. A drag begun on
  // the base point therefore beeps once and not again on each further move.
  d.DragStartUsed = true;
  if (Host.Step == LineStep::Start) Line.AcceptLineStart(start.X, start.Y, start);
  else Line.AcceptLineEnd(start.X, start.Y, start);
}

}  // namespace

// The snap search comes before the event is looked at, because moves, clicks and the tangent
// handler all use its result. Steps change in the Accept methods, LineStepBack and the helpers, so
// the step read here is the one the event was made in.
void TLineCommand::QoiLineInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  TCommandWork& work = Host.Work;
  if (d.Input.View != 1) return;
  const std::uint8_t sub = main.OpeSubMode;
  const TLineStepSnap how = LineStepSnap(sub, Host.Step, main.SnapMask);
  TCommandSnap snap;
  if (how.Run) {
    const TPoint2D prev = how.Base == TSnapBase::PickPoint ? work.PickPoint
                          : how.Base == TSnapBase::Origin  ? TPoint2D{0, 0}
                                                           : work.BasePoint;
    snap = Host.SnapSearchAt(d.Input.CurX, d.Input.CurY, prev, how.Kinds, how.LastFlag);
  }
  // Relies on the four tangent sub-modes being consecutive numbers, 34 to 37. Everything after
  // this return can assume a free or a vertical/horizontal line.
  if (sub >= TwoCircles && sub <= AtAngle) {
    QoiLineTangentInput(snap);
    return;
  }
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case ShiftKey:
      if (Host.Step == LineStep::End) main.LatchShiftAngleStep();
      return;
    case 0:
    case OpeEvent::Shift: {
      const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
      if (Host.Step == LineStep::End) {
        TPoint2D p{snap.X, snap.Y};
        if (main.FixedValueOn) p = FixedLengthEnd(Host, p);
        // From the base point to the cursor, so that the size label reads the direction
        // of drawing and sits at the cursor's end.
        Host.Preview().PreviewMarkAndRubberLine(mark, snap, Segment(work.BasePoint.X, work.BasePoint.Y, p.X, p.Y));
      } else if (Host.Step == LineStep::AngleReference) {
        Host.Preview().PreviewFollowHit(mark, snap, LineStep::AngleReference);
      } else {
        Host.Preview().PreviewCursorMark(mark, snap);
      }
      Host.ShowPrompt();
      // Comes after the preview, which was drawn for the old step. Taking the drag start may move
      // Step from Start to End, and the next move then draws the rubber line.
      if (UISettings.LeftDragStartsInput) TakeDragStart(Host, *this, how);
      return;
    }
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
      if (Host.Step == LineStep::Start) AcceptLineStart(snap.X, snap.Y, snap);
      else if (Host.Step == LineStep::End) AcceptLineEnd(snap.X, snap.Y, snap);
      else if (Host.Step == LineStep::AngleReference) PickAngleReference(Host, snap);
      return;
    case OpeEvent::Right:
    case EscKey: LineStepBack(); return;
    default:
      // Subtracting OpeEvent::Key restores the plain virtual key code that LineFunctionKey is
      // given.
      if (event >= F2Key && event <= F4Key) LineFunctionKey(Host, event - OpeEvent::Key);
      return;
  }
}

// During a continuous polyline nothing is undone here: the popup menu is offered and step and
// points stay as they are. Otherwise End goes back to Start, the angle reference returns to the
// step it interrupted, and at Start nothing happens.
void TLineCommand::LineStepBack() {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (ContinuousPolyline()) {
    if (QMenu* popup = Host.ChainPopups().PM_PolyLine) popup->popup(QCursor::pos());
    return;
  }
  if (Host.Step == LineStep::End) {
    // Taken off while Step is still End, since what the preview draws depends on the step.
    d.SetXorPreview(1, XorMode::Hide);
    Host.Step = LineStep::Start;
    Host.Zz1EnableChange(true);
    Host.Zz2EnableChange(false);
    EnableLineOk(Host, false);
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(FirstPointCursor);
  } else if (Host.Step == LineStep::AngleReference) {
    // The reference pick can interrupt either point step, so the cursor is chosen from the
    // restored step.
    Host.Step = Host.ResumeStep;
    Host.Preview().SetDrawCursor(Host.Step != LineStep::Start ? NextPointCursor : FirstPointCursor);
    ReleaseAngleReferenceButtons(Host);
  }
}

void TLineCommand::AcceptLineStart(double X, double Y, const TCommandSnap& Snap) {
  TCommandWork& work = Host.Work;
  work.BasePoint = {X, Y};
  ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &work.BasePoint);
  ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
  Host.Zz2EnableChange(true);
  work.HitList = Snap.HitList;
  // At the start step the preview draws no rubber band, so these may change under it.
  Host.PreviewShape = TXorShape();
  Host.FirstPoint = work.BasePoint;
  Host.Preview().SetDrawCursor(NextPointCursor);
  Host.Step = LineStep::End;
  if (ContinuousPolyline()) Host.ShowMeasureResult();
  Host.ShowPrompt();
}

// Ends one segment. With continuous input on, a line from (0, 0) to (10, 0) leaves Step at End and
// makes (10, 0) the next base point, so one more click gives the next segment; with it off, Step
// returns to Start.
void TLineCommand::AcceptLineEnd(double X, double Y, const TCommandSnap& Snap, bool Typed) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  TCommandWork& work = Host.Work;
  const bool polyline = ContinuousPolyline();
  // A chain line takes the clicked point; the fixed length is for single lines.
  work.EndPoint = main.FixedValueOn && !polyline && !Typed ? FixedLengthEnd(Host, {X, Y}) : TPoint2D{X, Y};
  // Both refusals come before the preview, the hit list or the step is touched, so after the beep
  // the user can simply click another end point.
  if (IsZeroLength(work.BasePoint, work.EndPoint)) {
    Beep();
    return;
  }
  if (polyline && !ChainTakesAnotherPoint(main.InputPointCount, false)) {
    Beep();
    return;
  }
  work.HitList = Snap.HitList;
  // The old rubber line must go before PreviewShape is replaced and the base point moves.
  d.SetXorPreview(1, XorMode::Hide);
  Host.PreviewShape = Segment(work.BasePoint.X, work.BasePoint.Y, X, Y);
  if (polyline) AddPendingLineSegment();
  else AddSingleLine(Host);
  if (main.ContinuousOn) {
    ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &work.EndPoint);
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Host.Zz2EnableChange(true);
    // The next start is fixed by the end just accepted, so its edits are locked and just the end
    // point can be typed.
    Host.Zz1EnableChange(false);
    work.BasePoint = work.EndPoint;
    Host.FirstPoint = work.BasePoint;
    Host.Preview().SetDrawCursor(NextPointCursor);
  } else {
    Host.Step = LineStep::Start;
    Host.Zz2EnableChange(false);
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &work.EndPoint);
    Host.Preview().SetDrawCursor(FirstPointCursor);
  }
  Host.ShowPrompt();
  // A polyline segment is still pending at this point and not yet an element of the drawing, so it
  // makes no undo generation here.
  if (!polyline) {
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
  }
}

void TLineCommand::AddPendingLineSegment() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  // The area is stored in a byte; a WriteArea outside 0 to 255, such as -1 or 300, falls back to
  // area 0.
  const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
  AppendPendingSegment(main.InputPoints, main.InputPointCount, Host.Work.BasePoint, Host.Work.EndPoint, area,
                       DrawingSettings.LineEndSizeScaleFixed, d.Areas);
  if (main.SG_M) main.SG_M->setRowCount(main.SG_M->rowCount() + 1);
  Host.ShowMeasureResult();
  // First and last are both the count read after the append, so just the newest segment is drawn
  // and the earlier ones are not drawn again.
  Host.DrawNewRecords(main.InputPointCount, main.InputPointCount, main.InputPoints);
  EnableLineOk(Host, true);
}
