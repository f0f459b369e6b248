// A screen paint shared out between threads in bands gives the picture byte for byte
// that the same paint on one thread gives: on a dense drawing of 100,000 long lines,
// circles, arcs and runs at zoom-all, and on random drawings of every kind with random
// looks, whole and through a clipped canvas, on two, three and four threads.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/window/drawing_painter.h"
#include "app/window/render/element_renderer.h"
#include "app/window/render/paint_bands.h"
#include "snap_scene.h"

using namespace kvtest;

namespace {

// The renderer's thread settings for one test, put back after it.
struct TThreadsKept {
  TThreadsKept() : Threads(RenderShared().PaintThreads), MinElements(RenderShared().BandMinElements) {}
  ~TThreadsKept() {
    RenderShared().PaintThreads = Threads;
    RenderShared().BandMinElements = MinElements;
  }
  std::int32_t Threads, MinElements;
};

QImage Paint(TSnapScene& s, const TElementIndex& Index, int Threads, int W, int H, double Scale, double Left,
             double Top, const QRect* Clip, TPaintOutcome* Outcome = nullptr) {
  RenderShared().PaintThreads = Threads;
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 0));
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, Scale, Left, Top);
  if (Clip) canvas.IntersectClipRect(Clip->left(), Clip->top(), Clip->right() + 1, Clip->bottom() + 1);
  TDrawingPaintData d;
  d.Elements = &s.Elements;
  d.Areas = &s.Areas;
  d.AreaPolys = &s.Polys;
  d.Blocks = &s.Blocks;
  d.BlockRecs = &s.BlockRecs;
  d.Pool = &s.Pool;
  d.DrawData = &s.Env;
  d.SkipBackground = true;
  d.ShowGrid = false;
  d.OpeType = 1;  // frames of selected elements
  d.SelOne = true;
  d.Index = &Index;
  const TPaintOutcome outcome = PaintDrawing(box, d);
  if (Outcome) *Outcome = outcome;
  canvas.ReleaseDevice();
  return image;
}

// 60 % lines between two points anywhere on a 100 x 70 m sheet, 20 % circles and 10 %
// arcs of radius 1 to 5000, 10 % runs of five points, in four pens.
void BuildDenseMix(TSnapScene& s, int N) {
  std::mt19937 rng(20261225);
  std::uniform_real_distribution<double> x(0, 100000), y(0, 70000), r(1, 5000), a(0, 2 * Pi);
  for (int i = 0; i < N; ++i) {
    const int k = i % 10;
    if (k < 6) s.Line(x(rng), y(rng), x(rng), y(rng));
    else if (k < 8) s.Arc(x(rng), y(rng), r(rng));
    else if (k < 9) s.Arc(x(rng), y(rng), r(rng), a(rng), a(rng));
    else s.Run({{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}},
               VertexFlag::LastOpen);
    s.Elements[s.Elements.Count()].Attr.PenNo = std::uint8_t(1 + i % 4);
  }
  for (int p = 1; p <= 4; ++p) s.Env.Pens[std::size_t(p)].Color = std::int32_t(0x30A050 + 0x2F3F1F * p);
}

TEST(BandPaintTest, ADenseDrawingPaintedInBandsEqualsThePaintOnOneThread) {
  const TThreadsKept kept;
  TSnapScene s;
  BuildDenseMix(s, 100000);
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  ASSERT_TRUE(index.BuiltFor(s.Elements));
  ASSERT_GE(s.Elements.Count(), RenderShared().BandMinElements);
  // Zoom-all: the sheet fits 800 x 560 pixels.
  const int w = 800, h = 560;
  const double scale = 100000.0 / w;
  const QImage one = Paint(s, index, 1, w, h, scale, 0, 70000, nullptr);
  for (int threads : {2, 4}) {
    // Twice: the second paint meets the arcs its threads' stamps were taken from.
    for (int round = 0; round < 2; ++round)
      EXPECT_TRUE(Paint(s, index, threads, w, h, scale, 0, 70000, nullptr) == one)
          << threads << " threads, round " << round;
  }
}

TEST(BandPaintTest, RandomDrawingsPaintedInBandsEqualThePaintOnOneThread) {
  const TThreadsKept kept;
  std::mt19937 rng(20261226);
  const std::int32_t tags[] = {0, 0, 0, 1, 2, 11, -1, -12};
  const std::uint16_t types[] = {1, 1, 2, 3, 5, 7, 252, 0};
  for (int drawing = 0; drawing < 8; ++drawing) {
    TSnapScene s;
    RenderShared().BandMinElements = 0;  // after the scene, which resets the renderer's settings
    BuildRandomDrawing(s, rng, 300 + int(rng() % 300));
    for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) {
      TCadRec& r = s.Elements[i];
      r.Attr.Tag = tags[rng() % std::size(tags)];
      r.Attr.PenNo = std::uint8_t(rng() % 4);
      if (r.Kind != CadKind::Vertex) r.Attr.LStyle = types[rng() % std::size(types)];
      r.Attr.LineUseWidthSw = UseSw::Own;
      r.Attr.LineWidth = double(rng() % 4);
    }
    RenderShared().ShowThickLines = drawing % 2 == 1;
    TElementIndex index;
    index.Build(s.Elements, s.Areas, &s.Blocks);
    SCOPED_TRACE(testing::Message() << "drawing " << drawing);
    const QImage one = Paint(s, index, 1, 360, 300, 1.0, -20, 270, nullptr);
    const QRect clip(int(rng() % 100), int(rng() % 60), 140 + int(rng() % 100), 130 + int(rng() % 100));
    const QImage oneClipped = Paint(s, index, 1, 360, 300, 1.0, -20, 270, &clip);
    // Twice each: the second paint cuts its bands where the first one's work lay, at
    // rows through the elements rather than at even ones.
    TakeBandPaintFigures();
    for (int threads : {2, 3})
      for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Paint(s, index, threads, 360, 300, 1.0, -20, 270, nullptr) == one)
            << threads << " threads, round " << round;
        EXPECT_EQ(TakeBandPaintFigures().Bands, threads) << "the paint was shared out";
        EXPECT_TRUE(Paint(s, index, threads, 360, 300, 1.0, -20, 270, &clip) == oneClipped)
            << threads << " threads, clipped, round " << round;
      }
  }
  RenderShared().ShowThickLines = false;
}

// A part's bands are cut where the work of the last paint of the same part lay, even
// when a paint of another part (a window's overview, a part painted again) came between:
// on a drawing whose elements all lie in the top quarter of the view, every band but the
// last lies in its top half.
TEST(BandPaintTest, BandsFollowTheWorkOfTheLastPaintOfTheSamePart) {
  const TThreadsKept kept;
  TSnapScene s;
  RenderShared().BandMinElements = 0;  // after the scene, which resets the renderer's settings
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 330), y(175, 265);
  for (int i = 0; i < 3000; ++i) s.Line(x(rng), y(rng), x(rng), y(rng));
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  const QImage one = Paint(s, index, 1, 360, 400, 1.0, -20, 270, nullptr);
  const QRect part(0, 0, 360, 300);
  for (int round = 0; round < 2; ++round) EXPECT_TRUE(Paint(s, index, 4, 360, 400, 1.0, -20, 270, nullptr) == one);
  Paint(s, index, 4, 360, 400, 1.0, -20, 270, &part);
  TakeBandPaintFigures();
  EXPECT_TRUE(Paint(s, index, 4, 360, 400, 1.0, -20, 270, nullptr) == one);
  const TBandPaintFigures figures = TakeBandPaintFigures();
  ASSERT_EQ(figures.Bands, 4);
  ASSERT_EQ(figures.Edges.size(), 5u);
  EXPECT_EQ(figures.Edges.front(), 0);
  EXPECT_EQ(figures.Edges.back(), 400);
  EXPECT_LT(figures.Edges[3], 200);
}

// The threads a paint takes: the renderer's count when set, else KIVADO_PAINT_THREADS
// when set to a count, else the processors the program may run on; at most four, and
// one where it may run on one processor.
TEST(BandPaintTest, ThreadsComeFromTheSettingTheVariableOrTheProcessors) {
  const TThreadsKept kept;
  const char* was = std::getenv("KIVADO_PAINT_THREADS");
  const std::string wasText = was ? was : "";
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  const int processors = std::clamp(CPU_COUNT(&mask), 1, 4);
  struct TCase {
    std::int32_t Setting;
    const char* Variable;  // null: unset
    int Expected;          // 0: the processors
  };
  const TCase cases[] = {{2, "3", 2}, {9, nullptr, 4}, {1, "4", 1},      {0, "3", 3},
                         {0, "1", 1}, {0, "7", 4},     {0, "0", 0},      {0, nullptr, 0}};
  for (const TCase& c : cases) {
    RenderShared().PaintThreads = c.Setting;
    if (c.Variable) setenv("KIVADO_PAINT_THREADS", c.Variable, 1);
    else unsetenv("KIVADO_PAINT_THREADS");
    EXPECT_EQ(PaintThreadCount(), c.Expected ? c.Expected : processors)
        << c.Setting << " / " << (c.Variable ? c.Variable : "unset");
  }
  // On one processor, one thread.
  unsetenv("KIVADO_PAINT_THREADS");
  RenderShared().PaintThreads = 0;
  int first = 0;
  while (!CPU_ISSET(first, &mask)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(PaintThreadCount(), 1);
  sched_setaffinity(0, sizeof mask, &mask);
  if (was) setenv("KIVADO_PAINT_THREADS", wasText.c_str(), 1);
}

// The bands run each once on the threads asked for (fewer bands than threads, as many,
// more, a count the seats do not share evenly), and an exception of one band reaches the
// caller after the others have run.
TEST(BandPaintTest, EveryBandRunsOnceAndAFailingBandIsReported) {
  for (const auto& [count, threads] : {std::pair{9, 4}, {3, 4}, {4, 4}, {17, 3}, {8, 2}, {5, 1}}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    RunBands(count, threads, [&](int Band) { ++runs[std::size_t(Band)]; });
    for (int i = 0; i < count; ++i) EXPECT_EQ(runs[std::size_t(i)], 1) << count << " bands on " << threads << ", band " << i;
  }
  std::vector<int> after(5, 0);
  EXPECT_THROW(RunBands(5, 3,
                        [&](int Band) {
                          after[std::size_t(Band)] = 1;
                          if (Band == 1) throw std::runtime_error("band");
                        }),
               std::runtime_error);
  EXPECT_EQ(after, std::vector<int>(5, 1));
}

}  // namespace
