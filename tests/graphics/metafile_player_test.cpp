#include "graphics/metafile_player.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <vector>

#include "graphics/metafile_builders.h"
#include "graphics/picture_drawing.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace kvtest::metafile_player_test {  // own namespace: the test sources are compiled several to a unit

namespace {

using namespace metafile_test;

constexpr std::int32_t kRed = 0x0000FF, kBlue = 0xFF0000;

QImage White() {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// A red pen, a blue brush, a rectangle (10, 10)-(50, 50), an unknown record, and a line
// from (0, 90) far beyond the picture.
TBytes SampleEmf() {
  TEmf e;
  e.Record(38, {1, 0, 1, 0, kRed});        // CREATEPEN 1: solid, width 1
  e.Record(37, {1});                       // SELECTOBJECT
  e.Record(39, {2, 0, kBlue, 0});          // CREATEBRUSHINDIRECT 2: solid blue
  e.Record(37, {2});
  e.Record(43, {10, 10, 50, 50});          // RECTANGLE
  e.Record(9999, {1, 2, 3});               // unknown: skipped
  e.Record(27, {0, 90});                   // MOVETOEX
  e.Record(54, {400, 90});                 // LINETO beyond the frame
  return e.Finish();
}

}  // namespace

TEST(MetafilePlayerTest, EnhancedRecordsDrawOneToOneInsideTheFrame) {
  QImage image = White();
  TCanvas canvas(&image);
  const TCanvasPen before = canvas.Pen();
  const TBytes emf = SampleEmf();
  ASSERT_TRUE(PlayMetafile(canvas, {10, 10, 110, 110}, emf.data(), emf.size()));
  EXPECT_EQ(canvas.Pen(), before);
  EXPECT_FALSE(canvas.HasClipRegion());
  canvas.ReleaseDevice();
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));   // the outline
  EXPECT_EQ(image.pixel(40, 40), qRgb(0, 0, 255));   // the inside
  EXPECT_EQ(image.pixel(60, 60), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0)); // the line inside the frame
  EXPECT_EQ(image.pixel(109, 100), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(110, 100), qRgb(255, 255, 255));  // ... and clipped at its edge
}

TEST(MetafilePlayerTest, FittedIntoTheFrameAndPlayedFromAPicture) {
  TPicture picture;
  const TBytes emf = SampleEmf();
  ASSERT_TRUE(picture.LoadMetafile(emf.data(), emf.size()));
  QImage image = White();
  {
    TCanvas canvas(&image);
    // Half the size: the rectangle lands on (5, 5)-(25, 25).
    ASSERT_TRUE(StretchDrawPicture(canvas, {0, 0, 50, 50}, picture));
  }
  EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(60, 60), qRgb(255, 255, 255));
}

TEST(MetafilePlayerTest, WindowsMetafileRecordsAndTheirMapping) {
  TWmf w;
  w.Record(0x02FC, {0, std::uint16_t(kBlue & 0xFFFF), std::uint16_t(kBlue >> 16), 0});  // brush: slot 0
  w.Record(0x012D, {0});
  w.Record(0x02FA, {5, 0, 0, 0, 0});                     // clear pen: slot 1
  w.Record(0x012D, {1});
  w.Record(0x041B, {100, 100, 20, 20});                  // RECTANGLE (20, 20)-(100, 100)
  w.Record(0x1234, {7, 7});                              // unknown
  const TBytes wmf = w.Finish();
  QImage image = White();
  {
    TCanvas canvas(&image);
    ASSERT_TRUE(PlayMetafile(canvas, {0, 0, 100, 100}, wmf.data(), wmf.size()));
  }
  // The box of 200 units fills 100 pixels: the rectangle covers (10, 10)-(50, 50).
  EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(8, 8), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(55, 55), qRgb(255, 255, 255));
}

TEST(MetafilePlayerTest, DamagedBytesStopPlaybackWithoutReadingPast) {
  const TBytes emf = SampleEmf();
  // Every cut of the bytes: the records before the cut are drawn, nothing else.
  for (std::size_t n = 0; n < emf.size(); n += 7) {
    const TBytes cut(emf.begin(), emf.begin() + std::ptrdiff_t(n));
    QImage image = White();
    TCanvas canvas(&image);
    PlayMetafile(canvas, {10, 10, 110, 110}, cut.data(), cut.size());
    canvas.ReleaseDevice();
    EXPECT_EQ(image.pixel(150, 100), qRgb(255, 255, 255)) << n;
  }
  // A record claiming more bytes than there are ends playback there.
  TEmf e;
  e.Record(39, {2, 0, kBlue, 0});
  e.Record(37, {2});
  TBytes bad = e.Finish();
  bad[88 + 4] = 0xF0;  // the first record's size
  QImage image = White();
  TCanvas canvas(&image);
  EXPECT_TRUE(PlayMetafile(canvas, {0, 0, 100, 100}, bad.data(), bad.size()));
  EXPECT_FALSE(PlayMetafile(canvas, {0, 0, 100, 100}, bad.data(), 20));
}

TEST(MetafilePlayerTest, TransformsClippingAndBitmaps) {
  TEmf e;
  e.Record(39, {2, 0, kBlue, 0});
  e.Record(37, {2});
  e.Record(37, {std::int32_t(0x80000008u)});  // the stock clear pen
  e.Record(33, {});                            // SAVEDC
  // World transform: scale by 2 (the six floats of the matrix, then the mode "set").
  const float m[6] = {2, 0, 0, 2, 0, 0};
  std::vector<std::int32_t> xform;
  for (float f : m) {
    std::int32_t bits;
    std::memcpy(&bits, &f, 4);
    xform.push_back(bits);
  }
  xform.push_back(4);
  e.Record(36, xform);
  e.Record(30, {0, 0, 15, 40});                // INTERSECTCLIPRECT, logical (0, 0)-(15, 40)
  e.Record(43, {5, 5, 20, 20});                // a rectangle (10, 10)-(40, 40), clipped at x 30
  e.Record(34, {-1});                          // RESTOREDC: no transform, no clip
  // A 2 x 1 bitmap, red and green, stretched over (50, 50)-(70, 60).
  std::vector<std::int32_t> dib = {0, 0, 99, 99, 50, 50, 0, 0, 2, 1, 80, 40, 120, 8, 0, std::int32_t(0xCC0020), 20, 10};
  for (std::int32_t v : {40, 2, 1, 0x180001, 0, 0, 0, 0, 0, 0}) dib.push_back(v);
  dib.push_back(0x00FF0000 | 0x0000);  // bytes: B G R of red (00 00 FF), then B of green
  dib.push_back(0x000000FF);           // G R of green (FF 00), padding
  e.Record(81, dib);
  const TBytes emf = e.Finish();
  QImage image = White();
  {
    TCanvas canvas(&image);
    ASSERT_TRUE(PlayMetafile(canvas, {0, 0, 100, 100}, emf.data(), emf.size()));
    EXPECT_FALSE(canvas.HasClipRegion());
  }
  EXPECT_EQ(image.pixel(25, 35), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(35, 35), qRgb(255, 255, 255));  // beyond the clip
  EXPECT_EQ(image.pixel(55, 55), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(65, 55), qRgb(0, 255, 0));
}

}  // namespace kvtest::metafile_player_test
