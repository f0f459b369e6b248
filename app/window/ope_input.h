#pragma once
// What the running command reads of one mouse or key event: the view it came from, the
// operation current at the time, the event code with its modifier bits, and the world
// points of the press, of the drag and of the pointer.
//
// Event codes: 0 a press or a move; on release 1 left or 3 right, plus 4 when dragged,
// plus 16 for a double click; modifier bits 8 Shift, 32 Ctrl, 64 Alt; a key is 65536
// plus its virtual-key code (its points are left as they were).

#include <cstdint>

#include "app/window/operation_slot.h"

struct TOpeInput {
  std::uint8_t View = 0;
  std::uint8_t XorView = 0;
  std::uint8_t Ope = 0;
  std::int32_t Event = 0;
  double DragStartX = 0;
  double DragStartY = 0;
  double DragEndX = 0;
  double DragEndY = 0;
  double CurX = 0;
  double CurY = 0;
};

namespace OpeEvent {
constexpr std::int32_t Left = 1;
constexpr std::int32_t Right = 3;
constexpr std::int32_t Dragged = 4;
constexpr std::int32_t Shift = 8;
constexpr std::int32_t DoubleClick = 16;
constexpr std::int32_t Ctrl = 32;
constexpr std::int32_t Alt = 64;
constexpr std::int32_t Key = 65536;
}  // namespace OpeEvent

// The size of the tables indexed by operation slot.
constexpr int OpeSlotCount = OpeSlot::Count;
// The step of a command picking a reference line for its angle: the angle panel sets
// it and the snap search leaves out the nearest point there.
constexpr std::uint8_t cStepAngleRef = 77;
constexpr std::uint8_t TrimFreeEnd = 20;  // the trim command's variant that stretches a free end
