#include "model/geometry/segment_clip.h"

#include <cmath>
#include <utility>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"

std::uint8_t RectOutCode(double X, double Y, const TRect2D& R) {
  std::uint8_t code = 0;
  if (X < R.MinX) code |= OutCode::Left;
  else if (X > R.MaxX) code |= OutCode::Right;
  if (Y < R.MinY) code |= OutCode::Below;
  else if (Y > R.MaxY) code |= OutCode::Above;
  return code;
}

namespace {

// Moves the outside end (X, Y) of the segment to the rectangle's border along the
// segment's line, by the first of its outcode bits.
void MoveToBorder(double& X, double& Y, std::uint8_t Code, double OX, double OY, const TRect2D& R) {
  if (X == OX) {  // vertical: only Y can be out
    Y = std::fmin(std::fmax(Y, R.MinY), R.MaxY);
    return;
  }
  if (Code & (OutCode::Left | OutCode::Right)) {
    const double x = (Code & OutCode::Left) ? R.MinX : R.MaxX;
    Y = static_cast<double>(LineYAtX(X, Y, OX, OY, x));
    X = x;
  } else if (Y != OY) {
    const double y = (Code & OutCode::Below) ? R.MinY : R.MaxY;
    X = static_cast<double>(LineYAtX(Y, X, OY, OX, y));
    Y = y;
  } else {  // horizontal
    X = std::fmin(std::fmax(X, R.MinX), R.MaxX);
  }
}

}  // namespace

bool ClipSegmentToRect(double& CX1, double& CY1, double& CX2, double& CY2, double RX1, double RY1, double RX2,
                       double RY2, double X1, double Y1, double X2, double Y2) {
  const TRect2D r{std::fmin(RX1, RX2), std::fmin(RY1, RY2), std::fmax(RX1, RX2), std::fmax(RY1, RY2)};
  std::uint8_t c1 = RectOutCode(X1, Y1, r), c2 = RectOutCode(X2, Y2, r);
  // Each move settles one border for good except where rounding puts the new point a
  // hair outside the next one; a few rounds always suffice, the bound only keeps a
  // pathological rounding from cycling.
  for (int round = 0; round < 16; ++round) {
    if (c1 == 0 && c2 == 0) break;
    if (c1 & c2) return false;
    if (c1 != 0) {
      MoveToBorder(X1, Y1, c1, X2, Y2, r);
      c1 = RectOutCode(X1, Y1, r);
    } else {
      MoveToBorder(X2, Y2, c2, X1, Y1, r);
      c2 = RectOutCode(X2, Y2, r);
    }
  }
  if ((c1 | c2) != 0) {  // only after a cycling rounding: the point is on the border
    X1 = std::fmin(std::fmax(X1, r.MinX), r.MaxX);
    Y1 = std::fmin(std::fmax(Y1, r.MinY), r.MaxY);
    X2 = std::fmin(std::fmax(X2, r.MinX), r.MaxX);
    Y2 = std::fmin(std::fmax(Y2, r.MinY), r.MaxY);
  }
  CX1 = X1;
  CY1 = Y1;
  CX2 = X2;
  CY2 = Y2;
  return true;
}

bool SegmentsOverlap(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2, double Tol,
                     double Gap, std::uint8_t Mode) {
  const Extended d1 = SignedDistPointToLine(P1.X, P1.Y, P2.X, P2.Y, Q1.X, Q1.Y);
  const Extended d2 = SignedDistPointToLine(P1.X, P1.Y, P2.X, P2.Y, Q2.X, Q2.Y);
  if (!IsEqualTol(d1, d2, 0.01L) || !(std::fabs(d1) <= Tol)) return false;

  double f1x, f1y, f2x, f2y;
  ProjectPointOnLine(Q1.X, Q1.Y, P1.X, P1.Y, P2.X, P2.Y, f1x, f1y);
  ProjectPointOnLine(Q2.X, Q2.Y, P1.X, P1.Y, P2.X, P2.Y, f2x, f2y);
  const Extended m = DistPointToPoint((Extended(P1.X) + P2.X) / 2, (Extended(P1.Y) + P2.Y) / 2,
                                      (Extended(f1x) + f2x) / 2, (Extended(f1y) + f2y) / 2);
  const Extended lp = DistPointToPoint(P1.X, P1.Y, P2.X, P2.Y);
  const Extended lq = DistPointToPoint(f1x, f1y, f2x, f2y);
  switch (Mode) {
    case OverlapMode::Overlap: return m <= (lp + lq) / 2 + Gap;
    case OverlapMode::Within: return m <= (lp - lq) / 2 + Gap;
    case OverlapMode::Same: return m < Tol && lp == lq;
    case OverlapMode::EndToEnd: return std::fabs(m - (lp + lq) / 2) <= Gap;
    case OverlapMode::OverlapMore: return m < (lp + lq) / 2 - Gap;
    case OverlapMode::MiddleOn: return m <= lp / 2 + Gap;
    default: return false;
  }
}
