/*
 * Builds the measuring form from three boxes and passes what the user sets there to the measure
 * command. Setup connects the controls once they exist; the handlers then store the decimals in
 * the host, and the unit factor and measuring kind in the main window. Changes to how results read
 * end in ShowMeasureResult, while a change of kind or a clear ends in StartMeasure. The handlers
 * that do either return at once when there is no drawing.
 */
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
#include "components/rich_edit/s_rich_edit.h"
#include "app/panels/panel_values.h"
#include "platform/named_child.h"

namespace {
// Every button of the form belongs to the measure command's tool button.
constexpr int MeasureButtonTag = 52;

// The two result edits are narrow enough that the second line's unit label ends before
// the third line's caption, with every control of the distance kind shown.
TRxCalcEdit* MakeResultEdit(QWidget* Parent, const char* Name, int& X) {
  // MakeNumEdit moves X on by 77, the width of 75 and a gap of 2. The two decimals set here last
  // only until Setup applies the number kept by the host.
  TRxCalcEdit* e = MakeNumEdit(Parent, Name, X, 75);
  e->setReadOnly(true);
  e->SetDisplayFormat(",0.00");
  e->SetDecimalPlaces(2);
  e->SetValue(0);
  return e;
}

// The decimals spin takes a number above its maximum while it is typed and makes it
// the maximum when the entry ends, so that typing "20" stores 15.
class TKetaSpinEdit : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  // With a maximum of 15 the base class calls "20" Invalid, and the spin box would refuse the
  // second digit. Intermediate lets it stand until the entry ends. Letters, and numbers below the
  // minimum, stay Invalid.
  QValidator::State validate(QString& Text, int& Pos) const override {
    const QValidator::State s = QSpinBox::validate(Text, Pos);
    if (s != QValidator::Invalid) return s;
    bool number = false;
    const int v = Text.trimmed().toInt(&number);
    return number && v > maximum() ? QValidator::Intermediate : s;
  }
  // Runs when the entry ends on text that is not acceptable: "20" becomes "15". Text that is no
  // whole number is left to the base class.
  void fixup(QString& Text) const override {
    bool number = false;
    const int v = Text.trimmed().toInt(&number);
    if (number && v > maximum()) Text = QString::number(maximum());
    else QSpinBox::fixup(Text);
  }
};

void BuildKetaBox(TFCadSubS18& Form) {
  QWidget* box = MakePanelBox(&Form, "GE_Pnl_Keta", 100);
  int x = 2;
  MakePanelLabel(box, "GE_LB_Keta1", "精度", x, 26);
  auto* keta = new TKetaSpinEdit(box);
  keta->setObjectName(QStringLiteral("GE_EB_Keta"));
  keta->setGeometry(x, 0, 40, PanelRowHeight);
  // Placed by hand, since no builder makes this spin box: 40 wide plus the gap of 2 that the
  // builders use.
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
  // The running position is already 626 here: the unit label before it starts at 604 and is 20
  // wide. The fixed values 626 and 653 hold the angle field in place if a width further left
  // changes, so such a change must still end by 626.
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
    // The four kinds share group 1 and exclude each other. The toggles below get groups 2 to 5,
    // one each, so pressing one does not release another; the clear button has no group and does
    // not stay down.
    b->SetGroupIndex(1);
  }
  NamedChild<TShineSpeedButton>(*box, "SB_Measure1")->SetDown(true);
  SetHint(MakeToolButton(box, "SB_MeasureInpEn", "円単体指示", x, 64, MeasureButtonTag, 2), "円要素単体の測定");
  SetHint(MakeToolButton(box, "SB_MCLS", "クリア", x, 40, MeasureButtonTag), "測定結果ををクリアする");
  MakeToolButton(box, "SB_MeasureInpText", "測定値記入", x, 64, MeasureButtonTag, 3);
  MakeToolButton(box, "SB_MeasureDspList", "測定値表", x, 56, MeasureButtonTag, 4);
  MakeToolButton(box, "SB_MeasureInpList", "表記入", x, 48, MeasureButtonTag, 5);
}
}  // namespace

// The factor turns millimetres into the unit shown: 1500 mm with item 2 is 1500 * 0.001 = 1.5 m.
// An index of -1, a combo with nothing chosen, falls to the default and stays in millimetres.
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
  // Called directly because the spin box is not connected yet. Setting the kept value before the
  // connections also means that opening the form does not run GE_EB_KetaChange and rewrite the
  // results.
  ApplyKetaToFields();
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
  const std::pair<const char*, void (TFCadSubS18::*)()> buttons[] = {
      {"SB_MCLS", &TFCadSubS18::SB_MCLSClick},
      {"SB_MeasureInpText", &TFCadSubS18::SB_MeasureInpTextClick},
      {"SB_MeasureInpList", &TFCadSubS18::SB_MeasureInpListClick},
      {"SB_MeasureDspList", &TFCadSubS18::SB_MeasureDspListClick}};
  for (const auto& b : buttons)
    if (auto* button = Get<TShineSpeedButton>(b.first)) {
      // Copied so that the click handler holds the member pointer itself; the table is a local of
      // Setup and is gone by the time a click comes.
      const auto handler = b.second;
      button->OnClick = [this, handler](TShineSpeedButton&) { (this->*handler)(); };
    }
  // The result window's state shows on its button.
  if (QWidget* list = Host.Main.TW_MeasureList)
    if (auto* b = Get<TShineSpeedButton>("SB_MeasureDspList")) b->SetDown(list->isVisible());
  for (const char* edit : {"EB_MeasureTotalDist", "EB_MeasureDist", "EB_MeasureKakudo"})
    Host.Main.WatchEditShortCuts(Find(edit));
}

// Builds the display format from the host's number: 3 decimals give ",0.000" and 0 gives ",0.".
// Only the two length fields are set; the angle field is a plain line edit that takes finished
// text.
void TFCadSubS18::ApplyKetaToFields() {
  std::string format = ",0.";
  format.append(std::size_t(Host.MeasureKeta), '0');
  for (const char* name : {"EB_MeasureDist", "EB_MeasureTotalDist"})
    if (auto* e = Get<TRxCalcEdit>(name)) {
      e->SetDecimalPlaces(Host.MeasureKeta);
      e->SetDisplayFormat(Host.MeasureKeta == 0 ? std::string(",0.") : format);
    }
}

void TFCadSubS18::GE_EB_KetaChange() {
  if (IsNoDrawing()) return;
  auto* keta = Get<QSpinBox>("GE_EB_Keta");
  // Clamped to 0 to 15 before the cast, so the value always fits the byte and the format string
  // stays short. It is kept in the host because the form does not outlive its command.
  Host.MeasureKeta = std::uint8_t(std::clamp(keta ? keta->value() : 2, 0, MaxKeta));
  // The fields get the new format first, so that the results written next already appear with it.
  ApplyKetaToFields();
  Host.ShowMeasureResult();
}

// Puts the kept number back into the spin box when the entry ends. It matters when there is no
// drawing: GE_EB_KetaChange stored nothing then, and the box would go on showing a number that is
// not in use.
void TFCadSubS18::GE_EB_KetaExit() {
  if (auto* keta = Get<QSpinBox>("GE_EB_Keta")) keta->setValue(Host.MeasureKeta);
}

void TFCadSubS18::CB_MeasureUnitChange() {
  if (IsNoDrawing()) return;
  auto* unit = Get<QComboBox>("CB_MeasureUnit");
  Host.Main.MeasureUnitFactor = MeasureUnitFactorOf(unit ? unit->currentIndex() : 0);
  Host.ShowMeasureResult();
}

// Stores nothing, unlike the unit and the decimals; it only has the host write the results again.
void TFCadSubS18::ResultLookChange() {
  if (IsNoDrawing()) return;
  Host.ShowMeasureResult();
}

namespace {
// A button that is not found counts as up.
bool IsDown(const TFCadSubPanel& Form, const char* Name) {
  auto* b = Form.Get<TShineSpeedButton>(Name);
  return b && b->Down();
}

void DeselectAll(TFCadMDI& Drawing) {
  // Drawn as normal while the flags still tell which elements are selected; clearing them first
  // would lose that.
  Drawing.DrawSelectedAsNormal();
  Drawing.ClearSelectFlags();
}
}  // namespace

void TFCadSubS18::SB_Measure1Click() {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  // The plain kinds only. Kinds 1 and 5 are the circle forms of 0 and 4 and are reached through
  // SB_MeasureInpEnClick.
  const std::pair<const char*, std::uint8_t> kinds[] = {
      {"SB_Measure1", 0}, {"SB_Measure2", 2}, {"SB_Measure3", 3}, {"SB_Measure4", 4}};
  // The main window's buttons of the same names are all enabled first, then the one of the kind
  // now down is disabled. If no kind button is down, they all stay enabled and no measurement
  // starts.
  for (const auto& k : kinds)
    if (TShineSpeedButton* b = m.FindModeButton(k.first)) b->setEnabled(true);
  for (const auto& k : kinds) {
    if (!IsDown(*this, k.first)) continue;
    if (TShineSpeedButton* b = m.FindModeButton(k.first)) b->setEnabled(false);
    DeselectAll(*CachedDrawing);
    m.MeasureKind = k.second;
    // The kind just stored is a plain one, so the circle switch is released to agree with it.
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
  // A reference, so the new kind is in the main window before StartMeasure runs.
  std::uint8_t& kind = Host.Main.MeasureKind;
  const bool circle = IsDown(*this, "SB_MeasureInpEn");
  // The switch moves within a pair: distance 0 and 1, area 4 and 5. With area chosen, pressing it
  // turns 4 into 5 and releasing it turns 5 back into 4. Angle (2) and coordinates (3) have no
  // circle form and stay as they are, but the measurement starts anew for them too.
  if (kind == 0 || kind == 1) kind = circle ? 1 : 0;
  else if (kind == 4 || kind == 5) kind = circle ? 5 : 4;
  Host.StartMeasure();
}

// Resets the fixed angle and distance, the text to be placed, the arc values, the drag state and
// the entered points, then measures anew. MeasureKind is not touched, so the same kind goes on.
void TFCadSubS18::SB_MCLSClick() {
  if (IsNoDrawing()) return;
  TMainLink& m = Host.Main;
  m.InputConstraints.FixedAngle = 0;
  m.OpeAngle = 0;
  if (QWidget* angle = Host.PanelControl(8, "SI_Text_CB_TKkdFix")) SetControlText(angle, "0");
  if (auto* rich = dynamic_cast<TSRichEdit*>(Host.PanelControl(0, "CB_MTextBox"))) rich->SetText("");
  m.PlacingText.clear();
  Host.ArcSlant = 0;
  Host.ArcRatio = 1.0;
  CachedDrawing->LeftDragging = false;
  CachedDrawing->DragStartUsed = false;
  m.FixedValueOn = false;
  m.InputConstraints.FixedDistanceOn = false;
  m.InputConstraints.FixedAngleOn = false;
  m.InputConstraints.AngleStepOn = false;
  // Drops a number typed but not yet taken over; the decimals themselves survive the clear.
  if (auto* keta = Get<QSpinBox>("GE_EB_Keta")) keta->setValue(Host.MeasureKeta);
  m.InputPointCount = 0;
  if (m.MenuPickCount != 0) {
    // The buttons of the kind: its kind button and the single-circle switch.
    static const int buttonOf[6] = {1, 1, 2, 3, 4, 4};
    // A kind above 5 is treated as 0, which keeps the index inside the six entries. Kind 5 gives
    // button 4, so SB_Measure4 goes down.
    const std::uint8_t kind = m.MeasureKind <= 5 ? m.MeasureKind : 0;
    const std::string name = "SB_Measure" + std::to_string(buttonOf[kind]);
    if (auto* b = Get<TShineSpeedButton>(name)) b->SetDown(true);
    // Kinds 1 and 5 press the circle switch and kind 4 releases it.
    if (kind == 1 || kind == 4 || kind == 5)
      if (auto* circle = Get<TShineSpeedButton>("SB_MeasureInpEn")) circle->SetDown(kind != 4);
  }
  Host.StartMeasure();
}

void TFCadSubS18::SB_MeasureInpTextClick() {
  if (IsNoDrawing()) return;
  Host.SB_MeasureInpTextClick();
}

void TFCadSubS18::SB_MeasureInpListClick() {
  if (IsNoDrawing()) return;
  Host.SB_MeasureInpListClick();
}

void TFCadSubS18::SB_MeasureDspListClick() {
  if (IsNoDrawing()) return;
  QWidget* list = Host.Main.TW_MeasureList;
  if (!list) return;
  list->setVisible(!list->isVisible());
  // Read back from the window and not assumed, because a widget whose parent is hidden stays
  // invisible after setVisible(true).
  if (auto* b = Get<TShineSpeedButton>("SB_MeasureDspList")) b->SetDown(list->isVisible());
}
