#include "app/panels/size_panel.h"

#include <QLineEdit>
#include <QMenu>

#include "app/panels/distance_panel.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/cursors.h"

namespace {
constexpr int RectSlot = 6;
// The nine base points in the order of their numbers: left, centre, right column, each
// top to bottom.
const char* const BaseNames[] = {"左上", "左中", "左下", "中上", "中心", "中下", "右上", "右中", "右下"};
}  // namespace

TFCadSubS07::TFCadSubS07(TPanelHost& Owner) : TFCadSubPanel(Owner, 7, "サイズ") {
  QWidget* box = MakePanelBox(this, "GE_Pnl_SizeXY", 300);
  int x = 2;
  MakePanelLabel(box, "SI_Size_LB_1", "サイズ", x, 36);
  SI_Rect_SW_Size = MakeSwitch(box, "SI_Rect_SW_Size", 113,
                               "スイッチオフ：サイズをマウスでフリー指示\r\nスイッチオン：サイズを数値入力", x);
  MakePanelLabel(box, "SI_Size_LB_2", "横", x, 14);
  SI_Size_EB_X = MakeNumEdit(box, "SI_Size_EB_X", x, 60);
  MakePanelLabel(box, "SI_Size_LB_3", "縦", x, 14);
  SI_Size_EB_Y = MakeNumEdit(box, "SI_Size_EB_Y", x, 60);
  MakePanelLabel(box, "SI_Size_LB_4", "mm", x, 20);
  SB_RectKiten = MakeToolButton(this, "SB_RectKiten", "", x, 44);
  SB_RectKiten->hide();
  SetHint(SB_RectKiten, "矩形基点");
  for (TRxCalcEdit* e : {SI_Size_EB_X, SI_Size_EB_Y}) {
    e->setEnabled(false);
    SetEditEnabledLook(e, false);
  }
  // The popup of the nine points, where the rectangle command opens it by name.
  PM_RectKiten = new QMenu(&Host.Main.MainWidget());
  PM_RectKiten->setObjectName(QStringLiteral("PM_RectKiten"));
  for (int tag = 1; tag <= 9; ++tag)
    PM_RectKiten->addAction(SjisToQString(BaseNames[tag - 1]), this, [this, tag] { PMK_RKitenClick(tag); });
  ShowBasePoint();

  SI_Rect_SW_Size->OnOn = [this](TRxSwitch&) { SI_Rect_SW_SizeOn(); };
  SI_Rect_SW_Size->OnOff = [this](TRxSwitch&) { SI_Rect_SW_SizeOff(); };
  for (TRxCalcEdit* e : {SI_Size_EB_X, SI_Size_EB_Y}) {
    QObject::connect(e, &QLineEdit::textChanged, this, [this] { SI_Size_EBChange(); });
    RelayPanelKeys(e, [this](int Key) { return SI_Size_EBKeyDown(Key); });
    Host.Main.WatchEditShortCuts(e);
  }
  SB_RectKiten->OnClick = [this](TShineSpeedButton&) { SB_RectKitenClick(); };
}

TFCadSubS07::~TFCadSubS07() { delete PM_RectKiten.data(); }

void TFCadSubS07::ShowBasePoint() {
  const int base = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.RectBase : LastRectBasePoint;
  SB_RectKiten->SetCaption(base >= 1 && base <= 9 ? BaseNames[base - 1] : BaseNames[0]);
}

void TFCadSubS07::SetBasePoint(int Base) {
  if (Base < 1 || Base > 9) return;
  ShowPreview(Host.CurrentDrawing, false);
  if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.RectBase = std::uint8_t(Base);
  LastRectBasePoint = Base;
  ShowBasePoint();
  ShowPreview(Host.CurrentDrawing, true);
}

void TFCadSubS07::SI_Rect_SW_SizeOn() {
  ShowPreview(Host.CurrentDrawing, false);
  if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.RectBase = std::uint8_t(LastRectBasePoint);
  ShowBasePoint();
  Host.Main.FixedValueOn = true;
  Host.Step = 0;
  SetEntryEnabled(*this, {"SI_Size_EB_X", "SI_Size_EB_Y"}, true);
  SI_Size_EB_X->setFocus();
  SB_RectKiten->show();
  if (Host.Main.OpeType == RectSlot && Host.CurrentDrawing && Host.CurrentDrawing->DrawArea)
    SetWidgetCursor(Host.CurrentDrawing->DrawArea, 0);
  ShowPreview(Host.CurrentDrawing, true);
  Host.ShowPrompt();
}

void TFCadSubS07::SI_Rect_SW_SizeOff() {
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.FixedValueOn = false;
  SetEntryEnabled(*this, {"SI_Size_EB_X", "SI_Size_EB_Y"}, false);
  SB_RectKiten->hide();
  if (Host.Main.OpeType == RectSlot && Host.CurrentDrawing && Host.CurrentDrawing->DrawArea)
    SetWidgetCursor(Host.CurrentDrawing->DrawArea, Host.Step == 0 ? 13 : 14);
  ShowPreview(Host.CurrentDrawing, true);
  Host.ShowPrompt();
}

void TFCadSubS07::SI_Size_EBChange() {
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.PastePosX = TypedValue(SI_Size_EB_X);
  Host.Main.PastePosY = TypedValue(SI_Size_EB_Y);
  ShowPreview(Host.CurrentDrawing, true);
}

bool TFCadSubS07::SI_Size_EBKeyDown(int VirtualKey) {
  if (VirtualKey == 13) {
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  }
  if (VirtualKey == 113) {
    ToggleSwitch(SI_Rect_SW_Size);
    return true;
  }
  return ForwardAngleKeys(Host, VirtualKey);
}

void TFCadSubS07::SB_RectKitenClick() {
  const int base = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.RectBase : LastRectBasePoint;
  SetBasePoint(base >= 9 || base < 1 ? 1 : base + 1);
}

void TFCadSubS07::PMK_RKitenClick(int Tag) { SetBasePoint(Tag); }
