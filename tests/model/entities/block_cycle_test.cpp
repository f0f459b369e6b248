// Blocks that insert themselves, directly or through others: every recursive block
// routine must come back with a clear result instead of recursing for ever.

#include <gtest/gtest.h>

#include "entity_fixtures.h"
#include "model/entities/block_explode.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "model/environment/settings_folder.h"
#include "platform/canvas.h"

using namespace kvtest;

namespace {

// The parameter picks the circle: true for a block that inserts itself, false for three blocks in
// a ring. Each test must return under both.
class BlockCycleTest : public ::testing::TestWithParam<bool> {
protected:
  // Direct: block 1 inserts itself. Indirect: 1 inserts 2, 2 inserts 3, 3 inserts 1.
  void SetUp() override {
    TCadRec line = LineRec(0, 0, 10, 5);
    // Opaque, so the translucency search has no early hit and must walk the whole circle before it
    // can answer false.
    line.Attr.Alpha = 100;
    UpdateLineExtents(line);
    const bool direct = GetParam();
    const std::uint32_t chain[] = {1, 2, 3};
    const int n = direct ? 1 : 3;
    for (int i = 0; i < n; ++i) {
      AddContent(BlkRecs, chain[i], line);
      // The modulo closes the ring: with n = 1 the block names itself, with n = 3 the last one
      // names block 1.
      TCadRec next = InsertRec(chain[(i + 1) % n], 20, 0);
      AddContent(BlkRecs, chain[i], next);
      // Each block owns two records, a line and an insert, so the block at i covers 2i + 1 to 2i +
      // 2, counted from 1.
      Blocks.push_back(Block(chain[i], 2 * i + 1, 2 * i + 2));
      // The translucency search passes over blocks that are not loaded, so without this it would
      // not enter the circle.
      Blocks.back().Loaded = true;
    }
    TCadRec ins = InsertRec(1, 0, 0);
    ins.Attr.Tag = 1;
    Recs.Append(ins);
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
};

TEST_P(BlockCycleTest, ExtentsAreMeasuredOnce) {
  UpdateBlockExtents(View, false, Recs, BlkRecs, Blocks, Pool);
  const TCadBox& box = Recs[1].Box;
  EXPECT_GE(box.Width, 10);
  EXPECT_GE(box.Height, 5);
  // The upper bound catches a walk that goes round many times, adding 20 per level.
  EXPECT_LT(box.Width, 1000);
  for (const TCadRec& r : BlkRecs) EXPECT_EQ(r.Attr.Tag, 0);
}

TEST_P(BlockCycleTest, ExplosionStopsWhereTheCircleCloses) {
  TAry_PicRec pics;
  std::uint32_t nextId = 0, nextPic = 0;
  std::int32_t nextGroup = 0;
  ExplodeSelectedInserts(View, Recs, BlkRecs, Blocks, pics, Pool, nextId, nextPic, nextGroup, true,
                         ExplodeWhich::Internal, {1}, false, false);
  // Each block of the circle is exploded once; the insert that closes it stays an
  // insert, and the block it names is kept for it.
  const int n = GetParam() ? 1 : 3;
  ASSERT_EQ(Recs.Count(), n + 1);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(Recs[i].Kind, CadKind::Line);
  EXPECT_EQ(Recs[n + 1].Kind, CadKind::Insert);
  EXPECT_EQ(Recs[n + 1].BHandle, 1u);
  // Each level adds its offset of 20: one level gives 20, three give 60.
  EXPECT_NEAR(Recs[n + 1].BX, 20.0 * n, 1e-9);
  bool kept = false;
  for (const TBlockG& b : Blocks) kept = kept || b.BHandle == 1;
  EXPECT_TRUE(kept);
}

TEST_P(BlockCycleTest, CopyingMarkingAndTranslucencyComeBack) {
  TStrPool dest;
  TAry_BlockG outBlocks;
  TAry_CadRec outRecs;
  CopyRecsWithBlocks(Recs, Pool, Blocks, BlkRecs, TAry_BlockG(), dest, outBlocks, outRecs);
  EXPECT_EQ(outBlocks.size(), Blocks.size());
  EXPECT_EQ(outRecs.Count(), BlkRecs.Count());

  TAry_Bool used;
  MarkUsedBlocks(Recs, used, Blocks, BlkRecs);
  for (std::size_t i = 0; i < Blocks.size(); ++i) EXPECT_TRUE(used[i]);

  TLayerStates states{};
  states.fill(LayerState::ShownEditable);
  const bool was = IsWin2000;
  IsWin2000 = true;
  EXPECT_FALSE(HasTranslucentItems(Recs, states, TAry_CadCutArea(1), TAry_PicRec(), Blocks, BlkRecs));
  // IsWin2000 is global, so it is put back for the tests that follow.
  IsWin2000 = was;
}

INSTANTIATE_TEST_SUITE_P(DirectAndThroughOthers, BlockCycleTest, ::testing::Values(true, false));

}  // namespace
