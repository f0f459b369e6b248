// Ellipse outlines of wide pens in the XOR modes, drawn again and again as previews
// draw them, land pixel for pixel as Qt's own drawing of each call lands: on pictures
// that changed between equal calls, through window origins and clips that change, after
// the canvas state was restored, with more shapes than the canvas keeps, and with
// colours whose XOR changes nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <random>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_raster.h"

namespace {

struct TEllipseCall {
  TCanvasRect Box;  // as given, either way round
  TCanvasPen Pen;
};

// The call as Qt draws it straight onto the picture.
void QtEllipse(QImage& Image, const TEllipseCall& Call, TCanvasPoint Origin, const QRegion* Clip) {
  const TCanvasRect& r = Call.Box;
  const int l = std::min(r.Left, r.Right), t = std::min(r.Top, r.Bottom);
  const int w = std::abs(r.Right - r.Left), h = std::abs(r.Bottom - r.Top);
  if (w == 0 || h == 0) return;
  QPainter p(&Image);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (Clip) p.setClipRegion(*Clip);
  p.setTransform(QTransform::fromTranslate(-Origin.X, -Origin.Y));
  p.setCompositionMode(canvas_detail::CompositionFor(Call.Pen.Mode));
  p.setPen(canvas_detail::MakeQPen(Call.Pen, QColor::fromRgb(CanvasColorToPixel(Call.Pen.Color))));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(l, t, w - 1, h - 1));
}

TEST(CanvasXorEllipseTest, RepeatedOutlinesLandAsQtDrawsThem) {
  std::mt19937_64 rng(51);
  constexpr int W = 160, H = 110;
  const auto pick = [&](int N) { return int(rng() % std::uint64_t(N)); };
  int drawn = 0, changedNothing = 0;
  for (int round = 0; round < 60; ++round) {
    QImage canvasImage(W, H, QImage::Format_RGB32), qtImage;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) canvasImage.setPixel(x, y, 0xFF000000u | std::uint32_t(rng()));
    qtImage = canvasImage.copy();
    TCanvas c(&canvasImage);
    c.SetBrushStyle(bsClear);
    // A pool of calls drawn in random order: more of them in some rounds than the
    // canvas keeps, so that kept ones are given up and drawn by Qt again.
    std::vector<TEllipseCall> pool(std::size_t(3 + pick(round % 3 == 0 ? 30 : 6)));
    for (TEllipseCall& e : pool) {
      const int big = pick(5) == 0 ? 4000 : 150;
      const int x = pick(W + 60) - 30, y = pick(H + 60) - 30;
      e.Box = {x, y, x + pick(big) - big / 4, y + pick(big) - big / 4};
      e.Pen.Width = 2 + pick(5);
      e.Pen.Mode = pick(3) == 0 ? pmNotXor : pmXor;
      e.Pen.Color = std::int32_t(rng() & 0xFFFFFF);
      if (pick(8) == 0) e.Pen.Color = e.Pen.Mode == pmXor ? 0 : 0xFFFFFF;  // toggles nothing
      e.Pen.Geometric = pick(2) == 0;
      e.Pen.EndCap = TPenEndCap(pick(3));
      e.Pen.Join = TPenJoin(pick(3));
      e.Pen.Style = pick(4) == 0 ? psDash : psSolid;
    }
    TCanvasPoint origin{0, 0};
    QRegion clip;
    bool clipped = false;
    for (int step = 0; step < 40; ++step) {
      const int what = pick(20);
      if (what == 0) {
        origin = {pick(41) - 20, pick(41) - 20};
        c.SetWindowOrg(origin.X, origin.Y);
      } else if (what == 1) {
        clipped = pick(3) != 0;
        clip = QRegion(pick(W), pick(H), pick(W), pick(H));
        if (pick(2) == 0) clip += QRegion(pick(W), pick(H), 1 + pick(40), 1 + pick(40));
        c.SelectClipRgn(clipped ? &clip : nullptr);
      } else if (what == 2) {
        // The picture changed beneath the shapes (a redrawn region).
        const QRgb v = 0xFF000000u | std::uint32_t(rng());
        const int x = pick(W), y = pick(H);
        canvasImage.setPixel(x, y, v);
        qtImage.setPixel(x, y, v);
      } else if (what == 3) {
        // The painter's state made afresh.
        const std::int32_t saved = c.SaveDC();
        c.SetPenWidth(1);
        c.RestoreDC(saved);
      } else {
        const TEllipseCall& e = pool[std::size_t(pick(int(pool.size())))];
        c.SetPen(e.Pen);
        c.Ellipse(e.Box.Left, e.Box.Top, e.Box.Right, e.Box.Bottom);
        const QImage before = qtImage.copy();
        QtEllipse(qtImage, e, origin, clipped ? &clip : nullptr);
        drawn += 1;
        changedNothing += qtImage == before;
      }
      ASSERT_TRUE(canvasImage == qtImage) << "round " << round << " step " << step;
    }
  }
  // The cases the table means to reach were reached.
  EXPECT_GT(drawn, 1500);
  EXPECT_GT(changedNothing, 100);
}

}  // namespace
