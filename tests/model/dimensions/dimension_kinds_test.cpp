// What the builders share (terminators, value text, ids and groups, areas, upright
// texts) and the angle, arc-length, centre-mark, radius and diameter builders.
#include <gtest/gtest.h>

#include <limits>

#include "dimension_fixture.h"
#include "foundation/sjis_string.h"

using namespace kvtest;

namespace {

class DimensionKindsTest : public DimensionFixture {
protected:
  void Linear(std::uint8_t Style = 2) {
    Items[1].Value = 10;
    BuildSerialDimension(Build(), 1, Style, 1, false, 0.5, 1, 10, 10, 0, 10, 10, 10, 0, 0);
  }
  // A radius or diameter of the circle of radius 10 at the origin, measured to the
  // right: the dimension line from the centre (radius) or the far side (diameter) to
  // (10, 0), the text at T.
  void Single(bool IsRadius, double TX, double TY, bool UseIni = true) {
    TDimBuild b = Build();
    b.UseIni = UseIni;
    BuildSingleDimension(b, IsRadius, 0, 0, 10, 0, IsRadius ? 0 : -10, 0, 10, 0, TX, TY);
  }
};

TEST_F(DimensionKindsTest, TerminatorScaleDoublesOnlyCircles) {
  struct Case {
    std::uint8_t kind;
    double size, scaled;
  } cases[] = {{4, 0.25, 0.5}, {5, 0.25, 0.5}, {3, 0.25, 0.25}, {0, 1, 1}, {13, 2, 2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DimTerminatorScale(c.kind, c.size), c.scaled) << int(c.kind);
}

TEST_F(DimensionKindsTest, SettingsGiveKindAndSizeOfBothEnds) {
  struct Case {
    std::uint8_t stopKind;
    double size;
  } cases[] = {{4, 0.5}, {7, 1.5}, {2, 1.5}, {0, 0.25}};
  DrawingSettings.DimArrowSize = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.stopKind));
    Recs.Clear();
    DrawingSettings.DimStopKind = c.stopKind;
    TDimBuild b = Build();
    b.UseIni = true;
    Items[1].Value = 10;
    BuildSerialDimension(b, 1, 1, 1, false, 0.5, 1, 10, 10, 0, 10, 10, 10, 0, 0);
    const TCadRec& line = Part(DimPart::DimLine);
    EXPECT_EQ(line.Edge1, c.stopKind);
    EXPECT_EQ(line.Edge2, c.stopKind);
    EXPECT_DOUBLE_EQ(line.EdgeSize1, c.size);
    EXPECT_DOUBLE_EQ(line.EdgeSize2, c.size);
  }
}

TEST_F(DimensionKindsTest, ValueTextJoinsPrefixValueAndSuffixInWholeCharacters) {
  TSunpoItem item;
  item.Prefix = "[L= ";
  item.ValueText = "1,250";
  item.Suffix = "]";
  EXPECT_EQ(DimValueString(item), "[L= 1,250]");

  // Ten double-byte characters and a 50-byte value: 60 bytes before the suffix, at
  // most 70 in all, and never half a character.
  item.Prefix = "寸寸寸寸寸寸寸寸寸寸";
  item.ValueText = std::string(50, '9');
  item.Suffix = "ｍｍｍｍｍｍ";
  const std::string s = DimValueString(item);
  EXPECT_EQ(s.size(), 70u);
  EXPECT_EQ(s.substr(0, 60), item.Prefix + std::string(40, '9'));
  EXPECT_EQ(s.substr(60), "ｍｍｍｍｍ");
  item.Prefix = "a";
  item.ValueText = "寸" + std::string(56, '9') + "寸法";  // the second 寸 would end at byte 61
  item.Suffix = "";
  EXPECT_EQ(DimValueString(item), "a寸" + std::string(56, '9'));
  EXPECT_EQ(LengthMB(DimValueString(item)) , 58);
}

TEST_F(DimensionKindsTest, TheRecordTextIsTheJoinedValue) {
  Items[1].Prefix = "[L= ";
  Items[1].ValueText = "1,250";
  Items[1].Suffix = "]";
  Linear();
  EXPECT_EQ(TextOf(Part(DimPart::ValueText)), "[L= 1,250]");
}

TEST_F(DimensionKindsTest, TwoBuildsGetNeighbouringGroupsAndFreshIds) {
  Linear();
  const std::int32_t group1 = Recs[1].Attr.Group;
  const std::uint32_t last1 = Recs.Last().Handle;
  const std::int32_t count1 = Recs.Count();
  Linear();
  EXPECT_EQ(Recs[count1 + 1].Attr.Group, group1 + 1);
  EXPECT_EQ(Recs[count1 + 1].Handle, last1 + 2);
  EXPECT_EQ(Added, Recs.Count() - count1);
}

TEST_F(DimensionKindsTest, CoordinatesAreRelativeToTheArea) {
  TCadCutArea a = Areas[0];
  a.Left = 20, a.Bottom = 30, a.OrgX = 120, a.OrgY = 80;  // offset (100, 50)
  Areas.push_back(a);
  Attr.ParentNo = 1;
  Items[1].Value = 10;
  BuildSerialDimension(Build(), 1, 2, 1, false, 0.5, 1, 10, 10, 100, 60, 110, 60, 100, 50);
  EXPECT_LINE(Part(DimPart::DimLine), 0, 0, 10, 0);
  EXPECT_LINE(Part(DimPart::ExtLine1), 0, 9.5, 0, -1);
  EXPECT_DOUBLE_EQ(Part(DimPart::Point1).X, 0);
  EXPECT_DOUBLE_EQ(Part(DimPart::Point1).Y, 10);
  EXPECT_NEAR(Part(DimPart::ValueText).MKX, 5, 1e-9);

  Recs.Clear();
  BuildCircleCentreMark(true, NextId, 7, Added, Areas, Recs, Attr, 110, 60, 5);
  EXPECT_LINE(Recs[1], 7.5, 10, 12.5, 10);
}

TEST_F(DimensionKindsTest, ARightToLeftTextReadsUprightAboveItsLine) {
  Items[1].Value = 10;
  Items[1].Angle = 180;
  BuildSerialDimension(Build(), 1, 1, 1, false, 0.5, 1, 10, 10, 0, 0, -10, 0, 0, 0);
  const TCadRec& text = Part(DimPart::ValueText);
  EXPECT_NEAR(text.Angle, 0, 1e-12);
  EXPECT_NEAR(text.MKX, -5, 1e-9);
  EXPECT_NEAR(text.MKY, 0.2, 1e-9);
}

// --- Angle dimensions ---

TEST_F(DimensionKindsTest, AngleTextSitsAtTheMiddleOfTheArc) {
  struct Case {
    const char* name;
    double sa, ea;     // degrees
    double middle;     // where the text sits on the arc
    double textAngle;  // degrees, upright
  } cases[] = {
      {"across zero", 350, 20, 5, -85},
      {"chord at 270 turns to 90", 90, 270, 180, 90},
      {"chord at 90 stays", 270, 90, 0, 90},
      {"plain", 30, 60, 45, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recs.Clear();
    // The picked lines run from the vertex through the arc's ends: no extension lines.
    const double sa = DegToRad(c.sa), ea = DegToRad(c.ea);
    const TLine2D first{{0, 0}, {20 * std::cos(sa), 20 * std::sin(sa)}};
    const TLine2D second{{0, 0}, {20 * std::cos(ea), 20 * std::sin(ea)}};
    BuildAngleDimension(Build(), 0, 0, 10, sa, ea, first, second, 0.5, 1, false);
    EXPECT_EQ(Parts(), (std::vector<int>{1, 71}));
    for (int option : Options()) EXPECT_EQ(option, 4);
    const TCadRec& text = Part(DimPart::ValueText);
    EXPECT_NEAR(text.Angle, DegToRad(c.textAngle), 1e-9);
    // On the arc at the middle angle, lifted at right angles to the text.
    const double lift = DegToRad(c.textAngle + 90);
    EXPECT_NEAR(text.MKX, 10 * std::cos(DegToRad(c.middle)) + 0.2 * std::cos(lift), 1e-9);
    EXPECT_NEAR(text.MKY, 10 * std::sin(DegToRad(c.middle)) + 0.2 * std::sin(lift), 1e-9);
    EXPECT_EQ(text.Posi, 6);
    const TCadRec& arc = Part(DimPart::DimLine);
    EXPECT_EQ(arc.Kind, CadKind::Arc);
    EXPECT_DOUBLE_EQ(arc.SA, DegToRad(c.sa));
    EXPECT_DOUBLE_EQ(arc.EA, DegToRad(c.ea));
  }
}

TEST_F(DimensionKindsTest, AngleExtensionLinesReachLinesTheArcMisses) {
  // Lines from (2, 0) to (5, 0) and along 90 degrees; the arc of radius 10 ends beyond both.
  const TLine2D first{{5, 0}, {2, 0}}, second{{0, 5}, {0, 2}};
  BuildAngleDimension(Build(), 0, 0, 10, 0, DimPi / 2, first, second, 0.5, 1, false);
  EXPECT_EQ(Parts(), (std::vector<int>{1, 71, 77, 78}));
  EXPECT_LINE(Part(DimPart::ExtLine1), 5.5, 0, 11, 0);
  EXPECT_LINE(Part(DimPart::ExtLine2), 0, 5.5, 0, 11);
  // An arc that ends on both lines needs none.
  Recs.Clear();
  BuildAngleDimension(Build(), 0, 0, 4, 0, DimPi / 2, first, second, 0.5, 1, false);
  EXPECT_EQ(Parts(), (std::vector<int>{1, 71}));
  // Fixed lines: no gap, so an arc end only just off its line gets an extension.
  Recs.Clear();
  BuildAngleDimension(Build(), 0, 0, 5.3, 0, DimPi / 2, first, second, 0.5, 1, true);
  EXPECT_EQ(Parts(), (std::vector<int>{1, 71, 77, 78}));
  EXPECT_LINE(Part(DimPart::ExtLine1), 5, 0, 6.3, 0);
  // An empty value still gives its text record.
  Recs.Clear();
  Items[1].ValueText = "";
  BuildAngleDimension(Build(), 0, 0, 4, 0, DimPi / 2, first, second, 0.5, 1, false);
  EXPECT_EQ(TextOf(Part(DimPart::ValueText)), "");
}

// --- Arc lengths and centre marks ---

TEST_F(DimensionKindsTest, ArcLengthTextAndExtensionLines) {
  // The picked arc of radius 8, the dimension arc of radius 10 outside it.
  const double sa = DegToRad(300), ea = DegToRad(60);
  BuildArcLengthDimension(Build(), 1, 2, 8, 0, 0, 10, sa, ea, 2, 0.5, 1, false);
  EXPECT_EQ(Parts(), (std::vector<int>{71, 77, 1, 78}));
  for (int option : Options()) EXPECT_EQ(option, 12);
  const TCadRec& text = Part(DimPart::ValueText);
  // At 0 degrees on the arc; the text reads upwards (90 degrees stays), so its lift
  // points to the centre.
  EXPECT_NEAR(std::atan2(text.MKY, text.MKX), 0, 1e-9);
  EXPECT_NEAR(text.Angle, DimPi / 2, 1e-9);
  EXPECT_NEAR(std::hypot(text.MKX, text.MKY), 10 - 0.2, 1e-9);
  // From the overshoot outside the dimension arc in to the gap short of the picked arc.
  const TCadRec& ext = Part(DimPart::ExtLine1);
  EXPECT_NEAR(std::hypot(ext.X1, ext.Y1), 11, 1e-9);
  EXPECT_NEAR(std::hypot(ext.X2, ext.Y2), 8.5, 1e-9);
  EXPECT_NEAR(std::atan2(ext.Y2, ext.X2), DegToRad(-60), 1e-9);
  const TCadRec& arc = Part(DimPart::DimLine);
  EXPECT_EQ(arc.Kind, CadKind::Arc);
  EXPECT_DOUBLE_EQ(arc.R, 10);
  EXPECT_EQ(arc.Edge1, 5);
  EXPECT_DOUBLE_EQ(arc.EdgeSize2, 0.5);
}

TEST_F(DimensionKindsTest, ArcLengthPatternsAndFixedLines) {
  const double sa = DegToRad(0), ea = DegToRad(90);
  BuildArcLengthDimension(Build(), 1, 3, 8, 0, 0, 10, sa, ea, 4, 0.5, 1, true);
  for (int option : Options()) EXPECT_EQ(option, 11);
  EXPECT_LINE(Part(DimPart::ExtLine1), 12, 0, 8, 0);  // 4 long, centred on the arc's end
  EXPECT_LINE(Part(DimPart::ExtLine2), 0, 12, 0, 8);
  Recs.Clear();
  NextId = 100;
  BuildArcLengthDimension(Build(), 1, 1, 8, 0, 0, 10, sa, ea, 4, 0.5, 1, true);
  EXPECT_EQ(Parts(), (std::vector<int>{71, 1}));
  EXPECT_EQ(Recs[2].Handle, 103u);  // the dropped extension line took 102
  Recs.Clear();
  BuildArcLengthDimension(Build(), 1, 0, 8, 0, 0, 10, sa, ea, 4, 0.5, 1, true);
  EXPECT_EQ(Parts(), (std::vector<int>{71}));
}

TEST_F(DimensionKindsTest, CentreMarkIsTwoStrokes) {
  Attr.GeAttr1 = 2;
  Attr.GeAttr2 = 0;
  BuildCircleCentreMark(true, NextId, 9, Added, Areas, Recs, Attr, 10, 10, 5.0);
  ASSERT_EQ(Recs.Count(), 2);
  EXPECT_EQ(Added, 2);
  EXPECT_LINE(Recs[1], 7.5, 10, 12.5, 10);
  EXPECT_EQ(Recs[1].Attr.GeAttr1, 2);
  EXPECT_EQ(Recs[1].Attr.GeAttr2, 0);
  EXPECT_LINE(Recs[2], 10, 12.5, 10, 7.5);
  EXPECT_EQ(Recs[2].Attr.GeAttr1, 1);
  EXPECT_EQ(Recs[2].Attr.GeAttr2, 13);
  EXPECT_EQ(Recs[1].Attr.Group, 9);
  EXPECT_EQ(Recs[1].Handle, 101u);
  EXPECT_EQ(Recs[2].Edge1 + Recs[2].Edge2, 0);
}

// --- Radius and diameter ---

TEST_F(DimensionKindsTest, RadiusAndDiameterKindsAndPlacesByTextPoint) {
  struct Case {
    const char* name;
    bool radius;
    std::uint8_t stopKind;
    double tx, ty;
    int k1, k2, option;
    std::vector<int> parts;
  } cases[] = {
      {"radius, text far out on a leader", true, 2, 40, 20, 0, 12, 5, {1, 71, 73, 75}},
      {"diameter, the same: outward arrows and a tail", false, 2, 40, 20, 12, 12, 9, {1, 71, 73, 75, 75}},
      {"radius, text on a short leader", true, 2, 11, 1, 0, 12, 4, {1, 71, 73, 75}},
      {"radius, dots: text on a short leader", true, 5, 11, 1, 5, 5, 4, {1, 71, 73, 75}},
      {"radius, text on the centre", true, 2, 0, 0, 0, 2, 3, {1, 71, 73}},
      {"diameter, text on the centre", false, 2, 0, 0, 0, 2, 7, {1, 71, 73}},
      {"radius, text on the line's end", true, 5, 10, 0, 0, 5, 2, {1, 71, 73}},
      {"diameter, text on the line's end", false, 5, 10, 0, 5, 5, 6, {1, 71, 73}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recs.Clear();
    DrawingSettings.DimStopKind = c.stopKind;
    Single(c.radius, c.tx, c.ty);
    EXPECT_EQ(Parts(), c.parts);
    const TCadRec& line = Part(DimPart::DimLine);
    EXPECT_EQ(line.Edge1, c.k1);
    EXPECT_EQ(line.Edge2, c.k2);
    for (int option : Options()) EXPECT_EQ(option, c.option);
    EXPECT_DOUBLE_EQ(Part(DimPart::Point1).X, 0);
  }
}

TEST_F(DimensionKindsTest, DiameterTailIsTwiceTheEndSizeFromTheCircleInwards) {
  DrawingSettings.DimStopKind = 2;
  Single(false, 40, 20);
  const TCadRec& line = Part(DimPart::DimLine);
  EXPECT_LINE(Part(DimPart::LeadStart), 10, 0, 40, 20);
  const TCadRec& tail = Part(DimPart::LeadStart, 1);
  EXPECT_LINE(tail, 10, 0, 10 - 2 * line.EdgeSize2, 0);
}

TEST_F(DimensionKindsTest, RadiusTextPlacement) {
  DrawingSettings.DimStopKind = 2;
  // Far to the right: the text ends at T.
  Single(true, 40, 0.0001);
  EXPECT_EQ(Part(DimPart::ValueText).Posi, 9);
  EXPECT_NEAR(Part(DimPart::ValueText).MKX, 40, 1e-3);
  EXPECT_NEAR(Part(DimPart::ValueText).MKY, 0.2, 1e-3);
  // A leader pointing left: the text starts at T and reads left to right.
  Recs.Clear();
  BuildSingleDimension(Build(), true, 0, 0, 10, DimPi, 0, 0, -10, 0, -40, 0);
  const TCadRec& left = Part(DimPart::ValueText);
  EXPECT_EQ(left.Posi, 3);
  EXPECT_NEAR(left.MKX, -40, 1e-9);
  EXPECT_NEAR(left.MKY, 0.2, 1e-9);
  EXPECT_NEAR(left.Angle, 0, 1e-12);
  // On the centre: along the radius, ending 1.0 inside Q2.
  Recs.Clear();
  Single(true, 0, 0);
  EXPECT_EQ(Part(DimPart::ValueText).Posi, 9);
  EXPECT_NEAR(Part(DimPart::ValueText).MKX, 9, 1e-9);
  // The same with the radius pointing left: starting 1.0 inside Q2.
  Recs.Clear();
  BuildSingleDimension(Build(), true, 0, 0, 10, DimPi, 0, 0, -10, 0, 0, 0);
  EXPECT_EQ(Part(DimPart::ValueText).Posi, 3);
  EXPECT_NEAR(Part(DimPart::ValueText).MKX, -9, 1e-9);
  // On Q2: in the middle of the radius.
  Recs.Clear();
  Single(true, 10, 0);
  EXPECT_EQ(Part(DimPart::ValueText).Posi, 6);
  EXPECT_NEAR(Part(DimPart::ValueText).MKX, 5, 1e-9);
}

TEST_F(DimensionKindsTest, WithoutSettingsAStartArrowOfARadiusGoesOnlyWhereTheTextCannotSit) {
  struct Case {
    const char* name;
    double tx, ty;
    int k1;
  } cases[] = {
      {"text fits on the leader", 40, 20, 11},
      {"text too long for the leader", 11, 1, 0},
      {"text on the centre", 0, 0, 0},
      {"text on Q2", 10, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recs.Clear();
    TDimBuild b = Build();
    b.EndKind1 = 11;
    b.EndKind2 = 3;
    BuildSingleDimension(b, true, 0, 0, 10, 0, 0, 0, 10, 0, c.tx, c.ty);
    EXPECT_EQ(Part(DimPart::DimLine).Edge1, c.k1);
    EXPECT_EQ(Part(DimPart::DimLine).Edge2, 3);
  }
}

// --- Bad input ---

TEST_F(DimensionKindsTest, BadNumbersAndStylesBuildWithoutHarm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {nan, 1e300, -1e300, 0};
  for (double v : values) {
    SCOPED_TRACE(v);
    for (std::uint8_t style : {std::uint8_t{4}, std::uint8_t{0}, std::uint8_t{200}}) {
      Items[1].Value = v;
      Items[1].Angle = v;
      TDimBuild b = Build();
      b.TextStyle = style;  // 0 and 200 have height 0
      b.EndSize1 = v;
      BuildSerialDimension(b, 1, 2, 1, false, v, v, v, v, v, v, v, v, v, v);
      BuildAngleDimension(b, v, v, v, v, v, {{v, v}, {v, v}}, {{v, v}, {v, v}}, v, v, false);
      BuildArcLengthDimension(b, 1, 2, v, v, v, v, v, v, v, v, v, false);
      BuildArcLengthDimension(b, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, false);  // radius 0
      BuildSingleDimension(b, true, v, v, v, v, v, v, v, v, v, v);
      BuildSingleDimension(b, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      BuildCircleCentreMark(true, NextId, 1, Added, Areas, Recs, Attr, v, v, v);
    }
  }
  Items[1].Prefix = "寸寸寸寸寸寸寸寸寸寸";
  Items[1].ValueText = std::string(50, '1');
  Items[1].Suffix = "法法法法法";
  Recs.Clear();
  Linear();
  const std::string text = TextOf(Part(DimPart::ValueText));
  EXPECT_LE(text.size(), 70u);
  EXPECT_EQ(LeftBytesMB(text, 70), text);
  EXPECT_EQ(text.size() % 2, 0u);  // ends in a whole 法
}

TEST_F(DimensionKindsTest, ABuildIntoALargeDrawingKeepsItsStorage) {
  Recs.SetLength(20000);
  Recs.Reserve(20100);
  const TCadRec* before = &Recs[1];
  Linear();
  EXPECT_EQ(&Recs[1], before);
  EXPECT_EQ(Recs.Count(), 20006);
}

}  // namespace
