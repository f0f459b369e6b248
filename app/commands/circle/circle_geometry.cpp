#include "app/commands/circle/circle_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/cad_prim_build.h"
#include "model/geometry/curve_length.h"
#include "model/geometry/env_geometry.h"

namespace {

constexpr double TwoPi = 2 * M_PI;
constexpr double DegToRad = M_PI / 180.0;

// Into [0, 2 pi): a tiny negative angle is 0, not a whole turn.
double InTurn(double A) {
  A = std::fmod(A, TwoPi);
  if (A < 0) A += TwoPi;
  return A >= TwoPi ? A - TwoPi : A;
}

double InTurnDeg(double A) {
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

}  // namespace

double EllipseFreeRadius(double D, double DirDeg, double SlantDeg, double Ratio) {
  const double a = InTurnDeg(DirDeg - SlantDeg);
  if (Ratio > 1.0) {
    // The blend below reaches 0 at a ratio of 1.5 and turns negative beyond: the
    // semi-axis that puts the cursor on the ellipse instead.
    const double c = std::cos(a * DegToRad), s = std::sin(a * DegToRad) / Ratio;
    return D * std::sqrt(c * c + s * s);
  }
  constexpr double tol = 1e-8;
  double f = 0;
  if (IsLessEqualTol(a, 90, tol)) f = a / 90;
  else if (IsLessEqualTol(a, 180, tol)) f = 1 - (a - 90) / 90;
  else if (IsLessEqualTol(a, 270, tol)) f = (a - 180) / 90;
  else f = 1 - (a - 270) / 90;
  return D + 2 * (D - D * Ratio) * f;
}

double PickedEllipseAngle(double Direction, double Slant, double Radius, double Ratio) {
  const double a = InTurn(Direction - Slant);
  if (Ratio == 1.0 || !(Radius > 0)) return a;
  return InTurn(double(EllipseAngleToParam(Radius, Radius * Ratio, a)));
}

TCircleArc HalfCircleTowards(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& S) {
  TCircleArc arc;
  arc.Centre = MidPoint(P1.X, P1.Y, P2.X, P2.Y);
  arc.Radius = double(DistPointToPoint(P1.X, P1.Y, P2.X, P2.Y)) / 2;
  arc.Slant = double(GetLineAngle(P1.X, P1.Y, P2.X, P2.Y));
  const double toEnd = double(GetLineAngle(P1.X, P1.Y, P2.X, P2.Y)) / DegToRad;
  const double toCursor = double(GetLineAngle(P1.X, P1.Y, S.X, S.Y)) / DegToRad;
  const double c = InTurnDeg(toEnd - toCursor - 180);
  // In the frame of the diameter, 0 points at P2: 0 to pi is the half on the left.
  arc.Reversed = c >= 0 && c <= 180;
  arc.Start = arc.Reversed ? 0.0 : M_PI;
  arc.End = arc.Reversed ? M_PI : 0.0;
  return arc;
}

bool ArcThroughPoints(const TPoint2D& Start, const TPoint2D& Through, const TPoint2D& End, TCircleArc& Arc) {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  bool reversed = false;
  if (!CheckParallelStarts(Start.X, Start.Y, Through.X, Through.Y, End.X, End.Y, cx, cy, r, sa, ea, reversed) ||
      !(r > 0) || !std::isfinite(r))
    return false;
  Arc = TCircleArc();
  Arc.Centre = {cx, cy};
  Arc.Radius = r;
  Arc.Start = InTurn(sa);
  Arc.End = InTurn(ea);
  Arc.Reversed = reversed;
  return true;
}

bool FixedRadiusArcNear(double R, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& S, TCircleArc& Arc) {
  TCadPrim prim;
  MakeArcPrim(ArcPrimMode::Radius, prim, P1.X, P1.Y, 0, P2.X, P2.Y, 0, R);
  if (prim.PrimKind != 2) return false;
  const double r = std::fabs(prim.R);
  TPoint2D c{prim.CX, prim.CY};
  double a = InTurn(prim.SA), b = InTurn(prim.EA);
  bool reversed = false;
  double best = double(DistPointToArc(c.X, c.Y, r, a, b, S.X, S.Y));
  const double other = double(DistPointToArc(c.X, c.Y, r, b, a, S.X, S.Y));
  if (best > other) {
    std::swap(a, b);
    reversed = true;
    best = other;
  }
  // The second circle through both points: the centre mirrored through the chord's
  // middle, every direction turned by a half.
  const TPoint2D m = MidPoint(P1.X, P1.Y, P2.X, P2.Y);
  const TPoint2D c2{c.X + 2 * (m.X - c.X), c.Y + 2 * (m.Y - c.Y)};
  const double a2 = InTurn(a + M_PI), b2 = InTurn(b + M_PI);
  const double d3 = double(DistPointToArc(c2.X, c2.Y, r, a2, b2, S.X, S.Y));
  const double d4 = double(DistPointToArc(c2.X, c2.Y, r, b2, a2, S.X, S.Y));
  if (d3 > d4) {
    if (d4 < best) c = c2, a = b2, b = a2;
  } else if (d3 < best) {
    c = c2, a = a2, b = b2;
    reversed = !reversed;
  }
  Arc = TCircleArc();
  Arc.Centre = c;
  Arc.Radius = r;
  Arc.Start = a;
  Arc.End = b;
  Arc.Reversed = reversed;
  return true;
}

// --- Tangent circles ---

namespace {

TXorShape ShapeOf(const TTangentPick& P) {
  TXorShape s;
  if (P.Kind == TTangentPick::Line) {
    s.Kind = kXorShapeSegment;
    s.V1 = P.P1.X, s.V2 = P.P1.Y, s.V4 = P.P2.X, s.V5 = P.P2.Y;
  } else {
    InitCircleShape(s);
    s.V1 = P.P1.X, s.V2 = P.P1.Y;
    s.V4 = P.Kind == TTangentPick::Circle ? P.Radius : 0.0;
    if (P.Kind == TTangentPick::Point) s.Kind = kXorShapePoint;
  }
  return s;
}

void Prepare(TTangentCandidates& Out) {
  if (Out.Shapes.size() < 11) Out.Shapes.resize(11);
  Out.Count = 0;
  Out.KeptPickCount = 0;
}

bool SameBits(double A, double B) {
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, &A, sizeof a);
  std::memcpy(&b, &B, sizeof b);
  return a == b;
}

// Bit for bit: -0 and +0 may lead the constructions apart, and a NaN never repeats.
bool SamePick(const TTangentPick& A, const TTangentPick& B) {
  return A.Kind == B.Kind && SameBits(A.P1.X, B.P1.X) && SameBits(A.P1.Y, B.P1.Y) && SameBits(A.P2.X, B.P2.X) &&
         SameBits(A.P2.Y, B.P2.Y) && SameBits(A.Radius, B.Radius);
}

bool KeptFor(const TTangentCandidates& Out, std::uint8_t Picks, double R, const TTangentPick& A,
             const TTangentPick& B, const TTangentPick& C) {
  return Out.KeptPickCount == Picks && SameBits(Out.KeptRadius, R) && SamePick(Out.KeptPicks[0], A) &&
         SamePick(Out.KeptPicks[1], B) && SamePick(Out.KeptPicks[2], C);
}

void Keep(TTangentCandidates& Out, std::uint8_t Picks, double R, const TTangentPick& A, const TTangentPick& B,
          const TTangentPick& C) {
  Out.KeptPickCount = Picks;
  Out.KeptRadius = R;
  Out.KeptPicks[0] = A, Out.KeptPicks[1] = B, Out.KeptPicks[2] = C;
}

// Keeps the first N results that are circles (a finite centre and a radius above 0),
// in their order.
void KeepCircles(TTangentCandidates& Out, std::int32_t N) {
  std::int32_t kept = 0;
  N = std::min<std::int32_t>(N, std::int32_t(Out.Shapes.size()));
  for (std::int32_t i = 0; i < N; ++i) {
    const TXorShape& s = Out.Shapes[std::size_t(i)];
    if (!(s.V4 > 0) || !std::isfinite(s.V4) || !std::isfinite(s.V1) || !std::isfinite(s.V2)) continue;
    if (kept != i) Out.Shapes[std::size_t(kept)] = s;
    ++kept;
  }
  Out.Count = std::min<std::int32_t>(kept, 11);
}

}  // namespace

void TangentCirclesR(double R, const TTangentPick& A, const TTangentPick& B, TTangentCandidates& Out) {
  Prepare(Out);
  using K = TTangentPick;
  if (!(R > 0) || A.Kind == K::Other || B.Kind == K::Other) return;
  // Point before circle before line does not matter to the constructions: order the
  // pair so that one call serves both pick orders.
  const bool swap = (A.Kind == K::Circle && B.Kind == K::Point) || (A.Kind == K::Circle && B.Kind == K::Line) ||
                    (A.Kind == K::Line && B.Kind == K::Point);
  const TTangentPick& p = swap ? B : A;
  const TTangentPick& q = swap ? A : B;
  TXorShapeArray& res = Out.Shapes;
  std::int32_t n = 0;
  bool ok = false;
  if (p.Kind == K::Point && q.Kind == K::Circle)
    ok = CirclesRThroughPointTangentCircle(n, res, R, p.P1.X, p.P1.Y, q.P1.X, q.P1.Y, q.Radius);
  else if (p.Kind == K::Line && q.Kind == K::Circle)
    ok = CirclesRTangentLineCircle(n, res, R, p.P1.X, p.P1.Y, p.P2.X, p.P2.Y, q.P1.X, q.P1.Y, q.Radius);
  else if (p.Kind == K::Point && q.Kind == K::Line)
    ok = CirclesRThroughPointTangentLine(n, res, R, q.P1.X, q.P1.Y, q.P2.X, q.P2.Y, p.P1.X, p.P1.Y);
  else if (p.Kind == K::Point && q.Kind == K::Point)
    ok = CirclesRThrough2Points(n, res, R, p.P1.X, p.P1.Y, q.P1.X, q.P1.Y);
  else if (p.Kind == K::Line && q.Kind == K::Line)
    ok = CirclesRTangent2Lines(n, res, R, p.P1.X, p.P1.Y, p.P2.X, p.P2.Y, q.P1.X, q.P1.Y, q.P2.X, q.P2.Y);
  else if (p.Kind == K::Circle && q.Kind == K::Circle)
    ok = CirclesRTangent2Circles(n, res, R, p.P1.X, p.P1.Y, p.Radius, q.P1.X, q.P1.Y, q.Radius);
  if (ok) KeepCircles(Out, n);
}

void TangentCircles3(const TTangentPick& A, const TTangentPick& B, const TTangentPick& C, TTangentCandidates& Out) {
  Prepare(Out);
  using K = TTangentPick;
  // The picks by kind, each kind in pick order.
  const TTangentPick* pts[3];
  const TTangentPick* lines[3];
  const TTangentPick* circles[3];
  int np = 0, nl = 0, nc = 0;
  for (const TTangentPick* p : {&A, &B, &C}) {
    if (p->Kind == K::Point) pts[np++] = p;
    else if (p->Kind == K::Line) lines[nl++] = p;
    else if (p->Kind == K::Circle) circles[nc++] = p;
    else return;
  }
  TXorShapeArray& res = Out.Shapes;
  std::int32_t n = 0;
  if (np == 3) {
    n = CircleThrough3Points(res[0], pts[0]->P1.X, pts[0]->P1.Y, pts[1]->P1.X, pts[1]->P1.Y, pts[2]->P1.X,
                             pts[2]->P1.Y)
            ? 1
            : 0;
  } else if (nl == 3) {
    n = CirclesTangent3Lines(res, lines[0]->P1.X, lines[0]->P1.Y, lines[0]->P2.X, lines[0]->P2.Y, lines[1]->P1.X,
                             lines[1]->P1.Y, lines[1]->P2.X, lines[1]->P2.Y, lines[2]->P1.X, lines[2]->P1.Y,
                             lines[2]->P2.X, lines[2]->P2.Y);
  } else if (nc == 3) {
    n = CirclesTangent3Circles(ShapeOf(*circles[0]), ShapeOf(*circles[1]), ShapeOf(*circles[2]), res);
  } else if (np == 1 && nl == 2) {
    if (CirclesThroughPointTangent2Lines(res, pts[0]->P1.X, pts[0]->P1.Y, lines[0]->P1.X, lines[0]->P1.Y,
                                         lines[0]->P2.X, lines[0]->P2.Y, lines[1]->P1.X, lines[1]->P1.Y,
                                         lines[1]->P2.X, lines[1]->P2.Y))
      n = 2;
  } else if (np == 1 && nc == 2) {
    if (CirclesThroughPointTangent2Circles(res, pts[0]->P1.X, pts[0]->P1.Y, circles[0]->P1.X, circles[0]->P1.Y,
                                           circles[0]->Radius, circles[1]->P1.X, circles[1]->P1.Y,
                                           circles[1]->Radius))
      n = 4;
  } else if (np == 2 && nl == 1) {
    if (CirclesThrough2PointsTangentLine(res, pts[0]->P1.X, pts[0]->P1.Y, pts[1]->P1.X, pts[1]->P1.Y,
                                         lines[0]->P1.X, lines[0]->P1.Y, lines[0]->P2.X, lines[0]->P2.Y))
      n = 4;
  } else if (np == 2 && nc == 1) {
    if (CirclesThrough2PointsTangentCircle(res, pts[0]->P1.X, pts[0]->P1.Y, pts[1]->P1.X, pts[1]->P1.Y,
                                           circles[0]->P1.X, circles[0]->P1.Y, circles[0]->Radius))
      n = 2;
  } else if (nc == 2 && nl == 1) {
    n = CirclesTangent2CirclesLine(ShapeOf(*circles[0]), ShapeOf(*circles[1]), ShapeOf(*lines[0]), res);
  } else if (nl == 2 && nc == 1) {
    n = CirclesTangent2LinesCircle(ShapeOf(*lines[0]), ShapeOf(*lines[1]), ShapeOf(*circles[0]), res);
  } else {
    n = CirclesThroughPointTangentCircleLine(ShapeOf(*pts[0]), ShapeOf(*circles[0]), ShapeOf(*lines[0]), res);
  }
  KeepCircles(Out, n);
}

void KeptTangentCirclesR(double R, const TTangentPick& A, const TTangentPick& B, TTangentCandidates& Out) {
  const TTangentPick none;
  if (KeptFor(Out, 2, R, A, B, none)) return;
  TangentCirclesR(R, A, B, Out);
  Keep(Out, 2, R, A, B, none);
}

void KeptTangentCircles3(const TTangentPick& A, const TTangentPick& B, const TTangentPick& C,
                         TTangentCandidates& Out) {
  if (KeptFor(Out, 3, 0.0, A, B, C)) return;
  TangentCircles3(A, B, C, Out);
  Keep(Out, 3, 0.0, A, B, C);
}

namespace {

// The farthest a distance NearestCandidate takes may lie: beyond it no candidate is chosen.
constexpr double NearestCandidateReach = 2147483647.0;

// The circle candidate nearest to S by the curve distance, found in double precision:
// when it stands clear of every other candidate by more than that precision can err
// (a relative 1e-14 of the lengths, far above the few units of the last place the
// rounding costs), it is the one the exact distances choose. -2 when it does not stand
// clear, or a candidate is not a circle or not finite: the exact search decides then.
std::int32_t ClearlyNearestCircle(const TTangentCandidates& C, const TPoint2D& S) {
  constexpr int kMost = 16;
  if (C.Count <= 0 || C.Count > kMost) return -2;
  double lo[kMost], hi[kMost], d[kMost];
  std::int32_t nearest = 0;
  for (std::int32_t i = 0; i < C.Count; ++i) {
    const TXorShape& s = C.Shapes[std::size_t(i)];
    if (s.V8 != 1.0) return -2;
    const double dx = s.V1 - S.X, dy = s.V2 - S.Y;
    const double h = std::sqrt(dx * dx + dy * dy);
    if (h < 1e-140) return -2;  // the squares may have lost their digits below the smallest doubles
    d[i] = std::fabs(h - s.V4);
    const double err = 1e-14 * (h + std::fabs(s.V4)) + 1e-290;
    if (!std::isfinite(d[i]) || !std::isfinite(err)) return -2;
    lo[i] = d[i] - err;
    hi[i] = d[i] + err;
    if (d[i] < d[nearest]) nearest = i;
  }
  if (!(hi[nearest] < NearestCandidateReach)) return -2;
  for (std::int32_t i = 0; i < C.Count; ++i)
    if (i != nearest && !(lo[i] > hi[nearest])) return -2;
  return nearest;
}

}  // namespace

std::int32_t NearestCandidate(const TTangentCandidates& C, const TPoint2D& S, bool ByCentre) {
  // The preview asks on every mouse move: the long double distances are taken only
  // when the double ones leave the choice open.
  if (!ByCentre) {
    const std::int32_t clear = ClearlyNearestCircle(C, S);
    if (clear != -2) return clear;
  }
  return NearestCandidateExact(C, S, ByCentre);
}

std::int32_t NearestCandidateExact(const TTangentCandidates& C, const TPoint2D& S, bool ByCentre) {
  double best = NearestCandidateReach;
  std::int32_t choice = -1;
  for (std::int32_t i = 0; i < C.Count; ++i) {
    const TXorShape& s = C.Shapes[std::size_t(i)];
    // The candidates are circles: their curve distance needs no sampling of an ellipse.
    double d = 0;
    if (ByCentre) d = double(DistPointToPoint(S.X, S.Y, s.V1, s.V2));
    else if (s.V8 == 1.0) d = double(DistPointToCircle(s.V1, s.V2, s.V4, S.X, S.Y));
    else d = double(DistPointToEllipse(s.V1, s.V2, s.V4, s.V7, s.V8 * 100, S.X, S.Y));
    if (std::isnan(d) && !ByCentre) continue;
    if (!(d > best)) {
      best = d;
      choice = i;
    }
  }
  return choice;
}
