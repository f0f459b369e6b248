// Costs of the point and segment lists.
//  - Appending grows the blocks by the capacity rule (a quarter more above 64
//    entries), so n appends cost O(n) in all.
//  - MergeOverlapping compares each segment with the ones before it until one merges:
//    a chain of overlapping segments merges with its neighbour at once (linear), while
//    segments that never merge are compared pair by pair (quadratic, named so below).
//  - SplitAtIntersections tests every pair for a crossing: quadratic.
// The quadratic cases stop at 10,000 entries; 100,000 would take about 100 times as
// long as 10,000 (see the fitted N^2 constant).

#include <benchmark/benchmark.h>

#include "model/geometry/point_lists.h"

namespace {

void BM_AddPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TList_Point3D list;
    for (int i = 0; i < n; ++i) list.AddPoint(i, i, 2.0 * i, 0);
    benchmark::DoNotOptimize(list.Points());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_AddPoint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_Simplify(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TList_Point3D list;
    // A staircase with three points on every tread: a third of them go.
    for (int i = 0; i < n; ++i) list.AddPoint(0, (i + 1) / 3, i / 3, 0);
    state.ResumeTiming();
    list.Simplify();
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Simplify)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_MergeOverlapping_CollinearChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TList_Line3D list;
    for (int i = 0; i < n; ++i) list.AddLine(i, 0, 0, i + 1.5, 0, 0, 0);
    state.ResumeTiming();
    list.MergeOverlapping(false);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MergeOverlapping_CollinearChain)
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_MergeOverlapping_NoMerge_Quadratic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TList_Line3D source;
  // Parallel segments one unit apart: each pair passes the direction test and fails
  // on the distance between the lines, the most expensive way to fail.
  for (int i = 0; i < n; ++i) source.AddLine(0, i, 0, 10, i, 0, 0);
  for (auto _ : state) {
    TList_Line3D list;
    list.Assign(source);
    list.MergeOverlapping(false);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MergeOverlapping_NoMerge_Quadratic)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oNSquared);

void BM_SplitAtIntersections_Quadratic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TList_Line3D source;
  // Short segments along a diagonal band: each crosses its two neighbours only.
  for (int i = 0; i < n; ++i) source.AddLine(i, 0, 0, i + 1.5, 1, 0, 0);
  for (int i = 0; i < n; i += 2) source.AddLine(i + 1.5, 0, 0, i, 1, 0, 0);
  for (auto _ : state) {
    TList_Line3D list;
    list.Assign(source);
    list.SplitAtIntersections();
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SplitAtIntersections_Quadratic)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oNSquared);

}  // namespace
