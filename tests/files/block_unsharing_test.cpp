// Every insert gets a block of its own after a load.
#include <gtest/gtest.h>

#include "files/block_unsharing.h"
#include "model/environment/draw_data.h"

namespace {

// Block is the block being inserted, and Owner is the block that holds the insert; 0 stands for an
// insert placed in the drawing itself.
TCadRec Insert(std::uint32_t Block, std::uint32_t Owner = 0) {
  TCadRec r;
  r.Kind = CadKind::Insert;
  r.BHandle = Block;
  r.OwnerBHandle = Owner;
  return r;
}

TBlockG Block(std::uint32_t Id, bool External = false) {
  TBlockG b;
  b.BHandle = Id;
  b.External = External;
  return b;
}

struct TDrawing {
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TKvdIdCounters Ids;
  // The ranges must be set first: the tests fill in only the records and their owners, and leave
  // the blocks' FirstRec and LastRec alone.
  bool Unshare() {
    SetBlockRecRanges(static_cast<std::int32_t>(Blocks.size()), Blocks, BlockRecs.Count(), BlockRecs);
    return UnshareBlocks(Elements, Blocks, BlockRecs, Ids);
  }
};

// Block 1 has four inserts, one nested in block 2 and three placed. The nested one keeps it, so
// three copies are made, with the ids 3, 4 and 5.
TEST(UnshareBlocks, SurplusInsertsGetCopiesNestedOneKeepsTheBlock) {
  TDrawing d;
  d.Blocks = {Block(1), Block(2)};
  // Block 1: two polylines of three vertices, groups 7 and 9.
  for (std::int32_t g : {7, 9})
    for (std::uint8_t flag : {1, 0, 2}) {
      TCadRec& v = d.BlockRecs.Append();
      v.Kind = CadKind::Vertex;
      v.PointFlag = flag;
      v.OwnerBHandle = 1;
      v.Attr.Group = g;
      v.Handle = static_cast<std::uint32_t>(g);
    }
  // This is record 7, after the six vertices; Elements and BlockRecs are indexed from 1, Blocks
  // from 0.
  d.BlockRecs.Append(Insert(1, 2));  // block 2 holds an insert of block 1
  for (int k = 0; k < 3; ++k) d.Elements.Append(Insert(1));
  // The starting values show up in the results: entity ids go on at 101, groups at 51 and block
  // ids at 3.
  d.Ids = {100, 50, 2, 0};
  ASSERT_TRUE(d.Unshare());
  ASSERT_EQ(d.Blocks.size(), 5u);
  EXPECT_EQ(d.BlockRecs[7].BHandle, 1u);  // the nested insert keeps block 1
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(d.Elements[k].BHandle, 2u + static_cast<std::uint32_t>(k)) << k;
  // Each copy: two new group numbers and two entity ids, one per polyline.
  const TBlockG& copy = d.Blocks[2];
  // LastRec is inclusive, so a difference of 5 means six records.
  ASSERT_EQ(copy.LastRec - copy.FirstRec, 5);
  const TCadRec* c = &d.BlockRecs[copy.FirstRec];
  EXPECT_EQ(c[0].Attr.Group, 51);
  EXPECT_EQ(c[2].Attr.Group, 51);
  // The fourth record starts the second polyline, so it takes the next group number, while records
  // of the same polyline stay together.
  EXPECT_EQ(c[3].Attr.Group, 52);
  EXPECT_EQ(c[0].Handle, 101u);
  EXPECT_EQ(c[2].Handle, 101u);
  EXPECT_EQ(c[5].Handle, 102u);
  EXPECT_EQ(c[0].OwnerBHandle, copy.BHandle);
  EXPECT_EQ(d.Ids.LastBlockId, 5);
}

TEST(UnshareBlocks, WithoutNestedInsertsTheLastPlacedInsertKeepsTheBlock) {
  TDrawing d;
  d.Blocks = {Block(1), Block(2)};
  for (std::uint32_t owner : {1u, 2u}) {
    TCadRec& line = d.BlockRecs.Append();
    line.Kind = CadKind::Line;
    line.OwnerBHandle = owner;
  }
  // Block 1 is placed by elements 1, 3 and 4. The first two get the copies 3 and 4, and the last
  // keeps the original.
  for (std::uint32_t b : {1u, 2u, 1u, 1u}) d.Elements.Append(Insert(b));
  // The counter has to hold the highest block id in use, since new ids are counted on from it.
  d.Ids.LastBlockId = 2;
  ASSERT_TRUE(d.Unshare());
  EXPECT_EQ(d.Elements[1].BHandle, 3u);
  EXPECT_EQ(d.Elements[2].BHandle, 2u);  // its only insert
  EXPECT_EQ(d.Elements[3].BHandle, 4u);
  EXPECT_EQ(d.Elements[4].BHandle, 1u);
  ASSERT_EQ(d.Blocks.size(), 4u);
  // A copied record must name the copy as its owner, not the block it came from.
  EXPECT_EQ(d.BlockRecs[d.Blocks[3].FirstRec].OwnerBHandle, 4u);
}

TEST(UnshareBlocks, ExternalBlocksStaySharedAndChainsAreCapped) {
  TDrawing d;
  d.Blocks = {Block(1, true)};
  d.Elements.Append(Insert(1));
  d.Elements.Append(Insert(1));
  d.Ids.LastBlockId = 1;
  ASSERT_TRUE(d.Unshare());
  EXPECT_EQ(d.Blocks.size(), 1u);

  // Each block inserts the next twice: the copies double at every level.
  TDrawing chain;
  // A block at level b would be needed 2^(b-1) times, so the last one alone would need 2^39
  // blocks, far more than memory could hold.
  const std::uint32_t levels = 40;
  for (std::uint32_t b = 1; b <= levels; ++b) {
    chain.Blocks.push_back(Block(b));
    // The last block holds no insert, which ends the chain.
    if (b == levels) break;
    chain.BlockRecs.Append(Insert(b + 1, b));
    chain.BlockRecs.Append(Insert(b + 1, b));
  }
  chain.Elements.Append(Insert(1));
  chain.Ids.LastBlockId = static_cast<std::int32_t>(levels);
  // Unsharing gives up with false, and even then the records stay within the limit.
  EXPECT_FALSE(chain.Unshare());
  EXPECT_LE(chain.BlockRecs.Count(), MaxUnsharedBlockRecs);
}

}  // namespace
