/*
 * Turns a combo box into an editor working for another control, the served one, which supplies the
 * items and receives the events. An event filter on the box and its edit field offers keys, clicks
 * and menu requests to the served control's handlers before Qt acts on them. An edit made by the
 * user then passes through case conversion, prefix completion and the report to the served
 * control, in that order; the key press before it decides whether completion may run. Losing the
 * focus deactivates the served control unless the focus went somewhere that belongs to the edit.
 */
#include "components/combos/inplace_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "components/combos/owner_draw_delegate.h"
#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace {

bool IsEnterKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// Keys after which the text is not completed: editing keys, and anything typed with
// Alt, Ctrl or a mouse button held (shortcuts, pasting).
bool StopsCompletion(const QKeyEvent& Event, TShiftState Shift) {
  if (Shift & (ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle)) return true;
  switch (Event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
      return true;
    default:
      break;
  }
  // Catches bindings that the modifier test lets through, such as Shift+Insert for pasting.
  return Event.matches(QKeySequence::Paste) || Event.matches(QKeySequence::Cut) ||
         Event.matches(QKeySequence::Delete);
}

// A widget that Tab may move the focus to, from the control Skip.
bool IsTabStop(const QWidget* W, const QWidget* Skip) {
  // A widget with a focus proxy is passed over because focus set on it lands on another widget,
  // and children of Skip because Tab has to leave the control, not enter it.
  return W != Skip && !Skip->isAncestorOf(W) && W->window() == Skip->window() && W->focusProxy() == nullptr &&
         (W->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && W->isEnabled() && W->isVisible();
}

}  // namespace

TInplaceCombo::TInplaceCombo(bool WithCustomButton, QWidget* Parent) : TAWCombo(Parent) {
  setInsertPolicy(QComboBox::NoInsert);
  // Both callbacks look up the style, and the first also the served control, when they are called,
  // so one delegate serves through later changes of either.
  setItemDelegate(new TOwnerDrawDelegate(
      this,
      [this](QPainter& Canvas, int Row, const QRect& Rect, TOwnerDrawState State) {
        TComboControl* served = Served();
        if (Kind != TComboStyleKind::OwnerDrawFixed || served == nullptr) return false;
        served->DrawItem(Canvas, Row, State, Rect);
        return true;
      },
      [this] { return Kind == TComboStyleKind::OwnerDrawFixed ? RowHeight : 0; }));
  // Filtering its own events lets the box see a key before its normal key handling does.
  installEventFilter(this);
  // activated fires for a choice by the user, not when code sets the index.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    if (TComboControl* served = Served()) served->EditorListClicked(Index);
  });
  if (WithCustomButton) {
    Button = new QToolButton(this);
    Button->setText(SjisToQString("…"));
    // If the button took the focus on a click, focusOutEvent would deactivate the served control
    // before the click arrived.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setGeometry(0, 0, 0, 0);
    Button->hide();
    connect(Button, &QToolButton::clicked, this, [this] {
      if (TComboControl* served = Served()) served->CustomButtonClicked();
    });
  }
  hide();
  ConfigureEditField();
}

TInplaceCombo::~TInplaceCombo() = default;

void TInplaceCombo::SetStyleKind(TComboStyleKind Value) {
  Kind = Value;
  // Qt makes the edit field when the box becomes editable and removes it when it stops being so,
  // hence the set-up has to follow this call.
  setEditable(Value == TComboStyleKind::DropDown);
  ConfigureEditField();
}

void TInplaceCombo::ConfigureEditField() {
  QLineEdit* edit = lineEdit();
  // A field already set up is left alone; connecting textEdited twice would report each edit
  // twice.
  if (edit == nullptr || edit == ConfiguredEdit) return;
  ConfiguredEdit = edit;
  // The combo's own completion and its habit of adding typed texts to the list would
  // fight QuickSelect and the item list the control owns.
  setCompleter(nullptr);
  // Nor may finishing the edit select the item that equals the text: only a choice from
  // the list is a click.
  disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
  disconnect(edit, &QLineEdit::returnPressed, this, nullptr);
  // The field needs the filter too, as mouse and menu events go to it and not to the box.
  edit->installEventFilter(this);
  edit->setMaxLength(MaxLen > 0 ? MaxLen : 32767);
  // textEdited, unlike textChanged, stays silent on setText, so the setText calls in ApplyCharCase
  // and QuickComplete do not lead back here.
  connect(edit, &QLineEdit::textEdited, this, [this](const QString&) { TextEdited(); });
}

void TInplaceCombo::SetMaxLength(int Value) {
  // The value is kept so that a field made later by a style change gets it too; 0 or less means no
  // limit of its own, for which Qt's default of 32767 stands.
  MaxLen = Value;
  if (QLineEdit* edit = lineEdit()) edit->setMaxLength(Value > 0 ? Value : 32767);
}

int TInplaceCombo::EditSelStart() const {
  const QLineEdit* edit = lineEdit();
  if (edit == nullptr) return 0;
  // With nothing selected selectionStart() is -1, so the caret position is given instead.
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int TInplaceCombo::EditSelLength() const {
  const QLineEdit* edit = lineEdit();
  return edit != nullptr && edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

QString TInplaceCombo::EditSelText() const {
  const QLineEdit* edit = lineEdit();
  return edit != nullptr ? edit->selectedText() : QString();
}

// A Length of 0 or less only places the caret, which also drops a selection.
void TInplaceCombo::SetEditSelection(int Start, int Length) {
  if (QLineEdit* edit = lineEdit()) {
    if (Length > 0)
      edit->setSelection(Start, Length);
    else
      edit->setCursorPosition(Start);
  }
}

void TInplaceCombo::UpdateCustomButton() {
  if (Button == nullptr) return;
  const TComboControl* served = Served();
  if (served == nullptr || !served->CustomButtonWanted(currentIndex(), count())) {
    Button->hide();
    return;
  }
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Leaves room for the drop-down arrow, taken to be as wide as a scroll bar. In a box 120 wide
  // with a 17-pixel scroll bar the button starts at 82 and takes 19 pixels, ending 2 pixels before
  // the arrow at 103.
  Button->setGeometry(width() - scrollBar - 21, 1, 19, height() - 2);
  Button->show();
  Button->raise();
}

void TInplaceCombo::resizeEvent(QResizeEvent* Event) {
  TAWCombo::resizeEvent(Event);
  if (Button != nullptr && Button->isVisible()) UpdateCustomButton();
}

void TInplaceCombo::DropDown() {
  if (TComboControl* served = Served(); served != nullptr && served->OnDropDown) served->OnDropDown(served);
}

bool TInplaceCombo::FocusStaysWithEditor(const QFocusEvent& Event) const {
  // Opening the list and switching to another window keep the editor open; the focus
  // comes back to it. So does focusing the control it serves.
  if (Event.reason() == Qt::PopupFocusReason || Event.reason() == Qt::ActiveWindowFocusReason) return true;
  const QWidget* now = QApplication::focusWidget();
  const QWidget* list = view()->window();
  // When no widget has the focus, it counts as lost.
  return now != nullptr && (now == Served() || now == list || list->isAncestorOf(now));
}

void TInplaceCombo::focusOutEvent(QFocusEvent* Event) {
  TAWCombo::focusOutEvent(Event);
  if (FocusStaysWithEditor(*Event)) return;
  if (TComboControl* served = Served()) served->Deactivate();
}

bool TInplaceCombo::eventFilter(QObject* Watched, QEvent* Event) {
  TComboControl* served = Served();
  // Forwarding is set while HandleKeyPress sends a replaced character; without this test that key
  // would go through OnKeyPress a second time.
  if (served == nullptr || Forwarding) return false;
  switch (Event->type()) {
    case QEvent::KeyPress:
      // Keys reach the combo first (its edit field gets them from it).
      return Watched == this && HandleKeyPress(*static_cast<QKeyEvent*>(Event));
    case QEvent::KeyRelease:
      if (Watched == this && served->OnKeyUp) {
        auto* key = static_cast<QKeyEvent*>(Event);
        int vk = VirtualKeyFromQtKey(key->key(), key->modifiers());
        served->OnKeyUp(served, vk, ShiftStateFromQt(key->modifiers(), QApplication::mouseButtons()));
        // A handler that sets the key to 0 keeps the release from the box.
        return vk == 0;
      }
      return false;
    case QEvent::MouseButtonDblClick:
      if (served->OnDblClick) served->OnDblClick(served);
      return false;
    case QEvent::MouseButtonRelease:
      // As on the original platform, the edit field's own menu does not open on a
      // right click.
      return static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton;
    case QEvent::ContextMenu: {
      auto* menu = static_cast<QContextMenuEvent*>(Event);
      // Only a request from the keyboard opens the served control's menu here. The event is used
      // up either way, so Qt's standard edit menu does not appear.
      if (menu->reason() == QContextMenuEvent::Keyboard && served->PopupMenu() != nullptr)
        served->PopupMenu()->popup(menu->globalPos());
      return true;
    }
    default:
      return false;
  }
}

// Returns true when the key is used up and false when the box is to have it. Focus moves come
// first, then OnKeyDown, then OnKeyPress, and either handler can stop the key by setting it to 0.
// A served control is required; eventFilter checks for it.
bool TInplaceCombo::HandleKeyPress(QKeyEvent& Event) {
  TComboControl& served = *Served();
  // A handler may delete the control or end its editing. The guard turns null on deletion and the
  // comparison with Served() catches a switch, so the reference is not used after either.
  const QPointer<TComboControl> guard(&served);
  const auto stillServed = [&] { return guard != nullptr && Served() == guard; };
  const TShiftState shift = ShiftStateFromQt(Event.modifiers(), QApplication::mouseButtons());
  const bool listOpen = view()->isVisible();
  if ((Event.key() == Qt::Key_Tab || Event.key() == Qt::Key_Backtab) && !(shift & (ssCtrl | ssAlt))) {
    MoveFocus(Event.key() == Qt::Key_Tab && !(shift & ssShift));
    return true;
  }
  // While the list is open, Enter belongs to it and must not move the focus.
  if (IsEnterKey(Event.key()) && served.ReturnNext() && !listOpen) {
    MoveFocus(!(shift & ssShift));
    return true;
  }
  // Noted before the key reaches the edit field, because TextEdited runs later and has no key
  // event to judge by.
  SuppressCompletion = StopsCompletion(Event, shift);
  if (served.OnKeyDown) {
    int vk = VirtualKeyFromQtKey(Event.key(), Event.modifiers());
    served.OnKeyDown(&served, vk, shift);
    if (!stillServed()) return true;
    if (vk == 0) return true;
  }
  const std::string typed = QStringToSjis(Event.text());
  // OnKeyPress takes one Shift-JIS byte: "a" goes to it, while a kanji with two bytes and an arrow
  // key with no text go straight to the box.
  if (typed.size() != 1) return false;
  char key = typed[0];
  if (key == '\t') return true;
  if (served.OnKeyPress) {
    served.OnKeyPress(&served, key);
    if (!stillServed() || key == 0) return true;
    if (key != typed[0]) {
      // The handler typed another character instead.
      QKeyEvent replaced(QEvent::KeyPress, Event.key(), Event.modifiers(), SjisToQString(std::string(1, key)));
      // The new event passes the filter untouched, and returning true drops the first one, so only
      // the replacement is typed.
      Forwarding = true;
      QCoreApplication::sendEvent(this, &replaced);
      Forwarding = false;
      return true;
    }
  }
  // With ReturnNext on, the Enter keys have already been dealt with above; this stops a carriage
  // return that comes from another key combination.
  return key == '\r' && served.ReturnNext() && !listOpen;
}

void TInplaceCombo::MoveFocus(bool Forward) {
  // The walk starts at the served control, not at this box, so Tab follows the control's place in
  // the window.
  QWidget* from = Served();
  if (from == nullptr) return;
  QWidget* w = from;
  // The focus chain of a window is a ring; the bound only guards against a broken one.
  for (int step = 0; step < 100000; ++step) {
    w = Forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // Back at the start, no other widget takes Tab and the focus stays where it is.
    if (w == nullptr || w == from) return;
    if (IsTabStop(w, from)) {
      // FocusStaysWithEditor does not hold the editor open for a Tab reason, so this move also
      // deactivates the served control.
      w->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void TInplaceCombo::TextEdited() {
  // Case conversion comes first so that completion searches with the converted text, and the
  // report comes last so that the served control sees the final text.
  ApplyCharCase();
  if (QuickSelectOn && Kind == TComboStyleKind::DropDown && !SuppressCompletion) QuickComplete();
  if (TComboControl* served = Served()) served->EditorTextChanged();
}

void TInplaceCombo::ApplyCharCase() {
  QLineEdit* edit = lineEdit();
  if (Case == ecNormal || edit == nullptr) return;
  const QString cased = SjisToQString(ApplyEditCharCase(QStringToSjis(edit->text()), Case));
  // Setting an equal text would needlessly clear the undo history and the selection.
  if (cased == edit->text()) return;
  // setText moves the caret to the end. Unless it is put back, typing inside the text would look
  // to QuickComplete like typing at the end.
  const int caret = edit->cursorPosition();
  edit->setText(cased);
  edit->setCursorPosition(caret);
}

void TInplaceCombo::QuickComplete() {
  QLineEdit* edit = lineEdit();
  const TComboControl* served = Served();
  if (edit == nullptr || served == nullptr) return;
  const QString typed = edit->text();
  // Counted in Qt characters, as the edit field's positions are, not in Shift-JIS bytes.
  const int length = static_cast<int>(typed.size());
  // Only typing at the end completes; a caret inside the text edits it as it is.
  if (EditSelStart() != length) return;
  const int found = served->Items().FirstWithPrefix(QStringToSjis(typed));
  if (found < 0) return;
  const QString item = SjisToQString(served->Items().Strings(found));
  SuppressCompletion = true;
  edit->setText(item);
  // Selects just the added part, so the next character typed replaces it: "Ar" completed to
  // "Arial" selects 3 characters from position 2, and typing "c" then gives "Arc".
  edit->setSelection(length, static_cast<int>(item.size()) - length);
  SuppressCompletion = false;
}
