#include "platform/picture_file_writer.h"

#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/bmp_encoder.h"
#include "platform/byte_sink.h"
#include "platform/file_error_text.h"
#include "platform/gif_encoder.h"

namespace {
// Qt's image writers write into a device: this one hands the bytes on to a sink.
class TSinkDevice : public QIODevice {
public:
  explicit TSinkDevice(const TByteSink& Out) : Out(Out) { open(QIODevice::WriteOnly); }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Count) override {
    return Out(Data, static_cast<std::size_t>(Count)) ? Count : -1;
  }

private:
  const TByteSink& Out;
};

bool ByQt(const QImage& Image, const char* Format, int Quality, const TByteSink& Out) {
  TSinkDevice device(Out);
  QImageWriter writer(&device, Format);
  if (Quality >= 0) writer.setQuality(Quality);
  return writer.write(Image.convertToFormat(QImage::Format_RGB32));
}

// Encodes the picture straight into Out, without a copy of the whole file in memory.
bool WritePicture(const QImage& Image, TPictureType Type, const TByteSink& Out) {
  switch (Type) {
    case TPictureType::Bmp: return WriteBmp24(Image, Out);
    case TPictureType::Gif: return WriteGif(Image, Out);
    case TPictureType::Jpeg: return ByQt(Image, "jpeg", 75, Out);
    case TPictureType::Png: return ByQt(Image, "png", -1, Out);
  }
  return false;
}
}  // namespace

std::string EncodePicture(const QImage& Image, TPictureType Type) {
  std::string bytes;
  const TByteSink out = [&bytes](const void* Data, std::size_t Count) {
    bytes.append(static_cast<const char*>(Data), Count);
    return true;
  };
  if (!WritePicture(Image, Type, out)) return std::string();
  return bytes;
}

bool WritePictureFile(const std::string& FileName, const QImage& Image, TPictureType Type, std::string& Cause) {
  errno = 0;
  // A picture is made again from its drawing at once: no disk sync (see TSaveDurability).
  TAtomicFileWriter file(FileName, TSaveDurability::Cached);
  if (!file.IsOpen()) {
    Cause = FileErrorText(file.LastError() != 0 ? file.LastError() : errno);
    return false;
  }
  bool writeFailed = false;
  const TByteSink out = [&file, &writeFailed](const void* Data, std::size_t Count) {
    writeFailed = !file.WriteExact(Data, Count);
    return !writeFailed;
  };
  // The temporary file is dropped on any failure: the target stays as it was.
  if (!WritePicture(Image, Type, out) && !writeFailed) {
    Cause = "画像を作成できませんでした。";
    return false;
  }
  if (writeFailed || !file.Commit()) {
    Cause = FileErrorText(file.LastError() != 0 ? file.LastError() : errno);
    return false;
  }
  return true;
}
