#include "app/panels/measure_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <string>

#include "app/panels/panel_host.h"
#include "app/window/main_link.h"
#include "app/panels/panel_controls.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"

namespace {
// Every button of the form belongs to the measure command's tool button.
constexpr int MeasureButtonTag = 52;

TRxCalcEdit* MakeResultEdit(QWidget* Parent, const char* Name, int& X) {
  TRxCalcEdit* e = MakeNumEdit(Parent, Name, X, 90);
  e->setReadOnly(true);
  e->SetDisplayFormat(",0.00");
  e->SetDecimalPlaces(2);
  e->SetValue(0);
  return e;
}

void BuildKetaBox(TFCadSubS18& Form) {
  QWidget* box = MakePanelBox(&Form, "GE_Pnl_Keta", 100);
  int x = 2;
  MakePanelLabel(box, "GE_LB_Keta1", "精度", x, 26);
  auto* keta = new QSpinBox(box);
  keta->setObjectName(QStringLiteral("GE_EB_Keta"));
  keta->setGeometry(x, 0, 40, PanelRowHeight);
  x += 42;
  keta->setRange(0, TFCadSubS18::MaxKeta);
  keta->setValue(2);
  keta->setAlignment(Qt::AlignRight);
  keta->setAttribute(Qt::WA_InputMethodEnabled, false);
  MakePanelLabel(box, "GE_LB_Keta", "桁", x, 14);
}

void BuildResultBox(TFCadSubS18& Form) {
  QWidget* box = MakePanelBox(&Form, "GE_Pnl_Measure", 797);
  int x = 2;
  MakePanelLabel(box, "LB_MeasureUnit", "単位", x, 26);
  MakeCombo(box, "CB_MeasureUnit", x, 44, false, {"mm", "cm", "m"})->setCurrentIndex(0);
  MakePanelLabel(box, "Label2", "丸め", x, 26);
  MakeCombo(box, "CB_MeasureMrm", x, 74, false, {"四捨五入", "切り捨て", "切り上げ"})->setCurrentIndex(0);
  MakePanelLabel(box, "LB_MDo", "角度表記", x, 48);
  MakeCombo(box, "CB_KkdTani", x, 96, false, {"      度[°]", "度分秒[°′″]"})->setCurrentIndex(0);
  MakePanelLabel(box, "LB_M1a", "合計距離", x, 48);
  MakeResultEdit(box, "EB_MeasureTotalDist", x);
  MakePanelLabel(box, "LB_M1b", "mm", x, 20);
  MakePanelLabel(box, "LB_M2a", "測定距離", x, 48);
  MakeResultEdit(box, "EB_MeasureDist", x);
  MakePanelLabel(box, "LB_M2b", "mm", x, 20);
  x = 626;
  MakePanelLabel(box, "LB_M3a", "角度", x, 25);
  x = 653;
  auto* angle = new QLineEdit(QStringLiteral("0"), box);
  angle->setObjectName(QStringLiteral("EB_MeasureKakudo"));
  angle->setReadOnly(true);
  angle->setGeometry(x, 0, 80, PanelRowHeight);
  x += 82;
  MakeCheckBox(box, "CHB_Naikak", "内角", x, 50);
}

void BuildKindBox(TFCadSubS18& Form) {
  QWidget* box = MakePanelBox(&Form, "GE_Pnl_Measure2", 420);
  int x = 2;
  const char* const kinds[][2] = {{"SB_Measure1", "距離"}, {"SB_Measure2", "角度"}, {"SB_Measure3", "座標"},
                                  {"SB_Measure4", "面積"}};
  for (const auto& k : kinds) {
    TShineSpeedButton* b = MakeToolButton(box, k[0], k[1], x, 36, MeasureButtonTag);
    b->SetGroupIndex(1);
  }
  box->findChild<TShineSpeedButton*>(QStringLiteral("SB_Measure1"))->SetDown(true);
  SetHint(MakeToolButton(box, "SB_MeasureInpEn", "円単体指示", x, 64, MeasureButtonTag, 2), "円要素単体の測定");
  SetHint(MakeToolButton(box, "SB_MCLS", "クリア", x, 40, MeasureButtonTag), "測定結果ををクリアする");
  MakeToolButton(box, "SB_MeasureInpText", "測定値記入", x, 64, MeasureButtonTag, 3);
  MakeToolButton(box, "SB_MeasureDspList", "測定値表", x, 56, MeasureButtonTag, 4);
  MakeToolButton(box, "SB_MeasureInpList", "表記入", x, 48, MeasureButtonTag, 5);
}
}  // namespace

double MeasureUnitFactorOf(int Item) {
  switch (Item) {
    case 1: return 0.1;
    case 2: return 0.001;
    default: return 1.0;
  }
}

TFCadSubS18::TFCadSubS18(TPanelHost& Owner) : TFCadSubPanel(Owner, 18, "測定") {
  BuildKetaBox(*this);
  BuildResultBox(*this);
  BuildKindBox(*this);
}

void TFCadSubS18::Setup() {
  auto* keta = Get<QSpinBox>("GE_EB_Keta");
  // The form is made anew for every command: it starts from the decimals kept.
  if (keta) keta->setValue(Host.MeasureKeta);
  QObject::connect(keta, &QSpinBox::valueChanged, this, [this] { GE_EB_KetaChange(); });
  QObject::connect(keta, &QSpinBox::editingFinished, this, [this] { GE_EB_KetaExit(); });
  Host.Main.WatchEditShortCuts(keta);
  QObject::connect(Get<QComboBox>("CB_MeasureUnit"), &QComboBox::currentIndexChanged, this,
                   [this] { CB_MeasureUnitChange(); });
  for (const char* look : {"CB_MeasureMrm", "CB_KkdTani"})
    QObject::connect(Get<QComboBox>(look), &QComboBox::currentIndexChanged, this, [this] { ResultLookChange(); });
  if (auto* inner = Get<TSCheckBox>("CHB_Naikak")) inner->OnClick = [this](TPictureCheckControl&) { ResultLookChange(); };
  for (const char* kind : {"SB_Measure1", "SB_Measure2", "SB_Measure3", "SB_Measure4"})
    if (auto* b = Get<TShineSpeedButton>(kind)) b->OnClick = [this](TShineSpeedButton&) { SB_Measure1Click(); };
  if (auto* circle = Get<TShineSpeedButton>("SB_MeasureInpEn"))
    circle->OnClick = [this](TShineSpeedButton&) { SB_MeasureInpEnClick(); };
  for (const char* edit : {"EB_MeasureTotalDist", "EB_MeasureDist", "EB_MeasureKakudo"})
    Host.Main.WatchEditShortCuts(Find(edit));
}

void TFCadSubS18::GE_EB_KetaChange() {
  if (IsNoDrawing()) return;
  auto* keta = Get<QSpinBox>("GE_EB_Keta");
  Host.MeasureKeta = std::min(keta ? keta->value() : 2, MaxKeta);
  std::string format = ",0.";
  format.append(std::size_t(Host.MeasureKeta), '0');
  for (const char* name : {"EB_MeasureDist", "EB_MeasureTotalDist"})
    if (auto* e = Get<TRxCalcEdit>(name)) {
      e->SetDecimalPlaces(Host.MeasureKeta);
      e->SetDisplayFormat(Host.MeasureKeta == 0 ? std::string(",0.") : format);
    }
  Host.ShowMeasureResult();
}

void TFCadSubS18::GE_EB_KetaExit() {
  if (auto* keta = Get<QSpinBox>("GE_EB_Keta")) keta->setValue(Host.MeasureKeta);
}

void TFCadSubS18::CB_MeasureUnitChange() {
  if (IsNoDrawing()) return;
  auto* unit = Get<QComboBox>("CB_MeasureUnit");
  Host.Main.MeasureUnitFactor = MeasureUnitFactorOf(unit ? unit->currentIndex() : 0);
  Host.ShowMeasureResult();
}

void TFCadSubS18::ResultLookChange() {
  if (IsNoDrawing()) return;
  Host.ShowMeasureResult();
}

namespace {
bool IsDown(const TFCadSubPanel& Form, const char* Name) {
  auto* b = Form.Get<TShineSpeedButton>(Name);
  return b && b->Down();
}

void DeselectAll(TFCadMDI& Drawing) {
  Drawing.DrawSelectedAsNormal();
  Drawing.ClearSelectFlags();
}
}  // namespace

void TFCadSubS18::SB_Measure1Click() {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  const std::pair<const char*, std::uint8_t> kinds[] = {
      {"SB_Measure1", 0}, {"SB_Measure2", 2}, {"SB_Measure3", 3}, {"SB_Measure4", 4}};
  for (const auto& k : kinds)
    if (TShineSpeedButton* b = m.FindModeButton(k.first)) b->setEnabled(true);
  for (const auto& k : kinds) {
    if (!IsDown(*this, k.first)) continue;
    if (TShineSpeedButton* b = m.FindModeButton(k.first)) b->setEnabled(false);
    DeselectAll(*CachedDrawing);
    m.MeasureKind = k.second;
    if (auto* circle = Get<TShineSpeedButton>("SB_MeasureInpEn")) circle->SetDown(false);
    Host.StartMeasure();
    return;
  }
}

void TFCadSubS18::SB_MeasureInpEnClick() {
  if (IsNoDrawing()) return;
  for (const char* output : {"SB_MeasureInpList", "SB_MeasureInpText"})
    if (auto* b = Get<TShineSpeedButton>(output)) b->SetDown(false);
  DeselectAll(*CachedDrawing);
  std::uint8_t& kind = Host.Main.MeasureKind;
  const bool circle = IsDown(*this, "SB_MeasureInpEn");
  if (kind == 0 || kind == 1) kind = circle ? 1 : 0;
  else if (kind == 4 || kind == 5) kind = circle ? 5 : 4;
  Host.StartMeasure();
}
