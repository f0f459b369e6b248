/*
 * Builds the controls of the arc command and passes what is entered on to the host. The radius and
 * its switch go to the main window's fixed values, the flattening ratio and the tilt to the host's
 * ArcRatio and ArcSlant, while the number of circles is only checked here. The row chosen in the
 * grid decides which controls are enabled, after which the radius entry is brought into line and
 * the host is told. Changes to the radius are framed by taking the preview away and showing it
 * again.
 */
#include "app/panels/arc_panel.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "app/panels/distance_panel.h"
#include "app/panels/numeric_entry.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_host.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/cursors.h"
#include "platform/float_text.h"
#include "platform/named_child.h"

namespace {
constexpr double DegToRad = M_PI / 180.0;
// These are indexes into the list given to SetRows in the constructor; the two must keep the same
// order.
constexpr int RowCircle = 0, RowHalf = 1, RowArc1 = 2, RowArc2 = 3, RowArc3 = 4, RowTangent = 5;

// Advances X by 6: the 4 pixels of the frame and a gap of 2.
QFrame* MakeBevel(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
  return f;
}

// Does nothing while there is no current drawing or it has no drawing area.
void SetCursorOf(TPanelHost& Host, int Cursor) {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) SetWidgetCursor(Host.CurrentDrawing->DrawArea, Cursor);
}

// Digits only, as the count box takes them; Backspace and Enter pass.
class TDigitsOnly : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    const QString t = static_cast<QKeyEvent*>(Event)->text();
    // True swallows the key, which happens only to a single printable character that is no digit.
    // Arrow keys carry no text and pass, and so does Ctrl+V, so pasted text can still hold other
    // characters; SI_Arc_EB_AnyRExit deals with those.
    return t.size() == 1 && t[0].isPrint() && !t[0].isDigit();
  }
};
}  // namespace

TFCadSubS11::TFCadSubS11(TPanelHost& Owner) : TFCadSubPanel(Owner, 11, "円弧") {
  int x = 0;
  SG_ArcCom = new TRadioGrid(this);
  SG_ArcCom->setObjectName(QStringLiteral("SG_ArcCom"));
  SG_ArcCom->SetRows({" 円 ", " 半円 ", " 円弧[径角指定] ", " ３点円弧[始>終>通過点] ", " ３点円弧[始>通過>終点]  ", " 接円"});
  // The command bar holds two rows: the grid shows two of its six at a time and keeps
  // the chosen one in view (the main window's kind buttons choose any of them too).
  const int gridWidth = SG_ArcCom->sizeHint().width(), gridHeight = SG_ArcCom->HeightForRows(2);
  SG_ArcCom->setGeometry(0, 0, gridWidth, gridHeight);
  SG_ArcCom->setFixedHeight(gridHeight);
  SG_ArcCom->hide();
  // The bevel stands beside the grid as its divider from what follows in the bar.
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("SC_Arc_BV_1"));
  bevel->setFrameShape(QFrame::VLine);
  bevel->setGeometry(gridWidth + 2, 0, 4, gridHeight);
  bevel->hide();

  MakePanelLabel(this, "SI_Arc_LB_1", "半径", x, 28);
  SI_Arc_SW_R = MakeSwitch(this, "SI_Arc_SW_R", 113,
                           "スイッチオフ：半径をマウスでフリー指示\r\nスイッチオン：半径を数値入力", x);
  SI_Arc_EB_R = MakeNumEdit(this, "SI_Arc_EB_R", x, 60);
  TShineSpeedButton* radiusHistory = MakeHistoryButton(this, "SB_PMH_R", x, 0);
  MakePanelLabel(this, "SI_Arc_LB_2", "mm", x, 20);
  MakeBevel(this, "SI_Arc_BV_1", x);
  MakePanelLabel(this, "SI_Arc_LB_5", "扁平率", x, 40);
  SI_Arc_CB_RRatio =
      MakeCombo(this, "SI_Arc_CB_RRatio", x, 50, true,
                {"50", "60", "70", "80", "90", "100", "110", "120", "130", "140", "150"});
  // The sixth entry, "100", a true circle. It is chosen before the change signal is connected, so
  // the handler does not run for it.
  SI_Arc_CB_RRatio->setCurrentIndex(5);
  MakePanelLabel(this, "SI_Arc_LB_6", "%", x, 12);
  MakeBevel(this, "SI_Arc_BV_2", x);
  MakePanelLabel(this, "SI_Arc_LB_7", "傾き", x, 28);
  SI_Arc_CB_RAngle = MakeNumEdit(this, "SI_Arc_CB_RAngle", x, 50);
  SI_Arc_CB_RAngle->SetDisplayFormat(",0.##");
  SI_Arc_CB_RAngle->SetDecimalPlaces(2);
  TShineSpeedButton* angleHistory = MakeHistoryButton(this, "SB_PMH_RotKkd", x, 7);
  MakePanelLabel(this, "SI_Arc_LB_8", "度", x, 14);
  MakeBevel(this, "SI_Arc_BV_3", x);
  MakePanelLabel(this, "SI_Arc_LB_3", "多重円", x, 40);
  SI_Arc_EB_AnyR = MakeCombo(this, "SI_Arc_EB_AnyR", x, 44, true, {"1", "2", "3", "4", "5", "10", "15", "20"});
  SI_Arc_EB_AnyR->setCurrentIndex(0);
  SI_Arc_EB_AnyR->installEventFilter(new TDigitsOnly(this));
  // The combo's inner line edit receives the typing, so it needs a filter of its own.
  if (QLineEdit* line = SI_Arc_EB_AnyR->lineEdit()) line->installEventFilter(new TDigitsOnly(this));
  MakePanelLabel(this, "SI_Arc_LB_4", "重", x, 14);
  MakeBevel(this, "SI_Arc_BV_4", x);
  SI_Arc_SB_RKiten = MakeToolButton(this, "SI_Arc_SB_RKiten", "基点", x, 36, 0, 31);
  SetHint(SI_Arc_SB_RKiten, "円の入力基点\r\n押さない：中心\r\n押す：円周上の通過点");
  // findChildren also returns widgets nested deeper, such as a combo's line edit. Only direct
  // children are hidden: a nested one hidden by itself would stay hidden when its parent is shown
  // again.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->parentWidget() == this) w->hide();
  SetEditEnabledLook(SI_Arc_EB_R, false);
  SI_Arc_EB_R->setEnabled(false);
  radiusHistory->setEnabled(false);

  SI_Arc_SW_R->OnOn = [this](TRxSwitch&) { SI_Arc_SW_ROn(); };
  SI_Arc_SW_R->OnOff = [this](TRxSwitch&) { SI_Arc_SW_ROff(); };
  QObject::connect(SI_Arc_EB_R, &QLineEdit::textChanged, this, [this] { SI_Arc_EB_RChange(); });
  RelayPanelKeys(SI_Arc_EB_R, [this](int Key) { return SI_Arc_EB_RKeyDown(Key); });
  QObject::connect(SI_Arc_CB_RRatio, &QComboBox::currentTextChanged, this, [this] { SI_Arc_CB_RRatioChange(); });
  QObject::connect(SI_Arc_CB_RAngle, &QLineEdit::textChanged, this, [this] { SI_Arc_CB_RAngleChange(); });
  // Sent on Enter as well as on losing the focus, so the count is checked in both cases.
  QObject::connect(SI_Arc_EB_AnyR->lineEdit(), &QLineEdit::editingFinished, this, [this] { SI_Arc_EB_AnyRExit(); });
  SI_Arc_SB_RKiten->OnClick = [this](TShineSpeedButton&) { SI_Arc_SB_RKitenClick(); };
  angleHistory->OnClick = [this](TShineSpeedButton& B) { Host.SB_PMH_KKd1Click(&B); };
  // The menu is looked up at each click and opens at the mouse pointer; without such a menu the
  // click does nothing.
  radiusHistory->OnClick = [this](TShineSpeedButton&) {
    if (auto* menu = NamedChild<THisPopupMenu>(Host.HostWidget(), "PMH_R"))
      menu->Popup(QCursor::pos().x(), QCursor::pos().y());
  };
  SG_ArcCom->OnRowChanged = [this](TRadioGrid&, int Row) { SG_ArcComRadioClick(Row); };
  Host.Main.WatchEditShortCuts(SI_Arc_EB_R);
  // The ratio takes the shared key filter; the tilt and the count keep their own keys
  // and share the focus handling (the saved text Esc restores).
  BindNumericField(Host, SI_Arc_CB_RRatio);
  for (QWidget* own : std::initializer_list<QWidget*>{SI_Arc_CB_RAngle, SI_Arc_EB_AnyR})
    BindNumericField(Host, own, [](char&) { return false; });
}

// The entry needs a switch that is both enabled and on, so a row that disables the switch closes
// the edit whatever the switch's state.
void TFCadSubS11::UpdateRadiusEdit() {
  const bool on = SI_Arc_SW_R->isEnabled() && SI_Arc_SW_R->StateOn();
  SetEntryEnabled(*this, {"SI_Arc_EB_R", "SB_PMH_R", "SI_Arc_LB_2"}, on);
}

void TFCadSubS11::SI_Arc_SW_ROn() {
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.FixedValueOn = true;
  UpdateRadiusEdit();
  SI_Arc_EB_R->setFocus();
  // A circle goes back to its first step when the radius becomes fixed; the other kinds stay at
  // the step they had reached.
  if (SG_ArcCom->Row() == RowCircle) {
    Host.Step = 0;
    SetCursorOf(Host, 0);
  }
  ShowPreview(Host.CurrentDrawing, true);
  Host.ShowPrompt();
}

void TFCadSubS11::SI_Arc_SW_ROff() {
  ShowPreview(Host.CurrentDrawing, false);
  Host.Main.FixedValueOn = false;
  UpdateRadiusEdit();
  // Switching off keeps the step, so the cursor has to match it: 13 at the first step, 14 later.
  if (SG_ArcCom->Row() == RowCircle) SetCursorOf(Host, Host.Step == 0 ? 13 : 14);
  ShowPreview(Host.CurrentDrawing, true);
  Host.ShowPrompt();
}

void TFCadSubS11::SI_Arc_EB_RChange() {
  ShowPreview(Host.CurrentDrawing, false);
  const double r = TypedValue(SI_Arc_EB_R);
  // Both are written whether the switch is on or off; FixedValueOn is what the switch itself
  // changes.
  Host.Main.FixedRadius = r;
  Host.Main.DefaultRadius = r;
  ShowPreview(Host.CurrentDrawing, true);
}

// Takes virtual key codes: 13 is Enter, 113 is F2, 114 is F3 and 115 is F4. Returns true for a key
// that was used.
bool TFCadSubS11::SI_Arc_EB_RKeyDown(int VirtualKey) {
  if (VirtualKey == 13) {
    // The radius joins its history; the focus goes back to the drawing.
    SI_Arc_EB_R->CommitText();
    // The value is read after CommitText, so what goes into the history is the text just typed.
    if (auto* menu = NamedChild<THisPopupMenu>(Host.HostWidget(), "PMH_R")) {
      menu->AddHistory(FloatToStrGeneral(SI_Arc_EB_R->Value()));
      menu->SaveHistory();
    }
    FocusDrawingArea(Host.CurrentDrawing);
    return true;
  }
  if (VirtualKey == 113) {
    ToggleSwitch(SI_Arc_SW_R);
    return true;
  }
  // F3 and F4 reach the angle form's switches while they are shown.
  auto* fixed = dynamic_cast<TRxSwitch*>(Host.SubFormExists[2] ? Host.PanelControl(2, "GE_SW_KkdFix") : nullptr);
  // The flag is tested first, so the angle form's control is asked for only when that form exists;
  // otherwise the pointer is null and the tests below fail.
  auto* step = dynamic_cast<TRxSwitch*>(Host.SubFormExists[2] ? Host.PanelControl(2, "GE_SW_SnapAng") : nullptr);
  if (VirtualKey == 114 && fixed && fixed->isVisible()) {
    ToggleSwitch(fixed);
    return true;
  }
  // F4 is not used while the fixed angle is on and falls through to false.
  if (VirtualKey == 115 && step && step->isVisible() && !(fixed && fixed->StateOn())) {
    ToggleSwitch(step);
    return true;
  }
  return false;
}

void TFCadSubS11::SI_Arc_CB_RRatioChange() {
  const std::string text = ControlText(SI_Arc_CB_RRatio);
  // "50" gives a ratio of 0.5; an empty text, "0" or "-5" leaves the earlier ratio in force.
  double pct = 0;
  // Only a positive percentage makes an ellipse; anything else keeps the ratio.
  if (TryStrToFloat(text, pct) && pct > 0 && std::isfinite(pct)) Host.ArcRatio = pct / 100;
  const bool full = text == "100";
  // A base point on the circumference is offered for the true circle only, so at another
  // percentage the button is released as well as hidden; otherwise it would stay pressed out of
  // sight.
  if (!full) SI_Arc_SB_RKiten->SetDown(false);
  const int row = SG_ArcCom->Row();
  SI_Arc_SB_RKiten->setVisible(full && (row == RowCircle || row == RowArc1));
  Host.ShowPrompt();
}

void TFCadSubS11::SI_Arc_CB_RAngleChange() {
  const double deg = TypedValue(SI_Arc_CB_RAngle);
  // Kept in radians: 90 degrees is stored as about 1.5708. A value that is not finite leaves the
  // earlier tilt.
  if (std::isfinite(deg)) Host.ArcSlant = deg * DegToRad;
}

void TFCadSubS11::SI_Arc_EB_AnyRExit() {
  std::int32_t n = 0;
  // An empty text, "0" or pasted letters become "1"; a whole number from 1 up stays as typed.
  if (!TryStrToInt(ControlText(SI_Arc_EB_AnyR), n) || n < 1) SetControlText(SI_Arc_EB_AnyR, "1");
}

void TFCadSubS11::SI_Arc_SB_RKitenClick() { Host.ShowPrompt(); }

void TFCadSubS11::SG_ArcComRadioClick(int Row) {
  // Also turns away a row of -1, which would otherwise be treated as the tangent circle by the
  // last branch.
  if (Row < RowCircle || Row > RowTangent) return;
  // The two kinds that take a ratio and a tilt as well as a radius.
  const bool ellipse = Row == RowCircle || Row == RowArc1;
  auto enable = [this](std::initializer_list<const char*> Names, bool On) {
    // Names that are not found are passed over.
    for (const char* n : Names)
      if (QWidget* w = Find(n)) w->setEnabled(On);
  };
  const std::initializer_list<const char*> radius = {"SI_Arc_SW_R", "SI_Arc_LB_1"};
  const std::initializer_list<const char*> ratio = {"SI_Arc_CB_RRatio", "SI_Arc_LB_5", "SI_Arc_LB_6"};
  const std::initializer_list<const char*> slant = {"SI_Arc_CB_RAngle", "SB_PMH_RotKkd", "SI_Arc_LB_7",
                                                    "SI_Arc_LB_8"};
  // This group belongs to panel 4 and is shown for the same two kinds.
  if (QWidget* start = Host.PanelControl(4, "GE_pnl_Zz1")) start->setVisible(ellipse);
  if (ellipse) {
    enable(radius, true), enable(ratio, true), enable(slant, true);
    // The exact comparison holds for 100 percent, since 100 / 100 is exactly 1.0.
    SI_Arc_SB_RKiten->setVisible(Host.ArcRatio == 1.0);
  } else if (Row == RowHalf) {
    // A half circle takes a ratio but no tilt.
    enable(radius, true), enable(ratio, true), enable(slant, false);
    SI_Arc_SB_RKiten->setVisible(false);
  } else if (Row == RowArc2 || Row == RowArc3) {
    // Three points settle the radius themselves, so a fixed radius left on from another kind is
    // switched off. The start, end, passing point kind may switch it on again; the other one has
    // the switch disabled.
    SI_Arc_SW_R->SetStateOn(false);
    enable(radius, Row == RowArc2), enable(ratio, false), enable(slant, false);
    SI_Arc_SB_RKiten->setVisible(false);
  } else {
    // The tangent circle needs a radius and nothing else.
    enable(radius, true), enable(ratio, false), enable(slant, false);
    SI_Arc_SB_RKiten->setVisible(false);
  }
  // isVisible is also false while the whole form is not on screen, so the button is released in
  // that case too.
  if (!SI_Arc_SB_RKiten->isVisible()) SI_Arc_SB_RKiten->SetDown(false);
  // Has to follow the enabling above, because it reads whether the switch is enabled.
  UpdateRadiusEdit();
  // Comes last, so the host meets controls that already fit the new row.
  Host.ArcRowChosen(Row);
}
