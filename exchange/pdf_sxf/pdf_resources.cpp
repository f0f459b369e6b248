/*
 * Writes tiling patterns and pictures as compressed stream objects, and decides whether two
 * pictures can share one object. The maker calls SameBitmap before it adds an image; the samples
 * are extracted later, when the object is written. Both kinds of stream are compressed before
 * their dictionary is built, because /Length stands ahead of the data.
 */
#include "exchange/pdf_sxf/pdf_resources.h"

#include <cstring>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_format.h"
#include "files/zlib_stream.h"

namespace {

constexpr char cCrLf[] = "\r\n";

std::string Line(const std::string& Text) { return Text + cCrLf; }

// Bytes per pixel of the formats that are compared; 0 for the others.
int ComparedBytesPerPixel(QImage::Format Format) {
  switch (Format) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
      return 1;
    case QImage::Format_RGB16:
      return 2;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
      return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return 4;
    // Bitmaps of another format, such as 1-bit ones, are never found equal by SameBitmap; the
    // price is a repeated object, not a wrong picture.
    default:
      return 0;
  }
}

bool IsThirtyTwoBit(QImage::Format Format) { return ComparedBytesPerPixel(Format) == 4; }

}  // namespace

bool SameBitmap(const QImage& A, const QImage& B) {
  if (A.width() != B.width() || A.height() != B.height() || A.format() != B.format()) return false;
  const int bytesPerPixel = ComparedBytesPerPixel(A.format());
  if (bytesPerPixel == 0) return false;
  // The same indices mean the same picture only with the same colours behind them.
  if (A.format() == QImage::Format_Indexed8 && A.colorTable() != B.colorTable()) return false;
  // Scan lines are padded to four bytes and the padding may differ between equal pictures, so just
  // the pixels are compared: 15 of 16 bytes for a 24-bit row 5 pixels wide.
  const auto rowBytes = static_cast<std::size_t>(A.width()) * static_cast<std::size_t>(bytesPerPixel);
  for (int y = 0; y < A.height(); ++y)
    if (std::memcmp(A.constScanLine(y), B.constScanLine(y), rowBytes) != 0) return false;
  return true;
}

std::vector<std::uint8_t> TPDFImage::RgbSamples() const {
  const auto width = static_cast<std::size_t>(Bitmap.width());
  std::vector<std::uint8_t> samples;
  samples.reserve(width * 3 * static_cast<std::size_t>(Bitmap.height()));
  if (IsThirtyTwoBit(Bitmap.format())) {
    // A 32-bit pixel is stored blue, green, red, alpha; the alpha byte is dropped as it
    // stands, as a 24-bit copy of the bitmap would.
    for (int y = 0; y < Bitmap.height(); ++y) {
      const uchar* p = Bitmap.constScanLine(y);
      // The pixel 0xFF336699 lies in memory as 99 66 33 FF and gives the samples 33 66 99.
      for (std::size_t x = 0; x < width; ++x, p += 4) samples.insert(samples.end(), {p[2], p[1], p[0]});
    }
    return samples;
  }
  // The conversion also resolves palette indices to their colours.
  const QImage rgb = Bitmap.convertToFormat(QImage::Format_RGB888);
  // Taking 3 * width bytes leaves out the row padding, since PDF expects the rows of 8-bit samples
  // back to back.
  for (int y = 0; y < rgb.height(); ++y) samples.insert(samples.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * width);
  return samples;
}

void TPDFPattern::WriteBody(TStream& Stream) {
  const std::string& cell = Contents->OperatorText();
  const std::vector<std::uint8_t> data = CompressZlib(cell.data(), cell.size());
  const std::string w = FloatToPDF(Width), h = FloatToPDF(Height);
  // PaintType 2 means the cell gives only the shape and the colour comes from where the pattern is
  // used. The steps equal the box, so cells meet without gap or overlap: 2.5 by 4 gives "[ 0 0 2.5
  // 4 ]", XStep 2.5 and YStep 4.
  std::string dict = Line("<<") + Line("/Type /Pattern") + Line("/PatternType 1") + Line("/PaintType 2") +
                     Line("/TilingType 1") + Line("/BBox [ 0 0 " + w + " " + h + " ]") + Line("/XStep " + w) +
                     Line("/YStep " + h) + Line("/Resources " + std::to_string(ResourcesObject) + " 0 R ") +
                     Line("/Length " + std::to_string(data.size())) + Line("/Filter [/FlateDecode]") + Line(">>");
  WritePdfStreamData(Stream, dict, data);
}

void TPDFPatternRes::WriteBody(TStream& Stream) { WritePdfText(Stream, Line("<< /ProcSet [ /PDF ] >>")); }

void TPDFXObject::WriteBody(TStream& Stream) {
  // AddImage does not test for a null bitmap, so one surfaces here, during EndDoc, and ends the
  // write.
  if (Picture.Bitmap.isNull()) throw EPDFError("不正なイメージデータです．");
  const std::vector<std::uint8_t> samples = Picture.RgbSamples();
  const std::vector<std::uint8_t> data = CompressZlib(samples.data(), samples.size());
  std::string dict = Line("<<") + Line("/Type /XObject") + Line("/Subtype /Image") +
                     Line("/Width " + std::to_string(Picture.Width())) +
                     Line("/Height " + std::to_string(Picture.Height())) +
                     Line("/BitsPerComponent " + std::to_string(Picture.BitsPerComponent())) +
                     Line("/ColorSpace /DeviceRGB") + Line("/Filter [/FlateDecode]") +
                     Line("/Length " + std::to_string(data.size())) + Line(">>");
  WritePdfStreamData(Stream, dict, data);
}
