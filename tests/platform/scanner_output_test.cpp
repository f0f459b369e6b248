// What the scanner program writes: its list of sources, and the scanned PNG page turned
// into the BMP file that keeps the page's resolution.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scanner.h"

namespace {

// A PNG of Width × Height as Qt writes it, with its resolution chunk.
QByteArray ScanPng(int Width, int Height, int DotsPerMetre) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.setDotsPerMeterX(DotsPerMetre);
  image.setDotsPerMeterY(DotsPerMetre);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return bytes;
}

std::uint32_t BmpField(const std::string& Bmp, std::size_t At) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(Bmp[At + std::size_t(i)]);
  return v;
}

TEST(ScannerOutput, SourceListsSplitAtCommas) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"test:0,test:1,", {"test:0", "test:1"}},
      {"pixma:04A91912_1234", {"pixma:04A91912_1234"}},  // one name, no comma
      {" a , ,b,\n", {"a", "b"}},
      {"", {}},
      {",,\n", {}},
  };
  for (const auto& [listed, names] : cases) EXPECT_EQ(SplitScannerSources(QByteArray(listed)), names) << listed;
}

TEST(ScannerOutput, TheBmpKeepsThePagesResolution) {
  // 300 dpi and the scan's own 72 dpi.
  for (int dpm : {11811, 2834}) {
    QImage image;
    std::string bmp;
    ASSERT_TRUE(ScannedPngToBmp(ScanPng(31, 7, dpm), image, bmp)) << dpm;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(BmpField(bmp, 18), 31u);
    EXPECT_EQ(BmpField(bmp, 22), 7u);
    EXPECT_EQ(BmpField(bmp, 38), std::uint32_t(dpm));
    EXPECT_EQ(BmpField(bmp, 42), std::uint32_t(dpm));
    EXPECT_EQ(image.dotsPerMeterX(), dpm);
  }
}

TEST(ScannerOutput, OnlyAPngPageOfSaneSizeIsTaken) {
  QByteArray huge = ScanPng(4, 4, 2835);
  // The header's width and height (bytes 16..23) claim 10000 × 5000 pixels.
  const char claim[8] = {0, 0, 0x27, 0x10, 0, 0, 0x13, char(0x88)};
  huge.replace(16, 8, QByteArray(claim, 8));
  QByteArray bmpFile;
  {
    QBuffer out(&bmpFile);
    out.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&out, "BMP");
  }
  for (const QByteArray& bytes : {huge, bmpFile, QByteArray("not a picture"), QByteArray()}) {
    QImage image;
    std::string bmp = "old";
    EXPECT_FALSE(ScannedPngToBmp(bytes, image, bmp));
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(bmp.empty());
  }
  EXPECT_EQ(PngPixelsPerMetre(ScanPng(2, 2, 11811)), 11811);
  EXPECT_EQ(PngPixelsPerMetre(bmpFile), 0);
}

}  // namespace
