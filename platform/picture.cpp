#include "platform/picture.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

#include "platform/file_system.h"

struct TPicture::TImpl {
  QImage Raster;
  std::vector<std::uint8_t> Metafile;
  bool Enhanced = false;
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
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(Data), static_cast<int>(Count), "BMP")) return false;
  SetImage(image);
  return true;
}

bool TPicture::LoadImageData(const void* Data, std::size_t Count) {
  const auto* p = static_cast<const std::uint8_t*>(Data);
  const char* format = PictureFormatOf(p, Count);
  if (format == nullptr || Count > 0x7FFFFFFF) return false;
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
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!Impl->Raster.save(&buffer, "BMP")) return false;
  return Stream.WriteExact(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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
