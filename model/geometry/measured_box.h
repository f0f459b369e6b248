#pragma once
// The corner, width and height a box is measured by (extents, hit tests, culling): a
// box without width or height counts as a 2.5 by 2.5 square centred on its origin, so
// that a point or an empty text can still be found and drawn.

#include "model/records/cad_rec.h"

struct TMeasuredBox {
  double OrgX, OrgY, Width, Height;
};
constexpr double ZeroBoxSide = 2.5;

inline TMeasuredBox MeasuredBox(const TCadBox& Box) {
  if (Box.Width == 0 || Box.Height == 0)
    return {Box.OrgX - ZeroBoxSide / 2, Box.OrgY - ZeroBoxSide / 2, ZeroBoxSide, ZeroBoxSide};
  return {Box.OrgX, Box.OrgY, Box.Width, Box.Height};
}
