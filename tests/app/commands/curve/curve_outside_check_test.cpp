// The curve command's splines judged by scipy (through /usr/bin/python3): natural
// cubic splines through random points and B-splines of random control points, as the
// Bezier chains the command builds, against scipy's CubicSpline and BSpline to 1e-9.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <random>
#include <string>

#include "app/commands/curve/curve_geometry.h"
#include "support/test_support.h"

namespace kvtest::curve_outside_check_test {  // own namespace: the test sources are compiled several to a unit

namespace {

std::string Num(double V) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", V);
  return buf;
}

std::string CaseLine(const char* Kind, const TAry_Point2D& P, const TAry_Point2D& B, std::int32_t BCount) {
  std::string s = std::string(Kind) + " " + std::to_string(P.size());
  for (const TPoint2D& p : P) s += " " + Num(p.X) + " " + Num(p.Y);
  for (std::int32_t i = 0; i < BCount; ++i) s += " " + Num(B[std::size_t(i)].X) + " " + Num(B[std::size_t(i)].Y);
  return s + "\n";
}

TEST(CurveOutsideCheck, ScipyAgreesWithNaturalSplinesAndBSplines) {
  std::mt19937 rng(57);
  std::uniform_real_distribution<double> coord(-100, 100);
  std::string cases;
  // The case of the three points first: its chain has 7 points with the inputs as knots.
  const TAry_Point2D three = {{0, 0}, {10, 10}, {20, 0}};
  TAry_Point2D chain;
  ASSERT_EQ(NaturalSplineBezier(three, 3, chain), 7);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(chain[std::size_t(3 * k)].X, three[std::size_t(k)].X);
    EXPECT_EQ(chain[std::size_t(3 * k)].Y, three[std::size_t(k)].Y);
  }
  cases += CaseLine("natural", three, chain, 7);
  for (int n : {2, 3, 4, 5, 8, 13, 30}) {
    TAry_Point2D p(static_cast<std::size_t>(n));
    TAry_Point2D b;
    for (auto& q : p) q = {coord(rng), coord(rng)};
    cases += CaseLine("natural", p, b, NaturalSplineBezier(p, n, b));
  }
  for (int n : {4, 5, 6, 7, 9, 20}) {
    TAry_Point2D p(static_cast<std::size_t>(n));
    TAry_Point2D b;
    TAry_Double params;
    for (auto& q : p) q = {coord(rng), coord(rng)};
    cases += CaseLine("bspline", p, b, ControlSplineBezier(p, n, params, b));
  }
  // Too few points give no curve.
  TAry_Point2D b;
  TAry_Double params;
  EXPECT_EQ(NaturalSplineBezier(three, 1, b), 0);
  EXPECT_EQ(ControlSplineBezier(three, 3, params, b), 0);

  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromStdString(::kvtest::SourcePath("tests/tools/curve_scipy_check.py"))});
  ASSERT_TRUE(py.waitForStarted(30000));
  py.write(cases.data(), qint64(cases.size()));
  py.closeWriteChannel();
  ASSERT_TRUE(py.waitForFinished(300000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "");
}

TEST(CurveGeometry, FreehandResamplingKeepsBothEndsAndSpacing) {
  // A straight stroke of 100 segments of length 1.0; one sheet unit is one pixel here.
  TAry_Point2D starts, ends;
  for (int i = 0; i < 100; ++i) {
    starts.push_back({double(i), 0});
    ends.push_back({double(i + 1), 0});
  }
  const auto px = [](double L) { return std::int32_t(L + 0.5); };
  const TAry_Point2D kept = ResampleStroke(starts, ends, 100, false, 15, px);
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.front().X, 0);
  EXPECT_EQ(kept.back().X, 100);
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) EXPECT_NEAR(kept[i].X - kept[i - 1].X, 15, 1e-12) << i;
  // A closed stroke also keeps the end of the segment before the closing one.
  const TAry_Point2D closed = ResampleStroke(starts, ends, 100, true, 15, px);
  EXPECT_EQ(closed[closed.size() - 2].X, 99);
  EXPECT_TRUE(ResampleStroke(starts, ends, 0, false, 15, px).empty());
}

}  // namespace

}  // namespace kvtest::curve_outside_check_test
