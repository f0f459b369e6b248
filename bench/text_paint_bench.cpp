// Text elements painted into a 1920 x 1080 image, the load of a drawing full of
// labels redrawn. Plain texts go straight onto the canvas, one output per run with
// computed advances; the pair below sets them against the same strings drawn by a bare
// QPainter. Texts with a gradient inside their characters are recorded as a path
// first, so their cost follows the number of characters: the last benchmark shows it
// growing with the length of the texts.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "bench_application.h"
#include "graphics/big_bitmap.h"
#include "graphics/path_utils.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace kvtest::text_paint_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kScale = 0.125;  // mm per pixel: 2 mm texts are 16 pixels high
const char kFace[] = "ＭＳ ゴシック";

// Ten characters, double-byte and single-byte mixed.
std::string TextOfLength(int Characters) {
  static const char* const pieces[] = {"図", "面", "A", "1", "文", "字", "B", "2", "列", "C"};
  std::string s;
  for (int i = 0; i < Characters; ++i) s += pieces[i % 10];
  return s;
}

struct TPlacedText {
  int X, Y;
};
std::vector<TPlacedText> Places(int N) {
  std::vector<TPlacedText> p;
  for (int i = 0; i < N; ++i) p.push_back({(i * 173) % (kWidth - 200), 16 + (i * 37) % (kHeight - 32)});
  return p;
}

TMTextData TextRun(const std::string& Text) {
  TMTextData r;
  r.Text = Text;
  r.FontName = kFace;
  r.Color = 0x000000;
  r.Height = r.Width = 2;
  r.DeviceHeight = r.DeviceWidth = 16;
  return r;
}

TTextPaintValues Values() {
  TTextPaintValues v;
  v.FontName = kFace;
  v.Height = v.Width = 2;
  v.HeightPx = v.WidthPx = 16;
  v.FillColour = 0x0000FF;
  v.Fill2Colour = 0xFF8000;
  return v;
}

void PaintElements(benchmark::State& State, int Characters, std::uint8_t FillPtn) {
  EnsureBenchApplication();
  const int n = int(State.range(0));
  const std::vector<TPlacedText> places = Places(n);
  const TAry_MTextData runs = {TextRun(TextOfLength(Characters))};
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, kScale);
  TPath path;
  TBigBitmap bitmap;
  TTextPaintValues v = Values();
  v.FillPtn = FillPtn;
  for (auto _ : State) {
    for (const TPlacedText& p : places) {
      v.X = p.X;
      v.Y = p.Y;
      PaintTextElement(v, box, canvas, path, bitmap, runs, 1);
    }
    canvas.ReleaseDevice();
  }
  State.SetItemsProcessed(State.iterations() * n);
}

void BM_TextElementsDirect(benchmark::State& State) { PaintElements(State, 10, 0); }

void BM_BareQPainterText(benchmark::State& State) {
  EnsureBenchApplication();
  const int n = int(State.range(0));
  const std::vector<TPlacedText> places = Places(n);
  const QString text = SjisToQString(TextOfLength(10));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(16);
  for (auto _ : State) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const TPlacedText& p : places) painter.drawText(p.X, p.Y + 14, text);
  }
  State.SetItemsProcessed(State.iterations() * n);
}

// 500 elements with a gradient fill, by the number of characters of each.
void BM_TextElementsGradient(benchmark::State& State) {
  const int characters = int(State.range(1));
  PaintElements(State, characters, 9);
  State.counters["chars"] = characters;
}

BENCHMARK(BM_TextElementsDirect)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterText)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextElementsGradient)
    ->Args({500, 5})
    ->Args({500, 10})
    ->Args({500, 20})
    ->Args({500, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::text_paint_bench
