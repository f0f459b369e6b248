// The duplicate removal's scan of 100,000 and 200,000 selected lines with 1 % repeats
// (the drawing twice as large, as dense): the growth must stay near linear, far from
// the scan of every pair. And one offset copy placed in a drawing of 100,000 elements
// as the drawing window delivers the click, beside the snap search of the same click
// and one undo save alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/commands/overlap/duplicate_scan.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace {

// N short lines over a sheet whose area grows with N, every hundredth a repeat (equal,
// reversed or a piece) of an earlier one; all selected.
TAry_CadRec LinesWithRepeats(long long N) {
  TAry_CadRec recs;
  recs.Reserve(std::int32_t(N) + 1);
  std::mt19937 rng(5);
  const double side = 4000 * std::sqrt(double(N) / 100000.0);
  std::uniform_real_distribution<double> pos(0, side), d(-15, 15);
  for (long long i = 0; i < N; ++i) {
    TCadRec r;
    if (i % 100 == 99) {
      r = recs[1 + std::int32_t(rng() % std::uint32_t(recs.Count()))];
      if (i % 300 == 99) std::swap(r.X1, r.X2), std::swap(r.Y1, r.Y2);
      if (i % 300 == 199) r.X2 = (r.X1 + r.X2) / 2, r.Y2 = (r.Y1 + r.Y2) / 2;
    } else {
      r.Kind = CadKind::Line;
      r.Attr.LStyle = 1;
      r.Attr.PenNo = 1;
      r.X1 = pos(rng), r.Y1 = pos(rng);
      r.X2 = r.X1 + d(rng), r.Y2 = r.Y1 + d(rng);
      UpdateLineExtents(r);
    }
    r.Attr.Tag = 1;
    recs.Append(r);
  }
  return recs;
}

void BM_DuplicateRemovalGrowth(benchmark::State& State) {
  TDrawData env;
  TStrPool pool;
  ReportGrowth(State, {100000, 200000}, 3, false, "<=2.5", [&](long long N) {
    const TAry_CadRec recs = LinesWithRepeats(N);
    const TDuplicateInput in{recs, pool, env, TDuplicateCriteria{true, false, true, 3}};
    TDuplicateFlags flags;
    const double t0 = CpuSeconds();
    FindDuplicates(in, flags);
    const double t = CpuSeconds() - t0;
    benchmark::DoNotOptimize(flags.data());
    return t;
  });
}
BENCHMARK(BM_DuplicateRemovalGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

struct TOffsetBench : TBenchMainWindow {
  TOffsetBench() {
    Open();
    Fill();
    ShowWorkingPart();
    Main->SnapMask = 2806;
  }
  // Random short lines and circles over a 4 x 2.25 m sheet; the line to offset first,
  // alone round (1500, 1000).
  void Fill() {
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    AddLineRec(true, id, 0, 1450, 1000, 1550, 1000, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    for (int i = 1; i < 100000; ++i) {
      double px = x(rng), py = y(rng);
      if (px > 1400 && px < 1620 && py > 900 && py < 1120) px += 300;
      if (i % 5 == 0)
        AddArcRec(true, id, 0, px, py, 4 + std::fabs(d(rng)) / 3, 0, 1, 0, 6.283185307179586, 0, 0, 0, 0, attr,
                  W->Elements, W->Areas);
      else
        AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, W->Elements, W->Areas);
    }
    W->InvalidateElementIndex();
  }
  void Send(std::int32_t Event, double X, double Y) {
    W->Input.View = 1;
    W->Input.Event = Event;
    W->Input.CurX = X;
    W->Input.CurY = Y;
    W->OpeItems[Main->OpeType]->DoInput();
  }
  TSnapQuery Query(TSnapSet Kinds, double X, double Y) const {
    TSnapQuery q;
    q.Step = 5;
    q.Kinds = Kinds;
    q.PixelSize = W->DrawArea->GetScale();
    q.CursorX = X;
    q.CursorY = Y;
    q.LayerMode = 1;
    return q;
  }
};

TOffsetBench& OffsetBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TOffsetBench* b = new TOffsetBench;
  return *b;
}

// The placing click of an offset copy against its snap search and one undo save.
void BM_OffsetPlaceOverSnapAndSave(benchmark::State& State) {
  TOffsetBench& b = OffsetBench();
  b.Main->OpeSubMode = 13;
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[26]);
  TSnapResult s;
  std::vector<double> m(2);
  for (auto _ : State) {
    // Each round: the pick and the move untimed, then the placing click; then the bare
    // snap search of that click and one save.
    std::vector<double> command, base;
    for (int round = 0; round < 8; ++round) {
      b.Send(0, 1500, 1000);
      b.Send(1, 1500, 1000);
      b.Send(0, 1500, 1010);
      double t0 = CpuSeconds();
      b.Send(1, 1500, 1010);
      const double c = CpuSeconds() - t0;
      t0 = CpuSeconds();
      b.W->FindSnapPoint(b.Query(b.Main->SnapMask, 1500, 1010), s);
      b.W->OpeUndo.Save();
      const double k = CpuSeconds() - t0;
      benchmark::DoNotOptimize(s.Kind);
      if (round == 0) continue;  // fills the caches
      command.push_back(c);
      base.push_back(k);
    }
    m = {MedianOf(command), MedianOf(base)};
  }
  State.counters["command_ms"] = m[0] * 1e3;
  State.counters["base_ms"] = m[1] * 1e3;
  State.counters["over_base(<=1.3)"] = m[1] > 0 ? m[0] / m[1] : 0;
}
BENCHMARK(BM_OffsetPlaceOverSnapAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
