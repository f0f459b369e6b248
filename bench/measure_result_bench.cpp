// The measuring results of a polygon of 2,000 and of 4,000 vertices shown on the real
// main window's measuring panel and result grid (ShowMeasureResult): every row's
// vertex and growing area, the centroid, the fields. The time may grow at most 4.5
// times for twice the vertices.
#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "components/controls/shine_speed_button.h"
#include "app/commands/work/command_work.h"
#include "app/panels/line_panels.h"
#include "bench_main_window.h"
#include "bench_clock.h"
#include "bench_ratio.h"

namespace {

struct TMeasureBench : TBenchMainWindow {
  TMeasureBench() {
    RegisterLinePanels();
    Open();
    ShowWorkingPart();
    Main->MeasureKind = 4;
    Main->Sel_OpeBtn(Main->OpeButtons[37]);
  }
  // The path of an N-gon about (1500, 1000), as the command keeps it, with its rows.
  void Path(int N) {
    Main->InputPointCount = 0;
    TPoint2D prev{1500 + 80, 1000};
    for (int i = 1; i < N; ++i) {
      const double a = 2 * M_PI * i / N, r = 60 + 20 * std::sin(7 * a);
      const TPoint2D p{1500 + r * std::cos(a), 1000 + r * std::sin(a)};
      AppendPendingSegment(Main->InputPoints, Main->InputPointCount, prev, p, 0, true, W->Areas);
      prev = p;
    }
    // A grid of fresh rows for either size, so that both fill the same way.
    Main->SG_M->setRowCount(0);
    Main->SG_M->setRowCount(Main->InputPointCount + 4);
  }
};

TMeasureBench& MeasureBench() {
  // Never destroyed: at exit the main window would outlive the Qt statics it reaches.
  static TMeasureBench* b = new TMeasureBench;
  return *b;
}

void BM_ShowMeasureResultPolygon(benchmark::State& State) {
  TMeasureBench& b = MeasureBench();
  ReportGrowth(State, {2000, 4000}, 5, false, "<=4.5", [&b](long long N) {
    b.Path(int(N));
    const double t0 = CpuSeconds();
    b.Main->CadSub->ShowMeasureResult();
    return CpuSeconds() - t0;
  });
  // What the last run showed: the area of the whole polygon stands in the last vertex's row.
  const QTableWidgetItem* area = b.Main->SG_M->item(b.Main->InputPointCount + 1, 3);
  State.counters["rows"] = b.Main->SG_M->rowCount();
  State.counters["area_mm2"] = area ? area->text().trimmed().toDouble() : 0;
}
BENCHMARK(BM_ShowMeasureResultPolygon)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
