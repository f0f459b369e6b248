/*
 * Builds the distance form and passes its switch and value on to the main window. Turning the
 * switch sets or clears two flags together, one for the main window and one for the snap search,
 * and opens or closes the entry controls. The typed distance is written through on every change,
 * apart from the switch state. Keys of the edit are split up: Enter goes to the host, F2 turns the
 * switch, and F3 and F4 go to the angle form.
 */
#include "app/panels/distance_panel.h"

#include <QLineEdit>

#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "platform/virtual_keys.h"

TFCadSubS01::TFCadSubS01(TPanelHost& Owner) : TFCadSubPanel(Owner, 1, "距離") {
  WallpaperPanels = {"GE_Pnl_Dist"};
  QWidget* box = MakePanelBox(this, "GE_Pnl_Dist", 184);
  int x = 2;
  MakePanelLabel(box, "GE_LB_DistFix01", "距離", x, 28);
  Switch = MakeSwitch(box, "SI_Line_SW_Dist", 113,
                      "スイッチオフ：移動距離をマウスでフリー指示\r\nスイッチオン：移動距離を数値入力", x);
  TRxCalcEdit* edit = MakeNumEdit(box, "SI_Line_EB_Dist", x, 70);
  TShineSpeedButton* history = MakeHistoryButton(box, "SB_PMH_Dist", x, 5);
  MakePanelLabel(box, "GE_LB_DistFix", "mm", x, 24);
  // Puts the entry controls in the state that belongs to a switch that is off, as the Off handler
  // has not run at this point. The switch and its leading label stay enabled.
  for (QWidget* w : box->findChildren<QWidget*>())
    if (w != Switch && w->objectName() != QStringLiteral("GE_LB_DistFix01")) w->setEnabled(false);
  SetEditEnabledLook(edit, false);

  Switch->OnOn = [this](TRxSwitch&) { SI_Line_SW_DistOn(); };
  Switch->OnOff = [this](TRxSwitch&) { SI_Line_SW_DistOff(); };
  QObject::connect(Switch, &QAbstractButton::clicked, this, [this] { Host.SI_Line_SW_DistClick(); });
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { SI_Line_EB_DistChange(); });
  RelayPanelKeys(edit, [this](int Key) { return SI_Line_EB_DistKeyDown(Key); });
  history->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  Host.Main.WatchEditShortCuts(edit);
}

void TFCadSubS01::SI_Line_SW_DistOn() {
  Host.Main.FixedValueOn = true;
  // The snap search holds the point at the distance through its own copy of the switch.
  Host.Main.InputConstraints.FixedDistanceOn = true;
  SetEntryEnabled(*this, {"SB_PMH_Dist", "SI_Line_EB_Dist", "GE_LB_DistFix"}, true);
  // Has to follow the enabling, because Qt gives no focus to a disabled widget.
  if (QWidget* edit = Find("SI_Line_EB_Dist")) edit->setFocus();
  if (!IsNoDrawing()) ShowPreview(CachedDrawing, false);
}

void TFCadSubS01::SI_Line_SW_DistOff() {
  SetEntryEnabled(*this, {"SB_PMH_Dist", "SI_Line_EB_Dist", "GE_LB_DistFix"}, false);
  Host.Main.FixedValueOn = false;
  Host.Main.InputConstraints.FixedDistanceOn = false;
}

// The one value is kept in three places, which must stay equal; the snap search reads its own
// copy.
void TFCadSubS01::SI_Line_EB_DistChange() {
  const double value = TypedValue(Find("SI_Line_EB_Dist"));
  TMainLink& m = Host.Main;
  m.InputConstraints.FixedDistance = value;
  m.DefaultDistance = value;
  m.SavedDistance = value;
}

// The return value tells the key relay whether the key was used up; for Enter the host decides.
bool TFCadSubS01::SI_Line_EB_DistKeyDown(int VirtualKey) {
  if (VirtualKey == VK_RETURN) return Host.SI_Line_EB_DistKeyPress(13);
  if (VirtualKey == VK_F2) {
    ToggleSwitch(Switch);
    return true;
  }
  return ForwardAngleKeys(Host, VirtualKey);
}

void ToggleSwitch(QWidget* Control) {
  if (auto* sw = dynamic_cast<TRxSwitch*>(Control)) sw->SetStateOn(!sw->StateOn());
}

// The cast gives null for a missing or different control, and ToggleSwitch ignores null. With the
// angle form present both keys therefore count as used, even when no switch turns.
bool ForwardAngleKeys(TPanelHost& Host, int VirtualKey) {
  if ((VirtualKey != VK_F3 && VirtualKey != VK_F4) || !Host.SubPanel(2)) return false;
  auto* fixed = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"));
  if (VirtualKey == VK_F3) ToggleSwitch(fixed);
  else if (!(fixed && fixed->StateOn())) ToggleSwitch(Host.PanelControl(2, "GE_SW_SnapAng"));
  return true;
}
