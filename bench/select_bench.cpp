// The selection command in a drawing of 100,000 elements as the drawing window feeds
// it: a click pick beside the pick search alone, a mouse move over the selection
// beside the snap search alone, an arrow move of 50,000 selected elements beside the
// move and the undo generation alone, and the growth of select all and of pruning.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_input.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_main_window.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "platform/virtual_keys.h"

namespace kvtest::select_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;

struct TSelectBench : TBenchMainWindow {
  TSelectBench() {
    Open();
    Fill(Elements);
    ShowWorkingPart();
    Main->SnapMask = 2806;
    Main->Sel_OpeBtn(Main->OpeButtons[1]);
  }
  void Fill(int N) {
    W->Elements.Clear();
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    for (int i = 0; i < N; ++i) {
      const double px = x(rng), py = y(rng);
      attr.Layer = std::uint8_t(i % 16);
      AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, W->Elements, W->Areas);
    }
    AddLineRec(true, id, 0, 1480, 1000, 1520, 1000, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    W->InvalidateElementIndex();
  }
  void Send(std::int32_t Event, double X, double Y) {
    W->Input.View = 1;
    W->Input.Event = Event;
    W->Input.CurX = X;
    W->Input.CurY = Y;
    W->OpeItems[1]->DoInput();
  }
  TPickQuery ClickQuery(double X, double Y) const {
    TPickQuery q;
    q.SubMode = 1;
    q.PixelSize = W->DrawArea->Scale();
    q.X1 = q.X2 = X;
    q.Y1 = q.Y2 = Y;
    return q;
  }
};

TSelectBench& SelectBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TSelectBench* b = new TSelectBench;
  return *b;
}

void BM_SelectClickOverPickRecAt(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  int i = 0;
  const std::vector<TContender> contenders = {
      {"click", [&] { b.Send(1, 1500 + (i++ % 2), 1000); }},
      {"pick", [&] {
         b.W->ClearSelectFlags();
         benchmark::DoNotOptimize(b.W->PickRecAt(b.ClickQuery(1500 + (i++ % 2), 1000)));
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 15);
  State.counters["click_us"] = medians[0] * 1e6;
  State.counters["PickRecAt_us"] = medians[1] * 1e6;
  State.counters["click/pick(<=1.3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_SelectClickOverPickRecAt)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectMoveOverFindSnapPoint(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  b.Send(1, 1500, 1000);  // the line under the cursor is selected
  int i = 0;
  auto spot = [&] { return 1490.0 + (i++ % 20); };
  const std::vector<TContender> contenders = {
      {"move", [&] { b.Send(0, spot(), 1000.2); }},
      {"snap", [&] {
         TSnapQuery q;
         q.Step = 100;
         q.Kinds = b.Main->SnapMask | 0xF00000 | 0x1000000;
         q.PixelSize = b.W->DrawArea->GetScale();
         q.CursorX = spot();
         q.CursorY = 1000.2;
         q.ElementKinds = 511;
         TSnapResult r;
         b.W->FindSnapPoint(q, r);
         benchmark::DoNotOptimize(r.Kind);
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 31);
  State.counters["move_us"] = medians[0] * 1e6;
  State.counters["FindSnapPoint_us"] = medians[1] * 1e6;
  State.counters["move/snap(<=2.2)"] = medians[0] / medians[1];
}
BENCHMARK(BM_SelectMoveOverFindSnapPoint)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ArrowMoveOverOffsetAndSave(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  b.W->ClearSelectFlags();
  for (std::int32_t k = 1; k <= b.W->Elements.Count(); k += 2) b.W->Elements[k].Attr.Tag = 1;
  b.W->SelectionSummary.Invalidate();
  b.W->SelExists = 1;
  const std::vector<TContender> contenders = {
      {"arrow", [&] { b.Send(OpeEvent::Key + VK_RIGHT, 1500, 1000); }},
      {"bare", [&] {
         b.W->OffsetRecs(false, 0.1, 0);
         b.W->OpeUndo.Save();
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["arrow_ms"] = medians[0] * 1e3;
  State.counters["offset+save_ms"] = medians[1] * 1e3;
  State.counters["arrow/bare(<=1.2)"] = medians[0] / medians[1];
  b.W->ClearSelectFlags();
}
BENCHMARK(BM_ArrowMoveOverOffsetAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectAllGrowth(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  ReportGrowth(State, {25000, 50000, 100000}, 3, true, "<=1.3", [&](long long N) {
    b.Fill(int(N));
    const double t0 = CpuSeconds();
    b.Main->CadSub->Selection().SI_Select_SB_SelAllClick();
    return CpuSeconds() - t0;
  });
  b.Fill(Elements);
}
BENCHMARK(BM_SelectAllGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PruningGrowth(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  ReportGrowth(State, {25000, 50000, 100000}, 3, true, "<=1.3", [&](long long N) {
    b.Fill(int(N));
    for (TCadRec& r : b.W->Elements) r.Attr.Tag = 1;
    b.W->SelectionSummary.Invalidate();
    b.W->DrawData.Layers[3].Locked = true;
    const double t0 = CpuSeconds();
    b.Main->CadSub->Selection().PruneSelection();
    const double t = CpuSeconds() - t0;
    b.W->DrawData.Layers[3].Locked = false;
    return t;
  });
  b.Fill(Elements);
}
BENCHMARK(BM_PruningGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// Small lines with every tenth element a five-point polyline of its own group (as the
// DXF reader gives them), N in all, over the same sheet as the benchmark's drawing.
void FillWithGroupedRuns(TSelectBench& B, int N) {
  B.W->Elements.Clear();
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
  std::uint32_t id = 0;
  std::int32_t group = 0;
  TCadAttr attr = DefaultCadAttr;
  TAry_Point2D pts(5);
  for (int i = 0; i < N; ++i) {
    const double px = x(rng), py = y(rng);
    attr.Layer = std::uint8_t(i % 16);
    if (i % 10 == 9) {
      for (TPoint2D& p : pts) p = {px + d(rng), py + d(rng)};
      attr.Group = ++group;
      AddPolylineRec(true, id, VertexFlag::LastOpen, pts, 4, attr, B.W->Elements, B.W->Areas);
      attr.Group = 0;
    } else {
      AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, B.W->Elements, B.W->Areas);
    }
  }
  B.W->InvalidateElementIndex();
}

// A window over a tenth of the sheet dragged by the selection command (the pick, the
// selection's frame and centre, the repaint it asks for), at 100,000 and 1,000,000
// elements: the time per element stays the same.
void BM_RectangleSelectGrowth(benchmark::State& State) {
  TSelectBench& b = SelectBench();
  const double side = std::sqrt(0.1);
  long long filled = 0;
  ReportGrowth(State, {100000, 1000000}, 3, true, "<=1.3", [&](long long N) {
    if (filled != N) {
      FillWithGroupedRuns(b, int(filled = N));
      b.Send(0, 50, 50);  // the element index is built, as the mouse moves before a drag
    }
    b.W->ClearSelectFlags();
    b.W->SelectionSummary.Invalidate();
    b.W->Input.DragStartX = 100;
    b.W->Input.DragStartY = 100;
    b.W->Input.DragEndX = 100 + 4000 * side;
    b.W->Input.DragEndY = 100 + 2250 * side;
    const double t0 = CpuSeconds();
    b.Send(5, b.W->Input.DragEndX, b.W->Input.DragEndY);
    b.W->DrawArea->Repaint();
    const double t = CpuSeconds() - t0;
    benchmark::DoNotOptimize(b.W->PickList.size());
    return t;
  });
  State.counters["picked_at_1M"] = double(b.W->PickList.size());
  b.W->ClearSelectFlags();
  b.Fill(Elements);
}
BENCHMARK(BM_RectangleSelectGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::select_bench
