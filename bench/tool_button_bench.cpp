// Repainting the main window's 45 operation buttons, each with a gradient face, a
// glyph lit by the hover effect and a caption, against drawing the same glyphs and
// captions with a bare QPainter. The effect glyph is rebuilt at every paint, so the
// ratio of the two shows what the button's own work costs on top of the drawing.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "bench_application.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"

namespace {

constexpr int ButtonCount = 45;
constexpr int Side = 40;

QImage SampleGlyph(int Seed) {
  QImage glyph(16, 16, QImage::Format_ARGB32);
  glyph.fill(qRgb(128, 128, 0));  // the key colour in the bottom-left corner
  QPainter p(&glyph);
  p.setPen(QColor::fromHsv((Seed * 37) % 360, 200, 180));
  p.drawLine(2, 13, 13, 2);
  p.drawRect(3, 3, 8, 8);
  return glyph;
}

struct TButtonSet {
  QWidget Parent;
  std::vector<TShineSpeedButton*> Buttons;
  std::vector<QImage> Glyphs;
  TButtonSet() {
    for (int i = 0; i < ButtonCount; ++i) {
      auto* b = new TShineSpeedButton(&Parent);
      b->resize(Side, Side);
      b->Colors().SetGradation(true);
      b->Colors().SetGradColor(clWhite);
      b->SetActiveImage(aiFrameLight);
      b->SetLayout(blGlyphTop);
      b->SetCaption("線" + std::to_string(i));
      Glyphs.push_back(SampleGlyph(i));
      b->SetGlyph(&Glyphs.back());
      // The hover look: the effect glyph and the active font.
      b->MouseEnter(0, Side / 2, Side / 2);
      Buttons.push_back(b);
    }
  }
};

void BM_RepaintToolButtons(benchmark::State& State) {
  EnsureBenchApplication();
  TButtonSet set;
  QImage target(Side, Side, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    for (TShineSpeedButton* b : set.Buttons) {
      QPainter p(&target);
      b->PaintTo(p);
    }
    benchmark::DoNotOptimize(target.constBits());
  }
  State.SetItemsProcessed(State.iterations() * ButtonCount);
}
BENCHMARK(BM_RepaintToolButtons)->Unit(benchmark::kMicrosecond);

// The same glyphs (already transparent) and captions, drawn as they are.
void BM_BarePainterGlyphsAndCaptions(benchmark::State& State) {
  EnsureBenchApplication();
  TButtonSet set;
  std::vector<QImage> ready;
  std::vector<QString> captions;
  for (int i = 0; i < ButtonCount; ++i) {
    ready.push_back(set.Glyphs[std::size_t(i)].convertToFormat(QImage::Format_ARGB32_Premultiplied));
    captions.push_back(SjisToQString(set.Buttons[std::size_t(i)]->Caption()));
  }
  const QFont font = set.Buttons[0]->font();
  QImage target(Side, Side, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    for (int i = 0; i < ButtonCount; ++i) {
      QPainter p(&target);
      p.setFont(font);
      p.drawImage(12, 6, ready[std::size_t(i)]);
      p.drawText(QRect(0, 22, Side, 14), Qt::AlignCenter | Qt::TextShowMnemonic, captions[std::size_t(i)]);
    }
    benchmark::DoNotOptimize(target.constBits());
  }
  State.SetItemsProcessed(State.iterations() * ButtonCount);
}
BENCHMARK(BM_BarePainterGlyphsAndCaptions)->Unit(benchmark::kMicrosecond);

}  // namespace
