/*
 * Finds the direction of a centre line and the foot of the cursor on it. The angle comes from the
 * cut pieces and is then passed in with the whole lines, so both calls must be given the same
 * pair. Angles are in degrees and become radians only for PolarPoint.
 */
#include "app/commands/centre_line/centre_line_geometry.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "model/geometry/env_geometry.h"

namespace {
constexpr double DegPerRad = 180.0 / M_PI;

double Turn360(double A) {
  while (A < 0) A += 360;
  while (A >= 360) A -= 360;
  return A;
}

double Direction(const TPoint2D& From, const TPoint2D& To) {
  return Turn360(double(GetLineAngle(From.X, From.Y, To.X, To.Y)) * DegPerRad);
}

// The turn from the direction U to the direction V, as the angle at a corner.
double TurnAngle(double U, double V) { return Turn360(U - V - 180); }

// The end of S farther from I (the start when it is strictly farther).
const TPoint2D& FarEnd(const TLine2D& S, const TPoint2D& I) {
  return DistPointToPoint(S.P1.X, S.P1.Y, I.X, I.Y) > DistPointToPoint(S.P2.X, S.P2.Y, I.X, I.Y) ? S.P1 : S.P2;
}
}  // namespace

double CentreLineAngle(const TLine2D& KeptA, const TLine2D& KeptB, bool Parallel, const TLine2D& B) {
  if (Parallel) return Direction(B.P1, B.P2);
  TPoint2D I;
  IntersectLines(I.X, I.Y, KeptA.P1.X, KeptA.P1.Y, KeptA.P2.X, KeptA.P2.Y, KeptB.P1.X, KeptB.P1.Y, KeptB.P2.X,
                 KeptB.P2.Y);
  const double alpha = Direction(FarEnd(KeptA, I), I);
  const double beta = Direction(I, FarEnd(KeptB, I));
  // Pieces leaving the crossing at 0 and 90 degrees give alpha 180 and beta 90, a turn of 270 and
  // v = 90, so the result is 45.
  const double v = 360 - TurnAngle(alpha, beta);
  return Turn360(alpha - 180 + v / 2);
}

TPoint2D CentreLineStart(const TLine2D& A, const TLine2D& B, double Angle, const TPoint2D& Cursor) {
  TPoint2D c0;
  if (IntersectLines(c0.X, c0.Y, A.P1.X, A.P1.Y, A.P2.X, A.P2.Y, B.P1.X, B.P1.Y, B.P2.X, B.P2.Y) == -1) {
    // Halfway from A towards B.
    const double d = double(DistPointToLineExt(B.P1.X, B.P1.Y, A.P1.X, A.P1.Y, A.P2.X, A.P2.Y));
    const double u = Direction(B.P1, A.P1);
    // Picks the perpendicular that leads from A to B. With A on y = 0, B on y = 10, both starting
    // at x = 0, and Angle 0, u is 270 and the turn 90, so side is 90 and c0 is (0, 5).
    const double side = TurnAngle(u, Angle) > 180 ? Angle - 90 : Angle + 90;
    PolarPoint(A.P1.X, A.P1.Y, side / DegPerRad, d / 2, c0.X, c0.Y);
  }
  TPoint2D along;
  PolarPoint(c0.X, c0.Y, Angle / DegPerRad, 100.0, along.X, along.Y);
  TPoint2D foot;
  ProjectPointOnLine(Cursor.X, Cursor.Y, c0.X, c0.Y, along.X, along.Y, foot.X, foot.Y);
  return foot;
}
