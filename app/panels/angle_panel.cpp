/*
 * Builds the row of angle controls and keeps the main window's input constraints in step with
 * them. A fixed angle and an angle step each have a switch, an edit and a history button; while
 * the fixed angle is on, the step's controls are disabled. Handlers that change the fixed angle
 * take the preview away before the change and show it again after it. The two reference buttons
 * work on the host's command step instead, remembering the step to return to. Keys pressed in the
 * edits can toggle these switches or the length switches of other panels.
 */
#include "app/panels/angle_panel.h"

#include <QLineEdit>

#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/ope_input.h"
#include "app/panels/distance_panel.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "platform/cursors.h"
#include "platform/virtual_keys.h"

namespace {
// Looks at the widget's own hidden flag, not at its parents, so a control inside a hidden form
// still counts as shown. Null counts as not shown.
bool Shown(const QWidget* W) { return W && !W->isHidden(); }
}  // namespace

TFCadSubS02::TFCadSubS02(TPanelHost& Owner) : TFCadSubPanel(Owner, 2, "角度") {
  WallpaperPanels = {"GE_Pnl_Angle"};
  QWidget* box = MakePanelBox(this, "GE_Pnl_Angle", 322);
  // The running left edge, handed from one maker to the next: the order of the calls is the order
  // along the row.
  int x = 2;
  MakePanelLabel(box, "GE_LB_KkdFix01", "角度", x, 28);
  KkdFix = MakeSwitch(box, "GE_SW_KkdFix", 114, "スイッチオフ：角度をマウスでフリー指示\r\nスイッチオン：角度を数値入力", x);
  TRxCalcEdit* fixed = MakeNumEdit(box, "GE_CB_KkdFix", x, 50, 1);
  MakePanelLabel(box, "GE_LB_KkdFix", "度", x, 14);
  TShineSpeedButton* fixedHistory = MakeHistoryButton(box, "SB_PMH_Kkd1", x, 1);
  MakePanelLabel(box, "GE_LB_SnapAng01", "ｽﾃｯﾌﾟ", x, 30);
  SnapAng = MakeSwitch(box, "GE_SW_SnapAng", 115, "スイッチオフ：角度をマウスでフリー指示\r\nスイッチオン：角度を指定単位に固定", x);
  TRxCalcEdit* step = MakeNumEdit(box, "GE_CB_SnapAng", x, 40, 2);
  MakePanelLabel(box, "GE_LB_SnapAng", "度", x, 14);
  TShineSpeedButton* stepHistory = MakeHistoryButton(box, "SB_PMH_Stp1", x, 2);
  TShineSpeedButton* ninety = MakeToolButton(box, "GE_SB_SnapAng", "90", x, 22);
  SetHint(ninety, "＋\r\n [９０度単位で角度単位を固定]");
  TShineSpeedButton* along = MakeToolButton(box, "SI_KKD_H", "＝", x, 19, 0, 1);
  TShineSpeedButton* across = MakeToolButton(box, "SI_KKD_V", "⊥", x, 19, 0, 1);
  SetHint(along, "指定線分と水平な角度を抽出");
  SetHint(across, "指定線分に垂直な角度を抽出");
  for (TRxCalcEdit* angle : {fixed, step}) {
    // The edit's own display of an angle: two decimals at most.
    angle->SetDisplayFormat(",0.##");
    angle->SetDecimalPlaces(2);
  }
  // Set before the change handlers are connected, so these first values do not reach the input
  // constraints from here.
  fixed->SetValue(0);
  step->SetValue(15);
  // The entries start disabled; their switches' handlers enable them.
  for (QWidget* w : std::initializer_list<QWidget*>{fixed, fixedHistory, step, stepHistory}) w->setEnabled(false);
  SetEditEnabledLook(fixed, false);
  SetEditEnabledLook(step, false);

  KkdFix->OnOn = [this](TRxSwitch&) { GE_SW_KkdFixOn(); };
  KkdFix->OnOff = [this](TRxSwitch&) { GE_SW_KkdFixOff(); };
  SnapAng->OnOn = [this](TRxSwitch&) { GE_SW_SnapAngOn(); };
  SnapAng->OnOff = [this](TRxSwitch&) { GE_SW_SnapAngOff(); };
  QObject::connect(fixed, &QLineEdit::textChanged, this, [this] { GE_CB_KkdFixChange(); });
  QObject::connect(step, &QLineEdit::textChanged, this, [this] { GE_CB_SnapAngChange(); });
  RelayPanelKeys(fixed, [this](int Key) { return GE_CB_KkdFixKeyDown(Key); });
  RelayPanelKeys(step, [this](int Key) { return GE_CB_SnapAngKeyDown(Key); });
  // One handler serves both buttons and tells them apart by the button it is given.
  for (TShineSpeedButton* h : {fixedHistory, stepHistory})
    h->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  ninety->OnClick = [this](TShineSpeedButton&) { GE_SB_SnapAngClick(); };
  along->OnClick = [this](TShineSpeedButton& B) { SI_KKD_HClick(B); };
  across->OnClick = [this](TShineSpeedButton& B) { SI_KKD_HClick(B); };
  Host.Main.WatchEditShortCuts(fixed);
  Host.Main.WatchEditShortCuts(step);
}

void TFCadSubS02::GE_SW_KkdFixOn() {
  const bool drawing = !IsNoDrawing();
  // The old preview has to be taken away while the constraint it was drawn with still holds;
  // changing the flag first could leave its traces on the drawing.
  if (drawing) ShowPreview(CachedDrawing, false);
  Host.Main.InputConstraints.FixedAngleOn = true;
  if (drawing) ShowPreview(CachedDrawing, true);
  SetEntryEnabled(*this, {"GE_CB_KkdFix", "GE_LB_KkdFix", "SB_PMH_Kkd1"}, true);
  // The step's controls, its switch included, give way to the fixed angle. AngleStepOn itself is
  // not changed here.
  SetEntryEnabled(*this, {"GE_SW_SnapAng", "GE_CB_SnapAng", "SB_PMH_Stp1", "GE_LB_SnapAng", "GE_LB_SnapAng01",
                          "GE_SB_SnapAng"},
                  false);
  if (QWidget* edit = Find("GE_CB_KkdFix")) edit->setFocus();
}

void TFCadSubS02::GE_SW_KkdFixOff() {
  const bool drawing = !IsNoDrawing();
  if (drawing) ShowPreview(CachedDrawing, false);
  Host.Main.InputConstraints.FixedAngleOn = false;
  if (drawing) ShowPreview(CachedDrawing, true);
  SetEntryEnabled(*this, {"GE_CB_KkdFix", "GE_LB_KkdFix", "SB_PMH_Kkd1"}, false);
  SetEntryEnabled(*this, {"GE_SW_SnapAng", "GE_LB_SnapAng", "GE_LB_SnapAng01", "GE_SB_SnapAng"}, true);
  // The step's edit and history come back only if its switch is on; the switch and the labels
  // above come back in either case.
  SetEntryEnabled(*this, {"GE_CB_SnapAng", "SB_PMH_Stp1"}, SnapAng->StateOn());
}

void TFCadSubS02::GE_SW_SnapAngOn() {
  TInputConstraints& c = Host.Main.InputConstraints;
  // Read from the edit at this moment because the starting value of 15 never passed through the
  // change handler.
  c.AngleStep = ControlValue(Find("GE_CB_SnapAng"));
  c.AngleStepOn = true;
  SetEntryEnabled(*this, {"GE_CB_SnapAng", "GE_LB_SnapAng", "GE_SB_SnapAng", "SB_PMH_Stp1"}, true);
  if (QWidget* edit = Find("GE_CB_SnapAng")) edit->setFocus();
}

void TFCadSubS02::GE_SW_SnapAngOff() {
  // Only the flag is cleared; the step's value stays for the next time.
  Host.Main.InputConstraints.AngleStepOn = false;
  SetEntryEnabled(*this, {"GE_CB_SnapAng", "GE_LB_SnapAng", "GE_SB_SnapAng", "SB_PMH_Stp1"}, false);
}

void TFCadSubS02::GE_CB_KkdFixChange() {
  // Written whether the switch is on or off: switching on later uses it at once.
  const bool drawing = !IsNoDrawing();
  if (drawing) ShowPreview(CachedDrawing, false);
  Host.Main.InputConstraints.FixedAngle = TypedValue(Find("GE_CB_KkdFix"));
  if (drawing) ShowPreview(CachedDrawing, true);
}

void TFCadSubS02::GE_CB_SnapAngChange() { Host.Main.InputConstraints.AngleStep = TypedValue(Find("GE_CB_SnapAng")); }

void TFCadSubS02::GE_SB_SnapAngClick() {
  // Written directly as well as through the edit: if the edit already reads 90 its text does not
  // change and no change handler runs.
  Host.Main.InputConstraints.AngleStep = 90;
  SetControlValue(Find("GE_CB_SnapAng"), 90);
}

void TFCadSubS02::SI_KKD_HClick(TShineSpeedButton& Button) {
  if (IsNoDrawing()) return;
  TFCadMDI& d = *CachedDrawing;
  if (Button.Down()) {
    ShowPreview(&d, false);
    // Going from one reference button straight to the other finds the command already at the
    // reference step, which must not become the step to return to. From step 2, the first press
    // stores 2, the second leaves it, and the release goes back to 2.
    if (Host.Step != cStepAngleRef) Host.ResumeStep = Host.Step;
    Host.Step = cStepAngleRef;
    SetWidgetCursor(d.DrawArea, 1);
    Host.ShowPrompt();
  } else {
    Host.Step = Host.ResumeStep;
    // Cursor 14 belongs to a command under way, 13 to one still at its first step.
    SetWidgetCursor(d.DrawArea, Host.Step != 0 ? 14 : 13);
  }
}

// Returns true when the key has been used up and false when it is left to others. Enter takes the
// focus back to the drawing.
bool TFCadSubS02::GE_CB_KkdFixKeyDown(int VirtualKey) {
  if (VirtualKey == VK_RETURN) {
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  }
  if (VirtualKey == VK_F3 || VirtualKey == VK_F4) return ForwardAngleKeys(Host, VirtualKey);
  if (VirtualKey != VK_F2) return false;
  ToggleLengthSwitches();
  return true;
}

bool TFCadSubS02::GE_CB_SnapAngKeyDown(int VirtualKey) {
  switch (VirtualKey) {
    case VK_RETURN: FocusDrawingArea(Host.CurrentDrawing); return true;
    case VK_F4:
      // While the fixed angle is on F4 toggles nothing, yet the key still counts as used.
      if (!KkdFix->StateOn()) ToggleSwitch(SnapAng);
      return true;
    case VK_F3:
      if (!Shown(KkdFix)) return false;
      ToggleSwitch(KkdFix);
      // F3 can turn the fixed angle on while the step is on; the step is then switched off so that
      // only one of the two rules.
      if (KkdFix->StateOn() && SnapAng->StateOn()) SnapAng->SetStateOn(false);
      return true;
    case VK_F2:
      // Unlike in the fixed angle's edit, F2 is passed on here when the position switch is not
      // shown.
      if (!Shown(Host.PanelControl(0, "SI_Select2_SW_Pos"))) return false;
      ToggleLengthSwitches();
      return true;
    default: return false;
  }
}

void TFCadSubS02::ToggleLengthSwitches() {
  // Pairs of panel number and switch name. Every switch that is shown is toggled, not just the
  // first one found.
  const std::pair<int, const char*> switches[] = {{11, "SI_Arc_SW_R"}, {1, "SI_Line_SW_Dist"}, {7, "SI_Rect_SW_Size"}};
  for (const auto& s : switches)
    if (QWidget* w = Host.PanelControl(s.first, s.second); Shown(w)) ToggleSwitch(w);
  // The test is on the group of position controls, while the toggled switch is another control of
  // the same panel.
  if (Shown(Host.PanelControl(0, "GE_Pnl_PosXY"))) ToggleSwitch(Host.PanelControl(0, "SI_Select2_SW_Pos"));
}

// The switch itself is not changed. If it is on, its handler also moves the focus to the angle
// edit.
void TFCadSubS02::ApplyKkdFix() {
  if (KkdFix->StateOn()) GE_SW_KkdFixOn();
  else GE_SW_KkdFixOff();
}

void TFCadSubS02::ApplySnapAng() {
  if (SnapAng->StateOn()) GE_SW_SnapAngOn();
  else GE_SW_SnapAngOff();
}
