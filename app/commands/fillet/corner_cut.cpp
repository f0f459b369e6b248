/*
 * Shortens two elements that already meet at a corner and returns the lines or the arc that fill
 * the gap. CutJoinedCorner chooses a routine by the kinds of the pair; the routine works out the
 * cut points first, and only then moves the ends of A and B in place and appends the pieces. A
 * routine that finds no cut therefore returns before any end has moved, and the pair stays as
 * joined, except that a line may have been turned round so that it starts at the corner.
 */
#include "app/commands/fillet/corner_cut.h"

#include <cmath>
#include <limits>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tangent_circle.h"
#include "foundation/tolerance.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

double Dir(const TPoint2D& From, const TPoint2D& To) {
  return double(GetLineAngle(From.X, From.Y, To.X, To.Y));
}

// Into [0, 2 pi).
double Turn(double A) {
  double r = std::fmod(A, TwoPi);
  if (r < 0) r += TwoPi;
  // A tiny negative remainder plus a full turn can round to exactly 2 pi; this takes it back to 0
  // and keeps the range half open.
  if (r >= TwoPi) r -= TwoPi;
  return r;
}

TPoint2D Start(const TCadRec& L) { return {L.X1, L.Y1}; }
TPoint2D End(const TCadRec& L) { return {L.X2, L.Y2}; }
TPoint2D Centre(const TCadRec& A) { return {A.CX, A.CY}; }

TPoint2D ArcPoint(const TCadRec& A, double Angle) {
  TPoint2D p;
  PolarPoint(A.CX, A.CY, Angle, std::fabs(A.R), p.X, p.Y);
  return p;
}

void MoveAlong(TCadRec& L, double Angle, double Len) {
  double x = 0, y = 0;
  PolarPoint(L.X1, L.Y1, Angle, Len, x, y);
  L.X1 = x;
  L.Y1 = y;
}

// Both lines begin at their common corner (each is left with the corner at one end by
// the join; the tests are exact, as the join wrote the same point into both).
void OrientLinesAtCorner(TCadRec& A, TCadRec& B) {
  // A from (0,0) to (5,0) and B from (5,0) to (5,5) pass this first test, and A becomes (5,0) to
  // (0,0). If no ends are exactly equal, both lines keep their direction and the cut starts from
  // their first ends as they are.
  if (A.X2 == B.X1 && A.Y2 == B.Y1) {
    std::swap(A.X1, A.X2);
    std::swap(A.Y1, A.Y2);
  }
  if (A.X2 == B.X2 && A.Y2 == B.Y2) {
    std::swap(A.X1, A.X2), std::swap(A.Y1, A.Y2);
    std::swap(B.X1, B.X2), std::swap(B.Y1, B.Y2);
  }
  if (A.X1 == B.X2 && A.Y1 == B.Y2) {
    std::swap(B.X1, B.X2);
    std::swap(B.Y1, B.Y2);
  }
}

// The corner end of a line first: the end that meets the arc's start or end point.
void TurnLineToArc(TCadRec& L, const TCadRec& Arc) {
  // Only the line's second end is tested: a line that already starts at the arc's end needs no
  // swap. The compare has a tolerance, because the arc's end points are calculated from angles and
  // seldom match a stored coordinate exactly.
  for (const double a : {Arc.SA, Arc.EA}) {
    const TPoint2D p = ArcPoint(Arc, a);
    if (IsEqualTol(L.X2, p.X, LibEpsilon) && IsEqualTol(L.Y2, p.Y, LibEpsilon)) {
      std::swap(L.X1, L.X2);
      std::swap(L.Y1, L.Y2);
      return;
    }
  }
}

TPoint2D Foot(const TPoint2D& P, const TCadRec& L) {
  TPoint2D f;
  ProjectPointOnLine(P.X, P.Y, L.X1, L.Y1, L.X2, L.Y2, f.X, f.Y);
  return f;
}

// The arc of at most half a turn about C from the direction of T1 to that of T2.
TCutPiece ShortArc(const TPoint2D& C, double R, const TPoint2D& T1, const TPoint2D& T2) {
  TCutPiece p;
  p.Arc = true;
  p.Centre = C;
  p.Radius = R;
  p.Start = Dir(C, T1);
  p.End = Dir(C, T2);
  // Directions of 270 and 180 degrees span 270 degrees counter-clockwise, so they are swapped and
  // the arc runs from 180 to 270. At exactly half a turn the order T1 to T2 stays.
  if (Turn(p.End - p.Start) > Pi) std::swap(p.Start, p.End);
  return p;
}

// The end of the arc nearer T (the start on equal distances) moves to T.
void MoveArcEnd(TCadRec& Arc, const TPoint2D& T) {
  const TPoint2D s = ArcPoint(Arc, Arc.SA), e = ArcPoint(Arc, Arc.EA);
  const double a = double(NormalizeAngle(Dir(Centre(Arc), T)));
  // The distances are taken from both ends as they were on entry. The other end is not touched, so
  // the arc keeps its far side.
  if (DistPointToPoint(s.X, s.Y, T.X, T.Y) <= DistPointToPoint(e.X, e.Y, T.X, T.Y)) Arc.SA = a;
  else Arc.EA = a;
}

bool OnArc(const TCadRec& Arc, const TPoint2D& P) {
  const double a = Turn(Dir(Centre(Arc), P));
  const double s = Turn(Arc.SA);
  double span = Turn(Arc.EA - Arc.SA);
  // A full circle stored as 0 to 2 pi also gives a span of 0; the unequal angles tell it from an
  // empty arc.
  if (span == 0.0 && Arc.EA != Arc.SA) span = TwoPi;
  const double off = Turn(a - s);
  // The second test catches a point a hair before the start angle, whose offset wraps to almost a
  // full turn.
  return off <= span + 1e-9 || off >= TwoPi - 1e-9;
}

void ChamferLine(TCornerCut& Out, const TCadRec& A, const TCadRec& B) {
  TCutPiece p;
  p.P1 = Start(A);
  p.P2 = Start(B);
  Out.Pieces.push_back(p);
}

void CutTwoLines(TCornerCut& Out, TCadRec& A, TCadRec& B, TCornerKind Kind, double S1, double S2) {
  OrientLinesAtCorner(A, B);
  const TPoint2D corner = Start(A);
  const double angA = Turn(Dir(Start(A), End(A)));
  const double angB = Turn(Dir(Start(B), End(B)));
  // Half the turn from A to B, in [0, pi).
  double diff = (angA - angB) * 180.0 / Pi - 360.0;
  // Both angles lie in [0, 360) degrees, so the difference starts between -720 and 0 and two
  // additions are enough. With A at 0 and B at 90 degrees it goes from -450 over -90 to 270, and h
  // is 135 degrees.
  for (int i = 0; i < 2 && diff < 0; ++i) diff += 360.0;
  const double h = diff / 2.0 * Pi / 180.0;
  switch (Kind) {
    case TCornerKind::SideLengths:
      // With A along +x and B along +y from (0,0), sizes 3 and 4 give the chamfer from (3,0) to
      // (0,4).
      MoveAlong(A, angA, S1);
      MoveAlong(B, angB, S2);
      ChamferLine(Out, A, B);
      return;
    case TCornerKind::FaceLength: {
      const double s = std::sin(h);
      if (s == 0.0) return;  // the lines run on in one line: no face
      // Equal steps d along both lines span a face of 2 * d * sin(h). For a right angle and a face
      // of 10, d is 5 / 0.7071 = 7.07. The outer fabs keeps the step positive whatever the sign of
      // the size.
      const double d = std::fabs((std::fabs(S1) / 2.0) / s);
      MoveAlong(A, angA, d);
      MoveAlong(B, angB, d);
      ChamferLine(Out, A, B);
      return;
    }
    case TCornerKind::Notch: {
      // The sign depends on which line lies counter-clockwise of the other, so that the offsets
      // change sides when A and B change places. Each line is offset by the other line's size,
      // which puts the inner corner q at S1 along A and S2 along B when the corner is square.
      const double sgn = h < Pi / 2 ? 1.0 : -1.0;
      TLine2D la, lb;
      OffsetSegment(A.X1, A.Y1, A.X2, A.Y2, -S2 * sgn, la.P1.X, la.P1.Y, la.P2.X, la.P2.Y);
      OffsetSegment(B.X1, B.Y1, B.X2, B.Y2, S1 * sgn, lb.P1.X, lb.P1.Y, lb.P2.X, lb.P2.Y);
      TPoint2D q;
      // The crossing is tested before either line is shortened; parallel offsets thus leave the
      // joined corner closed.
      if (IntersectLines(q.X, q.Y, la.P1.X, la.P1.Y, la.P2.X, la.P2.Y, lb.P1.X, lb.P1.Y, lb.P2.X, lb.P2.Y) == -1)
        return;
      MoveAlong(A, angA, S1);
      MoveAlong(B, angB, S2);
      TCutPiece pa, pb;
      pa.P1 = Start(A);
      pa.P2 = q;
      pb.P1 = Start(B);
      pb.P2 = q;
      pb.OfB = true;
      Out.Pieces.push_back(pa);
      Out.Pieces.push_back(pb);
      return;
    }
    case TCornerKind::Radius: {
      const double r = std::fabs(S1);
      std::int32_t count = 0;
      TXorShapeArray found(11);
      if (r == 0.0 || !CirclesRTangent2Lines(count, found, r, A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2) ||
          count < 1) {
        Out.NoCircle = true;
        return;
      }
      // The bisector of the angle of at most half a turn between the lines.
      const double bx = std::cos(angA) + std::cos(angB), by = std::sin(angA) + std::sin(angB);
      // Lines that leave the corner in opposite directions have no bisector. The joined lines
      // stay, and NoCircle is not set.
      if (std::hypot(bx, by) < 1e-12) return;
      const double b = std::atan2(by, bx);
      int best = -1;
      // Only a centre within 1e-6 radians of the bisector is accepted. For lines along +x and +y
      // and a radius of 2 the centres are (2,2), (-2,2), (-2,-2) and (2,-2); the bisector at 45
      // degrees takes (2,2), with tangent points (2,0) and (0,2).
      double bestOff = 1e-6;
      for (int i = 0; i < count; ++i) {
        const TPoint2D c{found[std::size_t(i)].V1, found[std::size_t(i)].V2};
        const double off = std::fabs(double(NormalizeAngle(Dir(corner, c) - b)));
        if (off < bestOff) bestOff = off, best = i;
      }
      if (best < 0) return;
      const TPoint2D c{found[std::size_t(best)].V1, found[std::size_t(best)].V2};
      const TPoint2D ta = Foot(c, A), tb = Foot(c, B);
      A.X1 = ta.X, A.Y1 = ta.Y;
      B.X1 = tb.X, B.Y1 = tb.Y;
      Out.Pieces.push_back(ShortArc(c, r, ta, tb));
      return;
    }
  }
}

// A line and an arc: the fillet centre lies in the sector the two picks span from the
// corner (counted counter-clockwise from the first pick direction, at most half a turn).
void FilletLineArc(TCornerCut& Out, TCadRec& L, TCadRec& Arc, double R, const TPoint2D& PickL,
                   const TPoint2D& PickArc, bool LineFirst) {
  TurnLineToArc(L, Arc);
  const TPoint2D corner = Start(L);
  std::int32_t count = 0;
  TXorShapeArray found(11);
  if (R == 0.0 || !CirclesRTangentLineCircle(count, found, R, L.X1, L.Y1, L.X2, L.Y2, Arc.CX, Arc.CY, std::fabs(Arc.R)) ||
      count < 1) {
    Out.NoCircle = true;
    return;
  }
  double p1 = Dir(corner, LineFirst ? PickL : PickArc);
  double p2 = Dir(corner, LineFirst ? PickArc : PickL);
  double w = Turn(p2 - p1);
  // Picks at 20 and 350 degrees give 330 degrees counter-clockwise; swapped, the sector runs 30
  // degrees from 350 to 20.
  if (w > Pi) {
    std::swap(p1, p2);
    w = Turn(p2 - p1);
  }
  int best = -1;
  double bestDist = 2147483647.0;
  for (int i = 0; i < count; ++i) {
    const TPoint2D c{found[std::size_t(i)].V1, found[std::size_t(i)].V2};
    if (Turn(Dir(corner, c) - p1) > w + 1e-12) continue;
    const double d = double(DistPointToPoint(corner.X, corner.Y, c.X, c.Y));
    // The nearest centre in the sector wins, and on equal distances the later one.
    if (d <= bestDist) bestDist = d, best = i;
  }
  if (best < 0) return;
  const TPoint2D c{found[std::size_t(best)].V1, found[std::size_t(best)].V2};
  const TPoint2D tl = Foot(c, L);
  const TPoint2D ta = TouchingPoint(c, R, Centre(Arc), std::fabs(Arc.R));
  Out.Pieces.push_back(LineFirst ? ShortArc(c, R, tl, ta) : ShortArc(c, R, ta, tl));
  // The line gives up the stretch from the corner to the tangent point, and the arc the stretch at
  // its end nearer the touching point.
  L.X1 = tl.X, L.Y1 = tl.Y;
  MoveArcEnd(Arc, ta);
}

void FilletTwoArcs(TCornerCut& Out, TCadRec& A, TCadRec& B, double R, const TPoint2D& PickA,
                   const TPoint2D& PickB) {
  std::int32_t count = 0;
  TXorShapeArray found(11);
  if (R == 0.0 ||
      !CirclesRTangent2Circles(count, found, R, A.CX, A.CY, std::fabs(A.R), B.CX, B.CY, std::fabs(B.R)) ||
      count < 1) {
    Out.NoCircle = true;
    return;
  }
  // Of the circles that touch both arcs on the arcs themselves, the one nearest the picks.
  int best = -1;
  double bestDist = std::numeric_limits<double>::infinity();
  TPoint2D bestA, bestB;
  for (int i = 0; i < count; ++i) {
    const TPoint2D c{found[std::size_t(i)].V1, found[std::size_t(i)].V2};
    const TPoint2D ta = TouchingPoint(c, R, Centre(A), std::fabs(A.R));
    const TPoint2D tb = TouchingPoint(c, R, Centre(B), std::fabs(B.R));
    // The circles were found for the full circles of A and B, so a touching point may lie on a
    // part that the arc doesn't cover.
    if (!OnArc(A, ta) || !OnArc(B, tb)) continue;
    const double d = double(DistPointToPoint(ta.X, ta.Y, PickA.X, PickA.Y) +
                            DistPointToPoint(tb.X, tb.Y, PickB.X, PickB.Y));
    if (d < bestDist) bestDist = d, best = i, bestA = ta, bestB = tb;
  }
  if (best < 0) return;
  const TPoint2D c{found[std::size_t(best)].V1, found[std::size_t(best)].V2};
  Out.Pieces.push_back(ShortArc(c, R, bestA, bestB));
  MoveArcEnd(A, bestA);
  MoveArcEnd(B, bestB);
}

}  // namespace

TPoint2D TouchingPoint(const TPoint2D& C, double R, const TPoint2D& Other, double OtherR) {
  const double d = double(DistPointToPoint(Other.X, Other.Y, C.X, C.Y));
  // Concentric circles give no direction to divide by; the centre itself is returned.
  if (d == 0.0) return Other;
  const double ux = (C.X - Other.X) / d, uy = (C.Y - Other.Y) / d;
  // Inside a larger circle that holds the other one, the touching point lies away from C.
  const bool holds = std::fabs(d - (R - OtherR)) < std::fabs(d - (R + OtherR)) &&
                     std::fabs(d - (R - OtherR)) < std::fabs(d - (OtherR - R)) && R > OtherR;
  // With Other at (0,0), OtherR 2 and R 5, a centre C at (7,0) touches from outside at (2,0). A
  // centre at (3,0) holds the small circle inside, and the point is (-2,0), which is 5 from C.
  const double k = holds ? -OtherR : OtherR;
  return {Other.X + k * ux, Other.Y + k * uy};
}

TCornerCut CutJoinedCorner(TCadRec& A, TCadRec& B, TCornerKind Kind, double S1, double S2, const TPoint2D& PickA,
                           const TPoint2D& PickB) {
  TCornerCut out;
  const bool lineA = A.Kind == CadKind::Line, lineB = B.Kind == CadKind::Line;
  if (lineA && lineB) {
    CutTwoLines(out, A, B, Kind, S1, S2);
    return out;
  }
  if (Kind != TCornerKind::Radius) return out;
  const bool arcA = A.Kind == CadKind::Arc, arcB = B.Kind == CadKind::Arc;
  const double r = std::fabs(S1);
  // FilletLineArc takes the line first whichever was picked first; LineFirst keeps the order of
  // the picks. Other pairs fall through and return an empty cut.
  if (lineA && arcB) FilletLineArc(out, A, B, r, PickA, PickB, true);
  else if (arcA && lineB) FilletLineArc(out, B, A, r, PickB, PickA, false);
  else if (arcA && arcB) FilletTwoArcs(out, A, B, r, PickA, PickB);
  return out;
}
