// The intersection snap and the measuring of curves over 10,000 random pairs or
// curves each: closed-form pairs (segments, circles), numeric pairs (ellipses and
// Bezier curves), and the arc, ellipse and Bezier length routines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "model/geometry/cad_prim.h"
#include "model/geometry/curve_length.h"
#include "model/geometry/entity_intersect.h"

namespace {

// Times curve intersection and curve length on random geometry that is built before the timed loop
// starts, so generation costs never enter the figures. A seeded generator supplies the shapes:
// pairs go through RunPairs to RecsIntersection, and single arcs go through RunLengths to
// PrimArcLength, while Bezier curves are measured in a loop of their own. Every benchmark seeds a
// generator of its own, so its input does not depend on which others ran before it. Each reports
// items processed, which makes the rates comparable per pair or per curve.
constexpr int kPairs = 10000;
constexpr double kPi = 3.14159265358979323846;

struct TPrimPair {
  TCadPrim A, B;
  // Handed to RecsIntersection along with the two shapes; drawn from -30 to 30 on each axis.
  double PX, PY;
};

class TRandomPrims {
public:
  explicit TRandomPrims(unsigned Seed) : Gen(Seed) {}

  // The distribution is rebuilt on each call, so the sequence lives in Gen alone and the order of
  // calls decides which shape gets which value.
  double U(double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Gen); }

  TCadPrim Segment() {
    TCadPrim p;
    p.PrimKind = PrimKindSegment;
    p.X1 = U(-50, 50);
    p.Y1 = U(-50, 50);
    p.X2 = U(-50, 50);
    p.Y2 = U(-50, 50);
    return p;
  }
  TCadPrim Arc(bool Elliptic) {
    TCadPrim p;
    p.PrimKind = PrimKindArc;
    p.CX = U(-20, 20);
    p.CY = U(-20, 20);
    p.R = U(5, 40);
    p.SA = U(0, 2 * kPi);
    // The end angle is not wrapped: a start of 6 with a sweep of 1 gives 7, so EA stays above SA.
    p.EA = p.SA + U(0.2, 2 * kPi);
    // A circular arc skips this draw and the next, so the two kinds use up the generator at
    // different rates.
    p.Slant = Elliptic ? U(0, kPi) : 0;
    p.FlatRatio = Elliptic ? U(0.2, 0.9) : 1;
    return p;
  }
  TCadPrim Bezier() {
    TCadPrim p;
    p.PrimKind = PrimKindBezier;
    // Eight values, read as four x, y control points in turn.
    for (double& v : p.V) v = U(-40, 40);
    return p;
  }

private:
  std::mt19937 Gen;
};

// Fills each pair through the callback first and draws its point afterwards. A callback that makes
// more or fewer draws therefore shifts every later value of that seed.
template <typename Make>
std::vector<TPrimPair> MakePairs(unsigned Seed, Make MakePair) {
  TRandomPrims r(Seed);
  std::vector<TPrimPair> pairs(kPairs);
  for (TPrimPair& p : pairs) {
    MakePair(r, p.A, p.B);
    p.PX = r.U(-30, 30);
    p.PY = r.U(-30, 30);
  }
  return pairs;
}

void RunPairs(benchmark::State& State, const std::vector<TPrimPair>& Pairs) {
  for (auto _ : State) {
    int found = 0;
    for (const TPrimPair& p : Pairs) {
      Extended x = 0, y = 0;
      // Summing the results and pinning x below keep the compiler from dropping the calls.
      found += RecsIntersection(-1, p.A, p.B, p.PX, p.PY, x, y);
      benchmark::DoNotOptimize(x);
    }
    benchmark::DoNotOptimize(found);
  }
  // Three iterations over 10,000 pairs count as 30,000 items.
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Pairs.size()));
}

void BM_IntersectSegmentSegment(benchmark::State& State) {
  RunPairs(State, MakePairs(1, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             // Separate statements fix the order of the draws, which two arguments of one call
             // would leave open.
             A = R.Segment();
             B = R.Segment();
           }));
}
BENCHMARK(BM_IntersectSegmentSegment);

void BM_IntersectSegmentEllipse(benchmark::State& State) {
  RunPairs(State, MakePairs(2, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Segment();
             B = R.Arc(true);
           }));
}
BENCHMARK(BM_IntersectSegmentEllipse);

void BM_IntersectCircleCircle(benchmark::State& State) {
  RunPairs(State, MakePairs(3, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Arc(false);
             B = R.Arc(false);
           }));
}
BENCHMARK(BM_IntersectCircleCircle);

void BM_IntersectSegmentBezier(benchmark::State& State) {
  RunPairs(State, MakePairs(4, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Segment();
             B = R.Bezier();
           }));
}
BENCHMARK(BM_IntersectSegmentBezier)->Unit(benchmark::kMillisecond);

void BM_IntersectEllipseEllipse(benchmark::State& State) {
  RunPairs(State, MakePairs(5, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Arc(true);
             B = R.Arc(true);
           }));
}
BENCHMARK(BM_IntersectEllipseEllipse)->Unit(benchmark::kMillisecond);

void BM_IntersectEllipseBezier(benchmark::State& State) {
  RunPairs(State, MakePairs(6, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Arc(true);
             B = R.Bezier();
           }));
}
BENCHMARK(BM_IntersectEllipseBezier)->Unit(benchmark::kMillisecond);

void BM_IntersectBezierBezier(benchmark::State& State) {
  RunPairs(State, MakePairs(7, [](TRandomPrims& R, TCadPrim& A, TCadPrim& B) {
             A = R.Bezier();
             B = R.Bezier();
           }));
}
BENCHMARK(BM_IntersectBezierBezier)->Unit(benchmark::kMillisecond);

// --- Curve lengths ---

std::vector<TCadPrim> MakeArcs(unsigned Seed, bool Elliptic, bool Whole) {
  TRandomPrims r(Seed);
  std::vector<TCadPrim> arcs(kPairs);
  for (TCadPrim& a : arcs) {
    a = r.Arc(Elliptic);
    // Replaces the random sweep with a full turn after it was drawn, so the generator advances
    // just as for partial arcs.
    if (Whole) a.EA = a.SA + 2 * kPi;
  }
  return arcs;
}

void RunLengths(benchmark::State& State, const std::vector<TCadPrim>& Arcs) {
  for (auto _ : State) {
    Extended sum = 0;
    // The lengths are added up so that no call's result goes unused.
    for (const TCadPrim& a : Arcs) sum += PrimArcLength(a);
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Arcs.size()));
}

void BM_CircleArcLength(benchmark::State& State) { RunLengths(State, MakeArcs(11, false, false)); }
BENCHMARK(BM_CircleArcLength);

// Full turns of ellipses; the partial sweeps are timed separately below.
void BM_EllipsePerimeter(benchmark::State& State) { RunLengths(State, MakeArcs(12, true, true)); }
BENCHMARK(BM_EllipsePerimeter)->Unit(benchmark::kMillisecond);

void BM_EllipticArcLength(benchmark::State& State) { RunLengths(State, MakeArcs(13, true, false)); }
BENCHMARK(BM_EllipticArcLength)->Unit(benchmark::kMillisecond);

void BM_BezierLength1000Steps(benchmark::State& State) {
  TRandomPrims r(14);
  std::vector<TCadPrim> curves(kPairs);
  for (TCadPrim& c : curves) c = r.Bezier();
  for (auto _ : State) {
    Extended sum = 0;
    for (const TCadPrim& c : curves) {
      const double* v = c.V;
      sum += BezierLength({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}, 1000);
    }
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(curves.size()));
}
BENCHMARK(BM_BezierLength1000Steps)->Unit(benchmark::kMillisecond);

}  // namespace
