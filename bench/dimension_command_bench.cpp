// A mouse move of the dimension command at the position step of an aligned dimension
// in a drawing of 100,000 elements, as the drawing window delivers it: the snap search,
// the cursor mark and the dimension built and drawn as its preview, every move placing
// the dimension line elsewhere; beside it the drawing window's snap search alone for
// the same moves.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"

namespace kvtest::dimension_command_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;
constexpr int DimSlot = 22;

struct TDimBench : TBenchMainWindow {
  TDimBench() {
    Open();
    Fill();
    ShowWorkingPart();
    Main->SnapMask = 2806;
    Main->SubMode = 24;
    Main->Sel_OpeBtn(Main->OpeButtons[DimSlot]);
    // The two measured points: every move then places the dimension line anew.
    Send(0, 1480, 980);
    Send(1, 1480, 980);
    Send(0, 1520, 980);
    Send(1, 1520, 980);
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
    W->OpeItems[DimSlot]->DoInput();
  }
  // Two spots above the measured points the moves alternate between.
  double SpotX(int I) const { return I % 2 ? 1500.5 : 1503.4; }
  double SpotY(int I) const { return I % 2 ? 1010.3 : 1012.6; }
  TSnapQuery PositionQuery(int I) const {
    TSnapQuery q;
    q.Step = 2;
    q.Kinds = Main->SnapMask;
    q.PixelSize = W->DrawArea->GetScale();
    q.PrevX = 1480;
    q.PrevY = 980;
    q.CursorX = SpotX(I);
    q.CursorY = SpotY(I);
    q.ElementKinds = 511;
    q.ExternalBlocks = 1;
    q.Blocks = 1;
    q.LayerMode = 1;
    return q;
  }
};

TDimBench& DimBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TDimBench* b = new TDimBench;
  return *b;
}

// Both in one run, alternating, so that the ratio compares like with like on a busy
// machine: move_over_snap is the whole move's time over the snap search's alone.
void BM_DimPositionMoveOverSnap(benchmark::State& State) {
  TDimBench& b = DimBench();
  TSnapResult r;
  double moveWall = 0, moveCpu = 0, snapWall = 0, snapCpu = 0;
  int i = 0;
  for (auto _ : State) {
    double w = WallSeconds(), c = CpuSeconds();
    b.Send(0, b.SpotX(i), b.SpotY(i));
    moveWall += WallSeconds() - w;
    moveCpu += CpuSeconds() - c;
    const TSnapQuery q = b.PositionQuery(i + 1);
    w = WallSeconds();
    c = CpuSeconds();
    b.W->FindSnapPoint(q, r);
    snapWall += WallSeconds() - w;
    snapCpu += CpuSeconds() - c;
    benchmark::DoNotOptimize(r.Kind);
    ++i;
  }
  State.counters["step"] = b.Main->CadSub ? b.Main->CadSub->Step : -1;
  State.counters["move_us"] = 1e6 * moveCpu / double(State.iterations());
  State.counters["move_over_snap_wall"] = moveWall / snapWall;
  State.counters["move_over_snap_cpu"] = moveCpu / snapCpu;
}
BENCHMARK(BM_DimPositionMoveOverSnap)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace kvtest::dimension_command_bench
