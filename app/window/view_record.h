#pragma once
// One view of a drawing window or of the main window's data sets: its paint box (none
// for an empty view, which every routine skips), the hidden edit that takes its keys,
// the state of the command's XOR preview in it and the world rectangle zoom-all shows.

#include <cstdint>

class QLineEdit;
class TQPaintBox;

struct TViewRecord {
  TQPaintBox* PaintBox = nullptr;
  QLineEdit* FocusEdit = nullptr;
  std::int32_t XorState = 0;     // 0 hidden, 1 shown
  std::int32_t LastXorRequest = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
