#include "model/text/canvas_font.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::canvas_font_test {  // own namespace: the test sources are compiled several to a unit

namespace {

class CanvasFontTest : public ::testing::Test {
protected:
  void SetUp() override { ResetCanvasFontState(); }
};

struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};
TInk InkOf(const TCanvas& C, std::int32_t Background) {
  TInk ink;
  for (int y = 0; y < C.Height(); ++y)
    for (int x = 0; x < C.Width(); ++x)
      if (C.Pixel(x, y) != Background) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  return ink;
}

bool SamePixels(const TCanvas& A, const TCanvas& B) { return *A.Image() == *B.Image(); }

TEST_F(CanvasFontTest, WidthIsHalvedForTheSystem) {
  TCanvas c;
  SetCanvasFont(c, "ＭＳ ゴシック", 20, 7, 0, 0, 0x0000FF);
  EXPECT_EQ(c.GetLogFont().Width, 3);
  EXPECT_EQ(c.GetLogFont().Height, 20);
  EXPECT_EQ(c.GetLogFont().Weight, 400);
  EXPECT_EQ(c.FontColor(), 0x0000FF);
  SetCanvasFont(c, "ＭＳ ゴシック", 20, 0, 0, 0, 0);
  EXPECT_EQ(c.GetLogFont().Width, 0);
  EXPECT_EQ(c.GetTextMetrics().AveCharWidth, 10);  // natural
}

// The escapement is rounded to the nearest tenth of a degree: truncating made the
// double nearest pi / 2 come out as 899.
TEST_F(CanvasFontTest, EscapementInTenthsOfADegree) {
  struct Case {
    double Angle;
    bool HiMetric;
    std::int32_t Tenths;
  } cases[] = {
      {M_PI / 2, false, 900}, {M_PI, false, 1800},    {M_PI / 2, true, 2700}, {-M_PI / 2, false, -900},
      {0, true, 3600},        {2 * M_PI, true, 0},     {0.00008, false, 0},    {M_PI / 180 * 12.34, false, 123},
      // The same angle again, on the other mapping, and its negative zero.
      {M_PI / 2, false, 900}, {M_PI / 2, true, 2700},  {M_PI / 2, true, 2700}, {M_PI / 2, false, 900},
      {0, false, 0},          {-0.0, true, 3600},      {0, true, 3600},        {-0.0, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FontEscapement(c.Angle, c.HiMetric), c.Tenths) << c.Angle;
  TCanvas canvas;
  canvas.SetMappingMode(mmHiMetric);
  SetCanvasFont(canvas, "ＭＳ ゴシック", 20, 0, 0, M_PI / 2, 0);
  EXPECT_EQ(canvas.GetLogFont().Escapement, 2700);
  EXPECT_EQ(canvas.GetLogFont().Orientation, 2700);
  EXPECT_DOUBLE_EQ(LastFontAngle, M_PI / 2);
}

TEST_F(CanvasFontTest, StyleBitsAndMeasuredWidthCorrection) {
  TCanvas c;
  SetCanvasFontEx(c, "ＭＳ ゴシック", 3, false, false, 0, 0, 0, 10, 0);
  EXPECT_EQ(c.GetLogFont().Weight, 700);
  EXPECT_TRUE(c.GetLogFont().Italic);
  EXPECT_FALSE(c.GetLogFont().Underline);
  EXPECT_EQ(c.GetLogFont().Height, 1);
  SetCanvasFontEx(c, "ＭＳ ゴシック", 12, false, false, 0, 0, 0, 10, 20);
  EXPECT_TRUE(c.GetLogFont().Underline);
  EXPECT_TRUE(c.GetLogFont().StrikeOut);

  // A measured face keeps its own proportions: IPA P Gothic's average character is
  // 0.4668 em, 47 at a height of 100, so a width of 60 asks 2 x 47 x 60 / 100 = 56.
  SetCanvasFontEx(c, "ＭＳ Ｐゴシック", 0, false, true, 0, 0, 0, 60, 100);
  EXPECT_EQ(c.GetLogFont().Height, 100);
  EXPECT_EQ(c.GetLogFont().Width, 28);
  SetCanvasFontEx(c, "ＭＳ Ｐゴシック", 0, true, true, 0, 0, 0, 60, 100);
  EXPECT_EQ(c.GetLogFont().Height, 56);
  EXPECT_EQ(c.GetLogFont().Width, 50);
}

TEST_F(CanvasFontTest, TextBlockOffsets) {
  struct Case {
    std::uint8_t Code;
    double X, Y;
  } cases[] = {{1, 0, 0}, {2, 0, -5}, {3, 0, -10}, {4, -10, 0}, {5, -10, -5},
               {6, -10, -10}, {7, -20, 0}, {8, -20, -5}, {9, -20, -10}, {0, 0, 0}};
  for (const Case& c : cases) {
    TPoint2D o;
    TextBlockOffset(c.Code, o, 20, 10, 0);
    EXPECT_DOUBLE_EQ(o.X, c.X) << int(c.Code);
    EXPECT_DOUBLE_EQ(o.Y, c.Y) << int(c.Code);
  }
  TPoint2D o;
  TextBlockOffset(7, o, 20, 10, M_PI / 2);  // turned by -angle in device orientation
  EXPECT_NEAR(o.X, 0, 1e-12);
  EXPECT_NEAR(o.Y, 20, 1e-12);
}

TEST_F(CanvasFontTest, XorBlockDrawnTwiceRestoresTheCanvas) {
  TCanvas canvas(200, 120), before(200, 120);
  for (TCanvas* c : {&canvas, &before}) {
    c->FillRect({0, 0, 200, 120}, 0x203040);
    c->FillRect({50, 30, 90, 70}, 0xA0F0C0);
  }
  DrawXorTextBlock(canvas, "ＭＳ ゴシック", "文字\rAB", 5, 2, 100, 60, 20, 0xFFFFFF, 0x203040);
  EXPECT_FALSE(SamePixels(canvas, before));
  DrawXorTextBlock(canvas, "ＭＳ ゴシック", "文字\rAB", 5, 2, 100, 60, 20, 0xFFFFFF, 0x203040);
  EXPECT_TRUE(SamePixels(canvas, before));

  DrawTextLinesBox(canvas, "ＭＳ ゴシック", "文字\rAB", 9, 3, 0.6, 100, 60, 20, 16, 2, 0xFFFFFF, 0x203040);
  EXPECT_FALSE(SamePixels(canvas, before));
  DrawTextLinesBox(canvas, "ＭＳ ゴシック", "文字\rAB", 9, 3, 0.6, 100, 60, 20, 16, 2, 0xFFFFFF, 0x203040);
  EXPECT_TRUE(SamePixels(canvas, before));
  EXPECT_EQ(canvas.GetLogFont(), DefaultCanvasFont());  // the canvas keeps its font
  EXPECT_EQ(canvas.GetTextCharacterExtra(), 0);
}

TEST_F(CanvasFontTest, KeptTextBlocksDrawWhatAFreshDrawingDraws) {
  // More blocks than are kept, drawn in an order that both reuses and evicts them; each
  // differs from another in one value that changes its pixels.
  struct TBlockCase {
    const char* Text;
    std::uint8_t Code;
    double Angle;
    std::int32_t Height, Width, Extra, Colour, Back;
  };
  const TBlockCase blocks[] = {
      {"端点", 1, 0, 12, 0, 0, 0x0000FF, 0},       {"端点", 1, 0, 12, 0, 0, 0x00FF00, 0},
      {"端点", 9, 0, 12, 0, 0, 0x0000FF, 0},       {"端点", 1, 0.5, 12, 0, 0, 0x0000FF, 0},
      {"交点", 1, 0, 12, 0, 0, 0x0000FF, 0},       {"交点", 1, 0, 16, 0, 0, 0x0000FF, 0},
      {"交点", 1, 0, 16, 10, 0, 0x0000FF, 0},      {"交点", 1, 0, 16, 10, 3, 0x0000FF, 0},
      {"中点\rAB", 5, 1.2, 14, 0, 0, 0xFFFFFF, 0}, {"中点", 1, 0, 12, 0, 0, 0x0000FF, 0x404040},
  };
  const int order[] = {0, 1, 0, 2, 3, 4, 5, 0, 6, 7, 8, 9, 1, 2, 0, 9, 8, 3, 3, 4, 6, 5, 7, 0};
  std::vector<QImage> kept;
  auto drawAll = [&](TCanvas& C, bool FreshEachTime, std::vector<QImage>* Steps) {
    int k = 0;
    for (int i : order) {
      const TBlockCase& b = blocks[i];
      const std::int32_t x = 40 + (k * 37) % 240, y = 30 + (k * 53) % 180;
      if (FreshEachTime) ResetCanvasFontState();  // drops the kept blocks
      DrawTextLinesBox(C, "ＭＳ ゴシック", b.Text, b.Code, 1, b.Angle, x, y, b.Height, b.Width, b.Extra, b.Colour,
                       b.Back);
      if (Steps) Steps->push_back(C.Image()->copy());
      else EXPECT_EQ(*C.Image(), kept[std::size_t(k)]) << "draw " << k << " (block " << i << ")";
      ++k;
    }
  };
  TCanvas keptCanvas(320, 240), freshCanvas(320, 240);
  drawAll(keptCanvas, false, &kept);
  drawAll(freshCanvas, true, nullptr);
}

TEST_F(CanvasFontTest, XorBlockPlacementAndAlignment) {
  TCanvas centred(200, 200);
  DrawXorTextBlock(centred, "ＭＳ ゴシック", "ＡＡＡＡ\rＡ", 5, 3, 100, 100, 20, 0xFFFFFF, 0);
  TInk ink = InkOf(centred, 0);
  ASSERT_FALSE(ink.Empty());
  // The block is 80 x 40 around (100, 100); the short second line stands at the right.
  EXPECT_GE(ink.Left, 60);
  EXPECT_LE(ink.Right, 140);
  EXPECT_GE(ink.Top, 80);
  EXPECT_LE(ink.Bottom, 120);
  TCanvas secondLine(200, 200);
  DrawXorTextBlock(secondLine, "ＭＳ ゴシック", "\rＡ\rＡＡ", 5, 3, 100, 100, 20, 0xFFFFFF, 0);
  ink = InkOf(secondLine, 0);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.Left, 80);
  EXPECT_LT(ink.Left, 100);
  EXPECT_GE(ink.Top, 80);  // the empty first line: the block of 60 runs from 70 to 130
  // Only the second line reaches the rows of 90..110, right-aligned at 100..120.
  TInk second;
  for (int y = 90; y < 110; ++y)
    for (int x = 0; x < 200; ++x)
      if (secondLine.Pixel(x, y) != 0) second.Left = std::min(second.Left, x);
  EXPECT_GE(second.Left, 100);
  TCanvas none(20, 20);
  DrawXorTextBlock(none, "ＭＳ ゴシック", "", 5, 1, 10, 10, 20, 0xFFFFFF, 0);
  EXPECT_TRUE(InkOf(none, 0).Empty());
}

TEST_F(CanvasFontTest, SpacedTextAdvancesNeverAddUpRounding) {
  TCanvas canvas(300, 100);
  TPlainPaintBoxView box(canvas, 0.3);  // 0.3 mm per pixel
  SetCanvasFont(canvas, "ＭＳ ゴシック", 13, 13, 0, 0, 0xFFFFFF);
  TDXArray dx;
  DrawSpacedText(false, box, canvas, "漢A字", 1, 10, 10, 4, 4, 1, dx);
  // A lead byte walks W / 2, any other byte W / 2 + S: 2, 5, 8, 10, 13 mm, which are
  // 6.7, 16.7, 26.7, 33.3, 43.3 pixels.
  EXPECT_EQ(dx, (TDXArray{7, 10, 10, 6, 10}));
  EXPECT_FALSE(InkOf(canvas, 0).Empty());

  TCanvas tiny(50, 50);
  TPlainPaintBoxView far(tiny, 100);  // every advance rounds to 0 pixels: nothing is drawn
  SetCanvasFont(tiny, "ＭＳ ゴシック", 13, 13, 0, 0, 0xFFFFFF);
  DrawSpacedTextV(false, false, far, tiny, "AB", 1, 10, 10, 4, 4, 1, false, dx);
  EXPECT_TRUE(InkOf(tiny, 0).Empty());
  DrawSpacedTextV(false, false, box, tiny, "AB", 1, 10, 10, 4, 4, 1, true, dx);
  EXPECT_FALSE(InkOf(tiny, 0).Empty());
  EXPECT_EQ(tiny.GetTextCharacterExtra(), 0);
}

// A line on a banded bitmap's canvas lands on the pixels the same line gets on a plain
// canvas: with counted advances, without a width, and character by character for a
// measured face.
TEST_F(CanvasFontTest, SpacedTextOnABandedBitmapMatchesThePlainCanvas) {
  struct Case {
    const char* Face;
    double W;
    bool PerChar;
    std::uint8_t Code;
  } cases[] = {{"ＭＳ ゴシック", 4, false, 1}, {"ＭＳ ゴシック", 4, false, 9}, {"ＭＳ ゴシック", 0, false, 3},
               {"ＭＳ Ｐゴシック", 4, true, 1}};
  for (const Case& c : cases) {
    TCanvas plain(240, 60);
    TPlainPaintBoxView box(plain, 0.1);
    TBigBitmap big;
    big.SetBitmaps(240, 60, 4);
    big.Canvas().FillRect({0, 0, 240, 60});
    big.Canvas().Brush = {0, bsSolid};
    big.Canvas().FillRect({0, 0, 240, 60});
    SetCanvasFontEx(plain, c.Face, 0, false, c.PerChar, 0xFFFFFF, 0, 10, c.W == 0 ? 0 : 40, 40);
    big.Canvas().SetFont(plain.GetLogFont());
    big.Canvas().FontColor = 0xFFFFFF;
    TDXArray a, b;
    const std::int32_t x = c.Code == 9 ? 230 : 10, y = c.Code == 9 ? 50 : (c.Code == 3 ? 50 : 10);
    DrawSpacedTextV(false, false, box, plain, "字Ab ｶﾞ", c.Code, x, y, 4, c.W, 1, c.PerChar, a);
    DrawSpacedTextBig(false, c.PerChar, box, big.Canvas(), "字Ab ｶﾞ", c.Code, x, y, 4, c.W, 1, b);
    EXPECT_FALSE(InkOf(plain, 0).Empty()) << c.Face << c.W;
    EXPECT_EQ(big.Band(0).ToImage().convertToFormat(QImage::Format_RGB32),
              plain.Image()->convertToFormat(QImage::Format_RGB32))
        << c.Face << " W " << c.W << " code " << int(c.Code);
    EXPECT_EQ(a, b);
  }
}

}  // namespace

}  // namespace kvtest::canvas_font_test
