/*
 * Converts points between the sheet and the write area, and sets panel controls together with the
 * input constraints behind them. Both directions use the write area's origin and ratio, so a typed
 * point and a shown point agree. Controls are looked up by form number and name on each call, and
 * the switches and buttons are tested for null before use.
 */
#include "app/commands/work/line_panel_services.h"

#include <initializer_list>

#include "app/commands/cad_sub.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "model/entities/entity_extents.h"

namespace {
// Null when the control is absent or of another class, so callers test the result.
TRxSwitch* SwitchOf(const TFCadSub& Host, int Form, const char* Name) {
  return dynamic_cast<TRxSwitch*>(Host.PanelControl(Form, Name));
}

void EnableControls(const TFCadSub& Host, int Form, std::initializer_list<const char*> Names, bool On) {
  for (const char* n : Names)
    if (QWidget* w = Host.PanelControl(Form, n)) {
      w->setEnabled(On);
      SetEditEnabledLook(w, On);
    }
}
}  // namespace

// Needs a current drawing, since the origin is read from it untested.
void ShowOnPointRow(TFCadSub& Host, const char* EditX, const char* EditY, const TPoint2D* P) {
  double ox = 0, oy = 0;
  const TFCadMDI& d = *Host.CurrentDrawing;
  AreaOrigin(d.WriteArea, ox, oy, d.Areas);
  const double ratio = Host.WriteAreaRatio();
  SetControlValue(Host.PanelControl(4, EditX), P ? (P->X - ox) / ratio : 0.0);
  SetControlValue(Host.PanelControl(4, EditY), P ? (P->Y - oy) / ratio : 0.0);
}

TPoint2D WriteAreaToSheet(const TFCadSub& Host, double X, double Y) {
  double ox = 0, oy = 0;
  if (Host.CurrentDrawing) AreaOrigin(Host.CurrentDrawing->WriteArea, ox, oy, Host.CurrentDrawing->Areas);
  const double ratio = Host.WriteAreaRatio();
  // Scale first, then shift: with ratio 0.5 and origin 100, a typed 40 lands at 40 * 0.5 + 100 =
  // 120.
  return {X * ratio + ox, Y * ratio + oy};
}

TPoint2D SheetToWriteArea(const TFCadSub& Host, const TPoint2D& P) {
  double ox = 0, oy = 0;
  if (Host.CurrentDrawing) AreaOrigin(Host.CurrentDrawing->WriteArea, ox, oy, Host.CurrentDrawing->Areas);
  const double ratio = Host.WriteAreaRatio();
  // The reverse order undoes WriteAreaToSheet: (120 - 100) / 0.5 = 40. The ratio must not be 0.
  return {(P.X - ox) / ratio, (P.Y - oy) / ratio};
}

void EnableLineOk(TFCadSub& Host, bool On) {
  if (QWidget* ok = Host.PanelControl(17, "SC_Line_SB_Ok")) ok->setEnabled(On);
}

void ReleaseAngleReferenceButtons(TFCadSub& Host) {
  for (const char* name : {"SI_KKD_H", "SI_KKD_V"})
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(2, name))) b->SetDown(false);
}

void ResetAnglePanel(TFCadSub& Host) {
  SetControlValue(Host.PanelControl(2, "GE_CB_KkdFix"), 0);
  TInputConstraints& c = Host.Main.InputConstraints;
  c.FixedAngle = 0.0;
  c.FixedAngleOn = false;
  // The flag is already cleared above, so it is off even without this switch.
  if (TRxSwitch* sw = SwitchOf(Host, 2, "GE_SW_KkdFix")) sw->SetStateOn(false);
  EnableControls(Host, 2, {"GE_CB_KkdFix", "GE_LB_KkdFix"}, false);
}

void ResetDistancePanel(TFCadSub& Host) {
  TMainLink& m = Host.Main;
  SetControlValue(Host.PanelControl(1, "SI_Line_EB_Dist"), m.DefaultDistance);
  m.InputConstraints.FixedDistance = m.DefaultDistance;
  // The on state is held in two flags, which must go off together.
  m.FixedValueOn = false;
  m.InputConstraints.FixedDistanceOn = false;
  EnableControls(Host, 1, {"SB_PMH_Dist", "SI_Line_EB_Dist", "GE_LB_DistFix"}, false);
  if (TRxSwitch* sw = SwitchOf(Host, 1, "SI_Line_SW_Dist")) sw->SetStateOn(false);
}
