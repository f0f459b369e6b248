// The candidate choice: for each candidate in list order the sections nearest point,
// intersections, end points and handles, then the element's own points and hits. A
// section that accepts overwrites the result and lowers the best distance, so later
// sections must beat it; penalties, strict or loose compares and the tie rules give the
// priorities. The grid, tried afterwards, can still replace the result.
#include <cmath>

#include "app/window/ope_input.h"
#include "app/window/snap/snap_search_state.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/bezier_arc.h"
#include "model/geometry/entity_intersect.h"
#include "model/geometry/env_geometry.h"
#include "model/geometry/prim_query.h"

namespace {

// Chooses one snap result from the candidates in Cands. ChooseCandidates passes each of them
// through ChooseNearest, ChooseCrossings, ChooseEndPoints and ChooseElementPoints, which share the
// result so far in R, the distance to beat in Best and the accepted element's distance in
// BestElemDist. Accept, TakeEndPoint and RecordPair store what wins. Since every section compares
// with the Best left by those before it, the order of the calls and of the list is part of the
// outcome.
constexpr double RadToDeg = 180.0 / 3.14159265358979323846;

bool IsClosedArc(const TCadPrim& P) { return P.PrimKind == PrimKindArc && PrimIsClosedArc(P); }

// The foot is taken on the endless line, as t is not held between 0 and 1. For (0,0)-(10,0) and
// the point (12,3), t = 120 / 100 = 1.2 and the foot is (12,0). A segment of no length gives t = 0
// and so its start point.
void FootOnLine(const TCadPrim& S, double PX, double PY, double& X, double& Y) {
  const double dx = S.X2 - S.X1, dy = S.Y2 - S.Y1, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? ((PX - S.X1) * dx + (PY - S.Y1) * dy) / l2 : 0;
  X = S.X1 + t * dx;
  Y = S.Y1 + t * dy;
}

// How near the cursor a hit of a crossing pair lies: the segment itself, or the
// primitive's own distance for arcs and curves.
double PairMeasure(const TCadPrim& P, double X, double Y) {
  if (P.PrimKind == PrimKindSegment) return double(DistPointToSegment(P.X1, P.Y1, P.X2, P.Y2, X, Y));
  return double(DistToPrim(P, X, Y));
}

}  // namespace

// Without an active guide every point passes. With one, only points that lie on its line do, so a
// nearer point beside the line cannot win.
bool TSnapSearch::GuideTest(double X, double Y) const {
  if (!(GuideActive && GuidePresent)) return true;
  return SideOfLine(Guide.X1, Guide.Y1, Guide.X2, Guide.Y2, X, Y) == 0;
}

// Makes the candidate the only hit. HitCount says how many entries count, as a second entry from
// an earlier crossing may still be in the arrays.
void TSnapSearch::OneHit(const TSnapCandidate& C) {
  R.HitCount = 1;
  R.Hits[0] = C.Element;
  if (R.HitRecs.empty()) R.HitRecs.resize(1);
  R.HitRecs[0] = C.Records;
  R.HitRecCounts[0] = std::int32_t(C.Records.size());
}

// Dist is the value later sections must beat and may include a penalty, so Best is not always the
// plain distance from the cursor to (X, Y).
void TSnapSearch::Accept(const TSnapCandidate& C, TCad_SnapType Kind, double X, double Y, double Dist) {
  R.Kind = Kind;
  R.X = X;
  R.Y = Y;
  Best = Dist;
  BestElemDist = C.ElementDist;
  OneHit(C);
}

void TSnapSearch::RecordPair(const TSnapCandidate& I, const TSnapCandidate& J) {
  // The element nearer the cursor becomes the first hit; at equal distance it is J.
  const bool jFirst = PairMeasure(J.Prim, Cursor.X, Cursor.Y) <= PairMeasure(I.Prim, Cursor.X, Cursor.Y);
  const TSnapCandidate* order[2] = {jFirst ? &J : &I, jFirst ? &I : &J};
  const bool circles = InElementSet(Q.ElementKinds, cEtCircle);
  R.HitCount = 0;
  R.HitRecs.resize(2);
  R.HitRecCounts.resize(2);
  for (const TSnapCandidate* c : order) {
    // A closed arc is left out of the hits when circles are not among the wanted kinds, although
    // the crossing itself stands. HitCount can thus end below 2.
    if (!circles && IsClosedArc(c->Prim)) continue;
    const std::size_t k = std::size_t(R.HitCount++);
    R.Hits[k] = c->Element;
    R.HitRecs[k] = c->Records;
    R.HitRecCounts[k] = std::int32_t(c->Records.size());
  }
}

void TSnapSearch::ChooseCandidates() {
  // No end point has won yet. TakeEndPoint keeps an index into Cands here, so the list must not
  // change during the choice.
  LastEndWinner = -1;
  for (std::size_t i = 0; i < Cands.size(); ++i) {
    const TSnapCandidate& c = Cands[i];
    if (c.Kind != cStCenRP) ChooseNearest(c);
    // The selection is asked only of this candidate, not of its partner, so a selected element can
    // be crossed with one that is not selected.
    if (c.Kind != cStCenRP && !(Q.SelectedOnly && !CandSelected(c))) ChooseCrossings(i);
    // End points come before the selection test below because EndPointsOffered makes its own,
    // which lets some unselected points through.
    ChooseEndPoints(i);
    if (Q.SelectedOnly && !CandSelected(c)) continue;
    ChooseElementPoints(c);
  }
}

void TSnapSearch::ChooseNearest(const TSnapCandidate& C) {
  if (!InSnapSet(Q.Kinds, cStPCon) || D.OpeType == OpeSlot::CentreLine || Q.Step == cStepAngleRef) return;
  if (Q.SelectedOnly && !CandSelected(C)) return;
  // Neither the element being worked on nor the guide offers its own nearest point.
  if (C.Element == Q.WorkingElement || (GuidePresent && C.Element == GuideIndex())) return;
  const TCadPrim& p = C.Prim;
  double d = 0, fx = 0, fy = 0;
  if (p.PrimKind == PrimKindSegment) {
    d = double(DistPointToSegment(p.X1, p.Y1, p.X2, p.Y2, Cursor.X, Cursor.Y)) + Px10;
    // The distance is compared first, so the foot is worked out only for a candidate that can win.
    if (!(d < Best)) return;
    FootOnLine(p, Cursor.X, Cursor.Y, fx, fy);
  } else if (p.PrimKind == PrimKindArc) {
    if (IsClosedArc(p) && !InElementSet(Q.ElementKinds, cEtCircle)) return;
    d = double(RadialDistPointToEllipseArc(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, Cursor.X,
                                           Cursor.Y)) + Px10;
    if (!(d < Best)) return;
    Extended x = 0, y = 0;
    ArcPointToward(x, y, p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, Cursor.X, Cursor.Y);
    fx = double(x);
    fy = double(y);
  } else if (p.PrimKind == PrimKindBezier) {
    TPoint2D ctrl[4], f;
    GetPrimCtrlPoints(p, ctrl, 4);
    d = double(DistToBezier(ctrl, 4, Cursor)) + Px10;
    if (!(d < Best)) return;
    NearestPointOnBezier(ctrl, 4, Cursor, f);
    fx = f.X;
    fy = f.Y;
  } else {
    return;
  }
  if (GuideTest(fx, fy)) Accept(C, cStPCon, fx, fy, d);
}

void TSnapSearch::ChooseCrossings(std::size_t I) {
  using namespace OpeSlot;
  const TSnapCandidate& a = Cands[I];
  const bool ints = InSnapSet(Q.Kinds, cStInts), pcon = InSnapSet(Q.Kinds, cStPCon);
  if (!ints && !pcon) return;
  const std::uint8_t ope = D.OpeType;
  // The inner loop covers the whole list rather than only what follows I, so a pair can come up
  // from both of its sides.
  for (std::size_t j = 0; j < Cands.size(); ++j) {
    if (j == I) continue;
    const TSnapCandidate& b = Cands[j];
    const bool withGuide = a.Guide || b.Guide;
    // While the guide is active, only crossings with the guide itself count.
    if (GuideActive && GuidePresent && !withGuide) continue;
    // The two sides ask RecsIntersection for either solution, as a line can meet an arc twice.
    for (std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
      Extended x = 0, y = 0;
      if (!RecsIntersection(side, a.Prim, b.Prim, Cursor.X, Cursor.Y, x, y)) continue;
      const bool exempt = ope == Select || ope == DirectSelect || ope == Paste || (side < 0 && ope == LineCut);
      const double penalty = withGuide && !exempt ? Px10 : 0;
      const double d = double(DistPointToPoint(Cursor.X, Cursor.Y, x, y)) + penalty;
      // The loose compare lets a crossing replace an earlier result at the same distance.
      if (!(d <= Best) || !GuideTest(double(x), double(y))) continue;
      if (ints && (!withGuide || !pcon)) {
        RecordPair(a, b);
        R.Kind = cStInts;
        Best = d;
      }
      if (withGuide) {
        RecordPair(a, b);
        const bool selecting = ope == Select || ope == DirectSelect;
        R.Kind = selecting ? cStInts : cStPCon;
        // Outside selecting, a crossing with the guide is reported as cStPCon and made easier to
        // beat. With Px10 taken as 5 and a plain distance of 2, Best becomes 2 when selecting, 2 +
        // 5 = 7 when pasting, and 7 + 5 = 12 for an operation that is not exempt.
        Best = selecting ? d : d + Px10;
      }
      R.X = double(x);
      R.Y = double(y);
    }
  }
}

// Settles a tie in distance. The candidate must belong to an element nearer than the accepted one,
// unless the present result is not of TieKind. Handles win only for candidates of another kind
// than TieKind, other points only for those of TieKind. With AllowOpe27, a tie during Trim is
// always taken.
bool TSnapSearch::TieRule(const TSnapCandidate& C, bool Handle, bool AllowOpe27) const {
  const bool better = R.Kind != Q.TieKind || C.ElementDist < BestElemDist;
  if (Handle) return C.Kind != Q.TieKind && better;
  if (AllowOpe27 && D.OpeType == OpeSlot::Trim) return true;
  return C.Kind == Q.TieKind && better;
}

// A point element lying on the first selected segment or arc offers its position even
// when it is not selected itself.
bool TSnapSearch::EndPointsOffered(const TSnapCandidate& C) const {
  if (!Q.SelectedOnly || CandSelected(C)) return true;
  if (C.Prim.PrimKind != PrimKindPoint) return false;
  for (const TSnapCandidate& s : Cands) {
    if (!CandSelected(s)) continue;
    const TCadPrim& p = s.Prim;
    if (p.PrimKind == PrimKindSegment) return SideOfLine(p.X1, p.Y1, p.X2, p.Y2, C.Prim.X, C.Prim.Y) == 0;
    if (p.PrimKind == PrimKindArc)
      return IsPointOnEllipse(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, C.Prim.X, C.Prim.Y);
    // The first selected candidate alone decides. When it is neither a segment nor an arc the
    // answer is no, and later selected ones are not tried.
    return false;
  }
  return false;
}

void TSnapSearch::TakeEndPoint(std::size_t I, TCad_SnapType Kind, double X, double Y, double Dist) {
  const TSnapCandidate& c = Cands[I];
  // This must run before Best is overwritten below. When two lines share an end point and the
  // first passes 1 from the cursor and the second 3, the second ties, but the hit stays with the
  // first; only the position, kind and distances are stored anew.
  const bool keepHits = IsEqualTol(Dist, Best, LibEpsilon) && LastEndWinner >= 0 &&
                        DistToPrim(Cands[std::size_t(LastEndWinner)].Prim, Cursor.X, Cursor.Y) <
                            DistToPrim(c.Prim, Cursor.X, Cursor.Y);
  if (!keepHits) {
    OneHit(c);
    LastEndWinner = int(I);
  }
  Best = Dist;
  BestElemDist = c.ElementDist;
  R.Kind = Kind;
  R.X = X;
  R.Y = Y;
}

void TSnapSearch::ChooseEndPoints(std::size_t I) {
  const TSnapCandidate& c = Cands[I];
  // A closed arc has no ends to offer, so it leaves here.
  if (!EndPointsOffered(c) || IsClosedArc(c.Prim) || OwnGuidePoint(c)) return;
  if (c.Prim.PrimKind == PrimKindBezier && InSnapSet(Q.Kinds, cStHP)) {
    for (int k = 1; k <= 2; ++k) {
      const double hx = c.Prim.V[2 * k], hy = c.Prim.V[2 * k + 1];
      const double d = DistPointToPoint(Cursor.X, Cursor.Y, hx, hy);
      // Nearly equal distances go to the tie rule, since the same handle can be measured through
      // more than one candidate.
      const bool take = d < Best || (IsEqualTol(d, Best, LibEpsilon) && TieRule(c, true, false));
      if (take && GuideTest(hx, hy)) TakeEndPoint(I, cStHP, hx, hy, d);
    }
  }
  if (!InSnapSet(Q.Kinds, cStEP)) return;
  double sx = 0, sy = 0, sz = 0, ex = 0, ey = 0, ez = 0;
  GetPrimEndPoints(c.Prim, sx, sy, sz, ex, ey, ez);
  // A point has one position, so the second end is not tried for it.
  const int ends = c.Prim.PrimKind == PrimKindPoint ? 1 : 2;
  for (int k = 0; k < ends; ++k) {
    const double px = k == 0 ? sx : ex, py = k == 0 ? sy : ey;
    const double d = DistPointToPoint(Cursor.X, Cursor.Y, px, py);
    const bool take = d < Best || (IsEqualTol(d, Best, LibEpsilon) && TieRule(c, false, true));
    if (take && GuideTest(px, py)) TakeEndPoint(I, c.Kind, px, py, d);
  }
}

void TSnapSearch::ChooseElementPoints(const TSnapCandidate& C) {
  const TCadPrim& p = C.Prim;
  const bool circles = InElementSet(Q.ElementKinds, cEtCircle);
  const bool closed = IsClosedArc(p);
  auto in = [&](TCad_SnapType K) { return InSnapSet(Q.Kinds, K); };
  if (p.PrimKind != PrimKindPoint && !closed && in(cStMidP) && !(OwnGuidePoint(C) && !GuideActive)) {
    // The NaN start values make a midpoint that was never set fail the finite test instead of
    // being offered as (0, 0).
    double mx = NAN, my = NAN, mz = 0;
    GetRecMidPoint(p, mx, my, mz);
    if (std::isfinite(mx) && std::isfinite(my)) {
      const double d = DistPointToPoint(Cursor.X, Cursor.Y, mx, my);
      // Here the tie must be exact, unlike the tolerance used for end points.
      if ((d < Best || (d == Best && TieRule(C, false, false))) && GuideTest(mx, my)) Accept(C, cStMidP, mx, my, d);
    }
  }
  if (p.PrimKind == PrimKindArc && (!closed || circles) && in(cStCenRP)) {
    const double d = DistPointToPoint(Cursor.X, Cursor.Y, p.CX, p.CY);
    // The candidate's own kind is reported: cStEP when the outline was near the cursor too,
    // cStCenRP when only the centre was.
    if (d < Best && GuideTest(p.CX, p.CY)) Accept(C, C.Kind, p.CX, p.CY, d);
  }
  if (p.PrimKind == PrimKindPoint && in(cStDot)) {
    const double d = DistPointToPoint(Cursor.X, Cursor.Y, p.X, p.Y);
    // A hit on the element itself leaves the position at the cursor, as do the line, arc and
    // circle hits below; only the kind and the hit tell what was met.
    if (d < Best) Accept(C, cStDot, Cursor.X, Cursor.Y, d);
  }
  if (p.PrimKind == PrimKindBezier && in(cStBez) && C.Element != Q.WorkingElement && !OwnGuidePoint(C)) {
    TPoint2D ctrl[4], f;
    GetPrimCtrlPoints(p, ctrl, 4);
    const double d = double(DistToBezier(ctrl, 4, Cursor)) + Px10;
    if (d < Best) {
      NearestPointOnBezier(ctrl, 4, Cursor, f);
      if (GuideTest(f.X, f.Y)) Accept(C, cStBez, f.X, f.Y, d);
    }
  }
  // The sides of an image's frame are segments as well, and they count as a line hit only when
  // cStImage is wanted too.
  if (p.PrimKind == PrimKindSegment && in(cStLine) &&
      !(C.Records.size() > 0 && C.Records[0].Kind == CadKind::Image && !in(cStImage))) {
    const double d = DistPointToSegment(p.X1, p.Y1, p.X2, p.Y2, Cursor.X, Cursor.Y);
    if (d < Best && GuideTest(Cursor.X, Cursor.Y)) Accept(C, cStLine, Cursor.X, Cursor.Y, d);
  }
  if (p.PrimKind != PrimKindArc) return;
  const double sDeg = p.SA * RadToDeg, eDeg = p.EA * RadToDeg;
  // Only an arc from exactly 0 to 360 degrees is treated as a circle here. A full turn from 90 to
  // 450 degrees is tested as an arc.
  const bool wholeTurn = sDeg == 0 && eDeg == 360;
  if (!wholeTurn && in(cStArc)) {
    const double d = RadialDistPointToEllipseArc(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, Cursor.X,
                                                 Cursor.Y);
    if (d < Best && GuideTest(Cursor.X, Cursor.Y)) Accept(C, cStArc, Cursor.X, Cursor.Y, d);
  }
  if (wholeTurn && in(cStCircle)) {
    const double d = DistPointToEllipseArc(p.CX, p.CY, p.R, p.Slant, p.FlatRatio * 100, p.SA, p.EA, Cursor.X,
                                           Cursor.Y);
    if (d < Best && GuideTest(Cursor.X, Cursor.Y)) Accept(C, cStCircle, Cursor.X, Cursor.Y, d);
  }
  // Whole degrees are enough here: 0.3 to 359.8 rounds to 0 and 360 and still has quarter points.
  const bool quarters = RoundHalfUp(sDeg) == 0 && RoundHalfUp(eDeg) % 360 == 0;
  if (quarters && (!closed || circles) && in(cSt4RP)) {
    const double r = std::fabs(p.R), rr = std::fabs(p.R) * p.FlatRatio;
    // Even steps use the semi-axis R, odd ones the flattened one. R = 10, FlatRatio = 0.5 and
    // Slant = 0 give (10,0), (0,5), (-10,0) and (0,-5) from the centre.
    const double dist[4] = {r, rr, r, rr};
    for (int k = 0; k < 4; ++k) {
      const double a = p.Slant + k * 3.14159265358979323846 / 2;
      const double qx = p.CX + dist[k] * std::cos(a), qy = p.CY + dist[k] * std::sin(a);
      const double d = DistPointToPoint(Cursor.X, Cursor.Y, qx, qy);
      if (d < Best && GuideTest(qx, qy)) Accept(C, cSt4RP, qx, qy, d);
    }
  }
}
