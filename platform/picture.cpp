#include "platform/picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/file_system.h"

// The BMP form of a raster, made once: every undo generation writes each picture of the
// drawing, mostly unchanged since the last. Copies of a picture share it with the
// raster; the lock lets a snapshot thread and the window ask for it at once.
struct TPictureBmpCache {
  std::mutex Lock;
  bool Made = false;
  bool Ok = false;
  QByteArray Bytes;
};

namespace {
std::atomic<std::uint64_t> LastContentId{0};
}  // namespace

struct TPicture::TImpl {
  std::uint64_t ContentId = ++LastContentId;  // every change starts from a fresh TImpl
  QImage Raster;
  std::vector<std::uint8_t> Metafile;
  bool Enhanced = false;
  std::shared_ptr<TPictureBmpCache> Bmp = std::make_shared<TPictureBmpCache>();
};

namespace {

std::uint32_t Le32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
         static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

// EMR_HEADER (record type 1) whose signature at offset 40 is " EMF".
bool IsEnhancedMetafileData(const std::uint8_t* P, std::size_t N) {
  return N >= 88 && Le32(P) == 1 && Le32(P + 40) == 0x464D4520u;
}

bool IsPlaceableMetafileData(const std::uint8_t* P, std::size_t N) {
  return N >= 22 + 18 && Le32(P) == 0x9AC6CDD7u;
}

std::uint16_t Le16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }

// False for an uncompressed BMP whose pixel rows do not all lie in the N bytes. Qt
// would decode what is there and allocate the whole declared raster, so a few bytes
// declaring a raster millions of pixels wide would hold on to a hundred megabytes; the
// platform's bitmap loader refuses such a file as cut short. Compressed rasters (run
// lengths, embedded JPEG or PNG) are left to the decoder.
bool PixelRowsPresent(const std::uint8_t* P, std::size_t N) {
  constexpr std::uint32_t biRgb = 0, biBitFields = 3, biAlphaBitFields = 6;
  if (N < 26) return false;
  const std::uint32_t offBits = Le32(P + 10), headerSize = Le32(P + 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bitCount = 0, compression = biRgb;
  if (headerSize == 12) {  // OS/2 core header, 16-bit sizes
    width = Le16(P + 18);
    height = Le16(P + 20);
    bitCount = Le16(P + 24);
  } else {
    if (N < 34) return false;
    width = static_cast<std::int32_t>(Le32(P + 18));
    height = static_cast<std::int32_t>(Le32(P + 22));
    bitCount = Le16(P + 28);
    compression = Le32(P + 30);
  }
  if (compression != biRgb && compression != biBitFields && compression != biAlphaBitFields) return true;
  if (width <= 0 || height == 0 || bitCount == 0 || bitCount > 32) return true;  // the decoder refuses these
  // Width and height of up to 2^31 each at 32 bits: the product of stride and rows would
  // overflow 64 bits, so the rows are compared by division.
  const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
  const std::int64_t rows = height < 0 ? -height : height;
  return offBits <= N && stride <= static_cast<std::int64_t>(N - offBits) / rows;
}

// The decoder for BMP, JPEG and PNG data by its signature; null for other data.
const char* PictureFormatOf(const std::uint8_t* P, std::size_t N) {
  if (N >= 2 && P[0] == 'B' && P[1] == 'M') return "BMP";
  if (N >= 3 && P[0] == 0xFF && P[1] == 0xD8 && P[2] == 0xFF) return "JPEG";
  static const std::uint8_t PngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (N >= 8 && std::memcmp(P, PngSignature, 8) == 0) return "PNG";
  return nullptr;
}

}  // namespace

TPicture::TPicture() : Impl(new TImpl) {}
TPicture::~TPicture() = default;
TPicture::TPicture(const TPicture& Other) : Impl(new TImpl(*Other.Impl)) {}
TPicture& TPicture::operator=(const TPicture& Other) {
  if (this != &Other) *Impl = *Other.Impl;
  return *this;
}

std::uint64_t TPicture::ContentId() const { return Impl->ContentId; }
bool TPicture::Empty() const { return Impl->Raster.isNull() && Impl->Metafile.empty(); }
bool TPicture::IsMetafile() const { return !Impl->Metafile.empty(); }
bool TPicture::IsEnhancedMetafile() const { return IsMetafile() && Impl->Enhanced; }
std::int32_t TPicture::Width() const { return Impl->Raster.isNull() ? 0 : Impl->Raster.width(); }
std::int32_t TPicture::Height() const { return Impl->Raster.isNull() ? 0 : Impl->Raster.height(); }

void TPicture::Clear() { *Impl = TImpl(); }

void TPicture::SetImage(const QImage& Image) {
  Clear();
  Impl->Raster = Image;
}

const QImage* TPicture::Image() const { return Impl->Raster.isNull() ? nullptr : &Impl->Raster; }

bool TPicture::LoadBmp(const void* Data, std::size_t Count) {
  if (Count < 2 || Count > 0x7FFFFFFF || std::memcmp(Data, "BM", 2) != 0) return false;
  if (!PixelRowsPresent(static_cast<const std::uint8_t*>(Data), Count)) return false;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(Data), static_cast<int>(Count), "BMP")) return false;
  SetImage(image);
  return true;
}

bool TPicture::LoadImageData(const void* Data, std::size_t Count) {
  const auto* p = static_cast<const std::uint8_t*>(Data);
  const char* format = PictureFormatOf(p, Count);
  if (format == nullptr || Count > 0x7FFFFFFF) return false;
  if (std::strcmp(format, "BMP") == 0) return LoadBmp(Data, Count);
  QImage image;
  if (!image.loadFromData(p, static_cast<int>(Count), format)) return false;
  SetImage(image);
  return true;
}

bool TPicture::LoadFromFile(const std::string& FileName, std::int64_t MaxBytes) {
  std::vector<std::uint8_t> bytes;
  if (!IsRegularFile(FileName) || !ReadFileBytes(FileName, bytes, MaxBytes)) return false;
  return LoadImageData(bytes.data(), bytes.size());
}

bool TPicture::SaveAsBmp(TStream& Stream) const {
  if (Impl->Raster.isNull()) return false;
  TPictureBmpCache& cache = *Impl->Bmp;
  {
    const std::lock_guard<std::mutex> hold(cache.Lock);
    if (!cache.Made) {
      QBuffer buffer(&cache.Bytes);
      buffer.open(QIODevice::WriteOnly);
      cache.Ok = Impl->Raster.save(&buffer, "BMP");
      cache.Made = true;
    }
  }
  // Once made the bytes never change, so they are written without the lock.
  return cache.Ok && Stream.WriteExact(cache.Bytes.constData(), static_cast<std::size_t>(cache.Bytes.size()));
}

bool TPicture::LoadMetafile(const void* Data, std::size_t Count) {
  const auto* p = static_cast<const std::uint8_t*>(Data);
  const bool enhanced = IsEnhancedMetafileData(p, Count);
  if (!enhanced && !IsPlaceableMetafileData(p, Count)) return false;
  Clear();
  Impl->Metafile.assign(p, p + Count);
  Impl->Enhanced = enhanced;
  return true;
}

bool TPicture::SaveMetafile(TStream& Stream) const {
  return IsMetafile() && Stream.WriteExact(Impl->Metafile.data(), Impl->Metafile.size());
}

const std::vector<std::uint8_t>& TPicture::MetafileBytes() const { return Impl->Metafile; }

QImage ReadImageFile(const std::string& FileName, std::int64_t MaxBytes, const QSize& Box, bool FitWithin) {
  std::vector<std::uint8_t> bytes;
  if (!IsRegularFile(FileName) || !ReadFileBytes(FileName, bytes, MaxBytes) || bytes.empty() ||
      bytes.size() > 0x7FFFFFFF)
    return QImage();
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!Box.isValid()) return reader.read();
  if (!FitWithin) {
    reader.setScaledSize(Box);
    return reader.read();
  }
  const QSize natural = reader.size();
  if (natural.isEmpty()) {
    // A format that tells no size before it is decoded: scaled once read.
    const QImage whole = reader.read();
    return whole.isNull() ? whole : whole.scaled(Box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  reader.setScaledSize(natural.scaled(Box, Qt::KeepAspectRatio));
  return reader.read();
}
