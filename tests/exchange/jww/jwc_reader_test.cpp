// JWC drawings and JWK figures: the header with its comma areas, and the records.
#include "exchange/jww/jwc_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "jww_test_support.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"

using namespace kvtest;

namespace {

// Feeds JWC drawings and JWK figures, built in memory from small specs, through the readers and
// checks the resulting header, records, messages and failure flags. Each file goes to disk first,
// its header is read into a member, and the data reader then works from that header, so the two
// calls have to come in this order. Records collect in the shared Recs, counted from 1, which is
// why tests that read twice clear it in between. The last tests call the layout helpers directly,
// without the fixture.
class JwcReaderTest : public JwwReadTest {
protected:
  // Writes the file and reads its header; false when the header did not read.
  bool ReadHeader(const std::string& Bytes, double Factor = 0) {
    Dir.Put("drawing.jwc", Bytes);
    bool failed = false;
    ReadJwcHeader(true, failed, Dir.Path("drawing.jwc"), Factor, 0, 0, Group0, Header);
    return !failed;
  }
  std::int32_t ReadData(const std::string& Bytes) {
    // Keeps a header failure (-1) apart from a data failure, which the damaged-file tests see as 0
    // records.
    if (!ReadHeader(Bytes)) return -1;
    bool failed = false;
    const std::int32_t n = ReadJwcData(View, JwcOptions, Header, Dir.Path("drawing.jwc"), failed, PaperSize, Pool,
                                       EntityId, Recs);
    DataFailed = failed;
    return n;
  }
  std::int32_t ReadJwk(const TJwkSpec& Spec) {
    Dir.Put("figure.jwk", JwkBytes(Spec));
    // Starts as true, so the header reader has to clear it for the data to be read at all.
    bool failed = true;
    ReadJwkHeader(true, failed, Dir.Path("figure.jwk"), JwkHeader);
    if (failed) return -1;
    const std::int32_t n = ReadJwkData(View, failed, Dir.Path("figure.jwk"), JwkHeader, JwkOptions, Recs, Pool);
    DataFailed = failed;
    return n;
  }
  std::string FirstArea() const {
    // The 200 bytes at offset 200 are the first comma area, the one with the counts, scale and
    // paper code.
    return std::string(reinterpret_cast<const char*>(Header.Head.data()) + 200, 200);
  }

  TJwcHeaderRec Header;
  TJwkHeaderRec JwkHeader;
  TJwcReadOptions JwcOptions;
  TJwkReadOptions JwkOptions;
  double Group0 = 0;
  std::int32_t PaperSize = -1;
  bool DataFailed = true;
};

TEST_F(JwcReaderTest, TheDataStartsAfterTheGroupScalesOfEitherForm) {
  for (bool floats : {true, false}) {
    SCOPED_TRACE(floats);
    TJwcSpec s;
    s.FloatForm = floats;
    s.GroupScales[0] = 25;
    s.LayerNames[3] = "壁";
    s.GroupNames[2] = "GroupTwo";
    s.Lines = {{1, 2, 3, 4}};
    s.Texts = {{0, 0, 10, 0, "文字"}};
    s.Points = {{5, 5}};
    ASSERT_TRUE(ReadHeader(JwcBytes(s), 1.0));
    EXPECT_EQ(Header.DataStart, floats ? 2421 : 2389);
    EXPECT_EQ(Group0, 25);
    EXPECT_EQ(floats ? Header.GroupScalesFloat[0] : Header.GroupScalesInt[0], 25);
    EXPECT_EQ(Header.PaperCode, 7);  // A3
    EXPECT_EQ(Header.PaperWidth, 420);
    // The A3 width of 420 mm is spread over the default 518 drawing units, about 0.811 mm each.
    EXPECT_DOUBLE_EQ(Header.UnitFactor, 420.0 / 518);
    EXPECT_FLOAT_EQ(Header.PointX[3], static_cast<float>(3 * 420.0 / 518));
    EXPECT_FLOAT_EQ(Header.StyleWidth[2], 2.5f);
    EXPECT_FLOAT_EQ(Header.StyleHeight[2], 2.6f);
    EXPECT_EQ(Header.LayerNames[3], "壁");
    EXPECT_EQ(Header.LayerNames[255], "N255");
    EXPECT_EQ(Header.GroupNames[2], "GroupTwo");
  }
}

TEST_F(JwcReaderTest, CommaAreasAreRewrittenInTheirNormalForm) {
  TJwcSpec s;
  s.Scale = "50";
  s.Lines = {{0, 0, 1, 1}, {0, 0, 2, 2}};
  ASSERT_TRUE(ReadHeader(JwcBytes(s)));
  // Two lines come first in the counts, the tenth field is the scale of 50, and the twelfth is
  // paper code 3, which the header turns into 7.
  std::string expected = "2,0,0,0,0,0,0,0,0,50,0,3,0,0";
  for (int i = 15; i <= 30; ++i) expected += ",k" + std::to_string(i);
  expected += ",518,";  // field 31 of 0 reads and writes as 518
  // Each line: its text, a zero byte, blanks, a line feed.
  const auto line = [](const std::string& Text) { return Text + '\0' + std::string(198 - Text.size(), ' ') + '\n'; };
  EXPECT_EQ(FirstArea(), line(expected));
  // The comma closing this text and the one opening ",x0" leave an empty third field, which has to
  // survive the rewriting.
  std::string second = "0000:0000,0000:0000,";
  for (int i = 0; i < 22; ++i) second += ",x" + std::to_string(i);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Header.Head.data()) + 600, 200), line(second));
  // The point table at Factor 0: 1 / the drawing scale.
  EXPECT_FLOAT_EQ(Header.PointY[1], static_cast<float>(2 * 420.0 / 518 / 50));
}

TEST_F(JwcReaderTest, FieldTenOfZeroTakesGroupOnesScale) {
  TJwcSpec s;
  s.Scale = "0";
  s.GroupScales[0] = 5;
  s.GroupScales[1] = 20;
  s.Lines = {{1, 0, 1, 1, 1, 1, 0}};
  ASSERT_EQ(ReadData(JwcBytes(s)), 1);
  // A zero scale pulls the 20 of group 1 into the unit factor, giving about 16.2 in place of
  // 0.811.
  EXPECT_DOUBLE_EQ(Header.UnitFactor, 420.0 / 518 * 20);
  // Nine one-digit fields and the eight commas between them fill 17 characters, so the tenth
  // field's leading comma is at index 17.
  EXPECT_EQ(FirstArea().substr(17, 4), ",20,");
  // Coordinates: unit factor (with group 1's scale) times the layer's group scale.
  EXPECT_NEAR(Recs[1].X1, 420.0 / 518 * 20 * 5, 1e-4);
  // With a scale of its own in field ten, the unit factor leaves group 1's 20 out.
  s.Scale = "100";
  ASSERT_TRUE(ReadHeader(JwcBytes(s)));
  EXPECT_DOUBLE_EQ(Header.UnitFactor, 420.0 / 518);
}

TEST_F(JwcReaderTest, WholeArcsAreCirclesAndEmptyRadiiAreDropped) {
  TJwcSpec s;
  s.Scale = "1";
  s.Resolution = 420;  // one paper unit per millimetre
  // The first three spell a whole turn as 0 to 360, 360 to 0 and 90 to 90. The fourth has radius 0
  // and gives no record.
  s.Arcs = {{0, 0, 5, 10000, 0, 360}, {0, 0, 5, 10000, 360, 0}, {0, 0, 5, 10000, 90, 90},
            {0, 0, 0, 10000, 0, 90},  {1, 2, 5, 5000, 30, 60, 45}, {0, 0, 5, 10000, 300, 60}};
  s.Lines = {{0, 0, 1, 0}};
  // Six arcs less the empty one, plus the line, make six records.
  ASSERT_EQ(ReadData(JwcBytes(s)), 6);
  EXPECT_EQ(Recs[2].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[3].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[4].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[3].EA, 2 * Pi);
  // The empty arc took an id: the next record's id leaves a gap.
  EXPECT_EQ(Recs[5].Handle, Recs[4].Handle + 2);
  EXPECT_EQ(Recs[5].Kind, CadKind::Arc);
  EXPECT_NEAR(Recs[5].SA, Deg(30), 1e-12);
  EXPECT_NEAR(Recs[5].EA, Deg(60), 1e-12);
  EXPECT_NEAR(Recs[5].Slant, Deg(45), 1e-12);
  EXPECT_EQ(Recs[5].FlatRatio, 0.5);
  EXPECT_NEAR(Recs[5].CY, 2, 1e-6);
  // The file's end of 60 lies below its start of 300, so a turn is added and the arc runs from 300
  // to 420 degrees.
  EXPECT_NEAR(Recs[6].SA, Deg(300), 1e-12);
  EXPECT_NEAR(Recs[6].EA, Deg(420), 1e-12);
}

TEST_F(JwcReaderTest, RecordAttributes) {
  TJwcSpec s;
  // The last numbers are type, pen, layer and run mark. Types 2, 9 and 12 cover a mapped type, the
  // one read as 99 and one out of range, read as 0.
  s.Lines = {{0, 0, 1, 0, 2, 0, 37}, {0, 0, 1, 0, 9, 3, 1, 0x40}, {0, 0, 1, 0, 12}};
  s.Points = {{1, 1, 4, 0}};
  JwcOptions.AreaNo = 3;
  ASSERT_EQ(ReadData(JwcBytes(s)), 4);
  EXPECT_EQ(Recs[1].Attr.LStyle, 3);
  EXPECT_EQ(Recs[1].Attr.PenNo, 1);  // pen 0 reads as 1
  EXPECT_EQ(Recs[1].Attr.Layer, 37);
  EXPECT_EQ(Recs[2].Attr.LStyle, 99);
  EXPECT_EQ(Recs[2].Kind, CadKind::Line);  // run marks do not make JWC runs
  EXPECT_EQ(Recs[3].Attr.LStyle, 0);
  EXPECT_EQ(Recs[4].Kind, CadKind::Point);
  EXPECT_EQ(Recs[4].Attr.Layer, 4);
  EXPECT_EQ(Recs[4].Attr.PenNo, 1);
  for (const TCadRec& r : Recs) {
    // The area number set in the options lands on the record and on its box alike.
    EXPECT_EQ(r.Attr.ParentNo, 3);
    EXPECT_EQ(r.Box.AreaNo, 3);
    EXPECT_EQ(r.Attr.Alpha, 100);
    EXPECT_EQ(r.Attr.LineWidth, 0.13);
    EXPECT_EQ(r.Attr.LineUseWidthSw, UseSw::Layer);
    EXPECT_EQ(r.Attr.LineUseColSw, UseSw::Layer);
  }
  // Emptied first, so that index 1 can name a record of the second read and nothing older.
  Recs.Clear();
  JwcOptions.ApplyWidthMode = true;
  JwcOptions.WidthMode = UseSw::Pen;
  ReadData(JwcBytes(s));
  EXPECT_EQ(Recs[1].Attr.LineUseWidthSw, UseSw::Pen);
}

TEST_F(JwcReaderTest, EmptyTextsAreSkippedAndBlanksKept) {
  DrawingSettings.InputTextStyleExpand = 1;
  TJwcSpec s;
  s.Scale = "1";
  s.Resolution = 420;
  // Four texts give three records: the empty one drops out, so the upright fourth text becomes
  // Recs[3].
  s.Texts = {{0, 0, 30, 0, "ABC", 4}, {0, 0, 1, 0, ""}, {0, 0, 20, 0, "  "}, {0, 0, 0, 10, "縦", 2, 0, 0x20}};
  ASSERT_EQ(ReadData(JwcBytes(s)), 3);
  EXPECT_EQ(Text(Recs[1]), "ABC");
  EXPECT_EQ(Text(Recs[2]), "  ");
  // Without the header's styles a text is as wide as its base line per character.
  EXPECT_NEAR(Recs[1].Height, 10, 1e-5);
  EXPECT_NEAR(Recs[1].Width, 10, 1e-5);
  EXPECT_EQ(Recs[1].Pitch, 0);
  EXPECT_EQ(Recs[1].TextIniID, 4);
  EXPECT_EQ(Recs[1].Posi, 3);
  EXPECT_EQ(Recs[1].Attr.LStyle, 1);
  EXPECT_EQ(Font(Recs[1]), "");
  EXPECT_EQ(Font(Recs[3]), "@ＭＳ ゴシック");
  EXPECT_EQ(Recs[3].Dire, 0);
  // The base line runs from (0,0) to (0,10), straight up, so the text is turned by a quarter
  // circle.
  EXPECT_NEAR(Recs[3].Angle, Pi / 2, 1e-12);
}

TEST_F(JwcReaderTest, TextSizesFromTheHeadersStyles) {
  TJwcSpec s;
  s.GroupScales[1] = 2;
  // Style 4 is 4.5 wide and 4.6 high with a spacing of 0.4; layer 16 is the first of group 1,
  // whose scale is 2.
  s.Texts = {{0, 0, 30, 0, "ABC", 4, 16}};
  JwcOptions.UseTextStyles = true;
  JwcOptions.TextFactor = 3;
  ASSERT_EQ(ReadData(JwcBytes(s)), 1);
  // Style width, text factor and group scale multiply to 27; with group scales ignored, as further
  // down, 13.5 is left.
  EXPECT_NEAR(Recs[1].Width, 4.5 * 3 * 2, 1e-5);
  EXPECT_NEAR(Recs[1].Height, 4.6 * 3 * 2, 1e-5);
  EXPECT_NEAR(Recs[1].Pitch, 0.4 * 3 * 2, 1e-5);
  EXPECT_EQ(Recs[1].TextIniID, 0);  // a text factor other than 1 keeps no style
  Recs.Clear();
  JwcOptions.IgnoreGroupScales = true;
  ReadData(JwcBytes(s));
  EXPECT_NEAR(Recs[1].Width, 4.5 * 3, 1e-5);
}

TEST_F(JwcReaderTest, IgnoredGroupScalesReadEveryGroupAtOne) {
  TJwcSpec s;
  s.Scale = "1";
  s.Resolution = 420;
  // Group 5 gets scale 6, so the line on layer 80, which is 5 * 16, moves from x = 1 to x = 6.
  for (int g = 0; g < 16; ++g) s.GroupScales[static_cast<std::size_t>(g)] = g + 1;
  s.Lines = {{1, 0, 1, 1, 1, 1, 0}, {1, 0, 1, 1, 1, 1, 5 * 16}};
  ASSERT_EQ(ReadData(JwcBytes(s)), 2);
  EXPECT_NEAR(Recs[2].X1, 6, 1e-6);
  Recs.Clear();
  JwcOptions.IgnoreGroupScales = true;
  ASSERT_EQ(ReadData(JwcBytes(s)), 2);
  EXPECT_NEAR(Recs[1].X1, 1, 1e-6);
  EXPECT_NEAR(Recs[2].X1, 1, 1e-6);
}

TEST_F(JwcReaderTest, DamagedFilesReadNoRecords) {
  TJwcSpec good;
  good.Lines = {{0, 0, 1, 1}};
  good.Texts = {{0, 0, 1, 0, "A", 12}};
  JwcOptions.UseTextStyles = true;  // style 12 is beyond the header's styles
  JwcOptions.ShowErrors = true;
  // The unusable text style refuses the file as a whole: the line before it, which is sound, must
  // not be left behind in Recs.
  EXPECT_EQ(ReadData(JwcBytes(good)), 0);
  EXPECT_TRUE(DataFailed);
  EXPECT_EQ(Recs.Count(), 0);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);

  TJwcSpec many;
  many.Texts.assign(10001, TJwcTextSpec{0, 0, 1, 0, "x"});
  EXPECT_EQ(ReadData(JwcBytes(many)), 0);
  EXPECT_EQ(Recs.Count(), 0);

  TJwcSpec bad;
  bad.Scale = "abc";
  // A scale that is not a number already stops the header, so the data reader is not reached.
  EXPECT_FALSE(ReadHeader(JwcBytes(bad)));

  // Cut anywhere, the file reads as far as it can and never crashes.
  const std::string bytes = JwcBytes(good);
  // Style 12 would refuse the file by itself; with the styles off, the cut is what is being
  // tested.
  JwcOptions.UseTextStyles = false;
  JwcOptions.ShowErrors = false;
  for (std::size_t cut = 0; cut < bytes.size(); cut += 97) {
    Recs.Clear();
    const std::int32_t n = ReadData(bytes.substr(0, cut));
    // Allows 0 as well as -1, because a cut inside the header fails earlier than one among the
    // records.
    EXPECT_LE(n, 0) << cut;
    EXPECT_EQ(Recs.Count(), 0);
  }
}

// A file's texts lie one after the other in a text area of at most 64 KB: records that
// together read far more than that (one long stretch named by a thousand records, as a
// damaged file can) refuse the file at once instead of measuring every one of them;
// texts that lie apart read, however many.
TEST_F(JwcReaderTest, TextRecordsThatReadOneStretchOverAndOverAreRefused) {
  JwcOptions.ShowErrors = true;
  // Every record but the first names the first one's 60,000 bytes.
  const auto overlapping = [](std::string Bytes, std::size_t Records) {
    // Text records are 24 bytes long with their text reference at byte 16; zeroing it points the
    // record at the start of the text area.
    for (std::size_t i = 1; i < 1000; ++i) std::memset(&Bytes[Records + 24 * i + 16], 0, 4);
    return Bytes;
  };
  const struct {
    const char* Name;
    bool Overlap;
  } cases[] = {{"apart", false}, {"overlapping", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetMessageBoxTestState();
    Recs.Clear();
    TJwcSpec jwc;
    // Lying apart, the texts need 60001 + 999 * 2 = 61999 bytes, which fits in 64 KB. Overlapping,
    // the same thousand records would read about 60 million.
    jwc.Texts.assign(1000, TJwcTextSpec{0, 0, 1, 0, "y"});
    jwc.Texts[0].Text = std::string(60000, 'x');
    std::string bytes = JwcBytes(jwc);
    // With no lines or arcs, the text records start right where the data does, at 2421 for a
    // header with float scales.
    if (c.Overlap) bytes = overlapping(bytes, 2421);
    EXPECT_EQ(ReadData(bytes), c.Overlap ? 0 : 1000);
    EXPECT_EQ(DataFailed, c.Overlap);
    Recs.Clear();
    TJwkSpec jwk;
    jwk.Texts = jwc.Texts;
    bytes = JwkBytes(jwk);
    if (c.Overlap) bytes = overlapping(bytes, 400);
    Dir.Put("figure.jwk", bytes);
    bool failed = true;
    ReadJwkHeader(true, failed, Dir.Path("figure.jwk"), JwkHeader);
    ASSERT_FALSE(failed);
    EXPECT_EQ(ReadJwkData(View, failed, Dir.Path("figure.jwk"), JwkHeader, JwkOptions, Recs, Pool), c.Overlap ? 0 : 1000);
    // One message from each of the two readers; the reset at the top of the loop keeps the first
    // case out of the count.
    ASSERT_EQ(ShownMessageBoxes().size(), c.Overlap ? 2u : 0u);
    for (const TShownMessageBox& b : ShownMessageBoxes())
      EXPECT_NE(b.Request.Text.find("文字列の領域を超えています"), std::string::npos) << b.Request.Text;
  }
}

TEST_F(JwcReaderTest, AMissingHeaderFileIsReportedWithABeep) {
  bool failed = false;
  ReadJwcHeader(false, failed, Dir.Path("none.jwc"), 0, 0, 0, Group0, Header);
  EXPECT_TRUE(failed);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "参照ヘッダファイル：" + Dir.Path("none.jwc") + "が見つかりません！");
  EXPECT_EQ(ShownMessageBoxes()[0].Request.IconId, 0);
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  ReadJwkHeader(false, failed, Dir.Path("none.jwk"), JwkHeader);
  EXPECT_TRUE(failed);
  // Messages add up over the test, so the second reader has shown exactly one of its own.
  EXPECT_EQ(ShownMessageBoxes().size(), 2u);
}

TEST_F(JwcReaderTest, AWrongSignatureFailsSilently) {
  std::string bytes = JwcBytes(TJwcSpec());
  // Falls inside the signature at the start of the file, turning "jw_cad" into "jw_Xad".
  bytes[3] = 'X';
  EXPECT_FALSE(ReadHeader(bytes));
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(JwcReaderTest, LayersAndTextStylesFromTheHeader) {
  for (int n = 0; n < 256; ++n) IniLayers[static_cast<std::size_t>(n)].InName = "D" + std::to_string(n);
  TJwcSpec s;
  // A zero in the first table locks a layer and one in the second hides it; layers 7 and 8 show
  // that neither touches the other.
  s.States1[7] = 0;
  s.States2[8] = 0;
  ASSERT_TRUE(ReadHeader(JwcBytes(s)));
  TLayerTable layers;
  // With 1 the names come from the file's header, with 0 from the program's own layer settings.
  ReadJwcLayers(Header, 1, layers);
  EXPECT_TRUE(layers[7].Locked);
  EXPECT_TRUE(layers[7].Shown);
  EXPECT_FALSE(layers[8].Locked);
  EXPECT_FALSE(layers[8].Shown);
  EXPECT_EQ(layers[8].Name, "N8");
  ReadJwcLayers(Header, 0, layers);
  EXPECT_EQ(layers[8].Name, "D8");
  TDrawData env;
  ReadJwcTextStyles(Header, env);
  EXPECT_FLOAT_EQ(env.TextStyles[10].Height, 10.6f);
  EXPECT_FLOAT_EQ(env.TextStyles[10].Spacing, 1.0f);
}

TEST_F(JwcReaderTest, AJwkRunOfThreeSegmentsGivesFourVertices) {
  TJwkSpec s;
  // The marks 0x40, 0x80 and 0xC0 stand for the first, a middle and the last segment. Neighbours
  // share an end point, so three segments give four vertices, and the plain line makes five
  // records.
  s.Lines = {{0, 0, 1, 0, 1, 1, 0, 0x40}, {1, 0, 1, 1, 1, 1, 0, 0x80}, {1, 1, 0, 1, 1, 1, 0, 0xC0},
             {5, 5, 6, 6, 2, 1, 3}};
  JwkOptions.Factor = 10;
  JwkOptions.OffsetX = 100;
  ASSERT_EQ(ReadJwk(s), 5);
  EXPECT_FALSE(DataFailed);
  const std::uint8_t flags[] = {VertexFlag::First, VertexFlag::Middle, VertexFlag::Middle, VertexFlag::LastOpen};
  const double xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Recs[i].Kind, CadKind::Vertex);
    EXPECT_EQ(Recs[i].PointFlag, flags[i - 1]);
    EXPECT_EQ(Recs[i].Handle, 1u);  // one run, one entity
    EXPECT_EQ(Recs[i].Attr.Group, 1);
    // The factor is applied before the offset: x = 1 becomes 1 * 10 + 100 = 110.
    EXPECT_EQ(Recs[i].X, xs[i - 1] * 10 + 100);
    EXPECT_EQ(Recs[i].Y, ys[i - 1] * 10);
    EXPECT_EQ(Recs[i].InX, Recs[i].X);
  }
  EXPECT_EQ(Recs[5].Kind, CadKind::Line);
  EXPECT_EQ(Recs[5].Handle, 2u);
  EXPECT_EQ(Recs[5].Attr.Group, 0);
  EXPECT_EQ(Recs[5].Attr.LStyle, 3);
}

TEST_F(JwcReaderTest, AJwkRunCutShortStillEndsAtItsLastSegment) {
  TJwkSpec s;
  s.Lines = {{0, 0, 1, 0, 1, 1, 0, 0x40}, {1, 0, 2, 0, 1, 1, 0, 0x80},  // no last segment ...
             {3, 3, 4, 4},                                             // ... before a plain line
             {7, 7, 8, 8, 1, 1, 0, 0xC0}};                            // a last one with no start
  // The unfinished run gives three vertices, the plain line one record, and the lone last segment
  // a run of two vertices: six in all.
  ASSERT_EQ(ReadJwk(s), 6);
  // The plain line closes the open run, so its third vertex has to carry the end flag although no
  // last segment was read.
  EXPECT_EQ(Recs[3].PointFlag, VertexFlag::LastOpen);
  EXPECT_EQ(Recs[3].X, 2);
  EXPECT_EQ(Recs[3].Handle, Recs[1].Handle);
  EXPECT_EQ(Recs[4].Kind, CadKind::Line);
  EXPECT_EQ(Recs[5].PointFlag, VertexFlag::First);
  EXPECT_EQ(Recs[5].X, 7);
  EXPECT_EQ(Recs[6].PointFlag, VertexFlag::LastOpen);
  EXPECT_EQ(Recs[6].X, 8);
  EXPECT_NE(Recs[5].Handle, Recs[1].Handle);
  // Run numbers go up with each run, and the line in between takes none.
  EXPECT_EQ(Recs[5].Attr.Group, 2);
}

TEST_F(JwcReaderTest, JwkTextsAreShownWithTheirStyle) {
  IniMojiSyu[20].Height = 7;
  IniMojiSyu[20].Width = 6;
  IniMojiSyu[20].Spacing = 1;
  TJwkSpec s;
  s.Texts = {{0, 0, 10, 0, "{A}", 20, 5}, {0, 0, 1, 0, ""}};
  s.Points = {{1, 2}};
  JwkOptions.TextFactor = 2;
  // The point comes out ahead of the text, and the empty text adds neither a record nor an id.
  ASSERT_EQ(ReadJwk(s), 2);
  EXPECT_EQ(Recs[1].Kind, CadKind::Point);
  EXPECT_EQ(Recs[1].Handle, 1u);
  const TCadRec& t = Recs[2];
  EXPECT_EQ(t.Kind, CadKind::Text);
  EXPECT_EQ(t.Handle, 2u);
  EXPECT_EQ(t.Attr.LStyle, LineStyle::Solid);  // visible whatever its style number
  EXPECT_EQ(t.TextIniID, 20);
  // The style's height of 7, width of 6 and spacing of 1 are doubled by the text factor.
  EXPECT_EQ(t.Height, 14);
  EXPECT_EQ(t.Width, 12);
  EXPECT_EQ(t.Pitch, 2);
  EXPECT_EQ(t.Attr.Layer, 5);
  EXPECT_EQ(Text(t), "{A}");  // figures keep their texts as written
}

TEST_F(JwcReaderTest, AJwkWithMoreThanAThousandTextsFails) {
  TJwkSpec s;
  // One above the thousand texts that a figure was able to read in the overlap test.
  s.Texts.assign(1001, TJwcTextSpec{0, 0, 1, 0, "x"});
  EXPECT_EQ(ReadJwk(s), 0);
  EXPECT_TRUE(DataFailed);
  EXPECT_EQ(Recs.Count(), 0);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(JwcLayoutTest, CutAtNulStopsAtASingleByteZeroOnly) {
  // The explicit lengths keep the zero bytes inside the strings; a plain literal would end at the
  // first one.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("AB\0CD", 5), "AB"},
      {std::string("\x82\0AB\0", 5), std::string("\x82\0AB", 4)},  // a zero after a lead byte is its trail
      {"ABCDEFGH", "ABCDEFGH"},                                     // eight bytes, no terminator
      {std::string("壁\0", 3), "壁"},
  };
  for (const auto& c : cases) {
    std::string r;
    CutAtNul(c.first, r);
    EXPECT_EQ(r, c.second) << ToHex(c.first);
  }
}

TEST(JwcLayoutTest, NextCommaFieldTakesFieldsOffTheFront) {
  // Taking "1" leaves ",2,3"; the comma left in front is skipped with the next call, so the empty
  // field is not reported.
  std::string rest = "1,,2,3", f;
  NextCommaField(",", rest, f);
  EXPECT_EQ(f, "1");
  NextCommaField(",", rest, f);  // two commas in a row: one separator at the field's start
  EXPECT_EQ(f, "2");
  NextCommaField(",", rest, f);
  EXPECT_EQ(f, "3");
  // The last field stays in the rest, which is why asking again gives the same answer and not an
  // empty text.
  EXPECT_EQ(rest, "3");
  NextCommaField(",", rest, f);  // past the last field: the last field again
  EXPECT_EQ(f, "3");
}

TEST(JwcLayoutTest, LineTypesBothWays) {
  const std::uint8_t read[] = {0, 1, 3, 2, 2, 4, 4, 5, 5, 99, 0};
  for (std::uint8_t t = 0; t <= 10; ++t) EXPECT_EQ(JwcToLineType(t), read[t]) << int(t);
  // Line types 1 to 5 come back unchanged, such as 2 written as 3 and read as 2. Type 0 does not:
  // it is written as 9, which reads as 99. Unknown types such as 6 and 100 become 1.
  const std::pair<std::uint16_t, std::uint8_t> write[] = {{0, 9}, {99, 9}, {1, 1}, {2, 3}, {3, 2},
                                                          {4, 5}, {5, 7},  {6, 1}, {100, 1}};
  for (const auto& w : write) EXPECT_EQ(LineTypeToJwc(w.first), w.second) << w.first;
  // Sixteen layers make a group, so layer 37 is layer 5 of group 2.
  EXPECT_EQ(JwcGroupOfLayer(37), 2);
}

TEST(JwcLayoutTest, CommaAreasWithOtherFieldCounts) {
  // Fourteen fields here and sixteen from the loop make thirty, so the 300 added below is field
  // 31, the resolution, and the texts after it are ignored.
  std::string area = "1,2,3,4,5,6,7,8,9,10.5,11,2,13,14";
  for (int i = 15; i <= 30; ++i) area += "," + std::to_string(i);
  const TJwcFirstArea more = ParseJwcFirstArea(area + ",300,EXTRA,MORE");
  EXPECT_EQ(more.Resolution, 300);
  EXPECT_EQ(more.Scale, 10.5);
  // The kept fields start with number 15, which puts field 30 at index 15.
  EXPECT_EQ(more.Kept[15], "30");
  const TJwcFirstArea fewer = ParseJwcFirstArea("1,2,3");
  EXPECT_EQ(fewer.Ints[9], 3);  // the missing fields repeat the last one
  EXPECT_EQ(fewer.Resolution, 3);
  // A missing field is tolerated, but one that is present and not a number is an error.
  EXPECT_THROW(ParseJwcFirstArea("1,x"), EJwcReadError);
}

}  // namespace
