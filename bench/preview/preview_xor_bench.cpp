// The rubber band of the line command at its first step, hidden and shown once on a
// 1920 x 1080 drawing area (snap mark, its label, the line, the start cross and the size
// label) through the command host, in a drawing of 10 and of 100,000 elements, beside
// the same primitives drawn on a bare XOR QPainter.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/snap/snap_types.h"
#include "bench_application.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/canvas.h"

namespace {

struct TPreviewBench {
  TPreviewBench() {
    EnsureBenchApplication();
    Main = std::make_unique<TFCadMain>();
    Main->FormShow();
    W = Main->CreateDrawingWindow("bench");
    Main->SelectDrawing(W);
    // The drawing area at its full size: shown (offscreen) in a window large enough.
    Main->resize(2400, 1600);
    Main->show();
    W->showMaximized();
    QCoreApplication::processEvents();
    W->DrawArea->setFixedSize(1920, 1080);
    QCoreApplication::processEvents();
    W->SetOpe(4);
    Sub = Main->CadSub;
    Sub->SetCurrentDrawing(W);
    ScreenSettings.ShowSnapKindText = true;
    UISettings.XorTextShown = true;
    TQPaintBox& box = *W->DrawArea;
    const double x = box.LocalToWorldX(700), y = box.LocalToWorldY(600);
    const double ex = box.LocalToWorldX(1300), ey = box.LocalToWorldY(350);
    Sub->Step = 1;
    Sub->FirstPoint = {x, y};
    Sub->SnapKind = Sub->ShownSnapKind = cStEP;
    Sub->CursorShape = Sub->Preview().CursorCircleAt(ex, ey);
    SetXorShape(kXorShapeSegment, Sub->PreviewShape, x, y, 0, ex, ey, 0, 0, 0);
    W->Input.XorView = 1;
  }
  void SetElementCount(int N) {
    W->Elements.Clear();
    TCadRec line;
    line.Kind = CadKind::Line;
    for (int i = 0; i < N; ++i) {
      line.X1 = i % 400, line.Y1 = i / 400, line.X2 = line.X1 + 1, line.Y2 = line.Y1 + 1;
      W->Elements.Append(line);
    }
  }
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

TPreviewBench& Bench() {
  static TPreviewBench b;
  return b;
}

void BM_LinePreviewHideShow(benchmark::State& State) {
  TPreviewBench& b = Bench();
  b.SetElementCount(int(State.range(0)));
  // The pixels one show changes: the mark, both labels, the line and the cross.
  b.W->DrawArea->GetCanvas().ReleaseDevice();
  const QImage before = b.W->DrawArea->BackBuffer().copy();
  b.Sub->Preview().QoiLineDrawX(1);
  b.W->DrawArea->GetCanvas().ReleaseDevice();
  const QImage& after = b.W->DrawArea->BackBuffer();
  std::int64_t changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  State.counters["pixels"] = double(changed);
  for (auto _ : State) {
    b.Sub->Preview().QoiLineDrawX(0);
    b.Sub->Preview().QoiLineDrawX(1);
  }
  b.Sub->Preview().QoiLineDrawX(0);
}
BENCHMARK(BM_LinePreviewHideShow)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same figures twice with QPainter's XOR raster operation: the square mark, its
// label, the rubber band, the four arms of the start cross and the two-line size label.
void BM_BareQPainterXor(benchmark::State& State) {
  EnsureBenchApplication();
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QFont small(QStringLiteral("IPAGothic")), large(QStringLiteral("IPAGothic"));
  small.setPixelSize(12);
  large.setPixelSize(16);
  const QString label = QString::fromUtf8("端点"), size1 = QString::fromUtf8("1234.56㎜"),
                size2 = QString::fromUtf8("22.6199ﾟ");
  auto draw = [&] {
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xDD), 1));
    p.drawRect(1296, 346, 8, 8);
    p.setFont(small);
    p.drawText(1257, 336, label);
    p.setPen(QPen(QColor(0, 0, 0xFF), 2));
    p.drawLine(700, 600, 1300, 350);
    p.setPen(QPen(QColor(0xFF, 0, 0), 1));
    p.drawLine(700, 600, 708, 600);
    p.drawLine(700, 600, 700, 592);
    p.drawLine(700, 600, 692, 600);
    p.drawLine(700, 600, 700, 608);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xDD), 1));
    p.setFont(large);
    p.drawText(1340, 320, size1);
    p.drawText(1340, 338, size2);
  };
  for (auto _ : State) {
    draw();
    draw();
  }
  p.end();
  QImage blank(1920, 1080, QImage::Format_RGB32);
  blank.fill(Qt::black);
  p.begin(&image);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  draw();
  std::int64_t changed = 0;
  p.end();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) changed += image.pixel(x, y) != blank.pixel(x, y);
  State.counters["pixels"] = double(changed);
}
BENCHMARK(BM_BareQPainterXor)->Unit(benchmark::kMicrosecond);

}  // namespace
