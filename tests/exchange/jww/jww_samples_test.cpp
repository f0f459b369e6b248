// Drawings saved by Jw_cad and by other JWW writers: every one opens, blocks and
// nested blocks resolve, and texts keep what they say.
#include <gtest/gtest.h>

#include "jww_test_support.h"
#include "support/sample_files.h"
#include "exchange/jww/jww_fixture_writer.h"
#include "exchange/jww/jww_paper.h"
#include "model/entities/entity_transform.h"
#include "model/records/cad_rec_bytes.h"
#include "model/entities/entity_extents.h"
#include "model/text/mtext.h"

using namespace kvtest;

namespace {

class JwwSamplesTest : public JwwReadTest {
protected:
  // Reads the sample Name into a fresh drawing; false (and a skip) without samples.
  bool ReadSample(const std::string& Name) {
    const std::string path = SamplePath("jww/" + Name);
    if (path.empty()) return false;
    ResetJwwReaderState();
    Recs.Clear();
    BlkRecs.Clear();
    Blocks.clear();
    Pics.Clear();
    TJwwTarget target = Target();
    Result = ReadJwwFile(View, Options, target, path, Memo, Failed);
    return true;
  }

  TRect2D Extents() const {
    TRect2D all = EmptyRect2D();
    for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
      TRect2D r;
      RotatedBoxBounds(Recs[i].Box, r, 0, 0);
      UnionRect2D(all, r, all);
    }
    return all;
  }
};

#define SKIP_WITHOUT_SAMPLES(call) \
  if (!(call)) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)"

const char* const AllSamples[] = {
    "2-circles-blocks.jww", "2blocks.jww", "3blocks.jww", "JwwHelperSample_template.jww", "Test1.jww",
    "copy-block.jww", "non_block.jww", "out1_in2.jww", "sqr-circle-blocks.jww", "サンプル.jww", "天空率表.jww",
};

TEST_F(JwwSamplesTest, EverySampleChecksAndReadsToTheEnd) {
  for (const char* name : AllSamples) {
    SCOPED_TRACE(name);
    const std::string path = SamplePath(std::string("jww/") + name);
    if (path.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
    std::uint8_t failed = 1;
    std::int32_t paper = -1;
    double scale = 0;
    EXPECT_EQ(CheckJwwFile(false, failed, path, paper, scale), 0);
    EXPECT_EQ(failed, 0);
    ASSERT_TRUE(ReadSample(name));
    EXPECT_EQ(Failed, 0);
    EXPECT_EQ(Result, Recs.Count());
    EXPECT_TRUE(ShownMessageBoxes().empty());
  }
}

// The ezjww regressions store every string in the Unicode form; their layer names come
// back as Shift-JIS and their blocks as definitions with inserts.
// The open moves every record from the paper's centre to its corner by the plain move
// with boxes: on the records of every sample and of a written drawing of lines and texts
// it must give what the general map gives, bit for bit, for the centre of every paper.
TEST_F(JwwSamplesTest, RecordsMoveFromThePaperCentreAsTheGeneralMapMovesThem) {
  const auto bytes = [](const TCadRec& R) {
    TMemoryStream s;
    WriteCadRec(s, R);
    return s.Bytes();
  };
  const auto compareMoves = [&](const TAry_CadRec& Read) {
    for (std::int32_t code : {0, 2, 14}) {
      double cx = 0, cy = 0;
      GetJwwPaperCenter(code, cx, cy);
      for (const double f : {1.0, 1.0 / 3}) {
        for (const TCadRec& r : Read) {
          TCadRec plain = r, general = r;
          MoveRecWithBox(plain, cx * f, cy * f);
          TransformRec(general, true, true, 0, 0, 0, cx * f, cy * f, 1, 1);
          ASSERT_EQ(bytes(plain), bytes(general)) << "paper " << code << ", kind " << int(r.Kind);
        }
      }
    }
  };
  ReadFile(JwwManyLines(700, 2000, true));
  ASSERT_EQ(Failed, 0);
  ASSERT_GE(Recs.Count(), 2000);
  compareMoves(Recs);
  for (const char* name : AllSamples) {
    SCOPED_TRACE(name);
    SKIP_WITHOUT_SAMPLES(ReadSample(name));
    ASSERT_EQ(Failed, 0);
    compareMoves(Recs);
    compareMoves(BlkRecs);
  }
}

TEST_F(JwwSamplesTest, UnicodeStringsAndBlocksOfTwoBlocks) {
  SKIP_WITHOUT_SAMPLES(ReadSample("2blocks.jww"));
  EXPECT_EQ(Failed, 0);
  EXPECT_EQ(Recs.Count(), 8);
  EXPECT_EQ(Blocks.size(), 2u);
  EXPECT_EQ(JwwLostChars, 0u);
  std::int32_t inserts = 0;
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) inserts += Recs[i].Kind == CadKind::Insert;
  EXPECT_GT(inserts, 0);
  for (const TBlockG& b : Blocks) EXPECT_FALSE(b.Name.empty());
}

// Exploding the block files gives the same figures as the file drawn without blocks, so
// their extents agree, nested blocks included.
TEST_F(JwwSamplesTest, ExplodedBlockFilesGiveTheExtentsOfTheFileWithoutBlocks) {
  Options.KeepBlocks = false;
  SKIP_WITHOUT_SAMPLES(ReadSample("non_block.jww"));
  const TRect2D expected = Extents();
  ASSERT_FALSE(IsEmptyRect2D(expected));
  for (const char* name : {"2blocks.jww", "3blocks.jww", "out1_in2.jww", "copy-block.jww"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ReadSample(name));
    EXPECT_EQ(Failed, 0);
    for (std::int32_t i = 1; i <= Recs.Count(); ++i) EXPECT_NE(Recs[i].Kind, CadKind::Insert);
    const TRect2D got = Extents();
    const double tol = 1e-9 * std::max(1.0, expected.MaxX - expected.MinX);
    EXPECT_NEAR(got.MinX, expected.MinX, tol);
    EXPECT_NEAR(got.MinY, expected.MinY, tol);
    EXPECT_NEAR(got.MaxX, expected.MaxX, tol);
    EXPECT_NEAR(got.MaxY, expected.MaxY, tol);
  }
}

// Jw_cad texts are plain: their braces are characters, kept through the formatted-text
// model's escapes.
TEST_F(JwwSamplesTest, TextsKeepTheirLiteralBraces) {
  SKIP_WITHOUT_SAMPLES(ReadSample("天空率表.jww"));
  bool found = false;
  for (std::int32_t i = 1; i <= Recs.Count() && !found; ++i)
    found = Recs[i].Kind == CadKind::Text &&
            StripMTextCodes(Text(Recs[i])).find("建物位置は{1}のように{番号}、") != std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace
