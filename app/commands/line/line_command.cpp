// The line command's start and finish: the option panels it lends to the main window
// (distance, angle, end symbols, numeric points, line input, measuring), the sub-mode
// it runs in, and what it settles or drops when it ends.
#include <QLayout>
#include <QTableWidget>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/line/tangent_steps.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/panels/angle_panel.h"
#include "app/panels/distance_panel.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/virtual_keys.h"

namespace {

constexpr int LineSlot = OpeSlot::Line;
constexpr std::uint8_t FreeLine = 32, SquareLine = 33, LastTangent = TangentLine::AtAngle;
using TangentLine::FirstPointCursor;
using TangentLine::PickCursor;
using TNames = std::vector<std::string>;
const TNames Zz = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
const TNames AngleStepControls = {"GE_CB_SnapAng", "SB_PMH_Stp1", "GE_LB_SnapAng", "GE_SB_SnapAng"};

TRxSwitch* SwitchOf(const TFCadSub& Host, int Form, const char* Name) {
  return dynamic_cast<TRxSwitch*>(Host.PanelControl(Form, Name));
}

void EnableControls(const TFCadSub& Host, int Form, const TNames& Names, bool On) {
  for (const std::string& n : Names)
    if (QWidget* w = Host.PanelControl(Form, n)) {
      w->setEnabled(On);
      SetEditEnabledLook(w, On);
    }
}

void EnableLineButtons(TMainLink& Main) {
  for (int k = 1; k <= 6; ++k)
    if (TShineSpeedButton* b = Main.FindModeButton("SB_Line_" + std::to_string(k))) b->setEnabled(true);
}

// The angle step switched on at Step degrees, or off, with its controls.
void SetAngleStep(TFCadSub& Host, bool On, double StepDegrees) {
  if (TRxSwitch* sw = SwitchOf(Host, 2, "GE_SW_SnapAng")) sw->SetStateOn(On);
  EnableControls(Host, 2, AngleStepControls, On);
  if (On) {
    SetControlValue(Host.PanelControl(2, "GE_CB_SnapAng"), StepDegrees);
    Host.Main.InputConstraints.AngleStep = StepDegrees;
  }
  if (auto* angle = dynamic_cast<TFCadSubS02*>(Host.SubPanel(2))) angle->ApplySnapAng();
}


// The sub-mode the start runs in: a variant asked for by a menu or a sub-mode button,
// else the remembered one when "サブコマンド保持" is on, else the free line.
std::uint8_t ChosenSubMode(TFCadSub& Host) {
  const std::uint8_t asked = Host.Main.OpeSubMode;
  if (asked >= SquareLine && asked <= LastTangent) return asked;
  EnableLineButtons(Host.Main);
  if (DrawingSettings.KeepSubCommand && asked != FreeLine && Host.LineSubMode >= FreeLine &&
      Host.LineSubMode <= LastTangent)
    return Host.LineSubMode;
  return FreeLine;
}

void LendLinePanels(TFCadSub& Host) {
  TMainLink& m = Host.Main;
  for (int form : {1, 2, 3, 4}) Host.EnsureSubPanel(form);
  Host.LendControls(1, {"GE_Pnl_Dist"}, m.pnl_SubInp);
  Host.LendControls(2, {"GE_Pnl_Angle"}, m.pnl_SubInp);
  Host.LendControls(3, {"Ge_Pnl_End"}, m.pnl_SubInp);
  Host.LendControls(4, Zz, m.Pnl_SubInp2);
  Host.AttachLinePanel();
  Host.AttachMeasurePanel();
}

void PressSubModeButtons(TFCadSub& Host, std::uint8_t Sub) {
  const int n = Sub - FreeLine + 1;
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(17, "SB_LM" + std::to_string(n)))) b->SetDown(true);
  // Disabling raises a tool button: the variant running shows down again after.
  if (TShineSpeedButton* b = Host.Main.FindModeButton("SB_Line_" + std::to_string(n))) {
    b->setEnabled(false);
    b->SetDown(true);
  }
}

// The command bar's controls one after the other, after the bar's own leading ones: the
// sub-mode buttons, the continuous-input box, its confirm button, then the measuring
// results.
void LayOutCommandBar(TFCadSub& Host) {
  const std::pair<int, const char*> order[] = {
      {17, "GE_Pnl_Line"}, {17, "SC_Line_BV_1"}, {17, "SC_Line_CHB_Cnt"}, {17, "SC_Line_SB_Ok"}, {18, "GE_Pnl_Measure2"}};
  int x = 0;
  if (QWidget* bar = Host.Main.Pnl_SubCmd; bar && bar->layout()) {
    bar->layout()->activate();
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden() && bar->layout()->indexOf(w) >= 0) x = std::max(x, w->geometry().right() + 1 + 2);
  }
  for (const auto& c : order)
    if (QWidget* w = Host.PanelControl(c.first, c.second); w && !w->isHidden()) {
      w->move(x, w->y());
      x += w->width() + 4;
    }
}

}  // namespace

void TFCadSub::QoiLineInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.OpeType = LineSlot;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  LendLinePanels(*this);
  ResetWorkLists();
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  d.HasSel = 0;
  d.PickedSegments.assign(3, TLine2D{});
  Main.ContinuousOn = false;
  if (auto* cnt = dynamic_cast<TSCheckBox*>(PanelControl(17, "SC_Line_CHB_Cnt"))) cnt->SetChecked(false);
  Zz1EnableChange(true);
  Zz2EnableChange(false);
  Main.ShiftLatch = false;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Step = 0;
  Main.OpeSubMode = ChosenSubMode(*this);
  LineSubMode = Main.OpeSubMode;
  ShowPrompt();
  HideCommandPanels();
  ResetAnglePanel(*this);
  ResetDistancePanel(*this);
  TQopeItem* item = Item(LineSlot);
  if (item) ShowCommandPanels(*item);
  if (TRxSwitch* sw = SwitchOf(*this, 2, "GE_SW_SnapAng")) Main.InputConstraints.AngleStepOn = sw->StateOn();
  if (Main.SubModePreset == 0) {
    if (item) ShowCommandPanels(*item);
    SetAngleStep(*this, false, 0);
    SetDrawCursor(FirstPointCursor);
  } else {
    EnableLineButtons(Main);
  }
  const std::uint8_t sub = Main.OpeSubMode;
  PressSubModeButtons(*this, sub);
  if (sub == SquareLine) {
    SetAngleStep(*this, true, 90.0);
  } else {
    SetAngleStep(*this, false, 0);
    SetDrawCursor(sub == FreeLine || sub == TangentLine::FromPoint ? FirstPointCursor : PickCursor);
  }
  LayOutCommandBar(*this);
  QoiLineTangentReset();
}

void TFCadSub::QoiLineFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  Main.FixedValueOn = false;
  TInputConstraints& c = Main.InputConstraints;
  c.FixedDistanceOn = c.FixedAngleOn = c.AngleStepOn = false;
  c.FixedAngle = 0.0;
  if (ContinuousPolyline()) {
    if (Main.InputPointCount > 0 &&
        CadMessageDlg("入力中の線分を確定しますか？", mtConfirmation, mbYesNo, 0, &d) == mrYes) {
      PMK_OC2_OkClick();
      d.SetXorPreview(1, XorMode::Hide);
    }
    Main.InputPointCount = 0;
    if (Main.SG_M) Main.SG_M->setRowCount(2);
    Main.InputPoints.Clear();
    if (d.DrawArea) d.DrawArea->Repaint();
  }
  QoiLineTangentReset();
  d.PickedSegments.clear();
  if (QWidget* dummy = PanelControl(0, "EB_FocusDumy")) dummy->setFocus();
  for (const auto& form : std::initializer_list<std::pair<int, TNames>>{
           {1, {"GE_Pnl_Dist"}}, {2, {"GE_Pnl_Angle"}}, {3, {"Ge_Pnl_End"}}, {4, Zz}}) {
    GiveBack(form.first, form.second);
    FreeSubPanel(form.first);
  }
  GiveBack(17, {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"});
  DetachMeasurePanel();
  ResetCommandState();
}

bool TFCadSub::ContinuousPolyline() const { return DrawingSettings.ContinuousLinesAsPolyline && Main.ContinuousOn; }

void TFCadSub::LineFunctionKey(int VirtualKey) {
  switch (VirtualKey) {
    case VK_F2: ToggleSwitch(PanelControl(1, "SI_Line_SW_Dist")); break;
    case VK_F3: ToggleSwitch(PanelControl(2, "GE_SW_KkdFix")); break;
    case VK_F4:
      // The fixed angle rules the direction: the angle step stays as it is.
      if (Main.InputConstraints.FixedAngleOn) break;
      if (TRxSwitch* sw = SwitchOf(*this, 2, "GE_SW_SnapAng")) {
        if (sw->isEnabled()) ToggleSwitch(sw);
        else sw->SetStateOn(false);
      }
      break;
    default: break;
  }
}
