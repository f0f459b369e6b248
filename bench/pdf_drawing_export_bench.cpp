// The drawing-to-PDF export of the renderer benchmark's 100,000-element drawing on an
// A0 sheet, beside the print render of the same drawing into an image of that paper at
// 150 dpi; and the export of halves and doubles of it, whose times grow linearly.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <map>
#include <memory>

#include "app/window/drawing_painter.h"
#include "bench_application.h"
#include "big_drawing.h"
#include "exchange/pdf_sxf/pdf_drawing_export.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/program_path.h"

namespace kvtest::pdf_drawing_export_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPaperW = 1189, kPaperH = 841;  // A0 landscape, millimetres

TBigDrawing& PaperDrawing(int N) {
  static std::map<int, std::unique_ptr<TBigDrawing>> drawings;
  auto& d = drawings[N];
  if (!d) d = std::make_unique<TBigDrawing>(N, kPaperW, kPaperH);
  return *d;
}

void BM_ExportPdfA0(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = PaperDrawing(int(State.range(0)));
  TPdfDrawingSource s;
  s.Elements = &d.Elements;
  s.BlockRecs = &d.BlockRecs;
  s.Blocks = &d.Blocks;
  s.Pool = &d.Pool;
  s.Areas = &d.Areas;
  s.Env = &d.Env;
  s.PaperWidth = kPaperW;
  s.PaperHeight = kPaperH;
  TPdfExportOptions o;
  o.Version = "1.5.4";
  DrawingSettings.MakeBackup = false;
  const std::string file = OsPathToProgramPath(QDir::tempPath().toStdString() + "/kv_bench_export.pdf");
  for (auto _ : State) ExportPdf(file, s, o);
  State.counters["elements"] = d.Elements.Count();
}
BENCHMARK(BM_ExportPdfA0)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_PrintRenderA0At150Dpi(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = PaperDrawing(100000);
  const double mmPerPixel = 25.4 / 150;
  QImage image(int(kPaperW / mmPerPixel), int(kPaperH / mmPerPixel), QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, mmPerPixel, 0, kPaperH);
  box.SetPrinter(true);
  TDrawingPaintData data;
  data.DrawMode = 3;
  data.Elements = &d.Elements;
  data.Areas = &d.Areas;
  data.Blocks = &d.Blocks;
  data.BlockRecs = &d.BlockRecs;
  data.Pool = &d.Pool;
  data.DrawData = &d.Env;
  for (auto _ : State) {
    image.fill(Qt::white);
    PaintDrawing(box, data);
    canvas.ReleaseDevice();
  }
  State.counters["elements"] = d.Elements.Count();
}
BENCHMARK(BM_PrintRenderA0At150Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::pdf_drawing_export_bench
