#include "foundation/ellipse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "foundation/geometry2d.h"

namespace kvtest::ellipse_test {  // own namespace: the test sources are compiled several to a unit

// Tables marked "oracle" hold values of tests/tools/geometry_oracle.py, which works
// in the ellipse's own axes with the polar line and direct formulas.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

double D(Extended V) { return static_cast<double>(V); }

struct EllipseArgs {
  double CX, CY, R, Tilt, Ratio;
};

// Distance from P to the nearest of the ellipse points at parameters k * 2pi / N.
double BruteForceDistance(const EllipseArgs& E, double PX, double PY, int N) {
  double Best = 1e300;
  for (int K = 0; K < N; ++K) {
    const double T = 2 * kPi * K / N, r = E.R * E.Ratio / 100;
    const double X = E.CX + E.R * std::cos(T) * std::cos(E.Tilt) - r * std::sin(T) * std::sin(E.Tilt);
    const double Y = E.CY + E.R * std::cos(T) * std::sin(E.Tilt) + r * std::sin(T) * std::cos(E.Tilt);
    Best = std::fmin(Best, std::hypot(X - PX, Y - PY));
  }
  return Best;
}

TEST(DistPointToEllipse, SamplesTheOutline) {
  // 36 samples 10 degrees apart; the one at 90 degrees hits (0, 5).
  EXPECT_NEAR(D(DistPointToEllipse(0, 0, 10, 0, 50, 0, 8)), 3, kTol);
  // A plain circle is measured exactly.
  EXPECT_NEAR(D(DistPointToEllipse(13, 4, 10, 0, 100, 0, 0)), std::sqrt(185.0) - 10, kTol);
  // A tiny ellipse is sampled every degree: the sample at 1 degree is nearest.
  const EllipseArgs Tiny{0, 0, 0.1, 0.5, 100};
  EXPECT_NEAR(D(DistPointToEllipse(0, 0, 0.1, 0.5, 100, 1, 0.5)),
              BruteForceDistance(Tiny, 1, 0.5, 360), 1e-12);
  // Sampling sees the point 1.75 units off the true outline at worst.
  EXPECT_LE(D(DistPointToEllipse(0, 0, 10, 0, 50, 1, 4.5)), 0.5 + 1.75);
}

TEST(DistPointToEllipse, OracleCases) {
  struct Case {
    double CX, CY, R, Tilt, Ratio, PX, PY, StartA, EndA, Sampled, True;
  };
  const Case Cases[] = {
      {4.4181411657938803, -3.9057548430232298, 31.49171138966161, -0.91984388052021426,
       56.658081438311207, 6.8196204928169486, -24.575458393758204, 0, -1, 3.7779661993027758,
       3.754123734200173},
      {2.6009041318566517, -0.73155098418606457, 28.856515819699805, 2.1640604470950819,
       89.821694741417929, -0.70720714053504352, -7.5749702811518773, 0, -1, 18.790031956192792,
       18.78340454243126},
      {4.2837532215679097, 7.6870373604797777, 18.37223227549908, -1.2234683772480335,
       80.051525686931427, 14.509735979618387, -12.961700312407, 0.5, 2.25, 8.1121925863395106,
       8.1121925863395106},
  };
  for (const Case& C : Cases) {
    const Extended Got =
        C.EndA < C.StartA
            ? DistPointToEllipse(C.CX, C.CY, C.R, C.Tilt, C.Ratio, C.PX, C.PY)
            : DistPointToEllipseArc(C.CX, C.CY, C.R, C.Tilt, C.Ratio, C.StartA, C.EndA, C.PX, C.PY);
    EXPECT_NEAR(D(Got), C.Sampled, 1e-9);
    EXPECT_GE(D(Got), C.True - 1e-9);
  }
}

// The true distance, found without the routine's own method: the best of a dense
// sampling, then narrowed down by ternary search on both sides of it.
double TrueDistance(const EllipseArgs& E, double PX, double PY) {
  const double r = E.R * E.Ratio / 100;
  auto dist = [&](double T) {
    const double X = E.CX + E.R * std::cos(T) * std::cos(E.Tilt) - r * std::sin(T) * std::sin(E.Tilt);
    const double Y = E.CY + E.R * std::cos(T) * std::sin(E.Tilt) + r * std::sin(T) * std::cos(E.Tilt);
    return std::hypot(X - PX, Y - PY);
  };
  constexpr int N = 20000;
  int best = 0;
  for (int K = 1; K < N; ++K)
    if (dist(2 * kPi * K / N) < dist(2 * kPi * best / N)) best = K;
  double lo = 2 * kPi * (best - 1) / N, hi = 2 * kPi * (best + 1) / N;
  for (int i = 0; i < 200; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist(m1) < dist(m2)) hi = m2;
    else lo = m1;
  }
  return dist((lo + hi) / 2);
}

// Only the samples next to the nearest point are measured: the result is the full
// sampling's (within rounding) where that can still be checked, and for any size it
// lies at most the sampling step (1.75 units) above the true distance.
TEST(DistPointToEllipse, SamplesNextToTheNearestPointDecideAtAnySize) {
  const double ratios[] = {60, 10, 100, 250, 0.5};
  const double radii[] = {1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // P as multiples of R about the centre: outside, inside, near the centre and on the axes.
  const double at[][2] = {{0.7, 0.2}, {1.3, -0.4}, {-0.2, 0.05}, {0, 2}, {0.9, 0}, {1e-3, -1e-3}, {-3, -3}};
  for (double R : radii)
    for (double ratio : ratios)
      for (const auto& a : at) {
        const EllipseArgs E{3, -2, R, 0.4, ratio};
        const double PX = 3 + a[0] * R, PY = -2 + a[1] * R;
        const double got = D(DistPointToEllipse(E.CX, E.CY, E.R, E.Tilt, E.Ratio, PX, PY));
        const double truth = TrueDistance(E, PX, PY);
        EXPECT_GE(got, truth - 1e-9 * R) << R << " " << ratio << " " << a[0] << "," << a[1];
        EXPECT_LE(got, truth + 1.75 + 1e-9 * R) << R << " " << ratio << " " << a[0] << "," << a[1];
        if (R > 1e4) continue;
        const int n = static_cast<int>(std::nearbyint(std::max(1.0, ratio / 100) * R * 3.6));
        EXPECT_NEAR(got, BruteForceDistance(E, PX, PY, n), 1e-9 * R) << R << " " << ratio << " " << a[0] << "," << a[1];
      }
}

// A point on the major axis inside the evolute has two nearest points off the axis; a
// point rounded a hair off the axis must still find them (the search once lost them and
// measured samples far from the nearest point).
TEST(DistPointToEllipse, PointsOnTheMajorAxisInsideTheEvolute) {
  const double radii[] = {1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  for (double R : radii)
    for (double along : {0.75 / 13, 0.3, -0.45}) {
      const EllipseArgs E{0, 0, R, 0.3, 50};
      const double PX = along * R * std::cos(0.3), PY = along * R * std::sin(0.3);
      const double got = D(DistPointToEllipse(E.CX, E.CY, E.R, E.Tilt, E.Ratio, PX, PY));
      const double truth = TrueDistance(E, PX, PY);
      EXPECT_GE(got, truth - 1e-9 * R) << R << " " << along;
      EXPECT_LE(got, truth + 1.75 + 1e-9 * R) << R << " " << along;
      if (R > 1e4) continue;
      const int n = static_cast<int>(std::nearbyint(R * 3.6));
      EXPECT_LE(got, BruteForceDistance(E, PX, PY, n) + 2 * kPi * R / n) << R << " " << along;
    }
  EXPECT_NEAR(D(DistPointToEllipse(0, 0, 1e4, 0.3, 50, 0.75e4 / 13 * std::cos(0.3), 0.75e4 / 13 * std::sin(0.3))),
              4988.893, 5e-4);
}

TEST(DistPointToEllipse, CostDoesNotGrowWithTheSize) {
  const auto Start = std::chrono::steady_clock::now();
  Extended sum = 0;
  for (int i = 0; i < 2000; ++i) sum += DistPointToEllipse(3, -2, 1e9L, 0.4L, 60, 7e8L + i, 2e8L);
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  EXPECT_TRUE(std::isfinite(D(sum)));
  EXPECT_LT(Seconds, 10.0);  // the whole sampling took about a second per call
}

TEST(DistPointToEllipseArc, SamplesFromStartWhileNotPastEnd) {
  // R 10, ratio 50: 36 samples per turn, 10 degrees apart, counted from StartA.
  // The sample at 90 degrees, (0, 5), is taken when the end reaches it.
  EXPECT_NEAR(D(DistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi / 2 + 1e-12, 0, 8)), 3, kTol);
  EXPECT_GT(D(DistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi / 2 - 1e-9, 0, 8)), 3.5);
  // An end below the start: only the start point (10, 0).
  EXPECT_NEAR(D(DistPointToEllipseArc(0, 0, 10, 0, 50, 0, -1, 0, 8)), std::hypot(10.0, 8.0), kTol);
  // A plain circular arc goes to the exact arc distance.
  EXPECT_NEAR(D(DistPointToEllipseArc(0, 0, 1, 0, 100, 0, kPi / 2, 0, -2)), std::sqrt(5.0), kTol);
}

// A damaged radius or angle must not keep the sampling loops running: both
// routines stay within a bounded number of samples and answer.
TEST(DistPointToEllipse, AbsurdInputsReturnPromptly) {
  const auto Start = std::chrono::steady_clock::now();
  const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
  const Extended Inf = std::numeric_limits<Extended>::infinity();
  EXPECT_TRUE(std::isfinite(D(DistPointToEllipse(0, 0, 1e15L, 0.3L, 50, 0, 0))));
  EXPECT_TRUE(std::isnan(D(DistPointToEllipse(0, 0, Inf, 0.3L, 50, 0, 0))));
  EXPECT_TRUE(std::isnan(D(DistPointToEllipse(0, 0, 10, 0.3L, NaN, 0, 0))));
  EXPECT_TRUE(std::isnan(D(DistPointToEllipseArc(0, 0, NaN, 0.3L, 50, 0, 1, 0, 0))));
  // A negative radius describes the same outline and samples as many points.
  EXPECT_NEAR(D(DistPointToEllipse(0, 0, -10, 0, 50, 0, 8)), 3, kTol);
  EXPECT_NEAR(D(DistPointToEllipseArc(0, 0, 10, 0.25L, 50, 0, 1e30L, 30, 0)),
              D(DistPointToEllipse(0, 0, 10, 0.25L, 50, 30, 0)), kTol);
  // A start angle too large for the step to move it.
  EXPECT_TRUE(std::isfinite(D(DistPointToEllipseArc(0, 0, 10, 0.25L, 50, 1e25L, 2e25L, 30, 0))));
  EXPECT_TRUE(std::isnan(D(DistPointToEllipseArc(0, 0, 10, 0.25L, 50, NaN, 1, 30, 0))));
  const auto Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  EXPECT_LT(Seconds, 30.0);
}

TEST(IntersectLineEllipse, AxisLines) {
  struct Case {
    double Tilt, X1, Y1, X2, Y2;
    int8_t Side;
    double X, Y;
  };
  const Case Cases[] = {
      {0, -20, 0, 20, 0, 1, 10, 0},       {0, -20, 0, 20, 0, -1, -10, 0},
      {0, 0, -20, 0, 20, 1, 0, 5},        {0, 0, -20, 0, 20, -1, 0, -5},
      {kPi / 2, 0, -20, 0, 20, 1, 0, 10}, {kPi / 2, 0, -20, 0, 20, -1, 0, -10},
  };
  for (const Case& C : Cases) {
    Extended X = 0, Y = 0;
    EXPECT_EQ(IntersectLineEllipseExt(C.Side, X, Y, C.X1, C.Y1, C.X2, C.Y2, 0, 0, 10, C.Tilt, 50), 2);
    EXPECT_NEAR(D(X), C.X, kTol);
    EXPECT_NEAR(D(Y), C.Y, kTol);
  }
  Extended X = 42, Y = 43;
  EXPECT_EQ(IntersectLineEllipseExt(1, X, Y, -20, 6, 20, 6, 0, 0, 10, 0, 50), 0);
  EXPECT_EQ(X, 42);
  EXPECT_EQ(Y, 43);
}

TEST(IntersectLineEllipse, OracleCases) {
  struct Case {
    double CX, CY, R, Tilt, Ratio, X1, Y1, X2, Y2, FarX, FarY, FarCode, NearX, NearY, NearCode;
  };
  const Case Cases[] = {
      {8.1871623910578037, 1.9422691844127122, 3.6720358738320358, 0.57316183976885426,
       49.786244149998694, 20.395218679065458, -10.675266565704955, 10.168481491951502,
       1.5965673877876121, 8.1629670424220571, 4.0031355693740647, 1, 10.362386094448006,
       1.3638866176536726, 2},
      {-0.50416536034978243, 2.7709380864908795, 5.6878865338052416, 1.7110046555987273,
       49.056314597268539, 0.77209387474682067, 13.219923615880621, -2.1483278995546922,
       1.9865713557173592, -2.6620221958882802, 0.010655056390340589, 1, -0.50875627020348568,
       8.2931555040556599, 2},
      {-3.9259868093835237, -5.5636377374519741, 9.5504607775797901, -0.7012511474671701,
       67.970502030145013, 4.3327421713583689, -7.8545120563336992, -3.263379949426954,
       -5.7143260654831298, -12.322422449253143, -3.1619663824290201, 1, 4.4648454891784688,
       -7.8917317936743911, 1},
      {-9.4781653215965385, -9.8463980695612889, 10.555841399755927, -0.81938182771289725,
       60.00409543053474, -14.999310054477943, -14.526264517943568, -8.6033366182727153,
       -9.7385734324448308, -4.1058020630612333, -6.3719543694544596, 1, -14.27684556495846,
       -13.985465399472865, 2},
  };
  for (const Case& C : Cases) {
    Extended X = 0, Y = 0;
    EXPECT_EQ(IntersectLineEllipseExt(1, X, Y, C.X1, C.Y1, C.X2, C.Y2, C.CX, C.CY, C.R, C.Tilt,
                                      C.Ratio),
              C.FarCode);
    EXPECT_NEAR(D(X), C.FarX, kTol);
    EXPECT_NEAR(D(Y), C.FarY, kTol);
    EXPECT_EQ(IntersectLineEllipseExt(-1, X, Y, C.X1, C.Y1, C.X2, C.Y2, C.CX, C.CY, C.R, C.Tilt,
                                      C.Ratio),
              C.NearCode);
    EXPECT_NEAR(D(X), C.NearX, kTol);
    EXPECT_NEAR(D(Y), C.NearY, kTol);
  }
}

TEST(IntersectLineEllipseArc, OffTheArcIsNoPoint) {
  // Upper half of the circle R 10 and the vertical line through the centre.
  Extended X = 0, Y = 0;
  EXPECT_EQ(IntersectLineEllipseArcExt(1, X, Y, 0, -20, 0, 20, 0, 0, 10, 0, 100, 0, kPi), 2);
  EXPECT_NEAR(D(X), 0, kTol);
  EXPECT_NEAR(D(Y), 10, kTol);
  X = 42;
  Y = 43;
  EXPECT_EQ(IntersectLineEllipseArcExt(-1, X, Y, 0, -20, 0, 20, 0, 0, 10, 0, 100, 0, kPi), 0);
  EXPECT_EQ(X, 42);
  EXPECT_EQ(Y, 43);
  // Angles beyond one turn are normalised first; an ellipse's parameter angles
  // are polar angles of its frame: parameter 90 degrees is the point (0, 5).
  EXPECT_EQ(IntersectLineEllipseArcExt(1, X, Y, 0, -20, 0, 20, 0, 0, 10, 0, 50, 4 * kPi + 1,
                                       4 * kPi + 2),
            2);
  EXPECT_NEAR(D(Y), 5, kTol);
}

TEST(IsPointOnEllipse, WithinOneHundredth) {
  EXPECT_TRUE(IsPointOnEllipse(0, 0, 10, 0, 50, 10.005, 0));
  EXPECT_FALSE(IsPointOnEllipse(0, 0, 10, 0, 50, 10.02, 0));
  EXPECT_TRUE(IsPointOnEllipse(0, 0, 10, 0, 50, 0, -5.005));
  EXPECT_FALSE(IsPointOnEllipse(0, 0, 10, 0, 50, 0, 0));
  EXPECT_TRUE(IsPointOnEllipse(0, 0, 10, kPi / 2, 50, 0, 9.995));  // tilted
  EXPECT_FALSE(IsPointOnEllipse(0, 0, 10, kPi / 2, 50, 9.995, 0));
}

TEST(EllipseTangentPoints, CountsAndOrder) {
  Extended X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  ASSERT_EQ(EllipseTangentPoints(10, 0, 0, 0, 5, 0, 100, X1, Y1, X2, Y2), 2);
  EXPECT_NEAR(D(X1), 2.5, kTol);
  EXPECT_NEAR(D(Y1), -std::sqrt(18.75), kTol);  // left of P -> C first
  EXPECT_NEAR(D(X2), 2.5, kTol);
  EXPECT_NEAR(D(Y2), std::sqrt(18.75), kTol);
  ASSERT_EQ(EllipseTangentPoints(5, 0, 0, 0, 5, 0, 100, X1, Y1, X2, Y2), 1);
  EXPECT_EQ(X1, 5);
  EXPECT_EQ(X2, 5);
  EXPECT_EQ(Y1, 0);
  X1 = 42;
  EXPECT_EQ(EllipseTangentPoints(3, 0, 0, 0, 5, 0, 100, X1, Y1, X2, Y2), 0);
  EXPECT_EQ(X1, 42);
}

TEST(EllipseTangentPoints, OracleCases) {
  struct Case {
    double CX, CY, R, Tilt, Ratio, PX, PY, X1, Y1, X2, Y2;
  };
  const Case Cases[] = {
      {8.7528449932592451, 0.5320484969153334, 8.6132497828690688, 1.8651646846164152,
       77.072087922362186, 11.428734435712714, -12.10768161458142, 5.0139844069038695,
       -5.8048502165098999, 14.85841059665257, -4.3103310491741524},
      {7.1158577661984452, -1.2157903335949971, 8.503589408454939, -2.8121603461811082,
       56.396998908715183, 19.142129233425539, 3.0349294241201923, 13.725639801219426,
       -2.6715911188356705, 11.193656701463222, 4.0175662565662638},
      {-1.60506447330574, -4.3137463626760635, 10.079664476287117, 1.3464531762863832,
       67.432663376964882, -4.8787306727366051, 10.447090013098308, 2.5529353556342569,
       4.5828493676376256, -8.1483288215174063, -2.4552751017276933},
      {-6.3301959935317376, -4.8913878400988668, 10.203523013171038, -2.7472076204982008,
       64.025485154760787, -17.564837235271977, -15.285355821581641, -16.002253799924098,
       -6.2522094567084352, -5.1842780983887318, -11.418706426303729},
  };
  for (const Case& C : Cases) {
    Extended X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    ASSERT_EQ(EllipseTangentPoints(C.PX, C.PY, C.CX, C.CY, C.R, C.Tilt, C.Ratio, X1, Y1, X2, Y2), 2);
    EXPECT_NEAR(D(X1), C.X1, kTol);
    EXPECT_NEAR(D(Y1), C.Y1, kTol);
    EXPECT_NEAR(D(X2), C.X2, kTol);
    EXPECT_NEAR(D(Y2), C.Y2, kTol);
  }
}

TEST(EllipseTangentFromPointNear, TakesTheTouchingPointNearThePick) {
  TLine2D Line{};
  EllipseTangentFromPointNear(Line, 10, 0, 3, 6, 0, 0, 5, 0, 100);
  EXPECT_EQ(Line.P1.X, 10);
  EXPECT_EQ(Line.P1.Y, 0);
  EXPECT_NEAR(Line.P2.X, 2.5, kTol);
  EXPECT_NEAR(Line.P2.Y, std::sqrt(18.75), kTol);
  EllipseTangentFromPointNear(Line, 10, 0, 3, -6, 0, 0, 5, 0, 100);
  EXPECT_NEAR(Line.P2.Y, -std::sqrt(18.75), kTol);
  EllipseTangentFromPointNear(Line, 10, 0, 20, 0, 0, 0, 5, 0, 100);  // a tie: the second
  EXPECT_NEAR(Line.P2.Y, std::sqrt(18.75), kTol);
  // Inside there is no touching point: the line stays at P.
  EllipseTangentFromPointNear(Line, 1, 2, 3, 6, 0, 0, 5, 0, 100);
  EXPECT_EQ(Line.P2.X, 1);
  EXPECT_EQ(Line.P2.Y, 2);
}

TEST(EllipseTangentAtRadialPoint, OracleCases) {
  struct Case {
    double CX, CY, R, Tilt, Ratio, PX, PY, AX, AY, BX, BY, X1, Y1, X2, Y2;
  };
  const Case Cases[] = {
      {-8.0158704508777348, 5.2383927760586673, 11.450837440886376, -2.1067635885257525,
       27.380572253091593, 4.7525020737315273, -1.68579448507381, -8.1395076590511373,
       13.649946976830723, 3.1724656393456172, 0.17310250915376812, -1.6659611849053646,
       9.8305259677251264, -4.6432072227941275, 4.784384014457566},
      {-7.2259514135406384, -2.1543373215125889, 8.1614962678195582, 1.1248249034819953,
       63.008242612920398, 8.3775444259143974, -2.851479849465246, 10.283324951978084,
       -6.1401032266201376, -24.421480552075586, 6.1643139880737934, -1.9068021573792933,
       -2.6470651805915177, -1.2818978260063523, -0.46625205166354355},
      {-5.1244494843164716, 5.307775944753466, 9.5778407670462506, 2.2708595513190515,
       84.039469940261341, -13.535473612719169, -8.022916564543646, -3.7485403857148896,
       4.6458048114476327, -1.8502635822180906, 16.806430107696325, -8.8518431403627531,
       -2.0697165795866366, -13.506650881570472, 1.4675952365556131},
      {-2.8229160124091157, 6.8463965585074398, 8.7395339928700135, 0.66263639820935216,
       20.709160623001075, 3.0287299241617456, -8.3574909425298056, 11.847262560434146,
       -13.000112490064925, 10.654698213827565, 14.527093698852756, -1.9826326145759781,
       5.2075527931671779, 10.520155014133358, 14.704225738912879},
  };
  for (const Case& C : Cases) {
    TLine2D Line{};
    EllipseTangentAtRadialPoint(Line, C.PX, C.PY, C.AX, C.AY, C.BX, C.BY, C.CX, C.CY, C.R,
                                C.Tilt, C.Ratio);
    EXPECT_NEAR(Line.P1.X, C.X1, 1e-8);
    EXPECT_NEAR(Line.P1.Y, C.Y1, 1e-8);
    EXPECT_NEAR(Line.P2.X, C.X2, 1e-8);
    EXPECT_NEAR(Line.P2.Y, C.Y2, 1e-8);
  }
  // A point on an axis: the tangent at the vertex, with the feet where they belong.
  TLine2D Line{};
  EllipseTangentAtRadialPoint(Line, 20, 0, -3, 4, 5, -4, 0, 0, 10, 0, 50);
  EXPECT_NEAR(Line.P1.X, 10, kTol);
  EXPECT_NEAR(Line.P1.Y, 4, kTol);
  EXPECT_NEAR(Line.P2.X, 10, kTol);
  EXPECT_NEAR(Line.P2.Y, -4, kTol);
  EllipseTangentAtRadialPoint(Line, 0, -9, -3, 4, 5, -4, 0, 0, 10, 0, 50);
  EXPECT_NEAR(Line.P1.X, -3, kTol);
  EXPECT_NEAR(Line.P1.Y, -5, kTol);
  EXPECT_NEAR(Line.P2.X, 5, kTol);
  EXPECT_NEAR(Line.P2.Y, -5, kTol);
}

// Tangents along an axis direction touch at a vertex; the feet stay exact there.
TEST(EllipseTangentParallel, NearerOfTheTwoTangents) {
  TLine2D Line{};
  EXPECT_TRUE(EllipseTangentParallel(Line, 0, -10, 6, 10, 6, 0, 0, 5, 0, 100));
  EXPECT_NEAR(Line.P1.X, -10, kTol);
  EXPECT_NEAR(Line.P1.Y, 5, kTol);
  EXPECT_NEAR(Line.P2.X, 10, kTol);
  EXPECT_NEAR(Line.P2.Y, 5, kTol);
  EXPECT_TRUE(EllipseTangentParallel(Line, 0, -10, -6, 10, -6, 0, 0, 5, 0, 100));
  EXPECT_NEAR(Line.P1.Y, -5, kTol);
  EXPECT_NEAR(Line.P2.Y, -5, kTol);
  EXPECT_TRUE(EllipseTangentParallel(Line, kPi / 2, 12, -1, 12, 3, 0, 0, 10, 0, 50));
  EXPECT_NEAR(Line.P1.X, 10, kTol);
  EXPECT_NEAR(Line.P1.Y, -1, kTol);
  EXPECT_NEAR(Line.P2.X, 10, kTol);
  EXPECT_NEAR(Line.P2.Y, 3, kTol);
  EXPECT_TRUE(EllipseTangentParallel(Line, kPi, 3, -7, -4, -9, 0, 0, 10, 0, 50));
  EXPECT_NEAR(Line.P1.X, 3, kTol);
  EXPECT_NEAR(Line.P1.Y, -5, kTol);
  EXPECT_NEAR(Line.P2.X, -4, kTol);
  EXPECT_NEAR(Line.P2.Y, -5, kTol);
}

TEST(EllipseTangentParallel, OracleCases) {
  struct Case {
    double CX, CY, R, Tilt, Ratio, Dir, AX, AY, BX, BY, X1, Y1, X2, Y2;
  };
  const Case Cases[] = {
      {0.97550741130815233, 3.6642086518540964, 11.431418156756186, 2.5324387480214341,
       84.797280215611934, 2.9906417908086054, 5.5960151222760732, 23.405808071972594,
       -8.2171805455099172, -4.4590398385971497, 4.0689686102816172, 13.366578640063345,
       -5.2892431204507284, 14.790036952162374},
      {-6.7080801678842894, 3.9058396401604956, 10.6228621905659, -2.7097510512447824,
       79.825119858127664, -2.1979670123130282, 2.7139599969534283, 2.8802229108558297,
       2.6102792633575556, 7.7572623497083573, 3.369263726344081, 2.4052651654167665,
       5.6509901120176567, 5.5533848125629035},
      {2.9072360805095183, -0.092151348898941166, 5.6384142199305778, -2.3672284126629362,
       48.388557293942497, 1.7121149320720965, 3.6996016885589871, 13.683685338131678,
       -3.60505937088816, 11.630582473206342, 5.7778113148837216, 13.979345856420508,
       5.9191929500474174, 12.985568679531136},
      {9.432098391149367, -8.5062064549038308, 7.4748358407089706, -0.14742062855512028,
       54.590240414023732, -2.4331966381620931, 12.913767657610489, -5.3157316865396229,
       25.774886731867646, -14.498207987659258, 8.9524573386497313, -0.69204878984597684,
       11.832540896309125, 1.7754441095013753},
  };
  for (const Case& C : Cases) {
    TLine2D Line{};
    EXPECT_TRUE(EllipseTangentParallel(Line, C.Dir, C.AX, C.AY, C.BX, C.BY, C.CX, C.CY, C.R,
                                       C.Tilt, C.Ratio));
    EXPECT_NEAR(Line.P1.X, C.X1, 1e-8);
    EXPECT_NEAR(Line.P1.Y, C.Y1, 1e-8);
    EXPECT_NEAR(Line.P2.X, C.X2, 1e-8);
    EXPECT_NEAR(Line.P2.Y, C.Y2, 1e-8);
  }
}

TEST(EllipseTangentAngle, ChordToTheNeighbouringPoint) {
  // On the circle R 10 at (10, 0) the tangent runs up (pi/2) when following the
  // outline and down (-pi/2) against it, within the 0.009-degree chord offset.
  EXPECT_NEAR(D(EllipseTangentAngle(1, 0, 0, 10, 0, 100, 0, 0, 10, 0)), kPi / 2, 2e-4);
  EXPECT_NEAR(D(EllipseTangentAngle(0, 0, 0, 10, 0, 100, 0, 0, 10, 0)), -kPi / 2, 2e-4);
  // On a flat ellipse at the end of its minor axis the tangent is horizontal.
  // (Following the outline there runs left and a little down: just above -pi.)
  EXPECT_NEAR(std::fabs(D(EllipseTangentAngle(1, 0, 0, 10, 0, 50, 0, 0, 0, 5))), kPi, 2e-4);
  EXPECT_EQ(EllipseTangentAngle(1, 0, 0, 0, 0, 50, 0, 0, 3, 4), 0);
  EXPECT_EQ(EllipseTangentAngle(1, 0, 0, 10, 0, 0, 0, 0, 3, 4), 0);
}

TEST(IsAngleInEllipseArc, RayFromTheCentre) {
  // Upper half of a flat ellipse (parameters 0 to pi).
  EXPECT_TRUE(IsAngleInEllipseArc(1, 30, 0, 0, 10, 0, 50, 0, kPi));
  EXPECT_FALSE(IsAngleInEllipseArc(1, -30, 0, 0, 10, 0, 50, 0, kPi));
  // Tilted by a quarter turn, the same arc lies left of the centre.
  EXPECT_TRUE(IsAngleInEllipseArc(-30, 1, 0, 0, 10, kPi / 2, 50, 0, kPi));
  EXPECT_FALSE(IsAngleInEllipseArc(30, 1, 0, 0, 10, kPi / 2, 50, 0, kPi));
}

TEST(RadialDistPointToEllipseArc, ToTheRadialPointOrTheNearerEnd) {
  EXPECT_EQ(RadialDistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi, 0, 0), 0);  // at the centre
  EXPECT_NEAR(D(RadialDistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi, 0, 8)), 3, kTol);
  // Below the upper half: the nearer end, (10, 0).
  EXPECT_NEAR(D(RadialDistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi, 9, -3)), std::hypot(1.0, 3.0),
              kTol);
  // Straight below the centre both ends are equally far; the end at EndA is taken.
  EXPECT_NEAR(D(RadialDistPointToEllipseArc(0, 0, 10, 0, 50, 0, kPi, 0, -8)),
              std::hypot(10.0, 8.0), kTol);
}

}  // namespace

}  // namespace kvtest::ellipse_test
