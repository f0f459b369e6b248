/*
 * Creates the controls of the option panels in a uniform way and holds small helpers for reading,
 * enabling and focusing them. The builders share a running X: the caller starts it at the left
 * margin, and each control placed in the row moves it past itself, so the order of the calls is
 * the order on screen. The object names given here are those the forms later use to find their
 * controls. RelayPanelKeys adds event filters that hand a few keys to a form's handler.
 */
#include "app/panels/panel_controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include "app/panels/control_tags.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
// Puts the control at X and leaves X where the next one begins: from 2, a width of 30 fills 2 to
// 32 and X becomes 34. Changing one width therefore shifts everything after it in the row.
template <class T>
T* Placed(T* Control, const char* Name, int& X, int Width) {
  Control->setObjectName(QString::fromLatin1(Name));
  Control->setGeometry(X, 0, Width, PanelRowHeight);
  X += Width + 2;
  return Control;
}

// Keys not listed give 0, which the relay takes as not its own.
int VirtualKeyOf(const QKeyEvent& Key) {
  switch (Key.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_F2: return 113;
    case Qt::Key_F3: return 114;
    case Qt::Key_F4: return 115;
    default: return 0;
  }
}

// Filters the key presses of one widget. Its parent is the widget it watches, so Qt deletes it
// together with that widget.
class TPanelKeyRelay : public QObject {
public:
  TPanelKeyRelay(QObject* Parent, std::function<bool(int)> Handler) : QObject(Parent), Handler(std::move(Handler)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    const int vk = VirtualKeyOf(*static_cast<QKeyEvent*>(Event));
    // The key goes on to the widget as usual, without the handler being asked.
    if (vk == 0) return false;
    // The value typed so far is the one Enter hands over (to a history, to the command).
    if (vk == 13)
      if (auto* edit = dynamic_cast<TRxCalcEdit*>(Watched)) edit->CommitText();
    // Called without a check, so the handler must not be empty.
    return Handler(vk);
  }

private:
  std::function<bool(int)> Handler;
};
}  // namespace

QWidget* MakePanelBox(QWidget* Parent, const char* Name, int Width) {
  auto* box = new QWidget(Parent);
  box->setObjectName(QString::fromLatin1(Name));
  // Four pixels higher than a row, 26 in all.
  box->setGeometry(0, 0, Width, PanelRowHeight + 4);
  box->hide();
  return box;
}

QLabel* MakePanelLabel(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width) {
  return Placed(new QLabel(SjisToQString(Caption), Parent), Name, X, Width);
}

TRxCalcEdit* MakeNumEdit(QWidget* Parent, const char* Name, int& X, int Width, int Tag) {
  auto* edit = Placed(new TRxCalcEdit(Parent), Name, X, Width);
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  SetTag(edit, Tag);
  return edit;
}

TRxSwitch* MakeSwitch(QWidget* Parent, const char* Name, int ToggleKey, const char* Hint, int& X) {
  auto* sw = Placed(new TRxSwitch(Parent), Name, X, 36);
  sw->ToggleKey = ToggleKey;
  SetHint(sw, Hint);
  return sw;
}

TShineSpeedButton* MakeToolButton(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width, int Tag,
                                  int GroupIndex) {
  auto* b = Placed(new TShineSpeedButton(Parent), Name, X, Width);
  b->SetCaption(Caption);
  SetTag(b, Tag);
  if (GroupIndex != 0) {
    b->SetGroupIndex(GroupIndex);
    // Lets a click release the button that is down, so a group of one works as an on/off switch.
    b->SetAllowAllUp(true);
  }
  return b;
}

TShineSpeedButton* MakeHistoryButton(QWidget* Parent, const char* Name, int& X, int Tag) {
  return MakeToolButton(Parent, Name, "▼", X, 14, Tag);
}

QComboBox* MakeCombo(QWidget* Parent, const char* Name, int& X, int Width, bool Editable,
                     std::initializer_list<const char*> Items) {
  auto* combo = Placed(new QComboBox(Parent), Name, X, Width);
  combo->setEditable(Editable);
  for (const char* item : Items) combo->addItem(SjisToQString(item));
  return combo;
}

TSCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width) {
  auto* box = Placed(new TSCheckBox(Parent), Name, X, Width);
  box->SetCaption(Caption);
  return box;
}

void SetHint(QWidget* Control, const char* Hint) {
  if (Control && Hint) Control->setToolTip(SjisToQString(Hint));
}

// Reads the text without its commas, so "1,234.5" gives 1234.5 before the edit has taken the entry
// over. Text that does not convert, such as a lone minus sign, gives the value the edit held.
double TypedValue(const QWidget* Edit) {
  const double held = ControlValue(Edit);
  std::string plain;
  for (char c : ControlText(Edit))
    if (c != ',') plain += c;
  double typed = held;
  return TryStrToFloat(plain, typed) ? typed : held;
}

void ShowPreview(TFCadMDI* Drawing, bool Show) {
  if (Drawing) Drawing->SetXorPreview(1, Show ? 1 : 0);
}

void FocusDrawingArea(TFCadMDI* Drawing) {
  if (Drawing && Drawing->DrawArea) Drawing->DrawArea->setFocus();
}

// Names the panel does not have are skipped, so one list can serve several forms. Only numeric
// edits also change their look, and the focus is left where it is.
void SetEntryEnabled(TFCadSubPanel& Panel, std::initializer_list<const char*> Names, bool Enabled) {
  for (const char* name : Names) {
    QWidget* w = Panel.Find(name);
    if (!w) continue;
    w->setEnabled(Enabled);
    if (dynamic_cast<TRxCalcEdit*>(w)) SetEditEnabledLook(w, Enabled);
  }
}

void RelayPanelKeys(QWidget* Edit, std::function<bool(int VirtualKey)> Handler) {
  if (!Edit) return;
  // An editable combo takes the keys itself and hands them to its line edit directly,
  // past any filter; keys sent to the line edit itself are relayed there.
  Edit->installEventFilter(new TPanelKeyRelay(Edit, Handler));
  // The first filter took a copy of the handler, so it can be moved into this one. Both name the
  // same action, each for the keys sent to its own widget.
  if (auto* combo = qobject_cast<QComboBox*>(Edit); combo && combo->lineEdit())
    combo->lineEdit()->installEventFilter(new TPanelKeyRelay(combo->lineEdit(), std::move(Handler)));
}
