#include <QPolygon>
#include <QRegion>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/canvas.h"
#include "platform/polygon_spans.h"

namespace {

std::vector<TCanvasPoint> RandomPolygon(std::mt19937& Rng, int Lo, int Hi) {
  std::uniform_int_distribution<int> count(3, 12), coord(Lo, Hi);
  std::vector<TCanvasPoint> p(std::size_t(count(Rng)));
  for (TCanvasPoint& q : p) q = {coord(Rng), coord(Rng)};
  return p;
}

QRegion RegionOf(const std::vector<TCanvasPoint>& P) {
  QPolygon polygon(int(P.size()) + 1);
  for (std::size_t i = 0; i < P.size(); ++i) polygon[int(i)] = QPoint(P[i].X, P[i].Y);
  polygon[int(P.size())] = polygon[0];
  return QRegion(polygon, Qt::OddEvenFill);
}

}  // namespace

// The spans hold the pixels of the region the polygon makes, cut to the box, for
// crossing, concave and degenerate polygons alike.
TEST(PolygonSpansTest, SpansAreThePolygonRegion) {
  std::mt19937 rng(17);
  TPolygonScan scan;
  const TCanvasRect box{-20, -15, 70, 60};
  for (int round = 0; round < 3000; ++round) {
    std::vector<TCanvasPoint> p = RandomPolygon(rng, round % 3 == 0 ? -40 : 0, round % 2 ? 12 : 90);
    if (round % 10 == 0) p = {p[0], {p[1].X, p[0].Y}, p[1], {p[0].X, p[1].Y}};  // a box, which regions take apart
    std::vector<TPixelSpan> spans;
    PolygonSpans(p.data(), std::int32_t(p.size()), box, scan, spans);
    QRegion mine;
    for (const TPixelSpan& s : spans) mine += QRect(s.X1, s.Y, s.X2 - s.X1, 1);
    const QRegion expected = RegionOf(p) & QRect(box.Left, box.Top, box.Width(), box.Height());
    ASSERT_TRUE((mine ^ expected).isEmpty()) << "round " << round;
  }
}

// The direct fill gives the pixels of the polygon clip and a box fill, for the solid
// brush and every hatch, a shifted window origin and a box clip, for polygons large and
// small (those falling between the hatch lines among them); what it cannot do directly
// it leaves to the caller.
TEST(CanvasPolygonFillTest, DirectFillMatchesClipAndFill) {
  std::mt19937 rng(5);
  const TBrushStyle styles[] = {bsSolid, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
  for (int round = 0; round < 1200; ++round) {
    QImage direct(64, 48, QImage::Format_RGB32), clipped(64, 48, QImage::Format_RGB32);
    direct.fill(0x123456);
    clipped.fill(0x123456);
    TCanvas a(&direct), b(&clipped);
    const TCanvasPoint origin{round % 5 - 2, (round * 3) % 7 - 3};
    const TCanvasBrush brush{0x00A0B0 + round, styles[round % 7]};
    const int corner = int(rng() % 80) - 10;
    const std::vector<TCanvasPoint> p =
        round < 400 ? RandomPolygon(rng, -10, 70) : RandomPolygon(rng, corner, corner + int(rng() % 9));
    for (TCanvas* c : {&a, &b}) {
      c->SetWindowOrg(origin.X, origin.Y);
      c->SetBrush(brush);
      if (round % 4 == 0) c->IntersectClipRect(5, 3, 50, 40);
    }
    ASSERT_TRUE(a.FillPolygonDirect(p.data(), std::int32_t(p.size())));
    {
      QRegion keep;
      const bool had = b.GetClipRgn(keep);
      b.IntersectClipPolygon(p.data(), std::int32_t(p.size()));
      b.FillRect({-20, -20, 90, 90});
      b.SelectClipRgn(had ? &keep : nullptr);
    }
    a.ReleaseDevice();
    b.ReleaseDevice();
    ASSERT_EQ(direct, clipped) << "round " << round;
  }
  QImage image(8, 8, QImage::Format_RGB32);
  TCanvas c(&image);
  const TCanvasPoint tri[3] = {{0, 0}, {8, 0}, {0, 8}};
  c.SetPolyFillMode(WINDING);
  EXPECT_FALSE(c.FillPolygonDirect(tri, 3));
  c.SetPolyFillMode(ALTERNATE);
  const QRegion twoBoxes = QRegion(0, 0, 2, 2) + QRegion(4, 4, 2, 2);
  c.SelectClipRgn(&twoBoxes);
  EXPECT_FALSE(c.FillPolygonDirect(tri, 3));
  c.SelectClipRgn(nullptr);
  c.SetBrushStyle(bsClear);
  EXPECT_FALSE(c.FillPolygonDirect(tri, 3));
}

// A shape met again is copied from the known shapes, moved: the spans equal a fresh
// scan's wherever it lies, inside the box, touching its edges or partly beyond them,
// and with other shapes sharing its set in between.
TEST(PolygonSpansTest, KnownShapesGiveTheScannedSpans) {
  std::mt19937 rng(23);
  std::vector<std::vector<TCanvasPoint>> shapes;
  for (int i = 0; i < 150; ++i) shapes.push_back(RandomPolygon(rng, 0, i % 3 == 0 ? 3 : 14));
  shapes.push_back(std::vector<TCanvasPoint>(TPolygonScan::KnownPoints + 1, TCanvasPoint{2, 2}));
  shapes.back()[5] = {9, 4};
  shapes.back()[20] = {4, 11};
  TPolygonScan kept;
  const TCanvasRect box{0, 0, 64, 48};
  std::uniform_int_distribution<int> shift(-16, 60);
  int copied = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<TCanvasPoint> p = shapes[std::size_t(rng() % shapes.size())];
    const int dx = shift(rng), dy = shift(rng);
    for (TCanvasPoint& q : p) q = {q.X + dx, q.Y + dy};
    std::vector<TPixelSpan> mine{{-1, -1, -1}}, fresh{{-1, -1, -1}};  // spans are appended
    TPolygonScan scan;
    PolygonSpans(p.data(), std::int32_t(p.size()), box, kept, mine);
    PolygonSpans(p.data(), std::int32_t(p.size()), box, scan, fresh);
    ASSERT_EQ(mine.size(), fresh.size()) << round;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      ASSERT_EQ(mine[i].Y, fresh[i].Y) << round;
      ASSERT_EQ(mine[i].X1, fresh[i].X1) << round;
      ASSERT_EQ(mine[i].X2, fresh[i].X2) << round;
    }
    copied += mine.size() > 1;
  }
  EXPECT_GT(copied, 5000);
}
