/*
 * Computes what remains of a line, arc or circle after a cut or split, without touching the
 * drawing. Each result is a copy of the source record with new ends, no end shape where it was
 * cut, and fresh extents. Arc angles run upward from SA to EA, so a span crossing zero is unrolled
 * past a full turn before cut points are ordered. Cuts at an existing end yield no piece there.
 */
#include "app/commands/line_cut/line_cut_geometry.h"

#include <cmath>
#include <utility>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

bool Near(const TPoint2D& P, double X, double Y) { return DistPointToPoint(P.X, P.Y, X, Y) < CoordTolerance; }

double N(double A) { return double(NormalizeAngle(A)); }
double N2(double A) { return double(NormalizeAngle2Pi(A)); }

// The same position on the turn within the tolerance (also across the full turn).
bool SameAngle(double A, double B) {
  // Angles 0.0005 and 2 Pi - 0.0003 differ by almost a full turn, yet by only 0.0008 on the
  // circle, so they match.
  const double d = std::fabs(N2(A) - N2(B));
  return d < 0.001 || std::fabs(d - TwoPi) < 0.001;
}

TCadRec LinePiece(const TCadRec& L, const TPoint2D& From, const TPoint2D& To, bool NewStart, bool NewEnd) {
  TCadRec r = L;
  r.X1 = From.X, r.Y1 = From.Y;
  r.X2 = To.X, r.Y2 = To.Y;
  if (NewStart) r.Edge1 = 0, r.EdgeSize1 = 0;
  if (NewEnd) r.Edge2 = 0, r.EdgeSize2 = 0;
  UpdateLineExtents(r);
  return r;
}

TCadRec ArcPiece(const TCadRec& A, double S, double E, bool NewStart, bool NewEnd) {
  TCadRec r = A;
  r.SA = S;
  r.EA = E;
  if (NewStart) r.Edge1 = 0, r.EdgeSize1 = 0;
  if (NewEnd) r.Edge2 = 0, r.EdgeSize2 = 0;
  UpdateArcExtents(r);
  return r;
}
}  // namespace

std::vector<TCadRec> CutLinePieces(const TCadRec& Line, TPoint2D P1, TPoint2D P2) {
  const TPoint2D s{Line.X1, Line.Y1}, e{Line.X2, Line.Y2};
  // P1 becomes the point nearer the start, so the pieces are start to P1 and P2 to end whatever
  // the pick order.
  if (DistPointToPoint(P1.X, P1.Y, s.X, s.Y) > DistPointToPoint(P2.X, P2.Y, s.X, s.Y)) std::swap(P1, P2);
  std::vector<TCadRec> out;
  if (!Near(P1, s.X, s.Y)) out.push_back(LinePiece(Line, s, P1, false, true));
  if (!Near(P2, e.X, e.Y)) out.push_back(LinePiece(Line, P2, e, true, false));
  return out;
}

bool SplitLineAt(const TCadRec& Line, const TPoint2D& P, TCadRec& First, TCadRec& Second) {
  if (Near(P, Line.X1, Line.Y1) || Near(P, Line.X2, Line.Y2)) return false;
  First = LinePiece(Line, {Line.X1, Line.Y1}, P, false, true);
  Second = LinePiece(Line, P, {Line.X2, Line.Y2}, true, false);
  return true;
}

bool SplitArcAt(const TCadRec& Arc, double Theta, TCadRec& First, TCadRec& Second) {
  const double t = N(Theta), s = N(Arc.SA), e = N(Arc.EA);
  if (IsEqualTol(t, s, 0.001) || IsEqualTol(t, e, 0.001)) return false;
  First = ArcPiece(Arc, s, t, false, true);
  Second = ArcPiece(Arc, t, e, true, false);
  return true;
}

std::vector<TCadRec> CutArcPieces(const TCadRec& Arc, double A, double B, bool& RemovesAll) {
  RemovesAll = false;
  double angA = N(A), angB = N(B);
  const double s = N(Arc.SA), e = N(Arc.EA);
  const double S = N2(s);
  double E = N2(e);
  // An arc from 300 to 30 degrees becomes 300 to 390, and intoSpan lifts a cut at 10 to 370 so
  // that it compares correctly.
  if (S > E) E += TwoPi;
  if (IsEqualTol(S, E, LibEpsilon)) E = S + TwoPi;  // a whole turn from its start
  const auto intoSpan = [&](double V) {
    if (V < S && !IsEqualTol(V, S, LibEpsilon) && V + TwoPi >= S && V + TwoPi <= E) return V + TwoPi;
    if (V > E && !IsEqualTol(V, E, LibEpsilon) && V - TwoPi >= S && V - TwoPi <= E) return V - TwoPi;
    return V;
  };
  double a = intoSpan(N2(angA)), b = intoSpan(N2(angB));
  if (a > b) {
    std::swap(a, b);
    // The original angles are swapped along, because the pieces are built from them: cuts at 10
    // and 330 on that arc leave 300 to 330 and 10 to 30.
    std::swap(angA, angB);
  }
  const bool aAtStart = SameAngle(angA, s);
  const bool bAtEnd = SameAngle(angB, e);
  std::vector<TCadRec> out;
  if (aAtStart && bAtEnd) {
    RemovesAll = true;
    return out;
  }
  if (!aAtStart) out.push_back(ArcPiece(Arc, s, angA, false, true));
  if (!bAtEnd) out.push_back(ArcPiece(Arc, angB, e, true, false));
  return out;
}

TCadRec OpenCircle(const TCadRec& Circle, double A, double B) {
  TCadRec r = Circle;
  r.Kind = CadKind::Arc;
  r.SA = N(B);
  r.EA = N(A);
  UpdateArcExtents(r);
  return r;
}
