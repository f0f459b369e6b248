// The JWW read as a whole: progress and cancelling, messages, damaged files, the steps
// after the objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jww_test_support.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_rec_bytes.h"

using namespace kvtest;

namespace {

// A drawing with an object of every class, blocks and an embedded picture.
std::string EveryClass(std::uint32_t Version) {
  TJwwHeaderSpec h;
  h.Version = Version;
  TJwwWriter w(h);
  TJwwAttrSpec a, special;
  special.PenStyle = 100;
  w.Count(9);
  w.Line(a, 0, 0, 10, 0);
  w.Arc(a, 5, 5, 3, 0, Pi, 0.2, 0.5);
  w.Point(special, 1, 1, 9, 0, 1);
  w.Text(a, 0, 0, 10, 0, "文字", 30001);
  w.Text(a, 0, 0, 10, 0, "^@BM%temp%p.bmp,4,3");
  w.Solid(a, {0, 0, 1, 0, 1, 1, 0, 1});
  w.Dimension(a, 0, 0, 10, 0, "10", 1);
  w.Insert(a, 5, 5, 2, 2, 0.5, 1);
  w.Insert(a, 0, 0, -1, 1, 0, 2);
  w.Count(2);
  w.Definition(1, "one", 2);
  w.Line(a, 0, 0, 1, 1);
  w.Insert(a, 0, 0, 1, 1, 0, 2);
  w.Definition(2, "", 1);
  w.Arc(a, 0, 0, 1, 0, Pi / 2);
  if (Version >= 700) w.Pictures({{"p.bmp.gz", Gzip(TinyBmp())}});
  return w.Bytes();
}

class JwwReaderTest : public JwwReadTest {};

TEST_F(JwwReaderTest, AWholeDrawingReadsInBothBlockModes) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    Recs.Clear();
    BlkRecs.Clear();
    Blocks.clear();
    Pics.Clear();
    Options.KeepBlocks = keep;
    Read(EveryClass(700));
    EXPECT_EQ(Failed, 0);
    EXPECT_EQ(Result, Recs.Count());
    EXPECT_EQ(Memo, "memo");
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(Pics.Count(), 1);
    EXPECT_EQ(Blocks.size(), keep ? 2u : 0u);
    if (keep) {
      EXPECT_EQ(Blocks[1].Name, "A");
      EXPECT_EQ(BlkRecs.Count(), 3);
    }
    for (const TCadRec& r : Recs) {
      EXPECT_EQ(r.Attr.ParentNo, 0);
      // Every record has its extents, texts measured on the surface.
      if (r.Kind != CadKind::Vertex) {
        EXPECT_TRUE(r.Box.Width > 0 || r.Box.Height > 0) << int(r.Kind);
      }
    }
  }
}

TEST_F(JwwReaderTest, ProgressCanStopTheRead) {
  const std::string bytes = JwwManyLines(700, 500);
  std::vector<std::int64_t> positions;
  Options.Progress = [&](std::int64_t Size, std::int64_t Position) {
    EXPECT_EQ(Size, static_cast<std::int64_t>(bytes.size()));
    positions.push_back(Position);
    return false;
  };
  EXPECT_EQ(Read(bytes), 500);
  EXPECT_EQ(positions.size(), 2u + 500 / 50);
  EXPECT_EQ(positions[0], 8);

  // Stopped before the header: nothing changes.
  Recs.Clear();
  Options.Progress = [](std::int64_t, std::int64_t) { return true; };
  EXPECT_EQ(Read(bytes), JwwReadCancelled);
  EXPECT_EQ(Failed, 1);
  EXPECT_EQ(Recs.Count(), 0);

  // Stopped in the object list: what was read stays, the result says cancelled.
  int calls = 0;
  Options.Progress = [&](std::int64_t, std::int64_t) { return ++calls > 4; };
  EXPECT_EQ(Read(bytes), JwwReadCancelled);
  EXPECT_EQ(Failed, 1);
  EXPECT_EQ(Recs.Count(), 149);  // the fifth call came at the 150th tag
}

TEST_F(JwwReaderTest, OnlyADamagedObjectListShowsAMessageWithoutShowErrors) {
  Options.ShowErrors = false;
  const std::string bytes = JwwManyLines(700, 10);
  const std::size_t header = JwwHeaderBytes(TJwwHeaderSpec()).size();
  EXPECT_EQ(Read(bytes.substr(0, header - 3)), 0);  // a short header: no message
  EXPECT_EQ(Failed, 1);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  // The first line declares its class (61 bytes), the others take 49 each.
  EXPECT_EQ(Read(bytes.substr(0, header + 2 + 61 + 2 * 49 + 10)), 3);
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "JWWファイルがデータの途中で終わっています");
}

// Cut at any byte, every version reads as far as it can: no crash, no hang, the
// records before the cut kept, and no working folder left behind.
TEST_F(JwwReaderTest, ATruncatedFileEndsCleanlyWherever) {
  for (std::uint32_t v : {230u, 420u, 700u}) {
    const std::string bytes = EveryClass(v);
    const std::size_t header = JwwHeaderBytes([v] {
      TJwwHeaderSpec h;
      h.Version = v;
      return h;
    }()).size();
    for (std::size_t cut = header - 40; cut < bytes.size(); cut += 7) {
      SCOPED_TRACE(testing::Message() << v << " " << cut);
      ResetJwwReaderState();
      Recs.Clear();
      BlkRecs.Clear();
      Blocks.clear();
      Pics.Clear();
      const std::int32_t n = Read(bytes.substr(0, cut));
      EXPECT_EQ(n, Recs.Count());
      EXPECT_EQ(Failed, cut < header ? 1 : 0);
      EXPECT_FALSE(Dir.Exists("work/~kivad_img"));
    }
  }
}

TEST_F(JwwReaderTest, MatchingTextStylesNeedTheStylesSizesAndFont) {
  DrawingSettings.InputTextStyleExpand = 1;
  Env.TextStyles[2].FontName = "ＭＳ ゴシック";
  Options.MatchTextStyles = true;
  TJwwWriter w;
  w.Count(3);
  w.Text(TJwwAttrSpec(), 0, 0, 1, 0, "a", 2, 2, 2, 0.5, "ＭＳ ゴシック");
  w.Text(TJwwAttrSpec(), 0, 0, 1, 0, "b", 2, 2, 2, 0.5, "ＭＳ 明朝");
  TJwwAttrSpec vertical;
  vertical.Flags = 0x20;
  w.Text(vertical, 0, 0, 1, 0, "c", 2, 2, 2, 0.5, "ＭＳ ゴシック");
  w.Count(0);
  w.Pictures({});
  Read(w.Bytes());
  EXPECT_EQ(Recs[1].TextIniID, 2);
  EXPECT_EQ(Recs[2].TextIniID, 0);  // another font
  EXPECT_EQ(Recs[3].TextIniID, 2);  // the style's font written vertically
  DrawingSettings.InputTextStyleExpand = 0;
  Recs.Clear();
  Read(w.Bytes());
  EXPECT_EQ(Recs[1].TextIniID, 0);
}

TEST_F(JwwReaderTest, AMissingFileReadsNothing) {
  EXPECT_EQ(ReadFile("", "empty.jww"), 0);
  EXPECT_EQ(Failed, 1);
  TJwwTarget t = Target();
  EXPECT_EQ(ReadJwwFile(View, Options, t, Dir.Path("none.jww"), Memo, Failed), 0);
  EXPECT_EQ(Failed, 1);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A drawing of every kind of record the reader makes, but no blocks: two vertex runs
// (four and three corners), texts, arcs, circle solids and points, Copies times over
// (each copy shifted, so that the runs meet the reader's batches at different corners).
std::string EveryRecordKindWithoutBlocks(int Copies) {
  TJwwWriter w(TJwwHeaderSpec{});
  TJwwAttrSpec a, special, filled;
  special.PenStyle = 100;
  filled.PenStyle = 101;
  w.Count(static_cast<std::uint32_t>(10 * Copies));
  for (int c = 0; c < Copies; ++c) {
    const double d = 20.0 * c;
    w.Line(a, d, 0, d + 10, 0);
    w.Solid(a, {d, 0, d + 7, 0, d + 7, 3, d, 3});
    w.Arc(a, d + 5, 5, 3, 0, Pi, 0.2, 0.5);
    w.Text(a, d - 4, 2, d + 6, 3, "文字");
    w.Solid(a, {d + 1, 1, d + 5, 1, d + 3, 4, d + 1, 1});
    w.Point(special, d + 1, 1, 9, 0, 1);
    w.Solid(filled, {d + 5, 6, 3, 1, 0, 0, 2 * Pi, 0});
    w.Text(a, d + 3, -2, d + 3, 8, "縦の文字");
    w.Arc(a, d - 3, 4, 2, 0, 0, 0, 1, 1);
    w.Point(a, d + 9, 9);
  }
  w.Count(0);
  w.Pictures({});
  return w.Bytes();
}

std::string HandedRecordBytes(const TCadRec& Rec) {
  std::string bytes(CadRecBytes, '\0');
  PackCadRecs(&Rec, 1, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// The last pass hands every record over once nothing of the read changes it, from the
// last to the first: what a caller does to a record then (here a move with its box, as
// an open does) comes on top of the finished record, and a vertex handed before its run
// is boxed would give the run a box of moved and unmoved corners. A drawing with blocks
// hands nothing over: its inserts are boxed again by the caller's block step.
TEST_F(JwwReaderTest, TheLastPassHandsEveryRecordOverFinishedFromTheLastOn) {
  const std::string bytes = EveryRecordKindWithoutBlocks(9);
  Read(bytes);
  ASSERT_EQ(Failed, 0);
  ASSERT_GT(Recs.Count(), 100);  // the solids' corners are records of their own: several batches
  std::vector<std::string> expected;
  for (TCadRec r : Recs) {
    MoveRecWithBox(r, 210, -148.5);
    expected.push_back(HandedRecordBytes(r));
  }
  const std::int32_t count = Recs.Count();
  Recs.Clear();
  Pool.Clear();
  EntityId = 0, GroupId = 0;
  std::vector<std::int32_t> handed;
  Options.RecordsFinished = [&](TAry_CadRec& Records, std::int32_t First, std::int32_t Last) {
    for (std::int32_t i = Last; i >= First; --i) {
      handed.push_back(i);
      MoveRecWithBox(Records[i], 210, -148.5);
    }
  };
  Read(bytes);
  ASSERT_EQ(Failed, 0);
  ASSERT_EQ(Recs.Count(), count);
  ASSERT_EQ(handed.size(), std::size_t(count));
  for (std::int32_t i = 1; i <= count; ++i) {
    EXPECT_EQ(handed[std::size_t(count - i)], i);
    EXPECT_EQ(HandedRecordBytes(Recs[i]), expected[std::size_t(i - 1)])
        << "record " << i << " kind " << int(Recs[i].Kind);
  }

  handed.clear();
  Recs.Clear();
  Read(EveryClass(700));
  EXPECT_EQ(Failed, 0);
  EXPECT_FALSE(Blocks.empty());
  EXPECT_TRUE(handed.empty());
}

// Rec with Near's value in each coordinate, angle and box value that lies within
// rounding of Rec's: whatever differs after that differs by more than rounding.
TCadRec WithRoundingOf(TCadRec Rec, const TCadRec& Near) {
  const auto take = [](double& Value, double Other) {
    if (std::fabs(Value - Other) <= 1e-9) Value = Other;
  };
  for (double TCadRec::*f : {&TCadRec::X, &TCadRec::Y, &TCadRec::DotAngle, &TCadRec::X1, &TCadRec::Y1, &TCadRec::X2,
                             &TCadRec::Y2, &TCadRec::CX, &TCadRec::CY, &TCadRec::SA, &TCadRec::EA, &TCadRec::Slant,
                             &TCadRec::MKX, &TCadRec::MKY, &TCadRec::MKX2, &TCadRec::MKY2, &TCadRec::Angle,
                             &TCadRec::InX, &TCadRec::InY, &TCadRec::OutX, &TCadRec::OutY, &TCadRec::BX, &TCadRec::BY})
    take(Rec.*f, Near.*f);
  for (double TCadBox::*f : {&TCadBox::BaseX, &TCadBox::BaseY, &TCadBox::OrgX, &TCadBox::OrgY, &TCadBox::Width,
                             &TCadBox::Height, &TCadBox::Angle})
    take(Rec.Box.*f, Near.Box.*f);
  return Rec;
}

// The origin is added to the drawing's records, kept inserts and exploded contents alike,
// and to nothing of a block's own contents: the records read are those read without it
// moved by it with their boxes, but for rounding (a box is measured where the record
// lies, and a point worked out from another is worked out from the moved one).
TEST_F(JwwReaderTest, TheOriginMovesTheDrawingsRecordsButNotTheBlocksContents) {
  const std::string withBlocks = EveryClass(700), withoutBlocks = EveryRecordKindWithoutBlocks(1);
  for (const std::string* bytes : {&withBlocks, &withoutBlocks})
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(std::string(bytes == &withBlocks ? "blocks" : "no blocks") + (keep ? ", kept" : ", exploded"));
      const auto read = [&](double X, double Y) {
        Recs.Clear(), BlkRecs.Clear(), Blocks.clear(), Pics.Clear(), Pool.Clear();
        EntityId = 0, GroupId = 0, BlockId = 0, PicId = 0;
        Options.KeepBlocks = keep;
        Options.OriginX = X, Options.OriginY = Y;
        Read(*bytes);
        ASSERT_EQ(Failed, 0);
      };
      read(0, 0);
      const TAry_CadRec atZero = Recs, blockRecs = BlkRecs;
      read(210, -148.5);
      ASSERT_EQ(Recs.Count(), atZero.Count());
      for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
        TCadRec moved = atZero[i];
        MoveRecWithBox(moved, 210, -148.5);
        EXPECT_EQ(HandedRecordBytes(WithRoundingOf(Recs[i], moved)), HandedRecordBytes(moved))
            << "record " << i << " kind " << int(moved.Kind);
      }
      ASSERT_EQ(BlkRecs.Count(), blockRecs.Count());
      for (std::int32_t i = 1; i <= BlkRecs.Count(); ++i)
        EXPECT_EQ(HandedRecordBytes(BlkRecs[i]), HandedRecordBytes(blockRecs[i])) << "block record " << i;
      if (bytes == &withBlocks) {
        EXPECT_EQ(Blocks.empty(), !keep);
      }
    }
}

}  // namespace
