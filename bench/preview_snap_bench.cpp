// The file browser preview's snap search per mouse move on previews of 10,000 to
// 100,000 elements (lines, circles, polylines) over a 4 x 2.25 m sheet shown whole:
// the search looks up the element boxes the browser keeps for the preview (made with
// the read in insert mode, else at the first search) in the grid they are filed in, so
// a move costs about the same whatever the drawing's size; making the boxes and their
// grid is timed on its own.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "app/dialogs/file_browser/preview_snap.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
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
  TPreviewSnapIndex Index;  // kept between the moves, as the browser keeps it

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
      // The spot searched stays empty at every size, farther than the search radius
      // (30 pixels of 10 units) and the elements' own size: what is timed is the walk,
      // not the choice among candidates, whose number would change with the size.
      if (px > 1600 && px < 2400 && py > 700 && py < 1500) py += 900;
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

// One mouse move's search at 10k, 50k and 100k elements, sizes in turn: the time per
// element stays about the same (the cells the search's square meets grow in number
// with it, each holding about one element), and 100k stays within a frame (16 ms).
void BM_PreviewSnapMove(benchmark::State& State) {
  const std::vector<long long> sizes = {10000, 50000, 100000};
  std::map<long long, std::unique_ptr<TPreviewSnapBench>> drawings;
  for (long long n : sizes) drawings[n] = std::make_unique<TPreviewSnapBench>(int(n));
  const TSnapSet all = ~TSnapSet(0);
  constexpr int Moves = 10;
  double largestMs = 0;
  // The browser's search: the boxes made at its first search, then read.
  auto search = [&](TPreviewSnapBench& B, double X) {
    if (!B.Index.BuiltFor(B.Set)) B.Index.Build(B.Set);
    TPreviewSnap s(B.Set, B.Box, false);
    s.UseIndex(&B.Index);
    double x = 0, y = 0;
    TCad_SnapType kind = cStNone;
    s.SnapPreviewPoint(all, 10.0, X, 1100, x, y, kind);
    benchmark::DoNotOptimize(x);
  };
  // Making the boxes of the largest preview, five times.
  TPreviewSnapBench& largest = *drawings[sizes.back()];
  std::vector<double> builds;
  for (int k = 0; k < 5; ++k) {
    const double t0 = CpuSeconds();
    largest.Index.Build(largest.Set);
    builds.push_back(CpuSeconds() - t0);
  }
  const double buildMs = MedianOf(builds) * 1e3;
  ReportGrowth(State, sizes, 5, true, "<=1.3", [&](long long N) {
    TPreviewSnapBench& b = *drawings[N];
    const double t0 = CpuSeconds();
    for (int i = 0; i < Moves; ++i) search(b, 2000 + i);
    const double t = (CpuSeconds() - t0) / Moves;
    if (N == sizes.back()) largestMs = std::max(largestMs, t * 1e3);
    return t;
  });
  State.counters["100k_slowest_ms(<=16)"] = largestMs;
  State.counters["100k_boxes_ms"] = buildMs;
}
BENCHMARK(BM_PreviewSnapMove)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
