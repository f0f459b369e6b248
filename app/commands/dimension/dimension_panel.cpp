/*
 * Builds the dimension form and carries what the user sets on it to the running command. A kind
 * button turns its Tag into sub-mode 23 + Tag, loads that kind's kept prefix and suffix into
 * CurSunpoDTL and restarts the command unless the step can be kept. The distance switch and edit
 * write FixedValueOn and FixedValue in the main link, where the command's steps read them. What
 * has to outlive the form is held in DimKeep() and SunZeroPad, and Setup puts it back into the
 * switches.
 */
#include "app/commands/dimension/dimension_panel.h"

#include "app/commands/dimension/dimension_state.h"

#include <QCursor>
#include <QLineEdit>
#include <string>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/work/value_histories.h"
#include "app/panels/distance_panel.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/dimensions/dimension_detail.h"
#include "platform/cursors.h"
#include "platform/float_text.h"
#include "platform/virtual_keys.h"

namespace {
struct TDimKind {
  const char* Name;
  const char* Caption;
  const char* Hint;
};
// Row t - 1 belongs to Tag t, so the order of the rows fixes the sub-modes: the first row is 24,
// the last 31. The names must stay "SB_Sun" plus the Tag, as MainSunButton puts the same name
// together for the palette.
const TDimKind Kinds[8] = {
    {"SB_Sun1", "平行", "２点と出幅指示で寸法線を記入。"},
    {"SB_Sun2", "長さ", "２点と出幅指示で９０度単位方向の寸法線を記入。"},
    {"SB_Sun3", "角度", "角度寸法記入"},
    {"SB_Sun4", "半径", "半径寸法記入"},
    {"SB_Sun5", "直径", "直径寸法記入"},
    {"SB_Sun6", "円周", "円弧円周長寸法記入"},
    {"SB_Sun7", "中心", "円弧中心記入"},
    {"SB_Sun8", "一括", "寸法線一括記入"},
};
constexpr int KindGroup = 1;
constexpr int FirstPointCursor = 13, PickCursor = 18;
// SB_SunStyleClick keeps edited texts just for sub-modes in this range, which gives the entries 1
// to 8 of the kept arrays.
constexpr std::uint8_t FirstDimSubMode = 24, LastDimSubMode = 31;

}  // namespace

TShineSpeedButton* MainSunButton(TMainLink& Main, int Tag) {
  return Main.PaletteButton("SB_Sun" + std::to_string(Tag));
}

// The order of the two sub-modes does not matter: 25 to 24 matches like 24 to 25. A kind chosen
// again, such as 24 to 24, matches neither pair and so starts afresh.
bool DimSwitchKeepsStep(std::uint8_t From, std::uint8_t To) {
  const auto pair = [](std::uint8_t A, std::uint8_t B, std::uint8_t X, std::uint8_t Y) {
    return (A == X && B == Y) || (A == Y && B == X);
  };
  return pair(From, To, 24, 25) || pair(From, To, 27, 28);
}

TFCadSubS15::TFCadSubS15(TPanelHost& Owner) : TFCadSubPanel(Owner, 15, "寸法") {
  WallpaperPanels = {"GE_Pnl_SunDist", "GE_Pnl_Sun"};
  // Wide enough for seven buttons of 38 (270 in all), since the eighth is hidden below.
  QWidget* kinds = MakePanelBox(this, "GE_Pnl_Sun", 7 * 38 + 4);
  int x = 2;
  for (int t = 1; t <= 8; ++t) {
    const TDimKind& k = Kinds[t - 1];
    TShineSpeedButton* b = MakeToolButton(kinds, k.Name, k.Caption, x, 36, t);
    b->SetGroupIndex(KindGroup);
    SetHint(b, k.Hint);
    // The Tag is captured by value, so each button keeps its own number after the loop has moved
    // on.
    b->OnClick = [this, t](TShineSpeedButton& B) { SB_Sun1Click(t, B); };
    if (t == 1) b->SetDown(true);
    if (t == 8) b->hide();  // the batch kind is not offered
  }
  int y = 0;
  TShineSpeedButton* style = MakeToolButton(this, "SB_SunStyle", "寸法スタイル設定", y, 110);
  SetHint(style, "寸法スタイル設定");
  style->hide();
  style->OnClick = [this](TShineSpeedButton&) { SB_SunStyleClick(); };
  y = 0;
  TSCheckBox* dialog = MakeCheckBox(this, "CHB_Sun_Dlg", "寸法確定時に詳細変更ダイアログを表示する", y, 260);
  dialog->hide();
  dialog->OnClick = [this](TPictureCheckControl&) { CHB_Sun_DlgClick(); };
  y = 0;
  TSCheckBox* zero = MakeCheckBox(this, "CHB_SunZero", "小数点以下数値ゼロ表記", y, 160);
  zero->OnClick = [this](TPictureCheckControl&) { CHB_SunZeroClick(); };

  QWidget* dist = MakePanelBox(this, "GE_Pnl_SunDist", 184);
  x = 2;
  MakePanelLabel(dist, "LB_Sun1", "距離", x, 28);
  TRxSwitch* sw = MakeSwitch(dist, "SW_SunDist", VK_F2,
                             "スイッチオフ：移動距離をマウスでフリー指示\r\nスイッチオン：移動距離を数値入力", x);
  TRxCalcEdit* edit = MakeNumEdit(dist, "EB_SunDist", x, 70);
  // Set before textChanged is connected further down, so the starting 10 does not run
  // EB_SunDistChange and leaves the main link's values alone.
  edit->SetValue(10.0);
  TShineSpeedButton* history = MakeHistoryButton(dist, "SB_PMH_SunDist", x, 0);
  MakePanelLabel(dist, "LB_Sun2", "mm", x, 24);
  // The edit and its history start disabled, to match a switch that is off; SW_SunDistOn enables
  // them and SW_SunDistOff disables them again.
  edit->setEnabled(false);
  history->setEnabled(false);
  SetEditEnabledLook(edit, false);

  sw->OnOn = [this](TRxSwitch&) { SW_SunDistOn(); };
  sw->OnOff = [this](TRxSwitch&) { SW_SunDistOff(); };
  QObject::connect(sw, &QAbstractButton::clicked, this, [this] { SW_SunDistClick(); });
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { EB_SunDistChange(); });
  RelayPanelKeys(edit, [this](int Key) { return EB_SunDistKeyDown(Key); });
  history->OnClick = [this](TShineSpeedButton&) { SB_PMH_SunDistClick(); };
  Host.Main.WatchEditShortCuts(edit);
}

void TFCadSubS15::Setup() {
  // The form is freed at the end of every dimension command: its switches start from
  // what the program keeps.
  SetControlChecked(Find("CHB_SunZero"), SunZeroPad);
  SetControlChecked(Find("CHB_Sun_Dlg"), DimKeep().DetailDialogOn);
}

// All eight palette buttons are enabled before the Down test, so a button that was released leaves
// none of them disabled; only a chosen kind then disables its own.
void TFCadSubS15::SB_Sun1Click(int Tag, TShineSpeedButton& Button) {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  for (int t = 1; t <= 8; ++t)
    if (TShineSpeedButton* b = MainSunButton(m, t)) b->setEnabled(true);
  if (!Button.Down() || Tag < 1 || Tag > 8) return;
  TFCadMDI& d = *CachedDrawing;
  const std::uint8_t sub = std::uint8_t(23 + Tag);
  SetWidgetCursor(d.DrawArea, Tag <= 2 ? FirstPointCursor : PickCursor);
  if (TShineSpeedButton* b = MainSunButton(m, Tag)) b->setEnabled(false);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  // Must run while m.SubMode still holds the old kind. Going from 24 to 25 after both points are
  // given keeps them, and only the placing of the line changes; going from 24 to 26 drops
  // everything and begins at step 0.
  if (!DimSwitchKeepsStep(m.SubMode, sub))
    if (auto* host = dynamic_cast<TFCadSub*>(&Host)) RestartDimension(*host);
  m.SubMode = sub;
  // Tag is also the entry of the kept texts: Tag 4, sub-mode 27, loads entry 4.
  CurSunpoDTL.FMoji = DimKeep().CadSunpoFMoji[std::size_t(Tag)];
  CurSunpoDTL.RMoji = DimKeep().CadSunpoRMoji[std::size_t(Tag)];
  DimKeep().LastDimSubMode = m.SubMode;
}

// The dialog edits CurSunpoDTL itself. A cancelled dialog, or a sub-mode that is no dimension
// kind, leaves the kept texts as they were.
void TFCadSubS15::SB_SunStyleClick() {
  if (IsNoDrawing()) return;
  if (!ExecDimDetailDialog(1, 1, CurSunpoDTL)) return;
  TMainLink& m = Host.Main;
  if (m.SubMode < FirstDimSubMode || m.SubMode > LastDimSubMode) return;
  const std::size_t n = std::size_t(m.SubMode - 23);
  DimKeep().CadSunpoFMoji[n] = CurSunpoDTL.FMoji;
  DimKeep().CadSunpoRMoji[n] = CurSunpoDTL.RMoji;
}

void TFCadSubS15::CHB_SunZeroClick() { SunZeroPad = ControlChecked(Find("CHB_SunZero")); }

void TFCadSubS15::CHB_Sun_DlgClick() { DimKeep().DetailDialogOn = ControlChecked(Find("CHB_Sun_Dlg")); }

// The preview on the screen was built for the other way of giving the distance, so it is taken
// away; the next cursor move builds it anew.
void TFCadSubS15::SW_SunDistClick() {
  if (IsNoDrawing()) return;
  ShowPreview(CachedDrawing, false);
}

// The number already in the edit is read at once, so the typed distance takes effect without
// another keystroke.
void TFCadSubS15::SW_SunDistOn() {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  SetEntryEnabled(*this, {"SB_PMH_SunDist", "EB_SunDist"}, true);
  m.FixedValueOn = true;
  if (QWidget* edit = Find("EB_SunDist")) edit->setFocus();
  m.FixedValue = TypedValue(Find("EB_SunDist"));
  m.DefaultDimDistance = m.FixedValue;
}

// Only the flag goes; FixedValue and DefaultDimDistance keep the last number.
void TFCadSubS15::SW_SunDistOff() {
  if (IsNoDrawing()) return;
  SetEntryEnabled(*this, {"SB_PMH_SunDist", "EB_SunDist"}, false);
  Host.Main.FixedValueOn = false;
}

// Runs at each change of the text, so the distance follows the typing and does not wait for Enter.
void TFCadSubS15::EB_SunDistChange() {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  m.FixedValue = TypedValue(Find("EB_SunDist"));
  m.DefaultDimDistance = m.FixedValue;
}

// F2 flips the switch from within the edit. Enter stores the number in the history and gives the
// focus back to the drawing; the distance itself is already in force through EB_SunDistChange.
// False leaves the key unused here.
bool TFCadSubS15::EB_SunDistKeyDown(int VirtualKey) {
  if (IsNoDrawing()) return false;
  if (VirtualKey == VK_F2) {
    ToggleSwitch(Find("SW_SunDist"));
    return true;
  }
  if (VirtualKey != VK_RETURN) return false;
  auto* edit = Get<TRxCalcEdit>("EB_SunDist");
  if (auto* host = dynamic_cast<TFCadSub*>(&Host); host && host->Histories().PMH_SunDist && edit) {
    // The typed text is committed first, as the history entry is made from Value().
    edit->CommitText();
    host->Histories().PMH_SunDist->AddHistory(FloatToStrGeneral(edit->Value()));
    host->Histories().PMH_SunDist->SaveHistory();
  }
  FocusDrawingArea(CachedDrawing);
  return true;
}

void TFCadSubS15::SB_PMH_SunDistClick() {
  if (IsNoDrawing()) return;
  if (auto* host = dynamic_cast<TFCadSub*>(&Host); host && host->Histories().PMH_SunDist) {
    const QPoint at = QCursor::pos();
    host->Histories().PMH_SunDist->Popup(at.x(), at.y());
  }
}

void RegisterDimensionPanel() {
  // 15 is the number the constructor hands to TFCadSubPanel, and the one by which the steps look
  // up this form's controls; all three must agree.
  RegisterSubPanelFactory(15, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS15(Host); });
}
