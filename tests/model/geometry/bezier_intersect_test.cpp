#include "model/geometry/bezier_intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "model/geometry/bezier_arc.h"

namespace {

using Curve = std::vector<TPoint2D>;

struct Found {
  int count = 0;
  TBezierParamTable params;
  TBezierSearchBudget budget;
};

Found Intersect(const Curve& A, const Curve& B, int Passes = MaxBezierClipPasses) {
  Found f;
  f.budget.PassesLeft = Passes;
  f.count = BezierBezierIntersect(static_cast<int>(A.size()) - 1, A.data(), static_cast<int>(A.size()),
                                  static_cast<int>(B.size()) - 1, B.data(), static_cast<int>(B.size()),
                                  f.params, f.budget);
  return f;
}

const Curve Arch = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
const Curve Valley = {{0, 1}, {1, 0}, {2, 0}, {3, 1}};

// Every expected pair is found, each value at most 1e-4 below the exact parameter (or
// on it), and every pair found is one of them (a crossing on a halving point may be
// settled by both halves).
void ExpectPairs(const Found& F, const std::vector<TBezierParam>& Expected, const char* Name) {
  ASSERT_GE(F.count, 0) << Name;
  auto matches = [](const TBezierParam& f, const TBezierParam& e) {
    return e.T1 - f.T1 > -1e-7 && e.T1 - f.T1 < 1e-4 && e.T2 - f.T2 > -1e-7 && e.T2 - f.T2 < 1e-4;
  };
  for (const TBezierParam& e : Expected) {
    bool hit = false;
    for (int i = 0; i < F.count; ++i) hit = hit || matches(F.params[i], e);
    EXPECT_TRUE(hit) << Name << ": pair (" << e.T1 << ", " << e.T2 << ") not found";
  }
  for (int i = 0; i < F.count; ++i) {
    bool known = false;
    for (const TBezierParam& e : Expected) known = known || matches(F.params[i], e);
    EXPECT_TRUE(known) << Name << ": unexpected pair (" << F.params[i].T1 << ", " << F.params[i].T2 << ")";
  }
  EXPECT_FALSE(F.budget.Exhausted) << Name;
}

Curve SubCurve(const Curve& C, double From, double To) {
  TClipCurve c;
  c.Deg = 3;
  for (int i = 0; i < 4; ++i) {
    c.X[i] = C[i].X;
    c.Y[i] = C[i].Y;
  }
  ClipCurveArrays(c, 1 - To, From);
  Curve out(4);
  for (int i = 0; i < 4; ++i) out[i] = {c.X[i], c.Y[i]};
  return out;
}

}  // namespace

TEST(BezierIntersectTest, ArchesCrossAtHalfHeight) {
  const Found f = Intersect(Arch, Valley);
  ASSERT_EQ(f.count, 2);
  const double lo = (1 - std::sqrt(1.0 / 3)) / 2, hi = (1 + std::sqrt(1.0 / 3)) / 2;  // 0.2113, 0.7887
  ExpectPairs(f, {{lo, lo}, {hi, hi}}, "arches");
  for (int i = 0; i < 2; ++i) {  // both crossings lie at Y = 0.5
    const TPoint2D p = BezierPoint(Arch[0], Arch[1], Arch[2], Arch[3], f.params[i].T1);
    EXPECT_NEAR(p.Y, 0.5, 1e-4);
  }
  EXPECT_LT(f.budget.PassesUsed, 50);
}

// Reference pairs by box subdivision and Newton polishing (tests/model/geometry/oracles).
TEST(BezierIntersectTest, PairsMatchTheReference) {
  struct Case {
    const char* name;
    Curve a, b;
    std::vector<TBezierParam> pairs;
  } cases[] = {
      {"three crossings", {{0, 0}, {1, 3}, {3, -2}, {4, 1}}, {{0, 1}, {2, -1}, {2, 3}, {4, 0}},
       {{0.104752157622, 0.061055474133}, {0.440718373271, 0.412121325629}, {0.91372155986, 0.951033426985}}},
      {"self-crossing curve", {{0, 0}, {10, 10}, {0, 10}, {10, 0}}, {{0, 5}, {3, 0}, {7, 12}, {10, 4}},
       {{0.196659514364, 0.39343804071}, {0.725536651582, 0.543720007301}}},
      {"crossing on the halving point", {{100, 0}, {101, 1}, {103, -1}, {104, 0}},
       {{101, -1}, {101.5, 3}, {102.5, -3}, {103, 1}},
       {{0.335306884671, 0.156584307714}, {0.5, 0.5}, {0.664693115329, 0.843415692286}}},
      {"shallow arch", Arch, {{0, 0.7}, {1, 0.74}, {2, 0.74}, {3, 0.7}},
       {{0.416666666667, 0.416666666667}, {0.583333333333, 0.583333333333}}},
      {"the arch moved along X", Arch, {{0.01, 0}, {1.01, 1}, {2.01, 1}, {3.01, 0}},
       {{0.501666666667, 0.498333333333}}},
  };
  for (const Case& c : cases) ExpectPairs(Intersect(c.a, c.b), c.pairs, c.name);
}

// Curves without a chord between their ends (a closed loop) or without a band of any
// width (straight curves with their handles on them) still meet others. A straight
// curve used to be clipped down to a point whose band met nothing, losing the pair.
TEST(BezierIntersectTest, LoopsAndStraightCurvesWithHandles) {
  ExpectPairs(Intersect({{0, 0}, {3, 3}, {-3, 3}, {0, 0}}, {{-2, 1}, {-1, 1}, {1, 1}, {2, 1}}),
              {{0.12732200375, 0.667731987225}, {0.87267799625, 0.332268012775}}, "loop");
  ExpectPairs(Intersect({{0, 0.5}, {1, 0.5}, {2, 0.5}, {3, 0.5}}, Arch),
              {{0.211324865405, 0.211324865405}, {0.788675134595, 0.788675134595}}, "straight and arch");
  ExpectPairs(Intersect({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}),
              {{0.5, 0.5}}, "two straight curves");
  // A straight curve that would meet the other only beyond its end meets nothing.
  EXPECT_EQ(Intersect({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{5, 7}, {6, 6}, {7, 5}, {8, 4}}).count, 0);
}

TEST(BezierIntersectTest, CurvesApartOrIdenticalGiveNothingAtOnce) {
  const Found apart = Intersect(Arch, {{10, 10}, {11, 11}, {12, 11}, {13, 10}});
  EXPECT_EQ(apart.count, 0);
  EXPECT_EQ(apart.budget.PassesUsed, 1);
  const Found same = Intersect(Arch, Arch);
  EXPECT_EQ(same.count, 0);
  EXPECT_EQ(same.budget.PassesUsed, 0);
}

// Curves that run along each other have no isolated intersection; the search must end
// within its budget, and its answer is "none" (0 or -1) rather than a hang.
TEST(BezierIntersectTest, OverlappingCurvesEndWithinTheBudget) {
  const Curve tenfold = {{0, 0}, {1000, 1000}, {2000, 1000}, {3000, 0}};
  Curve nudged = tenfold;
  for (TPoint2D& p : nudged) p.Y += 1e-4;
  const struct Case {
    const char* name;
    Curve a, b;
  } cases[] = {
      {"reversed copy", Arch, {Arch[3], Arch[2], Arch[1], Arch[0]}},
      {"a piece of itself", Arch, SubCurve(Arch, 0.25, 0.75)},
      {"moved by 1e-6", Arch, {{1e-6, 0}, {1 + 1e-6, 1}, {2 + 1e-6, 1}, {3 + 1e-6, 0}}},
      {"lifted by 1e-6", Arch, {{0, 1e-6}, {1, 1 + 1e-6}, {2, 1 + 1e-6}, {3, 1e-6}}},
      {"long curve lifted by 1e-4", tenfold, nudged},
  };
  for (const Case& c : cases) {
    const Found f = Intersect(c.a, c.b);
    EXPECT_LE(f.count, 0) << c.name;
    EXPECT_LE(f.budget.PassesUsed, MaxBezierClipPasses) << c.name;
  }
  // Two copies of one circle, split into pieces from different start angles.
  TCadPrim circleA, circleB;
  circleA.PrimKind = circleB.PrimKind = PrimKindArc;
  circleA.R = circleB.R = 10;
  circleA.FlatRatio = circleB.FlatRatio = 1;
  circleA.EA = 2 * 3.141592653589793;
  circleB.SA = 0.5;
  circleB.EA = 0.5 + 2 * 3.141592653589793;
  TCadPrim a[11], b[11];
  int na = 0, nb = 0;
  ArcPrimToBeziers(circleA, a, 11, na);
  ArcPrimToBeziers(circleB, b, 11, nb);
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j) {
      Curve p(4), q(4);
      GetPrimCtrlPoints(a[i], p.data(), 4);
      GetPrimCtrlPoints(b[j], q.data(), 4);
      const Found f = Intersect(p, q);
      EXPECT_LE(f.budget.PassesUsed, MaxBezierClipPasses);
      // Pieces that only share an end meet there; pieces that share a stretch give none.
      EXPECT_LE(f.count, 2) << "pieces " << i << ", " << j;
    }
}

TEST(BezierIntersectTest, SpentBudgetEndsTheSearch) {
  const Curve moved = {{1e-6, 0}, {1 + 1e-6, 1}, {2 + 1e-6, 1}, {3 + 1e-6, 0}};
  const Found f = Intersect(Arch, moved, 10);
  EXPECT_EQ(f.count, BezierSearchUnsettled);
  EXPECT_TRUE(f.budget.Exhausted);
  EXPECT_EQ(f.budget.PassesUsed, 10);
}

TEST(BezierIntersectTest, FullTableReportsMinusOneAndStaysThere) {
  TClipCurve a, b;
  a.Deg = b.Deg = 3;
  for (int i = 0; i < 4; ++i) {
    a.X[i] = Arch[i].X;
    a.Y[i] = Arch[i].Y;
    b.X[i] = Valley[i].X;
    b.Y[i] = Valley[i].Y;
  }
  TBezierParamTable params;
  TBezierSearchBudget budget;
  TClipCurve a2 = a, b2 = b;
  EXPECT_EQ(BezierPairIntersect(a, b, MaxBezierParams, params, budget), BezierSearchUnsettled);
  EXPECT_EQ(BezierPairIntersect(a2, b2, BezierSearchUnsettled, params, budget), BezierSearchUnsettled);
  TClipCurve a3 = a2, b3 = b2;
  EXPECT_EQ(BezierPairIntersect(a3, b3, MaxBezierParams - 2, params, budget), MaxBezierParams);
}

TEST(BezierIntersectTest, DegreesAndArraysAreChecked) {
  TBezierParamTable params;
  std::vector<TPoint2D> twelve(12);
  EXPECT_THROW(BezierBezierIntersect(11, twelve.data(), 12, 3, Arch.data(), 4, params), std::range_error);
  EXPECT_THROW(BezierBezierIntersect(3, Arch.data(), 3, 3, Arch.data(), 4, params), std::range_error);
  EXPECT_THROW(BezierBezierIntersect(0, Arch.data(), 4, 3, Arch.data(), 4, params), std::range_error);
  // Degree 2 against a cubic: the parabola y = 2x(1 - x) meets y = 0.25 twice.
  const Curve parabola = {{0, 0}, {0.5, 1}, {1, 0}};
  const Curve level = {{-1, 0.25}, {0, 0.25}, {1, 0.25}, {2, 0.25}};
  const double t = (1 - std::sqrt(0.5)) / 2;
  const Found f = Intersect(parabola, level);
  ASSERT_EQ(f.count, 2);
  EXPECT_NEAR(f.params[0].T1, t, 1e-4);
  EXPECT_NEAR(f.params[1].T1, 1 - t, 1e-4);
}

TEST(ClipCurveTest, ClippedAndSplitPiecesDescribeTheirIntervals) {
  TClipCurve c;
  c.Deg = 3;
  const TPoint2D pts[4] = {{0, 1}, {2, 5}, {3, -1}, {6, 2}};
  for (int i = 0; i < 4; ++i) {
    c.X[i] = pts[i].X;
    c.Y[i] = pts[i].Y;
  }
  TClipCurve left, right, mid = c;
  SplitClipCurve(c, left, right);
  EXPECT_EQ(left.Hi, 0.5);
  EXPECT_EQ(right.Lo, 0.5);
  ClipCurveArrays(mid, 0.3, 0.2);  // [0.2, 0.7]
  auto at = [](const TClipCurve& k, double u) {
    const TPoint2D p[4] = {{k.X[0], k.Y[0]}, {k.X[1], k.Y[1]}, {k.X[2], k.Y[2]}, {k.X[3], k.Y[3]}};
    return BezierPoint(p[0], p[1], p[2], p[3], u);
  };
  for (double u : {0.0, 0.4, 1.0}) {
    const TPoint2D l = at(left, u), r = at(right, u), m = at(mid, u);
    const TPoint2D el = at(c, 0.5 * u), er = at(c, 0.5 + 0.5 * u), em = at(c, 0.2 + 0.5 * u);
    EXPECT_NEAR(l.X, el.X, 1e-13);
    EXPECT_NEAR(r.Y, er.Y, 1e-13);
    EXPECT_NEAR(m.X, em.X, 1e-13);
    EXPECT_NEAR(m.Y, em.Y, 1e-13);
  }
}
