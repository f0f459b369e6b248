// The one-pixel line stored straight along its steps, solid or through a style pattern
// with opaque or clear gaps, gives the pixels of the rasteriser's general per-pixel
// route (which a clip of several boxes takes), for lines and polylines anywhere, huge,
// clipped at every edge, in every copy-like mode and 32-bit format; a closed polyline
// gives the pixels of its sides drawn by LineTo.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <random>

#include "platform/canvas.h"

namespace {

TCanvasPoint RandomEnd(std::mt19937_64& Rng, int W, int H) {
  std::uniform_int_distribution<int> near(-6, 6);
  switch (Rng() % 4) {
    case 0: return {int(Rng() % W), int(Rng() % H)};                                           // inside
    case 1: return {(Rng() % 2 ? -1 : W) + near(Rng), (Rng() % 2 ? -1 : H) + near(Rng)};       // at an edge
    case 2: return {int(Rng() % (3 * W)) - W, int(Rng() % (3 * H)) - H};                       // beyond
    default: return {int(Rng() % 2000000001) - 1000000000, int(Rng() % 2000000001) - 1000000000};  // huge
  }
}

QImage Filled(int W, int H, QImage::Format Format) {
  QImage image(W, H, Format);
  image.fill(0xFF405060u);
  return image;
}

// The same drawing on two images: straight, clipped to Area when asked, and through
// the general per-pixel route, which a clip of two boxes takes (Area and a second box
// off the image: adjacent halves of one box would merge back into one).
struct TRoutePair {
  QImage Direct, General;
  TCanvas D, G;
  TRoutePair(int W, int H, QImage::Format Format, const QRect& Area, bool ClipDirect)
      : Direct(Filled(W, H, Format)), General(Filled(W, H, Format)), D(&Direct), G(&General) {
    if (ClipDirect) {
      const QRegion box(Area);
      D.SelectClipRgn(&box);
    }
    const QRegion twoBoxes = QRegion(Area) + QRegion(W + 3, H + 3, 2, 2);
    EXPECT_EQ(twoBoxes.rectCount(), 2);
    G.SelectClipRgn(&twoBoxes);
  }
  bool Same() {
    D.ReleaseDevice();
    G.ReleaseDevice();
    return Direct == General;
  }
};

TEST(CanvasLineRoutesTest, StoredLinesEqualTheGeneralRoute) {
  std::mt19937_64 rng(4711);
  constexpr int W = 97, H = 61;
  const TPenMode modes[] = {pmCopy, pmNotCopy, pmBlack, pmWhite};
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied};
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  int lines = 0;
  for (int round = 0; round < 400; ++round) {
    QImage direct(W, H, formats[round % 2]), general(W, H, formats[round % 2]);
    direct.fill(0xFF102030u);
    general.fill(0xFF102030u);
    TCanvas d(&direct), g(&general);
    // The same whole image as a clip of several boxes: the general route, the same
    // pixels. (Adjacent halves alone would merge into one box: a box off the image
    // keeps the region from being one.)
    const QRegion offImage(W + 3, H + 3, 2, 2);
    const QRegion halves = QRegion(0, 0, W, H / 2) + QRegion(0, H / 2, W, H - H / 2) + offImage;
    const bool boxClip = round % 3 == 0;
    const QRect box(int(rng() % 20), int(rng() % 15), 40 + int(rng() % 50), 30 + int(rng() % 30));
    if (boxClip) {
      const QRegion b(box);
      d.SelectClipRgn(&b);
      const QRegion split = QRegion(box.x(), box.y(), box.width(), box.height() / 2) +
                            QRegion(box.x(), box.y() + box.height() / 2, box.width(), box.height() - box.height() / 2) +
                            offImage;
      ASSERT_GT(split.rectCount(), 1);
      g.SelectClipRgn(&split);
    } else {
      g.SelectClipRgn(&halves);
    }
    for (int i = 0; i < 60; ++i, ++lines) {
      TCanvasPen pen;
      pen.Color = std::int32_t(rng() & 0xFFFFFF);
      pen.Mode = modes[rng() % 4];
      pen.Style = styles[rng() % 5];
      d.SetPen(pen);
      g.SetPen(pen);
      const int bkMode = rng() % 2 ? OPAQUE : TRANSPARENT;
      const std::int32_t bk = std::int32_t(rng() & 0xFFFFFF);
      for (TCanvas* c : {&d, &g}) c->SetBkMode(bkMode), c->SetBkColor(bk);
      const TCanvasPoint a = RandomEnd(rng, W, H), b = RandomEnd(rng, W, H);
      if (i % 3 == 0) {  // a polyline carries the pattern on from side to side
        const std::vector<TCanvasPoint> poly{a, b, RandomEnd(rng, W, H), RandomEnd(rng, W, H)};
        d.Polyline(poly);
        g.Polyline(poly);
        continue;
      }
      d.MoveTo(a.X, a.Y);
      d.LineTo(b.X, b.Y);
      g.MoveTo(a.X, a.Y);
      g.LineTo(b.X, b.Y);
    }
    d.ReleaseDevice();
    g.ReleaseDevice();
    ASSERT_EQ(direct, general) << "round " << round;
  }
  EXPECT_EQ(lines, 400 * 60);
}

// Points set in one colour (the arc stamps) land as the general route sets them, inside
// the box clip only.
TEST(CanvasLineRoutesTest, StoredPointsEqualTheGeneralRoute) {
  std::mt19937_64 rng(66);
  constexpr int W = 50, H = 40;
  for (int round = 0; round < 200; ++round) {
    QImage direct(W, H, QImage::Format_RGB32), general(W, H, QImage::Format_RGB32);
    direct.fill(0xFF000000u);
    general.fill(0xFF000000u);
    TCanvas d(&direct), g(&general);
    const QRect box = round % 2 ? QRect(5, 4, 30, 25) : QRect(0, 0, W, H);
    const QRegion one(box), two = QRegion(box.x(), box.y(), box.width(), 10) +
                                   QRegion(box.x(), box.y() + 10, box.width(), box.height() - 10) +
                                   QRegion(W + 3, H + 3, 2, 2);  // off the image: not one box
    ASSERT_GT(two.rectCount(), 1);
    d.SelectClipRgn(&one);
    g.SelectClipRgn(&two);
    std::vector<TCanvasPoint> points(40);
    for (TCanvasPoint& p : points) p = {int(rng() % (W + 30)) - 15, int(rng() % (H + 30)) - 15};
    const std::int32_t colour = std::int32_t(rng() & 0xFFFFFF);
    const int dx = int(rng() % 9) - 4, dy = int(rng() % 9) - 4;
    d.SetPixels(points.data(), std::int32_t(points.size()), dx, dy, colour);
    g.SetPixels(points.data(), std::int32_t(points.size()), dx, dy, colour);
    ASSERT_EQ(direct, general) << "round " << round;
  }
}

TEST(CanvasLineRoutesTest, ClosedPolylineEqualsItsSidesByLineTo) {
  std::mt19937_64 rng(815);
  constexpr int W = 64, H = 48;
  for (int round = 0; round < 300; ++round) {
    QImage one(W, H, QImage::Format_RGB32), sides(W, H, QImage::Format_RGB32);
    one.fill(0xFF336699u);
    sides.fill(0xFF336699u);
    TCanvas a(&one), b(&sides);
    TCanvasPen pen;
    pen.Color = std::int32_t(rng() & 0xFFFFFF);
    pen.Mode = round % 2 ? pmXor : pmCopy;  // each side mixed on its own either way
    a.SetPen(pen);
    b.SetPen(pen);
    TCanvasPoint p[5] = {};
    for (int i = 0; i < 4; ++i) {
      p[i].X = int(rng() % (W + 20)) - 10;
      p[i].Y = i > 0 && rng() % 4 == 0 ? p[i - 1].Y : int(rng() % (H + 20)) - 10;  // level sides too
    }
    p[4] = p[0];
    a.Polyline(p, 5);
    b.MoveTo(p[0].X, p[0].Y);
    for (int i = 1; i < 5; ++i) b.LineTo(p[i].X, p[i].Y);
    a.ReleaseDevice();
    b.ReleaseDevice();
    ASSERT_EQ(one, sides) << "round " << round;
  }
}

}  // namespace

// Polylines of level, upright and slanted sides, short and long, reaching past the box
// clip and the image edges, in every copy-like mode and 32-bit format: the level and
// upright sides stored as runs give the general per-pixel route's pixels.
TEST(CanvasLineRoutesTest, LevelAndUprightRunsEqualTheGeneralRoute) {
  std::mt19937_64 rng(2024);
  constexpr int W = 41, H = 29;
  const TPenMode modes[] = {pmCopy, pmNotCopy, pmBlack, pmWhite};
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied};
  std::uniform_int_distribution<int> step(-9, 9);
  for (int round = 0; round < 600; ++round) {
    QRect area(0, 0, W, H);
    const bool boxClip = round % 3 == 0;
    if (boxClip) area = QRect(int(rng() % 12), int(rng() % 9), 1 + int(rng() % 30), 1 + int(rng() % 20));
    TRoutePair pair(W, H, formats[round % 2], area, boxClip);
    TCanvas &d = pair.D, &g = pair.G;
    if (round % 5 == 0) {  // the window origin moves the points
      d.SetWindowOrg(step(rng), step(rng));
      g.SetWindowOrg(d.GetWindowOrg().X, d.GetWindowOrg().Y);
    }
    for (int line = 0; line < 8; ++line) {
      TCanvasPen pen;
      pen.Color = std::int32_t(rng() & 0xFFFFFF);
      pen.Mode = modes[rng() % 4];
      d.SetPen(pen);
      g.SetPen(pen);
      std::vector<TCanvasPoint> p(2 + rng() % 6);
      p[0] = RandomEnd(rng, W, H);
      for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1];
        const int kind = int(rng() % 8);
        if (kind == 7) p[i] = RandomEnd(rng, W, H);               // anywhere, huge too
        else if (kind == 6) p[i].X += step(rng), p[i].Y += step(rng);  // slanted
        else if (kind % 2) p[i].X += step(rng);                   // level (or no move)
        else p[i].Y += step(rng);                                 // upright
      }
      d.Polyline(p);
      g.Polyline(p);
    }
    ASSERT_TRUE(pair.Same()) << "round " << round;
  }
}

// Level and upright lines through every style pattern, with opaque and clear gaps,
// short and many periods long, either way along the axis, cut by the box clip and the
// image edges: the dashes stored straight along the row or column give the general
// per-pixel route's pixels, and the pattern goes on from side to side of a polyline.
TEST(CanvasLineRoutesTest, PatternedLevelAndUprightLinesEqualTheGeneralRoute) {
  std::mt19937_64 rng(77);
  constexpr int W = 230, H = 170;
  const TPenMode modes[] = {pmCopy, pmNotCopy, pmBlack, pmWhite};
  const TPenStyle styles[] = {psDash, psDot, psDashDot, psDashDotDot};
  std::uniform_int_distribution<int> length(-3 * W, 3 * W);
  for (int round = 0; round < 300; ++round) {
    QRect area(0, 0, W, H);
    const bool boxClip = round % 3 == 0;
    if (boxClip) area = QRect(int(rng() % 40), int(rng() % 30), 1 + int(rng() % 150), 1 + int(rng() % 120));
    TRoutePair pair(W, H, QImage::Format_RGB32, area, boxClip);
    TCanvas &d = pair.D, &g = pair.G;
    for (int line = 0; line < 6; ++line) {
      TCanvasPen pen;
      pen.Color = std::int32_t(rng() & 0xFFFFFF);
      pen.Mode = modes[rng() % 4];
      pen.Style = styles[rng() % 4];
      d.SetPen(pen);
      g.SetPen(pen);
      const int bkMode = rng() % 2 ? OPAQUE : TRANSPARENT;
      const std::int32_t bk = std::int32_t(rng() & 0xFFFFFF);
      for (TCanvas* c : {&d, &g}) c->SetBkMode(bkMode), c->SetBkColor(bk);
      std::vector<TCanvasPoint> p(2 + rng() % 3);
      p[0] = {int(rng() % (W + 40)) - 20, int(rng() % (H + 40)) - 20};
      for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1];
        if (rng() % 2) p[i].X += length(rng);
        else p[i].Y += length(rng);
      }
      d.Polyline(p);
      g.Polyline(p);
    }
    ASSERT_TRUE(pair.Same()) << "round " << round;
  }
}
