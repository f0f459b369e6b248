// Ear clipping with the diagonal tests answered from a tree of edge boxes: the convex
// polygon (every corner an ear, the cuts fanning out into long diagonals) and the
// comb (whose ears are found only after walking past its reflex corners). Each size's
// time beside the one ten times smaller shows the growth.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_ratio.h"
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

void Triangulation(benchmark::State& State, std::vector<TPoint2D> (*Make)(int)) {
  const std::vector<long long> sizes = {1000, 10000, 100000};
  std::vector<std::vector<TPoint2D>> polygons;
  for (long long n : sizes) polygons.push_back(Make(static_cast<int>(n)));
  // Nine rounds: the 100k polygon's 15 MB lie in the cache the machine's other tenants
  // share, and a burst of theirs through one or two rounds moved a median of five.
  ReportGrowth(State, sizes, 9, false, "<=12", [&](long long n) {
    const auto& pts = polygons[n == 1000 ? 0 : n == 10000 ? 1 : 2];
    TriSetPolygon(static_cast<int>(pts.size()), pts);
    TriSetEpsilon(1e-8);
    const double t0 = CpuSeconds();
    if (!TriRun()) State.SkipWithError("the polygon found no ear");
    const double t = CpuSeconds() - t0;
    TriClear();
    return t;
  });
  TriResetState();
}

void BM_TriRun_ConvexPolygon(benchmark::State& State) { Triangulation(State, RegularPolygon); }
BENCHMARK(BM_TriRun_ConvexPolygon)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TriRun_Comb(benchmark::State& State) { Triangulation(State, Comb); }
BENCHMARK(BM_TriRun_Comb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
