// Circles touching three objects by algebra, and the numeric search for a circle
// through a point touching two circles.
//
// The wanted circle has centre M and radius rho. A circle (C, R) is touched when
// |M C| = rho + R, R signed (negative: the given circle lies inside the wanted
// one); a point is a circle of radius 0; a directed line is touched when the
// signed distance of M from it (positive on its left) is rho. Two of the three
// conditions, made linear, give M = (E + H rho, G + I rho); the third then gives
// a quadratic in rho.

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tangent_circle.h"
#include "foundation/tangent_circle_result.h"

namespace {

struct Circle {
  Extended X, Y, R;
};

struct Line {
  Extended X1, Y1, X2, Y2;
};

// One linear condition a Mx + b My = d + e rho.
struct LinearRow {
  Extended A, B, D, E;
};

// |M - Cj|² - (rho + Rj)² minus the same for Ci: linear in M and rho.
LinearRow CircleDifference(const Circle& I, const Circle& J) {
  return {2 * (J.X - I.X), 2 * (J.Y - I.Y),
          J.X * J.X - I.X * I.X + J.Y * J.Y - I.Y * I.Y - J.R * J.R + I.R * I.R,
          -2 * (J.R - I.R)};
}

// Signed distance of M from the directed line equals rho; false for a line
// without length.
bool LineRow(const Line& L, LinearRow& Row) {
  const Extended DX = L.X2 - L.X1, DY = L.Y2 - L.Y1;
  const Extended Length = std::hypot(DX, DY);
  if (Length == 0) return false;
  Row = {-DY / Length, DX / Length, (DX * L.Y1 - DY * L.X1) / Length, 1};
  return true;
}

// Solves the two rows for M as a function of rho, substitutes M into the
// remaining circle condition and writes the circles of both roots.
bool SolveWithRemainingCircle(TXorShape& Res1, TXorShape& Res2, const LinearRow& P,
                              const LinearRow& Q, const Circle& Remaining) {
  const Extended Det = P.A * Q.B - Q.A * P.B;
  if (Det == 0) return false;
  const Extended E = (P.D * Q.B - Q.D * P.B) / Det, H = (P.E * Q.B - Q.E * P.B) / Det;
  const Extended G = (P.A * Q.D - Q.A * P.D) / Det, I = (P.A * Q.E - Q.A * P.E) / Det;
  const Extended EX = E - Remaining.X, GY = G - Remaining.Y;
  Extended Rho1 = 0, Rho2 = 0;
  if (SolveQuadratic(H * H + I * I - 1, 2 * (H * EX + I * GY - Remaining.R),
                     EX * EX + GY * GY - Remaining.R * Remaining.R, Rho1, Rho2) == -1)
    return false;
  SetCircleShape(Res1, E + H * Rho1, G + I * Rho1, std::fabs(Rho1));
  SetCircleShape(Res2, E + H * Rho2, G + I * Rho2, std::fabs(Rho2));
  return true;
}

// A circle input: centre and radius, a point as radius 0.
Circle CircleOf(const TXorShape& S) {
  return {S.V1, S.V2, S.Kind == kXorShapeArc ? std::fabs(S.V4) : 0.0};
}

Line LineOf(const TXorShape& S) { return {S.V1, S.V2, S.V4, S.V5}; }

void InitAll(TXorShapeArray& Res, std::size_t Size) {
  EnsureShapeRoom(Res, Size);
  for (std::size_t K = 0; K < Size; ++K) InitCircleShape(Res[K]);
}

// Appends the two circles of one solver call when it succeeds.
template <typename Solve>
void Append(int32_t& Count, TXorShapeArray& Res, Solve&& Solver) {
  if (Solver(Res[Count], Res[Count + 1])) Count += 2;
}

}  // namespace

bool ApolloniusSolve(TXorShape& Res1, TXorShape& Res2, Extended X1, Extended Y1, Extended R1,
                     Extended X2, Extended Y2, Extended R2, Extended X3, Extended Y3,
                     Extended R3) {
  const Circle C1{X1, Y1, R1}, C2{X2, Y2, R2}, C3{X3, Y3, R3};
  return SolveWithRemainingCircle(Res1, Res2, CircleDifference(C1, C2), CircleDifference(C1, C3),
                                  C1);
}

bool Solve2CirclesLine(TXorShape& Res1, TXorShape& Res2, Extended X1, Extended Y1, Extended R1,
                       Extended X2, Extended Y2, Extended R2, Extended LX1, Extended LY1,
                       Extended LX2, Extended LY2) {
  const Circle C1{X1, Y1, R1}, C2{X2, Y2, R2};
  LinearRow Row{};
  if (!LineRow({LX1, LY1, LX2, LY2}, Row)) return false;
  return SolveWithRemainingCircle(Res1, Res2, CircleDifference(C1, C2), Row, C1);
}

bool Solve2LinesCircle(TXorShape& Res1, TXorShape& Res2, Extended AX1, Extended AY1,
                       Extended AX2, Extended AY2, Extended BX1, Extended BY1, Extended BX2,
                       Extended BY2, Extended CX, Extended CY, Extended CR) {
  LinearRow A{}, B{};
  if (!LineRow({AX1, AY1, AX2, AY2}, A) || !LineRow({BX1, BY1, BX2, BY2}, B)) return false;
  return SolveWithRemainingCircle(Res1, Res2, A, B, {CX, CY, CR});
}

bool SolvePointCircleLine(TXorShape& Res1, TXorShape& Res2, Extended PX, Extended PY,
                          Extended CX, Extended CY, Extended CR, Extended LX1, Extended LY1,
                          Extended LX2, Extended LY2) {
  const Circle P{PX, PY, 0}, C{CX, CY, CR};
  LinearRow Row{};
  if (!LineRow({LX1, LY1, LX2, LY2}, Row)) return false;
  return SolveWithRemainingCircle(Res1, Res2, CircleDifference(P, C), Row, P);
}

int32_t CirclesTangent3Circles(const TXorShape& C1, const TXorShape& C2, const TXorShape& C3,
                               TXorShapeArray& Res) {
  InitAll(Res, 9);
  const Circle A = CircleOf(C1), B = CircleOf(C2), C = CircleOf(C3);
  // With rho free in sign, these four sign patterns cover all eight contacts.
  const Extended Signs[4][3] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};
  int32_t Count = 0;
  for (const auto& S : Signs)
    Append(Count, Res, [&](TXorShape& R1, TXorShape& R2) {
      return ApolloniusSolve(R1, R2, A.X, A.Y, S[0] * A.R, B.X, B.Y, S[1] * B.R, C.X, C.Y,
                             S[2] * C.R);
    });
  return Count;
}

bool CirclesThrough2PointsTangentCircle(TXorShapeArray& Res, Extended X1, Extended Y1,
                                        Extended X2, Extended Y2, Extended CX, Extended CY,
                                        Extended CR) {
  InitAll(Res, 2);
  return ApolloniusSolve(Res[0], Res[1], X1, Y1, 0, X2, Y2, 0, CX, CY, std::fabs(CR));
}

int32_t CirclesTangent2CirclesLine(const TXorShape& C1, const TXorShape& C2, const TXorShape& L,
                                   TXorShapeArray& Res) {
  InitAll(Res, 8);
  const Circle A = CircleOf(C1), B = CircleOf(C2);
  const Line M = LineOf(L);
  const Extended Signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  int32_t Count = 0;
  for (const auto& S : Signs)
    Append(Count, Res, [&](TXorShape& R1, TXorShape& R2) {
      return Solve2CirclesLine(R1, R2, A.X, A.Y, S[0] * A.R, B.X, B.Y, S[1] * B.R, M.X1, M.Y1,
                               M.X2, M.Y2);
    });
  return Count;
}

int32_t CirclesTangent2LinesCircle(const TXorShape& L1, const TXorShape& L2, const TXorShape& C,
                                   TXorShapeArray& Res) {
  InitAll(Res, 4);
  Line A = LineOf(L1);
  const Line B = LineOf(L2);
  const Circle K = CircleOf(C);
  // Orient the lines so that the circle's centre lies on the same side of both:
  // the wanted centres then lie on the bisector of the angle that holds it.
  LinearRow RowA{}, RowB{};
  if (LineRow(A, RowA) && LineRow(B, RowB)) {
    const Extended SA = RowA.A * K.X + RowA.B * K.Y - RowA.D;
    const Extended SB = RowB.A * K.X + RowB.B * K.Y - RowB.D;
    if ((SA < 0) != (SB < 0)) A = {A.X2, A.Y2, A.X1, A.Y1};
  }
  int32_t Count = 0;
  for (const Extended Sign : {1, -1})
    Append(Count, Res, [&](TXorShape& R1, TXorShape& R2) {
      return Solve2LinesCircle(R1, R2, A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2, K.X, K.Y,
                               Sign * K.R);
    });
  return Count;
}

int32_t CirclesThroughPointTangentCircleLine(const TXorShape& P, const TXorShape& C,
                                             const TXorShape& L, TXorShapeArray& Res) {
  InitAll(Res, 4);
  const Circle Q = CircleOf(P), K = CircleOf(C);
  const Line M = LineOf(L);
  int32_t Count = 0;
  for (const Extended Sign : {1, -1})
    Append(Count, Res, [&](TXorShape& R1, TXorShape& R2) {
      return SolvePointCircleLine(R1, R2, Q.X, Q.Y, K.X, K.Y, Sign * K.R, M.X1, M.Y1, M.X2,
                                  M.Y2);
    });
  return Count;
}

// --- Numeric search ---

namespace {

// Of the two meeting points of two circles, the one nearer to (TX, TY).
bool NearerCrossing(const Circle& P, const Circle& Q, Extended TX, Extended TY, Extended& X,
                    Extended& Y) {
  Extended AX = 0, AY = 0, BX = 0, BY = 0;
  if (!IntersectCirclesExt(AX, AY, 1, P.X, P.Y, P.R, Q.X, Q.Y, Q.R)) return false;
  IntersectCirclesExt(BX, BY, -1, P.X, P.Y, P.R, Q.X, Q.Y, Q.R);
  const bool TakeB = DistPointToPoint(BX, BY, TX, TY) < DistPointToPoint(AX, AY, TX, TY);
  X = TakeB ? BX : AX;
  Y = TakeB ? BY : AY;
  return true;
}

// The centre of radius T touching A and B (the meeting point of the circles of
// radii |RA + T| and |RB + T| about them) that lies nearer to C; and how far it
// misses touching C: |M C|² - (RC + T)², which changes sign where it touches.
struct TrialCentre {
  bool Valid = false;
  Extended X = 0, Y = 0, Miss = 0;
};

TrialCentre CentreAt(const Circle (&G)[3], Extended T) {
  TrialCentre M;
  M.Valid = NearerCrossing({G[0].X, G[0].Y, std::fabs(G[0].R + T)},
                           {G[1].X, G[1].Y, std::fabs(G[1].R + T)}, G[2].X, G[2].Y, M.X, M.Y);
  const Extended DX = M.X - G[2].X, DY = M.Y - G[2].Y, S = G[2].R + T;
  M.Miss = DX * DX + DY * DY - S * S;
  return M;
}

}  // namespace

// Trial radii run from 0 to 1000 in steps of one drawing unit. Matching the two
// trial centres to within one unit, as a coarse search would, misses circles
// whose centres move faster than that per step and lands up to a unit off the
// others; instead each step where the miss at C changes sign is narrowed down
// by bisection to the radius that touches all three. The last such step wins.
bool CircleTangent2CirclesSearch(TXorShape& S, Extended AX, Extended AY, Extended AR,
                                 Extended BX, Extended BY, Extended BR, Extended CX, Extended CY,
                                 Extended CR) {
  InitCircleShape(S);
  if ((AX == BX && AY == BY) || (AX == CX && AY == CY) || (BX == CX && BY == CY)) return false;
  const Circle Given[3] = {{AX, AY, AR}, {BX, BY, BR}, {CX, CY, CR}};
  bool Found = false;
  TrialCentre Prev = CentreAt(Given, 0);
  for (int T = 1; T <= 1000; ++T) {
    const TrialCentre Next = CentreAt(Given, T);
    if (Prev.Valid && Next.Valid && (Prev.Miss < 0) != (Next.Miss < 0)) {
      Extended Lo = T - 1, Hi = T;
      TrialCentre AtLo = Prev, Mid;
      for (int I = 0; I < 64; ++I) {
        const Extended Half = (Lo + Hi) / 2;
        Mid = CentreAt(Given, Half);
        if (!Mid.Valid) break;
        if ((Mid.Miss < 0) == (AtLo.Miss < 0)) {
          Lo = Half;
          AtLo = Mid;
        } else {
          Hi = Half;
        }
      }
      // A jump of the nearer centre from one crossing to the other changes the
      // sign too; only a real contact leaves no miss.
      const Extended Radius = (Lo + Hi) / 2;
      const TrialCentre M = CentreAt(Given, Radius);
      const Extended Gap = std::hypot(M.X - CX, M.Y - CY) - std::fabs(CR + Radius);
      if (M.Valid && std::fabs(Gap) < 1e-9L * (1 + std::fabs(Radius) + std::fabs(CR))) {
        SetCircleShape(S, M.X, M.Y, Radius);
        Found = true;
      }
    }
    Prev = Next;
  }
  return Found;
}

bool CirclesThroughPointTangent2Circles(TXorShapeArray& Res, Extended PX, Extended PY,
                                        Extended CX1, Extended CY1, Extended R1, Extended CX2,
                                        Extended CY2, Extended R2) {
  EnsureShapeRoom(Res, 4);
  const Extended A = std::fabs(R1), B = std::fabs(R2);
  const Extended Signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int K = 0; K < 4; ++K)
    CircleTangent2CirclesSearch(Res[K], PX, PY, 0, CX1, CY1, Signs[K][0] * A, CX2, CY2,
                                Signs[K][1] * B);
  return true;
}
