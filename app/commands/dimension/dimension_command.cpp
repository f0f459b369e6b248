// The dimension command: its start, the snap search of each step, the cursor mark and
// pick highlighting, the preview of the dimension being placed, the clicks that take
// its points and elements, going back a step, and F2 for the dimension distance.
#include <QSpinBox>
#include <cmath>
#include <string>

#include "app/commands/cad_sub.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/dimension/dimension_build.h"
#include "app/commands/dimension/dimension_geometry.h"
#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/dimension/dimension_state.h"
#include "app/commands/dimension/dimension_steps.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/edit_picks.h"
#include "app/panels/distance_panel.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/main_settings.h"
#include "model/geometry/env_geometry.h"

using namespace DimSub;

namespace {
constexpr int DimSlot = OpeSlot::Dimension;

// Every kind button of the main window enabled (the form's lent ones are never disabled).
void EnableMainSunButtons(TMainLink& Main) {
  for (int t = 1; t <= 8; ++t) Main.PaletteButton("SB_Sun" + std::to_string(t))->setEnabled(true);
}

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

TDimKeep& DimKeep() {
  static TDimKeep keep;
  return keep;
}

TDimWork& DimWork() {
  static TDimWork work;
  return work;
}

void ResetDimensionState() {
  DimKeep() = TDimKeep();
  DimWork() = TDimWork();
}

void BindDimensionCommand(TFCadSub& Host) {
  if (TQopeItem* item = Host.Item(DimSlot)) {
    item->OnInit = [&Host](TQopeItem&) { QoiSun3PInit(Host); };
    item->OnInput = [&Host](TQopeItem&) { QoiSun3PInput(Host); };
  }
}

void QoiSun3PInit(TFCadSub& H) {
  if (H.NoActiveDrawing()) return;
  TMainLink& Main = H.Main;
  TFCadMDI& d = *H.CurrentDrawing;
  H.ResetWorkLists();
  d.PickedSegments.assign(3, TLine2D{});
  H.AttachMeasurePanel();
  H.EnsureSubPanel(15);
  H.LendControls(15, {"GE_Pnl_Sun"}, Main.Pnl_SubCmd);
  H.LendControls(15, {"CHB_Sun_Dlg", "SB_SunStyle", "GE_Pnl_SunDist", "CHB_SunZero"}, Main.pnl_SubInp);
  H.ResetDimPanel();
  H.ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  DimWork() = TDimWork();
  Main.ShiftLatch = false;
  H.SetDrawCursor(FirstPointCursor);

  const std::uint8_t sub = StartSubMode(Main);
  Main.SubMode = sub;
  DimKeep().LastDimSubMode = sub;
  const int n = sub - 23;
  if (auto* b = dynamic_cast<TShineSpeedButton*>(H.PanelControl(15, "SB_Sun" + std::to_string(n)))) b->SetDown(true);
  if (sub >= AngleDim && sub <= CentreMark) H.SetDrawCursor(PickCursor);
  CurSunpoDTL.FMoji = DimKeep().CadSunpoFMoji[std::size_t(n)];
  CurSunpoDTL.RMoji = DimKeep().CadSunpoRMoji[std::size_t(n)];
  EnableMainSunButtons(Main);
  if (TShineSpeedButton* b = MainSunButton(Main, n)) b->setEnabled(false);

  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
  Main.OpeType = DimSlot;
  H.Step = 0;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  H.CursorShape = H.PreviewShape = H.PreviewShape2 = H.PreviewShape3 = TXorShape();
  H.ShowPrompt();
  H.HideCommandPanels();
  if (auto* keta = qobject_cast<QSpinBox*>(H.PanelControl(18, "GE_EB_Keta"))) keta->setValue(CurSunpoDTL.Keta);
  if (TQopeItem* item = H.Item(DimSlot)) H.ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void QoiSun3PInput(TFCadSub& H) {
  if (H.NoActiveDrawing()) return;
  const std::uint8_t sub = H.Main.SubMode;
  TFCadMDI& d = *H.CurrentDrawing;
  if (d.Input.View != 1) return;
  // A point no mouse can give (a scripted or damaged one) takes no step.
  if (d.Input.Event < cIeKey && (!std::isfinite(d.Input.CurX) || !std::isfinite(d.Input.CurY))) return;
  const TCommandSnap snap = DimSnapSearch(H);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift: DimMove(H, snap); return;
    case cIeLeft: DimClick(H, snap); return;
    case cIeRight:
    case cKeyEsc: DimStepBack(H); return;
    case cKeyF2:
      if (IsLinearSub(sub) || sub == ArcLength) ToggleSwitch(H.PanelControl(15, "SW_SunDist"));
      return;
    default: return;
  }
}

void RestartDimension(TFCadSub& H) {
  if (!H.CurrentDrawing) return;
  H.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  DropDimPicks(H);
  H.PreviewShape = H.PreviewShape2 = H.PreviewShape3 = TXorShape();
  DimWork().PreviewCount = 0;
  H.Step = 0;
  ShowDistancePanel(H, false);
}
