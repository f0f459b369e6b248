// The steps that the commands drawing from a start point to an end point (line, double
// line, centre line, leader text) take alike: the end point at the fixed length, the
// angle taken from a reference line, a single line added with the end symbols, and the
// function keys of the distance and angle panels.
#include "app/commands/work/host_line_steps.h"

#include <QComboBox>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/line_panel_services.h"
#include "app/panels/distance_panel.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "platform/virtual_keys.h"

namespace {
constexpr int FirstPointCursor = 13, NextPointCursor = 14;
constexpr double RadToDeg = 180.0 / M_PI;

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}
}  // namespace

TPoint2D FixedLengthEnd(const TFCadSub& Host, const TPoint2D& Towards) {
  const TPoint2D& base = Host.Work.BasePoint;
  const double angle = GetLineAngle(base.X, base.Y, Towards.X, Towards.Y);
  const double length = Host.Main.InputConstraints.FixedDistance * Host.WriteAreaRatio();
  TPoint2D p;
  PolarPoint(base.X, base.Y, angle, length, p.X, p.Y);
  return p;
}

void AddSingleLine(TFCadSub& Host) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const auto index = [&Host](const char* Name) {
    const auto* combo = qobject_cast<const QComboBox*>(Host.PanelControl(3, Name));
    return std::uint8_t(combo && combo->currentIndex() > 0 ? combo->currentIndex() : 0);
  };
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const TCommandWork& w = Host.Work;
  AddLineRec(true, id, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, w.BasePoint.X, w.BasePoint.Y, w.EndPoint.X,
             w.EndPoint.Y, index("CB_End1"), index("CB_End2"), Host.Panels().GetStartMarkSize(),
             Host.Panels().GetEndMarkSize(), Host.InputAttrBlock(), d.Elements, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  Host.DrawNewRecords(d.Elements.Count(), d.Elements.Count(), d.Elements, true);
  EnableLineOk(Host, Host.Main.ContinuousOn);
}

void PickAngleReference(TFCadSub& Host, const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Work.HitList = Snap.HitList;
  if (Snap.HitList[0] < 1) return;
  TAry_Longint counts(Snap.Hits.RecCounts.begin(), Snap.Hits.RecCounts.end());
  const TKeptPick kept = KeepPickRows(Host.Work, 1, Snap.HitRowCount(), Snap.Hits.RecSets, counts);
  if (!kept.Kept) return;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  d.PickedSegments[0] = kept.Segment;
  double angle = GetLineAngle(kept.Segment.P1.X, kept.Segment.P1.Y, kept.Segment.P2.X, kept.Segment.P2.Y) * RadToDeg;
  const auto* across = dynamic_cast<const TShineSpeedButton*>(Host.PanelControl(2, "SI_KKD_V"));
  if (across && across->Down()) angle += 90;
  Host.Main.InputConstraints.FixedAngle = angle;
  SetControlValue(Host.PanelControl(2, "GE_CB_KkdFix"), angle);
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(true);
  Host.Step = Host.ResumeStep;
  Host.Preview().SetDrawCursor(Host.Step != cStepFirstPoint ? NextPointCursor : FirstPointCursor);
  ReleaseAngleReferenceButtons(Host);
  // The next move replaces these shapes whatever it snaps; they change hidden.
  d.SetXorPreview(1, XorMode::Hide);
  Host.CursorShape = Segment(EmptyAnchor, EmptyAnchor, EmptyAnchor, EmptyAnchor);
  Host.PreviewShape = Host.CursorShape;
}

void LineFunctionKey(TFCadSub& Host, int VirtualKey) {
  switch (VirtualKey) {
    case VK_F2: ToggleSwitch(Host.PanelControl(1, "SI_Line_SW_Dist")); break;
    case VK_F3: ToggleSwitch(Host.PanelControl(2, "GE_SW_KkdFix")); break;
    case VK_F4:
      // The fixed angle rules the direction: the angle step stays as it is.
      if (Host.Main.InputConstraints.FixedAngleOn) break;
      if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_SnapAng"))) {
        if (sw->isEnabled()) ToggleSwitch(sw);
        else sw->SetStateOn(false);
      }
      break;
    default: break;
  }
}
