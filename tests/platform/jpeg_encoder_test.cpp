// JPEG compression straight through libjpeg, judged against Qt's JPEG writer: the same
// bytes for every picture, resolution and quality, and failures reported.
#include "platform/jpeg_encoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray ByQtWriter(const QImage& Image, int Quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(Quality);
  EXPECT_TRUE(writer.write(Image));
  return bytes;
}

QByteArray ByOwnWriter(const QImage& Image, int Quality, int* Parts = nullptr) {
  QByteArray bytes;
  const TByteSink out = [&](const void* Data, std::size_t Count) {
    bytes.append(static_cast<const char*>(Data), static_cast<qsizetype>(Count));
    if (Parts) ++*Parts;
    return true;
  };
  EXPECT_TRUE(WriteJpeg(Image, Quality, out));
  return bytes;
}

// Drawing-like content: a background, a few lines of other colours, and noise where
// asked (which makes the file large enough to reach the writer's buffer several times).
QImage Picture(int Width, int Height, bool Noise, unsigned Seed) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 0));
  std::mt19937 random(Seed);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      if (Noise) image.setPixel(x, y, random() | 0xFF000000u);
      else if ((x + 2 * y) % 23 == 0) image.setPixel(x, y, 0xFF00FFFFu);
      else if (x == y) image.setPixel(x, y, 0xFFFF0000u);
    }
  return image;
}

TEST(JpegEncoderTest, GivesQtsBytesForEveryPictureResolutionAndQuality) {
  struct TCase {
    const char* What;
    int Width, Height;
    bool Noise;
    int DotsPerMeter;  // 0: as a new picture has it
    int Quality;
  };
  const std::vector<TCase> cases = {
      {"thumbnail", 150, 150, false, 0, 90},
      {"one pixel", 1, 1, false, 0, 90},
      {"odd sizes across the colour blocks", 17, 9, false, 0, 90},
      {"noise over several buffers", 400, 300, true, 0, 100},
      {"unset quality", 150, 150, false, 0, -1},
      {"quality past 100", 40, 30, true, 0, 120},
      {"lowest quality", 40, 30, true, 0, 0},
      {"72 dpi", 60, 40, false, 2835, 90},
      {"300 dpi", 60, 40, false, 11811, 90},
      {"whole dots per centimetre", 60, 40, false, 5000, 90},
      {"no resolution", 60, 40, false, 1, 90},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QImage image = Picture(c.Width, c.Height, c.Noise, static_cast<unsigned>(c.Width * 31 + c.Height));
    if (c.DotsPerMeter > 0) {
      image.setDotsPerMeterX(c.DotsPerMeter);
      image.setDotsPerMeterY(c.DotsPerMeter);
    }
    int parts = 0;
    const QByteArray own = ByOwnWriter(image, c.Quality, &parts);
    EXPECT_EQ(own, ByQtWriter(image, c.Quality));
    if (c.Noise && c.Width == 400) {
      EXPECT_GT(parts, 1);
    }
  }
}

// Pictures whose markers or pixel layout Qt's writer handles itself go through it.
TEST(JpegEncoderTest, OtherPicturesTakeQtsWriter) {
  QImage text = Picture(30, 20, false, 1);
  text.setText(QStringLiteral("Description"), QStringLiteral("plan"));
  QImage profiled = Picture(30, 20, false, 2);
  profiled.setColorSpace(QColorSpace(QColorSpace::SRgb));
  const QImage alpha = Picture(30, 20, false, 3).convertToFormat(QImage::Format_ARGB32);
  const QImage grey = Picture(30, 20, false, 4).convertToFormat(QImage::Format_Grayscale8);
  for (const QImage* image : {&std::as_const(text), &std::as_const(profiled), &alpha, &grey})
    EXPECT_EQ(ByOwnWriter(*image, 90), ByQtWriter(*image, 90));
}

TEST(JpegEncoderTest, AnEmptyPictureOrARefusedPartFails) {
  const TByteSink accept = [](const void*, std::size_t) { return true; };
  EXPECT_FALSE(WriteJpeg(QImage(), 90, accept));
  const QImage large = Picture(400, 300, true, 5);
  for (int refused : {1, 2}) {
    SCOPED_TRACE(refused);
    int part = 0;
    const TByteSink out = [&](const void*, std::size_t) { return ++part != refused; };
    EXPECT_FALSE(WriteJpeg(large, 100, out));
    EXPECT_EQ(part, refused);  // nothing more was handed on after the refusal
  }
  // A small picture goes out in one part at the end, which can be refused too.
  const TByteSink refuse = [](const void*, std::size_t) { return false; };
  EXPECT_FALSE(WriteJpeg(Picture(20, 20, false, 6), 90, refuse));
}

}  // namespace
