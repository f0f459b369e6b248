// Costs of the curve routines that run inside interactive snapping: the Bezier-Bezier
// intersection for a plain crossing and for curves that nearly overlap (which must stay
// bounded by the search budget), line crossings and the sampled distance.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/geometry/bezier_arc.h"
#include "model/geometry/bezier_intersect.h"
#include "model/geometry/bezier_line_cross.h"

namespace {

const std::vector<TPoint2D> Arch = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};

std::vector<TPoint2D> Moved(const std::vector<TPoint2D>& C, double DX, double DY) {
  std::vector<TPoint2D> out = C;
  for (TPoint2D& p : out) {
    p.X += DX;
    p.Y += DY;
  }
  return out;
}

void Intersect(benchmark::State& State, const std::vector<TPoint2D>& B) {
  TBezierParamTable params;
  int passes = 0;
  for (auto _ : State) {
    TBezierSearchBudget budget;
    benchmark::DoNotOptimize(BezierBezierIntersect(3, Arch.data(), 4, 3, B.data(), 4, params, budget));
    passes = budget.PassesUsed;
  }
  State.counters["passes"] = passes;
}

void BM_BezierIntersectCrossing(benchmark::State& State) {
  Intersect(State, {{0, 1}, {1, 0}, {2, 0}, {3, 1}});
}
BENCHMARK(BM_BezierIntersectCrossing);

// Nearly overlapping: the arch moved or lifted by a tiny distance (the costliest
// family of inputs; the budget caps each at MaxBezierClipPasses).
void BM_BezierIntersectNearOverlap(benchmark::State& State) {
  const double d[] = {1e-8, 1e-7, 1e-6, 1e-5};
  const double shift = d[State.range(0) % 4];
  Intersect(State, State.range(0) < 4 ? Moved(Arch, shift, 0) : Moved(Arch, 0, shift));
}
BENCHMARK(BM_BezierIntersectNearOverlap)->DenseRange(0, 7);

void BM_BezierIntersectReversedCopy(benchmark::State& State) {
  Intersect(State, {Arch[3], Arch[2], Arch[1], Arch[0]});
}
BENCHMARK(BM_BezierIntersectReversedCopy);

void BM_LineBezierRoots(benchmark::State& State) {
  const TPoint2D line[2] = {{-1, 0.5}, {4, 0.5}};
  double roots[LineBezierRootCapacity];
  for (auto _ : State)
    benchmark::DoNotOptimize(LineBezierRoots(line, 3, Arch.data(), 4, roots, LineBezierRootCapacity));
}
BENCHMARK(BM_LineBezierRoots);

void BM_DistToBezier(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(DistToBezier(Arch.data(), 4, {1.2, 0.3}));
}
BENCHMARK(BM_DistToBezier);

}  // namespace
