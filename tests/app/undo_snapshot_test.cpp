// The undo snapshot file: what a drawing window writes after every change and reads
// back for undo, redo and crash recovery.
#include "app/window/undo_snapshot.h"

#include <QImage>
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

// A drawing with something in every part of the file.
TSnapshotDrawing FilledDrawing() {
  TSnapshotDrawing d;
  d.DrawingName = "C:\\図面\\平面図.kvd";
  d.Areas.resize(3);
  d.AreaPolys.resize(3);
  d.Areas[1].Name = "1,Plan A,Ground floor";
  d.Areas[2].Scale = 1;
  d.Areas[2].ScaleDen = 50;
  d.AreaPolys[2][1] = TPoint2D{10, 20};
  for (int i = 0; i < 3; ++i) {
    TCadRec& r = d.Elements.Append();
    r.Kind = 1;
    r.Handle = 10 + i;
    r.Attr.Group = 7 - i;
    r.X1 = i;
    r.Y2 = 2.5 * i;
  }
  TCadRec& b = d.BlockRecs.Append();
  b.Kind = 2;
  b.R = 4;
  b.OwnerBHandle = 3;
  TBlockG def;
  def.BHandle = 3;
  def.Name = "ドア";
  def.FileName = "D:\\parts\\door.kvd";
  def.BaseX = 1.25;
  def.LayerSet[17] = true;
  def.FirstRec = 1;
  def.LastRec = 1;
  d.Blocks.push_back(def);
  THatching& h = d.Hatchings.Append();
  h.IntField = -5;
  h.D10 = 3.5;
  h.Text2 = "ANSI31";
  d.Ids = {12, 7, 3, 44, 1};
  d.DrawData.Origin = TPoint2D{100, 50};
  d.DrawData.Pens[3] = TPenEntry{0x00FF00, 0.35, 2};
  d.DrawData.LayerStates[256] = 2;
  d.DrawData.Layers[5].Name = "壁";
  d.DrawData.Layers[5].Shown = true;
  d.DrawData.TextStyles[1].FontName = "ＭＳ ゴシック";
  d.DrawData.TextStyles[1].Height = 3.5;
  d.DrawData.DrawScale = 100;
  d.DrawData.LinePatCount = 2;
  d.DrawData.LinePats[2].No = 99;
  d.DrawData.LinePats[2].DataName = "補助線";
  d.DrawData.LinePats[2].P3 = 250;
  d.DrawData.LinePats[2].WDef = true;
  d.DrawData.LinePats[2].Stroke = 5000;
  d.DrawData.GridRec.MainPitchX = 10;
  d.Pool.Append(1, "寸法");
  d.Pool.Append(2, "line two");
  d.Paper = TPaperSize{420, 297, "A3", 1};
  d.Title = "一階平面図";
  d.AreaTitle = "Plan A";
  d.Memo = std::string(300, 'm') + "\r\n備考";
  return d;
}

std::vector<std::uint8_t> Bytes(const TSnapshotDrawing& D) {
  TMemoryStream s;
  EXPECT_TRUE(WriteUndoSnapshot(s, D));
  return s.Bytes();
}

std::shared_ptr<TPicture> Gradient(int W, int H, int Blue) {
  QImage image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, Blue));
  auto p = std::make_shared<TPicture>();
  p->SetImage(image);
  return p;
}

std::vector<std::uint8_t> FileBytes(const std::string& Name) {
  std::vector<std::uint8_t> b;
  EXPECT_TRUE(ReadFileBytes(Name, b));
  return b;
}

TSnapshotRead Read(const std::vector<std::uint8_t>& B, TSnapshotDrawing& Out) {
  TReadOnlyMemoryStream s(B.data(), B.size());
  return ReadUndoSnapshot(s, Out);
}

}  // namespace

TEST(UndoSnapshotTest, EveryPartComesBack) {
  const TSnapshotDrawing d = FilledDrawing();
  const std::vector<std::uint8_t> bytes = Bytes(d);
  TSnapshotDrawing r;
  ASSERT_EQ(Read(bytes, r), TSnapshotRead::Ok);
  EXPECT_EQ(r.DrawingName, d.DrawingName);
  ASSERT_EQ(r.Areas.size(), 3u);
  EXPECT_EQ(r.Areas[1].Name, d.Areas[1].Name);
  EXPECT_EQ(r.Areas[2].ScaleDen, 50);
  EXPECT_EQ(r.AreaPolys[2][1].Y, 20);
  ASSERT_EQ(r.Elements.Count(), 3);
  EXPECT_EQ(r.Elements[3].Y2, 5.0);
  EXPECT_EQ(r.BlockRecs[1].R, 4);
  ASSERT_EQ(r.Blocks.size(), 1u);
  EXPECT_EQ(r.Blocks[0].Name, "ドア");
  EXPECT_EQ(r.Blocks[0].FileName, d.Blocks[0].FileName);
  EXPECT_TRUE(r.Blocks[0].LayerSet[17]);
  EXPECT_EQ(r.Hatchings[1].Text2, "ANSI31");
  EXPECT_EQ(r.Hatchings[1].D10, 3.5);
  EXPECT_EQ(r.Ids.LastOtherId, 44);
  EXPECT_EQ(r.DrawData.Origin.X, 100);
  EXPECT_EQ(r.DrawData.Pens[3].Width, 0.35);
  EXPECT_EQ(r.DrawData.Layers[5].Name, "壁");
  EXPECT_EQ(r.DrawData.TextStyles[1].FontName, "ＭＳ ゴシック");
  EXPECT_EQ(r.DrawData.DrawScale, 100);
  ASSERT_EQ(r.DrawData.LinePatCount, 2);
  EXPECT_EQ(r.DrawData.LinePats[2].DataName, "補助線");
  EXPECT_EQ(r.DrawData.LinePats[2].P3, 250);
  EXPECT_TRUE(r.DrawData.LinePats[2].WDef);
  EXPECT_EQ(r.DrawData.GridRec.MainPitchX, 10);
  ASSERT_NE(r.Pool.Find(1), nullptr);
  EXPECT_EQ(*r.Pool.Find(1), "寸法");
  // The part a recovered drawing needs beyond the ring's own layout.
  EXPECT_TRUE(r.HasTrailer);
  EXPECT_EQ(r.Paper.Name, "A3");
  EXPECT_EQ(r.Paper.Width, 420);
  EXPECT_EQ(r.Title, d.Title);
  EXPECT_EQ(r.Memo, d.Memo);
  // Written again, the read drawing gives the same bytes.
  EXPECT_EQ(Bytes(r), bytes);
}

// A large drawing read back by undo takes the next element drawn without moving all its
// records to a new block: the read leaves room for more.
TEST(UndoSnapshotTest, ALargeDrawingReadBackHasRoomForTheNextElements) {
  TSnapshotDrawing d = FilledDrawing();
  const TCadRec line = d.Elements[3];
  for (int i = 0; i < 5000; ++i) d.Elements.Append(line);
  TSnapshotDrawing r;
  ASSERT_EQ(Read(Bytes(d), r), TSnapshotRead::Ok);
  ASSERT_EQ(r.Elements.Count(), d.Elements.Count());
  const TCadRec* first = &r.Elements[1];
  for (int i = 0; i < 16; ++i) r.Elements.Append(line);
  EXPECT_EQ(&r.Elements[1], first);
}

TEST(UndoSnapshotTest, APictureComesBackAsTheSamePixels) {
  QImage image(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
  TSnapshotDrawing d;
  TPicRec& p = d.Pictures.Append();
  p.Id = 9;
  p.PicFormat = 0;
  p.FileName = "photo.jpg";
  p.Picture = std::make_shared<TPicture>();
  p.Picture->SetImage(image);
  TSnapshotDrawing r;
  ASSERT_EQ(Read(Bytes(d), r), TSnapshotRead::Ok);
  ASSERT_EQ(r.Pictures.Count(), 1);
  ASSERT_TRUE(r.Pictures[1].Picture && r.Pictures[1].Picture->Image());
  const QImage& back = *r.Pictures[1].Picture->Image();
  ASSERT_EQ(back.size(), image.size());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
  EXPECT_EQ(r.Pictures[1].FileName, "photo.jpg");
}

// The background write lays the drawing out at Start and writes it on its thread: its file
// holds exactly the bytes of the write on the spot, whatever the window changes once Start
// has returned, for drawings whose bytes fill less than one block and several large ones
// (records cut at the blocks' seams, packed in chunks by two threads), with pictures
// inline and in a picture file.
TEST(UndoSnapshotTest, ABackgroundWriteGivesTheBytesOfTheDrawingAtItsStart) {
  struct Case {
    const char* Name;
    int Records;
    bool PictureFile;
    bool Streamed = false;  // the records written into the file at the start
  } cases[] = {{"small", 0, false},
               {"at the size two threads pack", 20000, false},
               {"several large blocks", 70000, false},
               {"with a picture file", 3, true},
               {"streamed", 20000, false, true},
               {"streamed with a picture file", 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder dir;
    TSnapshotDrawing d = FilledDrawing();
    for (int i = 0; i < c.Records; ++i) {
      TCadRec& r = d.Elements.Append();
      r.Kind = static_cast<std::uint8_t>(i % 4);
      r.Handle = static_cast<std::uint32_t>(100 + i);
      r.X1 = i * 0.5;
      r.R = i;
    }
    TPicRec& inline_ = d.Pictures.Append();
    inline_.Id = 1;
    inline_.FileName = "small.bmp";
    inline_.Picture = Gradient(7, 5, 10);
    TPicRec& big = d.Pictures.Append();
    big.Id = 2;
    big.FileName = "photo.bmp";
    big.Picture = Gradient(300, 220, 90);
    d.PictureFiles.assign(3, TSnapshotPictureFile{});
    if (c.PictureFile) d.PictureFiles[2] = {4, -1};
    const TSnapshotPictureFolder onSpot{dir.Path("spot") + "\\", 1}, inThread{dir.Path("thread") + "\\", 1};
    ASSERT_TRUE(ForceDirectories(onSpot.Folder) && ForceDirectories(inThread.Folder));

    std::vector<TSnapshotPictureFile> spotFiles = d.PictureFiles;
    ASSERT_EQ(WriteNewPictureFiles(d.Pictures, spotFiles, onSpot), 0);
    TSnapshotSource spot = SnapshotSourceOf(d);
    spot.PictureFiles = &spotFiles;
    int error = 0;
    ASSERT_TRUE(SaveUndoSnapshotFile(SnapshotFileName(onSpot.Folder, 1, 0), spot, error));

    TBackgroundSnapshotWrite write;
    TSnapshotSource source = SnapshotSourceOf(d);
    source.PictureFiles = &d.PictureFiles;
    ASSERT_TRUE(write.Start(SnapshotFileName(inThread.Folder, 1, 0), source, error, inThread, {},
                            c.Streamed ? 0 : SnapshotStreamBytes));
    // The window goes on editing at once.
    d.Elements[1].X1 = 99;
    d.Elements.Append().Kind = 1;
    d.Pool.Append(3, "新しい文字");
    d.Memo = "changed";
    d.Pictures[1].Picture->SetImage(QImage(3, 3, QImage::Format_RGB32));
    d.Pictures[2].Picture = Gradient(10, 10, 0);
    ASSERT_TRUE(write.Finish(error)) << error;

    EXPECT_EQ(FileBytes(SnapshotFileName(inThread.Folder, 1, 0)), FileBytes(SnapshotFileName(onSpot.Folder, 1, 0)));
    if (c.PictureFile) {
      ASSERT_EQ(write.PictureFiles().size(), 3u);
      EXPECT_EQ(write.PictureFiles()[2].Bytes, spotFiles[2].Bytes);
      EXPECT_EQ(FileBytes(SnapshotPictureFileName(inThread.Folder, 1, 4)), FileBytes(SnapshotPictureFileName(onSpot.Folder, 1, 4)));
    }
  }
}

// The earlier version's files carry no layer-use block in their block definitions.
TEST(UndoSnapshotTest, TheEarlierVersionLoads) {
  TSnapshotDrawing d = FilledDrawing();
  d.Blocks[0].LayerSet.fill(false);
  std::vector<std::uint8_t> bytes = Bytes(d);
  std::memcpy(bytes.data() + 1, "9.0.05", 6);
  // The layer-use block ends each definition, right after its two strings.
  const std::string path = d.Blocks[0].FileName;
  auto at = std::search(bytes.begin(), bytes.end(), path.begin(), path.end());
  ASSERT_NE(at, bytes.end());
  const std::size_t end = static_cast<std::size_t>(at - bytes.begin()) + path.size() + 1;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.begin() + static_cast<std::ptrdiff_t>(end) + 256);
  TSnapshotDrawing r;
  ASSERT_EQ(Read(bytes, r), TSnapshotRead::Ok);
  EXPECT_EQ(r.Blocks[0].Name, "ドア");
  EXPECT_EQ(r.Hatchings[1].Text2, "ANSI31");
  EXPECT_EQ(r.Title, d.Title);
}

TEST(UndoSnapshotTest, ForeignOrDamagedFilesAreRefused) {
  const std::vector<std::uint8_t> good = Bytes(FilledDrawing());
  TSnapshotDrawing r;
  std::vector<std::uint8_t> other = good;
  std::memcpy(other.data() + 1, "9.0.07", 6);
  EXPECT_EQ(Read(other, r), TSnapshotRead::NotSnapshot);
  EXPECT_EQ(Read({}, r), TSnapshotRead::NotSnapshot);
  // Every cut inside the layout is damage, never a drawing half read as whole.
  for (std::size_t n = 11; n < good.size(); n += 1 + n / 64) {
    TSnapshotDrawing part;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(Read(cut, part), TSnapshotRead::Damaged) << "cut at " << n;
  }
  // A count far beyond the file's size is refused before anything is allocated.
  std::vector<std::uint8_t> huge = good;
  const std::size_t areaCountAt = 11 + 4 + FilledDrawing().DrawingName.size() + 1;
  huge[areaCountAt + 3] = 0x7F;
  EXPECT_EQ(Read(huge, r), TSnapshotRead::Damaged);
}

TEST(UndoSnapshotTest, FileNamesCarryTagAndSlot) {
  EXPECT_EQ(SnapshotFileName("C:\\tmp\\", 3, 17), "C:\\tmp\\~Kivad3_17.TMP");
  struct Case {
    const char* Name;
    bool Ok;
    std::int32_t Tag, Slot;
  } cases[] = {
      {"~Kivad3_17.TMP", true, 3, 17}, {"~Kivad12_0.tmp", true, 12, 0}, {"~Kivad3.TMP", false, 0, 0},
      {"~Kivadx_1.TMP", false, 0, 0},  {"~Kivad3_.TMP", false, 0, 0},   {"~Kivad3_1.TXT", false, 0, 0},
      {"Kivad3_1.TMP", false, 0, 0},   {"~Kivad3_1_2.TMP", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t tag = -1, slot = -1;
    EXPECT_EQ(ParseSnapshotFileName(c.Name, tag, slot), c.Ok) << c.Name;
    if (c.Ok) {
      EXPECT_EQ(tag, c.Tag);
      EXPECT_EQ(slot, c.Slot);
    }
  }
}
