// The curve command's closed natural spline rebuilt on a cursor move, for 1,000 and
// 2,000 points (the time must grow at most 2.2 times), and a hatch boundary pick in a
// drawing of 100,000 elements beside the drawing window's snap search alone for the
// same points (pick_over_snap must stay at or below 1.5). The pick leaves the drawing
// of its region to the drawing area's paint event, timed beside it.
#include <QMdiArea>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/curve/curve_command.h"
#include "app/panels/line_panels.h"
#include "app/panels/shape_panels.h"
#include "app/panels/sub_panel_form.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "app/window/pending_redraw.h"
#include "bench_ratio.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "model/entities/entity_builders.h"

namespace kvtest::curve_hatch_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TCurveHatchBench : TBenchMainWindow {
  TCurveHatchBench() {
    EnsureBenchApplication();
    RegisterLinePanels();
    RegisterShapePanels();
    Open();
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    ShowWorkingPart();
  }
  void Send(std::int32_t Event, double X, double Y) {
    W->Input.View = 1;
    W->Input.Event = Event;
    W->Input.CurX = X;
    W->Input.CurY = Y;
    W->OpeItems[Main->OpeType]->DoInput();
  }
  // A closed natural spline of N points entered, its command waiting for a move.
  void EnterClosedSpline(long long N) {
    Main->OpeSubMode = 39;
    Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode04"));
    TFCadSub& sub = *Main->CadSub;
    if (auto* close = dynamic_cast<TSCheckBox*>(sub.PanelControl(13, "CHB_CClose"))) close->SetChecked(true);
    for (long long i = 0; i < N; ++i) {
      const double a = 6.283185307179586 * double(i) / double(N);
      sub.Command<TCurveCommand>().AddCurvePoint(1500 + 80 * std::cos(a), 1000 + 60 * std::sin(a));
    }
  }
};

TCurveHatchBench& Bench() {
  static TCurveHatchBench* b = new TCurveHatchBench;  // never destroyed, as the other benchmarks
  return *b;
}

void BM_ClosedSplineMoveGrowth(benchmark::State& State) {
  TCurveHatchBench& b = Bench();
  ReportGrowth(State, {1000, 2000}, 5, false, "le_2.2", [&b](long long N) {
    b.EnterClosedSpline(N);
    const double c = CpuSeconds();
    for (int k = 0; k < 5; ++k) b.Send(0, 1500 + k * 0.37, 1000 + k * 0.21);
    const double t = CpuSeconds() - c;
    b.Main->CadSub->Command<TCurveCommand>().PMK_Curve_AllCancelClick();
    return t;
  });
}
BENCHMARK(BM_ClosedSplineMoveGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HatchPickOverSnap(benchmark::State& State) {
  TCurveHatchBench& b = Bench();
  TFCadMDI& w = *b.W;
  w.Elements.SetLength(0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0, 4000), y(0, 2250), d(-15, 15);
  std::uint32_t id = 0;
  const TCadAttr attr = DefaultCadAttr;
  AddLineRec(true, id, 0, 1450, 1000, 1550, 1000, 0, 0, 0, 0, attr, w.Elements, w.Areas);
  for (int i = 1; i < 100000; ++i) {
    double px = x(rng), py = y(rng);
    if (std::fabs(px - 1500) < 60 && std::fabs(py - 1000) < 60) px += 300;
    AddLineRec(true, id, 0, px, py, px + d(rng), py + d(rng), 0, 0, 0, 0, attr, w.Elements, w.Areas);
  }
  w.InvalidateElementIndex();
  // The drawing window the user clicks in is the active one, as the window system makes
  // it once the event loop has run.
  QApplication::processEvents();
  b.Main->MdiArea->setActiveSubWindow(&w);
  QApplication::processEvents();
  if (b.Main->GetActiveDrawing() != &w) State.SkipWithError("the drawing window is not the active one");
  b.Main->Sel_OpeBtn(b.Main->FindModeButton("SB_Mode50"));
  // A pick cannot be repeated without the step back between, so each pick is timed
  // alone, in processor time (the process clock, a system call of one to three
  // microseconds here) and in wall time (the time-stamp counter, a few nanoseconds);
  // each side's figure is its median over all events, which leaves out the events the
  // busy machine interrupted, less the median of an empty reading of the same clock.
  // The snap search needs no step back: it is timed in processor time over a batch of
  // 20 at the next points after each pick (less the empty reading, shared by the 20),
  // and alone in wall time beside each pick. Both sides are read in the same rounds, so
  // a machine whose speed changes while the benchmark runs changes both alike.
  constexpr int Batch = 20;
  std::vector<double> pickCpu, pickTicks, snapTicks, emptyCpu, emptyTicks, snapBatches, paintTicks;
  TSnapResult r;
  // The query the pick's own search makes: its step, kinds and layer option, the
  // command's reference point as the previous point.
  auto query = [&w](double X, const TPoint2D& Prev) {
    TSnapQuery q;
    q.Step = 100;
    q.Kinds = SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) | SnapBit(cStBez);
    q.PixelSize = w.DrawArea->GetScale();
    q.PrevX = Prev.X, q.PrevY = Prev.Y, q.CursorX = X, q.CursorY = 1000;
    q.ElementKinds = 511;
    q.ExternalBlocks = 1;
    q.Blocks = 1;
    q.LayerMode = 1;
    return q;
  };
  // The posted events the event loop would deliver between the user's inputs, the paints
  // among them: the pick meets the window with nothing left to do, as after the move
  // before a real click. All of them, as the loop does: delivering one kind only leaves
  // the queue's delivered entries in place, and every later post would search them.
  const auto paint = [] { QCoreApplication::sendPostedEvents(); };
  const TPoint2D& reference = b.Main->CadSub->Work.BasePoint;
  auto spot = [](int I) { return 1480 + (I % 7) * 5.0; };
  int i = 0;
  for (auto _ : State) {
    const double px = spot(i);
    b.Send(0, px, 1000);
    paint();
    const TPoint2D prev = reference;
    const double c0 = CpuSeconds();
    const std::uint64_t t0 = StampTicks();
    b.Send(1, px, 1000);
    const std::uint64_t t1 = StampTicks();
    pickCpu.push_back(CpuSeconds() - c0);
    pickTicks.push_back(double(t1 - t0));
    if (b.Main->HcCount != 1) {
      State.SkipWithError("the click picked no boundary element");
      break;
    }
    // What the pick left to the event loop: the paint that draws its region again.
    const std::uint64_t p0 = StampTicks();
    paint();
    paintTicks.push_back(double(StampTicks() - p0));
    if (RedrawPendingBox(w)) State.SkipWithError("the paint left the pick's region undrawn");
    b.Send(3, px, 1000);  // stepped back: every pick is the first
    paint();
    const TSnapQuery q = query(px, prev);
    const std::uint64_t s0 = StampTicks();
    w.FindSnapPoint(q, r);
    snapTicks.push_back(double(StampTicks() - s0));
    benchmark::DoNotOptimize(r.Kind);
    const double e0 = CpuSeconds();
    emptyCpu.push_back(CpuSeconds() - e0);
    const std::uint64_t e1 = StampTicks();
    emptyTicks.push_back(double(StampTicks() - e1));
    const double b0 = CpuSeconds();
    for (int j = 1; j <= Batch; ++j) {
      w.FindSnapPoint(query(spot(i + j), prev), r);
      benchmark::DoNotOptimize(r.Kind);
    }
    snapBatches.push_back(CpuSeconds() - b0);
    ++i;
  }
  const double emptyReading = MedianOf(emptyCpu);
  const double pick = MedianOf(pickCpu) - emptyReading, snap = (MedianOf(snapBatches) - emptyReading) / Batch;
  const double tick = 1 / StampTicksPerSecond(), emptyTick = MedianOf(emptyTicks);
  const double pickWall = (MedianOf(pickTicks) - emptyTick) * tick, snapWall = (MedianOf(snapTicks) - emptyTick) * tick;
  State.counters["pick_us"] = 1e6 * pick;
  State.counters["snap_us"] = 1e6 * snap;
  State.counters["pick_over_snap_le_1.5"] = snap > 0 ? pick / snap : 0;
  State.counters["pick_wall_us"] = 1e6 * pickWall;
  State.counters["snap_wall_us"] = 1e6 * snapWall;
  State.counters["wall_pick_over_snap"] = snapWall > 0 ? pickWall / snapWall : 0;
  State.counters["paint_after_pick_wall_us"] = 1e6 * (MedianOf(paintTicks) - emptyTick) * tick;
}
BENCHMARK(BM_HatchPickOverSnap)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace kvtest::curve_hatch_bench
