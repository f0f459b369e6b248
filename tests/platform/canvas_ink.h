#pragma once
// What a test canvas shows: the bounding box and number of the pixels that differ from
// black.
#include <algorithm>

#include "platform/canvas.h"

struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
  bool Empty() const { return Right < 0; }
};

inline TInk InkOf(const TCanvas& C) {
  TInk ink;
  for (int y = 0; y < C.Height(); ++y)
    for (int x = 0; x < C.Width(); ++x)
      if (C.Pixel(x, y) != 0) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
        ++ink.Count;
      }
  return ink;
}
