// A mouse move of the circle command's tangent sub-mode at its last step in a drawing of
// 100,000 elements: the snap search, the candidate circles of the three picks computed
// again and the nearest previewed; beside it the drawing window's snap search alone for
// the same moves. move_over_snap must stay at or below 1.5.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/main/cad_main.h"
#include "app/panels/line_panels.h"
#include "app/panels/shape_panels.h"
#include "app/window/cad_mdi.h"
#include "bench_main_window.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"

namespace kvtest::circle_tangent_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int Elements = 100000;

struct TTangentBench : TBenchMainWindow {
  TTangentBench() {
    EnsureBenchApplication();
    RegisterLinePanels();
    RegisterShapePanels();
    Open();
    Fill();
    ShowWorkingPart();
    Main->OpeSubMode = 10;
    Main->Sel_OpeBtn(Main->OpeButtons[7]);
    // Three circles of the cluster picked: every move at step 3 recomputes their
    // touching circles.
    Send(0, 1470, 1000), Send(1, 1470, 1000);
    Send(0, 1530, 1000), Send(1, 1530, 1000);
    Send(0, 1500, 1040), Send(1, 1500, 1040);
  }
  void Fill() {
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    const double twoPi = 6.283185307179586;
    AddArcRec(true, id, 0, 1460, 1000, 10, 0, 1, 0, twoPi, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddArcRec(true, id, 0, 1540, 1000, 10, 0, 1, 0, twoPi, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    AddArcRec(true, id, 0, 1500, 1050, 10, 0, 1, 0, twoPi, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    for (int i = 3; i < Elements; ++i) {
      double px = x(rng), py = y(rng);
      if (std::hypot(px - 1500, py - 1015) < 70) px += 400;  // the picked circles stay clear
      if (i % 5 == 0)
        AddArcRec(true, id, 0, px, py, 4 + std::fabs(d(rng)) / 3, 0, 1, 0, twoPi, 0, 0, 0, 0, attr, W->Elements,
                  W->Areas);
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
    W->OpeItems[7]->DoInput();
  }
  double SpotX(int I) const { return I % 2 ? 1500.5 : 1503.4; }
  double SpotY(int I) const { return I % 2 ? 1010.3 : 985.6; }
  TSnapQuery Query(int I) const {
    TSnapQuery q;
    q.Step = 3;
    q.Kinds = SnapBit(cStEP) | SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) | SnapBit(cStBez);
    q.PixelSize = W->DrawArea->GetScale();
    q.PrevX = W->Input.CurX;
    q.PrevY = W->Input.CurY;
    q.CursorX = SpotX(I);
    q.CursorY = SpotY(I);
    q.ElementKinds = 511;
    q.ExternalBlocks = 1;
    q.Blocks = 1;
    q.LayerMode = 0;
    return q;
  }

};

// Never destroyed: a second main window torn down at exit beside the other benchmarks'
// would outlive the thread data Qt frees first.
TTangentBench& Bench() {
  static TTangentBench* b = new TTangentBench;
  return *b;
}

// Each side is timed over a batch of moves: reading the process clock costs the machine
// a system call of a few microseconds, more than a move itself, so a clock read around
// every single move would time mostly the clock and hide the ratio.
void BM_TangentCircleMoveOverSnap(benchmark::State& State) {
  TTangentBench& b = Bench();
  constexpr int Moves = 200;
  TSnapResult r;
  std::vector<double> m;
  for (auto _ : State) {
    m = MedianSeconds({{"move",
                        [&b] {
                          for (int i = 0; i < Moves; ++i) b.Send(0, b.SpotX(i), b.SpotY(i));
                        }},
                       {"snap",
                        [&b, &r] {
                          for (int i = 0; i < Moves; ++i) {
                            b.W->FindSnapPoint(b.Query(i), r);
                            benchmark::DoNotOptimize(r.Kind);
                          }
                        }}},
                      15);
  }
  State.counters["step"] = b.Main->CadSub->Step;
  State.counters["candidates"] = b.Main->CadSub->TangentCandidatesShown().Count;
  State.counters["move_us"] = 1e6 * m[0] / Moves;
  State.counters["snap_us"] = 1e6 * m[1] / Moves;
  State.counters["move_over_snap_le_1.5"] = m[1] > 0 ? m[0] / m[1] : 0;
}
BENCHMARK(BM_TangentCircleMoveOverSnap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::circle_tangent_bench
