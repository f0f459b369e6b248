#include "foundation/intersect2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/tolerance.h"

namespace kvtest::intersect2d_test {  // own namespace: the test sources are compiled several to a unit

// Tables marked "oracle" hold values of tests/tools/geometry_oracle.py (exact
// fractions and 40-digit decimals, computed without this code).

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;
constexpr double kUntouched = 123.25;  // what a double companion must leave alone

double D(Extended V) { return static_cast<double>(V); }

struct LinesCase {
  double X1, Y1, X2, Y2, X3, Y3, X4, Y4, X, Y, Code;
};

TEST(IntersectLines, CrossingPointAndOnSegmentBits) {
  const LinesCase Cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 3},
      {0, 0, 0.5, 0.5, 0, 2, 2, 0, 1, 1, 2},  // beyond the end of segment 1
      {0, 0, 1, 1, 0, 2, 2, 0, 1, 1, 3},      // exactly at an end point: on it
      {3, 0, 3, 5, 0, 1, 5, 1, 3, 1, 3},      // vertical and horizontal
      {0, 1, 5, 1, 3, 0, 3, 5, 3, 1, 3},      // the same, in the other order
      // oracle: random segments, and a steep line against a vertical one
      {10.784, 27.091, -24.115, -35.016, 21.824, 36.5, -16.534, -26.84, -57.951147564373493,
       -95.231525280969223, 0},
      {17.8, 40.128, -37.574, -45.006, -14.187, -20.055, 10.173, -31.832, -19.632624615529245,
       -17.422277459068638, 1},
      {-46.898, -17.329, -26.509, -19.89, -8.493, -28.989, 47.376, 12.181, -0.56721305417621304,
       -23.148468604063698, 2},
      {23.018, -12.56, 43.551, 33.977, -25.342, 21.085, 44.508, 7.142, 32.746744645701597,
       9.489704844738478, 3},
      {-12.386, -17.101, 45.907, 19.884, -9.379, -40.467, -8.492, 21.702, -9.0151098596397414,
       -14.962280568143273, 3},
      {1, -40, 1.001, 60, 3.5, -5, 3.5, 5, 3.5, 249960, 0},
  };
  for (const LinesCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X1 << "," << C.Y1 << " - " << C.X2 << "," << C.Y2);
    Extended X = -1, Y = -1;
    EXPECT_EQ(IntersectLinesExt(X, Y, C.X1, C.Y1, C.X2, C.Y2, C.X3, C.Y3, C.X4, C.Y4), C.Code);
    EXPECT_NEAR(D(X), C.X, kTol * std::fmax(1, std::fabs(C.X)));
    EXPECT_NEAR(D(Y), C.Y, kTol * std::fmax(1, std::fabs(C.Y)));
    double DX = 0, DY = 0;
    EXPECT_EQ(IntersectLines(DX, DY, C.X1, C.Y1, C.X2, C.Y2, C.X3, C.Y3, C.X4, C.Y4), C.Code);
    EXPECT_EQ(DX, D(X));
    EXPECT_EQ(DY, D(Y));
  }
}

TEST(IntersectLines, ParallelLines) {
  Extended X = 7, Y = 7;
  EXPECT_EQ(IntersectLinesExt(X, Y, 0, 0, 5, 0, 0, 1, 5, 1), -1);
  EXPECT_EQ(X, 0);  // the Ext form writes zeros
  EXPECT_EQ(Y, 0);
  EXPECT_EQ(IntersectLinesExt(X, Y, 1, 0, 1, 5, 3, 0, 3, 5), -1);  // two vertical lines
  // Slopes are compared, not angles: 1e-9 apart counts as parallel.
  EXPECT_EQ(IntersectLinesExt(X, Y, 0, 0, 1, 1e-9L, 0, 1, 1, 1), -1);

  double DX = kUntouched, DY = kUntouched;
  EXPECT_EQ(IntersectLines(DX, DY, 0, 0, 5, 0, 0, 1, 5, 1), -1);
  EXPECT_EQ(DX, kUntouched);
  EXPECT_EQ(DY, kUntouched);
}

TEST(IntersectLines, CoincidentPointsActAsVerticalLine) {
  Extended X = 0, Y = 0;
  EXPECT_EQ(IntersectLinesExt(X, Y, 2, 2, 2, 2, 0, 1, 5, 1), 2);  // off the "segment" (2, 2)
  EXPECT_EQ(X, 2);
  EXPECT_EQ(Y, 1);
  EXPECT_EQ(IntersectLinesExt(X, Y, 2, 1, 2, 1, 0, 1, 5, 1), 3);
}

TEST(IntersectSegments3D, FindsCrossingInSpace) {
  Extended X = 0, Y = 0, Z = 0;
  EXPECT_EQ(IntersectSegments3DExt(X, Y, Z, 0, 0, 0, 2, 2, 2, 0, 2, 0, 2, 0, 2, 0.001L, 1e-8L), 3);
  EXPECT_NEAR(D(X), 1, kTol);
  EXPECT_NEAR(D(Y), 1, kTol);
  EXPECT_NEAR(D(Z), 1, kTol);
  // Both segments vertical in plan: the XY plane is skipped, YZ finds the crossing.
  EXPECT_EQ(IntersectSegments3DExt(X, Y, Z, 1, 0, 0, 1, 4, 4, 1, 0, 4, 1, 4, 0, 0.001L, 1e-8L), 3);
  EXPECT_NEAR(D(X), 1, kTol);
  EXPECT_NEAR(D(Y), 2, kTol);
  EXPECT_NEAR(D(Z), 2, kTol);
  // The lines meet outside both segments.
  EXPECT_EQ(IntersectSegments3DExt(X, Y, Z, 0, 0, 0, 1, 1, 1, 4, 0, 4, 3, 1, 3, 0.001L, 1e-8L), 0);
  EXPECT_NEAR(D(X), 2, kTol);
  EXPECT_NEAR(D(Y), 2, kTol);
  EXPECT_NEAR(D(Z), 2, kTol);
}

TEST(IntersectSegments3D, MissLeavesOutputsAsTheyWere) {
  // Crossing in plan but 1 apart in Z; the other two planes do not meet either.
  Extended X = 5, Y = 6, Z = 7;
  EXPECT_EQ(IntersectSegments3DExt(X, Y, Z, 0, 0, 0, 2, 2, 0, 0, 2, 1, 2, 0, 1, 0.001L, 1e-8L),
            -1);
  EXPECT_EQ(X, 5);
  EXPECT_EQ(Y, 6);
  EXPECT_EQ(Z, 7);
  double DX = kUntouched, DY = kUntouched, DZ = kUntouched;
  EXPECT_EQ(IntersectSegments3D(DX, DY, DZ, 0, 0, 0, 2, 2, 0, 0, 2, 1, 2, 0, 1, 0.001L, 1e-8L),
            -1);
  EXPECT_EQ(DX, kUntouched);
  EXPECT_EQ(DY, kUntouched);
  EXPECT_EQ(DZ, kUntouched);
  EXPECT_EQ(IntersectSegments3D(DX, DY, DZ, 0, 0, 0, 2, 2, 2, 0, 2, 0, 2, 0, 2, 0.001L, 1e-8L), 3);
  EXPECT_NEAR(DZ, 1, kTol);
}

TEST(IntersectCircles, SideChoosesLeftOrRightOfCentreLine) {
  Extended X = 0, Y = 0;
  ASSERT_TRUE(IntersectCirclesExt(X, Y, 1, 0, 0, 5, 8, 0, 5));
  EXPECT_NEAR(D(X), 4, kTol);
  EXPECT_NEAR(D(Y), 3, kTol);
  for (const int8_t Side : {int8_t(-1), int8_t(0)}) {
    ASSERT_TRUE(IntersectCirclesExt(X, Y, Side, 0, 0, 5, 8, 0, 5));
    EXPECT_NEAR(D(X), 4, kTol);
    EXPECT_NEAR(D(Y), -3, kTol);
  }
  double DX = 0, DY = 0;
  ASSERT_TRUE(IntersectCircles(DX, DY, -1, 0, 0, 5, 8, 0, 5));
  EXPECT_NEAR(DX, 4, kTol);
  EXPECT_NEAR(DY, -3, kTol);
}

TEST(IntersectCircles, OracleCases) {
  struct Case {
    double CX1, CY1, R1, CX2, CY2, R2, LX, LY, RX, RY;
  };
  const Case Cases[] = {
      {-6.754, 15.158, 9.928, -15.34, 4.132, 5.721, -9.8447857292453254, 5.7233708299746384,
       -15.14365975033359, 9.8496298853949025},
      {6.423, 6.8, 2.238, 8.55, 9.058, 4.754, 4.2082307844939777, 7.1216229501245829,
       6.8762619396322098, 4.6083801392392783},
      {16.492, -6.623, 12.903, 1.68, 18.004, 25.25, 3.6007206349726846, -7.1728411887271939,
       23.019875356360355, 4.5068810564993536},
      {10.875, 9.049, 23.211, -2.963, -18.177, 49.427, 33.151558286361904, 15.568622068365679,
       3.0118794234558193, 30.887540605972909},
      {15.636, 9.722, 0.63, 14.834, 10.842, 1.41, 15.06707622985642, 9.4513974431650443,
       16.075425725240638, 10.173447706824101},
  };
  for (const Case& C : Cases) {
    Extended X = 0, Y = 0;
    ASSERT_TRUE(IntersectCirclesExt(X, Y, 1, C.CX1, C.CY1, C.R1, C.CX2, C.CY2, C.R2));
    EXPECT_NEAR(D(X), C.LX, kTol);
    EXPECT_NEAR(D(Y), C.LY, kTol);
    ASSERT_TRUE(IntersectCirclesExt(X, Y, -1, C.CX1, C.CY1, C.R1, C.CX2, C.CY2, C.R2));
    EXPECT_NEAR(D(X), C.RX, kTol);
    EXPECT_NEAR(D(Y), C.RY, kTol);
  }
}

TEST(IntersectCircles, TouchingNestedApartAndConcentric) {
  Extended X = 0, Y = 0;
  for (const int8_t Side : {int8_t(-1), int8_t(1)}) {  // touching: one point for both
    ASSERT_TRUE(IntersectCirclesExt(X, Y, Side, 0, 0, 5, 8, 0, 3));
    EXPECT_NEAR(D(X), 5, kTol);
    EXPECT_NEAR(D(Y), 0, 1e-6);
  }
  ASSERT_TRUE(IntersectCirclesExt(X, Y, 1, 0, 0, 5, 2, 0, 3));  // touching from inside
  EXPECT_NEAR(D(X), 5, kTol);

  double DX = kUntouched, DY = kUntouched;
  EXPECT_FALSE(IntersectCircles(DX, DY, 1, 0, 0, 5, 1, 0, 1));   // circle 2 inside
  EXPECT_FALSE(IntersectCircles(DX, DY, 1, 1, 0, 1, 0, 0, 5));   // circle 1 inside
  EXPECT_FALSE(IntersectCircles(DX, DY, 1, 0, 0, 1, 10, 0, 1));  // apart
  EXPECT_FALSE(IntersectCircles(DX, DY, 1, 3, 3, 2, 3, 3, 2));   // same centre
  EXPECT_FALSE(IntersectCircles(DX, DY, 1, 3, 3, 2, 3 + 5e-9, 3, 2));
  EXPECT_EQ(DX, kUntouched);
  EXPECT_EQ(DY, kUntouched);
}

TEST(IntersectArcs, CodeTellsWhichArcsHoldThePoint) {
  // Circles (0,0,5) and (8,0,5) meet at (4, 3) for Side 1; that point lies at
  // about 36.9 degrees on circle 1 and 143.1 degrees on circle 2.
  struct Case {
    double S1, E1, S2, E2;
    int8_t Code;
  };
  const Case Cases[] = {
      {0, kPi / 2, kPi / 2, kPi, 3},
      {0, kPi / 2, -kPi / 2, 0, 1},
      {kPi, 2 * kPi, kPi / 2, kPi, 2},
      {kPi, 2 * kPi, -kPi / 2, 0, 0},  // on neither arc: 0, not -1, and the point is written
  };
  for (const Case& C : Cases) {
    Extended X = 0, Y = 0;
    EXPECT_EQ(IntersectArcsExt(X, Y, 1, 0, 0, 5, C.S1, C.E1, 8, 0, 5, C.S2, C.E2), C.Code);
    EXPECT_NEAR(D(X), 4, kTol);
    EXPECT_NEAR(D(Y), 3, kTol);
    double DX = 0, DY = 0;
    EXPECT_EQ(IntersectArcs(DX, DY, 1, 0, 0, 5, C.S1, C.E1, 8, 0, 5, C.S2, C.E2), C.Code);
    EXPECT_NEAR(DX, 4, kTol);
  }
  double DX = kUntouched, DY = kUntouched;
  EXPECT_EQ(IntersectArcs(DX, DY, 1, 0, 0, 1, 0, kPi, 5, 0, 1, 0, kPi), -1);
  EXPECT_EQ(DX, kUntouched);
  EXPECT_EQ(DY, kUntouched);
}

TEST(IntersectLineCircle, SideAndSegmentCode) {
  struct Case {
    double X1, Y1, X2, Y2, CX, CY, R;
    int8_t Side;
    double X, Y;
    int8_t Code;
  };
  const Case Cases[] = {
      {0, 0, 10, 0, 5, 0, 2, 1, 7, 0, 2},
      {0, 0, 10, 0, 5, 0, 2, -1, 3, 0, 2},
      {0, 0, 10, 0, 5, 0, 2, 0, 7, 0, 2},  // Side 0 counts as the farther point
      {0, 0, 1, 0, 5, 0, 2, 1, 7, 0, 1},   // beyond the segment
      {0, 0, 1, 0, 5, 0, 2, -1, 3, 0, 1},
      {10, 0, 0, 0, 5, 0, 2, 1, 3, 0, 2},  // reversed line: farther along is now (3, 0)
      {0, 0, 10, 0, 5, 2 + 1e-9, 2, 1, 5, 0, 2},  // touching within the tolerance
      {0, 0, 10, 0, 5, 2 + 1e-9, 2, -1, 5, 0, 2},
      {0, 0, 7, 0, 5, 0, 2, 1, 7, 0, 2},   // the far end exactly: inside, no tolerance
      // oracle: random lines through random circles
      {-10.844, 11.05, -1.128822, 5.147793, -0.923, 2.439, 6.331, 1, 5.2944810999009464,
       1.2454800913371769, 1},
      {-10.844, 11.05, -1.128822, 5.147793, -0.923, 2.439, 6.331, -1, -4.84743027910047,
       7.406938001271695, 2},
      {-2.648, 3.138, -2.974508, -4.270128, -2.482, -8.44, 3.553, 1, -3.3105704648133458,
       -11.89503690064795, 1},
      {-2.648, 3.138, -2.974508, -4.270128, -2.482, -8.44, 3.553, -1, -3.0033914917309046,
       -4.9254644812791231, 1},
      {12.598, 2.863, 11.14209, 3.004705, 5.149, 5.857, 6.716, 1, -1.3649478016180652,
       4.2220259825320845, 1},
      {12.598, 2.863, 11.14209, 3.004705, 5.149, 5.857, 6.716, -1, 11.225408661302609,
       2.9965955214608826, 2},
      {-4.076, -14.198, 8.435509, -11.854448, 3.913, -9.947, 6.966, 1, 10.720067374428817,
       -11.42652349085331, 1},
      {-4.076, -14.198, 8.435509, -11.854448, 3.913, -9.947, 6.966, -1, -1.8971207309101292,
       -13.789870423556895, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "line " << C.X1 << "," << C.Y1 << " Side " << int(C.Side));
    Extended X = 0, Y = 0;
    EXPECT_EQ(IntersectLineCircleExt(X, Y, C.Side, C.X1, C.Y1, C.X2, C.Y2, C.CX, C.CY, C.R),
              C.Code);
    EXPECT_NEAR(D(X), C.X, 1e-8);
    EXPECT_NEAR(D(Y), C.Y, 1e-8);
  }
}

TEST(IntersectLineCircle, MissWritesNothing) {
  Extended X = 42, Y = 43;
  EXPECT_EQ(IntersectLineCircleExt(X, Y, 1, 0, 0, 10, 0, 5, 3, 2), 0);
  EXPECT_EQ(X, 42);
  EXPECT_EQ(Y, 43);
  // P1 = P2: the line runs along direction 0 through the point.
  EXPECT_EQ(IntersectLineCircleExt(X, Y, 1, 1, 0, 1, 0, 5, 0, 2), 1);
  EXPECT_NEAR(D(X), 7, kTol);
}

TEST(IntersectLineArc, ArcStartCountsAsOff) {
  // Upper half of the circle (5, 0), R 2. Side -1 meets (3, 0) at pi, the arc's end;
  // Side 1 meets (7, 0) at angle 0, exactly the start, which lies off the arc.
  Extended X = 0, Y = 0;
  EXPECT_EQ(IntersectLineArcExt(X, Y, -1, 0, 0, 10, 0, 5, 0, 2, 0, kPi), 2);
  EXPECT_NEAR(D(X), 3, kTol);
  EXPECT_EQ(IntersectLineArcExt(X, Y, 1, 0, 0, 10, 0, 5, 0, 2, 0, kPi), 3);
  EXPECT_NEAR(D(X), 7, kTol);
  EXPECT_EQ(IntersectLineArcExt(X, Y, 1, 0, 0, 1, 0, 5, 0, 2, kPi, 0), 1);  // lower half
  double DX = 0, DY = 0;
  EXPECT_EQ(IntersectLineArc(DX, DY, 1, 0, 0, 10, 0, 5, 0, 2, 0, kPi), 3);
  EXPECT_EQ(DX, 7);  // code 3 still hands back the point

  DX = kUntouched;
  DY = kUntouched;
  EXPECT_EQ(IntersectLineArc(DX, DY, 1, 0, 5, 10, 5, 5, 0, 2, 0, kPi), 0);
  EXPECT_EQ(DX, kUntouched);
  EXPECT_EQ(DY, kUntouched);
}

}  // namespace

}  // namespace kvtest::intersect2d_test
