// The candidate circle a move of the tangent sub-mode previews: the choice in double
// precision that spares the long double distances gives the candidate the exact
// distances give (the last of equal distances, none beyond the reach, a distance that
// is not a number skipped), for random candidate sets, ties, near ties, far and tiny
// figures, ellipses and the choice by centres; and the candidates kept between moves
// are the ones worked out afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "app/commands/circle/circle_geometry.h"
#include "foundation/geometry2d.h"

namespace kvtest::circle_nearest_candidate_test {  // own namespace: the test sources are compiled several to a unit

namespace {

TTangentCandidates CandidatesOf(std::initializer_list<TXorShape> Shapes) {
  TTangentCandidates c;
  c.Shapes.assign(Shapes.begin(), Shapes.end());
  c.Count = std::int32_t(c.Shapes.size());
  return c;
}

TXorShape CandidateCircle(double X, double Y, double R, double Ratio = 1.0) {
  TXorShape s;
  s.Kind = 2;
  s.V1 = X, s.V2 = Y, s.V4 = R, s.V6 = 2 * M_PI, s.V8 = Ratio;
  return s;
}

TEST(CircleNearestCandidateTest, TheShortcutChoosesAsTheExactDistances) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* What;
    TTangentCandidates C;
    TPoint2D S;
    std::int32_t Want;
  } cases[] = {
      {"one clear nearest", CandidatesOf({CandidateCircle(0, 0, 5), CandidateCircle(20, 0, 5)}), {4, 0}, 0},
      {"mirrored equals: the last", CandidatesOf({CandidateCircle(-10, 0, 3), CandidateCircle(10, 0, 3)}), {0, 0}, 1},
      {"concentric at the same distance: the last",
       CandidatesOf({CandidateCircle(0, 0, 4), CandidateCircle(0, 0, 6), CandidateCircle(9, 9, 1)}), {5, 0}, 1},
      {"one unit of the last place apart",
       CandidatesOf({CandidateCircle(0, 0, 1), CandidateCircle(0, 0, std::nextafter(3.0, 4.0))}), {2, 0}, 0},
      {"every one beyond the reach", CandidatesOf({CandidateCircle(3e9, 0, 1), CandidateCircle(0, 4e9, 1)}), {0, 0}, -1},
      {"not a number skipped", CandidatesOf({CandidateCircle(0, 0, 2), CandidateCircle(nan, 0, 1)}), {5, 0}, 0},
      {"tiny figures", CandidatesOf({CandidateCircle(1e-200, 0, 1e-200), CandidateCircle(0, 3e-200, 1e-200)}),
       {0, 0}, 0},
      {"an ellipse among them", CandidatesOf({CandidateCircle(0, 0, 5), CandidateCircle(0, 0, 5, 0.5)}), {0, 2.4}, 1},
      {"none", CandidatesOf({}), {0, 0}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestCandidate(c.C, c.S, false), c.Want) << c.What;
    EXPECT_EQ(NearestCandidate(c.C, c.S, false), NearestCandidateExact(c.C, c.S, false)) << c.What;
    EXPECT_EQ(NearestCandidate(c.C, c.S, true), NearestCandidateExact(c.C, c.S, true)) << c.What;
  }
  // Random sets of up to eleven circles, some with equal radii and centres on a grid so
  // that ties and near ties come up, at several scales.
  std::mt19937_64 rng(57);
  int ties = 0;
  for (int round = 0; round < 20000; ++round) {
    const double scale = std::pow(10.0, double(int(rng() % 9)) - 3);
    std::uniform_int_distribution<int> grid(-6, 6);
    std::uniform_real_distribution<double> any(-6, 6);
    TTangentCandidates c;
    c.Count = 1 + int(rng() % 11);
    c.Shapes.resize(11);
    for (std::int32_t i = 0; i < c.Count; ++i) {
      const bool onGrid = rng() % 2;
      c.Shapes[std::size_t(i)] = CandidateCircle(scale * (onGrid ? grid(rng) : any(rng)),
                                                 scale * (onGrid ? grid(rng) : any(rng)),
                                                 scale * (onGrid ? 1 + rng() % 3 : 0.1 + std::fabs(any(rng))));
    }
    const TPoint2D s{scale * (rng() % 2 ? grid(rng) : any(rng)), scale * (rng() % 2 ? grid(rng) : any(rng))};
    const std::int32_t exact = NearestCandidateExact(c, s, false);
    ASSERT_EQ(NearestCandidate(c, s, false), exact) << "round " << round;
    for (std::int32_t i = 0; i < c.Count; ++i)
      if (i != exact && double(DistPointToCircle(c.Shapes[i].V1, c.Shapes[i].V2, c.Shapes[i].V4, s.X, s.Y)) ==
                            double(DistPointToCircle(c.Shapes[exact].V1, c.Shapes[exact].V2, c.Shapes[exact].V4,
                                                     s.X, s.Y)))
        ++ties;
  }
  EXPECT_GT(ties, 50);  // the grid gave ties for the last-wins rule to decide
}

// The kept candidates of a move are those the constructions give for the same picks
// again: a run of moves with random picks (points, lines, circles, the fixed-radius
// pair), each pick set asked several times in a row, a pick changed in one coordinate
// only, -0 for +0 and a NaN, against the constructions worked out afresh every time
// on an object reused the same way.
TEST(CircleNearestCandidateTest, KeptCandidatesEqualTheConstructionsAfresh) {
  std::mt19937_64 rng(63);
  std::uniform_int_distribution<int> grid(-4, 4);
  const auto randomPick = [&rng, &grid] {
    TTangentPick p;
    p.Kind = TTangentPick::TKind(rng() % 3);
    p.P1 = {10.0 * grid(rng), 10.0 * grid(rng)};
    p.P2 = {10.0 * grid(rng) + 1, 10.0 * grid(rng)};
    p.Radius = p.Kind == TTangentPick::Circle ? 1.0 + double(rng() % 20) : 0.0;
    return p;
  };
  TTangentCandidates kept, fresh;
  TTangentPick picks[3] = {randomPick(), randomPick(), randomPick()};
  double radius = 5;
  int recomputed = 0;
  for (int move = 0; move < 6000; ++move) {
    switch (rng() % 8) {
      case 0: picks[rng() % 3] = randomPick(), ++recomputed; break;
      case 1: picks[rng() % 3].P1.X += 1e-9, ++recomputed; break;
      case 2: radius = 1.0 + double(rng() % 30), ++recomputed; break;
      case 3: {
        TTangentPick& p = picks[rng() % 3];
        if (p.P1.Y == 0) p.P1.Y = -p.P1.Y;  // -0: the same value, other bits
        if (rng() % 50 == 0) p.P2.Y = std::numeric_limits<double>::quiet_NaN();
        break;
      }
      default: break;  // the same picks again, as most moves are
    }
    const bool three = move / 500 % 2 == 0;
    if (three) {
      KeptTangentCircles3(picks[0], picks[1], picks[2], kept);
      TangentCircles3(picks[0], picks[1], picks[2], fresh);
    } else {
      KeptTangentCirclesR(radius, picks[0], picks[1], kept);
      TangentCirclesR(radius, picks[0], picks[1], fresh);
    }
    ASSERT_EQ(kept.Count, fresh.Count) << "move " << move;
    for (std::int32_t i = 0; i < fresh.Count; ++i)
      ASSERT_TRUE(kept.Shapes[std::size_t(i)] == fresh.Shapes[std::size_t(i)]) << "move " << move << " circle " << i;
    const TPoint2D s{double(grid(rng)), double(grid(rng))};
    ASSERT_EQ(NearestCandidate(kept, s, !three), NearestCandidate(fresh, s, !three)) << "move " << move;
    if (rng() % 97 == 0) TangentCircles3(picks[1], picks[0], picks[2], kept);  // worked out for other picks
  }
  EXPECT_GT(recomputed, 1000);
}

}  // namespace

}  // namespace kvtest::circle_nearest_candidate_test
