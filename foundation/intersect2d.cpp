#include "foundation/intersect2d.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"

namespace {

// A line as B y = A x + C: B = 0 for a vertical line (x = -C), else B = 1 and A the slope.
struct SlopeForm {
  Extended A, B, C;
};

SlopeForm ToSlopeForm(Extended X1, Extended Y1, Extended X2, Extended Y2) {
  if (IsEqualTol(X1, X2, LibEpsilon)) return {1, 0, -X1};
  const Extended Slope = (Y2 - Y1) / (X2 - X1);
  return {Slope, 1, Y1 - Slope * X1};
}

// The tolerance applies to a product of two coordinate differences, not to a
// distance: callers rely on exactly this on-segment rule.
bool OffSegment(Extended X, Extended Y, Extended X1, Extended Y1, Extended X2, Extended Y2) {
  return IsLessTol(0, (X1 - X) * (X2 - X), LibEpsilon) ||
         IsLessTol(0, (Y1 - Y) * (Y2 - Y), LibEpsilon);
}

// One coordinate plane of the 3-D search: (u, v) the plane, w the third coordinate.
struct PlanePoint {
  Extended U, V, W;
};

// Tries the crossing of two 3-D segments projected to one plane; true with the
// crossing in (U, V, W) and its IntersectLinesExt code when the lines meet there.
bool CrossInPlane(const PlanePoint& A1, const PlanePoint& A2, const PlanePoint& B1,
                  const PlanePoint& B2, Extended Tol, Extended AngleTol, PlanePoint& Out,
                  int8_t& Code) {
  if (IsEqualTol(DistPointToPoint(A1.U, A1.V, A2.U, A2.V), 0, Tol)) return false;
  if (IsEqualTol(DistPointToPoint(B1.U, B1.V, B2.U, B2.V), 0, Tol)) return false;
  // Opposite directions are not caught here but by the parallel test below.
  if (IsEqualAngleTol(GetLineAngle(A1.U, A1.V, A2.U, A2.V), GetLineAngle(B1.U, B1.V, B2.U, B2.V),
                      AngleTol))
    return false;
  Extended U = 0, V = 0;
  const int8_t R = IntersectLinesExt(U, V, A1.U, A1.V, A2.U, A2.V, B1.U, B1.V, B2.U, B2.V);
  if (R == -1) return false;
  const Extended W1 = InterpolateZ(A1.U, A1.V, A1.W, A2.U, A2.V, A2.W, U, V);
  const Extended W2 = InterpolateZ(B1.U, B1.V, B1.W, B2.U, B2.V, B2.W, U, V);
  if (!IsEqualTol(W1, W2, Tol)) return false;
  Out = {U, V, (W1 + W2) / 2};
  Code = R;
  return true;
}

}  // namespace

int8_t IntersectLinesExt(Extended& X, Extended& Y, Extended X1, Extended Y1, Extended X2,
                         Extended Y2, Extended X3, Extended Y3, Extended X4, Extended Y4) {
  const SlopeForm L1 = ToSlopeForm(X1, Y1, X2, Y2);
  const SlopeForm L2 = ToSlopeForm(X3, Y3, X4, Y4);
  // Compares slopes, so nearly parallel steep lines count as parallel too.
  if (IsEqualTol(L1.A * L2.B, L2.A * L1.B, LibEpsilon)) {
    X = 0;
    Y = 0;
    return -1;
  }
  X = (L2.C * L1.B - L1.C * L2.B) / (L1.A * L2.B - L2.A * L1.B);
  Y = (L1.C * L2.A - L1.A * L2.C) / (L2.A * L1.B - L1.A * L2.B);
  int8_t Code = 3;
  if (OffSegment(X, Y, X1, Y1, X2, Y2)) Code &= ~1;
  if (OffSegment(X, Y, X3, Y3, X4, Y4)) Code &= ~2;
  return Code;
}

int8_t IntersectLines(double& X, double& Y, Extended X1, Extended Y1, Extended X2, Extended Y2,
                      Extended X3, Extended Y3, Extended X4, Extended Y4) {
  Extended EX = 0, EY = 0;
  const int8_t Code = IntersectLinesExt(EX, EY, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  if (Code != -1) {
    X = static_cast<double>(EX);
    Y = static_cast<double>(EY);
  }
  return Code;
}

int8_t IntersectSegments3DExt(Extended& X, Extended& Y, Extended& Z, Extended X1, Extended Y1,
                              Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X3,
                              Extended Y3, Extended Z3, Extended X4, Extended Y4, Extended Z4,
                              Extended Tol, Extended AngleTol) {
  PlanePoint Found{};
  int8_t Code = -1;
  // (X, Y) with Z third, then (Y, Z) with X third, then (Z, X) with Y third.
  if (CrossInPlane({X1, Y1, Z1}, {X2, Y2, Z2}, {X3, Y3, Z3}, {X4, Y4, Z4}, Tol, AngleTol, Found,
                   Code)) {
    X = Found.U;
    Y = Found.V;
    Z = Found.W;
  } else if (CrossInPlane({Y1, Z1, X1}, {Y2, Z2, X2}, {Y3, Z3, X3}, {Y4, Z4, X4}, Tol, AngleTol,
                          Found, Code)) {
    Y = Found.U;
    Z = Found.V;
    X = Found.W;
  } else if (CrossInPlane({Z1, X1, Y1}, {Z2, X2, Y2}, {Z3, X3, Y3}, {Z4, X4, Y4}, Tol, AngleTol,
                          Found, Code)) {
    Z = Found.U;
    X = Found.V;
    Y = Found.W;
  }
  return Code;
}

TPlanSegmentParts PlanSegmentParts(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Tol) {
  return {GetLineAngle(X1, Y1, X2, Y2), IsEqualTol(DistPointToPoint(X1, Y1, X2, Y2), 0, Tol)};
}

// The XY plane's step of IntersectSegments3DExt with the parts of each segment alone
// given; for segments of constant Z the other planes find nothing (their projections
// are level lines, parallel or too short).
int8_t IntersectLevelSegments3D(double& X, double& Y, double& Z, const TPoint3D& P1, const TPoint3D& P2,
                                const TPlanSegmentParts& S, const TPoint3D& P3, const TPoint3D& P4,
                                const TPlanSegmentParts& T, Extended Tol, Extended AngleTol) {
  if (S.Short || T.Short || IsEqualAngleTol(S.Angle, T.Angle, AngleTol)) return -1;
  Extended U = 0, V = 0;
  const int8_t R = IntersectLinesExt(U, V, P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y);
  if (R == -1) return -1;
  const Extended W1 = InterpolateZ(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z, U, V);
  const Extended W2 = InterpolateZ(P3.X, P3.Y, P3.Z, P4.X, P4.Y, P4.Z, U, V);
  if (!IsEqualTol(W1, W2, Tol)) return -1;
  X = static_cast<double>(U);
  Y = static_cast<double>(V);
  Z = static_cast<double>((W1 + W2) / 2);
  return R;
}

int8_t IntersectSegments3D(double& X, double& Y, double& Z, Extended X1, Extended Y1,
                           Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X3,
                           Extended Y3, Extended Z3, Extended X4, Extended Y4, Extended Z4,
                           Extended Tol, Extended AngleTol) {
  Extended EX = X, EY = Y, EZ = Z;
  const int8_t Code = IntersectSegments3DExt(EX, EY, EZ, X1, Y1, Z1, X2, Y2, Z2, X3, Y3, Z3, X4,
                                             Y4, Z4, Tol, AngleTol);
  if (Code != -1) {
    X = static_cast<double>(EX);
    Y = static_cast<double>(EY);
    Z = static_cast<double>(EZ);
  }
  return Code;
}

bool IntersectCirclesExt(Extended& X, Extended& Y, int8_t Side, Extended CX1, Extended CY1,
                         Extended R1, Extended CX2, Extended CY2, Extended R2) {
  const Extended DX = CX2 - CX1;
  const Extended DY = CY2 - CY1;
  const Extended D = std::sqrt(DX * DX + DY * DY);
  if (IsLessTol(R1 + R2, D, LibEpsilon)) return false;  // apart
  if (IsLessTol(R2, R1, LibEpsilon)) {
    if (IsLessTol(D + R2, R1, LibEpsilon)) return false;  // circle 2 inside circle 1
  } else if (IsLessTol(D + R1, R2, LibEpsilon)) {
    return false;  // circle 1 inside circle 2
  }
  if (IsNearZero(DY) && IsNearZero(DX)) return false;  // concentric
  // A: distance from C1 to the middle of the common chord along C1 -> C2;
  // H: half the chord. Touching circles round H to 0 and give one point.
  const Extended A = (R1 * R1 - R2 * R2 + D * D) / 2 / D;
  const Extended H2 = R1 * R1 - A * A;
  const Extended H = H2 < 0 ? 0 : std::sqrt(H2);
  const Extended S = Side > 0 ? 1 : -1;
  X = CX1 + A * DX / D + S * H * (-DY / D);
  Y = CY1 + A * DY / D + S * H * DX / D;
  return true;
}

bool IntersectCircles(double& X, double& Y, int8_t Side, Extended CX1, Extended CY1, Extended R1,
                      Extended CX2, Extended CY2, Extended R2) {
  Extended EX = 0, EY = 0;
  if (!IntersectCirclesExt(EX, EY, Side, CX1, CY1, R1, CX2, CY2, R2)) return false;
  X = static_cast<double>(EX);
  Y = static_cast<double>(EY);
  return true;
}

int8_t IntersectArcsExt(Extended& X, Extended& Y, int8_t Side, Extended CX1, Extended CY1,
                        Extended R1, Extended S1, Extended E1, Extended CX2, Extended CY2,
                        Extended R2, Extended S2, Extended E2) {
  if (!IntersectCirclesExt(X, Y, Side, CX1, CY1, R1, CX2, CY2, R2)) return -1;
  int8_t Code = 0;
  if (IsAngleInArc(GetLineAngle(CX1, CY1, X, Y), S1, E1)) Code |= 1;
  if (IsAngleInArc(GetLineAngle(CX2, CY2, X, Y), S2, E2)) Code |= 2;
  return Code;
}

int8_t IntersectArcs(double& X, double& Y, int8_t Side, Extended CX1, Extended CY1, Extended R1,
                     Extended S1, Extended E1, Extended CX2, Extended CY2, Extended R2,
                     Extended S2, Extended E2) {
  Extended EX = 0, EY = 0;
  const int8_t Code = IntersectArcsExt(EX, EY, Side, CX1, CY1, R1, S1, E1, CX2, CY2, R2, S2, E2);
  if (Code >= 0) {
    X = static_cast<double>(EX);
    Y = static_cast<double>(EY);
  }
  return Code;
}

int8_t IntersectLineCircleExt(Extended& X, Extended& Y, int8_t Side, Extended X1, Extended Y1,
                              Extended X2, Extended Y2, Extended CX, Extended CY, Extended R) {
  // Work in the frame where the line is horizontal through P1: there the points
  // are ordered along P1 -> P2 by their X alone.
  const Extended Theta = GetLineAngle(X1, Y1, X2, Y2);
  Extended RX = 0, RY = 0;
  RotatePointExt(CX, CY, X1, Y1, -Theta, RX, RY);
  const Extended H = std::fabs(RY - Y1);
  if (R < H && !IsEqualTol(H, R, LibEpsilon)) return 0;
  Extended D = std::fabs(R * R - H * H);
  if (IsEqualTol(D, 0, LibEpsilon)) D = 0;
  const Extended Root = std::sqrt(D);
  // Side >= 0 takes the point farther along the line, Side < 0 the nearer one.
  const Extended Along = Side >= 0 ? RX + Root : RX - Root;
  RotatePointExt(Along, Y1, X1, Y1, Theta, X, Y);
  const Extended T = Along - X1;
  const Extended Length = DistPointToPoint(X1, Y1, X2, Y2);
  return (T >= 0 && T <= Length) ? 2 : 1;
}

int8_t IntersectLineArcExt(Extended& X, Extended& Y, int8_t Side, Extended X1, Extended Y1,
                           Extended X2, Extended Y2, Extended CX, Extended CY, Extended R,
                           Extended StartA, Extended EndA) {
  const int8_t Code = IntersectLineCircleExt(X, Y, Side, X1, Y1, X2, Y2, CX, CY, R);
  if (Code == 0) return 0;
  // The circle's other point is not tried: callers ask again with the other Side.
  return IsAngleInArc(GetLineAngle(CX, CY, X, Y), StartA, EndA) ? Code : 3;
}

int8_t IntersectLineArc(double& X, double& Y, int8_t Side, Extended X1, Extended Y1, Extended X2,
                        Extended Y2, Extended CX, Extended CY, Extended R, Extended StartA,
                        Extended EndA) {
  Extended EX = 0, EY = 0;
  const int8_t Code =
      IntersectLineArcExt(EX, EY, Side, X1, Y1, X2, Y2, CX, CY, R, StartA, EndA);
  if (Code != 0) {
    X = static_cast<double>(EX);
    Y = static_cast<double>(EY);
  }
  return Code;
}
