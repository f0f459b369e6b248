// "要素情報" filled from 10,000 and 100,000 selected records of mixed kinds (lines,
// circles, texts and polyline runs): each agreement test is one pass over the
// selection and each record's length is measured once per test, so the fill grows
// linearly (per-record time about flat, ratio about 1). Changing the column count of
// 1,000 and 10,000 selected inserts of one block with 10,000 and 100,000 content
// records measures the block's content box once, so the write-back grows linearly too.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/dialogs/element_info/cad_get_info.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/controls/prop_grid.h"
#include "model/records/string_pool.h"

namespace kvtest::element_info_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TMixedDrawing {
  TDrawData Env;
  TAry_CadCutArea Areas{TCadCutArea{}};
  TStrPool Pool;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;
  TAry_CadRec Recs;

  explicit TMixedDrawing(long long N) {
    Areas[0].ScaleDen = 1;
    Areas[0].Scale = 1;
    const std::int32_t text = StrPoolAdd(Pool, "文字");
    Recs.Reserve(std::int32_t(N));
    for (long long i = 0; i < N; ++i) {
      TCadRec& r = Recs.Append();
      r.Attr.Tag = 1;
      r.Attr.PenNo = 1;
      r.Handle = std::uint32_t(i + 1);
      const double x = double(i % 1000);
      switch (i % 8) {
        case 0:
        case 1:
          r.Kind = CadKind::Line;
          r.X1 = x, r.X2 = x + 10, r.Y2 = 5;
          break;
        case 2:
          r.Kind = CadKind::Circle;
          r.CX = x, r.R = 3, r.FlatRatio = 1;
          break;
        case 3:
          r.Kind = CadKind::Text;
          r.TextId = text;
          r.Height = 2.5;
          break;
        default: {
          // A straight run of four vertices sharing one handle.
          r.Kind = CadKind::Vertex;
          r.Handle = std::uint32_t(N + i / 8);
          r.X = r.InX = r.OutX = x + double(i % 8);
          r.PointFlag = i % 8 == 4 ? 1 : (i % 8 == 7 ? 2 : 0);
          break;
        }
      }
    }
  }
};

void BM_ElementInfoFillGrowth(benchmark::State& State) {
  EnsureBenchApplication();
  TMixedDrawing small(10000), large(100000);
  ReportGrowth(State, {10000, 100000}, 5, true, "<=1.5", [&](long long N) {
    TMixedDrawing& d = N == 10000 ? small : large;
    auto form = std::make_unique<TFCad_GetInfo>();
    const double t0 = CpuSeconds();
    form->LoadEntityInfo(1, d.Recs.Count(), d.Env, d.Areas, 0, d.Pool, d.Pictures, 0, d.Blocks, 0, d.Recs);
    const double t = CpuSeconds() - t0;
    if (form->Row("PG_CadRecNo").Value() != "1") State.SkipWithError("not filled");
    return t;
  });
}
BENCHMARK(BM_ElementInfoFillGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

// N inserts of one block whose content is 10 N lines.
struct TInsertDrawing {
  TDrawData Env;
  TAry_CadCutArea Areas{TCadCutArea{}};
  TStrPool Pool;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_CadRec Recs;

  explicit TInsertDrawing(long long N) {
    Areas[0].ScaleDen = 1;
    Areas[0].Scale = 1;
    TBlockG b;
    b.BHandle = 1;
    b.External = true;
    b.Name = "PART";
    Blocks.push_back(b);
    BlockRecs.Reserve(std::int32_t(10 * N));
    for (long long i = 0; i < 10 * N; ++i) {
      TCadRec& c = BlockRecs.Append();
      c.Kind = CadKind::Line;
      c.OwnerBHandle = 1;
      c.X1 = double(i % 100), c.X2 = c.X1 + 5, c.Y2 = double(i % 37);
    }
    Recs.Reserve(std::int32_t(N));
    for (long long i = 0; i < N; ++i) {
      TCadRec& r = Recs.Append();
      r.Kind = CadKind::Insert;
      r.Handle = std::uint32_t(i + 1);
      r.Attr.Tag = 1;
      r.Attr.PenNo = 1;
      r.BHandle = 1;
      r.BX = double(i), r.XScale = r.YScale = 1, r.XLine = r.YLine = 1;
    }
  }
};

void BM_ElementInfoInsertColumnsGrowth(benchmark::State& State) {
  EnsureBenchApplication();
  TInsertDrawing small(1000), large(10000);
  ReportGrowth(State, {1000, 10000}, 3, true, "<=1.5", [&](long long N) {
    TInsertDrawing& d = N == 1000 ? small : large;
    auto form = std::make_unique<TFCad_GetInfo>();
    form->LoadEntityInfo(1, d.Recs.Count(), d.Env, d.Areas, 0, d.Pool, d.Pictures, 0, d.Blocks, 1, d.Recs);
    form->Row("PG_B_XLine").SetValue("3");
    form->FChanged[77] = true;
    TInfoApplyTarget target{nullptr, d.Env, d.Pool, d.Areas, d.Pictures, d.BlockRecs, d.Blocks, d.Recs};
    const double t0 = CpuSeconds();
    form->ApplyEntityInfo(1, target);
    const double t = CpuSeconds() - t0;
    if (d.Recs[1].XLine != 3) State.SkipWithError("not written");
    return t;
  });
}
BENCHMARK(BM_ElementInfoInsertColumnsGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::element_info_bench
