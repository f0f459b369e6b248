// The rich-text editor repainting a full box: 50 lines of 2,000 characters, double-byte
// and single-byte mixed, each character measured and placed by the editor and drawn
// through the platform canvas into the back buffer. Set against the same glyphs at the
// same places drawn one by one by a bare QPainter into an image of the same size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "bench_application.h"
#include "bench_ratio.h"
#include "components/rich_edit/s_rich_edit.h"
#include "platform/codepage.h"
#include "platform/font_map.h"

namespace {

constexpr int kLines = 50, kChars = 2000;

std::string MixedLine(int Line) {
  static const char* const pieces[] = {"図", "面", "A", "1", "文", "字", "b", "2", "列", "ｶ"};
  std::string s;
  for (int i = 0; i < kChars; ++i) s += pieces[(i + Line) % 10];
  return s;
}

void BM_RichEditRepaintOverBareQPainter(benchmark::State& State) {
  EnsureBenchApplication();
  TSRichEdit edit;
  edit.SetWidth(1600);
  edit.SetHeight(900);
  edit.GetCurCellInfo().SetAll("ＭＳ ゴシック", 0, 12, 12, 0, 0, 0);
  std::string text;
  for (int i = 0; i < kLines; ++i) text += (i ? "\r\n" : "") + MixedLine(i);
  edit.SetText(text);
  (void)edit.BackBuffer();

  // Where the editor puts each glyph, for the bare drawing.
  struct TGlyph {
    QPointF At;
    QString Text;
  };
  std::vector<TGlyph> glyphs;
  double top = 0;
  for (int i = 0; i < edit.Lines.Count(); ++i) {
    const std::string& line = edit.Lines[i];
    const double height = edit.LineHeights.Items(i).Get(0);
    for (std::size_t j = 0; j < line.size();) {
      const std::size_t n = static_cast<unsigned char>(line[j]) >= 0x81 && static_cast<unsigned char>(line[j]) <= 0x9F ? 2 : 1;
      glyphs.push_back({QPointF(edit.AdvanceBefore(i, std::int32_t(j)), top + height - 2),
                        SjisToQString(line.substr(j, n))});
      j += n;
    }
    top += height;
  }
  QImage bare(edit.BackBuffer().size(), QImage::Format_RGB32);
  QFont font(QtFamilyForFaceName("ＭＳ ゴシック"));
  font.setPixelSize(16);

  std::vector<TContender> contenders = {
      {"editor", [&] {
         edit.Repaint();
         benchmark::DoNotOptimize(edit.BackBuffer().constBits());
       }},
      {"bare", [&] {
         bare.fill(Qt::white);
         QPainter p(&bare);
         p.setFont(font);
         p.setPen(Qt::black);
         for (const TGlyph& g : glyphs) p.drawText(g.At, g.Text);
         p.end();
         benchmark::DoNotOptimize(bare.constBits());
       }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["editor_ms"] = medians[0] * 1e3;
  State.counters["bare_ms"] = medians[1] * 1e3;
  State.counters["editor/bare(<=2)"] = medians[0] / medians[1];
}
BENCHMARK(BM_RichEditRepaintOverBareQPainter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
