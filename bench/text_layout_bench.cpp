// Text frames for 100,000 short texts, as a reader building text elements or the
// extents of a large drawing ask for them. Each frame selects one font per run and a
// measured face is measured at the measuring height; fonts of the same face and style
// come from the realised-font cache, so the counter "fonts" stays at a handful however
// many texts there are, and the time per text stays flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_application.h"
#include "model/text/font_table.h"
#include "model/text/text_layout.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/canvas_font.h"

namespace kvtest::text_layout_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

// Fonts need the GUI application, and the font table once.
void EnsureApplication() {
  EnsureBenchApplication();
  static const bool tableBuilt = (BuildFontTable(), true);
  (void)tableBuilt;
}

std::vector<std::string> ShortTexts(std::size_t N) {
  static const char* const words[] = {"壁", "W1", "通り芯", "GL+100", "寸法", "Ａ－Ａ断面", "{\\fArial|b1;X1}", "室名\\P居間"};
  std::vector<std::string> texts;
  texts.reserve(N);
  for (std::size_t i = 0; i < N; ++i) texts.push_back(words[i % 8] + std::to_string(i % 100));
  return texts;
}

void FramesOf(benchmark::State& State, const char* Face, double Width) {
  EnsureApplication();
  const std::vector<std::string> texts = ShortTexts(static_cast<std::size_t>(State.range(0)));
  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.05);
  ResetRealisedFontCache();
  TTextFramePoints pts;
  for (auto _ : State) {
    double sum = 0;
    for (const std::string& t : texts)
      sum += CalcTextFrame(0, box, 5, 10, 20, 0.3, Width, 3.5, 0.2, false, t, Face, 0, 0, 0, 0, false, pts);
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.counters["fonts"] = static_cast<double>(RealisedFontCount());
}

// A fixed-pitch face with a width: counted per byte, the fonts are only selected.
void BM_TextFramesCounted(benchmark::State& State) { FramesOf(State, "ＭＳ ゴシック", 3.5); }
// A proportional face: every run is measured at the measuring height.
void BM_TextFramesMeasured(benchmark::State& State) { FramesOf(State, "ＭＳ Ｐゴシック", 3.5); }
// No width: measured at the face's natural width.
void BM_TextFramesNaturalWidth(benchmark::State& State) { FramesOf(State, "ＭＳ 明朝", 0); }

BENCHMARK(BM_TextFramesCounted)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFramesMeasured)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFramesNaturalWidth)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::text_layout_bench
