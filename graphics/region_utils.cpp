#include "graphics/region_utils.h"

#include <algorithm>

void TRegion::Add(const QRegion& Other, std::uint8_t Mode) {
  switch (Mode) {
    case rgnAnd: Rgn = Rgn & Other; break;
    case rgnCopy: Rgn = Other; break;
    case rgnDiff: Rgn = Rgn - Other; break;
    case rgnOr: Rgn = Rgn | Other; break;
    case rgnXor: Rgn = Rgn ^ Other; break;
    default: throw ERgnError("TRegion.Add: Add Failed");
  }
}

void TRegion::AddRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::uint8_t Mode) {
  // A box region keeps its right column and bottom row outside, as the boxes of the
  // drawing calls do; corners given the wrong way round are put right.
  const QRect box = QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
  Add(X1 == X2 || Y1 == Y2 ? QRegion() : QRegion(box), Mode);
}

void TRegion::Move(std::int32_t DX, std::int32_t DY) { Rgn.translate(DX, DY); }
