// A mouse move of the circle command's tangent sub-mode at its last step in a drawing of
// 100,000 elements: the snap search, the candidate circles of the three picks computed
// again and the nearest previewed; beside it the drawing window's snap search alone for
// the same moves. move_over_snap must stay at or below 1.5. The command keeps the
// candidates while the picks stay the same; here every move works them out afresh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/circle/circle_command.h"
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
    MakeSpots();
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
  // The move as the figure means it: the candidates worked out again (the command
  // would keep them, the picks being the same).
  void MoveAfresh(double X, double Y) {
    (*Main->CadSub->Command<TCircleCommand>().TangentFound).KeptPickCount = 0;
    Send(0, X, Y);
  }
  void Send(std::int32_t Event, double X, double Y) {
    W->Input.View = 1;
    W->Input.Event = Event;
    W->Input.CurX = X;
    W->Input.CurY = Y;
    W->OpeItems[7]->DoInput();
  }
  // The cursor positions of the moves: one stroke of the mouse across the working part
  // of the sheet the view shows, corner to corner in equal steps of a few pixels, as a
  // drafter's cursor crosses the drawing looking for the circle to take: near elements
  // at some positions (the snap search finds and weighs them), near none at others, the
  // previewed candidate changing now and then. Both sides search at the same positions.
  static constexpr int Spots = 200;
  std::vector<TPoint2D> Spread;
  void MakeSpots() {
    for (int i = 0; i < Spots; ++i) {
      const double t = (i + 0.5) / Spots;
      Spread.push_back({1400.3 + 199.1 * t, 900.7 + 198.6 * t});
    }
  }
  // With Empty, the two spots between the picked circles where nothing lies within the
  // snap radius (the snap search is nearly free there).
  bool Empty = false;
  double SpotX(int I) const { return Empty ? (I % 2 ? 1500.5 : 1503.4) : Spread[std::size_t(I % Spots)].X; }
  double SpotY(int I) const { return Empty ? (I % 2 ? 1010.3 : 985.6) : Spread[std::size_t(I % Spots)].Y; }
  TSnapQuery Query(int I) const {
    TSnapQuery q;
    q.Step = 3;
    q.Kinds = SnapBit(cStEP) | SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) | SnapBit(cStBez);
    q.PixelSize = W->DrawArea->GetScale();
    // The move's own search measures from the command's base point.
    q.PrevX = Main->CadSub->Work.BasePoint.X;
    q.PrevY = Main->CadSub->Work.BasePoint.Y;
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
// every single move would time mostly the clock and hide the ratio. The figure is taken
// along the stroke across the view (the goal's figure), and beside it at the two empty
// spots alone, where the snap search has nothing to look at and the move's own fixed
// work shows.
void StrokeMoves(TTangentBench& B, int Count) {
  for (int i = 0; i < Count; ++i) B.MoveAfresh(B.SpotX(i), B.SpotY(i));
}
void StrokeSnaps(TTangentBench& B, int Count) {
  TSnapResult r;
  for (int i = 0; i < Count; ++i) {
    B.W->FindSnapPoint(B.Query(i), r);
    benchmark::DoNotOptimize(r.Kind);
  }
}
std::vector<double> MoveAndSnap(TTangentBench& B, int Count) {
  return MedianSeconds(
      {{"move", [&B, Count] { StrokeMoves(B, Count); }}, {"snap", [&B, Count] { StrokeSnaps(B, Count); }}}, 15);
}

void BM_TangentCircleMoveOverSnap(benchmark::State& State) {
  TTangentBench& b = Bench();
  constexpr int Moves = TTangentBench::Spots;
  std::vector<double> m, e;
  int snapped = 0;
  double firstMove = 0, firstSnap = 0;
  for (auto _ : State) {
    // The first stroke of all, timed once: the canvas has drawn none of the candidate
    // circles yet (it keeps the pixels of those it drew for the moves after).
    b.Empty = false;
    StrokeSnaps(b, 1);  // the element index built first, which neither side is timed for
    double t0 = CpuSeconds();
    StrokeMoves(b, Moves);
    firstMove = CpuSeconds() - t0;
    t0 = CpuSeconds();
    StrokeSnaps(b, Moves);
    firstSnap = CpuSeconds() - t0;
    m = MoveAndSnap(b, Moves);
    b.Empty = true;
    e = MoveAndSnap(b, Moves);
    b.Empty = false;
  }
  // How often along the stroke the nearest candidate, which the move previews, changes.
  TSnapResult r;
  int changes = 0;
  std::int32_t shown = -1;
  for (int i = 0; i < Moves; ++i) {
    b.W->FindSnapPoint(b.Query(i), r);
    snapped += r.Kind != cStNone;
    const std::int32_t c = NearestCandidate(*b.Main->CadSub->Command<TCircleCommand>().TangentFound, {r.X, r.Y}, false);
    changes += c != shown;
    shown = c;
  }
  State.counters["preview_changes"] = changes;
  State.counters["step"] = b.Main->CadSub->Step;
  State.counters["candidates"] = b.Main->CadSub->Command<TCircleCommand>().TangentFound->Count;
  State.counters["snapped_of_200"] = snapped;
  State.counters["pixels_a_step"] = std::hypot(199.1, 198.6) / TTangentBench::Spots / b.W->DrawArea->GetScale();
  State.counters["move_us"] = 1e6 * m[0] / Moves;
  State.counters["snap_us"] = 1e6 * m[1] / Moves;
  State.counters["move_over_snap_le_1.5"] = m[1] > 0 ? m[0] / m[1] : 0;
  State.counters["first_stroke_move_over_snap"] = firstSnap > 0 ? firstMove / firstSnap : 0;
  State.counters["empty_move_us"] = 1e6 * e[0] / Moves;
  State.counters["empty_snap_us"] = 1e6 * e[1] / Moves;
  State.counters["empty_move_over_snap"] = e[1] > 0 ? e[0] / e[1] : 0;
}
BENCHMARK(BM_TangentCircleMoveOverSnap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::circle_tangent_bench
