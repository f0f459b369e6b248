#pragma once
// An axis-parallel world rectangle: minimum X, minimum Y, maximum X, maximum Y.

struct TRect2D {
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
};

inline TRect2D MakeRect2D(double MinX, double MinY, double MaxX, double MaxY) {
  TRect2D R;
  R.MinX = MinX;
  R.MinY = MinY;
  R.MaxX = MaxX;
  R.MaxY = MaxY;
  return R;
}
