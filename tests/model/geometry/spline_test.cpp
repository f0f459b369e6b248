/*
 * Checks the way from picked points to a drawable curve. InterpolateSpline turns n + 1 points into
 * n + 1 knots and n + 3 de Boor points, and BSplineToBezier turns those into one run of 3n + 1
 * Bezier points. The tests compare each stage with reference values, then the whole chain with the
 * points it must pass through. Callers size the arrays beforehand, since short ones are refused
 * with an exception.
 */
#include "model/geometry/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/geometry/bezier_arc.h"

namespace {

TPoint2D SegmentPoint(const TAry_Point2D& B, int K, double F) {
  // Neighbouring segments share an end point, so segment K starts at 3K and takes four points:
  // segment 2 uses B[6] to B[9]. F runs from 0 to 1 within the segment.
  return BezierPoint(B[3 * K], B[3 * K + 1], B[3 * K + 2], B[3 * K + 3], F);
}

// Knots and Bezier run of the spline through P.
struct Through {
  TAry_Double T;
  TAry_Point2D D, B;
};

Through InterpolateThrough(const TAry_Point2D& P) {
  // n counts segments, not points: four picked points give n = 3, with 4 knots, 6 de Boor points
  // and 10 Bezier points.
  const int n = static_cast<int>(P.size()) - 1;
  Through r{TAry_Double(n + 1), TAry_Point2D(n + 3), TAry_Point2D(3 * n + 1)};
  InterpolateSpline(n, P, r.T, r.D);
  // EXPECT rather than ASSERT, because the fatal form can only be used in a function that returns
  // void.
  EXPECT_EQ(BSplineToBezier(n, r.D, r.T, r.B), 3 * n + 1);
  return r;
}

}  // namespace

// Reference values from de Boor evaluation of the clamped spline (tests/model/geometry/oracles).
TEST(SplineTest, BezierRunFollowsTheBSpline) {
  struct Sample {
    // The segment index; f is the fraction within that segment, not a knot value.
    int k;
    double f, x, y;
  };
  struct Case {
    TAry_Point2D d;
    TAry_Double t;
    std::vector<Sample> samples;
  } cases[] = {
      {{{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}, {7, 3}}, {0, 1, 2, 3},
       {{0, 0.25, 0.7447916666667, 1.23046875}, {0, 0.5, 1.4583333333333, 1.96875},
        {0, 0.8, 2.2293333333333, 2.304}, {1, 0.25, 3.1145833333333, 1.9453125},
        {1, 0.5, 3.5, 1.5}, {1, 0.8, 3.968, 0.978}, {2, 0.25, 4.890625, 0.71484375},
        {2, 0.5, 5.5416666666667, 1.03125}, {2, 0.8, 6.4026666666667, 1.974}}},
      {{{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, 0}}, {0, 0.5, 2.0},
       {{0, 0.25, 0.6220703125, 1.5693359375}, {0, 0.5, 1.0390625, 2.0546875},
        {0, 0.8, 1.376, 1.792}, {1, 0.25, 2.3544921875, 0.7822265625},
        {1, 0.5, 3.2578125, 0.8359375}, {1, 0.8, 4.3485, 0.7555}}},
      {{{0, 0}, {0, 2}, {2, 2}, {3, 0}, {5, 1}, {6, 4}, {8, 4}}, {0, 1, 1.5, 3, 4},
       {{0, 0.25, 0.21875, 1.1493055555556}, {0, 0.5, 0.75, 1.6944444444444},
        {0, 0.8, 1.536, 1.7564444444444}, {1, 0.25, 2.2220052083333, 1.3717447916667},
        {1, 0.5, 2.4010416666667, 1.1684027777778}, {1, 0.8, 2.5866666666667, 0.9297777777778},
        {2, 0.25, 3.2377864583333, 0.5284635416667}, {2, 0.5, 3.8502083333333, 0.6547916666667},
        {2, 0.8, 4.6134533333333, 1.2750266666667}, {3, 0.25, 5.48, 2.6275},
        {3, 0.5, 5.9866666666667, 3.2933333333333}, {3, 0.8, 6.9783466666667, 3.8683733333333}}},
  };
  // The knot spans are even in the first case and uneven in the other two (0.5 and 1.5, then 1,
  // 0.5, 1.5 and 1), so a conversion that ignored the knots would fail there.
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.t.size()) - 1;
    TAry_Point2D b(3 * n + 1);
    ASSERT_EQ(BSplineToBezier(n, c.d, c.t, b), 3 * n + 1);
    // The ends are compared exactly: a clamped spline starts and ends on its outer de Boor points,
    // with no arithmetic needed.
    EXPECT_EQ(b.front().X, c.d.front().X);
    EXPECT_EQ(b.back().Y, c.d.back().Y);
    for (const Sample& s : c.samples) {
      const TPoint2D p = SegmentPoint(b, s.k, s.f);
      EXPECT_NEAR(p.X, s.x, 1e-11) << "N " << n << " segment " << s.k << " at " << s.f;
      EXPECT_NEAR(p.Y, s.y, 1e-11) << "N " << n << " segment " << s.k << " at " << s.f;
    }
  }
}

TEST(SplineTest, OneUniformSegmentIsItsDeBoorPoints) {
  TAry_Double t(2);
  // The first argument counts knots, so 2 knots make one segment. With n = 1 there are 4 de Boor
  // points and 4 Bezier points, and they coincide.
  EXPECT_EQ(FillUniformParams(2, t), 2);
  EXPECT_EQ(t, (TAry_Double{0, 1}));
  const TAry_Point2D d = {{0, 0}, {1, 5}, {4, -2}, {6, 1}};
  TAry_Point2D b(4);
  ASSERT_EQ(BSplineToBezier(1, d, t, b), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b[i].X, d[i].X);
    EXPECT_EQ(b[i].Y, d[i].Y);
  }
}

// Reference knots and de Boor points: centripetal knots, end tangents of the Lagrange
// parabola through the three end points, the inner points from a dense solve of the
// interpolation conditions (tests/model/geometry/oracles).
TEST(SplineTest, InterpolationMatchesTheDenseSolve) {
  struct Case {
    TAry_Point2D p;
    TAry_Double t;
    TAry_Point2D d;
  } cases[] = {
      {{{0, 0}, {3, 4}}, {0, 2.23606797749979}, {{0, 0}, {1, 1.333333333333}, {2, 2.666666666667}, {3, 4}}},
      {{{0, 0}, {1, 1}, {3, 0}}, {0, 1.18920711500272, 2.68455589622394},
       {{0, 0}, {0.246133795166, 0.598423576256}, {0.998611605061, 1.35090138615},
        {2.195458757572, 0.752477809894}, {3, 0}}},
      {{{0, 0}, {1, 2}, {3, 3}, {4, 0}}, {0, 1.49534878122122, 2.99069756244244, 4.76897697248136},
       {{0, 0}, {0.166666666667, 0.833333333333}, {0.699253474977, 2.022212500881},
        {3.466804209019, 3.776322919189}, {3.916257793139, 1.75854478291}, {4, 0}}},
      {{{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}, {7, 5}},
       {0, 1.49534878122122, 2.99069756244244, 4.76897697248136, 6.26432575370258, 8.29486893857151},
       {{0, 0}, {0.166666666667, 0.833333333333}, {0.650773501971, 1.89250380318},
        {3.650243248282, 4.267116073868}, {3.352243034299, -1.221470283781},
        {6.674673698938, 1.168992427944}, {6.996042483783, 3.159477197302}, {7, 5}}},
  };
  // A centripetal knot step is the square root of the chord. From (0, 0) to (3, 4) the chord is 5
  // and the knot 2.236; from (0, 0) to (1, 1) it is the root of 1.414, or 1.189. With two points
  // the inner de Boor points divide the chord into thirds.
  for (const Case& c : cases) {
    const Through r = InterpolateThrough(c.p);
    const int n = static_cast<int>(c.p.size()) - 1;
    for (int i = 0; i <= n; ++i) EXPECT_NEAR(r.T[i], c.t[i], 1e-12) << "N " << n << " knot " << i;
    // There are two more de Boor points than picked points, hence the upper bound n + 2.
    for (int j = 0; j <= n + 2; ++j) {
      EXPECT_NEAR(r.D[j].X, c.d[j].X, 1e-10) << "N " << n << " de Boor point " << j;
      EXPECT_NEAR(r.D[j].Y, c.d[j].Y, 1e-10) << "N " << n << " de Boor point " << j;
    }
  }
}

TEST(SplineTest, InterpolatingCurvePassesThroughEveryPickedPoint) {
  const TAry_Point2D lists[] = {
      {{0, 0}, {5, 1}},
      {{0, 0}, {1, 1}, {3, 0}},
      {{0, 0}, {2, 0}, {4, 0}},
      {{10, 10}, {12, 15}, {11, 20}, {5, 18}, {3, 12}, {6, 7}, {15, 8}},
      {{-100, 3}, {-99.5, 3.2}, {-80, -40}, {-79.9, -40.1}, {0, 0}},
  };
  // The last list mixes chords from about 0.14 to about 89, which makes neighbouring knot spans
  // very unequal.
  for (const TAry_Point2D& p : lists) {
    const Through r = InterpolateThrough(p);
    for (size_t i = 0; i < p.size(); ++i) {
      // Picked point i is where segment i begins, or where the last one ends, so it must appear in
      // the run at index 3i.
      EXPECT_NEAR(r.B[3 * i].X, p[i].X, 1e-9) << p.size() << " points, point " << i;
      EXPECT_NEAR(r.B[3 * i].Y, p[i].Y, 1e-9) << p.size() << " points, point " << i;
    }
  }
  // Three collinear, evenly spaced points make a straight curve.
  const Through straight = InterpolateThrough({{0, 0}, {2, 0}, {4, 0}});
  EXPECT_NEAR(straight.B[3].X, 2, 1e-12);
  for (const TPoint2D& b : straight.B) EXPECT_NEAR(b.Y, 0, 1e-15);
  // Two points: the straight segment with handles at the thirds.
  const Through two = InterpolateThrough({{0, 0}, {3, 6}});
  EXPECT_NEAR(two.B[1].X, 1, 1e-12);
  EXPECT_NEAR(two.B[2].Y, 4, 1e-12);
}

// A point picked twice in a row (the double click that ends the input repeats the last
// point) used to give a zero or negative knot span and a NaN curve.
TEST(SplineTest, CoincidingPointsStillGiveAFiniteCurveThroughEveryPoint) {
  // Equal neighbours have a chord of 0, which by the centripetal rule alone would give two equal
  // knots. In the last two lists every chord is 0, so there is no other chord to take a scale
  // from.
  const TAry_Point2D lists[] = {
      {{0, 0}, {1, 2}, {3, 3}, {3, 3}},           // the last point twice
      {{0, 0}, {4, 1}, {4, 1}},                   // N = 2, the last point twice
      {{0, 0}, {1, 1}, {1, 1}, {2, 0}, {5, 2}},   // twice in the middle
      {{2, 2}, {2, 2}, {6, 0}, {7, 3}},           // the first point twice
      {{1, 1}, {1, 1}, {1, 1}},                   // nothing but one point
      {{7, 7}, {7, 7}},
  };
  for (const TAry_Point2D& p : lists) {
    const Through r = InterpolateThrough(p);
    // The knots must rise strictly, as a span of 0 would end up as a divisor.
    for (size_t i = 1; i < r.T.size(); ++i) EXPECT_GT(r.T[i], r.T[i - 1]) << p.size() << " points";
    // Every point is tested, handles included, because the comparison below looks at each third
    // point only.
    for (const TPoint2D& b : r.B) {
      EXPECT_TRUE(std::isfinite(b.X) && std::isfinite(b.Y)) << p.size() << " points";
    }
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_NEAR(r.B[3 * i].X, p[i].X, 1e-9) << p.size() << " points, point " << i;
      EXPECT_NEAR(r.B[3 * i].Y, p[i].Y, 1e-9) << p.size() << " points, point " << i;
    }
  }
  // The doubled end point costs only a tiny stub: the last segment stays at the point.
  const Through doubled = InterpolateThrough({{0, 0}, {1, 2}, {3, 3}, {3, 3}});
  // Indices 6 to 9 are segment 2, from the third point to its repeat. Its handles must stay within
  // 0.01 as well, or the curve would show a loop at its end.
  for (int i = 6; i <= 9; ++i) {
    EXPECT_NEAR(doubled.B[i].X, 3, 0.01) << "stub point " << i;
    EXPECT_NEAR(doubled.B[i].Y, 3, 0.01) << "stub point " << i;
  }
}

TEST(SplineTest, ShortArraysAndEmptySplinesAreRefused) {
  // The digit in each name is the array's size. For n = 2 the exact needs are 3 points, 3 knots, 5
  // de Boor points and 7 Bezier points, so t2, d4 and b6 are each one short.
  TAry_Double t3(3), t2(2);
  TAry_Point2D p3(3), d5(5), d4(4), b7(7), b6(6);
  EXPECT_THROW(FillUniformParams(4, t3), std::range_error);
  EXPECT_THROW(InterpolateSpline(2, p3, t2, d5), std::range_error);
  EXPECT_THROW(InterpolateSpline(2, p3, t3, d4), std::range_error);
  // n = 3 needs four points, but p3 holds three.
  EXPECT_THROW(InterpolateSpline(3, p3, t3, d5), std::range_error);
  EXPECT_THROW(BSplineToBezier(2, d5, t3, b6), std::range_error);
  EXPECT_THROW(BSplineToBezier(2, d4, t3, b7), std::range_error);
  // With n = 0 the arrays are long enough, so the error is about the value itself and has a
  // different type from the size errors.
  EXPECT_THROW(BSplineToBezier(0, d5, t3, b7), std::invalid_argument);
  EXPECT_THROW(InterpolateSpline(0, p3, t3, d5), std::invalid_argument);
  // Arrays of exactly the needed size are accepted. The knots and points were not set to a real
  // curve, so only the returned count is checked.
  EXPECT_EQ(BSplineToBezier(2, d5, t3, b7), 7);
}
