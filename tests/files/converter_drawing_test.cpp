// The native drawings of the SXF converters: what reading one for view changes (pattern
// names and standard dashes, the text re-layout, italic codes, the area fit) and what
// writing one for a converter writes (one text per line, filled dashes, renamed
// standard patterns, solid empty patterns), read back by the native reader.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "files/converter_drawing.h"
#include "files/kvd_writer.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"
#include "platform/program_path.h"

namespace {

TLPat Pattern(const std::string& Name, std::initializer_list<std::int32_t> Values, std::int32_t Stroke,
              std::uint16_t No = 0) {
  TLPat p;
  p.No = No;
  p.DataName = Name;
  int k = 1;
  for (std::int32_t v : Values) LinePatValue(p, k++) = v;
  p.Stroke = Stroke;
  return p;
}

TCadRec Text(TStrPool& Pool, const std::string& Body, const std::string& Font, double Height, double Width) {
  TCadRec r;
  r.Kind = CadKind::Text;
  r.Handle = 1;
  r.Height = Height;
  r.Width = Width;
  r.Posi = 1;
  r.TextId = StrPoolAdd(Pool, Body);
  r.FontId = StrPoolAdd(Pool, Font);
  return r;
}

std::string PoolText(const TStrPool& Pool, std::int32_t Id) {
  std::string s;
  StrPoolGet(Pool, Id, s);
  return s;
}

class ConverterDrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    BuildFontTable();
    ASSERT_TRUE(Folder.isValid());
  }
  std::string Path(const char* Name) { return Folder.path().toStdString() + "/" + Name; }
  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  QTemporaryDir Folder;
};

}  // namespace

TEST_F(ConverterDrawingTest, PatternNamesAreCleanedAndStandardTypesGetTheirDashes) {
  TDrawData env;
  env.LinePatCount = 4;
  env.LinePats[1] = Pattern("A|B", {1, 2}, 3);
  env.LinePats[2] = Pattern("A_B", {1, 2}, 3);
  env.LinePats[3] = Pattern("二点鎖線", {1}, 1);
  env.LinePats[4] = Pattern("x(y)", {}, 0);
  env.LinePats[4].DXFName = "x(y)";
  NormalizeLinePatterns(env);
  EXPECT_EQ(env.LinePats[1].DataName, "A_B(1)");
  EXPECT_EQ(env.LinePats[2].DataName, "A_B");
  EXPECT_EQ(env.LinePats[1].DXFName, "A_B(1)");  // an empty DXF name took the name first
  EXPECT_EQ(env.LinePats[4].DataName, "x(y)");    // parentheses are fine in a name
  EXPECT_EQ(env.LinePats[4].DXFName, "x_y_");     // but not in a DXF name
  const std::int32_t expected[11] = {12000, 1500, 3500, 1500, 3500, 1500, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(LinePatValue(env.LinePats[3], k), expected[k - 1]) << k;
  EXPECT_EQ(env.LinePats[3].Stroke, 23500);
}

// A full table of one name (ASCII case aside) takes "(1)" .. in order, each name once;
// such a table was cleaned in cubic time before.
TEST_F(ConverterDrawingTest, AFullTableOfOneNameGetsDistinctNumbers) {
  TDrawData env;
  env.LinePatCount = 250;
  for (int i = 1; i <= 250; ++i) env.LinePats[i] = Pattern(i % 2 ? "Dash" : "DASH", {1}, 1);
  NormalizeLinePatterns(env);
  std::set<std::string> names;
  for (int i = 1; i <= 250; ++i) names.insert(UpperCaseAscii(env.LinePats[i].DataName));
  EXPECT_EQ(names.size(), 250u);
  EXPECT_EQ(env.LinePats[1].DataName, "Dash(1)");
  EXPECT_EQ(env.LinePats[250].DataName, "DASH");  // the last one met no other of its name
}

TEST_F(ConverterDrawingTest, TextRelayoutDerivesCharacterSizesEscapesAndWrapsItalic) {
  ASSERT_GT(FontTableCount(), 0) << "no installed faces";
  const TFontTable installed = FontTableItems().front();
  TStrPool pool;
  // Four half-width letters written with their total width.
  TCadRec r = Text(pool, "abcd", installed.FaceName, 3, 20);
  RelayoutConvertedText(View, pool, r);
  EXPECT_DOUBLE_EQ(r.Width, 10);
  EXPECT_DOUBLE_EQ(r.Height, 3);
  // The same with spacing 1: three gaps come off first.
  TCadRec spaced = Text(pool, "abcd", installed.FaceName, 3, 23);
  spaced.Pitch = 1;
  RelayoutConvertedText(View, pool, spaced);
  EXPECT_DOUBLE_EQ(spaced.Width, 10);
  // Italic: escaped and wrapped, the switch cleared.
  TCadRec italic = Text(pool, "x{y}", installed.FaceName, 3, 8);
  italic.Attr.FugoExpNo = 1;
  RelayoutConvertedText(View, pool, italic);
  EXPECT_EQ(PoolText(pool, italic.TextId), "{\\f" + installed.EnglishName + "|i1;x\\{y\\}}");
  EXPECT_EQ(italic.Attr.FugoExpNo, 0);
  // An empty text has no length to divide by: its sizes stay finite and as they were.
  for (const char* font : {installed.FaceName.c_str(), "存在しない書体"}) {
    TCadRec empty = Text(pool, "", font, 3, 20);
    RelayoutConvertedText(View, pool, empty);
    EXPECT_DOUBLE_EQ(empty.Width, 20) << font;
    EXPECT_TRUE(std::isfinite(empty.Height)) << font;
  }
  // A font that is not installed: measured, the width scaled to the measure.
  TCadRec missing = Text(pool, "abcd", "存在しない書体", 3, 20);
  RelayoutConvertedText(View, pool, missing);
  EXPECT_TRUE(std::isfinite(missing.Width));
  EXPECT_GT(missing.Width, 0);
  // Vertical writing: the height holds the extent, and the two sizes change places.
  TCadRec vertical = Text(pool, "abcd", "@" + installed.FaceName, 20, 3);
  TFontTable at;
  GetFontTableByFaceName("@" + installed.FaceName, 1, at);
  if (!at.FaceName.empty()) {
    RelayoutConvertedText(View, pool, vertical);
    EXPECT_DOUBLE_EQ(vertical.Width, 10);
    EXPECT_DOUBLE_EQ(vertical.Height, 3);
  }
}

TEST_F(ConverterDrawingTest, AreasFitTheirElementsAndElementsPastTheCountStay) {
  TKvdDrawingStore d;
  d.Areas.resize(3);
  for (TCadCutArea& a : d.Areas) {
    a.ScaleDen = 1;
    a.Scale = 1;
  }
  d.Areas[1].OrgX = 100, d.Areas[1].OrgY = 200, d.Areas[1].Width = 7, d.Areas[1].Height = 8;
  d.Areas[2].OrgX = 50, d.Areas[2].OrgY = 60;
  d.AreaPolys.resize(3);
  TCadRec c;
  c.Kind = CadKind::Circle;
  c.CX = 10, c.CY = 20, c.R = 5, c.FlatRatio = 1, c.EA = 2 * M_PI;
  c.Attr.ParentNo = c.Box.AreaNo = 2;
  UpdateArcExtents(c);
  d.Elements.Append(c);
  TCadRec stray;
  stray.Kind = CadKind::Line;
  stray.X2 = 1;
  stray.Attr.ParentNo = stray.Box.AreaNo = 9;  // no such area
  d.Elements.Append(stray);
  AdaptConverterDrawing(View, d.Refs());
  EXPECT_EQ(d.Areas[1].OrgX, 100);  // no elements: as read
  EXPECT_EQ(d.Areas[1].Width, 7);
  EXPECT_NEAR(d.Areas[2].Width, 10, 1e-9);  // the circle's box
  EXPECT_NEAR(d.Areas[2].Height, 10, 1e-9);
  EXPECT_NEAR(d.Areas[2].OrgX, 5, 1e-9);
  EXPECT_NEAR(d.Areas[2].OrgY, 15, 1e-9);
  EXPECT_NEAR(d.Elements[1].CX, 10 + 50 - 5, 1e-9);  // moved by the area's offset
  EXPECT_EQ(d.Elements[2].X2, 1);
}

TEST_F(ConverterDrawingTest, WrittenForTheConverterAndReadBack) {
  TKvdDrawingStore d;
  d.Areas[0].ScaleDen = 1;
  d.Areas[0].Scale = 1;
  d.DrawData.LinePatCount = 3;
  d.DrawData.LinePats[1] = Pattern("破線", {5000, 1000}, 6000, 20);
  d.DrawData.LinePats[2] = Pattern("gaps", {6, 0, 2, 0}, 8, 21);
  d.DrawData.LinePats[3] = Pattern("empty", {}, 5000, 22);
  TCadRec t = Text(d.StringPool, "A\\PB", "ＭＳ ゴシック", 5, 5);
  t.Posi = 5;
  t.MKX = 100, t.MKY = 50;
  d.Elements.Append(t);
  TCadRec line;
  line.Kind = CadKind::Line;
  line.Handle = 2;
  line.X2 = 10;
  line.Attr.LStyle = 22;
  d.Elements.Append(line);
  const TKvdDrawingStore before = d;
  const std::string file = Path("~temp.kvd");
  WriteKvdForConverter(file, View, d.Refs());

  // The drawing itself is unchanged.
  ASSERT_EQ(d.Elements.Count(), 2);
  EXPECT_EQ(d.Elements[2].Attr.LStyle, 22);
  EXPECT_EQ(PoolText(d.StringPool, d.Elements[1].TextId), "A\\PB");
  EXPECT_EQ(d.DrawData.LinePats[1].DataName, "破線");
  EXPECT_EQ(LinePatValue(d.DrawData.LinePats[2], 2), 0);
  EXPECT_EQ(d.StringPool.Count(), before.StringPool.Count());

  TKvdDrawingStore back;
  TKvdLoadArgs args;
  args.Drawing = back.Refs();
  ASSERT_GE(LoadKvdFile(file, args), 0);
  // "A\PB" is three plain lines (A, the blank between, B), stacked 5 apart about the
  // base point, the first on the side of the angle plus 90 degrees.
  std::vector<double> ys;
  std::vector<std::string> texts;
  for (const TCadRec& r : back.Elements)
    if (r.Kind == CadKind::Text) {
      ys.push_back(r.MKY);
      texts.push_back(PoolText(back.StringPool, r.TextId));
      EXPECT_NEAR(r.MKX, 100, 1e-9);
      if (!texts.back().empty()) {
        EXPECT_GT(r.Width, 0);  // the measured length
      }
    }
  ASSERT_EQ(ys.size(), 3u);
  EXPECT_NEAR(ys[0], 55, 1e-9);
  EXPECT_NEAR(ys[1], 50, 1e-9);
  EXPECT_NEAR(ys[2], 45, 1e-9);
  EXPECT_EQ(texts[0], "A");
  EXPECT_EQ(texts[2], "B");
  EXPECT_EQ(back.DrawData.LinePats[1].DataName, "破線_1");
  const std::int32_t gaps[4] = {6, 1, 2, 0};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(LinePatValue(back.DrawData.LinePats[2], k), gaps[k - 1]) << k;
  EXPECT_EQ(back.DrawData.LinePats[2].Stroke, 8);
  EXPECT_EQ(back.DrawData.LinePats[3].Stroke, 0);
  for (const TCadRec& r : back.Elements)
    if (r.Kind == CadKind::Line) {
      EXPECT_EQ(r.Attr.LStyle, 1);  // its pattern is empty: solid
    }
}

TEST_F(ConverterDrawingTest, StandardPatternsKeepTheirNameOnlyWithStandardValues) {
  const struct {
    const char* Name;
    std::initializer_list<std::int32_t> Values;
    const char* Written;
  } cases[] = {{"破線", {6000, 1500}, "破線"},
               {"破線", {5000, 1000}, "破線_1"},
               {"点線", {250, 1500}, "点線"},
               {"一点鎖線", {12000, 1500, 3500}, "一点鎖線_1"}};
  for (const auto& c : cases) {
    TDrawData env;
    env.LinePatCount = 1;
    env.LinePats[1] = Pattern(c.Name, c.Values, 1);
    PrepareLinePatternsForExport(env);
    EXPECT_EQ(env.LinePats[1].DataName, c.Written) << c.Written;
  }
  // The next free number when "_1" is taken.
  TDrawData env;
  env.LinePatCount = 2;
  env.LinePats[1] = Pattern("破線", {5000, 1000}, 6000);
  env.LinePats[2] = Pattern("破線_1", {1, 1}, 2);
  PrepareLinePatternsForExport(env);
  EXPECT_EQ(env.LinePats[1].DataName, "破線_2");
}

TEST_F(ConverterDrawingTest, ReadForViewAdaptsWhatTheReaderRead) {
  TKvdDrawingStore d;
  d.Areas[0].ScaleDen = 1;
  d.Areas[0].Scale = 1;
  d.Paper = TPaperSize{420, 297, "A3", 1};
  TCadRec t = Text(d.StringPool, "abcd", FontTableCount() > 0 ? FontTableItems().front().FaceName : "x", 3, 20);
  t.Dire = 1;
  d.Elements.Append(t);
  d.Header.Memo = "converter memo";
  const std::string file = Path("view.kvd");
  TKvdSaveOptions plain;
  plain.Compressed = false;
  SaveKvdFile(file, d.Refs(), plain);

  TKvdDrawingStore v;
  TKvdLoadArgs args;
  args.Drawing = v.Refs(false);
  args.PaintBox = &View;
  bool done = false;
  ASSERT_GE(ReadKvdForView(file, args, done), 0);
  EXPECT_TRUE(done);
  // (The names of the patterns are cleaned as the table test shows; the reader keeps
  // its own table of a file written without them.)
  ASSERT_EQ(v.Elements.Count(), 1);
  EXPECT_EQ(v.Elements[1].Dire, 0);
  if (FontTableCount() > 0) {
    EXPECT_DOUBLE_EQ(v.Elements[1].Width, 10);
  }
  EXPECT_EQ(v.Paper.LeftMargin, 5.0);
  EXPECT_EQ(v.Paper.TopMargin, 5.0);
  EXPECT_TRUE(v.Header.Memo.empty());
  // A missing file: the reader's result, and nothing thrown.
  bool missingDone = false;
  TKvdDrawingStore m;
  args.Drawing = m.Refs(false);
  EXPECT_LT(ReadKvdForView(Path("none.kvd"), args, missingDone), 0);
  EXPECT_TRUE(missingDone);
}
