/*
 * Checks the reading of BMP data against two references: ImageMagick's decoding of a file, and
 * hand-made byte arrays whose result is known. Bytes go through a TMemoryStream into
 * LoadDIBFromStream, where the raw header and colours are examined, or into TBigBitmap, whose
 * pixels PixelsOf flattens to red, green, blue for Difference to compare with the program's raw
 * rgb output. HandBmp writes small files, and the damage test spoils copies of one with Put16 and
 * Put32. Tests that run ImageMagick skip when it is not installed; the others need no program.
 */
#include "graphics/dib_reader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "graphics/big_bitmap.h"
#include "platform/stream.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// ImageMagick's own program (a stand-in earlier on the PATH only converts PNG).
const char* const kConvert = "/usr/bin/convert";

bool HaveImageMagick() { return QFile::exists(QString::fromLatin1(kConvert)); }

// Feeds Input to the program's standard input and returns its standard output. A bad exit code is
// recorded with EXPECT, as ASSERT cannot be used in a function returning a value, so the caller
// still gets whatever output there was.
QByteArray RunConvert(const QStringList& Args, const QByteArray& Input = QByteArray()) {
  QProcess p;
  // ImageMagick's worker threads spin for seconds on a busy machine; one thread reads
  // these few pixels at once.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.start(QString::fromLatin1(kConvert), Args);
  if (!Input.isEmpty()) p.write(Input);
  // Ends the input; a program reading from "-" would otherwise wait for more until the timeout.
  p.closeWriteChannel();
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// A 13 x 7 picture of eleven colours (few enough for 4-bit palettes), as a binary PPM.
QByteArray SamplePpm() {
  static const std::uint8_t Colours[11][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                              {0, 0, 255},   {255, 255, 0},   {0, 255, 255}, {255, 0, 255},
                                              {128, 128, 128}, {128, 0, 0},   {0, 128, 128}};
  // Thirteen pixels make 39 bytes at 24 bits, so BMP rows need a padding byte and a reader
  // ignoring it goes wrong from the second row on.
  QByteArray ppm("P6\n13 7\n255\n");
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      // Runs of one colour as well as single pixels, so RLE writes both kinds of run.
      const int c = y < 3 ? (x / 4 + y) % 11 : (x * 7 + y * 3) % 11;
      ppm.append(reinterpret_cast<const char*>(Colours[c]), 3);
    }
  return ppm;
}

// Red, green, blue of every pixel, top row first.
TBytes PixelsOf(TBigBitmap& B) {
  TBytes out;
  const std::vector<std::uint32_t> palette = B.GetPalette();
  const std::int32_t bits = GetPixelBits(B.GetPixelFormat());
  for (std::int32_t y = 0; y < B.GetHeight(); ++y) {
    const std::uint8_t* row = B.GetScanline(y);
    for (std::int32_t x = 0; x < B.GetWidth(); ++x) {
      std::uint32_t bgr = 0;
      if (bits >= 24) {
        const std::uint8_t* p = row + bits / 8 * x;
        bgr = p[0] | p[1] << 8 | p[2] << 16;
      } else {
        // Leftmost pixels sit in the high bits: at 4 bits x = 5 is the low half of byte 2, and at
        // 1 bit x = 10 is bit 5 of byte 1.
        const int index = bits == 8 ? row[x] : bits == 4 ? (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                         : row[x / 8] >> (7 - x % 8) & 1;
        bgr = palette.at(std::size_t(index));
      }
      out.insert(out.end(), {std::uint8_t(bgr >> 16), std::uint8_t(bgr >> 8), std::uint8_t(bgr)});
    }
  }
  return out;
}

// "" when equal, else where the pixels first differ.
std::string Difference(const TBytes& A, const TBytes& B) {
  // Checked first so that the loop may index both. Byte 40 of a 13-pixel-wide picture, for
  // instance, is reported as pixel 13 channel 1: green of the first pixel in the second row.
  if (A.size() != B.size()) return "sizes " + std::to_string(A.size()) + " and " + std::to_string(B.size());
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i])
      return "pixel " + std::to_string(i / 3) + " channel " + std::to_string(i % 3) + ": " + std::to_string(A[i]) +
             " and " + std::to_string(B[i]);
  return "";
}

TBytes ToBytes(const QByteArray& A) { return TBytes(A.begin(), A.end()); }

void Load(TBigBitmap& B, const QByteArray& Bmp) {
  TMemoryStream s(Bmp.constData(), std::size_t(Bmp.size()));
  B.LoadFromStream(s);
}

// Loads into a fresh bitmap and gives the exception's text, or "" when the load succeeds. It
// catches std::exception because the messages come from the DIB reader as well as from TBigBitmap.
std::string LoadError(const TBytes& Bmp) {
  TBigBitmap b;
  TMemoryStream s(Bmp);
  try {
    b.LoadFromStream(s);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void Put16(TBytes& B, std::size_t At, std::uint32_t V) {
  B[At] = std::uint8_t(V);
  B[At + 1] = std::uint8_t(V >> 8);
}
void Put32(TBytes& B, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + std::size_t(i)] = std::uint8_t(V >> (8 * i));
}

// A BMP with a 40-byte header, Colours palette entries and Data as its pixel bytes.
TBytes HandBmp(std::int32_t W, std::int32_t H, std::uint16_t Bits, std::uint32_t Compression,
               const std::vector<std::uint32_t>& Colours, const TBytes& Data) {
  const std::uint32_t offset = 54 + 4 * std::uint32_t(Colours.size());
  TBytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, offset + std::uint32_t(Data.size()));
  Put32(b, 10, offset);
  Put32(b, 14, 40);
  Put32(b, 18, std::uint32_t(W));
  // A negative height, meaning rows stored top first, goes in as its two's complement: -3 becomes
  // 0xFFFFFFFD.
  Put32(b, 22, std::uint32_t(H));
  Put16(b, 26, 1);
  Put16(b, 28, Bits);
  Put32(b, 30, Compression);
  Put32(b, 46, std::uint32_t(Colours.size()));
  for (std::size_t i = 0; i < Colours.size(); ++i) Put32(b, 54 + 4 * i, Colours[i]);
  b.insert(b.end(), Data.begin(), Data.end());
  return b;
}

const std::vector<std::uint32_t> kSixteen = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                             0xFF00FF, 0x808080, 0x800000, 0x008000, 0x000080, 0x808000,
                                             0x008080, 0x800080, 0xC0C0C0, 0xFFFFFF};

}  // namespace

TEST(DibReaderTest, ImageMagickPicturesDecodePixelExact) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QByteArray ppm = SamplePpm();
  const TBytes expected = ToBytes(RunConvert({QStringLiteral("ppm:-"), QStringLiteral("-depth"), QStringLiteral("8"),
                                              QStringLiteral("rgb:-")}, ppm));
  ASSERT_EQ(expected.size(), 13u * 7 * 3);
  struct TVariant {
    const char* Name;
    QStringList Args;
    std::uint16_t Bits;  // bit count in the file; 0: ImageMagick's choice
    std::uint32_t Compression;
  };
  const TVariant variants[] = {
      {"core header", {QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("BMP2:-")}, 0, BI_RGB},
      {"RLE8", {QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("RLE"),
                QStringLiteral("BMP3:-")}, 8, BI_RLE8},
      {"RGB555", {QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB555"), QStringLiteral("BMP:-")}, 16, BI_BITFIELDS},
      {"ARGB8888", {QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-define"),
                    QStringLiteral("bmp:subtype=ARGB8888"), QStringLiteral("BMP:-")}, 32, BI_BITFIELDS},
      {"24-bit", {QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("BMP3:-")}, 24, BI_RGB},
  };
  for (const TVariant& v : variants) {
    const QByteArray bmp = RunConvert(QStringList{QStringLiteral("ppm:-")} + v.Args, ppm);
    ASSERT_GT(bmp.size(), 54) << v.Name;
    TSepDIB dib;
    TMemoryStream s(bmp.constData(), std::size_t(bmp.size()));
    // Read first as a bare DIB to confirm that the program really wrote the wanted bit count and
    // compression; without this an uncompressed file would pass as the RLE8 case.
    LoadDIBFromStream(dib, s);
    if (v.Bits != 0) {
      EXPECT_EQ(dib.Header.BitCount, v.Bits) << v.Name;
    }
    if (v.Compression != BI_BITFIELDS) {
      EXPECT_EQ(dib.Header.Compression, v.Compression) << v.Name;
    }
    // ImageMagick's own reading of the file is the reference (5-bit channels are not
    // the source's 8-bit ones).
    const TBytes judged = ToBytes(RunConvert({QStringLiteral("bmp:-"), QStringLiteral("-depth"), QStringLiteral("8"),
                                              QStringLiteral("rgb:-")}, bmp));
    TBigBitmap b;
    Load(b, bmp);
    EXPECT_EQ(b.GetWidth(), 13) << v.Name;
    EXPECT_EQ(b.GetHeight(), 7) << v.Name;
    EXPECT_EQ(Difference(PixelsOf(b), judged), "") << v.Name;
    // Channel value 128 has no 5-bit equal: 15 of 31 widens to 123 and 16 to 132. The 16-bit
    // variant is therefore held to the judged pixels alone.
    if (v.Bits != 16) {
      EXPECT_EQ(judged, expected) << v.Name;
    }
  }
}

TEST(DibReaderTest, HandMadeRle4AndTopDownReadAsImageMagickReadsThem) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  // RLE4, 5 x 3: an encoded run alternating two colours, an absolute run, a delta, and
  // data that ends without an end-of-bitmap code.
  const TBytes rle = {0x05, 0x12, 0x00, 0x00,                    // row 0: 1 2 1 2 1
                      0x00, 0x03, 0x34, 0x50, 0x00, 0x00,        // row 1: 3 4 5, then end of line
                      0x00, 0x02, 0x02, 0x00, 0x03, 0xFF,       // row 2: skip 2, then 15 15 15
                      0x00, 0x01};
  struct TCase {
    const char* Name;
    TBytes Bmp;
  };
  TBytes topDownRows;
  // Four 3-byte pixels fill 12 bytes, so no padding is needed. Blue follows the row and green the
  // column, which makes a flipped or shifted picture show.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) topDownRows.insert(topDownRows.end(), {std::uint8_t(y * 80), std::uint8_t(x * 60), 200});
  // RLE4 must stay ahead of the case without an end, which is judged by the RLE4.bmp written in
  // the earlier round of the loop. The run data fills rows from the bottom up, so its row 0 is the
  // lowest of the picture, while the height of -3 makes the last case start at the top.
  const TCase cases[] = {
      {"RLE4", HandBmp(5, 3, 4, BI_RLE4, kSixteen, rle)},
      // Data ending without its end-of-bitmap code decodes as far as it goes.
      {"RLE4 without end", HandBmp(5, 3, 4, BI_RLE4, kSixteen, TBytes(rle.begin(), rle.end() - 2))},
      {"top-down 24-bit", HandBmp(4, -3, 24, BI_RGB, {}, topDownRows)},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                      QStringLiteral(".bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(c.Bmp.data()), qint64(c.Bmp.size()));
    f.close();
    // ImageMagick reads the picture with its end code.
    const QString judged = c.Name == std::string("RLE4 without end") ? dir.filePath(QStringLiteral("RLE4.bmp")) : path;
    const TBytes expected = ToBytes(RunConvert({judged, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")}));
    TBigBitmap b;
    b.LoadFromFile(path.toStdString());
    EXPECT_EQ(Difference(PixelsOf(b), expected), "") << c.Name;
  }
}

TEST(DibReaderTest, SavedBitmapsReadBackInImageMagickIdentically) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  for (std::uint8_t code : {std::uint8_t(2), std::uint8_t(3), std::uint8_t(4)}) {
    TBigBitmap b;
    Load(b, RunConvert({QStringLiteral("ppm:-"), QStringLiteral("BMP3:-")}, SamplePpm()));
    b.SetPixelFormat(code);
    // Taken after the format change, so colours rounded to a palette do not count as a saving
    // error.
    const TBytes ours = PixelsOf(b);
    TMemoryStream out;
    ASSERT_TRUE(b.SaveToStream(out));
    const QByteArray bytes(reinterpret_cast<const char*>(out.Bytes().data()), qsizetype(out.Bytes().size()));
    EXPECT_EQ(ToBytes(RunConvert({QStringLiteral("bmp:-"), QStringLiteral("-depth"), QStringLiteral("8"),
                                  QStringLiteral("rgb:-")}, bytes)), ours) << int(code);
  }
}

TEST(DibReaderTest, DamagedFilesGiveTheirMessages) {
  // Two rows of 6 bytes, padded to 8. Each copy made from it below is damaged in one place, so the
  // error points at that place.
  const TBytes plain = HandBmp(2, 2, 24, BI_RGB, {}, TBytes(16, 0x40));
  TBytes badType = plain;
  badType[0] = 'X';
  TBytes badHeader = plain;
  Put32(badHeader, 14, 20);
  TBytes badBits = plain;
  Put16(badBits, 28, 7);
  TBytes shortRows = plain;
  shortRows.resize(shortRows.size() - 3);
  TBytes hugeHeader = plain;
  Put32(hugeHeader, 14, 0xFFFFFFF0u);
  // At a byte a pixel this header asks for 120 GB, while the run data holds nothing but an
  // end-of-bitmap code.
  TBytes hugeRle = HandBmp(60000, 2000000, 8, BI_RLE8, {0, 0xFFFFFF}, {0, 1});
  struct TCase {
    const char* Name;
    TBytes Bmp;
    const char* Message;
  };
  // The RLE entries break one bound each: five pixels in a row of four, as a run and as literal
  // bytes; a delta of three rows in a picture of two; two line ends in a picture of one row. At 4
  // bits a row of 3 pixels is padded to 4 bytes, or 8 pixels, so the run is 9 long to pass the
  // padding too.
  const TCase cases[] = {
      {"type", badType, "LoadDIBFromStream: File type is invalid"},
      {"header size", badHeader, "LoadDIBFromStream: Invalid Bitmap Header Size"},
      {"bit count", badBits, "LoadDIBFromStream: Invalid BitCout"},
      {"RLE8 run past the edge", HandBmp(4, 1, 8, BI_RLE8, {0, 0xFFFFFF}, {5, 1, 0, 1}),
       "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
      {"RLE8 absolute past the edge", HandBmp(4, 1, 8, BI_RLE8, {0, 0xFFFFFF}, {0, 5, 1, 1, 1, 1, 1, 0}),
       "Convert8BitRLETo8BitRGB: Bad RLE Data 3"},
      {"RLE8 delta past the top", HandBmp(4, 2, 8, BI_RLE8, {0, 0xFFFFFF}, {0, 2, 0, 3}),
       "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
      {"RLE8 line past the top", HandBmp(4, 1, 8, BI_RLE8, {0, 0xFFFFFF}, {0, 0, 0, 0}),
       "Convert8BitRLETo8BitRGB: Bad RLE Data 1"},
      {"RLE4 run past the padded row", HandBmp(3, 1, 4, BI_RLE4, kSixteen, {9, 0x12, 0, 1}),
       "Convert4BitRLETo4BitRGB: Bad RLE Data 8"},
      {"16-bit zero mask", [] {
         // The green mask is 0. HandBmp takes the masks as colours, which places them right after
         // the header with the pixels at 66, but it also counts them as palette entries.
         TBytes b = HandBmp(1, 1, 16, BI_BITFIELDS, {0x7C00, 0, 0x1F}, TBytes(4, 0));
         Put32(b, 46, 0);  // the three masks are no colours
         return b;
       }(), "TBigBitmap.LoadFromStream: Invalid Masks"},
  };
  // Width and height whose byte count overflows 64 bits.
  const TBytes overflowing = HandBmp(0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, {}, {0, 1});
  // 2,147,483,647 squared times 4 bytes is just under 2^64, about twice what a signed 64-bit count
  // holds. The message is Japanese for the picture being too large.
  const TCase tooBig = {"byte count past 64 bits", overflowing, "LoadDIBFromStream: 画像が大きすぎます"};
  for (const TCase& c : cases) EXPECT_EQ(LoadError(c.Bmp), c.Message) << c.Name;
  EXPECT_EQ(LoadError(tooBig.Bmp), tooBig.Message) << tooBig.Name;
  // The checks the header alone cannot pass: rows missing, a header longer than the
  // file, a compressed picture decoding to gigabytes.
  for (const TBytes* b : {&shortRows, &hugeHeader, &hugeRle}) EXPECT_NE(LoadError(*b), "");
  // A failed load keeps the picture.
  TBigBitmap kept;
  kept.SetBitmaps(3, 3, 3);
  TMemoryStream s(badType);
  EXPECT_THROW(kept.LoadFromStream(s), EDIBUtilsError);
  EXPECT_EQ(kept.GetWidth(), 3);
}

TEST(DibReaderTest, HeaderFormsAndDefaultMasks) {
  // A core header: 3-byte colours widened, 3780 pixels per metre.
  TBytes core(26 + 256 * 3 + 4, 0);
  core[0] = 'B';
  core[1] = 'M';
  Put32(core, 2, std::uint32_t(core.size()));
  Put32(core, 10, 26 + 256 * 3);
  // Size 12 is what marks a core header; its width, height, planes and bit count take two bytes
  // each, so the offsets differ from those in HandBmp.
  Put32(core, 14, 12);
  Put16(core, 18, 3);
  Put16(core, 20, 1);
  Put16(core, 22, 1);
  Put16(core, 24, 8);
  core[26 + 3 * 5] = 0x11;      // entry 5: blue 11, green 22, red 33
  core[26 + 3 * 5 + 1] = 0x22;
  core[26 + 3 * 5 + 2] = 0x33;
  core[26 + 256 * 3 + 1] = 5;   // pixel 1 is colour 5
  TSepDIB dib;
  TMemoryStream s(core);
  LoadDIBFromStream(dib, s);
  // A core header has neither a colour count nor a resolution: 256 follows from the 8 bits, and
  // 3780 per metre is 96 dots per inch.
  EXPECT_EQ(dib.Header.ClrUsed, 256u);
  EXPECT_EQ(dib.Header.XPelsPerMeter, 3780);
  EXPECT_EQ(CreateDIBPalette(dib).size(), 256u);
  EXPECT_EQ(dib.Colours[5], 0x332211u);

  // 16 bits without masks: 5-5-5.
  const TBytes rgb555 = HandBmp(2, 1, 16, BI_RGB, {}, {0xFF, 0x7F, 0x21, 0x04});
  TSepDIB d16;
  TMemoryStream s16(rgb555);
  LoadDIBFromStream(d16, s16);
  // 0x7FFF has 31 in each channel, which widens to 255; 0x0421 has 1 in each, and 255 / 31 gives
  // 8.
  const TSepDIB d24 = ConvertBitFieldsTo24(d16);
  EXPECT_EQ(TBytes(d24.Bits.begin(), d24.Bits.begin() + 6), (TBytes{255, 255, 255, 8, 8, 8}));
}

TEST(BigBitmapLoadTest, ClipboardDibAndBitmapAssignment) {
  TBigBitmap b;
  b.SetBitmaps(5, 4, 3);
  b.GetScanline(1)[4] = 0x77;
  std::uint16_t format = 0;
  std::vector<std::uint8_t> data;
  b.SaveToClipboardFormat(format, data);
  TBigBitmap c;
  // This data has no file header and so no pixel offset; the reader must work out where the pixels
  // start from the info header.
  c.LoadFromClipboardFormat(format, data);
  EXPECT_EQ(c.GetWidth(), 5);
  EXPECT_EQ(c.GetScanline(1)[4], 0x77);
  EXPECT_THROW(c.LoadFromClipboardFormat(2, data), EBigBitmapError);
  EXPECT_THROW(c.LoadFromClipboardFormat(CF_DIB, {1, 2, 3}), EBigBitmapError);

  TBitmap deep(3, 2, pf32bit);
  deep.ScanLine(1)[4] = 9;  // pixel 1's blue
  c.Assign(deep);
  EXPECT_EQ(c.GetPixelFormat(), 3);
  // Pixel 1's blue moves from byte 4 to byte 3 as pixels shrink from four bytes to three.
  EXPECT_EQ(c.GetScanline(1)[3], 9);
}
