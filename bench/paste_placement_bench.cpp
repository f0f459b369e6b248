// The placement of 10,000 copies as the cursor moves, beside a bare pass of the affine
// map over copies of them plus their box; and the commit of placed copies and the
// repeated copy of the selection (SB_Rep), which must grow linearly with their number.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/paste/placement_append.h"
#include "app/commands/work/placement_geometry.h"
#include "app/commands/work/selection_input.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"

namespace kvtest::paste_placement_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

TAry_CadRec Lines(std::int32_t N) {
  TAry_CadRec recs;
  recs.Reserve(N);
  for (std::int32_t i = 0; i < N; ++i) {
    TCadRec& r = recs.Append();
    r.Kind = CadKind::Line;
    r.Handle = std::uint32_t(i + 1);
    r.X1 = i % 100, r.Y1 = i / 100, r.X2 = r.X1 + 0.5, r.Y2 = r.Y1 + 0.25;
    r.Attr.LStyle = 1;
    r.Attr.Tag = 1;
    UpdateLineExtents(r);
  }
  return recs;
}

double BoxSum(const TAry_CadRec& Recs) {
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (const TCadRec& r : Recs) {
    x1 = std::min(x1, r.Box.OrgX), y1 = std::min(y1, r.Box.OrgY);
    x2 = std::max(x2, r.Box.OrgX + r.Box.Width), y2 = std::max(y2, r.Box.OrgY + r.Box.Height);
  }
  return x1 + y1 + x2 + y2;
}

void BM_PlacementMoveOverBareTransform(benchmark::State& State) {
  const TAry_CadRec src = Lines(10000);
  TAry_CadRec out;
  double sink = 0;
  std::vector<TContender> contenders = {
      {"placement",
       [&] {
         TransformPlacementCopies(src, out, {50, 50}, 0.3, {12.5, -3.25});
         sink += BoxSum(out);
       }},
      {"bare",
       [&] {
         out = src;
         for (TCadRec& r : out) TransformRec(r, true, true, 0.3, 62.5, 46.75, 12.5, -3.25, 1, 1);
         sink += BoxSum(out);
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 31);
  benchmark::DoNotOptimize(sink);
  State.counters["placement_us"] = medians[0] * 1e6;
  State.counters["bare_us"] = medians[1] * 1e6;
  State.counters["placement/bare(<=1.5)"] = medians[0] / medians[1];
}
BENCHMARK(BM_PlacementMoveOverBareTransform)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlacementCommitGrowth(benchmark::State& State) {
  ReportGrowth(State, {10000, 100000}, 7, true, "<=1.5", [](long long N) {
    TClipSets s;
    s.PlaceRecs = Lines(std::int32_t(N));
    TAry_CadRec elements = Lines(1000);
    TStrPool pool;
    TAry_BlockG blocks;
    TAry_CadRec blockRecs;
    TAry_PicRec pics;
    TDrawData data;
    TSnapshotIds ids;
    TPlacementTarget t{elements, pool, blocks, blockRecs, pics, data, ids, 0};
    const double t0 = CpuSeconds();
    AppendPlacementCopies(s.PlaceRecs, s, t, TPlacementOptions{});
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_PlacementCommitGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// SB_Rep with every element of a drawing of N lines selected: each press appends one
// moved copy of the selection and records one undo generation.
void BM_RepeatCopyGrowth(benchmark::State& State) {
  static TBenchMainWindow* b = nullptr;  // never destroyed, as the other main-window benchmarks
  if (!b) {
    b = new TBenchMainWindow;
    b->Open();
  }
  TFCadMDI& w = *b->W;
  ReportGrowth(State, {10000, 100000}, 5, true, "<=1.5", [&w](long long N) {
    w.Elements = Lines(std::int32_t(N));
    w.InvalidateElementIndex();
    w.RepOffsetX = w.RepOffsetY = w.RepAngle = w.RepScale = 0;
    w.RepStepX = 10, w.RepStepY = 0;
    const double t0 = CpuSeconds();
    b->Main->CadSub->Selection().SB_RepClick();
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_RepeatCopyGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::paste_placement_bench
