// Printing the renderer benchmark's 100,000-element drawing into a PDF file: the direct
// print's page rendering beside the whole-drawing painter on a bare printer painter of
// the same page; and the raster path, whose held memory stays one band while its time
// grows with the number of bands.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPicture>
#include <malloc.h>
#include <QtPrintSupport/QPrinter>
#include <memory>

#include "app/window/print_render.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "big_drawing.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::print_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPaperW = 420, kPaperH = 297;  // A3 landscape

TBigDrawing& PrintDrawing() {
  static std::unique_ptr<TBigDrawing> d;
  if (!d) d = std::make_unique<TBigDrawing>(100000, kPaperW, kPaperH);
  return *d;
}

TDrawingPaintData DataOf(TBigDrawing& d) {
  TDrawingPaintData data;
  data.DrawMode = 3;
  data.Elements = &d.Elements;
  data.Areas = &d.Areas;
  data.Blocks = &d.Blocks;
  data.BlockRecs = &d.BlockRecs;
  data.Pool = &d.Pool;
  data.DrawData = &d.Env;
  return data;
}

std::unique_ptr<QPrinter> PdfPrinter(const char* Name) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(QDir::tempPath() + QLatin1String(Name));
  p->setResolution(300);
  p->setPageSize(QPageSize(QPageSize::A3));
  p->setPageOrientation(QPageLayout::Landscape);
  return p;
}

void BM_DirectPrintPdfBesideBarePainter(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = PrintDrawing();
  const TDrawingPaintData data = DataOf(d);
  std::unique_ptr<QPrinter> ours = PdfPrinter("/kv_bench_print.pdf"), bare = PdfPrinter("/kv_bench_bare.pdf");
  const TPrinterMetrics m = PrinterMetrics(*ours);
  const TPrintWindow window = FullPageWindow(m, 1.0);
  std::vector<TContender> contenders = {
      {"print",
       [&] {
         TCanvas canvas(ours.get());
         PrintDrawingPage(canvas, data, window, 2, m);
         canvas.ReleaseDevice();
       }},
      {"bare",
       [&] {
         TCanvas canvas(bare.get());
         TPlainPaintBoxView view(canvas, window.Scale(), 0, window.ResY * window.Scale());
         view.SetPrinter(true);
         PaintDrawing(view, data);
         canvas.ReleaseDevice();
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 3);
  State.counters["print_ms"] = medians[0] * 1e3;
  State.counters["bare_ms"] = medians[1] * 1e3;
  State.counters["print/bare(<=1.3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_DirectPrintPdfBesideBarePainter)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page's picture replayed into 1, 2, 4 and 8 bands of the same size (the page grows
// with them): the held memory is one band, the time grows with the bands.
void BM_RasterBandsGrowth(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = PrintDrawing();
  const TDrawingPaintData data = DataOf(d);
  constexpr std::int32_t kWidth = 2000, kBandRows = 500;
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, kWidth, kBandRows * 8));
  {
    TCanvas canvas(&picture);
    TPlainPaintBoxView view(canvas, kPaperW / kWidth, 0, kPaperH);
    view.SetPrinter(true);
    PaintDrawing(view, data);
    canvas.ReleaseDevice();
  }
  const std::int64_t limit = std::int64_t(kWidth) * 4 * kBandRows;
  std::int64_t peak = 0;
  ReportGrowth(State, {1, 2, 4, 8}, 3, true, "<=1.3", [&](long long Bands) {
    // The heap in use while a band is handed on, above what it was before the replay:
    // the band being drawn and nothing of the bands before it.
    const std::int64_t base = std::int64_t(mallinfo2().uordblks);
    const double t0 = CpuSeconds();
    ReplayInBands(picture, kWidth, kBandRows * std::int32_t(Bands), limit, 32, nullptr,
                  [&](const QImage&, std::int32_t) {
                    peak = std::max(peak, std::int64_t(mallinfo2().uordblks) - base);
                  });
    return CpuSeconds() - t0;
  });
  State.counters["held_MB"] = double(peak) / (1 << 20);
  State.counters["band_MB"] = double(limit) / (1 << 20);
}
BENCHMARK(BM_RasterBandsGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::print_bench
