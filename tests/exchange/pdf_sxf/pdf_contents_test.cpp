// The operators the content stream writes for lines, dashes, polylines, curves, arcs,
// rectangles and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "foundation/tolerance.h"

namespace {

using Lines = std::vector<std::string>;

// Opens a document over memory before each test, because GetContents raises without one. The tests
// then read the operators collected so far, and the document is never ended.
class PdfContents : public ::testing::Test {
protected:
  PdfContents() { maker.BeginDoc(&stream); }
  TPDFContents& C() { return maker.GetContents(); }
  // Reads the operators anew on each call, so a copy taken earlier does not show what later
  // drawing adds.
  Lines Ops() const { return pdftest::OperatorLines(maker.GetContents().OperatorText()); }
  long Count(const std::string& Line) const {
    const Lines ops = Ops();
    return std::count(ops.begin(), ops.end(), Line);
  }

  // Must stay declared before the maker: members are destroyed in reverse order, so the stream
  // outlives the maker that was given its address.
  TMemoryStream stream;
  TPDFMaker maker;
};

// The points of every "x y m", "... l" and last pair of "... c" line.
std::vector<std::pair<double, double>> PathEnds(const Lines& Ops) {
  std::vector<std::pair<double, double>> points;
  for (const std::string& line : Ops) {
    std::vector<double> nums;
    std::istringstream in(line);
    // Reading stops at the operator letter, the first thing that is not a number, so only the
    // leading operands are collected.
    for (double v; in >> v;) nums.push_back(v);
    // The size test comes first, which also keeps back() away from an empty line. For a curve only
    // the last pair is kept, since its control points do not lie on the drawn path.
    if (nums.size() >= 2 && (line.back() == 'm' || line.back() == 'l' || line.back() == 'c'))
      points.emplace_back(nums[nums.size() - 2], nums.back());
  }
  return points;
}

// The colour keeps red in its low byte, so 0x0000FF becomes 1 0 0. Operators end in a carriage
// return, and the blank after RG is part of the expected bytes.
TEST_F(PdfContents, ARedSolidLineIsSixLines) {
  C().StrokeColor = 0x0000FF;
  C().SetLineWidth(0.5);
  C().DrawLine(10, 20, 30, 40);
  EXPECT_EQ(C().OperatorText(), "10 20 m\r1 0 0 RG \r0.5 w\r30 40 l\rS\rn\r");
}

// Three drawing calls give three cap operators: the cap is written again for each shape, even when
// it has not changed.
TEST_F(PdfContents, RoundCapIsWrittenByEveryCompositeOperation) {
  C().LineCap = 1;
  C().DrawLine(0, 0, 1, 1);
  C().DrawPolyline({0, 1}, {0, 1}, 2, false, false, false, false, false);
  C().DrawArc(false, false, 0, 0, 5, 5, 0, 0, 1, false, false, false);
  EXPECT_EQ(Count("1 J"), 3);
}

TEST_F(PdfContents, ADashedLineWritesItsArrayAndTheNextSolidLineResetsOnce) {
  C().SetLineStyle(2);
  C().DrawLine(0, 0, 1, 1);
  // Lengths are millimetres turned into points by 72 / 25.4: 12 mm gives 34.0157 and 4 mm gives
  // 11.3386.
  EXPECT_EQ(Ops().front(), "[34.0157 11.3386 ]0 d");
  EXPECT_TRUE(C().DashActive());
  C().SetLineStyle(1);
  C().DrawLine(0, 0, 1, 1);
  C().DrawLine(0, 0, 1, 1);
  // The first solid line ends the dash and clears the active flag, so the second finds nothing to
  // reset.
  EXPECT_EQ(Count("[]0 d"), 1);
  EXPECT_FALSE(C().DashActive());
}

// The same conversion applies here: 2, 4 and 6 mm become 5.6693, 11.3386 and 17.0079 points. Each
// pattern has its own text, so a count of 1 holds although all styles share one content stream.
TEST_F(PdfContents, BuiltInDashPatternsInPoints) {
  struct {
    std::uint8_t style;
    const char* dash;
  } const cases[] = {
      {3, "[5.6693 5.6693 ]0 d"},
      {4, "[11.3386 11.3386 5.6693 11.3386 ]0 d"},
      {5, "[17.0079 5.6693 5.6693 5.6693 5.6693 5.6693 ]0 d"},
  };
  for (const auto& c : cases) {
    C().SetLineStyle(c.style);
    C().DrawLine(0, 0, 1, 1);
    EXPECT_EQ(Count(c.dash), 1) << int(c.style);
  }
}

TEST_F(PdfContents, CustomDashPatternStopsAtTheFirstZeroAndIsEven) {
  C().SetLineStyle(6);
  C().SetDashPattern({1, 2, 3, 0, 9});
  // Three entries stand before the zero, and the odd one is dropped to leave pairs of dash and
  // gap. The 9 after the zero is never reached.
  EXPECT_EQ(C().DashCount(), 2);
  C().DrawLine(0, 0, 1, 1);
  EXPECT_EQ(Ops().front(), "[2.8346 5.6693 ]0 d");
  // The first entry is taken even when it is zero; the array then is no dash.
  C().SetDashPattern({0, 1, 0});
  EXPECT_EQ(C().DashCount(), 2);
}

// A zero ends the pattern and has to be found within the first 101 entries. An empty list or one
// without a zero raises instead of using what is there.
TEST_F(PdfContents, ADashPatternWithoutItsZeroRaises) {
  EXPECT_THROW(C().SetDashPattern({1, 2, 3}), std::out_of_range);
  EXPECT_THROW(C().SetDashPattern({}), std::out_of_range);
  EXPECT_THROW(C().SetDashPattern(std::vector<double>(150, 1.0)), std::out_of_range);
  std::vector<double> longest(101, 1.0);
  longest[100] = 0;
  EXPECT_NO_THROW(C().SetDashPattern(longest));
  EXPECT_EQ(C().DashCount(), 100);
  // Moves the zero from index 100 to index 101, one place past the last one accepted.
  longest.insert(longest.begin(), 1.0);
  EXPECT_THROW(C().SetDashPattern(longest), std::out_of_range);
}

// The count is checked against both arrays; here y is the shorter one, with two entries for three
// points. The check comes before any output, so the operator text stays empty.
TEST_F(PdfContents, PointCountsBeyondTheArraysRaise) {
  const std::vector<float> x{0, 1, 2}, y{0, 1};
  EXPECT_THROW(C().DrawPolyline(x, y, 3, false, false, false, false, false), std::out_of_range);
  EXPECT_THROW(C().DrawBezier(x, x, 4, false, false, false, false, false), std::out_of_range);
  EXPECT_EQ(C().OperatorText(), "");
}

TEST_F(PdfContents, PolylinePaintingFollowsStyleAndFlags) {
  const std::vector<float> x{0, 10, 10}, y{0, 0, 10};
  // One point makes no segment, so not even the move is written.
  C().DrawPolyline(x, y, 1, false, false, false, false, false);
  EXPECT_EQ(C().OperatorText(), "");
  struct {
    std::uint8_t style;
    bool fill, closed;
    Lines tail;
  } const cases[] = {
      {1, false, false, {"10 10 l", "S", "n"}},
      {1, false, true, {"10 10 l", "s"}},
      {1, true, false, {"10 10 l", "h", "B"}},
      {0, true, false, {"10 10 l", "f"}},
  };
  // A new maker per case keeps earlier output and state away, so the first operator must be the
  // move of this polyline.
  for (const auto& c : cases) {
    TMemoryStream s;
    TPDFMaker m;
    m.BeginDoc(&s);
    m.GetContents().SetLineStyle(c.style);
    m.GetContents().DrawPolyline(x, y, 3, c.fill, c.closed, false, false, false);
    const Lines ops = pdftest::OperatorLines(m.GetContents().OperatorText());
    ASSERT_GE(ops.size(), c.tail.size());
    EXPECT_EQ(Lines(ops.end() - c.tail.size(), ops.end()), c.tail) << int(c.style) << c.fill << c.closed;
    EXPECT_EQ(ops.front(), "0 0 m");
  }
}

// The path appears twice because a painting operator ends the current path: the first pass closes
// with f, and the outline has to build it again before B. The dash array is also written for both
// passes.
TEST_F(PdfContents, ADashedFilledPolylineFillsThenDrawsItsOutline) {
  C().SetLineStyle(3);
  C().FillColor = 0x00FF00;
  C().DrawPolyline({0, 10, 10}, {0, 0, 10}, 3, true, false, false, false, false);
  const Lines expected{"[5.6693 5.6693 ]0 d", "0 0 m", "1 w", "0 j", "0 1 0 rg ", "10 0 l", "10 10 l", "h", "f",
                       "[5.6693 5.6693 ]0 d", "0 0 m", "0 0 0 RG ", "0 j", "1 w", "10 0 l", "10 10 l", "h", "B"};
  EXPECT_EQ(Ops(), expected);
}

TEST_F(PdfContents, ClippingSavesTheStateAndRestoreClosesIt) {
  C().DrawPolyline({0, 10, 10}, {0, 0, 10}, 3, false, true, true, false, true);
  const Lines ops = Ops();
  // W* only marks the path for clipping, and the clip takes effect with the painting operator
  // after it, so W* must come before s. Q then brings back the state saved by q.
  const Lines tail(ops.end() - 4, ops.end());
  EXPECT_EQ(tail, (Lines{"q", "W*", "s", "Q"}));
  // A pop without an open state writes nothing.
  C().PopState();
  EXPECT_EQ(Ops().back(), "Q");
  EXPECT_EQ(Count("Q"), 1);
}

TEST_F(PdfContents, ClipOnlyLeavesThePathToTheCaller) {
  C().ClipEndsPath = true;
  C().DrawBezier({0, 1, 2, 3}, {0, 1, 1, 0}, 4, false, false, true, true, false);
  // DrawBezier stops after its curve without painting, so the path is still open here. With
  // ClipEndsPath set, the clip adds n, which ends the path without drawing it.
  C().EoClip();
  const Lines ops = Ops();
  EXPECT_EQ(ops.front(), "q");
  EXPECT_EQ(ops.back(), "W* n");
  EXPECT_EQ(ops[ops.size() - 2], "1 1 2 1 3 0 c");
}

// Segments share their end points, so n curves need 3n + 1 points: 7 points give two curves. The
// eighth array entry lies past the count and is ignored.
TEST_F(PdfContents, BezierWritesOneCurvePerThreePoints) {
  C().DrawBezier({0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, 7, false, false, false, false, false);
  EXPECT_EQ(Count("1 0 2 0 3 0 c"), 1);
  EXPECT_EQ(Count("4 0 5 0 6 0 c"), 1);
  // A trailing group too short for a segment is left out.
  C().DrawBezier({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 5, false, false, false, false, false);
  EXPECT_EQ(Count("4 0 5 0 6 0 c"), 1);
}

// The move and the two curve ends give three points: (150, 100), then (125, 143.3013) at 60
// degrees and (100, 150) at 90. The tolerance allows for coordinates written with few decimals.
TEST_F(PdfContents, AQuarterArcIsTwoCurvesOf60And30Degrees) {
  C().DrawArc(false, false, 100, 100, 50, 50, 0, 0, PiExt / 2, false, false, false);
  const Lines ops = Ops();
  ASSERT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& l) { return l.back() == 'c'; }), 2);
  const auto ends = PathEnds(ops);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_NEAR(ends[0].first, 150, 1e-4);
  EXPECT_NEAR(ends[1].first, 100 + 50 * std::cos(PiExt / 3), 1e-4);
  EXPECT_NEAR(ends[1].second, 100 + 50 * std::sin(PiExt / 3), 1e-4);
  EXPECT_NEAR(ends[2].first, 100, 1e-4);
  EXPECT_NEAR(ends[2].second, 150, 1e-4);
  EXPECT_EQ(Lines(ops.end() - 2, ops.end()), (Lines{"S", "n"}));
}

TEST_F(PdfContents, ATurnedEllipticArcLiesOnItsEllipse) {
  const Extended rot = 0.7L, cx = 20, cy = -5, rx = 30, ry = 12;
  C().DrawArc(false, false, cx, cy, rx, ry, rot, 0.3L, 4.0L, false, false, false);
  for (const auto& [x, y] : PathEnds(Ops())) {
    // Undoes the placement: subtracts the centre, turns back by rot and divides by the radii. A
    // point of the ellipse then lies on the unit circle, where u * u + v * v is 1.
    const Extended dx = x - cx, dy = y - cy;
    const Extended u = (dx * std::cos(rot) + dy * std::sin(rot)) / rx, v = (-dx * std::sin(rot) + dy * std::cos(rot)) / ry;
    EXPECT_NEAR(static_cast<double>(u * u + v * v), 1.0, 1e-4);
  }
}

// The box from (0, 0) to (40, 20) has its centre at (20, 10), so the path starts and ends at (40,
// 10). Six curves of 60 degrees make the full turn.
TEST_F(PdfContents, AnEllipseIsOneMoveAndSixCurves) {
  C().DrawEllipse(false, 0, 0, 40, 20);
  const Lines ops = Ops();
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& l) { return l.back() == 'm'; }), 1);
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& l) { return l.back() == 'c'; }), 6);
  EXPECT_EQ(ops.front(), "40 10 m");
  EXPECT_EQ(PathEnds(ops).back(), std::make_pair(40.0, 10.0));
  C().DrawEllipse(true, 0, 0, 40, 20);
  const Lines filled = Ops();
  EXPECT_EQ(Lines(filled.end() - 2, filled.end()), (Lines{"h", "B"}));
}

// Tries a huge sweep, a sweep that is not a number and an end before the start. Six curves are one
// full turn, and that is the total allowed for all three calls together.
TEST_F(PdfContents, ArcsOfAnySweepEndAfterAtMostOneTurn) {
  C().DrawArc(false, false, 0, 0, 1, 1, 0, 0, 1e30L, false, false, false);
  C().DrawArc(false, false, 0, 0, 1, 1, 0, 0, std::numeric_limits<Extended>::quiet_NaN(), false, false, false);
  C().DrawArc(false, false, 0, 0, 1, 1, 0, 1, 0, false, false, false);
  const Lines ops = Ops();
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& l) { return l.back() == 'c'; }), 6);
}

// Style 0 means no stroke, so without a fill there is nothing to paint and the path is not written
// either.
TEST_F(PdfContents, StyleZeroDrawsNoUnfilledArc) {
  C().SetLineStyle(0);
  C().DrawArc(false, false, 0, 0, 1, 1, 0, 0, 1, false, false, false);
  EXPECT_EQ(C().OperatorText(), "");
}

TEST_F(PdfContents, FillRectIsAClosedFilledPath) {
  C().FillColor = 0xFF0000;
  // The last two numbers are the opposite corner, not a size: the path runs through (1, 2), (1,
  // 4), (3, 4) and (3, 2). The high byte of 0xFF0000 is blue.
  C().FillRect(false, 1, 2, 3, 4);
  EXPECT_EQ(Ops(), (Lines{"1 2 m", "1 w", "0 j", "0 0 1 rg ", "1 4 l", "3 4 l", "3 2 l", "h", "f"}));
}

// Zero is a valid width and is kept, while a negative value leaves the width at 1.
TEST_F(PdfContents, LineWidthSetter) {
  C().SetLineWidth(-3);
  EXPECT_EQ(C().LineWidth, 1);
  C().SetLineWidth(0);
  EXPECT_EQ(C().LineWidth, 0);
}

TEST_F(PdfContents, ImagesArePlacedByTheirMatrix) {
  // Image ids start at 0, so with no image added even 0 is refused. After one AddImage, 0 is valid
  // and 1 is not.
  for (std::int32_t bad : {-1, 0}) {
    try {
      C().DrawImage(bad, 0, 0, 1, 1, 0);
      FAIL();
    } catch (const EPDFError& e) {
      EXPECT_STREQ(e.what(), "無効なXObjectID");
    }
  }
  TPDFImage image;
  image.Bitmap = QImage(2, 2, QImage::Format_RGB32);
  image.Bitmap.fill(Qt::red);
  ASSERT_EQ(maker.AddImage(image), 0);
  EXPECT_THROW(C().DrawImage(1, 0, 0, 1, 1, 0), EPDFError);
  // The refused calls must not leave a lone q or matrix behind, so the id is checked before
  // anything is written.
  EXPECT_EQ(C().OperatorText(), "");
  C().DrawImage(0, 10, 20, 30, 40, 0);
  C().DrawImage(0, 10, 20, 30, 40, PiExt / 2);
  // Each cm is applied ahead of those before it, so the unit square of the image is scaled first,
  // then turned, then moved. At angle 0 the turning matrix is left out.
  EXPECT_EQ(Ops(), (Lines{"q", "1 0 0 1 10 20 cm", "30 0 0 40 0 0 cm", "/Im0 Do", "Q", "q", "1 0 0 1 10 20 cm",
                          "0 1 -0.9999 0 0 0 cm", "30 0 0 40 0 0 cm", "/Im0 Do", "Q"}));
}

// The colour parts go before the pattern name, and the number passed in becomes part of that name:
// 3 gives /P3.
TEST_F(PdfContents, PatternColourOperators) {
  C().SelectPatternColorSpace();
  C().SetPatternColor(0x0000FF, 3);
  EXPECT_EQ(Ops(), (Lines{" /CSP cs ", "1 0 0 /P3 scn"}));
}

}  // namespace
