// Single items of the header, table and picture sections whose reading does more than
// store a value: defaults, conversions, and the forms pictures are stored in.
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"
#include "platform/system_colors.h"

namespace {

using kvtest::LoadKvdBytes;
using kvtest::TMainPartBuilder;

// Builds the main part item by item, so it can hold values that need correcting on reading.
// Section 2 holds the tables: an item 1 picks the group, an item 350 the entry, and the items
// after it fill that entry.
TEST(KvdTableItems, ScaleStatesAndSystemColoursAreReadAsTheEnvironmentNeedsThem) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 2);
  w.Word(1, 2), w.Real(10, -3.0);                           // no scale below or at 0
  w.Word(1, 4), w.Word(350, 7), w.Int(100, static_cast<std::int32_t>(0x80000005u));  // the window colour
  w.Word(350, 8), w.Int(100, 0x00123456);
  w.Word(1, 1), w.Word(350, 300), w.Byte(150, 1);          // no such layer: ignored
  w.Word(350, 257), w.Byte(150, 3), w.Bool(200, true);     // a state, but no layer record
  w.Word(0, 99);
  TKvdDrawingStore d;
  // Set to 7 beforehand, so the 1.0 expected below shows that reading -3.0 replaced the scale and
  // did not merely leave it alone.
  d.DrawData.DrawScale = 7;
  ASSERT_TRUE(LoadKvdBytes(b.File(), d));
  EXPECT_EQ(d.DrawData.DrawScale, 1.0);
  EXPECT_EQ(d.DrawData.Pens[7].Color, SystemColorToRgb(static_cast<std::int32_t>(0x80000005u)));
  // 0x80000005 is negative as a signed 32-bit value; the stored colour must no longer carry that
  // high bit, while the plain 0x00123456 of pen 8 passes unchanged.
  EXPECT_GE(d.DrawData.Pens[7].Color, 0);
  EXPECT_EQ(d.DrawData.Pens[8].Color, 0x00123456);
  EXPECT_EQ(d.DrawData.LayerStates[256], 2);  // not in the file: shown and editable
  EXPECT_EQ(d.DrawData.LayerStates[257], 3);
}

// Item 150 names the value that the next item 100 fills: 3 then 333 sets P3, 11 then 1111 sets
// Reserved. Number 12 has no target, so its 99 must vanish without touching the eleventh value.
TEST(KvdTableItems, LinePatternValuesFollowTheirNumberItem) {
  TMainPartBuilder b;
  TKvdItemWriter& w = b.Items();
  w.Word(0, 2), w.Word(1, 2);
  w.Word(350, 2), w.Word(351, 40), w.Byte(150, 3), w.Int(100, 333), w.Byte(150, 11), w.Int(100, 1111);
  w.Byte(150, 12), w.Int(100, 99);  // no twelfth value: ignored
  w.Word(0, 99);
  TKvdDrawingStore d;
  ASSERT_TRUE(LoadKvdBytes(b.File(), d));
  EXPECT_EQ(d.DrawData.LinePatCount, 2);  // raised to the highest pattern named
  EXPECT_EQ(d.DrawData.LinePats[2].No, 40);
  EXPECT_EQ(d.DrawData.LinePats[2].P3, 333);
  EXPECT_EQ(d.DrawData.LinePats[2].Reserved, 1111);
}

// The environment is state shared between tests, so it is reset on both sides of each one. Every
// test gets a fixture object of its own, and with it its own Dir.
class KvdPictures : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }
  TScratchFolder Dir;
};

// The numbers set here are all below 256, so writing the low byte of each little-endian field is
// enough and the other bytes stay 0.
std::vector<std::uint8_t> TinyEnhancedMetafile() {
  std::vector<std::uint8_t> emf(108, 0);
  emf[0] = 1;     // EMR_HEADER
  emf[4] = 108;   // its size
  emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
  emf[88] = 14, emf[92] = 20;  // EMR_EOF
  return emf;
}

// Saves five pictures and checks them twice: first as raw items, to see what was stored, then
// through the loader, to see what comes back. Records 1 to 3 carry data, 4 has a form that is not
// stored, and 5 is linked by name.
TEST_F(KvdPictures, EachStorageKindKeepsItsFormAndLinkedPicturesTheirName) {
  TKvdDrawingStore d;
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(qRgb(200, 100, 50));
  auto bitmap = std::make_shared<TPicture>();
  bitmap->SetImage(image);
  auto metafile = std::make_shared<TPicture>();
  const auto emf = TinyEnhancedMetafile();
  ASSERT_TRUE(metafile->LoadMetafile(emf.data(), emf.size()));

  TPicRec p;
  p.Embedded = true;
  p.Id = 1, p.PicFormat = 0, p.Picture = bitmap;
  d.Pictures.Append(p);
  p.Id = 2, p.PicFormat = 1, p.Picture = metafile;
  d.Pictures.Append(p);
  p.Id = 3, p.PicFormat = 2, p.Picture = bitmap;
  d.Pictures.Append(p);
  p.Id = 4, p.PicFormat = 3, p.Picture = bitmap;  // a kind with no stored form
  d.Pictures.Append(p);
  TPicRec linked;
  linked.Id = 5, linked.FileName = Dir.Path("site.png"), linked.FileType = 1;
  d.Pictures.Append(linked);
  TKvdSaveOptions options;
  // ListItems walks plain items and does not inflate, so the file has to be saved uncompressed.
  options.Compressed = false;
  SaveKvdFile(Dir.Path("p.kvd"), d.Refs(), options);

  const auto items = kvtest::ListItems(kvtest::FileBytes(Dir.Path("p.kvd")));
  // Entry 4 has its index and two more items but no picture data; the linked entry 5 adds item 2,
  // the name, and item 151.
  EXPECT_EQ(kvtest::EntryCodes(items, 7, 1, 4), (std::vector<std::uint16_t>{100, 400, 150}));
  EXPECT_EQ(kvtest::EntryCodes(items, 7, 1, 5), (std::vector<std::uint16_t>{100, 400, 150, 2, 151}));
  // The code list checked just above contains item 2, so this loop does not pass merely by finding
  // nothing.
  for (const auto& i : items) {
    if (i.Section == 7 && i.Index == 5 && i.Item.Code == 2) {
      EXPECT_EQ(i.Item.Text, "site.png");  // beside the drawing: the bare name
    }
  }

  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(Dir.Path("p.kvd"), read));
  ASSERT_EQ(read.Pictures.Count(), 5);
  EXPECT_TRUE(read.Pictures[1].Embedded);
  EXPECT_EQ(read.Pictures[1].Picture->Image()->pixel(1, 1), qRgb(200, 100, 50));
  EXPECT_TRUE(read.Pictures[2].Picture->IsEnhancedMetafile());
  TMemoryStream back;
  read.Pictures[2].Picture->SaveMetafile(back);
  EXPECT_EQ(back.Bytes(), emf);
  // Form 2 is checked by width alone; exact pixels are only asked of form 0.
  EXPECT_EQ(read.Pictures[3].Picture->Width(), 2);
  // Saved with Embedded set, but with no data in the file it reads back as not embedded, with a
  // Picture object that exists and is empty.
  EXPECT_FALSE(read.Pictures[4].Embedded);
  EXPECT_TRUE(read.Pictures[4].Picture->Empty());
  EXPECT_FALSE(read.Pictures[5].Embedded);
  // Only "site.png" was stored; the loader puts the drawing's folder back in front of it.
  EXPECT_EQ(read.Pictures[5].FileName, Dir.Path("site.png"));
  EXPECT_EQ(read.Pictures[5].FileType, 1);
  // The test never sets this counter on the saved store; 5 is the highest picture id in the file.
  EXPECT_EQ(read.Ids.LastPictureId, 5);
}

// Picture is left unset here, so saving must cope without one. The record itself survives, at
// index 1 because the list goes by position, not by its id 8.
TEST_F(KvdPictures, EmbeddedPictureWithoutAGraphicIsStoredWithoutData) {
  TKvdDrawingStore d;
  TPicRec p;
  p.Id = 8, p.PicFormat = 0;  // embedded (no file name) but never loaded
  d.Pictures.Append(p);
  SaveKvdFile(Dir.Path("e.kvd"), d.Refs(), TKvdSaveOptions());
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(Dir.Path("e.kvd"), read));
  ASSERT_EQ(read.Pictures.Count(), 1);
  EXPECT_FALSE(read.Pictures[1].Embedded);
}

}  // namespace
