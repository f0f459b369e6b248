/*
 * Moves, scales and turns drawing entities, and intersects lines with segments, circles, ellipses,
 * boxes and closed loops. TransformEntity packs its arguments into one TTransform and passes it to
 * a helper by entity kind; InsertTransform chains three such calls. The crossing functions build
 * on one another: an ellipse is stretched to a circle, an arc is a circle plus an angle test, and
 * ClipLineToLoops cuts a line at its crossings and judges each piece by WindingClass. Return codes
 * differ: ConvIntersectLines reports a hit on both segments as 3, the circle and arc functions as
 * 0.
 */
#include "sxfconv/core/conv_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/ellipse_image.h"

namespace sxfconv {

namespace {

constexpr double TwoPi = 2 * ConvPi;

// P shifts first and scales about the base afterwards, so the shift is scaled too: with base 0,
// shift 10 and scale 2, x = 5 goes to 30. R then turns about the same base. Scales compares
// exactly with 1, so a mere move or turn skips the conic calculation.
struct TTransform {
  double Rot, BX, BY, DX, DY, SX, SY;
  // Move, then scale about the base.
  ConvPoint P(double X, double Y) const { return {BX + SX * (X + DX - BX), BY + SY * (Y + DY - BY)}; }
  ConvPoint R(const ConvPoint& Q) const { return RotatePoint(Q.x, Q.y, BX, BY, Rot); }
  ConvPoint RP(double X, double Y) const { return R(P(X, Y)); }
  bool Scales() const { return SX != 1 || SY != 1; }
};

void MovePoint(const TTransform& T, double& X, double& Y) {
  const ConvPoint q = T.RP(X, Y);
  X = q.x, Y = q.y;
}

// The exact image of the conic's size, tilt and (for an arc) angles under the scales;
// the centre is moved by the caller. A ratio of 0 stands for a circle.
void ScaleConic(ConvCircleGeo& G, double SX, double SY, bool Whole) {
  TEllipseArc e;
  e.R = G.radius;
  // The 0 is not put back afterwards: the ratio field leaves here with the value ScaleEllipseArc
  // worked out.
  e.Ratio = G.ratio == 0 ? 1 : G.ratio;
  e.Tilt = G.rotation;
  e.StartA = G.startAngle;
  e.EndA = G.endAngle;
  ScaleEllipseArc(e, SX, SY, Whole);
  G.radius = e.R;
  G.ratio = e.Ratio;
  G.rotation = e.Tilt;
  G.startAngle = e.StartA;
  G.endAngle = e.EndA;
}

// Compares magnitudes only, so a box at -30 degrees matches a turn of 30. The circle and arc
// helpers use it to decide whether a round shape keeps its rotation field.
bool BoxAngleIsRot(const ConvEntity& E, double Rot) {
  return NearlyEqual(std::fabs(E.box.angle), std::fabs(Rot), ConvTol);
}

// The size is scaled before T.Rot is added, because the scales act along the axes as they are
// before the turn. The centre follows the same order: move and scale first, turn last.
void TransformCircle(ConvEntity& E, const TTransform& T) {
  ConvCircleGeo& g = E.geo.circle;
  if (g.ratio == 1.0 && !BoxAngleIsRot(E, T.Rot)) g.rotation = 0;
  const ConvPoint c = T.P(g.cx, g.cy);
  g.cx = c.x, g.cy = c.y;
  if (T.Scales()) ScaleConic(g, T.SX, T.SY, true);
  // An unscaled round circle looks the same at any rotation, so its field is reset to 0 unless the
  // box angle matches the turn.
  if (T.Scales() || g.ratio != 1.0 || BoxAngleIsRot(E, T.Rot))
    g.rotation += T.Rot;
  else
    g.rotation = 0;
  const ConvPoint r = T.R({g.cx, g.cy});
  g.cx = r.x, g.cy = r.y;
}

void TransformArc(ConvEntity& E, const TTransform& T) {
  ConvCircleGeo& g = E.geo.circle;
  // For a round arc the rotation is folded into its angles: rotation 30 with a run from 0 to 90
  // degrees becomes 30 to 120 with rotation 0, the same curve.
  if (g.ratio == 1.0 && !BoxAngleIsRot(E, T.Rot)) {
    g.startAngle += g.rotation;
    g.endAngle += g.rotation;
    NormalizeArcDegrees(g.startAngle, g.endAngle);
    g.rotation = 0;
  }
  const ConvPoint c = T.P(g.cx, g.cy);
  g.cx = c.x, g.cy = c.y;
  // Mark sizes follow the size of SX alone; the absolute value keeps them from changing sign under
  // a mirror.
  if (g.endFlag == 0) {
    g.startMarkSize *= std::fabs(T.SX);
    g.endMarkSize *= std::fabs(T.SX);
  }
  // Mirrors and unequal scales alike: the exact image, with a mirrored run's ends swapped.
  if (T.Scales()) ScaleConic(g, T.SX, T.SY, false);
  // The angles of a tilted or elliptic arc count from its own axis, so the turn goes into the
  // rotation. A round arc without tilt takes it in both angles. Doing both would turn the arc
  // twice.
  if (g.rotation != 0 || g.ratio != 1) {
    g.rotation += T.Rot;
  } else {
    g.startAngle += T.Rot;
    g.endAngle += T.Rot;
  }
  const ConvPoint r = T.R({g.cx, g.cy});
  g.cx = r.x, g.cy = r.y;
}

// Both points take the full transform, while height, character width and spacing are multiplied by
// SX, sign included; SY has no part in them.
void TransformText(ConvEntity& E, const TTransform& T) {
  ConvTextGeo& g = E.geo.text;
  MovePoint(T, g.x, g.y);
  MovePoint(T, g.x2, g.y2);
  g.angle += T.Rot;
  g.height *= T.SX;
  g.charWidth *= T.SX;
  g.spacing *= T.SX;
  // A mirror in x swaps the base types 1 to 3 with 7 to 9 and leaves 4 to 6 alone, so 2 becomes 8.
  if (T.SX < 0) {
    g.flag1 = g.flag1 ? 0 : 1;
    if (g.baseType >= 1 && g.baseType <= 3)
      g.baseType += 6;
    else if (g.baseType >= 7 && g.baseType <= 9)
      g.baseType -= 6;
  }
  // A mirror in y swaps the first and third type of each group of three and keeps the middle one.
  // It works on the result of the x mirror: with both, 1 becomes 7 and then 9.
  if (T.SY < 0) {
    g.flag3 = g.flag3 ? 0 : 1;
    if (g.baseType == 1 || g.baseType == 4 || g.baseType == 7)
      g.baseType += 2;
    else if (g.baseType == 3 || g.baseType == 6 || g.baseType == 9)
      g.baseType -= 2;
  }
}

void TransformInsert(ConvEntity& E, const TTransform& T) {
  ConvInsertGeo& g = E.geo.insert;
  ConvBox& b = E.box;
  ConvPoint p = T.P(g.x, g.y), base = T.P(b.baseX, b.baseY), org = T.P(b.originX, b.originY);
  // Scale, pitch and box size of one direction share one factor, so the spacing of repeated copies
  // stays in step with their size.
  g.scaleX *= T.SX;
  g.pitch1 *= T.SX;
  b.width *= T.SX;
  g.scaleY *= T.SY;
  g.pitch2 *= T.SY;
  b.height *= T.SY;
  b.angle += T.Rot;
  // Keeps the box width positive after a mirror by moving the origin to the opposite side: at
  // angle 0, origin 10 with width -4 becomes origin 6 with width 4.
  if (b.width < 0) {
    org = PolarPoint(org.x, org.y, b.angle, b.width);
    b.width = -b.width;
  }
  if (b.height < 0) {
    org = PolarPoint(org.x, org.y, b.angle + ConvPi / 2, b.height);
    b.height = -b.height;
  }
  p = T.R(p), base = T.R(base), org = T.R(org);
  g.x = p.x, g.y = p.y;
  b.baseX = base.x, b.baseY = base.y;
  b.originX = org.x, b.originY = org.y;
}

}  // namespace

// Changes E in place: move by DX, DY, scale about BX, BY, then turn about the same base by Rot in
// radians. With WithBox false an insert is left entirely as it is, and so is a kind without a case
// here.
void TransformEntity(ConvEntity& E, double Rot, double BX, double BY, double DX, double DY, double SX, double SY,
                     bool WithBox) {
  const TTransform t{Rot, BX, BY, DX, DY, SX, SY};
  switch (E.kind) {
    case ConvKind::Point:
      MovePoint(t, E.geo.point.x, E.geo.point.y);
      E.geo.point.angle += Rot;
      break;
    case ConvKind::Line: {
      ConvLineGeo& g = E.geo.line;
      MovePoint(t, g.x1, g.y1);
      MovePoint(t, g.x2, g.y2);
      if (g.endFlag == 0) {
        g.startMarkSize *= std::fabs(SX);
        g.endMarkSize *= std::fabs(SX);
      }
      break;
    }
    case ConvKind::Circle: TransformCircle(E, t); break;
    case ConvKind::Arc: TransformArc(E, t); break;
    case ConvKind::Text: TransformText(E, t); break;
    case ConvKind::Vertex:
      MovePoint(t, E.geo.vertex.x, E.geo.vertex.y);
      MovePoint(t, E.geo.vertex.inX, E.geo.vertex.inY);
      MovePoint(t, E.geo.vertex.outX, E.geo.vertex.outY);
      break;
    case ConvKind::Insert:
      if (WithBox) TransformInsert(E, t);
      break;
    default: break;
  }
}

// Three passes, since TransformEntity has one base and a fixed order: scale and turn by Rot1 about
// BX, BY, then shift, then turn by Rot2 about (0, 0). The last turn also swings the shift: with
// base (0, 0), a point there shifted by (10, 0) ends at (0, 10) for a Rot2 of 90 degrees.
void InsertTransform(ConvEntity& E, double Rot1, double Rot2, double DX, double DY, double BX, double BY,
                     double SX, double SY, bool WithBox) {
  TransformEntity(E, Rot1, BX, BY, 0, 0, SX, SY, WithBox);
  TransformEntity(E, 0, 0, 0, DX, DY, 1, 1, WithBox);
  TransformEntity(E, Rot2, 0, 0, 0, 0, 1, 1, WithBox);
}

ConvPoint GridPoint(double X0, double Y0, double Angle, double Pitch1, double Pitch2, double OX, double OY,
                    std::int32_t I, std::int32_t J) {
  ConvPoint p = PolarPoint(X0, Y0, Angle, (I - 1) * Pitch1);
  p = PolarPoint(p.x, p.y, Angle + ConvPi / 2, (J - 1) * Pitch2);
  return {p.x + OX, p.y + OY};
}

// Outlines grows when the index needs it and never shrinks, so outlines made earlier stay; an
// index outside Areas changes nothing. The corners run around from the origin, slot 4 repeats the
// first to close the ring and slot 5 is zero.
void AreaOutline(std::int32_t Index, const std::vector<ConvArea>& Areas, std::vector<ConvAreaOutline>& Outlines) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Areas.size()) return;
  if (Outlines.size() <= static_cast<std::size_t>(Index)) Outlines.resize(static_cast<std::size_t>(Index) + 1);
  const ConvArea& a = Areas[static_cast<std::size_t>(Index)];
  ConvAreaOutline& o = Outlines[static_cast<std::size_t>(Index)];
  const double x = a.originX, y = a.originY, w = a.width, h = a.height;
  o.p[0] = {x, y};
  o.p[1] = {x + w, y};
  o.p[2] = {x + w, y + h};
  o.p[3] = {x, y + h};
  o.p[4] = {x, y};
  o.p[5] = {0, 0};
}

// Brings an angle into the range above -pi up to and including pi, so -pi itself becomes pi.
// Infinity is returned as it came, because subtracting turns from it would never end.
double NormalizeAngle(double A) {
  if (!std::isfinite(A)) return A;
  // Large values are cut down by fmod first. Taking off one turn at a time would be slow, and
  // beyond the precision of a double it would not change the value at all.
  if (std::fabs(A) > 64 * TwoPi) A = std::fmod(A, TwoPi);
  while (A > ConvPi) A -= TwoPi;
  while (A <= -ConvPi) A += TwoPi;
  return A;
}

// Wraps the difference and not the two angles, so angles just on either side of pi count as close.
bool AngleNearlyEqual(double A, double B, double Tol) { return std::fabs(NormalizeAngle(A - B)) < Tol; }
bool IsLessOrEqualAngle(double A, double B, double Tol) { return A < B || AngleNearlyEqual(A, B, Tol); }

// The signed angle under which the segment is seen from P, from its first end to its second.
// WindingClass adds these up, so the sign has to survive.
double RayAngle(double PX, double PY, double X1, double Y1, double X2, double Y2) {
  return NormalizeAngle(LineAngle(PX, PY, X2, Y2) - LineAngle(PX, PY, X1, Y1));
}

// Lifts A and End by a turn where they do not lie above Start, so that a range across pi works:
// from 170 to -170 degrees, End becomes 190 and 180 lies inside. Equal Start and End mean a full
// turn.
bool AngleInRange(double A, double Start, double End) {
  A = NormalizeAngle(A);
  Start = NormalizeAngle(Start);
  End = NormalizeAngle(End);
  if (A <= Start) A += TwoPi;
  if (End <= Start) End += TwoPi;
  return IsLessOrEqualAngle(Start, A, ConvTol) && IsLessOrEqualAngle(A, End, ConvTol);
}

// Adds up the angles under which the segments are seen from P. A full turn gives 3, a half turn 2,
// none 0 and any other sum 1; the direction of the loop does not matter, as the absolute value is
// taken.
std::int32_t WindingClass(double PX, double PY, const ConvSegment* Segments, std::int32_t Count) {
  double sum = 0;
  for (std::int32_t i = 0; i < Count; ++i) {
    const ConvSegment& s = Segments[i];
    const double term = RadToDeg(RayAngle(PX, PY, s.x1, s.y1, s.x2, s.y2));
    // A segment seen at 180 degrees runs through P and has no clear sign, so it is left out. In
    // the middle of a square's side the other three sides then add up to 180, which gives class 2.
    if (std::fabs(term) < 180) sum += term;
  }
  // Rounded, not floored: a point just outside sums to a hair below 0 and must stay out.
  const std::int32_t r = RoundHalfUp(std::fabs(sum));
  if (r == 0) return 0;
  if (r == 360) return 3;
  if (r == 180) return 2;
  return 1;
}

namespace {

// Tests only the bounding box, which is enough for points already known to lie on the line through
// both ends.
bool WithinRange(double X, double Y, double X1, double Y1, double X2, double Y2) {
  return IsGreaterOrEqual(X, std::min(X1, X2), ConvTol) && IsLessOrEqual(X, std::max(X1, X2), ConvTol) &&
         IsGreaterOrEqual(Y, std::min(Y1, Y2), ConvTol) && IsLessOrEqual(Y, std::max(Y1, Y2), ConvTol);
}

}  // namespace

// Intersects the endless lines first and then reports where the point lies: 3 on both segments, 1
// only on the first, 2 only on the second, 0 on neither. Parallel lines give -1 and the point (0,
// 0), overlapping ones on the same line included.
std::int32_t ConvIntersectLines(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2,
                                double BY2, double& X, double& Y) {
  const bool aVertical = NearlyEqual(AX1, AX2, ConvTol), bVertical = NearlyEqual(BX1, BX2, ConvTol);
  if (aVertical && bVertical) {
    X = Y = 0;
    return -1;
  }
  // A vertical line has no slope to divide by, so its x is taken as it is and y is read off the
  // other line.
  if (aVertical) {
    const double mb = (BY2 - BY1) / (BX2 - BX1);
    X = AX1;
    Y = BY1 + mb * (X - BX1);
  } else if (bVertical) {
    const double ma = (AY2 - AY1) / (AX2 - AX1);
    X = BX1;
    Y = AY1 + ma * (X - AX1);
  } else {
    const double ma = (AY2 - AY1) / (AX2 - AX1), mb = (BY2 - BY1) / (BX2 - BX1);
    if (NearlyEqual(ma, mb, ConvTol)) {
      X = Y = 0;
      return -1;
    }
    // Sets both line equations equal: y = x and y = 4 - x, starting at (0, 0) and (0, 4), give 4 /
    // 2 = 2 for x, and y follows from the first line.
    X = (BY1 - mb * BX1 - AY1 + ma * AX1) / (ma - mb);
    Y = AY1 + ma * (X - AX1);
  }
  const bool inA = WithinRange(X, Y, AX1, AY1, AX2, AY2), inB = WithinRange(X, Y, BX1, BY1, BX2, BY2);
  return inA && inB ? 3 : inA ? 1 : inB ? 2 : 0;
}

namespace {

// Positive when B lies to the left of the way from O to A, negative to the right and 0 in line
// with it.
double Cross(const ConvPoint& O, const ConvPoint& A, const ConvPoint& B) {
  return (A.x - O.x) * (B.y - O.y) - (A.y - O.y) * (B.x - O.x);
}

}  // namespace

// Two segments miss each other only if both ends of one lie strictly on the same side of the
// other. A zero counts for neither side, so touching counts as crossing, and so do segments on one
// line; SegmentBoxTest sorts out distant ones before it calls this.
bool SegmentsCross(const ConvPoint& P1, const ConvPoint& P2, const ConvPoint& P3, const ConvPoint& P4) {
  const double d1 = Cross(P3, P4, P1), d2 = Cross(P3, P4, P2);
  const double d3 = Cross(P1, P2, P3), d4 = Cross(P1, P2, P4);
  const bool oneSideA = (d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0);
  const bool oneSideB = (d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0);
  return !oneSideA && !oneSideB;
}

bool SegmentBoxTest(double X1, double Y1, double X2, double Y2, double BX1, double BY1, double BX2, double BY2) {
  const double left = std::min(BX1, BX2), right = std::max(BX1, BX2);
  const double bottom = std::min(BY1, BY2), top = std::max(BY1, BY2);
  auto code = [&](double X, double Y) {
    return (X < left ? 1 : 0) | (X > right ? 2 : 0) | (Y < bottom ? 4 : 0) | (Y > top ? 8 : 0);
  };
  // Each bit marks one side on which an end lies outside. A shared bit means both ends are beyond
  // the same edge, so there is no contact; a code of 0 means an end is in the box. For a box from
  // 0 to 10, (-1, 5) and (5, 11) give 1 and 8, so the edges must be tested.
  const int c1 = code(X1, Y1), c2 = code(X2, Y2);
  if ((c1 & c2) != 0) return false;
  if (c1 == 0 || c2 == 0) return true;
  const ConvPoint a{X1, Y1}, b{X2, Y2};
  const ConvPoint lb{left, bottom}, rb{right, bottom}, rt{right, top}, lt{left, top};
  return SegmentsCross(a, b, lb, rb) || SegmentsCross(a, b, rb, rt) || SegmentsCross(a, b, rt, lt) ||
         SegmentsCross(a, b, lt, lb);
}

// Returns 0 if the chosen crossing lies on the segment, 1 if it lies beyond an end and 2 if the
// line misses the circle. A negative Sign takes the first crossing in the direction of the line,
// any other the second.
std::int32_t LineCircleCross(std::int32_t Sign, double X1, double Y1, double X2, double Y2, double CX, double CY,
                             double R, double& X, double& Y) {
  const double len = Distance(X1, Y1, X2, Y2);
  // Without a length the result is 0, the same code as a hit, but X and Y stay unset. Callers have
  // to rule this case out or give X and Y a value beforehand.
  if (len == 0) return 0;
  // Along the unit direction the crossings are at t = -b +- sqrt(b^2 - c).
  const double ux = (X2 - X1) / len, uy = (Y2 - Y1) / len;
  const double fx = X1 - CX, fy = Y1 - CY;
  const double b = ux * fx + uy * fy;
  double disc = b * b - (fx * fx + fy * fy - R * R);
  // A value this close to zero is a tangent: both signs then give the same point, and rounding
  // cannot turn it into a miss.
  if (NearlyEqual(disc, 0, ConvTol)) disc = 0;
  if (disc < 0) return 2;
  // From (-5, 0) to (5, 0) with radius 3 about the origin, b is -5 and disc is 9, so t is 2 or 8
  // and x is -3 or 3.
  const double t = -b + (Sign < 0 ? -1 : 1) * std::sqrt(disc);
  X = X1 + t * ux;
  Y = Y1 + t * uy;
  return IsGreaterOrEqual(t, 0, ConvTol) && IsLessOrEqual(t, len, ConvTol) ? 0 : 1;
}

// Uses the codes of LineCircleCross and adds 3 for a crossing on the circle but outside the arc's
// angles. Only 0 means a point on both the segment and the arc.
std::int32_t LineArcCross(std::int32_t Sign, const ConvSegment& S, double CX, double CY, double R, double Start,
                          double End, double& X, double& Y) {
  if (S.x1 == S.x2 && S.y1 == S.y2) return 2;  // no line, no crossing
  const std::int32_t r = LineCircleCross(Sign, S.x1, S.y1, S.x2, S.y2, CX, CY, R, X, Y);
  if (r == 2) return r;
  return AngleInRange(LineAngle(CX, CY, X, Y), Start, End) ? r : 3;
}

bool ArcBoxTest(double CX, double CY, double R, double A, double Start, double End, double BX1, double BY1,
                double BX2, double BY2) {
  const double left = std::min(BX1, BX2), right = std::max(BX1, BX2);
  const double bottom = std::min(BY1, BY2), top = std::max(BY1, BY2);
  const double r = std::fabs(R);
  // If the box around the full circle misses the given box, no arc of it can reach in.
  if (CX + r < left || CX - r > right || CY + r < bottom || CY - r > top) return false;
  // An arc wholly inside the box crosses no edge and is found only through this point, so A must
  // be an angle that lies on the arc.
  const ConvPoint p = PolarPoint(CX, CY, A, R);
  if (p.x >= left && p.x <= right && p.y >= bottom && p.y <= top) return true;
  // Otherwise the arc must cross an edge: a crossing within the edge that lies on the arc.
  const ConvSegment edges[4] = {
      {left, bottom, right, bottom}, {right, bottom, right, top}, {right, top, left, top}, {left, top, left, bottom}};
  for (const ConvSegment& e : edges)
    for (int sign : {-1, 1}) {
      double x = 0, y = 0;
      if (LineArcCross(sign, e, CX, CY, r, Start, End, x, y) == 0) return true;
    }
  return false;
}

std::int32_t LineEllipseCross(std::int32_t Sign, const ConvSegment& S, double CX, double CY, double R,
                              double Rotation, double Ratio, double& X, double& Y) {
  if (Rotation == 0 && Ratio == 100) return LineCircleCross(Sign, S.x1, S.y1, S.x2, S.y2, CX, CY, R, X, Y);
  // A ratio below 1 is a fraction and a larger one a percentage: 0.5 and 50 both make the minor
  // radius half of R.
  const double minor = Ratio >= 1 ? R * Ratio / 100 : R * Ratio;
  if (R == 0 || minor == 0) return 2;
  // In the ellipse's own frame, stretched across to a circle of radius R; the map is
  // affine and keeps the order along the line, so Sign picks the same crossing.
  const double k = R / minor;
  auto toLocal = [&](double PX, double PY) {
    const ConvPoint v = ConvRotateVector(PX - CX, PY - CY, -Rotation);
    return ConvPoint{v.x, v.y * k};
  };
  const ConvPoint a = toLocal(S.x1, S.y1), b = toLocal(S.x2, S.y2);
  double lx = 0, ly = 0;
  const std::int32_t r = LineCircleCross(Sign, a.x, a.y, b.x, b.y, 0, 0, R, lx, ly);
  // On a miss, or when the line has no length, X and Y keep the values they came with.
  if (r == 2 || (a.x == b.x && a.y == b.y)) return r;
  // Undoes the mapping in reverse: first the stretch across, then the rotation, then the centre.
  // With R 10 and a minor radius of 5, k is 2, so a local y of 10 goes back to 5.
  const ConvPoint w = ConvRotateVector(lx, ly / k, Rotation);
  X = CX + w.x;
  Y = CY + w.y;
  return r;
}

// Gives the direction of the curve at P by a short chord: P is turned about the centre by pi /
// 10000, brought onto the ellipse, and the angle from P to that point is returned. Side 1 and
// other values turn opposite ways. P is expected on the ellipse.
double EllipsePointAngle(std::int32_t Side, double CX, double CY, double R, double Rotation, double Ratio,
                         double PX, double PY) {
  if (R == 0 || Ratio == 0) return 0;
  const ConvPoint q = RotatePoint(PX, PY, CX, CY, Side == 1 ? ConvPi / 10000 : -ConvPi / 10000);
  double x = q.x, y = q.y;
  // The line runs towards the centre, so Sign -1 picks the crossing on P's own side. As x and y
  // start at the turned point, that point serves when there is no crossing.
  LineEllipseCross(-1, ConvSegment{q.x, q.y, CX, CY}, CX, CY, R, Rotation, Ratio, x, y);
  return LineAngle(PX, PY, x, y);
}

// The last digit of Mode selects the rule, and 10 or more makes the inside test strict: 11 keeps
// pieces in an odd number of loops and counts only class 3 as inside. Pieces starts with an empty
// entry, so the real ones begin at index 1 and the returned count leaves it out.
std::int32_t ClipLineToLoops(std::int32_t Mode, double X1, double Y1, double X2, double Y2, std::int32_t LoopCount,
                             const std::vector<ConvSegment>& Boundary, std::vector<ConvSegment>& Pieces) {
  Pieces.assign(1, ConvSegment());
  // Damaged numbers would break the ordering the sort relies on.
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return 0;
  struct TLoop {
    std::size_t First, Count;
  };
  constexpr int MaxLoops = 1024;
  std::array<TLoop, MaxLoops> loops;
  int nLoops = 0;
  // A loop ends at the segment whose end equals the loop's first point exactly. If none does, the
  // loop takes in the rest of the boundary.
  for (std::size_t i = 0; i < Boundary.size() && nLoops < LoopCount && nLoops < MaxLoops;) {
    const std::size_t first = i;
    const double sx = Boundary[i].x1, sy = Boundary[i].y1;
    while (i < Boundary.size() && !(Boundary[i].x2 == sx && Boundary[i].y2 == sy)) ++i;
    if (i < Boundary.size()) ++i;  // the closing segment belongs to the loop
    loops[static_cast<std::size_t>(nLoops++)] = {first, i - first};
  }

  struct TPoint {
    double x, y, d;
  };
  std::array<TPoint, ClipMaxPoints> pts;
  std::size_t n = 0;
  pts[n++] = {X1, Y1, 0};
  pts[n++] = {X2, Y2, Distance(X1, Y1, X2, Y2)};
  // Stops collecting when the fixed array is full, so crossings beyond ClipMaxPoints do not cut
  // the line.
  for (int l = 0; l < nLoops; ++l)
    for (std::size_t k = 0; k < loops[static_cast<std::size_t>(l)].Count && n < pts.size(); ++k) {
      const ConvSegment& s = Boundary[loops[static_cast<std::size_t>(l)].First + k];
      double x = 0, y = 0;
      if (ConvIntersectLines(X1, Y1, X2, Y2, s.x1, s.y1, s.x2, s.y2, x, y) == 3 && std::isfinite(x) &&
          std::isfinite(y))
        pts[n++] = {x, y, Distance(X1, Y1, x, y)};
    }
  // The first entry is the start of the line at distance 0 and stays in front; the end of the line
  // is sorted in with the crossings.
  std::sort(pts.begin() + 1, pts.begin() + static_cast<std::ptrdiff_t>(n),
            [](const TPoint& A, const TPoint& B) { return A.d < B.d; });

  const bool strict = Mode >= 10;
  const int rule = Mode % 10;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const TPoint& a = pts[i];
    const TPoint& b = pts[i + 1];
    // Also passes over the empty gap between equal points, as when the line runs through a corner
    // shared by two segments.
    if (Distance(a.x, a.y, b.x, b.y) <= 0.05) continue;
    // No collected crossing lies between neighbouring points, so the middle can speak for the
    // whole piece.
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    int inside = 0;
    for (int l = 0; l < nLoops; ++l) {
      const TLoop& loop = loops[static_cast<std::size_t>(l)];
      const std::int32_t c = WindingClass(mx, my, Boundary.data() + loop.First, static_cast<std::int32_t>(loop.Count));
      if (strict ? c == 3 : c > 0) ++inside;
    }
    bool keep = false;
    // A piece inside both an outer loop and a hole in it counts 2: rule 1 drops it, rule 3 keeps
    // it. An unknown rule keeps nothing.
    switch (rule) {
      case 0: keep = inside % 2 == 0; break;
      case 1: keep = inside % 2 == 1; break;
      case 2: keep = inside == 0; break;
      case 3: keep = inside >= 1; break;
      default: break;
    }
    if (keep) Pieces.push_back({a.x, a.y, b.x, b.y});
  }
  return static_cast<std::int32_t>(Pieces.size()) - 1;
}

// One cubic piece for the sweep from A0 to A1. Without a sweep the piece comes back as
// constructed, with kind not set to 4.
ConvBezierPiece ArcBezier(double CX, double CY, double RX, double RY, double Rotation, double A0, double A1) {
  ConvBezierPiece piece;
  const double t = A1 - A0;
  if (std::sin(t) == 0) return piece;
  piece.kind = 4;
  // The unit arc from 0 to t: handles of length 4/3 tan(t/4) along the tangents.
  const double c2 = std::cos(t / 2), ct = std::cos(t), st = std::sin(t);
  // Equal to 4/3 tan(t/4); a sweep of 60 degrees gives about 0.357.
  const double k = 4.0 / 3.0 * (1 - c2) / std::sin(t / 2);
  const ConvPoint unit[4] = {{1, 0}, {1, k}, {ct + k * st, st - k * ct}, {ct, st}};
  for (int i = 0; i < 4; ++i) {
    // The points are turned to A0 on the unit circle before the radii stretch them, and the tilt
    // comes last. In another order the start angle would tilt the ellipse itself.
    const ConvPoint a = ConvRotateVector(unit[i].x, unit[i].y, A0);
    const ConvPoint s = ConvRotateVector(a.x * RX, a.y * RY, Rotation);
    piece.p[i] = {CX + s.x, CY + s.y};
  }
  return piece;
}

void ArcToBeziers(double CX, double CY, double RX, double Ratio, double Rotation, double Start, double End,
                  std::vector<ConvBezierPiece>& Pieces) {
  Pieces.clear();
  if (!std::isfinite(Start) || !std::isfinite(End)) return;
  double s = RadToDeg(Start), e = RadToDeg(End);
  // Lifts the end above the start by whole turns: 350 to 10 becomes 350 to 370. The tiny addend
  // makes equal angles round up to one turn, so they give a full ellipse.
  if (e <= s) e += std::ceil((s - e) / 360 + 1e-15) * 360;
  if (e <= s) e += 360;
  Start = DegToRad(s);
  End = DegToRad(e);
  const double step = ConvPi / 3;
  const auto n = static_cast<std::int64_t>(std::trunc((End - Start) * 3 / ConvPi));
  const double ry = RX * Ratio;
  double a = Start;
  // Whole steps of 60 degrees come first and a shorter piece covers the rest, so 90 degrees
  // becomes 60 and 30. The tolerance below keeps rounding from adding a sliver at the end.
  for (std::int64_t i = 0; i < n && i < 64; ++i, a += step) Pieces.push_back(ArcBezier(CX, CY, RX, ry, Rotation, a, a + step));
  if (!NearlyEqual(a, End, ConvTol) && a < End) Pieces.push_back(ArcBezier(CX, CY, RX, ry, Rotation, a, End));
}

// The high byte of KindWord selects how V is read. Kind 0 sets only P1, and a kind without a case
// leaves both points as the caller passed them.
void ElementEndPoints(std::uint16_t KindWord, const double (&V)[8], ConvPoint3& P1, ConvPoint3& P2) {
  if (KindWord >= 1280) return;
  switch (KindWord >> 8) {
    case 0: P1 = {V[0], V[1], V[2]}; break;
    case 1:
      P1 = {V[0], V[1], V[2]};
      P2 = {V[3], V[4], V[5]};
      break;
    case 2: {
      // The sign of V[3] gives the direction and its size the radius, so the points are worked out
      // with the absolute value and swapped at the end when it is negative.
      const double a = std::fabs(V[3]), b = a * V[7];
      auto at = [&](double T) {
        const ConvPoint q = ConvRotateVector(a * std::cos(T), b * std::sin(T), V[6]);
        return ConvPoint3{V[0] + q.x, V[1] + q.y, V[2]};
      };
      const ConvPoint3 s = at(V[4]), e = at(V[5]);
      P1 = V[3] < 0 ? e : s;
      P2 = V[3] < 0 ? s : e;
      break;
    }
    case 4:
      P1 = {V[0], V[1], 0};
      P2 = {V[6], V[7], 0};
      break;
    default: break;
  }
}

}  // namespace sxfconv
