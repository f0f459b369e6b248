// Points set with their box given land as the points set one by one: on the image,
// at its edges, off it, through a window origin, clipped, and on images of other depths.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <random>

#include "platform/canvas.h"

namespace {

TEST(CanvasPixelsTest, PointsWithTheirBoxEqualPointsWithout) {
  std::mt19937_64 rng(2024);
  constexpr int W = 41, H = 29;
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32,
                                    QImage::Format_RGB16};
  int inside = 0;
  for (int round = 0; round < 600; ++round) {
    const QImage::Format format = formats[round % 4];
    QImage boxed(W, H, format), plain(W, H, format);
    boxed.fill(0xFF204060u);
    plain.fill(0xFF204060u);
    TCanvas b(&boxed), p(&plain);
    if (round % 5 == 0) {
      const QRegion clip(int(rng() % 10), int(rng() % 10), 20, 15);
      b.SelectClipRgn(&clip);
      p.SelectClipRgn(&clip);
    }
    const int orgX = int(rng() % 21) - 10, orgY = int(rng() % 21) - 10;
    b.SetWindowOrg(orgX, orgY);
    p.SetWindowOrg(orgX, orgY);
    std::vector<TCanvasPoint> points(1 + rng() % 30);
    for (TCanvasPoint& q : points) q = {int(rng() % 13) - 6, int(rng() % 13) - 6};
    TCanvasRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    for (const TCanvasPoint& q : points)
      box = {std::min(box.Left, q.X), std::min(box.Top, q.Y), std::max(box.Right, q.X + 1),
             std::max(box.Bottom, q.Y + 1)};
    if (rng() % 3 == 0) box = {box.Left - 1, box.Top - 2, box.Right + 2, box.Bottom + 1};  // a looser box
    // Centres over the image and a few pixels past each edge.
    const int dx = orgX + int(rng() % (W + 16)) - 8, dy = orgY + int(rng() % (H + 16)) - 8;
    const std::int32_t colour = std::int32_t(rng() & 0xFFFFFF);
    b.SetPixels(points.data(), std::int32_t(points.size()), dx, dy, colour, &box);
    p.SetPixels(points.data(), std::int32_t(points.size()), dx, dy, colour);
    inside += box.Left + dx - orgX >= 0 && box.Top + dy - orgY >= 0 && box.Right + dx - orgX <= W &&
              box.Bottom + dy - orgY <= H;
    b.ReleaseDevice();
    p.ReleaseDevice();
    ASSERT_EQ(boxed, plain) << "round " << round;
    EXPECT_EQ(b.DrawCount(), p.DrawCount());
  }
  EXPECT_GT(inside, 100);
}

}  // namespace
