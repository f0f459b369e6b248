// The property grid with many items. Filling it inside one update of the items
// rebuilds the row list once, so the fill grows linearly (per-item time about flat from
// 1k to 10k items); a repaint draws only the rows in view, so painting a grid of 10,000
// items costs what painting one of 10 costs (ratio about 1).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/controls/prop_grid.h"

namespace {

void Fill(TPropGrid& Grid, long long N) {
  Grid.Items().BeginUpdate();
  Grid.Items().Clear();
  for (long long i = 0; i < N; ++i) {
    TPropGridItem& item = Grid.Items().Add();
    item.SetKey("key" + std::to_string(i));
    item.SetValue(std::to_string(i));
    item.SetSection("section" + std::to_string(i / 50));
    item.SetLevel(static_cast<int>(i % 3));
  }
  Grid.Items().EndUpdate();
}

void BM_PropGridFillInOneUpdate(benchmark::State& State) {
  EnsureBenchApplication();
  TPropGrid grid;
  grid.resize(400, 300);
  std::int64_t rebuilds = 0;
  ReportGrowth(State, {1000, 10000}, 5, true, "<=1.5", [&](long long N) {
    const std::int64_t before = grid.RebuildCount();
    const double t0 = CpuSeconds();
    Fill(grid, N);
    const double t = CpuSeconds() - t0;
    rebuilds = grid.RebuildCount() - before;
    if (grid.Rows().size() != static_cast<std::size_t>(N)) State.SkipWithError("rows missing");
    return t;
  });
  State.counters["rebuilds_per_fill"] = static_cast<double>(rebuilds);
}
BENCHMARK(BM_PropGridFillInOneUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PropGridRepaint(benchmark::State& State) {
  EnsureBenchApplication();
  TPropGrid small, large;
  // Ten rows in view: the small grid's all, a window on the large one's.
  for (TPropGrid* g : {&small, &large}) g->resize(400, 10 * g->RowHeight() + 2 * g->frameWidth());
  Fill(small, 10);
  Fill(large, 10000);
  large.ScrollBy(TPropGrid::scPosition, 5000);
  QImage target(400, 200, QImage::Format_RGB32);
  auto paint = [&target](TPropGrid& G) {
    return [&target, &G] {
      // The grid's own painting; its scroll bar is Qt's.
      for (int i = 0; i < 20; ++i) G.render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    };
  };
  std::vector<double> t;
  for (auto _ : State) t = MedianSeconds({{"10", paint(small)}, {"10k", paint(large)}}, 15);
  State.counters["10_ms"] = t[0] * 1e3 / 20;
  State.counters["10k_ms"] = t[1] * 1e3 / 20;
  State.counters["10k/10(<=1.5)"] = t[0] > 0 ? t[1] / t[0] : 0;
}
BENCHMARK(BM_PropGridRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
