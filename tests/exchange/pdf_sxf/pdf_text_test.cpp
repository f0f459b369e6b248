// Text objects of the content stream: font selection, colours, spacing, the text
// matrix, lines, bold settings and the underline and strike-out bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "foundation/tolerance.h"

namespace {

using Lines = std::vector<std::string>;

class PdfText : public ::testing::Test {
protected:
  static void SetUpTestSuite() { pdftest::EnsureFontTable(); }
  PdfText() {
    maker.BeginDoc(&stream);
    C().SetFontSize(10);
  }
  TPDFContents& C() { return maker.GetContents(); }
  Lines Ops() const { return pdftest::OperatorLines(maker.GetContents().OperatorText()); }
  bool Has(const std::string& Line) const {
    const Lines ops = Ops();
    return std::find(ops.begin(), ops.end(), Line) != ops.end();
  }
  // The numbers of the first line ending in Op after the text object.
  std::vector<double> NumbersOf(const std::string& Op) const {
    for (const std::string& line : Ops()) {
      if (line.size() < Op.size() || line.compare(line.size() - Op.size(), Op.size(), Op) != 0) continue;
      std::vector<double> nums;
      std::istringstream in(line);
      for (double v; in >> v;) nums.push_back(v);
      return nums;
    }
    return {};
  }

  TMemoryStream stream;
  TPDFMaker maker;
};

TEST_F(PdfText, AOneLineTextIsOneTextObject) {
  C().TextOut(0, "ABC", 100, 200, 0, false, 0);
  EXPECT_EQ(Ops(), (Lines{"BT", "/F0 1 Tf", "0 0 0 rg ", "0 TL", "0 Tc", "0 Tw", "10 0 0 10 100 200 Tm", "(ABC) Tj",
                          "ET"}));
}

TEST_F(PdfText, LiteralAndHexadecimalLines) {
  C().TextOut(0, "a(b)c\\", 0, 0, 0, false, 0);
  EXPECT_TRUE(Has("(a\\(b\\)c\\\\) Tj"));
  C().TextOut(0, "図A", 0, 0, 0, false, 0);
  EXPECT_TRUE(Has("<907D41> Tj"));
  C().TextOut(0, "\xB1\xB2", 0, 0, 0, false, 0);  // half-width kana are single bytes
  EXPECT_TRUE(Has("(\xB1\xB2) Tj"));
}

TEST_F(PdfText, LinesBreakAtCrWithAnOptionalLf) {
  C().TextOut(0, "AB\r\nCD\rEF\r", 0, 0, 0, false, 0);
  const Lines ops = Ops();
  const Lines shown(std::find(ops.begin(), ops.end(), "(AB) Tj"), ops.end());
  EXPECT_EQ(shown, (Lines{"(AB) Tj", "T*", "(CD) Tj", "T*", "(EF) Tj", "ET"}));
}

TEST_F(PdfText, TurnedTextCarriesItsAngleInTheMatrix) {
  C().SetCharSize(8, 10);
  C().TextOut(0, "A", 5, 6, static_cast<float>(PiExt / 2), false, 0);
  // Negative numbers move toward zero in the number format: -9.99999... is -9.9999.
  EXPECT_TRUE(Has("0 8 -9.9999 0 5 6 Tm"));
}

TEST_F(PdfText, ItalicSlantsTheMatrix) {
  C().TextOut(pdfTextItalic, "A", 0, 0, 0, false, 0);
  EXPECT_TRUE(Has("10 0 3.4202 10 0 0 Tm"));
  C().TextOut(pdfTextItalic, "A", 0, 0, static_cast<float>(PiExt / 2), false, 0);
  EXPECT_TRUE(Has("0 10 -9.9999 3.4202 0 0 Tm"));
}

TEST_F(PdfText, VerticalItalicLeansAlongTheColumn) {
  C().FontName = "@ＭＳ 明朝";
  C().SetCharSize(10, 20);
  C().TextOut(pdfTextItalic, "A", 100, 100, 0, false, 0);
  // The origin moves 0.17 H down; the first column carries the lean -0.34 W.
  EXPECT_TRUE(Has("10 -3.3999 0 20 100 96.6 Tm"));
}

TEST_F(PdfText, BoldFillsAndStrokesTheGlyphs) {
  C().TextOut(pdfTextBold, "A", 0, 0, 0, false, 0);
  const Lines ops = Ops();
  const Lines bold(std::find(ops.begin(), ops.end(), "10 0 0 10 0 0 Tm") + 1, ops.end() - 2);
  EXPECT_EQ(bold, (Lines{"2 Tr", "0 G", "0 J 0 j ", "0 g", "0.24 w 10 M []0 d"}));
  C().TextOut(0, "A", 0, 0, 0, false, 0);
  const Lines after = Ops();
  const Lines reset(after.end() - 4, after.end() - 2);
  EXPECT_EQ(reset, (Lines{"0 Tr", "0 G"}));
}

TEST_F(PdfText, BoldColouredTextStrokesInItsColour) {
  C().TextColor = 0x0000FF;
  C().TextOut(pdfTextBold, "A", 0, 0, 0, false, 0);
  const Lines ops = Ops();
  const Lines bold(std::find(ops.begin(), ops.end(), "10 0 0 10 0 0 Tm") + 1, ops.end() - 2);
  EXPECT_EQ(bold, (Lines{"2 Tr", "1 0 0 RG", "0 J 0 j ", "", "0.24 w 10 M []0 d", "0 Tw"}));
}

TEST_F(PdfText, RenderModesAndSpacing) {
  C().StrokeColor = 0x00FF00;
  C().CharSpace = 0.5;
  C().WordSpace = 2;
  C().Leading = 12;
  C().TextOut(0, "A", 0, 0, 0, true, 1);
  EXPECT_TRUE(Has("0 1 0 RG "));
  EXPECT_TRUE(Has("1 Tr"));
  EXPECT_TRUE(Has("12 TL"));
  EXPECT_TRUE(Has("0.5 Tc"));
  EXPECT_TRUE(Has("2 Tw"));
  // Without a render mode of its own, a text after another mode goes back to filling.
  C().TextOut(0, "A", 0, 0, 0, false, 0);
  EXPECT_TRUE(Has("0 Tr"));
  // A vertical face runs the character spacing the other way.
  C().FontName = "@ＭＳ ゴシック";
  C().TextOut(0, "A", 0, 0, 0, false, 0);
  EXPECT_TRUE(Has("-0.4999 Tc"));
}

TEST_F(PdfText, ASolidTextEndsAnActiveDash) {
  C().SetLineStyle(2);
  C().DrawLine(0, 0, 1, 1);
  C().SetLineStyle(1);
  C().TextOut(0, "A", 0, 0, 0, false, 0);
  EXPECT_EQ(Ops()[7], "[]0 d");
  EXPECT_EQ(Ops()[8], "BT");
}

TEST_F(PdfText, UnderlineRunsAlongTheMeasuredLength) {
  // IPA Gothic's Roman letters are half as wide as the size: three of them at a
  // character width of 20 measure 30, whatever the height.
  C().SetCharSize(20, 10);
  C().TextOut(pdfTextUnderline, "ABC", 100, 200, 0, false, 0);
  const Lines ops = Ops();
  const Lines bar(std::find(ops.begin(), ops.end(), "ET") + 1, ops.end());
  EXPECT_EQ(bar, (Lines{"", "100 202.0556 30 0.484 re", "f"}));
}

TEST_F(PdfText, StrikeOutAndTurnedBars) {
  C().TextOut(pdfTextStrikeOut, "AB", 0, 0, 0, false, 0);
  EXPECT_EQ(NumbersOf(" re"), (std::vector<double>{0, -1.5999, 10, 0.4639}));
  // Turned by 90 degrees the bar stands upright from the start point.
  TMemoryStream s;
  TPDFMaker m;
  m.BeginDoc(&s);
  m.GetContents().SetFontSize(10);
  m.GetContents().TextOut(pdfTextUnderline, "AB", 0, 0, static_cast<float>(PiExt / 2), false, 0);
  const Lines ops = pdftest::OperatorLines(m.GetContents().OperatorText());
  const Lines bar(std::find(ops.begin(), ops.end(), "ET") + 1, ops.end());
  EXPECT_EQ(bar, (Lines{"-2.5395 0 m", "-2.0555 0 l", "-2.0555 10 l", "-2.5395 10 l", "f"}));
}

TEST_F(PdfText, VerticalBarsRunDownTheColumn) {
  C().FontName = "@ＭＳ ゴシック";
  C().TextOut(pdfTextUnderline, "図面", 100, 100, 0, false, 0);
  const Lines ops = Ops();
  const Lines bar(std::find(ops.begin(), ops.end(), "ET") + 1, ops.end());
  ASSERT_EQ(bar.size(), 5u);
  // From (100 - W/2, 100), turned by 270 degrees: two full-width characters, 20 points
  // down the column.
  EXPECT_EQ(bar[1], "97.0556 100 l");
  EXPECT_EQ(bar[2], "97.0556 80 l");
}

}  // namespace
