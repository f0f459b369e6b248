/*
 * Checks how marked inserts are replaced by copies of their block's records, and how blocks are
 * copied or searched along with the records that use them. A test fills BlkRecs, describes the
 * same ranges in Blocks, marks an insert and calls Explode, then reads Recs, Blocks, Pics and the
 * id counters. Ranges count from 1 and must match the order in which content was added. Copies
 * take the place of the insert, and an internal block goes once nothing inserts it.
 */
#include "model/entities/block_explode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity_fixtures.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/prim_query.h"
#include "model/geometry/paint_box_view.h"
#include "model/environment/settings_folder.h"
#include "platform/canvas.h"

namespace kvtest::block_explode_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

class BlockExplodeTest : public ::testing::Test {
protected:
  std::int32_t Explode(bool Nested = false, std::uint8_t Which = ExplodeWhich::Internal, bool KeepLinked = false) {
    // The result counts the inserts that had to stay because of angled content.
    return ExplodeSelectedInserts(View, Recs, BlkRecs, Blocks, Pics, Pool, NextId, NextPicId, NextGroup, Nested,
                                  Which, {1, -1}, KeepLinked, false);
  }
  // A marked insert of block BHandle.
  TCadRec& Mark(TCadRec Insert) {
    // Tag 1 selects an insert for the explosion. The argument is a copy, so the caller's record
    // stays unmarked and can be used again.
    Insert.Attr.Tag = 1;
    Recs.Append(Insert);
    return Recs.Last();
  }
  void CheckRanges() {
    for (const TBlockG& b : Blocks) {
      for (std::int32_t i = b.FirstRec; i <= b.LastRec; ++i) EXPECT_EQ(BlkRecs[i].OwnerBHandle, b.BHandle);
      std::int32_t owned = 0;
      // Counting owned records over the whole array catches strays outside the range, which the
      // loop above cannot see.
      for (const TCadRec& r : BlkRecs) owned += r.OwnerBHandle == b.BHandle;
      EXPECT_EQ(owned, b.FirstRec == 0 ? 0 : b.LastRec - b.FirstRec + 1) << "block " << b.BHandle;
    }
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pics;
  // The counters hold the last number given out: 18 copies leave NextId at 118, and the first
  // copied picture gets 11.
  std::uint32_t NextId = 100, NextPicId = 10;
  std::int32_t NextGroup = 50;
};

TEST_F(BlockExplodeTest, AnArrayInsertExplodesIntoOneCopyPerCell) {
  AddContent(BlkRecs, 7, PointRec(0, 0, 1));  // another block's content first
  for (int i = 0; i < 3; ++i) AddContent(BlkRecs, 1, LineRec(i, 0, i, 1, 2 + i));
  Blocks = {Block(7, 1, 1), Block(1, 2, 4)};
  TCadRec ins = InsertRec(1, 100, 0);
  ins.XLine = 2;
  ins.YLine = 3;
  ins.XPitch = 10;
  ins.YPitch = 20;
  Mark(ins);
  Recs.Append(LineRec(0, 0, 5, 5, 3));
  Recs.Append(InsertRec(7, 0, 0));
  EXPECT_EQ(Explode(), 0);
  // 2 columns * 3 rows * 3 lines = 18 copies, followed by the two unmarked records. The last copy
  // sits at X = 100 + 10 + 2 = 112 and Y = 2 * 20 = 40.
  ASSERT_EQ(Recs.Count(), 18 + 2);
  EXPECT_EQ(NextId, 118u);
  EXPECT_EQ(Recs[1].X1, 100);
  EXPECT_EQ(Recs[18].X1, 112);  // column 2, row 3, third line
  EXPECT_EQ(Recs[18].Y1, 40);
  EXPECT_EQ(Recs[18].Box.Height, 1);
  ASSERT_EQ(Blocks.size(), 1u);  // the exploded internal block is gone
  EXPECT_EQ(BlkRecs.Count(), 1);
  CheckRanges();
}

TEST_F(BlockExplodeTest, ScalesOfZeroExplodeAtScaleOne) {
  AddContent(BlkRecs, 1, LineRec(1, 1, 2, 3));
  // The block's base point is (1, 1), so X1 = (1 - 1) + 10 = 10, X2 = (2 - 1) + 10 = 11 and Y2 =
  // (3 - 1) + 10 = 12.
  Blocks = {Block(1, 1, 1, 1, 1)};
  Mark(InsertRec(1, 10, 10, 0, 0));
  Explode();
  ASSERT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].X1, 10);
  EXPECT_EQ(Recs[1].X2, 11);
  EXPECT_EQ(Recs[1].Y2, 12);
}

TEST_F(BlockExplodeTest, AngledContentRefusesANonUniformScale) {
  TCadRec angled = InsertRec(2, 0, 0);
  // A 45 degree insert stretched 2 to 1 would be sheared, which an insert with one angle and two
  // scales cannot express.
  angled.Box.Angle = Pi / 4;
  AddContent(BlkRecs, 1, angled);
  AddContent(BlkRecs, 2, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1), Block(2, 2, 2)};
  Mark(InsertRec(1, 0, 0, 2, 1));
  EXPECT_EQ(Explode(), 1);
  ASSERT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].Kind, CadKind::Insert);
  EXPECT_EQ(Blocks.size(), 2u);
  EXPECT_EQ(UnexplodedInsertsMessage(1), "1個の要素は角度付きﾌﾞﾛｯｸが含まれるため分解できませんでした");

  // The refused insert is still marked, so a second call can work on it. Going through both levels
  // leaves no insert that would have to hold the shear, just a line.
  EXPECT_EQ(Explode(true), 0);  // all levels at once
  ASSERT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].Kind, CadKind::Line);
  EXPECT_TRUE(Blocks.empty());
}

TEST_F(BlockExplodeTest, AQuarterTurnedContentInsertTakesTheScalesAcross) {
  TCadRec upright = InsertRec(2, 5, 0);
  // At 90 degrees the inner insert's own X axis runs along the sheet's Y, so the outer scale 2
  // lands in YScale and 1 in XScale. No shear arises, so the insert can be kept.
  upright.Box.Angle = Pi / 2;
  AddContent(BlkRecs, 1, upright);
  AddContent(BlkRecs, 2, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1), Block(2, 2, 2)};
  Mark(InsertRec(1, 0, 0, 2, 1));
  Explode(false, ExplodeWhich::All);
  ASSERT_EQ(Recs.Count(), 1);
  EXPECT_NEAR(Recs[1].XScale, 1, 1e-12);
  EXPECT_NEAR(Recs[1].YScale, 2, 1e-12);
  EXPECT_NEAR(Recs[1].BX, 10, 1e-12);  // its insertion point scaled with the sheet's axes
  EXPECT_NEAR(Recs[1].BY, 0, 1e-12);
  ASSERT_EQ(Blocks.size(), 1u);  // block 2 is still inserted
  EXPECT_EQ(Blocks[0].BHandle, 2u);
}

// An elliptic arc two levels down, under a turned inner insert and a stretched outer
// one, is placed exactly: it runs through the placed images of its points.
TEST_F(BlockExplodeTest, NestedUnequalScalesPlaceEllipticArcsExactly) {
  for (double outerX : {2.0, -2.0}) {
    Recs.Clear();
    BlkRecs.Clear();
    TCadRec arc;
    arc.Kind = CadKind::Arc;
    arc.CX = 1, arc.CY = 2, arc.R = 3, arc.FlatRatio = 0.4, arc.Slant = 0.6, arc.SA = 0.5, arc.EA = 3.7;
    TCadRec inner = InsertRec(2, 5, 1, 1, 1.5);
    inner.Box.Angle = Pi / 6;
    AddContent(BlkRecs, 1, inner);
    AddContent(BlkRecs, 2, arc);
    Blocks = {Block(1, 1, 1), Block(2, 2, 2)};
    TCadRec outer = InsertRec(1, 10, 20, outerX, 1);
    outer.Box.Angle = 0.1;
    Mark(outer);
    EXPECT_EQ(Explode(true), 0);
    ASSERT_EQ(Recs.Count(), 1);
    const TCadRec& placed = Recs[1];
    ASSERT_EQ(placed.Kind, CadKind::Arc);
    for (int i = 0; i <= 8; ++i) {
      const double f = i / 8.0;
      double x, y;
      ArcPointAt(arc, x, y, arc.SA + f * (arc.EA - arc.SA));
      TCadRec p = PointRec(x, y);
      // The reference point takes the inner placement first and the outer one second; with a turn
      // and unequal scales, swapping them gives another point.
      PlaceRec(p, true, Pi / 6, 5, 1, 0, 0, 1, 1.5);
      PlaceRec(p, true, 0.1, 10, 20, 0, 0, outerX, 1);
      double px, py;
      // Mirroring reverses the sweep, so for outerX = -2 the point at fraction f of the source is
      // found at 1 - f on the placed arc.
      ArcPointAt(placed, px, py, placed.SA + (outerX < 0 ? 1 - f : f) * (placed.EA - placed.SA));
      EXPECT_NEAR(px, p.X, 1e-9) << outerX << " at " << f;
      EXPECT_NEAR(py, p.Y, 1e-9) << outerX << " at " << f;
    }
  }
}

TEST_F(BlockExplodeTest, ExplodedRunsKeepOneHandleEachAndCellsGetGroupsOfTheirOwn) {
  // With group 5 the two cells must end in different groups; with 0 the groups are compared within
  // a run only.
  for (std::int32_t group : {5, 0}) {
    Recs.Clear();
    BlkRecs.Clear();
    for (int i = 0; i < 3; ++i) {
      // The flags tie the three vertices into one open run, which shares a handle; two cells make
      // records 1 to 3 and 4 to 6 separate runs.
      TCadRec v = VertexRec(i, 0, i == 0 ? VertexFlag::First : i == 2 ? VertexFlag::LastOpen : VertexFlag::Middle, 8);
      v.Attr.Group = group;
      AddContent(BlkRecs, 1, v);
    }
    Blocks = {Block(1, 1, 3)};
    TCadRec ins = InsertRec(1, 0, 0);
    ins.XLine = 2;
    ins.XPitch = 10;
    Mark(ins);
    Explode();
    ASSERT_EQ(Recs.Count(), 6);
    EXPECT_EQ(Recs[1].Handle, Recs[3].Handle) << group;
    EXPECT_NE(Recs[3].Handle, Recs[4].Handle) << group;
    EXPECT_EQ(Recs[4].Handle, Recs[6].Handle) << group;
    EXPECT_EQ(Recs[1].Attr.Group, Recs[3].Attr.Group);
    if (group > 0) {
      EXPECT_NE(Recs[1].Attr.Group, Recs[4].Attr.Group);
    }
    EXPECT_GT(Recs[6].Box.Width, 0);  // each run got its box
    EXPECT_NEAR(Recs[6].Box.OrgX, 10, 1e-9);
  }
}

TEST_F(BlockExplodeTest, ABlockStillInsertedElsewhereStays) {
  AddContent(BlkRecs, 1, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1)};
  Mark(InsertRec(1, 0, 0));
  Recs.Append(InsertRec(1, 5, 5));  // not marked
  Explode();
  ASSERT_EQ(Recs.Count(), 2);
  ASSERT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(BlkRecs.Count(), 1);
}

// Every copied image gets an entry of its own; the block's entry goes only once no
// image refers to it.
TEST_F(BlockExplodeTest, EveryImageCopyGetsAPictureEntry) {
  TCadRec image;
  image.Kind = CadKind::Image;
  image.PicId = 3;
  image.Box.Width = 2;
  image.Box.Height = 1;
  AddContent(BlkRecs, 1, image);
  Blocks = {Block(1, 1, 1)};
  TPicRec pic;
  pic.Id = 3;
  pic.FileName = "a.png";
  pic.Embedded = true;
  Pics.Append(pic);
  TCadRec ins = InsertRec(1, 0, 0);
  ins.XLine = 3;
  ins.XPitch = 5;
  Mark(ins);
  Explode();
  ASSERT_EQ(Recs.Count(), 3);
  // Three entries are added and the block's own entry 3 goes with the block, so 1 + 3 - 1 = 3.
  ASSERT_EQ(Pics.Count(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Recs[i].PicId, 10u + i);
    EXPECT_EQ(Pics[i].Id, 10u + i);
    EXPECT_EQ(Pics[i].FileName, "a.png");
  }
  EXPECT_EQ(NextPicId, 13u);
  EXPECT_NEAR(Recs[3].Box.OrgX, 10, 1e-12);
}

TEST_F(BlockExplodeTest, WhichAndLinkedBlocksLeaveInsertsAlone) {
  AddContent(BlkRecs, 1, LineRec(0, 0, 1, 0));
  AddContent(BlkRecs, 2, LineRec(0, 0, 2, 0));
  Blocks = {Block(1, 1, 1), Block(2, 2, 2)};
  Blocks[1].External = true;
  Blocks[1].FileName = "C:\\part.kvd";
  Blocks[1].Loaded = true;
  Mark(InsertRec(1, 0, 0));
  Mark(InsertRec(2, 0, 0));
  // Block 1 is ruled out by Which and block 2 by KeepLinked being false, so both inserts stay
  // marked for the next call.
  Explode(false, ExplodeWhich::External);
  ASSERT_EQ(Recs.Count(), 2);
  EXPECT_EQ(Recs[1].Kind, CadKind::Insert);  // internal: not this release
  EXPECT_EQ(Recs[2].Kind, CadKind::Insert);  // linked: kept rather than dropped
  // With KeepLinked set, the linked insert is exploded as well. Block 1 then goes as unused, while
  // external block 2 stays without any insert.
  Explode(false, ExplodeWhich::All, true);
  EXPECT_EQ(Recs[1].Kind, CadKind::Line);
  EXPECT_EQ(Recs[2].Kind, CadKind::Line);
  ASSERT_EQ(Blocks.size(), 1u);  // the external block stays defined
}

TEST_F(BlockExplodeTest, ALargeArrayIsMadeInOneBlockOfRecords) {
  // Grown step by step, the copies would be moved again at every step and the array
  // would end with room to spare; sized at once, it holds the copies exactly.
  for (int i = 0; i < 3; ++i) AddContent(BlkRecs, 1, LineRec(i, 0, i, 1));
  Blocks = {Block(1, 1, 3)};
  TCadRec ins = InsertRec(1, 0, 0);
  ins.XLine = ins.YLine = 100;
  Mark(ins);
  Explode();
  ASSERT_EQ(Recs.Count(), 30000);
  EXPECT_EQ(Recs.Capacity(), 30000);
}

TEST_F(BlockExplodeTest, TheRecordArrayNeverGrowsPastTheLimit) {
  // 600 records kept as they are, then 400 copies: doubling the room for the 601 records
  // the array started with would reserve 1202, past a limit the explosion cannot pass.
  struct TLimit {
    // Read before the constructor body lowers the global limit; the destructor restores it even
    // when an ASSERT leaves the test early.
    std::int32_t Before = ExplodedRecordLimit;
    TLimit() { ExplodedRecordLimit = 1000; }
    ~TLimit() { ExplodedRecordLimit = Before; }
  } limit;
  for (int i = 0; i < 600; ++i) Recs.Append(LineRec(i, 0, i, 1));
  AddContent(BlkRecs, 1, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1)};
  TCadRec ins = InsertRec(1, 0, 0);
  // 20 * 20 = 400 copies replace the insert: 601 - 1 + 400 = 1000, exactly the limit, which is
  // still allowed.
  ins.XLine = ins.YLine = 20;
  Mark(ins);
  Explode();
  ASSERT_EQ(Recs.Count(), 1000);
  EXPECT_LE(Recs.Capacity(), 1000);

  // One copy more is refused under the lowered limit, the drawing unchanged.
  Recs.Clear();
  BlkRecs.Clear();
  AddContent(BlkRecs, 1, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1)};
  // Now 601 + 400 = 1001, one over the limit.
  for (int i = 0; i < 601; ++i) Recs.Append(LineRec(i, 0, i, 1));
  Mark(ins);
  EXPECT_THROW(Explode(), std::overflow_error);
  EXPECT_EQ(Recs.Count(), 602);
}

TEST_F(BlockExplodeTest, AnAbsurdArrayIsRefusedWithTheDrawingUnchanged) {
  AddContent(BlkRecs, 1, LineRec(0, 0, 1, 0));
  Blocks = {Block(1, 1, 1)};
  TCadRec ins = InsertRec(1, 0, 0);
  // 10^10 cells do not fit in 32 bits, so a count kept in std::int32_t could not hold the product.
  ins.XLine = 100000;
  ins.YLine = 100000;
  Mark(ins);
  EXPECT_THROW(Explode(), std::overflow_error);
  EXPECT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(NextId, 100u);

  // Two levels of 2000 cells each: refused up front as well, not after two million copies.
  TCadRec inner = InsertRec(1, 0, 0);
  // Each level is modest, but together they make 2000 * 2000 = 4,000,000 copies, so the check has
  // to multiply across levels.
  inner.XLine = 2000;
  AddContent(BlkRecs, 2, inner);
  Blocks.push_back(Block(2, 2, 2));
  Recs.Clear();
  TCadRec outer = InsertRec(2, 0, 0);
  outer.YLine = 2000;
  Mark(outer);
  EXPECT_THROW(Explode(true), std::overflow_error);
  EXPECT_EQ(Recs.Count(), 1);
}

TEST_F(BlockExplodeTest, CopyingWithBlocksTakesWhatTheRecordsNeed) {
  TCadRec text;
  text.Kind = CadKind::Text;
  text.TextId = StrPoolAdd(Pool, "部品");
  text.FontId = StrPoolAdd(Pool, "ＭＳ 明朝");
  AddContent(BlkRecs, 1, PointRec(0, 0));
  AddContent(BlkRecs, 2, text);
  AddContent(BlkRecs, 2, InsertRec(1, 0, 0));
  AddContent(BlkRecs, 3, PointRec(1, 1));
  AddContent(BlkRecs, 4, PointRec(2, 2));
  Blocks = {Block(1, 1, 1), Block(2, 2, 3), Block(3, 4, 4, 0, 0, "Bolt"), Block(4, 5, 5, 0, 0, "Nut")};
  Blocks[2].External = Blocks[3].External = true;
  TAry_CadRec src;
  // Block 1 is not named by these records; it comes along because block 2 inserts it.
  src.Append(InsertRec(2, 0, 0));
  src.Append(InsertRec(3, 0, 0));
  src.Append(InsertRec(4, 0, 0));
  // External names match without regard to case, so Bolt is left out together with its record, and
  // Nut's range moves from 5 to 4.
  TAry_BlockG dest{Block(9, 0, 0, 0, 0, "BOLT")};
  dest[0].External = true;
  TStrPool destPool;
  TAry_BlockG outBlocks;
  TAry_CadRec outRecs;
  CopyRecsWithBlocks(src, Pool, Blocks, BlkRecs, dest, destPool, outBlocks, outRecs);
  ASSERT_EQ(outBlocks.size(), 3u);
  EXPECT_EQ(outBlocks[0].BHandle, 1u);
  EXPECT_EQ(outBlocks[1].BHandle, 2u);
  EXPECT_EQ(outBlocks[2].Name, "Nut");  // "Bolt" is already in the destination as "BOLT"
  EXPECT_EQ(outRecs.Count(), 4);
  EXPECT_EQ(outBlocks[1].FirstRec, 2);
  EXPECT_EQ(outBlocks[1].LastRec, 3);
  EXPECT_EQ(outBlocks[2].FirstRec, 4);
  // Text and font ids in the copied records refer to the destination pool, so they are looked up
  // there and not in Pool.
  ASSERT_NE(destPool.Find(outRecs[2].TextId), nullptr);
  EXPECT_EQ(*destPool.Find(outRecs[2].TextId), "部品");
  EXPECT_EQ(*destPool.Find(outRecs[2].FontId), "ＭＳ 明朝");

  TAry_Bool used;
  TAry_CadRec one;
  one.Append(InsertRec(2, 0, 0));
  MarkUsedBlocks(one, used, Blocks, BlkRecs);
  // Block 1 counts as used through block 2. The list has one entry more than there are blocks, and
  // it stays false.
  EXPECT_EQ(used, (TAry_Bool{true, true, false, false, false}));
}

TEST_F(BlockExplodeTest, TranslucencyIsFoundInVisibleRecordsAndBlockContent) {
  TLayerStates states{};
  states.fill(LayerState::ShownEditable);
  states[3] = LayerState::HiddenLocked;
  TCadRec circle;
  circle.Kind = CadKind::Circle;
  circle.Attr.Alpha = 50;
  circle.Attr.FillPtn = FillPattern::Solid;
  circle.Attr.Layer = 3;
  Recs.Append(circle);
  TAry_CadCutArea areas(1);
  const bool was = IsWin2000;
  IsWin2000 = true;
  EXPECT_FALSE(HasTranslucentItems(Recs, states, areas, Pics, Blocks, BlkRecs));  // on a hidden layer
  circle.Attr.Layer = 4;
  AddContent(BlkRecs, 1, circle);
  Blocks = {Block(1, 1, 1)};
  Recs.Append(InsertRec(1, 0, 0));
  EXPECT_FALSE(HasTranslucentItems(Recs, states, areas, Pics, Blocks, BlkRecs));  // the block is not loaded
  Blocks[0].Loaded = true;
  EXPECT_TRUE(HasTranslucentItems(Recs, states, areas, Pics, Blocks, BlkRecs));
  // The same drawing gives false once the flag is off: translucency counts only with IsWin2000
  // set.
  IsWin2000 = false;
  EXPECT_FALSE(HasTranslucentItems(Recs, states, areas, Pics, Blocks, BlkRecs));
  IsWin2000 = was;
}

}  // namespace

}  // namespace kvtest::block_explode_test
