// Costs of the entity-model passes over whole drawings: the extents of every record
// and the selection box around them, the explosion of a large array insert (time per
// record by size), and the renumbering before a save. Each pass is linear in the records it touches (the
// renumbering N log N, by sorting), so the time per record should stay flat as the
// drawing grows; Complexity() reports the fitted order.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "bench_application.h"
#include "bench_ratio.h"
#include "model/entities/block_explode.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "model/entities/renumbering.h"
#include "platform/canvas.h"

namespace kvtest::entity_model_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = 3.14159265358979323846;

void EnsureApplication() { EnsureBenchApplication(); }

// A drawing of N records: lines, points, arcs and four-vertex runs in turn.
TAry_CadRec MixedDrawing(std::int64_t N) {
  TAry_CadRec recs;
  recs.Reserve(static_cast<std::int32_t>(N));
  std::uint32_t id = 0;
  while (recs.Count() < N) {
    const double x = recs.Count() % 1000, y = recs.Count() / 1000;
    TCadRec r;
    r.Handle = ++id;
    r.Attr.Tag = 1;
    switch (id % 4) {
      case 0:
        r.Kind = CadKind::Line;
        r.X1 = x;
        r.Y1 = y;
        r.X2 = x + 3;
        r.Y2 = y + 1;
        recs.Append(r);
        break;
      case 1:
        r.Kind = CadKind::Point;
        r.X = x;
        r.Y = y;
        recs.Append(r);
        break;
      case 2:
        r.Kind = CadKind::Arc;
        r.CX = x;
        r.CY = y;
        r.R = 2;
        r.FlatRatio = 1;
        r.EA = Pi / 3;
        recs.Append(r);
        break;
      default:
        r.Kind = CadKind::Vertex;
        for (int k = 0; k < 4 && recs.Count() < N; ++k) {
          r.PointFlag = k == 0 ? VertexFlag::First : k == 3 ? VertexFlag::LastOpen : VertexFlag::Middle;
          r.X = r.InX = r.OutX = x + k;
          r.Y = r.InY = r.OutY = y + (k % 2);
          recs.Append(r);
        }
        break;
    }
  }
  return recs;
}

void BM_ExtentsOfEveryRecord(benchmark::State& State) {
  EnsureApplication();
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TStrPool pool;
  TAry_CadRec recs = MixedDrawing(State.range(0));
  const TAry_CadCutArea areas(1);
  for (auto _ : State) {
    for (std::int32_t i = 1; i <= recs.Count(); ++i) UpdateRecExtents(view, pool, recs, i);
    TCadBox sel;
    GetSelExtents(5, view, recs, pool, areas, {1}, sel);
    benchmark::DoNotOptimize(sel.Width);
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ExtentsOfEveryRecord)->Arg(10000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

// One insert of a three-record block as an array of about 1,000 to 1,000,000 placed
// copies: the time per produced record at each size beside the smallest's shows that
// the explosion costs the same per record however large the array.
void BM_ExplodeArrayInsert(benchmark::State& State) {
  EnsureApplication();
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TStrPool pool;
  TAry_CadRec content = MixedDrawing(3);
  for (TCadRec& r : content) r.OwnerBHandle = 1;
  TBlockG block;
  block.BHandle = 1;
  block.FirstRec = 1;
  block.LastRec = 3;
  // Cells per side for 1,000, 10,000, 100,000 and 1,000,000 records (three a cell).
  const std::vector<long long> records = {972, 10092, 100467, 998787};
  ReportGrowth(State, records, 3, true, "<=1.3", [&](long long N) {
    TCadRec ins;
    ins.Kind = CadKind::Insert;
    ins.BHandle = 1;
    ins.XScale = 2;
    ins.YScale = 2;
    ins.XLine = ins.YLine = static_cast<std::int32_t>(std::lround(std::sqrt(N / 3.0)));
    ins.XPitch = ins.YPitch = 10;
    ins.Box.Angle = 0.3;
    ins.Attr.Tag = 1;
    TAry_CadRec recs, blkRecs = content;
    recs.Append(ins);
    TAry_BlockG blocks{block};
    TAry_PicRec pics;
    std::uint32_t nextId = 10, nextPic = 0;
    std::int32_t nextGroup = 0;
    const double t0 = CpuSeconds();
    ExplodeSelectedInserts(view, recs, blkRecs, blocks, pics, pool, nextId, nextPic, nextGroup, true,
                           ExplodeWhich::All, {1}, true, false);
    const double t = CpuSeconds() - t0;
    if (recs.Count() != N) State.SkipWithError("the array made another number of records");
    return t;
  });
}
BENCHMARK(BM_ExplodeArrayInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

// N records with scattered ids and groups, a fifth of them block content of 1000
// blocks, every other block inserted.
void BM_RenumberForSave(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  std::mt19937 random(12345);
  TAry_CadRec drawTemplate, blkTemplate;
  TAry_BlockG blocksTemplate;
  const std::int32_t blockCount = 1000;
  for (std::int32_t b = 0; b < blockCount; ++b) {
    TBlockG block;
    block.BHandle = 5000 + 7 * static_cast<std::uint32_t>(b);
    blocksTemplate.push_back(block);
  }
  for (std::int64_t i = 0; i < n; ++i) {
    TCadRec r;
    r.Kind = CadKind::Line;
    r.Handle = random() % 50000000;
    r.Attr.Group = static_cast<std::int32_t>(random() % 3 == 0 ? random() % 1000000 : 0);
    if (i % 5 == 0) {
      TBlockG& block = blocksTemplate[static_cast<std::size_t>((i / 5) % blockCount)];
      r.OwnerBHandle = block.BHandle;
      blkTemplate.Append(r);
    } else if (i % 97 == 0) {
      r.Kind = CadKind::Insert;
      r.BHandle = blocksTemplate[static_cast<std::size_t>((i * 2) % blockCount)].BHandle;
      drawTemplate.Append(r);
    } else {
      drawTemplate.Append(r);
    }
  }
  for (auto _ : State) {
    State.PauseTiming();
    TAry_CadRec recs = drawTemplate, blkRecs = blkTemplate;
    TAry_BlockG blocks = blocksTemplate;
    State.ResumeTiming();
    std::int32_t blockIds = 0, groups = 0, entities = 0;
    RenumberBlocksForSave(recs, blkRecs, blocks, blockIds, groups, entities);
    benchmark::DoNotOptimize(entities);
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_RenumberForSave)->Arg(50000)->Arg(200000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::entity_model_bench
