// The snap search on small drawings: which kind wins where, the guide of the line
// command and of the input constraints, the element under the cursor, block inserts,
// the grid, and a block that contains itself.
#include <gtest/gtest.h>

#include "app/window/snap/snap_search_state.h"
#include "snap_scene.h"

namespace kvtest::snap_search_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr TSnapSet S(TCad_SnapType K) { return SnapBit(K); }
constexpr TSnapSet MainMask = 2806;

TEST(SnapSearch, NothingNearGivesTheCursor) {
  TSnapScene s;
  s.Line(10, 10, 50, 10);
  const TSnapResult r = s.Snap(200, 200, MainMask);
  EXPECT_EQ(r.Kind, cStNone);
  EXPECT_EQ(r.HitCount, 0);
  EXPECT_DOUBLE_EQ(r.X, 200);
  EXPECT_DOUBLE_EQ(r.Y, 200);
}

// The nearest point counts ten pixels more than it lies away, so a foot 9 pixels away
// (19) loses to an end point 12 pixels away; alone it wins.
TEST(SnapSearch, NearestPointCountsTenPixelsMore) {
  struct Case {
    const char* Name;
    bool WithEnd, EndFirst;
    TCad_SnapType Kind;
    double X, Y;
  };
  const Case cases[] = {
      {"end point drawn first", true, true, cStEP, 100, 100},
      {"end point drawn last", true, false, cStEP, 100, 100},
      {"foot alone", false, false, cStPCon, 88, 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSnapScene s;
    if (c.WithEnd && c.EndFirst) s.Line(100, 100, 200, 100);
    s.Line(70, 91, 110, 91);
    if (c.WithEnd && !c.EndFirst) s.Line(100, 100, 200, 100);
    const TSnapResult r = s.Snap(88, 100, S(cStEP) | S(cStPCon));
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_NEAR(r.X, c.X, 1e-9);
    EXPECT_NEAR(r.Y, c.Y, 1e-9);
    EXPECT_EQ(r.HitCount, 1);
  }
}

// Two end points equally near: with the tie kind cStVP_Abs the first taken stays,
// except in the trim-and-stretch operation.
TEST(SnapSearch, EquallyNearEndPointKeepsTheBestExceptInTrimStretch) {
  for (std::uint8_t ope : {std::uint8_t(0), OpeSlot::Trim}) {
    SCOPED_TRACE(int(ope));
    TSnapScene s;
    const std::int32_t a = s.Line(110, 100, 110, 200);
    const std::int32_t b = s.Line(90, 100, 90, 0);
    s.D.OpeType = ope;
    const TSnapResult r = s.Snap(100, 100, S(cStEP));
    EXPECT_EQ(r.Kind, cStEP);
    const bool replaced = ope == OpeSlot::Trim;
    EXPECT_EQ(r.Hits[0], replaced ? a : b);
    EXPECT_DOUBLE_EQ(r.X, replaced ? 110 : 90);
  }
}

TEST(SnapSearch, CrossingLinesGiveBothHitsNearerFirst) {
  for (bool horizontalFirst : {true, false}) {
    SCOPED_TRACE(horizontalFirst);
    TSnapScene s;
    std::int32_t h = 0, v = 0;
    if (horizontalFirst) h = s.Line(50, 100, 150, 100);
    v = s.Line(100, 50, 100, 150);
    if (!horizontalFirst) h = s.Line(50, 100, 150, 100);
    const TSnapResult r = s.Snap(103, 101, MainMask);
    EXPECT_EQ(r.Kind, cStInts);
    EXPECT_NEAR(r.X, 100, 1e-9);
    EXPECT_NEAR(r.Y, 100, 1e-9);
    ASSERT_EQ(r.HitCount, 2);
    EXPECT_EQ(r.Hits[0], h);  // 1 away against 3
    EXPECT_EQ(r.Hits[1], v);
    ASSERT_EQ(r.HitRecCounts.size(), 2u);
    EXPECT_EQ(r.HitRecs[0][0].Kind, CadKind::Line);
  }
}

// The rubber band of a command's next point crosses an existing line: a guide crossing
// (cStPCon, counted 10 pixels farther), except in the selection operations (cStInts).
// In the line command the foot on the line is a cStPCon as well and, being nearer, is
// the point; without nearest points (the centre-line command) the crossing is. The
// guide hit names the element after the last and stays out of the drawing.
TEST(SnapSearch, GuideCrossingOfTheRubberBand) {
  struct Case {
    std::uint8_t Ope, Step;
    TCad_SnapType Kind;
    bool Crossing;
  };
  const Case cases[] = {{OpeSlot::Line, 1, cStPCon, false},
                        {OpeSlot::CentreLine, 2, cStPCon, true},
                        {OpeSlot::Select, 1, cStInts, true},
                        {OpeSlot::DirectSelect, 1, cStInts, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Ope));
    TSnapScene s;
    s.Line(100, 50, 100, 250);  // its midpoint is far from the cursor
    s.D.OpeType = c.Ope;
    const TSnapResult r = s.Snap(103, 102, MainMask, c.Step, 20, 100);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_NEAR(r.X, 100, 1e-9);
    EXPECT_NEAR(r.Y, c.Crossing ? 100 + 2.0 * 80 / 83 : 102, 1e-9);
    EXPECT_EQ(s.Elements.Count(), 1);
    if (!c.Crossing) continue;
    ASSERT_EQ(r.HitCount, 2);
    const bool guideFirst = r.Hits[0] == 2;
    EXPECT_EQ(r.Hits[guideFirst ? 1 : 0], 1);
    EXPECT_EQ(r.Hits[guideFirst ? 0 : 1], 2);
    const TCadRec& guide = r.HitRecs[guideFirst ? 0 : 1][0];
    EXPECT_EQ(guide.Kind, CadKind::Line);
    EXPECT_EQ(guide.Attr.Tag, 0);
    EXPECT_DOUBLE_EQ(guide.X1, 20);
  }
  // Within the snap radius of the previous point the guide is dropped.
  TSnapScene s;
  s.Line(100, 50, 100, 250);
  s.D.OpeType = OpeSlot::CentreLine;
  EXPECT_EQ(s.Snap(103, 102, MainMask, 2, 90, 100).Kind, cStNone);
}

// A hit on the outline is never farther than the quarter point it passes, so quarter
// points show where the circle hit is not asked for; an arc of 0 to 90 degrees has none.
TEST(SnapSearch, FullCircleAndQuarterArc) {
  struct Case {
    const char* Name;
    double EA, X, Y;
    TSnapSet Kinds;
    TCad_SnapType Kind;
    double RX, RY;
  };
  const TSnapSet all = S(cStCircle) | S(cStArc) | S(cSt4RP);
  const TSnapSet noCircle = S(cStArc) | S(cSt4RP);
  const double on30X = 160 + 50 * std::cos(Pi / 6), on30Y = 120 + 50 * std::sin(Pi / 6);
  const Case cases[] = {
      {"circle, on the outline", 2 * Pi, on30X, on30Y, all, cStCircle, on30X, on30Y},
      {"circle, quarter at 0", 2 * Pi, 209, 121, noCircle, cSt4RP, 210, 120},
      {"circle, quarter at 90", 2 * Pi, 161, 168, noCircle, cSt4RP, 160, 170},
      {"circle, quarter at 180", 2 * Pi, 111, 119, noCircle, cSt4RP, 110, 120},
      {"circle, quarter at 270", 2 * Pi, 159, 72, noCircle, cSt4RP, 160, 70},
      {"arc, on the outline", Pi / 2, on30X, on30Y, all, cStArc, on30X, on30Y},
      {"arc, near its end", Pi / 2, 209, 121, noCircle, cStArc, 209, 121},
      {"arc, at the circle's 180", Pi / 2, 111, 119, all, cStNone, 111, 119},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSnapScene s;
    s.Arc(160, 120, 50, 0, c.EA);
    const TSnapResult r = s.Snap(c.X, c.Y, c.Kinds);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_NEAR(r.X, c.RX, 1e-9);
    EXPECT_NEAR(r.Y, c.RY, 1e-9);
  }
}

TEST(SnapSearch, FixedAngleKeepsThePointOnItsDirection) {
  struct Case {
    double CX, CY, X, Y;
  };
  for (const Case c : {Case{150, 80, 150, 50}, Case{10, 70, 10, 50}}) {
    TSnapScene s;
    s.Line(200, 200, 250, 200);
    s.D.OpeType = OpeSlot::Line;
    s.D.Constraints.FixedAngleOn = true;
    s.D.Constraints.FixedAngle = 0;
    const std::int32_t before = s.Elements.Count();
    const TSnapResult r = s.Snap(c.CX, c.CY, MainMask, 1, 50, 50);
    EXPECT_EQ(r.Kind, cStNone);
    EXPECT_NEAR(r.X, c.X, 1e-9);
    EXPECT_NEAR(r.Y, c.Y, 1e-9);
    EXPECT_EQ(s.Elements.Count(), before);
  }
  // An end point off the fixed direction is not taken; one on it is.
  for (double endY : {58.0, 50.0}) {
    TSnapScene s;
    s.Line(150, endY, 250, endY + 30);
    s.D.OpeType = OpeSlot::Line;
    s.D.Constraints.FixedAngleOn = true;
    const TSnapResult r = s.Snap(152, 56, S(cStEP), 1, 50, 50);
    EXPECT_EQ(r.Kind, endY == 50.0 ? cStEP : cStNone);
  }
}

TEST(SnapSearch, GridNodeWithinSevenPixelsReplacesANearerEndPoint) {
  struct Case {
    double Pitch, CX, CY;
    TCad_SnapType Kind;
  };
  for (const Case c : {Case{10, 102, 102, cStGrid}, Case{20, 108, 100, cStEP}}) {
    TSnapScene s;
    s.Line(c.CX - 1, c.CY - 1, 300, 10);
    TGridRec& g = s.Env.GridRec;
    g.MainShown = 1;
    g.MainShape = 1;
    g.MainPitchX = g.MainPitchY = c.Pitch;
    const TSnapResult r = s.Snap(c.CX, c.CY, S(cStEP) | S(cStGrid));
    EXPECT_EQ(r.Kind, c.Kind);
    if (c.Kind == cStGrid) {
      EXPECT_DOUBLE_EQ(r.X, 100);
      EXPECT_DOUBLE_EQ(r.Y, 100);
      EXPECT_EQ(r.HitCount, 1);  // the end point's hit stays
    }
  }
}

// Base-point pins measure against the snap radius also with the element snap off.
TEST(SnapSearch, BasePointPinsWithTheElementSnapOff) {
  for (std::uint8_t snap : {std::uint8_t(1), std::uint8_t(0)}) {
    TSnapScene s;
    const std::int32_t i = s.Line(100, 100, 140, 100);
    s.Env.GridRec.Kind = snap;
    const TCadBox& b = s.Elements[i].Box;
    const TSnapResult r = s.Snap(b.BaseX + 3, b.BaseY + 4, S(cStPinXY));
    EXPECT_EQ(r.Kind, cStPinXY) << int(snap);
    EXPECT_EQ(r.Hits[0], i);
    EXPECT_DOUBLE_EQ(r.X, b.BaseX);
  }
}

TEST(SnapSearch, TextUnderTheCursorHidesWhatLiesBelow) {
  TSnapScene s;
  const std::int32_t below = s.Line(0, 0, 1, 1);
  const std::int32_t text = s.Text(100, 100, "ABCDEFGH", 10);
  ASSERT_GT(text, 0);
  TPoint2D c;
  BoxAnchorPoint(5, s.Elements[text].Box, c, 0, 0);
  TCadRec& line = s.Elements[below];
  line.X1 = c.X - 40;
  line.X2 = c.X + 40;
  line.Y1 = line.Y2 = c.Y;
  UpdateLineExtents(line);
  const TSnapResult r = s.Snap(c.X, c.Y, MainMask | S(cStFillText));
  EXPECT_EQ(r.Kind, cStFillText);
  ASSERT_EQ(r.HitCount, 1);
  EXPECT_EQ(r.Hits[0], text);
  EXPECT_DOUBLE_EQ(r.X, c.X);
}

TEST(SnapSearch, LaterFilledCircleIsUnderTheCursor) {
  TSnapScene s;
  s.Arc(100, 100, 80, 0, 2 * Pi, FillPattern::Solid);
  const std::int32_t later = s.Arc(140, 100, 80, 0, 2 * Pi, FillPattern::Solid);
  const TSnapResult r = s.Snap(120, 170, S(cStFillCircle));
  EXPECT_EQ(r.Kind, cStFillCircle);
  EXPECT_EQ(r.Hits[0], later);
}

TEST(SnapSearch, InsideAClosedFilledRun) {
  for (std::uint8_t last : {VertexFlag::LastClosed, VertexFlag::LastOpen}) {
    TSnapScene s;
    const std::int32_t run = s.Run({{40, 40}, {160, 40}, {160, 160}, {40, 160}}, last, FillPattern::Solid);
    const TSnapResult r = s.Snap(100, 100, SnapBit(cStFillBez));
    EXPECT_EQ(r.Kind, last == VertexFlag::LastClosed ? cStFillBez : cStNone);
    if (r.Kind == cStFillBez) {
      EXPECT_EQ(r.Hits[0], run);
    }
  }
}

TEST(SnapSearch, UnloadedExternalBlockIsAFrameWhateverTheSet) {
  TSnapScene s;
  const std::uint32_t b = s.Block({TSnapScene::LineRec(0, 0, 10, 0)}, true, false);
  TCadBox box;
  box.OrgX = 20;
  box.OrgY = 20;
  box.Width = box.Height = 200;
  const std::int32_t ins = s.Insert(b, 20, 20, 1, 1, 0, 0, &box);
  const TSnapResult r = s.Snap(120, 120, S(cStEP));
  EXPECT_EQ(r.Kind, cStBezPoly);
  EXPECT_EQ(r.Hits[0], ins);
}

TEST(SnapSearch, ArrayInsertGivesOneCandidatePerCell) {
  TSnapScene s;
  const std::uint32_t b = s.Block({TSnapScene::LineRec(0, 0, 10, 0)});
  const std::int32_t ins = s.Insert(b, 100, 100, 3, 2, 20, 20);
  TSnapQuery q;
  q.Kinds = MainMask;
  q.CursorX = 125;
  q.CursorY = 110;
  TSnapResult r;
  TSnapSearch search(s.D, q, r);
  search.CollectOnly();
  const std::vector<TSnapCandidate>& c = search.Candidates();
  ASSERT_EQ(c.size(), 6u);
  for (const TSnapCandidate& k : c) {
    EXPECT_EQ(k.Element, ins);
    EXPECT_EQ(k.Content, s.Blocks[0].FirstRec);
    EXPECT_EQ(k.Prim.PrimKind, PrimKindSegment);
  }
  EXPECT_NEAR(c[0].Prim.X1, 100, 1e-9);  // cell (1, 1) first, then up its column
  EXPECT_NEAR(c[1].Prim.Y1, 120, 1e-9);
}

// Nested arrays of 100 x 100 cells (10^8 copies of a line): the search looks into the
// cells near the cursor only, and finds the end point there as in any other cell; a
// block whose extents were never worked out is looked into everywhere.
TEST(SnapSearch, ArraysAreSearchedInTheCellsNearTheCursorOnly) {
  for (const bool extents : {true, false}) {
    SCOPED_TRACE(extents);
    TSnapScene s;
    const std::uint32_t line = s.Block({TSnapScene::LineRec(0, 0, 6, 0)});
    const std::uint32_t cells = s.Block({s.InsertRec(line, 0, 0, 100, 100, 10, 10)});
    if (extents) {
      s.Blocks[0].Extents.Width = 6, s.Blocks[0].Extents.Height = 1e-3;
      s.Blocks[1].Extents.Width = s.Blocks[1].Extents.Height = 1000;
    }
    TCadBox box;
    box.Width = box.Height = 100000;
    s.Insert(cells, 0, 0, extents ? 100 : 2, extents ? 100 : 2, 1000, 1000, &box);
    // The end of the line in cell (13, 4) of the array in the first cell.
    const TSnapResult r = s.Snap(126.2, 30.1, MainMask);
    EXPECT_EQ(r.Kind, cStEP);
    EXPECT_NEAR(r.X, 126, 1e-9);
    EXPECT_NEAR(r.Y, 30, 1e-9);
  }
}

TEST(SnapSearch, BlockThatContainsItselfEndsTheSearch) {
  TSnapScene s;
  // Block 1 holds a line and an insert of block 2, which holds an insert of block 1.
  TSnapScene::LineRec(0, 0, 10, 0);
  s.Block({TSnapScene::LineRec(0, 0, 10, 0), s.InsertRec(2, 5, 5)}, false, true, 1);
  s.Block({s.InsertRec(1, 0, 0), s.InsertRec(2, 0, 0)}, false, true, 2);
  TCadBox box;
  box.OrgX = 90;
  box.OrgY = 90;
  box.Width = box.Height = 40;
  s.Insert(1, 100, 100, 1, 1, 0, 0, &box);
  const TSnapResult r = s.Snap(101, 100, MainMask);
  EXPECT_EQ(r.Kind, cStEP);
  EXPECT_EQ(r.Hits[0], 1);
  EXPECT_EQ(s.Click(105, 100), 1);
  EXPECT_EQ(s.Tag(1), 1);
}

}  // namespace

}  // namespace kvtest::snap_search_test
