#pragma once
// The program's key numbers are Windows virtual-key codes (key events carry 0x10000
// plus the code). This is the one table between them and Qt's keys, and the live state
// of keys and buttons that the program asks for by those codes.

#include <Qt>

#include "platform/shift_state.h"

enum : int {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
  VK_KANA = 0x15, VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D,
  VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_PRINT = 0x2A, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
  // '0'..'9' and 'A'..'Z' are their ASCII codes.
  VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
  VK_OEM_102 = 0xE2,
};

// The virtual-key code of a Qt key (Keypad in Modifiers picks the number-pad codes);
// symbols map to the keys that carry them on the Japanese keyboard. 0 when unknown.
int VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers);
// The Qt key of a virtual-key code (the unshifted one), 0 when unknown.
int QtKeyFromVirtualKey(int VirtualKey);

// Whether the key or mouse button is held down now. Shift, Ctrl, Alt (also their left
// and right codes) and the mouse buttons come from Qt's live query; other keys from
// the presses and releases the application has seen (the tracker below), which is all
// a Qt program can know.
bool IsVirtualKeyDown(int VirtualKey);
TShiftState ShiftStateNow();

// Installs (once) the application-wide filter that records which keys are held; it
// forgets them all when the application loses the focus. IsVirtualKeyDown installs it
// on first use; the main window installs it at start so no early press is missed.
void InstallKeyStateTracker();
