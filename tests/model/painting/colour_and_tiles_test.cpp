/*
 * Paints tiles and outlines into small in-memory images and reads single pixels back, next to a
 * table of blended colours. A canvas draws on the image it is given, so it is closed or released
 * before that image's pixels are looked at. The tile tests share one picture whose red quarter
 * shows where a tile begins; the outline tests check the points returned and the pixel repainted.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "graphics/big_bitmap.h"
#include "model/painting/colour_blend.h"
#include "model/painting/outline_trace.h"
#include "model/painting/tiled_picture.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/system_colors.h"

namespace {

struct TBlendCase {
  const char* Name;
  std::int32_t C1, C2;
  float Percent;
  std::int32_t Expected;
};

// A 2 x 2 picture with a red top-left pixel: stretched into a tile it marks the
// tile's top-left quarter.
TPicture CornerPicture() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  TPicture p;
  p.SetImage(image);
  return p;
}

}  // namespace

TEST(ColourBlendTest, ChannelsAreTruncatedAndPercentHeldInRange) {
  // At 25 percent from red to blue, red falls to 191.25 and blue rises to 63.75; cut to 191 (0xBF)
  // and 63 (0x3F) they give 0x3F00BF. Rounding would give 0x40 for blue.
  const TBlendCase cases[] = {
      {"black-white-50", clBlack, clWhite, 50, 0x7F7F7F},
      {"red-blue-0", clRed, clBlue, 0, clRed},
      {"red-blue-100", clRed, clBlue, 100, clBlue},
      {"red-blue-25", clRed, clBlue, 25, 0x3F00BF},
      {"below-range", clRed, clBlue, -40, clRed},
      {"above-range", clRed, clBlue, 250, clBlue},
      {"system-colour", clBtnFace, clBtnFace, 30, SystemColorToRgb(clBtnFace)},
  };
  for (const TBlendCase& c : cases) EXPECT_EQ(BlendColors(c.C1, c.C2, c.Percent), c.Expected) << c.Name;
  EXPECT_EQ(ColorToBGR(0x332211), 0x112233u);
}

TEST(TiledPictureTest, TilesRepeatFromTheTopLeftAndAlpha255Copies) {
  // With a first number of 4 the second decides, 10 passing and 0 failing; with 5 even a 0 passes.
  EXPECT_TRUE(IsAlphaBlendOS(4, 10));
  EXPECT_TRUE(IsAlphaBlendOS(5, 0));
  EXPECT_FALSE(IsAlphaBlendOS(4, 0));

  const TPicture picture = CornerPicture();
  QImage plain(40, 40, QImage::Format_RGB32);
  plain.fill(Qt::black);
  {
    TCanvas canvas(&plain);
    ASSERT_TRUE(DrawGraphicTiled({0, 0, 10, 10}, {5, 5, 30, 30}, canvas, picture));
  }
  // Nine tiles of 10 x 10 from (5, 5): each shows red in its top-left 5 x 5.
  for (int tx = 0; tx < 3; ++tx)
    for (int ty = 0; ty < 3; ++ty) {
      EXPECT_EQ(plain.pixel(5 + 10 * tx, 5 + 10 * ty), qRgb(255, 0, 0)) << tx << ty;
      // The 25 x 25 destination cuts the last column and row to 5 pixels, just their red part, so
      // white can be tested only in the first two tiles each way.
      if (tx < 2 && ty < 2) {
        EXPECT_EQ(plain.pixel(5 + 10 * tx + 6, 5 + 10 * ty + 6), qRgb(255, 255, 255)) << tx << ty;
      }
    }
  EXPECT_EQ(plain.pixel(30, 30), qRgb(0, 0, 0));  // outside the destination

  QImage blended(40, 40, QImage::Format_RGB32);
  blended.fill(Qt::black);
  {
    TCanvas canvas(&blended);
    // The alpha sits in bits 16 to 23, so this is full opacity and must match the plain route over
    // the whole image, the untouched margin included.
    ASSERT_TRUE(DrawGraphicTiledAlpha({0, 0, 10, 10}, {5, 5, 30, 30}, canvas, picture, 255u << 16));
  }
  EXPECT_EQ(blended, plain);
}

TEST(TiledPictureTest, EmptyPictureDestinationOrTileDrawNothing) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  const QImage before = image;
  TCanvas canvas(&image);
  EXPECT_FALSE(DrawGraphicTiled({0, 0, 10, 10}, {0, 0, 20, 20}, canvas, TPicture()));
  // Only the missing picture reports false; an empty destination or tile counts as success with
  // nothing drawn.
  EXPECT_TRUE(DrawGraphicTiled({0, 0, 10, 10}, {0, 0, 0, 20}, canvas, CornerPicture()));
  // An empty tile would never advance.
  EXPECT_TRUE(DrawGraphicTiled({0, 0, 0, 10}, {0, 0, 20, 20}, canvas, CornerPicture()));
  canvas.ReleaseDevice();
  EXPECT_EQ(image, before);
}

TEST(TiledPictureTest, HalfAlphaBlendsAndBigBitmapTakesTheWorkSize) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    TCanvas canvas(&image);
    DrawGraphicTiledAlpha({0, 0, 10, 10}, {0, 0, 20, 20}, canvas, CornerPicture(), 128u << 16);
  }
  EXPECT_NEAR(qRed(image.pixel(0, 0)), 128, 1);
  EXPECT_NEAR(qGreen(image.pixel(9, 9)), 128, 1);

  TBigBitmap big;
  big.SetPixelFormat(3);
  TCanvas unused;
  // The bitmap takes the size of the destination, 125 - 100 by 115 - 100, and its pixels count
  // from its own corner, not from (100, 100).
  ASSERT_TRUE(DrawGraphicTiledBig({0, 0, 10, 10}, {100, 100, 125, 115}, unused, CornerPicture(), big));
  EXPECT_EQ(big.GetWidth(), 25);
  EXPECT_EQ(big.GetHeight(), 15);
  const std::uint8_t* row = big.GetScanline(10);  // tile (20, 10): red corner
  EXPECT_EQ(row[20 * 3 + 2], 255);
  EXPECT_EQ(row[20 * 3 + 1], 0);
}

TEST(OutlineTraceTest, WalksRoundTheFirstShapeAndPaintsIt) {
  QImage image(12, 10, QImage::Format_RGB32);
  auto trace = [&](std::int32_t& Count) {
    TCanvas canvas(&image);
    std::vector<TCanvasPoint> pts;
    TraceImageOutline(canvas, 10, 12, 0, 0, clWhite, 0, Count, pts);
    return pts;
  };
  std::int32_t count = -1;
  image.fill(Qt::white);
  EXPECT_TRUE(trace(count).empty());
  EXPECT_EQ(count, 0);

  image.setPixel(5, 3, qRgb(0, 0, 0));
  std::vector<TCanvasPoint> pts = trace(count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pts[0], (TCanvasPoint{5, 3}));
  EXPECT_EQ(image.pixel(5, 3), qRgb(0, 0, 255));

  image.fill(Qt::white);
  for (int x = 5; x <= 6; ++x)
    for (int y = 3; y <= 4; ++y) image.setPixel(x, y, qRgb(0, 0, 0));
  pts = trace(count);
  // The walk goes down first and repeats its starting pixel to close the ring, so four pixels give
  // five points; the single pixel above gives just one.
  const std::vector<TCanvasPoint> square = {{5, 3}, {5, 4}, {6, 4}, {6, 3}, {5, 3}};
  EXPECT_EQ(pts, square);
  EXPECT_EQ(count, 5);
}

TEST(OutlineTraceTest, LargeShapesAndShapesAtTheEdgeEnd) {
  // A filled image: the shape touches every edge; the walk keeps to the image and ends.
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::black);
  std::int32_t count = 0;
  std::vector<TCanvasPoint> pts;
  {
    TCanvas canvas(&image);
    // Two sides of 300 and two of 200 share four corners, 1000 - 4 = 996, and the repeated start
    // makes 997 points.
    TraceImageOutline(canvas, 200, 300, 0, 0, clWhite, 0, count, pts);
  }
  // The border of 300 x 200 pixels has 996 pixels, more than a fixed table would hold.
  EXPECT_EQ(count, 997);
  for (const TCanvasPoint& p : pts) {
    EXPECT_TRUE(p.X >= 0 && p.X < 300 && p.Y >= 0 && p.Y < 200);
  }
  // Blue as the background: every painted pixel becomes background and the walk
  // may never come home; it still ends.
  image.fill(Qt::black);
  TCanvas canvas(&image);
  TraceImageOutline(canvas, 200, 300, 0, 0, clBlue, 0, count, pts);
  EXPECT_GT(count, 0);
}
