// Copying elements between layers grows linearly with the drawing, and the layer view's
// sixteen small views of a group cost no more than twice one full paint of the drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/dialogs/layers/layer_practice_rules.h"
#include "app/dialogs/layers/layer_view.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"

namespace {

// Sets up a main window with one drawing window and fills it with synthetic lines for two
// measurements. The first times an element copy at two drawing sizes and reports the growth. The
// second compares the layer view showing group 0 with a repaint of the drawing area. Each
// benchmark builds its own instance and must call Fill before it measures, since the constructor
// adds no elements.
struct TLayerBench {
  TLayerBench() {
    EnsureBenchApplication();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    Main->CurrentDrawing = W;
    W->DrawData.LayerStates.fill(2);
    for (auto& l : W->DrawData.Layers) l.Shown = true;
  }
  // N lines spread over the 16 layers of group 0, every tenth a two-part group.
  void Fill(long long N) {
    W->Elements.Clear();
    // Leaves room for about as many elements again: 200,010 for N = 100,000.
    W->Elements.Reserve(std::int32_t(2 * N + 10));
    for (long long i = 0; i < N; ++i) {
      TCadRec& r = W->Elements.Append();
      r.Kind = CadKind::Line;
      r.Attr.Layer = std::uint8_t(i % 16 == 0 ? 0 : i % 16);
      r.Attr.Group = i % 10 < 2 ? std::int32_t(i / 10 + 1) : 0;
      r.Attr.LStyle = 1;
      r.Attr.PenNo = 1;
      // A thousand lines to a row: i = 2345 runs from (345, 2) to (345.8, 2.5).
      r.X1 = double(i % 1000), r.Y1 = double(i / 1000), r.X2 = r.X1 + 0.8, r.Y2 = r.Y1 + 0.5;
      UpdateLineExtents(r);
    }
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
};

void BM_LayerCopyGrowth(benchmark::State& State) {
  TLayerBench b;
  TLayerKinds kinds{};
  kinds.fill(true);
  ReportGrowth(State, {100000, 200000}, 5, false, "<=2.2", [&](long long N) {
    b.Fill(N);
    for (TCadRec& r : b.W->Elements) r.Attr.Layer = 0;  // every element is copied
    TLayerPracticeData data{b.W->Elements, b.W->Blocks, b.W->BlockRecs, b.W->Pictures,
                            b.W->Pool,     b.W->Ids,    b.W->DrawData,  b.W->DrawArea};
    // The clock starts after the refill and the layer reset, so neither counts towards the growth.
    const double t0 = CpuSeconds();
    CopyLayerElements(data, 0, 17, kinds);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_LayerCopyGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LayerViewOverOneFullPaint(benchmark::State& State) {
  TLayerBench b;
  b.Fill(100000);
  // Frames the 100 rows of 1000 lines that Fill(100000) lays out.
  b.W->DrawArea->ZoomArea(0, 0, 1000, 100);
  TFCadLayer view(*b.W, b.Main.get());
  view.resize(792, 573);
  view.show();
  // Handles the events pending from the first show before timing begins.
  QApplication::processEvents();
  const std::vector<TContender> contenders = {
      {"views", [&] { view.ShowGroup(0); }},
      {"paint", [&] { b.W->DrawArea->Repaint(); }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["views_ms"] = medians[0] * 1e3;
  State.counters["paint_ms"] = medians[1] * 1e3;
  State.counters["views/paint(<=2)"] = medians[0] / medians[1];
  view.hide();
}
BENCHMARK(BM_LayerViewOverOneFullPaint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
