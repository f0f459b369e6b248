// Raster pictures read from BMP bytes: whole files load, and a file whose pixel rows
// are not all there is refused before anything the size of its declared raster is
// allocated. Picture files of every format read by their bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gif_encoder.h"
#include "platform/picture.h"
#include "platform/program_path.h"
#include "platform/scratch_folder.h"

namespace {

void Put32(std::vector<std::uint8_t>& B, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}

// A BMP with a 40-byte info header and PixelBytes bytes of (zero) pixel data.
std::vector<std::uint8_t> Bmp(std::int32_t Width, std::int32_t Height, std::uint16_t BitCount,
                              std::size_t PixelBytes) {
  std::vector<std::uint8_t> b(54 + PixelBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(Width));
  Put32(b, 22, static_cast<std::uint32_t>(Height));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(BitCount);
  return b;
}

struct TBmpCase {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  bool Loads;
};

TEST(PictureTest, LoadsOnlyBitmapsWhosePixelRowsAreAllThere) {
  const TBmpCase cases[] = {
      {"whole 4x4, 24 bits", Bmp(4, 4, 24, 4 * 12), true},
      {"top-down 3x2, 24 bits", Bmp(3, -2, 24, 2 * 12), true},
      {"last row cut short", Bmp(4, 4, 24, 3 * 12 + 11), false},
      // A fuzzed drawing file: 28 bytes declaring a raster 16 million pixels wide.
      {"16711683 x 2 from 28 bytes", Bmp(16711683, 2, 24, 28), false},
      // Width, height and depth whose product overflows 64 bits unless checked first.
      {"2^31-1 x 2^31-1, 32 bits", Bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, 16), false},
      {"2^31-1 x -(2^31-1), 32 bits", Bmp(0x7FFFFFFF, -0x7FFFFFFF, 32, 16), false},
      {"2^31-1 x 1, 32 bits", Bmp(0x7FFFFFFF, 1, 32, 16), false},
  };
  for (const TBmpCase& c : cases) {
    TPicture picture;
    EXPECT_EQ(picture.LoadBmp(c.Bytes.data(), c.Bytes.size()), c.Loads) << c.Name;
    EXPECT_EQ(picture.Empty(), !c.Loads) << c.Name;
  }
}

TEST(PictureTest, SavedBitmapLoadsBack) {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(0x00336699);
  TPicture picture;
  picture.SetImage(image);
  TMemoryStream saved;
  ASSERT_TRUE(picture.SaveAsBmp(saved));
  TPicture back;
  ASSERT_TRUE(back.LoadBmp(saved.Bytes().data(), saved.Bytes().size()));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.Image()->pixel(4, 2) & 0xFFFFFF, 0x336699u);
}

// The BMP form is made once per raster and shared by copies; a new raster, a metafile
// or a cleared picture never writes the old one's bytes.
TEST(PictureTest, SavedBitmapFollowsEveryChangeOfTheRaster) {
  const auto pixelOf = [](const TPicture& P) {
    TMemoryStream saved;
    if (!P.SaveAsBmp(saved)) return std::uint32_t(0xFFFFFFFF);
    TPicture back;
    if (!back.LoadBmp(saved.Bytes().data(), saved.Bytes().size())) return std::uint32_t(0xFFFFFFFE);
    return std::uint32_t(back.Image()->pixel(1, 1) & 0xFFFFFF);
  };
  const auto filled = [](std::uint32_t Rgb) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Rgb);
    return image;
  };
  TPicture picture;
  picture.SetImage(filled(0x112233));
  EXPECT_EQ(pixelOf(picture), 0x112233u);
  EXPECT_EQ(pixelOf(picture), 0x112233u);  // the second write reuses the first
  TPicture copy(picture);
  TPicture assigned;
  assigned = picture;
  picture.SetImage(filled(0x445566));
  EXPECT_EQ(pixelOf(picture), 0x445566u);
  EXPECT_EQ(pixelOf(copy), 0x112233u);
  EXPECT_EQ(pixelOf(assigned), 0x112233u);
  copy.SetImage(filled(0x778899));
  EXPECT_EQ(pixelOf(copy), 0x778899u);
  EXPECT_EQ(pixelOf(assigned), 0x112233u);
  std::vector<std::uint8_t> wmf(40, 0);
  Put32(wmf, 0, 0x9AC6CDD7u);
  ASSERT_TRUE(assigned.LoadMetafile(wmf.data(), wmf.size()));
  EXPECT_EQ(pixelOf(assigned), 0xFFFFFFFFu);  // a metafile is no bitmap
  picture.Clear();
  EXPECT_EQ(pixelOf(picture), 0xFFFFFFFFu);
}

}  // namespace

// Picture files are decoded from their bytes, so names that are no UTF-8 read as any
// other: each format, as it is, scaled to a size, or fitted inside a box; a folder, a
// file over the limit and bytes no reader knows give nothing.
TEST(PictureTest, ImageFilesAreReadByTheirBytesWhateverTheirNames) {
  TScratchFolder dir;
  auto put = [&dir](const std::string& OsName, const QByteArray& Bytes) {
    const int fd = ::open(dir.Os(OsName).c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(::write(fd, Bytes.constData(), static_cast<std::size_t>(Bytes.size())), Bytes.size());
    ::close(fd);
    return OsPathToProgramPath(dir.Os(OsName));
  };
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::blue);
  auto encoded = [&img](const char* Format) {
    QByteArray b;
    if (std::string(Format) == "GIF") {
      WriteGif(img, [&b](const void* D, std::size_t N) { return b.append(static_cast<const char*>(D), qsizetype(N)), true; });
      return b;
    }
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, Format);
    return b;
  };
  const std::int64_t limit = 1 << 20;
  for (const char* format : {"PNG", "JPG", "BMP", "GIF"}) {
    SCOPED_TRACE(format);
    // あ in Shift-JIS, named as another kind: the content tells the format.
    const std::string path = put(std::string("\x82\xA0.") + format + ".png", encoded(format));
    const QImage whole = ReadImageFile(path, limit, QSize(), false);
    ASSERT_EQ(whole.size(), QSize(40, 20));
    EXPECT_EQ(QColor(whole.pixel(20, 10)).blue() > 200, true);
    EXPECT_EQ(ReadImageFile(path, limit, QSize(16, 16), false).size(), QSize(16, 16));
    EXPECT_EQ(ReadImageFile(path, limit, QSize(150, 150), true).size(), QSize(150, 75));
    EXPECT_TRUE(ReadImageFile(path, 20, QSize(), false).isNull());
  }
  EXPECT_TRUE(ReadImageFile(put("\x82\xA1.png", QByteArray("not a picture")), limit, QSize(), false).isNull());
  EXPECT_TRUE(ReadImageFile(dir.Path(), limit, QSize(), false).isNull());
  EXPECT_TRUE(ReadImageFile(dir.Path("none.png"), limit, QSize(), false).isNull());
}
