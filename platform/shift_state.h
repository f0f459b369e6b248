#pragma once
// The modifier set that mouse and key input carries through the program.

#include <Qt>
#include <cstdint>

using TShiftState = std::uint8_t;
enum : TShiftState {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,  // the press was a double click
};

inline TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Keys, Qt::MouseButtons Buttons) {
  TShiftState s = 0;
  if (Keys & Qt::ShiftModifier) s |= ssShift;
  if (Keys & Qt::AltModifier) s |= ssAlt;
  if (Keys & Qt::ControlModifier) s |= ssCtrl;
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
