// The print frame's geometry, the raster band plans and the band replay.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <gtest/gtest.h>

#include "app/window/print_frame.h"
#include "app/window/print_render.h"

namespace {

// A printable area of 200 x 280 mm (2000 x 2800 tenths), portrait, A4 drawing paper.
TPrintFrameInput Input(std::int32_t Rate, std::uint8_t Orientation = 0) {
  TPrintFrameInput in;
  in.Rate = Rate;
  in.Printer.PrintW = 2000;
  in.Printer.PrintH = 2800;
  in.Orientation = Orientation;
  in.Paper = TPaperSize{210, 297, "A4", 0};
  return in;
}

TEST(PrintFrameTest, BasePointsPlaceTheFrame) {
  const double X = 50, Y = 70, W = 200, H = 280;
  const struct {
    std::uint8_t Base;
    double X1, Y1, X2, Y2;
  } cases[] = {
      {3, X, Y, X + W, Y + H},              // left-bottom
      {9, X - W, Y, X, Y + H},              // right-bottom
      {5, X - W / 2, Y - H / 2, X + W / 2, Y + H / 2},  // centre
      {1, X, Y - H, X + W, Y},              // left-top
      {0, X, Y, X + W, Y + H},              // a stored 0 counts as 3
      {12, X, Y, X + W, Y + H},             // so does anything beyond 9
  };
  for (const auto& c : cases) {
    TLine2D f;
    CalcPrintFrame(Input(100), c.Base, f, X, Y);
    EXPECT_DOUBLE_EQ(f.P1.X, c.X1) << int(c.Base);
    EXPECT_DOUBLE_EQ(f.P1.Y, c.Y1) << int(c.Base);
    EXPECT_DOUBLE_EQ(f.P2.X, c.X2) << int(c.Base);
    EXPECT_DOUBLE_EQ(f.P2.Y, c.Y2) << int(c.Base);
  }
}

TEST(PrintFrameTest, RateAndOrientationSizeTheFrame) {
  TLine2D f;
  // 50 % doubles the frame.
  CalcPrintFrame(Input(50), 3, f, 0, 0);
  EXPECT_DOUBLE_EQ(f.P2.X, 400);
  EXPECT_DOUBLE_EQ(f.P2.Y, 560);
  // Portrait with a landscape printable area swaps the sides so that H >= W.
  TPrintFrameInput wide = Input(100);
  std::swap(wide.Printer.PrintW, wide.Printer.PrintH);
  CalcPrintFrame(wide, 3, f, 0, 0);
  EXPECT_DOUBLE_EQ(f.P2.X, 200);
  EXPECT_DOUBLE_EQ(f.P2.Y, 280);
  // Landscape turns the portrait area.
  CalcPrintFrame(Input(100, 1), 3, f, 0, 0);
  EXPECT_DOUBLE_EQ(f.P2.X, 280);
  EXPECT_DOUBLE_EQ(f.P2.Y, 200);
}

TEST(PrintFrameTest, ARateOfZeroOrBelowIsTheFittedPaperNeverInfinite) {
  // A4 (210 x 297) in 200 x 280 mm: min(200 / 210, 280 / 297) = 0.9428...
  const double fit = std::min(200.0 / 210, 280.0 / 297);
  for (std::int32_t rate : {0, -5}) {
    TLine2D f;
    CalcPrintFrame(Input(rate), 3, f, 0, 0);
    ASSERT_TRUE(std::isfinite(f.P2.X) && std::isfinite(f.P2.Y)) << rate;
    EXPECT_NEAR(f.P2.X, 200 / fit, 1e-9) << rate;
    EXPECT_NEAR(f.P2.Y, 280 / fit, 1e-9) << rate;
  }
  EXPECT_EQ(FittedRate(TPaperSize{210, 297, "A4", 0}, Input(0).Printer), 94);
  // No paper: the ratio is 1, not a division by zero.
  EXPECT_DOUBLE_EQ(PaperFitRatio(TPaperSize{}, 2000, 2800), 1.0);
}

TEST(PrintFrameTest, BasePointFromTheMenuKeepsTheFrameInPlace) {
  const TPrintFrameInput in = Input(100);
  TLine2D before, after;
  CalcPrintFrame(in, 3, before, 10, 20);
  for (std::uint8_t to = 1; to <= 9; ++to) {
    double x = 10, y = 20;
    MoveFrameBasePoint(in, 3, to, x, y);
    CalcPrintFrame(in, to, after, x, y);
    EXPECT_NEAR(after.P1.X, before.P1.X, 1e-9) << int(to);
    EXPECT_NEAR(after.P1.Y, before.P1.Y, 1e-9) << int(to);
    EXPECT_NEAR(after.P2.X, before.P2.X, 1e-9) << int(to);
  }
  // The "基準点" button steps 1..9 round, and makes any other value 4.
  const std::uint8_t steps[][2] = {{1, 2}, {8, 9}, {9, 1}, {0, 4}, {10, 4}};
  for (const auto& s : steps) EXPECT_EQ(NextFrameBasePoint(s[0]), s[1]) << int(s[0]);
}

TEST(PrintFrameTest, ViewExtentsCoverPaperAndFrame) {
  TLine2D f{{-50, 10}, {100, 400}};
  double e[4];
  FrameViewExtents(f, TPaperSize{210, 297, "A4", 0}, 5, e);
  EXPECT_DOUBLE_EQ(e[0], -55);
  EXPECT_DOUBLE_EQ(e[1], -5);
  EXPECT_DOUBLE_EQ(e[2], 215);
  EXPECT_DOUBLE_EQ(e[3], 405);
}

TEST(PrintFrameTest, BandPlans) {
  const struct {
    std::int32_t W, H, Bits;
    std::int64_t Limit;
    std::int32_t RowBytes, Rows, Bands;
  } cases[] = {
      {5000, 7000, 24, PrinterBandBytes, 15000, 6400, 2},  // bands of 6,400 and 600 rows
      {4960, 7016, 32, PreviewBandBytes, 19840, 52, 135},  // the preview's 1 MiB bands
      {100, 30, 24, PrinterBandBytes, 300, 30, 1},         // a small page is one band
  };
  for (const auto& c : cases) {
    const TBandPlan p = PlanBands(c.W, c.H, c.Bits, c.Limit);
    EXPECT_EQ(p.RowBytes, c.RowBytes) << c.W;
    EXPECT_EQ(p.BandRows, c.Rows) << c.W;
    EXPECT_EQ(p.Bands, c.Bands) << c.W;
  }
}

// Every band starts white, the single band too, and one band is held at a time.
TEST(PrintFrameTest, BandsStartWhiteAndHoldOneBandAtATime) {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, 400, 300));
  {
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, 400, 10), Qt::black);  // only the top strip is drawn
  }
  for (std::int64_t limit : {std::int64_t(400) * 4 * 300, std::int64_t(400) * 4 * 64}) {
    TRasterStats stats;
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::red);
    ReplayInBands(picture, 400, 300, limit, 32, &stats, [&](const QImage& Band, std::int32_t Top) {
      QPainter p(&page);
      p.drawImage(0, Top, Band);
    });
    EXPECT_EQ(stats.Bands, limit == 400 * 4 * 300 ? 1 : 5);
    EXPECT_EQ(stats.PeakHeldBytes, stats.LargestBandBytes);
    EXPECT_LE(stats.LargestBandBytes, limit);
    EXPECT_EQ(page.pixel(5, 5), qRgb(0, 0, 0));
    int notWhite = 0;
    for (int y = 10; y < 300; ++y)
      for (int x = 0; x < 400; ++x) notWhite += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(notWhite, 0) << limit;
  }
}

// A page picture lands pixel for pixel on a device of any resolution (a printer of
// 150 dpi, a band image of another resolution).
TEST(PrintFrameTest, PicturesReplayPixelForPixel) {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, 200, 200));
  {
    QPainter p(&picture);
    p.fillRect(QRect(10, 20, 100, 50), Qt::black);
  }
  for (int dpm : {3780, 5906, 11811}) {  // 96, 150 and 300 dpi
    QImage image(300, 300, QImage::Format_RGB32);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      DrawPicturePixels(p, 5, 5, picture);
    }
    int black = 0, minX = 999, maxX = -1;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (qGray(image.pixel(x, y)) < 128) ++black, minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_EQ(black, 100 * 50) << dpm;
    EXPECT_EQ(minX, 15) << dpm;
    EXPECT_EQ(maxX, 114) << dpm;
  }
}

}  // namespace
