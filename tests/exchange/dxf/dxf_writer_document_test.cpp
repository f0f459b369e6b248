// The document level of the DXF export: sections, header, tables, layer names, the
// real-size transformation, and what a failed export leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "dxf_writer_test_support.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_write_state.h"
#include "platform/atomic_file.h"

namespace {

class DxfWriterDocumentTest : public DxfWriterTest {};

bool HasSection(const std::vector<TDxfLinePair>& P, const std::string& Name) {
  for (std::size_t i = 1; i < P.size(); ++i)
    if (P[i].first == "  2" && P[i].second == Name && P[i - 1].second == "SECTION") return true;
  return false;
}

}  // namespace

TEST_F(DxfWriterDocumentTest, EmptyDrawingR12HasNoTableHandlesNoSubclassesNoBlocks) {
  TDxfWriteFixtureDrawing d;
  d.Data.Layers[0].Name.clear();
  const auto p = Write(d, 0);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), TDxfLinePair("999", "Outputted By Kivado Ver.1.5.4"));
  EXPECT_EQ(p.back(), TDxfLinePair("  0", "EOF"));
  EXPECT_EQ(Bytes.substr(Bytes.size() - 5), "EOF\r\n");
  // Handles are on ($HANDLING 1), but R12's table entries carry none: the only handle
  // is the seed, the first an entity would take.
  EXPECT_EQ(Count(p, "  9", "$HANDSEED"), 1);
  EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const TDxfLinePair& G) { return G.first == "  5"; }), 1);
  EXPECT_FALSE(HasCode(p, "100"));
  EXPECT_FALSE(HasSection(p, "BLOCKS"));
  EXPECT_FALSE(HasSection(p, "OBJECTS"));
  for (const char* lt : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) EXPECT_EQ(Count(p, "  2", lt), 1) << lt;
  // No layer in use: the count is 1 and the only entry is the extra layer "0".
  EXPECT_EQ(Count(p, " 70", "   1"), 1);
  EXPECT_EQ(Count(p, "  0", "LAYER"), 1);
  EXPECT_EQ(Count(p, "  2", "0"), 1);
  // ENTITIES is empty.
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i].second == "ENTITIES") {
      EXPECT_EQ(p[i + 1], TDxfLinePair("  0", "ENDSEC"));
    }
}

// With $HANDLING 1 every entity of an R12 file carries a handle, the BLOCK, ENDBLK,
// VERTEX and SEQEND entities included; the handles differ and $HANDSEED lies above them.
TEST_F(DxfWriterDocumentTest, R12EntitiesCarryHandlesBelowTheSeed) {
  TDxfWriteFixtureDrawing d;
  d.Options.BlockSetting = 1;
  d.Block("door", 1);
  d.Insert(1, 10, 10);
  d.Run({{0, 0}, {10, 0}, {10, 10}}, false);
  d.Line(1, 2, 3, 4);
  d.Text("AB", 3);
  const auto p = Write(d, 0);
  std::set<std::string> kinds, handles;
  long seed = 0, highest = 0;
  bool inTables = false, inEntities = false;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    if (p[i].first == "  9" && p[i].second == "$HANDSEED") seed = std::stol(p[i + 1].second, nullptr, 16);
    if (p[i].first == "  2" && (p[i].second == "TABLES" || p[i].second == "BLOCKS" || p[i].second == "ENTITIES")) {
      inTables = p[i].second == "TABLES";
      inEntities = !inTables;
    }
    if (inTables) {
      EXPECT_NE(p[i].first, "  5") << "a table entry with a handle at pair " << i;
    }
    if (!inEntities || p[i].first != "  0" || p[i].second == "ENDSEC" || p[i].second == "SECTION" ||
        p[i].second == "EOF")
      continue;
    kinds.insert(p[i].second);
    ASSERT_EQ(p[i + 1].first, "  5") << p[i].second << " without a handle at pair " << i;
    EXPECT_TRUE(handles.insert(p[i + 1].second).second) << "handle " << p[i + 1].second << " twice";
    highest = std::max(highest, std::stol(p[i + 1].second, nullptr, 16));
  }
  for (const char* k : {"BLOCK", "ENDBLK", "INSERT", "POLYLINE", "VERTEX", "SEQEND", "LINE", "TEXT"})
    EXPECT_EQ(kinds.count(k), 1u) << k;
  EXPECT_GT(seed, highest);
}

TEST_F(DxfWriterDocumentTest, EmptyDrawingR14HasStandardBlocksObjectsAndHandseed) {
  TDxfWriteFixtureDrawing d;
  const auto p = Write(d, 2);
  EXPECT_TRUE(HasSection(p, "BLOCKS"));
  EXPECT_TRUE(HasSection(p, "OBJECTS"));
  // Each standard block has its BLOCK_RECORD entry and its definition.
  EXPECT_EQ(Count(p, "2", "*MODEL_SPACE"), 1);
  EXPECT_EQ(Count(p, "  2", "*MODEL_SPACE"), 1);
  EXPECT_EQ(Count(p, "  2", "*PAPER_SPACE"), 2);
  for (const char* t : {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"})
    EXPECT_EQ(Count(p, "  2", t), 1) << t;
  // The first entry handle is 30; $HANDSEED is one above the last handle.
  std::int32_t last = 0;
  std::string first;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].first != "  5" || p[i].second.empty() || p[i - 1].second == "$HANDSEED") continue;
    const std::int32_t h = std::stoi(p[i].second, nullptr, 16);
    if (h >= 0x30 && first.empty()) first = p[i].second;
    last = std::max(last, h);
  }
  EXPECT_EQ(first, "30");
  std::string seed;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i].second == "$HANDSEED") seed = p[i + 1].second;
  EXPECT_EQ(seed, DxfHandleText(last + 1));
}

TEST_F(DxfWriterDocumentTest, LineTypeDashesAndStroke) {
  struct Case {
    std::int32_t Stroke;
    std::int32_t P1, P2;
    const char* Count;
    const char* Length;
    std::vector<std::string> Dashes;
  };
  const Case cases[] = {{0, 1000, 500, "    2", "    1.5", {"    1", "    -0.5"}},
                        {3000, 1000, 500, "    2", "    3", {"    2", "    -1"}},
                        {3000, 0, 0, "    0", "    0", {}}};
  for (const Case& c : cases) {
    TDxfWriteFixtureDrawing d;
    d.Data.LinePatCount = 1;
    d.Data.LinePats[1].No = 7;
    d.Data.LinePats[1].DXFName = "DASH/1";
    d.Data.LinePats[1].P1 = c.P1;
    d.Data.LinePats[1].P2 = c.P2;
    d.Data.LinePats[1].Stroke = c.Stroke;
    const auto p = Write(d, 1);
    std::size_t at = 0;
    while (at < p.size() && p[at].second != "DASH_1") ++at;
    ASSERT_LT(at, p.size()) << c.Stroke;
    EXPECT_EQ(p[at + 2], TDxfLinePair(" 3", ""));
    EXPECT_EQ(p[at + 4], TDxfLinePair(" 73", c.Count));
    EXPECT_EQ(p[at + 5], TDxfLinePair(" 40", c.Length));
    for (std::size_t k = 0; k < c.Dashes.size(); ++k) {
      EXPECT_EQ(p[at + 6 + 2 * k], TDxfLinePair(" 49", c.Dashes[k]));
      EXPECT_EQ(p[at + 7 + 2 * k], TDxfLinePair(" 74", "    0"));
    }
    EXPECT_EQ(p[at + 6 + 2 * c.Dashes.size()].first, "  0");
  }
}

TEST_F(DxfWriterDocumentTest, LayerNamesAreSafeUniqueAndNamed) {
  TDxfWriteFixtureDrawing d;
  d.Data.Layers[1].Name = "Wall";
  d.Data.Layers[2].Name = "WALL";
  d.Data.Layers[3].Name = "wall";
  d.Data.Layers[4].Name = "A/B";
  d.Data.Layers[5].Name = "床　壁";
  d.Data.Layers[6].Name = "  ";
  for (int layer : {1, 2, 3, 4, 5, 6, 9, 10, 11}) d.Line(0, 0, 1, 1).Attr.Layer = static_cast<std::uint8_t>(layer);
  for (int layer = 20; layer < 40; ++layer) d.Line(0, 0, 1, 1).Attr.Layer = static_cast<std::uint8_t>(layer);
  const auto p = Write(d, 0);
  for (const char* name : {"Wall", "WALL_1", "wall_2", "A_B", "床_壁", "__", "0-0", "0-1", "0-2", "0-f", "1-0"})
    EXPECT_EQ(Count(p, "  2", name), 1) << name;
  // Layer "0" is a named layer of the drawing (not in use): no extra entry.
  EXPECT_EQ(Count(p, "  2", "0"), 0);
  EXPECT_EQ(Count(p, " 70", "   30"), 1);  // 29 layers in use + 1
}

TEST_F(DxfWriterDocumentTest, RealSizeAndDisplayScaleTransformation) {
  struct Case {
    std::uint8_t ScaleMode;
    const char* X1;
    const char* Y2;
    bool Extents;
  };
  for (const Case& c : {Case{1, "100", "400", true}, Case{2, "1", "4", false}}) {
    DrawingSettings.OutputScaleMode = c.ScaleMode;
    TDxfWriteFixtureDrawing d;
    d.Areas[0].ScaleDen = 100;
    d.Line(1, 2, 3, 4);
    const auto p = Write(d, 3);
    const auto line = Entity(p, "LINE");
    EXPECT_EQ(Value(line, " 10"), c.X1);
    EXPECT_EQ(Value(line, " 21"), c.Y2);
    EXPECT_EQ(Count(p, "  9", "$EXTMAX") == 1, c.Extents);
    if (c.Extents) {
      EXPECT_EQ(Count(p, " 10", "29700"), 1);
    }
  }
}

TEST_F(DxfWriterDocumentTest, AreaBlockIsDrawnAtRealSizeFromItsCorner) {
  TDxfWriteFixtureDrawing d;
  d.Options.BlockSetting = 1;
  d.Options.AreasAsBlocks = true;
  d.Area("DETAIL", 50, 200, 300);
  d.Line(201, 302, 203, 302).Attr.ParentNo = 1;
  const auto p = Write(d, 3);
  std::size_t at = 0;
  while (at < p.size() && !(p[at].first == "  2" && p[at].second == "DETAIL")) ++at;
  ASSERT_LT(at, p.size());
  std::size_t line = at;
  while (line < p.size() && p[line].second != "LINE") ++line;
  ASSERT_LT(line, p.size());
  std::vector<TDxfLinePair> rest(p.begin() + static_cast<std::ptrdiff_t>(line), p.end());
  EXPECT_EQ(Value(rest, " 10"), "50");
  EXPECT_EQ(Value(rest, " 20"), "100");
  EXPECT_EQ(Value(rest, " 11"), "150");
  EXPECT_EQ(Value(rest, " 21"), "100");
  const auto insert = Entity(p, "INSERT");
  EXPECT_EQ(Value(insert, "  2"), "DETAIL");
  // The block holds the area at real size; the insert brings it back to the sheet.
  EXPECT_EQ(Value(insert, " 41"), "0.02");
  EXPECT_EQ(Value(insert, " 42"), "0.02");
}

TEST_F(DxfWriterDocumentTest, AreasAreUnchangedAfterTheCallAndAfterAnError) {
  for (std::int32_t failAfter : {0, 1}) {
    TDxfWriteFixtureDrawing d;
    d.Areas[0].ScaleDen = 100;
    d.Area("", 50, 10, 20).OrgX = 5;
    d.Line(11, 22, 13, 22).Attr.ParentNo = 1;
    d.Line(1, 2, 3, 4);
    MakeAreaPoly(0, d.Areas, d.Polys);
    MakeAreaPoly(1, d.Areas, d.Polys);
    const TAry_CadCutArea areas = d.Areas;
    const TAry_AreaPoly polys = d.Polys;
    SetDxfWriteFailAfterRecords(failAfter);
    if (failAfter == 0) {
      Write(d, 2);
    } else {
      EXPECT_THROW(Write(d, 2), TDxfWriteError);
    }
    ASSERT_EQ(d.Areas.size(), areas.size());
    EXPECT_EQ(d.Areas[1].Left, areas[1].Left);
    EXPECT_EQ(d.Areas[1].Width, areas[1].Width);
    EXPECT_EQ(d.Areas[1].OrgX, areas[1].OrgX);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(d.Polys[1][k].X, polys[1][k].X) << failAfter;
  }
}

// Auxiliary lines that the switch keeps out of the file: the save says once how many
// (a block's at its definition, a run once), and nothing with the switch on.
TEST_F(DxfWriterDocumentTest, AuxiliaryLinesLeftOutAreToldOnce) {
  TDxfWriteFixtureDrawing d;
  d.Block("mark", 7);
  d.BlockRecs[d.BlockRecs.Count()].Attr.LStyle = LineStyle::Auxiliary;
  d.Insert(7, 10, 10);
  d.Insert(7, 20, 10);
  d.Line(0, 0, 5, 0).Attr.LStyle = LineStyle::Auxiliary;
  d.Run({{0, 0}, {1, 0}, {1, 1}}, false);
  for (std::int32_t i = d.Recs.Count() - 2; i <= d.Recs.Count(); ++i) d.Recs[i].Attr.LStyle = LineStyle::Auxiliary;
  d.Line(0, 0, 5, 5);
  const struct {
    bool Output;
    std::uint8_t Blocks;
    int Left;
  } cases[] = {{false, 1, 3}, {false, 2, 4}, {true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Output) + " " + std::to_string(c.Blocks));
    ResetMessageBoxTestState();
    d.Options.AuxLineOutput = c.Output;
    d.Options.BlockSetting = c.Blocks;
    Write(d, 2);
    if (c.Left == 0) {
      EXPECT_TRUE(ShownMessageBoxes().empty());
      continue;
    }
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("補助線 " + std::to_string(c.Left) + " 本は保存していません"),
              std::string::npos)
        << ShownMessageBoxes()[0].Request.Text;
  }
  // A DWG export's DXF is written without them whatever the setting, and says nothing.
  ResetMessageBoxTestState();
  d.Options.AuxLineOutput = false;
  d.Options.TellAuxLinesLeftOut = false;
  Write(d, 2);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DxfWriterDocumentTest, FailedSaveKeepsThePreviousFileAndSaysSo) {
  Scratch.Put("out.dxf", "previous");
  TDxfWriteFixtureDrawing d;
  d.Line(0, 0, 1, 1);
  SetAtomicWriteFault(TAtomicWriteFault::Write);
  try {
    Write(d, 3);
    ADD_FAILURE() << "no error";
  } catch (const TDxfWriteError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(DxfWriteFailedMessage(Scratch.Path("out.dxf")), 0), 0u);
  }
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_EQ(Scratch.Get("out.dxf"), "previous");
}

// A DXF we wrote with every layer in its table reopens with the drawing's own layer
// names only: the names the table gives the unnamed layers ("0-0" ...) name nothing.
// A file another program wrote keeps such names as they stand.
TEST_F(DxfWriterDocumentTest, ReopenedLayerTableGivesBackTheDrawingsOwnNamesOnly) {
  const std::uint8_t mode = DrawingSettings.LayerTableSaveMode;
  DrawingSettings.LayerTableSaveMode = 1;
  TDxfWriteFixtureDrawing d;
  const char* named[] = {"0", "壁", "建具", "寸法", "文字", "ハッチ"};
  for (int i = 0; i < 6; ++i) d.Data.Layers[std::size_t(i)].Name = named[i];
  d.Line(0, 0, 1, 1).Attr.Layer = 1;
  d.Line(0, 0, 2, 1).Attr.Layer = 9;  // an unnamed layer in use
  Write(d, 3);
  ASSERT_EQ(Count(Pairs(Bytes), "  2", "0-0"), 1);
  TDrawData back;
  ASSERT_TRUE(ReadDxfTables(true, Scratch.Path("out.dxf"), DxfLayerNameMode::IntoDrawing, back));
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(back.Layers[std::size_t(i)].Name, i < 6 ? named[i] : "") << i;
  // Without our comment the names are another program's.
  std::string foreign = Bytes;
  const std::size_t at = foreign.find("999\r\nOutputted By Kivado");
  ASSERT_NE(at, std::string::npos);
  foreign.replace(at, foreign.find("\r\n", at + 5) - at, "999\r\nOther program");
  Scratch.Put("foreign.dxf", foreign);
  TDrawData other;
  ASSERT_TRUE(ReadDxfTables(true, Scratch.Path("foreign.dxf"), DxfLayerNameMode::IntoDrawing, other));
  EXPECT_EQ(other.Layers[6].Name, "0-0");
  DrawingSettings.LayerTableSaveMode = mode;
}
