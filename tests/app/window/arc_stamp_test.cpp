// Arcs set from their pixel stamps equal the arcs the canvas strokes itself, wherever
// they stand, and the stamps step aside where they cannot stand in.
#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>
#include <random>

#include "app/window/render/arc_stamp.h"
#include "graphics/path_utils.h"
#include "platform/canvas.h"

namespace kvtest {
namespace {

TEST(ArcStampTest, StampedArcsEqualStrokedOnes) {
  ClearArcStamps();
  struct { std::int32_t RX, RY; double Tilt, Start, End; } arcs[] = {
      {1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {3, 2, 0.4, 0, 0}, {7, 7, 0, 0.3, 2.5}, {20, 11, 1.1, 5, 1}, {64, 64, 0, 0, 0},
  };
  for (const auto& a : arcs)
    for (std::int32_t cx : {80, 81, 117})
      for (std::int32_t cy : {80, 93}) {
        QImage direct(200, 200, QImage::Format_RGB32), stamped(200, 200, QImage::Format_RGB32);
        direct.fill(0);
        stamped.fill(0);
        TCanvas d(&direct), s(&stamped);
        for (TCanvas* c : {&d, &s}) {
          c->SetPen({0x3080FF, 1, psSolid, pmCopy});
          c->SetBrushStyle(bsClear);
        }
        ArcToBezierPath(d, cx, cy, a.RX, a.RY, a.Tilt, a.Start, a.End);
        ASSERT_TRUE(DrawArcStamp(s, cx, cy, a.RX, a.RY, a.Tilt, a.Start, a.End));
        d.ReleaseDevice();
        s.ReleaseDevice();
        EXPECT_EQ(direct, stamped) << a.RX << "x" << a.RY << " at " << cx << "," << cy;
      }
}

TEST(ArcStampTest, PensAndPlacesAStampCannotServeAreLeftToTheCaller) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(0);
  TCanvas c(&image);
  c.SetPen({0xFFFFFF, 1, psSolid, pmXor});
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.SetPen({0xFFFFFF, 2, psSolid, pmCopy});
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.SetPen({0xFFFFFF, 1, psDash, pmCopy});
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.SetPen({0xFFFFFF, 1, psSolid, pmCopy});
  EXPECT_FALSE(DrawArcStamp(c, 2, 50, 5, 5, 0, 0, 0));   // would reach past the edge
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 90, 90, 0, 0, 0));  // too large to keep
  c.SetWindowOrg(1 << 25, 0);
  EXPECT_FALSE(DrawArcStamp(c, (1 << 25) + 50, 50, 5, 5, 0, 0, 0));  // too far out to round alike
  c.ReleaseDevice();
  EXPECT_EQ(image, [] {
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(0);
    return blank;
  }());  // nothing was drawn
}

// On a clipped canvas a stamp sets the stroke's pixels inside the clip and none outside
// it, for a clip box and a region of two boxes; an arc met the first time is left to
// the caller.
TEST(ArcStampTest, ClippedStampsSetTheStrokesPixelsInsideTheClip) {
  ClearArcStamps();
  const QRegion clips[] = {QRegion(30, 35, 40, 25), QRegion(30, 35, 40, 25) + QRegion(10, 70, 25, 20)};
  for (const QRegion& clip : clips)
    for (int round = 0; round < 3; ++round)
      for (std::int32_t r : {3, 17, 40}) {
        QImage whole(100, 100, QImage::Format_RGB32), clipped(100, 100, QImage::Format_RGB32);
        whole.fill(0);
        clipped.fill(0);
        TCanvas w(&whole), c(&clipped);
        for (TCanvas* k : {&w, &c}) {
          k->SetPen({0x3080FF, 1, psSolid, pmCopy});
          k->SetBrushStyle(bsClear);
        }
        c.SelectClipRgn(&clip);
        ArcToBezierPath(w, 50, 52, r, r, 0, 0.4, 5.1);
        // Met the first time, the arc is the caller's to stroke.
        const bool stamped = DrawArcStamp(c, 50, 52, r, r, 0, 0.4, 5.1);
        EXPECT_EQ(stamped, round > 0 || &clip != clips) << "radius " << r;
        if (!stamped) ArcToBezierPath(c, 50, 52, r, r, 0, 0.4, 5.1);
        w.ReleaseDevice();
        c.ReleaseDevice();
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 100; ++x)
            ASSERT_EQ(clipped.pixel(x, y), clip.contains(QPoint(x, y)) ? whole.pixel(x, y) : 0xFF000000u)
                << "radius " << r << " round " << round << " at " << x << "," << y;
      }
}

struct TArcCase {
  std::int32_t RX, RY;
  double Tilt, Start, End;
};

// Draws as the renderer does: through a stamp where one stands in, else stroked.
bool DrawAsRenderer(TCanvas& C, std::int32_t CX, std::int32_t CY, const TArcCase& A) {
  if (DrawArcStamp(C, CX, CY, A.RX, A.RY, A.Tilt, A.Start, A.End)) return true;
  ArcToBezierPath(C, CX, CY, A.RX, A.RY, A.Tilt, A.Start, A.End);
  return false;
}

// The renderer's route and the stroke alone on two equal canvases; true when the
// stamp stood in.
bool CompareAt(std::int32_t W, std::int32_t H, TCanvasPoint Origin, std::int32_t CX, std::int32_t CY,
               const TArcCase& A) {
  QImage stroked(W, H, QImage::Format_RGB32), rendered(W, H, QImage::Format_RGB32);
  stroked.fill(0xFF102030u);
  rendered.fill(0xFF102030u);
  TCanvas s(&stroked), r(&rendered);
  for (TCanvas* c : {&s, &r}) {
    c->SetPen({0x40C0FF, 1, psSolid, pmCopy});
    c->SetBrushStyle(bsClear);
    c->SetWindowOrg(Origin.X, Origin.Y);
  }
  ArcToBezierPath(s, CX, CY, A.RX, A.RY, A.Tilt, A.Start, A.End);
  const bool stamped = DrawAsRenderer(r, CX, CY, A);
  s.ReleaseDevice();
  r.ReleaseDevice();
  EXPECT_EQ(stroked, rendered) << A.RX << "x" << A.RY << " tilt " << A.Tilt << " from " << A.Start << " to " << A.End
                               << " at " << CX << "," << CY << " origin " << Origin.X << "," << Origin.Y;
  return stamped;
}

// Arcs standing on, across and past every edge and corner of the canvas.
TEST(ArcStampTest, StampsAtTheCanvasEdgesEqualStrokes) {
  ClearArcStamps();
  const TArcCase arcs[] = {{2, 2, 0, 0, 4},     {2, 2, 0, 0, 0},         {1, 1, 0, 0.5, 0.6},
                           {5, 3, 0.7, 1, 2},   {30, 4, 2.2, 4, 1},      {64, 64, 0, 0, 0}};
  constexpr std::int32_t W = 150, H = 140;
  int stamped = 0, nearEdge = 0;
  for (const TArcCase& a : arcs) {
    const std::int32_t reach = std::max(a.RX, a.RY) + 3;
    for (std::int32_t d = -reach; d <= reach; ++d) {
      stamped += CompareAt(W, H, {0, 0}, d, H / 2, a);
      stamped += CompareAt(W, H, {0, 0}, W - 1 + d, H / 2 + 1, a);
      stamped += CompareAt(W, H, {0, 0}, W / 2, d, a);
      stamped += CompareAt(W, H, {0, 0}, W / 2 - 1, H - 1 + d, a);
      stamped += CompareAt(W, H, {0, 0}, d, d, a);
      stamped += CompareAt(W, H, {0, 0}, W - 1 + d, H - 1 - d, a);
    }
    // Nearer the edge than the stamp's old margin of the radius and four pixels.
    nearEdge += CompareAt(W, H, {0, 0}, std::max(a.RX, a.RY) + 2, H / 2, a);
  }
  EXPECT_GT(stamped, 100);
  EXPECT_EQ(nearEdge, 6);
}

// Random arcs, tilted ellipses among them, anywhere on and around the canvas, through
// window origins near and far.
TEST(ArcStampTest, RandomArcsEqualStrokes) {
  ClearArcStamps();
  std::mt19937_64 rng(1789);
  std::uniform_real_distribution<double> range(-7, 14);
  // Sixths of a turn put points of small odd radii a hair off a rounding tie.
  const double sixth = 3.14159265358979323846 / 3;
  const double special[] = {0, sixth, 2 * sixth, 3 * sixth, 4 * sixth, 5 * sixth, 6 * sixth, -sixth, sixth / 2};
  auto angle = [&](std::mt19937_64& Rng) { return Rng() % 3 ? range(Rng) : special[Rng() % 9]; };
  constexpr std::int32_t W = 160, H = 150;
  const double tilts[] = {0, 3.14159265358979323846 / 2, 1e-9};
  const std::int32_t origins[] = {0, -37, 1000003, (1 << 24) - 100};
  int stamped = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::int32_t big = 1 + std::int32_t(rng() % 64);
    TArcCase a{rng() % 2 ? big : 1 + std::int32_t(rng() % 4), rng() % 3 ? 0 : 1 + std::int32_t(rng() % 64),
               rng() % 2 ? angle(rng) : tilts[rng() % 3], angle(rng), angle(rng)};
    if (a.RY == 0) a.RY = a.RX;
    if (rng() % 4 == 0) a.End = a.Start;
    const std::int32_t ox = origins[rng() % 4], oy = origins[rng() % 4];
    const std::int32_t cx = ox + std::int32_t(rng() % (W + 40)) - 20, cy = oy + std::int32_t(rng() % (H + 40)) - 20;
    stamped += CompareAt(W, H, {ox, oy}, cx, cy, a);
  }
  EXPECT_GT(stamped, 500);
}

// Circles and arcs of radius 1 and 3 have points a hair off a rounding tie, which round
// one way about small centres and the other way about large ones, where adding the
// centre loses the hair: the stamp follows the stroke's rounding.
TEST(ArcStampTest, PointsNearATieRoundAsTheStrokeRoundsThem) {
  ClearArcStamps();
  const double nearHalf = std::acos(0.499999999999999);  // its cosine a hair below a half
  const TArcCase arcs[] = {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 4}, {3, 3, 0, 0, 0}, {3, 1, 0, 0, 0},
                           {1, 1, 0, nearHalf, nearHalf + 1}};
  const TArcBezierTerms first = ArcBezierPieces(1, 1, 0, nearHalf, nearHalf + 1).front().Point[0];
  ASSERT_NE(ArcBezierPixel(5, 5, first).X - 5, ArcBezierPixel(1000, 5, first).X - 1000);
  int stamped = 0;
  for (const TArcCase& a : arcs)
    for (std::int32_t base : {0, 16, 1024, 1 << 16, 1 << 23, -(1 << 20)})
      for (std::int32_t d = -6; d <= 6; ++d)
        stamped += CompareAt(40, 40, {base + d - 20, base - 20}, base + d, base, a);
  EXPECT_GT(stamped, 250);
}

// A drawing whose arcs each have angles of their own brings more arcs than the store
// holds; the stamp of a circle met all along stays, and draws as the stroke does.
TEST(ArcStampTest, TheStoreGivesUpTheStampUsedLongestAgo) {
  ClearArcStamps();
  // A store of 4,096 stamps, its own limit put back after the test.
  struct TCapacity {
    TCapacity() { SetArcStampCapacity(4096); }
    ~TCapacity() { SetArcStampCapacity(0); }
  } capacity;
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(0);
  TCanvas c(&image);
  c.SetPen({0xFFFFFF, 1, psSolid, pmCopy});
  c.SetBrushStyle(bsClear);
  const TArcCase circle{10, 10, 0, 0, 0};
  ASSERT_TRUE(DrawArcStamp(c, 100, 100, circle.RX, circle.RY, circle.Tilt, circle.Start, circle.End));
  for (int i = 1; i <= 6000; ++i) {
    ASSERT_TRUE(DrawArcStamp(c, 100, 100, 5, 5, 0, 0.001 * i, 1 + 0.001 * i));
    if (i % 1000 == 0) {
      EXPECT_TRUE(DrawArcStamp(c, 100, 100, circle.RX, circle.RY, circle.Tilt, circle.Start, circle.End));
    }
  }
  EXPECT_TRUE(DrawArcStamp(c, 100, 100, 5, 5, 0, 7, 8));
  EXPECT_TRUE(ArcStampKept(circle.RX, circle.RY, circle.Tilt, circle.Start, circle.End));
  EXPECT_FALSE(ArcStampKept(5, 5, 0, 0.001, 1.001));  // met once, long ago
  c.ReleaseDevice();
  EXPECT_TRUE(CompareAt(200, 200, {0, 0}, 77, 91, circle));
}

// An arc across two bands of one shared paint is met in both, which is not meeting it
// again: it is stamped when met again in the same band, in a later paint, or twice in
// paints not shared out.
TEST(ArcStampTest, AnArcMetInTwoBandsOfOnePaintIsMetOnce) {
  const struct {
    std::uint64_t Paint1;
    int Band1;
    std::uint64_t Paint2;
    int Band2;
    bool Stamped;
  } cases[] = {{7, 0, 7, 1, false}, {7, 2, 7, 2, true}, {7, 1, 8, 0, true}, {0, 0, 0, 0, true}, {0, 0, 9, 3, true}};
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(0);
  TCanvas c(&image);
  c.SetPen({0xFFFFFF, 1, psSolid, pmCopy});
  c.SetBrushStyle(bsClear);
  for (const auto& k : cases) {
    ClearArcStamps();
    SetArcStampBand(k.Paint1, k.Band1);
    EXPECT_TRUE(DrawArcStamp(c, 50, 50, 9, 9, 0, 0.25, 2));
    SetArcStampBand(k.Paint2, k.Band2);
    EXPECT_TRUE(DrawArcStamp(c, 50, 50, 9, 9, 0, 0.25, 2));
    SetArcStampBand(0, 0);
    EXPECT_EQ(ArcStampKept(9, 9, 0, 0.25, 2), k.Stamped) << k.Paint1 << "/" << k.Band1 << " then " << k.Paint2 << "/"
                                                        << k.Band2;
  }
}

// Stamps given up by either limit make room by moving the others down in the store;
// those moved, among them one with pixels for two roundings of its ties, still draw as
// the stroke does, and so does each new stamp.
TEST(ArcStampTest, StampsMovedByGiveUpsDrawAsStrokes) {
  const double nearHalf = std::acos(0.499999999999999);
  const TArcCase kept[] = {{10, 10, 0, 0, 0}, {1, 1, 0, nearHalf, nearHalf + 1}, {3, 3, 0, 0.5, 4}};
  struct TLimit {
    std::size_t Stamps, Pixels;
  } limits[] = {{64, 0}, {1000, 3000}};
  for (const TLimit& limit : limits) {
    ClearArcStamps();
    struct TCapacity {
      explicit TCapacity(const TLimit& L) { SetArcStampCapacity(L.Stamps, L.Pixels); }
      ~TCapacity() { SetArcStampCapacity(0); }
    } capacity(limit);
    std::mt19937_64 rng(4711);
    std::uniform_real_distribution<double> angle(-7, 7);
    TArcCase first{};
    int stamped = 0;
    for (int i = 0; i < 400; ++i) {
      const TArcCase a{1 + std::int32_t(rng() % 40), 1 + std::int32_t(rng() % 40), angle(rng), angle(rng), angle(rng)};
      if (i == 0) first = a;
      for (int time = 0; time < 3; ++time) stamped += CompareAt(120, 120, {0, 0}, 60, 61, a);
      if (i % 8 != 0) continue;
      // About these two centres the arc of radius 1 rounds its tie differently.
      for (const TArcCase& k : kept)
        for (std::int32_t base : {5, 1000}) stamped += CompareAt(40, 40, {base - 20, -15}, base, 5, k);
    }
    EXPECT_GT(stamped, 800) << limit.Stamps;
    for (const TArcCase& k : kept) EXPECT_TRUE(ArcStampKept(k.RX, k.RY, k.Tilt, k.Start, k.End)) << limit.Stamps;
    EXPECT_FALSE(ArcStampKept(first.RX, first.RY, first.Tilt, first.Start, first.End)) << limit.Stamps;
  }
}

}  // namespace
}  // namespace kvtest
