#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas_ink.h"

namespace {

TLogFont Gothic(std::int32_t Height, std::int32_t Width = 0) {
  TLogFont f;
  f.Height = Height;
  f.Width = Width;
  f.FaceName = "ＭＳ ゴシック";
  return f;
}

}  // namespace

// The Windows Japanese faces are drawn with the IPA faces, whose cell is the em square:
// a half-width character is half the height wide, a full-width one the height.
TEST(CanvasFontTest, JapaneseFaceMeasuresInWholeCells) {
  TCanvas c;
  c.SetFont(Gothic(10000));
  const TTextMetrics tm = c.GetTextMetrics();
  EXPECT_EQ(tm.Height, 10000);
  EXPECT_EQ(tm.AveCharWidth, 5000);
  EXPECT_EQ(tm.Ascent + tm.Descent, 10000);
  EXPECT_EQ(c.TextExtent("A").cx, 5000);
  EXPECT_EQ(c.TextExtent("あ").cx, 10000);
  EXPECT_EQ(c.TextExtent("Aあ").cx, 15000);
  EXPECT_EQ(c.TextExtent("Aあ").cy, 10000);
  EXPECT_EQ(c.SetTextCharacterExtra(3), 0);
  EXPECT_EQ(c.TextExtent("Aあ").cx, 15006);
  EXPECT_EQ(c.TextExtent("").cx, 0);
}

TEST(CanvasFontTest, WidthStretchesTheAdvances) {
  TCanvas c;
  c.SetFont(Gothic(100, 30));  // half-width characters 30 wide instead of 50
  EXPECT_EQ(c.GetTextMetrics().AveCharWidth, 30);
  EXPECT_EQ(c.TextWidth("AB"), 60);
  EXPECT_EQ(c.TextWidth("漢"), 60);
}

TEST(CanvasFontTest, NegativeHeightIsTheCharacterHeight) {
  TCanvas c;
  TLogFont f = Gothic(-200);
  f.FaceName = "DejaVu Sans";  // a face whose cell is taller than its em square
  c.SetFont(f);
  EXPECT_GT(c.GetTextMetrics().Height, 200);
  f.Height = c.GetTextMetrics().Height;
  TCanvas d;
  d.SetFont(f);
  // The cell height is whole, so the em of the second font differs by a fraction.
  EXPECT_NEAR(d.TextWidth("Hello"), c.TextWidth("Hello"), 5);
}

TEST(CanvasFontTest, SameFontIsRealisedOnce) {
  ResetRealisedFontCache();
  TCanvas a, b;
  TLogFont f = Gothic(10000);
  a.SetFont(f);
  a.TextWidth("x");
  f.Escapement = 900;  // escapement and underline do not change the metrics
  f.Underline = true;
  b.SetFont(f);
  b.TextWidth("x");
  EXPECT_EQ(RealisedFontCount(), 1);
  EXPECT_TRUE(b.GetTextMetrics().Underlined);
  EXPECT_FALSE(a.GetTextMetrics().Underlined);
  f.Height = 5000;
  b.SetFont(f);
  b.TextWidth("x");
  EXPECT_EQ(RealisedFontCount(), 2);
}

// A canvas switched back and forth between fonts (as measuring does: a face at the
// measuring height and back) measures each font as a canvas that only ever held it.
TEST(CanvasFontTest, FontsSwitchedBackAndForthMeasureAsFresh) {
  std::vector<TLogFont> fonts;
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝", "@ＭＳ ゴシック", "Arial"})
    for (std::int32_t height : {12, -40, 1000})
      for (std::int32_t width : {0, 7}) {
        TLogFont f = Gothic(height, width);
        f.FaceName = face;
        f.Weight = width == 0 ? 700 : 400;
        fonts.push_back(f);
      }
  const std::string text = "Aあ字ｱﾞ1";
  TCanvas switched;
  for (std::size_t k = 0; k < 200; ++k) {
    const TLogFont& f = fonts[(k * 7 + k / 5) % fonts.size()];
    switched.SetFont(f);
    TCanvas fresh;
    fresh.SetFont(f);
    ASSERT_EQ(switched.TextExtent(text).cx, fresh.TextExtent(text).cx) << f.FaceName << " " << f.Height;
    ASSERT_EQ(switched.GetTextMetrics().AveCharWidth, fresh.GetTextMetrics().AveCharWidth);
    ASSERT_EQ(switched.GetTextMetrics().Height, fresh.GetTextMetrics().Height);
  }
}

// A text measures as the sum of its characters, broken bytes included (a lead byte
// before a zero byte or at the end, bytes no character has): the text is cut into
// characters the same way whether it decodes whole or not.
TEST(CanvasFontTest, ATextMeasuresAsItsCharacters) {
  TCanvas c;
  c.SetFont(Gothic(1000));
  c.SetTextCharacterExtra(3);
  const std::vector<std::string> chars = {"A",    "あ",    "\x81",     std::string("\x82\0", 2),
                                          "\xA0", "\xFD", "\x85\x40", "ｶ"};
  for (std::size_t a = 0; a < chars.size(); ++a)
    for (std::size_t b = 0; b < chars.size(); ++b) {
      if (a == 2) continue;  // a lone lead byte takes the next byte with it
      const std::string two = chars[a] + chars[b];
      EXPECT_EQ(c.TextExtent(two).cx, c.TextExtent(chars[a]).cx + c.TextExtent(chars[b]).cx) << a << " " << b;
    }
}

TEST(CanvasFontTest, TextStandsBelowAndRightOfItsPointAndTurnsWithTheEscapement) {
  TCanvas c(200, 200);
  c.SetFontColor(0xFFFFFF);
  c.SetFont(Gothic(40));
  c.TextOut(100, 100, "ＡＢ");
  TInk ink = InkOf(c);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.Left, 100);
  EXPECT_GE(ink.Top, 100);
  EXPECT_LE(ink.Right, 180);
  EXPECT_LE(ink.Bottom, 140);

  TCanvas turned(200, 200);
  turned.SetFontColor(0xFFFFFF);
  TLogFont f = Gothic(40);
  f.Escapement = 900;  // the line runs upwards, its cells lie to the right of it
  turned.SetFont(f);
  turned.TextOut(100, 100, "ＡＢ");
  ink = InkOf(turned);
  ASSERT_FALSE(ink.Empty());
  EXPECT_LE(ink.Bottom, 100);
  EXPECT_GE(ink.Top, 20);
  EXPECT_GE(ink.Left, 100);
  EXPECT_LE(ink.Right, 140);
}

// Escapements from files may be any 32-bit number: whole turns more or less draw the
// same line, the lowest value included (its negation would overflow).
TEST(CanvasFontTest, EscapementIsReducedToOneTurn) {
  auto draw = [](std::int32_t Escapement) {
    TCanvas c(120, 120);
    c.SetFontColor(0xFFFFFF);
    TLogFont f = Gothic(20);
    f.Escapement = Escapement;
    c.SetFont(f);
    c.TextOut(60, 60, "ＡＢ");
    c.ReleaseDevice();
    return *c.Image();
  };
  // INT32_MIN is -848 less a whole number of turns.
  const std::pair<std::int32_t, std::int32_t> same[] = {
      {INT32_MIN, -848}, {INT32_MIN, 2752}, {900 + 5 * 3600, 900}, {INT32_MAX, 847}, {-3600, 0}};
  for (const auto& [a, b] : same) EXPECT_TRUE(draw(a) == draw(b)) << a << " " << b;
  EXPECT_FALSE(draw(INT32_MIN) == draw(0));
}

TEST(CanvasFontTest, AdvanceArrayPlacesTheCharacters) {
  TCanvas c(300, 60);
  c.SetFontColor(0xFFFFFF);
  c.SetFont(Gothic(20));
  const std::int32_t dx[] = {100, 50, 50};  // "A" then the two bytes of "あ"
  ASSERT_TRUE(c.ExtTextOut(0, 0, "Aあ", dx));
  const TInk ink = InkOf(c);
  EXPECT_GE(ink.Right, 100);  // the second character starts at 100
  EXPECT_LE(ink.Right, 121);
  TCanvas measuring;
  EXPECT_FALSE(measuring.ExtTextOut(0, 0, "A", nullptr));
}

TEST(CanvasFontTest, InvertCopyTwiceRestoresThePixels) {
  TCanvas c(20, 20), block(8, 8);
  c.FillRect({0, 0, 20, 20}, 0x123456);
  block.FillRect({0, 0, 8, 8}, 0x00FF00);
  block.FillRect({2, 2, 4, 4}, 0xFFFFFF, true);
  c.CopyInvert(15, 15, block);  // partly outside
  EXPECT_EQ(c.Pixel(16, 16), 0x123456 ^ 0x00FF00);
  EXPECT_EQ(c.Pixel(17, 17), 0x123456 ^ 0xFF00FF);
  c.CopyInvert(15, 15, block);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(c.Pixel(x, y), 0x123456);
  EXPECT_EQ(c.Pixel(20, 0), -1);
}

// A damaged file's text can be stretched hundreds of times over: a glyph 3 pixels high
// and some 1,360 wide overflowed FreeType's rasteriser, and Qt's glyph cache then copied
// from a null bitmap. Such glyphs are filled as outlines, within the character cells.
TEST(CanvasFontTest, ALongFlatStretchedTextIsDrawn) {
  for (const char* text : {"漢", "A", "図面", "鬱"}) {
    TCanvas c(3000, 40);
    c.SetFontColor(0xFFFFFF);
    c.SetFont(Gothic(3, 678));
    c.TextOut(0, 10, text);
    const TInk ink = InkOf(c);
    ASSERT_FALSE(ink.Empty()) << text;
    EXPECT_GE(ink.Top, 9) << text;
    EXPECT_LE(ink.Bottom, 14) << text;
    EXPECT_GT(ink.Right - ink.Left, 300) << text;
  }
}
