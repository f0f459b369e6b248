#include "app/panels/fill_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include "app/panels/numeric_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/float_text.h"

namespace {
constexpr int DivisionSlot = 31;
const char* const ModeCaptions[] = {"中心・頂点", "中心・辺", "辺指定", "自由"};
const char* const BaseCaptions[] = {"頂点", "辺"};

QFrame* MakeBevel(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
  return f;
}

bool SwitchOn(TPanelHost& Host, int Form, const char* Name) {
  auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(Form, Name));
  return sw && sw->StateOn();
}
}  // namespace

TFCadSubS13::TFCadSubS13(TPanelHost& Owner) : TFCadSubPanel(Owner, 13, "塗り") {
  int x = 0;
  SG_Poly = new TRadioGrid(this);
  SG_Poly->setObjectName(QStringLiteral("SG_Poly"));
  SG_Poly->SetRows({" 矩 形", "多角形"});
  SG_Poly->setGeometry(0, 0, 70, 50);
  SB_PolyMode = MakeToolButton(this, "SB_PolyMode", ModeCaptions[0], x, 70);
  SetHint(SB_PolyMode, "多角形入力モード");
  SB_Poly_Ok = MakeToolButton(this, "SB_Poly_Ok", "確定", x, 40);
  CHB_MakePolygon = MakeCheckBox(this, "CHB_MakePolygon", "P", x, 30);
  SetHint(CHB_MakePolygon, "ポリゴンとして記入");
  SB_PolyPos = MakeToolButton(this, "SB_PolyPos", BaseCaptions[0], x, 36);
  SetHint(SB_PolyPos, "多角形基点");
  MakeBevel(this, "BV_Poly3", x);
  MakePanelLabel(this, "LB_Poly2", "塗り", x, 26);
  CB_Ptn = MakeCombo(this, "CB_Ptn", x, 70, false, {"なし", "塗り潰し"});
  CB_Ptn->setCurrentIndex(0);
  MakePanelLabel(this, "LB_Poly5", "透明度", x, 40);
  CB_Alpha = MakeCombo(this, "CB_Alpha", x, 50, true, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10"});
  CB_Alpha->setCurrentIndex(0);
  MakeBevel(this, "BV_Poly1", x);
  MakePanelLabel(this, "LB_Poly3", "角数", x, 30);
  CB_PolySu = MakeCombo(this, "CB_PolySu", x, 44, true, {"3", "4", "5", "6", "7", "8", "12", "30", "50"});
  CB_PolySu->setCurrentIndex(2);
  MakePanelLabel(this, "LB_Poly1", "", x, 4);
  MakePanelLabel(this, "LB_Poly4", "", x, 4);
  MakeBevel(this, "BV_Poly2", x);
  MakeBevel(this, "SI_Rect_BV_2", x);
  for (QWidget* w : findChildren<QWidget*>())
    if (w->parentWidget() == this) w->hide();
  CB_Ptn->setEnabled(false);

  SG_Poly->OnRowChanged = [this](TRadioGrid&, int Row) { SG_PolyRadioClick(Row); };
  SB_PolyMode->OnClick = [this](TShineSpeedButton&) { SB_PolyModeClick(); };
  SB_PolyPos->OnClick = [this](TShineSpeedButton&) { SB_PolyPosClick(); };
  SB_Poly_Ok->OnClick = [this](TShineSpeedButton&) { Host.PMK_OC_OkClick(); };
  CHB_MakePolygon->OnClick = [this](TPictureCheckControl&) { CHB_MakePolygonClick(); };
  QObject::connect(CB_PolySu, &QComboBox::currentTextChanged, this, [this] { CB_PolySuChange(); });
  QObject::connect(CB_PolySu->lineEdit(), &QLineEdit::editingFinished, this, [this] { CB_PolySuExit(); });
  BindNumericField(Host, CB_PolySu);
}

void TFCadSubS13::SG_PolyRadioClick(int Row) {
  if (Row == 0 || Row == 1) Host.PolyRowChosen(Row);
}

void TFCadSubS13::ShowPolygonMode() {
  const int mode = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonMode : 1;
  SB_PolyMode->SetCaption(ModeCaptions[mode >= 1 && mode <= 4 ? mode - 1 : 0]);
  const int base = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonBase : 1;
  SB_PolyPos->SetCaption(BaseCaptions[base == 2 ? 1 : 0]);
  Host.ShowPrompt();
}

void TFCadSubS13::SetPolygonMode(int Mode) {
  if (Mode < 1 || Mode > 4 || !Host.CurrentDrawing) return;
  ShowPreview(Host.CurrentDrawing, false);
  Host.CurrentDrawing->InpData.PolygonMode = std::uint8_t(Mode);
  TMainLink& m = Host.Main;
  // A free polygon takes neither a fixed length nor a fixed angle.
  m.FixedValueOn = Mode != 4 && SwitchOn(Host, 1, "SI_Line_SW_Dist");
  m.InputConstraints.FixedAngleOn = Mode != 4 && SwitchOn(Host, 2, "GE_SW_KkdFix");
  ShowPreview(Host.CurrentDrawing, true);
  ShowPolygonMode();
}

void TFCadSubS13::SB_PolyModeClick() {
  const int mode = Host.CurrentDrawing ? Host.CurrentDrawing->InpData.PolygonMode : 1;
  SetPolygonMode(mode >= 4 || mode < 1 ? 1 : mode + 1);
}

void TFCadSubS13::PMK_PolyClick(int Tag) { SetPolygonMode(Tag); }

void TFCadSubS13::SetPolygonBase(int Base) {
  if ((Base != 1 && Base != 2) || !Host.CurrentDrawing) return;
  ShowPreview(Host.CurrentDrawing, false);
  Host.CurrentDrawing->InpData.PolygonBase = std::uint8_t(Base);
  ShowPreview(Host.CurrentDrawing, true);
  ShowPolygonMode();
}

void TFCadSubS13::SB_PolyPosClick() {
  SetPolygonBase(Host.CurrentDrawing && Host.CurrentDrawing->InpData.PolygonBase == 2 ? 1 : 2);
}

void TFCadSubS13::PMK_PolyPosClick(int Tag) { SetPolygonBase(Tag); }

void TFCadSubS13::CB_PolySuChange() {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->update();
}

void TFCadSubS13::CB_PolySuExit() {
  const std::int32_t least = Host.Main.OpeType == DivisionSlot ? 2 : 3;
  std::int32_t n = 0;
  if (!TryStrToInt(ControlText(CB_PolySu), n) || n < least) SetControlText(CB_PolySu, least == 2 ? "2" : "3");
}

void TFCadSubS13::CHB_MakePolygonClick() {
  Host.Main.MakePolygon = CHB_MakePolygon->Checked();
  if (!Host.Main.MakePolygon) CB_Ptn->setCurrentIndex(0);
  CB_Ptn->setEnabled(Host.Main.MakePolygon);
}
