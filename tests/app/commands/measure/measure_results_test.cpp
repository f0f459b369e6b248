// The measuring results as numbers and texts: real lengths of the write area in the
// chosen unit, the three rounding modes, angle texts and their alignment, the kinds'
// grid rows, the text a result is written as, and damaged input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/commands/measure/measure_results.h"
#include "foundation/geometry_types.h"
#include "model/entities/entity_builders.h"

namespace kvtest::measure_results_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// A measured path built as the command builds it: one pending line record per segment.
struct TPath {
  TAry_CadRec Recs;
  std::int32_t Count = 0;
  TAry_CadCutArea Areas = TAry_CadCutArea(1);

  // Returns the path itself so that segments can be chained in one statement.
  TPath& Add(double X1, double Y1, double X2, double Y2) {
    std::uint32_t id = 0;
    TCadAttr a;
    a.Tag = -1;
    AddLineRec(false, id, 0, X1, Y1, X2, Y2, 0, 0, 0, 0, a, Recs, Areas);
    Count = Recs.Count();
    return *this;
  }
  // A closed walk through the points, first point again at the end.
  static TPath Walk(std::initializer_list<TPoint2D> Pts) {
    // The first point only sets the start, so n points give n - 1 records. A walk that does not
    // repeat its first point stays open, as in the polygon test.
    TPath p;
    const TPoint2D* prev = nullptr;
    for (const TPoint2D& q : Pts) {
      if (prev) p.Add(prev->X, prev->Y, q.X, q.Y);
      prev = &q;
    }
    return p;
  }
  // The input points to this path's own records, so the path must outlive it. N over D is the
  // scale of the write area: 1 and 100 turn one unit into 100 mm.
  TMeasureInput Input(std::uint8_t Kind, double N = 1, std::int32_t D = 1) const {
    TMeasureInput in;
    in.Kind = Kind;
    in.Recs = &Recs;
    in.Count = Count;
    in.Step = 1;
    in.ScaleNum = N;
    in.ScaleDen = D;
    return in;
  }
};

// A missing cell gives an empty string, and if a cell is listed twice the last one counts.
std::string CellOf(const TMeasureOutput& Out, int Row, int Col) {
  std::string t;
  for (const TMeasureCell& c : Out.Cells)
    if (c.Row == Row && c.Col == Col) t = c.Text;
  return t;
}

// Text right-aligned in Width Shift-JIS bytes ("°" counts two).
std::string Pad(const std::string& Text, std::size_t Width = 15) {
  // The lengths are compared before subtracting because the unsigned difference would wrap round
  // for a text longer than Width.
  return std::string(Width > Text.size() ? Width - Text.size() : 0, ' ') + Text;
}

// Unit 0, 1 and 2 are millimetres, centimetres and metres. Rounding 0 goes to the nearest value, 1
// down and 2 up.
TMeasureLook Look(int Unit, int Rounding, int Digits, bool Dms = false, bool Interior = false) {
  TMeasureLook l;
  l.Unit = Unit;
  l.Rounding = Rounding;
  l.Digits = Digits;
  l.Dms = Dms;
  l.Interior = Interior;
  return l;
}

TEST(MeasureResults, DistanceIsARealLengthInTheUnitRoundedAsChosen) {
  TPath p;
  p.Add(0, 0, 12.3456, 0);
  // 12.3456 units at 1/100 are 1234.56 mm or 1.23456 m, which three decimals round to 1.235.
  const TMeasureOutput out = ComputeMeasureResult(p.Input(MeasureKind::Distance, 1, 100), Look(2, 0, 3));
  EXPECT_EQ(CellOf(out, 1, 1), "1.235");
  EXPECT_EQ(CellOf(out, 1, 3), "1.235");
  // The numeric fields hold the rounded value too, so they agree with the grid.
  EXPECT_DOUBLE_EQ(out.Dist, 1.235);
  EXPECT_DOUBLE_EQ(out.TotalDist, 1.235);
  EXPECT_EQ(CellOf(out, 1, 2), Pad("0.000°"));
}

TEST(MeasureResults, TheThreeRoundingModesOfANegativeCoordinate) {
  TPath p;
  p.Add(0, 0, -1.7, 2.5);
  // The directions follow the number line, not the size: -1.7 goes down to -2 and up to -1. The
  // nearest mode takes the half 2.5 to 3.
  const struct {
    int Rounding;
    const char* X;
    const char* Y;
  } cases[] = {{0, "-2", "3"}, {1, "-2", "2"}, {2, "-1", "3"}};
  for (const auto& c : cases) {
    const TMeasureOutput out = ComputeMeasureResult(p.Input(MeasureKind::Coordinate), Look(0, c.Rounding, 0));
    EXPECT_EQ(CellOf(out, 1, 1), c.X) << c.Rounding;
    EXPECT_EQ(CellOf(out, 1, 2), c.Y) << c.Rounding;
    EXPECT_DOUBLE_EQ(out.TotalDist, std::stod(c.X));
  }
}

TEST(MeasureResults, AngleTextsInDegreesAndInDegreesMinutesSeconds) {
  // 1.2 is held slightly below its value, so cutting off the seconds would give 1°11′59″ instead
  // of 1°12′00″. The sign of -0.5 must survive although its degrees are zero.
  const struct {
    double Degrees;
    bool Dms;
    const char* Text;
  } cases[] = {
      {30.5, true, "30°30′00″"}, {1.2, true, "1°12′00″"}, {-90, true, "-90°00′00″"},
      {-0.5, true, "-0°30′00″"}, {30.5, false, "30.50°"},  {-90, false, "-90.00°"},
  };
  for (const auto& c : cases) {
    const std::string t = MeasureAngleText(Look(0, 0, 2, c.Dms), c.Degrees);
    // Counted in Shift-JIS bytes, two for each mark: 30°30′00″ takes 12 and gets 3 spaces.
    EXPECT_EQ(t.size(), 15u) << c.Text;
    EXPECT_EQ(t, Pad(c.Text));
  }
  // A text longer than the width is never cut (its leading digits would go).
  const std::string wide = MeasureAngleText(Look(0, 0, 15), 359.5);
  // This text needs 21 bytes, 19 for the number and 2 for the mark, so it is left without padding.
  EXPECT_EQ(wide, "359.500000000000000°");
}

TEST(MeasureResults, InteriorAnglesOfASquareByItsWalkingSense) {
  // The same square is walked in both senses, because the angle at a corner is taken on the left
  // of the path: 90 inside for the counter-clockwise walk, 270 outside for the other.
  const TPath ccw = TPath::Walk({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  const TPath cw = TPath::Walk({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  const TMeasureOutput a = ComputeMeasureResult(ccw.Input(MeasureKind::Distance), Look(0, 0, 2, false, true));
  const TMeasureOutput b = ComputeMeasureResult(cw.Input(MeasureKind::Distance), Look(0, 0, 2, false, true));
  // The first row has no corner before it and shows the direction of its segment: 0 along X, 90
  // along Y.
  EXPECT_EQ(CellOf(a, 1, 2), Pad("0.00°"));
  EXPECT_EQ(CellOf(b, 1, 2), Pad("90.00°"));
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(CellOf(a, row, 2), Pad("90.00°")) << row;
    EXPECT_EQ(CellOf(b, row, 2), Pad("270.00°")) << row;
  }
  // Five points make four sides of 10 each, so the last row holds the whole perimeter.
  EXPECT_EQ(CellOf(a, 4, 3), "40.00");
}

TEST(MeasureResults, AngleBetweenTwoRaysCounterClockwiseInto180) {
  // Angles above 180 have a turn taken off, so 270 becomes -90, but exactly 180 stays positive.
  const struct {
    double Second;
    const char* Text;
  } cases[] = {{270, "-90.00°"}, {180, "180.00°"}, {90, "90.00°"}, {45, "45.00°"}};
  for (const auto& c : cases) {
    TMeasureInput in;
    in.Kind = MeasureKind::Angle;
    in.AngleRunning = true;
    in.RayStartDeg = 0;
    in.RayEndDeg = c.Second;
    const TMeasureOutput out = ComputeMeasureResult(in, Look(0, 0, 2));
    EXPECT_EQ(out.Kakudo, Pad(c.Text)) << c.Second;
    EXPECT_EQ(CellOf(out, 1, 1), out.Kakudo);
  }
  // Before the first angle is completed the field shows 180.
  TMeasureInput idle;
  idle.Kind = MeasureKind::Angle;
  EXPECT_EQ(ComputeMeasureResult(idle, Look(0, 0, 0)).Kakudo, Pad("180°"));
}

TEST(MeasureResults, CircleAreaAndCircumferenceOfThePickedElement) {
  TCadRec circle;
  circle.Kind = CadKind::Circle;
  circle.CX = 5;
  circle.CY = -2.5;
  circle.R = 10;
  circle.SA = 0;
  circle.EA = 2 * M_PI;
  circle.FlatRatio = 1;
  TMeasureInput in;
  in.Kind = MeasureKind::CircleArea;
  in.Element = &circle;
  // Areas take the unit factor twice: 100 Pi = 314.16 mm² become 3.14 cm². The centre takes it
  // once, from 5 to 0.5.
  const TMeasureOutput area = ComputeMeasureResult(in, Look(1, 0, 2));
  EXPECT_EQ(area.Kakudo, Pad("3.14"));
  EXPECT_DOUBLE_EQ(area.TotalDist, 0.5);
  EXPECT_EQ(CellOf(area, 1, 2), "-0.25");
  in.Kind = MeasureKind::Circle;
  const TMeasureOutput length = ComputeMeasureResult(in, Look(0, 0, 3));
  // The circumference is 2 * Pi * 10 = 62.832 mm.
  EXPECT_EQ(CellOf(length, 1, 1), "62.832");
  // A half ellipse measures as the whole ellipse.
  circle.Kind = CadKind::Arc;
  circle.EA = M_PI;
  circle.FlatRatio = 0.5;
  in.Kind = MeasureKind::CircleArea;
  // The half axes are 10 and 10 * 0.5 = 5, so the full ellipse has Pi * 10 * 5 = 157.08; the arc's
  // end angle plays no part.
  EXPECT_EQ(ComputeMeasureResult(in, Look(0, 0, 2)).Kakudo, Pad("157.08"));
  // Without a picked element nothing but the layout changes.
  in.Element = nullptr;
  EXPECT_FALSE(ComputeMeasureResult(in, Look(0, 0, 2)).HasValues);
}

TEST(MeasureResults, PolygonRowsListTheVerticesAndTheGrowingArea) {
  TPath p = TPath::Walk({{0, 0}, {4, 0}, {4, 3}});
  // At 1/10 the corner (4, 3) reads 40 and 30, and the triangle's area is 40 * 30 / 2 = 600. Two
  // vertices enclose nothing yet, hence the 0.0 in row 2.
  const TMeasureOutput out = ComputeMeasureResult(p.Input(MeasureKind::Polygon, 1, 10), Look(0, 0, 1));
  EXPECT_EQ(CellOf(out, 3, 1), "40.0");
  EXPECT_EQ(CellOf(out, 3, 2), "30.0");
  EXPECT_EQ(CellOf(out, 2, 3), Pad("0.0"));
  EXPECT_EQ(CellOf(out, 3, 3), Pad("600.0"));
  EXPECT_EQ(CellOf(out, 4, 1), "重心X");
  // The centroid of the triangle is the mean of its corners: (0 + 40 + 40) / 3 = 26.7 and (0 + 0 +
  // 30) / 3 = 10.
  EXPECT_EQ(CellOf(out, 5, 1), "26.7");
  EXPECT_EQ(CellOf(out, 5, 2), "10.0");
  EXPECT_EQ(out.Kakudo, CellOf(out, 3, 3));
  // One header, three vertices and two centroid rows.
  EXPECT_EQ(out.RowsNeeded, 6);
  // Only the first point: the fixed texts.
  TPath empty;
  TMeasureInput in = empty.Input(MeasureKind::Polygon);
  // With no record in the path yet, the only vertex comes from FirstPoint. Its coordinates follow
  // the chosen decimals, while area and centroid are a plain 0.
  in.FirstPoint = {2, 3};
  const TMeasureOutput first = ComputeMeasureResult(in, Look(0, 0, 2));
  EXPECT_EQ(first.Kakudo, Pad("0"));
  EXPECT_EQ(CellOf(first, 1, 1), "2.00");
  EXPECT_EQ(CellOf(first, 2, 1), "重心X");
  EXPECT_EQ(CellOf(first, 3, 2), "0");
}

TEST(MeasureResults, HeadersOfEveryKind) {
  // All kinds give four entries, one for each grid column; columns without a use have an empty
  // heading.
  EXPECT_EQ(MeasureHeader(MeasureKind::Distance), (std::vector<std::string>{"No.", "区間距離", "区間角度", "累計距離"}));
  EXPECT_EQ(MeasureHeader(MeasureKind::Circle), (std::vector<std::string>{"No.", "円周距離", "", ""}));
  EXPECT_EQ(MeasureHeader(MeasureKind::Angle), (std::vector<std::string>{"No.", "角度", "", ""}));
  EXPECT_EQ(MeasureHeader(MeasureKind::Coordinate), (std::vector<std::string>{"No.", "X座標", "Y座標", "角度"}));
  EXPECT_EQ(MeasureHeader(MeasureKind::Polygon), (std::vector<std::string>{"No.", "X座標", "Y座標", "面積"}));
  EXPECT_EQ(MeasureHeader(MeasureKind::CircleArea), (std::vector<std::string>{"No.", "中心X", "中心Y", "面積"}));
}

TEST(MeasureResults, TheTextsAResultIsWrittenAs) {
  // Lengths and coordinates are written from the numbers, while angles and areas reuse the
  // finished Kakudo text without its leading spaces. Table changes the area sign only for
  // millimetres and centimetres; metres use ㎡ either way.
  const struct {
    std::uint8_t Kind;
    int Unit;
    bool Table;
    double Total, Dist;
    const char* Kakudo;
    const char* Text;
  } cases[] = {
      {MeasureKind::Distance, 0, false, 1234.5, 0, "", "1234.5mm"},
      {MeasureKind::Circle, 2, false, 0.25, 0, "", "0.25m"},
      {MeasureKind::Coordinate, 0, false, 12.5, -3, "", "X:12.5, Y:-3"},
      {MeasureKind::Angle, 0, false, 0, 0, "        -90.00°", "-90.00°"},
      {MeasureKind::Polygon, 0, false, 0, 0, "      600.00", "600.00m㎡"},
      {MeasureKind::Polygon, 0, true, 0, 0, "      600.00", "600.00mm2"},
      {MeasureKind::Polygon, 1, true, 0, 0, "6.00", "6.00cm2"},
      {MeasureKind::Polygon, 2, false, 0, 0, "  0.60", "0.60㎡"},
      {MeasureKind::CircleArea, 2, true, 0, 0, "  0.60", "0.60㎡"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComposeMeasureText(c.Kind, c.Unit, c.Table, c.Total, c.Dist, c.Kakudo), c.Text) << c.Text;
}

TEST(MeasureResults, DamagedScalesAndPointsGiveNoNumberAndNoInfinity) {
  // Each coordinate is a valid double, but squares or products of such values pass the limit of
  // about 1.8e308 and become infinite.
  TPath huge;
  huge.Add(-1e300, -1e300, 1e300, 1e300).Add(1e300, 1e300, -1e300, 1e300);
  TPath nan;
  // The bad point lies in the middle, so it spoils the end of one segment and the start of the
  // next.
  nan.Add(0, 0, std::nan(""), 1).Add(std::nan(""), 1, 5, 5);
  TPath plain;
  plain.Add(0, 0, 10, 0).Add(10, 0, 10, 10);
  TCadRec zero;
  zero.Kind = CadKind::Circle;
  zero.EA = 2 * M_PI;
  zero.FlatRatio = 1;
  const struct {
    const char* Name;
    const TPath* Path;
    double N;
    std::int32_t D;
  } cases[] = {{"scale 0", &plain, 0, 100}, {"denominator 0", &plain, 1, 0}, {"NaN points", &nan, 1, 1},
               {"1e300 points", &huge, 1, 100}};
  for (std::uint8_t kind : {MeasureKind::Distance, MeasureKind::Coordinate, MeasureKind::Polygon}) {
    for (const auto& c : cases) {
      // Fifteen decimals are the most the panel allows, which makes this the hardest case for
      // scaling and printing.
      const TMeasureOutput out = ComputeMeasureResult(c.Path->Input(kind, c.N, c.D), Look(0, 0, 15));
      for (const TMeasureCell& cell : out.Cells) {
        EXPECT_EQ(cell.Text.find("INF"), std::string::npos) << c.Name << " " << cell.Text;
        EXPECT_EQ(cell.Text.find("NAN"), std::string::npos) << c.Name << " " << cell.Text;
      }
      EXPECT_EQ(out.Kakudo.find("INF"), std::string::npos) << c.Name;
      // The fields must hold finite numbers even where the measured value has none.
      EXPECT_TRUE(std::isfinite(out.TotalDist) && std::isfinite(out.Dist)) << c.Name;
    }
  }
  TMeasureInput in;
  in.Element = &zero;
  for (std::uint8_t kind : {MeasureKind::Circle, MeasureKind::CircleArea}) {
    in.Kind = kind;
    const TMeasureOutput out = ComputeMeasureResult(in, Look(0, 0, 2));
    for (const TMeasureCell& cell : out.Cells) EXPECT_EQ(cell.Text.find("INF"), std::string::npos) << cell.Text;
    // A circle without a set radius still has an ordinary result, so the flag must not report it
    // as damaged.
    EXPECT_TRUE(out.FieldsFinite);
  }
  // The fields stay finite for a scale of zero as well, so this flag is what tells a caller that
  // they hold no real result.
  EXPECT_FALSE(ComputeMeasureResult(plain.Input(MeasureKind::Distance, 0, 100), Look(0, 0, 2)).FieldsFinite);
}

}  // namespace

}  // namespace kvtest::measure_results_test
