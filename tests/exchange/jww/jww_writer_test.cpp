// The JWW writer: the header of every version, the archive's tags, the objects of
// every element kind, solids and end shapes, blocks and areas as block definitions,
// pictures, the failures that keep the previous file, and files that read back.
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <algorithm>
#include <iterator>
#include <set>

#include "exchange/jww/jww_blocks.h"
#include "jww_write_test_support.h"
#include "model/dimensions/dimension_builders.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "support/sample_files.h"

using namespace kvtest;

namespace {

class JwwWriterTest : public JwwWriteTest {};

// The tests branch on these steps: 300 enlarges the header, 420 brings the SXF pens and line
// types, and 700 the list of pictures at the end. 351 and 600 are expected to keep the header size
// of the entry before them.
constexpr std::uint32_t Versions[] = {230, 300, 351, 420, 600, 700};

TEST_F(JwwWriterTest, TheHeaderOfEveryVersionHoldsItsFixedValuesAndTheLayers) {
  // Layers are numbered through the groups, 16 to a group: 37 = 2 * 16 + 5 is layer 5 of group 2.
  // The three layers cover the three states, and layer 39 is both hidden and locked to show that
  // hidden wins over locked.
  WEnv.Layers[37].Locked = false;
  WEnv.Layers[38].Locked = true;
  WEnv.Layers[39].Shown = false;
  WEnv.Layers[39].Locked = true;
  WEnv.Layers[37].Name = "壁";
  // 255 is the first length that no longer fits the archive's one-byte string length, so the memo
  // also exercises the longer form.
  WOptions.Memo = std::string(255, 'm');
  // Bytes from the signature up to the object count. Memo and layer names are the same in each
  // round, so a difference between two versions comes from the version's own fields: from 230 to
  // 300 it is 16 + 224 - 96 + 56 = 200 bytes.
  std::map<std::uint32_t, std::size_t> headerBytes;
  for (std::uint32_t v : Versions) {
    SCOPED_TRACE(v);
    WOptions.Version = v;
    const TWalkedFile f = WalkJww(WriteJww());
    ASSERT_TRUE(f.Ok) << f.Fault;
    headerBytes[v] = f.HeaderBytes;
    const TJWWHead& h = f.Head;
    EXPECT_EQ(h.Version, v);
    EXPECT_EQ(h.Memo, WOptions.Memo);
    EXPECT_EQ(h.PaperCode, 4u);
    const std::uint32_t words[21] = {29800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2002111, 5, 50150030, 11000000,
                                     4100, 9976, 0};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(h.SettingsWords[static_cast<std::size_t>(i)], words[i]) << i;
    EXPECT_EQ(h.LastSizes[4], 35.264389682754654);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(h.LastSizes[static_cast<std::size_t>(i)], 0.0);
    EXPECT_EQ(h.Groups[2].Layers[5].State, 2u);  // layer 37: shown and editable
    EXPECT_EQ(h.Groups[2].Layers[6].State, 1u);  // shown, locked
    EXPECT_EQ(h.Groups[2].Layers[7].State, 0u);  // hidden
    EXPECT_EQ(h.LayerNames[37], "壁");
    EXPECT_EQ(h.ZoomJumps[3].Scale, 1.0);
    // A 230 header stores four jumps without a layer group, so the fifth to eighth jump and the
    // group come back as 0.
    EXPECT_EQ(h.ZoomJumps[7].Scale, v == 230 ? 0.0 : 1.0);
    EXPECT_EQ(h.ZoomJumps[0].LayerGroup, v == 230 ? 0u : 0xFFFFFFFFu);
    if (v >= 420) {
      EXPECT_EQ(h.SxfPens[102].Name, "red");
      EXPECT_EQ(h.SxfPens[102].PrinterColor, 0x0000FF);
      EXPECT_EQ(h.SxfLineTypes[7].Name, "dotted");
      EXPECT_EQ(h.SxfLineTypes[7].SegmentCount, 2u);
      EXPECT_EQ(h.Pens[356].Color, 0xC0C0C0);
    }
    EXPECT_EQ(h.TextStyles[10].Height, 10.0);
    EXPECT_EQ(h.CurrentTextStyle, 3u);
  }
  // 300 adds the sky settings, four more zoom jumps, the layer group of all eight and
  // the two text drawing records; 351 has the header of 300.
  EXPECT_EQ(headerBytes[300] - headerBytes[230], 16u + 8 * 28 - 4 * 24 + 2 * 28);
  EXPECT_EQ(headerBytes[351], headerBytes[300]);
  EXPECT_EQ(headerBytes[600], headerBytes[420]);
}

TEST_F(JwwWriterTest, GroupScalesFollowTheScaleModeAndHeadersDoNotRememberReads) {
  WAreas[0].Scale = 1;
  WAreas[0].ScaleDen = 100;
  WOptions.ScaleMode = 1;
  // With scale mode 1 the groups carry the denominator of the base area, 100 for 1:100; mode 2
  // below leaves them at 1.
  EXPECT_EQ(WalkJww(WriteJww()).Head.Groups[15].Scale, 100.0);
  WOptions.ScaleMode = 2;
  const std::string first = WriteJww("a.jww");
  EXPECT_EQ(WalkJww(first).Head.Groups[0].Scale, 1.0);
  // A JWW file of other settings read in between leaves nothing behind.
  TJwwHeaderSpec other;
  other.Version = 420;
  other.TextStyles[3] = {9, 9, 9};
  // Takes slot 7, the same one that the writer fills with "dotted", so a table left over from the
  // read would show up in the next file.
  other.SxfLineTypes.push_back(TJwwSxfLineTypeSpec{7, 0x1234, 8, "mine", {1, 2}});
  TJwwWriter w(other);
  // The two zero counts are the objects and the block definitions. A file of version 420 ends
  // there, as the picture count starts with 700.
  w.Count(0);
  w.Count(0);
  Read(w.Bytes());
  EXPECT_EQ(Failed, 0);
  WOptions.Version = 420;
  const std::string a = WriteJww("b.jww");
  Read(w.Bytes());
  EXPECT_EQ(WriteJww("c.jww"), a);
  // Equal files alone would not be enough, since the first read came before both of them and could
  // have marked both; the name proves that neither took over "mine".
  EXPECT_EQ(WalkJww(a).Head.SxfLineTypes[7].Name, "dotted");
}

TEST_F(JwwWriterTest, TheArchiveDeclaresEachClassOnceAndCountsEveryObject) {
  AddLine(0, 0, 10, 0);
  AddLine(0, 5, 10, 5);
  AddPoint(1, 1);
  AddPoint(2, 2);
  const std::string bytes = WriteJww();
  const TWalkedFile f = WalkJww(bytes);
  ASSERT_TRUE(f.Ok) << f.Fault;
  ASSERT_EQ(f.Objects.size(), 4u);
  const std::string first = bytes.substr(f.HeaderBytes, 16);
  // Little-endian words: 4 objects, the new-class tag FFFF, schema 300 (012C), name length 8, then
  // the name, 16 bytes in all. The literal is split before the name because C and D are hex digits
  // and would be drawn into the escape \x00. The explicit length keeps the zero bytes.
  EXPECT_EQ(first, std::string("\x04\x00\xFF\xFF\x2C\x01\x08\x00" "CDataSen", 16));
  // JWW coordinates start at the centre of the paper: on 297 x 210 a point x, y is written as x -
  // 148.5, y - 105.
  EXPECT_EQ(f.Objects[0].Sen.X1, -148.5);
  EXPECT_EQ(f.Objects[0].Sen.Y1, -105.0);
  EXPECT_EQ(f.Objects[0].Sen.X2, -138.5);
  EXPECT_EQ(f.Objects[0].Sen.Y2, -105.0);
  // Classes and objects share one running number. The line class is 1 and the two lines are 2 and
  // 3, so the second line refers to its class as 8000 + 1; the point class is then 4, its first
  // point 5, and the second point carries 8004.
  EXPECT_EQ(f.Objects[1].Tag, 0x8001);
  EXPECT_EQ(f.Objects[2].Tag, 0xFFFF);
  EXPECT_EQ(f.Objects[2].Class, "CDataTen");
  EXPECT_EQ(f.Objects[3].Tag, 0x8004);
  EXPECT_TRUE(f.Definitions.empty());
  // An empty drawing of version 700 ends with the block-definition count and the
  // picture count, both 0.
  WRecs.Clear();
  const std::string empty = WriteJww();
  // The eight bytes take in the object count as well: 2 for the objects, 2 for the definitions and
  // 4 for the pictures.
  EXPECT_EQ(empty.substr(empty.size() - 8), std::string("\0\0\0\0\0\0\0\0", 8));
}

TEST_F(JwwWriterTest, CirclesArcsAndPointMarkers) {
  // An arc that runs past 360 degrees: the start is written one turn lower, 350 - 360 = -10, and
  // the sweep is 370 - 350 = 20. The second call spans a whole turn, which AddArc turns into a
  // circle record.
  AddArc(5, 5, 2, Deg(350), Deg(370));
  AddArc(5, 5, 3, 0, 2 * Pi);
  TCadRec& mark = AddPoint(1, 2, 3);
  // Written as -90, one turn lower, like the start of the arc.
  mark.DotAngle = Deg(270);
  for (std::uint32_t v : {230u, 300u}) {
    SCOPED_TRACE(v);
    WOptions.Version = v;
    const TWalkedFile f = WalkJww(WriteJww());
    ASSERT_TRUE(f.Ok) << f.Fault;
    ASSERT_EQ(f.Objects.size(), 3u);
    EXPECT_NEAR(f.Objects[0].Enko.StartAngle, Deg(-10), 1e-12);
    EXPECT_NEAR(f.Objects[0].Enko.ArcAngle, Deg(20), 1e-12);
    EXPECT_EQ(f.Objects[0].Enko.FullCircle, 0u);
    EXPECT_EQ(f.Objects[1].Enko.StartAngle, 0.0);
    EXPECT_EQ(f.Objects[1].Enko.ArcAngle, 0.0);
    EXPECT_EQ(f.Objects[1].Enko.FullCircle, 1u);
    // Full circles and arcs are two classes of one name.
    EXPECT_EQ(f.Objects[1].Tag, 0xFFFF);
    const TCDataTen& t = f.Objects[2].Ten;
    // Version 230 gives a plain point, with the marker dropped; from 300 on, pen style 100 says
    // that a code, an angle and a scale follow, and marker 3 has code -4.
    EXPECT_EQ(t.Attr.PenStyle, v == 230 ? 0 : 100);
    EXPECT_EQ(t.Code, v == 230 ? 0 : -4);
    if (v == 300) {
      EXPECT_NEAR(t.Angle, Deg(-90), 1e-12);
      EXPECT_EQ(t.Scale, 1.0);
    }
  }
}

TEST_F(JwwWriterTest, TextsLineByLineWithStylesAndVerticalFonts) {
  // \P breaks the line, so this text becomes three objects, one per line, and the vertical text
  // below is the fourth. The braces limit the bold Arial to the middle line.
  TCadRec& t = AddText(10, 20, "上\\P{\\fArial|b1;中}\\P下", 4);
  t.Width = 0;
  t.TextIniID = 2;
  TCadRec& v = AddText(50, 50, "縦", 3);
  // The leading @ marks a vertical font. The writer takes it off the name and sets a flag on the
  // text instead.
  v.FontId = StrPoolAdd(WPool, "@ＭＳ 明朝");
  const TWalkedFile f = WalkJww(WriteJww());
  ASSERT_TRUE(f.Ok) << f.Fault;
  ASSERT_EQ(f.Objects.size(), 4u);
  const TCDataMoji& top = f.Objects[0].Moji;
  const TCDataMoji& bottom = f.Objects[2].Moji;
  EXPECT_EQ(top.Text, "上");
  // 20000 for bold is added to the text style number 2; the lines without bold keep the plain 2.
  EXPECT_EQ(f.Objects[1].Moji.Style, 20002u);  // bold throughout
  EXPECT_EQ(top.Style, 2u);
  EXPECT_EQ(top.Width, 4.0);  // width 0: as wide as high
  // Base-point code 3: the last line on the base line, the first two heights above.
  EXPECT_NEAR(bottom.X1, 10 - 148.5, 1e-9);
  EXPECT_NEAR(bottom.Y1, 20 - 105, 1e-9);
  // Lines are one text height apart, so the first of three lies 2 * 4 = 8 above the last.
  EXPECT_NEAR(top.Y1 - bottom.Y1, 8, 1e-9);
  EXPECT_EQ(f.Objects[3].Moji.FontName, "ＭＳ 明朝");
  EXPECT_EQ(f.Objects[3].Moji.Attr.Flags, JwwVerticalTextFlag);
  EXPECT_EQ(f.Objects[0].Moji.Attr.Flags, 0);
}

TEST_F(JwwWriterTest, FilledPolygonsBecomeSolidsAndEndShapesLines) {
  // Four corners fit into one solid, which needs no group number. A pentagon does not, and is cut
  // into 5 - 2 = 3 triangles.
  AddRun({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, VertexFlag::LastClosed, true);
  const std::vector<TPoint2D> pentagon = {{20, 0}, {30, 0}, {33, 8}, {25, 14}, {17, 8}};
  AddRun(pentagon, VertexFlag::LastClosed, true);
  // The same pentagon again, lying exactly on the first: only the group number tells the triangles
  // of the two apart.
  AddRun(pentagon, VertexFlag::LastClosed, true);
  AddRun({{0, 20}, {5, 20}, {10, 20}}, VertexFlag::LastClosed, true);  // collinear
  TCadRec& arrow = AddLine(40, 40, 50, 40);
  arrow.Edge2 = 1;
  arrow.EdgeSize2 = 2.5;
  const TWalkedFile f = WalkJww(WriteJww());
  ASSERT_TRUE(f.Ok) << f.Fault;
  // In file order: 0 is the rectangle, 1 to 3 and 4 to 6 are the pentagons, 7 to 9 the sides of
  // the collinear polygon, 10 the arrow's shaft, and 11 and 12 its barbs. The checks below rely on
  // these positions.
  ASSERT_EQ(f.Objects.size(), 1u + 3 + 3 + 3 + 3);
  const TCDataSolid& rect = f.Objects[0].Solid;
  EXPECT_EQ(f.Objects[0].Class, "CDataSolid");
  EXPECT_EQ(rect.Attr.PenColor, 10);
  EXPECT_EQ(rect.Attr.Group, 0);
  EXPECT_EQ(rect.Color, 0x00FF00u);
  // V holds the corners as x, y pairs, so V[0] and V[2] are the x of the first two corners, 0 and
  // 10 less 148.5.
  EXPECT_EQ(rect.V[0], -148.5);
  EXPECT_EQ(rect.V[2], -138.5);
  for (int k = 1; k <= 6; ++k) {
    const TCDataSolid& tri = f.Objects[static_cast<std::size_t>(k)].Solid;
    EXPECT_EQ(tri.Attr.Group, k <= 3 ? 1 : 2) << k;
    // A solid has room for four corners; a triangle fills the fourth with its first one.
    EXPECT_EQ(tri.V[6], tri.V[0]);
    EXPECT_EQ(tri.V[7], tri.V[1]);
  }
  // The collinear polygon keeps its closed outline.
  for (int k = 7; k <= 9; ++k) EXPECT_EQ(f.Objects[static_cast<std::size_t>(k)].Class, "CDataSen");
  EXPECT_EQ(f.Objects[9].Sen.X2, f.Objects[7].Sen.X1);
  // The arrow's barbs end 2.5 from the tip at 140 and 220 degrees.
  const TCDataSen& b1 = f.Objects[11].Sen;
  const TCDataSen& b2 = f.Objects[12].Sen;
  // atan2 answers between -180 and 180 degrees, hence -140 in place of 220.
  EXPECT_NEAR(std::atan2(b1.Y2 - b1.Y1, b1.X2 - b1.X1), Deg(-140), 1e-12);  // 220 degrees
  EXPECT_NEAR(std::atan2(b2.Y2 - b2.Y1, b2.X2 - b2.X1), Deg(140), 1e-12);
  EXPECT_NEAR(std::hypot(b1.X2 - b1.X1, b1.Y2 - b1.Y1), 2.5, 1e-12);
  EXPECT_EQ(b1.X1, 50 - 148.5);
}

TEST_F(JwwWriterTest, RectanglesAndOvalsAreWrittenAsTheirOutlines) {
  TCadRec& rect = Add(CadKind::Rectangle);
  rect.X1 = 0, rect.Y1 = 0, rect.X2 = 10, rect.Y2 = 4;
  TCadRec& oval = Add(CadKind::Oval);
  oval.X1 = 20, oval.Y1 = 0, oval.X2 = 30, oval.Y2 = 4;
  const TWalkedFile f = WalkJww(WriteJww());
  ASSERT_TRUE(f.Ok) << f.Fault;
  // Four sides of the rectangle and one ellipse for the oval.
  ASSERT_EQ(f.Objects.size(), 5u);
  EXPECT_EQ(f.Objects[2].Sen.Y2, 4 - 105.0);
  const TCDataEnko& e = f.Objects[4].Enko;
  // The oval is given by two opposite corners, 20, 0 and 30, 4. That makes the centre x 25, the
  // radius half the width, 5, and the flatness the height over the width, 4 / 10.
  EXPECT_EQ(e.CX, 25 - 148.5);
  EXPECT_EQ(e.R, 5.0);
  EXPECT_EQ(e.Flatness, 0.4);
  EXPECT_EQ(e.FullCircle, 1u);
}

TEST_F(JwwWriterTest, KeptAndExpandedBlocksAndTheirArrays) {
  AddBlock("door");
  // The last argument is the owner: the record goes to the block records under handle 1, which
  // AddBlock gives to the first block.
  AddLine(0, 0, 1, 0, 1);
  AddArc(0, 0, 1, 0, Pi / 2, 1);
  TCadRec& ins = AddInsert(1, 10, 10);
  ins.XLine = 3;
  ins.YLine = 2;
  ins.XPitch = 5;
  ins.YPitch = 7;
  ins.XScale = 0;  // reads as 1
  const TWalkedFile kept = WalkJww(WriteJww());
  ASSERT_TRUE(kept.Ok) << kept.Fault;
  // Each cell of the 3 x 2 array becomes an insert of its own. The last one lies at 10 + 2 * 5 =
  // 20 and 10 + 1 * 7 = 17.
  ASSERT_EQ(kept.Objects.size(), 6u);
  for (const TWalkedObject& o : kept.Objects) EXPECT_EQ(o.Class, "CDataBlock");
  EXPECT_EQ(kept.Objects[5].Block.BaseX, 20 - 148.5);
  EXPECT_EQ(kept.Objects[5].Block.BaseY, 17 - 105.0);
  EXPECT_EQ(kept.Objects[0].Block.ScaleX, 1.0);
  ASSERT_EQ(kept.Definitions.size(), 1u);
  EXPECT_EQ(kept.Definitions[0].List.Name, "door");
  EXPECT_EQ(kept.Definitions[0].Contents.size(), 2u);
  WOptions.BlockMode = 2;
  const TWalkedFile expanded = WalkJww(WriteJww());
  ASSERT_TRUE(expanded.Ok) << expanded.Fault;
  // Six cells with two members each; as nothing refers to the block any more, its definition is
  // left out too.
  EXPECT_EQ(expanded.Objects.size(), 12u);
  EXPECT_TRUE(expanded.Definitions.empty());
  EXPECT_EQ(expanded.Objects[11].Enko.CX, 20 - 148.5);
  // A block that inserts itself is expanded once per level it is reached from, not
  // without end.
  AddInsert(1, 0, 0, 1);
  // Block mode 1 keeps the blocks marked External and expands the others, so clearing the mark
  // sends the self-inserting block through the expansion. Only a well-formed end of the file is
  // asked for here, not a number of objects.
  WBlocks[0].External = false;
  WOptions.BlockMode = 1;
  EXPECT_TRUE(WalkJww(WriteJww()).Ok);
}

// Auxiliary lines that the setting keeps out of the file are counted for the save's
// note: once per line written without them (a kept block's once, an expanded block's
// at every insert, a run once), in both formats; with the setting on, none.
TEST_F(JwwWriterTest, AuxiliaryLinesLeftOutAreCountedForTheSave) {
  AddBlock("mark");
  AddLine(0, 0, 1, 0, 1).Attr.LStyle = LineStyle::Auxiliary;
  AddLine(0, 0, 1, 1, 1);
  AddInsert(1, 10, 10);
  AddInsert(1, 20, 10);
  AddLine(0, 0, 5, 0).Attr.LStyle = LineStyle::Auxiliary;
  AddRun({{0, 0}, {1, 0}, {1, 1}}, VertexFlag::LastOpen);
  // The record arrays count from 1, and the run was added last, so its three vertices are the
  // records from Count - 2 to Count.
  for (std::int32_t i = WRecs.Count() - 2; i <= WRecs.Count(); ++i) WRecs[i].Attr.LStyle = LineStyle::Auxiliary;
  AddLine(0, 0, 5, 5);
  const struct {
    bool Setting;
    std::uint8_t BlockMode;
    // Left out are the block's line, the free line and the run. With the block kept that is 1 + 1
    // + 1 = 3; expanded at two inserts it is 2 + 1 + 1 = 4. The JWC count is 4 in either block
    // mode.
    std::int64_t Jww, Jwc;
  } cases[] = {{false, 1, 3, 4}, {false, 2, 4, 4}, {true, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Setting) + " " + std::to_string(c.BlockMode));
    DrawingSettings.DxfAuxLineOutput = c.Setting;
    WOptions.BlockMode = c.BlockMode;
    const TWalkedFile w = WalkJww(WriteJww());
    ASSERT_TRUE(w.Ok) << w.Fault;
    EXPECT_EQ(JwwNotes.AuxLinesLeftOut, c.Jww);
    WriteJwc();
    EXPECT_EQ(JwcNotes.AuxLinesLeftOut, c.Jwc);
    const std::string note = JwWriteNotesText(JwwNotes);
    if (c.Jww == 0) {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find("補助線 " + std::to_string(c.Jww) + " 本は保存していません"), std::string::npos) << note;
      EXPECT_NE(note.find("補助線属性の要素をデータに出力する"), std::string::npos);
    }
  }
}

// Arrays of blocks multiply: both writers stop an expansion that places more members
// than the program takes when it explodes blocks, name the cause and keep the previous
// file; up to the limit they write every member.
TEST_F(JwwWriterTest, AnExpansionPastTheRecordLimitIsRefused) {
  AddBlock("tile", false);
  for (int k = 0; k < 10; ++k) AddLine(k, 0, k, 1, 1);
  TCadRec& ins = AddInsert(1, 10, 10);
  ins.XLine = 3;
  ins.YLine = 2;
  ins.XPitch = ins.YPitch = 20;  // 60 members placed
  WOptions.BlockMode = 2;
  // The limit is a global of the program, so it is put back by hand at the end; the refusals are
  // caught inside the loop to get there.
  const std::int32_t saved = JwwExplodeRecordLimit;
  JwwExplodeRecordLimit = 60;
  // Six cells of ten lines reach the limit of 60 exactly, which still passes; only a limit of 59
  // refuses the same drawing.
  EXPECT_EQ(WalkJww(WriteJww()).Objects.size(), 60u);
  const std::string jwc = WriteJwc();
  const std::string jww = Dir.Get("out.jww");
  JwwExplodeRecordLimit = 59;
  for (const char* format : {"JWW", "JWC"}) {
    try {
      // Both writers throw the same error type, and the format at the start of the message tells
      // which of them refused.
      std::string(format) == "JWW" ? WriteJww() : WriteJwc();
      ADD_FAILURE() << format << " written past the limit";
    } catch (const TJwwWriteError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(format) + ": ブロックを展開すると要素が多すぎます(59 を超えます)");
    }
  }
  JwwExplodeRecordLimit = saved;
  EXPECT_EQ(Dir.Get("out.jww"), jww);
  EXPECT_EQ(Dir.Get("out.jwc"), jwc);
}

TEST_F(JwwWriterTest, AreasBecomeBlocksAtTheirOwnScale) {
  WAreas[0].ScaleDen = 100;
  WAreas[0].Scale = 1;
  auto area = [&](const std::string& Name, double Left) {
    TCadCutArea a;
    a.Name = Name;
    // Half the denominator of the base area, so a writer that used the base scale for the areas
    // would give wrong sizes below.
    a.ScaleDen = 50;
    a.Scale = 1;
    a.Left = Left, a.Bottom = 10, a.Width = 40, a.Height = 30;
    a.OrgX = Left, a.OrgY = 10;
    WAreas.push_back(a);
  };
  area("1,Plan,Floor", 20);
  area("2,Plan,Floor", 100);
  AddLine(25, 15, 30, 15).Attr.ParentNo = 1;
  AddText(110, 20, "A", 2).Attr.ParentNo = 2;
  AddLine(0, 0, 1, 1);
  const TWalkedFile f = WalkJww(WriteJww());
  ASSERT_TRUE(f.Ok) << f.Fault;
  // One insert for each of the two areas, and the line without an area as it is.
  ASSERT_EQ(f.Objects.size(), 3u);
  // The insert shrinks by 1 / 50 = 0.02 what its definition holds at full size. The line's start
  // lies 25 - 20 = 5 from the area's origin on paper and is stored as 5 * 50 = 250; the text
  // height 2 becomes 100.
  EXPECT_EQ(f.Objects[0].Block.ScaleX, 0.02);
  EXPECT_EQ(f.Objects[0].Block.BaseX, 20 - 148.5);
  EXPECT_EQ(f.Objects[0].Block.BlockNo, 0u);
  EXPECT_EQ(f.Objects[1].Block.BlockNo, 1u);
  ASSERT_EQ(f.Definitions.size(), 2u);
  // The part after the last comma names the definition. Both areas end in the same word, so a
  // suffix keeps the two names apart.
  EXPECT_EQ(f.Definitions[0].List.Name, "Floor_1");
  EXPECT_EQ(f.Definitions[1].List.Name, "Floor");
  const TCDataSen& s = f.Definitions[0].Contents.at(0).Sen;
  EXPECT_NEAR(s.X1, 5 * 50, 1e-9);
  EXPECT_NEAR(s.X2, 10 * 50, 1e-9);
  EXPECT_NEAR(s.Y1, 5 * 50, 1e-9);
  EXPECT_NEAR(f.Definitions[1].Contents.at(0).Moji.Height, 100, 1e-9);
  // The caller's areas are as they were.
  EXPECT_EQ(WAreas[1].Width, 40.0);
}

TEST_F(JwwWriterTest, PicturesGoIntoTheFileOrBesideIt) {
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  TPicRec& p = WPics.Append();
  p.Id = 7;
  p.Picture = std::make_shared<TPicture>();
  p.Picture->SetImage(image);
  TCadRec& r = Add(CadKind::Image);
  r.PicId = 7;
  r.Box.OrgX = 10, r.Box.OrgY = 10, r.Box.Width = 40, r.Box.Height = 20;
  r.Box.Angle = Deg(30);
  WOptions.EmbedPictures = true;
  const TWalkedFile in = WalkJww(WriteJww("pic.jww"));
  ASSERT_TRUE(in.Ok) << in.Fault;
  ASSERT_EQ(in.Pictures.size(), 1u);
  EXPECT_EQ(in.Pictures[0].first, "pic1.bmp.gz");
  // A picture is stored as a text that gives the file name, the width and height of the record's
  // box, not the 4 x 2 pixels, and at the end the angle in degrees. The name comes from the
  // drawing's name and a number.
  EXPECT_EQ(in.Objects[0].Moji.Text, "^@BM%temp%pic1.bmp,40,20,0,0,1,30");
  const auto embedded = ReadBack("pic.jww");
  ASSERT_EQ(embedded->Recs.Count(), 1);
  EXPECT_EQ(embedded->Recs[1].Kind, CadKind::Image);
  EXPECT_EQ(embedded->Pics.Count(), 1);
  // EmbedPictures stays on, but a file of version 600 has no picture list, so the picture is
  // written as a file of its own and the text names it without the %temp% prefix.
  WOptions.Version = 600;
  const TWalkedFile beside = WalkJww(WriteJww("old.jww"));
  EXPECT_EQ(beside.Objects[0].Moji.Text, "^@BMold1.bmp,40,20,0,0,1,30");
  EXPECT_TRUE(Dir.Exists("old1.bmp"));
  EXPECT_EQ(ReadBack("old.jww")->Recs[1].Kind, CadKind::Image);
}

// Every version and option writes a file the archive walker reads to its last byte
// and the reader reads back to the same geometry.
TEST_F(JwwWriterTest, EveryVersionAndOptionReadsBackToTheSameElements) {
  AddLine(10, 10, 60, 30).Attr.Layer = 37;
  AddArc(80, 80, 10, Deg(10), Deg(100));
  AddArc(100, 50, 5, 0, 2 * Pi);
  AddPoint(5, 5, 2);
  AddText(20, 150, "文字列", 3.5);
  AddRun({{150, 10}, {170, 10}, {160, 30}}, VertexFlag::LastOpen);
  AddBlock("b");
  AddLine(0, 0, 3, 4, 1);
  AddInsert(1, 200, 100);
  TCadCutArea a;
  a.Name = "1,x,area";
  a.ScaleDen = a.Scale = 1;
  a.Left = a.OrgX = 200, a.Bottom = a.OrgY = 150, a.Width = 50, a.Height = 40;
  WAreas.push_back(a);
  AddLine(190, 160, 230, 160).Attr.ParentNo = 1;  // clipped at the area's left edge
  // One string per element in a sorted collection, so the order in the file does not matter. Six
  // decimals absorb the rounding from the shift to the paper's centre and back. Layers are
  // compared for lines only, and the angles of arcs not at all.
  auto geometry = [](const TAry_CadRec& R) {
    std::multiset<std::string> out;
    for (const TCadRec& r : R) {
      char s[200];
      switch (r.Kind) {
        case CadKind::Line: std::snprintf(s, sizeof s, "L%.6f,%.6f,%.6f,%.6f,%d", r.X1, r.Y1, r.X2, r.Y2, r.Attr.Layer); break;
        case CadKind::Circle:
        case CadKind::Arc: std::snprintf(s, sizeof s, "C%.6f,%.6f,%.6f", r.CX, r.CY, r.R); break;
        case CadKind::Point: std::snprintf(s, sizeof s, "P%.6f,%.6f", r.X, r.Y); break;
        case CadKind::Text: std::snprintf(s, sizeof s, "T%.6f,%.6f,%.4f", r.MKX, r.MKY, r.Height); break;
        default: std::snprintf(s, sizeof s, "K%d", r.Kind); break;
      }
      out.insert(s);
    }
    return out;
  };
  std::multiset<std::string> reference;
  bool first = true;
  for (std::uint32_t v : Versions)
    for (std::uint8_t blockMode : {1, 2})
      for (bool areas : {false, true}) {
        SCOPED_TRACE(std::to_string(v) + " " + std::to_string(blockMode) + " " + std::to_string(areas));
        WOptions.Version = v;
        WOptions.BlockMode = blockMode;
        WOptions.AreasAsBlocks = areas;
        const TWalkedFile f = WalkJww(WriteJww());
        ASSERT_TRUE(f.Ok) << f.Fault;
        // Reading without keeping blocks explodes the inserts, which makes files with blocks and
        // files with expanded blocks comparable.
        const auto b = ReadBack("out.jww", false);
        EXPECT_EQ(b->Failed, 0);
        const auto g = geometry(b->Recs);
        // The first combination is compared with itself; the two checks after the loops tie this
        // reference to the drawing.
        if (first) reference = g, first = false;
        EXPECT_EQ(g, reference);
      }
  EXPECT_EQ(reference.count("L200.000000,160.000000,230.000000,160.000000,0"), 1u);
  // Five single elements, two sides of the open run, the line from the block and the clipped line
  // of the area.
  EXPECT_EQ(reference.size(), 9u);
}

// Each element reads back in the colour it was shown in: pens 1 to 9 as themselves
// (pen 9 too), any other colour (a higher pen's, its own, its layer's, a dimension's) as
// the file's own SXF colour from version 4.20 on, before that as the nearest pen.
TEST_F(JwwWriterTest, ElementsReadBackInTheColourTheyWereShownIn) {
  // Pens 1 to 9 become greys in even steps, so the nearest pen is the grey closest to the mean of
  // a colour's three channels. For 0x0000F0 the mean is 240 / 3 = 80, and pen 5 with 0x55 = 85 is
  // closest; for 0x123456 it is 52, next to pen 3 with 51.
  for (int p = 1; p <= 9; ++p) WEnv.Pens[std::size_t(p)].Color = 0x111111 * p;
  WEnv.Pens[12].Color = 0x0000F0;
  WEnv.Layers[3].Color = 0x00AA00;
  const struct {
    std::uint8_t Pen, Source, Layer, Part;
    std::int32_t Own, Shown, Older;  // shown colour; what a file below 4.20 gives
  } cases[] = {
      {1, UseSw::Pen, 0, 0, 0, 0x111111, 0x111111},
      {9, UseSw::Pen, 0, 0, 0, 0x999999, 0x999999},
      {12, UseSw::Pen, 0, 0, 0, 0x0000F0, 0x555555},
      {1, UseSw::Own, 0, 0, 0x123456, 0x123456, 0x333333},
      {1, UseSw::Layer, 3, 0, 0, 0x00AA00, 0x333333},
      {2, UseSw::Pen, 0, DimPart::DimLine, 0, 0xFF00FF, 0x999999},
  };
  const TScreenSettings screen = ScreenSettings;
  ScreenSettings.DimUsesScreenColor = true;
  // Gives the dimension line its shown colour, which must win over the colour of pen 2 in the last
  // case.
  ScreenSettings.Colors[9] = 0xFF00FF;
  for (const auto& c : cases) {
    TCadRec& r = AddLine(0, 0, 10, 0);
    r.Attr.PenNo = c.Pen, r.Attr.LineUseColSw = c.Source, r.Attr.Layer = c.Layer, r.Attr.GeAttr1 = c.Part;
    r.Attr.LineCol = c.Own;
  }
  WOptions.ColourDisplayMode = 3;
  for (std::uint32_t v : Versions) {
    SCOPED_TRACE(v);
    WOptions.Version = v;
    WriteJww();
    const auto b = ReadBack("out.jww");
    ASSERT_EQ(b->Recs.Count(), static_cast<std::int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const TCadRec& r = b->Recs[static_cast<std::int32_t>(i) + 1];
      EXPECT_EQ(r.Attr.LineCol & 0xFFFFFF, v >= 420 ? cases[i].Shown : cases[i].Older) << i;
      // Only a colour that comes straight from pens 1 to 9 must keep its pen number.
      if (cases[i].Pen <= 9 && cases[i].Source == UseSw::Pen && cases[i].Part == 0) EXPECT_EQ(r.Attr.PenNo, cases[i].Pen) << i;
    }
  }
  ScreenSettings = screen;
}

TEST_F(JwwWriterTest, AFailedSaveNamesItsCauseAndKeepsThePreviousFile) {
  AddLine(0, 0, 10, 0);
  const std::string before = WriteJww();
  // In the archive's string format the two-byte lengths FFFE and FFFF are marks, not lengths. That
  // makes 65533, tried below, the longest memo that can be written.
  for (std::size_t n : {65534u, 65535u}) {
    WOptions.Memo.assign(n, 'x');
    try {
      WriteJww();
      ADD_FAILURE() << n;
    } catch (const TJwwWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(n)), std::string::npos);
    }
    EXPECT_EQ(Dir.Get("out.jww"), before);
  }
  WOptions.Memo.assign(65533, 'x');
  EXPECT_EQ(WalkJww(WriteJww()).Head.Memo.size(), 65533u);
  WOptions.Memo.clear();
  const std::string good = WriteJww();
  // Breaks off inside the object list, before the file is complete. It is switched off again
  // before the next fault, so that the second failure can only come from the rename.
  SetJwwWriteFailAfterObjects(1);
  AddLine(1, 1, 2, 2);
  EXPECT_THROW(WriteJww(), TJwwWriteError);
  SetJwwWriteFailAfterObjects(0);
  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  EXPECT_THROW(WriteJww(), TJwwWriteError);
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_EQ(Dir.Get("out.jww"), good);
}

// What only one of the two holds, "+" the first, "-" the second; "" when they agree.
std::string Difference(const std::multiset<std::string>& A, const std::multiset<std::string>& B) {
  // set_difference needs sorted input, which a multiset provides, and it respects repeats: an
  // element held three times on one side and once on the other is listed twice.
  std::vector<std::string> plus, minus;
  std::set_difference(A.begin(), A.end(), B.begin(), B.end(), std::back_inserter(plus));
  std::set_difference(B.begin(), B.end(), A.begin(), A.end(), std::back_inserter(minus));
  std::string out;
  // At most eight entries per side keep the message of a failed comparison readable.
  for (std::size_t i = 0; i < plus.size() && i < 8; ++i) out += "+" + plus[i] + "\n";
  for (std::size_t i = 0; i < minus.size() && i < 8; ++i) out += "-" + minus[i] + "\n";
  return out;
}

// The shared sample files of other programs: read, written and read again, they give
// the same elements.
TEST_F(JwwWriterTest, SampleFilesReadWriteReadTheSame) {
  const std::string folder = ::kvtest::SamplePath("jww");
  if (folder.empty()) GTEST_SKIP() << "no shared samples";
  const QStringList files = QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.jww")});
  ASSERT_FALSE(files.isEmpty());
  auto signature = [](const TAry_CadRec& R, const TStrPool& Pool) {
    std::multiset<std::string> out;
    for (const TCadRec& r : R) {
      char s[400];
      const std::string* text = Pool.Find(r.TextId);
      switch (r.Kind) {
        case CadKind::Line: std::snprintf(s, sizeof s, "L%.5f,%.5f,%.5f,%.5f", r.X1, r.Y1, r.X2, r.Y2); break;
        case CadKind::Circle:
        case CadKind::Arc: std::snprintf(s, sizeof s, "C%d %.5f,%.5f,%.5f", r.Kind, r.CX, r.CY, r.R); break;
        case CadKind::Point: std::snprintf(s, sizeof s, "P%.5f,%.5f", r.X, r.Y); break;
        case CadKind::Text:
          // This continue goes on with the next record of the loop, so a text whose id the pool
          // does not hold is left out of the comparison.
          if (text == nullptr) continue;
          // Both ends as read: the start and the end point each text carries.
          std::snprintf(s, sizeof s, "T%.5f,%.5f,%.5f,%.5f,%.5f,%s", r.MKX, r.MKY, r.MKX2, r.MKY2, r.Height,
                        text->c_str());
          break;
        case CadKind::Vertex: std::snprintf(s, sizeof s, "V%.5f,%.5f", r.X, r.Y); break;
        case CadKind::Insert: std::snprintf(s, sizeof s, "I%.5f,%.5f,%u", r.BX, r.BY, r.BHandle); break;
        default: std::snprintf(s, sizeof s, "K%d", r.Kind); break;
      }
      out.insert(std::string(s) + " " + std::to_string(r.Attr.Layer) + " " + std::to_string(r.OwnerBHandle));
    }
    return out;
  };
  // Pen style 9 reads as the auxiliary line type, which is written only on request.
  DrawingSettings.DxfAuxLineOutput = true;
  int tested = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const std::string path = OsPathToProgramPath(folder + "/" + name.toStdString());
    ASSERT_TRUE(FileExists(path)) << path;
    TReadBack first;
    TJwwReadOptions o;
    // Coordinates are taken as the file holds them, so that the scales of the layer groups do not
    // enter into the comparison.
    o.IgnoreGroupScales = true;
    TJwwTarget t{first.Env, first.Pool, first.Recs, first.Blocks, first.BlockRecs, first.Pics, first.EntityId,
                 first.GroupId, first.BlockId, first.PicId};
    std::string memo;
    ReadJwwFile(View, o, t, path, memo, first.Failed);
    // Files the reader cannot read yet (strings in the Unicode form) are not ours to
    // judge here.
    if (first.Failed != 0) continue;
    ++tested;
    for (TIni_Layer& l : first.Env.Layers) l.Shown = true;
    // The writer puts the paper's centre at JWW's origin; a drawing origin there
    // cancels it, so the coordinates are written as they were read.
    first.Env.Origin = TPoint2D{-Paper.Width / 2, -Paper.Height / 2};
    TJwwWriteDrawing d;
    d.Env = &first.Env;
    d.Paper = Paper;
    d.Elements = &first.Recs;
    d.BlockRecs = &first.BlockRecs;
    d.Blocks = &first.Blocks;
    d.Pictures = &first.Pics;
    d.Pool = &first.Pool;
    d.Areas = &WAreas;
    WOptions.Memo = memo;
    WriteJwwFile(&View, Dir.Path("again.jww"), WOptions, d);
    ASSERT_TRUE(WalkJww(Dir.Get("again.jww")).Ok);
    TReadBack second;
    TJwwTarget t2{second.Env, second.Pool, second.Recs, second.Blocks, second.BlockRecs, second.Pics,
                  second.EntityId, second.GroupId, second.BlockId, second.PicId};
    ReadJwwFile(View, o, t2, Dir.Path("again.jww"), memo, second.Failed);
    ASSERT_EQ(second.Failed, 0);
    // An insert's signature includes its block handle, so the blocks must also come back under the
    // same numbers.
    EXPECT_EQ(second.Blocks.size(), first.Blocks.size());
    EXPECT_EQ(Difference(signature(second.Recs, second.Pool), signature(first.Recs, first.Pool)), "");
    EXPECT_EQ(Difference(signature(second.BlockRecs, second.Pool), signature(first.BlockRecs, first.Pool)), "");
  }
  // Files that fail the first read are passed over without an error; this minimum keeps the test
  // from succeeding with nothing compared.
  EXPECT_GE(tested, 3);
}

}  // namespace
