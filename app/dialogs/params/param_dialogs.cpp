/*
 * Builds the dialogs for rotating, moving and scaling on a common form that supplies the buttons
 * and the repeat count. SetParams puts the caller's values into the controls, and after the dialog
 * has closed GetParams reads them back, taking in text still being typed. The form keeps the
 * count's edit and its up-down control in step, each updating the other through its own handler.
 * Radio handlers enable the inputs that fit the chosen mode, and SetParams calls them itself
 * because checking a button from code emits no click. The move dialog also converts between X/Y
 * and distance/angle whenever one of these edits loses the focus.
 */
#include "app/dialogs/params/param_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_up_down.h"
#include "foundation/tolerance.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
// The range of the repeat count, shared by the up-down control, SetCopyCount and CopyCount.
constexpr int MinCount = 1, MaxCount = 999;
const char* const MoveFormat = ",0.######";

QPushButton* Button(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* b = new QPushButton(SjisToQString(Text), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setGeometry(X, Y, 75, 25);
  b->setCursor(Qt::PointingHandCursor);
  // Keeps Enter in an edit from pressing a button and closing the dialog.
  b->setAutoDefault(false);
  return b;
}

// Runs Action when Edit loses the focus.
class TExitWatch : public QObject {
public:
  TExitWatch(QObject* Parent, std::function<void()> Action) : QObject(Parent), Action(std::move(Action)) {}
  // The filter runs before the edit handles the event itself, so Action must take in the typed
  // text on its own, as the move handlers do through DialogEditValue. The event is then passed on
  // for the edit's normal handling.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FocusOut) Action();
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void()> Action;
};

// The watcher is a child of the edit and is deleted with it.
void OnExit(QWidget* Edit, std::function<void()> Action) { Edit->installEventFilter(new TExitWatch(Edit, std::move(Action))); }
}  // namespace

// A null edit counts as 0. CommitText has to come first, or Value would miss what was typed since
// the last commit.
double DialogEditValue(TRxCalcEdit* Edit) {
  if (!Edit) return 0;
  Edit->CommitText();
  return Edit->Value();
}

// --- The common part ---

TParamForm::TParamForm(const char* Caption_, int ClientWidth, int ClientHeight) {
  setWindowTitle(SjisToQString(Caption_));
  // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again beside the hints.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(ClientWidth, ClientHeight);
  // The common controls are placed from the bottom edge: with a height of 122 the buttons start at
  // 90 and the count row at 60. A derived dialog must keep its own controls above that row.
  const int by = ClientHeight - 32;
  SB_Ok = Button(this, "SB_Ok", "OK", ClientWidth - 246, by);
  SB_Copy = Button(this, "SB_Copy", "コピー", ClientWidth - 164, by);
  SB_Cancel = Button(this, "SB_Cancel", "キャンセル", ClientWidth - 82, by);
  QObject::connect(SB_Ok, &QPushButton::clicked, this, [this] { done(1); });
  QObject::connect(SB_Cancel, &QPushButton::clicked, this, [this] { done(2); });
  QObject::connect(SB_Copy, &QPushButton::clicked, this, [this] { done(6); });
  const int cy = by - 30;
  Label1 = Caption("Label1", "繰り返し回数", 8, cy, 80);
  EB_CopySu = NumEdit("EB_CopySu", 92, cy, 50, ",0.");
  // Overrides the 12 places set by NumEdit, since the count is a whole number.
  EB_CopySu->SetDecimalPlaces(0);
  EB_CopySu->SetValue(1);
  UD_Kaisu = new TSUpDown(this);
  UD_Kaisu->setObjectName(QStringLiteral("UD_Kaisu"));
  UD_Kaisu->setGeometry(144, cy, 16, 22);
  UD_Kaisu->SetMin(MinCount);
  UD_Kaisu->SetMax(MaxCount);
  UD_Kaisu->SetPosition(1);
  for (QWidget* w : std::initializer_list<QWidget*>{EB_CopySu, UD_Kaisu})
    w->setToolTip(SjisToQString("コピー処理繰り返し回数"));
  UD_Kaisu->OnClick = [this](TSUpDown&, TUDBtnType) { UD_KaisuClick(); };
  // textEdited reports typing but not setText from code, so it suits a handler that must react to
  // the user alone.
  QObject::connect(EB_CopySu, &QLineEdit::textEdited, this, [this] { EB_CopySuChange(); });
}

TRxCalcEdit* TParamForm::NumEdit(const char* Name, int X, int Y, int Width, const char* Format) {
  auto* e = new TRxCalcEdit(this);
  e->setObjectName(QString::fromLatin1(Name));
  e->setGeometry(X, Y, Width, 22);
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  e->SetDisplayFormat(Format);
  e->SetDecimalPlaces(12);
  return e;
}

QLabel* TParamForm::Caption(const char* Name, const char* Text, int X, int Y, int Width) {
  auto* l = new QLabel(SjisToQString(Text), this);
  l->setObjectName(QString::fromLatin1(Name));
  l->setGeometry(X, Y, Width, 22);
  return l;
}

QRadioButton* TParamForm::Radio(const char* Name, const char* Text, int X, int Y, int Width) {
  auto* r = new QRadioButton(SjisToQString(Text), this);
  r->setObjectName(QString::fromLatin1(Name));
  r->setGeometry(X, Y, Width, 20);
  r->setCursor(Qt::PointingHandCursor);
  return r;
}

// Works from the visible text without committing it, so EB_CopySuChange can call it during typing.
// Text that does not parse falls back to the edit's value. For example 2.5 gives 3 and 0.4 gives
// 1.
std::int32_t TParamForm::CopyCount() const {
  // The typed text counts, rounded half up and kept within the edit's limits.
  double v = EB_CopySu->Value();
  std::string typed;
  // Drops thousands separators before parsing, so 1,000 is read as 1000 and then limited to 999.
  // Testing single bytes works because a comma cannot be the second byte of a Shift-JIS character.
  for (char c : QStringToSjis(EB_CopySu->text()))
    if (c != ',') typed += c;
  double t = 0;
  if (TryStrToFloat(typed, t) && std::isfinite(t)) v = t;
  if (!std::isfinite(v)) v = MinCount;
  // Limited before rounding, so that a huge number cannot overflow the integer conversion.
  v = std::clamp(v, double(MinCount), double(MaxCount));
  return std::int32_t(std::clamp<std::int64_t>(RoundHalfUp(v), MinCount, MaxCount));
}

// Sets both controls from the same clamped number: 0 becomes 1 and 5000 becomes 999.
void TParamForm::SetCopyCount(std::int32_t Count) {
  Count = std::clamp(Count, MinCount, MaxCount);
  EB_CopySu->SetValue(Count);
  UD_Kaisu->SetPosition(Count);
}

void TParamForm::UD_KaisuClick() {
  EB_CopySu->SetValue(UD_Kaisu->Position());
  EB_CopySu->setFocus();
}

// Leaves the edit's text alone during typing: with 0 typed, the up-down control goes to 1 while
// the edit still shows 0.
void TParamForm::EB_CopySuChange() { UD_Kaisu->SetPosition(CopyCount()); }

// --- Rotation ---

TFDlgRot::TFDlgRot() : TParamForm("回転", 262, 122) {
  const char* const names[] = {"", "RB_01", "RB_02", "RB_03", "RB_04", "RB_05"};
  const char* const texts[] = {"", "任意角度", "左右反転", "上下反転", "左９０度回転", "右９０度回転"};
  for (int i = 1; i <= 5; ++i) {
    // The first button has the top row to itself, 2 and 3 fill the left column below it, and 4 and
    // 5 the right one. Button 4 gets column 1 and row 1, which is x 132 and y 20.
    const int col = i == 1 ? 0 : (i - 2) / 2, row = i == 1 ? 0 : 1 + (i - 2) % 2;
    RB_0[i] = Radio(names[i], texts[i], 8 + (i == 1 ? 0 : col * 124), 2 + row * 18, i == 1 ? 80 : 120);
    QObject::connect(RB_0[i], &QRadioButton::clicked, this, [this] { RB_01Click(); });
  }
  RB_0[1]->setChecked(true);
  EB_Deg = NumEdit("EB_Deg", 92, 0, 100, ",0.############");
  LB_01a = Caption("LB_01a", "°", 196, 0, 14);
  RB_01Click();
}

// A mode outside 1..5 leaves the present choice as it is. Count comes before Angle here but after
// it in GetParams, and arguments swapped by mistake would still compile.
void TFDlgRot::SetParams(std::uint8_t Mode, std::int32_t Count, double Angle) {
  if (Mode >= 1 && Mode <= 5) RB_0[Mode]->setChecked(true);
  EB_Deg->SetValue(Angle);
  RB_01Click();
  SetCopyCount(Count);
}

// The angle is returned in each mode, also when its edit is disabled, so the caller has to go by
// Mode. Mode is 1 if no button is checked.
void TFDlgRot::GetParams(std::uint8_t& Mode, double& Angle, std::int32_t& Count) const {
  Mode = 1;
  for (std::uint8_t i = 1; i <= 5; ++i)
    if (RB_0[i]->isChecked()) Mode = i;
  Angle = DialogEditValue(EB_Deg);
  Count = CopyCount();
}

void TFDlgRot::RB_01Click() {
  const bool free = RB_0[1]->isChecked();
  EB_Deg->setEnabled(free);
  LB_01a->setEnabled(free);
}

// --- Translation ---

TFDlgMove::TFDlgMove() : TParamForm("移動", 337, 146) {
  struct TRow {
    const char *Label, *Caption, *Edit, *Unit, *Format;
    // A pointer to member, so that each row of the table names the field that receives its edit.
    TRxCalcEdit* TFDlgMove::*Field;
  };
  const TRow rows[] = {{"LB_01", "Ｘ方向移動距離", "EB_MovX", "mm", MoveFormat, &TFDlgMove::EB_MovX},
                       {"LB_02", "Ｙ方向移動距離", "EB_MovY", "mm", MoveFormat, &TFDlgMove::EB_MovY},
                       {"LB_03", "移動距離", "EB_MovDist", "mm", MoveFormat, &TFDlgMove::EB_MovDist},
                       {"LB_04", "角度", "EB_MovDeg", "°", ",0.#########", &TFDlgMove::EB_MovDeg}};
  int i = 0;
  for (const TRow& r : rows) {
    // The first two rows form the left column and the others the right one, 168 further on: row 3
    // lands at x 168 and y 30.
    const int x = i < 2 ? 0 : 168, y = 4 + (i % 2) * 26;
    Caption(r.Label, r.Caption, 4 + x, y, 86);
    this->*r.Field = NumEdit(r.Edit, 90 + x, y, 52, r.Format);
    Caption("", r.Unit, 144 + x, y, 22);
    ++i;
  }
  // Connected after the loop, because the fields are null until it has filled them.
  for (TRxCalcEdit* e : {EB_MovX, EB_MovY}) OnExit(e, [this] { EB_MovXYExit(); });
  for (TRxCalcEdit* e : {EB_MovDist, EB_MovDeg}) OnExit(e, [this] { EB_MovDistDegExit(); });
}

// The four values are shown as given; distance and angle are not derived from DX and DY here, so
// the caller must pass matching pairs.
void TFDlgMove::SetParams(double DX, double DY, double Dist, double Angle, std::int32_t Count) {
  EB_MovX->SetValue(DX);
  EB_MovY->SetValue(DY);
  EB_MovDist->SetValue(Dist);
  EB_MovDeg->SetValue(Angle);
  SetCopyCount(Count);
}

void TFDlgMove::GetParams(double& DX, double& DY, double& Dist, double& Angle, std::int32_t& Count) const {
  DX = DialogEditValue(EB_MovX);
  DY = DialogEditValue(EB_MovY);
  Dist = DialogEditValue(EB_MovDist);
  Angle = DialogEditValue(EB_MovDeg);
  Count = CopyCount();
}

void TFDlgMove::EB_MovXYExit() {
  const double x = DialogEditValue(EB_MovX), y = DialogEditValue(EB_MovY);
  double deg = std::atan2(y, x) * 180.0 / M_PI;
  if (!std::isfinite(deg)) deg = 0;
  const double len = std::hypot(x, y);
  EB_MovDist->SetValue(std::isfinite(len) ? len : 0);
  EB_MovDeg->SetValue(deg);
}

// A distance of 10 at 30 degrees gives X about 8.66 and Y 5. The angle is not normalised, so 390
// gives the same point and stays in its edit as typed.
void TFDlgMove::EB_MovDistDegExit() {
  const double d = DialogEditValue(EB_MovDist), a = DialogEditValue(EB_MovDeg) * M_PI / 180.0;
  const double x = d * std::cos(a), y = d * std::sin(a);
  EB_MovX->SetValue(std::isfinite(x) ? x : 0);
  EB_MovY->SetValue(std::isfinite(y) ? y : 0);
}

// --- Scaling ---

TFDlgRatio::TFDlgRatio() : TParamForm("拡大・縮小", 337, 126) {
  RB_01 = Radio("RB_01", "縦横比を固定", 4, 4);
  RB_02 = Radio("RB_02", "縦横比を変更", 4, 30);
  RB_01->setChecked(true);
  const char* const format = ",0.############";
  LB_01 = Caption("LB_01", "拡大・縮小率", 118, 4, 80);
  EB_Ratio = NumEdit("EB_Ratio", 200, 4, 100, format);
  LB_01a = Caption("LB_01a", "%", 304, 4, 14);
  LB_02 = Caption("LB_02", "縦", 118, 30, 16);
  EB_YRatio = NumEdit("EB_YRatio", 136, 30, 60, format);
  LB_02a = Caption("LB_02a", "%", 198, 30, 14);
  LB_03 = Caption("LB_03", "横", 218, 30, 16);
  EB_XRatio = NumEdit("EB_XRatio", 236, 30, 60, format);
  LB_03a = Caption("LB_03a", "%", 298, 30, 14);
  for (QRadioButton* r : {RB_01, RB_02}) QObject::connect(r, &QRadioButton::clicked, this, [this] { RB_01Click(); });
  RB_01Click();
}

// The edits show percent, so a factor of 1.5 appears as 150. A mode other than 2 selects the fixed
// ratio.
void TFDlgRatio::SetParams(std::uint8_t Mode, double Ratio, double XRatio, double YRatio, std::int32_t Count) {
  (Mode == 2 ? RB_02 : RB_01)->setChecked(true);
  EB_Ratio->SetValue(Ratio * 100);
  EB_XRatio->SetValue(XRatio * 100);
  EB_YRatio->SetValue(YRatio * 100);
  SetCopyCount(Count);
  RB_01Click();
}

// All three factors are returned whatever the mode, so the caller picks by Mode: Ratio for 1,
// XRatio and YRatio for 2.
void TFDlgRatio::GetParams(std::uint8_t& Mode, double& Ratio, double& XRatio, double& YRatio,
                           std::int32_t& Count) const {
  Mode = RB_02->isChecked() ? 2 : 1;
  Ratio = DialogEditValue(EB_Ratio) / 100;
  XRatio = DialogEditValue(EB_XRatio) / 100;
  YRatio = DialogEditValue(EB_YRatio) / 100;
  Count = CopyCount();
}

void TFDlgRatio::RB_01Click() {
  const bool fixed = RB_01->isChecked();
  // An edit that cannot be used takes the button face.
  const auto shade = [](QWidget* W, bool On) {
    W->setEnabled(On);
    QPalette p = W->palette();
    // The colour comes from the application's palette and not from the edit's own, which may
    // already hold the button colour; otherwise enabling the edit again could not restore its
    // normal background. setColor without a group covers the disabled state too.
    p.setColor(QPalette::Base, QApplication::palette(W).color(On ? QPalette::Base : QPalette::Button));
    W->setPalette(p);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{LB_01, LB_01a}) w->setEnabled(fixed);
  shade(EB_Ratio, fixed);
  for (QWidget* w : std::initializer_list<QWidget*>{LB_02, LB_02a, LB_03, LB_03a}) w->setEnabled(!fixed);
  shade(EB_YRatio, !fixed);
  shade(EB_XRatio, !fixed);
}
