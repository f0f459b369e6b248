// Writing a dense PDF page: 100,000 lines and 10,000 texts. Closing the document
// compresses the page's operator text, builds the width arrays and writes the file;
// its cost is compared with a bare zlib compress2 of the same operator text, which it
// should stay within twice of.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <zlib.h>

#include "bench_application.h"
#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "model/text/font_table.h"

namespace kvtest::pdf_writer_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

void EnsureApplication() {
  EnsureBenchApplication();
  static const bool tableBuilt = (BuildFontTable(), true);
  (void)tableBuilt;
}

void DrawDensePage(TPDFMaker& Maker) {
  TPDFContents& page = Maker.GetContents();
  static const char* const texts[] = {"図面", "W1", "通り芯", "GL+100", "寸法", "Ａ－Ａ断面", "室名", "X12"};
  for (int i = 0; i < 100000; ++i) {
    page.StrokeColor = (i * 2654435761u) & 0xFFFFFF;
    page.SetLineWidth(0.1f + (i % 7) * 0.05f);
    const double x = (i % 587) + 0.123 * (i % 13), y = (i % 829) + 0.377 * (i % 11);
    page.DrawLine(x, y, x + 10.5, y + (i % 17));
  }
  for (int i = 0; i < 10000; ++i) {
    page.FontName = i % 3 == 0 ? "ＭＳ 明朝" : "ＭＳ ゴシック";
    page.SetFontSize(2.5f + (i % 5));
    page.TextOut(0, texts[i % 8] + std::to_string(i % 100), (i % 500) + 0.5f, (i % 800) + 0.25f, 0, false, 0);
  }
}

void BM_PdfEndDoc(benchmark::State& State) {
  EnsureApplication();
  std::size_t bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TMemoryStream stream;
    auto maker = std::make_unique<TPDFMaker>();
    maker->BeginDoc(&stream);
    DrawDensePage(*maker);
    State.ResumeTiming();
    maker->EndDoc(false);
    bytes = stream.Bytes().size();
    State.PauseTiming();
    maker.reset();
    State.ResumeTiming();
  }
  State.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfEndDoc)->Unit(benchmark::kMillisecond);

void BM_PdfBareCompressOfThePage(benchmark::State& State) {
  EnsureApplication();
  TMemoryStream stream;
  TPDFMaker maker;
  maker.BeginDoc(&stream);
  DrawDensePage(maker);
  const std::string& ops = maker.GetContents().OperatorText();
  std::string out(compressBound(ops.size()), '\0');
  for (auto _ : State) {
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(ops.data()), ops.size(),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(size);
  }
  State.counters["operator bytes"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_PdfBareCompressOfThePage)->Unit(benchmark::kMillisecond);

void BM_PdfDrawDensePage(benchmark::State& State) {
  EnsureApplication();
  for (auto _ : State) {
    TMemoryStream stream;
    TPDFMaker maker;
    maker.BeginDoc(&stream);
    DrawDensePage(maker);
    benchmark::DoNotOptimize(maker.GetContents().OperatorText().size());
  }
}
BENCHMARK(BM_PdfDrawDensePage)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::pdf_writer_bench
