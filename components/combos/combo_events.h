#pragma once
// The events the program's combo boxes fire and the state an owner-drawn item is
// painted in. Every event is optional: an empty function is not called.

#include <cstdint>
#include <functional>

#include "platform/shift_state.h"

class QObject;
class QPainter;
class QRect;

// States of an owner-drawn item, as bits.
using TOwnerDrawState = std::uint16_t;
enum : TOwnerDrawState {
  odSelected = 0x0001,
  odGrayed = 0x0002,
  odDisabled = 0x0004,
  odChecked = 0x0008,
  odFocused = 0x0010,
  odDefault = 0x0020,
  odComboBoxEdit = 0x1000,  // the closed box's own field, not a list line
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
// Key is the virtual-key code; a handler that sets it to 0 swallows the key.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
// Key is the typed single-byte character; a handler that sets it to 0 swallows it.
using TKeyPressEvent = std::function<void(QObject* Sender, char& Key)>;
// Paints item Index into Rect. The painter's brush is the item's background and its
// pen the text colour, both set for the state.
using TComboDrawItemEvent =
    std::function<void(QObject* Sender, QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State)>;
