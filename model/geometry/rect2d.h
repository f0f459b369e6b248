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

// R grown to take in the point (X, Y); a NaN coordinate leaves that axis as it was.
inline void WidenRect2D(TRect2D& R, double X, double Y) {
  R.MinX = X < R.MinX ? X : R.MinX;
  R.MinY = Y < R.MinY ? Y : R.MinY;
  R.MaxX = R.MaxX < X ? X : R.MaxX;
  R.MaxY = R.MaxY < Y ? Y : R.MaxY;
}
