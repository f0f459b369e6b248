#include "platform/picture_file_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/bmp_encoder.h"
#include "platform/file_error_text.h"
#include "platform/gif_encoder.h"

namespace {
std::string ByQt(const QImage& Image, const char* Format, int Quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format);
  if (Quality >= 0) writer.setQuality(Quality);
  if (!writer.write(Image)) return std::string();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
}  // namespace

std::string EncodePicture(const QImage& Image, TPictureType Type) {
  switch (Type) {
    case TPictureType::Bmp: {
      const std::vector<std::uint8_t> b = EncodeBmp24(Image);
      return std::string(b.begin(), b.end());
    }
    case TPictureType::Gif: {
      const std::vector<std::uint8_t> b = EncodeGif(Image);
      return std::string(b.begin(), b.end());
    }
    case TPictureType::Jpeg:
      return ByQt(Image.convertToFormat(QImage::Format_RGB32), "jpeg", 75);
    case TPictureType::Png:
      return ByQt(Image.convertToFormat(QImage::Format_RGB32), "png", -1);
  }
  return std::string();
}

bool WritePictureFile(const std::string& FileName, const QImage& Image, TPictureType Type, std::string& Cause) {
  const std::string bytes = EncodePicture(Image, Type);
  if (bytes.empty()) {
    Cause = "画像を作成できませんでした。";
    return false;
  }
  errno = 0;
  TAtomicFileWriter file(FileName);
  if (!file.IsOpen()) {
    Cause = FileErrorText(file.LastError() != 0 ? file.LastError() : errno);
    return false;
  }
  if (!file.WriteExact(bytes.data(), bytes.size()) || !file.Commit()) {
    Cause = FileErrorText(file.LastError() != 0 ? file.LastError() : errno);
    return false;
  }
  return true;
}
