/*
 * Builds the option forms for dividing, adding an area and chamfering, and ties their controls to
 * values kept by the host and the main window. Each constructor lays its controls out from left to
 * right with a running x, sets the starting values and only then connects the handlers, so those
 * first values are not reported as user input. The numeric edits write their value through on
 * every text change; Enter adds it to a history menu and gives the focus back to the drawing. The
 * chamfer form also runs the other way, as SetFilletMethod loads the stored sizes of a kind into
 * the edits under a Loading flag.
 */
#include "app/panels/command_panels.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QTableWidgetItem>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "app/panels/hatch_panel.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/combos/his_popup_menu.h"
#include "components/combos/q_his_combo.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/virtual_keys.h"
#include "platform/named_child.h"

namespace {
// The history menus belong to the host widget and are found by object name. Callers test the
// result for null, so without such a menu nothing pops up and nothing is stored.
THisPopupMenu* HostPopup(TPanelHost& Host, const char* Name) {
  return NamedChild<THisPopupMenu>(Host.HostWidget(), Name);
}

void PopupAtCursor(TPanelHost& Host, const char* Name) {
  if (THisPopupMenu* menu = HostPopup(Host, Name)) menu->Popup(QCursor::pos().x(), QCursor::pos().y());
}

// X is both the place of this button and, on return, the place of the next one: X 60 with Width
// 120 leaves 182. Radio buttons with one parent exclude each other, which is why every group of
// choices gets a box of its own.
QRadioButton* MakeRadio(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width) {
  auto* b = new QRadioButton(SjisToQString(Caption), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setGeometry(X, 2, Width, PanelRowHeight);
  X += Width + 2;
  return b;
}

// Changes the left edge only. Null is accepted because some callers pass controls of other forms,
// which may not exist at that moment.
void MoveTo(QWidget* W, int Left) {
  if (W) W->move(Left, W->y());
}
}  // namespace

// --- Divide ---

TFCadSubS09::TFCadSubS09(TPanelHost& Owner) : TFCadSubPanel(Owner, 9, "分割・割付") {
  WallpaperPanels = {"pnl_Div1", "pnl_Div2", "pnl_Div3"};
  QWidget* mode = MakePanelBox(this, "pnl_Div1", 330);
  int x = 2;
  MakePanelLabel(mode, "Label14", "分割モード", x, 56);
  RB_DivMode1 = MakeRadio(mode, "RB_DivMode1", "分割ステップ数指定", x, 120);
  RB_DivMode2 = MakeRadio(mode, "RB_DivMode2", "分割基準距離・割付方法指定", x, 150);
  RB_DivMode1->setChecked(true);
  QWidget* base = MakePanelBox(this, "pnl_Div2", 170);
  x = 2;
  MakePanelLabel(base, "LB_Div2", "分割基準", x, 50);
  RB_DivKjMode1 = MakeRadio(base, "RB_DivKjMode1", "等距離", x, 56);
  RB_DivKjMode2 = MakeRadio(base, "RB_DivKjMode2", "等角度", x, 56);
  RB_DivKjMode1->setChecked(true);
  QWidget* dots = MakePanelBox(this, "pnl_Div3", 160);
  x = 2;
  MakePanelLabel(dots, "LB_Div1", "付点", x, 30);
  RB_DivDot1 = MakeRadio(dots, "RB_DivDot1", "実点", x, 50);
  RB_DivDot2 = MakeRadio(dots, "RB_DivDot2", "補助点", x, 60);
  RB_DivDot1->setChecked(true);
  QWidget* wari = MakePanelBox(this, "Ge_Pnl_DivWari", 480);
  x = 2;
  MakePanelLabel(wari, "Label12", "基準距離", x, 50);
  EB_Div = MakeNumEdit(wari, "EB_Div", x, 60);
  EB_Div->SetValue(10);
  MakePanelLabel(wari, "Label13", "mm", x, 20);
  TShineSpeedButton* history = MakeHistoryButton(wari, "SB_PMH_Div", x, 0);
  MakePanelLabel(wari, "Label1", "割付方法", x, 50);
  QCombo1 = MakeCombo(wari, "QCombo1", x, 250, false,
                      {"1.基準距離以下で均等割付", "2.基準距離で始点側から割付", "3.基準距離で終点側から割付",
                       "4.基準距離で中央から割付して端数を両端に寄せる",
                       "5.基準距離で両端から割付して端数を中央に寄せる"});
  // The index counts from 0, so 4 selects the entry captioned "5."; in the same way index 2 of
  // CB_DivHasu below is "3.終端寄せ".
  QCombo1->setCurrentIndex(4);
  x = 0;
  // The label and combo for the remainder sit on the form itself, not in a box, and start hidden.
  // The two mode handlers move them but do not show them.
  MakePanelLabel(this, "LB_Div3", "端数", x, 28)->hide();
  CB_DivHasu = MakeCombo(this, "CB_DivHasu", x, 86, false, {"1.未処理", "2.始端寄せ", "3.終端寄せ"});
  CB_DivHasu->setCurrentIndex(2);
  CB_DivHasu->hide();

  QObject::connect(EB_Div, &QLineEdit::textChanged, this, [this] { EB_DivChange(); });
  RelayPanelKeys(EB_Div, [this](int Key) { return EB_DivKeyDown(Key); });
  Host.Main.WatchEditShortCuts(EB_Div);
  history->OnClick = [this](TShineSpeedButton&) { PopupAtCursor(Host, "PMH_KjnDist"); };
  QObject::connect(QCombo1, &QComboBox::currentIndexChanged, this, [this] { QCombo1Change(); });
  // A radio button emits clicked for a user's click but not for setChecked. Checking a mode from
  // code therefore leaves the row as it is until the matching handler is called.
  QObject::connect(RB_DivMode1, &QRadioButton::clicked, this, [this] { RB_DivMode1Click(); });
  // The second mode's button is a part of the mode panel, whose click shows the layout.
  QObject::connect(RB_DivMode2, &QRadioButton::clicked, this, [this] { pnl_Div1Click(); });
}

// Runs on each keystroke, so the division pitch follows the text before Enter is pressed.
void TFCadSubS09::EB_DivChange() { CommandPanelHooks(Host).DivisionPitch = TypedValue(EB_Div); }

// Any key but Enter returns false and is left to the edit. Enter commits the text before Value()
// is read for the history, and saves the history at once; the key counts as used even when the
// menu is missing.
bool TFCadSubS09::EB_DivKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  EB_Div->CommitText();
  if (THisPopupMenu* menu = HostPopup(Host, "PMH_KjnDist")) {
    menu->AddHistory(FloatToStrGeneral(EB_Div->Value()));
    menu->SaveHistory();
  }
  FocusDrawingArea(Host.CurrentDrawing);
  return true;
}

void TFCadSubS09::QCombo1Change() { Host.ShowMeasureResult(); }

// Lays the row out for a division by count, borrowing the label and combo of form 13 and a box of
// form 18. The lefts follow from the widths: the remainder label at 100 is 28 wide, its combo at
// 130 is 86 wide and ends at 216, and the borrowed box starts at 218.
void TFCadSubS09::RB_DivMode1Click() {
  if (!RB_DivMode1->isChecked()) return;
  if (auto* label = dynamic_cast<QLabel*>(Host.PanelControl(13, "LB_Poly3"))) {
    label->setText(SjisToQString("分割数"));
    MoveTo(label, 4);
    label->show();
  }
  if (QWidget* count = Host.PanelControl(13, "CB_PolySu")) count->show();
  MoveTo(Find("LB_Div3"), 100);
  MoveTo(CB_DivHasu, 130);
  MoveTo(Host.PanelControl(18, "GE_Pnl_Keta"), 218);
  // This box is made by the form's own constructor, so it is used without the null test that the
  // borrowed controls need.
  Find("Ge_Pnl_DivWari")->hide();
  Host.SettleCommandBars();
}

// Counterpart of RB_DivMode1Click: the distance box, 480 wide, takes the left of the row, the
// other controls move to its right and the borrowed count controls are hidden. Each handler must
// undo what the other shows, or both sets would lie on top of each other.
void TFCadSubS09::pnl_Div1Click() {
  if (!RB_DivMode2->isChecked()) return;
  Find("Ge_Pnl_DivWari")->show();
  MoveTo(Find("LB_Div3"), 488);
  MoveTo(CB_DivHasu, 518);
  MoveTo(Host.PanelControl(18, "GE_Pnl_Keta"), 600);
  for (const char* name : {"LB_Poly3", "CB_PolySu"})
    if (QWidget* w = Host.PanelControl(13, name)) w->hide();
  // Called last, once every control has its final place and visibility.
  Host.SettleCommandBars();
}

// --- Area add ---

TFCadSubS14::TFCadSubS14(TPanelHost& Owner) : TFCadSubPanel(Owner, 14, "エリア追加") {
  int x = 0;
  MakePanelLabel(this, "Area_Add_LB_1", "エリア縮尺", x, 56);
  Area_Add_CB_Scale = MakeCombo(this, "Area_Add_CB_Scale", x, 80, false, {});
  SetHint(Area_Add_CB_Scale, "エリア縮尺");
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Area_Add_BV_1"));
  bevel->setFrameShape(QFrame::VLine);
  bevel->setGeometry(x, 0, 4, PanelRowHeight);
  x += 6;
  MakePanelLabel(this, "Area_Add_LB_2", "エリア名称", x, 56);
  Area_Add_CB_Name = new TQHisCombo(this);
  Area_Add_CB_Name->setObjectName(QStringLiteral("Area_Add_CB_Name"));
  Area_Add_CB_Name->setGeometry(x, 0, 140, PanelRowHeight);
  SetHint(Area_Add_CB_Name, "エリア名称を入力して、Enterキーで確定します。");
  // findChildren also returns the widgets inside the combos. Only direct children are hidden,
  // because an inner edit hidden by itself would stay hidden when its combo is shown again.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->parentWidget() == this) w->hide();
  // The file and the entry limit are set before LoadHistory, which depends on them.
  Area_Add_CB_Name->SetHisIniFile(SettingsDir + "His_Text.ini");
  Area_Add_CB_Name->SetHistoryCount(10);
  Area_Add_CB_Name->LoadHistory();
  FillScales();
  // The cast keeps bytes from 0x80 up from turning negative where char is signed. Enter arrives as
  // character 13, the same number as VK_RETURN, and setting Key to 0 swallows it.
  Area_Add_CB_Name->OnKeyPress = [this](QObject*, char& Key) {
    if (Area_Add_CB_NameKeyDown(static_cast<unsigned char>(Key))) Key = 0;
  };
  Host.Main.WatchEditShortCuts(Area_Add_CB_Name);
}

// The settings arrays are read from index 1, so entry 1 becomes item 0; a factor of 1 with
// denominator 100 reads "1/100". The count is clamped first, so a bad setting cannot lead past the
// table, and clearing the list allows repeated calls.
void TFCadSubS14::FillScales() {
  Area_Add_CB_Scale->clear();
  const std::int32_t n = std::clamp<std::int32_t>(IniScaleCount, 0, MaxScaleListEntries);
  for (std::int32_t i = 1; i <= n; ++i)
    Area_Add_CB_Scale->addItem(
        SjisToQString(FloatToStrGeneral(IniScaleFactors[std::size_t(i)]) + "/" + std::to_string(IniScaleDens[std::size_t(i)])));
  // InitialScale counts from 1. With five scales, 3 selects item 2, while 7 gives index 6, which
  // is out of range and falls back to item 0; an empty list gets -1, no selection.
  const int index = DrawingSettings.InitialScale - 1;
  Area_Add_CB_Scale->setCurrentIndex(index >= 0 && index < n ? index : (n > 0 ? 0 : -1));
}

bool TFCadSubS14::Area_Add_CB_NameKeyDown(int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  Area_Add_CB_Name->AddHistory();
  Area_Add_CB_Name->SaveHistory();
  FocusDrawingArea(Host.CurrentDrawing);
  return true;
}

// --- Chamfer and fillet ---

namespace {
constexpr int FirstFilletSubMode = 42;
struct TFilletKind {
  const char* Caption;
  bool TwoSizes;
  // Left edge of the "mm" label: behind the second edit for kinds with two sizes, closer in for
  // kinds with one.
  int MmLeft;
  int First, Second;  // indexes into the main window's sizes; -1 none
};
// The order must match the rows of the grid and the sub-modes from 42 up, as the same number
// indexes all three. The kinds share no slot, so each keeps its own sizes.
const TFilletKind FilletKinds[4] = {
    {"辺寸法", true, 227, 0, 1}, {"面寸法", false, 133, 2, -1}, {" 半径 ", false, 133, 3, -1}, {"辺寸法", true, 227, 4, 5}};
}  // namespace

// Sub-mode 45 with Tag 2 is kind 3 and gives slot 5; sub-mode 43 with Tag 2 gives -1, since that
// kind has one size.
int FilletSizeSlot(int SubMode, int Tag) {
  const int kind = SubMode - FirstFilletSubMode;
  if (kind < 0 || kind > 3) return -1;
  return Tag == 1 ? FilletKinds[kind].First : Tag == 2 ? FilletKinds[kind].Second : -1;
}

TFCadSubS16::TFCadSubS16(TPanelHost& Owner) : TFCadSubPanel(Owner, 16, "面取り") {
  WallpaperPanels = {"GE_Pnl_Sunpo"};
  SG_Filleting = new TRadioGrid(this);
  SG_Filleting->setObjectName(QStringLiteral("SG_Filleting"));
  SG_Filleting->SetRows({" 角面(辺寸法) ", " 角面(面寸法) ", " 丸面(円半径) ", " 凹面(Λ切欠)"});
  // The command bar holds two rows: the grid shows two of its four at a time and keeps
  // the chosen one in view (the main window's kind buttons choose any of them too).
  SG_Filleting->setGeometry(0, 0, 110, SG_Filleting->HeightForRows(2));
  SG_Filleting->setFixedHeight(SG_Filleting->HeightForRows(2));
  SG_Filleting->hide();
  QWidget* box = MakePanelBox(this, "GE_Pnl_Sunpo", 250);
  int x = 2;
  MakePanelLabel(box, "LB_W", "辺寸法", x, 44);
  EB_Sun1 = MakeNumEdit(box, "EB_Sun1", x, 60, 1);
  EB_Sun1->SetValue(10);
  TShineSpeedButton* h1 = MakeHistoryButton(box, "SB_PMH_Sun1", x, 0);
  EB_Sun2 = MakeNumEdit(box, "EB_Sun2", x, 60, 2);
  EB_Sun2->SetValue(10);
  TShineSpeedButton* h2 = MakeHistoryButton(box, "SB_PMH_Sun2", x, 0);
  MakePanelLabel(box, "LB_Sun_mm", "mm", x, 20);
  // The form starts with the look of a two-size kind, where the button behind the second edit
  // serves the pair. The first button belongs to the one-size kinds.
  h1->hide();

  SG_Filleting->OnRowChanged = [this](TRadioGrid&, int Row) { SG_FilletingRadioClick(Row); };
  QObject::connect(EB_Sun1, &QLineEdit::textChanged, this, [this] { EB_SunChange(1); });
  QObject::connect(EB_Sun2, &QLineEdit::textChanged, this, [this] { EB_SunChange(2); });
  RelayPanelKeys(EB_Sun1, [this](int Key) { return EB_SunKeyDown(1, Key); });
  RelayPanelKeys(EB_Sun2, [this](int Key) { return EB_SunKeyDown(2, Key); });
  for (TRxCalcEdit* e : {EB_Sun1, EB_Sun2}) Host.Main.WatchEditShortCuts(e);
  for (TShineSpeedButton* h : {h1, h2}) h->OnClick = [this](TShineSpeedButton&) { SB_PMH_SunClick(); };
}

// Loading is set while SetFilletMethod moves the grid's row itself; without this test that move
// could start a second round of the same work. Rows count from 0, the main window's buttons from
// 1.
void TFCadSubS16::SG_FilletingRadioClick(int Row) {
  if (Loading) return;
  SelectFilletButton(Row + 1);
  SetFilletMethod(Row);
}

// The disabled button marks the current kind. Buttons that are not found are skipped, and a Number
// outside 1 to 4 leaves all four enabled.
void TFCadSubS16::SelectFilletButton(int Number) {
  for (int n = 1; n <= 4; ++n)
    if (TShineSpeedButton* b = Host.Main.FindModeButton("SB_Filleting" + std::to_string(n))) b->setEnabled(n != Number);
}

void TFCadSubS16::SetFilletMethod(int Kind) {
  if (Kind < 0 || Kind > 3) return;
  const TFilletKind& k = FilletKinds[Kind];
  TMainLink& m = Host.Main;
  if (auto* label = Get<QLabel>("LB_W")) label->setText(SjisToQString(k.Caption));
  EB_Sun2->setVisible(k.TwoSizes);
  Find("SB_PMH_Sun2")->setVisible(k.TwoSizes);
  Find("SB_PMH_Sun1")->setVisible(!k.TwoSizes);
  MoveTo(Find("LB_Sun_mm"), k.MmLeft);
  // Set before the edits are loaded, since EB_SunChange picks its slot by the sub-mode and not by
  // the grid's row. Kind 2 gives 44.
  m.SubMode = std::uint8_t(FirstFilletSubMode + Kind);
  // Loading the edits writes nothing back: each holds the size of this kind already.
  Loading = true;
  if (SG_Filleting->Row() != Kind) SG_Filleting->SetRow(Kind);
  // Needed because the chosen row may be one of the two outside the visible part of the grid.
  if (QTableWidgetItem* item = SG_Filleting->item(Kind, 0)) SG_Filleting->scrollToItem(item);
  EB_Sun1->SetValue(m.FilletSizes[std::size_t(k.First)]);
  // A one-size kind leaves the old number in the hidden second edit; it is replaced when a
  // two-size kind is chosen.
  if (k.Second >= 0) EB_Sun2->SetValue(m.FilletSizes[std::size_t(k.Second)]);
  Loading = false;
  m.LastFilletSubMode = m.SubMode;
  Host.ShowPrompt();
}

// Stores the typed size in the slot of the current kind. Outside sub-modes 42 to 45 nothing is
// written, so an edit changed during another command leaves the sizes alone; in sub-mode 45 the
// first edit writes slot 4.
void TFCadSubS16::EB_SunChange(int Tag) {
  if (Loading) return;
  TMainLink& m = Host.Main;
  const int kind = m.SubMode - FirstFilletSubMode;
  if (kind < 0 || kind > 3) return;
  const int slot = Tag == 1 ? FilletKinds[kind].First : FilletKinds[kind].Second;
  if (slot < 0) return;
  m.FilletSizes[std::size_t(slot)] = TypedValue(Tag == 1 ? EB_Sun1 : EB_Sun2);
}

// Rows 0 and 3 take two sizes: Enter in the first edit only moves on to the second, and Enter
// there stores both as one history entry. The other rows store the single size straight away.
bool TFCadSubS16::EB_SunKeyDown(int Tag, int VirtualKey) {
  if (VirtualKey != VK_RETURN) return false;
  const int row = SG_Filleting->Row();
  const bool two = row == 0 || row == 3;
  if (two && Tag == 1) {
    EB_Sun2->setFocus();
    return true;
  }
  EB_Sun1->CommitText();
  EB_Sun2->CommitText();
  if (THisPopupMenu* menu = HostPopup(Host, two ? "PMH_Sun2" : "PMH_Sun1")) {
    menu->AddHistory(two ? PairHistoryEntry(EB_Sun1->Value(), EB_Sun2->Value()) : FloatToStrGeneral(EB_Sun1->Value()));
    menu->SaveHistory();
  }
  FocusDrawingArea(Host.CurrentDrawing);
  return true;
}

// One-size and two-size kinds have separate histories because their entries differ: a single
// number against a pair. The choice must agree with the one in EB_SunKeyDown.
void TFCadSubS16::SB_PMH_SunClick() {
  const int row = SG_Filleting->Row();
  PopupAtCursor(Host, row == 1 || row == 2 ? "PMH_Sun1" : "PMH_Sun2");
}

// Each factory makes a new form for the host it is given, and the number it is registered under
// must equal the one the form's constructor passes to its base.
void RegisterCommandPanels() {
  RegisterSubPanelFactory(9, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS09(Host); });
  RegisterSubPanelFactory(10, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS10(Host); });
  RegisterSubPanelFactory(14, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS14(Host); });
  RegisterSubPanelFactory(16, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS16(Host); });
}
