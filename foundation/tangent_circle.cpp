#include "foundation/tangent_circle.h"

#include <cmath>
#include <utility>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tangent_circle_result.h"
#include "foundation/tolerance.h"

namespace {

struct Line {
  Extended X1, Y1, X2, Y2;
};

struct Bisectors {
  Line A;  // the signed distances to the two directed lines are opposite
  Line B;  // they are equal
};

bool BisectorsOf(const Line& P, const Line& Q, Bisectors& Out) {
  return AngleBisectorLines(Out.A.X1, Out.A.Y1, Out.A.X2, Out.A.Y2, Out.B.X1, Out.B.Y1, Out.B.X2,
                            Out.B.Y2, P.X1, P.Y1, P.X2, P.Y2, Q.X1, Q.Y1, Q.X2, Q.Y2);
}

bool Meet(const Line& P, const Line& Q, Extended& X, Extended& Y) {
  return IntersectLinesExt(X, Y, P.X1, P.Y1, P.X2, P.Y2, Q.X1, Q.Y1, Q.X2, Q.Y2) != -1;
}

bool Meet(const Line& P, const Line& Q) {
  Extended X = 0, Y = 0;
  return Meet(P, Q, X, Y);
}

Line Offset(const Line& L, Extended Dist) {
  Line O{};
  OffsetSegmentExt(L.X1, L.Y1, L.X2, L.Y2, Dist, O.X1, O.Y1, O.X2, O.Y2);
  return O;
}

int8_t Side(const Line& L, Extended PX, Extended PY) {
  return SideOfLine(L.X1, L.Y1, L.X2, L.Y2, PX, PY);
}

// Exactly parallel: the cross product of the direction vectors is 0.
bool ExactlyParallel(const Line& P, const Line& Q) {
  return (P.X2 - P.X1) * (Q.Y2 - Q.Y1) == (P.Y2 - P.Y1) * (Q.X2 - Q.X1);
}

void OrderBySmallerXFirst(Line& L) {
  if (L.X1 > L.X2) {
    std::swap(L.X1, L.X2);
    std::swap(L.Y1, L.Y2);
  }
}

// Adds the meeting point of two circles (Side as IntersectCirclesExt) as a result
// circle of radius R when they meet.
void AddCircleCrossing(int32_t& Count, TXorShapeArray& Res, int8_t SideSign, Extended R,
                       Extended CX1, Extended CY1, Extended R1, Extended CX2, Extended CY2,
                       Extended R2) {
  Extended X = 0, Y = 0;
  if (IntersectCirclesExt(X, Y, SideSign, CX1, CY1, R1, CX2, CY2, R2))
    SetCircleShape(Res[Count++], X, Y, R);
}

}  // namespace

// --- Building blocks ---

void InitCircleShape(TXorShape& S) {
  S.Kind = kXorShapeArc;
  S.V1 = 0;
  S.V2 = 0;
  S.V3 = 0;
  S.V4 = 0;
  S.V5 = 0;
  S.V6 = static_cast<double>(TwoPiExt);
  S.V7 = 0;
  S.V8 = 1.0;
}

int32_t LineSlopeIntercept(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended& Slope,
                           Extended& Intercept) {
  Slope = std::tan(std::atan2(Y2 - Y1, X2 - X1));
  Intercept = Y2 - X2 * Slope;
  return 1;
}

int32_t SolveQuadratic(Extended A, Extended B, Extended C, Extended& X1, Extended& X2) {
  if (A == 0) {
    if (B == 0) return -1;
    X1 = X2 = -C / B;
    return 1;
  }
  const Extended D = B * B - 4 * A * C;
  if (D < 0) return -1;
  X1 = (std::sqrt(D) - B) / (2 * A);
  X2 = (-B - std::sqrt(D)) / (2 * A);
  return 1;
}

Extended DistPointToLineFoot(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX,
                             Extended PY) {
  if (X1 == X2 && Y1 == Y2) return DistPointToPoint(PX, PY, X2, Y2);
  Extended FX = 0, FY = 0;
  ProjectPointOnLineExt(PX, PY, X1, Y1, X2, Y2, FX, FY);
  return DistPointToPoint(PX, PY, FX, FY);
}

bool AngleBisectorLines(Extended& AX1, Extended& AY1, Extended& AX2, Extended& AY2,
                        Extended& BX1, Extended& BY1, Extended& BX2, Extended& BY2, Extended X1,
                        Extended Y1, Extended X2, Extended Y2, Extended X3, Extended Y3,
                        Extended X4, Extended Y4) {
  Extended VX = 0, VY = 0;
  if (IntersectLinesExt(VX, VY, X1, Y1, X2, Y2, X3, Y3, X4, Y4) == -1) {
    AX1 = AY1 = AX2 = AY2 = BX1 = BY1 = BX2 = BY2 = 0;
    return false;
  }
  // Points far out on both lines, ahead (+) and behind (-) along each direction;
  // the midpoints of pairs of them lie on the bisectors.
  constexpr Extended kReach = 10000000;
  Extended APX = VX, APY = VY, AMX = VX, AMY = VY, BPX = VX, BPY = VY, BMX = VX, BMY = VY;
  IntersectLineCircleExt(APX, APY, 1, X1, Y1, X2, Y2, VX, VY, kReach);
  IntersectLineCircleExt(AMX, AMY, -1, X1, Y1, X2, Y2, VX, VY, kReach);
  IntersectLineCircleExt(BPX, BPY, 1, X3, Y3, X4, Y4, VX, VY, kReach);
  IntersectLineCircleExt(BMX, BMY, -1, X3, Y3, X4, Y4, VX, VY, kReach);
  AX1 = (APX + BPX) / 2;
  AY1 = (APY + BPY) / 2;
  AX2 = (BPX + BMX) / 2;  // the crossing itself
  AY2 = (BPY + BMY) / 2;
  BX1 = (APX + BMX) / 2;
  BY1 = (APY + BMY) / 2;
  BX2 = (BPX + AMX) / 2;
  BY2 = (BPY + AMY) / 2;
  return true;
}

uint8_t ClassifyPointCircle(double X1, double Y1, double X2, double Y2, double R) {
  const double D = static_cast<double>(DistPointToPoint(X1, Y1, X2, Y2));
  if (D == R) return 1;
  return D > R ? 0 : 2;
}

// --- Tangent lines ---

uint8_t TangentPointsFromPoint(Extended PX, Extended PY, Extended CX, Extended CY, Extended R,
                               double& X1, double& Y1, double& X2, double& Y2) {
  const double M = static_cast<double>(GetLineAngle(PX, PY, CX, CY));
  Extended RX = 0, RY = 0;
  RotatePointExt(CX, CY, PX, PY, -M, RX, RY);
  const double D = static_cast<double>(RX - PX);
  if (R - 1e-4L > D) return 0;
  if (D < R + 1e-4L) {
    X1 = X2 = static_cast<double>(PX);
    Y1 = Y2 = static_cast<double>(PY);
    return 1;
  }
  // With C straight ahead at distance D, each touching point lies D cos b ahead
  // along its tangent, b the half opening angle.
  const Extended B = std::asin(R / D);
  const Extended Ahead = D * std::cos(B) * std::cos(B);
  const Extended Across = D * std::cos(B) * std::sin(B);
  RotatePoint(PX + Ahead, PY + Across, PX, PY, M, X1, Y1);
  RotatePoint(PX + Ahead, PY - Across, PX, PY, M, X2, Y2);
  return 2;
}

uint8_t TangentLinesOf2Circles(std::array<TPoint2D, 8>& Pts, Extended CX1, Extended CY1,
                               Extended R1, Extended CX2, Extended CY2, Extended R2) {
  const double D = static_cast<double>(DistPointToPoint(CX1, CY1, CX2, CY2));
  const Extended L = D - 1e-4L;
  const Extended M = GetLineAngle(CX1, CY1, CX2, CY2);
  if (L < std::fabs(R2 - R1)) return 0;
  // Outer tangents: through the outer centre of similarity H, or parallel to the
  // line of centres for equal radii.
  if (std::fabs(R1 - R2) < 1e-4L) {
    const Extended A = M + 1.570795L;  // a quarter turn rounded to six decimals
    const Extended OX = R1 * std::cos(A), OY = R1 * std::sin(A);
    Pts[0] = {static_cast<double>(CX1 + OX), static_cast<double>(CY1 + OY)};
    Pts[1] = {static_cast<double>(CX2 + OX), static_cast<double>(CY2 + OY)};
    Pts[2] = {static_cast<double>(CX1 - OX), static_cast<double>(CY1 - OY)};
    Pts[3] = {static_cast<double>(CX2 - OX), static_cast<double>(CY2 - OY)};
  } else {
    Extended HX = 0, HY = 0;
    if (R2 > R1)
      PolarPointExt(CX1, CY1, M, R1 * D / (R1 - R2), HX, HY);
    else
      PolarPointExt(CX2, CY2, M, R2 * D / (R1 - R2), HX, HY);
    TangentPointsFromPoint(HX, HY, CX1, CY1, R1, Pts[0].X, Pts[0].Y, Pts[2].X, Pts[2].Y);
    TangentPointsFromPoint(HX, HY, CX2, CY2, R2, Pts[1].X, Pts[1].Y, Pts[3].X, Pts[3].Y);
  }
  if (L < R1 + R2) return 1;
  // Inner tangents cross at the inner centre of similarity I.
  Extended IX = 0, IY = 0;
  PolarPointExt(CX1, CY1, M, R1 * D / (R1 + R2), IX, IY);
  TangentPointsFromPoint(IX, IY, CX1, CY1, R1, Pts[4].X, Pts[4].Y, Pts[6].X, Pts[6].Y);
  TangentPointsFromPoint(IX, IY, CX2, CY2, R2, Pts[5].X, Pts[5].Y, Pts[7].X, Pts[7].Y);
  return 2;
}

// --- Circles of radius R ---
// The centres lie on curves offset by R from the given objects.

bool CirclesRThrough2Points(int32_t& Count, TXorShapeArray& Res, Extended R, Extended X1,
                            Extended Y1, Extended X2, Extended Y2) {
  EnsureShapeRoom(Res, 2);
  Count = 0;
  if (DistPointToPoint(X1, Y1, X2, Y2) > 2 * R || (X1 == X2 && Y1 == Y2)) return false;
  AddCircleCrossing(Count, Res, -1, R, X1, Y1, R, X2, Y2, R);
  AddCircleCrossing(Count, Res, 1, R, X1, Y1, R, X2, Y2, R);
  if (Count == 2) return true;
  Count = 0;  // points too close to tell apart from one another
  return false;
}

bool CirclesRThroughPointTangentLine(int32_t& Count, TXorShapeArray& Res, Extended R,
                                     Extended X1, Extended Y1, Extended X2, Extended Y2,
                                     Extended PX, Extended PY) {
  EnsureShapeRoom(Res, 2);
  Count = 0;
  const Line L{X1, Y1, X2, Y2};
  const int8_t S = Side(L, PX, PY);
  if (S == 0) return false;
  const Line O = Offset(L, S * R);  // towards P
  Extended AX = 0, AY = 0, BX = 0, BY = 0;
  if (IntersectLineCircleExt(AX, AY, -1, O.X1, O.Y1, O.X2, O.Y2, PX, PY, R) == 0) return false;
  IntersectLineCircleExt(BX, BY, 1, O.X1, O.Y1, O.X2, O.Y2, PX, PY, R);
  SetCircleShape(Res[0], AX, AY, R);
  SetCircleShape(Res[1], BX, BY, R);
  Count = 2;
  return true;
}

bool CirclesRThroughPointTangentCircle(int32_t& Count, TXorShapeArray& Res, Extended R,
                                       Extended PX, Extended PY, Extended CX, Extended CY,
                                       Extended CR) {
  EnsureShapeRoom(Res, 4);
  Count = 0;
  if (R < 0) return false;
  // Outer contact: the centre lies CR + R from C.
  AddCircleCrossing(Count, Res, -1, R, PX, PY, R, CX, CY, CR + R);
  AddCircleCrossing(Count, Res, 1, R, PX, PY, R, CX, CY, CR + R);
  // Inner contact: |R - CR| from C. Both signs of R - CR are real contacts (the
  // given circle inside the wanted one, or the wanted one inside the given one
  // around a point inside it); the signed value would drop the second kind.
  AddCircleCrossing(Count, Res, -1, R, PX, PY, R, CX, CY, std::fabs(R - CR));
  AddCircleCrossing(Count, Res, 1, R, PX, PY, R, CX, CY, std::fabs(R - CR));
  return true;
}

bool CirclesRTangent2Lines(int32_t& Count, TXorShapeArray& Res, Extended R, Extended AX1,
                           Extended AY1, Extended AX2, Extended AY2, Extended BX1, Extended BY1,
                           Extended BX2, Extended BY2) {
  EnsureShapeRoom(Res, 4);
  Count = 0;
  const Line A{AX1, AY1, AX2, AY2}, B{BX1, BY1, BX2, BY2};
  const Line Pairs[4][2] = {{Offset(A, R), Offset(B, R)},
                            {Offset(A, R), Offset(B, -R)},
                            {Offset(A, -R), Offset(B, R)},
                            {Offset(A, -R), Offset(B, -R)}};
  for (const auto& Pair : Pairs) {
    Extended X = 0, Y = 0;
    if (Meet(Pair[0], Pair[1], X, Y)) SetCircleShape(Res[Count++], X, Y, R);
  }
  return Count > 0;
}

bool CirclesRTangentLineCircle(int32_t& Count, TXorShapeArray& Res, Extended R, Extended X1,
                               Extended Y1, Extended X2, Extended Y2, Extended CX, Extended CY,
                               Extended CR) {
  EnsureShapeRoom(Res, 8);
  Count = 0;
  const Line L{X1, Y1, X2, Y2};
  // |CR - R|: a wanted circle larger than the given one touches it from outside
  // around it; the signed value would never meet and lose those circles.
  const Extended Radii[2] = {CR + R, std::fabs(CR - R)};
  for (const Extended Dist : {-R, R}) {
    const Line O = Offset(L, Dist);
    for (const Extended Around : Radii) {
      for (const int8_t SideSign : {int8_t(-1), int8_t(1)}) {
        Extended X = 0, Y = 0;
        const int8_t Code =
            IntersectLineCircleExt(X, Y, SideSign, O.X1, O.Y1, O.X2, O.Y2, CX, CY, Around);
        if (Code == 1 || Code == 2) SetCircleShape(Res[Count++], X, Y, R);
      }
    }
  }
  return Count > 0;
}

bool CirclesRTangent2Circles(int32_t& Count, TXorShapeArray& Res, Extended R, Extended CX1,
                             Extended CY1, Extended R1, Extended CX2, Extended CY2,
                             Extended R2) {
  EnsureShapeRoom(Res, 8);
  Count = 0;
  const Extended D1Minus = std::fabs(R1 - R), D1Plus = std::fabs(R1 + R);
  const Extended D2Minus = std::fabs(R2 - R), D2Plus = std::fabs(R2 + R);
  const Extended Pairs[4][2] = {
      {D1Minus, D2Minus}, {D1Minus, D2Plus}, {D1Plus, D2Minus}, {D1Plus, D2Plus}};
  for (const auto& Pair : Pairs) {
    AddCircleCrossing(Count, Res, 1, R, CX1, CY1, Pair[0], CX2, CY2, Pair[1]);
    AddCircleCrossing(Count, Res, -1, R, CX1, CY1, Pair[0], CX2, CY2, Pair[1]);
  }
  return true;
}

// --- Circles through or touching three objects ---

bool CircleThrough3Points(TXorShape& Res, Extended X1, Extended Y1, Extended X2, Extended Y2,
                          Extended X3, Extended Y3) {
  InitCircleShape(Res);
  if (SideOfLine(X1, Y1, X2, Y2, X3, Y3) == 0) return false;
  // The centre is equally far from P1 and P3 and from P1 and P2.
  const Extended G = (X1 * X1 - X3 * X3 + Y1 * Y1 - Y3 * Y3) / 2;
  const Extended H = (X1 * X1 - X2 * X2 + Y1 * Y1 - Y2 * Y2) / 2;
  const Extended L = (X1 - X3) * (Y1 - Y2) - (Y1 - Y3) * (X1 - X2);
  const double CX = static_cast<double>((G * (Y1 - Y2) - (Y1 - Y3) * H) / L);
  const double CY = static_cast<double>(((X1 - X3) * H - G * (X1 - X2)) / L);
  SetCircleShape(Res, CX, CY, DistPointToPoint(CX, CY, X1, Y1));
  return true;
}

namespace {

// The in-circle and the three ex-circles: their centres are the crossings of the
// bisectors, one per sign pattern of the equal distances to the three lines.
bool TangentCirclesOfTriangle(TXorShapeArray& Res, const Line& L1, const Line& L2,
                              const Line& L3) {
  Bisectors B12{}, B13{}, B23{};
  if (!BisectorsOf(L1, L2, B12) || !BisectorsOf(L1, L3, B13) || !BisectorsOf(L2, L3, B23))
    return false;  // a pair too close to parallel to bisect
  const std::pair<const Line*, const Line*> Centres[4] = {
      {&B12.A, &B13.A}, {&B12.A, &B23.A}, {&B13.A, &B23.A}, {&B12.B, &B13.B}};
  for (int K = 0; K < 4; ++K) {
    Extended X = 0, Y = 0;
    Meet(*Centres[K].first, *Centres[K].second, X, Y);
    SetCircleShape(Res[K], X, Y, DistPointToLineFoot(L1.X1, L1.Y1, L1.X2, L1.Y2, X, Y));
  }
  return true;
}

// Two of the lines parallel: the centres lie midway between them, on the
// bisectors of the third line with each of them.
void TangentCirclesBetweenParallels(TXorShapeArray& Res, Line L1, Line L2, Line L3) {
  // Make L2 the line that crosses both others. (Exchanging L2 and L3 alone, when
  // L1 meets L3, would keep the pair L2, L3 parallel when that is the parallel
  // pair, and lose both circles.)
  if (Meet(L1, L3)) {
    if (Meet(L1, L2) && !Meet(L2, L3))
      std::swap(L1, L2);
    else
      std::swap(L2, L3);
  }
  Bisectors B12{}, B23{};
  const bool Has12 = BisectorsOf(L1, L2, B12);
  const bool Has23 = BisectorsOf(L2, L3, B23);
  const std::pair<const Line*, const Line*> Candidates[4] = {
      {&B23.A, &B12.A}, {&B23.B, &B12.A}, {&B23.A, &B12.B}, {&B23.B, &B12.B}};
  int32_t Stored = 0;
  for (const auto& C : Candidates) {
    Extended X = 0, Y = 0;
    if (!Has12 || !Has23 || !Meet(*C.first, *C.second, X, Y)) continue;
    if (Side(L1, X, Y) == 0 || Side(L2, X, Y) == 0) continue;
    Res[Stored].V1 = static_cast<double>(X);
    Res[Stored].V2 = static_cast<double>(Y);
    ++Stored;
  }
  for (int K = 0; K < 2; ++K)
    Res[K].V4 = static_cast<double>(DistPointToLineFoot(L1.X1, L1.Y1, L1.X2, L1.Y2, Res[K].V1,
                                                        Res[K].V2));
}

}  // namespace

uint8_t CirclesTangent3Lines(TXorShapeArray& Res, Extended AX1, Extended AY1, Extended AX2,
                             Extended AY2, Extended BX1, Extended BY1, Extended BX2,
                             Extended BY2, Extended CX1, Extended CY1, Extended CX2,
                             Extended CY2) {
  EnsureShapeRoom(Res, 4);
  for (int K = 0; K < 4; ++K) InitCircleShape(Res[K]);
  const Line L1{AX1, AY1, AX2, AY2}, L2{BX1, BY1, BX2, BY2}, L3{CX1, CY1, CX2, CY2};
  if (!Meet(L1, L2) && !Meet(L3, L2) && !Meet(L1, L3)) return 0;
  if (!ExactlyParallel(L1, L2) && !ExactlyParallel(L1, L3) && !ExactlyParallel(L2, L3) &&
      TangentCirclesOfTriangle(Res, L1, L2, L3))
    return 4;
  for (int K = 0; K < 4; ++K) InitCircleShape(Res[K]);
  TangentCirclesBetweenParallels(Res, L1, L2, L3);
  return 2;
}

namespace {

// Circles through (p1, q1) and (p2, q2) touching the X axis: the centre (x, y0)
// has y0 = ((x - p)² + q²) / 2q for both points, which is a quadratic in x.
bool CirclesThroughTwoTouchingAxis(Extended P1, Extended Q1, Extended P2, Extended Q2,
                                   Extended (&X)[2], Extended (&Y0)[2]) {
  const Extended A = Q2 - Q1;
  const Extended B = 2 * (P2 * Q1 - P1 * Q2);
  const Extended C = Q2 * (P1 * P1 + Q1 * Q1) - Q1 * (P2 * P2 + Q2 * Q2);
  if (SolveQuadratic(A, B, C, X[0], X[1]) == -1) return false;  // the points coincide
  for (int K = 0; K < 2; ++K) Y0[K] = ((X[K] - P1) * (X[K] - P1) + Q1 * Q1) / (2 * Q1);
  return true;
}

}  // namespace

bool CirclesThrough2PointsTangentLine(TXorShapeArray& Res, Extended X1, Extended Y1,
                                      Extended X2, Extended Y2, Extended X3, Extended Y3,
                                      Extended X4, Extended Y4) {
  EnsureShapeRoom(Res, 4);
  for (int K = 0; K < 4; ++K) InitCircleShape(Res[K]);
  Line L{X3, Y3, X4, Y4};
  const int8_t S1 = Side(L, X1, Y1), S2 = Side(L, X2, Y2);
  if (S1 == 0 || S2 == 0 || S1 * S2 == -1) return false;
  const bool Left = S1 == 1;
  if (Left) OrderBySmallerXFirst(L);
  // Frame: origin at the line's first point, X axis along the line; points right
  // of the line are mirrored to its left there.
  const Extended Angle = GetLineAngle(L.X1, L.Y1, L.X2, L.Y2);
  const Extended Mirror = Left ? 1 : -1;
  Extended P1 = 0, Q1 = 0, P2 = 0, Q2 = 0;
  RotateVecExt(X1 - L.X1, Y1 - L.Y1, -Angle, P1, Q1);
  RotateVecExt(X2 - L.X1, Y2 - L.Y1, -Angle, P2, Q2);
  Extended X[2], Y0[2];
  if (!CirclesThroughTwoTouchingAxis(P1, Mirror * Q1, P2, Mirror * Q2, X, Y0)) return false;
  for (int K = 0; K < 2; ++K) {
    Extended CX = 0, CY = 0;
    RotateVecExt(X[K], Mirror * Y0[K], Angle, CX, CY);
    SetCircleShape(Res[(Left ? 0 : 2) + K], L.X1 + CX, L.Y1 + CY, std::fabs(Y0[K]));
  }
  return true;
}

namespace {

// P between two parallel lines: the centres lie on the middle line, half the gap
// from P. A point outside the strip lies farther than that from the middle line,
// so the crossing fails and the result is false.
bool CirclesThroughPointBetweenParallels(TXorShapeArray& Res, Extended PX, Extended PY,
                                         const Line& L1, const Line& L2) {
  const Extended Gap = DistPointToLineFoot(L1.X1, L1.Y1, L1.X2, L1.Y2, L2.X1, L2.Y1);
  const Line Middle = Offset(L1, Side(L1, L2.X1, L2.Y1) * Gap / 2);
  const Extended R = Gap / 2;
  Extended AX = 0, AY = 0, BX = 0, BY = 0;
  if (IntersectLineCircleExt(AX, AY, -1, Middle.X1, Middle.Y1, Middle.X2, Middle.Y2, PX, PY,
                             R) == 0)
    return false;
  IntersectLineCircleExt(BX, BY, 1, Middle.X1, Middle.Y1, Middle.X2, Middle.Y2, PX, PY, R);
  SetCircleShape(Res[0], AX, AY, R);
  SetCircleShape(Res[1], BX, BY, R);
  return true;
}

}  // namespace

bool CirclesThroughPointTangent2Lines(TXorShapeArray& Res, Extended PX, Extended PY,
                                      Extended AX1, Extended AY1, Extended AX2, Extended AY2,
                                      Extended BX1, Extended BY1, Extended BX2, Extended BY2) {
  EnsureShapeRoom(Res, 2);
  for (int K = 0; K < 2; ++K) InitCircleShape(Res[K]);
  Line L1{AX1, AY1, AX2, AY2}, L2{BX1, BY1, BX2, BY2};
  const int8_t S1 = Side(L1, PX, PY), S2 = Side(L2, PX, PY);
  if (S1 == 0 || S2 == 0) return false;
  OrderBySmallerXFirst(L1);
  if (L2.X1 < L2.X2) {  // L2's first point has the larger X
    std::swap(L2.X1, L2.X2);
    std::swap(L2.Y1, L2.Y2);
  }
  Extended VX = 0, VY = 0;
  if (!Meet(L1, L2, VX, VY)) return CirclesThroughPointBetweenParallels(Res, PX, PY, L1, L2);
  // The centre lies on the bisector of the angle that holds P: the line through V
  // and the crossing W of the two lines each moved towards P.
  Extended WX = 0, WY = 0;
  Meet(Offset(L1, Side(L1, PX, PY) * 500), Offset(L2, Side(L2, PX, PY) * 500), WX, WY);
  // Frame: origin V, X axis from V towards L2's second point (along L2 when V is
  // that point).
  const Extended Angle = IsNearZero(DistPointToPoint(VX, VY, L2.X2, L2.Y2))
                             ? GetLineAngle(L2.X1, L2.Y1, L2.X2, L2.Y2)
                             : GetLineAngle(VX, VY, L2.X2, L2.Y2);
  Extended P = 0, Q = 0, BWX = 0, BWY = 0, K = 0, C = 0;
  RotateVecExt(PX - VX, PY - VY, -Angle, P, Q);
  RotateVecExt(WX - VX, WY - VY, -Angle, BWX, BWY);
  LineSlopeIntercept(0, 0, BWX, BWY, K, C);
  // A circle through (p, q) touching the X axis with its centre on y = k x + c.
  Extended X[2];
  if (SolveQuadratic(1 / (2 * Q), -(P / Q + K), (P * P + Q * Q) / (2 * Q) - C, X[0], X[1]) == -1)
    return false;
  for (int I = 0; I < 2; ++I) {
    const Extended Y = K * X[I] + C;
    Extended CX = 0, CY = 0;
    RotateVecExt(X[I], Y, Angle, CX, CY);
    SetCircleShape(Res[I], VX + CX, VY + CY, std::fabs(Y));
  }
  return true;
}
