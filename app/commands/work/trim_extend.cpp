/*
 * Trims or lengthens a line or an arc at its crossing with a reference element. TrimExtendRecord
 * picks the case by the kinds of the two records, finds the crossing, and leaves it to
 * KeepSideOfCrossing or KeepArcSide to overwrite one end of the target. Where a curve offers two
 * crossings, NearerCrossing settles which one counts by the distance to the click. Arc ends are
 * parameter angles measured from the record's own rotated axis, so a crossing goes through
 * ParamAngleOf before it can become an end. The target is written only once a crossing is found,
 * so the outcomes other than Changed leave it untouched.
 */
#include "app/commands/work/trim_extend.h"

#include <cmath>
#include <limits>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/curve_length.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

bool IsCircle(const TCadRec& R) { return AxisRatio(R) == 1.0; }

// The distance from P to the piece of R from parameter S to E (counter-clockwise).
double DistToPiece(const TCadRec& R, double S, double E, const TPoint2D& P) {
  // The radius counts by its size only, since R.R may carry a sign.
  const double r = std::fabs(R.R);
  if (IsCircle(R)) return double(DistPointToArc(R.CX, R.CY, r, NormalizeAngle(S + R.Slant), NormalizeAngle(E + R.Slant), P.X, P.Y));
  // The ellipse distance gets an end that is not below its start: a piece from 5.5 to 0.5 is
  // passed as 5.5 to about 6.78.
  double e = E;
  while (e < S) e += TwoPi;
  return double(DistPointToEllipseArc(R.CX, R.CY, r, R.Slant, AxisRatio(R) * 100, S, e, P.X, P.Y));
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return double(DistPointToPoint(A.X, A.Y, B.X, B.Y)); }

// Of the crossings Meet(side) finds for side -1 and +1, the one nearer Click (a tie goes
// to side +1).
template <class TMeet>
bool NearerCrossing(const TPoint2D& Click, TMeet Meet, TPoint2D& P) {
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  for (const std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
    // A fresh point for each side, so P changes only when a crossing was really found.
    TPoint2D q;
    if (!Meet(side, q)) continue;
    const double d = Dist(Click, q);
    if (d <= best) best = d, P = q, found = true;
  }
  return found;
}

void MoveTo(double& X, double& Y, const TPoint2D& P, double Angle, double Dist) {
  // With a Dist of 0 the end is exactly the crossing, with no rounding from the polar step.
  X = P.X;
  Y = P.Y;
  if (Dist != 0.0) PolarPoint(P.X, P.Y, Angle, Dist, X, Y);
}

// The line crossing at P: the piece on the click's side stays.
void KeepSideOfCrossing(TCadRec& T, const TPoint2D& P, const TPoint2D& Click, double Dist) {
  // The direction is taken before an end moves, as the shift past the crossing needs the original
  // line.
  const double ang = double(GetLineAngle(T.X1, T.Y1, T.X2, T.Y2));
  // On a line from (0,0) to (10,0) crossed at (4,0), a click at (2,1) gives d1 = 1 and d2 = 2.24,
  // so end 2 moves to (4,0), or to (5,0) with a Dist of 1. A crossing beyond an end works too: the
  // gap then counts as one of the pieces, and the click near the line itself lengthens it. A tie
  // moves end 1.
  const double d1 = double(DistPointToSegment(T.X1, T.Y1, P.X, P.Y, Click.X, Click.Y));
  const double d2 = double(DistPointToSegment(P.X, P.Y, T.X2, T.Y2, Click.X, Click.Y));
  if (d1 < d2) MoveTo(T.X2, T.Y2, P, ang, Dist);
  else MoveTo(T.X1, T.Y1, P, ang - Pi, Dist);
}

// The arc cut at parameter A: the piece nearer the click stays; a piece that closes on
// itself becomes the whole turn.
void KeepArcSide(TCadRec& T, double A, const TPoint2D& Click) {
  double dA = DistToPiece(T, T.SA, A, Click);
  double dB = DistToPiece(T, A, T.EA, Click);
  if (IsEqualTol(dA, dB, LibEpsilon)) {
    dA = Dist(Click, PointAtParam(T, T.EA));
    dB = Dist(Click, PointAtParam(T, T.SA));
  }
  if (dA < dB) T.EA = A;
  else T.SA = A;
  // A cut that falls on the arc's own start or end can leave both angles equal, which would
  // otherwise describe an arc of no length.
  if (IsEqualTol(T.SA, T.EA, LibEpsilon)) {
    T.SA = 0.0;
    T.EA = TwoPi;
  }
}

bool LineMeetsCurve(const TCadRec& L, const TCadRec& C, std::int8_t Side, TPoint2D& P) {
  Extended x = 0, y = 0;
  // The intersection routines take the axis ratio in percent, so 0.5 goes in as 50.
  const double r = std::fabs(C.R), ratio = AxisRatio(C) * 100;
  const int8_t code = C.Kind == CadKind::Circle
                          ? IntersectLineEllipseExt(Side, x, y, L.X1, L.Y1, L.X2, L.Y2, C.CX, C.CY, r, C.Slant, ratio)
                          : IntersectLineEllipseArcExt(Side, x, y, L.X1, L.Y1, L.X2, L.Y2, C.CX, C.CY, r, C.Slant,
                                                       ratio, C.SA, C.EA);
  // Codes other than 1 and 2 count as no crossing on this side, and P keeps its value.
  if (code != 1 && code != 2) return false;
  P = {double(x), double(y)};
  return true;
}
}  // namespace

double AxisRatio(const TCadRec& R) { return R.FlatRatio == 0.0 ? 1.0 : R.FlatRatio; }

double ParamAngleOf(const TCadRec& R, const TPoint2D& P) {
  double a = double(GetLineAngle(R.CX, R.CY, P.X, P.Y)) - R.Slant;
  const double ratio = AxisRatio(R);
  // On a flattened curve the direction seen from the centre is not the parameter: with half axes
  // 10 and 5, the direction 45° belongs to the parameter 63.4°.
  if (ratio != 1.0) a = double(EllipseAngleToParam(std::fabs(R.R), std::fabs(R.R) * ratio, a));
  return double(NormalizeAngle(a));
}

TPoint2D PointAtParam(const TCadRec& R, double T) {
  TPoint2D p;
  EllipsePointPct(p.X, p.Y, T, R.CX, R.CY, std::fabs(R.R), R.Slant, AxisRatio(R) * 100);
  return p;
}

TTrimOutcome TrimExtendRecord(const TCadRec& Ref, TCadRec& Target, const TPoint2D& Click, double Dist) {
  const bool refLine = Ref.Kind == CadKind::Line;
  const bool refCurve = Ref.Kind == CadKind::Circle || Ref.Kind == CadKind::Arc;
  if (Target.Kind == CadKind::Line && refLine) {
    Extended px = 0, py = 0;
    if (IntersectLinesExt(px, py, Ref.X1, Ref.Y1, Ref.X2, Ref.Y2, Target.X1, Target.Y1, Target.X2, Target.Y2) == -1)
      return TTrimOutcome::Unchanged;
    const TPoint2D p{double(px), double(py)};
    const std::int8_t s1 = SideOfLine(Ref.X1, Ref.Y1, Ref.X2, Ref.Y2, Target.X1, Target.Y1);
    const std::int8_t s2 = SideOfLine(Ref.X1, Ref.Y1, Ref.X2, Ref.Y2, Target.X2, Target.Y2);
    // Both ends on one side mean the target stops short of the reference's line, so it is
    // lengthened and the click plays no part.
    if (s1 == s2) {
      // Not crossing: the end nearer the reference goes to it.
      const double ang = double(GetLineAngle(Target.X1, Target.Y1, Target.X2, Target.Y2));
      const double e1 = double(DistPointToSegment(Ref.X1, Ref.Y1, Ref.X2, Ref.Y2, Target.X1, Target.Y1));
      const double e2 = double(DistPointToSegment(Ref.X1, Ref.Y1, Ref.X2, Ref.Y2, Target.X2, Target.Y2));
      // With a reference from (10,0) to (10,10) and a target from (0,5) to (6,5), e1 is 10 and e2
      // is 4: end 2 goes to (10,5), or to (12,5) with a Dist of 2.
      if (e1 > e2) MoveTo(Target.X2, Target.Y2, p, ang, Dist);
      else MoveTo(Target.X1, Target.Y1, p, ang + Pi, Dist);
    } else {
      KeepSideOfCrossing(Target, p, Click, Dist);
    }
    return TTrimOutcome::Changed;
  }
  if (Target.Kind == CadKind::Arc && refLine) {
    TPoint2D p;
    if (!NearerCrossing(Click, [&](std::int8_t Side, TPoint2D& Q) { return LineMeetsCurve(Ref, Target, Side, Q); }, p))
      return TTrimOutcome::Unchanged;
    // Dist is not used for arcs: they end at the crossing itself.
    KeepArcSide(Target, ParamAngleOf(Target, p), Click);
    return TTrimOutcome::Changed;
  }
  if (Target.Kind == CadKind::Line && refCurve) {
    TPoint2D p;
    if (!NearerCrossing(Click, [&](std::int8_t Side, TPoint2D& Q) { return LineMeetsCurve(Target, Ref, Side, Q); }, p))
      return TTrimOutcome::Unchanged;
    KeepSideOfCrossing(Target, p, Click, Dist);
    return TTrimOutcome::Changed;
  }
  if (Target.Kind == CadKind::Arc && refCurve) {
    // Circles meet circles only: an ellipse on either side would be cut where the circle
    // of its radius crosses, off its own outline.
    if (!IsCircle(Target) || !IsCircle(Ref)) return TTrimOutcome::Refused;
    TPoint2D p;
    const auto meet = [&](std::int8_t Side, TPoint2D& Q) {
      return IntersectCircles(Q.X, Q.Y, Side, Ref.CX, Ref.CY, std::fabs(Ref.R), Target.CX, Target.CY,
                              std::fabs(Target.R));
    };
    if (!NearerCrossing(Click, meet, p)) return TTrimOutcome::Unchanged;
    KeepArcSide(Target, ParamAngleOf(Target, p), Click);
    return TTrimOutcome::Changed;
  }
  // Reached when the target is neither a line nor an arc, a full circle included, or when the
  // reference is of a kind not handled above.
  return TTrimOutcome::Unchanged;
}
