// Picture files read for picture elements.
#include "app/window/picture_file.h"

#include <QImage>
#include <QSize>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "model/painting/picture_resolution.h"
#include "platform/file_stream.h"
#include "platform/picture.h"
#include "platform/program_path.h"

// Loads a picture by its extension, which must come in capitals without a dot, and works out its
// size in millimetres from its pixels and resolution.
bool LoadPictureFile(const std::string& FileName, const std::string& Ext, TPicture& Picture, int IconSize) {
  if (Ext == "WMF" || Ext == "EMF") {
    TFileStream in(FileName, TFileMode::OpenRead);
    // Empty metafiles and those of 64 MiB or more are refused before the buffer is allocated.
    if (!in.IsOpen() || in.Size() <= 0 || in.Size() >= (std::int64_t(64) << 20)) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
    return in.Read(bytes.data(), bytes.size()) == bytes.size() && Picture.LoadMetafile(bytes.data(), bytes.size());
  }
  const bool sizedIcon = Ext == "ICO" && IconSize > 0;
  // An icon wanted at a given size skips this general loader, which is not told the size.
  if (!sizedIcon && Picture.LoadFromFile(FileName, std::int64_t(256) << 20)) return true;
  // GIF and icon files through the platform's image readers.
  const QImage image =
      ReadImageFile(FileName, std::int64_t(256) << 20, sizedIcon ? QSize(IconSize, IconSize) : QSize(), false);
  if (image.isNull()) return false;
  Picture.SetImage(image.convertToFormat(QImage::Format_ARGB32));
  return true;
}

double PictureFileDotsPerMm(const std::string& FileName) {
  double dotsPerMm = 96.0 / 25.4;
  try {
    dotsPerMm = GetPictureDotsPerMm(FileName);
  } catch (const std::exception&) {
    // A header the resolution reader cannot take: the screen's resolution.
  }
  // Written as a negated comparison so that NaN is caught along with zero and negatives; the
  // fallback is about 3.78 dots per mm.
  if (!(dotsPerMm > 0) || !std::isfinite(dotsPerMm)) dotsPerMm = 96.0 / 25.4;
  return dotsPerMm;
}

void PictureSizeMm(const TPicture& Picture, double DotsPerMm, double& Width, double& Height) {
  double pw = Picture.Width(), ph = Picture.Height();
  // A metafile without a size counts as 100 by 100 dots, about 26.5 mm a side at 96 dpi.
  if (Picture.IsMetafile() && (pw <= 0 || ph <= 0)) pw = ph = 100;
  Width = pw / DotsPerMm;
  Height = ph / DotsPerMm;
}
