// Copying a large selection into the internal clipboard and preparing its paste, against
// a bare copy of the drawing's element and block arrays; and the same for growing
// drawings, which must cost linearly more.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "bench_ratio.h"

namespace {
constexpr int BlockCount = 2000, RecordsPerBlock = 50;

struct TClipBench {
  TClipBench() {
    EnsureBenchApplication();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    W->DrawData.LayerStates.fill(2);
    // Unused blocks: the paste leaves them all behind.
    for (int b = 1; b <= BlockCount; ++b) {
      TBlockG block;
      block.BHandle = static_cast<std::uint32_t>(b);
      for (int i = 0; i < RecordsPerBlock; ++i) {
        TCadRec r;
        r.Kind = CadKind::Line;
        r.X2 = i;
        r.OwnerBHandle = block.BHandle;
        W->BlockRecs.Append(r);
        if (!block.FirstRec) block.FirstRec = W->BlockRecs.Count();
        block.LastRec = W->BlockRecs.Count();
      }
      W->Blocks.push_back(block);
    }
  }
  // N selected lines, spread so wide that no picture goes to the desktop clipboard.
  void Fill(long long N) {
    W->Elements.Clear();
    W->Elements.Reserve(static_cast<std::int32_t>(N));
    for (long long i = 0; i < N; ++i) {
      TCadRec& r = W->Elements.Append();
      r.Kind = CadKind::Line;
      r.X1 = double(i);
      r.X2 = double(i) + 1;
      r.Y2 = 5000;
      r.Handle = static_cast<std::uint32_t>(i + 1);
      r.Attr.Tag = 1;
    }
  }
  void CopyAndPaste() {
    Main->CopyIntoClipboard(*W);
    Main->PrepareOnePaste();
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
};

TClipBench& ClipBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TClipBench* b = new TClipBench;
  return *b;
}

void BM_CopyAndPasteOverBareCopy(benchmark::State& State) {
  TClipBench& b = ClipBench();
  b.Fill(100000);
  TAry_CadRec recs, blockRecs;
  std::vector<TContender> contenders = {
      {"copy+paste", [&] { b.CopyAndPaste(); }},
      {"bare", [&] {
         recs = b.W->Elements;
         blockRecs = b.W->BlockRecs;
         benchmark::DoNotOptimize(recs.Count() + blockRecs.Count());
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["copy+paste_ms"] = medians[0] * 1e3;
  State.counters["bare_ms"] = medians[1] * 1e3;
  State.counters["copy+paste/bare(<=3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_CopyAndPasteOverBareCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyAndPasteGrowth(benchmark::State& State) {
  TClipBench& b = ClipBench();
  ReportGrowth(State, {25000, 50000, 100000, 200000}, 3, true, "<=1.3", [&](long long N) {
    b.Fill(N);
    const double t0 = CpuSeconds();
    b.CopyAndPaste();
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_CopyAndPasteGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
