/*
 * Checks the constructions of circles and tangent lines that touch given points, lines and
 * circles. Shapes travel in TXorShape records: V1 and V2 hold a centre or first point, V4 a
 * radius, or V4 and V5 the second end of a segment. A test calls a construction and then compares
 * the results either with fixed numbers in a fixed order, or with the geometric conditions
 * themselves, such as distances to centres and lines. Many constructions fill an array that the
 * caller may reuse; it grows when too short, so the number of valid results comes from the return
 * value, a count or known slots, not from its size.
 */
#include "foundation/tangent_circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "foundation/geometry2d.h"

namespace kvtest::tangent_circle_test {  // own namespace: the test sources are compiled several to a unit

// Tables marked "oracle" hold values of tests/tools/geometry_oracle.py (in- and
// ex-centres from the triangle's corners, 40-digit elimination in another order,
// each solution checked there against all three objects).

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// The tolerance is absolute up to 1 and relative above: 1e-9 for 0.086, but about 4.1e-6 for
// 4080.3, where a fixed 1e-9 would ask for far more digits than the large circles need.
double Near(double V) { return kTol * std::fmax(1, std::fabs(V)); }

TXorShape CircleShape(double X, double Y, double R) {
  TXorShape S;
  // The defaults come first because they zero V1, V2 and V4; set earlier, the centre and radius
  // would be lost.
  InitCircleShape(S);
  S.V1 = X;
  S.V2 = Y;
  S.V4 = R;
  return S;
}

TXorShape PointShape(double X, double Y) {
  TXorShape S;
  // V4 stays 0 from the default record, which lets a point be passed where a circle is expected,
  // as one of radius 0.
  S.Kind = kXorShapePoint;
  S.V1 = X;
  S.V2 = Y;
  return S;
}

TXorShape LineShape(double X1, double Y1, double X2, double Y2) {
  TXorShape S;
  S.Kind = kXorShapeSegment;
  S.V1 = X1;
  S.V2 = Y1;
  // The second end skips V3, so V4 is an X coordinate here and not a radius.
  S.V4 = X2;
  S.V5 = Y2;
  return S;
}

// Res[0 .. Count - 1] hold the circles of Expected (X, Y, R triples), in order.
void ExpectCircles(const TXorShapeArray& Res, int Count, const std::vector<double>& Expected) {
  // Both size checks must pass before the loop indexes the two arrays. ASSERT leaves only this
  // helper, so the calling test still runs on after a failure.
  ASSERT_EQ(static_cast<std::size_t>(Count) * 3, Expected.size());
  // A longer array is accepted, since constructions may reserve more slots than they fill.
  ASSERT_GE(Res.size(), static_cast<std::size_t>(Count));
  for (int K = 0; K < Count; ++K) {
    SCOPED_TRACE(testing::Message() << "result " << K);
    EXPECT_NEAR(Res[K].V1, Expected[3 * K], Near(Expected[3 * K]));
    EXPECT_NEAR(Res[K].V2, Expected[3 * K + 1], Near(Expected[3 * K + 1]));
    EXPECT_NEAR(Res[K].V4, Expected[3 * K + 2], Near(Expected[3 * K + 2]));
  }
}

// The record a construction writes: a full circle with only centre and radius set.
void ExpectFullCircleRecord(const TXorShape& S) {
  // Flag, V1, V2 and V4 are left to the caller. V6 is compared without tolerance, so a
  // construction has to store the very same double as 2 * kPi.
  EXPECT_EQ(S.Kind, kXorShapeArc);
  EXPECT_EQ(S.V3, 0);
  EXPECT_EQ(S.V5, 0);
  EXPECT_EQ(S.V6, 2 * kPi);
  EXPECT_EQ(S.V7, 0);
  EXPECT_EQ(S.V8, 1.0);
}

double DistToLine(double X1, double Y1, double X2, double Y2, double PX, double PY) {
  // The sign depends on the direction of the line; dropping it lets the value be compared with a
  // radius on either side.
  return std::fabs(static_cast<double>(SignedDistPointToLine(X1, Y1, X2, Y2, PX, PY)));
}

TEST(XorShape, FieldOrderAndWholeRecordCompare) {
  EXPECT_EQ(offsetof(TXorShape, Flag), 0u);
  EXPECT_EQ(offsetof(TXorShape, Kind), 1u);
  EXPECT_LT(offsetof(TXorShape, Kind), offsetof(TXorShape, V1));
  // V1 to V8 must follow each other without gaps: seven steps of 8 bytes are 56.
  EXPECT_EQ(offsetof(TXorShape, V8) - offsetof(TXorShape, V1), 7 * sizeof(double));
  TXorShape A, B;
  EXPECT_EQ(A, B);  // all zero: kind 0, draws nothing
  B.Flag = 3;       // the flag byte takes part in the compare
  EXPECT_NE(A, B);
  // Copying A brings the flag back to equal, so the next difference can come from V8 alone. As
  // doubles 0.0 and -0.0 are equal; only their sign bit differs.
  B = A;
  B.V8 = -0.0;  // compared as bytes
  EXPECT_NE(A, B);
}

TEST(InitCircleShape, FullCircleDefaultKeepsTheFlag) {
  TXorShape S;
  // The fields start with values other than the defaults, so one that the call forgets to reset
  // shows up, and so does a flag that it wrongly clears.
  S.Flag = 6;
  S.Kind = kXorShapeBezier;
  S.V1 = S.V2 = S.V3 = S.V4 = S.V5 = S.V6 = S.V7 = S.V8 = 9;
  InitCircleShape(S);
  EXPECT_EQ(S.Flag, 6);
  EXPECT_EQ(S.V1, 0);
  EXPECT_EQ(S.V2, 0);
  EXPECT_EQ(S.V4, 0);
  ExpectFullCircleRecord(S);
}

TEST(TangentBuildingBlocks, SolveQuadratic) {
  struct Case {
    double A, B, C;
    int Result;
    double X1, X2;
  };
  // With A = 0 the equation is linear: 2x - 4 = 0 gives 2 in both roots, and without B there is no
  // solution. For 1, -3, 2 the discriminant is 1, so (3 + 1) / 2 = 2 comes before (3 - 1) / 2 = 1.
  const Case Cases[] = {
      {0, 0, 5, -1, 0, 0}, {0, 2, -4, 1, 2, 2}, {1, -3, 2, 1, 2, 1},
      {1, 0, 1, -1, 0, 0}, {-1, 0, 4, 1, -2, 2},  // the + root divided by a negative A
  };
  for (const Case& C : Cases) {
    Extended X1 = 0, X2 = 0;
    EXPECT_EQ(SolveQuadratic(C.A, C.B, C.C, X1, X2), C.Result);
    // For a result of -1 the roots are not looked at; the zeros in those rows are fillers.
    if (C.Result == 1) {
      EXPECT_NEAR(static_cast<double>(X1), C.X1, kTol);
      EXPECT_NEAR(static_cast<double>(X2), C.X2, kTol);
    }
  }
}

TEST(TangentBuildingBlocks, LinesAndDistances) {
  Extended Slope = 0, Intercept = 0;
  EXPECT_EQ(LineSlopeIntercept(0, 1, 2, 5, Slope, Intercept), 1);
  EXPECT_NEAR(static_cast<double>(Slope), 2, kTol);
  EXPECT_NEAR(static_cast<double>(Intercept), 1, kTol);

  // The foot (30, 0) lies beyond the end at X = 10. Measured to that end the distance would be
  // about 20.4 instead of 4.
  EXPECT_NEAR(static_cast<double>(DistPointToLineFoot(0, 0, 10, 0, 30, 4)), 4, kTol);  // unclamped
  // Both ends coincide, so there is no direction; the distance to that single point is taken,
  // hypot(3, 4) = 5.
  EXPECT_NEAR(static_cast<double>(DistPointToLineFoot(1, 1, 1, 1, 4, 5)), 5, kTol);

  // The two points are 5 apart, so radius 5 means on the circle (1), 4 outside (0) and 6 inside
  // (2).
  EXPECT_EQ(ClassifyPointCircle(0, 0, 3, 4, 5), 1);
  EXPECT_EQ(ClassifyPointCircle(0, 0, 3, 4, 4), 0);
  EXPECT_EQ(ClassifyPointCircle(0, 0, 3, 4, 6), 2);
}

TEST(TangentBuildingBlocks, AngleBisectors) {
  Extended V[8];
  // The X axis (towards +X) and the Y axis (towards +Y).
  ASSERT_TRUE(AngleBisectorLines(V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7], 0, 0, 1, 0, 0, 0, 0, 1));
  // The expected points are midpoints of far points on the two lines: (1e7, 0) and (0, 1e7) give
  // (5e6, 5e6). Coordinates of that size explain the wider tolerance of 1e-3.
  EXPECT_NEAR(static_cast<double>(V[0]), 5e6, 1e-3);  // (A+ + B+) / 2
  EXPECT_NEAR(static_cast<double>(V[1]), 5e6, 1e-3);
  EXPECT_NEAR(static_cast<double>(V[2]), 0, 1e-3);  // the crossing
  EXPECT_NEAR(static_cast<double>(V[3]), 0, 1e-3);
  EXPECT_NEAR(static_cast<double>(V[4]), 5e6, 1e-3);  // (A+ + B-) / 2
  EXPECT_NEAR(static_cast<double>(V[5]), -5e6, 1e-3);
  EXPECT_NEAR(static_cast<double>(V[6]), -5e6, 1e-3);  // (B+ + A-) / 2
  EXPECT_NEAR(static_cast<double>(V[7]), 5e6, 1e-3);
  // On the first bisector the signed distances to the directed lines are opposite.
  EXPECT_NEAR(static_cast<double>(SignedDistPointToLine(0, 0, 1, 0, 1, 1) +
                                  SignedDistPointToLine(0, 0, 0, 1, 1, 1)),
              0, kTol);

  // y = 0 and y = 1 never cross. V still holds the values of the first call, so the zeros below
  // show that failure clears the eight outputs.
  ASSERT_FALSE(AngleBisectorLines(V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7], 0, 0, 1, 0, 0, 1, 1, 1));
  for (const Extended& Value : V) EXPECT_EQ(Value, 0);
}

TEST(TangentPointsFromPoint, CountsAndOrder) {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // The touching points lie at X = r * r / d = 25 / 10 = 2.5 and Y = +-sqrt(25 - 6.25). The one to
  // the left of the direction from the point to the centre would have negative Y; it comes first.
  ASSERT_EQ(TangentPointsFromPoint(10, 0, 0, 0, 5, X1, Y1, X2, Y2), 2);
  EXPECT_NEAR(X1, 2.5, kTol);
  EXPECT_NEAR(Y1, -4.3301270189221936, kTol);
  EXPECT_NEAR(X2, 2.5, kTol);
  EXPECT_NEAR(Y2, 4.3301270189221936, kTol);
  // The point is only 0.00005 outside, which counts as on the circle. Both outputs then repeat the
  // point itself unchanged, hence the exact compare.
  ASSERT_EQ(TangentPointsFromPoint(5.00005, 0, 0, 0, 5, X1, Y1, X2, Y2), 1);
  EXPECT_EQ(X1, 5.00005);
  EXPECT_EQ(X2, 5.00005);
  // 42 marks the output: for a point inside the circle nothing may be written.
  X1 = 42;
  EXPECT_EQ(TangentPointsFromPoint(3, 0, 0, 0, 5, X1, Y1, X2, Y2), 0);
  EXPECT_EQ(X1, 42);
}

// Every tangent Pts[2k]-Pts[2k+1] touches both circles at its two points.
void ExpectCommonTangents(const std::array<TPoint2D, 8>& Pts, int Lines, double CX1, double CY1,
                          double R1, double CX2, double CY2, double R2) {
  for (int K = 0; K < Lines; ++K) {
    SCOPED_TRACE(testing::Message() << "tangent " << K);
    // The even entry belongs to the first circle and the odd one to the second, so the two cannot
    // be swapped.
    const TPoint2D A = Pts[2 * K], B = Pts[2 * K + 1];
    EXPECT_NEAR(std::hypot(A.X - CX1, A.Y - CY1), R1, 1e-6);
    EXPECT_NEAR(std::hypot(B.X - CX2, B.Y - CY2), R2, 1e-6);
    // Lying on both circles is not enough, as a secant does that too. The line must also pass each
    // centre at exactly the distance of its radius.
    EXPECT_NEAR(DistToLine(A.X, A.Y, B.X, B.Y, CX1, CY1), R1, 1e-5);
    EXPECT_NEAR(DistToLine(A.X, A.Y, B.X, B.Y, CX2, CY2), R2, 1e-5);
  }
}

TEST(TangentLinesOf2Circles, OuterAndInnerTangents) {
  std::array<TPoint2D, 8> Pts{};
  // The return value counts pairs of tangents, not lines: 2 stands for outer and inner pair, so
  // four lines and all eight points are checked, while 1 leaves only the first four points valid.
  ASSERT_EQ(TangentLinesOf2Circles(Pts, 0, 0, 1, 10, 0, 1), 2);
  EXPECT_NEAR(Pts[0].X, 0, 1e-5);  // equal radii: the rounded quarter turn
  EXPECT_NEAR(Pts[0].Y, 1, 1e-9);
  EXPECT_NEAR(Pts[1].X, 10, 1e-5);
  EXPECT_NEAR(Pts[3].Y, -1, 1e-9);
  ExpectCommonTangents(Pts, 4, 0, 0, 1, 10, 0, 1);

  ASSERT_EQ(TangentLinesOf2Circles(Pts, 0, 0, 3, 10, 0, 1), 2);
  ExpectCommonTangents(Pts, 4, 0, 0, 3, 10, 0, 1);
  ASSERT_EQ(TangentLinesOf2Circles(Pts, 2, -1, 1, -4, 6, 2.5), 2);
  ExpectCommonTangents(Pts, 4, 2, -1, 1, -4, 6, 2.5);
  ASSERT_EQ(TangentLinesOf2Circles(Pts, 0, 0, 3, 4, 0, 2), 1);  // overlapping: outer only
  ExpectCommonTangents(Pts, 2, 0, 0, 3, 4, 0, 2);

  // The centre distance 1 is less than 3 - 1 = 2. In the next call 4 lies between the difference 0
  // and the sum 6, so just the outer pair exists.
  EXPECT_EQ(TangentLinesOf2Circles(Pts, 0, 0, 3, 1, 0, 1), 0);  // one inside the other
  EXPECT_EQ(TangentLinesOf2Circles(Pts, 0, 0, 3, 4, 0, 3), 1);
}

TEST(CirclesOfRadius, ThroughTwoPoints) {
  TXorShapeArray Res;  // empty: grows to the two results
  int32_t Count = -1;
  ASSERT_TRUE(CirclesRThrough2Points(Count, Res, 5, 0, 0, 8, 0));
  // Half the chord is 4, so the centres stand sqrt(25 - 16) = 3 off its middle, first the one to
  // the right of the direction from the first to the second point.
  ExpectCircles(Res, Count, {4, -3, 5, 4, 3, 5});
  ExpectFullCircleRecord(Res[0]);
  // Radius 3 cannot span a half chord of 4. Count is set back to 0, but Res may still hold the
  // circles of the call before.
  EXPECT_FALSE(CirclesRThrough2Points(Count, Res, 3, 0, 0, 8, 0));
  EXPECT_EQ(Count, 0);
  EXPECT_FALSE(CirclesRThrough2Points(Count, Res, 3, 1, 1, 1, 1));
}

TEST(CirclesOfRadius, ThroughPointTouchingLine) {
  TXorShapeArray Res(2);
  Res[0].Flag = Res[1].Flag = 9;
  int32_t Count = 0;
  ASSERT_TRUE(CirclesRThroughPointTangentLine(Count, Res, 2, 0, 0, 10, 0, 3, 2));
  // Both centres lie 2 above the line, level with the point, and 2 away from it: X = 3 - 2 and 3 +
  // 2. A point below the line mirrors them.
  ExpectCircles(Res, Count, {1, 2, 2, 5, 2, 2});
  EXPECT_EQ(Res[0].Flag, 9);  // the flag byte is never written
  ExpectFullCircleRecord(Res[1]);
  ASSERT_TRUE(CirclesRThroughPointTangentLine(Count, Res, 2, 0, 0, 10, 0, 3, -2));
  ExpectCircles(Res, Count, {1, -2, 2, 5, -2, 2});
  EXPECT_FALSE(CirclesRThroughPointTangentLine(Count, Res, 2, 0, 0, 10, 0, 3, 0));  // on it
  EXPECT_FALSE(CirclesRThroughPointTangentLine(Count, Res, 2, 0, 0, 10, 0, 3, 5));  // > 2R
}

TEST(CirclesOfRadius, ThroughPointTouchingCircle) {
  TXorShapeArray Res;
  int32_t Count = 0;
  // Outer contact only: (7.75, +-1.984), first right of P -> C.
  ASSERT_TRUE(CirclesRThroughPointTangentCircle(Count, Res, 3, 10, 0, 0, 0, 5));
  // The centres are 3 from (10, 0) and 5 + 3 = 8 from the origin: X = (64 - 9 + 100) / 20 = 7.75,
  // which is 2.25 short of 10.
  const double H = std::sqrt(9 - 2.25 * 2.25);
  ExpectCircles(Res, Count, {7.75, H, 3, 7.75, -H, 3});
  // P inside the given circle: the wanted circles lie inside it and touch it
  // from within (their centres CR - R from C).
  ASSERT_TRUE(CirclesRThroughPointTangentCircle(Count, Res, 2, 2, 0, 0, 0, 5));
  ASSERT_EQ(Count, 2);
  // The circles are checked by their conditions, 2 from the point and 5 - 2 = 3 from the centre,
  // so their order stays open here.
  for (int K = 0; K < Count; ++K) {
    EXPECT_NEAR(std::hypot(Res[K].V1 - 2, Res[K].V2), 2, kTol);
    EXPECT_NEAR(std::hypot(Res[K].V1, Res[K].V2), 3, kTol);
  }
  EXPECT_FALSE(CirclesRThroughPointTangentCircle(Count, Res, -1, 10, 0, 0, 0, 5));
}

TEST(CirclesOfRadius, TouchingTwoLines) {
  TXorShapeArray Res;
  int32_t Count = 0;
  ASSERT_TRUE(CirclesRTangent2Lines(Count, Res, 1, 0, 0, 1, 0, 0, 0, 0, 1));
  // The side of the second line changes fastest: left of both lines, left of the first and right
  // of the second, then the same two for the right of the first.
  ExpectCircles(Res, Count, {-1, 1, 1, 1, 1, 1, -1, -1, 1, 1, -1, 1});
  // Between y = 0 and y = 2 infinitely many circles of radius 1 fit, so parallel lines give no
  // result even though the radius matches.
  EXPECT_FALSE(CirclesRTangent2Lines(Count, Res, 1, 0, 0, 1, 0, 0, 2, 1, 2));
  EXPECT_EQ(Count, 0);
}

TEST(CirclesOfRadius, TouchingLineAndCircle) {
  TXorShapeArray Res;
  int32_t Count = 0;
  // Wanted circles of radius 1.5 above y = 0 touching the circle (5, 2, 1): two
  // from outside and, where the given circle lies inside the wanted one, the
  // circle about (5, 1.5) whose offset radius |CR - R| = 0.5 just reaches.
  ASSERT_TRUE(CirclesRTangentLineCircle(Count, Res, 1.5, 0, 0, 10, 0, 5, 2, 1));
  const double W = std::sqrt(6.0);
  // From outside the centre distance is 2.5 and the height difference 0.5, so W = sqrt(6.25 -
  // 0.25). From within, sqrt(0.25 - 0.25) = 0 makes both roots equal, and that circle is listed
  // twice instead of being merged.
  ExpectCircles(Res, Count, {5 - W, 1.5, 1.5, 5 + W, 1.5, 1.5, 5, 1.5, 1.5, 5, 1.5, 1.5});
  // A smaller circle inside the given one: offset radius CR - R.
  ASSERT_TRUE(CirclesRTangentLineCircle(Count, Res, 1, 0, 0, 10, 0, 5, 3, 3));
  // Centres at Y = 1 give two circles for offset 4 and a double one for offset 2. At Y = -1 the
  // centre is 4 away, so offset 4 gives a double one and offset 2 none: 2 + 2 + 2 = 6.
  ASSERT_EQ(Count, 6);
  for (int K = 0; K < Count; ++K) {
    const double D = std::hypot(Res[K].V1 - 5, Res[K].V2 - 3);
    EXPECT_NEAR(std::fabs(Res[K].V2), 1, kTol);
    EXPECT_TRUE(std::fabs(D - 4) < 1e-6 || std::fabs(D - 2) < 1e-6) << D;
  }
  EXPECT_FALSE(CirclesRTangentLineCircle(Count, Res, 1, 0, 0, 10, 0, 5, 20, 3));
}

TEST(CirclesOfRadius, TouchingTwoCircles) {
  TXorShapeArray Res;
  int32_t Count = 0;
  ASSERT_TRUE(CirclesRTangent2Circles(Count, Res, 4, 0, 0, 2, 10, 0, 3));
  // The offset radii are 2 + 4 = 6 and 3 + 4 = 7, so X = (36 - 49 + 100) / 20 = 4.35. The inner
  // offsets 2 and 1 are too short to bridge the distance of 10 in any pairing.
  const double A = 4.35, H = std::sqrt(36 - A * A);
  ExpectCircles(Res, Count, {A, H, 4, A, -H, 4});  // only (6, 7) meet; left of C1 -> C2 first
  ASSERT_TRUE(CirclesRTangent2Circles(Count, Res, 6, 0, 0, 2, 10, 0, 3));
  // Offsets 8 or 4 about the first centre and 9 or 3 about the second: three pairings reach across
  // 10 and give two circles each, but 4 + 3 = 7 does not.
  ASSERT_EQ(Count, 6);
  for (int K = 0; K < Count; ++K) {
    const double D1 = std::hypot(Res[K].V1, Res[K].V2), D2 = std::hypot(Res[K].V1 - 10, Res[K].V2);
    EXPECT_TRUE(std::fabs(D1 - 4) < 1e-9 || std::fabs(D1 - 8) < 1e-9) << D1;
    EXPECT_TRUE(std::fabs(D2 - 3) < 1e-9 || std::fabs(D2 - 9) < 1e-9) << D2;
  }
  EXPECT_TRUE(CirclesRTangent2Circles(Count, Res, 1, 0, 0, 1, 100, 0, 1));  // always true
  // The offset radii are at most 2 against a distance of 100. The return value stays true, so an
  // empty result can be seen in Count only.
  EXPECT_EQ(Count, 0);
}

TEST(CircleThrough3Points, Circumcircle) {
  TXorShape S;
  S.Flag = 4;
  ASSERT_TRUE(CircleThrough3Points(S, 0, 0, 2, 0, 0, 2));
  // In a right triangle the centre is the middle of the longest side, here between (2, 0) and (0,
  // 2).
  EXPECT_NEAR(S.V1, 1, kTol);
  EXPECT_NEAR(S.V2, 1, kTol);
  EXPECT_NEAR(S.V4, std::sqrt(2.0), kTol);
  EXPECT_EQ(S.Flag, 4);
  ExpectFullCircleRecord(S);
  // The three points lie on one line. S holds the circle found above, so the zeros that follow
  // prove the reset.
  EXPECT_FALSE(CircleThrough3Points(S, 0, 0, 1, 1, 2, 2));
  EXPECT_EQ(S.V1, 0);  // the default record
  EXPECT_EQ(S.V4, 0);
  ExpectFullCircleRecord(S);

  // Each row holds the three points, then centre X, centre Y and radius.
  const double Oracle[][9] = {
      {1.374, 25.163, 18.501, 27.549, 11.573, -2.549, 11.762816300463607, 13.253656212053563,
       15.803796176370939},
      {-1.232, 14.282, -28.742, 28.437, 13.482, 16.092, 1.4387681640317656, 53.28269902455061,
       39.092039176660869},
      {-14.715, -29.519, -6.31, 22.76, -12.072, -9.488, 562.02039035135408, -95.426764549879124,
       580.48905580699022},
  };
  for (const auto& C : Oracle) {
    ASSERT_TRUE(CircleThrough3Points(S, C[0], C[1], C[2], C[3], C[4], C[5]));
    EXPECT_NEAR(S.V1, C[6], Near(C[6]));
    EXPECT_NEAR(S.V2, C[7], Near(C[7]));
    EXPECT_NEAR(S.V4, C[8], Near(C[8]));
  }
}

TEST(CirclesTangent3Lines, InCircleAndExCircles) {
  TXorShapeArray Res;
  // y = 0, x = 0 and x + y = 4 (oracle): the in-circle is the second result.
  ASSERT_EQ(CirclesTangent3Lines(Res, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 4), 4);
  // The radii are 4 + 2 * sqrt(2) for the circle beyond the slanted side, 4 - 2 * sqrt(2) inside
  // the triangle and 2 * sqrt(2) for the other two. Touching both axes makes |V1|, |V2| and V4
  // equal in each.
  ExpectCircles(Res, 4,
                {6.8284271247461916, 6.8284271247461916, 6.8284271247461916, 1.1715728752538099,
                 1.1715728752538099, 1.1715728752538099, 2.8284271247461898, -2.8284271247461898,
                 2.8284271247461898, -2.8284271247461898, 2.8284271247461898, 2.8284271247461898});
  EXPECT_NEAR(Res[1].V1, 4 - 2 * std::sqrt(2.0), kTol);
  ExpectFullCircleRecord(Res[3]);

  ASSERT_EQ(CirclesTangent3Lines(Res, -3.5, 1.25, 7, -2, 2, -6, 3.5, 9, -8, 4, 9, 6.5), 4);
  ExpectCircles(Res, 4,
                {6.7776656626843756, 2.1920026000424606, 3.9388202918262905, -12.04196947846455,
                 -10.285914200580905, 13.545817452503085, 0.34497864396548222, 2.6888149037312155,
                 2.5113771966524516, -9.8520955691650904, 18.068402639782526, 14.188171446795486});
}

TEST(CirclesTangent3Lines, TwoParallelLines) {
  TXorShapeArray Res;
  // y = 0, y = 2, x = 0: the circles between the parallels touching x = 0.
  ASSERT_EQ(CirclesTangent3Lines(Res, 0, 0, 1, 0, 0, 2, 1, 2, 0, 0, 0, 1), 2);
  // The gap of 2 fixes the radius at 1 and the centre height at 1; touching x = 0 then leaves X =
  // 1 or -1.
  ExpectCircles(Res, 2, {1, 1, 1, -1, 1, 1});
  // y = 0 and y = 2 as the first and third line.
  ASSERT_EQ(CirclesTangent3Lines(Res, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 1, 2), 2);
  ExpectCircles(Res, 2, {1, 1, 1, -1, 1, 1});
  // The parallel pair second and third: the same two circles (moving only line 2
  // into third place would keep the parallels together and find none).
  ASSERT_EQ(CirclesTangent3Lines(Res, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 1, 2), 2);
  // Which of the two comes first is left open for this line order: the first may have either sign,
  // and the second must be its mirror image.
  EXPECT_NEAR(std::fabs(Res[0].V1), 1, kTol);
  EXPECT_NEAR(Res[0].V2, 1, kTol);
  EXPECT_NEAR(Res[0].V4, 1, kTol);
  EXPECT_NEAR(Res[1].V1, -Res[0].V1, kTol);
  EXPECT_NEAR(Res[1].V2, 1, kTol);
  EXPECT_NEAR(Res[1].V4, 1, kTol);

  EXPECT_EQ(CirclesTangent3Lines(Res, 0, 0, 1, 0, 0, 1, 1, 1, 0, 2, 1, 2), 0);  // all parallel
}

TEST(CirclesThrough2PointsTangentLine, SlotsBySideOfTheLine) {
  TXorShapeArray Res;
  // Symmetric points: the quadratic is linear and gives its root twice.
  ASSERT_TRUE(CirclesThrough2PointsTangentLine(Res, 2, 2, 6, 2, 0, 0, 10, 0));
  // There are four slots whatever is found: 0 and 1 for points left of the line, 2 and 3 for
  // points right of it. The pair not used keeps radius 0, so a caller has to pick the slots by
  // side.
  ASSERT_EQ(Res.size(), 4u);
  // The centre is at X = 4, and 4 + (2 - r)^2 = r^2 reduces to 8 = 4r, so r = 2.
  ExpectCircles(Res, 2, {4, 2, 2, 4, 2, 2});
  EXPECT_EQ(Res[2].V4, 0);
  ASSERT_TRUE(CirclesThrough2PointsTangentLine(Res, 2, -2, 6, -2, 0, 0, 10, 0));
  EXPECT_EQ(Res[0].V4, 0);  // right of the line: slots 2 and 3
  EXPECT_NEAR(Res[2].V1, 4, kTol);
  EXPECT_NEAR(Res[2].V2, -2, kTol);
  EXPECT_NEAR(Res[3].V4, 2, kTol);

  // General points on either side, against a slanted line given right to left:
  // both circles pass through the points and touch the line.
  for (const double Sign : {1.0, -1.0}) {
    // Sign mirrors the points about the X axis and so moves them across the line. With 1 they lie
    // above it, which is its right side when it runs from (8, 1) to (-3, -1), so slots 2 and 3 are
    // read.
    const double X1 = 1, Y1 = 4 * Sign, X2 = 5, Y2 = 2.5 * Sign;
    ASSERT_TRUE(CirclesThrough2PointsTangentLine(Res, X1, Y1, X2, Y2, 8, 1, -3, -1));
    const int First = SideOfLine(8, 1, -3, -1, X1, Y1) == 1 ? 0 : 2;
    for (int K = First; K < First + 2; ++K) {
      const double R = Res[K].V4;
      EXPECT_NEAR(std::hypot(Res[K].V1 - X1, Res[K].V2 - Y1), R, 1e-9);
      EXPECT_NEAR(std::hypot(Res[K].V1 - X2, Res[K].V2 - Y2), R, 1e-9);
      EXPECT_NEAR(DistToLine(8, 1, -3, -1, Res[K].V1, Res[K].V2), R, 1e-9);
    }
    // One circle stored twice would pass the distance checks above; differing radii rule that out.
    EXPECT_GT(std::fabs(Res[First].V4 - Res[First + 1].V4), 1e-3);  // two different circles
  }
  EXPECT_FALSE(CirclesThrough2PointsTangentLine(Res, 2, 2, 6, -2, 0, 0, 10, 0));  // both sides
  EXPECT_FALSE(CirclesThrough2PointsTangentLine(Res, 2, 0, 6, 2, 0, 0, 10, 0));   // on it
}

TEST(CirclesThroughPointTangent2Lines, BisectorOfTheAngleHoldingThePoint) {
  TXorShapeArray Res;
  // The axes and P = (1, 2): centres (r, r) with r = 1 and r = 5.
  ASSERT_TRUE(CirclesThroughPointTangent2Lines(Res, 1, 2, 0, 0, 10, 0, 0, 0, 0, 10));
  // (r - 1)^2 + (r - 2)^2 = r^2 gives r^2 - 6r + 5 = 0, so r is 1 or 5.
  ExpectCircles(Res, 2, {1, 1, 1, 5, 5, 5});
  ASSERT_TRUE(CirclesThroughPointTangent2Lines(Res, -1, 2, 0, 0, 10, 0, 0, 0, 0, 10));
  // In the second quadrant the centres are (-r, r) with the same radii. The smaller X is again
  // first, which now puts the larger circle in front, so the order does not follow the radius.
  ExpectCircles(Res, 2, {-5, 5, 5, -1, 1, 1});
  // Every quadrant of two slanted lines gives circles through P touching both.
  const double L1[4] = {-4, -1, 6, 3}, L2[4] = {-2, 5, 3, -4};
  for (const auto& P : {std::array<double, 2>{4, -1}, std::array<double, 2>{-3, 1},
                        std::array<double, 2>{1, 6}, std::array<double, 2>{0, -3}}) {
    SCOPED_TRACE(testing::Message() << "P " << P[0] << "," << P[1]);
    ASSERT_TRUE(CirclesThroughPointTangent2Lines(Res, P[0], P[1], L1[0], L1[1], L1[2], L1[3], L2[0],
                                                 L2[1], L2[2], L2[3]));
    for (int K = 0; K < 2; ++K) {
      // The three distances to P and both lines must equal the same radius, which needs no table
      // and holds whichever angle contains P.
      const double R = Res[K].V4;
      EXPECT_NEAR(std::hypot(Res[K].V1 - P[0], Res[K].V2 - P[1]), R, 1e-9);
      EXPECT_NEAR(DistToLine(L1[0], L1[1], L1[2], L1[3], Res[K].V1, Res[K].V2), R, 1e-9);
      EXPECT_NEAR(DistToLine(L2[0], L2[1], L2[2], L2[3], Res[K].V1, Res[K].V2), R, 1e-9);
    }
  }
  EXPECT_FALSE(CirclesThroughPointTangent2Lines(Res, 3, 0, 0, 0, 10, 0, 0, 0, 0, 10));  // on L1
}

TEST(CirclesThroughPointTangent2Lines, ParallelLines) {
  TXorShapeArray Res;
  // Between y = 0 and y = 4: radius 2 on the middle line.
  ASSERT_TRUE(CirclesThroughPointTangent2Lines(Res, 3, 1, 0, 0, 10, 0, 0, 4, 10, 4));
  // The centre height is 2 and P is at height 1, so the centres lie sqrt(4 - 1) to either side of
  // X = 3.
  ExpectCircles(Res, 2, {3 - std::sqrt(3.0), 2, 2, 3 + std::sqrt(3.0), 2, 2});
  // P lies above the strip, and a circle touching both lines from between them cannot reach it.
  EXPECT_FALSE(CirclesThroughPointTangent2Lines(Res, 3, 5, 0, 0, 10, 0, 0, 4, 10, 4));
}

TEST(CirclesTangent3Circles, OracleCases) {
  TXorShapeArray Res;
  EXPECT_EQ(CirclesTangent3Circles(CircleShape(0, 0, 2), CircleShape(10, 1, 3), CircleShape(4, 9, 1.5), Res),
            8);
  // The array gets nine slots although at most eight results are expected here, so its size must
  // not be taken for the count.
  ASSERT_EQ(Res.size(), 9u);
  // Each circle can be touched in two ways, which makes 2 * 2 * 2 = 8. The first result encloses
  // all three: its centre is 5.9626 = 7.9626 - 2 from the origin. The second touches them from
  // outside, with 5.6134 = 3.6134 + 2.
  ExpectCircles(Res, 8,
                {5.3287226472351215, 2.6754206499877795, 7.9626471223389963, 4.0499755776169497,
                 3.8868652422576271, 3.6133789815728798, 7.9679832818287135, 4.7805963669260407,
                 7.2920858370426362, 1.9245149975931719, 2.5962102400939173, 5.2317279567948729,
                 0.93825954365057418, 4.6921597043874472, 6.7850489718213627, 7.5031506571874553,
                 2.479275059375015, 5.902156326249913, 5.5460327573733794, 0.086377796995055489,
                 7.5467053707288523, 3.7490492098397352, 5.6929664653000263, 4.8165414363026224});
  EXPECT_EQ(CirclesTangent3Circles(CircleShape(-5, -2, 4), CircleShape(6, -1, 2.5), CircleShape(1, 7, 3), Res),
            8);
  ExpectCircles(Res, 8,
                {-0.54279715170555143, 0.88315245572711176, 9.3084108086893025, 1.0922007741470181,
                 1.144752123863523, 2.8559737596538151, 5.0749498867279597, 4.3053028290419899,
                 7.8853463973922375, -2.7726600618968136, -1.4851666476131828, 6.2860657428427897,
                 -5.5820141415942253, 4.1464590602545792, 10.173953307274138, 3.7166453453233177,
                 -0.38158382033135463, 4.8656176889577134, -0.060457743344767133,
                 -6.9594040842221796, 10.999626174009745, 1.0683668513731395, 4.8498378297497666,
                 5.1512487965695346});
  // Collinear centres make the linear part singular, whatever the radii.
  EXPECT_EQ(CirclesTangent3Circles(CircleShape(0, 0, 1), CircleShape(5, 0, 2), CircleShape(9, 0, 1), Res), 0);
  // Points take part as circles of radius 0: the circle through three points.
  ASSERT_EQ(CirclesTangent3Circles(PointShape(0, 0), PointShape(2, 0), PointShape(0, 2), Res), 8);
  // With radius 0, touching from outside and from within are the same thing, so the eight results
  // repeat one circle; two of them are compared.
  ExpectCircles(Res, 2, {1, 1, std::sqrt(2.0), 1, 1, std::sqrt(2.0)});
}

TEST(CirclesTangent2CirclesLine, OracleCases) {
  TXorShapeArray Res;
  EXPECT_EQ(CirclesTangent2CirclesLine(CircleShape(0, 3, 1), CircleShape(6, 4, 2), LineShape(-5, 0, 12, 0.5), Res),
            8);
  // The results come in pairs by kind of contact. The first two touch both circles from outside:
  // the second is 2.84 = 1.84 + 1 from (0, 3).
  ExpectCircles(Res, 8,
                {-31.067209159313183, 102.84067807633426, 103.56257687954484, 2.6822231698759591,
                 2.066702189463796, 1.8399587912804494, -7.8105811508468026, 16.659301092449571,
                 16.734728604210414, 1.5746470144413935, 2.78389826416654, 2.5894065497283663,
                 3.0001839670715453, 4080.3160029369014, 4078.3171067393309, 3.2923266937138522,
                 5.2130031725348633, 4.9669633348179758, 15.805347730509652, 38.358399799417604,
                 37.730162060825172, 4.467558118754587, 3.8226586915100982, 3.5426691346792065});
  EXPECT_EQ(CirclesTangent2CirclesLine(CircleShape(-2, -4, 1.5), CircleShape(3, -6, 2), LineShape(-6, 1, 8, -3), Res),
            8);
  // Near-straight solutions have huge circles. For the radius 52488.8 the relative tolerance works
  // out at about 5.2e-5.
  ExpectCircles(Res, 8,
                {0.55817960210216111, -5.5383215596878737, 4.4850822597731046, -14883.763695972135,
                 -50337.432933875585, 52488.844775781006, 2.6520004780101871, -4.8257606653534548,
                 3.2247210630736696, 7.0546406147721354, -24.049224031084872, 20.499043181722978,
                 1.0223531380960476, -2.8205312709705397, 1.7443435351573664, -136.89121693335292,
                 -273.1503620540837, 299.56072111719459, -0.9365698189888586, -3.3196675664187256,
                 2.7624325606019546, -10.893821739224975, -10.814471207842933, 12.704333222982575});
  // The line between the two circles: no circle can touch all three.
  EXPECT_EQ(CirclesTangent2CirclesLine(CircleShape(-2, -4, 1.5), CircleShape(3, 5, 2), LineShape(-6, 1, 8, -3), Res),
            0);
}

TEST(CirclesTangent2LinesCircle, OracleCases) {
  TXorShapeArray Res;
  EXPECT_EQ(CirclesTangent2LinesCircle(LineShape(0, 0, 10, 0), LineShape(0, 0, 3, 8), CircleShape(5, 2, 1), Res), 4);
  // The first line is y = 0 and the circles lie above it, so V2 equals V4 in each. The first two
  // enclose the given circle, the last two touch it from outside.
  ExpectCircles(Res, 4,
                {3.5929399141512137, 2.4899090425943973, 2.4899090425943973, 7.7930610221781693,
                 5.4005949368054793, 5.4005949368054793, 2.3766338215812843, 1.6470083510118696,
                 1.6470083510118696, 11.781368987406864, 8.164494223893934, 8.164494223893934});
  EXPECT_EQ(CirclesTangent2LinesCircle(LineShape(-4, 6, 7, -1), LineShape(-5, -5, 6, 2), CircleShape(0, 0, 1.25), Res),
            4);
  // The slopes -7/11 and 7/11 are opposite, so one bisector is horizontal and runs through the
  // crossing at Y = 9/11 = 0.818. The four centres lie on it.
  ExpectCircles(Res, 4,
                {-7.4043392005956212, 0.81818181818181823, 6.1994067203422523, 2.1632475957849375,
                 0.81818181818181823, 1.0628038499346673, -1.7006696048083036, 0.81818181818181823,
                 3.1372462987967782, 0.23101740796609463, 0.81818181818181823, 2.1001708830503891});
  // Parallel lines: singular.
  EXPECT_EQ(CirclesTangent2LinesCircle(LineShape(0, 0, 10, 0), LineShape(0, 4, 10, 4), CircleShape(5, 2, 1), Res), 0);
}

TEST(CirclesThroughPointTangentCircleLine, OracleCases) {
  TXorShapeArray Res;
  EXPECT_EQ(CirclesThroughPointTangentCircleLine(PointShape(2, 5), CircleShape(6, 3, 1.5), LineShape(-4, 0, 9, 0), Res),
            4);
  // Touching y = 0 from above makes V2 equal V4. Outside contact comes first: the second centre is
  // 4.0001 = 2.5001 + 1.5 from (6, 3).
  ExpectCircles(Res, 4,
                {81.968737783422682, 641.99990226738146, 641.99990226738146, 2.0312622165773164,
                 2.5000977326185327, 2.5000977326185327, 11.010851645489808, 10.619544737702638,
                 10.619544737702638, 4.4177197830816208, 3.0845368949504239, 3.0845368949504239});
  EXPECT_EQ(CirclesThroughPointTangentCircleLine(PointShape(-1, -2), CircleShape(3, -6, 2), LineShape(-6, 3, 5, -7), Res),
            2);
  // The line passes the centre at 9 / sqrt(221) = 0.61, less than the radius 2, so it cuts the
  // circle. Here two solutions are left instead of four.
  ExpectCircles(Res, 2,
                {-1.7015877300501607, -4.7719219694766908, 2.8593315211469399, -12.245680515493527,
                 -9.8798662463016544, 13.731628538383744});
}

TEST(CirclesThrough2PointsTangentCircle, OracleCases) {
  TXorShapeArray Res;
  ASSERT_TRUE(CirclesThrough2PointsTangentCircle(Res, 0, 0, 4, 1, 2, 6, 2));
  // The first result encloses the given circle, with its centre 2.1698 = 4.1698 - 2 away; the
  // second touches it from outside at 4.3717 = 2.3717 + 2.
  ExpectCircles(Res, 2,
                {1.1209298827679572, 4.016280468928171, 4.1697712895524708, 1.7156085787705044,
                 1.6375656849179825, 2.3716943664755479});
  // Both points inside the given circle: the circles touch it from within.
  ASSERT_TRUE(CirclesThrough2PointsTangentCircle(Res, 1, 1, 2, -1, 0, 0, 5));
  ExpectCircles(Res, 2,
                {2.9464791048761723, 0.72323955243808613, 1.9660562685371483, -1.1878584152209999,
                 -1.3439292076104998, 3.2063575245662999});
}

TEST(CirclesThroughPointTangent2Circles, SearchFindsTheTouchingCircles) {
  struct Case {
    double PX, PY, CX1, CY1, R1, CX2, CY2, R2;
    double Exact[4][6];  // per contact combination: up to two circles; radius -1 unused
  };
  // The combination index acts like two bits: 0 touches both circles from outside, 1 encloses the
  // first, 2 the second and 3 both. In the first case, row 1 lies 4.548 = 7.548 - 3 from (10, 0).
  const Case Cases[] = {
      {0, 0, 10, 0, 3, 3, 12, 2,
       {{2.9218826622978762, 4.5733530357021284, 5.4270577923404133, 0, 0, -1},
        {6.814519759465238, 3.2466368604307805, 7.548399198217461, 0, 0, -1},
        {2.3838003905796121, 6.8158274631442017, 7.2206653647346259, 0, 0, -1},
        {7.395840514163651, 5.9403957126611155, 9.4861350472121693, 0, 0, -1}}},
      {1, 2, -8, 5, 4, 9, -3, 5,
       {{4.591114244309825, 11.529022766053044, 10.183239975157324, -2.1406450055194184,
         -3.2808475835712922, 6.1441844252597777},
        {-17.904711158521909, -11.447750987843033, 23.199786865792024, 0, 0, -1},
        {5.0707030613559185, -71.183827959525388, 73.296952857694862, 0, 0, -1},
        {0, 0, -1, 0, 0, -1}}},
  };
  for (const Case& C : Cases) {
    TXorShapeArray Res;
    ASSERT_TRUE(CirclesThroughPointTangent2Circles(Res, C.PX, C.PY, C.CX1, C.CY1, C.R1, C.CX2,
                                                   C.CY2, C.R2));
    ASSERT_EQ(Res.size(), 4u);
    for (int K = 0; K < 4; ++K) {
      SCOPED_TRACE(testing::Message() << "combination " << K);
      const double* E = C.Exact[K];
      // The slot of a combination without a solution is still present and keeps its index, so
      // later ones do not move up.
      if (E[2] < 0) {  // no touching circle: the default record
        EXPECT_EQ(Res[K].V1, 0);
        EXPECT_EQ(Res[K].V2, 0);
        EXPECT_EQ(Res[K].V4, 0);
        continue;
      }
      // Where two circles fit one combination the search returns one of them, and either is right.
      // The radius picks the candidate; if neither fits, the compare with the second one fails.
      const bool First = std::fabs(Res[K].V4 - E[2]) < 1e-9;
      const double* Want = First ? E : E + 3;
      EXPECT_NEAR(Res[K].V1, Want[0], 1e-9);
      EXPECT_NEAR(Res[K].V2, Want[1], 1e-9);
      EXPECT_NEAR(Res[K].V4, Want[2], 1e-9);
    }
  }
}

TEST(CircleTangent2CirclesSearch, CoincidingCentresFindNothing) {
  TXorShape S;
  // A value other than 0 beforehand shows that a failed search still resets the record.
  S.V1 = 5;
  EXPECT_FALSE(CircleTangent2CirclesSearch(S, 0, 0, 0, 0, 0, 2, 7, 7, 1));
  EXPECT_EQ(S.V1, 0);
  ExpectFullCircleRecord(S);
}

TEST(TangentCircleResults, ArraysGrowButAreNeverWrittenPastTheirUse) {
  // A longer array keeps its length and the elements past the results.
  TXorShapeArray Res(12);
  // Index 11 lies beyond the eight results and the nine slots the construction needs, so a changed
  // value would mean a write past its use.
  Res[11].V1 = 77;
  EXPECT_EQ(CirclesTangent3Circles(CircleShape(0, 0, 2), CircleShape(10, 1, 3), CircleShape(4, 9, 1.5), Res), 8);
  EXPECT_EQ(Res.size(), 12u);
  EXPECT_EQ(Res[11].V1, 77);
  EXPECT_EQ(Res[11].Kind, 0);
  // Shorter arrays grow to what each construction may write.
  TXorShapeArray Short(1);
  int32_t Count = 0;
  CirclesRTangentLineCircle(Count, Short, 1, 0, 0, 10, 0, 5, 3, 3);
  // This call finds six circles but reserves for the most it could find: two sides of the line,
  // two offset radii and two crossings make 8.
  EXPECT_EQ(Short.size(), 8u);
  // Cutting the array back to one element makes the next construction grow it by itself instead of
  // using the room left by the last.
  Short.resize(1);
  CirclesTangent2CirclesLine(CircleShape(0, 3, 1), CircleShape(6, 4, 2), LineShape(-5, 0, 12, 0.5), Short);
  EXPECT_EQ(Short.size(), 8u);
  Short.resize(1);
  CirclesThroughPointTangent2Circles(Short, 0, 0, 10, 0, 3, 3, 12, 2);
  EXPECT_EQ(Short.size(), 4u);
}

}  // namespace

}  // namespace kvtest::tangent_circle_test
