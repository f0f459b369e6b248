// The file browser: a repaint of a preview of 100,000 elements beside the bare element
// renderer over the same records on the same surface, and the listing of a folder of
// 1,000 and 5,000 files, which grows with the folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>

#include "app/dialogs/file_browser/cad_thum.h"
#include "app/window/render/element_renderer.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "big_drawing.h"
#include "components/view/qpaint_box.h"
#include "platform/canvas.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace {

// Two benchmarks each build a TFCadThum without a parent and run one iteration, leaving the
// repeats to MedianSeconds and ReportGrowth. The repaint lends the browser's own box and canvas to
// both contenders, so their ratio shows what DrawPreview adds to a plain loop over DrawCadRec. The
// listing gets its folder from ListingFolder, then drives the event loop by hand until the view's
// model shows the files.
void BM_FileBrowserPreviewRepaint(benchmark::State& State) {
  EnsureBenchApplication();
  static TBigDrawing d(100000);
  TFCadThum b(nullptr);
  b.Preview.Elements = d.Elements;
  b.Preview.BlockRecs = d.BlockRecs;
  b.Preview.Blocks = d.Blocks;
  b.Preview.StringPool = d.Pool;
  b.Preview.DrawData = d.Env;
  TQPaintBox& box = *b.DrawAreaSub;
  box.resize(800, 600);
  box.ZoomArea(0, 0, 4000, 2250);
  TCanvas& c = box.GetCanvas();
  const std::vector<TContender> runs = {
      {"preview", [&] { b.DrawPreview(b.Preview, true, false, box); c.ReleaseDevice(); }},
      {"renderer", [&] {
         TDrawPass pass;
         TDrawCadSource src;
         // The source points into the preview's own arrays, so b must outlive the runs.
         src.Pool = &b.Preview.StringPool;
         src.Blocks = &b.Preview.Blocks;
         src.BlockRecs = &b.Preview.BlockRecs;
         src.Areas = &b.Preview.Areas;
         src.DrawData = &b.Preview.DrawData;
         src.Pictures = &b.Preview.Pictures;
         src.AreaPolys = &b.Preview.AreaPolys;
         pass.Source = &src;
         pass.Box = &box;
         pass.Canvas = &c;
         pass.TakeView();
         // Elements are numbered from 1, so the last index is Count() itself.
         for (std::int32_t i = 1; i <= b.Preview.Elements.Count(); ++i) DrawCadRec(pass, b.Preview.Elements[i]);
         c.ReleaseDevice();
       }},
  };
  std::vector<double> t;
  for (auto _ : State) t = MedianSeconds(runs, 5);
  State.counters["preview_ms"] = t[0] * 1e3;
  State.counters["renderer_ms"] = t[1] * 1e3;
  // 12 ms against 10 ms gives 1.2, the bound in the name; a zero renderer time reports 0 instead
  // of dividing.
  State.counters["ratio(<=1.2)"] = t[1] > 0 ? t[0] / t[1] : 0;
}
BENCHMARK(BM_FileBrowserPreviewRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string ListingFolder(long long N) {
  const QString dir = QString::fromStdString(::kvtest::BenchDataPath("browser_%1")).arg(N);
  // A folder that already holds N files is reused as it stands.
  if (QDir(dir).entryList(QDir::Files).size() != N) {
    QDir().mkpath(dir);
    for (long long i = 0; i < N; ++i) {
      QFile f(QStringLiteral("%1/plan%2.kvd").arg(dir).arg(i));
      if (f.open(QIODevice::WriteOnly)) f.write("x");
    }
  }
  return OsPathToProgramPath(dir.toStdString());
}

void BM_FileBrowserListing(benchmark::State& State) {
  EnsureBenchApplication();
  // Five times the files should take about five times as long; the bound of 6 leaves a fifth for
  // noise.
  ReportGrowth(State, {1000, 5000}, 3, false, "<=6", [](long long N) {
    const std::string folder = ListingFolder(N);
    TFCadThum b(nullptr);
    b.show();
    // The clock starts once the folder exists and the browser is shown, so writing files is not
    // counted.
    const double t0 = CpuSeconds();
    b.MoveTreeTo(folder);
    // Both the loaded flag and the full row count are required before the time is taken.
    while (!(b.ListLoaded() && b.ThumbnailBox1->model()->rowCount(b.ThumbnailBox1->rootIndex()) == N))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_FileBrowserListing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
