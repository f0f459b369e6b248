/*
 * Checks point, sample, distance and end point queries on CAD primitives against values that can
 * be worked out by hand. The Arc helper builds the circles and ellipses, while points, segments
 * and Beziers start from a default TCadPrim and set just the fields that matter. The expected
 * numbers therefore rely on unset coordinates being 0. Angles are in radians.
 */
#include "model/geometry/prim_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kvtest::prim_query_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TCadPrim Arc(double CX, double CY, double R, double SA, double EA, double Ratio = 1, double Slant = 0) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = CX;
  p.CY = CY;
  // A height other than 0, so that EndPoints can tell a copied CZ from a default.
  p.CZ = 4;
  p.R = R;
  p.SA = SA;
  p.EA = EA;
  p.Slant = Slant;
  p.FlatRatio = Ratio;
  return p;
}

TEST(PrimQuery, ArcPointsAndSamples) {
  TCadRec rec;
  rec.Kind = CadKind::Arc;
  rec.CX = 1;
  rec.CY = 2;
  rec.R = 10;
  rec.FlatRatio = 0.5;
  rec.Slant = kPi / 2;
  double x, y;
  // The local point (10, 0) turned by 90 degrees becomes (0, 10), which the centre (1, 2) moves to
  // (1, 12). At 90 degrees the flattened point (0, 5) turns into (-5, 0) and lands on (-4, 2).
  ArcPointAt(rec, x, y, 0);  // along the tilted major axis
  EXPECT_NEAR(x, 1, 1e-14);
  EXPECT_NEAR(y, 12, 1e-14);
  ArcPointAt(rec, x, y, kPi / 2);
  EXPECT_NEAR(x, -4, 1e-14);
  EXPECT_NEAR(y, 2, 1e-14);
  PrimArcPointAt(Arc(1, 2, 10, 0, 0, 0.5, kPi / 2), x, y, kPi / 2);
  EXPECT_NEAR(x, -4, 1e-14);

  // A full circle in 201 samples ends where it starts; the slot behind is not written.
  TAry_Point2D pts(5, TPoint2D{77, 77});
  // The array grows from 5 to 202 slots, one more than the samples. 201 samples make 200 steps, so
  // index 50 is the quarter turn at (0, 3).
  SamplePrimArc(201, Arc(0, 0, 3, 0, 2 * kPi), pts);
  ASSERT_EQ(pts.size(), 202u);
  EXPECT_NEAR(pts[200].X, pts[0].X, 1e-9);
  EXPECT_NEAR(pts[200].Y, pts[0].Y, 1e-9);
  EXPECT_NEAR(pts[50].Y, 3, 1e-12);
  EXPECT_EQ(pts[201].X, 0);

  // Equal angles sample a whole turn; an end below the start runs on through 0.
  SamplePrimArc(5, Arc(0, 0, 1, kPi, kPi), pts);
  // Five samples from pi make steps of 90 degrees: index 2 is at 2 pi, index 4 at 3 pi.
  EXPECT_NEAR(pts[2].X, 1, 1e-12);
  EXPECT_NEAR(pts[4].X, -1, 1e-12);
  SamplePrimArc(3, Arc(0, 0, 1, 3 * kPi / 2, kPi / 2), pts);
  EXPECT_NEAR(pts[1].X, 1, 1e-12);
  EXPECT_NEAR(pts[2].Y, 1, 1e-12);

  pts.assign(3, TPoint2D{9, 9});
  // The count sets the size even when the array has to shrink, here from 3 to 2. A count of 0
  // still writes the start point, and -1 throws.
  SampleArcRec(1, rec, pts);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].Y, 12, 1e-14);
  EXPECT_EQ(pts[1].X, 9);  // kept
  SampleArcRec(0, rec, pts);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].Y, 12, 1e-14);
  EXPECT_THROW(SampleArcRec(-1, rec, pts), std::range_error);
}

TEST(PrimQuery, DistanceToEachKind) {
  TCadPrim point;
  point.PrimKind = PrimKindPoint;
  point.X = 3;
  EXPECT_NEAR(static_cast<double>(DistToPrim(point, 0, 4)), 5, 1e-15);

  TCadPrim seg;
  seg.PrimKind = PrimKindSegment;
  seg.X2 = 10;
  EXPECT_NEAR(static_cast<double>(DistToPrim(seg, 5, 2)), 2, 1e-15);
  // Past the end at (10, 0) the distance goes to that end: 3 along and 4 up give 5.
  EXPECT_NEAR(static_cast<double>(DistToPrim(seg, 13, 4)), 5, 1e-15);

  EXPECT_NEAR(static_cast<double>(DistToPrim(Arc(0, 0, 10, 0, kPi), 0, 12)), 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(DistToPrim(Arc(0, 0, -10, 0, kPi), 0, 12)), 2, 1e-12);
  // An arc through angle 0 (from 270 to 90 degrees) passes (10, 0).
  EXPECT_NEAR(static_cast<double>(DistToPrim(Arc(0, 0, 10, 3 * kPi / 2, kPi / 2, 0.5), 11, 0)), 1, 1e-9);
  // The ellipse 10 by 5: its sample at 90 degrees is (0, 5).
  EXPECT_NEAR(static_cast<double>(DistToPrim(Arc(0, 0, 10, 0, 2 * kPi, 0.5), 0, 8)), 3, 1e-9);

  TCadPrim bez;
  bez.PrimKind = PrimKindBezier;
  // Evenly spaced control points on the X axis, so the curve is the straight line from (0, 0) to
  // (3, 0).
  const double v[8] = {0, 0, 1, 0, 2, 0, 3, 0};
  for (int i = 0; i < 8; ++i) bez.V[i] = v[i];
  EXPECT_NEAR(static_cast<double>(DistToPrim(bez, 1.5, 2)), 2, 1e-12);

  TCadPrim other;
  other.PrimKind = 7;
  // An unknown kind yields 0, however far away the point is.
  EXPECT_EQ(DistToPrim(other, 100, 100), 0);
}

TEST(PrimQuery, EndPoints) {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  GetPrimEndPoints(Arc(1, 1, 2, 0, kPi / 2), x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(x1, 3, 1e-15);
  EXPECT_NEAR(y1, 1, 1e-15);
  EXPECT_NEAR(x2, 1, 1e-15);
  EXPECT_NEAR(y2, 3, 1e-15);
  EXPECT_EQ(z1, 4);
  EXPECT_EQ(z2, 4);
  // A negative radius runs the other way: its ends are exchanged.
  GetPrimEndPoints(Arc(1, 1, -2, 0, kPi / 2), x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(x1, 1, 1e-15);
  EXPECT_NEAR(y1, 3, 1e-15);
  EXPECT_NEAR(x2, 3, 1e-15);

  TCadPrim point;
  point.PrimKind = PrimKindPoint;
  point.X = 5;
  point.Z = 6;
  x2 = -1;
  GetPrimEndPoints(point, x1, y1, z1, x2, y2, z2);
  EXPECT_EQ(x1, 5);
  EXPECT_EQ(z1, 6);
  EXPECT_EQ(x2, -1);  // a point has no end point

  TCadPrim bez;
  bez.PrimKind = PrimKindBezier;
  for (int i = 0; i < 8; ++i) bez.V[i] = i + 1;
  GetPrimEndPoints(bez, x1, y1, z1, x2, y2, z2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 2);
  EXPECT_EQ(x2, 7);
  EXPECT_EQ(y2, 8);
  // The point before left 6 in z1, so this 0 was written by the Bezier call.
  EXPECT_EQ(z1, 0);
}

TEST(PrimQuery, ClosedArcsAndStraightCurves) {
  EXPECT_TRUE(PrimIsClosedArc(Arc(0, 0, 1, 0, 2 * kPi)));
  EXPECT_TRUE(PrimIsClosedArc(Arc(0, 0, 1, 0, 0)));
  EXPECT_TRUE(PrimIsClosedArc(Arc(0, 0, 1, 1e-6, 2 * kPi)));
  EXPECT_FALSE(PrimIsClosedArc(Arc(0, 0, 1, 0, kPi)));
  // Equal angles away from 0 do not count as closed here, although SamplePrimArc runs a whole turn
  // for them.
  EXPECT_FALSE(PrimIsClosedArc(Arc(0, 0, 1, 1, 1)));
  TCadPrim seg;
  seg.PrimKind = PrimKindSegment;
  EXPECT_FALSE(PrimIsClosedArc(seg));

  TCadPrim bez;
  bez.PrimKind = PrimKindBezier;
  // Both handles sit on their end points. Moving one handle coordinate by 1e-7 is enough to lose
  // the straight result.
  const double straight[8] = {0, 0, 0, 0, 5, 5, 5, 5};
  for (int i = 0; i < 8; ++i) bez.V[i] = straight[i];
  EXPECT_TRUE(BezierPrimIsStraight(bez));
  bez.V[2] = 1e-7;
  EXPECT_FALSE(BezierPrimIsStraight(bez));
}

}  // namespace

}  // namespace kvtest::prim_query_test
