// Ear clipping is quadratic: every ear test scans the whole ring (n diagonal tests at
// the start, two more per cut-off corner). The convex polygon is its common case; the
// comb, whose ears are found only after walking past its reflex corners, shows the
// walk on top of that. Expect O(n^2): 100,000 corners take about 100 times as long as
// 10,000, so the larger size is estimated from the fitted curve and not run here.

#include <benchmark/benchmark.h>

#include <cmath>

#include "model/geometry/triangulation.h"

namespace {

std::vector<TPoint2D> RegularPolygon(int N) {
  std::vector<TPoint2D> pts(N);
  for (int i = 0; i < N; ++i) {
    const double a = 2 * M_PI * i / N;
    pts[i] = {1e6 * std::cos(a), 1e6 * std::sin(a)};
  }
  return pts;
}

// A comb of N / 4 teeth (four corners each), counter-clockwise.
std::vector<TPoint2D> Comb(int N) {
  const int teeth = N / 4;
  std::vector<TPoint2D> pts = {{0, 0}, {2.0 * teeth - 1, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    const double x = 2.0 * t;
    pts.push_back({x + 1, 5});
    pts.push_back({x, 5});
    if (t) {
      pts.push_back({x, 1});
      pts.push_back({x - 1, 1});
    }
  }
  return pts;
}

void Triangulate(benchmark::State& state, const std::vector<TPoint2D>& pts) {
  for (auto _ : state) {
    TriSetPolygon(static_cast<int>(pts.size()), pts);
    TriSetEpsilon(1e-8);
    benchmark::DoNotOptimize(TriRun());
    TriClear();
  }
  state.SetComplexityN(static_cast<int64_t>(pts.size()));
  TriResetState();
}

void BM_TriRun_ConvexPolygon_Quadratic(benchmark::State& state) {
  Triangulate(state, RegularPolygon(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TriRun_ConvexPolygon_Quadratic)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oNSquared);

void BM_TriRun_Comb_Quadratic(benchmark::State& state) {
  Triangulate(state, Comb(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TriRun_Comb_Quadratic)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oNSquared);

}  // namespace
