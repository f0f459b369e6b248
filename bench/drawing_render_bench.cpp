// The drawing window's renderer on a large drawing: a full redraw of 100,000 mixed
// elements (lines, arcs, runs, texts, hatches, inserts) into a 1920 x 1080 back buffer
// at zoom-all; a redraw of a 200 x 200-pixel invalidated rectangle, which culls against
// that rectangle; and the exclusive-or show and hide of 1,000 selected elements, whose
// cost follows the selection, not the size of the drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QImage>
#include <QPainter>

#include "app/window/drawing_painter.h"
#include "app/window/render/element_renderer.h"
#include "app/window/render/render_shared.h"
#include "bench_application.h"
#include "big_drawing.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::drawing_render_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kWorldW = 4000, kWorldH = 2250;  // mm; zoom-all shows it all

TBigDrawing& Drawing() {
  static TBigDrawing d(100000);
  return d;
}

void Redraw(benchmark::State& State, int W, int H, double Scale, double Left, double Top) {
  EnsureBenchApplication();
  TBigDrawing& d = Drawing();
  QImage image(W, H, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, Scale, Left, Top);
  TDrawingPaintData data;
  data.Elements = &d.Elements;
  data.Areas = &d.Areas;
  data.Blocks = &d.Blocks;
  data.BlockRecs = &d.BlockRecs;
  data.Pool = &d.Pool;
  data.DrawData = &d.Env;
  data.ShowGrid = false;
  // The drawing window keeps its element index, built when the drawing changes, and
  // hands it to every paint.
  static TElementIndex index;
  if (!index.BuiltFor(d.Elements)) index.Build(d.Elements, d.Areas, &d.Blocks);
  data.Index = &index;
  for (auto _ : State) {
    canvas.FillRect({0, 0, W, H}, 0);
    PaintDrawing(box, data);
    canvas.ReleaseDevice();
  }
  // KV_BENCH_DUMP=prefix saves the last redraw as prefix_WxH.png, so that two builds
  // of the renderer can be compared pixel for pixel on this drawing.
  if (const char* dump = std::getenv("KV_BENCH_DUMP"))
    image.save(QStringLiteral("%1_%2x%3.png").arg(QString::fromLocal8Bit(dump)).arg(W).arg(H));
  State.counters["elements"] = d.Elements.Count();
  TRect2D query;
  std::vector<std::int32_t> hits;
  if (PaintQueryRect(box, data, query)) index.QueryPaint(query, false, hits);
  State.counters["visited"] = double(hits.size());
}

void BM_FullRedraw100k(benchmark::State& State) {
  Redraw(State, kWidth, kHeight, kWorldW / kWidth, 0, kWorldH * kWidth / kWidth);
}
BENCHMARK(BM_FullRedraw100k)->Unit(benchmark::kMillisecond);

// The reference: the same shapes at the same pixels drawn by a bare QPainter without
// antialiasing (lines, arc outlines, cross-hatched circles, the box of each small text,
// the segments of the runs), with none of the renderer's tables, looks and rules.
void BM_BareQPainterSameShapes(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = Drawing();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  TCanvas canvas(&image);
  const double scale = kWorldW / kWidth;
  TPlainPaintBoxView box(canvas, scale, 0, kWorldH);
  auto px = [&](double X, double Y) { return QPoint(box.WorldToLocalX(X), box.WorldToLocalY(Y)); };
  for (auto _ : State) {
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 255, 255));
    for (std::int32_t i = 1; i <= d.Elements.Count(); ++i) {
      const TCadRec& r = d.Elements[i];
      switch (r.Kind) {
        case CadKind::Line: p.drawLine(px(r.X1, r.Y1), px(r.X2, r.Y2)); break;
        case CadKind::Arc:
        case CadKind::Circle: {
          const int rp = box.WorldToLocalLen(r.R);
          const QRect e(px(r.CX, r.CY) - QPoint(rp, rp), QSize(2 * rp, 2 * rp));
          if (r.Kind == CadKind::Arc) {
            p.drawArc(e, 0, int(r.EA * 180 / 3.14159265358979 * 16));
          } else {
            p.setBrush(QBrush(QColor(255, 0, 0), Qt::CrossPattern));
            p.drawEllipse(e);
            p.setBrush(Qt::NoBrush);
          }
          break;
        }
        case CadKind::Text: p.drawRect(QRect(px(r.Box.OrgX, r.Box.OrgY + r.Box.Height), px(r.Box.OrgX + r.Box.Width, r.Box.OrgY))); break;
        case CadKind::Vertex:
          if (r.PointFlag != VertexFlag::First) p.drawLine(px(d.Elements[i - 1].X, d.Elements[i - 1].Y), px(r.X, r.Y));
          break;
        default: break;
      }
    }
  }
}
BENCHMARK(BM_BareQPainterSameShapes)->Unit(benchmark::kMillisecond);

// The same mapping, shown through a 200 x 200 view in the middle of the screen.
void BM_PartialRedraw200px(benchmark::State& State) {
  const double scale = kWorldW / kWidth;
  Redraw(State, 200, 200, scale, 860 * scale, kWorldH - 440 * scale);
}
BENCHMARK(BM_PartialRedraw200px)->Unit(benchmark::kMillisecond);

// 1,000 selected elements shown and hidden in the exclusive-or look; the drawing
// around them has Arg elements, which the show and hide never visit.
void BM_XorShowHide1000(benchmark::State& State) {
  EnsureBenchApplication();
  TBigDrawing& d = Drawing();
  const int drawingSize = int(State.range(0));
  std::vector<TCadRec> selected;
  for (int i = 1; i <= d.Elements.Count() && int(selected.size()) < 1000; i += std::max(1, drawingSize / 1000)) {
    if (d.Elements[i].Kind == CadKind::Vertex) continue;
    TCadRec r = d.Elements[i];
    r.Attr.Tag = -1;
    selected.push_back(r);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(0);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, kWorldW / kWidth, 0, kWorldH);
  for (auto _ : State) {
    for (int pass = 0; pass < 2; ++pass)
      for (const TCadRec& r : selected) DrawCadRec(false, 0, false, r, d.Source, box, canvas);
    canvas.ReleaseDevice();
  }
  State.counters["selected"] = double(selected.size());
}
BENCHMARK(BM_XorShowHide1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kvtest::drawing_render_bench
