// The segment merge, the segment split and the triangulation find their candidate pairs
// through grids and box trees; each must give exactly what the plain pair-by-pair
// procedure gives (kept here as the reference), on named cases and on many random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/point_lists.h"
#include "model/geometry/triangulation.h"

namespace kvtest::candidate_pairs_test {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TTagged {
  TLine3D L;
  std::int32_t Tag;
};

std::vector<TTagged> Contents(const TList_Line3D& List) {
  std::vector<TTagged> out;
  for (int i = 0; i < List.Count(); ++i) out.push_back({List.Line(i), List.Tag(i)});
  return out;
}

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

bool SamePoint(const TPoint3D& A, const TPoint3D& B) {
  return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z);
}

// Exact equality, bit for bit, with the first difference named.
::testing::AssertionResult SameSegments(const std::vector<TTagged>& Got, const std::vector<TTagged>& Want) {
  if (Got.size() != Want.size())
    return ::testing::AssertionFailure() << Got.size() << " segments, the reference gives " << Want.size();
  for (std::size_t i = 0; i < Got.size(); ++i) {
    if (!SamePoint(Got[i].L.P1, Want[i].L.P1) || !SamePoint(Got[i].L.P2, Want[i].L.P2) || Got[i].Tag != Want[i].Tag)
      return ::testing::AssertionFailure()
             << "segment " << i << ": (" << Got[i].L.P1.X << ", " << Got[i].L.P1.Y << ") - (" << Got[i].L.P2.X
             << ", " << Got[i].L.P2.Y << ") tag " << Got[i].Tag << ", the reference (" << Want[i].L.P1.X << ", "
             << Want[i].L.P1.Y << ") - (" << Want[i].L.P2.X << ", " << Want[i].L.P2.Y << ") tag " << Want[i].Tag;
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- references

// The merge as it compared every earlier segment: from the last segment down, each
// merges into the last earlier one it overlaps and its place takes the list's last.
std::vector<TTagged> MergeEveryPair(std::vector<TTagged> S, bool AllowOpposite) {
  const double eps = static_cast<double>(LibEpsilon);
  for (int b = static_cast<int>(S.size()) - 1; b >= 0; --b) {
    for (int n = b - 1; n >= 0; --n) {
      TPoint3D r1, r2;
      if (!MergeCollinearSegments(S[n].L.P1, S[n].L.P2, S[b].L.P1, S[b].L.P2, AllowOpposite, eps, eps, r1, r2))
        continue;
      S[n].L = {r1, r2};
      if (S[n].Tag == 0) S[n].Tag = S[b].Tag;
      S[b] = S.back();
      S.pop_back();
      break;
    }
  }
  return S;
}

// The split as it tested every pair.
std::vector<TTagged> SplitEveryPair(const std::vector<TTagged>& S) {
  std::vector<TTagged> out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const TLine3D& s = S[i].L;
    TList_Point3D cuts;
    cuts.AddPoint(0, s.P1.X, s.P1.Y, s.P1.Z);
    cuts.AddPoint(0, s.P2.X, s.P2.Y, s.P2.Z);
    for (std::size_t j = 0; j < S.size(); ++j) {
      const TLine3D& t = S[j].L;
      double x = 0, y = 0, z = 0;
      if (j != i && IntersectSegments3D(x, y, z, s.P1.X, s.P1.Y, s.P1.Z, s.P2.X, s.P2.Y, s.P2.Z, t.P1.X, t.P1.Y,
                                        t.P1.Z, t.P2.X, t.P2.Y, t.P2.Z, LibEpsilon, AngleTolerance) == 3)
        cuts.AddPoint(0, x, y, z);
    }
    cuts.SortAlongDirection(true, s.P2.X - s.P1.X, s.P2.Y - s.P1.Y, s.P2.Z - s.P1.Z);
    for (int k = 0; k + 1 < cuts.Count(); ++k) out.push_back({{cuts.Point(k), cuts.Point(k + 1)}, S[i].Tag});
  }
  return out;
}

// The ear clipping as it walked the whole ring for every diagonal.
class TRingEarClipper {
 public:
  TRingEarClipper(const std::vector<TPoint2D>& P, double Tol) : Tol(Tol) {
    const int count = static_cast<int>(P.size());
    for (int i = 0; i < count; ++i) N.push_back({P[i].X, P[i].Y, false, (i + 1) % count, (i + count - 1) % count});
  }

  bool Run(std::vector<TTriangle2D>& Out) {
    Out.clear();
    const int count = static_cast<int>(N.size());
    if (count < 3) return false;
    if (!Clip(Out)) return false;
    if (count == 3) Out = {{{{N[0].X, N[0].Y}, {N[1].X, N[1].Y}, {N[2].X, N[2].Y}}}};
    return !Out.empty();
  }

 private:
  struct TNode {
    double X, Y;
    bool Ear;
    int Next, Prev;
  };

  int Orientation(const TNode& A, const TNode& B, const TNode& C) const {
    const Extended h = (Extended(B.X) - A.X) * (Extended(C.Y) - A.Y) - (Extended(C.X) - A.X) * (Extended(B.Y) - A.Y);
    if (h > Tol) return 1;
    if (h < -Tol) return -1;
    return 0;
  }
  static bool Within(const TNode& A, const TNode& B, const TNode& C) {
    if (A.X != B.X) return (A.X <= C.X && C.X <= B.X) || (A.X >= C.X && C.X >= B.X);
    return (A.Y <= C.Y && C.Y <= B.Y) || (A.Y >= C.Y && C.Y >= B.Y);
  }
  bool Intersect(const TNode& A, const TNode& B, const TNode& C, const TNode& D) const {
    const int abc = Orientation(A, B, C), abd = Orientation(A, B, D);
    const int cda = Orientation(C, D, A), cdb = Orientation(C, D, B);
    if (abc != 0 && abd != 0 && cda != 0 && cdb != 0) return abc != abd && cda != cdb;
    return (abc == 0 && Within(A, B, C)) || (abd == 0 && Within(A, B, D)) || (cda == 0 && Within(C, D, A)) ||
           (cdb == 0 && Within(C, D, B));
  }
  bool InCone(int A, int B) const {
    const TNode &a = N[A], &b = N[B], &a0 = N[a.Prev], &a1 = N[a.Next];
    if (Orientation(a, a1, a0) >= 0) return Orientation(a, b, a0) > 0 && Orientation(b, a, a1) > 0;
    return !(Orientation(a, b, a1) >= 0 && Orientation(b, a, a0) >= 0);
  }
  bool Diagonal(int A, int B, int Head) const {
    if (!InCone(A, B) || !InCone(B, A)) return false;
    int c = Head;
    do {
      const int c1 = N[c].Next;
      if (c != A && c1 != A && c != B && c1 != B && Intersect(N[A], N[B], N[c], N[c1])) return false;
      c = c1;
    } while (c != Head);
    return true;
  }
  void Append(std::vector<TTriangle2D>& Out, int A, int B, int C) const {
    Out.push_back({{{N[A].X, N[A].Y}, {N[B].X, N[B].Y}, {N[C].X, N[C].Y}}});
  }
  bool Clip(std::vector<TTriangle2D>& Out) {
    int head = 0, remaining = static_cast<int>(N.size()), v = head;
    do {
      N[v].Ear = Diagonal(N[v].Prev, N[v].Next, head);
      v = N[v].Next;
    } while (v != head);
    while (remaining > 3) {
      int e = head;
      while (!N[e].Ear) {
        e = N[e].Next;
        if (e == head) return false;
      }
      const int p = N[e].Prev, nx = N[e].Next, pp = N[p].Prev, nn = N[nx].Next;
      N[p].Ear = Diagonal(pp, nx, head);
      N[nx].Ear = Diagonal(p, nn, head);
      Append(Out, p, e, nx);
      N[p].Next = nx;
      N[nx].Prev = p;
      head = nx;
      --remaining;
    }
    Append(Out, N[head].Prev, head, N[head].Next);
    return true;
  }

  std::vector<TNode> N;
  double Tol;
};

// ---------------------------------------------------------------- running both

std::vector<TTagged> Cleaned(const std::vector<TTagged>& In) {
  TList_Line3D list;
  for (const TTagged& s : In) list.AddLineP(s.L.P1, s.L.P2, s.Tag);
  list.RemoveZeroLength();
  return Contents(list);
}

::testing::AssertionResult MergeMatches(const std::vector<TTagged>& In, bool AllowOpposite) {
  TList_Line3D list;
  for (const TTagged& s : In) list.AddLineP(s.L.P1, s.L.P2, s.Tag);
  list.MergeOverlapping(AllowOpposite);
  return SameSegments(Contents(list), MergeEveryPair(Cleaned(In), AllowOpposite));
}

::testing::AssertionResult SplitMatches(const std::vector<TTagged>& In) {
  TList_Line3D list;
  for (const TTagged& s : In) list.AddLineP(s.L.P1, s.L.P2, s.Tag);
  list.SplitAtIntersections();
  return SameSegments(Contents(list), SplitEveryPair(Cleaned(In)));
}

::testing::AssertionResult TriangulationMatches(const std::vector<TPoint2D>& P, double Tol) {
  TriSetPolygon(static_cast<int>(P.size()), P);
  TriSetEpsilon(Tol);
  const bool ran = TriRun();
  std::vector<TTriangle2D> want;
  const bool wantRan = TRingEarClipper(P, Tol).Run(want);
  if (ran != wantRan) return ::testing::AssertionFailure() << "run " << ran << ", the reference " << wantRan;
  // A failed run keeps the triangles cut until then: those must agree as well.
  if (TriCount() != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << TriCount() << " triangles, the reference " << want.size();
  for (int i = 0; i < TriCount(); ++i) {
    TTriangle2D t;
    TriGet(i, t);
    for (int k = 0; k < 3; ++k)
      if (!SameBits(t.P[k].X, want[i].P[k].X) || !SameBits(t.P[k].Y, want[i].P[k].Y))
        return ::testing::AssertionFailure() << "triangle " << i << " corner " << k << " differs";
  }
  return ::testing::AssertionSuccess();
}

TTagged Seg(double X1, double Y1, double X2, double Y2, std::int32_t Tag = 0) {
  return {{{X1, Y1, 0}, {X2, Y2, 0}}, Tag};
}

// ---------------------------------------------------------------- named cases

struct TSegmentCase {
  const char* Name;
  std::vector<TTagged> Segments;
};

const double E = 1e-8;  // the library tolerance

const std::vector<TSegmentCase>& SegmentCases() {
  static const std::vector<TSegmentCase> cases = {
      {"collinear overlaps along a slant", {Seg(0, 0, 2, 1), Seg(1, 0.5, 4, 2, 7), Seg(6, 3, 3, 1.5), Seg(8, 4, 9, 4.5)}},
      {"shared end points", {Seg(0, 0, 1, 0), Seg(1, 0, 2, 0), Seg(1, 0, 1, 1), Seg(2, 0, 1, 0, 3)}},
      {"crossings at vertices", {Seg(0, 0, 2, 2), Seg(2, 2, 4, 0), Seg(0, 2, 2, 2), Seg(2, 2, 2, 5), Seg(1, 3, 3, 1)}},
      {"T-junctions", {Seg(0, 0, 10, 0), Seg(5, 0, 5, 5), Seg(2, -3, 2, 0), Seg(10, 0, 10, 4), Seg(0, 4, 10, 4)}},
      {"tolerance ties", {Seg(0, 0, 1, 0), Seg(1 + E, 0, 2, 0), Seg(2 + 2 * E, E, 3, E), Seg(0, 0.5 * E, 3, 0.5 * E),
                          Seg(1.5, -E, 1.5, 1), Seg(1.5 + E / 2, 1, 1.5 - E / 2, 2)}},
      {"degenerate and duplicate", {Seg(1, 1, 1, 1), Seg(0, 0, 3, 3), Seg(0, 0, 3, 3, 4), Seg(3, 3, 0, 0, 5),
                                    Seg(2, 2, 2, 2 + E / 4), Seg(0, 3, 3, 0), Seg(0, 3, 3, 0)}},
      {"square with a hole and a bridge", {Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), Seg(10, 10, 0, 10), Seg(0, 10, 0, 0),
                                           Seg(0, 5, 3, 5), Seg(3, 5, 3, 3), Seg(3, 3, 7, 3), Seg(7, 3, 7, 7),
                                           Seg(7, 7, 3, 7), Seg(3, 7, 3, 5), Seg(3, 5, 0, 5)}},
      {"long and short", {Seg(-1e6, -1e6, 1e6, 1e6), Seg(0, 0, 1, 1), Seg(-1e6, 1e6, 1e6, -1e6), Seg(5, 5, 7, 7, 1)}},
      {"not finite", {Seg(0, 0, 1, 0), Seg(NAN, 0, 1, 1), Seg(0, 0, INFINITY, 0), Seg(0.5, -1, 0.5, 1)}},
  };
  return cases;
}

TEST(CandidatePairsTest, MergeAndSplitMatchThePairByPairProcedureOnNamedCases) {
  for (const TSegmentCase& c : SegmentCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(MergeMatches(c.Segments, false));
    EXPECT_TRUE(MergeMatches(c.Segments, true));
    EXPECT_TRUE(SplitMatches(c.Segments));
  }
}

// Random segments of several kinds: on a small lattice (many collinear overlaps,
// shared ends, crossings at vertices and T-junctions), along a few lines with ends
// nudged by the tolerance, in space, and spread far apart.
std::vector<TTagged> RandomSegments(std::mt19937& Rng, int Kind) {
  std::uniform_int_distribution<int> lattice(0, 6), count(2, 24), tag(0, 3);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = count(Rng);
  std::vector<TTagged> out;
  for (int i = 0; i < n; ++i) {
    TTagged s{};
    s.Tag = tag(Rng);
    switch (Kind) {
      case 0:
        s.L = {{double(lattice(Rng)), double(lattice(Rng)), 0}, {double(lattice(Rng)), double(lattice(Rng)), 0}};
        break;
      case 1: {
        // Along one of three lines, each end nudged by a multiple of half the tolerance.
        const int line = lattice(Rng) % 3;
        const double dx[] = {1, 0, 3}, dy[] = {0, 1, 4};
        const double t1 = lattice(Rng), t2 = lattice(Rng);
        auto nudge = [&] { return (lattice(Rng) - 3) * E / 2; };
        s.L = {{t1 * dx[line] + nudge(), t1 * dy[line] + nudge(), 0}, {t2 * dx[line] + nudge(), t2 * dy[line] + nudge(), 0}};
        break;
      }
      case 2:
        s.L = {{double(lattice(Rng) % 3), double(lattice(Rng) % 3), double(lattice(Rng) % 3)},
               {double(lattice(Rng) % 3), double(lattice(Rng) % 3), double(lattice(Rng) % 3)}};
        break;
      default: {
        const double x = 1e5 * unit(Rng), y = 1e5 * unit(Rng), a = 6.283 * unit(Rng), l = 1e4 * unit(Rng);
        s.L = {{x, y, 0}, {x + l * std::cos(a), y + l * std::sin(a), 0}};
        if (i > 0 && lattice(Rng) < 2) s.L = {out[i - 1].L.P2, {2 * out[i - 1].L.P2.X - out[i - 1].L.P1.X, 2 * out[i - 1].L.P2.Y - out[i - 1].L.P1.Y, 0}};
        break;
      }
    }
    out.push_back(s);
  }
  return out;
}

TEST(CandidatePairsTest, MergeAndSplitMatchThePairByPairProcedureOnRandomCases) {
  std::mt19937 rng(20261216);
  for (int round = 0; round < 10000; ++round) {
    const std::vector<TTagged> segments = RandomSegments(rng, round % 4);
    ASSERT_TRUE(MergeMatches(segments, round % 8 < 4)) << "round " << round;
    ASSERT_TRUE(SplitMatches(segments)) << "round " << round;
  }
}

// ---------------------------------------------------------------- triangulation

class CandidatePairsTriangulationTest : public ::testing::Test {
 protected:
  void SetUp() override { TriResetState(); }
  void TearDown() override { TriResetState(); }
};

std::vector<TPoint2D> Star(std::mt19937& Rng, int N, bool Lattice) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> angles;
  for (int i = 0; i < N; ++i) angles.push_back(6.283185307179586 * unit(Rng));
  std::sort(angles.begin(), angles.end());
  std::vector<TPoint2D> out;
  for (double a : angles) {
    const double r = 1 + 9 * unit(Rng);
    TPoint2D p{r * std::cos(a), r * std::sin(a)};
    if (Lattice) p = {std::round(p.X), std::round(p.Y)};  // collinear and repeated corners
    out.push_back(p);
  }
  return out;
}

TEST_F(CandidatePairsTriangulationTest, MatchesTheRingWalkOnNamedPolygons) {
  struct Case {
    const char* Name;
    std::vector<TPoint2D> P;
  } cases[] = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"collinear corners", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {0, 2}, {0, 1}}},
      {"duplicate corner", {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"hole through a bridge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5}, {3, 7}, {7, 7}, {7, 3}, {3, 3},
                                 {3, 5}, {0, 5}}},
      {"comb", {{0, 0}, {7, 0}, {7, 5}, {6, 5}, {6, 1}, {5, 1}, {5, 5}, {4, 5}, {4, 1}, {3, 1}, {3, 5}, {2, 5},
                {2, 1}, {1, 1}, {1, 5}, {0, 5}}},
      {"clockwise", {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, -1}}},
      {"self-crossing bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}},
      {"tolerance tie", {{0, 0}, {2, 0}, {1, 1e-9}, {2, 1}, {0, 1}}},
      // The collinear test looks at one coordinate only: a nearly vertical edge takes
      // in points far beyond its ends, a zero-length edge every point at its height.
      {"nearly vertical edge", {{0, 0}, {1e-12, 10}, {1e-12, 30}, {-5, 40}, {-6, 0.5}}},
      {"zero-length edge far away", {{0, 0}, {10, 0}, {10, 0}, {10, 5}, {5, 5}, {-3, 5}, {-3, 5}, {-4, 2}}},
      {"not finite", {{0, 0}, {4, 0}, {NAN, 2}, {4, 4}, {0, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (double tol : {0.0, 1e-8, 0.5}) EXPECT_TRUE(TriangulationMatches(c.P, tol)) << "tolerance " << tol;
  }
}

TEST_F(CandidatePairsTriangulationTest, MatchesTheRingWalkOnRandomPolygons) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> count(3, 40);
  for (int round = 0; round < 10000; ++round) {
    std::vector<TPoint2D> p = Star(rng, count(rng), round % 3 == 0);
    if (round % 5 == 4) std::reverse(p.begin(), p.end());  // clockwise: refused alike
    const double tol[] = {0.0, 1e-8, 0.5};
    ASSERT_TRUE(TriangulationMatches(p, tol[round % 3])) << "round " << round;
  }
}

// Large polygons make deep trees, where a search climbs from both ends of the diagonal
// and the two paths join far up, or only at the root: the fan that cuts a convex
// polygon joins its last corner to corners all round the ring. Sizes around a power of
// two, where the tree gains a level; a comb, whose ears are found past reflex corners.
TEST_F(CandidatePairsTriangulationTest, MatchesTheRingWalkOnLargePolygons) {
  std::vector<std::vector<TPoint2D>> polygons;
  for (int n : {255, 256, 257, 700}) {
    std::vector<TPoint2D> convex;
    for (int i = 0; i < n; ++i) {
      const double a = 6.283185307179586 * i / n;
      convex.push_back({1e6 * std::cos(a), 1e6 * std::sin(a)});
    }
    polygons.push_back(convex);
  }
  std::vector<TPoint2D> comb = {{0, 0}, {299, 0}};
  for (int x = 298; x >= 0; x -= 2) {
    comb.insert(comb.end(), {{x + 1.0, 5}, {x + 0.0, 5}});
    if (x > 0) comb.insert(comb.end(), {{x + 0.0, 1}, {x - 1.0, 1}});
  }
  polygons.push_back(comb);
  std::mt19937 rng(8128);
  for (int round = 0; round < 9; ++round) polygons.push_back(Star(rng, 100 + 60 * round, round % 3 == 0));
  for (std::size_t i = 0; i < polygons.size(); ++i)
    for (double tol : {0.0, 1e-8, 0.5}) EXPECT_TRUE(TriangulationMatches(polygons[i], tol)) << "polygon " << i << " tolerance " << tol;
}

// The tree keeps its boxes in single precision, rounded outwards: polygons whose
// details are finer than the single-precision steps where they lie (small stars far
// from the origin), or whose coordinates pass its range, must still find every edge
// that touches a diagonal.
TEST_F(CandidatePairsTriangulationTest, MatchesTheRingWalkBeyondSinglePrecision) {
  const struct {
    double Scale, Offset;
  } places[] = {{1e-3, 1e6}, {1e-9, -3e4}, {1e32, 3.4028e38}, {1e39, 0}, {1e300, -1e305}, {1e-41, 0}};
  std::mt19937 rng(5150);
  std::uniform_int_distribution<int> count(3, 40);
  for (int round = 0; round < 3000; ++round) {
    const auto& at = places[round % 6];
    std::vector<TPoint2D> p = Star(rng, count(rng), round % 4 == 0);
    for (TPoint2D& q : p) q = {at.Offset + at.Scale * q.X, at.Offset + at.Scale * q.Y};
    const double tol[] = {0.0, 1e-8, 0.5 * at.Scale * at.Scale};  // the last a tie tolerance at the polygon's size
    ASSERT_TRUE(TriangulationMatches(p, tol[round % 3])) << "round " << round;
  }
}

}  // namespace

}  // namespace kvtest::candidate_pairs_test
