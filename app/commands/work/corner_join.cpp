/*
 * Finds where two lines or circular arcs cross, then moves one end of each to that point so that
 * the picked side stays. JoinAtCorner works on records: it brings B into A's frame, asks the
 * intersection routines for a crossing and passes both records to KeepPiece. The two segment
 * functions go through KeepLinePiece in the same way, without kinds or frames. No state is kept
 * between calls.
 */
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/corner_join.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"

namespace {

constexpr double FullTurn = 6.283185307179586;
constexpr double NoCandidate = 2147483647.0;

// Only circular arcs are cut as arcs; an ellipse's parameter angles are no directions
// from its centre, so cutting one at a circle crossing would bend it.
bool IsCircularArc(const TCadRec& R) {
  return R.Kind == CadKind::Arc && (R.FlatRatio == 0.0 || R.FlatRatio == 1.0);
}

// Of the two meetings Meet(side) finds (side -1, then +1), the one nearer Pick; equal
// distances go to side +1.
template <class TMeet>
bool NearerMeeting(const TPoint2D& Pick, TMeet Meet, TPoint2D& I) {
  double best = NoCandidate;
  bool found = false;
  for (const std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
    double x = 0, y = 0;
    if (!Meet(side, x, y)) continue;
    const double d = double(DistPointToPoint(Pick.X, Pick.Y, x, y));
    // Side +1 is tried last, so <= lets it replace an equally distant side -1.
    if (d <= best) {
      best = d;
      I = {x, y};
      found = true;
    }
  }
  return found;
}

bool LineMeetsArc(const TCadRec& L, const TCadRec& A, const TPoint2D& PickA, TPoint2D& I) {
  return NearerMeeting(PickA, [&](std::int8_t Side, double& X, double& Y) {
    return IntersectLineArc(X, Y, Side, L.X1, L.Y1, L.X2, L.Y2, A.CX, A.CY, std::fabs(A.R), A.SA, A.EA) >= 1;
  }, I);
}

void KeepPiece(TCadRec& R, const TPoint2D& I, const TPoint2D& Pick) {
  // JoinAtCorner has already refused other kinds, so what is not a line is a circular arc.
  if (R.Kind == CadKind::Line) KeepLinePiece(R.X1, R.Y1, R.X2, R.Y2, I, Pick);
  else KeepArcPiece(R, I, Pick);
}
}  // namespace

void KeepLinePiece(double& X1, double& Y1, double& X2, double& Y2, const TPoint2D& I, const TPoint2D& Pick) {
  const Extended d1 = DistPointToSegment(X1, Y1, I.X, I.Y, Pick.X, Pick.Y);
  const Extended d2 = DistPointToSegment(I.X, I.Y, X2, Y2, Pick.X, Pick.Y);
  // For a line from (0,0) to (10,0) crossed at (4,0), a pick at (1,0) gives d1 = 0 and d2 = 3, so
  // the end moves to 4. With the crossing at (15,0) and a pick at (9,0), d1 = 0 and d2 = 1, and
  // the line grows to 15.
  if (d1 < d2) {
    X2 = I.X;
    Y2 = I.Y;
  } else {
    X1 = I.X;
    Y1 = I.Y;
  }
}

void KeepArcPiece(TCadRec& Arc, const TPoint2D& I, const TPoint2D& Pick) {
  const double r = std::fabs(Arc.R);
  const double s = double(NormalizeAngle(Arc.SA));
  const double e = double(NormalizeAngle(Arc.EA));
  const double a = double(NormalizeAngle(GetLineAngle(Arc.CX, Arc.CY, I.X, I.Y)));
  Extended dA = DistPointToArc(Arc.CX, Arc.CY, r, s, a, Pick.X, Pick.Y);
  Extended dB = DistPointToArc(Arc.CX, Arc.CY, r, a, e, Pick.X, Pick.Y);
  if (IsEqualTol(dA, dB, LibEpsilon)) {
    // I lies off the arc, so both candidates hold all of it: the end nearer the pick
    // is the one that moves.
    double ex = 0, ey = 0, sx = 0, sy = 0;
    PolarPoint(Arc.CX, Arc.CY, Arc.EA, r, ex, ey);
    PolarPoint(Arc.CX, Arc.CY, Arc.SA, r, sx, sy);
    dA = DistPointToPoint(Pick.X, Pick.Y, ex, ey);
    dB = DistPointToPoint(Pick.X, Pick.Y, sx, sy);
  }
  // After the tie branch dA is the distance to the end point, so a pick near the end moves EA. An
  // arc from 0 to pi/2 met at pi and picked near pi/2 becomes 0 to pi.
  if (dA < dB) {
    Arc.SA = s;
    Arc.EA = a;
  } else {
    Arc.SA = a;
    Arc.EA = e;
  }
  if (IsEqualTol(Arc.SA, Arc.EA, LibEpsilon)) {
    Arc.SA = 0.0;
    Arc.EA = FullTurn;
  }
}

bool JoinAtCorner(TCadRec& A, TCadRec& B, const TPoint2D& PickA, const TPoint2D& PickB, const TPoint2D& ShiftB) {
  const bool lineA = A.Kind == CadKind::Line, lineB = B.Kind == CadKind::Line;
  if (!(lineA || IsCircularArc(A)) || !(lineB || IsCircularArc(B))) return false;
  // All cutting of B happens on this copy, so an early return leaves B untouched.
  TCadRec b = B;
  ShiftRec(b, ShiftB.X, ShiftB.Y);
  TPoint2D I;
  bool met = false;
  if (lineA && lineB) {
    met = IntersectLines(I.X, I.Y, A.X1, A.Y1, A.X2, A.Y2, b.X1, b.Y1, b.X2, b.Y2) != -1;
  } else if (lineA) {
    met = LineMeetsArc(A, b, PickA, I);
  } else if (lineB) {
    // The line is passed first whichever record holds it, but PickA still chooses between two
    // crossings.
    met = LineMeetsArc(b, A, PickA, I);
  } else {
    met = NearerMeeting(PickA, [&](std::int8_t Side, double& X, double& Y) {
      return IntersectArcs(X, Y, Side, A.CX, A.CY, std::fabs(A.R), A.SA, A.EA, b.CX, b.CY, std::fabs(b.R), b.SA,
                           b.EA) >= 0;
    }, I);
  }
  if (!met) return false;
  KeepPiece(A, I, PickA);
  KeepPiece(b, I, PickB);
  ShiftRec(b, -ShiftB.X, -ShiftB.Y);
  B = b;
  return true;
}

bool TrimSegmentsToCrossing(const TLine2D& A, const TLine2D& B, const TPoint2D& PickA, const TPoint2D& PickB,
                            TLine2D& OutA, TLine2D& OutB) {
  TPoint2D I;
  if (IntersectLines(I.X, I.Y, A.P1.X, A.P1.Y, A.P2.X, A.P2.Y, B.P1.X, B.P1.Y, B.P2.X, B.P2.Y) == -1) {
    OutA = A;
    OutB = B;
    return false;
  }
  OutA = A;
  OutB = B;
  KeepLinePiece(OutA.P1.X, OutA.P1.Y, OutA.P2.X, OutA.P2.Y, I, PickA);
  KeepLinePiece(OutB.P1.X, OutB.P1.Y, OutB.P2.X, OutB.P2.Y, I, PickB);
  return true;
}

bool RaysFromCrossing(const TLine2D& Line1, const TLine2D& Line2, const TPoint2D& Pick1, const TPoint2D& Pick2,
                      TLine2D& Out1, TLine2D& Out2) {
  TPoint2D I;
  // The crossing is needed here as well, to tell below which end of each piece lies on it.
  if (IntersectLines(I.X, I.Y, Line1.P1.X, Line1.P1.Y, Line1.P2.X, Line1.P2.Y, Line2.P1.X, Line2.P1.Y, Line2.P2.X,
                     Line2.P2.Y) == -1)
    return false;
  TLine2D a, b;
  TrimSegmentsToCrossing(Line1, Line2, Pick1, Pick2, a, b);
  // A piece kept on its start side has the crossing at P2; swapping its ends makes the ray start
  // there.
  for (TLine2D* ray : {&a, &b})
    if (IsEqualTol(ray->P2.X, I.X, LibEpsilon) && IsEqualTol(ray->P2.Y, I.Y, LibEpsilon)) std::swap(ray->P1, ray->P2);
  Out1 = a;
  Out2 = b;
  return true;
}
