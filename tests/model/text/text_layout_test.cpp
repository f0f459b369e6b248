#include "model/text/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/text/font_table.h"
#include "model/records/cad_rec.h"
#include "model/text/canvas_font.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "model/text/vertical_text.h"
#include "platform/canvas.h"
#include "platform/canvas_font.h"

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override { ResetCanvasFontState(); }

  // A text record whose extents box already holds the frame width.
  TCadRec TextRec(const std::string& Text, std::uint8_t Posi, double Height, double BoxWidth, double Angle = 0) {
    TCadRec r;
    r.Kind = CadKind::Text;
    r.MKX = 100;
    r.MKY = 50;
    r.Posi = Posi;
    r.Height = Height;
    r.Width = Height;
    r.Angle = Angle;
    r.Box.Width = BoxWidth;
    r.TextId = StrPoolAdd(Pool, Text);
    r.FontId = StrPoolAdd(Pool, "ＭＳ ゴシック");
    return r;
  }

  double Frame(TPaintBoxView& Box, const std::string& Text, const std::string& Face, double Width, double Height,
               double Spacing, TTextFramePoints& Pts, std::uint8_t Code = 3) {
    return CalcTextFrame(0, Box, Code, 0, 0, 0, Width, Height, Spacing, false, Text, Face, 0, 0, 0, 0, false, Pts);
  }

  TStrPool Pool;
};

void ExpectPoint(const TPoint2D& P, double X, double Y, const char* What) {
  EXPECT_NEAR(P.X, X, 1e-9) << What;
  EXPECT_NEAR(P.Y, Y, 1e-9) << What;
}

// Base points run column by column: 1 left-top, 2 left-middle, 3 left-bottom, 4 centre-top
// ... 9 right-bottom. Point 0 is the frame's left-bottom corner.
TEST_F(TextLayoutTest, BasePointsPlaceTheFrame) {
  struct Case {
    std::uint8_t Posi;
    double X0, Y0;
  } cases[] = {
      {1, 100, 40}, {2, 100, 45}, {3, 100, 50}, {4, 90, 40}, {5, 90, 45},
      {6, 90, 50},  {7, 80, 40},  {8, 80, 45},  {9, 80, 50}, {0, 100, 50}, {10, 100, 50},
  };
  for (const Case& c : cases) {
    TTextFramePoints pts;
    EXPECT_DOUBLE_EQ(CalcTextRecFrame(TextRec("AB", c.Posi, 10, 20), Pool, false, pts), 20);
    const std::string what = "Posi " + std::to_string(c.Posi);
    ExpectPoint(pts[0], c.X0, c.Y0, what.c_str());
    ExpectPoint(pts[1], c.X0 + 20, c.Y0, what.c_str());
    ExpectPoint(pts[2], c.X0 + 20, c.Y0 + 10, what.c_str());
    ExpectPoint(pts[3], c.X0, c.Y0 + 10, what.c_str());
    ExpectPoint(pts[4], c.X0, c.Y0, what.c_str());
  }
  TTextFramePoints pts;
  CalcTextRecFrame(TextRec("AB", 1, 10, 20), Pool, false, pts);
  ExpectPoint(pts[3], 100, 50, "code 1: point 3 is the base point");
  CalcTextRecFrame(TextRec("AB", 9, 10, 20), Pool, false, pts);
  ExpectPoint(pts[1], 100, 50, "code 9: point 1 is the base point");
  CalcTextRecFrame(TextRec("AB", 5, 10, 20, 0.7), Pool, false, pts);
  ExpectPoint({(pts[0].X + pts[2].X) / 2, (pts[0].Y + pts[2].Y) / 2}, 100, 50, "code 5: centred");
}

TEST_F(TextLayoutTest, QuarterTurnPutsPointOneAbovePointZero) {
  TTextFramePoints pts;
  CalcTextRecFrame(TextRec("AB", 3, 10, 20, M_PI / 2), Pool, false, pts);
  EXPECT_NEAR(pts[1].X, pts[0].X, 1e-9);
  EXPECT_NEAR(pts[1].Y, pts[0].Y + 20, 1e-9);
  EXPECT_NEAR(pts[3].X, pts[0].X - 10, 1e-9);
}

TEST_F(TextLayoutTest, BlockHeightsOfTheThreeFrames) {
  TTextFramePoints pts;
  TCadRec r = TextRec("AB\\PCD", 3, 5, 10);
  r.LineGapMode = 1;
  r.LineGap2 = 1.5;
  CalcTextRecFrame(r, Pool, false, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 10, 1e-9);  // formatted: the line gaps do not count
  CalcPlainTextRecFrame(r, Pool, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 12.5, 1e-9);
  r.LineGapMode = 2;
  r.LineGap1 = 2;
  CalcPlainTextRecFrame(r, Pool, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 13, 1e-9);

  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.1);
  Frame(box, "AB\\PCD", "", 5, 5, 0, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 10, 1e-9);
  Frame(box, "AB\\P", "", 5, 5, 0, pts);  // a last line without text takes the last run's height
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 10, 1e-9);
  Frame(box, "", "", 5, 7, 0, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 7, 1e-9);
  CalcTextRecFrame(TextRec("", 3, 7, 0), Pool, false, pts);
  EXPECT_NEAR(pts[3].Y - pts[0].Y, 0, 1e-9);
}

TEST_F(TextLayoutTest, CountedRunWidths) {
  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.1);
  struct Case {
    const char* Text;
    bool VerticalAt;
    double Width;
  } cases[] = {
      {"漢字", false, 9},      // 4 + 1 + 4
      {"AB", false, 5},        // 2 + 1 + 2
      {"AB", true, 9},         // set upright: 4 + 1 + 4
      {"\xB6\xDE", false, 4},  // a half-width kana with its voiced mark is one full character
      {"\xB6\xDE" "A", false, 7},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> classes;
    ClassifyTextChars(c.Text, classes);
    TPoint2D offset;
    double w = 0;
    MeasureTextRun(0, c.VerticalAt, box, offset, w, false, c.Text, 1, 4, 10, 0, classes, 9);
    EXPECT_DOUBLE_EQ(w, c.Width) << c.Text;
    EXPECT_DOUBLE_EQ(offset.X, -c.Width) << c.Text;
    EXPECT_DOUBLE_EQ(offset.Y, -10) << c.Text;
  }
  TTextFramePoints pts;
  EXPECT_DOUBLE_EQ(Frame(box, "漢字", "ＭＳ ゴシック", 4, 4, 1, pts), 9);
  // Every run but the last of the text adds its spacing: 9 + 1, and 5 + 1 + 4.
  EXPECT_DOUBLE_EQ(Frame(box, "漢字\\PAB{\\H2x;C}", "", 4, 4, 1, pts), 10);
}

// Widths measured at the measuring height: the frame of a proportional face is the same
// at every zoom of the view that lends its canvas, and the same on every machine (the
// IPA faces' half-width characters are half an em, full-width ones one em).
TEST_F(TextLayoutTest, MeasuredWidthsDoNotDependOnTheView) {
  TTextFramePoints pts;
  TCanvas near, far;
  TPlainPaintBoxView zoomedIn(near, 0.01), zoomedOut(far, 2.5);
  EXPECT_DOUBLE_EQ(Frame(zoomedIn, "Ab漢", "ＭＳ ゴシック", 0, 10, 0, pts), 20);
  EXPECT_DOUBLE_EQ(Frame(zoomedOut, "Ab漢", "ＭＳ ゴシック", 0, 10, 0, pts), 20);
  const double a = Frame(zoomedIn, "Proportional 比例", "ＭＳ Ｐゴシック", 5, 10, 0.5, pts);
  const double b = Frame(zoomedOut, "Proportional 比例", "ＭＳ Ｐゴシック", 5, 10, 0.5, pts);
  EXPECT_GT(a, 20);
  EXPECT_EQ(a, b);
  // The width scales the measured face: half the width, half the frame (bar the spacing).
  const double c = Frame(zoomedIn, "Proportional 比例", "ＭＳ Ｐゴシック", 10, 10, 0, pts);
  const double d = Frame(zoomedIn, "Proportional 比例", "ＭＳ Ｐゴシック", 5, 10, 0, pts);
  EXPECT_NEAR(c, 2 * d, 1e-9);
}

// Frames of one style share the fonts they select and measure with: the fonts are made
// once (the style at its device size and at the measuring height), not per frame.
TEST_F(TextLayoutTest, FramesOfOneStyleReuseTheirFonts) {
  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.05);
  TTextFramePoints pts;
  ResetRealisedFontCache();
  double first = 0;
  for (int i = 0; i < 200; ++i) {
    const double w = Frame(box, "通り芯 X" + std::to_string(i % 10), "ＭＳ Ｐゴシック", 3.5, 3.5, 0.2, pts);
    if (i == 0) first = w;
    if (i % 10 == 0) {
      EXPECT_EQ(w, first);
    }
  }
  EXPECT_LE(RealisedFontCount(), 2);
}

TEST_F(TextLayoutTest, RunListWidthsAndBlocks) {
  TMTextData d;
  d.Height = 4;
  d.Width = 4;
  d.FontName = "ＭＳ ゴシック";
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns("AB\\P漢字漢", d, false, 0, 0, 0, false, runs, false, false);
  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.1);
  EXPECT_DOUBLE_EQ(MTextRunsWidth(box, n, runs, false), 12);
  TPoint2D offset;
  double w = 0, h = 0;
  MeasureMTextBlock(runs, n, box, false, 5, 0, 8, 4, offset, w, h);
  EXPECT_DOUBLE_EQ(w, 12);
  EXPECT_DOUBLE_EQ(h, 8);
  EXPECT_DOUBLE_EQ(offset.X, -6);
  EXPECT_DOUBLE_EQ(offset.Y, -4);
  // Measured (no width): the block height adds the break runs' heights.
  MeasureMTextBlock(runs, n, box, false, 1, 0, 8, 0, offset, w, h);
  EXPECT_DOUBLE_EQ(w, 12);
  EXPECT_DOUBLE_EQ(h, 8);

  canvas.SetFont(TLogFont{});
  SetCanvasFontEx(canvas, "ＭＳ ゴシック", 0, false, false, 0, 0, 0, 0, 40);
  MeasureMTextRun(runs[0], canvas, true, false, 1, 0, 4, 4, 1, offset, w);
  EXPECT_DOUBLE_EQ(w, 6);  // 2 + 1 + 2 + 1: the trailing spacing stays
  MeasureMTextRun(runs[0], canvas, false, false, 1, 0, 4, 4, 1, offset, w);
  EXPECT_DOUBLE_EQ(w, 5);
  MeasureMTextRun(runs[0], canvas, false, false, 1, 0, 4, 0, 1, offset, w);
  EXPECT_DOUBLE_EQ(w, 5);  // measured: 2 + 2 at the height's scale, one spacing between
  EXPECT_EQ(canvas.GetLogFont().Height, 40);  // the measurer leaves the font it found
}

// A frame given back from the memo is the frame measured without it, bit for bit, for
// every kind of frame (counted and measured widths, formatted lines, vertical texts,
// turned frames, -0 beside 0) wherever its base point lies; values that differ in any
// input are measured on their own; a memo in use stays in use through a nested one and
// ends with its scope.
TEST_F(TextLayoutTest, FrameMemoGivesTheMeasuredFramesBack) {
  struct Case {
    const char* Text;
    const char* Face;
    double Width, Height, Spacing, Angle;
    std::uint8_t Code;
    bool Uniform, Vertical;
  } cases[] = {
      {"AB漢字", "ＭＳ ゴシック", 3, 3, 0, 0, 1, false, false},
      // The same values with another text, another face: frames of their own.
      {"AB漢字AB漢字", "ＭＳ ゴシック", 3, 3, 0, 0, 1, false, false},
      {"AB漢字", "ＭＳ 明朝", 0, 3, 0, 0, 1, false, false},
      {"AB漢字", "ＭＳ Ｐ明朝", 0, 3, 0, 0, 1, false, false},
      {"Proportional 比例", "ＭＳ Ｐゴシック", 0, 10, 0.5, 0.3, 5, false, false},
      {"Proportional 比例", "ＭＳ Ｐゴシック", 5, 10, 0.5, 0.3, 5, false, false},
      {"一行目\\P二行目は長い\\P三", "ＭＳ Ｐ明朝", 0, 4, 0.2, 1.2, 9, true, false},
      {"縦書きAB", "@ＭＳ ゴシック", 0, 6, 0.1, 0, 3, false, true},
      {"縦書きAB", "@ＭＳ ゴシック", 0, 6, 0.1, -0.0, 3, false, true},
      {"{\\fＭＳ Ｐゴシック|b1;太字}と普通", "", 2.5, 2.5, 0, 3.7, 7, false, false},
      {"", "ＭＳ ゴシック", 3, 3, 0, 0, 2, false, false},
  };
  TCanvas canvas;
  TPlainPaintBoxView box(canvas, 0.05);
  const double bases[][2] = {{0, 0}, {1e5 + 0.125, -3.3e4}, {-0.1, 7}};
  auto frame = [&](const Case& c, const double* Base, TTextFramePoints& Pts) {
    return CalcTextFrame(0, box, c.Code, Base[0], Base[1], c.Angle, c.Width, c.Height, c.Spacing, c.Uniform, c.Text,
                         c.Face, 0, 0, 0, 0, c.Vertical, Pts);
  };
  auto same = [](const TTextFramePoints& A, const TTextFramePoints& B) {
    return std::memcmp(A.data(), B.data(), sizeof(TTextFramePoints)) == 0;
  };
  std::vector<TTextFramePoints> plain;
  std::vector<double> widths;
  for (const Case& c : cases)
    for (const auto& b : bases) {
      TTextFramePoints p;
      widths.push_back(frame(c, b, p));
      plain.push_back(p);
    }
  TTextFrameMemo memo;
  {
    const TTextFrameMemoUse use(memo);
    TTextFrameMemo inner;
    for (int round = 0; round < 2; ++round) {
      const TTextFrameMemoUse nested(inner);  // the outer memo stays in use
      std::size_t k = 0;
      for (const Case& c : cases)
        for (const auto& b : bases) {
          TTextFramePoints p;
          const double w = frame(c, b, p);
          EXPECT_EQ(std::memcmp(&w, &widths[k], sizeof w), 0) << c.Text << " round " << round;
          EXPECT_TRUE(same(p, plain[k])) << c.Text << " round " << round;
          ++k;
        }
    }
    EXPECT_EQ(inner.Measured() + inner.Reused(), 0);
    // The -0 angle is measured apart from 0; every other frame once, then reused.
    const std::int64_t n = std::size(cases);
    EXPECT_EQ(memo.Measured(), n);
    EXPECT_EQ(memo.Reused(), n * 3 * 2 - n);
    // Another view scale or another canvas is measured anew.
    TTextFramePoints p;
    TPlainPaintBoxView other(canvas, 0.5);
    CalcTextFrame(0, other, 1, 0, 0, 0, 3, 3, 0, false, "AB漢字", "ＭＳ ゴシック", 0, 0, 0, 0, false, p);
    TCanvas second;
    TPlainPaintBoxView elsewhere(second, 0.05);
    CalcTextFrame(0, elsewhere, 1, 0, 0, 0, 3, 3, 0, false, "AB漢字", "ＭＳ ゴシック", 0, 0, 0, 0, false, p);
    EXPECT_EQ(memo.Measured(), n + 2);
  }
  TTextFramePoints p;
  frame(cases[0], bases[0], p);
  const std::int64_t n = std::size(cases);
  EXPECT_EQ(memo.Measured() + memo.Reused(), n + 2 + n * 3 * 2 - n);
}

}  // namespace
