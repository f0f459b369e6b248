// Tiling patterns and image XObjects: numbering, sharing of equal bitmaps and the
// samples written.
#include <gtest/gtest.h>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "exchange/pdf_sxf/pdf_test_support.h"

namespace {

using pdftest::ObjectBody;
using pdftest::WriteDocument;

// The colour is filled in while the bitmap is ARGB32, where the pixel value given to fill is the
// colour itself; in an indexed format such as Mono it would be taken as an index. Converting
// afterwards lets one helper serve every format.
TPDFImage Picture(int W, int H, QImage::Format Format, QRgb Fill) {
  TPDFImage image;
  image.Bitmap = QImage(W, H, QImage::Format_ARGB32);
  image.Bitmap.fill(Fill);
  image.Bitmap = image.Bitmap.convertToFormat(Format);
  return image;
}

TEST(PdfResources, PatternsAreNumberedFromOneAndListedByThePage) {
  TPDFMaker maker;
  std::int32_t first = 0, second = 0;
  const std::string file = WriteDocument(maker, [&](TPDFMaker& m) {
    TPDFContents& cell = m.CreateContents();  // object 6
    cell.DrawLine(0, 0, 5, 5);
    first = m.AddPattern(&cell, 5, 5);       // 7, resources 8
    second = m.AddPattern(nullptr, 2.5, 4);  // 9, its own cell 10, resources 11
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  const std::string page = ObjectBody(file, 4);
  EXPECT_NE(page.find("/Resources <<\r\n/ColorSpace <</CSP [/Pattern /DeviceRGB]>>\r\n"), std::string::npos);
  EXPECT_NE(page.find("/Pattern <<\r\n/P1 7 0 R\r\n/P2 9 0 R\r\n>>\r\n"), std::string::npos);
  const std::string pattern = ObjectBody(file, 7);
  // The comparison stops at /Length, because the compressed size depends on zlib too and not only
  // on the pattern.
  EXPECT_EQ(pattern.substr(0, pattern.find("/Length")),
            "<<\r\n/Type /Pattern\r\n/PatternType 1\r\n/PaintType 2\r\n/TilingType 1\r\n/BBox [ 0 0 5 5 ]\r\n"
            "/XStep 5\r\n/YStep 5\r\n/Resources 8 0 R \r\n");
  // The pattern's stream holds the operators of the cell's DrawLine, each ended by a bare CR,
  // while the dictionary around it uses CR LF.
  EXPECT_EQ(pdftest::StreamData(file, 7), "0 0 m\r0 0 0 RG \r1 w\r5 5 l\rS\rn\r");
  EXPECT_EQ(pdftest::StreamData(file, 6), pdftest::StreamData(file, 7));  // the cell is an object too
  EXPECT_EQ(ObjectBody(file, 8), "<< /ProcSet [ /PDF ] >>\r\n");
  EXPECT_NE(ObjectBody(file, 9).find("/BBox [ 0 0 2.5 4 ]\r\n/XStep 2.5\r\n/YStep 4\r\n/Resources 11 0 R \r\n"),
            std::string::npos);
  // An empty result here still proves a valid stream: StreamData returns a marker text when the
  // data does not decompress.
  EXPECT_EQ(pdftest::StreamData(file, 10), "");
}

// AddImage returns an index counted from 0, and an equal bitmap gets the index of the one already
// stored.
TEST(PdfResources, EqualBitmapsAreStoredOnce) {
  TMemoryStream stream;
  TPDFMaker maker;
  maker.BeginDoc(&stream);
  const TPDFImage red = Picture(4, 3, QImage::Format_RGB32, qRgb(255, 0, 0));
  EXPECT_EQ(maker.AddImage(red), 0);
  // The count is taken after the first add, so a repeat that returned index 0 but still created an
  // object would be noticed.
  const std::int32_t objects = maker.ObjectCount();
  EXPECT_EQ(maker.AddImage(red), 0);
  EXPECT_EQ(maker.AddImage(Picture(4, 3, QImage::Format_RGB32, qRgb(255, 0, 0))), 0);  // a copy
  EXPECT_EQ(maker.ObjectCount(), objects);
  EXPECT_EQ(maker.AddImage(Picture(4, 3, QImage::Format_RGB888, qRgb(255, 0, 0))), 1);  // other format
  EXPECT_EQ(maker.AddImage(Picture(4, 3, QImage::Format_RGB32, qRgb(255, 0, 1))), 2);   // other pixels
  EXPECT_EQ(maker.AddImage(Picture(4, 3, QImage::Format_Mono, qRgb(0, 0, 0))), 3);
  EXPECT_EQ(maker.AddImage(Picture(4, 3, QImage::Format_Mono, qRgb(0, 0, 0))), 4);  // never shared
  // Seven calls leave five images: the first three share index 0, and the other four take 1 to 4.
  EXPECT_EQ(maker.ImageCount(), 5);
}

TEST(PdfResources, IndexedBitmapsShareOnlyWithTheSameColours) {
  TPDFImage a = Picture(2, 2, QImage::Format_RGB32, qRgb(0, 0, 0));
  a.Bitmap = a.Bitmap.convertToFormat(QImage::Format_Indexed8, QList<QRgb>{qRgb(0, 0, 0), qRgb(9, 9, 9)});
  TPDFImage b = a;
  // From here on b has pixel data of its own with the same indexes as a, so the two can differ
  // only in their colour tables.
  b.Bitmap.detach();
  // Every pixel has index 0, so this one entry turns the whole picture from black to dark red
  // without changing an index.
  b.Bitmap.setColor(0, qRgb(200, 0, 0));
  EXPECT_TRUE(SameBitmap(a.Bitmap, a.Bitmap.copy()));
  EXPECT_FALSE(SameBitmap(a.Bitmap, b.Bitmap));
}

// Alpha is dropped, not blended: the pixel with alpha 10 comes out as full red and the one with
// alpha 0 as full blue. Four pixels of three bytes give 12 bytes, row 0 before row 1.
TEST(PdfResources, ImagesAreRgbSamplesTopRowFirst) {
  TPDFMaker maker;
  QImage bitmap(2, 2, QImage::Format_ARGB32);
  bitmap.setPixel(0, 0, qRgba(255, 0, 0, 10));
  bitmap.setPixel(1, 0, qRgba(0, 255, 0, 255));
  bitmap.setPixel(0, 1, qRgba(0, 0, 255, 0));
  bitmap.setPixel(1, 1, qRgba(1, 2, 3, 255));
  const std::string file = WriteDocument(maker, [&](TPDFMaker& m) {
    TPDFImage image;
    image.Bitmap = bitmap;
    m.AddImage(image);
    TPDFImage indexed;
    indexed.Bitmap = QImage(3, 1, QImage::Format_Indexed8);
    indexed.Bitmap.setColorTable({qRgb(7, 8, 9)});
    // On an Indexed8 image this sets index 0, the table's only entry, in all three pixels.
    indexed.Bitmap.fill(0);
    m.AddImage(indexed);
  });
  const std::string dict = ObjectBody(file, 6);
  EXPECT_EQ(dict.substr(0, dict.find("/Length")),
            "<<\r\n/Type /XObject\r\n/Subtype /Image\r\n/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n"
            "/ColorSpace /DeviceRGB\r\n/Filter [/FlateDecode]\r\n");
  // The length is given because the samples contain zero bytes, at the first of which a plain
  // literal would end.
  EXPECT_EQ(pdftest::StreamData(file, 6), std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x01\x02\x03", 12));
  // Indexes are resolved to their colours, and the row is exactly 9 bytes: the padding QImage
  // keeps at the end of a scan line is not written.
  EXPECT_EQ(pdftest::StreamData(file, 7), "\x07\x08\x09\x07\x08\x09\x07\x08\x09");
  const std::string page = ObjectBody(file, 4);
  // Image names count from Im0, unlike the pattern names, which start at P1.
  EXPECT_NE(page.find("/XObject <<\r\n/Im0 6 0 R\r\n/Im1 7 0 R\r\n>>\r\n/ProcSet [ /PDF /ImageC]"),
            std::string::npos);
}

}  // namespace
