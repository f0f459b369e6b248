// Reads arbitrary bytes as what the scanner program wrote: the source list and the
// scanned page. A list gives only non-empty names without separators; a page is either
// refused or becomes a BMP file image whose header names the picture's size and the
// stated resolution.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scanner.h"

namespace {
void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}
std::int32_t Le32(const std::string& B, std::size_t At) {
  return std::int32_t(std::uint32_t(std::uint8_t(B[At])) | std::uint32_t(std::uint8_t(B[At + 1])) << 8 |
                      std::uint32_t(std::uint8_t(B[At + 2])) << 16 | std::uint32_t(std::uint8_t(B[At + 3])) << 24);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  for (const std::string& name : SplitScannerSources(bytes)) {
    Check(!name.empty());
    Check(name.find(',') == std::string::npos);
  }
  const std::int32_t stated = PngPixelsPerMetre(bytes);
  Check(stated >= 0);
  QImage image;
  std::string bmp;
  if (!ScannedPngToBmp(bytes, image, bmp)) {
    Check(image.isNull() && bmp.empty());
    return 0;
  }
  Check(bmp.size() >= 54 && bmp[0] == 'B' && bmp[1] == 'M');
  Check(Le32(bmp, 18) == image.width());
  Check(Le32(bmp, 38) == (stated > 0 ? stated : 2835));
  return 0;
}
