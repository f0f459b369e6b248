// "選択データ変更" of the text panel on a drawing of selected texts: the whole click
// (restyling every text by the text type with its frame measured again, the pen
// written, one undo generation, the selection cleared, the repaint) for 100,000 and
// 200,000 texts, which must grow linearly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>

#include "app/commands/cad_sub.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/text_bulk_change.h"
#include "app/panels/line_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "bench_clock.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "components/controls/shine_speed_button.h"
#include "model/entities/entity_builders.h"

namespace {

struct TBulkChangeBench : TBenchMainWindow {
  TBulkChangeBench() {
    RegisterLinePanels();
    RegisterShapePanels();
    RegisterTextPanel();
    Open();
    ShowWorkingPart();
    Main->TextType = 1;
    W->DrawData.TextStyles[1] = {0, "ＭＳ ゴシック", 3.5, 0, 0};
    Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode05"));
    for (const char* box : {"SC_Update_CHB_Pen", "SC_Update_CHB_SyuMoji"})
      SetControlChecked(Main->CadSub->PanelControl(8, box), true);
    W->InpData.PenNo = 2;
  }
  void Fill(int N) {
    W->Elements.Clear();
    W->Pool = TStrPool();
    W->DrawData.LayerStates.fill(2);
    for (TIni_Layer& l : W->DrawData.Layers) l.Shown = true;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2250);
    std::uint32_t id = 0;
    TCadAttr attr = DefaultCadAttr;
    for (int i = 0; i < N; ++i) {
      attr.Layer = std::uint8_t(i % 16);
      attr.Tag = 1;
      AddTextRec(*W->DrawArea, true, id, x(rng), y(rng), 0, 1, 0, 2.5, 2.5, 0, "ＭＳ ゴシック",
                 "T" + std::to_string(i % 1000), 0, 1, 1.0, 1.0, 1.0, false, false, false, attr, W->Elements,
                 W->Pool, W->Areas);
    }
    W->Ids.LastEntityId = std::int32_t(id);
    W->InvalidateElementIndex();
    W->SelectionSummary.Invalidate();
    W->SelExists = 1;
  }
};

TBulkChangeBench& BulkBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TBulkChangeBench* b = new TBulkChangeBench;
  return *b;
}

void BM_TextBulkChangeGrowth(benchmark::State& State) {
  TBulkChangeBench& b = BulkBench();
  std::int32_t saves = 0, runs = 0;
  // Counts the snapshots written, whatever the ring's fill.
  const TQUndo::TQUndoEvent written = b.W->OpeUndo.OnSave;
  b.W->OpeUndo.OnSave = [&saves, written](TQUndo& Sender, std::int32_t Slot) {
    ++saves;
    if (written) written(Sender, Slot);
  };
  ReportGrowth(State, {100000, 200000}, 3, false, "<=2.2", [&](long long N) {
    b.Fill(int(N));
    const double t0 = CpuSeconds();
    b.Main->CadSub->TextChange().SC_Update_OkClick();
    const double t = CpuSeconds() - t0;
    ++runs;
    return t;
  });
  State.counters["undo_saves_per_run"] = runs ? double(saves) / runs : 0;
  b.W->OpeUndo.OnSave = written;
  b.Fill(0);
}
BENCHMARK(BM_TextBulkChangeGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
