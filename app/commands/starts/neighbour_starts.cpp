// The start handler of the dimension-on-a-line command, whose input work lies with the
// dimension command and its panel: it puts the drawing window and the command bars into
// the state its command needs.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>

#include "app/commands/cad_sub.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {
constexpr int PickPlaceCursor = 8;

void ClearInputSwitches(TMainLink& Main) {
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
}
}  // namespace

void TFCadSub::QoiSunCPInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  AttachMeasurePanel();
  ResetWorkLists();
  // The dimension form is made on first use (when its panels are built in).
  EnsureSubPanel(15);
  LendControls(15, {"GE_Pnl_Sun"}, Main.Pnl_SubCmd);
  LendControls(15, {"CHB_Sun_Dlg", "SB_SunStyle", "GE_Pnl_SunDist", "CHB_SunZero"}, Main.pnl_SubInp);
  ResetDimPanel();
  ApplyEditDecimals();
  Main.OpeSubMode = 0;
  Main.ContinuousOn = false;
  ClearInputSwitches(Main);
  SetDrawCursor(PickPlaceCursor);
  Main.OpeType = OpeSlot::SunCP;
  Step = 0;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = PreviewShape2 = CursorShape = TXorShape();
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::SunCP)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::BindNeighbourStarts() {
  const std::pair<int, void (TFCadSub::*)()> starts[] = {
      {OpeSlot::SunCP, &TFCadSub::QoiSunCPInit},
  };
  for (const auto& s : starts)
    if (TQopeItem* item = Item(s.first)) {
      const auto handler = s.second;
      item->OnInit = [this, handler](TQopeItem&) { (this->*handler)(); };
    }
}
