// Drawing files of the raw generation (below version 1000), built field by field in the
// tests, read through the loader.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "files/kvd_loader.h"
#include "files/old_drawing_writer.h"
#include "files/raw_layout_writer.h"
#include "files/zlib_stream.h"
#include "model/environment/binary_settings.h"
#include "model/environment/environment_reset.h"
#include "model/environment/main_settings.h"
#include "platform/picture.h"
#include "platform/scratch_folder.h"

namespace {

using kvtest::OldAttr;
using kvtest::TOldDrawing;
using kvtest::TRawWriter;

// Gives the bytes of a 2 by 2 red bitmap file, made in memory. The picture tests put them into the
// file as they are and recognise the decoded picture by its width of 2.
std::string SmallBmp() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  TPicture p;
  p.SetImage(image);
  TMemoryStream s;
  p.SaveAsBmp(s);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

// The tests change global settings such as IniLayers and DrawingSettings, so the environment is
// reset on both sides of each test. Without that, one test's layer names or font setting would
// leak into the next.
class RawLayout : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }

  // Writes the bytes under one fixed name and reads them into D, which all loads of a test share.
  // What a load gave must therefore be checked before the next call.
  std::int32_t Load(const std::string& Bytes, bool HeaderOnly = false) {
    Dir.Put("old.kvd", Bytes);
    TKvdLoadArgs args;
    args.Drawing = D.Refs();
    args.HeaderOnly = HeaderOnly;
    return LoadKvdFile(Dir.Path("old.kvd"), args);
  }

  TScratchFolder Dir;
  TKvdDrawingStore D;
};

// The result comes from the version text: its leading digit times 100, so "9.0.00" gives 900 and
// "1.0.00" gives 100.
TEST_F(RawLayout, VersionTextGivesTheVersionAndTheHeader) {
  EXPECT_EQ(Load(TOldDrawing(900, "9.0.00").File()), 900);
  EXPECT_EQ(D.Header.DrawingName, "図面名");
  EXPECT_EQ(D.Header.HeaderText2, "図面2");
  EXPECT_DOUBLE_EQ(D.Header.Modified, 40001.25);
  EXPECT_EQ(D.Paper.Name, "A3");
  EXPECT_EQ(Load(TOldDrawing(100, "1.0.00").File()), 100);
  // Dates of old versions are texts; one that does not convert is now.
  EXPECT_DOUBLE_EQ(D.Header.Created, 36925 + (4 * 3600 + 5 * 60 + 6) / 86400.0);
  // The current time has no fixed value to compare with, so a lower bound on the day number stands
  // in for it.
  EXPECT_GT(D.Header.Modified, 45000);
  EXPECT_EQ(Load(TOldDrawing(500, "5.1.23").File()), KvdLoad::NotDrawing);  // no "0.00"
  // Here the tail is as required, but no digit leads it, so no version can be formed.
  EXPECT_EQ(Load(TOldDrawing(500, "x.0.00").File()), KvdLoad::NotDrawing);
  // Cut short anywhere: a damaged file, never a crash.
  const std::string whole = TOldDrawing(950).File();
  // The cuts fall near the start, further in, at the middle and one byte before the end; the last
  // shows that even a single missing byte is noticed.
  for (std::size_t n : {std::size_t{20}, std::size_t{300}, whole.size() / 2, whole.size() - 1})
    EXPECT_EQ(Load(whole.substr(0, n)), KvdLoad::NotDrawing) << n;
}

// A version 100 file holds no layer table, while 500 and 501 lie on either side of a change to it:
// the same layer 7 comes back 0.13 wide from the one and 0.5 from the other.
TEST_F(RawLayout, LayerTablesByVersion) {
  IniLayers[5].Name = "設定の画層";
  Load(TOldDrawing(100, "1.0.00").File());
  EXPECT_EQ(D.DrawData.Layers[5].Name, "設定の画層");  // nothing read: the settings' table
  TOldDrawing v500(500, "5.0.00"), v501(501);
  EXPECT_EQ(Load(v500.File()), 500);
  EXPECT_EQ(D.DrawData.Layers[7].Name, "L");
  EXPECT_DOUBLE_EQ(D.DrawData.Layers[7].Width, 0.13);
  EXPECT_EQ(Load(v501.File()), 501);
  EXPECT_DOUBLE_EQ(D.DrawData.Layers[7].Width, 0.5);
}

// One old record can become several elements or none: the rectangle gives four vertices, the
// circle of radius 0 nothing, the oval and the line one each, which makes the six elements
// expected.
TEST_F(RawLayout, OldRectanglesOvalsAndZeroCircles) {
  TOldDrawing f(500, "5.0.00");
  f.Line(0, CadKind::Rectangle, 0, 0, 40, 20);
  f.Circle(0, 0);  // radius 0: dropped
  f.Line(0, CadKind::Oval, 10, 30, 50, 10);
  f.Line(0, CadKind::Line, 0, 0, 1, 1);
  ASSERT_EQ(Load(f.File()), 500);
  ASSERT_EQ(D.Elements.Count(), 6);
  // Flag 1 opens the run, 0 continues it and 3 ends the rectangle's closed outline; an open run
  // ends with 2, as in the test of version 500 ids.
  const std::uint8_t flags[4] = {1, 0, 0, 3};
  // The corners go once round from the first point given: along x to 40, up to y 20 and back to x
  // 0.
  const double xs[4] = {0, 40, 40, 0}, ys[4] = {0, 0, 20, 20};
  for (int k = 0; k < 4; ++k) {
    const TCadRec& v = D.Elements[k + 1];
    EXPECT_EQ(v.Kind, CadKind::Vertex);
    EXPECT_EQ(v.PointFlag, flags[k]);
    EXPECT_DOUBLE_EQ(v.X, xs[k]);
    EXPECT_DOUBLE_EQ(v.Y, ys[k]);
    EXPECT_DOUBLE_EQ(v.InX, xs[k]);
    EXPECT_EQ(v.Handle, D.Elements[1].Handle);
  }
  // The corners (10,30) and (50,10) give the centre (30,20), a radius of half the width, 20, and a
  // ratio of half height to half width, 10 / 20 = 0.5. The second corner has the smaller y, and
  // the ratio must still come out positive.
  const TCadRec& e = D.Elements[5];
  EXPECT_EQ(e.Kind, CadKind::Circle);
  EXPECT_DOUBLE_EQ(e.CX, 30);
  EXPECT_DOUBLE_EQ(e.CY, 20);
  EXPECT_DOUBLE_EQ(e.R, 20);
  EXPECT_DOUBLE_EQ(e.FlatRatio, 0.5);
  EXPECT_DOUBLE_EQ(e.EA, 2 * M_PI);
  EXPECT_EQ(D.Elements[6].Kind, CadKind::Line);
  EXPECT_DOUBLE_EQ(D.Elements[6].EdgeSize1, 4.0f);
}

TEST_F(RawLayout, OldLinesTakeEndShapesByVersion) {
  TOldDrawing v250(250, "2.0.00"), v700(700, "7.0.00");
  v250.Line(0, CadKind::Line, 0, 0, 1, 1);
  v250.Circle(0, 5);
  v700.Line(0, CadKind::Line, 0, 0, 1, 1, 1);
  // The version text decides the result here too: the drawing is built as 250, but its text says
  // "2.0.00", so 200 comes back.
  ASSERT_EQ(Load(v250.File()), 200);
  EXPECT_EQ(D.Elements[1].Edge1, 0);
  EXPECT_DOUBLE_EQ(D.Elements[1].EdgeSize1, 3.0);
  EXPECT_DOUBLE_EQ(D.Elements[2].FlatRatio, 1.0);
  EXPECT_FALSE(D.Elements[1].EdgeScaleFix);
  ASSERT_EQ(Load(v700.File()), 700);
  EXPECT_TRUE(D.Elements[1].EdgeScaleFix);  // from the group flag
  EXPECT_EQ(D.Elements[1].Edge2, 2);
  EXPECT_DOUBLE_EQ(D.Elements[1].EdgeSize2, 5.0);
}

// A run of vertices takes the position of its first record as its id and still uses up the
// positions of the others. The run at 2 to 4 therefore has id 2, and the line after it has 5, not
// 3.
TEST_F(RawLayout, Version500IdsFollowPositionsAndRunsShareOne) {
  TOldDrawing f(500, "5.0.00");
  f.Line(0, CadKind::Line, 0, 0, 1, 1);
  f.Vertex(0, 1, 0, 0);
  f.Vertex(0, 0, 5, 0);
  f.Vertex(0, 2, 5, 5);
  f.Line(0, CadKind::Line, 0, 0, 1, 1);
  ASSERT_EQ(Load(f.File()), 500);
  const std::uint32_t want[] = {1, 2, 2, 2, 5};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(D.Elements[i].Handle, want[i - 1]) << i;
  EXPECT_DOUBLE_EQ(D.Elements[3].InX, 5);  // 500..799: handles on the vertex
  // The box is looked up on the run's last vertex; the x values 0, 5 and 5 give its width of 5.
  EXPECT_DOUBLE_EQ(D.Elements[4].Box.Width, 5);  // the run's box, computed
}

// The image records are stored in the picture part, behind the lines, yet they become elements 1
// and 2 and push the lines to 3 and 4, with the order inside each group kept.
TEST_F(RawLayout, Version600ImageRecordsComeFirst) {
  TOldDrawing f(600, "6.0.00");
  f.Line(0, CadKind::Line, 0, 0, 1, 1);
  f.Line(0, CadKind::Line, 2, 2, 3, 3);
  const std::string bmp = SmallBmp();
  f.Pictures.I32(2);
  for (double x : {0.0, 7.0}) {
    f.Pictures.U8(20).Raw(OldAttr(0, 0, 0, 3, 0).data(), 36).U8(0);
    f.Pictures.F64(x).F64(0).F64(0).F64(x).F64(4).F64(0).U8(0);
  }
  // The bitmaps follow both records back to back with no length in front, so the second can be
  // found only where the first one ends.
  f.Pictures.Raw(bmp.data(), bmp.size()).Raw(bmp.data(), bmp.size());
  ASSERT_EQ(Load(f.FileWithPictures()), 600);
  ASSERT_EQ(D.Elements.Count(), 4);
  EXPECT_EQ(D.Elements[1].Kind, CadKind::Image);
  EXPECT_EQ(D.Elements[1].PicId, 1u);
  EXPECT_EQ(D.Elements[2].PicId, 2u);
  // Both corners have x = 0, which would leave a picture without width; the loader gives it 10
  // instead.
  EXPECT_DOUBLE_EQ(D.Elements[1].Box.Width, 10.0);  // coinciding corners in x
  EXPECT_EQ(D.Elements[1].Attr.LStyle, LineStyle::Solid);
  EXPECT_DOUBLE_EQ(D.Elements[3].X1, 0);
  EXPECT_DOUBLE_EQ(D.Elements[4].X1, 2);
  ASSERT_EQ(D.Pictures.Count(), 2);
  EXPECT_EQ(D.Pictures[2].Picture->Width(), 2);
  EXPECT_EQ(D.Ids.LastPictureId, 2);
}

// The same bytes are loaded twice. The full read shows that the file does hold an element and a
// pool text, so their absence after the first read comes from HeaderOnly; the block definitions
// are read either way.
TEST_F(RawLayout, HeaderOnlyReadsNoRecords) {
  TOldDrawing f(950);
  f.PoolLines = "1\x08text\r\n";
  f.Line(1, CadKind::Line, 0, 0, 1, 1);
  f.BlockCount = 1;
  f.BlockDefs.I32(4).U8(0).F64(0).F64(0).U8(0).Counted("窓").Counted("");
  ASSERT_EQ(Load(f.File(), true), 950);
  EXPECT_EQ(D.Elements.Count(), 0);
  EXPECT_EQ(D.StringPool.Count(), 0u);
  ASSERT_EQ(D.Blocks.size(), 1u);
  EXPECT_EQ(D.Blocks[0].Name, "窓");
  ASSERT_EQ(Load(f.File()), 950);
  EXPECT_EQ(D.Elements.Count(), 1);
  EXPECT_EQ(D.StringPool.Count(), 1u);
}

TEST_F(RawLayout, BlockRecordsOf950CarryTheirBlock) {
  TOldDrawing f(950);
  f.BlockCount = 1;
  f.BlockDefs.I32(4).U8(0).F64(0).F64(0).U8(0).Counted("窓").Counted("");
  // The last argument, 4, is the id of the owning block, the same as in the definition above; it
  // must come back as OwnerBHandle.
  f.Start(f.BlockRecords, 9, CadKind::Line, 0, 0, true, 4);
  f.BlockRecords.F64(0).F64(0).F64(0).F64(3).F64(3).F64(0);
  f.EndShapes(f.BlockRecords);
  f.BlockRecords.Box(TCadBox());
  f.NewAttr(f.BlockRecords, CadKind::Line, 0, true);
  f.BlockRecordCount = 1;
  f.Line(2, CadKind::Line, 0, 0, 1, 1);
  ASSERT_EQ(Load(f.File()), 950);
  ASSERT_EQ(D.BlockRecs.Count(), 1);
  EXPECT_EQ(D.BlockRecs[1].OwnerBHandle, 4u);
  EXPECT_EQ(D.BlockRecs[1].Attr.Layer, 3);
  EXPECT_EQ(D.Elements[1].OwnerBHandle, 0u);
  EXPECT_EQ(D.Blocks[0].FirstRec, 1);
  // The last block id follows the highest id in the file, 4, and not the number of blocks, which
  // is 1.
  EXPECT_EQ(D.Ids.LastBlockId, 4);
}

TEST_F(RawLayout, CompressedFileReadsPicturesAfterTheZlibStream) {
  TOldDrawing f(903);
  f.Compressed = true;
  f.Image(1, 6);
  const std::string bmp = SmallBmp();
  // Unlike version 600, each bitmap here has its byte length in front. The count must be read from
  // the first byte behind the zlib stream, even if unpacking has buffered more of the file.
  f.Pictures.I32(1).I32(6).U8(0).Counted("").I32(static_cast<std::int64_t>(bmp.size())).Raw(bmp.data(), bmp.size());
  ASSERT_EQ(Load(f.File()), 903);
  ASSERT_EQ(D.Pictures.Count(), 1);
  EXPECT_EQ(D.Pictures[1].Id, 6u);
  EXPECT_TRUE(D.Pictures[1].Embedded);
  EXPECT_EQ(D.Pictures[1].Picture->Width(), 2);
  EXPECT_EQ(D.Elements[1].PicId, 6u);
}

TEST_F(RawLayout, TextsKeepTheirWritingDirectionAndOldCodesConvert) {
  TOldDrawing f(850, "8.0.00");
  // The literals are split after \x08 because a hex escape takes in all hex digits that follow,
  // and the texts begin with a and b. Each pool line is an id, the byte 8, the text and a line
  // end.
  f.PoolLines = "1\x08" "a\\E2;b\\RP;c\\\\d\r\n2\x08" "bad\\W;x\r\n";
  f.Text(1, 1, 2, 0);
  f.Text(2, 2, 2, 1);
  // The byte is the writing direction the drawing's texts are laid out by; the vertical
  // font setting (on by default) must not turn horizontal texts vertical.
  DrawingSettings.VerticalFontRotatesHalfWidth = true;
  ASSERT_EQ(Load(f.File()), 800);
  EXPECT_EQ(D.Elements[1].Dire, 0);
  EXPECT_EQ(D.Elements[2].Dire, 1);
  std::int32_t id = 1;
  std::string text;
  StrPoolGet(D.StringPool, id, text);
  // Each old code is replaced by its newer form, \E2; by \T-1; and \RP; by \C257;, and the doubled
  // backslash becomes a single one.
  EXPECT_EQ(text, "a\\T-1;b\\C257;c\\d");
  id = 2;
  StrPoolGet(D.StringPool, id, text);
  EXPECT_EQ(text, "bad\\W;x");  // a code that does not convert: kept as written
}

}  // namespace
