#include "model/geometry/triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvtest::triangulation_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double LibraryEps = 1e-8;

class TriangulationTest : public ::testing::Test {
 protected:
  void SetUp() override { TriResetState(); }
  void TearDown() override { TriResetState(); }

  static bool Run(const std::vector<TPoint2D>& pts, double eps = LibraryEps) {
    TriSetPolygon(static_cast<int>(pts.size()), pts);
    TriSetEpsilon(eps);
    return TriRun();
  }
};

double SignedArea(const TTriangle2D& t) {
  return ((t.P[1].X - t.P[0].X) * (t.P[2].Y - t.P[0].Y) -
          (t.P[2].X - t.P[0].X) * (t.P[1].Y - t.P[0].Y)) / 2;
}

void ExpectPoint(const TPoint2D& p, double x, double y) {
  EXPECT_EQ(p.X, x);
  EXPECT_EQ(p.Y, y);
}

TEST_F(TriangulationTest, TriangleKeepsInputOrderEvenWhenClockwise) {
  for (const auto& pts : {std::vector<TPoint2D>{{0, 0}, {4, 0}, {0, 3}},
                          std::vector<TPoint2D>{{0, 0}, {0, 3}, {4, 0}}}) {
    ASSERT_TRUE(Run(pts));
    ASSERT_EQ(TriCount(), 1);
    TTriangle2D t;
    ASSERT_TRUE(TriGet(0, t));
    for (int k = 0; k < 3; ++k) ExpectPoint(t.P[k], pts[k].X, pts[k].Y);
  }
}

TEST_F(TriangulationTest, CounterClockwiseQuadGivesTwoTrianglesClockwiseIsRefused) {
  const std::vector<TPoint2D> ccw = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  ASSERT_TRUE(Run(ccw));
  ASSERT_EQ(TriCount(), 2);
  // Every corner of a convex quad is an ear; the walk starts at the head, corner 0,
  // cuts (3, 0, 1), and the new head 1 leaves the triangle (3, 1, 2).
  const int expected[2][3] = {{3, 0, 1}, {3, 1, 2}};
  for (int i = 0; i < 2; ++i) {
    TTriangle2D t;
    ASSERT_TRUE(TriGet(i, t));
    for (int k = 0; k < 3; ++k) ExpectPoint(t.P[k], ccw[expected[i][k]].X, ccw[expected[i][k]].Y);
  }

  const std::vector<TPoint2D> cw = {{0, 0}, {0, 3}, {4, 3}, {4, 0}};
  EXPECT_FALSE(Run(cw));
  EXPECT_EQ(TriCount(), 0);
}

TEST_F(TriangulationTest, TooFewPointsAndOutOfRangeIndices) {
  EXPECT_FALSE(Run({{0, 0}, {1, 1}}));
  EXPECT_EQ(TriCount(), 0);
  EXPECT_FALSE(TriRun());  // nothing loaded at all after a reset
  TriResetState();
  EXPECT_FALSE(TriRun());

  ASSERT_TRUE(Run({{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
  TTriangle2D t{{{7, 7}, {7, 7}, {7, 7}}};
  EXPECT_FALSE(TriGet(2, t));  // index equal to the count
  EXPECT_FALSE(TriGet(-1, t));
  ExpectPoint(t.P[0], 7, 7);
}

TEST_F(TriangulationTest, CountLargerThanThePointsIsRefusedWithoutReading) {
  const std::vector<TPoint2D> pts = {{0, 0}, {4, 0}, {4, 3}};
  EXPECT_FALSE(TriSetPolygon(10, pts));
  TriSetEpsilon(LibraryEps);
  EXPECT_FALSE(TriRun());
  EXPECT_EQ(TriCount(), 0);
  EXPECT_TRUE(TriSetPolygon(-3, pts));  // a negative count loads an empty ring
  EXPECT_FALSE(TriRun());
}

TEST_F(TriangulationTest, ToleranceStartsAtZero) {
  // A sliver whose corner orientations are 1e-9: a polygon at the initial tolerance 0,
  // three collinear corners (no ear) at the library epsilon.
  const std::vector<TPoint2D> sliver = {{0, 0}, {1, 0}, {1, 1e-9}, {0, 1e-9}};
  TriSetPolygon(4, sliver);
  EXPECT_TRUE(TriRun());
  EXPECT_EQ(TriCount(), 2);
  EXPECT_FALSE(Run(sliver, LibraryEps));
  EXPECT_EQ(TriCount(), 0);
}

TEST_F(TriangulationTest, RunningTwiceGivesTheSameTriangles) {
  ASSERT_TRUE(Run({{0, 0}, {4, 0}, {4, 3}, {2, 5}, {0, 3}}));
  ASSERT_EQ(TriCount(), 3);
  ASSERT_TRUE(TriRun());
  EXPECT_EQ(TriCount(), 3);
}

TEST_F(TriangulationTest, ClearEmptiesTheRingButKeepsTheTriangles) {
  ASSERT_TRUE(Run({{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
  TriClear();
  EXPECT_EQ(TriCount(), 2);
  EXPECT_FALSE(TriRun());
}

TEST_F(TriangulationTest, SelfCrossingPolygonFails) {
  // A bow tie: the two edges cross, so no corner is an ear.
  EXPECT_FALSE(Run({{0, 0}, {4, 4}, {4, 0}, {0, 4}}));
}

TEST_F(TriangulationTest, EdgeToACornerThatIsNotANumberBlocksTheDiagonalsItReaches) {
  // The edge from (0, -1) to (5, NaN) has orientations that are not numbers, so the
  // collinear test compares X alone and places every point with 0 <= X <= 5 on it: no
  // corner is an ear, as a walk of the whole ring finds. The edge's leaf is a right
  // child in the box tree: the inner boxes above it must keep its sides that are not
  // numbers, or the search of a diagonal passes it by.
  const std::vector<TPoint2D> pts = {{-2, -2}, {0, -1}, {5, NAN}, {5, -3}, {6, -3}, {2, -1}, {2, 0}, {1, 0}};
  for (double eps : {0.0, LibraryEps, 0.5}) {
    SCOPED_TRACE(eps);
    EXPECT_FALSE(Run(pts, eps));
    EXPECT_EQ(TriCount(), 0);
  }
}

// Simple counter-clockwise polygons with their exact areas from the shoelace formula
// (tests/model/geometry/oracles/triangulation_oracle.py). A correct triangulation has n - 2
// counter-clockwise triangles on the polygon's corners whose areas add up to it.
struct TPolygonCase {
  std::string Name;
  double Area;
  std::vector<TPoint2D> Points;
};

const TPolygonCase kPolygons[] = {
    {"LShape", 6.0, {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}},
    {"UShape", 24.0, {{0, 0}, {6, 0}, {6, 5}, {4, 5}, {4, 2}, {2, 2}, {2, 5}, {0, 5}}},
    {"Comb5", 29.0, {{0, 0}, {9, 0}, {9, 5}, {8, 5}, {8, 1}, {7, 1}, {7, 5}, {6, 5}, {6, 1}, {5, 1}, {5, 5}, {4, 5}, {4, 1}, {3, 1}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}}},
    {"Arrow", 18.0, {{0, 1}, {6, 1}, {6, 0}, {9, 2}, {6, 4}, {6, 3}, {0, 3}}},
    {"Star12", 11362.0, {{46, 14}, {48, 24}, {13, 37}, {4, 44}, {-3, 37}, {-50, 60}, {-61, -31}, {-41, -78}, {-8, -75}, {13, -65}, {33, -38}, {71, -36}}},
    {"Star25", 7563.0, {{73, 24}, {64, 27}, {19, 11}, {15, 48}, {-20, 43}, {-16, 73}, {-21, 90}, {-46, 47}, {-71, 47}, {-71, 46}, {-47, 35}, {-20, 28}, {-24, 8}, {-41, -22}, {-64, -42}, {-35, -20}, {-26, -64}, {-9, -65}, {-10, -28}, {18, -93}, {18, -23}, {71, -25}, {50, -41}, {72, -25}, {31, -2}}},
    {"Star40", 10559.5, {{20, 27}, {65, 22}, {49, 26}, {10, 47}, {9, 61}, {-1, 43}, {-2, 28}, {-8, 54}, {-22, 70}, {-10, 77}, {-37, 70}, {-46, 63}, {-22, 34}, {-62, 31}, {-24, 18}, {-91, 23}, {-25, 15}, {-91, 11}, {-43, 8}, {-62, -3}, {-56, -4}, {-30, -13}, {-65, -18}, {-71, -20}, {-68, -52}, {-65, -63}, {-38, -53}, {-34, -34}, {-17, -25}, {-5, -55}, {5, -57}, {8, -91}, {12, -84}, {13, -32}, {22, -30}, {49, -20}, {27, -45}, {61, -44}, {70, -38}, {81, -11}}},
};

bool IsCorner(const std::vector<TPoint2D>& pts, const TPoint2D& p) {
  for (const auto& q : pts)
    if (q.X == p.X && q.Y == p.Y) return true;
  return false;
}

TEST_F(TriangulationTest, SimplePolygonsAgainstShoelaceArea) {
  for (const auto& c : kPolygons) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Run(c.Points));
    const int n = static_cast<int>(c.Points.size());
    ASSERT_EQ(TriCount(), n - 2);
    double sum = 0;
    for (int i = 0; i < TriCount(); ++i) {
      TTriangle2D t;
      ASSERT_TRUE(TriGet(i, t));
      const double a = SignedArea(t);
      EXPECT_GT(a, 0) << "triangle " << i;
      for (const auto& p : t.P) EXPECT_TRUE(IsCorner(c.Points, p));
      sum += a;
    }
    EXPECT_NEAR(sum, c.Area, 1e-9 * c.Area);
  }
}

TEST_F(TriangulationTest, LargeConvexPolygonGrowsTheState) {
  // Far more corners than any fixed ring would hold.
  std::vector<TPoint2D> pts;
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    pts.push_back({1000 * std::cos(a), 1000 * std::sin(a)});
  }
  ASSERT_TRUE(Run(pts));
  EXPECT_EQ(TriCount(), n - 2);
}

}  // namespace

}  // namespace kvtest::triangulation_test
