// The tangent constructions of the line command (sub-modes 34 to 37): their share of
// the input handler, which gets every event of those sub-modes with its snap, and of
// the command's start and finish. The clicks of each construction are in tangent_*.cpp.
#include "app/commands/line/line_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/host_line_steps.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_switch.h"
#include "platform/virtual_keys.h"

using namespace TangentLine;

namespace {

constexpr std::int32_t EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F4Key = OpeEvent::Key + 115;

// The steps that place a point on the fixed direction rather than pick a curve.
bool PlacesPoint(std::uint8_t Sub, std::uint8_t Step) {
  return Sub >= AtCircumference && Step >= LineStep::TangentStart;
}

void FollowCursor(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  const TXorShape mark = Host.Preview().CursorCircleAt(Snap.X, Snap.Y);
  if (PlacesPoint(sub, Host.Step) && Host.Step == LineStep::TangentEnd) {
    TXorShape rubber;
    SetXorShape(kXorShapeSegment, rubber, Host.Work.BasePoint.X, Host.Work.BasePoint.Y, 0, Snap.X, Snap.Y, 0, 0, 0);
    Host.Preview().PreviewMarkAndRubberLine(mark, Snap, rubber);
  } else if (PlacesPoint(sub, Host.Step)) {
    Host.Preview().PreviewCursorMark(mark, Snap);
  } else {
    Host.Preview().PreviewFollowHit(mark, Snap, 0, TPreviewHost::THitTest::WholeList);
  }
  Host.ShowPrompt();
}

// The end point given up: the rubber line goes with it (the start point's step draws
// none) and the start point is asked for again.
void BackToStartPoint(TFCadSub& Host) {
  HidePreview(Host);
  Host.PreviewShape = TXorShape();
  Host.Step = LineStep::TangentStart;
  ShowPreview(Host);
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(FirstPointCursor);
}

void StepBack(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  if (Host.Step == LineStep::TangentEnd) {
    BackToStartPoint(Host);
    // Sub-mode 37 keeps the direction the user set; 36 computes its own again.
    if (sub == AtCircumference)
      if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(false);
    return;
  }
  if (Host.Step == LineStep::TangentStart && sub == AtCircumference) {
    HidePreview(Host);
    Host.Step = LineStep::SecondPick;
    ShowPreview(Host);
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(SecondPickCursor);
    return;
  }
  if (Host.Step == LineStep::FirstPick) return;
  DropFirstPick(Host, Snap, sub == FromPoint ? FirstPointCursor : PickCursor);
  if (sub == FromPoint) {
    Host.Zz1EnableChange(true);
    Host.Zz2EnableChange(false);
  }
}

void FunctionKey(TFCadSub& Host, int VirtualKey) {
  if (VirtualKey == VK_F4 && Host.Main.OpeSubMode == AtAngle) {
    const QWidget* step = Host.PanelControl(2, "GE_SW_SnapAng");
    if (!step || !step->isVisible()) return;
  }
  LineFunctionKey(Host, VirtualKey);
}

void Click(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  if (PlacesPoint(sub, Host.Step) && Host.Step == LineStep::TangentEnd) {
    FixedDirectionEnd(Host, Snap);
    return;
  }
  switch (sub) {
    case TwoCircles: TwoCirclesClick(Host, Snap); break;
    case FromPoint: FromPointClick(Host, Snap); break;
    case AtCircumference: AtCircumferenceClick(Host, Snap); break;
    default: AtAngleClick(Host, Snap); break;
  }
}

}  // namespace

void TLineCommand::QoiLineTangentInput(const TCommandSnap& Snap) {
  const std::int32_t event = Host.CurrentDrawing->Input.Event;
  switch (event) {
    case 0:
    case OpeEvent::Shift: FollowCursor(Host, Snap); return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: Click(Host, Snap); return;
    case OpeEvent::Right:
    case EscKey: StepBack(Host, Snap); return;
    default:
      if (event >= F2Key && event <= F4Key) FunctionKey(Host, event - OpeEvent::Key);
      return;
  }
}

void TLineCommand::QoiLineTangentReset() {
  TCommandWork& work = Host.Work;
  work.HitList2.fill(0);
  work.CursorPoint = work.PickPoint = work.AuxPoint = TPoint2D{};
}
