#include "app/commands/work/command_work.h"

#include <gtest/gtest.h>

namespace {

TAry_CadCutArea AreaAt(double OrgX, double OrgY) {
  TAry_CadCutArea areas(2);
  areas[1].OrgX = OrgX;
  areas[1].OrgY = OrgY;
  return areas;
}

TEST(CommandWork, ResetGivesEveryBufferItsEmptyShape) {
  TCommandWork w;
  w.PickCounts[1] = {7, 3, 3};
  ResetWorkLists(w);
  for (const TAry_Longint& c : w.PickCounts) EXPECT_EQ(c, (TAry_Longint{0, 0}));
  EXPECT_TRUE(w.DragRectEmpty());
}

TEST(CommandWork, PendingSegmentsOfAnAreaAndTheirChain) {
  const TAry_CadCutArea areas = AreaAt(100, 50);
  TAry_CadRec recs;
  std::int32_t count = 0;
  const TPoint2D pts[] = {{100, 50}, {110, 50}, {110, 60}, {100, 60}};
  for (int i = 0; i < 3; ++i) AppendPendingSegment(recs, count, pts[i], pts[i + 1], 1, true, areas);
  ASSERT_EQ(count, 3);
  const TCadRec& r = recs[2];
  EXPECT_EQ(r.Kind, CadKind::Line);
  EXPECT_EQ(r.Handle, 0u);
  EXPECT_EQ(int(r.Attr.Tag), -1);
  EXPECT_EQ(r.Attr.PenNo, 1);
  EXPECT_EQ(r.Attr.Layer, 0);
  EXPECT_EQ(r.Attr.LStyle, 1);
  EXPECT_DOUBLE_EQ(r.Attr.LineWidth, 0.13);
  EXPECT_EQ(r.Attr.Alpha, 100);
  EXPECT_DOUBLE_EQ(r.X1, 10);  // stored in the area's own coordinates
  EXPECT_DOUBLE_EQ(r.Y2, 10);

  const TAry_Point2D open = ChainVertices(recs, count, false, areas);
  ASSERT_EQ(open.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(open[std::size_t(i)].X, pts[i].X);
    EXPECT_DOUBLE_EQ(open[std::size_t(i)].Y, pts[i].Y);
  }
  EXPECT_EQ(ChainVertices(recs, count, true, areas).size(), 5u);
  EXPECT_TRUE(ChainVertices(recs, 0, false, areas).empty());

  // "1点ｷｬﾝｾﾙ" twice: one segment left, the base point at its end, on the sheet.
  TPoint2D base;
  ASSERT_TRUE(DropLastPendingSegment(recs, count, areas, base));
  ASSERT_TRUE(DropLastPendingSegment(recs, count, areas, base));
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(base.X, 110);
  EXPECT_DOUBLE_EQ(base.Y, 50);
  // The next segment writes over what was dropped.
  AppendPendingSegment(recs, count, base, {120, 50}, 1, true, areas);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(ChainVertices(recs, count, false, areas).back().X, 120);
  ASSERT_TRUE(DropLastPendingSegment(recs, count, areas, base));
  ASSERT_TRUE(DropLastPendingSegment(recs, count, areas, base));
  EXPECT_EQ(count, 0);
  EXPECT_DOUBLE_EQ(base.X, 100);  // back at the chain's first point
  EXPECT_FALSE(DropLastPendingSegment(recs, count, areas, base));
}

TEST(CommandWork, AChainStopsTakingPointsAtItsVertexLimit) {
  struct Case {
    std::int32_t Pending;
    bool Closed, Takes;
  } cases[] = {{0, false, true},      {9998, false, true}, {9999, false, false},
               {9997, true, true},    {9998, true, false}, {-3, false, true}};
  for (const Case& c : cases)
    EXPECT_EQ(ChainTakesAnotherPoint(c.Pending, c.Closed), c.Takes) << c.Pending << (c.Closed ? " closed" : " open");
  // The longest open chain that is still taken is exactly the limit.
  TAry_CadRec recs;
  std::int32_t count = 0;
  const TAry_CadCutArea areas(1);
  while (ChainTakesAnotherPoint(count, false))
    AppendPendingSegment(recs, count, {double(count), 0}, {double(count + 1), 0}, 0, false, areas);
  EXPECT_EQ(ChainVertices(recs, count, false, areas).size(), std::size_t(MaxChainVertices));
}

TEST(CommandWork, KeepingAPickMarksTheHitSegmentOnly) {
  TCommandWork w;
  ResetWorkLists(w);
  TAry_CadRec_D2 rows(1);
  for (int i = 0; i < 3; ++i) {
    TCadRec& v = rows[0].Append();
    v.Kind = CadKind::Vertex;
    v.X = 10.0 * i;
    v.Attr.Tag = 1;  // a selection the pick must not carry over
  }
  const TAry_Longint counts = {3, 0};
  // A run without the marked segment says nothing about which one was meant.
  EXPECT_FALSE(KeepPickRows(w, 1, 1, rows, counts).Kept);
  EXPECT_EQ(w.PickCounts[0][0], 0);

  rows[0][3].Attr.SrcIndex = 7;
  const TKeptPick k = KeepPickRows(w, 1, 1, rows, counts);
  ASSERT_TRUE(k.Kept);
  EXPECT_EQ(k.MarkedIndex, 3);
  EXPECT_EQ(w.PickCounts[0][0], 3);
  EXPECT_EQ(int(w.PickRows[0][0][1].Attr.Tag), 0);
  EXPECT_EQ(int(w.PickRows[0][0][3].Attr.Tag), 1);
  EXPECT_DOUBLE_EQ(k.Segment.P1.X, 10);
  EXPECT_DOUBLE_EQ(k.Segment.P2.X, 20);
  EXPECT_EQ(int(rows[0][1].Attr.Tag), 1);  // the search's rows stay as they were
}

}  // namespace
