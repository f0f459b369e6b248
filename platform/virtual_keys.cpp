/*
 * Translates between Qt keys and Windows virtual-key codes and answers which keys are down now.
 * Letters, digits and F keys are converted by arithmetic, while symbols and editing keys go
 * through one table whose row order matters. An event filter on the application object runs key
 * presses through the same translation into a set of held codes. IsVirtualKeyDown asks Qt about
 * modifiers and mouse buttons and reads that set for the rest.
 */
#include "platform/virtual_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <map>
#include <set>

namespace {

// Several rows may share a code, and the lookup from code to Qt key takes the first of them, so a
// row for a shifted symbol must stand after the unshifted one.
struct TKeyMap {
  int Vk;
  int QtKey;
  bool Keypad;  // only with the number-pad modifier
};

// Keys other than letters, digits and F1..F24 (those are ranges). Where one code has
// several Qt keys (a symbol and its shifted symbol), the first entry is the unshifted
// one. Symbols follow the Japanese keyboard.
const TKeyMap cKeys[] = {
    {VK_BACK, Qt::Key_Backspace, false},   {VK_TAB, Qt::Key_Tab, false},
    {VK_TAB, Qt::Key_Backtab, false},      {VK_CLEAR, Qt::Key_Clear, false},
    {VK_RETURN, Qt::Key_Return, false},    {VK_RETURN, Qt::Key_Enter, false},
    {VK_SHIFT, Qt::Key_Shift, false},      {VK_CONTROL, Qt::Key_Control, false},
    {VK_MENU, Qt::Key_Alt, false},         {VK_RMENU, Qt::Key_AltGr, false},
    {VK_PAUSE, Qt::Key_Pause, false},      {VK_CAPITAL, Qt::Key_CapsLock, false},
    {VK_KANA, Qt::Key_Hiragana_Katakana, false}, {VK_KANJI, Qt::Key_Zenkaku_Hankaku, false},
    {VK_KANJI, Qt::Key_Kanji, false},      {VK_ESCAPE, Qt::Key_Escape, false},
    {VK_CONVERT, Qt::Key_Henkan, false},   {VK_NONCONVERT, Qt::Key_Muhenkan, false},
    {VK_SPACE, Qt::Key_Space, false},      {VK_PRIOR, Qt::Key_PageUp, false},
    {VK_NEXT, Qt::Key_PageDown, false},    {VK_END, Qt::Key_End, false},
    {VK_HOME, Qt::Key_Home, false},        {VK_LEFT, Qt::Key_Left, false},
    {VK_UP, Qt::Key_Up, false},            {VK_RIGHT, Qt::Key_Right, false},
    {VK_DOWN, Qt::Key_Down, false},        {VK_PRINT, Qt::Key_Printer, false},
    {VK_SNAPSHOT, Qt::Key_Print, false},   {VK_INSERT, Qt::Key_Insert, false},
    {VK_DELETE, Qt::Key_Delete, false},    {VK_HELP, Qt::Key_Help, false},
    {VK_LWIN, Qt::Key_Meta, false},        {VK_APPS, Qt::Key_Menu, false},
    {VK_NUMLOCK, Qt::Key_NumLock, false},  {VK_SCROLL, Qt::Key_ScrollLock, false},
    {VK_MULTIPLY, Qt::Key_Asterisk, true}, {VK_ADD, Qt::Key_Plus, true},
    {VK_SUBTRACT, Qt::Key_Minus, true},    {VK_DECIMAL, Qt::Key_Period, true},
    {VK_DIVIDE, Qt::Key_Slash, true},      {VK_SEPARATOR, Qt::Key_Comma, true},
    {VK_OEM_MINUS, Qt::Key_Minus, false},  {VK_OEM_MINUS, Qt::Key_Equal, false},
    {VK_OEM_7, Qt::Key_AsciiCircum, false}, {VK_OEM_7, Qt::Key_AsciiTilde, false},
    {VK_OEM_5, Qt::Key_Backslash, false},  {VK_OEM_5, Qt::Key_Bar, false},
    {VK_OEM_5, Qt::Key_yen, false},
    {VK_OEM_3, Qt::Key_At, false},         {VK_OEM_3, Qt::Key_QuoteLeft, false},
    {VK_OEM_4, Qt::Key_BracketLeft, false}, {VK_OEM_4, Qt::Key_BraceLeft, false},
    {VK_OEM_PLUS, Qt::Key_Semicolon, false}, {VK_OEM_PLUS, Qt::Key_Plus, false},
    {VK_OEM_1, Qt::Key_Colon, false},      {VK_OEM_1, Qt::Key_Asterisk, false},
    {VK_OEM_6, Qt::Key_BracketRight, false}, {VK_OEM_6, Qt::Key_BraceRight, false},
    {VK_OEM_COMMA, Qt::Key_Comma, false},  {VK_OEM_COMMA, Qt::Key_Less, false},
    {VK_OEM_PERIOD, Qt::Key_Period, false}, {VK_OEM_PERIOD, Qt::Key_Greater, false},
    {VK_OEM_2, Qt::Key_Slash, false},      {VK_OEM_2, Qt::Key_Question, false},
    {VK_OEM_102, Qt::Key_Underscore, false},
    // Shifted digits on the Japanese keyboard.
    {'1', Qt::Key_Exclam, false},          {'2', Qt::Key_QuoteDbl, false},
    {'3', Qt::Key_NumberSign, false},      {'4', Qt::Key_Dollar, false},
    {'5', Qt::Key_Percent, false},         {'6', Qt::Key_Ampersand, false},
    {'7', Qt::Key_Apostrophe, false},      {'8', Qt::Key_ParenLeft, false},
    {'9', Qt::Key_ParenRight, false},
};

// Only looks on: the handler ends in the base filter, which returns false, so events still reach
// their receivers. As Held is a set, auto-repeated presses leave a single entry.
class TKeyStateTracker : public QObject {
public:
  std::set<int> Held;
  std::map<quint32, int> ByScanCode;  // what a press mapped to, so its release matches

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(Event);
        const int vk = VirtualKeyFromQtKey(k->key(), k->modifiers());
        if (vk != 0) {
          Held.insert(vk);
          // Scan code 0 means that none was given; storing it would make unrelated keys share one
          // entry.
          if (k->nativeScanCode() != 0) ByScanCode[k->nativeScanCode()] = vk;
        }
        break;
      }
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(Event);
        // Auto-repeat can send releases while the key is still down; taking them as real would
        // make a held key read as up.
        if (k->isAutoRepeat()) break;
        int vk = VirtualKeyFromQtKey(k->key(), k->modifiers());
        // A release may name another key than its press did. If 7 on the number pad went down as
        // 0x67 and Num Lock then changed, the release can arrive as Home, 0x24; the stored code
        // clears 0x67, which would otherwise stay held.
        if (auto it = ByScanCode.find(k->nativeScanCode()); k->nativeScanCode() != 0 && it != ByScanCode.end()) {
          vk = it->second;
          ByScanCode.erase(it);
        }
        Held.erase(vk);
        break;
      }
      case QEvent::ApplicationStateChange:
        // Releases that happen in another program's window never arrive here.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
          Held.clear();
          ByScanCode.clear();
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
  }
};

TKeyStateTracker* gTracker = nullptr;

}  // namespace

// Qt's values for digits and capital letters are the ASCII codes that Windows uses too, so they
// pass through. On the number pad 7 gives 0x60 + 7 = 0x67, and F5 gives 0x70 + 4 = 0x74. The first
// table search needs the keypad flag to match: Key_Minus is VK_SUBTRACT with the modifier and
// VK_OEM_MINUS without it.
int VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
  const bool keypad = Modifiers & Qt::KeypadModifier;
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return keypad ? VK_NUMPAD0 + (QtKey - Qt::Key_0) : QtKey;
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return QtKey;
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return VK_F1 + (QtKey - Qt::Key_F1);
  for (const TKeyMap& m : cKeys)
    if (m.QtKey == QtKey && m.Keypad == keypad) return m.Vk;
  if (keypad)  // a number-pad key without its own code (Enter, arrows, ...)
    for (const TKeyMap& m : cKeys)
      if (m.QtKey == QtKey && !m.Keypad) return m.Vk;
  return 0;
}

// The keypad modifier is lost on the way: VK_NUMPAD3 gives Key_3, which alone translates back to
// '3'. Digits return before the table is searched, so its shifted-digit rows serve only the other
// direction.
int QtKeyFromVirtualKey(int VirtualKey) {
  if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z')) return VirtualKey;
  if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9) return Qt::Key_0 + (VirtualKey - VK_NUMPAD0);
  if (VirtualKey >= VK_F1 && VirtualKey <= VK_F24) return Qt::Key_F1 + (VirtualKey - VK_F1);
  if (VirtualKey == VK_LSHIFT || VirtualKey == VK_RSHIFT) return Qt::Key_Shift;
  if (VirtualKey == VK_LCONTROL || VirtualKey == VK_RCONTROL) return Qt::Key_Control;
  if (VirtualKey == VK_LMENU) return Qt::Key_Alt;
  for (const TKeyMap& m : cKeys)
    if (m.Vk == VirtualKey) return m.QtKey;
  return 0;
}

void InstallKeyStateTracker() {
  if (gTracker != nullptr || QCoreApplication::instance() == nullptr) return;
  gTracker = new TKeyStateTracker;  // lives as long as the application, as its child
  gTracker->setParent(QCoreApplication::instance());
  // Without this reset gTracker would dangle once the application object deletes its children, and
  // an application created later would get no tracker.
  QObject::connect(gTracker, &QObject::destroyed, [] { gTracker = nullptr; });
  QCoreApplication::instance()->installEventFilter(gTracker);
}

bool IsVirtualKeyDown(int VirtualKey) {
  // The state queries below need a GUI application; under a plain QCoreApplication no key counts
  // as held.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  // Left and right modifier keys cannot be told apart through Qt: either one counts.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (VirtualKey) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return mods & Qt::ShiftModifier;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return mods & Qt::ControlModifier;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return mods & Qt::AltModifier;
    case VK_LBUTTON: return buttons & Qt::LeftButton;
    case VK_RBUTTON: return buttons & Qt::RightButton;
    case VK_MBUTTON: return buttons & Qt::MiddleButton;
    default: break;
  }
  // If the tracker is installed only now, a key already down reads as up until a press event for
  // it arrives.
  InstallKeyStateTracker();
  return gTracker != nullptr && gTracker->Held.count(VirtualKey) > 0;
}

TShiftState ShiftStateNow() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  return ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}
