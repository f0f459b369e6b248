// The tangent constructions that end on the tangent's own direction: the tangent at a
// point of the circumference (sub-mode 36) and the tangent of a given angle (sub-mode
// 37). Both pick the curve, take a start point whose foot on the tangent becomes the
// line's start, hold the end point on the tangent's direction and commit there.
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/line/line_command.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/preview_host.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_switch.h"
#include "foundation/tolerance.h"
#include "platform/beep.h"

namespace TangentLine {

namespace {

constexpr double RadToDeg = 180.0 / M_PI;

void SetStep(TFCadSub& Host, std::uint8_t Step, int Cursor) {
  HidePreview(Host);
  Host.Step = Step;
  ShowPreview(Host);
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(Cursor);
}

void SwitchFixedAngleOn(TFCadSub& Host) {
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(true);
  Host.Main.InputConstraints.FixedAngleOn = true;
}

// The curve picked at step 0, kept as pick 1.
bool KeepCurve(TFCadSub& Host, const TCommandSnap& Snap) {
  Host.Work.HitList = Snap.HitList;
  return Snap.HitList[0] >= 1 && KeepFirstPick(Host, Snap);
}

// The start of the line: the foot of the start point on the tangent, and the tangent's
// direction held for the end point.
void TakeTangentStart(TFCadSub& Host, const TTangentLine& T) {
  HidePreview(Host);
  Host.Work.BasePoint = T.Line.P1;
  Host.FirstPoint = T.Line.P1;
  SwitchFixedAngleOn(Host);
  Host.Step = LineStep::TangentEnd;
  ShowPreview(Host);
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(NextPointCursor);
}

}  // namespace

void AtCircumferenceClick(TFCadSub& Host, const TCommandSnap& Snap) {
  TInputConstraints& c = Host.Main.InputConstraints;
  if (Host.Step == LineStep::FirstPick) {
    SetControlValue(Host.PanelControl(2, "GE_CB_KkdFix"), 0);
    c.FixedAngle = 0.0;
    c.FixedAngleOn = false;
    if (!KeepCurve(Host, Snap)) return;
    Host.Work.PickPoint = {Snap.X, Snap.Y};
    Host.FirstPoint = Host.Work.PickPoint;
    return;
  }
  if (Host.Step == LineStep::SecondPick) {
    c.FixedAngleOn = true;
    Host.Work.AuxPoint = {Snap.X, Snap.Y};
    SetStep(Host, LineStep::TangentStart, FirstPointCursor);
    return;
  }
  Host.Work.BasePoint = {Snap.X, Snap.Y};
  TTangentCurve curve;
  TTangentLine t;
  if (PickedCurve(Host, 1, curve)) t = TangentThroughCircumference(curve, Host.Work.AuxPoint, Host.Work.BasePoint);
  if (!t.Found) {
    Beep();
    return;
  }
  const double degrees = t.Angle * RadToDeg;
  // The edit shows the angle rounded; the end point follows the exact one.
  SetControlValue(Host.PanelControl(2, "GE_CB_KkdFix"), degrees);
  c.FixedAngle = degrees;
  TakeTangentStart(Host, t);
}

void AtAngleClick(TFCadSub& Host, const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Step == LineStep::FirstPick) {
    if (!KeepCurve(Host, Snap)) return;
    Host.Work.AuxPoint = {d.Input.CurX, d.Input.CurY};
    Host.FirstPoint = Host.Work.AuxPoint;
    SetStep(Host, LineStep::TangentStart, FirstPointCursor);
    return;
  }
  Host.Work.BasePoint = {Snap.X, Snap.Y};
  TTangentCurve curve;
  TTangentLine t;
  const double direction = Host.Main.InputConstraints.FixedAngle / RadToDeg;
  if (PickedCurve(Host, 1, curve))
    t = TangentAtAngleNearPick(curve, direction, Host.Work.AuxPoint, Host.Work.BasePoint);
  if (!t.Found) {
    Beep();
    return;
  }
  TakeTangentStart(Host, t);
}

void FixedDirectionEnd(TFCadSub& Host, const TCommandSnap& Snap) {
  const TPoint2D end{Snap.X, Snap.Y};
  if (IsEqualTol(std::hypot(end.X - Host.Work.BasePoint.X, end.Y - Host.Work.BasePoint.Y), 0.0, CoordTolerance)) {
    Beep();
    return;
  }
  CommitLine(Host, Host.Work.BasePoint, end, false);
}

}  // namespace TangentLine
