// The entity level of the DXF export: widths, ellipses, fills, R12 approximations,
// texts, inserts and the names of blocks and areas.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf_writer_test_support.h"
#include "platform/message_box.h"

namespace {

class DxfWriterEntitiesTest : public DxfWriterTest {};

double Num(const std::string& S) { return std::stod(S); }

}  // namespace

TEST_F(DxfWriterEntitiesTest, LineWeightsAndPolylineWidths) {
  TDxfWriteFixtureDrawing d;
  // The width is in millimetres and group 370 holds hundredths of them, so 0.35 must come out as
  // 35.
  d.Line(0, 0, 1, 0).Attr.LineWidth = 0.35;
  d.Run({{0, 0}, {10, 0}, {10, 10}}, false);
  // Records count from 1 and record 1 is the LINE, so starting at 2 widens the run alone. All its
  // segments get the same width, which lets the LWPOLYLINE say it once in group 43 instead of at
  // each vertex.
  for (std::int32_t i = 2; i <= d.Recs.Count(); ++i) d.Recs[i].Attr.LineWidth = 0.36;
  const auto p = Write(d, 3);
  EXPECT_EQ(Value(Entity(p, "LINE"), "370"), "35");
  const auto lw = Entity(p, "LWPOLYLINE");
  EXPECT_EQ(Value(lw, " 43"), "0.36");
  EXPECT_FALSE(HasCode(lw, "370"));
  EXPECT_EQ(Count(lw, "  20", "10"), 1);  // the vertex Y code is four characters wide
  // R12 writes the run as POLYLINE with widths, and the same vertex Y code.
  const auto r12 = Write(d, 0);
  const auto pl = Entity(r12, "POLYLINE");
  EXPECT_EQ(Value(pl, " 40"), "0.36");
  // The index counts from 0, so this is the third vertex, (10, 10), the only one of the run whose
  // Y is not 0.
  EXPECT_EQ(Value(Entity(r12, "VERTEX", 2), "  20"), "10");
  EXPECT_FALSE(HasCode(r12, "370"));
}

TEST_F(DxfWriterEntitiesTest, EllipseAxesAndR12Approximation) {
  struct Case {
    double Ratio;
    double MajorX, MajorY, Param40, Start41;
  };
  // FlatRatio stretches the Y radius. At 0.5 the radii are 4 and 2, so the major axis is (4, 0).
  // At 2 they are 4 and 8: the major axis becomes (0, -8), the ratio is turned over to 4/8 = 0.5,
  // and the start parameter, counted from an axis a quarter turn behind X, grows by pi/2.
  for (const Case& c : {Case{0.5, 4, 0, 0.5, 0.25}, Case{2, 0, -8, 0.5, 0.25 + M_PI / 2}}) {
    TDxfWriteFixtureDrawing d;
    TCadRec& e = d.Add(CadKind::Arc);
    e.CX = 10, e.CY = 10, e.R = 4, e.FlatRatio = c.Ratio, e.SA = 0.25, e.EA = 2;
    const auto el = Entity(Write(d, 3), "ELLIPSE");
    EXPECT_NEAR(Num(Value(el, " 11")), c.MajorX, 1e-9) << c.Ratio;
    EXPECT_NEAR(Num(Value(el, " 21")), c.MajorY, 1e-9);
    EXPECT_NEAR(Num(Value(el, " 40")), c.Param40, 1e-12);
    EXPECT_NEAR(Num(Value(el, " 41")), c.Start41, 1e-12);
  }
  TDxfWriteFixtureDrawing d;
  TCadRec& arc = d.Add(CadKind::Arc);
  arc.CX = 10, arc.CY = 10, arc.R = 4, arc.FlatRatio = 0.5, arc.SA = 0, arc.EA = 2;
  TCadRec& full = d.Add(CadKind::Circle);
  full.CX = 30, full.CY = 10, full.R = 4, full.FlatRatio = 0.5;
  const auto p = Write(d, 0);
  // Starting at -1 makes the first POLYLINE number 0, the arc, and the second number 1, the full
  // ellipse.
  int vertices[2] = {0, 0}, polyline = -1;
  for (const auto& g : p) {
    if (g.first == "  0" && g.second == "POLYLINE") ++polyline;
    if (g.first == "  0" && g.second == "VERTEX" && polyline >= 0 && polyline < 2) ++vertices[polyline];
  }
  // Both are cut into 100 steps. The open arc needs both of its end points, hence 101 vertices;
  // the full ellipse leaves out the repeated last point, because its closed flag (70 = 1) leads
  // back to the first.
  EXPECT_EQ(vertices[0], 101);
  EXPECT_EQ(vertices[1], 100);
  EXPECT_EQ(Value(Entity(p, "POLYLINE", 1), " 70"), "1");
  EXPECT_EQ(Value(Entity(p, "POLYLINE", 0), " 70"), "<none>");
}

TEST_F(DxfWriterEntitiesTest, FilledPolygonsBecomeSolids) {
  TDxfWriteFixtureDrawing d;
  d.Run({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 1);
  const auto four = Write(d, 2);
  ASSERT_EQ(Count(four, "  0", "SOLID"), 1);
  const auto s = Entity(four, "SOLID");
  EXPECT_EQ(Value(s, " 10") + "," + Value(s, " 20"), "0,0");
  EXPECT_EQ(Value(s, " 11") + "," + Value(s, " 21"), "10,0");
  EXPECT_EQ(Value(s, " 12") + "," + Value(s, " 22"), "0,10");  // P3 before P2
  EXPECT_EQ(Value(s, " 13") + "," + Value(s, " 23"), "10,10");
  TDxfWriteFixtureDrawing five;
  five.Run({{0, 0}, {10, 0}, {15, 5}, {10, 10}, {0, 10}}, true, 1);
  // Four corners fit into one SOLID, but five are cut into triangles, 5 - 2 = 3 of them.
  EXPECT_EQ(Count(Write(five, 2), "  0", "SOLID"), 3);
}

TEST_F(DxfWriterEntitiesTest, RectanglesOvalsAndFilledEndShapes) {
  TDxfWriteFixtureDrawing d;
  TCadRec& rect = d.Add(CadKind::Rectangle);
  rect.X1 = 0, rect.Y1 = 0, rect.X2 = 20, rect.Y2 = 10;
  TCadRec& oval = d.Add(CadKind::Oval);
  oval.X1 = 0, oval.Y1 = 0, oval.X2 = 20, oval.Y2 = 10;
  TCadRec& arrow = d.Line(0, 0, 50, 0);
  arrow.Edge1 = 3, arrow.EdgeSize1 = 2;
  arrow.Edge2 = 5, arrow.EdgeSize2 = 2;
  const auto p = Write(d, 3);
  const auto box = Entity(p, "LWPOLYLINE");
  EXPECT_EQ(Value(box, " 90"), "     4");
  EXPECT_EQ(Value(box, " 70"), "     1");
  EXPECT_EQ(Value(box, " 10", 2) + "," + Value(box, "  20", 2), "20,10");
  const auto el = Entity(p, "ELLIPSE");
  // The oval fills the box from (0, 0) to (20, 10): centre (10, 5), half axes 10 and 5, so the
  // ratio in group 40 is 5/10.
  EXPECT_EQ(Value(el, " 10") + "," + Value(el, " 20"), "10,5");
  EXPECT_EQ(Value(el, " 11"), "10");
  EXPECT_EQ(Value(el, " 40"), "0.5");
  EXPECT_EQ(Count(p, "  0", "LINE"), 1);  // only the line itself, no diagonal
  // The filled triangle gives one SOLID, the filled dot its triangles.
  EXPECT_GE(Count(p, "  0", "SOLID"), 1 + 49);
  // No record here is a round circle and the oval went out as an ELLIPSE, so the one CIRCLE comes
  // from the line's end shapes.
  EXPECT_EQ(Count(p, "  0", "CIRCLE"), 1);
}

TEST_F(DxfWriterEntitiesTest, TextJustificationAndEscapes) {
  struct Case {
    std::uint8_t Posi;
    std::uint8_t Version;
    const char* G72;
    const char* G73;
    bool Align;
  };
  // Base-point types run down each column, left (1 to 3), centre (4 to 6), right (7 to 9), and
  // within one from top to middle to baseline. Type 5 is thus 72 = 1 with 73 = 2, and type 9 is 72
  // = 2 alone. Type 3, left on the baseline, is DXF's default: it has neither group and no
  // alignment point.
  const Case cases[] = {{5, 3, "1", "2", true}, {3, 3, "<none>", "<none>", false}, {1, 0, "<none>", "3", true},
                        {9, 2, "2", "<none>", true}};
  for (const Case& c : cases) {
    TDxfWriteFixtureDrawing d;
    d.Text("A%B", c.Posi);
    const auto t = Entity(Write(d, c.Version), "TEXT");
    ASSERT_FALSE(t.empty()) << int(c.Posi);
    EXPECT_EQ(Value(t, " 72"), c.G72) << int(c.Posi);
    EXPECT_EQ(Value(t, " 73"), c.G73) << int(c.Posi);
    // A percent sign opens a control code in DXF text, so a literal one is written as the code
    // "%%%".
    EXPECT_EQ(Value(t, "  1"), "A%%%B");
    EXPECT_EQ(HasCode(t, " 11"), c.Align);
    if (c.Posi == 5) {
      EXPECT_EQ(Value(t, " 11") + "," + Value(t, " 21"), "10,20");
      // The order counts as well as the values: 73 belongs to the second AcDbText part, behind the
      // alignment point and the repeated marker, unlike 72, which stands in the first part.
      EXPECT_EQ(Count(t, "100", "AcDbText"), 2);
      std::size_t at = 0;
      while (t[at].first != " 21") ++at;
      EXPECT_EQ(t[at + 1], TDxfLinePair("100", "AcDbText"));
      EXPECT_EQ(t[at + 2], TDxfLinePair(" 73", "2"));
    }
    // The second marker is due even where no alignment point or 73 follows it; R12 has no subclass
    // markers at all.
    if (c.Posi == 3 && c.Version > 0) {
      EXPECT_EQ(Count(t, "100", "AcDbText"), 2);
    }
  }
  // This mode asks for MTEXT, which R12 does not know, so the same text must still come out as
  // TEXT there.
  DrawingSettings.OutputTextMode = 3;
  TDxfWriteFixtureDrawing d;
  d.Text("ABC", 1);
  EXPECT_FALSE(Entity(Write(d, 0), "TEXT").empty());
  EXPECT_FALSE(Entity(Write(d, 3), "MTEXT").empty());
}

TEST_F(DxfWriterEntitiesTest, TwoLineTextStepsDownByTheHeight) {
  TDxfWriteFixtureDrawing d;
  d.Text("A\\PB", 1);
  const auto p = Write(d, 0);
  const auto first = Entity(p, "TEXT", 0), second = Entity(p, "TEXT", 1);
  ASSERT_FALSE(second.empty());
  EXPECT_NEAR(Num(Value(first, " 20")) - Num(Value(second, " 20")), 3, 1e-9);
  // The alignment point has to step down together with the insertion point, since a top-aligned
  // TEXT is placed by 11/21 and the second line would otherwise cover the first.
  EXPECT_NEAR(Num(Value(first, " 21")) - Num(Value(second, " 21")), 3, 1e-9);
}

TEST_F(DxfWriterEntitiesTest, InsertsKeptOrExpanded) {
  // Builds the same content for both drawings, so that the kept and the expanded output differ
  // through BlockSetting alone. The names "abc" and "ABC" differ only in case, which makes them
  // clash once written in capitals.
  auto drawing = [](TDxfWriteFixtureDrawing& d) {
    d.Block("abc", 1);
    d.Block("ABC", 2);
    d.Block("EMPTY", 3, false);
    TCadRec& arr = d.Insert(1, 100, 100);
    arr.XLine = 2, arr.YLine = 3, arr.XPitch = 10, arr.YPitch = 20;
    d.Insert(2, 0, 0).YScale = 2;
    d.Insert(3, 0, 0);
    // Block 2 holds an insert of block 1 moved by (1000, 0).
    TCadRec nested;
    nested.Kind = CadKind::Insert;
    nested.Attr = d.Attr();
    nested.BHandle = 1;
    nested.BX = 1000;
    nested.OwnerBHandle = 2;
    d.BlockRecs.Append(nested);
  };
  TDxfWriteFixtureDrawing kept;
  drawing(kept);
  kept.Options.BlockSetting = 1;
  const auto p = Write(kept, 3);
  const auto array = Entity(p, "INSERT", 0);
  EXPECT_EQ(Value(array, "100", 1), "AcDbMInsertBlock");
  EXPECT_EQ(Value(array, "  2"), "ABC");
  EXPECT_EQ(Value(array, " 70"), "2");
  EXPECT_EQ(Value(array, " 71"), "3");
  EXPECT_EQ(Value(array, " 44"), "10");
  EXPECT_EQ(Value(array, " 45"), "20");
  const auto scaled = Entity(p, "INSERT", 1);
  EXPECT_EQ(Value(scaled, "  2"), "ABC_1");
  // A scale of 1 is DXF's default and is left out; only the Y scale, which differs from it, is
  // written.
  EXPECT_EQ(Value(scaled, " 41"), "<none>");
  EXPECT_EQ(Value(scaled, " 42"), "2");
  // The block without content is neither defined nor inserted.
  EXPECT_TRUE(Entity(p, "INSERT", 2).empty());
  EXPECT_EQ(Count(p, "  2", "EMPTY"), 0);
  // User blocks end without 67.
  int endblk67 = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].second != "ENDBLK") continue;
    // Looks only at the groups between an ENDBLK and the next entity, so a 67 elsewhere in the
    // file does not count.
    for (std::size_t j = i + 1; j < p.size() && p[j].first != "  0"; ++j) endblk67 += p[j].first == " 67";
  }
  EXPECT_EQ(endblk67, 1);  // only *PAPER_SPACE's

  TDxfWriteFixtureDrawing expanded;
  drawing(expanded);
  const auto e = Write(expanded, 3);
  // Six copies of the array's line, one of block 2's own line, one of its nested insert.
  EXPECT_EQ(Count(e, "  0", "LINE"), 8);
  EXPECT_EQ(Count(e, "  0", "INSERT"), 0);
  // The nested line lies at (1000, 0) scaled by block 2's insert in y only.
  EXPECT_EQ(Count(e, " 10", "1000"), 1);
  EXPECT_EQ(Count(e, " 11", "1005"), 1);
  // The array's cells: columns 10 apart, rows 20 apart.
  EXPECT_EQ(Count(e, " 20", "140"), 2);
}

// The block "detail" takes DETAIL first, so the area of that name becomes DETAIL_1. The area
// without a name gets A, and the one whose name is only a full-width and a plain space counts as
// nameless too and gets A_1.
TEST_F(DxfWriterEntitiesTest, AreaBlockNamesAvoidBlocksAndEachOther) {
  TDxfWriteFixtureDrawing d;
  d.Options.BlockSetting = 1;
  d.Options.AreasAsBlocks = true;
  d.Block("detail", 1);
  d.Insert(1, 0, 0);
  d.Area("DETAIL", 1, 0, 0);
  d.Area("", 1, 200, 0);
  d.Area("　 ", 1, 400, 0);
  for (std::uint8_t n = 1; n <= 3; ++n) {
    TCadRec& l = d.Line(10, 10, 20, 20);
    // Moves the line by its area's left edge (0, 200 or 400), so that it lies inside the area it
    // belongs to and each area has something to put into its block.
    l.X1 += d.Areas[n].Left, l.X2 += d.Areas[n].Left;
    l.Attr.ParentNo = n;
  }
  const auto p = Write(d, 2);
  // At least two, because a name stands both at the block's definition and at its insert.
  for (const char* name : {"DETAIL", "DETAIL_1", "A", "A_1"}) EXPECT_GE(Count(p, "  2", name), 2) << name;
}

TEST_F(DxfWriterEntitiesTest, ImagesAreLeftOutAndTheUserIsToldOnce) {
  TDxfWriteFixtureDrawing d;
  d.Add(CadKind::Image);
  d.Add(CadKind::Image);
  // The answer has to be queued before Write, as the message box comes up during the save. Two
  // images must still lead to a single box.
  PushQueuedMessageBoxAnswer(1);
  const auto p = Write(d, 3);
  EXPECT_EQ(Count(p, "  0", "IMAGE"), 0);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
}
