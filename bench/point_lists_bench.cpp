// Costs of the point and segment lists.
//  - Appending grows the blocks by the capacity rule (a quarter more above 64
//    entries), so n appends cost O(n) in all.
//  - MergeOverlapping and SplitAtIntersections find their candidate pairs in a grid of
//    segment boxes: each size's time beside the one ten times smaller shows the growth,
//    which stays near 10 (linear) where every segment meets a few others.

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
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

const std::vector<long long> kSizes = {1000, 10000, 100000};
constexpr int kRounds = 5;

// Runs Op on a fresh copy of the segments Make(n) gives, for each size.
template <typename MakeFn, typename OpFn>
void SegmentGrowth(benchmark::State& State, MakeFn Make, OpFn Op) {
  std::vector<TList_Line3D*> sources;
  for (long long n : kSizes) {
    sources.push_back(new TList_Line3D);
    Make(*sources.back(), static_cast<int>(n));
  }
  ReportGrowth(State, kSizes, kRounds, false, "<=12", [&](long long n) {
    const std::size_t k = static_cast<std::size_t>(std::find(kSizes.begin(), kSizes.end(), n) - kSizes.begin());
    TList_Line3D list;
    list.Assign(*sources[k]);
    const double t0 = CpuSeconds();
    Op(list);
    const double t = CpuSeconds() - t0;
    benchmark::DoNotOptimize(list.Count());
    return t;
  });
  for (TList_Line3D* s : sources) delete s;
}

void BM_MergeOverlapping_CollinearChain(benchmark::State& State) {
  SegmentGrowth(
      State, [](TList_Line3D& L, int N) { for (int i = 0; i < N; ++i) L.AddLine(i, 0, 0, i + 1.5, 0, 0, 0); },
      [](TList_Line3D& L) { L.MergeOverlapping(false); });
}
BENCHMARK(BM_MergeOverlapping_CollinearChain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MergeOverlapping_NoMerge(benchmark::State& State) {
  // Parallel segments one unit apart: each pair passes the direction test and fails
  // on the distance between the lines, the most expensive way to fail.
  SegmentGrowth(
      State, [](TList_Line3D& L, int N) { for (int i = 0; i < N; ++i) L.AddLine(0, i, 0, 10, i, 0, 0); },
      [](TList_Line3D& L) { L.MergeOverlapping(false); });
}
BENCHMARK(BM_MergeOverlapping_NoMerge)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SplitAtIntersections(benchmark::State& State) {
  // Short segments along a diagonal band: each crosses its two neighbours only.
  SegmentGrowth(
      State,
      [](TList_Line3D& L, int N) {
        for (int i = 0; i < N; ++i) L.AddLine(i, 0, 0, i + 1.5, 1, 0, 0);
        for (int i = 0; i < N; i += 2) L.AddLine(i + 1.5, 0, 0, i, 1, 0, 0);
      },
      [](TList_Line3D& L) { L.SplitAtIntersections(); });
}
BENCHMARK(BM_SplitAtIntersections)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
