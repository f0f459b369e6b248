/*
 * Builds the panel of DXF export options and translates between its controls and the small codes
 * callers read or set. User clicks and the setters end in the same two routines, one for the
 * version and one for rounding, so dependent controls follow either route. The controls themselves
 * hold the choices; no separate copy is kept.
 */
#include "app/main/cad_dialog01.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

#include "components/controls/radio_group.h"
#include "platform/codepage.h"

namespace {
QString Q(const char* Sjis) { return SjisToQString(Sjis); }
}  // namespace

TFCadDialog01::TFCadDialog01(QWidget* Owner) : QWidget(Owner, Qt::Window) {
  setObjectName(QStringLiteral("FCadDialog01"));
  pnl_DXF = new QWidget(this);
  pnl_DXF->setObjectName(QStringLiteral("pnl_DXF"));
  auto* grid = new QGridLayout(pnl_DXF);
  Label3 = new QLabel(Q("データバージョン"), pnl_DXF);
  RB_DXFR14 = new QRadioButton(QStringLiteral("R14"), pnl_DXF);
  RB_DXFR12 = new QRadioButton(QStringLiteral("R12"), pnl_DXF);
  RB_DXFR14->setChecked(true);
  RG_DXFOUT = new TRadioGroup("縦書き文字を分解", {"分解する", "分解しない"}, pnl_DXF);
  RG_DXFOUT->SetItemIndex(0);
  Chk_RndFlag = new QCheckBox(Q("座標データを丸める"), pnl_DXF);
  pnl_Rnd = new QGroupBox(pnl_DXF);
  auto* rnd = new QHBoxLayout(pnl_Rnd);
  CB_Keta = new QComboBox(pnl_Rnd);
  // Entries run from 0 to 16 in order, so an entry's index is its digit count; Digits relies on
  // this.
  for (int i = 0; i <= 16; ++i) CB_Keta->addItem(QString::number(i));
  CB_Keta->setCurrentIndex(5);
  CB_Rnd = new QComboBox(pnl_Rnd);
  for (const char* s : {"四捨五入", "切り捨て", "切り上げ"}) CB_Rnd->addItem(Q(s));
  CB_Rnd->setCurrentIndex(0);
  rnd->addWidget(new QLabel(Q("精度"), pnl_Rnd));
  rnd->addWidget(CB_Keta);
  rnd->addWidget(new QLabel(Q("丸め方"), pnl_Rnd));
  rnd->addWidget(CB_Rnd);
  grid->addWidget(Label3, 0, 0);
  grid->addWidget(RB_DXFR14, 0, 1);
  grid->addWidget(RB_DXFR12, 0, 2);
  grid->addWidget(RG_DXFOUT, 1, 0, 1, 3);
  grid->addWidget(Chk_RndFlag, 2, 0, 1, 3);
  grid->addWidget(pnl_Rnd, 3, 0, 1, 3);
  pnl_DXF->hide();
  QObject::connect(Chk_RndFlag, &QCheckBox::clicked, this, [this] { Chk_RndFlagClick(); });
  QObject::connect(RB_DXFR14, &QRadioButton::clicked, this, [this] { RB_DXFR14Click(1); });
  QObject::connect(RB_DXFR12, &QRadioButton::clicked, this, [this] { RB_DXFR14Click(2); });
  // The connections listen to clicked, which setChecked does not emit, so the dependent controls
  // get their starting state here.
  RB_DXFR14Click(1);
  SetRoundFlag(false);
}

void TFCadDialog01::Chk_RndFlagClick() { SetRoundFlag(Chk_RndFlag->isChecked()); }

// Disabling the group keeps its choice, so SplitVertical reads the same under R14.
void TFCadDialog01::RB_DXFR14Click(int SenderTag) { RG_DXFOUT->setEnabled(SenderTag == 2); }

bool TFCadDialog01::GetRoundFlag() const { return Chk_RndFlag->isChecked(); }

void TFCadDialog01::SetRoundFlag(bool On) {
  Chk_RndFlag->setChecked(On);
  pnl_Rnd->setEnabled(On);
  // Colours come from the form's palette, not the combo's already altered one, so switching
  // rounding on again restores the normal look.
  for (QComboBox* c : {CB_Keta, CB_Rnd}) {
    QPalette p = c->palette();
    p.setColor(QPalette::Base, On ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    p.setColor(QPalette::Text, On ? palette().color(QPalette::Text) : palette().color(QPalette::Disabled, QPalette::Text));
    c->setPalette(p);
  }
}

std::uint8_t TFCadDialog01::VersionCode() const {
  if (RB_DXFR12->isChecked()) return 0;
  return RB_DXFR14->isChecked() ? 2 : 0;
}

bool TFCadDialog01::SplitVertical() const { return RG_DXFOUT->ItemIndex() == 0; }

std::uint8_t TFCadDialog01::Digits() const {
  const int i = CB_Keta->currentIndex();
  return i < 0 ? 5 : static_cast<std::uint8_t>(i);
}

std::uint8_t TFCadDialog01::RoundMode() const {
  const int i = CB_Rnd->currentIndex();
  return i >= 0 && i <= 2 ? static_cast<std::uint8_t>(i) : 0;
}

// An unknown mode such as 7 selects entry 0, so the combo is not left without a choice.
void TFCadDialog01::SetRoundMode(std::uint8_t Mode) { CB_Rnd->setCurrentIndex(Mode <= 2 ? Mode : 0); }

void TFCadDialog01::SetOutVersion(bool R14) {
  (R14 ? RB_DXFR14 : RB_DXFR12)->setChecked(true);
  RB_DXFR14Click(R14 ? 1 : 2);
}

void TFCadDialog01::SetSplitVertical(bool Split) { RG_DXFOUT->SetItemIndex(Split ? 0 : 1); }

void TFCadDialog01::TakeBackPanel() {
  // Hidden explicitly because setParent does nothing when the form is already the parent.
  // Otherwise reparenting gives ownership back to the form, so the panel outlives its borrower.
  pnl_DXF->hide();
  pnl_DXF->setParent(this);
}
