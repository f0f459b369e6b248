// Linear dimensions: extension lines by pattern and side, the record order with its id
// gaps, the automatic leader and where the value text goes.
#include <gtest/gtest.h>

#include "dimension_fixture.h"

using namespace kvtest;

namespace {

class LinearDimensionTest : public DimensionFixture {
protected:
  // A dimension line of Length to the right from the origin, the measured points E1 and
  // E2 above it.
  void BuildLine(std::uint8_t Style, double E1, bool Fixed = false, double Length = 10, double E2 = 10) {
    // The line's length comes from the value item, not from the coordinates passed below, so both
    // are set from Length.
    Items[1].Value = Length;
    // 0.5 is the gap at the measured point and 1 the overshoot past the dimension line: with E1 =
    // 10 the extension line runs from 9.5 to -1.
    BuildSerialDimension(Build(), 1, Style, 1, Fixed, 0.5, 1, E1, E2, 0, E1, Length, E2, 0, 0);
  }
};

TEST_F(LinearDimensionTest, ExtensionLinesFollowPatternSideAndFixedLength) {
  // With the point below, both offsets change sign: -10 + 0.5 = -9.5 and 0 + 1 = 1. Pattern 3
  // reaches to both sides of the line: 10 / 2 - 0.5 = 4.5 and -(10 / 2 + 1) = -6.
  struct Case {
    const char* name;
    std::uint8_t style;
    double e1;
    bool fixed;
    double x1, y1, x2, y2;  // the first extension line
  } cases[] = {
      {"pattern 2 above", 2, 10, false, 0, 9.5, 0, -1},
      {"pattern 2 below: gap and overshoot turn with the side", 2, -10, false, 0, -9.5, 0, 1},
      {"pattern 3 crosses the dimension line", 3, 10, false, 0, 4.5, 0, -6},
      {"pattern 4 is pattern 2", 4, 10, false, 0, 9.5, 0, -1},
      {"fixed: no gap", 2, 10, true, 0, 10, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recs.Clear();
    BuildLine(c.style, c.e1, c.fixed);
    EXPECT_LINE(Part(DimPart::ExtLine1), c.x1, c.y1, c.x2, c.y2);
    for (int option : Options()) EXPECT_EQ(option, c.fixed ? 0 : 1);
  }
}

TEST_F(LinearDimensionTest, TheSecondExtensionLineTakesTheSideOfTheFirst) {
  // The second point lies below the line, yet its offsets keep the first point's signs: -6 - 0.5 =
  // -6.5 and 0 - 1 = -1. Its own side would give -5.5 and 1.
  BuildLine(2, 10, false, 10, -6);
  EXPECT_LINE(Part(DimPart::ExtLine2), 10, -6.5, 10, -1);
}

TEST_F(LinearDimensionTest, RecordsComeInOrderWithIdsLeftByDroppedRecords) {
  // Mode 1 draws the leader whatever the text length, which puts part 75 into the expected lists.
  DrawingSettings.DimAutoLeaderSw = 1;
  struct Case {
    std::uint8_t style;
    std::vector<int> parts;
    std::uint32_t firstId;  // after the bump to 101
  } cases[] = {
      {2, {77, 1, 73, 74, 75, 71, 78}, 101},
      {1, {1, 73, 74, 75, 71}, 102},  // the reserved extension line used id 101
      {0, {71}, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    Recs.Clear();
    // Ids carry on from build to build, so the counter goes back to 100 to keep the first id of
    // each case predictable.
    NextId = 100;
    BuildLine(c.style, 10);
    EXPECT_EQ(Parts(), c.parts);
    EXPECT_EQ(Added, static_cast<std::int32_t>(c.parts.size()));
    EXPECT_EQ(Recs[1].Handle, c.firstId);
    for (std::int32_t i = 2; i <= Recs.Count(); ++i) EXPECT_EQ(Recs[i].Handle, Recs[i - 1].Handle + 1);
    // NextId ends one past the last record even where the second extension line is dropped:
    // pattern 1 uses 102 to 106 and leaves 107.
    EXPECT_EQ(NextId, Recs.Last().Handle + 1);
  }
}

TEST_F(LinearDimensionTest, EveryRecordIsFinishedAsAPieceOfOneDimension) {
  BuildLine(2, 10);
  for (const TCadRec& r : Recs) {
    EXPECT_EQ(r.Attr.Group, GroupNo);
    // The builder replaces the style 7 set by the fixture: points become invisible, the rest
    // solid.
    EXPECT_EQ(r.Attr.LStyle, r.Kind == CadKind::Point ? LineStyle::Invisible : LineStyle::Solid);
  }
  const TCadRec& line = Part(DimPart::DimLine);
  EXPECT_LINE(line, 0, 0, 10, 0);
  EXPECT_EQ(line.Edge1, 5);
  EXPECT_EQ(line.Edge2, 5);
  EXPECT_DOUBLE_EQ(line.EdgeSize1, 0.5);  // a circle terminator at twice its size
  EXPECT_TRUE(line.EdgeScaleFix);
  EXPECT_EQ(Part(DimPart::ExtLine1).Edge1, 0);
  EXPECT_DOUBLE_EQ(Part(DimPart::Point1).Y, 10);
  EXPECT_DOUBLE_EQ(Part(DimPart::Point2).X, 10);
  const TCadRec& text = Part(DimPart::ValueText);
  EXPECT_EQ(TextOf(text), "10");
  EXPECT_EQ(text.Posi, 6);
  EXPECT_NEAR(text.MKX, 5, 1e-9);
  EXPECT_NEAR(text.MKY, 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(text.Height, 2.5);
  EXPECT_DOUBLE_EQ(text.Width, 4);
  EXPECT_NEAR(text.MKX2, 5 + 2 * 2.5, 1e-9);  // two bytes times the height along the text
  EXPECT_GT(text.Box.Width, 0);
}

// "123456" on text type 4 (width 4) is estimated 6 * 4 / 2 = 12 long.
TEST_F(LinearDimensionTest, AutomaticLeaderAndTextShift) {
  // The anchor lies 7 outside the line's end, half the estimated 12 plus 1: 0 - 7 = -7 or 10 + 7 =
  // 17. LeaderDistance changes just the leader, so 999 moves lx1 to -12 and leaves textX at -7.
  // Mode 3 compares 12 with the length, so 10 is too short and 20 is enough.
  struct Case {
    const char* name;
    std::uint8_t mode;
    double distance;
    std::uint8_t leadOut;
    double length;
    int leaderPart;       // 0 none
    double lx1, lx2;      // the leader along the X axis
    double textX;         // anchor of the value text
  } cases[] = {
      {"mode 3, text too long: leader and text before the start", 3, 5, 1, 10, 75, 0, -5, -7},
      {"mode 3, text fits: neither", 3, 5, 1, 20, 0, 0, 0, 10},
      {"distance 999: as long as the text", 3, 999.0, 1, 10, 75, 0, -12, -7},
      {"mode 4 beyond the end", 4, 5, 1, 10, 76, 15, 10, 17},
      {"mode 2 always", 2, 5, 1, 20, 76, 25, 20, 27},
      {"mode 1 always", 1, 5, 1, 20, 75, 0, -5, -7},
      {"lead-out off: no leader, the text still moves", 1, 5, 0, 20, 0, 0, 0, -7},
      {"mode 0", 0, 5, 1, 10, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recs.Clear();
    DrawingSettings.DimAutoLeaderSw = c.mode;
    DrawingSettings.LeaderDistance = c.distance;
    Items[1].ValueText = "123456";
    Items[1].Value = c.length;
    // Called directly because BuildLine fixes the lead-out switch, the fourth argument, at 1.
    BuildSerialDimension(Build(), 1, 2, c.leadOut, false, 0.5, 1, 10, 10, 0, 10, c.length, 10, 0, 0);
    EXPECT_EQ(HasPart(75), c.leaderPart == 75);
    EXPECT_EQ(HasPart(76), c.leaderPart == 76);
    if (c.leaderPart) EXPECT_LINE(Part(c.leaderPart), c.lx1, 0, c.lx2, 0);
    EXPECT_NEAR(Part(DimPart::ValueText).MKX, c.textX, 1e-9);
    EXPECT_NEAR(Part(DimPart::ValueText).MKY, 0.2, 1e-9);
  }
}

TEST_F(LinearDimensionTest, NoTextWithoutValueOrWhenHidden) {
  // An empty value drops the text record here, whereas an angle dimension still gets one with
  // empty text.
  Items[1].ValueText = "";
  BuildLine(2, 10);
  EXPECT_EQ(Parts(), (std::vector<int>{77, 1, 73, 74, 78}));
  Recs.Clear();
  Items[1].ValueText = "10";
  Items[1].Show = 0;
  BuildLine(2, 10);
  EXPECT_FALSE(HasPart(DimPart::ValueText));
}

TEST_F(LinearDimensionTest, TheLineLengthIsTheValueAtTheAreaScale) {
  TCadCutArea a = Areas[0];
  a.Scale = 1;
  a.ScaleDen = 50;  // 1/50: a value of 500 is 10 mm on the sheet
  Areas.push_back(a);
  Attr.ParentNo = 1;
  Items[1].Value = 500;
  Items[1].Angle = 90;
  // Both measured points are given as (0, 0), so the length can come from the value alone: 500 * 1
  // / 50 = 10, laid off at 90 degrees from (3, 4) to (3, 14).
  BuildSerialDimension(Build(), 1, 1, 1, false, 0.5, 1, 10, 10, 0, 0, 0, 0, 3, 4);
  EXPECT_LINE(Part(DimPart::DimLine), 3, 4, 3, 14);
}

}  // namespace
