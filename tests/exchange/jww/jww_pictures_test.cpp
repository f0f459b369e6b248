// Pictures of JWW files: embedded in the picture section, or referenced as files.
#include "exchange/jww/jww_pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "jww_test_support.h"
#include "platform/picture.h"

using namespace kvtest;

namespace {

class JwwPicturesTest : public JwwReadTest {
protected:
  // One test lowers this global limit, so it is put back here for the tests that follow.
  ~JwwPicturesTest() override { JwwPictureByteLimit = MaxJwwPictureBytes; }
  // A drawing of the given texts and, in version 700, the picture section.
  std::int32_t ReadWith(const std::vector<std::string>& Texts,
                        const std::vector<std::pair<std::string, std::string>>& Pictures, bool OnDisk = false) {
    // The default header has version 700, so the picture section has to follow the two lists even
    // when Pictures is empty.
    TJwwWriter w;
    w.Count(static_cast<std::uint32_t>(Texts.size()));
    for (const std::string& t : Texts) w.Text(TJwwAttrSpec(), 10, 20, 30, 20, t);
    w.Count(0);
    w.Pictures(Pictures);
    return OnDisk ? ReadFile(w.Bytes()) : Read(w.Bytes());
  }
  bool FolderGone() const { return !Dir.Exists("work/~kivad_img"); }
};

TEST_F(JwwPicturesTest, AGzipMemberIsInflatedIntoAPictureRecord) {
  // The first text names pic.bmp while the section holds pic.bmp.gz, so the lookup has to allow
  // for the added suffix; plain.bmp is stored as it is. The last item, 90, is the angle in
  // degrees.
  ReadWith({"^@BM%temp%pic.bmp,40,30,0,0,1,90", "^@BM%temp%plain.bmp,8,6", "keep me"},
           {{"pic.bmp.gz", Gzip(TinyBmp())}, {"plain.bmp", TinyBmp()}});
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Recs.Count(), 3);
  const TCadRec& r = Recs[1];
  EXPECT_EQ(r.Kind, CadKind::Image);
  ASSERT_EQ(Pics.Count(), 2);
  EXPECT_EQ(r.PicId, Pics[1].Id);
  EXPECT_EQ(Pics[1].PicFormat, 0);
  EXPECT_TRUE(Pics[1].Embedded);
  EXPECT_TRUE(Pics[1].FileName.empty());
  ASSERT_TRUE(Pics[1].Picture);
  EXPECT_EQ(Pics[1].Picture->Width(), 2);
  EXPECT_EQ(r.Box.OrgX, 10);
  EXPECT_EQ(r.Box.OrgY, 20);
  EXPECT_EQ(r.Box.Width, 40);
  EXPECT_EQ(r.Box.Height, 30);
  EXPECT_NEAR(r.Box.Angle, Deg(90), 1e-15);
  EXPECT_EQ(r.Box.BaseType, 5);
  // Half the 40 x 30 box is (20, 15), which a turn of 90 degrees makes (-15, 20). Added to the
  // origin (10, 20), that puts the centre at (-5, 40).
  EXPECT_NEAR(r.Box.BaseX, 10 - 15, 1e-9);  // the centre of the turned box
  EXPECT_NEAR(r.Box.BaseY, 20 + 20, 1e-9);
  EXPECT_EQ(Recs[2].Kind, CadKind::Image);
  EXPECT_EQ(Recs[2].Box.Angle, 0);
  EXPECT_EQ(Recs[3].Kind, CadKind::Text);
  EXPECT_TRUE(FolderGone());
}

TEST_F(JwwPicturesTest, PicturesThatDoNotLoadLeaveTheirTexts) {
  // The bomb inflates to 100002 bytes, far over this limit, though its compressed form is small.
  JwwPictureByteLimit = 4000;
  const std::string bomb = Gzip(std::string("BM") + std::string(100000, '\0'));
  const std::string cases[] = {
      "^@BM%temp%bomb.bmp,1,1",      // inflates beyond the limit
      "^@BM%temp%broken.bmp,1,1",    // damaged gzip data
      "^@BM%temp%text.bmp,1,1",      // no picture at all
      "^@BM%temp%missing.bmp,1,1",   // no such picture in the section
      "^@BM%temp%bomb.bmpX,1,1",     // a longer name is another name
  };
  // Cutting the gzip member to 30 bytes leaves its start intact but its data incomplete, so the
  // failure comes while inflating.
  ReadWith(std::vector<std::string>(std::begin(cases), std::end(cases)),
           {{"bomb.bmp.gz", bomb}, {"broken.bmp.gz", Gzip(TinyBmp()).substr(0, 30)}, {"text.bmp", "hello"}});
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Recs.Count(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Recs[i].Kind, CadKind::Text) << i;
    // The record keeps its whole reference string, so a failed picture loses nothing of the
    // drawing.
    EXPECT_EQ(Text(Recs[i]), cases[i - 1]);
  }
  EXPECT_EQ(Pics.Count(), 0);
  EXPECT_TRUE(FolderGone());
}

TEST_F(JwwPicturesTest, ALeftOverFolderIsReplacedAndRemoved) {
  // The stale file is there before the read starts, in the folder the reader works in.
  Dir.Put("work/~kivad_img/0.bmp", "old");
  ReadWith({"^@BM%temp%a.bmp,4,3"}, {{"a.bmp", TinyBmp()}});
  EXPECT_EQ(Recs[1].Kind, CadKind::Image);
  EXPECT_TRUE(FolderGone());
}

TEST_F(JwwPicturesTest, APictureSizeBeyondTheFileEndsTheList) {
  TJwwWriter w;
  w.Count(1);
  w.Text(TJwwAttrSpec(), 0, 0, 1, 0, "^@BM%temp%a.bmp,4,3");
  w.Count(0);
  // The section is written field by field because Pictures would store the true size. Here the
  // size claims about 2 GB while only the bytes of a tiny BMP follow.
  w.B.U32(1);
  w.B.CString("a.bmp");
  w.B.U32(0x7FFFFFF0u);
  w.B.Raw(TinyBmp());
  Read(w.Bytes());
  // The text was read before the bad section, so it survives as a text, and the damage is reported
  // once.
  EXPECT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].Kind, CadKind::Text);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_TRUE(FolderGone());
}

TEST_F(JwwPicturesTest, AReferencedPictureFileIsLoadedFromTheDrawingsFolder) {
  Dir.Put("images/wall.bmp", TinyBmp());
  TJwwHeaderSpec h;
  // Group 0's scale of 10 turns x = 1 into 10 and the width 4 into 40. The 2 x 1 picture then
  // gives a height of 20, not the 2 written in the text.
  h.GroupScales[0] = 10;
  TJwwWriter w(h);
  w.Count(2);
  w.Text(TJwwAttrSpec(), 1, 2, 5, 2, "^@BMimages\\wall.bmp,4,2,0,0,1");
  w.Text(TJwwAttrSpec(), 1, 2, 5, 2, "^@BMimages\\none.bmp,4,2");
  w.Count(0);
  w.Pictures({});
  ReadFile(w.Bytes());
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Recs.Count(), 2);
  const TCadRec& r = Recs[1];
  EXPECT_EQ(r.Kind, CadKind::Image);
  EXPECT_EQ(r.Box.OrgX, 10);
  EXPECT_EQ(r.Box.Width, 40);   // item 1 times the group scale
  EXPECT_EQ(r.Box.Height, 20);  // by the picture's aspect
  ASSERT_EQ(Pics.Count(), 1);
  // The backslash in the reference has become a path separator, and the stored name is the full
  // path beside the drawing.
  EXPECT_EQ(Pics[1].FileName, Dir.Path("images/wall.bmp"));
  EXPECT_EQ(Recs[2].Kind, CadKind::Text);
}

TEST_F(JwwPicturesTest, ReferencesToAnythingButARegularFileStayTexts) {
  // Putting a file inside dir.bmp makes that name a folder. The pipe has no writer, so an ordinary
  // blocking open of it for reading would hang the test.
  Dir.Put("dir.bmp/inside", "x");
  ASSERT_EQ(::mkfifo(Dir.Os("pipe.png").c_str(), 0600), 0);
  ReadWith({"^@BMdir.bmp,4,2", "^@BMpipe.png,4,2"}, {}, true);
  EXPECT_EQ(Failed, 0);
  EXPECT_EQ(Recs[1].Kind, CadKind::Text);
  EXPECT_EQ(Recs[2].Kind, CadKind::Text);
}

TEST_F(JwwPicturesTest, AReferencedFileThatIsNoPictureEndsTheList) {
  Dir.Put("fake.bmp", "not a picture");
  Dir.Put("good.bmp", TinyBmp());
  ReadWith({"^@BMgood.bmp,x,2", "^@BMfake.bmp,4,2", "after"}, {}, true);
  // The first reference's width is no number: the list ends there with a message.
  EXPECT_EQ(Recs.Count(), 0);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  // Both states are cleared so that the single message expected below can come only from the
  // second read.
  ResetMessageBoxTestState();
  ResetJwwReaderState();
  ReadWith({"^@BMfake.bmp,4,2", "after"}, {}, true);
  // Unlike an embedded entry that is no picture, which leaves its text, this one drops its own
  // text and ends the list before "after" is reached.
  EXPECT_EQ(Recs.Count(), 0);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(JwwGzipTest, InflatesOneMemberWithinItsLimit) {
  TScratchFolder dir;
  dir.Put("in.gz", Gzip("hello, picture"));
  EXPECT_TRUE(InflateGzipFile(dir.Path("in.gz"), dir.Path("out"), 100));
  EXPECT_EQ(dir.Get("out"), "hello, picture");
  // The text is 14 bytes, so a limit of 5 stops the inflation, and no partial output may remain.
  EXPECT_FALSE(InflateGzipFile(dir.Path("in.gz"), dir.Path("small"), 5));
  EXPECT_FALSE(dir.Exists("small"));
  dir.Put("bad.gz", "not gzip");
  EXPECT_FALSE(InflateGzipFile(dir.Path("bad.gz"), dir.Path("bad"), 100));
}

}  // namespace

namespace {

// A picture-reference text turned into a picture holds the picture fields of a new
// picture record, not the text's values (which share their bytes): its flag, here the
// text's line-gap mode, stays 0 and nothing of the text's place, size or ids remains.
TEST(JwwPictureRecord, ATextTurnedIntoAPictureKeepsNothingOfTheText) {
  // Every value set here is non-default, so any that leaks into the picture's shared bytes shows
  // up in the comparison below.
  TCadRec text;
  text.Kind = CadKind::Text;
  text.Handle = 9;
  text.MKX = 10, text.MKY = 20, text.MKX2 = 30, text.MKY2 = 20;
  text.Height = 5, text.Width = 4, text.Angle = 0.5;
  text.FontId = 3, text.TextId = 4;
  text.OutLine = true, text.LineGapMode = 2, text.TextIniID = 6, text.Posi = 3;
  TCadRec r = text;
  TurnIntoPicture(r, 12, 40, 30, 0);
  // Only the kind and picture id are set, so all other geometry bytes must match those of a new
  // record. Comparing raw bytes also catches leftovers in fields that no expectation names.
  TCadRec expected;
  expected.Kind = CadKind::Image;
  expected.PicId = 12;
  EXPECT_EQ(r.Kind, CadKind::Image);
  EXPECT_EQ(r.PicFlag, 0);
  EXPECT_EQ(std::memcmp(r.GeometryBytes, expected.GeometryBytes, sizeof r.GeometryBytes), 0);
  // The handle outlives the change of kind, and the box origin comes from the text's first point,
  // MKX and MKY.
  EXPECT_EQ(r.Handle, 9u);
  EXPECT_EQ(r.Box.OrgX, 10);
  EXPECT_EQ(r.Box.OrgY, 20);
  EXPECT_EQ(r.Box.Width, 40);
  EXPECT_EQ(r.Box.Height, 30);
}

}  // namespace
