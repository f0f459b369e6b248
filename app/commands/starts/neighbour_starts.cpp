// The start handlers of the measuring and dimension-on-a-line commands, whose input
// work lies with their own commands and panels: each puts the drawing window and the
// command bars into the state its command needs.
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
constexpr int MeasureTextBarHeight = 81;
const char* const MeasureButtons[] = {"SB_Measure1", "SB_Measure2", "SB_Measure3", "SB_Measure4"};

void SetDownOn(TFCadSubPanel* Panel, const char* Name, bool Down) {
  if (!Panel) return;
  if (auto* b = Panel->Get<TShineSpeedButton>(Name)) b->SetDown(Down);
}

// The main window's own measuring button (its measuring palette's), never the panel
// button of the same name that the measuring panel lends to the command bars.
TShineSpeedButton* MainMeasureButton(TMainLink& Main, const char* Name) {
  return Main.PaletteButton(Name);
}

void ClearInputSwitches(TMainLink& Main) {
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
}
}  // namespace

void TFCadSub::QoiMeasureInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  d.InpData.FillPtn = 0;
  AttachMeasurePanel();
  AttachTextPanel();
  LoadTextStyleToPanel();
  AttachFillPanel();
  ApplyEditDecimals();
  if (QWidget* box = CB_TextBox.data()) {
    box->show();
    box->raise();
    QPalette p = box->palette();
    p.setColor(QPalette::Base, box->palette().color(QPalette::Active, QPalette::Base));
    box->setPalette(p);
    box->setEnabled(true);
  }
  if (Main.TB_SubMText) Main.TB_SubMText->setFixedHeight(MeasureTextBarHeight);
  if (auto* rich = dynamic_cast<TSRichEdit*>(PanelControl(0, "CB_MTextBox"))) rich->SetText("");
  Main.PlacingText.clear();
  // A fresh measurement: no latch, no fixed angle, the shared arc shape a plain circle.
  Main.ShiftLatch = false;
  Main.InputConstraints.FixedAngle = 0;
  Main.OpeAngle = 0;
  MeasureState.AngleResult = 0;
  if (auto* angle = qobject_cast<QComboBox*>(PanelControl(8, "SI_Text_CB_TKkdFix"))) angle->setEditText(QStringLiteral("0"));
  ArcSlant = 0;
  ArcRatio = 1.0;
  ClearInputSwitches(Main);
  if (TFCadSubPanel* measure = SubPanel(18))
    if (auto* keta = measure->Get<QSpinBox>("GE_EB_Keta")) keta->setValue(MeasureKeta);
  Main.InputPointCount = 0;
  if (Main.SG_M) Main.SG_M->setRowCount(2);
  std::uint8_t& kind = Main.MeasureKind;
  if (kind < 1 || kind > 5) {
    kind = DrawingSettings.KeepSubCommand && RememberedMeasureKind != 0 ? RememberedMeasureKind : 0;
    for (const char* b : MeasureButtons)
      if (TShineSpeedButton* button = MainMeasureButton(Main, b)) button->setEnabled(true);
  }
  RememberedMeasureKind = kind;
  if (Main.MenuPickCount != 0)
    for (const char* b : MeasureButtons)
      if (TShineSpeedButton* button = MainMeasureButton(Main, b)) button->setEnabled(true);
  // The panel's kind button and its single-circle switch, and the main window's
  // button of the kind disabled.
  static const struct {
    int Button;
    int Circle;  // 1 pressed, 0 released, -1 unchanged
  } byKind[6] = {{0, 0}, {0, 1}, {1, -1}, {2, -1}, {3, 0}, {3, 1}};
  const auto& k = byKind[kind <= 5 ? kind : 0];
  TFCadSubPanel* panel = SubPanel(18);
  for (int i = 0; i < 4; ++i) SetDownOn(panel, MeasureButtons[i], i == k.Button);
  if (k.Circle >= 0) SetDownOn(panel, "SB_MeasureInpEn", k.Circle == 1);
  if (TShineSpeedButton* off = MainMeasureButton(Main, MeasureButtons[k.Button])) off->setEnabled(false);
  Main.OpeType = OpeSlot::Measure;
  StartMeasure();
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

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
      {OpeSlot::Measure, &TFCadSub::QoiMeasureInit},
      {OpeSlot::SunCP, &TFCadSub::QoiSunCPInit},
  };
  for (const auto& s : starts)
    if (TQopeItem* item = Item(s.first)) {
      const auto handler = s.second;
      item->OnInit = [this, handler](TQopeItem&) { (this->*handler)(); };
    }
  BindMeasureCommand();
}
