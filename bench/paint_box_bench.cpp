// The cross-hair of a view follows every mouse move: erasing and drawing two XOR lines
// through the canvas, against the same line pairs drawn by a bare QPainter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench_application.h"
#include "components/view/qpaint_box.h"
#include "platform/canvas.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Moves = 10000;

void BM_CrossHairMoves(benchmark::State& State) {
  EnsureBenchApplication();
  TQPaintBox Box;
  Box.resize(Width, Height);
  Box.show();
  Box.CLineCursor = true;
  Box.Repaint();
  for (auto _ : State) {
    for (int i = 0; i < Moves; ++i) Box.MoveCLine(i % Width, (i * 7) % Height);
    Box.GetCanvas().ReleaseDevice();
  }
  State.SetItemsProcessed(State.iterations() * Moves);
}

void BM_BareQPainterXorLinePairs(benchmark::State& State) {
  EnsureBenchApplication();
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  for (auto _ : State) {
    QPainter Painter(&Image);
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.setPen(QColor(0x7F, 0x7F, 0x7F));
    int X = 0, Y = 0;
    for (int i = 0; i < Moves; ++i) {
      for (int Pass = 0; Pass < 2; ++Pass) {  // erase the old pair, draw the new
        Painter.drawLine(0, Y, Width - 1, Y);
        Painter.drawLine(X, 0, X, Height - 1);
        if (Pass == 0) {
          X = i % Width;
          Y = (i * 7) % Height;
        }
      }
    }
  }
  State.SetItemsProcessed(State.iterations() * Moves);
}

}  // namespace

BENCHMARK(BM_CrossHairMoves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterXorLinePairs)->Unit(benchmark::kMillisecond);
