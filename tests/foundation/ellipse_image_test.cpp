// The exact image of an elliptic arc under independent x and y scales.
#include "foundation/ellipse_image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// T is the ellipse's parameter, not the polar angle: the point is built on the ellipse's own axes,
// turned by Tilt and then moved to the centre.
void PointAt(const TEllipseArc& E, double T, double& X, double& Y) {
  const double c = std::cos(E.Tilt), s = std::sin(E.Tilt);
  const double a = E.R * std::cos(T), b = E.R * E.Ratio * std::sin(T);
  X = E.CX + a * c - b * s;
  Y = E.CY + a * s + b * c;
}

struct TCase {
  double R, Ratio, Tilt, SA, EA, SX, SY;
};

TEST(EllipseImageTest, EveryPointOfTheArcMapsOntoTheImageInOrder) {
  const TCase cases[] = {
      {10, 1, 0, 0, Pi / 2, -1, 1},          // a mirrored quarter circle
      {10, 1, 0.3, 0.2, 2.0, 1, -1},
      {10, 1, 0, 0, Pi, 2, 1},               // a circle stretched into an ellipse
      {5, 0.4, 0.7, 1.0, 4.0, 3, 0.5},
      {5, 0.4, 0.7, 1.0, 4.0, -3, 0.5},
      {5, 0.4, -1.2, -0.5, 2.5, -2, -2},
      {8, 0.25, 2.0, 5.5, 7.0, 0.5, -4},
      {8, 1, 0, 0.5, 1.5, -2, -2},           // uniform mirror of both axes: a turn by pi
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.R << " " << c.Ratio << " " << c.Tilt << " " << c.SX << " " << c.SY);
    // The centre is off the origin, so an image whose centre was not scaled too would fail.
    const TEllipseArc before{1, 2, c.R, c.Ratio, c.Tilt, c.SA, c.EA};
    TEllipseArc after = before;
    ScaleEllipseArc(after, c.SX, c.SY, false);
    // The start is brought into one turn while the end may lie beyond 2 Pi, so that the end stays
    // above the start.
    EXPECT_GE(after.StartA, 0);
    EXPECT_LT(after.StartA, 2 * Pi);
    EXPECT_GT(after.EndA - after.StartA, 0);
    // R must remain the longer half axis: a circle of 10 stretched by 2 in x has half axes 20 and
    // 10, so R is 20 and Ratio 0.5.
    EXPECT_LE(after.Ratio, 1 + 1e-12);
    // A mirror reverses the run: the image's start is the original's end.
    const bool mirrored = (c.SX < 0) != (c.SY < 0);
    for (int k = 0; k <= 8; ++k) {
      const double t = c.SA + (c.EA - c.SA) * k / 8;
      // Scaling shifts the parameter by a constant and a mirror also reverses it, so equal
      // fractions of both runs belong to the same point.
      const double u = mirrored ? after.EndA - (after.EndA - after.StartA) * k / 8
                                : after.StartA + (after.EndA - after.StartA) * k / 8;
      double x0, y0, x1, y1;
      PointAt(before, t, x0, y0);
      PointAt(after, u, x1, y1);
      EXPECT_NEAR(x1, x0 * c.SX, 1e-9) << k;
      EXPECT_NEAR(y1, y0 * c.SY, 1e-9) << k;
    }
  }
}

TEST(EllipseImageTest, AMirroredQuarterCircleStaysACircleOfTiltZero) {
  TEllipseArc a{0, 0, 10, 1, 0, 0, Pi / 2};
  ScaleEllipseArc(a, -1, 1, false);
  EXPECT_EQ(a.Tilt, 0);
  EXPECT_EQ(a.Ratio, 1);
  // Mirroring x turns the angle t into Pi - t, so 0 to Pi / 2 becomes Pi / 2 to Pi.
  EXPECT_NEAR(a.StartA, Pi / 2, 1e-15);
  EXPECT_NEAR(a.EndA, Pi, 1e-15);
}

TEST(EllipseImageTest, AWholeEllipseKeepsItsAngles) {
  TEllipseArc a{0, 0, 4, 0.5, 0, 0, 2 * Pi};
  // The half axes 4 and 2 become 4 and 8, so the long axis now runs along y.
  ScaleEllipseArc(a, 1, 4, true);
  EXPECT_EQ(a.StartA, 0);
  EXPECT_EQ(a.EndA, 2 * Pi);
  EXPECT_NEAR(a.R, 8, 1e-12);
  EXPECT_NEAR(a.Ratio, 0.5, 1e-12);
  // A quarter turn either way describes the same ellipse, so the sign is ignored.
  EXPECT_NEAR(std::fabs(std::sin(a.Tilt)), 1, 1e-12);
}

}  // namespace
