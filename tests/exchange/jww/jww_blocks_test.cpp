// Block definitions and inserts of JWW files, kept as blocks or exploded into placed
// copies, and the names of kept blocks.
#include "exchange/jww/jww_blocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "jww_test_support.h"

using namespace kvtest;

namespace {

// The fixture builds each file in memory in the order the reader expects, which is the top-level
// objects, the block definitions, then the pictures. It reads the file through the inherited Read,
// and the tests inspect Recs for the drawing, Blocks for the kept definitions and BlkRecs for
// their contents. The counts are passed by hand and must match what the callbacks write, or the
// reader takes the bytes that follow for something else.
class JwwBlocksTest : public JwwReadTest {
protected:
  // A drawing of the given inserts, then the definitions Defs writes (Count of them).
  template <typename FInserts, typename FDefs>
  void ReadBlocks(bool Keep, std::uint32_t InsertCount, FInserts Inserts, std::uint32_t DefCount, FDefs Defs) {
    Options.KeepBlocks = Keep;
    TJwwWriter w;
    w.Count(InsertCount);
    Inserts(w);
    // DefCount counts definitions only. What a definition holds is declared by the last argument
    // of its own Definition call, so a line inside a block never raises this number.
    w.Count(DefCount);
    Defs(w);
    // The writer defaults to version 700, whose files have a picture section after the definitions
    // even when it is empty.
    w.Pictures({});
    Read(w.Bytes());
  }
  std::int32_t CountKind(const TAry_CadRec& R, std::uint8_t Kind) const {
    std::int32_t n = 0;
    for (const TCadRec& r : R) n += r.Kind == Kind;
    return n;
  }
};

TEST_F(JwwBlocksTest, KeepModeDropsEmptyDefinitionsAndTheirInserts) {
  TJwwHeaderSpec h;
  ReadBlocks(true, 2, [](TJwwWriter& w) {
    TJwwAttrSpec a;
    a.LayerGroup = 1;
    w.Insert(a, 5, 6, 2, 3, Deg(30), 1);
    w.Insert(a, 0, 0, 1, 1, 0, 2);
  }, 3, [](TJwwWriter& w) {
    w.Definition(1, "  Door ", 2);
    w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
    w.Insert(TJwwAttrSpec(), 1, 1, 1, 1, 0, 3);  // a nested insert of definition 3
    w.Definition(2, "Empty", 0);
    w.Definition(3, "Knob", 1);
    w.Arc(TJwwAttrSpec(), 0, 0, 1, 0, 2 * Pi);
  });
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Blocks.size(), 2u);
  EXPECT_EQ(Blocks[0].Name, "Door");  // trimmed
  EXPECT_EQ(Blocks[1].Name, "Knob");
  EXPECT_TRUE(Blocks[0].External);
  EXPECT_EQ(Blocks[0].BaseX, 0);
  ASSERT_EQ(BlkRecs.Count(), 3);
  EXPECT_EQ(BlkRecs[1].OwnerBHandle, Blocks[0].BHandle);
  EXPECT_EQ(BlkRecs[2].Kind, CadKind::Insert);
  // The nested insert names definition 3, which stands later in the file, so it can be resolved
  // only once all definitions are known. Dropping the empty definition 2 makes Knob the second
  // block, and the link has to be its handle, not its place in the file.
  EXPECT_EQ(BlkRecs[2].BHandle, Blocks[1].BHandle);
  EXPECT_EQ(BlkRecs[2].OwnerBHandle, Blocks[0].BHandle);
  EXPECT_EQ(BlkRecs[3].OwnerBHandle, Blocks[1].BHandle);
  // FirstRec and LastRec are an inclusive range of 1-based places in BlkRecs: Door holds records 1
  // and 2, Knob's arc is record 3.
  EXPECT_EQ(Blocks[0].FirstRec, 1);
  EXPECT_EQ(Blocks[0].LastRec, 2);
  // Only the insert of the definition with contents is kept.
  ASSERT_EQ(Recs.Count(), 1);
  const TCadRec& ins = Recs[1];
  EXPECT_EQ(ins.Kind, CadKind::Insert);
  EXPECT_EQ(ins.BHandle, Blocks[0].BHandle);
  // An owner handle of 0 marks a record of the drawing itself, not of a block.
  EXPECT_EQ(ins.OwnerBHandle, 0u);
  EXPECT_EQ(ins.XScale, 2);
  EXPECT_EQ(ins.YScale, 3);
  EXPECT_EQ(ins.BX, 5);
  EXPECT_EQ(ins.Box.Angle, Deg(30));
  EXPECT_EQ(ins.XLine, 1);
  // Layers are numbered through the groups, 16 to a group: group 1, layer 0 gives 1 * 16 + 0 = 16.
  EXPECT_EQ(ins.Attr.Layer, 16);
  EXPECT_GT(ins.Box.Width, 0);  // the box comes from the block's contents
}

TEST_F(JwwBlocksTest, KeptInsertsFollowTheGroupScale) {
  Options.KeepBlocks = true;
  TJwwHeaderSpec h;
  h.GroupScales[2] = 100;
  TJwwWriter w(h);
  TJwwAttrSpec a;
  a.LayerGroup = 2;
  w.Count(1);
  w.Insert(a, 1, 2, 0.5, 1, 0, 4);
  w.Count(1);
  w.Definition(4, "B", 1);
  w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
  w.Pictures({});
  Read(w.Bytes());
  ASSERT_EQ(Recs.Count(), 1);
  // The group's scale goes into the insert, both its factor (0.5 * 100) and its position (1 and 2
  // become 100 and 200). Scaling the contents as well would apply it twice.
  EXPECT_EQ(Recs[1].XScale, 50);
  EXPECT_EQ(Recs[1].BX, 100);
  EXPECT_EQ(Recs[1].BY, 200);
  // Block contents stay in file units.
  EXPECT_EQ(BlkRecs[1].X2, 1);
}

TEST_F(JwwBlocksTest, AMirroringInsertTurnsAQuarterArcIntoTheNextQuarter) {
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 0, 0, -1, 1, 0, 1); }, 1, [](TJwwWriter& w) {
    w.Definition(1, "Q", 1);
    w.Arc(TJwwAttrSpec(), 0, 0, 10, 0, Deg(90));
  });
  ASSERT_EQ(Recs.Count(), 1);
  const TCadRec& r = Recs[1];
  EXPECT_EQ(r.Kind, CadKind::Arc);
  EXPECT_EQ(r.OwnerBHandle, 0u);
  // Mirroring in X sends an angle a to 180 - a, so 0 to 90 degrees becomes 180 to 90. The ends
  // must then be swapped to keep the arc counter-clockwise, or it would cover the other three
  // quarters.
  EXPECT_NEAR(r.SA, Deg(90), 1e-12);
  EXPECT_NEAR(r.EA, Deg(180), 1e-12);
  EXPECT_EQ(r.R, 10);
  EXPECT_TRUE(Blocks.empty());
}

TEST_F(JwwBlocksTest, NestedInsertsMultiplyScalesAndAddRotations) {
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 100, 0, 2, 2, Deg(30), 1); }, 2,
             [](TJwwWriter& w) {
               w.Definition(1, "Outer", 1);
               w.Insert(TJwwAttrSpec(), 10, 0, 3, 3, Deg(60), 2);
               w.Definition(2, "Inner", 2);
               w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
               w.Text(TJwwAttrSpec(), 0, 0, 1, 0, "T", 1, 1, 1, 0.5);
             });
  ASSERT_EQ(Recs.Count(), 2);
  const TCadRec& l = Recs[1];
  // The inner insert's offset of 10 passes through the outer insert: scaled by 2 to 20, turned by
  // 30 degrees, then moved by 100 along X.
  EXPECT_NEAR(l.X1, 100 + 20 * std::cos(Deg(30)), 1e-9);
  EXPECT_NEAR(l.Y1, 20 * std::sin(Deg(30)), 1e-9);
  EXPECT_NEAR(l.X2 - l.X1, 0, 1e-9);  // 30 + 60 degrees
  EXPECT_NEAR(l.Y2 - l.Y1, 6, 1e-9);  // 2 * 3
  const TCadRec& t = Recs[2];
  EXPECT_NEAR(t.Angle, Deg(90), 1e-12);
  // Text sizes take the product of both scales, 1 * 2 * 3 for the height and 0.5 * 6 for the
  // pitch.
  EXPECT_NEAR(t.Height, 6, 1e-12);
  EXPECT_NEAR(t.Pitch, 3, 1e-12);
  EXPECT_NEAR(t.MKX, l.X1, 1e-9);
}

TEST_F(JwwBlocksTest, ARotatedInsertTurnsATextsBaseLine) {
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 5, 5, 1, 1, Deg(90), 1); }, 1,
             [](TJwwWriter& w) {
               w.Definition(1, "T", 1);
               w.Text(TJwwAttrSpec(), 1, 0, 3, 0, "AB");
             });
  ASSERT_EQ(Recs.Count(), 1);
  // A quarter turn takes the base line from (1, 0)-(3, 0) to (0, 1)-(0, 3), and the move by (5, 5)
  // then gives (5, 6)-(5, 8).
  EXPECT_NEAR(Recs[1].MKX, 5, 1e-12);
  EXPECT_NEAR(Recs[1].MKY, 6, 1e-12);
  EXPECT_NEAR(Recs[1].MKY2, 8, 1e-12);
  EXPECT_NEAR(Recs[1].Angle, Deg(90), 1e-12);
}

TEST_F(JwwBlocksTest, UnevenScalesGiveTheExactEllipse) {
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 0, 0, 2, 1, 0, 1); }, 1, [](TJwwWriter& w) {
    w.Definition(1, "C", 1);
    w.Arc(TJwwAttrSpec(), 1, 0, 3, 0, 2 * Pi, 0, 1, 1);
  });
  ASSERT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[1].CX, 2);
  // Radius 3 becomes 6 along X and stays 3 along Y, hence the ratio of 0.5.
  EXPECT_NEAR(Recs[1].R, 6, 1e-12);
  EXPECT_NEAR(Recs[1].FlatRatio, 0.5, 1e-12);
  // The sine is tested because a slant of 0 and one of 180 degrees describe the same ellipse.
  EXPECT_NEAR(std::sin(Recs[1].Slant), 0, 1e-12);
}

TEST_F(JwwBlocksTest, InsertsOfMissingOrEmptyDefinitionsProduceNothing) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // Both modes run in one test, so the state and records of the first pass are cleared before
    // the second is counted.
    ResetJwwReaderState();
    Recs.Clear();
    ReadBlocks(keep, 2, [](TJwwWriter& w) {
      w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 9);
      w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 2);
    }, 1, [](TJwwWriter& w) { w.Definition(2, "Empty", 0); });
    EXPECT_EQ(Recs.Count(), 0);
    EXPECT_EQ(Failed, 0);
  }
}

TEST_F(JwwBlocksTest, ASelfInsertingBlockExplodesOnce) {
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 1); }, 2, [](TJwwWriter& w) {
    w.Definition(1, "A", 3);
    w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
    w.Insert(TJwwAttrSpec(), 5, 0, 1, 1, 0, 1);  // itself
    w.Insert(TJwwAttrSpec(), 0, 5, 1, 1, 0, 2);  // B, which inserts A again
    w.Definition(2, "B", 2);
    w.Line(TJwwAttrSpec(), 0, 0, 0, 1);
    w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 1);
  });
  EXPECT_EQ(Failed, 0);
  // What remains is A's line and B's line moved up by 5. Both inserts of A met on the way are
  // skipped, because A is already being placed.
  ASSERT_EQ(Recs.Count(), 2);
  EXPECT_EQ(Recs[2].Y1, 5);
}

TEST_F(JwwBlocksTest, AnExplosionBeyondItsBoundsEndsWithAnError) {
  Options.ShowErrors = true;
  const auto start = std::chrono::steady_clock::now();
  // Four levels of a thousand inserts each: 10^12 inserts, each of nothing.
  ReadBlocks(false, 1, [](TJwwWriter& w) { w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 4); }, 4, [](TJwwWriter& w) {
    for (std::uint32_t level = 4; level >= 1; --level) {
      w.Definition(level, "L" + std::to_string(level), 1000);
      // Level 1 inserts number 0, which has no definition, so no record ever appears. The bound
      // therefore has to count the inserts followed, not only the records made.
      for (int i = 0; i < 1000; ++i) w.Insert(TJwwAttrSpec(), i, 0, 1, 1, 0, level - 1);
    }
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(Failed, 1);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("ブロック"), std::string::npos);
}

// Four levels of kept definitions, listed outermost first, place 3.6 * 10^9 copies of a
// line: the boxes come from each definition measured once, inner ones first.
TEST_F(JwwBlocksTest, DeeplyNestedKeptDefinitionsOpenQuicklyWithBoxesAroundTheirCopies) {
  const auto start = std::chrono::steady_clock::now();
  ReadBlocks(true, 2, [](TJwwWriter& w) {
    w.Insert(TJwwAttrSpec(), 100, 200, 2, 2, 0, 4);
    w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, Deg(30), 4);
  }, 4, [](TJwwWriter& w) {
    w.Definition(4, "L4", 30);
    for (int k = 0; k < 30; ++k) w.Insert(TJwwAttrSpec(), 0, 15 * k, 1, 1, 0, 3);
    w.Definition(3, "L3", 30);
    for (int k = 0; k < 30; ++k) w.Insert(TJwwAttrSpec(), 20 * k, 0, 1, 1, 0, 2);
    w.Definition(2, "L2", 2000);
    for (int i = 0; i < 2000; ++i) w.Insert(TJwwAttrSpec(), i / 200.0, i / 200.0, 1, 1, 0, 1);
    w.Definition(1, "L1", 2000);
    for (int j = 0; j < 2000; ++j) w.Line(TJwwAttrSpec(), j / 400.0, 0, 10, 5 - j / 400.0);
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Recs.Count(), 2);
  // Content of L1 [0, 10] x [0, 5]; L2 moves it by up to 9.995 both ways, L3 by 580 along
  // X, L4 by 435 along Y.
  const TCadBox& b = Recs[1].Box;
  EXPECT_NEAR(b.OrgX, 100, 1e-6);
  EXPECT_NEAR(b.OrgY, 200, 1e-6);
  // Along X the contents reach 10 + 9.995 + 580 = 599.995, along Y 5 + 9.995 + 435 = 449.995, and
  // the insert's scale doubles both.
  EXPECT_NEAR(b.Width, 2 * 599.995, 1e-6);
  EXPECT_NEAR(b.Height, 2 * 449.995, 1e-6);
  // The turned insert keeps the unturned size: width and height are measured along the box's own
  // axes, and the rotation is held in Angle.
  EXPECT_NEAR(Recs[2].Box.Width, 599.995, 1e-6);
  EXPECT_NEAR(Recs[2].Box.Height, 449.995, 1e-6);
  EXPECT_NEAR(Recs[2].Box.Angle, Deg(30), 1e-12);
}

TEST(JwwBlockNamesTest, GeneratedNamesAreBijectiveBaseTwentySix) {
  // There is no digit for zero, so Z (26) is followed by AA (26 + 1), and ZZ (26 * 26 + 26 = 702)
  // by AAA.
  const std::pair<std::int64_t, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                        {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const auto& c : cases) EXPECT_EQ(JwwGeneratedBlockName(c.first), c.second) << c.first;
}

TEST(JwwBlockNamesTest, EmptyNamesNeverRepeat) {
  // 800 blocks reach past ZZ, so names of one, two and three letters are all checked.
  TAry_BlockG blocks(800);
  for (TBlockG& b : blocks) b.External = true;
  blocks[3].Name = "b";  // taken: the empty names skip it
  MakeJwwBlockNamesUnique(blocks);
  std::set<std::string> seen;
  for (const TBlockG& b : blocks) EXPECT_TRUE(seen.insert(UpperCaseAscii(b.Name)).second) << b.Name;
  EXPECT_EQ(blocks[0].Name, "A");
  EXPECT_EQ(blocks[1].Name, "C");
  // Skipping B and the slot that "b" fills cancel out, so from the fifth block on the block at
  // index i takes name number i + 1: index 26 gives 27, AA.
  EXPECT_EQ(blocks[26].Name, "AA");
  EXPECT_EQ(blocks[51].Name, "AZ");
}

TEST(JwwBlockNamesTest, RepeatedNamesTakeTheSmallestFreeNumber) {
  TAry_BlockG blocks(5);
  const char* names[] = {"Door", "door", "Door(1)", " DOOR ", "Window"};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].Name = names[i];
    blocks[i].External = true;
  }
  MakeJwwBlockNamesUnique(blocks);
  EXPECT_EQ(blocks[0].Name, "Door");
  // The number 1 is not free, although "Door(1)" comes later in the list: existing names count
  // before any number is given. Names are compared trimmed and without regard to case, so " DOOR "
  // is the next repeat and takes 3.
  EXPECT_EQ(blocks[1].Name, "door(2)");
  EXPECT_EQ(blocks[2].Name, "Door(1)");
  EXPECT_EQ(blocks[3].Name, "DOOR(3)");
  EXPECT_EQ(blocks[4].Name, "Window");
}

TEST(JwwBlockNamesTest, BlocksWithoutTheFlagAreLeftAlone) {
  TAry_BlockG blocks(2);
  blocks[0].Name = blocks[1].Name = "G";
  blocks[1].External = true;
  MakeJwwBlockNamesUnique(blocks);
  EXPECT_EQ(blocks[0].Name, "G");
  // The flagged block keeps its name too, since a name held by an unflagged block does not count
  // as taken.
  EXPECT_EQ(blocks[1].Name, "G");
}

}  // namespace
