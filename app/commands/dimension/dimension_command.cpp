// The dimension command and the dimension on a line: their start, the input of each
// step (the snap search, the cursor mark and pick highlighting, the preview of the
// dimension being placed, the clicks that take its points and elements, going back a
// step, and F2 for the dimension distance) and their finish.
#include "app/commands/dimension/dimension_command.h"

#include <QComboBox>
#include <QSpinBox>
#include <cmath>
#include <string>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/dimension/dimension_build.h"
#include "app/commands/dimension/dimension_geometry.h"
#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/dimension/dimension_state.h"
#include "app/commands/dimension/dimension_steps.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/edit_picks.h"
#include "app/panels/distance_panel.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/main_settings.h"
#include "model/geometry/env_geometry.h"

using namespace DimSub;

namespace {
constexpr int DimSlot = OpeSlot::Dimension;
// The Tags of the two items, and 13, which no item carries, shown alike.
constexpr int DimTag = 11, SunCPTag = 12, UnusedDimTag = 13;
constexpr int DimForm = 15, MeasureForm = 18;
constexpr int PickPlaceCursor = 8;

// Both starts call this, so a fixed distance, fixed angle or angle step left on by another command
// does not constrain the first point. Only the switches go off; their values stay.
void ClearInputSwitches(TMainLink& Main) {
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
}

// Every kind button of the main window enabled (the form's lent ones are never disabled).
void EnableMainSunButtons(TMainLink& Main) {
  for (int t = 1; t <= 8; ++t) Main.PaletteButton("SB_Sun" + std::to_string(t))->setEnabled(true);
}

// Chooses the kind to start with. A sub-mode already in the dimension range is taken as it is;
// otherwise the kind of the last run is used when the settings ask for it and it is in range, and
// Parallel when not.
std::uint8_t StartSubMode(TMainLink& Main) {
  std::uint8_t sub = Main.SubMode;
  if (sub < Parallel || sub > Batch) {
    const std::uint8_t kept = DimKeep().LastDimSubMode;
    sub = DrawingSettings.KeepSubCommand && kept >= Parallel && kept <= Batch ? kept : Parallel;
    EnableMainSunButtons(Main);
  }
  return sub;
}
}  // namespace

// Lasts from one run of the command to the next: it holds the last kind, which StartSubMode reads
// back, and the prefix and suffix lists that MakeDimText uses.
TDimKeep& DimKeep() {
  static TDimKeep keep;
  return keep;
}

// Holds the dimension being placed. QoiSun3PInit replaces it at each start, and the build
// functions read its points, angles and radius.
TDimWork& DimWork() {
  static TDimWork work;
  return work;
}

// Assigns new values to the existing objects, so references obtained earlier stay valid and see
// the defaults.
void ResetDimensionState() {
  DimKeep() = TDimKeep();
  DimWork() = TDimWork();
}

const TPromptRows& DimensionPrompts() {
  using V = TPromptVariant;
  using namespace DimStep;
  // This list and the radius list must stand before the rows, whose initialiser reads them. They
  // are shared by kinds with the same steps and wording; the batch kind has the linear steps but
  // its own texts.
  static const std::vector<TPromptGuide> linear = {
      {StartPoint, "寸法記入始点をマウスで指示してください"},
      {EndPoint, "寸法記入終点をマウスで指示してください"},
      {LinePosition, "寸法記入位置をマウスで指示してください"},
  };
  static const std::vector<TPromptGuide> radius = {
      {Circle, "寸法記入する円・円弧要素をマウスで指示してください"},
      {RadiusPosition, "寸法記入位置をマウスで指示してください"},
  };
  static const TPromptRows rows = {
      {DimSlot, V::SubMode, Parallel, "長さ寸法入力", linear},
      {DimSlot, V::SubMode, Length, "距離寸法入力", linear},
      {DimSlot, V::SubMode, AngleDim, "角度寸法入力",
       {{LineA, "はさみ角度（半時計回り指示）対象線分Ａをマウスで指示してください"},
        {LineB, "はさみ角度（半時計回り指示）対象線分Ｂをマウスで指示してください"},
        {AnglePosition, "寸法記入位置をマウスで指示してください"}}},
      {DimSlot, V::SubMode, RadiusDim, "半径寸法入力", radius},
      {DimSlot, V::SubMode, DiameterDim, "直径寸法入力", radius},
      {DimSlot, V::SubMode, ArcLength, "円周寸法入力",
       {{Circle, "寸法記入する円・円弧要素をマウスで指示してください"},
        {ArcStart, "円周上の記入開始点を半時計回りでマウス指示してください"},
        {ArcEnd, "円周上の記入終了点を半時計回りでマウス指示してください"},
        {ArcPosition, "寸法記入位置をマウスで指示してください"}}},
      {DimSlot, V::SubMode, CentreMark, "円中心記入", {{Circle, "中心点を記入する円・円弧要素をマウスで指示してください"}}},
      {DimSlot, V::SubMode, Batch, "一括寸法記入",
       {{StartPoint, "寸法一括記入始点をマウスで指示してください"},
        {EndPoint, "寸法一括記入終点をマウスで指示してください"},
        {LinePosition, "寸法記入位置をマウスで指示してください"}}},
      {OpeSlot::SunCP, V::None, 0, "寸法記入[線上]", {}},
  };
  return rows;
}

// The handlers hold a plain pointer to this command, so it must live as long as the items can call
// them.
void TDimensionCommand::Bind() {
  if (TQopeItem* item = Host.Item(DimSlot)) {
    item->OnInit = [this](TQopeItem&) { QoiSun3PInit(); };
    item->OnInput = [this](TQopeItem&) { QoiSun3PInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiSun3PFinal(); };
  }
  // No input handler is set here for this slot, only its start and finish.
  if (TQopeItem* item = Host.Item(OpeSlot::SunCP)) {
    item->OnInit = [this](TQopeItem&) { QoiSunCPInit(); };
    item->OnFinal = [this](TQopeItem&) { QoiSunCPFinal(); };
  }
}

bool TDimensionCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  // False tells the caller that the tag does not belong to this command, and no panel has been
  // touched.
  if (Tag != DimTag && Tag != SunCPTag && Tag != UnusedDimTag) return false;
  const TPanelView s15(Host, DimForm), s18(Host, MeasureForm);
  if (auto* unit = qobject_cast<QComboBox*>(s18["CB_MeasureUnit"]))
    unit->setCurrentIndex(MeasureUnitRowOf(Host.Main.MeasureUnitFactor));
  if (QWidget* m = s18["GE_Pnl_Measure"]) m->resize(77, m->height()), m->show();
  s15.Show({"GE_Pnl_Sun", "CHB_Sun_Dlg", "SB_SunStyle"});
  s18.ShowAt("GE_Pnl_Keta", 2);
  return true;
}

// Does nothing while the form has not been made, so LendDimensionForm ensures the form before it
// calls this.
void TDimensionCommand::ResetDimPanel() {
  TFCadSubPanel* panel = Host.SubPanel(DimForm);
  if (!panel) return;
  QWidget* dist = panel->Find("EB_SunDist");
  SetControlValue(dist, Host.Main.DefaultDimDistance);
  Host.Main.FixedValue = 10.0;
  Host.Main.FixedValueOn = false;
  if (QWidget* history = panel->Find("SB_PMH_SunDist")) history->setEnabled(false);
  SetEditEnabledLook(dist, false);
  if (auto* sw = panel->Get<TRxSwitch>("SW_SunDist")) sw->SetStateOn(false);
  panel->ApplySkin();
}

// The dimension form lent to the command bars, its typed distance reset.
void TDimensionCommand::LendDimensionForm() {
  TMainLink& main = Host.Main;
  Host.Panels().AttachMeasurePanel();
  Host.ResetWorkLists();
  // The dimension form is made on first use (when its panels are built in).
  Host.Panels().EnsureSubPanel(DimForm);
  // The controls lent here and in the next call must be the same five that GiveBackDimensionForm
  // returns; one missing there would stay in the command bars.
  Host.Panels().LendControls(DimForm, {"GE_Pnl_Sun"}, main.Pnl_SubCmd);
  Host.Panels().LendControls(DimForm, {"CHB_Sun_Dlg", "SB_SunStyle", "GE_Pnl_SunDist", "CHB_SunZero"}, main.pnl_SubInp);
  ResetDimPanel();
  Host.Panels().ApplyEditDecimals();
}

// Starts the command in a fixed order: the form is lent and the old work dropped, then the kind is
// settled, and only then are the buttons, affixes and prompts set, since they depend on the kind.
void TDimensionCommand::QoiSun3PInit() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Three empty segments give indices 0 to 2 a place to write to before anything is picked; the
  // finish clears them.
  d.PickedSegments.assign(3, TLine2D{});
  LendDimensionForm();
  DimWork() = TDimWork();
  main.ShiftLatch = false;
  Host.Preview().SetDrawCursor(FirstPointCursor);

  const std::uint8_t sub = StartSubMode(main);
  // Written back because StartSubMode may have replaced it and QoiSun3PInput reads the kind from
  // here on every event.
  main.SubMode = sub;
  DimKeep().LastDimSubMode = sub;
  // The kind's number in the button names and affix lists: sub-mode 26 gives 3, hence SB_Sun3 and
  // entry 3.
  const int n = sub - 23;
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(DimForm, "SB_Sun" + std::to_string(n))))
    b->SetDown(true);
  // These kinds begin by picking a line or circle, so the pick cursor replaces the one set above;
  // the linear kinds begin with a point and keep it.
  if (sub >= AngleDim && sub <= CentreMark) Host.Preview().SetDrawCursor(PickCursor);
  CurSunpoDTL.FMoji = DimKeep().CadSunpoFMoji[std::size_t(n)];
  CurSunpoDTL.RMoji = DimKeep().CadSunpoRMoji[std::size_t(n)];
  // All buttons are enabled before the running kind's is disabled, otherwise the button of the
  // previous kind would stay disabled too.
  EnableMainSunButtons(main);
  if (TShineSpeedButton* b = MainSunButton(main, n)) b->setEnabled(false);

  ClearInputSwitches(main);
  Host.PreviewShape3 = TXorShape();
  Host.StartDrawingCommand(DimSlot, DimStep::First);
  if (auto* keta = qobject_cast<QSpinBox*>(Host.PanelControl(MeasureForm, "GE_EB_Keta")))
    keta->setValue(CurSunpoDTL.Keta);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// Lends the same form as the dimension command but picks no kind and leaves DimWork alone.
// QoiSunCPFinal has to follow to give the form back.
void TDimensionCommand::QoiSunCPInit() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  TFCadMDI& d = *Host.CurrentDrawing;
  LendDimensionForm();
  main.OpeSubMode = 0;
  main.ContinuousOn = false;
  ClearInputSwitches(main);
  Host.Preview().SetDrawCursor(PickPlaceCursor);
  Host.StartDrawingCommand(OpeSlot::SunCP, DimStep::First);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

void TDimensionCommand::QoiSun3PInput() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  const std::uint8_t sub = H.Main.SubMode;
  TFCadMDI& d = *H.CurrentDrawing;
  // Only events from view 1 drive the command; the others are dropped before the snap search.
  if (d.Input.View != 1) return;
  // A point no mouse can give (a scripted or damaged one) takes no step.
  if (d.Input.Event < cIeKey && (!std::isfinite(d.Input.CurX) || !std::isfinite(d.Input.CurY))) return;
  // Searched once ahead of the switch, so a move and a click work from the same kind of snap
  // result.
  const TCommandSnap snap = DimSnapSearch(H);
  switch (d.Input.Event) {
    // Shift is handled like a move, so the preview is worked out again without the mouse having
    // moved.
    case cIeNone:
    case cIeShift: DimMove(H, snap); return;
    case cIeLeft: DimClick(H, snap); return;
    case cIeRight:
    case cKeyEsc: DimStepBack(H); return;
    case cKeyF2:
      // F2 flips the distance switch for the linear kinds and the arc length; in the other kinds
      // the key has no effect.
      if (IsLinearSub(sub) || sub == ArcLength) ToggleSwitch(H.PanelControl(DimForm, "SW_SunDist"));
      return;
    default: return;
  }
}

// The end of both dimension commands: the preview hidden, the angle and the picked
// segments cleared, the measuring panel and the dimension form given back.
void TDimensionCommand::GiveBackDimensionForm() {
  Host.CurrentDrawing->SetXorPreview(1, 0);
  if (QWidget* dist = Host.PanelControl(DimForm, "GE_Pnl_SunDist")) dist->hide();
  TMainLink& main = Host.Main;
  main.OpeAngleSet = false;
  main.OpeAngle = 0.0;
  // The angle panel's switch constrains the snap search through these.
  main.InputConstraints.FixedAngleOn = false;
  main.InputConstraints.FixedAngle = 0.0;
  Host.CurrentDrawing->PickedSegments.clear();
  Host.Panels().DetachMeasurePanel();
  Host.Panels().ReturnControls(DimForm, {"GE_Pnl_Sun", "CHB_Sun_Dlg", "SB_SunStyle", "GE_Pnl_SunDist", "CHB_SunZero"});
}

// The drawing is checked first because GiveBackDimensionForm uses it without a check of its own.
// Unlike QoiSunCPFinal, this finish also resets the host's command state.
void TDimensionCommand::QoiSun3PFinal() {
  if (Host.NoActiveDrawing()) return;
  GiveBackDimensionForm();
  Host.ResetCommandState();
}

void TDimensionCommand::QoiSunCPFinal() {
  if (Host.NoActiveDrawing()) return;
  GiveBackDimensionForm();
}

// Returns to the first step while the command keeps running: the kind and the lent form stay. The
// preview is hidden before its shapes are emptied, and of DimWork only the preview count is
// cleared.
void RestartDimension(TFCadSub& H) {
  if (!H.CurrentDrawing) return;
  H.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  DropDimPicks(H);
  H.PreviewShape = H.PreviewShape2 = H.PreviewShape3 = TXorShape();
  DimWork().PreviewCount = 0;
  H.Step = DimStep::First;
  ShowDistancePanel(H, false);
}
