// The snap search per mouse move and the click pick on drawings of 10,000 and 100,000
// elements spread over a 4 x 2.25 m sheet, at a crowded spot (a cluster of crossing
// lines) and at an empty one, through the element index; and what keeping the index
// costs: one rebuild, beside one pass that measures every element's extents.
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>

#include "app/window/pick/pick_search.h"
#include "app/window/selection/selection_summary.h"
#include "app/window/snap/element_index.h"
#include "app/window/snap/snap_search.h"
#include "bench_application.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

struct TSnapBenchDrawing {
  QImage Image{1920, 1080, QImage::Format_RGB32};
  TCanvas Canvas{&Image};
  TPlainPaintBoxView Box{Canvas, 1.0, 1000, 1600};
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TAry_CadCutArea Areas{1};
  TAry_AreaPoly Polys;
  TStrPool Pool;
  TDrawData Env;
  TElementIndex Index;
  TSelectionSummary Selection;
  TSnapDrawing D;

  explicit TSnapBenchDrawing(int N) {
    EnsureBenchApplication();
    ResetMainSettings();
    Env.LayerStates.fill(2);
    for (TIni_Layer& l : Env.Layers) l.Shown = true;
    Env.GridRec.Kind = 1;
    Env.GridRec.PickDistance = 30;
    Env.GridRec.Constant = 10;
    Areas[0].Visible = true;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    const TCadAttr attr = DefaultCadAttr;
    // The cluster: 40 lines through (1500, 1000).
    for (int i = 0; i < 40; ++i)
      AddLineRec(true, id, 0, 1500 - 20 + i, 980, 1500 + 20 - i, 1020, 0, 0, 0, 0, attr, Elements, Areas);
    for (int i = 40; i < N; ++i) {
      double px = x(rng), py = y(rng);
      // The empty spot stays empty and the crowded one holds the cluster alone, so both
      // spots look the same at every drawing size.
      if (py > 900 && py < 1100 && ((px > 2400 && px < 2600) || (px > 1400 && px < 1600))) py += 300;
      if (i % 5 == 0) {
        AddArcRec(true, id, 0, px, py, 4 + std::fabs(d(rng)) / 3, 0, 1, 0, 6.283185307179586, 0, 0, 0, 0, attr,
                  Elements, Areas);
      } else {
        AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, Elements, Areas);
      }
    }
    D.Elements = &Elements;
    D.BlockRecs = &BlockRecs;
    D.Blocks = &Blocks;
    D.Areas = &Areas;
    D.AreaPolys = &Polys;
    D.Pool = &Pool;
    D.DrawData = &Env;
    D.View = &Box;
    Index.Build(Elements, Areas);
    D.Index = &Index;
    D.Selection = &Selection;
  }
};

TSnapBenchDrawing& Drawing(int N) {
  static TSnapBenchDrawing small(10000), large(100000);
  return N == 10000 ? small : large;
}

void BM_SnapMove(benchmark::State& State) {
  TSnapBenchDrawing& w = Drawing(int(State.range(0)));
  const bool crowded = State.range(1) != 0;
  TSnapQuery q;
  q.Kinds = 2806;
  q.CursorX = crowded ? 1503 : 2500;
  q.CursorY = crowded ? 1001 : 1000;
  TSnapResult r;
  for (auto _ : State) {
    FindSnapPoint(w.D, q, r);
    benchmark::DoNotOptimize(r.Kind);
  }
}
BENCHMARK(BM_SnapMove)->ArgsProduct({{10000, 100000}, {1, 0}})->Unit(benchmark::kMicrosecond);

void BM_ClickPick(benchmark::State& State) {
  TSnapBenchDrawing& w = Drawing(int(State.range(0)));
  const bool crowded = State.range(1) != 0;
  TPickQuery q;
  q.X1 = crowded ? 1503 : 2500;
  q.Y1 = crowded ? 1001 : 1000;
  q.Mode = PickMode::Toggle;  // toggling twice leaves the drawing as it was
  TPickStatus s;
  for (auto _ : State) {
    benchmark::DoNotOptimize(PickRecAt(w.D, q, s));
  }
}
BENCHMARK(BM_ClickPick)->ArgsProduct({{10000, 100000}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The first click after a selection change made beside the pick: the selection summary
// is rebuilt with one pass over the array.
void BM_ClickPickAfterChange(benchmark::State& State) {
  TSnapBenchDrawing& w = Drawing(int(State.range(0)));
  TPickQuery q;
  q.X1 = 1503;
  q.Y1 = 1001;
  q.Mode = PickMode::Toggle;
  TPickStatus s;
  for (auto _ : State) {
    w.Selection.Invalidate();
    benchmark::DoNotOptimize(PickRecAt(w.D, q, s));
  }
}
BENCHMARK(BM_ClickPickAfterChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ElementIndexBuild(benchmark::State& State) {
  TSnapBenchDrawing& w = Drawing(int(State.range(0)));
  TElementIndex index;
  for (auto _ : State) {
    index.Build(w.Elements, w.Areas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ElementIndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the index rebuild is measured against: one pass over every element's extents.
void BM_ExtentsPass(benchmark::State& State) {
  TSnapBenchDrawing& w = Drawing(int(State.range(0)));
  for (auto _ : State) {
    double sum = 0;
    for (std::int32_t i = 1; i <= w.Elements.Count(); ++i) {
      TRect2D r;
      GetRecExtents(w.Box, w.Elements[i], w.Pool, r, w.Elements, i);
      sum += r.MaxX;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ExtentsPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
