#include "model/geometry/bezier_line_cross.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<double> Roots(const std::vector<double>& Coef) {
  std::vector<double> roots(LineBezierRootCapacity);
  const int n = BernsteinRoots(Coef.data(), static_cast<int>(Coef.size()) - 1, roots.data(),
                               LineBezierRootCapacity);
  roots.resize(n);
  return roots;
}

std::vector<double> LineRoots(TPoint2D A, TPoint2D B, const std::vector<TPoint2D>& Ctrl) {
  const TPoint2D line[2] = {A, B};
  std::vector<double> roots(LineBezierRootCapacity);
  const int n = LineBezierRoots(line, static_cast<int>(Ctrl.size()) - 1, Ctrl.data(),
                                static_cast<int>(Ctrl.size()), roots.data(), LineBezierRootCapacity);
  roots.resize(n);
  return roots;
}

double Bernstein(const std::vector<double>& C, double T) {
  const int n = static_cast<int>(C.size()) - 1;
  double sum = 0, binom = 1;
  for (int i = 0; i <= n; ++i) {
    sum += binom * std::pow(T, i) * std::pow(1 - T, n - i) * C[i];
    binom = binom * (n - i) / (i + 1);
  }
  return sum;
}

double Cubic(const std::vector<double>& C, double T) {
  const double u = 1 - T;
  return u * u * u * C[0] + 3 * T * u * u * C[1] + 3 * T * T * u * C[2] + T * T * T * C[3];
}

// Every expected zero is found within Tol, and every zero found is one of them (a zero
// on a halving point may come twice).
void ExpectSameZeros(const std::vector<double>& Found, const std::vector<double>& Expected,
                     double Tol, const char* Name) {
  for (double e : Expected) {
    bool hit = false;
    for (double f : Found) hit = hit || std::fabs(f - e) < Tol;
    EXPECT_TRUE(hit) << Name << ": zero " << e << " not found";
  }
  for (double f : Found) {
    bool known = false;
    for (double e : Expected) known = known || std::fabs(f - e) < Tol;
    EXPECT_TRUE(known) << Name << ": unexpected zero " << f;
  }
}

}  // namespace

// Reference zeros by sign-change bisection (tests/model/geometry/oracles).
TEST(BernsteinRootsTest, ZerosMatchTheReference) {
  struct Case {
    const char* name;
    std::vector<double> coef, zeros;
  } cases[] = {
      {"straight across", {-3, -1, 1, 3}, {0.5}},
      {"dip below and back", {1, -1, -1, 1}, {0.211324865405, 0.788675134595}},
      {"one late zero", {2, -3, 4, -1}, {0.918121959154}},
      {"quartic, two zeros", {0.5, -2, 3, -1.5, 0.7}, {0.069565778809, 0.307634658953}},
      {"three zeros, one on the halving point", {-1, 2, -2, 1}, {0.172673164646, 0.5, 0.827326835354}},
      {"polygon dips, curve does not", {1, -1e-3, 1}, {}},
      {"all above", {2e-6, 5, 1, 3}, {}},
      {"all below", {-1, -2e-6, -4, -3}, {}},
      {"linear", {-1, 3}, {0.25}},
  };
  for (const Case& c : cases) ExpectSameZeros(Roots(c.coef), c.zeros, 1e-4, c.name);
  // The two zeros of the dip come in order.
  const std::vector<double> dip = Roots({1, -1, -1, 1});
  ASSERT_EQ(dip.size(), 2u);
  EXPECT_LT(dip[0], dip[1]);
  EXPECT_EQ(Roots({-3, -1, 1, 3}).size(), 1u);
}

// A curve that meets the line at an end of its parameter range (a coefficient within
// the sign tolerance of 0 and none of the other sign) is reported at that end, not in
// the middle of the range.
TEST(BernsteinRootsTest, TouchingAtAnEndGivesThatEnd) {
  ExpectSameZeros(Roots({0, 1, 2, 3}), {0}, 1e-4, "exact zero at the start");
  ExpectSameZeros(Roots({3, 2, 1, 5e-7}), {1}, 1e-4, "near zero at the end");
  ExpectSameZeros(Roots({0, 1, 1, 0}), {0, 1}, 1e-4, "both ends on the axis");
  ExpectSameZeros(Roots({0, -1, -1, 1}), {0, 0.791287847}, 1e-4, "zero at the start, crossing later");
  EXPECT_TRUE(Roots({0, 0, 0, 0}).empty());  // running along the line: nothing isolated
  EXPECT_TRUE(Roots({1e-7, -1e-7, 1e-7}).empty());
}

TEST(BernsteinRootsTest, BadInputGivesAClearResult) {
  EXPECT_TRUE(Roots({1, NAN, -1, 2}).empty());
  EXPECT_TRUE(Roots({1, INFINITY, -1, 2}).empty());
  std::vector<double> eleven(12, 1.0), roots(11);
  EXPECT_THROW(BernsteinRoots(eleven.data(), 11, roots.data(), 11), std::range_error);
  EXPECT_THROW(BernsteinRoots(eleven.data(), 0, roots.data(), 11), std::range_error);
  const double three[4] = {-1, 2, -2, 1};
  EXPECT_THROW(BernsteinRoots(three, 3, roots.data(), 2), std::range_error);  // no room
}

// Random cubics: every sign change of the polynomial has a zero reported beside it,
// and every reported zero is one (checked by evaluating the polynomial directly).
TEST(BernsteinRootsTest, RandomCubicsLoseNoZeroAndInventNone) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> value(-1, 1);
  for (int run = 0; run < 2000; ++run) {
    std::vector<double> c(4);
    for (double& v : c) v = value(random);
    const std::vector<double> found = Roots(c);
    ASSERT_LE(found.size(), 6u);
    for (double t : found) {
      ASSERT_GE(t, -1e-9);
      ASSERT_LE(t, 1 + 1e-9);
      EXPECT_LT(std::fabs(Cubic(c, t)), 1e-3) << "run " << run << " zero " << t;
    }
    const int steps = 1000;
    double before = Cubic(c, 0);
    for (int s = 0; s < steps; ++s) {
      const double a = double(s) / steps, b = double(s + 1) / steps, after = Cubic(c, b);
      const bool change = (before < 0) != (after < 0);
      before = after;
      if (!change) continue;
      bool hit = false;
      for (double t : found) hit = hit || (t > a - 2e-4 && t < b + 2e-4);
      EXPECT_TRUE(hit) << "run " << run << ": sign change in [" << a << ", " << b << "] missed";
    }
  }
}

TEST(LineBezierRootsTest, ArchCrossesTheHalfwayLineTwice) {
  const std::vector<TPoint2D> arch = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  // y = 3t(1 - t) = 0.5 at t = (1 -+ sqrt(1/3)) / 2; the line's extent does not matter.
  const double lo = (1 - std::sqrt(1.0 / 3)) / 2, hi = (1 + std::sqrt(1.0 / 3)) / 2;
  const std::vector<double> roots = LineRoots({-5, 0.5}, {-4, 0.5}, arch);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(roots[0], lo, 1e-4);
  EXPECT_NEAR(roots[1], hi, 1e-4);
  // The arch starts and ends on the base line.
  ExpectSameZeros(LineRoots({0, 0}, {1, 0}, arch), {0, 1}, 1e-4, "base line");
  // A vertical line through the top.
  ExpectSameZeros(LineRoots({1.5, 7}, {1.5, -7}, arch), {0.5}, 1e-4, "vertical");
}

TEST(LineBezierRootsTest, NoCrossingCases) {
  const std::vector<TPoint2D> straight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_TRUE(LineRoots({0, 1}, {3, 1}, straight).empty());      // parallel, at a distance
  EXPECT_TRUE(LineRoots({2, 2}, {2, 2}, straight).empty());      // the line is a point
  EXPECT_TRUE(LineRoots({-1, 0}, {5, 0}, straight).empty());     // runs along the curve
  const std::vector<TPoint2D> arch = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  EXPECT_TRUE(LineRoots({0, 0.8}, {3, 0.8}, arch).empty());      // above the top (0.75)
  const TPoint2D line[2] = {{0, 0}, {1, 1}};
  double roots[11];
  EXPECT_THROW(LineBezierRoots(line, 3, arch.data(), 3, roots, 11), std::range_error);
}

TEST(HullAxisCrossingTest, OutermostChordCrossings) {
  double t[2];
  const double c[4] = {-2, 1, 3, 1};  // chords 0-1 at 2/3, 0-2 at 4/5, 0-3 at 2 (index units)
  HullAxisCrossing(3, c, t, 1.0 / 3);
  EXPECT_NEAR(t[0], 2.0 / 9, 1e-15);
  EXPECT_NEAR(t[1], 2.0 / 3, 1e-15);
  const double d[4] = {-2, 1, 0, 0};  // zeros take part in no chord
  HullAxisCrossing(3, d, t, 1.0 / 3);
  EXPECT_NEAR(t[0], 2.0 / 9, 1e-15);
  EXPECT_NEAR(t[1], 2.0 / 9, 1e-15);
  const double e[3] = {1, 2, 0};
  HullAxisCrossing(2, e, t, 0.5);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 0);
}

TEST(BernsteinPiecesTest, ClipAndSplitDescribeTheSubPieces) {
  const double c[4] = {1, -2, 3, 0.5};
  double left[4], right[4];
  SplitBernstein(c, left, right, 0.25, 3);
  double clipped[4] = {c[0], c[1], c[2], c[3]};
  ClipBernstein(clipped, 3, 0.4, 0.2);  // the piece [0.2, 0.6]
  const std::vector<double> whole(c, c + 4);
  for (double u : {0.0, 0.3, 1.0}) {
    EXPECT_NEAR(Bernstein(std::vector<double>(left, left + 4), u), Bernstein(whole, 0.25 * u), 1e-14);
    EXPECT_NEAR(Bernstein(std::vector<double>(right, right + 4), u), Bernstein(whole, 0.25 + 0.75 * u), 1e-14);
    EXPECT_NEAR(Bernstein(std::vector<double>(clipped, clipped + 4), u), Bernstein(whole, 0.2 + 0.4 * u), 1e-14);
  }
}
