#include "model/text/mtext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "model/text/font_table.h"
#include "model/environment/main_settings.h"

namespace {

constexpr std::int32_t Pen = 0x112233, Layer = 0x445566, Block = 0x778899;

class MTextTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override { ResetMainSettings(); }
  void TearDown() override { ResetMainSettings(); }

  static TMTextData Default(double Height = 10, double Width = 10) {
    TMTextData d;
    d.Height = Height;
    d.Width = Width;
    d.Color = 0x000080;
    d.FontName = "ＭＳ ゴシック";
    return d;
  }

  TAry_MTextData Parse(const std::string& Text, const TMTextData& D, bool PerChar = false, bool Split = false,
                       bool Printing = false) {
    TAry_MTextData runs;
    const std::int32_t n = ParseMTextRuns(Text, D, false, Pen, Layer, Block, Split, runs, Printing, PerChar);
    runs.resize(static_cast<std::size_t>(n));
    return runs;
  }
  TAry_MTextData Parse(const std::string& Text) { return Parse(Text, Default()); }

  static std::vector<std::string> Texts(const TAry_MTextData& Runs) {
    std::vector<std::string> t;
    for (const TMTextData& r : Runs) t.push_back(r.Text);
    return t;
  }
};

using Strings = std::vector<std::string>;

TEST_F(MTextTest, LineBreaksAreEmptyRuns) {
  EXPECT_TRUE(Parse("").empty());
  EXPECT_EQ(Texts(Parse("\\P")), Strings{""});
  EXPECT_EQ(Texts(Parse("A\\P")), (Strings{"A", ""}));
  // A trail byte 0x5C ("表" is 0x95 0x5C) is no backslash.
  EXPECT_EQ(Texts(Parse("表\\P示")), (Strings{"表", "", "示"}));
}

TEST_F(MTextTest, GroupFontAppliesUpToItsClosingBrace) {
  const TAry_MTextData runs = Parse("AB{\\fArial|b1;CD}EF");
  ASSERT_EQ(Texts(runs), (Strings{"AB", "CD", "EF"}));
  EXPECT_EQ(runs[0].FontName, "ＭＳ ゴシック");
  EXPECT_EQ(runs[0].Style, 0);
  EXPECT_FALSE(runs[0].FontNotInTable);  // a fixed-pitch face of the table: counted in cells
  EXPECT_EQ(runs[1].FontName, "Arial");
  EXPECT_EQ(runs[1].Style, msBold);
  EXPECT_TRUE(runs[1].FontNotInTable);
  EXPECT_EQ(runs[2].FontName, "ＭＳ ゴシック");
  EXPECT_EQ(runs[2].Style, 0);
}

TEST_F(MTextTest, StyleSwitchesEndRuns) {
  const TAry_MTextData runs = Parse("A\\LB\\lC\\UD\\uE");
  ASSERT_EQ(Texts(runs), (Strings{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(runs[0].Style, 0);
  EXPECT_EQ(runs[1].Style, msUnderline);
  EXPECT_EQ(runs[2].Style, 0);
  EXPECT_EQ(runs[3].Style, msStrikeOut);
  EXPECT_EQ(runs[4].Style, 0);
}

TEST_F(MTextTest, HeightWidthAndSpacingCodes) {
  struct Case {
    const char* Text;
    double Height, Width, Spacing;
  } cases[] = {
      {"\\H2x;A", 20, 20, 1},
      {"\\H2x;\\W0.5;A", 20, 10, 1},
      {"\\W0.5;A", 10, 5, 1},
      {"\\T4;A", 10, 10, 10},      // spacing equal to the width
      {"\\T4;\\T-1;A", 10, 10, 1},  // -1: the default's spacing
      {"\\Hjunk;A", 0, 0, 1},      // an unreadable number counts as 0
  };
  for (const Case& c : cases) {
    TMTextData d = Default();
    d.Spacing = 1;
    const TAry_MTextData runs = Parse(c.Text, d);
    ASSERT_EQ(runs.size(), 1u) << c.Text;
    EXPECT_DOUBLE_EQ(runs[0].Height, c.Height) << c.Text;
    EXPECT_DOUBLE_EQ(runs[0].Width, c.Width) << c.Text;
    EXPECT_DOUBLE_EQ(runs[0].Spacing, c.Spacing) << c.Text;
  }
}

TEST_F(MTextTest, ColourCodes) {
  struct Case {
    const char* Text;
    std::int32_t Colour;
    std::uint8_t Mode;
  } cases[] = {
      {"\\C256;A", Layer, mcLayer}, {"\\C257;A", Pen, mcPen},          {"\\C0;A", Block, mcBlock},
      {"\\C3;A", 0x00FF00, mcOwn},  {"\\C300;A", 0xFFFFFF, mcOwn},     {"\\C-4;A", 0xFFFFFF, mcOwn},
      {"\\c255;A", 0x0000FF, mcOwn}, {"\\c16777215;A", 0xFFFFFF, mcOwn},
  };
  for (const Case& c : cases) {
    const TAry_MTextData runs = Parse(c.Text);
    ASSERT_EQ(runs.size(), 1u) << c.Text;
    EXPECT_EQ(runs[0].Color, c.Colour) << c.Text;
    EXPECT_EQ(runs[0].ColorMode, c.Mode) << c.Text;
  }
  TAry_MTextData kept;
  ASSERT_EQ(ParseMTextRuns("\\C257;A", Default(), true, Pen, Layer, Block, false, kept, false, false), 1);
  EXPECT_EQ(kept[0].Color, 0xFFFFFF);  // pen colour mode, colour left as the code set it
}

// A colour number that is no whole number must not stop the drawing: the code is
// ignored and the text keeps its colour.
TEST_F(MTextTest, MalformedColourNumberKeepsTheText) {
  for (const char* text : {"\\C1x;AB", "\\cabc;AB", "\\C;AB", "\\c99999999999;AB", "\\C1.5;AB"}) {
    TAry_MTextData runs;
    ASSERT_NO_THROW(runs = Parse(text)) << text;
    ASSERT_EQ(Texts(runs), Strings{"AB"}) << text;
    EXPECT_EQ(runs[0].Color, 0x000080) << text;
    EXPECT_EQ(runs[0].ColorMode, mcOwn) << text;
  }
}

TEST_F(MTextTest, ScreenAndPrintColourRules) {
  TMTextData d = Default();
  d.Color = 0x000000;  // the screen background: drawn inverted on the screen
  EXPECT_EQ(Parse("A", d)[0].Color, 0xFFFFFF);
  d.Color = 0xFFFFFF;  // white prints black
  EXPECT_EQ(Parse("A", d, false, false, true)[0].Color, 0);
  EXPECT_EQ(Parse("A", d)[0].Color, 0xFFFFFF);
  DrawingSettings.InvertPrintColor = false;
  EXPECT_EQ(Parse("A", d, false, false, true)[0].Color, 0xFFFFFF);
  ScreenSettings.Colors[0] = 0xFFFFFF;  // a white screen: white text is drawn black
  EXPECT_EQ(Parse("A", d)[0].Color, 0x000000);
  DrawingSettings.InvertBackgroundColor = false;
  EXPECT_EQ(Parse("A", d)[0].Color, 0xFFFFFF);
}

TEST_F(MTextTest, EscapesAndStrayBraces) {
  EXPECT_EQ(Texts(Parse("\\\\\\{\\}")), Strings{"\\{}"});
  // A "}" without a group and a "{" inside one are dropped; no text is lost.
  std::string all;
  for (const std::string& t : Texts(Parse("}a{b{c}d}e"))) all += t;
  EXPECT_EQ(all, "abcde");
  // A code this system does not write is read up to its ";" and dropped.
  EXPECT_EQ(Texts(Parse("\\RB;AB")), Strings{"AB"});
  // An unfinished code at the end is dropped; the text before it stays.
  EXPECT_EQ(Texts(Parse("AB\\H2")), Strings{"AB"});
}

// An empty group's codes end with it, as the group's formatting always does.
TEST_F(MTextTest, EmptyGroupLeavesNoStyleBehind) {
  const TAry_MTextData runs = Parse("{\\C1;\\L}AB");
  ASSERT_EQ(Texts(runs), Strings{"AB"});
  EXPECT_EQ(runs[0].Color, 0x000080);
  EXPECT_EQ(runs[0].Style, 0);
}

TEST_F(MTextTest, PerCharacterRuns) {
  EXPECT_EQ(Texts(Parse("ABC", Default(), true)), (Strings{"A", "B", "C"}));
  EXPECT_EQ(Texts(Parse("\xB6\xDE", Default(), true)), Strings{"\xB6\xDE"});
  EXPECT_EQ(Texts(Parse("漢字A", Default(), true)), (Strings{"漢字", "A"}));
  TMTextData vertical = Default();
  vertical.FontName = "@ＭＳ ゴシック";
  EXPECT_EQ(Texts(Parse("漢字A", vertical, true)), (Strings{"漢", "字", "A"}));
}

TEST_F(MTextTest, VerticalRunsSplitIntoSingleAndDoubleByteParts) {
  TMTextData d = Default(10, 0);
  d.FontName = "@ＭＳ ゴシック";
  const TAry_MTextData runs = Parse("AB漢字C", d, false, true);
  ASSERT_EQ(Texts(runs), (Strings{"AB", "漢字", "C"}));
  EXPECT_EQ(runs[1].FontName, "@ＭＳ ゴシック");
  EXPECT_DOUBLE_EQ(runs[1].Width, 10);  // a vertical face without width takes the height
}

TEST_F(MTextTest, UniformStyleOverridesTheCodes) {
  TMTextData d = Default();
  d.UniformStyle = true;
  const TAry_MTextData runs = Parse("\\H2x;\\C1;\\fArial;A\\LB", d);
  ASSERT_EQ(Texts(runs), (Strings{"A", "B"}));
  for (const TMTextData& r : runs) {
    EXPECT_DOUBLE_EQ(r.Height, 10);
    EXPECT_EQ(r.Color, 0x000080);
    EXPECT_EQ(r.FontName, "ＭＳ ゴシック");
  }
  EXPECT_EQ(runs[1].Style, msUnderline);  // style bits stay
}

// A text without codes is one run, the run that reading it code by code gives: the
// same text followed by an empty group is read that way and must give the same run, for
// faces in the table and not, vertical ones split or not, uniform style, and sizes of
// no width, no height and a width that is no whole multiple of the height.
TEST_F(MTextTest, PlainTextIsTheRunTheCodeReaderGives) {
  const std::string texts[] = {"A", "漢字12", "ソ表\x83\x7B", "\xB6\xDE\xB1", "a b\t~"};
  const char* const faces[] = {"ＭＳ ゴシック", "@ＭＳ ゴシック", "ＭＳ Ｐゴシック", "NoSuchFace", ""};
  const double sizes[][3] = {{10, 10, 0}, {2.5, 0, 0.5}, {3, 0.7, 1}, {0, 4, 0}, {-2, 1, 0}};
  for (const std::string& text : texts)
    for (const char* face : faces)
      for (const auto& size : sizes)
        for (int k = 0; k < 4; ++k) {
          TMTextData d = Default(size[0], size[1]);
          d.Spacing = size[2];
          d.FontName = face;
          d.UniformStyle = (k & 1) != 0;
          const bool split = (k & 2) != 0;
          SCOPED_TRACE(text + " / " + face + " / " + std::to_string(size[1]) + " / " + std::to_string(k));
          ASSERT_TRUE(IsPlainMText(text));
          const TAry_MTextData plain = Parse(text, d, false, split), read = Parse(text + "{}", d, false, split);
          ASSERT_EQ(plain.size(), read.size());
          for (std::size_t i = 0; i < plain.size(); ++i) {
            const TMTextData &a = plain[i], &b = read[i];
            EXPECT_EQ(a.Text, b.Text);
            EXPECT_EQ(a.FontName, b.FontName);
            EXPECT_EQ(a.FontNotInTable, b.FontNotInTable);
            EXPECT_EQ(a.Style, b.Style);
            EXPECT_EQ(a.Color, b.Color);
            EXPECT_EQ(a.ColorMode, b.ColorMode);
            EXPECT_EQ(std::memcmp(&a.Width, &b.Width, sizeof a.Width), 0) << a.Width << " " << b.Width;
            EXPECT_EQ(std::memcmp(&a.Height, &b.Height, sizeof a.Height), 0);
            EXPECT_EQ(std::memcmp(&a.Spacing, &b.Spacing, sizeof a.Spacing), 0);
          }
        }
  // A lone lead byte at the end is a character of its own.
  EXPECT_EQ(Texts(Parse("ab\x83")), Strings{"ab\x83"});
}

TEST(MTextPlainTest, OnlySingleByteCodeCharactersCount) {
  const std::pair<const char*, bool> cases[] = {
      {"", true},      {"abc", true},    {"ソ表", true},  // trail bytes 0x5C
      {"\x83", true}, {"a\\b", false}, {"{", false}, {"x}", false}, {"表{", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainMText(c.first), c.second) << c.first;
    if (c.second) {
      EXPECT_EQ(EscapeMTextChars(c.first), c.first);
    }
  }
}

TEST_F(MTextTest, RunsArrayGrowsAndKeepsWhatLiesBeyond) {
  TAry_MTextData runs(4);
  runs[3].Text = "old";
  EXPECT_EQ(ParseMTextRuns("A", Default(), false, Pen, Layer, Block, false, runs, false, false), 1);
  EXPECT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].Text, "A");
  EXPECT_EQ(runs[3].Text, "old");
}

TEST(DxfAciColorsTest, NearestPaletteColor) {
  EXPECT_EQ(NearestPaletteColor(0x000000), 7);
  EXPECT_EQ(NearestPaletteColor(0x0000FF), 1);
  EXPECT_EQ(NearestPaletteColor(0x0000FE), 1);
  EXPECT_EQ(NearestPaletteColor(0xFFFFFF), 7);
  EXPECT_EQ(NearestPaletteColor(0x00FF00), 3);
  EXPECT_EQ(NearestPaletteColor(0x333333), 250);
  EXPECT_EQ(DxfAciColors[10], 0x0000FF);
  EXPECT_EQ(DxfAciColors[11], 0x7F7FFF);
  EXPECT_EQ(DxfAciColors[254], 0xD6D6D6);
}

namespace {

// One entry of the colour index by its construction rule, as (red, green, blue).
std::array<int, 3> AciEntryByRule(int I) {
  static const std::array<int, 3> named[10] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                               {0, 255, 255}, {0, 0, 255},   {255, 0, 255}, {255, 255, 255},
                                               {128, 128, 128}, {192, 192, 192}};
  if (I < 10) return named[I];
  if (I >= 250) {
    const int g = 51 + 204 * (I - 250) / 5;
    return {g, g, g};
  }
  const int h = (I - 10) / 10, s = (I - 10) % 10;
  static const int levels[5] = {255, 204, 153, 127, 76};
  const int v = levels[s / 2], k = h / 4, q = h % 4;
  const int up = v * q / 4, down = v * (4 - q) / 4;
  const std::array<int, 3> full[6] = {{v, up, 0}, {down, v, 0}, {0, v, up}, {0, down, v}, {up, 0, v}, {v, 0, down}};
  std::array<int, 3> c = full[k];
  if (s % 2 == 1)
    for (int& x : c) x = (x + v) / 2;
  return c;
}

std::int32_t WindowsColour(const std::array<int, 3>& C) { return C[0] | C[1] << 8 | C[2] << 16; }

}  // namespace

// Every entry against the rule it is built by (ezdxf's table is of a later palette and
// differs in many entries, so it is no oracle here); 60 is the one stored exception.
TEST(DxfAciColorsTest, EveryEntryFollowsTheColourIndexRule) {
  for (int i = 0; i < 256; ++i) {
    const std::int32_t expected = i == 60 ? WindowsColour({192, 255, 0}) : WindowsColour(AciEntryByRule(i));
    EXPECT_EQ(DxfAciColors[i], expected) << "entry " << i;
  }
  struct { int Index; std::array<int, 3> Rgb; } named[] = {
      {10, {255, 0, 0}},  {11, {255, 127, 127}}, {12, {204, 0, 0}},   {13, {204, 102, 102}},
      {20, {255, 63, 0}}, {21, {255, 159, 127}}, {60, {192, 255, 0}}, {250, {51, 51, 51}},
      {251, {91, 91, 91}}, {252, {132, 132, 132}}, {253, {173, 173, 173}}, {254, {214, 214, 214}},
      {255, {255, 255, 255}},
  };
  for (const auto& n : named) EXPECT_EQ(DxfAciColors[n.Index], WindowsColour(n.Rgb)) << n.Index;
}

TEST(MTextPlainLinesTest, LinesAndTheirFlags) {
  struct Case {
    const char* Text;
    std::vector<std::string> Lines;
  } cases[] = {
      {"A\\P\\PB", {"A", "", "", "B"}},
      {"A\\PB", {"A", "", "B"}},
      {"", {}},
      {"\\fArial|b1;X\\H2x;Y", {"XY"}},
      {"a\\}b{\\fArial;c}", {"a}bc"}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> flags;
    std::vector<std::string> list = {"stale"};
    EXPECT_EQ(MTextToPlainLines(c.Text, flags, list), std::int32_t(c.Lines.size())) << c.Text;
    EXPECT_EQ(list, c.Lines) << c.Text;
    EXPECT_EQ(flags.size(), c.Lines.size()) << c.Text;
  }
  std::vector<std::uint8_t> flags;
  std::vector<std::string> list;
  MTextToPlainLines("\\fArial|b1|i1;X\\PY", flags, list);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{3, 0, 3}));
  flags.clear();
  MTextToPlainLines("X{\\fArial|i1;Y}", flags, list);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{1}));  // the last piece is all italic
}

TEST(MTextEscapeTest, EscapesSingleBytesOnly) {
  EXPECT_EQ(EscapeMTextChars("a\\{}表"), "a\\\\\\{\\}表");
  EXPECT_EQ(EscapeMTextChars(""), "");
}

}  // namespace

TEST(StripMTextCodesTest, KeepsTheCharactersAlone) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"{\\fArial|b1;A}\\PB", "AB"},
      {"\\H2x;big\\W0.5;small", "bigsmall"},
      {"\\\\ and \\{braces\\}", "\\ and {braces}"},
      {"{a}b\\Lc\\l", "abc"},
      {"表示", "表示"},  // a trail byte 0x5C is no backslash
  };
  for (const auto& c : cases) {
    std::string r = "old";
    StripMTextCodes(c.first, r);
    EXPECT_EQ(r, c.second) << c.first;
  }
}
