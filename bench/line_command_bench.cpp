// A mouse move of the line command at its end-point step in a drawing of 100,000
// elements, as the drawing window delivers it: the snap search, the cursor mark and
// the rubber band drawn over the back buffer, every move snapping somewhere else;
// beside it the drawing window's snap search alone for the same moves.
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

namespace kvtest::line_command_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;

struct TLineBench : TBenchMainWindow {
  TLineBench() {
    Open();
    Fill();
    ShowWorkingPart();
    Main->SnapMask = 2806;
    Main->Sel_OpeBtn(Main->OpeButtons[4]);
    // The start of the line: the end-point step follows every move with the rubber band.
    Send(0, 1450, 950);
    Send(1, 1450, 950);
  }
  // Random short lines and circles over a 4 x 2.25 m sheet, with a cluster of 40
  // crossing lines about (1500, 1000).
  void Fill() {
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    for (int i = 0; i < 40; ++i)
      AddLineRec(true, id, 0, 1480 + i, 980, 1520 - i, 1020, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    for (int i = 40; i < Elements; ++i) {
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
    W->OpeItems[4]->DoInput();
  }
  // Two spots the moves alternate between: each move snaps to another end point.
  double SpotX(int I) const { return I % 2 ? 1500.5 : 1519.4; }
  double SpotY(int I) const { return I % 2 ? 980.3 : 1019.6; }
  // The search the move makes at the end-point step, for the cursor at spot I.
  TSnapQuery EndPointQuery(int I) const {
    TSnapQuery q;
    q.Step = 1;
    q.Kinds = Main->SnapMask;
    q.PixelSize = W->DrawArea->GetScale();
    q.PrevX = 1450;
    q.PrevY = 950;
    q.CursorX = SpotX(I);
    q.CursorY = SpotY(I);
    return q;
  }

};

TLineBench& LineBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TLineBench* b = new TLineBench;
  return *b;
}

void BM_LineEndPointMove(benchmark::State& State) {
  TLineBench& b = LineBench();
  int i = 0;
  for (auto _ : State) {
    b.Send(0, b.SpotX(i), b.SpotY(i));
    ++i;
  }
  State.counters["drawing_area_px"] = double(b.W->DrawArea->width()) * b.W->DrawArea->height();
}
BENCHMARK(BM_LineEndPointMove)->Unit(benchmark::kMicrosecond);

void BM_LineEndPointSnapOnly(benchmark::State& State) {
  TLineBench& b = LineBench();
  TSnapResult r;
  int i = 0;
  for (auto _ : State) {
    b.W->FindSnapPoint(b.EndPointQuery(i), r);
    benchmark::DoNotOptimize(r.Kind);
    ++i;
  }
}
BENCHMARK(BM_LineEndPointSnapOnly)->Unit(benchmark::kMicrosecond);

// Both in one run, alternating, so that the ratio compares like with like on a busy
// machine: move_over_snap is the whole move's time over the snap search's alone.
void BM_LineMoveOverSnap(benchmark::State& State) {
  TLineBench& b = LineBench();
  TSnapResult r;
  double moveWall = 0, moveCpu = 0, snapWall = 0, snapCpu = 0;
  int i = 0;
  for (auto _ : State) {
    double w = WallSeconds(), c = CpuSeconds();
    b.Send(0, b.SpotX(i), b.SpotY(i));
    moveWall += WallSeconds() - w;
    moveCpu += CpuSeconds() - c;
    const TSnapQuery q = b.EndPointQuery(i + 1);
    w = WallSeconds();
    c = CpuSeconds();
    b.W->FindSnapPoint(q, r);
    snapWall += WallSeconds() - w;
    snapCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(r.Kind);
    ++i;
  }
  State.counters["move_us"] = 1e6 * moveCpu / double(State.iterations());
  State.counters["move_over_snap_wall"] = moveWall / snapWall;
  State.counters["move_over_snap_cpu"] = moveCpu / snapCpu;
}
BENCHMARK(BM_LineMoveOverSnap)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace kvtest::line_command_bench
