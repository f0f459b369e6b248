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
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kWorldW = 4000, kWorldH = 2250;  // mm; zoom-all shows it all

struct TBigDrawing {
  TDrawData Env;
  TStrPool Pool;
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TAry_CadCutArea Areas{1};
  TDrawCadSource Source;

  explicit TBigDrawing(int N) {
    ResetMainSettings();
    Env.LayerStates.fill(2);
    Areas[0].Visible = true;
    TBlockG b;
    b.BHandle = 1;
    for (int i = 0; i < 4; ++i) {
      TCadRec r = Line(0, i * 2.0, 10, i * 2.0);
      r.OwnerBHandle = 1;
      BlockRecs.Append(r);
    }
    b.FirstRec = 1;
    b.LastRec = 4;
    Blocks.push_back(b);
    const std::int32_t text = StrPoolAdd(Pool, "通り芯 X1");
    const std::int32_t face = StrPoolAdd(Pool, "ＭＳ ゴシック");
    for (int i = 0; i < N; ++i) {
      const double x = double(std::int64_t(i) * 7919 % 4000) * kWorldW / 4000;
      const double y = double(std::int64_t(i) * 104729 % 2250) * kWorldH / 2250;
      switch (i % 6) {
        case 0: Elements.Append(Line(x, y, x + 15, y + 4)); break;
        case 1: Elements.Append(Arc(x, y, 4, 0)); break;
        case 2: Elements.Append(Arc(x, y, 3, FillPattern::Cross)); break;
        case 3: {
          TCadRec t = Base(x, y, 12, 2.5);
          t.Kind = CadKind::Text;
          t.TextId = text;
          t.FontId = face;
          t.MKX = x;
          t.MKY = y;
          t.Height = t.Width = 2.5;
          t.Posi = 3;
          Elements.Append(t);
          break;
        }
        case 4: {
          for (int k = 0; k < 3; ++k) {
            TCadRec v = Base(x, y, 10, 6);
            v.Kind = CadKind::Vertex;
            v.X = v.InX = v.OutX = x + 5 * k;
            v.Y = v.InY = v.OutY = y + 3 * (k % 2);
            v.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
            Elements.Append(v);
          }
          ++i;
          break;
        }
        default: {
          TCadRec ins = Base(x, y, 10, 8);
          ins.Kind = CadKind::Insert;
          ins.BHandle = 1;
          ins.BX = x;
          ins.BY = y;
          ins.XLine = ins.YLine = 1;
          Elements.Append(ins);
        }
      }
    }
    Source.DrawData = &Env;
    Source.Pool = &Pool;
    Source.Areas = &Areas;
    Source.Blocks = &Blocks;
    Source.BlockRecs = &BlockRecs;
  }
  static TCadRec Base(double X, double Y, double W, double H) {
    TCadRec r;
    r.Attr.LStyle = 1;
    r.Attr.LineCol = 0xFFFFFF;
    r.Attr.Alpha = 100;
    r.Box.OrgX = X;
    r.Box.OrgY = Y;
    r.Box.Width = W;
    r.Box.Height = H;
    return r;
  }
  static TCadRec Line(double X1, double Y1, double X2, double Y2) {
    TCadRec r = Base(X1, Y1, X2 - X1, std::max(2.0, Y2 - Y1));
    r.Kind = CadKind::Line;
    r.X1 = X1;
    r.Y1 = Y1;
    r.X2 = X2;
    r.Y2 = Y2;
    return r;
  }
  static TCadRec Arc(double X, double Y, double R, std::uint8_t Fill) {
    TCadRec r = Base(X - R, Y - R, 2 * R, 2 * R);
    r.Kind = Fill ? CadKind::Circle : CadKind::Arc;
    r.CX = X;
    r.CY = Y;
    r.R = R;
    r.EA = Fill ? 0 : 4;
    r.FlatRatio = 1;
    r.Attr.FillPtn = Fill;
    r.Attr.FillCol = 0x0000FF;
    return r;
  }
};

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
