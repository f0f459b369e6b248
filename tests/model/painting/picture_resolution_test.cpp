/*
 * Builds tiny picture files byte by byte, has their resolution read back in dots per millimetre,
 * and then checks the conversion of colours and bitmaps to grey. The files carry header fields but
 * no image data, and live in a temporary folder that goes away with the fixture. The grey tests
 * need no files; they set pixels by hand and look at the resulting palette indices.
 */
#include "model/painting/picture_resolution.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "graphics/big_bitmap.h"
#include "platform/bitmap.h"
#include "platform/file_stream.h"
#include "platform/system_colors.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

class PictureResolutionTest : public ::testing::Test {
protected:
  std::string Write(const char* Name, const TBytes& Bytes) {
    const QString path = Dir.filePath(QString::fromLatin1(Name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(Bytes.data()), qint64(Bytes.size()));
    return path.toStdString();
  }
  QTemporaryDir Dir;
};

// Bytes 38 to 41 hold the horizontal pixels per metre, lowest byte first: 3780 = 0x0EC4 is stored
// as C4 0E 00 00.
TBytes Bmp(std::uint32_t PelsPerMetre) {
  TBytes b(58, 0);
  b[0] = 'B';
  b[1] = 'M';
  for (int i = 0; i < 4; ++i) b[38 + std::size_t(i)] = std::uint8_t(PelsPerMetre >> (8 * i));
  return b;
}

// SOI, a comment segment, then APP0 with the given units and density.
TBytes Jpeg(std::uint8_t Units, std::uint16_t Density) {
  // A segment length counts its own two bytes, so 4 covers "hi" and the next marker follows
  // directly. The density is stored high byte first, 300 as 01 2C.
  return {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 1, 1,
          Units, std::uint8_t(Density >> 8), std::uint8_t(Density), std::uint8_t(Density >> 8), std::uint8_t(Density),
          0, 0};
}

TBytes Png(std::uint32_t PerUnit, std::uint8_t Unit) {
  TBytes p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  p.insert(p.end(), 13 + 4, 0);  // header data and CRC (not checked)
  p.insert(p.end(), {0, 0, 0, 9, 'p', 'H', 'Y', 's'});
  for (int k = 0; k < 2; ++k)
    for (int i = 3; i >= 0; --i) p.push_back(std::uint8_t(PerUnit >> (8 * i)));
  p.push_back(Unit);
  p.insert(p.end(), 4, 0);
  return p;
}

}  // namespace

TEST_F(PictureResolutionTest, DotsPerMillimetreByKind) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    double Expected;
  };
  // Without a usable density the result falls back to 72 dots per inch for .bmp and .jpg, and to
  // 96 for .png and unknown kinds; 118 per centimetre is 11.8 per millimetre.
  const TCase cases[] = {
      {"a.bmp", Bmp(3780), 3780 / 39.370078740157480 / 25.4},
      {"zero.bmp", Bmp(0), 72 / 25.4},
      {"inch.jpg", Jpeg(1, 300), 300 / 25.4},
      {"cm.JPG", Jpeg(2, 118), 11.8},
      {"none.jpg", Jpeg(0, 300), 72 / 25.4},
      {"long.jpeg", Jpeg(1, 300), 96 / 25.4},  // read as "JPE"
      {"metre.png", Png(5906, 1), 5906 / 39.370078740157480 / 25.4},
      {"nounit.png", Png(5906, 0), 96 / 25.4},
      {"other.gif", {1, 2, 3}, 96 / 25.4},
  };
  for (const TCase& c : cases) EXPECT_NEAR(GetPictureDotsPerMm(Write(c.Name, c.Bytes)), c.Expected, 1e-9) << c.Name;
  EXPECT_NEAR(GetPictureDotsPerMm(Write("b.bmp", Bmp(3780))), 3.780, 0.0005);
  EXPECT_THROW(GetPictureDotsPerMm(Dir.filePath(QStringLiteral("missing.bmp")).toStdString()), EInOutError);
}

TEST_F(PictureResolutionTest, JpegSegmentsThatCannotAdvanceEnd) {
  // A segment length of 0 or 1 would step back or stand still.
  for (std::uint8_t len : {std::uint8_t(0), std::uint8_t(1)}) {
    const TBytes bad = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, len, 0xFF, 0xE0};
    EXPECT_EQ(GetJpegDpi(Write("bad.jpg", bad)), 0);
  }
  // The length 0x0100 = 256 points far past the end of this 6-byte file, and the result is still
  // 0.
  EXPECT_EQ(GetJpegDpi(Write("cut.jpg", {0xFF, 0xD8, 0xFF, 0xFE, 0x01, 0x00})), 0);
}

TEST(GreyConversionTest, ColoursUseWeightsAndBitmapsTheMean) {
  EXPECT_EQ(ColorToGray(clLime), 0x969696);  // 150
  EXPECT_EQ(ColorToGray(clWhite), clWhite);
  // The palette runs from white at 0 to black at 255, so a pixel's index is 255 less its grey.
  EXPECT_EQ(MakeGreyPalette(255).size(), 256u);
  EXPECT_EQ(MakeGreyPalette(255)[0], 0xFFFFFFu);
  EXPECT_EQ(MakeGreyPalette(255)[255], 0u);

  TBitmap b(2, 1, pf24bit);
  std::uint8_t* row = b.ScanLine(0);
  row[0] = 10;  // blue
  row[1] = 20;
  row[2] = 31;
  // The mean (10 + 20 + 31) div 3 is 20, stored as index 255 - 20 = 235, whose entry has 0x14 = 20
  // in each channel.
  ConvertBitmapToGray(b);
  ASSERT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.ScanLine(0)[0], 235);
  EXPECT_EQ(b.Palette()[235], 0x141414u);

  TBigBitmap big;
  big.SetBitmaps(3, 2, 4);
  big.GetScanline(1)[4] = 30;
  big.GetScanline(1)[5] = 60;
  big.GetScanline(1)[6] = 90;
  ConvertBigBitmapToGray(big);
  EXPECT_EQ(big.GetPixelFormat(), 2);
  EXPECT_EQ(big.GetScanline(1)[1], 255 - 60);

  // Already 8 bits per pixel, so the conversion leaves the palette as it was.
  TBitmap sixteen(2, 2, pf8bit);
  const auto before = sixteen.Palette();
  ConvertBitmapToGray(sixteen);
  EXPECT_EQ(sixteen.Palette(), before);
}
