#pragma once
// One count of the drawing changes of the whole program: every change of a drawing
// window (each marks the window's element index changed) and every window made or destroyed
// moves it on. Data kept beside a drawing between mouse moves, which the window does not
// own, is rebuilt once the count has moved.

#include <cstdint>

std::uint64_t DrawingChangeCount();
void CountDrawingChange();
