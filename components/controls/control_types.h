#pragma once
// Types the program's own controls share: the mouse button and alignment enumerations
// their stored settings use, the exception of a misplaced component, and the reading
// of a Qt mouse event as the button, modifier set and client point the controls'
// handlers take.

#include <QMouseEvent>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/shift_state.h"

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Horizontal placement; the check boxes use the first two (their "left or right").
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
using TLeftRight = TAlignment;

enum TVertAlignment : std::uint8_t { taTopJustify, taBottomJustify, taVCenter };

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// Raised when a component is placed where it cannot work; the text is Shift-JIS.
class EComponentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The button of a press or release; false for buttons the controls do not know.
inline bool MouseButtonFromQt(Qt::MouseButton Button, TMouseButton& Out) {
  switch (Button) {
    case Qt::LeftButton: Out = mbLeft; return true;
    case Qt::RightButton: Out = mbRight; return true;
    case Qt::MiddleButton: Out = mbMiddle; return true;
    default: return false;
  }
}

// The modifier set of a mouse event: the keys, and the buttons held, including the one
// that was just pressed (a release no longer holds its button).
inline TShiftState MouseShiftState(const QMouseEvent& Event) {
  return ShiftStateFromQt(Event.modifiers(), Event.buttons());
}

inline QPoint MousePoint(const QMouseEvent& Event) { return Event.position().toPoint(); }
