// The container of the native drawing file as bytes on disk: the file header, the
// plain and the compressed main part (judged by Python's zlib, not by our own
// inflater), the length field and where the picture trailer lies.
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

using kvtest::FileBytes;
using kvtest::ToHex;

// Decompresses from offset 17 with Python's zlib and reports what it found: whether the
// stream ended, the main part's length, its first and last four bytes, and the bytes
// after the stream (the trailer).
std::map<std::string, std::string> PythonZlibReport(const std::string& OsFile) {
  static const char* script = R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
d = zlib.decompressobj()
main = d.decompress(data[17:])
print('eof', int(d.eof))
print('length_field', struct.unpack('<i', data[12:16])[0])
print('main_length', len(main))
print('main_head', main[:4].hex())
print('main_tail', main[-4:].hex())
print('trailer_length', len(d.unused_data))
print('trailer_head', d.unused_data[:6].hex())
print('trailer_tail', d.unused_data[-4:].hex())
)";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(OsFile)});
  EXPECT_TRUE(p.waitForFinished(30000));
  std::map<std::string, std::string> report;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> kv = line.trimmed().split(' ');
    if (kv.size() == 2) report[kv[0].toStdString()] = kv[1].toStdString();
  }
  EXPECT_EQ(report["eof"], "1") << p.readAllStandardError().toStdString();
  return report;
}

std::shared_ptr<TPicture> SmallBitmap() {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  auto picture = std::make_shared<TPicture>();
  picture->SetImage(image);
  return picture;
}

class KvdContainer : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }
  std::string Save(TKvdDrawingStore& D, bool Compressed, const std::string& Name = "drawing.kvd") {
    TKvdSaveOptions options;
    options.Compressed = Compressed;
    SaveKvdFile(Dir.Path(Name), D.Refs(), options);
    return Dir.Path(Name);
  }
  TScratchFolder Dir;
};

TEST_F(KvdContainer, EmptyDrawingPlainIsHeaderThenSectionsUpToTheEndItem) {
  TKvdDrawingStore d;
  const std::string bytes = FileBytes(Save(d, false));
  EXPECT_EQ(ToHex(bytes.substr(0, 17)), "07 4B 69 76 61 64 6F 2E E8 03 00 00 00 00 00 00 00");
  EXPECT_EQ(ToHex(bytes.substr(17, 4)), "00 00 01 00");
  EXPECT_EQ(ToHex(bytes.substr(bytes.size() - 4)), "00 00 63 00");

  // Sections in writing order: no blocks, no hatchings, an element section that only
  // opens its group.
  std::vector<std::uint16_t> sections;
  for (const kvtest::TListedItem& i : kvtest::ListItems(bytes))
    if (i.Item.Code == 0) sections.push_back(i.Item.U16());
  EXPECT_EQ(sections, (std::vector<std::uint16_t>{1, 2, 5, 6, 99}));
  const auto items = kvtest::ListItems(bytes);
  EXPECT_EQ(items[items.size() - 2].Section, 6);
  EXPECT_EQ(items[items.size() - 2].Item.Code, 1);
}

TEST_F(KvdContainer, CompressedMainPartIsOneZlibStreamWithTheLengthFieldOfItsBytes) {
  TKvdDrawingStore d;
  kvtest::FillSampleDrawing(d);
  d.Pictures.Clear();
  const std::string file = Save(d, true);
  const std::string bytes = FileBytes(file);
  EXPECT_EQ(ToHex(bytes.substr(0, 12)), "07 4B 69 76 61 64 6F 2E E8 03 00 00");
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[16]), 1);

  auto r = PythonZlibReport(ProgramPathToOsPath(file));
  EXPECT_EQ(std::stol(r["length_field"]), std::stol(r["main_length"]) - 12);
  EXPECT_EQ(r["main_head"], "00000100");
  EXPECT_EQ(r["main_tail"], "00006300");
  EXPECT_EQ(r["trailer_length"], "0");  // nothing follows the zlib stream
}

TEST_F(KvdContainer, PictureTrailerStartsRightAfterTheZlibStream) {
  TKvdDrawingStore d;
  kvtest::FillSampleDrawing(d);
  TPicRec embedded;
  embedded.Id = 41, embedded.PicFormat = 0, embedded.Picture = SmallBitmap(), embedded.Embedded = true;
  d.Pictures.Append(embedded);
  const std::string file = Save(d, true);

  auto r = PythonZlibReport(ProgramPathToOsPath(file));
  EXPECT_EQ(r["main_tail"], "00000700");          // item 0 = 7 closes the zlib part
  EXPECT_EQ(r["trailer_head"], "010001006400");  // item 1 = 1, then item 100 of picture 1
  EXPECT_EQ(r["trailer_tail"], "00006300");      // item 0 = 99 closes the file
  EXPECT_EQ(std::stol(r["length_field"]), std::stol(r["main_length"]) - 12);

  // Our reader finds the trailer the same way and restores both pictures, whether it
  // inflates the main part whole or through bounded buffers.
  for (const kvtest::TInflateWay way : {kvtest::TInflateWay::AsTheLoader, kvtest::TInflateWay::Bounded}) {
    TKvdDrawingStore back;
    ASSERT_TRUE(kvtest::LoadKvd(file, back, TKvdReadOptions(), nullptr, way));
    ASSERT_EQ(back.Pictures.Count(), 2);
    EXPECT_EQ(back.Pictures[2].Id, 41u);
    ASSERT_TRUE(back.Pictures[2].Picture);
    EXPECT_EQ(back.Pictures[2].Picture->Width(), 5);
    EXPECT_EQ(back.Pictures[2].Picture->Image()->pixel(4, 2), qRgb(10, 200, 30));
  }
}

TEST_F(KvdContainer, PlainFileCarriesMainPartAndTrailerAsPlainItems) {
  TKvdDrawingStore d;
  TPicRec embedded;
  embedded.Id = 3, embedded.PicFormat = 2, embedded.Picture = SmallBitmap(), embedded.Embedded = true;
  d.Pictures.Append(embedded);
  const std::string bytes = FileBytes(Save(d, false));
  EXPECT_EQ(ToHex(bytes.substr(12, 5)), "00 00 00 00 00");
  const auto items = kvtest::ListItems(bytes);
  const auto codes = kvtest::EntryCodes(items, 7, 1, 1);
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{100, 400, 150, 440, 650}));
  // Item 440 holds the length of the BMP data that follows item 650.
  std::uint32_t length = 0;
  std::size_t data = 0;
  for (const auto& i : items) {
    if (i.Item.Code == 440) length = i.Item.U32();
    if (i.Item.Code == 650) data = static_cast<std::size_t>(i.End);
  }
  EXPECT_EQ(bytes.substr(data, 2), "BM");
  EXPECT_EQ(ToHex(bytes.substr(data + length, 4)), "00 00 63 00");
}

}  // namespace
