// Duplicating a block definition: nested internal blocks come along, external ones are
// shared, texts and pictures are never shared, and blocks that contain themselves end.
#include <gtest/gtest.h>

#include "app/window/selection/block_duplicate.h"

namespace kvtest::block_duplicate_test {  // own namespace: the test sources are compiled several to a unit

namespace {
// Builds block definitions with their records, pictures and strings in memory, has ExpandBlockRecs
// duplicate one of them and checks which parts are new and which are still shared. The fixture's
// Block appends records and notes their range, Insert and Vertex supply the content, and Find
// looks up a duplicate by its id afterwards. New ids are counted on from the fixture's last ones,
// which start well above the ids in use, so a duplicate is told from an original by its number.
struct TFixture {
  TAry_BlockG Blocks;
  TAry_CadRec Recs;
  TAry_PicRec Pics;
  TStrPool Pool;
  std::int32_t LastEntity = 100, LastGroup = 50, LastBlock = 10;
  std::uint32_t LastPic = 7;
  // Members are initialised in the order they are declared, so the four counters have to stand
  // before Ids.
  TDuplicateIds Ids{LastEntity, LastGroup, LastBlock, LastPic};

  // A block with the given content records (their owner set here).
  void Block(std::uint32_t Id, std::vector<TCadRec> Content, bool External = false, double BaseX = 0) {
    TBlockG b;
    b.BHandle = Id;
    b.External = External;
    b.BaseX = BaseX;
    // The two base coordinates differ in sign, so a duplicate that swapped or dropped one would
    // show.
    b.BaseY = -BaseX;
    b.Name = "B" + std::to_string(Id);
    // Records count from 1 and a block's records lie in one unbroken range. An empty block ends up
    // with LastRec one below FirstRec, which makes its count LastRec - FirstRec + 1 zero.
    b.FirstRec = Recs.Count() + 1;
    for (TCadRec r : Content) {
      r.OwnerBHandle = Id;
      Recs.Append(r);
    }
    b.LastRec = Recs.Count();
    Blocks.push_back(b);
  }
  // The result points into Blocks, so the tests ask for it only after ExpandBlockRecs has finished
  // adding blocks.
  const TBlockG* Find(std::uint32_t Id) const {
    for (const TBlockG& b : Blocks)
      if (b.BHandle == Id) return &b;
    return nullptr;
  }
};

TCadRec Insert(std::uint32_t Block) {
  TCadRec r;
  r.Kind = CadKind::Insert;
  r.BHandle = Block;
  r.Handle = 1;
  return r;
}
TCadRec Vertex(std::uint8_t Flag) {
  TCadRec r;
  r.Kind = CadKind::Vertex;
  r.PointFlag = Flag;
  r.Handle = 2;
  r.Attr.Group = 9;
  return r;
}
}  // namespace

TEST(BlockDuplicateTest, NestedInternalBlocksDuplicatedExternalShared) {
  TFixture f;
  f.Block(2, {Vertex(VertexFlag::First), Vertex(VertexFlag::Middle), Vertex(VertexFlag::LastOpen)});
  f.Block(3, {}, true);
  TCadRec text;
  text.Kind = CadKind::Text;
  text.TextId = StrPoolAdd(f.Pool, "ABC");
  text.FontId = StrPoolAdd(f.Pool, "MS Gothic");
  TCadRec image;
  image.Kind = CadKind::Image;
  image.PicId = 7;
  TPicRec pic;
  pic.Id = 7;
  f.Pics.Append(pic);
  f.Block(1, {Insert(2), Insert(3), text, image}, false, 12.5);
  // Seven records by now: three vertices in block 2, none in block 3 and four in block 1.
  const std::int32_t recsBefore = f.Recs.Count();

  std::uint32_t newId = 0;
  ASSERT_TRUE(ExpandBlockRecs(1, newId, f.Blocks, f.Recs, f.Pics, f.Pool, f.Ids));
  // The outer block takes its id before the blocks nested in it: the last block id was 10, so it
  // gets 11.
  EXPECT_EQ(newId, 11u);
  ASSERT_EQ(f.Blocks.size(), 5u) << "block 1 and its internal block 2 duplicated";
  const TBlockG& dup = *f.Find(newId);
  EXPECT_EQ(dup.BaseX, 12.5) << "the duplicate keeps the base point its inserts are placed by";
  EXPECT_EQ(dup.BaseY, -12.5);
  EXPECT_FALSE(dup.External);
  ASSERT_EQ(dup.LastRec - dup.FirstRec + 1, 4);
  // The duplicates add block 1's four records and block 2's three, 7 + 7 = 14 in all; the external
  // block adds none.
  EXPECT_EQ(f.Recs.Count(), recsBefore + 4 + 3);

  const TCadRec& nested = f.Recs[dup.FirstRec];
  const TBlockG* nestedDup = f.Find(nested.BHandle);
  ASSERT_NE(nestedDup, nullptr);
  EXPECT_NE(nested.BHandle, 2u);
  EXPECT_EQ(f.Recs[dup.FirstRec + 1].BHandle, 3u) << "the external block stays shared";

  const TCadRec& t = f.Recs[dup.FirstRec + 2];
  EXPECT_NE(t.TextId, text.TextId);
  EXPECT_NE(t.FontId, text.FontId);
  std::string s;
  std::int32_t id = t.TextId;
  StrPoolGet(f.Pool, id, s);
  EXPECT_EQ(s, "ABC");
  const TCadRec& im = f.Recs[dup.FirstRec + 3];
  EXPECT_NE(im.PicId, 7u);
  EXPECT_EQ(f.Pics.Count(), 2);
  EXPECT_EQ(f.Pics[2].Id, im.PicId);

  // The vertices of the duplicated run share one new entity id and one new group.
  const std::int32_t v = nestedDup->FirstRec;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Recs[v + i].OwnerBHandle, nestedDup->BHandle);
    EXPECT_EQ(f.Recs[v + i].Handle, f.Recs[v].Handle);
    EXPECT_EQ(f.Recs[v + i].Attr.Group, f.Recs[v].Attr.Group);
  }
  EXPECT_GT(f.Recs[v].Handle, 100u);
  EXPECT_NE(f.Recs[v].Attr.Group, 9);
  // Duplicates are appended behind the originals, so the first seven records must still belong to
  // blocks 1 to 3.
  for (std::int32_t i = 1; i <= recsBefore; ++i) EXPECT_LE(f.Recs[i].OwnerBHandle, 3u) << "originals untouched";
}

TEST(BlockDuplicateTest, UnknownAndExternalBlocksChangeNothing) {
  TFixture f;
  f.Block(3, {Vertex(VertexFlag::First)}, true);
  for (std::uint32_t id : {3u, 99u}) {
    // Starts at a value other than 0 to show that a refused call sets the id to 0 itself.
    std::uint32_t newId = 5;
    EXPECT_FALSE(ExpandBlockRecs(id, newId, f.Blocks, f.Recs, f.Pics, f.Pool, f.Ids)) << id;
    EXPECT_EQ(newId, 0u);
    EXPECT_EQ(f.Blocks.size(), 1u);
    EXPECT_EQ(f.Recs.Count(), 1);
    EXPECT_EQ(f.LastBlock, 10);
  }
}

TEST(BlockDuplicateTest, BlocksThatContainThemselvesEnd) {
  struct Case {
    const char* What;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> Blocks;
    std::size_t BlocksAfter;
  } cases[] = {
      {"itself", {{1, {1}}}, 2},
      {"through another", {{1, {2}}, {2, {1}}}, 4},
  };
  // Where block 1 inserts 2 and 2 inserts 1, each is duplicated once, making four blocks. The copy
  // of 1 inserts the copy of 2, whose own insert goes back to the original 1 and ends the loop.
  for (const Case& c : cases) {
    TFixture f;
    for (const auto& b : c.Blocks) {
      std::vector<TCadRec> content;
      for (std::uint32_t inner : b.second) content.push_back(Insert(inner));
      f.Block(b.first, content);
    }
    std::uint32_t newId = 0;
    ASSERT_TRUE(ExpandBlockRecs(1, newId, f.Blocks, f.Recs, f.Pics, f.Pool, f.Ids)) << c.What;
    // The nested duplicate's records come after those of the block around it, so the last record
    // is the innermost insert.
    EXPECT_EQ(f.Blocks.size(), c.BlocksAfter) << c.What;
    // The innermost insert that would start the loop again points at the original.
    EXPECT_EQ(f.Recs.Last().BHandle, 1u) << c.What;
  }
}

TEST(BlockDuplicateTest, ABlockInsertedTwiceAtEveryLevelStaysLinear) {
  // Block n inserts block n + 1 twice, 40 levels deep: one duplicate per level.
  TFixture f;
  // Duplicating anew for each insert would make 2 to the power 39 copies of the deepest block
  // alone. One duplicate per level gives 40 + 40 = 80 blocks.
  const std::uint32_t levels = 40;
  for (std::uint32_t n = 1; n <= levels; ++n)
    f.Block(n, n < levels ? std::vector<TCadRec>{Insert(n + 1), Insert(n + 1)} : std::vector<TCadRec>{});
  std::uint32_t newId = 0;
  ASSERT_TRUE(ExpandBlockRecs(1, newId, f.Blocks, f.Recs, f.Pics, f.Pool, f.Ids));
  EXPECT_EQ(f.Blocks.size(), 2 * levels);
  const TBlockG& top = *f.Find(newId);
  // Both inserts must name the same duplicate, as both originals named the same block.
  EXPECT_EQ(f.Recs[top.FirstRec].BHandle, f.Recs[top.FirstRec + 1].BHandle);
}

}  // namespace kvtest::block_duplicate_test
