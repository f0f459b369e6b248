// The bounds of an arc's 201 extent samples over 10,000 arcs and circles (a third of
// what the 100,000-entity DXF drawing holds), found from the samples that can hold a
// bound, beside the pass over every sample that zoom-all ran before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "model/geometry/prim_query.h"

namespace {

std::vector<TCadPrim> BenchArcs() {
  std::mt19937 rng(65);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TCadPrim> arcs(10000);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    TCadPrim& p = arcs[i];
    p.PrimKind = PrimKindArc;
    p.CX = unit(rng) * 100000, p.CY = unit(rng) * 70000, p.R = 1 + unit(rng) * 5000;
    p.FlatRatio = i % 4 == 0 ? 0.5 : 1;
    p.Slant = i % 4 == 0 ? unit(rng) * 3 : 0;
    // Two circles for every arc.
    p.SA = i % 3 == 0 ? unit(rng) * 6.28 : 0;
    p.EA = i % 3 == 0 ? unit(rng) * 6.28 : 0;
  }
  return arcs;
}

void BM_ArcExtentsOverEverySample(benchmark::State& State) {
  const std::vector<TCadPrim> arcs = BenchArcs();
  double sum = 0;
  TAry_Point2D pts;
  std::vector<TContender> contenders = {
      {"chosen samples",
       [&] {
         for (const TCadPrim& p : arcs) {
           double b[4] = {2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
           SamplePrimArcBounds(201, p, b[0], b[1], b[2], b[3]);
           sum += b[0] + b[3];
         }
       }},
      {"every sample",
       [&] {
         for (const TCadPrim& p : arcs) {
           double b[4] = {2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
           SamplePrimArc(201, p, pts);
           for (int i = 0; i < 201; ++i) {
             b[0] = std::min(b[0], pts[std::size_t(i)].X), b[1] = std::min(b[1], pts[std::size_t(i)].Y);
             b[2] = std::max(b[2], pts[std::size_t(i)].X), b[3] = std::max(b[3], pts[std::size_t(i)].Y);
           }
           sum += b[0] + b[3];
         }
       }},
  };
  std::vector<double> m;
  for (auto _ : State) m = MedianSeconds(contenders, 3);
  benchmark::DoNotOptimize(sum);
  State.counters["chosen_ms"] = m[0] * 1e3;
  State.counters["every_ms"] = m[1] * 1e3;
  State.counters["chosen/every"] = m[1] > 0 ? m[0] / m[1] : 0;
}
BENCHMARK(BM_ArcExtentsOverEverySample)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
