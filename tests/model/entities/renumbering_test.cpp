/*
 * Checks the renumbering done for a save, which replaces the ids of entities, blocks and groups by
 * their place in sorted order and drops blocks no longer needed. Each test fills a small drawing,
 * calls Renumber once and reads the records, block list and counters back. Drawing records and
 * block content share one run of entity ids, while references to a block must change together with
 * the block's own id.
 */
#include "model/entities/renumbering.h"

#include <gtest/gtest.h>

#include "entity_fixtures.h"

using namespace kvtest;

namespace {

// The arrays and counters one call works on. The counters start at -1, which no expected result
// equals, so a counter left unwritten shows up.
struct Drawing {
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
  std::int32_t BlockIds = -1, Groups = -1, EntityIds = -1;
  void Renumber() { RenumberBlocksForSave(Recs, BlkRecs, Blocks, BlockIds, Groups, EntityIds); }
};

TEST(RenumberingTest, EntityIdsBecomeTheirRankAndRunsFollowTheirFirstVertex) {
  Drawing d;
  d.Recs.Append(LineRec(0, 0, 1, 1, 7));
  d.Recs.Append(VertexRec(0, 0, VertexFlag::First, 3));
  d.Recs.Append(VertexRec(1, 0, VertexFlag::Middle, 3));
  d.Recs.Append(VertexRec(2, 0, VertexFlag::LastOpen, 3));
  d.Recs.Append(PointRec(5, 5, 12));
  d.Renumber();
  // The ids 3, 7 and 12 rank 1, 2 and 3. The run of three vertices takes one place; counted
  // singly, it would push the line to 4.
  EXPECT_EQ(d.Recs[1].Handle, 2u);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(d.Recs[i].Handle, 1u) << i;
  EXPECT_EQ(d.Recs[5].Handle, 3u);
  EXPECT_EQ(d.EntityIds, 3);
}

TEST(RenumberingTest, ASharedIdTakesThePlaceOfItsFirstOccurrence) {
  Drawing d;
  d.Blocks.push_back(Block(1, 1, 1));
  d.Recs.Append(LineRec(0, 0, 1, 1, 5));
  d.Recs.Append(InsertRec(1, 0, 0));
  d.Recs[2].Handle = 9;
  AddContent(d.BlkRecs, 1, LineRec(0, 0, 2, 2, 5));
  d.Renumber();
  EXPECT_EQ(d.Recs[1].Handle, 1u);
  EXPECT_EQ(d.BlkRecs[1].Handle, 1u);
  // Sorted, the ids of both arrays are 5, 5, 9. Both fives take place 1, and 9 keeps place 3, so a
  // gap is left at 2 and the counter ends at 3, not at the number of distinct ids.
  EXPECT_EQ(d.Recs[2].Handle, 3u);  // position 2 is the second 5
  EXPECT_EQ(d.EntityIds, 3);
}

TEST(RenumberingTest, BlockIdsBecomeTheirRankAndEveryReferenceFollows) {
  Drawing d;
  d.Blocks.push_back(Block(40, 1, 1));
  d.Blocks.push_back(Block(17, 2, 3));
  AddContent(d.BlkRecs, 40, LineRec(0, 0, 1, 0, 1));
  AddContent(d.BlkRecs, 17, LineRec(0, 0, 0, 1, 2));
  AddContent(d.BlkRecs, 17, InsertRec(40, 0, 0));
  d.Recs.Append(InsertRec(17, 5, 5));
  d.Renumber();
  // 17 ranks before 40, yet the blocks keep their order in the list; just the ids change.
  EXPECT_EQ(d.Blocks[0].BHandle, 2u);
  EXPECT_EQ(d.Blocks[1].BHandle, 1u);
  EXPECT_EQ(d.BlkRecs[1].OwnerBHandle, 2u);
  EXPECT_EQ(d.BlkRecs[2].OwnerBHandle, 1u);
  // An insert nested in the content of block 17 has to follow block 40 to its new id too.
  EXPECT_EQ(d.BlkRecs[3].BHandle, 2u);
  EXPECT_EQ(d.Recs[1].BHandle, 1u);
  EXPECT_EQ(d.BlockIds, 2);
}

TEST(RenumberingTest, GroupsBecomeTheirRankAndZeroStays) {
  Drawing d;
  for (std::int32_t g : {9, 9, 4, 0}) {
    TCadRec r = LineRec(0, 0, 1, 1, 1);
    r.Attr.Group = g;
    d.Recs.Append(r);
  }
  d.Renumber();
  // The groups 4 and 9 become 1 and 2. Unlike a shared entity id, the repeated 9 takes a single
  // place, and 0, no group, is not ranked.
  EXPECT_EQ(d.Recs[1].Attr.Group, 2);
  EXPECT_EQ(d.Recs[2].Attr.Group, 2);
  EXPECT_EQ(d.Recs[3].Attr.Group, 1);
  EXPECT_EQ(d.Recs[4].Attr.Group, 0);
  EXPECT_EQ(d.Groups, 2);
}

// Block 2 (records 5..7 of 10) is inserted by nothing: its content goes, the records
// after it close up, and the ranges of the blocks that stay are found again.
TEST(RenumberingTest, AnUnusedBlockLosesItsContentAndTheRangesFollow) {
  Drawing d;
  d.Blocks.push_back(Block(1, 1, 4));
  d.Blocks.push_back(Block(2, 5, 7));
  d.Blocks.push_back(Block(3, 8, 10));
  // X holds the record's original position, so the check after the call can tell which records
  // moved down.
  for (int i = 1; i <= 10; ++i) AddContent(d.BlkRecs, i <= 4 ? 1 : i <= 7 ? 2 : 3, PointRec(i, 0, 100 + i));
  d.Recs.Append(InsertRec(1, 0, 0));
  d.Recs.Append(InsertRec(3, 0, 0));
  d.Renumber();
  ASSERT_EQ(d.BlkRecs.Count(), 7);
  ASSERT_EQ(d.Blocks.size(), 2u);
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(d.BlkRecs[i].X, i + 3) << "former record " << i + 3;
  EXPECT_EQ(d.Blocks[0].FirstRec, 1);
  EXPECT_EQ(d.Blocks[0].LastRec, 4);
  EXPECT_EQ(d.Blocks[1].FirstRec, 5);  // was 8..10 before the content closed up
  EXPECT_EQ(d.Blocks[1].LastRec, 7);
  // Id 3 becomes 2 because the dropped block no longer takes a place in the ranking.
  EXPECT_EQ(d.Blocks[1].BHandle, 2u);
}

TEST(RenumberingTest, ExternalBlocksStayWithoutAFileNameAndGoUnusedWithOne) {
  Drawing d;
  TBlockG linked = Block(5, 0, 0), own = Block(6, 0, 0);
  linked.External = own.External = true;
  linked.FileName = "C:\\parts\\bolt.kvd";
  // Neither block is inserted anywhere or has content, so the file name alone decides: the linked
  // one goes, and 6 becomes 1.
  d.Blocks = {linked, own};
  d.Renumber();
  ASSERT_EQ(d.Blocks.size(), 1u);
  EXPECT_TRUE(d.Blocks[0].FileName.empty());
  EXPECT_EQ(d.Blocks[0].BHandle, 1u);
}

// An insert naming a block that does not exist must not end up on block 1.
TEST(RenumberingTest, AnUnknownBlockIdBecomesNoBlock) {
  Drawing d;
  d.Blocks.push_back(Block(8, 1, 1));
  AddContent(d.BlkRecs, 8, PointRec(0, 0, 1));
  d.Recs.Append(InsertRec(8, 0, 0));
  d.Recs.Append(InsertRec(99, 0, 0));
  d.Renumber();
  EXPECT_EQ(d.Recs[1].BHandle, 1u);
  EXPECT_EQ(d.Recs[2].BHandle, 0u);
}

}  // namespace
