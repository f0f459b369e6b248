// The layer and area panels over a large drawing: the group buttons' has-data test fills
// its 256-layer cache in one pass over the elements; rescaling an area costs little more
// than transforming its records, and a scale typed into the area grid little more than
// that rescale and its undo generation; deleting many inserts of internal blocks releases
// their definitions in one compaction, not one per insert; bringing texts in line with a
// changed text style grows linearly with their number.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main/cad_main.h"
#include "app/window/area_scale.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"

namespace kvtest::layer_panels_bench {  // own namespace: the test sources are compiled several to a unit

namespace {
// The number of lines FillLines lays down; FillInserts starts from the same lines and adds its
// inserts on top.
constexpr int ElementCount = 100000;

// One main window with one drawing, shared by the benchmarks below. Each of them refills the
// elements before it measures, because the drawing still holds what the previous one left;
// FillLines and FillTexts replace only the elements, not the blocks or the areas.
struct TPanelBench {
  TPanelBench() {
    // Has to come first: Qt needs its application object before a window is built.
    EnsureBenchApplication();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    Main->CurrentDrawing = W;
    W->DrawData.LayerStates.fill(2);
  }
  void FillLines() {
    W->Elements.Clear();
    W->Elements.Reserve(ElementCount);
    for (int i = 0; i < ElementCount; ++i) {
      TCadRec& r = W->Elements.Append();
      r.Kind = CadKind::Line;
      // Spreads the lines over layers 0 to 199, 500 on each, and leaves 200 to 255 empty, so the
      // has-data test meets both answers.
      r.Attr.Layer = static_cast<std::uint8_t>(i % 200);
      r.X1 = i, r.Y1 = 0, r.X2 = i + 1, r.Y2 = 5;
      UpdateLineExtents(r);
    }
  }
  void FillTexts(long long N) {
    W->Elements.Clear();
    W->Elements.Reserve(std::int32_t(N));
    for (long long i = 0; i < N; ++i) {
      TCadRec& r = W->Elements.Append();
      r.Kind = CadKind::Text;
      // Ties the text to TextStyles[2], the style BM_TextStyleChangeGrowth changes.
      r.TextIniID = 2;
      r.Height = 3, r.Width = 3;
      // A thousand texts to a row; the integer division comes before the conversion, so text 2500
      // lands at X1 = 500, Y1 = 2.
      r.X1 = double(i % 1000), r.Y1 = double(i / 1000);
    }
  }
  // The 100,000 lines, then N selected inserts of N internal blocks of 5 records each.
  void FillInserts(int N) {
    FillLines();
    W->Blocks.clear();
    W->BlockRecs.Clear();
    for (int b = 1; b <= N; ++b) {
      TBlockG block;
      block.BHandle = static_cast<std::uint32_t>(b);
      block.Name = "B" + std::to_string(b);
      for (int k = 0; k < 5; ++k) {
        TCadRec& r = W->BlockRecs.Append();
        r.Kind = CadKind::Line;
        r.OwnerBHandle = block.BHandle;
        // Record numbers count from 1 and 0 means not set yet, so the count just after an append
        // is the new record's number: block 1 gets records 1 to 5, block 2 gets 6 to 10.
        if (!block.FirstRec) block.FirstRec = W->BlockRecs.Count();
        block.LastRec = W->BlockRecs.Count();
      }
      W->Blocks.push_back(block);
      TCadRec& ins = W->Elements.Append();
      ins.Kind = CadKind::Insert;
      ins.BHandle = block.BHandle;
      // A nonzero Tag marks the record as selected; the bare compaction in
      // BM_DeleteInsertsOverOneCompaction picks its records by the same test.
      ins.Attr.Tag = 1;
    }
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
};

// Builds the window on the first call and hands the same one to every later benchmark.
TPanelBench& PanelBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TPanelBench* b = new TPanelBench;
  return *b;
}

void BM_LayerButtonsOverOneRecordPass(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  b.FillLines();
  std::array<std::uint8_t, 256> has{};
  std::vector<TContender> contenders = {
      {"buttons", [&] {
         // Without this reset, rounds after the first would find the cache still valid and time no
         // pass at all.
         b.W->DrawData.LayerHasRecsValid.fill(0);
         for (int g = 0; g < 16; ++g) b.Main->UpdateLayerButton(g);
       }},
      {"pass", [&] {
         has.fill(0);
         for (const TCadRec& r : b.W->Elements) {
           has[r.Attr.Layer] = 1;
           // FillLines makes no inserts, so this never fires here, but the test keeps its share in
           // the cost of the pass.
           if (r.Kind == CadKind::Insert) has[0] = 1;
         }
         benchmark::DoNotOptimize(has);
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 7);
  State.counters["buttons_ms"] = medians[0] * 1e3;
  State.counters["pass_ms"] = medians[1] * 1e3;
  State.counters["buttons/pass(<=1.2)"] = medians[0] / medians[1];
}
// One iteration is enough, since the repeats are made inside MedianSeconds; another would only
// overwrite the medians.
BENCHMARK(BM_LayerButtonsOverOneRecordPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AreaScaleOverBareTransform(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  b.FillLines();
  // Leaves exactly one area, at 1/100, to agree with the starting value of den.
  b.W->Areas.assign(1, TCadCutArea{});
  b.W->Areas[0].Scale = 1;
  b.W->Areas[0].ScaleDen = 100;
  std::int32_t den = 100;
  // The target points at the window's own arrays, so both contenders change the same elements in
  // place.
  TAreaScaleTarget t;
  t.Areas = &b.W->Areas;
  t.Polys = &b.W->AreaPolys;
  t.Recs = &b.W->Elements;
  t.Env = &b.W->DrawData;
  std::vector<TContender> contenders = {
      {"rescale", [&] {
         // Goes from 100 to 50 and back on the next call, so each round is a real change of scale
         // and the drawing does not keep growing or shrinking from it.
         const std::int32_t next = den == 100 ? 50 : 100;
         ApplyAreaScaleTo(t, den, next, 0, 1, 1);
         den = next;
       }},
      {"transform", [&] {
         for (TCadRec& r : b.W->Elements) TransformRec(r, true, true, 0, 0, 0, 0, 0, 1.5, 1.5);
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 7);
  State.counters["rescale_ms"] = medians[0] * 1e3;
  State.counters["transform_ms"] = medians[1] * 1e3;
  State.counters["rescale/transform(<=1.3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_AreaScaleOverBareTransform)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each insert is the sole user of its block, so the deletion has 1000 definitions to release as
// well as the inserts. Both operations use up the inserts, so the drawing is refilled before each,
// with the clock started only afterwards.
void BM_DeleteInsertsOverOneCompaction(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  constexpr int Inserts = 1000;
  double deleteTime = 0, compactTime = 0;
  for (auto _ : State) {
    std::vector<double> d, c;
    for (int round = 0; round < 7; ++round) {
      b.FillInserts(Inserts);
      double t0 = CpuSeconds();
      b.W->DeleteSelection();
      d.push_back(CpuSeconds() - t0);
      b.FillInserts(Inserts);
      t0 = CpuSeconds();
      // The yardstick: one compaction that drops the same 1000 inserts and leaves their blocks
      // alone.
      b.W->Elements.RemoveIf([](const TCadRec& r) { return r.Attr.Tag != 0; });
      c.push_back(CpuSeconds() - t0);
    }
    deleteTime = MedianOf(d);
    compactTime = MedianOf(c);
  }
  State.counters["delete_ms"] = deleteTime * 1e3;
  State.counters["compaction_ms"] = compactTime * 1e3;
  State.counters["delete/compaction(<=2)"] = deleteTime / compactTime;
}
BENCHMARK(BM_DeleteInsertsOverOneCompaction)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_TypedAreaScaleOverRescaleAndUndo(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  b.FillLines();
  b.W->Areas.assign(1, TCadCutArea{});
  b.W->Areas[0].Scale = 1;
  b.W->Areas[0].ScaleDen = 100;
  // The areas were replaced directly in the drawing, so the main window is brought up to date
  // before a cell of its grid is edited.
  b.Main->SyncWithDrawing();
  std::int32_t den = 100;
  std::vector<TContender> contenders = {
      {"typed", [&] {
         // Picks the text from the area's current denominator, so the typed scale differs from the
         // one in force.
         b.Main->SG_AreaSetEditText(1, b.W->Areas[0].ScaleDen == 100 ? "1/50" : "1/100");
       }},
      {"rescale+undo", [&] {
         const std::int32_t next = den == 100 ? 50 : 100;
         b.Main->ApplyAreaScale(den, next, 0, 1, 1);
         // Adds the undo generation, which a typed scale also pays for.
         b.W->OpeUndo.Save();
         den = next;
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 7);
  State.counters["typed_ms"] = medians[0] * 1e3;
  State.counters["bare_ms"] = medians[1] * 1e3;
  State.counters["typed/bare(<=1.2)"] = medians[0] / medians[1];
}
BENCHMARK(BM_TypedAreaScaleOverRescaleAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextStyleChangeGrowth(benchmark::State& State) {
  TPanelBench& b = PanelBench();
  double height = 3;
  // Twice the texts should take about twice the time; the limit of 2.2 leaves a tenth for noise.
  ReportGrowth(State, {50000, 100000}, 5, false, "<=2.2", [&](long long N) {
    b.FillTexts(N);
    height = height == 3 ? 5 : 3;
    b.W->DrawData.TextStyles[2].Height = height;
    TFCadMDI* w = b.W;
    const TTextExtentsUpdater update = [w](TCadRec& R, TStrPool& Pool) { UpdateTextExtents(*w->DrawArea, Pool, R); };
    // Only the time from here is returned, so refilling the texts stays out of the growth figure.
    const double t0 = CpuSeconds();
    ApplyTextStylesToRecs(std::int32_t(w->Elements.Count()), w->Elements, w->Pool, w->DrawData.TextStyles, update);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_TextStyleChangeGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::layer_panels_bench
