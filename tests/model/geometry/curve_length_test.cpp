#include "model/geometry/curve_length.h"

#include <gtest/gtest.h>

#include "foundation/geometry2d.h"

#include <cmath>

namespace kvtest::curve_length_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

double D(Extended V) { return static_cast<double>(V); }

TCadPrim Arc(double R, double Ratio, double SA, double EA) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.R = R;
  p.SA = SA;
  p.EA = EA;
  p.FlatRatio = Ratio;
  return p;
}

// Reference perimeters from tests/model/geometry/oracles/curve_length_oracle.py (elliptic integral by
// the arithmetic-geometric mean, 50 digits).
TEST(CurveLength, WholeEllipseMatchesTheEllipticIntegral) {
  struct Case { double r, ratio, perimeter; } cases[] = {
      {2, 0.5, 9.688448220547675},
      {10, 0.1, 40.63974180100896},
      {1, 0.999, 6.280044107421532},
      {5, 0.3, 21.929550347844543},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(D(EllipsePerimeter(c.r * c.ratio, c.r)), c.perimeter, 1e-9 * c.perimeter) << c.r << " " << c.ratio;
    // A whole turn, stored as 0..2 pi or with equal angles, measures the perimeter.
    EXPECT_NEAR(D(PrimArcLength(Arc(c.r, c.ratio, 0, 2 * kPi))), c.perimeter, 1e-9 * c.perimeter);
    EXPECT_NEAR(D(PrimArcLength(Arc(c.r, c.ratio, 1, 1))), c.perimeter, 1e-9 * c.perimeter);
  }
  // The semi-axes may come in either order.
  EXPECT_NEAR(D(EllipsePerimeter(2, 1)), 9.688448220547675, 1e-9);
  // A negative radius is the same ellipse run the other way.
  EXPECT_NEAR(D(PrimArcLength(Arc(-2, 0.5, 0, 2 * kPi))), 9.688448220547675, 1e-8);
}

// Elliptic arcs go through their Bezier pieces of at most 60 degrees: the cubic
// approximation keeps the length within a few parts in 100,000 (flat ellipses worst).
TEST(CurveLength, EllipticArcsMatchNumericIntegration) {
  struct Case { double r, ratio, s, e, length; } cases[] = {
      {2, 0.5, 0, 90, 2.422112055136916},
      {2, 0.5, 30, 200, 4.627736922599481},
      {10, 0.25, -45, 45, 7.1958837296042395},
      {3, 0.7, 300, 30, 3.648592342636687},  // through angle 0: a sweep of 90 degrees
  };
  for (const auto& c : cases) {
    const double got = D(PrimArcLength(Arc(c.r, c.ratio, c.s * kPi / 180, c.e * kPi / 180)));
    EXPECT_NEAR(got, c.length, 4e-5 * c.length) << c.s << ".." << c.e;
  }
}

TEST(CurveLength, CircularArcs) {
  EXPECT_NEAR(D(CircleArcLength(Arc(1, 1, 0, kPi / 2))), kPi / 2, 1e-15);
  EXPECT_NEAR(D(CircleArcLength(Arc(1, 1, 0.3, 0.3))), 2 * kPi, 1e-15);  // equal angles: whole circle
  EXPECT_NEAR(D(CircleArcLength(Arc(2, 1, 3 * kPi / 2, kPi / 2))), 2 * kPi, 1e-14);  // through 0
  EXPECT_NEAR(D(CircleArcLength(Arc(-2, 1, 0, kPi))), 2 * kPi, 1e-14);
  EXPECT_NEAR(D(PrimArcLength(Arc(3, 1, 0, kPi))), 3 * kPi, 1e-14);  // ratio exactly 1: the circle rule
}

TEST(CurveLength, SimpsonAndArea) {
  const TRealFunction cube = [](Extended X) { return X * X * X; };
  EXPECT_NEAR(D(SimpsonIntegrate(cube, 1, 2, 0)), 4, 1e-15);  // exact for cubics
  EXPECT_NEAR(D(SimpsonIntegrate([](Extended X) { return std::sin(X); }, 50, kPi, 0)), 2, 2e-8);  // h^4 error
  EXPECT_EQ(SimpsonIntegrate(TRealFunction(), 10, 1, 0), 0);
  EXPECT_EQ(SimpsonIntegrate(cube, 0, 1, 0), 0);
  EXPECT_NEAR(D(EllipseArea(4, 2)), 2 * kPi, 1e-15);
}

TEST(CurveLength, BezierLength) {
  const TPoint2D p0 = MakePoint2D(0, 0), p3 = MakePoint2D(3, 0);
  // A straight, evenly parametrised segment measures its chord exactly: no sample past
  // its end.
  EXPECT_NEAR(D(BezierLength(p0, MakePoint2D(1, 0), MakePoint2D(2, 0), p3, 10000)), 3, 1e-12);
  EXPECT_NEAR(D(BezierLength(p0, MakePoint2D(1, 0), MakePoint2D(2, 0), p3, 3)), 3, 1e-15);
  // The unit quarter circle by its usual cubic is within 3e-4 of pi / 2.
  const double k = 0.5522847498307936;
  const double quarter = D(BezierLength(MakePoint2D(1, 0), MakePoint2D(1, k), MakePoint2D(k, 1), MakePoint2D(0, 1),
                                        100000));
  EXPECT_NEAR(quarter, kPi / 2, 3e-4);
  EXPECT_EQ(BezierLength(p0, p0, p3, p3, 0), 0);
}

TEST(CurveLength, EllipseParameterOfADirection) {
  // With equal axes the parameter is the direction itself, up to whole turns.
  for (double deg : {0.0, 30.0, 89.0, 90.0, 135.0, 180.0, 260.0, 270.0, 300.0, -60.0}) {
    const double t = D(EllipseAngleToParam(5, 5, deg * kPi / 180));
    EXPECT_NEAR(std::remainder(t - deg * kPi / 180, 2 * kPi), 0, 1e-9) << deg;
  }
  // On an ellipse the point at the parameter lies in the asked direction.
  for (double deg : {20.0, 100.0, 200.0, 340.0}) {
    const double t = D(EllipseAngleToParam(4, 1, deg * kPi / 180));
    EXPECT_NEAR(std::remainder(std::atan2(std::sin(t), 4 * std::cos(t)) - deg * kPi / 180, 2 * kPi), 0, 1e-9) << deg;
  }
  double x, y;
  EllipsePointPct(x, y, kPi / 2, 1, 2, 10, kPi / 2, 50);  // minor semi-axis 5, turned a quarter
  EXPECT_NEAR(x, 1 - 5, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

}  // namespace

}  // namespace kvtest::curve_length_test
