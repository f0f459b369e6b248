// The line command's input handler: the snap search of each event by sub-mode and
// step, the free and vertical/horizontal lines (steps 0 and 1), the angle-reference
// pick (step 77) and the continuous input whose segments wait in the main window's
// pending list. The tangent sub-modes get the event with its snap.
#include <QComboBox>
#include <QCursor>
#include <QTableWidget>
#include <QMenu>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/line_panel_services.h"
#include "app/panels/panel_values.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {

namespace LineStep {
constexpr std::uint8_t Start = 0, End = 1, AngleReference = 77;
}
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F4Key = OpeEvent::Key + 115;
constexpr int FirstPointCursor = 13, NextPointCursor = 14;
constexpr double RadToDeg = 180.0 / M_PI;

// How a step searches: its snap kinds, the last option and the previous point it
// measures constraints from.
enum class TSnapBase { BasePoint, PickPoint, Origin };
struct TLineStepSnap {
  bool Run = true;
  TSnapSet Kinds = 0;
  bool LastFlag = true;
  TSnapBase Base = TSnapBase::BasePoint;
};

TLineStepSnap LineStepSnap(std::uint8_t Sub, std::uint8_t Step, TSnapSet MainMask) {
  const TSnapSet circles = SnapBit(cStArc) | SnapBit(cStCircle);
  const TSnapSet onCurve = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon);
  switch (Sub) {
    case 34: return {Step <= 1, circles, false};
    case 35: return Step == 0 ? TLineStepSnap{true, MainMask, true} : TLineStepSnap{Step == 1, circles, false};
    case 36:
      if (Step == 0) return {true, circles, false, TSnapBase::PickPoint};
      if (Step == 1) return {true, onCurve, true, TSnapBase::Origin};
      return {true, MainMask, true};
    case 37: return Step == 0 ? TLineStepSnap{true, circles, false} : TLineStepSnap{true, MainMask, true};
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


bool IsZeroLength(const TPoint2D& A, const TPoint2D& B) {
  return IsEqualTol(std::hypot(B.X - A.X, B.Y - A.Y), 0.0, CoordTolerance);
}

void ReleaseAngleReferenceButtons(TFCadSub& Host) {
  for (const char* name : {"SI_KKD_H", "SI_KKD_V"})
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(2, name))) b->SetDown(false);
}

// With left drags starting input, the first move of a drag takes the point where the
// drag began, as a click there would, once per drag.
void TakeDragStart(TFCadSub& Host, const TLineStepSnap& How) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const bool pointStep = Host.Step == LineStep::Start || Host.Step == LineStep::End;
  if (!d.LeftDragging || d.DragStartUsed || !pointStep) return;
  const TCommandSnap start =
      Host.SnapSearchAt(d.Input.DragStartX, d.Input.DragStartY, Host.Work.BasePoint, How.Kinds, How.LastFlag);
  d.DragStartUsed = true;
  if (Host.Step == LineStep::Start) Host.AcceptLineStart(start.X, start.Y, start);
  else Host.AcceptLineEnd(start.X, start.Y, start);
}

}  // namespace

void TFCadSub::QoiLineInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::uint8_t sub = Main.OpeSubMode;
  const TLineStepSnap how = LineStepSnap(sub, Step, Main.SnapMask);
  TCommandSnap snap;
  if (how.Run) {
    const TPoint2D prev = how.Base == TSnapBase::PickPoint ? Work.PickPoint
                          : how.Base == TSnapBase::Origin  ? TPoint2D{0, 0}
                                                           : Work.BasePoint;
    snap = SnapSearchAt(d.Input.CurX, d.Input.CurY, prev, how.Kinds, how.LastFlag);
  }
  if (sub >= 34 && sub <= 37) {
    QoiLineTangentInput(snap);
    return;
  }
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case ShiftKey:
      if (Step == LineStep::End && !Main.ShiftLatch) {
        TInputConstraints& c = Main.InputConstraints;
        Main.SavedAngleStep = c.AngleStep;
        Main.SavedAngleStepOn = c.AngleStepOn;
        c.AngleStep = 45.0;
        c.AngleStepOn = true;
        Main.ShiftLatch = true;
      }
      return;
    case 0:
    case OpeEvent::Shift: {
      const TXorShape mark = CursorCircleAt(snap.X, snap.Y);
      if (Step == LineStep::End) {
        TPoint2D p{snap.X, snap.Y};
        if (Main.FixedValueOn) p = FixedLengthEnd(p);
        // From the base point to the cursor, so that the size label reads the direction
        // of drawing and sits at the cursor's end.
        PreviewMarkAndRubberLine(mark, snap, Segment(Work.BasePoint.X, Work.BasePoint.Y, p.X, p.Y));
      } else if (Step == LineStep::AngleReference) {
        PreviewFollowHit(mark, snap, LineStep::AngleReference);
      } else {
        PreviewCursorMark(mark, snap);
      }
      ShowPrompt();
      if (UISettings.LeftDragStartsInput) TakeDragStart(*this, how);
      return;
    }
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
      if (Step == LineStep::Start) AcceptLineStart(snap.X, snap.Y, snap);
      else if (Step == LineStep::End) AcceptLineEnd(snap.X, snap.Y, snap);
      else if (Step == LineStep::AngleReference) PickAngleReference(snap);
      return;
    case OpeEvent::Right:
    case EscKey: LineStepBack(); return;
    default:
      if (event >= F2Key && event <= F4Key) LineFunctionKey(event - OpeEvent::Key);
      return;
  }
}

TPoint2D TFCadSub::FixedLengthEnd(const TPoint2D& Towards) const {
  const double angle = GetLineAngle(Work.BasePoint.X, Work.BasePoint.Y, Towards.X, Towards.Y);
  const double length = Main.InputConstraints.FixedDistance * WriteAreaRatio();
  TPoint2D p;
  PolarPoint(Work.BasePoint.X, Work.BasePoint.Y, angle, length, p.X, p.Y);
  return p;
}

void TFCadSub::LineStepBack() {
  TFCadMDI& d = *CurrentDrawing;
  if (ContinuousPolyline()) {
    if (PM_PolyLine) PM_PolyLine->popup(QCursor::pos());
    return;
  }
  if (Step == LineStep::End) {
    d.SetXorPreview(1, XorMode::Hide);
    Step = LineStep::Start;
    Zz1EnableChange(true);
    Zz2EnableChange(false);
    EnableLineOk(*this, false);
    ShowPrompt();
    SetDrawCursor(FirstPointCursor);
  } else if (Step == LineStep::AngleReference) {
    Step = ResumeStep;
    SetDrawCursor(Step != 0 ? NextPointCursor : FirstPointCursor);
    ReleaseAngleReferenceButtons(*this);
  }
}

void TFCadSub::AcceptLineStart(double X, double Y, const TCommandSnap& Snap) {
  Work.BasePoint = {X, Y};
  ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.BasePoint);
  ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
  Zz2EnableChange(true);
  Work.HitList = Snap.HitList;
  // At the start step the preview draws no rubber band, so these may change under it.
  PreviewShape = TXorShape();
  FirstPoint = Work.BasePoint;
  SetDrawCursor(NextPointCursor);
  Step = LineStep::End;
  if (ContinuousPolyline()) ShowMeasureResult();
  ShowPrompt();
}

void TFCadSub::AcceptLineEnd(double X, double Y, const TCommandSnap& Snap, bool Typed) {
  TFCadMDI& d = *CurrentDrawing;
  const bool polyline = ContinuousPolyline();
  // A chain line takes the clicked point; the fixed length is for single lines.
  Work.EndPoint = Main.FixedValueOn && !polyline && !Typed ? FixedLengthEnd({X, Y}) : TPoint2D{X, Y};
  if (IsZeroLength(Work.BasePoint, Work.EndPoint)) {
    Beep();
    return;
  }
  if (polyline && !ChainTakesAnotherPoint(Main.InputPointCount, false)) {
    Beep();
    return;
  }
  Work.HitList = Snap.HitList;
  d.SetXorPreview(1, XorMode::Hide);
  PreviewShape = Segment(Work.BasePoint.X, Work.BasePoint.Y, X, Y);
  if (polyline) AddPendingLineSegment();
  else AddSingleLine();
  if (Main.ContinuousOn) {
    ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.EndPoint);
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Zz2EnableChange(true);
    Zz1EnableChange(false);
    Work.BasePoint = Work.EndPoint;
    FirstPoint = Work.BasePoint;
    SetDrawCursor(NextPointCursor);
  } else {
    Step = LineStep::Start;
    Zz2EnableChange(false);
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", &Work.EndPoint);
    SetDrawCursor(FirstPointCursor);
  }
  ShowPrompt();
  if (!polyline) {
    d.OpeUndo.Save();
    RefreshLayerGrid();
  }
}

void TFCadSub::AddSingleLine() {
  TFCadMDI& d = *CurrentDrawing;
  const auto index = [this](const char* Name) {
    const auto* combo = qobject_cast<const QComboBox*>(PanelControl(3, Name));
    return std::uint8_t(combo && combo->currentIndex() > 0 ? combo->currentIndex() : 0);
  };
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  AddLineRec(true, id, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, Work.BasePoint.X, Work.BasePoint.Y,
             Work.EndPoint.X, Work.EndPoint.Y, index("CB_End1"), index("CB_End2"), GetStartMarkSize(),
             GetEndMarkSize(), InputAttrBlock(), d.Elements, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  DrawNewRecords(d.Elements.Count(), d.Elements.Count(), d.Elements);
  EnableLineOk(*this, Main.ContinuousOn);
}

void TFCadSub::AddPendingLineSegment() {
  TFCadMDI& d = *CurrentDrawing;
  const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
  AppendPendingSegment(Main.InputPoints, Main.InputPointCount, Work.BasePoint, Work.EndPoint, area,
                       DrawingSettings.LineEndSizeScaleFixed, d.Areas);
  if (Main.SG_M) Main.SG_M->setRowCount(Main.SG_M->rowCount() + 1);
  ShowMeasureResult();
  DrawNewRecords(Main.InputPointCount, Main.InputPointCount, Main.InputPoints);
  EnableLineOk(*this, true);
}

void TFCadSub::PickAngleReference(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  Work.HitList = Snap.HitList;
  if (Snap.HitList[0] < 1) return;
  TAry_Longint counts(Snap.Hits.RecCounts.begin(), Snap.Hits.RecCounts.end());
  const TKeptPick kept = KeepPickRows(Work, 1, Snap.HitRowCount(), Snap.Hits.RecSets, counts);
  if (!kept.Kept) return;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  d.PickedSegments[0] = kept.Segment;
  double angle = GetLineAngle(kept.Segment.P1.X, kept.Segment.P1.Y, kept.Segment.P2.X, kept.Segment.P2.Y) * RadToDeg;
  const auto* across = dynamic_cast<const TShineSpeedButton*>(PanelControl(2, "SI_KKD_V"));
  if (across && across->Down()) angle += 90;
  Main.InputConstraints.FixedAngle = angle;
  SetControlValue(PanelControl(2, "GE_CB_KkdFix"), angle);
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(true);
  Step = ResumeStep;
  SetDrawCursor(Step != 0 ? NextPointCursor : FirstPointCursor);
  ReleaseAngleReferenceButtons(*this);
  // The next move replaces these shapes whatever it snaps; they change hidden.
  d.SetXorPreview(1, XorMode::Hide);
  CursorShape = Segment(EmptyAnchor, EmptyAnchor, EmptyAnchor, EmptyAnchor);
  PreviewShape = CursorShape;
}
