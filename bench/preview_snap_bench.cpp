// The file browser preview's snap search per mouse move on previews of 10,000 and
// 100,000 elements (lines, circles, polylines) over a 4 x 2.25 m sheet shown whole:
// the search walks every element, so its time grows with the drawing.
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>

#include "app/dialogs/file_browser/preview_snap.h"
#include "bench_application.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

struct TPreviewSnapBench {
  QImage Image{400, 225, QImage::Format_RGB32};
  TCanvas Canvas{&Image};
  TPlainPaintBoxView Box{Canvas, 10.0, 0, 2250};
  TKvdDrawingStore Set;

  explicit TPreviewSnapBench(int N) {
    EnsureBenchApplication();
    ResetMainSettings();
    Set.DrawData.LayerStates.fill(2);
    Set.DrawData.GridRec.PickDistance = 30;
    Set.Areas[0].Visible = true;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    const TCadAttr attr = DefaultCadAttr;
    for (int i = 0; i < N; ++i) {
      double px = x(rng), py = y(rng);
      // The spot searched stays empty at every size.
      if (px > 1800 && px < 2200 && py > 900 && py < 1300) py += 500;
      if (i % 5 == 0) {
        AddArcRec(true, id, 0, px, py, 4 + std::fabs(d(rng)) / 3, 0, 1, 0, 6.283185307179586, 0, 0, 0, 0, attr,
                  Set.Elements, Set.Areas);
      } else if (i % 7 == 0) {
        AddPolylineRec(true, id, 2, {{px, py}, {px + d(rng), py + d(rng)}, {px + d(rng), py + d(rng)}}, 2, attr,
                       Set.Elements, Set.Areas);
      } else {
        AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, Set.Elements, Set.Areas);
      }
    }
  }
};

void BM_PreviewSnapMove(benchmark::State& State) {
  TPreviewSnapBench b(int(State.range(0)));
  TPreviewSnap search(b.Set, b.Box, false);
  const TSnapSet all = ~TSnapSet(0);
  double x = 0, y = 0;
  TCad_SnapType kind = cStNone;
  for (auto _ : State) {
    search.SnapPreviewPoint(all, 10.0, 2000, 1100, x, y, kind);
    benchmark::DoNotOptimize(x);
  }
  State.counters["elements"] = double(b.Set.Elements.Count());
}
BENCHMARK(BM_PreviewSnapMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
