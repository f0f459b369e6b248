// The line command's start and finish: the option panels it lends to the main window
// (distance, angle, end symbols, numeric points, line input, measuring) and shows, the
// sub-mode it runs in, its prompts, and what it settles or drops when it ends.
#include "app/commands/line/line_command.h"

#include <QLayout>
#include <QTableWidget>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/work/numeric_point_entry.h"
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

namespace {

// Prepares and ends the line command around its sub-modes, which run from the free line at 32 up
// to LastTangent. QoiLineInit borrows the panels, settles the sub-mode through ChosenSubMode,
// resets the constraints and only then arranges the command bar. The chosen value goes to both
// Main.OpeSubMode, which the panels and prompts follow, and LineSubMode, which outlives the run so
// a later start can resume it. QoiLineFinal settles an unfinished continuous line before it gives
// the panels back.
constexpr int LineSlot = OpeSlot::Line;
constexpr int LineTag = 1;  // the Tag of the line command's item and mode button
constexpr std::uint8_t FreeLine = 32, SquareLine = 33, LastTangent = TangentLine::AtAngle;
using TangentLine::FirstPointCursor;
using TangentLine::PickCursor;
using TNames = std::vector<std::string>;
// One list serves both lending and giving back, so the two cannot drift apart.
const TNames Zz = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
const TNames AngleStepControls = {"GE_CB_SnapAng", "SB_PMH_Stp1", "GE_LB_SnapAng", "GE_SB_SnapAng"};

// Null when the control is absent or is not a switch; callers test for it.
TRxSwitch* SwitchOf(const TFCadSub& Host, int Form, const char* Name) {
  return dynamic_cast<TRxSwitch*>(Host.PanelControl(Form, Name));
}

void EnableControls(const TFCadSub& Host, int Form, const TNames& Names, bool On) {
  // Names without a control are skipped, so a list may be used even if a panel lacks some of them.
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
  // Switching off leaves the step value as it was, both in the control and in the constraints; the
  // 0 that callers pass with it is not used.
  if (On) {
    SetControlValue(Host.PanelControl(2, "GE_CB_SnapAng"), StepDegrees);
    Host.Main.InputConstraints.AngleStep = StepDegrees;
  }
  // Runs last, when the switch, the controls and the step value already have their new state.
  if (auto* angle = dynamic_cast<TFCadSubS02*>(Host.SubPanel(2))) angle->ApplySnapAng();
}


// The sub-mode the start runs in: a variant asked for by a menu or a sub-mode button,
// else the remembered one when "サブコマンド保持" is on, else the free line.
std::uint8_t ChosenSubMode(TFCadSub& Host, std::uint8_t Kept) {
  const std::uint8_t asked = Host.Main.OpeSubMode;
  // A variant asked for directly wins over the remembered one and returns before the buttons are
  // enabled.
  if (asked >= SquareLine && asked <= LastTangent) return asked;
  EnableLineButtons(Host.Main);
  // An explicit request for the free line is not overridden by the kept mode: with Kept 34 and
  // keeping on, asked 0 gives 34 but asked 32 gives 32. The range test rejects a Kept value that
  // is no line sub-mode.
  if (DrawingSettings.KeepSubCommand && asked != FreeLine && Kept >= FreeLine && Kept <= LastTangent) return Kept;
  return FreeLine;
}

void LendLinePanels(TFCadSub& Host) {
  TMainLink& m = Host.Main;
  // The sub-panels have to exist before their controls can be lent to the main window.
  for (int form : {1, 2, 3, 4}) Host.Panels().EnsureSubPanel(form);
  Host.Panels().LendControls(1, {"GE_Pnl_Dist"}, m.pnl_SubInp);
  Host.Panels().LendControls(2, {"GE_Pnl_Angle"}, m.pnl_SubInp);
  Host.Panels().LendControls(3, {"Ge_Pnl_End"}, m.pnl_SubInp);
  Host.Panels().LendControls(4, Zz, m.Pnl_SubInp2);
  Host.Panels().AttachLinePanel();
  Host.Panels().AttachMeasurePanel();
}

void PressSubModeButtons(TFCadSub& Host, std::uint8_t Sub) {
  // Button names count from 1 while sub-modes count from FreeLine: sub-mode 33 gives 2, hence
  // "SB_LM2" and "SB_Line_2".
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
    // Makes the layout settle now, because the geometry read below would otherwise be stale.
    bar->layout()->activate();
    // Finds the right edge of the visible widgets the layout manages. QRect::right() is one less
    // than the true edge, hence the + 1, followed by a gap of 2: a widget at 100 with width 50
    // gives 152.
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden() && bar->layout()->indexOf(w) >= 0) x = std::max(x, w->geometry().right() + 1 + 2);
  }
  for (const auto& c : order)
    if (QWidget* w = Host.PanelControl(c.first, c.second); w && !w->isHidden()) {
      // Hidden controls take no room. Starting at 152, a control 80 wide puts the next one at 236.
      w->move(x, w->y());
      x += w->width() + 4;
    }
}

}  // namespace

const TPromptRows& LinePrompts() {
  using namespace LineStep;
  const TPromptVariant sub = TPromptVariant::SubMode;
  const std::vector<TPromptGuide> straight = {
      {Start, "始点をマウスで指示してください"},
      {End, "終点をマウスで指示してください"},
      {AngleReference, "角度基準線をマウスで指示してください"},
  };
  // Built on the first call and kept. The free and the square line share the same guides, since
  // both ask for a start and an end; the tangent variants have their own sequences.
  static const TPromptRows rows = {
      {LineSlot, sub, FreeLine, "直線入力", straight},
      {LineSlot, sub, SquareLine, "垂直水平線入力", straight},
      {LineSlot, sub, TangentLine::TwoCircles, "円x円接線",
       {{FirstPick, "開始円の接線始点付近をマウスで指示してください"},
        {SecondPick, "終了円の接線終点付近をマウスで指示してください"}}},
      {LineSlot, sub, TangentLine::FromPoint, "指定点x円接線",
       {{Start, "接線始点をマウスで指示してください"}, {SecondPick, "円の接線終点付近をマウスで指示してください"}}},
      {LineSlot, sub, TangentLine::AtCircumference, "円周上点接線",
       {{FirstPick, "円をマウスで指示してください"},
        {SecondPick, "円周上の接線通過点をマウスで指示してください"},
        {TangentStart, "接線始点をマウスで指示してください"},
        {TangentEnd, "接線終点をマウスで指示してください"}}},
      {LineSlot, sub, TangentLine::AtAngle, "角度線x円接線",
       {{FirstPick, "角度を指定して、円の接線通過点付近をマウスで指示してください"},
        {TangentStart, "接線始点をマウスで指示してください"},
        {TangentEnd, "接線終点をマウスで指示してください"}}},
  };
  return rows;
}

void TLineCommand::Bind() {
  TQopeItem* item = Host.Item(LineSlot);
  // Without the item nothing is bound, the typed line end included.
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiLineInit(); };
  item->OnInput = [this](TQopeItem&) { QoiLineInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiLineFinal(); };
  // An end point typed on the numeric rows goes through AcceptLineEnd with its snap result; the
  // true marks this route.
  Host.PointEntry().AcceptTypedLineEnd = [this](double X, double Y, const TCommandSnap& Snap) {
    AcceptLineEnd(X, Y, Snap, true);
  };
}

// True only for the tangent from a given point, and only while the line command is the running
// one.
bool TLineCommand::FlagsAppendedElement() const {
  return Host.Main.OpeType == OpeSlot::Line && Host.Main.OpeSubMode == TangentLine::FromPoint;
}

bool TLineCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != LineTag) return false;
  const TPanelView s01(Host, 1), s02(Host, 2), s03(Host, 3), s04(Host, 4), s17(Host, 17);
  SetControlText(s04["LB_Zz1"], "始点");
  BarWidth = 500;
  s17.Show({"GE_Pnl_Line"});
  s02.Enable({"GE_CB_KkdFix", "GE_SW_KkdFix", "GE_LB_KkdFix01"}, true);
  const int sub = Host.Main.OpeSubMode;
  // Only the two straight-line modes take typed points, end symbols, distance and angle step; the
  // flag shows or hides those controls together.
  const bool numeric = sub == FreeLine || sub == SquareLine;
  s04.Show({"GE_pnl_Zz1", "GE_pnl_Zz2"}, numeric);
  s17.Show({"SC_Line_SB_Ok", "SC_Line_CHB_Cnt"}, numeric);
  s03.Show({"Ge_Pnl_End"}, numeric);
  s02.Show({"GE_Pnl_Angle", "GE_CB_SnapAng", "GE_SW_SnapAng", "GE_SB_SnapAng", "GE_LB_SnapAng", "GE_LB_SnapAng01",
            "SB_PMH_Stp1", "SI_KKD_H", "SI_KKD_V"},
           numeric);
  s01.Show({"GE_Pnl_Dist"}, numeric);
  // Two of the tangent modes also need the distance and angle panels, so these are shown again
  // after the calls above have hidden them.
  if (numeric || sub == TangentLine::AtCircumference || sub == TangentLine::AtAngle) {
    s01.ShowAt("GE_Pnl_Dist", 2);
    s02.Show({"GE_Pnl_Angle"});
  }
  if (sub == TangentLine::AtCircumference) s02.Enable({"GE_CB_KkdFix", "GE_SW_KkdFix", "GE_LB_KkdFix01"}, false);
  // This mode works from a given angle, so the fixed angle is switched on and its switch locked;
  // the angle value itself stays editable.
  if (sub == TangentLine::AtAngle) {
    if (auto* sw = dynamic_cast<TRxSwitch*>(s02["GE_SW_KkdFix"])) sw->SetStateOn(true);
    s02.Enable({"GE_SW_KkdFix"}, false);
  }
  if (QWidget* angle = s02["GE_Pnl_Angle"]) angle->setGeometry(158, angle->y(), 322, angle->height());
  // The handlers run after the switches and enabled states are set, so that dependent controls
  // match what is now shown.
  s01.Rerun("SI_Line_SW_Dist");
  s02.Rerun("GE_SW_KkdFix");
  s02.Rerun("GE_SW_SnapAng");
  s17.Enable({"SC_Line_SB_Ok"}, false);
  if (QWidget* end = s03["Ge_Pnl_End"]) end->move(480, end->y());
  return true;
}

void TLineCommand::QoiLineInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  main.OpeType = LineSlot;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  LendLinePanels(Host);
  Host.Panels().ApplyEditDecimals();
  d.HasSel = 0;
  // Exactly three empty entries, whatever the previous command left behind.
  d.PickedSegments.assign(3, TLine2D{});
  main.ContinuousOn = false;
  if (auto* cnt = dynamic_cast<TSCheckBox*>(Host.PanelControl(17, "SC_Line_CHB_Cnt"))) cnt->SetChecked(false);
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  main.ShiftLatch = false;
  // LineSubMode still holds the last run's mode here and is the candidate to be kept; the next
  // line stores the result for the following start.
  main.OpeSubMode = ChosenSubMode(Host, LineSubMode);
  LineSubMode = main.OpeSubMode;
  // The panels' switches are set back before the command bar shows them: showing runs
  // their handlers again for the state they are in.
  ResetAnglePanel(Host);
  ResetDistancePanel(Host);
  Host.StartDrawingCommand(LineSlot);
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  if (TRxSwitch* sw = SwitchOf(Host, 2, "GE_SW_SnapAng")) main.InputConstraints.AngleStepOn = sw->StateOn();
  // With no preset the panels are shown afresh for the chosen sub-mode; with one, only the mode
  // buttons are made available again.
  if (main.SubModePreset == 0) {
    Host.Panels().ShowCommandPanelsAgain(LineSlot);
    SetAngleStep(Host, false, 0);
    Host.Preview().SetDrawCursor(FirstPointCursor);
  } else {
    EnableLineButtons(main);
  }
  const std::uint8_t sub = main.OpeSubMode;
  PressSubModeButtons(Host, sub);
  // The horizontal and vertical line is the straight line with the angle step held at 90 degrees,
  // so no separate drawing mode is needed.
  if (sub == SquareLine) {
    SetAngleStep(Host, true, 90.0);
  } else {
    SetAngleStep(Host, false, 0);
    // The modes that begin with a free point get the first-point cursor, those that begin by
    // choosing a circle the pick cursor.
    Host.Preview().SetDrawCursor(sub == FreeLine || sub == TangentLine::FromPoint ? FirstPointCursor : PickCursor);
  }
  // Comes after the panels are shown, because hidden controls are skipped and widths are read as
  // they stand.
  LayOutCommandBar(Host);
  QoiLineTangentReset();
}

void TLineCommand::QoiLineFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  main.FixedValueOn = false;
  TInputConstraints& c = main.InputConstraints;
  // The constraints live in the main link, so they are cleared here; left on, they would still
  // bend the input of the next command.
  c.FixedDistanceOn = c.FixedAngleOn = c.AngleStepOn = false;
  c.FixedAngle = 0.0;
  if (ContinuousPolyline()) {
    // The question is asked only when points are waiting. Yes confirms them through the same
    // handler as the OK action; any other answer lets them be dropped by the clearing below, which
    // runs in both cases.
    if (main.InputPointCount > 0 &&
        CadMessageDlg("入力中の線分を確定しますか？", mtConfirmation, mbYesNo, 0, &d) == mrYes) {
      Host.PMK_OC2_OkClick();
      d.SetXorPreview(1, XorMode::Hide);
    }
    main.InputPointCount = 0;
    // Shrinks the table of entered points back to two rows, in step with the emptied point list.
    if (main.SG_M) main.SG_M->setRowCount(2);
    main.InputPoints.Clear();
    if (d.DrawArea) d.DrawArea->Repaint();
  }
  QoiLineTangentReset();
  d.PickedSegments.clear();
  // Focus leaves the lent controls before they are returned and their forms freed.
  if (QWidget* dummy = Host.PanelControl(0, "EB_FocusDumy")) dummy->setFocus();
  for (const auto& form : std::initializer_list<std::pair<int, TNames>>{
           {1, {"GE_Pnl_Dist"}}, {2, {"GE_Pnl_Angle"}}, {3, {"Ge_Pnl_End"}}, {4, Zz}}) {
    // The order matters: a control must be back on its form before that form is freed, otherwise
    // the main window would be left with it.
    Host.Panels().GiveBack(form.first, form.second);
    Host.Panels().FreeSubPanel(form.first);
  }
  Host.Panels().GiveBack(17, {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"});
  Host.Panels().DetachMeasurePanel();
  Host.ResetCommandState();
}

bool TLineCommand::ContinuousPolyline() const {
  // Both are required: the setting that joins continuous lines into a polyline and the continuous
  // input being on. Otherwise QoiLineFinal has no collected points to settle.
  return DrawingSettings.ContinuousLinesAsPolyline && Host.Main.ContinuousOn;
}
