/*
 * Checks how the boxes of blocks and of the inserts placing them are worked out, and how the block
 * list is ordered by nesting. The fixture holds one small block, and Update appends an insert to
 * the drawing before running the whole pass, so expected boxes can be worked by hand from 20 by 10
 * content. The nesting tests depend on where a block stands in the list.
 */
#include "model/entities/block_extents.h"

#include <gtest/gtest.h>

#include "entity_fixtures.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

using namespace kvtest;

namespace {

class BlockExtentsTest : public ::testing::Test {
protected:
  // Block 1: a line from (10, 10) to (30, 20), base point (10, 10), on layer 4.
  void SetUp() override {
    TCadRec line = LineRec(10, 10, 30, 20);
    line.Attr.Layer = 4;
    UpdateLineExtents(line);
    AddContent(BlkRecs, 1, line);
    // The first three arguments are the handle that inserts refer to and the first and last of the
    // block's records in BlkRecs, counted from 1.
    Blocks.push_back(Block(1, 1, 1, 10, 10, "ABCD"));
  }

  // The result refers into Recs, so read it before another call appends to that array.
  const TCadBox& Update(TCadRec Insert, bool OnlyExternal = false) {
    Recs.Append(Insert);
    UpdateBlockExtents(View, OnlyExternal, Recs, BlkRecs, Blocks, Pool);
    return Recs.Last().Box;
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
};

void ExpectBox(const TCadBox& B, double OrgX, double OrgY, double W, double H) {
  EXPECT_NEAR(B.OrgX, OrgX, 1e-9);
  EXPECT_NEAR(B.OrgY, OrgY, 1e-9);
  EXPECT_NEAR(B.Width, W, 1e-9);
  EXPECT_NEAR(B.Height, H, 1e-9);
}

TEST_F(BlockExtentsTest, InsertsArePlacedByTheirScales) {
  ExpectBox(Update(InsertRec(1, 100, 100, 2, 1)), 100, 100, 40, 10);
  ExpectBox(Blocks[0].Extents, 10, 10, 20, 10);
  EXPECT_EQ(BlkRecs[1].Attr.Tag, 0);  // the scratch marks are cleared
}

TEST_F(BlockExtentsTest, ANegativeScaleGrowsTowardsTheOtherSide) {
  // From the base point the content spans 0 to 20; times -2 that is 0 to -40, so the box runs from
  // 60 to 100 and its width stays positive.
  ExpectBox(Update(InsertRec(1, 100, 100, -2, 1)), 60, 100, 40, 10);
}

TEST_F(BlockExtentsTest, ArraysAndScalesOfZero) {
  TCadRec array = InsertRec(1, 0, 0);
  array.XLine = 3;
  array.XPitch = 50;
  // The pitch runs from cell start to cell start: 2 * 50 + 20 = 120.
  ExpectBox(Update(array), 0, 0, 120, 10);
  // A scale of zero counts as 1, so the box keeps the content's size.
  ExpectBox(Update(InsertRec(1, 5, 5, 0, 0)), 5, 5, 20, 10);
  // A mirrored array runs its cells the other way.
  TCadRec mirrored = InsertRec(1, 0, 0, -1, 1);
  mirrored.XLine = 2;
  mirrored.XPitch = -50;
  // The cells span -20 to 0 and -70 to -50.
  ExpectBox(Update(mirrored), -70, 0, 70, 10);
}

TEST_F(BlockExtentsTest, AnUnloadedExternalBlockGetsThePlaceholder) {
  Blocks[0].External = true;
  Blocks[0].FileName = "C:\\a.kvd";
  TCadRec ins = InsertRec(1, 3, 4);
  ins.Box.Width = 9;
  ExpectBox(Update(ins), 3, 4, 4 * 2.5 / 2, 2.5);
}

TEST_F(BlockExtentsTest, OnlyExternalLeavesOtherInsertsAlone) {
  TCadRec ins = InsertRec(1, 3, 4);
  ins.Box.Width = 9;
  EXPECT_EQ(Update(ins, true).Width, 9);
}

TEST_F(BlockExtentsTest, NestedBlocksAreMeasuredThroughTheirInserts) {
  // Block 2 holds block 1 twice scaled, and a point on layer 9.
  TCadRec inner = InsertRec(1, 0, 0, 2, 2);
  AddContent(BlkRecs, 2, inner);
  TCadRec dot = PointRec(-5, -5);
  dot.Attr.Layer = 9;
  UpdatePointExtents(dot);
  AddContent(BlkRecs, 2, dot);
  Blocks.insert(Blocks.begin(), Block(2, 2, 3));  // the outer block first
  // Block 1 at twice its size covers 40 by 20 from the origin, and the dot at -5 adds 5 on each
  // axis.
  ExpectBox(Update(InsertRec(2, 0, 0)), -5, -5, 45, 25);  // a point counts as itself
  EXPECT_TRUE(Blocks[0].LayerSet[4]);  // block 1 moved ahead of block 2
  EXPECT_EQ(Blocks[0].BHandle, 1u);
  EXPECT_TRUE(Blocks[1].LayerSet[4]);
  EXPECT_TRUE(Blocks[1].LayerSet[9]);
  EXPECT_FALSE(Blocks[0].LayerSet[9]);
}

TEST_F(BlockExtentsTest, WithoutAnInsertInTheDrawingNothingIsReordered) {
  AddContent(BlkRecs, 2, InsertRec(1, 0, 0));
  Blocks.insert(Blocks.begin(), Block(2, 2, 2));
  // Called directly, since Update would append an insert.
  UpdateBlockExtents(View, false, Recs, BlkRecs, Blocks, Pool);
  EXPECT_EQ(Blocks[0].BHandle, 2u);
  EXPECT_FALSE(Blocks[1].LayerSet[4]);
  ExpectBox(Blocks[1].Extents, 10, 10, 20, 10);  // the extents are measured all the same
}

TEST_F(BlockExtentsTest, OneNestingPassMovesEachInsertedBlockAheadOnce) {
  // A inserts B, B inserts C, in the order A, B, C.
  TAry_CadRec blk;
  AddContent(blk, 10, InsertRec(20, 0, 0));
  AddContent(blk, 20, InsertRec(30, 0, 0));
  AddContent(blk, 30, PointRec(0, 0));
  TAry_BlockG blocks{Block(10, 1, 1, 0, 0, "A"), Block(20, 2, 2, 0, 0, "B"), Block(30, 3, 3, 0, 0, "C")};
  // B goes ahead of A, but C stays behind B, which inserts it: one call does not sort a chain of
  // three.
  OrderBlocksByNesting(blocks, blk);
  EXPECT_EQ(blocks[0].Name, "B");
  EXPECT_EQ(blocks[1].Name, "A");
  EXPECT_EQ(blocks[2].Name, "C");
}

}  // namespace
