// The numeric edit's input: typing, keys, clipboard, undo, its menu, the mouse, the
// focus and the input method.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "components/controls/sa_num_edit.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/sjis_bytes.h"
#include "platform/virtual_keys.h"

namespace {

// Brings keys, input-method text, the clipboard, the menu, the mouse and the focus down to a few
// edits of FText. keyPressEvent offers a key to HandleKeyDown first and sends the characters of an
// unused key to KeyPress, which inputMethodEvent feeds as well; the Type methods then build a
// candidate text that is accepted or refused. A selection covers the whole text, so typing over it
// clears everything first. These values index MenuItems and must keep the order of the captions in
// BuildMenu.
enum TMenuItem { miUndo, miSep1, miCut, miCopy, miPaste, miDelete, miSep2, miSelectAll };

bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

int DigitCount(const std::string& Text) {
  // A leading minus takes no place in the integer length: "-123" counts 3. Other characters all
  // count, so the text must have no point.
  return static_cast<int>(Text.size()) - (!Text.empty() && Text[0] == '-' ? 1 : 0);
}

}  // namespace

// --- Typing ---

void TSaNumEdit::Reject() {
  if (ErrorBeep) PlatformMessageBeep(TBeepSound::Default);
}

void TSaNumEdit::RejectKey() {
  // The flag stays set through later good keys until SetText resets it.
  FKeyRefused = true;
  Reject();
}

bool TSaNumEdit::ClearSelectionForTyping() {
  if (!FSelected) return false;
  const std::string before = FText;
  ClearText();
  // With ZeroDisplay a selected "0" is cleared to "0" again; the result is then false and no
  // change is reported, though the selection is gone.
  return FText != before;
}

void TSaNumEdit::UserClear() {
  const std::string before = FText;
  ClearText();
  if (FText != before) Change();
}

void TSaNumEdit::KeyPress(char Key) {
  // The handler gets the key by reference, even when the edit is read-only; it can replace the key
  // or set it to 0 to drop it.
  if (OnKeyPress) OnKeyPress(*this, Key);
  if (Key == 0 || ReadOnly) return;
  switch (Key) {
    // These characters still arrive when OnKeyDown has set the key to 0, or with Shift+Backspace,
    // and must not be counted as refused.
    case '\x01': case '\x03': case '\x16': case '\x18':  // Ctrl+A, C, V, X: handled as keys
    case '\b':                                           // deleted on key-down
      return;
    case '\r':
      if (EnterFocusMove)
        MoveFocus(true);
      else
        Reject();
      return;  // Enter refuses no character
    case '-': TypeMinus(); return;
    case '.': TypePoint(); return;
    default:
      if (Key >= '0' && Key <= '9')
        TypeDigit(Key);
      else
        RejectKey();
  }
}

// A selection the typing clears and a keystroke that is then refused still changed the
// text: that change is reported, so Value and the handlers never lag behind it.
void TSaNumEdit::TypeMinus() {
  // Tested before the selection is cleared, so a minus that is not allowed leaves the selected
  // text alone.
  if (!FRules.Minus) return RejectKey();
  const bool cleared = ClearSelectionForTyping();
  // The minus is a toggle although typing happens at the end: "12" becomes "-12" and the next
  // minus gives "12" again. Only adding the sign needs the width check.
  if (!FText.empty() && FText[0] == '-') return AcceptChange(FText.substr(1));
  const std::string candidate = "-" + FText;
  if (FitsWidth(candidate)) return AcceptChange(candidate);
  RejectKey();
  if (cleared) Change();
}

void TSaNumEdit::TypePoint() {
  if (FRules.DecimalLength == 0) return RejectKey();
  const bool cleared = ClearSelectionForTyping();
  const std::string candidate = StripLeadingZeros(FText + ".");
  // A second point is refused, as is one that would not fit.
  if (FText.find('.') == std::string::npos && FitsWidth(candidate)) return AcceptChange(candidate);
  RejectKey();
  if (cleared) Change();
}

void TSaNumEdit::TypeDigit(char Digit) {
  const bool cleared = ClearSelectionForTyping();
  const std::size_t point = FText.find('.');
  // The point decides which limit applies: "12.34" has 5 - 2 - 1 = 2 decimals, so with
  // DecimalLength 2 it is full, while "123" is measured against IntegerLength.
  const bool full = point != std::string::npos
                        ? static_cast<int>(FText.size() - point - 1) >= FRules.DecimalLength
                        : DigitCount(FText) >= FRules.IntegerLength;
  std::string candidate = StripLeadingZeros(FText + Digit);
  if (full || !FitsWidth(candidate)) {
    Reject();  // a digit past the length: the number typed so far stands
    if (cleared) Change();
    return;
  }
  // A leading zero cannot be typed: "0" stays empty unless zeros are shown.
  if (!ZeroDisplay && candidate == "0") candidate.clear();
  AcceptChange(candidate);
}

void TSaNumEdit::DeleteLast() {
  if (FText.empty()) return;
  if (FSelected) return UserClear();
  std::string text = FText;
  text.pop_back();
  // A point left at the end goes with its last decimal, so one press turns "1.5" into "1".
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty() && ZeroDisplay) text = "0";
  AcceptChange(text);
}

// --- Keys ---

bool TSaNumEdit::HandleKeyDown(int Key, TShiftState Shift) {
  const bool ctrl = (Shift & ssCtrl) != 0;
  // True from this method means the key is used up, and keyPressEvent then types none of its
  // characters.
  const bool plain = (Shift & (ssShift | ssAlt | ssCtrl)) == 0;
  switch (Key) {
    case VK_HOME: SelectAll(); return true;
    case VK_END: Deselect(); return true;
    case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
      if (!plain) return false;
      Deselect();
      return true;
    case VK_UP: case VK_DOWN:
      if (!plain) return false;
      Deselect();
      // Down moves to the next control and Up to the previous one.
      if (ArrowFocusMove) MoveFocus(Key == VK_DOWN);
      return true;
    default: break;
  }
  if (ctrl && Key == 'A') {
    SelectAll();
  } else if (ctrl && Key == 'C') {
    CopyToClipboard();
  } else if (ReadOnly) {
    return false;
  } else if (ctrl && Key == 'V') {
    PasteFromClipboard();
  } else if (ctrl && Key == 'X') {
    CutToClipboard();
  } else if (plain && (Key == VK_BACK || Key == VK_DELETE)) {
    DeleteLast();
  } else {
    return false;
  }
  return true;
}

void TSaNumEdit::keyPressEvent(QKeyEvent* Event) {
  int key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
  const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Qt::NoButton);
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  // A handler that sets the key to 0 skips only the command handling; the characters of the same
  // press are still typed below.
  if (key != 0 && HandleKeyDown(key, shift)) return Event->accept();
  // Enter (unless it moves the focus) and Escape belong to the dialog: the edit does
  // not ask for them, so the default and cancel buttons still work.
  const bool dialogKey = key == VK_ESCAPE || (key == VK_RETURN && !EnterFocusMove);
  const std::string chars = QStringToSjis(Event->text());
  // Ignored events go on to the parent, which also receives keys that carry no text.
  if (dialogKey || chars.empty()) return Event->ignore();
  for (char c : chars) KeyPress(c);
  Event->accept();
}

void TSaNumEdit::keyReleaseEvent(QKeyEvent* Event) {
  int key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
  if (OnKeyUp) OnKeyUp(*this, key, ShiftStateFromQt(Event->modifiers(), Qt::NoButton));
  Event->ignore();
}

// The request goes through the event queue, as a posted next-control request does: the
// key that asked for it is finished first.
void TSaNumEdit::MoveFocus(bool Next) {
  // With the edit as context, the queued call is dropped if the edit is destroyed first.
  QMetaObject::invokeMethod(this, [this, Next] { focusNextPrevChild(Next); }, Qt::QueuedConnection);
}

// --- Selection, clipboard, undo ---

void TSaNumEdit::SelectAll() {
  FSelected = true;
  Refresh();
}

void TSaNumEdit::Deselect() {
  FSelected = false;
  Refresh();
}

void TSaNumEdit::CopyToClipboard() {
  if (!FSelected) return;
  // With separators on, ImageCopy gives "1,234" where the plain text is "1234".
  QGuiApplication::clipboard()->setText(SjisToQString(ImageCopy ? FDisplayText : FText));
}

void TSaNumEdit::CutToClipboard() {
  if (!FSelected) return;
  // The copy has to come first, because ClearText replaces both the plain and the display text.
  CopyToClipboard();
  ClearText();
  Change();
}

void TSaNumEdit::PasteFromClipboard() {
  if (!ClipboardHasText()) return;
  const std::string pasted = QStringToSjis(QGuiApplication::clipboard()->text());
  UndoText = FText;
  FUndoAvailable = true;
  // Without a selection the clipboard text is appended: "12" and a pasted "34" make "1234".
  // Normalising the joined text applies the rules to the whole number, not just to the pasted
  // part.
  FText = StripLeadingZeros(NormalizeText(FSelected ? pasted : FText + pasted));
  RebuildDisplay();
  FValue = NumberTextValue(FText);
  FSelected = false;
  Refresh();
  Change();
}

void TSaNumEdit::UndoLastEdit() {
  if (!FUndoAvailable) return;
  // The swap makes a second undo a redo: after "12" became "123", undo gives "12" and undo again
  // gives "123".
  std::swap(FText, UndoText);
  RebuildDisplay();
  FValue = NumberTextValue(FText);
  FSelected = true;
  Refresh();
  Change();
}

// --- Menu ---

void TSaNumEdit::BuildMenu() {
  // The edit is the menu's parent and deletes it.
  Menu = new QMenu(this);
  const char* captions[8] = {"元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)", "-",
                             "すべて選択(&A)"};
  for (int i = 0; i < 8; ++i) {
    // Separators take a slot too, which keeps the indexes equal to TMenuItem.
    QAction* item = std::string(captions[i]) == "-" ? Menu->addSeparator() : Menu->addAction(SjisToQString(captions[i]));
    item->setData(i);  // the item's tag
    MenuItems[i] = item;
  }
  QObject::connect(MenuItems[miUndo], &QAction::triggered, this, [this] { UndoLastEdit(); });
  QObject::connect(MenuItems[miCut], &QAction::triggered, this, [this] { CutToClipboard(); });
  QObject::connect(MenuItems[miCopy], &QAction::triggered, this, [this] { CopyToClipboard(); });
  QObject::connect(MenuItems[miPaste], &QAction::triggered, this, [this] { PasteFromClipboard(); });
  QObject::connect(MenuItems[miDelete], &QAction::triggered, this, [this] { UserClear(); });
  QObject::connect(MenuItems[miSelectAll], &QAction::triggered, this, [this] { SelectAll(); });
  // This covers a menu the program shows itself after getting it from BuiltInMenu.
  QObject::connect(Menu, &QMenu::aboutToShow, this, [this] {
    setFocus(Qt::OtherFocusReason);
    UpdateMenuItems();
  });
}

void TSaNumEdit::UpdateMenuItems() {
  MenuItems[miUndo]->setEnabled(FUndoAvailable && !ReadOnly);
  MenuItems[miCut]->setEnabled(FSelected && !ReadOnly);
  MenuItems[miDelete]->setEnabled(FSelected && !ReadOnly);
  MenuItems[miCopy]->setEnabled(FSelected);
  MenuItems[miPaste]->setEnabled(ClipboardHasText() && !ReadOnly);
  // Nothing is left to select when the text is empty or already selected.
  MenuItems[miSelectAll]->setEnabled(!FSelected && !FText.empty());
}

QMenu* TSaNumEdit::BuiltInMenu() {
  UpdateMenuItems();
  return Menu;
}

void TSaNumEdit::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = PopupMenu ? PopupMenu : Menu;
  // Taking the focus can select everything through AutoSelect, so the items are updated only
  // afterwards. A menu of the program's keeps the item states it was given.
  setFocus(Qt::OtherFocusReason);
  if (menu == Menu) UpdateMenuItems();
  menu->popup(Event->globalPos());
  Event->accept();
}

// --- Focus ---

void TSaNumEdit::focusInEvent(QFocusEvent* Event) {
  // The caret survives a popup, so there is nothing to restore.
  if (Event->reason() == Qt::PopupFocusReason && CaretCreated) return;
  CreateEditCaret();
  UpdateCaretPos();
  // Coming back from another window restores the caret but neither selects nor fires OnEnter,
  // matching focusOutEvent, which fires no OnExit for that case.
  if (Event->reason() == Qt::ActiveWindowFocusReason || Event->reason() == Qt::PopupFocusReason) return;
  // Selecting before OnEnter lets the handler undo the selection.
  if (FAutoSelect) SelectAll();
  if (OnEnter) OnEnter(*this);
}

void TSaNumEdit::focusOutEvent(QFocusEvent* Event) {
  // A popup (the edit's own menu) or another window taking over ends no editing.
  if (Event->reason() == Qt::PopupFocusReason) return;
  DestroyEditCaret();
  if (Event->reason() == Qt::ActiveWindowFocusReason) return;
  // The handler runs before the tidying, so it sees the text as typed, and a text it sets is
  // tidied as well.
  if (OnExit) OnExit(*this);
  // The number is tidied, not changed: no OnChange, the value stays.
  FText = TextOnExit(FText, ZeroDisplay);
  RebuildDisplay();
  if (HideSelection) FSelected = false;
  update();
}

// --- Mouse ---

void TSaNumEdit::mousePressEvent(QMouseEvent* Event) {
  TMouseButton button;
  const QPoint p = MousePoint(*Event);
  if (MouseButtonFromQt(Event->button(), button) && OnMouseDown)
    OnMouseDown(*this, button, MouseShiftState(*Event), p.x(), p.y());
  // Other buttons leave the selection alone, so a right click can open the menu with Cut and Copy
  // still enabled.
  if (Event->button() != Qt::LeftButton) return;
  if (QApplication::activeWindow() && !hasFocus()) setFocus(Qt::MouseFocusReason);
  // This must follow setFocus, which may select everything through AutoSelect; a click therefore
  // ends with nothing selected.
  Deselect();
}

void TSaNumEdit::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = MousePoint(*Event);
  if (OnMouseMove) OnMouseMove(*this, MouseShiftState(*Event), p.x(), p.y());
  // Only the horizontal position counts, so a drag above or below the text line still selects.
  const bool overText = p.x() >= FTextRect.left() && p.x() <= FTextRect.right();
  if ((Event->buttons() & Qt::LeftButton) && overText && !FSelected) SelectAll();
}

void TSaNumEdit::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton button;
  const QPoint p = MousePoint(*Event);
  if (MouseButtonFromQt(Event->button(), button) && OnMouseUp)
    OnMouseUp(*this, button, MouseShiftState(*Event), p.x(), p.y());
  // A release outside the edit is no click, though OnMouseUp has already been called.
  if (Event->button() == Qt::LeftButton && rect().contains(p) && OnClick) OnClick(*this);
}

// The double click's press selects everything instead of removing the selection.
void TSaNumEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return mousePressEvent(Event);
  SelectAll();
  if (OnDblClick) OnDblClick(*this);
  const QPoint p = MousePoint(*Event);
  // The left button does not pass through mousePressEvent here, so OnMouseDown is called directly,
  // after OnDblClick.
  if (OnMouseDown) OnMouseDown(*this, mbLeft, MouseShiftState(*Event), p.x(), p.y());
}

// --- Input method ---

// Committed text types character by character; full-width digits, minus and full stop
// type as their half-width keys, other double-byte characters are refused as keys are.
void TSaNumEdit::inputMethodEvent(QInputMethodEvent* Event) {
  const std::string text = QStringToSjis(Event->commitString());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte with no byte after it goes to KeyPress alone, which refuses it as no part of a
    // number.
    if (!IsSjisLeadByte(b) || i + 1 >= text.size()) {
      KeyPress(text[i]);
      continue;
    }
    // Both bytes form one code, lead byte high: 0x82 and 0x50 give 0x8250, the full-width 1, typed
    // as "1". Advancing i here keeps the second byte from being typed by itself.
    const int half = HalfWidthNumberChar(static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(text[++i])));
    if (half > 0)
      KeyPress(static_cast<char>(half));
    else
      RejectKey();
  }
  Event->accept();
}

QVariant TSaNumEdit::inputMethodQuery(Qt::InputMethodQuery Query) const {
  switch (Query) {
    case Qt::ImEnabled: return !ReadOnly;
    case Qt::ImCursorRectangle: {
      const QRect caret = CaretRect();
      // Without a caret the place where an empty text would start is reported, one pixel wide.
      return caret.isNull() ? QRect(TextOrigin(0), QSize(1, FLetterHeight)) : caret;
    }
    case Qt::ImHints: return int(Qt::ImhPreferNumbers);
    case Qt::ImSurroundingText: return SjisToQString(FText);
    case Qt::ImCursorPosition:
    // Typing happens at the end, so cursor and anchor are both the text's length, and a selection
    // is not reported to the input method.
    case Qt::ImAnchorPosition: return SjisToQString(FText).size();
    default: return QWidget::inputMethodQuery(Query);
  }
}
