// The command host's costs: a mouse move reaching a command through the drawing
// window's dispatch against calling the command's handler directly, and exploding many
// selected polylines of a large drawing (which must grow linearly in the number of runs).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/main/selected_curves.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "model/records/cad_arrays.h"

namespace {
constexpr int MovesPerIteration = 100000;

// The main window with its host and one drawing, never shown.
struct THostBench {
  THostBench() {
    EnsureBenchApplication();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    // A command that does what every handler starts with and nothing else.
    Item.OnInput = [this](TQopeItem&) {
      if (FCadSub->NoActiveDrawing()) return;
      benchmark::DoNotOptimize(FCadSub->CurrentDrawing->Input.CurX);
    };
    W->OpeItems[4] = &Item;
    Main->OpeType = 4;
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
  TQopeItem Item;
};

THostBench& HostBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static THostBench* b = new THostBench;
  return *b;
}

void BM_MouseMovesThroughTheHost(benchmark::State& State) {
  THostBench& b = HostBench();
  for (auto _ : State)
    for (int i = 0; i < MovesPerIteration; ++i) {
      b.W->EventShift = 0;
      b.W->DispatchInput(1);
    }
  State.SetItemsProcessed(State.iterations() * MovesPerIteration);
}

void BM_MouseMovesCallingTheHandler(benchmark::State& State) {
  THostBench& b = HostBench();
  for (auto _ : State)
    for (int i = 0; i < MovesPerIteration; ++i) b.Item.OnInput(b.Item);
  State.SetItemsProcessed(State.iterations() * MovesPerIteration);
}

// A drawing of 100,000 elements: Runs selected closed polylines of five vertices spread
// through it, lines in between.
TAry_CadRec DrawingWithRuns(int Runs) {
  constexpr int Elements = 100000;
  TAry_CadRec recs;
  recs.Reserve(Elements);
  const int gap = (Elements - 5 * Runs) / Runs;
  std::uint32_t handle = 0;
  for (int r = 0; r < Runs; ++r) {
    for (int k = 0; k < gap; ++k) {
      TCadRec& l = recs.Append();
      l.Kind = CadKind::Line;
      l.Handle = ++handle;
      l.X2 = k;
    }
    ++handle;
    for (int k = 0; k < 5; ++k) {
      TCadRec& v = recs.Append();
      v.Kind = CadKind::Vertex;
      v.Handle = handle;
      v.X = v.InX = v.OutX = k;
      v.Y = v.InY = v.OutY = k * k;
      v.PointFlag = k == 0 ? VertexFlag::First : k == 4 ? VertexFlag::LastClosed : VertexFlag::Middle;
      v.Attr.Tag = 1;
    }
  }
  while (recs.Count() < Elements) recs.Append().Kind = CadKind::Line;
  return recs;
}

void BM_ExplodeSelectedCurves(benchmark::State& State) {
  const TAry_CadRec source = DrawingWithRuns(static_cast<int>(State.range(0)));
  const TAry_CadCutArea areas(1);
  for (auto _ : State) {
    State.PauseTiming();
    TAry_CadRec recs = source;
    std::uint32_t next = 1000000;
    State.ResumeTiming();
    benchmark::DoNotOptimize(ExplodeSelectedCurveRuns(recs, next, areas));
  }
  State.SetComplexityN(State.range(0));
}
}  // namespace

BENCHMARK(BM_MouseMovesThroughTheHost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMovesCallingTheHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplodeSelectedCurves)->DenseRange(2000, 10000, 2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
