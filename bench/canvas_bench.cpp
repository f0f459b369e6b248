// The canvas against bare QPainter: 100,000 one-pixel lines and 20,000 arcs into a
// 1920 x 1080 image, the load of a dense drawing redrawn. The canvas steps its lines
// itself (to keep the Windows end-pixel rule) and converts every arc's radials into
// Qt's angles; the pairs below show what that costs against the same calls on a plain
// painter.
#include <benchmark/benchmark.h>

#include "bench_application.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>
#include <vector>

#include "platform/canvas.h"

namespace kvtest::canvas_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct TSegment {
  int X1, Y1, X2, Y2;
};
// Lines of every direction and length, a few reaching outside the image.
const std::vector<TSegment>& Segments() {
  static const std::vector<TSegment> segments = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-100, kWidth + 100), y(-100, kHeight + 100);
    std::vector<TSegment> s(100000);
    for (TSegment& k : s) k = {x(random), y(random), x(random), y(random)};
    return s;
  }();
  return segments;
}

struct TArcCall {
  QRect Box;
  QPoint Start, End;
};
const std::vector<TArcCall>& Arcs() {
  static const std::vector<TArcCall> arcs = [] {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, kWidth), y(0, kHeight), r(2, 300), a(0, 359);
    std::vector<TArcCall> s(20000);
    for (TArcCall& k : s) {
      const int cx = x(random), cy = y(random), rx = r(random), ry = r(random);
      const double a1 = a(random) * M_PI / 180, a2 = a(random) * M_PI / 180;
      k.Box = QRect(cx - rx, cy - ry, 2 * rx, 2 * ry);
      k.Start = QPoint(cx + int(1000 * std::cos(a1)), cy - int(1000 * std::sin(a1)));
      k.End = QPoint(cx + int(1000 * std::cos(a2)), cy - int(1000 * std::sin(a2)));
    }
    return s;
  }();
  return arcs;
}

void BM_CanvasLines(benchmark::State& State) {
  EnsureBenchApplication();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  TCanvas canvas(&image);
  canvas.SetPenColor(0x336699);
  for (auto _ : State)
    for (const TSegment& s : Segments()) {
      canvas.MoveTo(s.X1, s.Y1);
      canvas.LineTo(s.X2, s.Y2);
    }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Segments().size()));
}
BENCHMARK(BM_CanvasLines)->Unit(benchmark::kMillisecond);

void BM_QPainterLines(benchmark::State& State) {
  EnsureBenchApplication();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  QPen pen(QColor(0x99, 0x66, 0x33));
  pen.setWidth(0);
  painter.setPen(pen);
  for (auto _ : State)
    for (const TSegment& s : Segments()) painter.drawLine(s.X1, s.Y1, s.X2, s.Y2);
  State.SetItemsProcessed(State.iterations() * std::int64_t(Segments().size()));
}
BENCHMARK(BM_QPainterLines)->Unit(benchmark::kMillisecond);

void BM_CanvasArcs(benchmark::State& State) {
  EnsureBenchApplication();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  TCanvas canvas(&image);
  canvas.SetPenColor(0x336699);
  for (auto _ : State)
    for (const TArcCall& a : Arcs())
      canvas.Arc(a.Box.left(), a.Box.top(), a.Box.left() + a.Box.width() + 1, a.Box.top() + a.Box.height() + 1, a.Start.x(), a.Start.y(),
                 a.End.x(), a.End.y());
  State.SetItemsProcessed(State.iterations() * std::int64_t(Arcs().size()));
}
// The canvas box's right and bottom lie outside it: one more than Qt's.
BENCHMARK(BM_CanvasArcs)->Unit(benchmark::kMillisecond);

// The same arcs as Qt's own call takes them: angles in sixteenths of a degree.
void BM_QPainterArcs(benchmark::State& State) {
  EnsureBenchApplication();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  QPen pen(QColor(0x99, 0x66, 0x33));
  pen.setWidth(0);
  painter.setPen(pen);
  std::vector<std::pair<int, int>> angles;
  for (const TArcCall& a : Arcs()) {
    const QPointF c = QRectF(a.Box).center();
    const double s = std::atan2(c.y() - a.Start.y(), a.Start.x() - c.x()) * 180 / M_PI;
    double e = std::atan2(c.y() - a.End.y(), a.End.x() - c.x()) * 180 / M_PI - s;
    while (e <= 0) e += 360;
    angles.push_back({int(s * 16), int(e * 16)});
  }
  for (auto _ : State)
    for (std::size_t i = 0; i < Arcs().size(); ++i) painter.drawArc(Arcs()[i].Box, angles[i].first, angles[i].second);
  State.SetItemsProcessed(State.iterations() * std::int64_t(Arcs().size()));
}
BENCHMARK(BM_QPainterArcs)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::canvas_bench
