/*
 * Reads the declared resolution straight from the file headers and makes grey versions of colours
 * and bitmaps. GetPictureDotsPerMm picks a reader by extension, brings its answer to dots per inch
 * and replaces a missing value by a default, so its result is always positive. The readers return
 * 0 for a truncated file and throw only when it cannot be opened. The bitmap converters share
 * GreyRow and the reversed palette, which must change together.
 */
#include "model/painting/picture_resolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/big_bitmap.h"
#include "platform/bitmap.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"
#include "platform/system_colors.h"

namespace {

constexpr double kInchesPerMetre = 39.370078740157480;

class TPictureFile {
public:
  explicit TPictureFile(const std::string& FileName) : File(FileName, TFileMode::OpenRead) {
    if (!File.IsOpen()) throw EInOutError("ファイルを開けません: " + FileName, File.LastError());
  }
  TFileStream File;
};

// JPEG and PNG store their numbers with the high byte first.
std::uint16_t BigEndian16(const std::uint8_t* P) { return std::uint16_t(P[0] << 8 | P[1]); }
std::uint32_t BigEndian32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) << 24 | std::uint32_t(P[1]) << 16 | std::uint32_t(P[2]) << 8 | P[3];
}

// Dots per inch, or Default when not positive.
double OrDefault(double Dpi, double Default) { return Dpi > 0 ? Dpi : Default; }

}  // namespace

double GetJpegDpi(const std::string& FileName) {
  TPictureFile f(FileName);
  TStream& s = f.File;
  if (!s.Skip(2)) return 0;  // the start-of-image marker
  for (;;) {
    std::uint8_t head[4];
    if (!s.ReadExact(head, 4)) return 0;
    // The length counts its own two bytes but not the marker, hence the skip of length - 2 below.
    const std::uint16_t length = BigEndian16(head + 2);
    if (head[0] == 0xFF && head[1] == 0xE0) {
      std::uint8_t jfif[10];  // identifier, version, units, horizontal density
      if (!s.ReadExact(jfif, 10)) return 0;
      const std::uint8_t units = jfif[7];
      const double density = BigEndian16(jfif + 8);
      // Without a unit the two densities give only an aspect ratio, so 72 stands in.
      if (units == 0) return 72;
      // Dots per centimetre: 118 becomes 299.72 dpi.
      if (units == 2) return density * 2.54;
      return density;
    }
    // A length below 2 would step backwards or stand still: the segments end here.
    if (length < 2 || !s.Skip(length - 2)) return 0;
  }
}

std::int32_t GetBmpPelsPerMeter(const std::string& FileName) {
  TPictureFile f(FileName);
  std::uint32_t v = 0;
  if (!f.File.SetPosition(38) || !f.File.ReadU32(v)) return 0;
  // A value with the top bit set turns negative, and GetPictureDotsPerMm then takes its default.
  return std::int32_t(v);
}

std::int32_t GetPngPixelsPerMeter(const std::string& FileName) {
  TPictureFile f(FileName);
  TStream& s = f.File;
  if (!s.Skip(8)) return 0;  // the signature
  // Chunks: length, type, data, CRC; the physical size comes before the image data.
  for (;;) {
    std::uint8_t head[8];
    if (!s.ReadExact(head, 8)) return 0;
    const std::uint32_t length = BigEndian32(head);
    if (std::memcmp(head + 4, "pHYs", 4) == 0 && length >= 9) {
      std::uint8_t phys[9];
      if (!s.ReadExact(phys, 9)) return 0;
      const std::uint32_t perUnit = BigEndian32(phys);
      // Unit 1 is the metre. A count beyond the signed range is treated as absent.
      return phys[8] == 1 && perUnit <= 0x7FFFFFFF ? std::int32_t(perUnit) : 0;
    }
    if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) return 0;
    // The 4 is the CRC, which the length leaves out. The sum is 64-bit because a 32-bit length
    // near its maximum would wrap.
    if (!s.Skip(std::int64_t(length) + 4)) return 0;
  }
}

double GetPictureDotsPerMm(const std::string& FileName) {
  const std::string dotted = ExtractFileExt(FileName);
  // A name without an extension is caught first, since substr(1) on an empty string throws.
  const std::string ext = dotted.empty() ? "" : UpperCaseAscii(dotted.substr(1, 3));
  double dpi = 96;
  if (ext == "JPG") dpi = OrDefault(GetJpegDpi(FileName), 72);
  else if (ext == "BMP") dpi = OrDefault(GetBmpPelsPerMeter(FileName) / kInchesPerMetre, 72);
  else if (ext == "PNG") dpi = OrDefault(GetPngPixelsPerMeter(FileName) / kInchesPerMetre, 96);
  // A BMP with 2835 pixels per metre has 72.009 dpi and gives 2.835 dots per millimetre.
  return dpi / 25.4;
}

std::vector<std::uint32_t> MakeGreyPalette(std::uint8_t LastIndex) {
  std::vector<std::uint32_t> p(std::size_t(LastIndex) + 1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const std::uint32_t g = std::uint32_t(LastIndex - i);
    p[i] = g << 16 | g << 8 | g;
  }
  return p;
}

namespace {

// The grey index of each pixel of a Bytes-per-pixel row into an 8-bit row.
void GreyRow(const std::uint8_t* From, std::uint8_t* To, std::int32_t Width, int Bytes) {
  // The index is reversed to suit the palette: bytes 30, 60, 90 have mean 60 and index 195, and
  // entry 195 holds 255 - 195 = 60. A fourth byte is stepped over unread.
  for (std::int32_t x = 0; x < Width; ++x, From += Bytes) To[x] = std::uint8_t(255 - (From[0] + From[1] + From[2]) / 3);
}

}  // namespace

void ConvertBitmapToGray(TBitmap& Bitmap) {
  const TPixelFormat f = Bitmap.PixelFormat();
  if (f != pf24bit && f != pf32bit) return;
  TBitmap grey(Bitmap.Width(), Bitmap.Height(), pf8bit);
  grey.SetPalette(MakeGreyPalette(255));
  for (std::int32_t y = 0; y < Bitmap.Height(); ++y)
    GreyRow(Bitmap.ScanLine(y), grey.ScanLine(y), Bitmap.Width(), f == pf24bit ? 3 : 4);
  // The source is replaced only after its last row has been read.
  Bitmap = grey;
}

void ConvertBigBitmapToGray(TBigBitmap& Bitmap) {
  const std::uint8_t code = Bitmap.GetPixelFormat();
  if (code != 3 && code != 4) return;
  TBigBitmap grey;
  // Format code 2 gives the 8-bit rows that GreyRow writes; codes 3 and 4 have that many bytes per
  // pixel.
  grey.SetBitmaps(Bitmap.GetWidth(), Bitmap.GetHeight(), 2);
  grey.SetPalette(MakeGreyPalette(255));
  for (std::int32_t y = 0; y < Bitmap.GetHeight(); ++y)
    GreyRow(Bitmap.GetScanline(y), grey.GetScanline(y), Bitmap.GetWidth(), code == 3 ? 3 : 4);
  Bitmap.Assign(grey);
}

std::int32_t ColorToGray(std::int32_t Colour) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Colour));
  // Weighted, unlike the plain mean in GreyRow: pure green gives 150 here (0.59 x 255 = 150.45)
  // but 85 in a converted bitmap.
  const double g = std::nearbyint(0.3 * (c & 0xFF) + 0.59 * (c >> 8 & 0xFF) + 0.11 * (c >> 16 & 0xFF));
  const std::uint32_t v = std::uint32_t(std::min(255.0, std::max(0.0, g)));
  return std::int32_t(v << 16 | v << 8 | v);
}
