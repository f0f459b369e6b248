/*
 * Checks the conversions between MText codes and the rich editor's styled cells, then the
 * rewriting of MText for DXF and the run style taken from a record. The editor tests share one
 * path: lines go in with the default style, a byte range is selected, the caret format is changed,
 * which restyles the selected cells, and the whole editor is written back as MText. Expected
 * strings are compared byte for byte, so the order and number of the codes matter too. Face names
 * are translated through the font table, which the suite builds once before its tests.
 */
#include "model/text/mtext_convert.h"

#include <gtest/gtest.h>

#include "model/text/font_table.h"
#include "model/text/rich_edit.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

namespace {

class MTextConvertTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }

  // An editor with the lines in the default cell style (height and width 12).
  static std::unique_ptr<TCustomSRichEdit> Editor(const std::vector<std::string>& Lines) {
    auto e = std::make_unique<TCustomSRichEdit>();
    for (const std::string& l : Lines) e->Lines.Add(l);
    return e;
  }
  // Start is a zero-based byte offset. It goes in first because the length is counted from it: 1,
  // 1 on "AB" selects "B".
  static void Select(TCustomSRichEdit& E, std::int32_t Start, std::int32_t Length) {
    E.SetSelStart(Start);
    E.SetSelLength(Length);
  }
  static std::string ToMText(TCustomSRichEdit& E) {
    std::string text;
    RichEditToMText(E, text);
    return text;
  }
  static TMTextData Default() {
    TMTextData d;
    d.Height = 12;
    d.Width = 12;
    d.FontName = "ＭＳ ゴシック";
    return d;
  }
};

TEST_F(MTextConvertTest, BoldCharacterOpensAFontGroup) {
  auto e = Editor({"AB"});
  Select(*e, 1, 1);
  e->GetCurCellInfo().SetStyles(csBold);
  EXPECT_EQ(ToMText(*e), "A{\\fMS Gothic|b1;B}");
}

TEST_F(MTextConvertTest, LinesAndEscapes) {
  // A break is written between lines, not after each one, so two lines give one \P and three give
  // two.
  EXPECT_EQ(ToMText(*Editor({"a{b}\\", "c"})), "a\\{b\\}\\\\\\Pc");
  EXPECT_EQ(ToMText(*Editor({"", "x", ""})), "\\Px\\P");
  // A double-byte character whose trail byte is 0x5C is no backslash.
  EXPECT_EQ(ToMText(*Editor({"表"})), "表");
}

TEST_F(MTextConvertTest, HeightAndWidthCodes) {
  auto both = Editor({"ABC"});
  Select(*both, 1, 1);
  both->GetCurCellInfo().SetHeight(24);
  both->GetCurCellInfo().SetWidth(24);
  // \H holds a factor against the height before it: 24/12 = 2, then 12/24 = 0.5 on the way back.
  // Width scales along with it, so no \W is needed when both change alike.
  EXPECT_EQ(ToMText(*both), "A\\H2x;B\\H0.5x;C");

  auto height = Editor({"ABC"});
  Select(*height, 1, 1);
  height->GetCurCellInfo().SetHeight(24);
  // \W is width over height. With the width still 12 it becomes 12/24 = 0.5 at "B" and must return
  // to 12/12 = 1 at "C".
  EXPECT_EQ(ToMText(*height), "A\\H2x;\\W0.5;B\\H0.5x;\\W1;C");
}

TEST_F(MTextConvertTest, ColourCodes) {
  auto red = Editor({"AB"});
  Select(*red, 1, 1);
  red->GetCurCellInfo().SetColor(0x0000FF);
  // Colours are stored as 0xBBGGRR, so 0x0000FF is pure red, an exact palette entry, and the index
  // alone is enough.
  EXPECT_EQ(ToMText(*red), "A\\C1;B");

  auto nearlyRed = Editor({"AB"});
  Select(*nearlyRed, 1, 1);
  nearlyRed->GetCurCellInfo().SetColor(0x0000FE);
  // 0xFE is not in the palette: the nearest index is written first, then the exact value, 254, in
  // \c.
  EXPECT_EQ(ToMText(*nearlyRed), "A\\C1;\\c254;B");

  auto layer = Editor({"AB"});
  Select(*layer, 1, 1);
  layer->GetCurCellInfo().SetColorMode(1);
  EXPECT_EQ(ToMText(*layer), "A\\C256;B");

  // A first character in block colour: "\RB;" at the very start; its colour, size and
  // spacing are the text's default and are not written.
  auto block = Editor({"AB"});
  // Both characters are selected, so "B" does not differ from "A" and no code is needed between
  // them.
  Select(*block, 0, 2);
  block->GetCurCellInfo().SetColorMode(3);
  block->GetCurCellInfo().SetHeight(30);
  EXPECT_EQ(ToMText(*block), "\\RB;AB");
}

TEST_F(MTextConvertTest, FormattedTextsSurviveTheEditor) {
  for (const char* text : {"AB{\\fMS Gothic|b1;CD}EF", "A\\LB\\lC", "x\\Py", "A\\C1;B", "A\\UB\\uC",
                           "A{\\fMS Mincho;B}C", "a\\{b\\}"}) {
    auto e = Editor({});
    // The defaults equal the editor's own cell style (12 by 12, same face). A different size or
    // face here could add codes that the source text lacks.
    MTextToEditor(*e, text, false, Default());
    EXPECT_EQ(ToMText(*e), text);
  }
}

TEST_F(MTextConvertTest, TextIntoTheEditor) {
  auto e = Editor({});
  int changes = 0;
  e->OnChange = [&](TCustomSRichEdit&) { ++changes; };
  MTextToEditor(*e, "ab\\P{\\fMS Gothic|i1;c}\\H2x;d", false, Default());
  ASSERT_EQ(e->Lines.Count(), 2);
  EXPECT_EQ(e->Lines[0], "ab");
  EXPECT_EQ(e->Lines[1], "cd");
  // Cell 0 of a line is its head cell, so "c" is cell 1 and "d" is cell 2. The closing brace ends
  // the italics, while \H2x after it gives 12 * 2 = 24.
  EXPECT_EQ(e->Cells.Items(1)->Items(1).Styles, csItalic);
  EXPECT_DOUBLE_EQ(e->Cells.Items(1)->Items(2).Height, 24);
  EXPECT_EQ(e->Cells.Items(1)->Items(2).Styles, 0);
  // Loading may notify a number of times that is not fixed here, so just the step after it is
  // compared.
  const int before = changes;
  e->Lines.Add("z");
  EXPECT_EQ(changes, before + 1);  // the change event is back

  TMTextData vertical = Default();
  vertical.FontName = "@ＭＳ ゴシック";
  MTextToEditor(*e, "縦", true, vertical);
  EXPECT_TRUE(e->Vertical);
  EXPECT_TRUE(e->VerticalRotate);

  TMTextData style;
  // A preset text shows that reading the style fills in face and size but leaves Text alone.
  style.Text = "kept";
  GetEditorRunStyle(*e, style);
  EXPECT_EQ(style.FontName, "@ＭＳ ゴシック");
  EXPECT_DOUBLE_EQ(style.Height, 12);
  EXPECT_EQ(style.Text, "kept");
}

TEST_F(MTextConvertTest, DxfForm) {
  struct Case {
    const char* Text;
    bool Fixed;
    const char* Dxf;
  } cases[] = {
      {"{\\fＭＳ 明朝|b1;X}", true, "{\\fDXFONT|b1;X}"},
      {"{\\fＭＳ 明朝;X}", true, "{\\fDXFONT|b0|i0;X}"},
      {"\\fArial;A", false, "\\fArial|b0|i0;A"},
      {"\\fArial|i1;A", false, "\\fArial|i1;A"},
      {"\\H2x;A\\W0.5;\\T1;\\C3;\\c255;B", true, "A\\W0.5;\\T1;\\C3;\\c255;B"},
      {"\\H2x;A", false, "\\H2x;A"},
      {"A\\UB\\uC", false, "ABC"},
      {"A\\lB\\LC\\lD", false, "AB\\LC\\lD"},
      {"{\\L{x}\\l}y\\l", false, "{\\L{x}\\l}y"},
      {"a\\P\\\\b\\{\\}", false, "a\\P\\\\b\\{\\}"},  // escapes stay escapes
      {"\\RB;A表", false, "A表"},
      {"A\\H2", false, "A"},
  };
  for (const Case& c : cases) {
    // The old content shows that the result replaces the string instead of being appended.
    std::string out = "stale";
    MTextToDxf(c.Text, "DXFONT", c.Fixed, out);
    EXPECT_EQ(out, c.Dxf) << c.Text;
  }
}

TEST_F(MTextConvertTest, RecordStylesAndCodes) {
  TStrPool pool;
  TCadRec r;
  r.Kind = CadKind::Text;
  r.Height = 5;
  r.Width = 4;
  r.Pitch = 0.5;
  r.Attr.LineCol = 0x00FF00;
  r.FontId = StrPoolAdd(pool, "ＭＳ 明朝");
  // Pairs of the record's colour switch and the expected mode; 0 falls back to the own colour just
  // as 3 does.
  const std::uint8_t modes[][2] = {{1, mcPen}, {2, mcLayer}, {3, mcOwn}, {0, mcOwn}};
  for (const auto& m : modes) {
    r.Attr.LineUseColSw = m[0];
    TMTextData s;
    // Values left from earlier use must not survive: the text and device width are cleared by the
    // call.
    s.Text = "x";
    s.DeviceWidth = 9;
    TextRecToMTextData(r, pool, s);
    EXPECT_EQ(s.ColorMode, m[1]) << int(m[0]);
    EXPECT_EQ(s.FontName, "ＭＳ 明朝");
    EXPECT_EQ(s.Color, 0x00FF00);
    EXPECT_DOUBLE_EQ(s.Spacing, 0.5);
    EXPECT_EQ(s.DeviceWidth, 0);
    EXPECT_TRUE(s.Text.empty());
  }
  // The codes 1 and 2 change places, 3 stays, and an unknown code such as 7 becomes 0.
  EXPECT_EQ(SwapColorModeCode(1), 2);
  EXPECT_EQ(SwapColorModeCode(2), 1);
  EXPECT_EQ(SwapColorModeCode(3), 3);
  EXPECT_EQ(SwapColorModeCode(7), 0);
  // The returned code opens a group that the caller has to close after the text.
  EXPECT_EQ(MakeMTextFontCode("ＭＳ ゴシック", msBold | msItalic, false), "{\\fMS Gothic|b1|i1;");
  EXPECT_EQ(MakeMTextFontCode("ＭＳ ゴシック", msItalic, false), "{\\fMS Gothic|i1;");
  // Underline has no flag in a font code. With the last argument true the group is still opened,
  // with an explicit b0.
  EXPECT_EQ(MakeMTextFontCode("ＭＳ ゴシック", msUnderline, true), "{\\fMS Gothic|b0;");
  // Nothing to express gives an empty string, so there is no brace to close.
  EXPECT_EQ(MakeMTextFontCode("ＭＳ ゴシック", 0, false), "");
  EXPECT_EQ(MakeMTextFontCode("NoSuchFace", msBold, false), "{\\fNoSuchFace|b1;");
}

}  // namespace
