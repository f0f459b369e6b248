#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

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
