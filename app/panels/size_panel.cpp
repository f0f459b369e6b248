/*
 * Switches the rectangle command between a size given by mouse and a typed width and height, and
 * keeps the base point that goes with the typed size. Turning the switch on enables the edits,
 * hides the end-point row of form 4 and shows the base-point button; turning it off reverses this.
 * The base point is held both in the drawing and in the main window: SetBasePoint writes both, and
 * CurrentBasePoint prefers the drawing's. Settings the preview depends on change between
 * ShowPreview(false) and ShowPreview(true), and new code should keep that order.
 */
#include "app/panels/size_panel.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>

#include "app/panels/distance_panel.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/virtual_keys.h"

namespace {
// The value of Main.SubMode under which the switch handlers change the drawing's cursor.
constexpr std::uint8_t RectangleVariant = 22;
// The nine base points in the order of their numbers: left, centre, right column, each
// top to bottom.
const char* const BaseNames[] = {"左上", "左中", "左下", "中上", "中心", "中下", "右上", "右中", "右下"};
// Controls of form 4, created in point_entry_panel.cpp. The names must match those there, since
// PanelControl stops the program on a name that no form created.
const char* const EndRow[] = {"Label3", "Label10", "Label11", "EB_Zz2X", "EB_Zz2Y", "SB_PMH_Zz2", "SB_Zz2"};

// Asks whether the control itself was hidden, not whether it is on screen: inside a hidden parent
// isVisible() would be false while this can still be true.
bool Shown(const QWidget* W) { return W && !W->isHidden(); }
}  // namespace

// Base counts from 1 and the names from 0: 4 gives the fourth name, 中上. A number outside 1 to 9 is
// shown as 5, the centre.
std::string RectBasePointCaption(int Base) {
  if (Base < 1 || Base > 9) Base = 5;
  return std::string("基点 [") + BaseNames[Base - 1] + "]";
}

TFCadSubS07::TFCadSubS07(TPanelHost& Owner) : TFCadSubPanel(Owner, 7, "サイズ") {
  WallpaperPanels = {"GE_Pnl_SizeXY"};
  QWidget* box = MakePanelBox(this, "GE_Pnl_SizeXY", 286);
  int x = 2;
  MakePanelLabel(box, "SI_Size_LB_1", "大きさ", x, 38);
  SI_Rect_SW_Size = MakeSwitch(box, "SI_Rect_SW_Size", 113,
                               "スイッチオフ：大きさをマウスでフリー指示\r\nスイッチオン：大きさを数値入力", x);
  MakePanelLabel(box, "SI_Size_LB_X", "W", x, 12);
  SI_Size_EB_X = MakeNumEdit(box, "SI_Size_EB_X", x, 64, 1);
  MakePanelLabel(box, "SI_Size_LB_Y", "H", x, 12);
  SI_Size_EB_Y = MakeNumEdit(box, "SI_Size_EB_Y", x, 64, 2);
  TShineSpeedButton* history = MakeHistoryButton(box, "SB_PMH_SizeY", x, 3);
  MakePanelLabel(box, "SI_Size_LB_mm", "mm", x, 24);
  int bx = 0;
  // The button is a child of the form, not of the box, so it has its own x position and can be
  // shown apart from the size row.
  SB_RectKiten = MakeToolButton(this, "SB_RectKiten", "", bx, 84);
  SB_RectKiten->hide();
  // The bar lays its controls out by their minimum size.
  SB_RectKiten->setMinimumSize(SB_RectKiten->size());
  SetSizeEntryEnabled(false);
  // The popup of the nine points, where the rectangle command opens it by name.
  PM_RectKiten = new QMenu(&Host.Main.MainWidget());
  PM_RectKiten->setObjectName(QStringLiteral("PM_RectKiten"));
  auto* group = new QActionGroup(PM_RectKiten);
  group->setExclusive(true);
  // The tag is the base-point number itself. PMK_RKiten is indexed by it directly, so its element
  // 0 is not filled here.
  for (int tag = 1; tag <= 9; ++tag) {
    QAction* item = PM_RectKiten->addAction(SjisToQString(BaseNames[tag - 1]), this, [this, tag] { PMK_RKitenClick(tag); });
    item->setObjectName(QStringLiteral("PMK_RKiten%1").arg(tag));
    item->setCheckable(true);
    group->addAction(item);
    PMK_RKiten[tag] = item;
  }
  ShowRectBasePoint();

  SI_Rect_SW_Size->OnOn = [this](TRxSwitch&) { SI_Rect_SW_SizeOn(); };
  SI_Rect_SW_Size->OnOff = [this](TRxSwitch&) { SI_Rect_SW_SizeOff(); };
  QObject::connect(SI_Size_EB_X, &QLineEdit::textChanged, this, [this] { SI_Size_EB_XChange(); });
  QObject::connect(SI_Size_EB_Y, &QLineEdit::textChanged, this, [this] { SI_Size_EB_YChange(); });
  for (TRxCalcEdit* e : {SI_Size_EB_X, SI_Size_EB_Y}) {
    // Return from both edits goes to one handler, which tells them apart by the edit passed in;
    // other keys go to the function-key handler.
    RelayPanelKeys(e, [this, e](int Key) { return Key == VK_RETURN ? SI_Size_EB_XKeyPress(*e) : SI_Size_EB_XKeyDown(Key); });
    Host.Main.WatchEditShortCuts(e);
  }
  history->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  SB_RectKiten->OnClick = [this](TShineSpeedButton&) { SB_RectKitenClick(); };
}

// The menu's parent is the main window, not the form. Left alone it would stay there after the
// form is gone, and its entries would do nothing.
TFCadSubS07::~TFCadSubS07() { delete PM_RectKiten.data(); }

// The result is always 1 to 9, so it can index PMK_RKiten: a stored 0 or 12 gives 5.
int TFCadSubS07::CurrentBasePoint() const {
  const TFCadMDI* d = Host.CurrentDrawing;
  const int base = d ? d->InpData.RectBase : Host.Main.RectBasePoint;
  return base >= 1 && base <= 9 ? base : 5;
}

void TFCadSubS07::ShowRectBasePoint() {
  const int base = CurrentBasePoint();
  SB_RectKiten->SetCaption(RectBasePointCaption(base));
  // The exclusive group unchecks the former entry. setChecked does not emit triggered, so this
  // does not call PMK_RKitenClick again.
  if (PMK_RKiten[base]) PMK_RKiten[base]->setChecked(true);
}

void TFCadSubS07::SetBasePoint(int Base) {
  if (Base < 1 || Base > 9) return;
  // The preview goes while the old base point is still set and comes back once both copies hold
  // the new one.
  ShowPreview(Host.CurrentDrawing, false);
  if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.RectBase = std::uint8_t(Base);
  Host.Main.RectBasePoint = std::uint8_t(Base);
  ShowRectBasePoint();
  ShowPreview(Host.CurrentDrawing, true);
}

void TFCadSubS07::SetSizeEntryEnabled(bool On) {
  SetEntryEnabled(*this, {"SB_PMH_SizeY", "SI_Size_EB_X", "SI_Size_EB_Y", "SI_Size_LB_X", "SI_Size_LB_Y"}, On);
}

void TFCadSubS07::ShowEndPointRow(bool Visible) {
  for (const char* name : EndRow)
    if (QWidget* w = Host.PanelControl(4, name)) w->setVisible(Visible);
}

void TFCadSubS07::SI_Rect_SW_SizeOn() {
  TFCadMDI* d = Host.CurrentDrawing;
  // Has to come before ShowRectBasePoint, which asks the drawing first and would otherwise show
  // the drawing's former number.
  if (d) d->InpData.RectBase = Host.Main.RectBasePoint;
  ShowRectBasePoint();
  ShowPreview(d, false);
  Host.Main.FixedLengthOn = true;
  // The command goes back to its first step, and the preview returns only after this.
  Host.Step = 0;
  ShowPreview(d, true);
  SetSizeEntryEnabled(true);
  SI_Size_EB_X->setFocus();
  ShowEndPointRow(false);
  SB_RectKiten->show();
  // Must follow show(): the button now takes up room in the bar and the others may have to move.
  Host.SettleCommandBars();
  if (Host.Main.OpeType == OpeSlot::Rect && Host.Main.SubMode == RectangleVariant) {
    Host.Step = 0;
    if (d && d->DrawArea) SetWidgetCursor(d->DrawArea, 0);
  }
  Host.ShowPrompt();
}

void TFCadSubS07::SI_Rect_SW_SizeOff() {
  TFCadMDI* d = Host.CurrentDrawing;
  ShowPreview(d, false);
  Host.Main.FixedLengthOn = false;
  ShowPreview(d, true);
  SetSizeEntryEnabled(false);
  SB_RectKiten->hide();
  ShowEndPointRow(true);
  // Switching off leaves Step alone, unlike switching on, so the cursor depends on it: 13 at step
  // 0, 14 at a later one.
  if (Host.Main.OpeType == OpeSlot::Rect && Host.Main.SubMode == RectangleVariant && d && d->DrawArea)
    SetWidgetCursor(d->DrawArea, Host.Step != 0 ? 14 : 13);
  Host.ShowPrompt();
}

void TFCadSubS07::SI_Size_EB_XChange() {
  const double w = TypedValue(SI_Size_EB_X);
  Host.Main.RectSizeW = w;
  ShowPreview(Host.CurrentDrawing, false);
  // FixedSizeW changes only while the preview is off; RectSizeW is written before that. The height
  // is handled the same way.
  Host.Main.FixedSizeW = w;
  ShowPreview(Host.CurrentDrawing, true);
}

void TFCadSubS07::SI_Size_EB_YChange() {
  const double h = TypedValue(SI_Size_EB_Y);
  Host.Main.RectSizeH = h;
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.FixedSizeH = h;
  ShowPreview(Host.CurrentDrawing, true);
}

// F2 flips this form's size switch; F3 and F4 act on two switches of form 2, and only if those are
// not hidden. False means the key was not used here.
bool TFCadSubS07::SI_Size_EB_XKeyDown(int VirtualKey) {
  if (VirtualKey == VK_F2) {
    ToggleSwitch(SI_Rect_SW_Size);
    return true;
  }
  if ((VirtualKey != VK_F3 && VirtualKey != VK_F4) || !Host.SubPanel(2)) return false;
  auto* fixed = dynamic_cast<TRxSwitch*>(Host.PanelControl(2, "GE_SW_KkdFix"));
  QWidget* step = Host.PanelControl(2, "GE_SW_SnapAng");
  if (VirtualKey == VK_F3) {
    if (!Shown(fixed)) return false;
    ToggleSwitch(fixed);
    return true;
  }
  if (!Shown(step)) return false;
  // While GE_SW_KkdFix is on, F4 does not flip the step switch, yet the key still counts as used.
  if (!(fixed && fixed->StateOn())) ToggleSwitch(step);
  return true;
}

// Return in the width moves on to the height. Return in the height stores the pair in the size
// history, if there is one, and gives the focus to the drawing.
bool TFCadSubS07::SI_Size_EB_XKeyPress(QWidget& Edit) {
  if (&Edit == SI_Size_EB_X) {
    SI_Size_EB_Y->setFocus();
    return true;
  }
  if (THisPopupMenu* sizes = Host.PMH_Size) {
    sizes->AddHistory(PairHistoryEntry(SI_Size_EB_X->Value(), SI_Size_EB_Y->Value()));
    sizes->SaveHistory();
  }
  FocusDrawingArea(Host.CurrentDrawing);
  return true;
}

void TFCadSubS07::SB_RectKitenClick() {
  if (IsNoDrawing()) return;
  const int base = CachedDrawing->InpData.RectBase;
  // Steps through the points in a ring: 3 goes to 4 and 9 to 1. The drawing's raw number is used,
  // so an invalid 0 starts at 1, where CurrentBasePoint would have read it as 5 and led to 6.
  SetBasePoint(base >= 9 || base < 1 ? 1 : base + 1);
}

void TFCadSubS07::PMK_RKitenClick(int Tag) {
  // SetBasePoint copes without a drawing, but a choice from the popup is ignored then.
  if (IsNoDrawing()) return;
  SetBasePoint(Tag);
}
