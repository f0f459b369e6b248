#include "graphics/style_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/canvas.h"

namespace kvtest::style_line_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A row of the canvas as '#' (drawn) and '.' (not drawn).
std::string Row(const TCanvas& C, int Y, int From, int To) {
  std::string s;
  for (int x = From; x < To; ++x) s += C.Pixel(x, Y) ? '#' : '.';
  return s;
}

struct StyleLineTest : ::testing::Test {
  StyleLineTest() : Canvas(120, 8) {
    Canvas.SetPenColor(0xFFFFFF);
    Line.Canvas = &Canvas;
  }
  TCanvas Canvas;
  TStyleLine Line;
};

}  // namespace

TEST_F(StyleLineTest, PresetsScaleToTheResolution) {
  Line.SetLineType(3);
  EXPECT_EQ(Line.Entry(1), 32);
  EXPECT_EQ(Line.Entry(2), 11);  // 8 x 4/3 = 10.67
  EXPECT_EQ(Line.Entry(0), 43);
  EXPECT_EQ(Line.EntryCount(), 2);
  Canvas.SetPixelsPerInch(600);
  Line.SetLineType(2);
  EXPECT_EQ(Line.Entry(1), 33);
  EXPECT_EQ(Line.Entry(2), 33);
  Line.SetLineType(5);
  EXPECT_EQ(Line.EntryCount(), 6);
  EXPECT_EQ(Line.Entry(1), 100);
  // Type 1 and unknown types keep the pattern.
  Line.SetLineType(9);
  EXPECT_EQ(Line.Entry(1), 100);
  EXPECT_EQ(Line.LineType(), 9);
}

TEST_F(StyleLineTest, CustomPatternsTakePairsUpToTheTerminator) {
  Line.SetPattern({1, 3, 1, 3, 0});
  EXPECT_EQ(Line.EntryCount(), 4);
  EXPECT_EQ(Line.Entry(0), 8);
  Line.SetPattern({5, 0});
  EXPECT_EQ(Line.EntryCount(), 0);
  EXPECT_EQ(Line.Entry(0), 5);
  Line.MoveTo(3, 2);
  Line.LineTo(60, 2);
  EXPECT_EQ(Row(Canvas, 2, 0, 120).find('#'), std::string::npos);
  EXPECT_EQ(Canvas.PenPos(), (TCanvasPoint{3, 2}));
  EXPECT_THROW(Line.SetPattern({4, 4}), std::out_of_range);  // no terminator
  std::vector<std::int32_t> many(100, 2);
  many.push_back(0);
  EXPECT_THROW(Line.SetPattern(many), std::out_of_range);
  many.erase(many.begin());
  EXPECT_NO_THROW(Line.SetPattern(many));
  EXPECT_EQ(Line.EntryCount(), 98);
}

// The pattern runs on across segments: a 10-pixel first segment ends inside the first
// dash, and the next segment draws the remaining 22 pixels of it first.
TEST_F(StyleLineTest, PhaseCarriesOverToTheNextSegment) {
  Line.SetLineType(3);
  Line.MoveTo(0, 3);
  Line.LineTo(10, 3);
  EXPECT_EQ(Line.CurrentEntry(), 1);
  EXPECT_EQ(Line.Phase(), 11);
  Line.LineTo(100, 3);
  EXPECT_EQ(Row(Canvas, 3, 0, 100),
            std::string(32, '#') + std::string(11, '.') + std::string(32, '#') + std::string(11, '.') +
                std::string(14, '#'));
  // A zero-length segment keeps the phase; MoveTo restarts with a whole dash.
  const std::int32_t phase = Line.Phase();
  Line.LineTo(100, 3);
  EXPECT_EQ(Line.Phase(), phase);
  Line.MoveTo(0, 5);
  EXPECT_EQ(Line.Phase(), 1);
  Line.LineTo(40, 5);
  EXPECT_EQ(Row(Canvas, 5, 0, 40), std::string(32, '#') + std::string(8, '.'));
}

TEST_F(StyleLineTest, SolidTypeAndPatternsOfNoLengthDrawPlainLines) {
  Line.SetLineType(1);
  Line.MoveTo(0, 1);
  Line.LineTo(50, 1);
  EXPECT_EQ(Row(Canvas, 1, 0, 50), std::string(50, '#'));
  // At 10 dots per inch every length rounds to 0: the line is drawn solid instead of
  // dividing by the empty pattern.
  Canvas.SetPixelsPerInch(10);
  Line.SetPattern({2, 3, 0});
  EXPECT_EQ(Line.Entry(0), 0);
  Line.SetLineType(0);
  Line.MoveTo(0, 6);
  Line.LineTo(50, 6);
  EXPECT_EQ(Row(Canvas, 6, 0, 50), std::string(50, '#'));
}

TEST_F(StyleLineTest, ALineFarBeyondTheCanvasCostsItsVisiblePart) {
  Line.SetLineType(2);  // 5 on, 5 off
  Line.MoveTo(-2000000000, 4);
  Line.LineTo(2000000000, 4);
  const std::string row = Row(Canvas, 4, 0, 120);
  EXPECT_NE(row.find("#####....."), std::string::npos);
  EXPECT_EQ(Canvas.PenPos(), (TCanvasPoint{2000000000, 4}));
}

// Setting a type without a preset again skips the summing; the total must still be the
// sum of the counted lengths whatever came before (an odd pattern counts its last
// length until a type is set, a pattern that throws has already taken some lengths).
TEST_F(StyleLineTest, TotalFollowsTheCountedLengthsAfterEverySequence) {
  const std::vector<std::int32_t> odd = {6, 3, 9, 0}, even = {4, 2, 0}, noEnd = {7, 7, 7};
  const std::uint8_t types[] = {0, 0, 1, 3, 0, 9, 9, 5, 0};
  std::uint32_t seed = 12345;
  for (int round = 0; round < 400; ++round) {
    seed = seed * 1103515245u + 12345u;
    const int op = int(seed >> 16) % 4;
    if (op == 0) {
      Line.SetPattern(odd);
    } else if (op == 1) {
      Line.SetPattern(even);
    } else if (op == 2) {
      EXPECT_THROW(Line.SetPattern(noEnd), std::out_of_range);
    }
    const std::uint8_t type = types[(seed >> 8) % std::size(types)];
    Line.SetLineType(type);
    if ((seed >> 4) % 2) Line.SetLineType(type);  // again: nothing to change
    std::int32_t sum = 0;
    for (std::int32_t i = 1; i <= Line.EntryCount(); ++i) sum += Line.Entry(std::size_t(i));
    ASSERT_EQ(Line.Entry(0), sum) << "round " << round;
    ASSERT_EQ(Line.LineType(), type);
  }
}

}  // namespace kvtest::style_line_test
