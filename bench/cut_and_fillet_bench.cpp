// A target trimmed to a reference, a fillet and a two-point line cut in a drawing of
// 100,000 elements, as the drawing window delivers the clicks. Beside each, in the same
// run, the snap searches of the same clicks and the undo save alone (with the cut, also
// the compaction of the element array that removing the cut line costs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace kvtest::cut_and_fillet_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;

struct TCutBench : TBenchMainWindow {
  TCutBench() {
    Open();
    Fill();
    ShowWorkingPart();
    Main->SnapMask = 2806;
  }
  // Random short lines and circles over a 4 x 2.25 m sheet; first a reference x = 1500
  // with a target across it, and two lines meeting at (1550, 1060).
  void Fill() {
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    AddLineRec(true, id, 0, 1500, 950, 1500, 1050, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddLineRec(true, id, 0, 1450, 1000, 1550, 1000, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddLineRec(true, id, 0, 1550, 1060, 1590, 1060, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddLineRec(true, id, 0, 1550, 1060, 1550, 1095, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    for (int i = 4; i < Elements; ++i) {
      double px = x(rng), py = y(rng);
      // Nothing else within the picks' reach of the four lines, so that every pick takes them.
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
  void Restore(std::int32_t I, double X1, double Y1, double X2, double Y2) {
    TCadRec& r = W->Elements[I];
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    UpdateRecExtents(*W->DrawArea, W->Pool, W->Elements, I);
  }
  TSnapQuery Query(std::uint8_t Step, TSnapSet Kinds, double X, double Y, bool SelectedOnly = false) const {
    TSnapQuery q;
    q.Step = Step;
    q.Kinds = Kinds;
    q.PixelSize = W->DrawArea->GetScale();
    q.CursorX = X;
    q.CursorY = Y;
    q.LayerMode = 1;
    q.SelectedOnly = SelectedOnly;
    return q;
  }
};

TCutBench& CutBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TCutBench* b = new TCutBench;
  return *b;
}

struct TRatio {
  double CommandCpu = 0, BaseCpu = 0;
  void Report(benchmark::State& State) const {
    State.counters["command_ms"] = 1e3 * CommandCpu / double(State.iterations());
    State.counters["base_ms"] = 1e3 * BaseCpu / double(State.iterations());
    State.counters["over_base_max_1.2"] = CommandCpu / BaseCpu;
  }
};

const TSnapSet Lines = SnapBit(cStLine) | SnapBit(cStArc);

// One target click of the reference mode against its snap search and one undo save.
void BM_TrimToReferenceOverSaveAndSnap(benchmark::State& State) {
  TCutBench& b = CutBench();
  b.Main->OpeSubMode = 21;
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[27]);
  b.Send(1, 1500, 1020);
  TRatio r;
  TSnapResult s;
  for (auto _ : State) {
    b.Restore(2, 1450, 1000, 1550, 1000);
    double c = CpuSeconds();
    b.Send(1, 1470, 1000);
    r.CommandCpu += CpuSeconds() - c;
    c = CpuSeconds();
    b.W->OpeUndo.Save();
    b.W->FindSnapPoint(b.Query(1, Lines, 1470, 1000), s);
    r.BaseCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(s.Kind);
  }
  r.Report(State);
}
BENCHMARK(BM_TrimToReferenceOverSaveAndSnap)->Unit(benchmark::kMillisecond)->Iterations(20);

// The two picks of a radius fillet against two snap searches and one undo save; the
// fillet arc it appends is taken off again before the next round.
void BM_FilletOverSaveAndSnap(benchmark::State& State) {
  TCutBench& b = CutBench();
  b.Main->OpeSubMode = 44;
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[28]);
  if (auto* f = dynamic_cast<TFCadSubS16*>(b.Main->CadSub->SubPanel(16))) SetControlValue(f->EB_Sun1, 10);
  TRatio r;
  TSnapResult s;
  for (auto _ : State) {
    b.Restore(3, 1550, 1060, 1590, 1060);
    b.Restore(4, 1550, 1060, 1550, 1095);
    double c = CpuSeconds();
    b.Send(1, 1575, 1060);
    b.Send(1, 1550, 1080);
    r.CommandCpu += CpuSeconds() - c;
    if (b.W->Elements.Count() != Elements + 1) State.SkipWithError("no fillet");
    b.W->Elements.SetLength(Elements);
    b.W->InvalidateElementIndex();
    c = CpuSeconds();
    b.W->OpeUndo.Save();
    b.W->FindSnapPoint(b.Query(0, Lines, 1575, 1060), s);
    b.W->FindSnapPoint(b.Query(1, Lines, 1550, 1080), s);
    r.BaseCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(s.Kind);
  }
  r.Report(State);
}
BENCHMARK(BM_FilletOverSaveAndSnap)->Unit(benchmark::kMillisecond)->Iterations(20);

// The three clicks of a two-point cut of a line against their snap searches, one undo
// save and one compaction of the element array.
void BM_LineCutOverSaveSnapAndCompaction(benchmark::State& State) {
  TCutBench& b = CutBench();
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[30]);
  TRatio r;
  TSnapResult s;
  const TSnapSet points = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cSt4RP) | SnapBit(cStMidP) | SnapBit(cStPCon);
  for (auto _ : State) {
    // The cut line goes to the end of the array as a fresh copy each round.
    TCadRec line = b.W->Elements[2];
    line.X1 = 1420, line.Y1 = 930, line.X2 = 1480, line.Y2 = 930;
    UpdateLineExtents(line);
    b.W->Elements.Append() = line;
    b.W->InvalidateElementIndex();
    // The cursor reaches the line before the first click: that move's snap search
    // builds the index for the array the round set up (not part of the cut).
    b.W->FindSnapPoint(b.Query(0, Lines, 1450, 930), s);
    const std::int32_t count = b.W->Elements.Count();
    double c = CpuSeconds();
    b.Send(1, 1450, 930);
    b.Send(1, 1440, 930);
    b.Send(1, 1460, 930);
    r.CommandCpu += CpuSeconds() - c;
    if (b.W->Elements.Count() != count + 1) State.SkipWithError("no cut");
    c = CpuSeconds();
    b.W->OpeUndo.Save();
    b.W->FindSnapPoint(b.Query(0, Lines, 1450, 930), s);
    b.W->FindSnapPoint(b.Query(1, points, 1440, 930, true), s);
    b.W->FindSnapPoint(b.Query(2, points, 1460, 930, true), s);
    b.W->Elements.RemoveIf([&](const TCadRec&) { return false; });
    r.BaseCpu += CpuSeconds() - c;
    // The two pieces go again; the array keeps its size from round to round.
    b.W->Elements.SetLength(count - 1);
    b.W->InvalidateElementIndex();
    benchmark::DoNotOptimize(s.Kind);
  }
  r.Report(State);
}
BENCHMARK(BM_LineCutOverSaveSnapAndCompaction)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace kvtest::cut_and_fillet_bench
