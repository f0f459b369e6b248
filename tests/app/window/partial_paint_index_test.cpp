// A paint of part of a view through the element index must look exactly like the paint
// that visits every element: on random drawings of every kind, with random looks
// (selection values, line types, widths, end shapes, fills, markers, selection frames),
// through a small view and through a clipped canvas, pixel for pixel.
#include <gtest/gtest.h>

#include <random>

#include "app/window/drawing_painter.h"
#include "app/window/render/element_renderer.h"
#include "snap_scene.h"

using namespace kvtest;

namespace {

// The drawings of the index tests, with hatched runs and inserts of an unloaded
// external block (shown with their file name beside the box) added.
void BuildRandom(TSnapScene& s, std::mt19937& rng, int N) {
  BuildRandomDrawing(s, rng, N);
  std::uniform_real_distribution<double> x(-20, 340), y(-20, 260), len(-40, 40);
  const std::uint32_t ext = s.Block({TSnapScene::LineRec(0, 0, 5, 5)}, true, false);
  for (int i = 0; i < N / 10; ++i) {
    const double px = x(rng), py = y(rng);
    s.Insert(ext, px, py);
    s.Run({{px, py}, {px + len(rng), py + len(rng)}, {px + len(rng), py + len(rng)}},
          i % 2 ? VertexFlag::LastClosed : VertexFlag::LastOpen, FillPattern::Cross);
  }
}

// Looks that reach past an element's geometry or depend on the elements before it.
void RandomLooks(TSnapScene& s, std::mt19937& rng) {
  const std::int32_t tags[] = {0, 0, 0, 0, 1, 2, 3, 11, 12, 20, -1, -2, -11, -12, -13, -20};
  const std::uint16_t types[] = {1, 1, 1, 2, 3, 4, 5, 7, 99, 251, 252, 0};
  for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) {
    TCadRec& r = s.Elements[i];
    r.Attr.Tag = tags[rng() % std::size(tags)];
    r.Attr.LStyle = types[rng() % std::size(types)];
    r.Attr.PenNo = std::uint8_t(rng() % 4);
    r.Attr.LineUseWidthSw = UseSw::Own;
    r.Attr.LineWidth = double(rng() % 5);
    r.Attr.Alpha = rng() % 4 == 0 ? 50 : 100;
    if (r.Kind == CadKind::Line || r.Kind == CadKind::Arc) {
      r.Edge1 = std::uint8_t(rng() % 14);
      r.Edge2 = std::uint8_t(rng() % 14);
      r.EdgeSize1 = r.EdgeSize2 = double(1 + rng() % 8);
    }
    if (r.Kind == CadKind::Point) {
      r.DotType = std::uint8_t(rng() % 7);
      r.DotSize = double(2 + rng() % 10);
    }
    // The vertices of one run share their looks (only the selection may differ), so
    // a run is shown or hidden whole.
    if (r.Kind == CadKind::Vertex && r.PointFlag != VertexFlag::First && i > 1) {
      const TCadAttr& first = s.Elements[i - 1].Attr;
      r.Attr.LStyle = first.LStyle;
      r.Attr.PenNo = first.PenNo;
      r.Attr.LineWidth = first.LineWidth;
      r.Attr.Alpha = first.Alpha;
    }
    if (r.Kind == CadKind::Vertex && rng() % 3 == 0) {
      r.InX = r.X - 6;
      r.OutY = r.Y + 5;  // handles off the run's box
    }
  }
  for (int p = 0; p < 4; ++p) s.Env.Pens[std::size_t(p)].Width = double(rng() % 4);
}

QImage Paint(TSnapScene& s, const TElementIndex* Index, int W, int H, double Left, double Top, const QRect* Clip) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 0));
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, 1.0, Left, Top);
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
  d.Index = Index;
  PaintDrawing(box, d);
  canvas.ReleaseDevice();
  return image;
}

TEST(PartialPaintIndexTest, PartsOfRandomDrawingsLookAsTheFullVisitPaintsThem) {
  std::mt19937 rng(20261216);
  int visited = 0;
  for (int drawing = 0; drawing < 24; ++drawing) {
    TSnapScene s;
    BuildRandom(s, rng, 60 + int(rng() % 120));
    RandomLooks(s, rng);
    TRenderShared& shared = RenderShared();
    shared.ShowThickLines = drawing % 3 != 0;
    shared.ShowAuxLines = drawing % 2 == 0;
    TElementIndex index;
    index.Build(s.Elements, s.Areas, &s.Blocks);
    ASSERT_TRUE(index.BuiltFor(s.Elements));
    for (int part = 0; part < 6; ++part) {
      const int w = 8 + int(rng() % 120), h = 8 + int(rng() % 120);
      const double left = double(int(rng() % 300)) - 20, top = double(int(rng() % 260));
      SCOPED_TRACE(testing::Message() << "drawing " << drawing << " view " << left << "," << top << " " << w << "x" << h);
      EXPECT_EQ(Paint(s, &index, w, h, left, top, nullptr), Paint(s, nullptr, w, h, left, top, nullptr));
      // The same part as a clip on the whole view, as an invalidated rectangle is redrawn.
      const QRect clip(int(rng() % 300), int(rng() % 220), w, h);
      EXPECT_EQ(Paint(s, &index, 320, 240, 0, 240, &clip), Paint(s, nullptr, 320, 240, 0, 240, &clip));
      std::vector<std::int32_t> hits;
      index.QueryPaint({left, top - h, left + w, top}, true, hits);
      visited += int(hits.size());
    }
  }
  EXPECT_GT(visited, 0);
}

// Inside the part painted again, a clipped paint looks as the paint of the whole view
// does there: large circles and arcs round a small part, only some of whose pieces
// reach it, and those whose ring passes round it.
TEST(PartialPaintIndexTest, ClippedPartsOfLargeArcsLookAsTheWholePaintShowsThem) {
  std::mt19937 rng(20261225);
  std::uniform_real_distribution<double> x(-150, 470), y(-150, 390), r(2, 420), angle(-7, 7);
  int compared = 0;
  for (int drawing = 0; drawing < 6; ++drawing) {
    TSnapScene s;
    for (int i = 0; i < 150; ++i) {
      if (i % 3 == 0) s.Arc(x(rng), y(rng), r(rng));
      else s.Arc(x(rng), y(rng), r(rng), angle(rng), angle(rng));
      s.Elements[s.Elements.Count()].Attr.PenNo = std::uint8_t(rng() % 4);
      if (i % 5 == 0) s.Line(x(rng), y(rng), x(rng), y(rng));
    }
    for (int p = 0; p < 4; ++p) s.Env.Pens[std::size_t(p)].Color = std::int32_t(0x203040 + 0x3F1F0F * p);
    TElementIndex index;
    index.Build(s.Elements, s.Areas, &s.Blocks);
    const QImage whole = Paint(s, nullptr, 320, 240, 0, 240, nullptr);
    for (int part = 0; part < 8; ++part) {
      const QRect clip(int(rng() % 300), int(rng() % 220), 4 + int(rng() % 60), 4 + int(rng() % 60));
      SCOPED_TRACE(testing::Message() << "drawing " << drawing << " clip " << clip.x() << "," << clip.y() << " "
                                      << clip.width() << "x" << clip.height());
      const TElementIndex* routes[] = {&index, nullptr};
      for (const TElementIndex* route : routes) {
        const QImage part = Paint(s, route, 320, 240, 0, 240, &clip);
        const QRect inside = clip & whole.rect();
        EXPECT_EQ(part.copy(inside), whole.copy(inside));
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 96);
}

// The index route is taken only for the array it was built for, and a paint through
// it visits only the elements near the part painted.
TEST(PartialPaintIndexTest, QueriesFollowTheArrayAndFindOnlyNearbyElements) {
  TSnapScene s;
  for (int i = 0; i < 40; ++i) s.Line(i * 8.0, 10, i * 8.0 + 4, 14);
  // A run far apart at both ends: seen through either end it comes whole.
  s.Run({{0, 200}, {150, 230}, {310, 200}}, VertexFlag::LastOpen);
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  std::vector<std::int32_t> hits;
  index.QueryPaint({100, 0, 120, 20}, false, hits);
  EXPECT_EQ(hits, (std::vector<std::int32_t>{13, 14, 15, 16}));
  index.QueryPaint({300, 195, 320, 205}, false, hits);
  EXPECT_EQ(hits, (std::vector<std::int32_t>{41, 42, 43}));
  TDrawingPaintData d;
  d.Elements = &s.Elements;
  d.Index = &index;
  TRect2D r;
  EXPECT_TRUE(PaintQueryRect(s.Box, d, r));
  d.DrawMode = DrawMode::Printer;
  EXPECT_FALSE(PaintQueryRect(s.Box, d, r));
  d.DrawMode = DrawMode::Screen;
  s.Line(0, 0, 1, 1);
  EXPECT_FALSE(PaintQueryRect(s.Box, d, r));
}

}  // namespace
