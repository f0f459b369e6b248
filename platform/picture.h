#pragma once
// The picture object of a picture entry: a raster graphic, or a metafile kept as the
// bytes it came in (an enhanced metafile, or a placeable Windows metafile). Drawing
// files store a raster graphic in the Windows BMP file format and a metafile as its
// own stream.
//
// Copying a TPicture copies the graphic (raster data is shared until one side
// changes it, as Qt images are).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream.h"

class QImage;
class QSize;

class TPicture {
public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture& Other);
  TPicture& operator=(const TPicture& Other);

  bool Empty() const;
  // A number for the graphic as it is: copies share it, and every change of the graphic
  // gives a number no picture has had before in this run.
  std::uint64_t ContentId() const;
  bool IsMetafile() const;
  bool IsEnhancedMetafile() const;
  std::int32_t Width() const;   // pixels of a raster graphic; 0 for a metafile
  std::int32_t Height() const;
  void Clear();

  // Raster graphic.
  void SetImage(const QImage& Image);
  const QImage* Image() const;  // null unless the graphic is raster

  // Windows BMP file bytes (file header included). False, picture unchanged, for data
  // that is not a BMP the platform can decode.
  bool LoadBmp(const void* Data, std::size_t Count);
  // A BMP, JPEG or PNG picture, recognised by its content. False, picture unchanged,
  // for other data or data the platform cannot decode.
  bool LoadImageData(const void* Data, std::size_t Count);
  // The same from a file (program path). False, picture unchanged, as well for a name
  // that is not a regular file and for a file larger than MaxBytes.
  bool LoadFromFile(const std::string& FileName, std::int64_t MaxBytes);
  // The graphic converted to a bitmap, in the BMP file format. False for an empty
  // picture, or a metafile (nothing here renders one), or a refused write.
  bool SaveAsBmp(TStream& Stream) const;

  // Metafile bytes: an enhanced metafile (EMR_HEADER with the " EMF" signature) or a
  // placeable Windows metafile (key 9AC6CDD7). False, picture unchanged, for others.
  bool LoadMetafile(const void* Data, std::size_t Count);
  // The metafile's bytes as loaded (empty for a raster graphic); graphics/ plays them.
  const std::vector<std::uint8_t>& MetafileBytes() const;
  // The metafile's own bytes. False when the graphic is no metafile or the write fails.
  bool SaveMetafile(TStream& Stream) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// The picture file FileName (a program path, so a name that is no UTF-8 is read as well)
// decoded from its bytes by the platform's image readers, the format told by the
// content (BMP, JPEG, PNG, GIF, icons and what else the readers know). A valid Box reads
// it scaled to that size, or with FitWithin to the largest size inside Box that keeps its
// proportions (a JPEG reader then decodes only what that size needs). A null image for a
// name that is not a regular file, a file larger than MaxBytes, or bytes the readers
// cannot decode.
QImage ReadImageFile(const std::string& FileName, std::int64_t MaxBytes, const QSize& Box, bool FitWithin);
