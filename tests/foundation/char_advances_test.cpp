/*
 * Feeds texts to ComputeCharAdvances and checks the start offset, the pixel advance of each UTF-16
 * unit and the leftover text. Widths are in design units, 4096 to the character height, so a pixel
 * width is units * height / 4096 * DPI / 1440, with the height in twips. The layout-rule tests go
 * through LayOut with FakeMeasurer, whose round widths allow exact expected pixels; the later ones
 * measure real fonts through CreateDesignFontMeasurer.
 */
#include "foundation/char_advances.h"

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

namespace {

// Every character 2048 design units wide unless listed; with Height 1440 twips at
// 96 DPI a design unit is 96/4096 px, so 2048 units are 48 px.
class FakeMeasurer : public TCharMeasurer {
public:
  std::map<char32_t, double> Widths;
  std::vector<TKerningPair> Pairs;
  double CharWidth(char32_t Ch) const override {
    auto it = Widths.find(Ch);
    return it == Widths.end() ? 2048 : it->second;
  }
  std::vector<TKerningPair> AsciiKerningPairs() const override { return Pairs; }
};

struct Layout {
  // These starting values cannot come from a normal layout, so a test can tell an output that was
  // left alone from one that was set to zero or emptied.
  int Offset = -99, Count = -99;
  TDXArray DX;
  std::u16string Rest = u"unchanged";
};

Layout LayOut(const TCharMeasurer& M, const std::u16string& Text, std::uint8_t Flags, double LineWidth = 0,
           double Height = 1440, int DPI = 96) {
  Layout l;
  ComputeCharAdvances(Text, M, DPI, Height, LineWidth, Flags, l.Offset, l.Count, l.DX, l.Rest);
  return l;
}

}  // namespace

TEST(CharAdvancesTest, SpacesAndBreakCharacters) {
  // U+00FF and U+0100 sit on either side of the limit from which a character counts as a break
  // character; below it, of the characters tried, the space alone does.
  struct Case { char16_t ch; bool space, brk; } cases[] = {
      {u' ', true, true}, {u'\u3000', true, true}, {u'a', false, false},
      {u'\u00FF', false, false}, {u'\u0100', false, true}, {u'あ', false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSpaceW(c.ch), c.space) << int(c.ch);
    EXPECT_EQ(IsBreakCharW(c.ch), c.brk) << int(c.ch);
  }
}

// Centring halves the missing width and cuts toward zero: 3 px missing gives 1, 3 px too many
// gives -1.
TEST(CharAdvancesTest, AdvancesOffsetsAndSpreading) {
  FakeMeasurer m;
  // An i is 0.75 px and a w 1.5 px. What rounding leaves over goes into the next advance: in
  // "iiii" 0.75 gives 1, then 0.75 - 0.25 = 0.5 gives 0, then 1.25 gives 1 and the last 1.0 gives
  // 1.
  m.Widths = {{u'i', 32}, {u'w', 64}};
  struct Case { const char* name; std::u16string text; std::uint8_t flags; double lineWidth, height;
                int offset; TDXArray dx; } cases[] = {
      {"plain", u"AB", 0, 0, 1440, 0, {48, 48}},
      {"negative height counts as its size", u"AB", 0, 0, -1440, 0, {48, 48}},
      // 0.75 px each: half-pixel remainders round to even, errors never add up.
      {"no accumulated error", u"iiii", 0, 0, 1440, 0, {1, 0, 1, 1}},
      {"ties to even", u"ww", 0, 0, 1440, 0, {2, 1}},
      // 1485 twips are 4224 design units: 128 units (3 px) missing.
      {"right aligned", u"AB", cafAlignRight, 1485, 1440, 3, {48, 48}},
      {"centred", u"AB", cafCenter, 1485, 1440, 1, {48, 48}},
      {"centred with surplus", u"AB", cafCenter, 1395, 1440, -1, {48, 48}},
      // 2250 twips are 6400 units: 256 missing, 128 per gap, the last character unchanged.
      {"spread", u"ABC", cafSpreadEvenly, 2250, 1440, 0, {51, 51, 48}},
      {"spread and centred", u"ABC", cafSpreadEvenly | cafCenter, 2250, 1440, 0, {51, 51, 48}},
      {"single character needs no spreading", u"A", cafSpreadEvenly, 2250, 1440, 0, {48}},
      {"empty", u"", cafSpreadEvenly | cafCenter, 2250, 1440, 0, {}},
  };
  for (const auto& c : cases) {
    const Layout l = LayOut(m, c.text, c.flags, c.lineWidth, c.height);
    EXPECT_EQ(l.Count, int(c.text.size())) << c.name;
    EXPECT_EQ(l.Offset, c.offset) << c.name;
    EXPECT_EQ(l.DX, c.dx) << c.name;
    EXPECT_TRUE(l.Rest.empty()) << c.name;
  }
}

TEST(CharAdvancesTest, KerningChangesOnlyTheFirstOfAnAsciiPair) {
  FakeMeasurer m;
  // -256 units are -6 px (48 becomes 42) and 128 units are 3 px (48 becomes 51). The pairs with
  // the space and U+00C9 are listed on purpose: their unchanged 48 shows that the layout skips
  // them, not that the pair is absent.
  m.Pairs = {{u'A', u'V', -256}, {u' ', u'A', -256}, {u'A', u'\u00C9', -256}, {u'V', u'A', 128}};
  struct Case { std::u16string text; std::uint8_t flags; TDXArray dx; } cases[] = {
      {u"AV", cafKerning, {42, 48}},
      {u"VA", cafKerning, {51, 48}},
      {u"AV", 0, {48, 48}},
      {u" A", cafKerning, {48, 48}},        // a space is never kerned
      {u"A\u00C9", cafKerning, {48, 48}},   // nor a character from 128 up
      {u"AVA", cafKerning, {42, 51, 48}},
  };
  for (const auto& c : cases) EXPECT_EQ(LayOut(m, c.text, c.flags).DX, c.dx);
}

TEST(CharAdvancesTest, ZeroHeightLaysOutNothing) {
  FakeMeasurer m;
  // With height 0 the offset is still set, but the count and the rest keep the values LayOut put
  // there.
  Layout l = LayOut(m, u"AB", 0, 100, 0);
  EXPECT_EQ(l.Offset, 0);
  EXPECT_EQ(l.Count, -99);
  EXPECT_TRUE(l.DX.empty());
  EXPECT_EQ(l.Rest, u"unchanged");
  // Empty text is a complete layout even at height 0: the count becomes 0 and the rest is emptied.
  l = LayOut(m, u"", cafCenter, 0, 0);
  EXPECT_EQ(l.Count, 0);
  EXPECT_TRUE(l.DX.empty());
  EXPECT_TRUE(l.Rest.empty());
}

TEST(CharAdvancesTest, OutOfRangeResultsThrow) {
  FakeMeasurer m;
  // The first call overflows the offset, through a huge line width to align in; the second
  // overflows an advance, as half of 1e12 twips at 1000000 DPI is about 3.5e14 px, too much for an
  // int.
  EXPECT_THROW(LayOut(m, u"A", cafAlignRight, 1e300), std::range_error);
  EXPECT_THROW(LayOut(m, u"A", 0, 0, 1e12, 1000000), std::range_error);
}

TEST(CharAdvancesTest, SurrogatePairIsMeasuredWhole) {
  FakeMeasurer m;
  // The full width goes to the first unit of the pair and 0 to the second, which keeps one advance
  // per unit. Measured separately, the halves would get the default 48 each.
  m.Widths = {{char32_t(0x20B9F), 4096}};
  EXPECT_EQ(LayOut(m, u"\U00020B9FA", 0).DX, (TDXArray{96, 0, 48}));
}

// The running sum of the advances never strays more than half a pixel from the exact
// width, whatever the font, size and resolution.
TEST(CharAdvancesTest, RunningSumStaysWithinHalfAPixelWithRealFonts) {
  const std::u16string text = u"Kivado 図面 ABCabc 123,456.78 ｶﾞ テキスト Wavy fjord iiiii WWWW 線分と円弧";
  struct Case { const char* family; double height; int dpi; std::uint8_t flags; double lineWidth; } cases[] = {
      {"IPAPGothic", 137.3, 96, 0, 0},
      {"IPAPGothic", 3000, 600, cafKerning, 0},
      {"IPAMincho", 71.9, 72, cafSpreadEvenly, 20000},
      {"IPAGothic", 999.7, 300, cafSpreadEvenly | cafCenter, 7777},
  };
  for (const auto& c : cases) {
    QFont font(QString::fromLatin1(c.family));
    const auto m = CreateDesignFontMeasurer(font, CharAdvanceDesignHeight);
    std::vector<double> widths;
    // Measuring unit by unit is right here because the text holds no surrogate pairs.
    for (char16_t ch : text) widths.push_back(m->CharWidth(ch));
    double sum = 0;
    for (double w : widths) sum += w;
    // The line width in design units. Spreading shares the difference to the text's own width
    // equally among all characters but the last, and it may be negative.
    const double target = c.lineWidth * 4096 / c.height;
    if (c.flags & cafSpreadEvenly)
      for (std::size_t i = 0; i + 1 < widths.size(); ++i) widths[i] += (target - sum) / (widths.size() - 1);

    int offset = 0, count = 0;
    TDXArray dx;
    std::u16string rest;
    ComputeCharAdvances(text, font, c.dpi, c.height, c.lineWidth, c.flags, offset, count, dx, rest);
    ASSERT_EQ(dx.size(), text.size());
    double exact = 0;
    long given = 0;
    for (std::size_t k = 0; k < dx.size(); ++k) {
      // The exact sum has no kerning term, so a font used here with cafKerning must not kern pairs
      // that occur in the text.
      exact += widths[k] * c.height / 4096 * c.dpi / 1440;
      given += dx[k];
      EXPECT_LE(std::fabs(given - exact), 0.5 + 1e-9) << c.family << " k=" << k;
    }
  }
}

TEST(CharAdvancesTest, DesignWidthsOfTheIpaFaces) {
  const auto gothic = CreateDesignFontMeasurer(QFont(QStringLiteral("IPAGothic")), CharAdvanceDesignHeight);
  EXPECT_EQ(gothic->CharWidth(u'A'), 2048);  // half width
  EXPECT_EQ(gothic->CharWidth(u'図'), 4096);  // full width: the character height
  const auto proportional = CreateDesignFontMeasurer(QFont(QStringLiteral("IPAPGothic")), CharAdvanceDesignHeight);
  EXPECT_LT(proportional->CharWidth(u'i'), proportional->CharWidth(u'W'));
}

TEST(CharAdvancesTest, KerningPairsComeFromTheFontsKernTable) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Qt silently substitutes a missing family, so the family really chosen is compared.
  if (QFontInfo(font).family() != QStringLiteral("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans not installed";
  const auto m = CreateDesignFontMeasurer(font, CharAdvanceDesignHeight);
  int av = 0;
  for (const TKerningPair& p : m->AsciiKerningPairs())
    if (p.First == u'A' && p.Second == u'V') av = p.Amount;
  EXPECT_LT(av, 0);
  int offset, count;
  TDXArray plain, kerned;
  std::u16string rest;
  // At height 4096 and 1440 DPI one design unit is exactly one pixel, so the kerning amount can be
  // compared with the advances without scaling.
  ComputeCharAdvances(u"AV", font, 1440, 4096, 0, 0, offset, count, plain, rest);
  ComputeCharAdvances(u"AV", font, 1440, 4096, 0, cafKerning, offset, count, kerned, rest);
  EXPECT_EQ(kerned[0], plain[0] + av);
  EXPECT_EQ(kerned[1], plain[1]);
}
