// A corner join and a chained double-line segment in a drawing of 100,000 elements, as
// the drawing window delivers the clicks: the snap searches, the change of the touched
// records, their region drawn again and the undo generation. Beside each, in the same
// run, the undo save and the snap searches of the same clicks alone: the command's
// own work should add little to them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_main_window.h"
#include "bench_clock.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace kvtest::line_editing_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;

struct TEditBench : TBenchMainWindow {
  TEditBench() {
    Open();
    Fill();
    ShowWorkingPart();
    Main->SnapMask = 2806;
  }
  // Random short lines and circles over a 4 x 2.25 m sheet; the corner's two lines
  // first, crossing at (1500, 1000).
  void Fill() {
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    AddLineRec(true, id, 0, 1450, 1000, 1550, 1000, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddLineRec(true, id, 0, 1500, 950, 1500, 1050, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    for (int i = 2; i < Elements; ++i) {
      const double px = x(rng), py = y(rng);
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
  // The corner's lines back to their full length, as the join leaves them shortened.
  void ResetCornerLines() {
    TCadRec& a = W->Elements[1];
    a.X1 = 1450, a.X2 = 1550;
    TCadRec& b = W->Elements[2];
    b.Y1 = 950, b.Y2 = 1050;
    for (std::int32_t i : {1, 2}) UpdateRecExtents(*W->DrawArea, W->Pool, W->Elements, i);
  }
  TSnapQuery Query(std::uint8_t Step, TSnapSet Kinds, double X, double Y) const {
    TSnapQuery q;
    q.Step = Step;
    q.Kinds = Kinds;
    q.PixelSize = W->DrawArea->GetScale();
    q.CursorX = X;
    q.CursorY = Y;
    q.LayerMode = 1;
    return q;
  }

};

TEditBench& EditBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TEditBench* b = new TEditBench;
  return *b;
}

struct TRatio {
  double CommandWall = 0, CommandCpu = 0, BaseWall = 0, BaseCpu = 0;
  void Report(benchmark::State& State) const {
    State.counters["command_ms"] = 1e3 * CommandCpu / double(State.iterations());
    State.counters["base_ms"] = 1e3 * BaseCpu / double(State.iterations());
    State.counters["over_base_wall"] = CommandWall / BaseWall;
    State.counters["over_base_cpu"] = CommandCpu / BaseCpu;
  }
};

// The two picks of the corner command against two snap searches and one undo save.
void BM_CornerJoinOverSaveAndSnap(benchmark::State& State) {
  TEditBench& b = EditBench();
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[29]);
  TRatio r;
  TSnapResult s;
  const TSnapSet lines = SnapBit(cStLine) | SnapBit(cStArc);
  for (auto _ : State) {
    b.ResetCornerLines();
    double w = WallSeconds(), c = CpuSeconds();
    b.Send(1, 1470, 1000);
    b.Send(1, 1500, 1030);
    r.CommandWall += WallSeconds() - w;
    r.CommandCpu += CpuSeconds() - c;
    w = WallSeconds();
    c = CpuSeconds();
    b.W->OpeUndo.Save();
    b.W->FindSnapPoint(b.Query(0, lines, 1470, 1000), s);
    b.W->FindSnapPoint(b.Query(1, lines, 1500, 1030), s);
    r.BaseWall += WallSeconds() - w;
    r.BaseCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(s.Kind);
  }
  r.Report(State);
}
BENCHMARK(BM_CornerJoinOverSaveAndSnap)->Unit(benchmark::kMillisecond)->Iterations(20);

// One segment of a continuous double-line run (three lines appended, three corners
// joined) against its snap search and one undo save.
void BM_ChainedDoubleLineOverSaveAndSnap(benchmark::State& State) {
  TEditBench& b = EditBench();
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[24]);
  b.Main->ContinuousOn = true;
  b.Send(1, 1420, 920);
  TRatio r;
  TSnapResult s;
  int i = 0;
  for (auto _ : State) {
    // A zigzag, so that every corner turns.
    const double x = 1420 + 3 * (i + 1), y = i % 2 ? 920 : 940;
    double w = WallSeconds(), c = CpuSeconds();
    b.Send(1, x, y);
    r.CommandWall += WallSeconds() - w;
    r.CommandCpu += CpuSeconds() - c;
    w = WallSeconds();
    c = CpuSeconds();
    b.W->OpeUndo.Save();
    b.W->FindSnapPoint(b.Query(1, b.Main->SnapMask, x, y), s);
    r.BaseWall += WallSeconds() - w;
    r.BaseCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(s.Kind);
    ++i;
  }
  r.Report(State);
}
BENCHMARK(BM_ChainedDoubleLineOverSaveAndSnap)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace kvtest::line_editing_bench
