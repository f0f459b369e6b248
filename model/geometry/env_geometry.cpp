/*
 * Plane geometry helpers for arcs, corners, snapping, rectangles, polygons and hatch tracing, plus
 * an index sort. Most are stateless calculations that hand results back through reference
 * parameters; TPolygonMoments instead accumulates sums, so its edges must all be added before
 * Result is read. Arc angles come in as radians and several routines switch to degrees inside,
 * where wrapping at 360 is done. The three-point circle variants all end in ArcThrough3Points, and
 * the hatch tracer builds on AreaOffset and CornerAngleDeg.
 */
#include "model/geometry/env_geometry.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/segment_clip.h"

namespace {

constexpr Extended RadToDeg = 180 / PiExt;
constexpr Extended DegToRad = PiExt / 180;
// The far point that turns a direction into a line for the line intersection.
constexpr Extended FarDistance = 10000000;

// The offset that turns coordinates of area AreaNo into sheet coordinates; the base
// sheet, a negative number and an area the table does not hold have none.
void AreaOffset(int AreaNo, const TAry_CadCutArea& Areas, double& DX, double& DY) {
  DX = 0;
  DY = 0;
  if (AreaNo <= 0 || static_cast<std::size_t>(AreaNo) >= Areas.size()) return;
  const TCadCutArea& a = Areas[static_cast<std::size_t>(AreaNo)];
  // The area's lower left corner lands on its origin on the sheet: with Left 100 and OrgX 20, DX
  // is -80 and x = 130 becomes 50.
  DX = a.OrgX - a.Left;
  DY = a.OrgY - a.Bottom;
}

void RequireSize(std::size_t Have, std::size_t Need, const char* What) {
  if (Have < Need)
    throw std::range_error(std::string(What) + ": " + std::to_string(Have) + " elements, " +
                           std::to_string(Need) + " needed");
}

}  // namespace

// NaN fails both comparisons and gives 0.
int SignValue(double V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

// --- Arc and corner angles ---

void NormalizeArcAngles(double& StartAngle, double& EndAngle) {
  Extended s = StartAngle * RadToDeg;
  Extended e = EndAngle * RadToDeg;
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  // Lifting the end above the start makes a plain difference give the sweep: -10 and 10 degrees
  // become 350 and 370. Each test adds at most one turn, so angles several turns away are not
  // brought into range.
  if (e < s) e += 360;
  StartAngle = static_cast<double>(s * DegToRad);
  EndAngle = static_cast<double>(e * DegToRad);
}

double ArcSweepAngle(double StartDeg, double EndDeg, double Direction) {
  // A counter-clockwise arc through angle 0 has its end lifted by a turn: 350 to 10 becomes 350 to
  // 370, a sweep of 20.
  if (Direction > 0 && StartDeg > EndDeg) EndDeg += 360;
  if (Direction < 0) std::swap(StartDeg, EndDeg);
  return std::fabs(EndDeg - StartDeg);
}

double AbsAngleDiff(double A, double B) { return std::fabs(B - A); }

// The signed turn from A to B by the shorter way: 350 to 10 gives -340, corrected to 20. One
// correction is enough while the angles lie within 0..360.
double AngleDiffDeg(double A, double B) {
  double d = B - A;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

double CornerAngleDeg(double First, double Second) {
  double d = First - 180 - Second;
  // With both angles in 0..360 the difference runs from -540 to 180, so up to two turns must be
  // added: First 0 and Second 270 give -450, then -90, then 270.
  if (d < 0) d += 360;
  if (d < 0) d += 360;
  return d;
}

double CornerAngle(double First, double Second) {
  const double d = CornerAngleDeg(static_cast<double>(First * RadToDeg), static_cast<double>(Second * RadToDeg));
  return static_cast<double>(d * DegToRad);
}

bool IsTurnWithin180(double X1, double Y1, double CX, double CY, double X2, double Y2) {
  const double a1 = static_cast<double>(GetLineAngle(CX, CY, X1, Y1) * RadToDeg);
  const double a2 = static_cast<double>(GetLineAngle(CX, CY, X2, Y2) * RadToDeg);
  // The corner is 0..180 when P2 is reached from P1 by turning clockwise about C by at most half a
  // turn. Directions 0 and 270 give 90 and pass; 0 and 90 give 270 and fail.
  const double corner = CornerAngleDeg(a2, a1);
  return corner >= 0 && corner <= 180;
}

Extended SignedAngleBetween(Extended X0, Extended Y0, Extended XA, Extended YA, Extended XB, Extended YB) {
  return AngleBetween(X0, Y0, XA, YA, XB, YB);
}

void RotateVector(double& X, double& Y, double AngleDeg) {
  // Leaving early keeps the coordinates exact, with no rounding from a rotation.
  if (AngleDeg == 0) return;
  RotateVec(X, Y, AngleDeg * DegToRad, X, Y);
}

// --- Midpoints ---

TPoint2D MidPoint(double X1, double Y1, double X2, double Y2) {
  return MakePoint2D(X1 + (X2 - X1) / 2, Y1 + (Y2 - Y1) / 2);
}

void ArcMidPoint(double& X, double& Y, double CX, double CY, double R, double Tilt, double Ratio,
                 double StartAngle, double EndAngle) {
  Extended s = StartAngle * RadToDeg;
  Extended e = EndAngle * RadToDeg;
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  Extended a = R;
  if (s > e) {
    // The arc runs through angle 0: the mean of its angles lies opposite its middle.
    std::swap(s, e);
    a = -a;
  }
  const Extended m = (s + e) / 2 * DegToRad;
  // The minor axis takes its sign from a, so a negative a mirrors the point through the centre.
  // For 350 to 10 degrees the swapped mean is 180, and the mirrored point lies at 0, in the middle
  // of the arc.
  const Extended b = a * Ratio;
  X = static_cast<double>(CX + a * std::cos(Extended(Tilt)) * std::cos(m) - b * std::sin(Extended(Tilt)) * std::sin(m));
  Y = static_cast<double>(CY + a * std::sin(Extended(Tilt)) * std::cos(m) + b * std::cos(Extended(Tilt)) * std::sin(m));
}

void GetRecMidPoint(const TCadPrim& Prim, double& X, double& Y, double& Z) {
  switch (Prim.PrimKind) {
    case PrimKindSegment: {
      const TPoint2D m = MidPoint(Prim.X1, Prim.Y1, Prim.X2, Prim.Y2);
      X = m.X;
      Y = m.Y;
      Z = Prim.Z1 + (Prim.Z2 - Prim.Z1) / 2;
      break;
    }
    case PrimKindArc:
      ArcMidPoint(X, Y, Prim.CX, Prim.CY, Prim.R, Prim.Slant, Prim.FlatRatio, Prim.SA, Prim.EA);
      // An arc lies in the plane of its centre.
      Z = Prim.CZ;
      break;
    case PrimKindBezier: {
      const double* v = Prim.V;
      // The curve counts as straight when each inner control point sits on the end next to it; its
      // middle is then the middle of the chord.
      const bool straight = IsEqualTol(v[2], v[0], LibEpsilon) && IsEqualTol(v[3], v[1], LibEpsilon) &&
                            IsEqualTol(v[4], v[6], LibEpsilon) && IsEqualTol(v[5], v[7], LibEpsilon);
      // A curved Bezier leaves X, Y and Z as they were, and the caller gets no signal, so it
      // should set them beforehand.
      if (!straight) return;
      const TPoint2D m = MidPoint(v[0], v[1], v[6], v[7]);
      X = m.X;
      Y = m.Y;
      Z = 0;
      break;
    }
    default:
      break;
  }
}

// --- Distances and snap points ---

double DistPointToLine(double PX, double PY, double X1, double Y1, double X2, double Y2) {
  const double len = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  // The cross product is twice the area of the triangle P, P1, P2, and dividing by the base gives
  // the height: (3,4) against (0,0)-(10,0) gives 40 / 10 = 4. The line counts as infinite, and its
  // two points must differ because len is the divisor.
  return std::fabs((Y2 - Y1) * PX - (X2 - X1) * PY + X2 * Y1 - Y2 * X1) / len;
}

Extended DistPointToLineExt(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2) {
  const Extended len = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  return std::fabs((Y2 - Y1) * PX - (X2 - X1) * PY + X2 * Y1 - Y2 * X1) / len;
}

// Gives the point of the segment nearest to P: the foot of the perpendicular where it falls within
// the segment, otherwise the nearer end, the first one on a tie.
void PerpFootOnSegment(Extended& X, Extended& Y, Extended X1, Extended Y1, Extended X2, Extended Y2,
                       Extended PX, Extended PY) {
  const Extended normal = GetLineAngle(X1, Y1, X2, Y2) + PiExt / 2;
  Extended fx, fy;
  PolarPointExt(PX, PY, normal, FarDistance, fx, fy);
  Extended ix, iy;
  const std::int8_t code = IntersectLinesExt(ix, iy, X1, Y1, X2, Y2, PX, PY, fx, fy);
  if (code == -1) {
    // Only a segment whose ends coincide is parallel to its own normal: it is that point.
    X = X1;
    Y = Y1;
  } else if (code & 1) {
    X = ix;
    Y = iy;
  } else if (DistPointToPoint(PX, PY, X2, Y2) < DistPointToPoint(PX, PY, X1, Y1)) {
    X = X2;
    Y = Y2;
  } else {
    X = X1;
    Y = Y1;
  }
}

void ArcPointToward(Extended& X, Extended& Y, Extended CX, Extended CY, Extended R, Extended Tilt,
                    Extended RatioPercent, Extended StartAngle, Extended EndAngle, Extended PX, Extended PY) {
  Extended ix, iy;
  // The line from the centre to P is cut with the arc, so a hit is the arc's point in P's
  // direction, not in general the nearest point of an ellipse.
  if (IntersectLineEllipseArcExt(1, ix, iy, CX, CY, PX, PY, CX, CY, R, Tilt, RatioPercent, StartAngle,
                                 EndAngle) != 0) {
    X = ix;
    Y = iy;
    return;
  }
  // The ellipse point towards P lies off the arc: the nearer end. (Comparing P's polar
  // direction with the parameter angles would misjudge an ellipse and return nothing.)
  const Extended ratio = RatioPercent / 100;
  // The angles serve as ellipse parameters: the point is formed on the untilted axes and then
  // turned by Tilt.
  const Extended c = std::cos(Tilt), s = std::sin(Tilt);
  auto at = [&](Extended T, Extended& OX, Extended& OY) {
    OX = CX + R * std::cos(T) * c - R * ratio * std::sin(T) * s;
    OY = CY + R * std::cos(T) * s + R * ratio * std::sin(T) * c;
  };
  Extended sx, sy, ex, ey;
  at(StartAngle, sx, sy);
  at(EndAngle, ex, ey);
  if (DistPointToPoint(PX, PY, ex, ey) < DistPointToPoint(PX, PY, sx, sy)) {
    X = ex;
    Y = ey;
  } else {
    X = sx;
    Y = sy;
  }
}

// --- Circle through three points ---

bool ArcThrough3Points(const std::vector<double>& Xs, const std::vector<double>& Ys, double& CX, double& CY,
                       double& Radius, double& StartAngle, double& EndAngle, bool& Reversed) {
  if (Xs.size() < 3 || Ys.size() < 3) return false;
  const Extended turn = SignedAngleBetween(Xs[1], Ys[1], Xs[0], Ys[0], Xs[2], Ys[2]);
  // The angle at the middle point is rounded to whole degrees, so points within about half a
  // degree of a straight line are refused too; 179.7 counts as 180. Without this the centre could
  // land extremely far away.
  if (RoundHalfUp(turn * RadToDeg) % 180 == 0) return false;

  // Each chord's perpendicular bisector as a line from its midpoint to a far point.
  Extended bis[2][4];
  for (int k = 0; k < 2; ++k) {
    const TPoint2D m = MidPoint(Xs[k], Ys[k], Xs[k + 1], Ys[k + 1]);
    Extended fx, fy;
    PolarPointExt(m.X, m.Y, GetLineAngle(Xs[k], Ys[k], Xs[k + 1], Ys[k + 1]) + PiExt / 2, FarDistance, fx, fy);
    bis[k][0] = m.X;
    bis[k][1] = m.Y;
    bis[k][2] = fx;
    bis[k][3] = fy;
  }
  double cx = 0, cy = 0;
  // Any crossing is accepted, even outside the drawn stretches, because the centre may lie on the
  // other side of a chord from the far point. For (1,0), (0,1), (-1,0) the bisectors meet at
  // (0,0).
  if (IntersectLines(cx, cy, bis[0][0], bis[0][1], bis[0][2], bis[0][3], bis[1][0], bis[1][1], bis[1][2],
                     bis[1][3]) == -1)
    return false;

  // Results are written after the last test that can fail, so a false return leaves the caller's
  // values as they were.
  CX = cx;
  CY = cy;
  StartAngle = static_cast<double>(GetLineAngle(cx, cy, Xs[0], Ys[0]));
  EndAngle = static_cast<double>(GetLineAngle(cx, cy, Xs[2], Ys[2]));
  Radius = static_cast<double>(DistPointToPoint(cx, cy, Xs[2], Ys[2]));
  // Points running clockwise: swapping the ends makes the counter-clockwise arc from
  // StartAngle to EndAngle pass through the middle point.
  Reversed = turn > 0;
  if (Reversed) std::swap(StartAngle, EndAngle);
  return true;
}

bool ArcThrough3PointsAny(const std::vector<double>& Xs, const std::vector<double>& Ys, double& CX,
                          double& CY, double& Radius, double& StartAngle, double& EndAngle) {
  bool reversed = false;
  return ArcThrough3Points(Xs, Ys, CX, CY, Radius, StartAngle, EndAngle, reversed);
}

bool CheckParallelStarts(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& CX, double& CY,
                         double& Radius, double& StartAngle, double& EndAngle, bool& Reversed) {
  // Despite its name this fits the circle through the three points; it just packs the coordinates
  // into lists.
  return ArcThrough3Points({X1, X2, X3}, {Y1, Y2, Y3}, CX, CY, Radius, StartAngle, EndAngle, Reversed);
}

void CheckParallelStartsWrap(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& CX,
                             double& CY, double& Radius, double& StartAngle, double& EndAngle, bool& Reversed) {
  // The result is dropped, so when no circle exists the outputs keep what the caller put in them.
  CheckParallelStarts(X1, Y1, X2, Y2, X3, Y3, CX, CY, Radius, StartAngle, EndAngle, Reversed);
}

// --- Rectangles ---

bool RectOriginFromBase(int Base, TPoint2D (&Corners)[5], double X, double Y, double W, double H, double Angle) {
  // Writing the size tests as !(W > 0) also turns away NaN. Corners is left untouched on refusal.
  if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H) || Base < 1 || Base > 9) return false;
  const Extended a = Angle, diag = std::sqrt(Extended(W) * W + Extended(H) * H) / 2;
  const Extended slope = std::atan(Extended(H) / W);
  Extended cx = X, cy = Y;
  auto move = [&](Extended Dir, Extended Len) {
    cx += Len * std::cos(Dir);
    cy += Len * std::sin(Dir);
  };
  // Each case moves from the base point to the centre. In the rectangle's own frame bases 1, 2, 3
  // run down the left side, 4, 5, 6 down the middle and 7, 8, 9 down the right side. Cases 7 and 9
  // take the left-hand move and then step back by the full width.
  switch (Base) {
    case 1: move(a - slope, diag); break;
    case 2: move(a, W / 2.0); break;
    case 3: move(a + slope, diag); break;
    case 4: move(a - PiExt / 2, H / 2.0); break;
    case 6: move(a + PiExt / 2, H / 2.0); break;
    case 7: move(a - slope, diag), move(a + PiExt, W); break;
    case 8: move(a + PiExt, W / 2.0); break;
    case 9: move(a + slope, diag), move(a + PiExt, W); break;
    default: break;  // 5: the centre itself
  }
  Extended px = cx + diag * std::cos(a + slope), py = cy + diag * std::sin(a + slope);
  // The walk starts at the upper right corner and goes counter-clockwise. Base 3 at (0,0) with W
  // 4, H 2 and angle 0 has centre (2,1) and corners (4,2), (0,2), (0,0), (4,0). The last step has
  // length 0 because the first corner is copied to close the outline.
  const Extended steps[4][2] = {{a + PiExt, Extended(W)}, {a - PiExt / 2, Extended(H)}, {a, Extended(W)}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    Corners[k] = {double(px), double(py)};
    px += steps[k][1] * std::cos(steps[k][0]);
    py += steps[k][1] * std::sin(steps[k][0]);
  }
  Corners[4] = Corners[0];
  return true;
}

// --- Polygons, extents and boxes ---

void TPolygonMoments::AddEdge(const TPoint2D& P0, const TPoint2D& P1) {
  // Areas against both axes and the matching first moments (trapezoids).
  const Extended x0 = P0.X, y0 = P0.Y;
  const Extended x1 = P1.X, y1 = P1.Y;
  const Extended dx = x1 - x0, dy = y1 - y0;
  const Extended h = dx * dy / 2;
  // AY sums x dy and AX sums y dx, each edge giving a rectangle plus the triangle h. Round a
  // closed outline they are the same area with opposite signs; AY is positive for
  // counter-clockwise points.
  AY += h + dy * x0;
  // A sum that is practically zero is set to exactly 0, since Result compares with 0 before it
  // divides.
  if (IsNearZero(AY)) AY = 0;
  AX += h + y0 * dx;
  if (IsNearZero(AX)) AX = 0;
  MY += h * (y1 - dy / 3) + dy * x0 * (y1 - dy / 2);
  MX += h * (x1 - dx / 3) + dx * y0 * (x1 - dx / 2);
}

double TPolygonMoments::Result(double& CX, double& CY) const {
  CX = 0;
  CY = 0;
  // Each moment is divided by the area summed along the same axis, so the signs cancel. The
  // counter-clockwise unit square has AX -1 and MX -0.5, which gives CX 0.5.
  if (AX != 0) CX = static_cast<double>(MX / AX);
  if (AY != 0) CY = static_cast<double>(MY / AY);
  return static_cast<double>(AY);
}

double PolygonAreaCentroid(std::int32_t N, const std::vector<TPoint2D>& Pts, double& CX, double& CY) {
  // CX and CY are not written in this case.
  if (N <= 0) return 0;
  // N edges need N + 1 points, and the last must repeat the first for the outline to be closed.
  RequireSize(Pts.size(), static_cast<std::size_t>(N) + 1, "PolygonAreaCentroid");
  TPolygonMoments m;
  for (std::int32_t i = 0; i < N; ++i) m.AddEdge(Pts[i], Pts[i + 1]);
  return m.Result(CX, CY);
}

void PointsExtents(std::int32_t N, const std::vector<TPoint2D>& Pts, double& MinX, double& MinY, double& MaxX,
                   double& MaxY) {
  // The limits start inverted so that the first point replaces them; with N <= 0 they stay that
  // way, the minimum above the maximum.
  MinX = 2147483647;
  MinY = 2147483647;
  MaxX = -2147483646;
  MaxY = -2147483646;
  if (N <= 0) return;
  RequireSize(Pts.size(), static_cast<std::size_t>(N) + 1, "PointsExtents");
  // Point 0 is not read. In a closed outline point N repeats it, so no corner is missed. A NaN
  // coordinate is passed over by fmin and fmax.
  for (std::int32_t i = 1; i <= N; ++i) {
    MinX = std::fmin(MinX, Pts[i].X);
    MinY = std::fmin(MinY, Pts[i].Y);
    MaxX = std::fmax(MaxX, Pts[i].X);
    MaxY = std::fmax(MaxY, Pts[i].Y);
  }
}

bool BoxContainsBox(Extended X1Min, Extended Y1Min, Extended X1Max, Extended Y1Max, Extended X2Min,
                    Extended Y2Min, Extended X2Max, Extended Y2Max) {
  // Boxes that share an edge, or are equal, count as contained.
  return X2Min >= X1Min && Y2Min >= Y1Min && X2Max <= X1Max && Y2Max <= Y1Max;
}

// --- Sorting ---

void ShellSortIndex(std::vector<std::int32_t>& Values, std::int32_t Lo, std::int32_t Hi, std::int32_t N,
                    bool Descending, std::vector<std::int32_t>& Index) {
  if (Lo < 0) throw std::range_error("ShellSortIndex: negative low index");
  if (N > 0) RequireSize(Index.size(), static_cast<std::size_t>(N) + 1, "ShellSortIndex index");
  // Index starts as the identity and then follows the moves in Values, so Index[k] tells where the
  // value now at k came from: 30, 10, 20 sorted upwards at 1..3 leaves 2, 3, 1. Positions of
  // Lo..Hi outside 1..N carry whatever the caller had there.
  for (std::int32_t i = 1; i <= N; ++i) Index[i] = i;
  if (Hi < Lo) return;
  RequireSize(Values.size(), static_cast<std::size_t>(Hi) + 1, "ShellSortIndex values");
  RequireSize(Index.size(), static_cast<std::size_t>(Hi) + 1, "ShellSortIndex index");

  // The gap halves down to 1, and that last pass is a plain insertion sort, which settles the
  // final order.
  for (std::int32_t gap = (Hi - Lo + 1) / 2; gap > 0; gap /= 2) {
    for (std::int32_t i = Lo + gap; i <= Hi; ++i) {
      const std::int32_t v = Values[i], ix = Index[i];
      std::int32_t j = i;
      // The <= also moves equal values when sorting downwards, so their original order is not
      // kept.
      while (j - gap >= Lo && (Descending ? Values[j - gap] <= v : Values[j - gap] > v)) {
        Values[j] = Values[j - gap];
        Index[j] = Index[j - gap];
        j -= gap;
      }
      Values[j] = v;
      Index[j] = ix;
    }
  }
}

// --- Hatch boundary tracing ---

bool HatchLayerUsable(bool LayerShown, bool LayerLocked, std::uint8_t VectorState, bool HiddenNotSelectable) {
  if (LayerLocked) return false;
  // With hidden layers barred, the layer must be shown and its state must be 2; otherwise
  // LayerShown is not consulted and state 3 passes as well.
  if (HiddenNotSelectable) return LayerShown && VectorState == 2;
  return VectorState == 2 || VectorState == 3;
}

// Finds the line that the probe segment meets first after its start and returns its index, or 0
// when there is none. Probe and Done are in sheet coordinates and Recs in the area's own, so the
// offset is subtracted from the first two before they are compared.
std::int32_t TraceHatchBoundary(std::uint8_t AreaNo, std::int32_t Skip1, std::int32_t Skip2,
                                const THatchLayerTest& LayerUsable, const TAry_CadCutArea& Areas,
                                const TAry_CadRec& Recs, std::int32_t Count, const TCadRec& Probe,
                                std::int32_t DoneCount, const TAry_CadRec& Done) {
  if (Count > Recs.Count()) throw std::range_error("TraceHatchBoundary: more records than the array holds");
  if (DoneCount > Done.Count()) throw std::range_error("TraceHatchBoundary: more done lines than the array holds");
  const double probeDir = static_cast<double>(GetLineAngle(Probe.X1, Probe.Y1, Probe.X2, Probe.Y2) * RadToDeg);

  // These starting values are also limits: a crossing farther away than 999999 is not taken.
  double bestDist = 999999;
  std::int64_t bestTurn = 360;
  std::int32_t best = 0;
  for (std::int32_t i = 1; i <= Count; ++i) {
    const TCadRec& c = Recs[i];
    if (c.Kind != CadKind::Line || c.Attr.ParentNo != AreaNo || i == Skip1 || i == Skip2) continue;
    // An empty test function lets all layers through.
    if (LayerUsable && !LayerUsable(c.Attr.Layer)) continue;

    double ox, oy;
    AreaOffset(c.Attr.ParentNo, Areas, ox, oy);
    const TPoint2D c1 = MakePoint2D(c.X1, c.Y1), c2 = MakePoint2D(c.X2, c.Y2);
    bool lineDone = false;
    for (std::int32_t k = 1; k <= DoneCount && !lineDone; ++k) {
      const TCadRec& d = Done[k];
      lineDone = SegmentsOverlap(c1, c2, MakePoint2D(d.X1 - ox, d.Y1 - oy), MakePoint2D(d.X2 - ox, d.Y2 - oy),
                                 CoordTolerance, CoordTolerance, 0);
    }
    if (lineDone) continue;

    const double px1 = Probe.X1 - ox, py1 = Probe.Y1 - oy;
    double x = 0, y = 0;
    // Code 3 means that the crossing lies within both segments, so neither line is extended.
    if (IntersectLines(x, y, px1, py1, Probe.X2 - ox, Probe.Y2 - oy, c.X1, c.Y1, c.X2, c.Y2) != 3) continue;
    const double dist = static_cast<double>(DistPointToPoint(px1, py1, x, y));
    const double candDir = static_cast<double>(NormalizeDegrees(GetLineAngle(c.X1, c.Y1, c.X2, c.Y2) * RadToDeg));
    std::int64_t turn = RoundHalfUp(CornerAngleDeg(probeDir, candDir));
    // A line has no direction, so opposite drawing directions must give the same turn: with the
    // probe at 0, candidates at 90 and 270 give 90 and 270, and the second folds to 90.
    if (turn > 179) turn -= 180;
    // A crossing at the probe's own start is passed over, as are lines that are parallel to the
    // probe to the nearest degree.
    if (dist <= 0 || turn % 180 == 0) continue;
    // Distance decides first. At a shared corner the smaller turn wins, and with equal turns the
    // later record.
    if (dist < bestDist || (dist == bestDist && turn <= bestTurn)) {
      bestDist = dist;
      bestTurn = turn;
      best = i;
    }
  }
  return best;
}
