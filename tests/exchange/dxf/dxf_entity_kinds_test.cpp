// Texts, blocks and inserts, images and dimensions of the entity pass, on small files
// written by hand for the case each test shows.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "dxf_entity_test_support.h"
#include "model/text/font_table.h"
#include "support/test_support.h"

namespace {

class DxfEntityKindsTest : public DxfTest {
protected:
  TDxfDrawing D;
};

const std::string cLineBlock =
    DxfSectionText("BLOCKS", {{0, "BLOCK"}, {2, "B"}, {10, "5"}, {20, "5"},
                          {0, "LINE"}, {10, "5"}, {20, "5"}, {11, "6"}, {21, "5"},
                          {0, "ARC"}, {10, "5"}, {20, "5"}, {40, "1"}, {50, "0"}, {51, "90"},
                          {0, "ENDBLK"},
                          {0, "BLOCK"}, {2, "EMPTY"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"},
                          {0, "BLOCK"}, {2, "*U1"}, {10, "0"}, {20, "0"},
                          {0, "POINT"}, {10, "1"}, {20, "1"}, {0, "ENDBLK"}});

}  // namespace

TEST_F(DxfEntityKindsTest, TextAlignmentBackwardTextAndMTextDirection) {
  D.Read(Put("t.dxf", DxfEntities({
      {0, "TEXT"}, {1, "AB"}, {10, "0"}, {20, "0"}, {40, "2"}, {11, "10"}, {21, "3"}, {72, "1"}, {73, "1"},
      {0, "TEXT"}, {1, "ABC"}, {10, "20"}, {20, "0"}, {40, "2"}, {41, "0.5"}, {71, "2"},
      {0, "MTEXT"}, {1, "M"}, {10, "0"}, {20, "0"}, {40, "2"}, {11, "1"}, {21, "1"}, {50, "10"},
      // An ATTRIB after a centred TEXT has no alignment of its own.
      {0, "ATTRIB"}, {1, "V"}, {2, "TAG"}, {10, "7"}, {20, "8"}, {40, "1"}, {70, "1"},
      // An ATTRIB value written backwards and upside down is mirrored as a TEXT is.
      {0, "ATTRIB"}, {1, "VW"}, {2, "TAG"}, {10, "7"}, {20, "8"}, {40, "1"}, {71, "6"},
      {0, "TEXT"}, {1, ""}, {10, "0"}, {20, "0"}})));
  ASSERT_EQ(D.Recs.Count(), 5);
  const TCadRec& mirrored = D.Recs[5];
  EXPECT_TRUE(mirrored.Horizontal);
  EXPECT_TRUE(mirrored.Vertical);
  EXPECT_DOUBLE_EQ(mirrored.MKX, 5);  // left by 2 bytes x width 1
  EXPECT_DOUBLE_EQ(mirrored.MKY, 7);  // down by the height
  const TCadRec& centred = D.Recs[1];
  EXPECT_EQ(centred.Posi, 6);
  EXPECT_DOUBLE_EQ(centred.MKX, 10);
  EXPECT_DOUBLE_EQ(centred.MKY, 0);  // on the baseline through the first point
  const TCadRec& backward = D.Recs[2];
  EXPECT_TRUE(backward.Horizontal);
  EXPECT_DOUBLE_EQ(backward.Width, 1);
  EXPECT_DOUBLE_EQ(backward.MKX, 17);  // left by 3 bytes x width 1
  EXPECT_NEAR(D.Recs[3].Angle, Rad(45), 1e-12);
  const TCadRec& attrib = D.Recs[4];
  EXPECT_EQ(attrib.Posi, 3);
  EXPECT_DOUBLE_EQ(attrib.MKX, 7);
  EXPECT_EQ(attrib.Attr.LStyle, LineStyle::Invisible);
  EXPECT_EQ(D.Text(attrib), "V");
}

// Newer MTEXTs end with an embedded object (group 101) that repeats 10/20 and 11/21 with
// other meanings: the text keeps its own insertion point and direction.
TEST_F(DxfEntityKindsTest, AnMTextsEmbeddedObjectChangesNeitherItsPlaceNorItsAngle) {
  D.Read(Put("e.dxf", DxfEntities({
      {0, "MTEXT"}, {10, "9544.25"}, {20, "7248.5"}, {40, "100"}, {71, "1"}, {1, "Block"},
      {101, "Embedded Object"}, {70, "1"}, {10, "1"}, {20, "0"}, {11, "9544.25"}, {21, "7248.5"},
      {40, "920"}, {41, "0"}, {46, "0"}, {71, "2"}, {72, "0"},
      {0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}})));
  ASSERT_EQ(D.Recs.Count(), 2);
  const TCadRec& text = D.Recs[1];
  EXPECT_EQ(D.Text(text), "Block");
  EXPECT_NEAR(text.Angle, 0, 1e-12);
  EXPECT_DOUBLE_EQ(text.MKX, 9544.25);
  EXPECT_DOUBLE_EQ(text.MKY, 7248.5);
  // The next entity reads its own groups again.
  EXPECT_DOUBLE_EQ(D.Recs[2].X2, 3);
}

TEST_F(DxfEntityKindsTest, VerticalStyleGivesTheVerticalFace) {
  const std::string tables = DxfSectionText("TABLES", {{0, "STYLE"}, {2, "TATE"}, {3, "x.ttf"}, {70, "4"},
                                                   {1001, "ACAD"}, {1000, "NoSuchFamily"},
                                                   {0, "STYLE"}, {2, "BAD"}, {3, "y.ttf"}, {70, "300"}});
  D.Read(Put("v.dxf", tables + DxfSectionText("ENTITIES", {
      {0, "TEXT"}, {7, "TATE"}, {1, "AB"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "30"},
      {0, "TEXT"}, {7, "BAD"}, {1, "CD"}, {10, "0"}, {20, "0"}, {40, "2"}}) + DxfText({{0, "EOF"}})));
  ASSERT_EQ(D.Recs.Count(), 2);
  TFontTable missing;
  GetFontTableByEnglishName("NoSuchFamily", missing);
  const TCadRec& v = D.Recs[1];
  EXPECT_EQ(D.Font(v), "@" + missing.FaceName);
  EXPECT_EQ(v.Dire, 1);
  EXPECT_NEAR(Turn(v.Angle), Rad(30 + 270), 1e-12);
  // A style whose flags are no byte names no style; its text still comes.
  EXPECT_EQ(D.Recs[2].Dire, 0);
}

TEST_F(DxfEntityKindsTest, BadFormattingDropsOnlyThatText) {
  D.Read(Put("m.dxf", DxfEntities({
      {0, "MTEXT"}, {1, "\\Hxyz;A"}, {10, "0"}, {20, "0"}, {40, "2"},
      {0, "MTEXT"}, {1, "B"}, {10, "0"}, {20, "0"}, {40, "2"}, {71, "999"},
      {0, "MTEXT"}, {1, "C"}, {10, "0"}, {20, "0"}, {40, "2"}})));
  ASSERT_EQ(D.Recs.Count(), 1);
  EXPECT_EQ(D.Text(D.Recs[1]), "C");
  EXPECT_FALSE(D.Failed);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DxfEntityKindsTest, ExplodedInsertsPlaceCopiesAndArrays) {
  D.Read(Put("b.dxf", cLineBlock + DxfSectionText("ENTITIES", {
      {0, "INSERT"}, {2, "B"}, {10, "100"}, {20, "0"}, {41, "2"}, {42, "2"}, {50, "90"},
      {0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "50"}, {41, "-1"},
      {0, "INSERT"}, {2, "B"}, {10, "300"}, {20, "0"}, {50, "90"}, {70, "3"}, {71, "2"}, {44, "10"}, {45, "5"},
      {0, "INSERT"}, {2, "EMPTY"}, {10, "0"}, {20, "0"}}) + DxfText({{0, "EOF"}})));
  const auto lines = D.OfKind(CadKind::Line);
  const auto arcs = D.OfKind(CadKind::Arc);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NEAR(lines[0]->X2, 100, 1e-12);  // (6, 5) -> (100, 2)
  EXPECT_NEAR(lines[0]->Y2, 2, 1e-12);
  // Mirrored in x, the quarter arc covers pi/2 to pi.
  EXPECT_NEAR(Turn(arcs[1]->SA), Rad(90), 1e-9);
  EXPECT_NEAR(Turn(arcs[1]->EA), Rad(180), 1e-9);
  // Six cells along the rotated axes: columns up the y axis, rows to the left.
  std::vector<std::pair<long, long>> starts;
  for (std::size_t i = 2; i < lines.size(); ++i)
    starts.push_back({std::lround(lines[i]->X1), std::lround(lines[i]->Y1)});
  const std::vector<std::pair<long, long>> expected = {{300, 0}, {295, 0}, {300, 10}, {295, 10}, {300, 20}, {295, 20}};
  EXPECT_EQ(starts, expected);
  // Every copy is an entity of its own.
  EXPECT_NE(lines[2]->Handle, lines[3]->Handle);
}

TEST_F(DxfEntityKindsTest, KeptBlocksBecomeDefinitionsAndAnonymousOnesAreExploded) {
  D.Target.KeepBlocks = true;
  D.Target.Scale = 4;
  D.Read(Put("k.dxf", cLineBlock + DxfSectionText("ENTITIES", {
      {0, "INSERT"}, {2, "B"}, {10, "100"}, {20, "0"}, {41, "2"}, {42, "3"},
      {0, "INSERT"}, {2, "*U1"}, {10, "10"}, {20, "10"},
      {0, "INSERT"}, {2, "EMPTY"}, {10, "0"}, {20, "0"}}) + DxfText({{0, "EOF"}})));
  ASSERT_EQ(D.Blocks.size(), 1u);
  EXPECT_EQ(D.Blocks[0].Name, "B");
  EXPECT_EQ(D.BlockRecs.Count(), 2);
  EXPECT_EQ(D.BlockRecs[1].OwnerBHandle, D.Blocks[0].BHandle);
  EXPECT_EQ(D.Blocks[0].FirstRec, 1);
  EXPECT_EQ(D.Blocks[0].LastRec, 2);
  const auto inserts = D.OfKind(CadKind::Insert);
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0]->BHandle, D.Blocks[0].BHandle);
  EXPECT_DOUBLE_EQ(inserts[0]->XScale, 0.5);
  EXPECT_DOUBLE_EQ(inserts[0]->YScale, 0.75);
  EXPECT_DOUBLE_EQ(inserts[0]->BX, 25);
  const auto points = D.OfKind(CadKind::Point);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0]->X, 2.75);  // (10 + 1) / 4
}

TEST_F(DxfEntityKindsTest, BlockCyclesAndHugeArraysEndInBoundedTime) {
  DxfMaxRecords = 100000;
  const std::string blocks = DxfSectionText("BLOCKS", {
      {0, "BLOCK"}, {2, "A"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "C"}, {10, "1"}, {20, "0"},
      {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "ENDBLK"},
      {0, "BLOCK"}, {2, "C"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "A"}, {10, "1"}, {20, "0"},
      {0, "INSERT"}, {2, "C"}, {10, "2"}, {20, "0"}, {0, "ENDBLK"},
      {0, "BLOCK"}, {2, "WIDE"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"},
      {70, "32767"}, {71, "32767"}, {0, "ENDBLK"}});
  {
    // Exploded, the array would need 32767 x 32767 copies: the pass stops and says so.
    TDxfDrawing d;
    d.Read(Put("c.dxf", blocks + DxfSectionText("ENTITIES", {{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}}) +
                            DxfText({{0, "EOF"}})));
    EXPECT_TRUE(d.Failed);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfTooManyRecordsMessage);
  }
  // Without the wide array the cycle alone is cut and the file reads.
  const std::string cyclic = blocks.substr(0, blocks.find("WIDE") - 9) + DxfText({{0, "ENDSEC"}});
  for (bool keep : {false, true}) {
    TDxfDrawing d;
    d.Target.KeepBlocks = keep;
    d.Read(Put("c2.dxf", cyclic + DxfSectionText("ENTITIES", {{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}}) +
                             DxfText({{0, "EOF"}})));
    EXPECT_FALSE(d.Failed) << keep;
    EXPECT_GE(d.Recs.Count() + d.BlockRecs.Count(), 1);
  }
  // An array of a block that comes out empty (it holds only an insert of a missing block),
  // 30000 x 30000000 cells, inside an anonymous block (always expanded) and among the
  // entities: nothing to place, and read at once.
  const std::string empty = DxfSectionText("BLOCKS", {
      {0, "BLOCK"}, {2, "*U1"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "NONE"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"},
      {0, "BLOCK"}, {2, "*U2"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "*U1"}, {10, "0"}, {20, "0"},
      {70, "30000"}, {71, "30000000"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "ENDBLK"}});
  for (bool keep : {false, true}) {
    TDxfDrawing d;
    d.Target.KeepBlocks = keep;
    d.Read(Put("e.dxf", empty + DxfSectionText("ENTITIES", {{0, "INSERT"}, {2, "*U2"}, {10, "0"}, {20, "0"},
                                                            {0, "INSERT"}, {2, "*U1"}, {10, "0"}, {20, "0"},
                                                            {70, "30000"}, {71, "30000000"}}) +
                           DxfText({{0, "EOF"}})));
    EXPECT_FALSE(d.Failed) << keep;
    EXPECT_GE(d.Recs.Count() + d.BlockRecs.Count(), 1) << keep;
  }
  DxfMaxRecords = DxfDefaultMaxRecords;
}

TEST_F(DxfEntityKindsTest, AnEntityOverTheRecordLimitLeavesNoneOfItsRecords) {
  // Each entity after a line makes several records one by one and reaches the limit
  // half-way: the read stops and says so, and the drawing keeps the line alone, whole.
  const std::string line = DxfText({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "2"}});
  // The limit counts the block's own records too.
  const struct {
    const char* Name;
    std::int32_t Limit;
    std::string Blocks, Entity;
  } cases[] = {
      {"polyline", 3, "",
       DxfText({{0, "LWPOLYLINE"}, {100, "AcDbPolyline"}, {90, "6"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "2"},
                {20, "1"}, {10, "3"}, {20, "1"}, {10, "4"}, {20, "2"}, {10, "5"}, {20, "2"}})},
      {"dimension block", 7,
       DxfSectionText("BLOCKS", {{0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"},
                                 {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                 {0, "LINE"}, {10, "0"}, {20, "1"}, {11, "1"}, {21, "1"},
                                 {0, "LINE"}, {10, "0"}, {20, "2"}, {11, "1"}, {21, "2"},
                                 {0, "LINE"}, {10, "0"}, {20, "3"}, {11, "1"}, {21, "3"}, {0, "ENDBLK"}}),
       DxfText({{0, "DIMENSION"}, {2, "*D1"}, {70, "0"}, {10, "0"}, {20, "0"}})},
  };
  for (const auto& c : cases) {
    DxfMaxRecords = c.Limit;
    ResetMessageBoxTestState();
    TDxfDrawing d;
    d.Read(Put("limit.dxf", c.Blocks + DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + line + c.Entity +
                                DxfText({{0, "ENDSEC"}, {0, "EOF"}})));
    EXPECT_TRUE(d.Failed) << c.Name;
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << c.Name;
    if (!ShownMessageBoxes().empty()) {
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfTooManyRecordsMessage) << c.Name;
    }
    EXPECT_EQ(d.Recs.Count(), 1) << c.Name;
    if (d.Recs.Count() < 1) continue;
    EXPECT_EQ(d.Recs[1].Kind, CadKind::Line) << c.Name;
    EXPECT_DOUBLE_EQ(d.Recs[1].Box.Width, 4) << c.Name;
  }
  DxfMaxRecords = DxfDefaultMaxRecords;
}

// The record limit follows memory: a record is hundreds of bytes, far more than the text
// of a vertex, so a polyline of millions of vertices (a few hundred megabytes of file)
// stops with the limit's message once its records would take the pass's memory, whatever
// DxfMaxRecords allows.
TEST_F(DxfEntityKindsTest, TheRecordLimitFollowsTheMemoryItTakes) {
  EXPECT_EQ(DxfRecordLimit(), std::int32_t(DxfDefaultRecordMemoryBytes / std::int64_t(sizeof(TCadRec))));
  EXPECT_LT(std::int64_t(DxfRecordLimit()) * std::int64_t(sizeof(TCadRec)), std::int64_t{1} << 30);
  std::string polyline = DxfText({{0, "LWPOLYLINE"}, {100, "AcDbPolyline"}, {90, "300"}, {70, "0"}});
  for (int i = 0; i < 300; ++i) polyline += DxfText({{10, std::to_string(i)}, {20, std::to_string(i % 7)}});
  const std::string file = Put("long.dxf", DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + polyline +
                                               DxfText({{0, "ENDSEC"}, {0, "EOF"}}));
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small);
    DxfRecordMemoryBytes = small ? 200 * std::int64_t(sizeof(TCadRec)) : DxfDefaultRecordMemoryBytes;
    ResetMessageBoxTestState();
    TDxfDrawing d;
    d.Read(file);
    EXPECT_EQ(d.Failed, small);
    if (small) {
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfTooManyRecordsMessage);
    } else {
      EXPECT_TRUE(ShownMessageBoxes().empty());
      EXPECT_GE(d.Recs.Count(), 299);
    }
  }
  DxfRecordMemoryBytes = DxfDefaultRecordMemoryBytes;
}

namespace dxf_read_memory {  // own names: the test sources are compiled several to a unit

// A memory figure of the process in bytes ("VmHWM:", the peak resident memory since the
// last ClearPeak; "VmRSS:", the resident memory now); 0 where the system does not say.
std::int64_t StatusBytes(const char* Key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(Key)) return line.mid(int(std::strlen(Key))).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
bool ClearPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace dxf_read_memory

// The pass's memory follows its record budget, whatever the file: a file far over it (a
// polyline of more vertices than the budget holds records, announced or not, or more
// lines than it holds) stops with the limit's message while the pass has taken about the
// budget at most. A polyline is held twice until it is done (its segments and then the
// drawing's records), so it stops at half the budget, before its segments grow past it.
TEST_F(DxfEntityKindsTest, TheReadOfAFileFarOverTheRecordBudgetStaysWithinTheBudget) {
  constexpr std::int64_t budget = std::int64_t{32} << 20;
  constexpr int n = 200000;  // records of some 54 MB
  auto number = [](int I) { return std::to_string(1000 + I % 9000) + "." + std::to_string(I % 997); };
  std::string lw = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n100\nAcDbPolyline\n90\n" + std::to_string(n) + "\n70\n0\n";
  std::string old = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n0\n";
  std::string lines = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < n; ++i) {
    lw += "10\n" + number(i) + "\n20\n" + number(i * 7) + "\n";
    old += "0\nVERTEX\n10\n" + number(i) + "\n20\n" + number(i * 7) + "\n";
    lines += "0\nLINE\n10\n" + number(i) + "\n20\n" + number(i * 7) + "\n11\n" + number(i + 1) + "\n21\n1\n";
  }
  old += "0\nSEQEND\n";
  const std::string end = "0\nENDSEC\n0\nEOF\n";
  const struct {
    const char* Name;
    std::string File;
  } cases[] = {{"lwpolyline.dxf", lw + end}, {"polyline.dxf", old + end}, {"lines.dxf", lines + end}};
  DxfRecordMemoryBytes = budget;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Put(c.Name, c.File);
    ResetMessageBoxTestState();
    TDxfDrawing d;
    if (!dxf_read_memory::ClearPeak()) GTEST_SKIP() << "the peak memory cannot be reset here";
    const std::int64_t before = dxf_read_memory::StatusBytes("VmRSS:");
    d.Read(file);
    const std::int64_t grown = dxf_read_memory::StatusBytes("VmHWM:") - before;
    EXPECT_TRUE(d.Failed);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfTooManyRecordsMessage);
    // On top: the sanitizers' shadow memory, the reader's own buffers and, for a
    // polyline that announces no count, the smaller arrays its segments outgrew (kept
    // for reuse). Before the pass held a long polyline's segments up to the whole
    // budget, moved as they grew, here 75 to 104 MB.
    EXPECT_LT(grown, budget + budget * 3 / 5) << grown / 1e6 << " MB";
  }
  DxfRecordMemoryBytes = DxfDefaultRecordMemoryBytes;
}

namespace {

// Blocks L0 .. L(Depth-1), each inserting the next one twice, the last one empty, and a
// dimension whose block inserts L0: exploding it visits 2^(Depth+1) - 1 blocks and
// produces nothing but the dimension's own line.
std::string DoublingNesting(int Depth) {
  std::string blocks = DxfText({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"},
                                {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                {0, "INSERT"}, {2, "L0"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}});
  for (int k = 0; k < Depth; ++k) {
    blocks += DxfText({{0, "BLOCK"}, {2, "L" + std::to_string(k)}, {10, "0"}, {20, "0"}});
    if (k + 1 < Depth)
      for (const char* x : {"0", "1"})
        blocks += DxfText({{0, "INSERT"}, {2, "L" + std::to_string(k + 1)}, {10, x}, {20, "0"}});
    blocks += DxfText({{0, "ENDBLK"}});
  }
  return blocks + DxfText({{0, "ENDSEC"}}) +
         DxfEntities({{0, "DIMENSION"}, {2, "*D1"}, {70, "0"}, {10, "0"}, {20, "0"}});
}

}  // namespace

TEST_F(DxfEntityKindsTest, NestingThatProducesNothingIsStillBounded) {
  DxfMaxRecords = 20000;
  {
    // 2^11 - 1 visits are within the limit: the file reads to the dimension's line.
    TDxfDrawing d;
    d.Target.KeepBlocks = true;
    d.Read(Put("n10.dxf", DoublingNesting(10)));
    EXPECT_FALSE(d.Failed);
    EXPECT_EQ(d.Recs.Count(), 1);
  }
  {
    // 2^41 - 1 visits would never end: the visits are counted against the limit.
    TDxfDrawing d;
    d.Target.KeepBlocks = true;
    d.Read(Put("n40.dxf", DoublingNesting(40)));
    EXPECT_TRUE(d.Failed);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfTooManyRecordsMessage);
  }
  DxfMaxRecords = DxfDefaultMaxRecords;
}

TEST_F(DxfEntityKindsTest, ImagesFindTheirFileBesideTheDrawing) {
  QFile png(QString::fromStdString(::kvtest::DataPath("dxf/pixels.png")));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  Put("pixels.png", png.readAll().toStdString());
  TCadRec selected;
  selected.Kind = CadKind::Image;
  selected.Attr.Tag = 1;  // a selected picture of the drawing the file is read into
  D.Recs.Append(selected);
  D.Read(Put("i.dxf", DxfSectionText("ENTITIES", {
      {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {62, "1"},
      {0, "IMAGE"}, {10, "0"}, {20, "0"}, {11, "0.5"}, {21, "0"}, {12, "0"}, {22, "0.5"}, {340, "1"},
      {0, "IMAGE"}, {10, "5"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {340, "1"}}) +
      DxfSectionText("OBJECTS", {{0, "IMAGEDEF"}, {5, "1"}, {1, "pixels.png"}}) + DxfText({{0, "EOF"}})));
  ASSERT_EQ(D.Pics.Count(), 2);
  EXPECT_NE(D.Pics[1].Picture, D.Pics[2].Picture);
  EXPECT_EQ(D.Pics[1].FileName, "pixels.png");
  EXPECT_EQ(D.Recs[1].PicId, 0u);
  EXPECT_EQ(D.Recs[1].Attr.Tag, 1);
  const TCadRec& image = D.Recs[3];
  EXPECT_NE(image.PicId, 0u);
  EXPECT_NE(image.PicId, D.Recs[4].PicId);
  EXPECT_DOUBLE_EQ(image.Box.Width, 1);  // 2 pixels of 0.5
  EXPECT_DOUBLE_EQ(image.Box.Height, 0.5);
  // It starts from a record of its own: the red line before it lends it nothing.
  EXPECT_EQ(image.Attr.LineUseColSw, UseSw::Layer);
  EXPECT_EQ(image.Attr.Tag, 0);
}

TEST_F(DxfEntityKindsTest, DimensionsFromTheirBlockOrRebuilt) {
  const std::string blocks = DxfSectionText("BLOCKS", {
      {0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"},
      {0, "LINE"}, {10, "0"}, {20, "10"}, {11, "50"}, {21, "10"},
      {0, "POINT"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}});
  D.Read(Put("d.dxf", blocks + DxfSectionText("ENTITIES", {
      {0, "DIMENSION"}, {2, "*D1"}, {70, "0"}, {10, "50"}, {20, "10"}, {13, "0"}, {23, "0"}, {14, "50"}, {24, "0"},
      {0, "DIMENSION"}, {2, "*MISSING"}, {70, "32"}, {1, "<>mm"}, {10, "50"}, {20, "10"}, {11, "25"}, {21, "12"},
      {13, "0"}, {23, "0"}, {14, "50"}, {24, "0"}, {50, "120"}, {1001, "ACAD"}, {1070, "140"}, {1040, "3.5"},
      {0, "DIMENSION"}, {70, "4"}, {10, "0"}, {20, "0"}, {15, "10"}, {25, "0"}, {11, "5"}, {21, "0"}}) +
      DxfText({{0, "EOF"}})));
  ASSERT_GE(D.Recs.Count(), 1);
  EXPECT_EQ(D.Recs[1].Kind, CadKind::Line);  // the block's line, not its definition point
  ASSERT_EQ(D.Recs.Count(), 1 + 4 + 2);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(D.Recs[i].Attr.Group, D.Recs[2].Attr.Group);
  EXPECT_EQ(D.Recs[2].Attr.GeAttr1, 1);
  EXPECT_EQ(D.Recs[3].Attr.GeAttr1, 2);
  const TCadRec& text = D.Recs[5];
  EXPECT_EQ(text.Kind, CadKind::Text);
  const double measured = std::hypot(D.Recs[2].X2 - D.Recs[2].X1, D.Recs[2].Y2 - D.Recs[2].Y1);
  const std::string shown = D.Text(text);
  ASSERT_GT(shown.size(), 2u);
  EXPECT_EQ(shown.substr(shown.size() - 2), "mm");
  EXPECT_NEAR(std::stod(shown.substr(0, shown.size() - 2)), measured, 0.006);
  EXPECT_NEAR(text.Angle, Rad(-60), 1e-12);
  EXPECT_DOUBLE_EQ(text.Height, 3.5);
  // The override belonged to that dimension alone.
  const TCadRec& radius = D.Recs[7];
  EXPECT_EQ(D.Text(radius), "10R");
  EXPECT_DOUBLE_EQ(radius.Height, 0);
}

// A DIMENSION shows its block as an INSERT does: what the block draws by block takes
// the DIMENSION's own colour, by layer when it has none; what has a colour of its own
// keeps it. A rebuilt dimension is drawn in it too.
TEST_F(DxfEntityKindsTest, ADimensionsByBlockContentsTakeItsColour) {
  const std::string blocks = DxfSectionText("BLOCKS", {
      {0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"},
      {0, "LINE"}, {62, "0"}, {10, "0"}, {20, "10"}, {11, "50"}, {21, "10"},
      {0, "LINE"}, {62, "3"}, {10, "0"}, {20, "0"}, {11, "0"}, {21, "10"},
      {0, "ENDBLK"}});
  const struct {
    const char* Name;
    std::string Colour;  // the DIMENSION's colour groups
    std::uint8_t Sw;
    std::int32_t Rgb;
  } cases[] = {
      {"none", "", UseSw::Layer, -1},
      {"by block", DxfText({{62, "0"}}), UseSw::Layer, -1},
      {"red", DxfText({{62, "1"}}), UseSw::Own, 0x0000FF},
      {"true colour", DxfText({{62, "1"}, {420, "1193046"}}), UseSw::Own, 0x563412},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string entities =
        DxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "DIMENSION"}, {2, "*D1"}, {70, "0"}, {10, "50"}, {20, "10"}}) +
        c.Colour + DxfText({{0, "DIMENSION"}, {70, "4"}, {10, "0"}, {20, "0"}, {15, "10"}, {25, "0"}, {11, "5"}, {21, "0"}}) +
        c.Colour + DxfText({{0, "ENDSEC"}, {0, "EOF"}});
    TDxfDrawing D;
    D.Read(Put("c.dxf", blocks + entities));
    // The block's two lines, the rebuilt dimension's line and text.
    ASSERT_EQ(D.Recs.Count(), 2 + 2);
    for (int i : {1, 3, 4}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(D.Recs[i].Attr.LineUseColSw, c.Sw);
      if (c.Rgb >= 0) EXPECT_EQ(D.Recs[i].Attr.LineCol, c.Rgb);
    }
    EXPECT_EQ(D.Recs[2].Attr.LineUseColSw, UseSw::Own);  // its own green
    EXPECT_EQ(D.Recs[2].Attr.LineCol, 0x00FF00);
  }
}
