/*
 * Builds small DXF texts pair by pair, runs the tables pass or the header pass on them and checks
 * what they leave behind. Results land in two places: the drawing passed in, here the fixture's
 * Data, and the calling thread's import state, with its layer table, pattern table, version and
 * line type scale. DxfLayerIndex, DxfLineTypeNo, ApplyDxfLinePatterns and GetDxfLtScale answer
 * from that state, so they are checked after the pass that fills it. The text helpers nest:
 * entries go into a table, tables into a section, sections into a file.
 */
#include "exchange/dxf/dxf_tables_pass.h"

#include <gtest/gtest.h>

#include <thread>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "model/environment/binary_settings.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"
#include "model/text/mtext.h"

namespace {

using TPairs = std::initializer_list<std::pair<int, std::string>>;

std::string Section(const std::string& Name, const std::string& Body) {
  return DxfText({{0, "SECTION"}, {2, Name}}) + Body + DxfText({{0, "ENDSEC"}});
}

// Group 70 says 3 whatever Entries holds. Tests put one to 300 entries behind it, so none of them
// may depend on that count being right.
std::string Table(const std::string& Name, const std::string& Entries) {
  return DxfText({{0, "TABLE"}, {2, Name}, {70, "3"}}) + Entries + DxfText({{0, "ENDTAB"}});
}

// More follows the fixed pairs, so a group repeated there comes later in the entry and wins: the
// layer DOOR passes a second 70 with value 4 and ends up locked.
std::string Layer(const std::string& Name, TPairs More = {}) {
  return DxfText({{0, "LAYER"}, {2, Name}, {70, "0"}}) + DxfText(More);
}

std::string LineType(const std::string& Name, TPairs Elements) {
  return DxfText({{0, "LTYPE"}, {2, Name}, {70, "0"}, {3, "description"}, {72, "65"}}) + DxfText(Elements);
}

// The version is fixed at AC1015 and Header is added behind it. A test that needs another version
// has to put its sections together itself. An empty Tables still gives a TABLES section, but one
// without a table.
std::string DxfFile(const std::string& Tables, const std::string& Header = "") {
  return Section("HEADER", DxfText({{9, "$ACADVER"}, {1, "AC1015"}}) + Header) + Section("TABLES", Tables) +
         Section("ENTITIES", "") + DxfText({{0, "EOF"}});
}

// Stroke 5000 and Flag 1 differ from what the pass should leave: a pattern the file redefines gets
// a new stroke, and one it does not mention gets Flag 0.
TLPat Pattern(std::uint16_t No, const std::string& DxfName) {
  TLPat p;
  p.No = No;
  p.DataName = "data " + DxfName;
  p.DXFName = DxfName;
  p.Stroke = 5000;
  p.Flag = 1;
  return p;
}

class DxfTablesPassTest : public DxfTest {
protected:
  // Every layer starts with its own name, an odd colour and hidden, so a check can tell a slot the
  // pass wrote from one it left alone.
  void SetUp() override {
    DxfTest::SetUp();
    for (std::size_t i = 0; i < Data.Layers.size(); ++i) {
      Data.Layers[i].Name = "own" + std::to_string(i);
      Data.Layers[i].Color = 0x123456;
      Data.Layers[i].Shown = false;
    }
  }
  // Each call writes the same scratch name and works on the same Data. A second Read in one test
  // therefore starts from the names the first one left, unless the test sets them back.
  bool Read(const std::string& Text, std::uint8_t Mode = DxfLayerNameMode::IntoDrawing, bool Strict = true) {
    return ReadDxfTables(Strict, Put("t.dxf", Text), Mode, Data);
  }
  TDrawData Data;
};

}  // namespace

TEST_F(DxfTablesPassTest, LayersWithTheirColoursFlagsWidthsAndLineTypes) {
  // Has to be set before the pass runs: layer DOOR carries width -1 in group 370 and takes this
  // default, while WALL's 25 is read as hundredths and gives 0.25.
  DrawingSettings.DxfDwgDefaultLineWidth = 0.18;
  const std::string layers = Layer("0", {{62, "7"}, {6, "CONTINUOUS"}}) +
                             Layer("WALL", {{62, "-3"}, {370, "25"}, {6, "BYBLOCK"}}) +
                             Layer("DOOR", {{420, "16744448"}, {70, "4"}, {370, "-1"}, {62, "300"}});
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", layers))));
  EXPECT_EQ(DxfLayerCount, 3);
  EXPECT_EQ(Data.Layers[0].Name, "0");
  EXPECT_EQ(Data.Layers[1].Name, "WALL");
  EXPECT_EQ(Data.Layers[2].Name, "DOOR");
  EXPECT_EQ(Data.Layers[3].Name, "own3");  // no layer "0" added: the file has one
  EXPECT_TRUE(Data.Layers[3].Shown);       // shown by the ENDTAB's turn
  EXPECT_FALSE(Data.Layers[4].Shown);

  EXPECT_EQ(Data.Layers[0].Color, 0xFFFFFF);
  EXPECT_EQ(Data.Layers[0].LineType, 1);
  EXPECT_TRUE(Data.Layers[0].Shown);
  EXPECT_EQ(Data.Layers[1].Color, DxfAciColors[3]);  // colour -3: entry 3, layer off
  EXPECT_FALSE(Data.Layers[1].Shown);
  EXPECT_DOUBLE_EQ(Data.Layers[1].Width, 0.25);
  EXPECT_EQ(Data.Layers[1].LineType, 253);
  EXPECT_EQ(Data.Layers[2].Color, 0);  // 420 FF8000 came first, then colour 300 gives black
  EXPECT_TRUE(Data.Layers[2].Locked);
  EXPECT_DOUBLE_EQ(Data.Layers[2].Width, 0.18);

  // The unit's table has the names and widths, the drawing's old colours.
  EXPECT_EQ(DxfLayers[1].Name, "WALL");
  EXPECT_DOUBLE_EQ(DxfLayers[1].Width, 0.25);
  EXPECT_EQ(DxfLayers[1].Color, 0x123456);
}

TEST_F(DxfTablesPassTest, TrueColourBecomesAColourValue) {
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A", {{420, "16744448"}})))));
  // The file keeps red in the high byte, the drawing in the low one: 16744448 is FF8000 in
  // hexadecimal and becomes 0080FF.
  EXPECT_EQ(Data.Layers[0].Color, 0x0080FF);  // red 255, green 128, blue 0
}

TEST_F(DxfTablesPassTest, LayerZeroIsAddedAfterTheFilesLayers) {
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A") + Layer("B")))));
  // The added layer "0" takes slot 2 but is not counted, so the count stays at the two layers the
  // file named.
  EXPECT_EQ(DxfLayerCount, 2);
  EXPECT_EQ(Data.Layers[2].Name, "0");
  EXPECT_EQ(Data.Layers[2].Color, 0);
  EXPECT_EQ(Data.Layers[2].LineType, 1);
  EXPECT_DOUBLE_EQ(Data.Layers[2].Width, 0.13);
  EXPECT_EQ(DxfLayers[2].Name, "0");

  // Mode 0 keeps the drawing's names, so its own layers 0 and 1 are checked.
  for (int i = 0; i < 3; ++i) Data.Layers[static_cast<std::size_t>(i)].Name = "own" + std::to_string(i);
  // The first Read wrote A, B and 0 into the drawing, hence the reset above. With "0" already in
  // slot 1 the check is met and neither own0 nor own2 is renamed.
  Data.Layers[1].Name = "0";
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A") + Layer("B"))), DxfLayerNameMode::DxfTableOnly));
  EXPECT_EQ(Data.Layers[0].Name, "own0");
  EXPECT_EQ(Data.Layers[2].Name, "own2");
  EXPECT_EQ(DxfLayers[0].Name, "A");

  // Without a LAYER table layer 0 becomes "0".
  ASSERT_TRUE(Read(DxfFile("")));
  EXPECT_EQ(DxfLayerCount, 0);
  EXPECT_EQ(Data.Layers[0].Name, "0");
}

// In this mode the drawing's names come from InName of the standard layers, not from Name, and
// their colours come along. The file's own names still go to DxfLayers, where entity layers are
// looked up.
TEST_F(DxfTablesPassTest, StandardLayersInModeTwo) {
  for (std::size_t i = 0; i < IniLayers.size(); ++i) {
    IniLayers[i].Name = "std" + std::to_string(i);
    IniLayers[i].InName = "in" + std::to_string(i);
    IniLayers[i].Color = 0x0000FF;
  }
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A"))), DxfLayerNameMode::StandardLayers));
  EXPECT_EQ(Data.Layers[0].Name, "in0");
  EXPECT_EQ(Data.Layers[255].Name, "in255");
  EXPECT_EQ(Data.Layers[0].Color, 0x0000FF);
  EXPECT_EQ(DxfLayers[0].Name, "A");
}

// Slots run from 0 to 255, so L255 is the last layer stored. The surplus is no error: the pass
// returns true, and a name that finds neither a match nor a free slot falls back to layer 0.
TEST_F(DxfTablesPassTest, MoreThan256LayersStopTheTable) {
  std::string layers;
  for (int i = 0; i < 300; ++i) layers += Layer("L" + std::to_string(i));
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", layers))));
  EXPECT_EQ(Data.Layers[255].Name, "L255");
  EXPECT_EQ(DxfLayerCount, 256);
  EXPECT_EQ(DxfLayerIndex("L299"), 0);  // no room left
}

TEST_F(DxfTablesPassTest, LineTypesAreCollectedAndNumbered) {
  // Patterns are counted from 1, so slot 0 stays unused. The numbers 7, 99 and 4 are out of order
  // on purpose: a new pattern gets the highest number other than 99 plus one, here 8 and then 9.
  Data.LinePatCount = 3;
  Data.LinePats[1] = Pattern(7, "CENTER");
  Data.LinePats[2] = Pattern(99, "HIDDEN");
  Data.LinePats[3] = Pattern(4, "DOT");
  const std::string ltypes = LineType("BYLAYER", {}) + LineType("Continuous", {}) +
                             LineType("DASHED", {{73, "2"}, {40, "0.75"}, {49, "0.5"}, {49, "-0.25"}}) +
                             LineType("DOTTED", {{73, "3"}, {40, "0.5"}, {49, "0.25"}, {49, "0.0"}, {49, "-0.25"}}) +
                             LineType("center", {{73, "2"}, {40, "1.25"}, {49, "1.0"}, {49, "-0.25"}}) +
                             LineType("GAS", {{73, "2"}, {40, "1.0"}, {49, "0.5"}, {74, "2"}, {49, "-0.5"}});
  const std::string layers = Layer("A", {{6, "DASHED"}}) + Layer("B", {{6, "HIDDEN"}}) + Layer("C", {{6, "dot"}}) +
                             Layer("D", {{6, "Center"}}) + Layer("E", {{6, "NONE"}});
  ASSERT_TRUE(Read(DxfFile(Table("LTYPE", ltypes) + Table("LAYER", layers))));

  ASSERT_EQ(DxfLinePatternCount, 6);  // three of the drawing, three new; BYLAYER and CONTINUOUS skipped
  const TLPat& dashed = DxfLinePatterns[4];
  EXPECT_EQ(dashed.DXFName, "DASHED");
  EXPECT_EQ(dashed.DataName, "DASHED");
  EXPECT_EQ(dashed.No, 8);  // 7 is the drawing's; never 99
  // Lengths are kept as whole thousandths without their sign: 0.75 becomes 750 and the gap of
  // -0.25 becomes 250.
  EXPECT_EQ(dashed.Stroke, 750);
  EXPECT_EQ(dashed.P1, 500);
  EXPECT_EQ(dashed.P2, 250);
  EXPECT_EQ(dashed.Flag, 1);
  const TLPat& dotted = DxfLinePatterns[5];
  EXPECT_EQ(dotted.No, 9);
  EXPECT_EQ(dotted.P1, 250);
  EXPECT_EQ(dotted.P2, 0);  // the dot keeps its place, 0 after the numbering
  EXPECT_EQ(dotted.P3, 250);
  const TLPat& center = DxfLinePatterns[1];  // redefined in another case
  // The name matches without regard to case, so the entry is overwritten in place. It keeps number
  // 7, and entities that already use that number get the new shape.
  EXPECT_EQ(center.No, 7);
  EXPECT_EQ(center.Stroke, 1250);
  EXPECT_EQ(center.P1, 1000);
  // Flag 1 marks a pattern the file defined. HIDDEN, which the file does not define, has 0 below.
  EXPECT_EQ(center.Flag, 1);
  const TLPat& gas = DxfLinePatterns[6];  // a shape element: the default dashed pattern
  EXPECT_EQ(gas.Stroke, 4000);
  EXPECT_EQ(gas.P1, 1000);
  EXPECT_EQ(gas.P2, 1000);
  EXPECT_EQ(gas.P3, 0);
  EXPECT_EQ(DxfLinePatterns[2].Flag, 0);  // the drawing's own, flags cleared

  // Layer line types: patterns above 6 move up by 3, 99 becomes 6, 4 stays; unknown 1.
  EXPECT_EQ(Data.Layers[0].LineType, 11);
  EXPECT_EQ(Data.Layers[1].LineType, 6);
  EXPECT_EQ(Data.Layers[2].LineType, 4);
  EXPECT_EQ(Data.Layers[3].LineType, 10);
  EXPECT_EQ(Data.Layers[4].LineType, 1);
  // Entities keep the pattern numbers.
  EXPECT_EQ(DxfLineTypeNo("DASHED"), 8);
  EXPECT_EQ(DxfLineTypeNo("hidden"), 99);
  EXPECT_EQ(DxfLineTypeNo("ByLayer"), 252);
  EXPECT_EQ(DxfLineTypeNo("BYBLOCK"), 253);
  EXPECT_EQ(DxfLineTypeNo("NONE"), 1);

  TDrawData env;
  // Slot 7 lies just past the six collected patterns, so it shows that applying them writes no
  // further than their count.
  env.LinePats[7] = Pattern(50, "KEPT");
  ApplyDxfLinePatterns(env);
  EXPECT_EQ(env.LinePatCount, 6);
  EXPECT_EQ(env.LinePats[4].DXFName, "DASHED");
  EXPECT_EQ(env.LinePats[4].Flag, 1);
  EXPECT_EQ(env.LinePats[7].DXFName, "KEPT");
}

// With no patterns in the drawing the first new number is 7. The table comes after the layers and
// its entry has no group 73, so neither that order nor the element count may matter to the
// numbering.
TEST_F(DxfTablesPassTest, LineTypesAfterTheLayerTableAreNumberedToo) {
  const std::string ltypes = LineType("DOTTED", {{40, "0.5"}, {49, "0.25"}, {49, "0.0"}, {49, "-0.25"}});
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A")) + Table("LTYPE", ltypes))));
  ASSERT_EQ(DxfLinePatternCount, 1);
  EXPECT_EQ(DxfLinePatterns[1].No, 7);
  EXPECT_EQ(DxfLinePatterns[1].P2, 0);
}

// The target is a fresh drawing, so both patterns can only come from the import state, into which
// the pass copied them even though the file has no LTYPE table.
TEST_F(DxfTablesPassTest, TheDrawingsOwnPatternsComeBackWithoutLineTypes) {
  Data.LinePatCount = 2;
  Data.LinePats[1] = Pattern(7, "CENTER");
  Data.LinePats[2] = Pattern(8, "PHANTOM");
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("0")))));
  TDrawData env;
  ApplyDxfLinePatterns(env);
  EXPECT_EQ(env.LinePatCount, 2);
  EXPECT_EQ(env.LinePats[2].DXFName, "PHANTOM");
  EXPECT_EQ(env.LinePats[1].Flag, 0);
  EXPECT_EQ(env.LinePats[2].Flag, 0);
}

TEST_F(DxfTablesPassTest, Utf8FilesNameTheirLayersInUtf8) {
  // Put together by hand because DxfFile fixes the version at AC1015. The three bytes are the
  // UTF-8 form of the one character expected below.
  const std::string text = Section("HEADER", DxfText({{9, "$ACADVER"}, {1, "AC1021"}})) +
                           Section("TABLES", Table("LAYER", Layer("\xE5\xA3\x81"))) + DxfText({{0, "EOF"}});
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(DxfAcadVer, "AC1021");
  EXPECT_TRUE(DxfUtf8Text);
  EXPECT_EQ(Data.Layers[0].Name, "壁");
}

TEST_F(DxfTablesPassTest, ThePassStopsAtBlocksOrEntities) {
  // The BLOCKS section ends the pass before TABLES is reached. That counts as success, and the
  // completion still names layer 0.
  const std::string blocksFirst = Section("BLOCKS", "") + Section("TABLES", Table("LAYER", Layer("A"))) +
                                  DxfText({{0, "EOF"}});
  ASSERT_TRUE(Read(blocksFirst));
  EXPECT_EQ(Data.Layers[0].Name, "0");  // nothing read; layer 0 becomes "0"
  EXPECT_EQ(DxfLayerCount, 0);
  // A file that ends right after EOF, and one without EOF, both read.
  ASSERT_TRUE(Read(Section("TABLES", Table("LAYER", Layer("A"))) + DxfText({{0, "EOF"}})));
  ASSERT_TRUE(Read(Section("TABLES", Table("LAYER", Layer("A")))));
  EXPECT_EQ(Data.Layers[0].Name, "A");
}

TEST_F(DxfTablesPassTest, MissingAndForeignFiles) {
  // Strict is off, yet a missing file is reported with a box and a beep; for a foreign file,
  // further down, Strict decides whether a box appears.
  EXPECT_FALSE(ReadDxfTables(false, Scratch.Path("none.dxf"), 1, Data));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, Scratch.Path("none.dxf") + "が見つかりません！");
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  // Boxes add up until they are reset, so each later count of one depends on this call.
  ResetMessageBoxTestState();

  // Eleven pairs without a section start: silently false, and nothing completed.
  std::string foreign;
  for (int i = 0; i < 11; ++i) foreign += DxfText({{999, "note"}});
  EXPECT_FALSE(Read(foreign + DxfFile(""), 1, false));
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(Data.Layers[0].Name, "own0");

  // With Strict: a beep and the error box, then the completion.
  EXPECT_FALSE(Read(foreign + DxfFile(""), 1, true));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "無効なDXF ファイル");
  EXPECT_EQ(Data.Layers[0].Name, "0");
  ResetMessageBoxTestState();

  // A file that falls apart after its layers keeps them.
  EXPECT_FALSE(Read(DxfText({{0, "SECTION"}, {2, "TABLES"}}) + Table("LAYER", Layer("A")) + "x\ny\nz\n", 1, true));
  EXPECT_EQ(Data.Layers[0].Name, "A");
  // Layer "0" in the slot after A shows that the completion runs even when the pass returns false.
  EXPECT_EQ(Data.Layers[1].Name, "0");
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  // A length no 32-bit number of thousandths holds ends the pass as well.
  EXPECT_FALSE(Read(DxfFile(Table("LTYPE", LineType("BIG", {{40, "1e300"}}))), 1, false));
}

// A lookup also inserts: an unknown name takes the next slot and a repeated one gets the same slot
// back. The count ends at 4 although five names are in use, because the added "0" is not counted.
TEST_F(DxfTablesPassTest, EntityLayerNamesAreAppendedAfterTheTable) {
  ASSERT_TRUE(Read(DxfFile(Table("LAYER", Layer("A") + Layer("B")))));
  EXPECT_EQ(DxfLayerIndex("B"), 1);
  EXPECT_EQ(DxfLayerIndex("0"), 2);
  EXPECT_EQ(DxfLayerIndex("NEW"), 3);
  EXPECT_EQ(DxfLayerIndex("NEW"), 3);
  EXPECT_EQ(DxfLayerIndex("b"), 4);  // names are case-sensitive here
  EXPECT_EQ(DxfLayerCount, 4);
}

TEST_F(DxfTablesPassTest, HeaderPassSuggestsTheScale) {
  // The scales agree with the width divided by 297 and held between 1 and 1000: 29700 gives 100,
  // 100 gives 1, and 10000000 stops at 1000. For -594 the size counts without its sign, giving 2.
  // The height of 1e9 in each case must have no influence.
  struct { const char* MaxX; double Scale; } cases[] = {
      {"29700", 100}, {"100", 1}, {"10000000", 1000}, {"-594", 2}, {"0.0", 1},
  };
  for (const auto& c : cases) {
    const std::string header = DxfText({{9, "$EXTMIN"}, {10, "0.0"}, {20, "0.0"}, {9, "$EXTMAX"}, {10, c.MaxX}, {20, "1e9"}});
    EXPECT_DOUBLE_EQ(EstimateDxfScale(false, Put("h.dxf", DxfFile("", header))), c.Scale) << c.MaxX;
  }
  EXPECT_DOUBLE_EQ(EstimateDxfScale(false, Put("h.dxf", DxfFile(""))), 1.0);  // no extents
  // The extents a writer leaves when it never measured the drawing.
  const std::string unset = DxfText({{9, "$EXTMIN"}, {10, "1e+20"}, {20, "1e+20"}, {9, "$EXTMAX"}, {10, "-1e+20"}, {20, "-1e+20"}});
  // Taken at face value, these extents would be huge and give the upper limit of 1000, so they
  // have to be recognised as unset.
  EXPECT_DOUBLE_EQ(EstimateDxfScale(false, Put("h.dxf", DxfFile("", unset))), 1.0);
}

TEST_F(DxfTablesPassTest, HeaderPassReadsTheLineTypeScale) {
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 0);  // before any pass
  EstimateDxfScale(false, Put("h.dxf", DxfFile("", DxfText({{9, "$LTSCALE"}, {40, "2.5"}}))));
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 2.5);
  EstimateDxfScale(false, Put("h.dxf", DxfFile("", DxfText({{9, "$LTSCALE"}, {40, "0"}}))));
  // A stored scale of 0 is replaced by 1, so 0 from GetDxfLtScale means that no pass has run yet.
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 1.0);
  EstimateDxfScale(false, Put("h.dxf", DxfFile("", DxfText({{9, "$LTSCALE"}, {40, "3"}}))));
  ASSERT_TRUE(Read(DxfFile("")));
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 1.0);  // the tables pass starts it over
}

TEST_F(DxfTablesPassTest, HeaderPassOfBrokenFiles) {
  // Unlike the tables pass, the header pass shows no box for a missing file, even with Strict on.
  // It answers with the neutral scale 1.
  EXPECT_DOUBLE_EQ(EstimateDxfScale(true, Scratch.Path("none.dxf")), 1.0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  // Extents read before the file falls apart are not used.
  const std::string broken = Section("HEADER", DxfText({{9, "$EXTMIN"}, {10, "0"}, {9, "$EXTMAX"}, {10, "29700"}})) +
                             "junk\n\n1.5\n";
  // The 29700 read before the damage would have given 100; 1 shows it was dropped.
  EXPECT_DOUBLE_EQ(EstimateDxfScale(false, Put("b.dxf", broken)), 1.0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_DOUBLE_EQ(EstimateDxfScale(true, Put("b.dxf", broken)), 1.0);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "無効なDXF ファイル");
}

// Each thread has its own import state: an import on another thread starts from the
// state of a thread that never imported and leaves this thread's tables, version and
// scale as this thread's last passes left them (its caller reads them after its passes).
TEST_F(DxfTablesPassTest, AnImportOnAnotherThreadLeavesThisThreadsState) {
  const std::string mine = Section("HEADER", DxfText({{9, "$ACADVER"}, {1, "AC1021"}, {9, "$LTSCALE"}, {40, "25"}})) +
                           Section("TABLES", Table("LTYPE", LineType("MINE", {{73, "2"}, {40, "3"}, {49, "2"}, {49, "-1"}})) +
                                                 Table("LAYER", Layer("WALL") + Layer("DOOR"))) +
                           DxfText({{0, "EOF"}});
  ASSERT_TRUE(Read(mine));
  // Has to follow Read: the tables pass sets the line type scale back to 1, so the other order
  // would lose the 25.
  EstimateDxfScale(false, Put("t.dxf", mine));
  ASSERT_TRUE(DxfUtf8Text);
  ASSERT_DOUBLE_EQ(GetDxfLtScale(), 25);
  ASSERT_GT(DxfLinePatternCount, 0);
  ASSERT_EQ(DxfLinePatterns[DxfLinePatternCount].DXFName, "MINE");
  const std::int32_t count = DxfLayerCount, patterns = DxfLinePatternCount;
  const std::vector<std::string> names = {DxfLayers[0].Name, DxfLayers[1].Name, DxfLayers[2].Name};

  const std::string theirs = Put("o.dxf", DxfFile(Table("LAYER", Layer("ROOF")), DxfText({{9, "$LTSCALE"}, {40, "4"}})));
  std::int32_t startCount = 0;
  // The starting values are the opposite of what is expected, so a thread body that did nothing
  // would fail the checks.
  double startScale = -1, endScale = -1;
  bool endUtf8 = true, roof = false;
  std::thread other([&] {
    startCount = DxfLayerCount;
    startScale = GetDxfLtScale();
    TDrawData data;
    InitNewDrawData(data);
    // Called directly and not through Read, which would write over t.dxf and the fixture's Data.
    ReadDxfTables(false, theirs, DxfLayerNameMode::IntoDrawing, data);
    EstimateDxfScale(false, theirs);
    endScale = GetDxfLtScale();
    endUtf8 = DxfUtf8Text;
    // The search has to run inside the thread, because DxfLayers named after the join is this
    // thread's own table.
    for (const TIni_Layer& l : DxfLayers) roof = roof || l.Name == "ROOF";
  });
  other.join();
  // A thread that never imported has -1, which differs from the 0 left by an import that found no
  // layers.
  EXPECT_EQ(startCount, -1);
  EXPECT_DOUBLE_EQ(startScale, 0);
  EXPECT_DOUBLE_EQ(endScale, 4);
  EXPECT_FALSE(endUtf8);
  EXPECT_TRUE(roof);

  EXPECT_EQ(DxfLayerCount, count);
  EXPECT_EQ((std::vector<std::string>{DxfLayers[0].Name, DxfLayers[1].Name, DxfLayers[2].Name}), names);
  EXPECT_EQ(DxfAcadVer, "AC1021");
  EXPECT_TRUE(DxfUtf8Text);
  EXPECT_DOUBLE_EQ(GetDxfLtScale(), 25);
  EXPECT_EQ(DxfLinePatternCount, patterns);
  TDrawData env;
  InitNewDrawData(env);
  ApplyDxfLinePatterns(env);
  EXPECT_EQ(env.LinePats[patterns].DXFName, "MINE");
}
