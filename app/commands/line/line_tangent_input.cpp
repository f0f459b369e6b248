// The tangent constructions of the line command (sub-modes 34 to 37): their share of
// the input handler, which gets every event of those sub-modes with its snap, and of
// the command's start and finish. The clicks of each construction are in tangent_*.cpp.
#include "app/commands/cad_sub.h"
#include "app/commands/line/tangent_steps.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_switch.h"
#include "platform/virtual_keys.h"

using namespace TangentLine;

namespace {

constexpr std::int32_t EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F4Key = OpeEvent::Key + 115;

// The steps that place a point on the fixed direction rather than pick a curve.
bool PlacesPoint(std::uint8_t Sub, std::uint8_t Step) { return Sub >= AtCircumference && Step >= 2; }

void FollowCursor(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  const TXorShape mark = Host.CursorCircleAt(Snap.X, Snap.Y);
  if (PlacesPoint(sub, Host.Step) && Host.Step == 3) {
    TXorShape rubber;
    SetXorShape(kXorShapeSegment, rubber, Host.Work.BasePoint.X, Host.Work.BasePoint.Y, 0, Snap.X, Snap.Y, 0, 0, 0);
    Host.PreviewMarkAndRubberLine(mark, Snap, rubber);
  } else if (PlacesPoint(sub, Host.Step)) {
    Host.PreviewCursorMark(mark, Snap);
  } else {
    Host.PreviewFollowHit(mark, Snap, 0, TFCadSub::THitTest::WholeList);
  }
  Host.ShowPrompt();
}

// Step 3 given up: the rubber line goes with it (step 2 draws none) and the start
// point is asked for again.
void BackToStartPoint(TFCadSub& Host) {
  HidePreview(Host);
  Host.PreviewShape = TXorShape();
  Host.Step = 2;
  ShowPreview(Host);
  Host.ShowPrompt();
  Host.SetDrawCursor(FirstPointCursor);
}

void StepBack(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  if (Host.Step == 3) {
    BackToStartPoint(Host);
    // Sub-mode 37 keeps the direction the user set; 36 computes its own again.
    if (sub == AtCircumference)
      if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(false);
    return;
  }
  if (Host.Step == 2 && sub == AtCircumference) {
    HidePreview(Host);
    Host.Step = 1;
    ShowPreview(Host);
    Host.ShowPrompt();
    Host.SetDrawCursor(SecondPickCursor);
    return;
  }
  if (Host.Step == 0) return;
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
  Host.LineFunctionKey(VirtualKey);
}

void Click(TFCadSub& Host, const TCommandSnap& Snap) {
  const std::uint8_t sub = Host.Main.OpeSubMode;
  if (PlacesPoint(sub, Host.Step) && Host.Step == 3) {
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

void TFCadSub::QoiLineTangentInput(const TCommandSnap& Snap) {
  const std::int32_t event = CurrentDrawing->Input.Event;
  switch (event) {
    case 0:
    case OpeEvent::Shift: FollowCursor(*this, Snap); return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: Click(*this, Snap); return;
    case OpeEvent::Right:
    case EscKey: StepBack(*this, Snap); return;
    default:
      if (event >= F2Key && event <= F4Key) FunctionKey(*this, event - OpeEvent::Key);
      return;
  }
}

void TFCadSub::QoiLineTangentReset() {
  Work.HitList2.fill(0);
  Work.CursorPoint = Work.PickPoint = Work.AuxPoint = TPoint2D{};
}
