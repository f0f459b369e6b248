/*
 * Computes directions, distances, projections, rotations and polygon tests for plane geometry,
 * keeping intermediate results in 80 bits and holding no state between calls. Where a routine has
 * an Ext version, that version does the arithmetic; its double companion calls it with local
 * variables and narrows the result once, while the Int versions round through RoundToInt32. Angle
 * work builds on GetLineAngle: AngleBetween subtracts two such directions and wraps the
 * difference, and both polygon routines add up AngleBetween over the outline. Distance routines
 * find the nearest point, then hand over to DistPointToPoint.
 */
#include "foundation/geometry2d.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/tolerance.h"

namespace {

// The range is checked on the rounded 64-bit integer, not on V, so 2147483647.4 still fits while
// 2147483647.5 rounds up to 2147483648 and throws with What as its message.
std::int32_t RoundToInt32(Extended V, const char* What) {
  const std::int64_t r = RoundHalfUp(V);
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    throw std::range_error(What);
  return static_cast<std::int32_t>(r);
}

}  // namespace

// --- Record builders and 3-D vectors ---

TPoint2D MakePoint2D(double X, double Y) { return {X, Y}; }

TPoint3D MakePoint3D(double X, double Y, double Z) { return {X, Y, Z}; }

TLine2D MakeLine2D(const TPoint2D& A, const TPoint2D& B) { return {A, B}; }

// Widening one factor of each product is enough: the other is converted to match, so no product is
// rounded to double before the sum.
double DotProduct3D(const TPoint3D& A, const TPoint3D& B) {
  return static_cast<double>(static_cast<Extended>(A.X) * B.X + static_cast<Extended>(A.Y) * B.Y +
                             static_cast<Extended>(A.Z) * B.Z);
}

void CrossProduct3D(const TPoint3D& A, const TPoint3D& B, TPoint3D& R) {
  // The three components go to locals first. Writing R.X straight away would spoil the A.X or B.X
  // that y and z still need when R is the same object as A or B.
  const Extended x = static_cast<Extended>(A.Y) * B.Z - static_cast<Extended>(A.Z) * B.Y;
  const Extended y = static_cast<Extended>(A.Z) * B.X - static_cast<Extended>(A.X) * B.Z;
  const Extended z = static_cast<Extended>(A.X) * B.Y - static_cast<Extended>(A.Y) * B.X;
  R = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
}

Extended NormalizeVector3DExt(Extended VX, Extended VY, Extended VZ, Extended& X, Extended& Y, Extended& Z) {
  const Extended len = std::sqrt(VX * VX + VY * VY + VZ * VZ);
  // Tested before the divisions, so a vanishing vector cannot blow up into huge or NaN components.
  // A return of 0 tells the caller that there is no direction.
  if (IsNearZero(len)) {
    X = Y = Z = 0;
    return 0;
  }
  X = VX / len;
  Y = VY / len;
  Z = VZ / len;
  return len;
}

double NormalizeVector3D(Extended VX, Extended VY, Extended VZ, double& X, double& Y, double& Z) {
  Extended x, y, z;
  const Extended len = NormalizeVector3DExt(VX, VY, VZ, x, y, z);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
  Z = static_cast<double>(z);
  return static_cast<double>(len);
}

void DirectionVector3D(const TPoint3D& A, const TPoint3D& B, TPoint3D& R) {
  double x, y, z;
  NormalizeVector3D(static_cast<Extended>(B.X) - A.X, static_cast<Extended>(B.Y) - A.Y,
                    static_cast<Extended>(B.Z) - A.Z, x, y, z);
  R = {x, y, z};
}

// --- Angles and sides ---

Extended GetLineAngle(Extended X1, Extended Y1, Extended X2, Extended Y2) {
  const Extended a = std::atan2(Y2 - Y1, X2 - X1);
  // Equal points need no branch, since atan2(0, 0) is 0. The NaN test catches NaN coordinates and
  // differences such as infinity minus infinity.
  return std::isnan(a) ? 0 : a;
}

Extended AngleBetween(Extended CX, Extended CY, Extended X1, Extended Y1, Extended X2, Extended Y2) {
  // Two directions can differ by up to a full turn either way, so the difference must be wrapped:
  // from 170 to -170 degrees it is -340, which becomes 20.
  return NormalizeAngle(GetLineAngle(CX, CY, X2, Y2) - GetLineAngle(CX, CY, X1, Y1));
}

std::int8_t SideOfLine(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY) {
  // The cross product equals the line's length times P's distance from it, so the zero band is a
  // tolerance on that product and not on the distance.
  return SignTol((X2 - X1) * (PY - Y1) - (Y2 - Y1) * (PX - X1));
}

bool IsAngleInArc(Extended A, Extended StartA, Extended EndA) {
  A = NormalizeAngle(A);
  StartA = NormalizeAngle(StartA);
  EndA = NormalizeAngle(EndA);
  // Both move into (StartA, StartA + 2 pi]: a direction equal to StartA becomes a full
  // turn ahead, and EndA = StartA becomes the full circle.
  if (A <= StartA) A += TwoPiExt;
  // In degrees, an arc from 170 to -170 gets its end moved to 190. Direction 180 then lies before
  // the end, while direction 0, moved to 360, lies past it.
  if (EndA <= StartA) EndA += TwoPiExt;
  return IsAngleLessEqualTol(A, EndA, AngleTolerance);
}

// --- Distances ---

Extended DistPointToPoint(Extended X1, Extended Y1, Extended X2, Extended Y2) { return std::hypot(X1 - X2, Y1 - Y2); }

Extended DistPointToPoint3D(Extended X1, Extended Y1, Extended Z1, Extended X2, Extended Y2, Extended Z2) {
  const Extended dx = X1 - X2, dy = Y1 - Y2, dz = Z1 - Z2;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Extended DistPointToSegment(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY) {
  const Extended dx = X2 - X1, dy = Y2 - Y1;
  const Extended len2 = dx * dx + dy * dy;
  // t is the foot's position along the segment, 0 at P1 and 1 at P2. From (0, 0) to (10, 0), P =
  // (4, 3) gives t = 40 / 100 = 0.4 and distance 3; P = (13, 4) gives t = 1.3, so the distance is
  // taken to P2 and is 5. A segment of no length takes t = 1, which avoids dividing by zero.
  const Extended t = len2 == 0 ? 1 : (dx * (PX - X1) + dy * (PY - Y1)) / len2;
  if (t <= 0) return DistPointToPoint(PX, PY, X1, Y1);
  if (t >= 1) return DistPointToPoint(PX, PY, X2, Y2);
  return DistPointToPoint(PX, PY, X1 * (1 - t) + X2 * t, Y1 * (1 - t) + Y2 * t);
}

Extended SignedDistPointToLine(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended PX, Extended PY) {
  const Extended len = std::hypot(X2 - X1, Y2 - Y1);
  if (len == 0) return DistPointToPoint(X1, Y1, PX, PY);
  // The cross product carries the sign and the division by the length turns it into a distance:
  // for (0, 0) to (10, 0), P = (4, -3) gives -30 / 10 = -3.
  return ((X2 - X1) * (PY - Y1) - (Y2 - Y1) * (PX - X1)) / len;
}

Extended DistPointToCircle(Extended CX, Extended CY, Extended R, Extended PX, Extended PY) {
  return std::fabs(DistPointToPoint(CX, CY, PX, PY) - R);
}

Extended DistPointToArc(Extended CX, Extended CY, Extended R, Extended StartA, Extended EndA, Extended PX,
                        Extended PY) {
  // An end at or before the start is moved one turn ahead, so StartA = EndA spans the full circle
  // and leaves no gap.
  const Extended end = EndA <= StartA ? EndA + TwoPiExt : EndA;
  Extended a = GetLineAngle(CX, CY, PX, PY);
  // With StartA in [-pi, pi], this single added turn puts a into [StartA, StartA + 2 pi), the same
  // run of angles that end is measured on.
  if (a < StartA) a += TwoPiExt;
  if (a <= end) return DistPointToCircle(CX, CY, R, PX, PY);
  // P's direction lies in the arc's gap: measure to the nearer end point; the exact
  // middle of the gap goes to the end point.
  const Extended halfGap = (TwoPiExt - (end - StartA)) / 2;
  Extended ex, ey;
  // For an arc from 0 to 90 degrees half the gap is 135: direction 225 is exactly 135 past the end
  // and takes the end point, direction 300 is 210 past it and takes the start point. EndA serves
  // as well as end here, as they differ by a whole turn at most.
  PolarPointExt(CX, CY, a - end <= halfGap ? EndA : StartA, R, ex, ey);
  return DistPointToPoint(ex, ey, PX, PY);
}

// --- Polar form, projection, offset and rotation ---

void PolarVectorExt(Extended Angle, Extended Len, Extended& X, Extended& Y) {
  X = Len * std::cos(Angle);
  Y = Len * std::sin(Angle);
}

void PolarVector(Extended Angle, Extended Len, double& X, double& Y) {
  Extended x, y;
  PolarVectorExt(Angle, Len, x, y);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

void PolarPointExt(Extended CX, Extended CY, Extended Angle, Extended Len, Extended& X, Extended& Y) {
  X = CX + Len * std::cos(Angle);
  Y = CY + Len * std::sin(Angle);
}

void PolarPoint(Extended CX, Extended CY, Extended Angle, Extended Len, double& X, double& Y) {
  Extended x, y;
  PolarPointExt(CX, CY, Angle, Len, x, y);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

void PolarPointInt(std::int32_t CX, std::int32_t CY, Extended Angle, Extended Len, std::int32_t& X,
                   std::int32_t& Y) {
  Extended x, y;
  PolarPointExt(CX, CY, Angle, Len, x, y);
  // Both coordinates are rounded before either output is written, so a throw for X or Y leaves the
  // caller's values as they were.
  const std::int32_t ix = RoundToInt32(x, "PolarPointInt: X out of range");
  const std::int32_t iy = RoundToInt32(y, "PolarPointInt: Y out of range");
  X = ix;
  Y = iy;
}

void ProjectPointOnLineExt(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2,
                           Extended& X, Extended& Y) {
  const Extended dx = X2 - X1, dy = Y2 - Y1;
  const Extended len2 = dx * dx + dy * dy;
  if (len2 == 0) {
    X = X1;
    Y = Y1;
    return;
  }
  // Unlike in DistPointToSegment, t is not clamped, so the foot may lie beyond either end: for (0,
  // 0) to (10, 0), P = (13, 4) gives t = 1.3 and the foot (13, 0). The weighted form below returns
  // P2 exactly at t = 1, with no rounding from X2 - X1.
  const Extended t = (dx * (PX - X1) + dy * (PY - Y1)) / len2;
  X = X1 * (1 - t) + X2 * t;
  Y = Y1 * (1 - t) + Y2 * t;
}

void ProjectPointOnLine(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2, double& X,
                        double& Y) {
  Extended x, y;
  ProjectPointOnLineExt(PX, PY, X1, Y1, X2, Y2, x, y);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

void OffsetSegmentExt(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Dist, Extended& OX1,
                      Extended& OY1, Extended& OX2, Extended& OY2) {
  if (Dist == 0) {
    OX1 = X1;
    OY1 = Y1;
    OX2 = X2;
    OY2 = Y2;
    return;
  }
  const Extended a = std::atan2(Y2 - Y1, X2 - X1);
  // (-sin a, cos a) is the unit normal to the left: for (0, 0) to (10, 0) and Dist 2 the shift is
  // (0, 2). When both ends coincide a is 0, so the point moves along +Y.
  const Extended mx = -Dist * std::sin(a), my = Dist * std::cos(a);
  OX1 = X1 + mx;
  OY1 = Y1 + my;
  OX2 = X2 + mx;
  OY2 = Y2 + my;
}

void OffsetSegment(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended Dist, double& OX1, double& OY1,
                   double& OX2, double& OY2) {
  Extended x1, y1, x2, y2;
  OffsetSegmentExt(X1, Y1, X2, Y2, Dist, x1, y1, x2, y2);
  OX1 = static_cast<double>(x1);
  OY1 = static_cast<double>(y1);
  OX2 = static_cast<double>(x2);
  OY2 = static_cast<double>(y2);
}

void RotateVecExt(Extended VX, Extended VY, Extended Angle, Extended& X, Extended& Y) {
  if (Angle == 0) {
    X = VX;
    Y = VY;
    return;
  }
  const Extended c = std::cos(Angle), s = std::sin(Angle);
  X = VX * c - VY * s;
  Y = VX * s + VY * c;
}

void RotateVec(Extended VX, Extended VY, Extended Angle, double& X, double& Y) {
  Extended x, y;
  RotateVecExt(VX, VY, Angle, x, y);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

void RotatePointExt(Extended PX, Extended PY, Extended CX, Extended CY, Extended Angle, Extended& X, Extended& Y) {
  // The copy keeps the point bit for bit, whereas CX + (PX - CX) can round. Only an exact 0 takes
  // this path; an angle of 2 pi goes through cos and sin.
  if (Angle == 0) {
    X = PX;
    Y = PY;
    return;
  }
  const Extended c = std::cos(Angle), s = std::sin(Angle);
  const Extended dx = PX - CX, dy = PY - CY;
  X = CX + dx * c - dy * s;
  Y = CY + dx * s + dy * c;
}

void RotatePoint(Extended PX, Extended PY, Extended CX, Extended CY, Extended Angle, double& X, double& Y) {
  Extended x, y;
  RotatePointExt(PX, PY, CX, CY, Angle, x, y);
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

void RotatePointInt(std::int32_t PX, std::int32_t PY, std::int32_t CX, std::int32_t CY, Extended Angle,
                    std::int32_t& X, std::int32_t& Y) {
  Extended x, y;
  RotatePointExt(PX, PY, CX, CY, Angle, x, y);
  // Rounded in full before the outputs are written, as in PolarPointInt.
  const std::int32_t ix = RoundToInt32(x, "RotatePointInt: X out of range");
  const std::int32_t iy = RoundToInt32(y, "RotatePointInt: Y out of range");
  X = ix;
  Y = iy;
}

// --- Interpolation, polygons and angle text ---

Extended LineYAtX(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended X) {
  return Y1 + (Y2 - Y1) / (X2 - X1) * (X - X1);
}

Extended InterpolateZ(Extended X1, Extended Y1, Extended Z1, Extended X2, Extended Y2, Extended Z2, Extended X,
                      Extended Y) {
  // Z is interpolated over X whenever the ends differ in X, and Y is then ignored. Only when the X
  // values coincide does Y take over, which keeps LineYAtX from dividing by a vanishing
  // difference: from (5, 0) with Z 0 to (5, 10) with Z 20, Y = 4 gives 20 / 10 * 4 = 8.
  const bool sameX = std::fabs(X1 - X2) <= LibEpsilon;
  if (sameX && std::fabs(Y1 - Y2) <= LibEpsilon) return Z1;
  if (sameX) return LineYAtX(Y1, Z1, Y2, Z2, Y);
  return LineYAtX(X1, Z1, X2, Z2, X);
}

std::uint8_t PointInPolygonAngle(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X, double Y) {
  if (N <= 0) return 0;
  // N is positive here, so the cast is exact, and adding 1 in size_t cannot overflow as it would
  // in 32 bits for the largest N.
  if (Count < static_cast<std::size_t>(N) + 1) throw std::range_error("PointInPolygonAngle: fewer than N + 1 points");
  double sum = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    // Narrowing to double before the test below lets an angle that misses 180 only in its last
    // 80-bit digits become exactly 180.
    const double a = static_cast<double>(AngleBetween(X, Y, Pts[i].X, Pts[i].Y, Pts[i + 1].X, Pts[i + 1].Y) * 180 / PiExt);
    // An edge seen at 180 degrees has the point between its ends: it adds nothing.
    if (std::fabs(a) < 180) sum += a;
  }
  // |sum| compared in its low 32 bits; negating through unsigned keeps INT64_MIN defined.
  const std::int64_t r = RoundHalfUp(sum);
  const std::uint64_t magnitude = r < 0 ? 0 - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r);
  // The sign is gone, so the outline may run either way. For the square (0, 0), (10, 0), (10, 10),
  // (0, 10), the point (5, 5) sees four angles of 90, which make 360. The point (5, 0) loses the
  // edge it lies on and keeps 63.43 + 53.13 + 63.43, which rounds to 180. An outline running twice
  // round the point gives 720 and so 1.
  switch (static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))) {
    case 0: return 0;
    case 180: return 2;
    case 360: return 3;
    default: return 1;
  }
}

std::uint8_t PointInPolygonAngle(const std::vector<TPoint2D>& Pts, std::int32_t N, double X, double Y) {
  return PointInPolygonAngle(Pts.data(), Pts.size(), N, X, Y);
}

void OrientPolygonCCW(TPoint2D* Pts, std::size_t Count, std::int32_t N) {
  if (N <= 0) return;
  if (Count < static_cast<std::size_t>(N)) throw std::range_error("OrientPolygonCCW: fewer than N points");
  // Sum of the signed turns at the vertices: a simple counter-clockwise outline totals 2 pi, a
  // clockwise one -2 pi. At corner (10, 0) of a counter-clockwise square r is pi / 2, which adds a
  // left turn of pi / 2.
  double turning = 0;
  for (std::int32_t b = 0; b < N; ++b) {
    const std::int32_t next = b == N - 1 ? 0 : b + 1;
    const std::int32_t prev = b == 0 ? N - 1 : b - 1;
    const double r = static_cast<double>(
        AngleBetween(Pts[b].X, Pts[b].Y, Pts[next].X, Pts[next].Y, Pts[prev].X, Pts[prev].Y));
    // The turning angle at the vertex: pi - r, -pi - r, or -r for a straight vertex.
    turning = static_cast<double>(turning + SignTol(r) * PiExt - r);
  }
  // A total within tolerance of zero, as for a figure of eight, has no orientation and is left
  // alone, and so is a counter-clockwise outline, whose Pts[N] is neither needed nor touched.
  if (SignTol(turning) != -1) return;
  // Checked before the reversal, so a too short array is left as it was.
  if (Count < static_cast<std::size_t>(N) + 1) throw std::range_error("OrientPolygonCCW: no room for the closing point");
  // For N = 4 this swaps 0 with 3 and 1 with 2; for odd N the middle point is swapped with itself.
  // The former last point now comes first, so the closing point must be renewed afterwards.
  for (std::int32_t j = 0; j <= (N - 1) / 2; ++j) std::swap(Pts[j], Pts[N - 1 - j]);
  Pts[N] = Pts[0];
}

void OrientPolygonCCW(std::vector<TPoint2D>& Pts, std::int32_t N) { OrientPolygonCCW(Pts.data(), Pts.size(), N); }

void RadToDMS(Extended Rad, std::int32_t& Deg, std::int32_t& Min, std::int32_t& Sec) {
  const double d = static_cast<double>(Rad * 180 / PiExt);
  // Written as a negated "less than" so that NaN, for which the comparison is false, is rejected
  // too.
  if (!(std::fabs(d) < 2147483648.0)) throw std::range_error("RadToDMS: degrees out of range");
  // A degree value such as 1.2 is held as 1.19999999999999996, and truncating that
  // would show 1 deg 11' 59". Whole seconds are therefore truncated only after the
  // representation error is allowed for: a slack of 1e-12 of the value covers the
  // binary error of the double and of the radian conversion many times over, yet
  // stays below a microsecond of arc for any angle up to a full turn.
  const Extended seconds = static_cast<Extended>(std::fabs(d)) * 3600;
  // The bound on d keeps the total below about 7.8e12 seconds, well within 64 bits. For 1.2
  // degrees it is 4320, which splits into 1 degree, 720 / 60 = 12 minutes and 0 seconds.
  const std::int64_t total = TruncToInt64(seconds + seconds * 1e-12L);
  const std::int64_t degrees = total / 3600;
  // Needed despite the first check: just below 2147483648 degrees the slack can carry the total up
  // to that value, which no longer fits.
  if (degrees > std::numeric_limits<std::int32_t>::max()) throw std::range_error("RadToDMS: degrees out of range");
  Deg = static_cast<std::int32_t>(d < 0 ? -degrees : degrees);
  Min = static_cast<std::int32_t>(total % 3600 / 60);
  Sec = static_cast<std::int32_t>(total % 60);
}
