// Loading BMP, JPEG and PNG pictures by their content, from memory and from files.
#include "platform/picture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "scratch_folder.h"

namespace {

// A picture of uneven sides, so that a reader swapping width and height would fail the 3 by 2
// checks below. The bytes go back with their length, since encoded data may hold zero bytes.
std::string Encoded(const char* Format) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, Format);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(PictureFileTest, DecodesBmpJpegAndPngByTheirContent) {
  for (const char* format : {"BMP", "JPEG", "PNG"}) {
    SCOPED_TRACE(format);
    const std::string data = Encoded(format);
    TPicture p;
    ASSERT_TRUE(p.LoadImageData(data.data(), data.size()));
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Height(), 2);
  }
  TPicture p;
  // The text starts like a GIF, a kind that LoadImageData refuses; a refused load must leave the
  // new picture empty.
  const std::string gif = "GIF89a....";
  EXPECT_FALSE(p.LoadImageData(gif.data(), gif.size()));
  EXPECT_TRUE(p.Empty());
}

TEST(PictureFileTest, LoadsOnlyRegularFilesWithinTheLimit) {
  TScratchFolder dir;
  const std::string png = Encoded("PNG");
  dir.Put("a.bmp", png);  // the name does not decide, the content does
  TPicture p;
  EXPECT_TRUE(p.LoadFromFile(dir.Path("a.bmp"), 1 << 20));
  EXPECT_EQ(p.Width(), 3);
  // The limit counts bytes of the file, not pixels: a PNG's signature alone takes 8, so this one
  // cannot fit in 10.
  EXPECT_FALSE(p.LoadFromFile(dir.Path("a.bmp"), 10));  // larger than allowed
  // Put with a name below folder.png makes that a directory, which must be refused although its
  // name ends like a picture's.
  dir.Put("folder.png/x", "");
  EXPECT_FALSE(p.LoadFromFile(dir.Path("folder.png"), 1 << 20));
  ASSERT_EQ(::mkfifo(dir.Os("pipe.png").c_str(), 0600), 0);
  EXPECT_FALSE(IsRegularFile(dir.Path("pipe.png")));
  EXPECT_FALSE(p.LoadFromFile(dir.Path("pipe.png"), 1 << 20));  // never opened: it would block
  EXPECT_TRUE(IsRegularFile(dir.Path("a.bmp")));
  EXPECT_FALSE(IsRegularFile(dir.Path("none")));
}

}  // namespace
