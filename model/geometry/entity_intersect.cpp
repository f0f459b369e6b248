#include "model/geometry/entity_intersect.h"

#include <cmath>
#include <stdexcept>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/bezier_arc.h"
#include "model/geometry/bezier_intersect.h"
#include "model/geometry/bezier_line_cross.h"
#include "model/geometry/exact_crossing.h"
#include "model/geometry/prim_query.h"

namespace {

// Room for the Bezier run of an arc of at most one turn (one piece per started 60
// degrees), with a spare.
constexpr int ArcRunCapacity = 8;

using TCtrl = TPoint2D[4];

// The candidate nearest to P so far; a later candidate at the same distance replaces
// the earlier one.
struct TNearest {
  Extended PX, PY;
  Extended Best = 2147483647.0L;
  bool Found = false;
  Extended X = 0, Y = 0;

  void Offer(Extended CX, Extended CY) {
    const Extended d = DistPointToPoint(PX, PY, CX, CY);
    if (d <= Best) {
      Best = d;
      X = CX;
      Y = CY;
      Found = true;
    }
  }
  bool WriteTo(Extended& OX, Extended& OY) const {
    if (Found) {
      OX = X;
      OY = Y;
    }
    return Found;
  }
};

void CtrlOf(const TCadPrim& Bezier, TCtrl& Ctrl) { GetPrimCtrlPoints(Bezier, Ctrl, 4); }

bool IsPlainCircle(const TCadPrim& Arc) {
  return IsEqualTol(Arc.Slant, 0, AngleTolerance) && IsEqualTol(Arc.FlatRatio, 1, LibEpsilon);
}

// The piece of the arc's Bezier run nearest to P (the later one on a tie). The arc is
// taken with |R| and at most one turn, the point set the other routines measure.
void NearestArcPiece(const TCadPrim& Arc, Extended PX, Extended PY, TCtrl& Ctrl) {
  TCadPrim a = Arc;
  a.R = std::fabs(a.R);
  const Extended sweep = Extended(a.EA) - a.SA;
  if (std::fabs(sweep) > TwoPiExt) a.EA = static_cast<double>(a.SA + std::fmod(sweep, TwoPiExt));
  TCadPrim pieces[ArcRunCapacity];
  int count = 0;
  ArcPrimToBeziers(a, pieces, ArcRunCapacity, count);
  const TPoint2D p = MakePoint2D(static_cast<double>(PX), static_cast<double>(PY));
  Extended best = 0;
  for (int i = 0; i < count; ++i) {
    TCtrl c;
    CtrlOf(pieces[i], c);
    const Extended d = DistToBezier(c, 4, p);
    if (i == 0 || d <= best) {
      best = d;
      for (int k = 0; k < 4; ++k) Ctrl[k] = c[k];
    }
  }
  if (count == 0)
    for (int k = 0; k < 4; ++k) Ctrl[k] = MakePoint2D(a.CX, a.CY);
}

// Segment (X1, Y1)-(X2, Y2) against an arc: the crossing Side picks, when it lies
// within the segment and on the arc.
bool SegmentArcPoint(std::int8_t Side, Extended X1, Extended Y1, Extended X2, Extended Y2, const TCadPrim& Arc,
                     Extended& X, Extended& Y) {
  const Extended r = std::fabs(Arc.R), ratio = Extended(Arc.FlatRatio) * 100;
  Extended x, y;
  if (IntersectLineEllipseExt(Side, x, y, X1, Y1, X2, Y2, Arc.CX, Arc.CY, r, Arc.Slant, ratio) != 2) return false;
  if (!IsAngleInEllipseArc(x, y, Arc.CX, Arc.CY, r, Arc.Slant, ratio, Arc.SA, Arc.EA)) return false;
  X = x;
  Y = y;
  return true;
}

// The points of the curve Curve where it crosses the infinite line Line.
bool LineCurvePoints(const TPoint2D (&Line)[2], const TCtrl& Curve, TNearest& Near) {
  double roots[LineBezierRootCapacity];
  const int n = LineBezierRoots(Line, 3, Curve, 4, roots, LineBezierRootCapacity);
  for (int i = 0; i < n; ++i) {
    TPoint2D q;
    CasteljauPoint(3, Curve, 4, roots[i], q);
    Near.Offer(q.X, q.Y);
  }
  return n > 0;
}

// The intersections of two curves, as points of the first. With the exact curves the
// two stand for (an arc's ellipse where a curve is a piece of its run), each crossing
// is refined on them; one the refinement cannot settle keeps its place on the first.
bool CurveCurvePoints(const TCtrl& First, const TCtrl& Second, TNearest& Near,
                      const TExactCurve* ExactFirst = nullptr, const TExactCurve* ExactSecond = nullptr) {
  TBezierParamTable params;
  const int n = BezierBezierIntersect(3, First, 4, 3, Second, 4, params);
  if (n == BezierSearchUnsettled) return false;
  for (int i = 0; i < n; ++i) {
    TPoint2D q;
    CasteljauPoint(3, First, 4, params[i].T1, q);
    Extended x = q.X, y = q.Y;
    if (ExactFirst != nullptr && ExactSecond != nullptr)
      RefineCrossing(*ExactFirst, ExactFirst->StartParam(x, y, params[i].T1), *ExactSecond,
                     ExactSecond->StartParam(x, y, params[i].T2), x, y);
    Near.Offer(x, y);
  }
  return n > 0;
}

bool SegmentSegment(const TCadPrim& A, const TCadPrim& B, Extended& X, Extended& Y) {
  return IntersectLinesExt(X, Y, A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2) == 3;
}

bool ChordChord(const TCtrl& A, const TCtrl& B, Extended& X, Extended& Y) {
  return IntersectLinesExt(X, Y, A[0].X, A[0].Y, A[3].X, A[3].Y, B[0].X, B[0].Y, B[3].X, B[3].Y) == 3;
}

bool SegmentBezier(const TCadPrim& Seg, const TCadPrim& Bez, Extended PX, Extended PY, Extended& X, Extended& Y) {
  TCtrl c;
  CtrlOf(Bez, c);
  if (BezierPrimIsStraight(Bez))
    return IntersectLinesExt(X, Y, Seg.X1, Seg.Y1, Seg.X2, Seg.Y2, c[0].X, c[0].Y, c[3].X, c[3].Y) == 3;
  const TPoint2D line[2] = {MakePoint2D(Seg.X1, Seg.Y1), MakePoint2D(Seg.X2, Seg.Y2)};
  TNearest near{PX, PY};
  LineCurvePoints(line, c, near);
  return near.WriteTo(X, Y);
}

bool ArcArc(const TCadPrim& A, const TCadPrim& B, Extended PX, Extended PY, Extended& X, Extended& Y) {
  TNearest near{PX, PY};
  if (IsPlainCircle(A) && IsPlainCircle(B)) {
    for (std::int8_t side : {std::int8_t(1), std::int8_t(-1)}) {
      Extended x, y;
      if (IntersectCirclesExt(x, y, side, A.CX, A.CY, std::fabs(A.R), B.CX, B.CY, std::fabs(B.R)))
        near.Offer(x, y);
    }
    return near.WriteTo(X, Y);
  }
  TCtrl a, b;
  NearestArcPiece(A, PX, PY, a);
  NearestArcPiece(B, PX, PY, b);
  const TExactCurve exactA = TExactCurve::OfArc(A), exactB = TExactCurve::OfArc(B);
  CurveCurvePoints(a, b, near, &exactA, &exactB);
  return near.WriteTo(X, Y);
}

// An arc against a Bezier. A curved Bezier meets the arc's piece nearest to P; the
// points are taken on the first primitive of the pair (the arc's piece or the Bezier).
bool ArcBezier(std::int8_t Side, const TCadPrim& Arc, const TCadPrim& Bez, bool ArcFirst, Extended PX, Extended PY,
               Extended& X, Extended& Y) {
  TCtrl c;
  CtrlOf(Bez, c);
  if (BezierPrimIsStraight(Bez)) {
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool first = SegmentArcPoint(Side, c[0].X, c[0].Y, c[3].X, c[3].Y, Arc, x1, y1);
    const bool second = SegmentArcPoint(static_cast<std::int8_t>(-Side), c[0].X, c[0].Y, c[3].X, c[3].Y, Arc, x2, y2);
    if (first && second) {  // the first on a tie
      if (DistPointToPoint(PX, PY, x2, y2) < DistPointToPoint(PX, PY, x1, y1)) {
        x1 = x2;
        y1 = y2;
      }
    } else if (second) {
      x1 = x2;
      y1 = y2;
    }
    if (!first && !second) return false;
    X = x1;
    Y = y1;
    return true;
  }
  TCtrl a;
  NearestArcPiece(Arc, PX, PY, a);
  const TExactCurve ellipse = TExactCurve::OfArc(Arc), curve = TExactCurve::OfBezier(c);
  TNearest near{PX, PY};
  if (ArcFirst)
    CurveCurvePoints(a, c, near, &ellipse, &curve);
  else
    CurveCurvePoints(c, a, near, &curve, &ellipse);
  return near.WriteTo(X, Y);
}

bool BezierBezier(const TCadPrim& A, const TCadPrim& B, Extended PX, Extended PY, Extended& X, Extended& Y) {
  TCtrl a, b;
  CtrlOf(A, a);
  CtrlOf(B, b);
  const bool aStraight = BezierPrimIsStraight(A), bStraight = BezierPrimIsStraight(B);
  if (aStraight && bStraight) return ChordChord(a, b, X, Y);
  TNearest near{PX, PY};
  if (bStraight) {
    const TPoint2D line[2] = {b[0], b[3]};
    LineCurvePoints(line, a, near);
  } else if (aStraight) {
    const TPoint2D line[2] = {a[0], a[3]};
    LineCurvePoints(line, b, near);
  } else {
    CurveCurvePoints(a, b, near);
  }
  return near.WriteTo(X, Y);
}

bool IntersectByKinds(std::int8_t Side, const TCadPrim& A, const TCadPrim& B, Extended PX, Extended PY,
                      Extended& X, Extended& Y) {
  const std::uint8_t ka = A.PrimKind, kb = B.PrimKind;
  if (ka == PrimKindSegment && kb == PrimKindSegment) return SegmentSegment(A, B, X, Y);
  if (ka == PrimKindSegment && kb == PrimKindArc) return SegmentArcPoint(Side, A.X1, A.Y1, A.X2, A.Y2, B, X, Y);
  if (ka == PrimKindArc && kb == PrimKindSegment) return SegmentArcPoint(Side, B.X1, B.Y1, B.X2, B.Y2, A, X, Y);

  // The numeric pairs are solved for Side -1 alone.
  if (Side != -1) return false;
  if (ka == PrimKindSegment && kb == PrimKindBezier) return SegmentBezier(A, B, PX, PY, X, Y);
  if (ka == PrimKindBezier && kb == PrimKindSegment) return SegmentBezier(B, A, PX, PY, X, Y);
  if (ka == PrimKindArc && kb == PrimKindArc) return ArcArc(A, B, PX, PY, X, Y);
  if (ka == PrimKindArc && kb == PrimKindBezier) return ArcBezier(Side, A, B, true, PX, PY, X, Y);
  if (ka == PrimKindBezier && kb == PrimKindArc) return ArcBezier(Side, B, A, false, PX, PY, X, Y);
  if (ka == PrimKindBezier && kb == PrimKindBezier) return BezierBezier(A, B, PX, PY, X, Y);
  return false;
}

bool HasNonFiniteAngles(const TCadPrim& P) {
  return P.PrimKind == PrimKindArc && !(std::isfinite(P.SA) && std::isfinite(P.EA));
}

}  // namespace

bool RecsIntersection(std::int8_t Side, const TCadPrim& A, const TCadPrim& B, Extended PX, Extended PY,
                      Extended& X, Extended& Y) {
  // Such an arc covers no known stretch of its curve: the closed-form pairs would
  // otherwise meet it on its full ellipse.
  if (HasNonFiniteAngles(A) || HasNonFiniteAngles(B)) return false;
  // An arc whose angles are NaN or infinite (or too large to count its pieces) has no
  // Bezier run: the pair has no intersection, and snapping goes on with the next pair.
  try {
    return IntersectByKinds(Side, A, B, PX, PY, X, Y);
  } catch (const std::range_error&) {
    return false;
  }
}
