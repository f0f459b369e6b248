// One linear dimension appended to drawings of 10 and of 200,000 records: a build
// touches only the records it appends, so both should cost the same (within 1.5 times)
// once the array has grown; a build that copied the whole array would grow with it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_application.h"
#include "model/dimensions/dimension_builders.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"

namespace {

void BM_LinearDimensionInto(benchmark::State& State) {
  EnsureBenchApplication();
  BuildFontTable();
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TStrPool pool;
  TAry_CadRec recs;
  TAry_CadCutArea areas(1);
  areas[0].Scale = 1;
  areas[0].ScaleDen = 1;
  TTextStyleTable styles{};
  styles[4].FontName = "ＭＳ ゴシック";
  styles[4].Height = 2.5;
  TSunpoItems items{};
  items[1].Value = 10;
  items[1].ValueText = "10";
  const std::int32_t base = static_cast<std::int32_t>(State.range(0));
  recs.SetLength(base);
  std::uint32_t nextId = 0;
  std::int32_t added = 0;
  TDimBuild b(view, nextId, added, items, areas, styles, pool, recs);
  b.EndKind1 = b.EndKind2 = 3;
  for (auto _ : State) {
    BuildSerialDimension(b, 1, 2, 1, false, 0.5, 1, 10, 10, 0, 10, 10, 10, 0, 0);
    State.PauseTiming();
    recs.SetLength(base);  // keeps the capacity, as a drawing that grows does
    State.ResumeTiming();
  }
}
BENCHMARK(BM_LinearDimensionInto)->Arg(10)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
