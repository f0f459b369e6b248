/*
 * Checks the lookups that run over rows of work records, each row paired with a count of how many
 * records are in use, and the small angle helpers beside them. A row is numbered from 0 but its
 * records from 1, so a result of 0 can mean that nothing is selected. The tests build the rows by
 * hand, mark a record through its Attr fields and read back the position, source or extents.
 */
#include "model/entities/record_sets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity_fixtures.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::record_sets_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(RecordSetsTest, FirstSelectedRecIndexLooksAtTheRecordsInUse) {
  TAry_CadRec_D2 sets(1);
  for (int i = 0; i < 4; ++i) sets[0].Append(LineRec(0, 0, 1, 1, 10 + i));
  TAry_Longint counts{4};
  EXPECT_EQ(FirstSelectedRecIndex(0, sets, counts), 0);
  sets[0][3].Attr.SrcIndex = 7;
  EXPECT_EQ(FirstSelectedRecIndex(0, sets, counts), 3);
  // The marked record 3 now lies past the two in use, so it no longer counts.
  counts[0] = 2;
  EXPECT_EQ(FirstSelectedRecIndex(0, sets, counts), 0);
  counts[0] = 99;  // a count beyond the row is cut at it
  EXPECT_EQ(FirstSelectedRecIndex(0, sets, counts), 3);
  EXPECT_THROW(FirstSelectedRecIndex(1, sets, counts), std::out_of_range);
}

TEST(RecordSetsTest, GetRecBlockInfoMapsWorkRecordsBack) {
  TAry_CadRec draw, blk;
  draw.Append(LineRec(0, 0, 1, 1, 5));
  draw.Append(LineRec(0, 0, 1, 1, 6));
  AddContent(blk, 30, LineRec(0, 0, 1, 1, 8));
  TAry_BlockG blocks{Block(20, 0, 0), Block(30, 1, 1)};
  blocks[1].External = true;
  TAry_CadRec_D2 sets(1);
  sets[0].Append(draw[2]);
  // A copy of the block content with SrcIndex set, which makes record 2 the first selected one of
  // row 0.
  TCadRec content = blk[1];
  content.Attr.SrcIndex = 1;
  sets[0].Append(content);
  TAry_Longint counts{2};

  std::uint8_t kind = 9;
  std::int32_t block = -1;
  // The first selected index of row 0 is 2, so one is added to the position found.
  EXPECT_EQ(GetRecBlockInfo(kind, block, 1, counts, sets, draw, blk, blocks), 3);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(block, 0);
  // Content is found at position 1 of blk, plus one gives 2; block is the index of block 30 in the
  // list, not its id.
  EXPECT_EQ(GetRecBlockInfo(kind, block, 2, counts, sets, draw, blk, blocks), 2);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(block, 1);
}

TEST(RecordSetsTest, FirstSelectedRecExtentsStaysZeroWithoutASelection) {
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TStrPool pool;
  TAry_CadRec_D2 sets(2);
  sets[0].Append(LineRec(0, 0, 1, 1));
  sets[1].Append(LineRec(2, 3, 7, 4));
  TAry_Longint counts{1, 1};
  // Starts at ones so that the zeros below prove the rectangle was reset, not left alone.
  TRect2D r = MakeRect2D(1, 1, 1, 1);
  FirstSelectedRecExtents(view, pool, 2, counts, sets, r);
  EXPECT_EQ(r.MinX, 0);
  EXPECT_EQ(r.MaxY, 0);
  // The hit is in the second row, so the search must go on past a row without a selection.
  sets[1][1].Attr.Tag = 1;
  FirstSelectedRecExtents(view, pool, 2, counts, sets, r);
  EXPECT_EQ(r.MinX, 2);
  EXPECT_EQ(r.MaxX, 7);
  EXPECT_EQ(r.MaxY, 4);
}

TEST(RecordSetsTest, AxisAngles) {
  EXPECT_TRUE(IsAxisAngle(Pi / 2));
  EXPECT_TRUE(IsAxisAngle(-Pi / 2));
  EXPECT_TRUE(IsAxisAngle(2 * Pi));
  EXPECT_FALSE(IsAxisAngle(0.5));
  EXPECT_FALSE(IsAxisAngle(5 * Pi));  // 900 degrees, normalised once to 540
  // One turn is added or taken off at most: 800 - 360 gives 440, still outside 0 to 360.
  EXPECT_EQ(NormalizeDegreesOnce(-30), 330);
  EXPECT_EQ(NormalizeDegreesOnce(400), 40);
  EXPECT_EQ(NormalizeDegreesOnce(800), 440);
}

}  // namespace

}  // namespace kvtest::record_sets_test
