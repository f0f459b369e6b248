// The drawing-area commands on a drawing of 100,000 elements, half of them in the area
// being edited: deleting the area and moving it, each beside the bare loop over the
// same array (a compaction, a shift) and the same undo save; the growth of the delete
// with the element count; and the grip search of a move over 50 areas beside the snap
// search the same move runs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/commands/area/area_command.h"
#include "app/commands/area/area_edit.h"
#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/draw_data.h"

namespace {

struct TAreaBench : TBenchMainWindow {
  TAry_CadRec Filled;
  TAry_CadCutArea FilledAreas;
  TAry_AreaPoly FilledPolys;
  TAreaBench() {
    Open();
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    W->Areas.resize(1);
    W->AreaPolys.resize(1);
    for (int i = 0; i < MaxDrawingAreas; ++i)
      AppendArea(W->Areas, W->AreaPolys, {i * 80.0, 0}, {i * 80.0 + 70, 70}, "a", "1/1");
    Fill(100000);
    FilledAreas = W->Areas;
    FilledPolys = W->AreaPolys;
    // An empty part of the sheet: the repaint after an edit draws little.
    W->DrawArea->ZoomArea(-500, -500, -400, -400);
    W->DrawArea->Repaint();
    Main->SnapMask = 2806;
  }
  // Every other element in area 1, the rest spread over the others.
  void Fill(int N) {
    W->Elements.Clear();
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    for (int i = 0; i < N; ++i) {
      attr.ParentNo = std::uint8_t(i % 2 == 0 ? 1 : 2 + (i / 2) % 49);
      const double x = (i % 997) * 0.07, y = (i % 991) * 0.07;
      AddLineRec(true, id, 0, x, y, x + 1, y + 1, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    }
    Filled = W->Elements;
    W->InvalidateElementIndex();
  }
  void Restore() {
    W->Elements = Filled;
    W->Areas = FilledAreas;
    W->AreaPolys = FilledPolys;
    W->InvalidateElementIndex();
  }
};

TAreaBench& AreaBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TAreaBench* b = new TAreaBench;
  return *b;
}

void Report(benchmark::State& State, const std::vector<double>& M, const char* Bound) {
  State.counters["command_ms"] = M[0] * 1e3;
  State.counters["base_ms"] = M[1] * 1e3;
  State.counters[std::string("over_base(") + Bound + ")"] = M[1] > 0 ? M[0] / M[1] : 0;
}

// Deleting area 1 (the command's delete, its undo save) against a bare compaction of
// the same array and the same save.
void BM_AreaDeleteOverCompaction(benchmark::State& State) {
  TAreaBench& b = AreaBench();
  TAreaCommand& area = b.Main->CadSub->Command<TAreaCommand>();
  std::vector<double> m;
  for (auto _ : State) {
    m = MedianSeconds(
        {{"delete",
          [&] {
            b.Restore();
            area.DeleteArea(1);
            b.W->OpeUndo.Save();
            benchmark::DoNotOptimize(b.W->Elements.Count());
          }},
         {"compaction",
          [&] {
            b.Restore();
            b.W->Elements.RemoveIf([](const TCadRec& r) { return r.Attr.ParentNo == 1; });
            b.W->OpeUndo.Save();
          }}},
        5);
  }
  Report(State, m, "<=1.2");
}
BENCHMARK(BM_AreaDeleteOverCompaction)->Unit(benchmark::kMillisecond)->Iterations(1);

// Moving area 1 by the move command's apply against a bare shift loop and the save.
void BM_AreaMoveOverShift(benchmark::State& State) {
  TAreaBench& b = AreaBench();
  TFCadSub& sub = *b.Main->CadSub;
  TAreaCommand& area = sub.Command<TAreaCommand>();
  b.Main->Sel_OpeBtn(b.Main->OpeButtons[18]);
  std::vector<double> m;
  for (auto _ : State) {
    m = MedianSeconds(
        {{"move",
          [&] {
            const TCadCutArea& a = b.W->Areas[1];
            area.AreaIndex = 1;
            sub.AreaFrame[0] = a.OrgX + 1, sub.AreaFrame[1] = a.OrgY;
            sub.AreaFrame[2] = a.OrgX + 1 + a.Width, sub.AreaFrame[3] = a.OrgY + a.Height;
            area.AreaFrameShown = true;
            area.ApplyAreaEdit();
          }},
         {"shift",
          [&] {
            for (TCadRec& r : b.W->Elements)
              if (r.Attr.ParentNo == 1) {
                r.X1 += 1, r.X2 += 1;
                r.Box.BaseX += 1, r.Box.OrgX += 1;
              }
            b.W->InvalidateElementIndex();
            b.W->OpeUndo.Save();
          }}},
        5);
  }
  Report(State, m, "<=1.2");
}
BENCHMARK(BM_AreaMoveOverShift)->Unit(benchmark::kMillisecond)->Iterations(1);

// The area's elements removed from drawings of 50,000 and 100,000 elements.
void BM_AreaDeleteGrowth(benchmark::State& State) {
  TAreaBench& b = AreaBench();
  std::vector<TAry_CadRec> sets;
  for (int n : {50000, 100000}) {
    b.Fill(n);
    sets.push_back(b.Filled);
  }
  b.Fill(100000);
  ReportGrowth(State, {50000, 100000}, 5, false, "<=2.2", [&](long long N) {
    TAry_CadRec e = sets[N == 50000 ? 0 : 1];
    const double t0 = CpuSeconds();
    RemoveAreaElements(e, 1);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_AreaDeleteGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The grip search over 50 areas (through a grip index kept between moves, as the move
// command searches) against the snap search of the same move.
void BM_AreaGripSearchOverSnap(benchmark::State& State) {
  TAreaBench& b = AreaBench();
  b.Restore();
  TQPaintBox& box = *b.W->DrawArea;
  box.ZoomArea(0, -100, 4000, 2150);
  TSnapQuery q;
  q.Kinds = b.Main->SnapMask;
  q.PixelSize = box.GetScale();
  q.CursorX = 1203, q.CursorY = 33;
  q.LayerMode = 1;
  TSnapResult r;
  // Kept between the moves, as the move command keeps its own.
  TAreaGripIndex grips;
  // Each side is timed over a batch large enough that the system call reading the
  // process clock (a few microseconds here, some 30 searches) does not count.
  constexpr int Searches = 5000;
  std::vector<double> m;
  for (auto _ : State) {
    m = MedianSeconds(
        {{"grips",
          [&] {
            for (int i = 0; i < Searches; ++i) {
              const TAreaGrip g = grips.Find(b.W->Areas, b.W->AreaPolys, true, 30, {q.CursorX, q.CursorY},
                                             box.WorldToLocalX(q.CursorX), box.WorldToLocalY(q.CursorY), box.Mapping());
              benchmark::DoNotOptimize(g.Area);
            }
          }},
         {"snap",
          [&] {
            for (int i = 0; i < Searches; ++i) {
              b.W->FindSnapPoint(q, r);
              benchmark::DoNotOptimize(r.Kind);
            }
          }}},
        9);
  }
  Report(State, m, "<=1");
  State.counters["grip_ns"] = 1e9 * m[0] / Searches;
  State.counters["snap_ns"] = 1e9 * m[1] / Searches;
}
BENCHMARK(BM_AreaGripSearchOverSnap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
