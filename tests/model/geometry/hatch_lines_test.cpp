// The hatch pattern over a boundary polygon, the polygon of a boundary chain and the
// automatic completion of a boundary from two picked lines.
#include "model/geometry/hatch_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <QProcess>
#include <cstdio>
#include <map>
#include <string>

#include "foundation/geometry2d.h"
#include "model/geometry/hatch_boundary.h"
#include "support/test_support.h"

namespace kvtest::hatch_lines_test {  // own namespace: the test sources are compiled several to a unit

namespace {

TCadRec Line(double X1, double Y1, double X2, double Y2, std::uint8_t Area = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  r.Attr.ParentNo = Area;
  return r;
}

TCadRec Arc(double CX, double CY, double R, double SADeg, double EADeg) {
  TCadRec r;
  r.Kind = SADeg == 0 && EADeg == 360 ? CadKind::Circle : CadKind::Arc;
  r.CX = CX, r.CY = CY, r.R = R, r.SA = SADeg * M_PI / 180, r.EA = EADeg * M_PI / 180, r.FlatRatio = 1;
  return r;
}

// The closed outline through the corners as a chain of boundary lines.
TAry_CadRec Chain(const std::vector<TPoint2D>& Corners) {
  TAry_CadRec recs;
  for (std::size_t i = 0; i < Corners.size(); ++i) {
    const TPoint2D& a = Corners[i];
    const TPoint2D& b = Corners[(i + 1) % Corners.size()];
    recs.Append(Line(a.X, a.Y, b.X, b.Y));
  }
  return recs;
}

TAry_Point2D Polygon(const TAry_CadRec& Recs) {
  TAry_Point2D poly;
  BuildHatchPolygon(Recs, Recs.Count(), poly);
  return poly;
}

const TAry_Point2D& Strip() {  // the rectangle (0, 5) - (100, 55)
  static const TAry_Point2D p = Polygon(Chain({{0, 5}, {100, 5}, {100, 55}, {0, 55}}));
  return p;
}

THatchParams Params(int Pattern, double Angle = 0) {
  THatchParams p;
  p.Pattern = Pattern;
  p.AngleDeg = Angle;
  return p;
}

std::vector<double> RowsY(const THatchResult& R) {
  std::vector<double> ys;
  for (const TLine2D& l : R.Lines) ys.push_back(std::round(l.P1.Y * 1e6) / 1e6);
  std::sort(ys.begin(), ys.end());
  return ys;
}

TEST(HatchLines, SingleRowsRunThroughTheBasePoint) {
  struct Case {
    const char* Name;
    double BaseY, Scale;
    std::vector<double> Rows;
  } cases[] = {
      {"base on a row", 0, 1, {10, 20, 30, 40, 50}},
      {"base two up", 2, 1, {12, 22, 32, 42, 52}},
      {"base far below", -1002, 1, {8, 18, 28, 38, 48}},
      {"a 1/5 area: pitch 2", 0, 0.2, {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42,
                                      44, 46, 48, 50, 52, 54}},
  };
  for (const Case& c : cases) {
    THatchParams p = Params(HatchPattern::Single);
    p.Base = {0, c.BaseY};
    p.Scale = c.Scale;
    THatchResult r;
    ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done) << c.Name;
    EXPECT_EQ(RowsY(r), c.Rows) << c.Name;
    for (const TLine2D& l : r.Lines) {
      EXPECT_NEAR(std::min(l.P1.X, l.P2.X), 0, 1e-9) << c.Name;
      EXPECT_NEAR(std::max(l.P1.X, l.P2.X), 100, 1e-9) << c.Name;
      EXPECT_DOUBLE_EQ(l.P1.Y, l.P2.Y) << c.Name;
    }
  }
}

TEST(HatchLines, DoubleAndTripleLinesAreOffsetBySecondPitch) {
  THatchParams p = Params(HatchPattern::Double);
  p.Pitch = 20, p.YPitch = 4;
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  EXPECT_EQ(RowsY(r), (std::vector<double>{18, 22, 38, 42}));
  p.Pattern = HatchPattern::Triple;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  EXPECT_EQ(RowsY(r), (std::vector<double>{16, 20, 24, 36, 40, 44}));
}

TEST(HatchLines, BrickRowsStepBySecondPitchAndStaggerTheStrokes) {
  THatchParams p = Params(HatchPattern::Brick);
  p.Pitch = 99;   // not used by the bricks' rows
  p.YPitch = 10;  // rows
  p.TateL = 20;   // brick length
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  std::map<double, std::vector<double>> strokes;  // row's bottom y -> stroke x
  std::vector<double> rows;
  for (const TLine2D& l : r.Lines) {
    if (l.P1.Y == l.P2.Y) rows.push_back(std::round(l.P1.Y));
    else strokes[std::round(std::min(l.P1.Y, l.P2.Y))].push_back(std::round(l.P1.X));
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<double>{10, 20, 30, 40, 50}));
  ASSERT_GE(strokes.size(), 4u);
  // Strokes of neighbouring rows lie half a brick apart, those two rows apart align.
  const auto& a = strokes[10];
  const auto& b = strokes[20];
  const auto& c = strokes[30];
  ASSERT_FALSE(a.empty() || b.empty() || c.empty());
  for (double x : a) EXPECT_EQ(std::fmod(x + 1000, 20.0), std::fmod(a[0] + 1000, 20.0));
  EXPECT_EQ(std::fmod(std::fabs(a[0] - b[0]), 20.0), 10);
  EXPECT_EQ(std::fmod(std::fabs(a[0] - c[0]), 20.0), 0);
}

TEST(HatchLines, SymbolPatternsRepeatAlongTheRows) {
  THatchParams p = Params(HatchPattern::Dash);
  p.Pitch = 10, p.YPitch = 25, p.TateL = 6, p.YokoL = 4;
  p.Base = {12.5, 0};  // columns at 12.5, 37.5 ...: every symbol lies inside
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  for (const TLine2D& l : r.Lines) EXPECT_NEAR(std::hypot(l.P2.X - l.P1.X, l.P2.Y - l.P1.Y), 6, 1e-9);
  const std::size_t dashes = r.Lines.size();
  EXPECT_EQ(dashes % 5, 0u);
  p.Pattern = HatchPattern::Plus;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  EXPECT_EQ(r.Lines.size(), 2 * dashes);
  p.Pattern = HatchPattern::Box;
  ASSERT_EQ(GenerateHatch(p, Strip(), r), THatchStatus::Done);
  EXPECT_EQ(r.Lines.size(), 4 * dashes);
}

TEST(HatchLines, CirclesCentredOutsideAreLeftOut) {
  // A triangle: the centres of the square grid that fall outside it are dropped.
  const TAry_Point2D tri = Polygon(Chain({{0, 0}, {100, 0}, {0, 100}}));
  THatchParams p = Params(HatchPattern::Circle);
  p.Pitch = 10, p.YPitch = 10, p.TateL = 3;
  p.Base = {5, 5};
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, tri, r), THatchStatus::Done);
  EXPECT_DOUBLE_EQ(r.CircleRadius, 3);
  ASSERT_FALSE(r.Centres.empty());
  for (const TPoint2D& c : r.Centres) EXPECT_NE(PointInPolygonAngle(tri, std::int32_t(tri.size()) - 1, c.X, c.Y), 0);
  // (5 + 10i, 5 + 10j) with i + j <= 8 inside, and the ten with i + j = 9 on the
  // hypotenuse, which count as inside.
  EXPECT_EQ(r.Centres.size(), 55u);
}

TEST(HatchLines, TurnedRowsRunAtTheirAngleInsideTheBoundary) {
  const TAry_Point2D& poly = Strip();
  THatchParams p = Params(HatchPattern::Single, 30);
  p.Pitch = 7;
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, poly, r), THatchStatus::Done);
  ASSERT_GT(r.Lines.size(), 8u);
  for (const TLine2D& l : r.Lines) {
    const double a = std::atan2(l.P2.Y - l.P1.Y, l.P2.X - l.P1.X) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(a + 360, 180), 30, 1e-7);
    for (const TPoint2D& e : {l.P1, l.P2}) {
      EXPECT_GE(e.X, -1e-9);
      EXPECT_LE(e.X, 100 + 1e-9);
      EXPECT_GE(e.Y, 5 - 1e-9);
      EXPECT_LE(e.Y, 55 + 1e-9);
    }
  }
}

TEST(HatchLines, CircleBoundaryBecomesExactlyOneThousandChords) {
  TAry_CadRec recs;
  recs.Append(Arc(50, 50, 20, 0, 360));
  std::int32_t count = 1;
  ASSERT_TRUE(ReplaceCircleBoundary(recs, count));
  ASSERT_EQ(count, 1000);
  ASSERT_EQ(recs.Count(), 1000);
  for (std::int32_t i = 1; i <= count; ++i) {
    EXPECT_EQ(recs[i].Kind, CadKind::Line);
    EXPECT_EQ(recs[i].Attr.LStyle, 20);
    EXPECT_EQ(recs[i].X2, recs[i % count + 1].X1) << i;
    EXPECT_EQ(recs[i].Y2, recs[i % count + 1].Y1) << i;
  }
  const TAry_Point2D poly = Polygon(recs);
  EXPECT_EQ(poly.size(), 1001u);
  THatchParams p = Params(HatchPattern::Single);
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, poly, r), THatchStatus::Done);
  EXPECT_EQ(RowsY(r), (std::vector<double>{40, 50, 60}));
  for (const TLine2D& l : r.Lines)  // each chord of the circle at its row
    EXPECT_NEAR(std::fabs(l.P2.X - l.P1.X), 2 * std::sqrt(400 - (l.P1.Y - 50) * (l.P1.Y - 50)), 0.01);
  TAry_CadRec lines = Chain({{0, 0}, {1, 0}, {0, 1}});
  count = 3;
  EXPECT_FALSE(ReplaceCircleBoundary(lines, count));
}

TEST(HatchLines, ArcsFollowTheChainAndLongBoundariesGrowThePolygon) {
  // A slot: two lines and two half circles, the upper arc run backwards by the chain.
  TAry_CadRec slot;
  slot.Append(Line(0, 0, 100, 0));
  slot.Append(Arc(100, 10, 10, -90, 90));
  slot.Append(Line(100, 20, 0, 20));
  slot.Append(Arc(0, 10, 10, 90, 270));
  TAry_Point2D poly = Polygon(slot);
  double cx = 0, cy = 0;
  const double area = PolygonAreaCentroid(std::int32_t(poly.size()) - 1, poly, cx, cy);
  EXPECT_NEAR(area, 100 * 20 + M_PI * 100, 2);  // a chain run the wrong way would cross itself
  // The same slot walked clockwise: both arcs are run from their ends.
  TAry_CadRec back;
  back.Append(Line(0, 20, 100, 20));
  back.Append(Arc(100, 10, 10, -90, 90));
  back.Append(Line(100, 0, 0, 0));
  back.Append(Arc(0, 10, 10, 90, 270));
  const TAry_Point2D backPoly = Polygon(back);
  EXPECT_NEAR(PolygonAreaCentroid(std::int32_t(backPoly.size()) - 1, backPoly, cx, cy), -area, 1e-6);

  // 250 arcs make more than the 10,001 points a fixed buffer held.
  TAry_CadRec wavy;
  for (int i = 0; i < 250; ++i) wavy.Append(Arc(2 * i + 1, 0, 1, 180, 360));
  wavy.Append(Line(500, 0, 500, 10));
  wavy.Append(Line(500, 10, 0, 10));
  wavy.Append(Line(0, 10, 0, 0));
  poly = Polygon(wavy);
  EXPECT_GT(poly.size(), 10001u);
  THatchResult r;
  THatchParams p = Params(HatchPattern::Single, 90);
  ASSERT_EQ(GenerateHatch(p, poly, r), THatchStatus::Done);
  EXPECT_GT(r.Lines.size(), 40u);
}

TEST(HatchLines, BadValuesAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* Name;
    double Pitch, YPitch, Tate, Scale;
    int Pattern;
    THatchStatus Status;
  } cases[] = {
      {"zero pitch", 0, 10, 10, 1, HatchPattern::Single, THatchStatus::BadValue},
      {"NaN pitch", NAN, 10, 10, 1, HatchPattern::Single, THatchStatus::BadValue},
      {"infinite length", 10, 10, INFINITY, 1, HatchPattern::Circle, THatchStatus::BadValue},
      {"zero column step", 10, 0, 10, 1, HatchPattern::Plus, THatchStatus::BadValue},
      {"zero scale", 10, 10, 10, 0, HatchPattern::Single, THatchStatus::BadValue},
      {"tiny pitch", 1e-9, 10, 10, 1, HatchPattern::Single, THatchStatus::TooMany},
      {"tiny column step", 10, 1e-6, 10, 1, HatchPattern::Dash, THatchStatus::TooMany},
      {"bad pattern", 10, 10, 10, 1, 8, THatchStatus::BadValue},
  };
  for (const Case& c : cases) {
    THatchParams p = Params(c.Pattern);
    p.Pitch = c.Pitch, p.YPitch = c.YPitch, p.TateL = c.Tate, p.Scale = c.Scale;
    THatchResult r;
    EXPECT_EQ(GenerateHatch(p, Strip(), r), c.Status) << c.Name;
    EXPECT_TRUE(r.Lines.empty() && r.Centres.empty()) << c.Name;
  }
  // A pitch lost in the rounding of far-away coordinates cannot move a row on.
  const TAry_Point2D far = Polygon(Chain({{1e17, 0}, {1e17 + 64, 0}, {1e17 + 64, 64}}));
  THatchParams p = Params(HatchPattern::Single);
  p.Pitch = 1;
  THatchResult r;
  EXPECT_EQ(GenerateHatch(p, far, r), THatchStatus::TooMany);
  TAry_Point2D none;
  EXPECT_EQ(GenerateHatch(Params(0), none, r), THatchStatus::NoBoundary);
}

TEST(HatchLines, TenThousandEdgeBoundary) {
  std::vector<TPoint2D> star;
  for (int i = 0; i < 10000; ++i) {
    const double a = 2 * M_PI * i / 10000, rad = i % 2 ? 100 : 90;
    star.push_back({rad * std::cos(a), rad * std::sin(a)});
  }
  const TAry_Point2D poly = Polygon(Chain(star));
  THatchParams p = Params(HatchPattern::Single, 45);
  p.Pitch = 60;
  THatchResult r;
  ASSERT_EQ(GenerateHatch(p, poly, r), THatchStatus::Done);
  EXPECT_GE(r.Lines.size(), 3u);
}

// --- The automatic boundary ---

struct TBoundary {
  std::int32_t Area = 0, Count = 0;
  std::vector<std::int32_t> Idx;
  TAry_CadRec Recs;
  std::array<double, 4> Trace{};
  THatchBoundaryRef Ref{Area, Count, Idx, Recs, Trace};
};

void Pick(TBoundary& B, const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, std::int32_t Index) {
  AddHatchBoundaryEntry(B.Ref, Index, Elements, Areas);
  B.Area = Elements[Index].Attr.ParentNo;
}

TEST(HatchBoundary, RectangleClosesFromTwoAdjacentLines) {
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 1000;  // area 1 lies elsewhere on the sheet
  TAry_CadRec e;
  e.Append(Line(0, 0, 100, 0));     // 1 bottom
  e.Append(Line(100, 0, 100, 50));  // 2 right
  e.Append(Line(0, 50, 100, 50));   // 3 top (stored left to right)
  e.Append(Line(0, 0, 0, 50));      // 4 left (stored upwards)
  e.Append(Line(-50, 25, 150, 25, 1));  // 5: in another area, crosses the right side in its own
  e.Append(Arc(100, 50, 5, 0, 360));    // 6: a circle at the corner is no line
  TBoundary b;
  Pick(b, e, areas, 1);
  Pick(b, e, areas, 2);
  const THatchAutoResult res = AutoCloseHatchBoundary(b.Ref, nullptr, areas, e, e.Count());
  EXPECT_TRUE(res.Closed);
  ASSERT_EQ(b.Count, 4);
  EXPECT_EQ(std::vector<std::int32_t>(b.Idx.begin() + 1, b.Idx.begin() + 5), (std::vector<std::int32_t>{1, 2, 3, 4}));
  // The copies run head to tail counter-clockwise round the rectangle.
  const TPoint2D corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(b.Recs[i].X1, corners[i - 1].X) << i;
    EXPECT_EQ(b.Recs[i].Y1, corners[i - 1].Y) << i;
    EXPECT_EQ(b.Recs[i].X2, corners[i % 4].X) << i;
    EXPECT_EQ(b.Recs[i].Y2, corners[i % 4].Y) << i;
  }
  EXPECT_LE(res.Passes, HatchAutoPasses);
}

TEST(HatchBoundary, LeftTurnWinsAndOnlyRealCrossingsCount) {
  TAry_CadCutArea areas(1);
  TAry_CadRec e;
  e.Append(Line(0, 0, 100, 0));      // 1 bottom
  e.Append(Line(100, 0, 100, 50));   // 2 right
  e.Append(Line(-20, 50, 180, 50));  // 3 top running on past the corner both ways
  e.Append(Line(0, -10, 0, 60));     // 4 left, crossing bottom and top
  e.Append(Line(100, 50, 80, 70));   // 5 a branch up and left at the corner, a wider turn
  e.Append(Line(40, 52, 40, 100));   // 6 would cross the top only when extended
  TBoundary b;
  Pick(b, e, areas, 1);
  Pick(b, e, areas, 2);
  const THatchAutoResult res = AutoCloseHatchBoundary(b.Ref, nullptr, areas, e, e.Count());
  EXPECT_TRUE(res.Closed);
  ASSERT_EQ(b.Count, 4);
  EXPECT_EQ(b.Idx[3], 3);
  EXPECT_EQ(b.Idx[4], 4);
  EXPECT_EQ(b.Recs[3].X2, 0);  // the top is followed to the left
  EXPECT_EQ(b.Recs[4].Y2, 0);
  EXPECT_EQ(b.Recs[1].X1, 0);  // the bottom starts at the closing corner
}

TEST(HatchBoundary, AnOpenChainStopsAndKeepsWhatItFound) {
  TAry_CadCutArea areas(1);
  TAry_CadRec e;
  e.Append(Line(0, 0, 100, 0));
  e.Append(Line(100, 0, 100, 50));
  e.Append(Line(0, 50, 100, 50));
  // no left side; a line on a refused layer would close it
  TCadRec hidden = Line(0, 0, 0, 50);
  hidden.Attr.Layer = 3;
  e.Append(hidden);
  TBoundary b;
  Pick(b, e, areas, 1);
  Pick(b, e, areas, 2);
  const THatchAutoResult res =
      AutoCloseHatchBoundary(b.Ref, [](std::uint8_t Layer) { return Layer != 3; }, areas, e, e.Count());
  EXPECT_FALSE(res.Closed);
  EXPECT_EQ(b.Count, 3);
  TBoundary none;
  EXPECT_FALSE(AutoCloseHatchBoundary(none.Ref, nullptr, areas, e, e.Count()).Closed);
}

TEST(HatchBoundary, ManyPassesEndAtTheLimit) {
  // A spiral of crossing lines that never comes back: the search ends after 201 passes.
  TAry_CadCutArea areas(1);
  TAry_CadRec e;
  double x = 0, y = 0, len = 10;
  const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
  for (int i = 0; i < 210; ++i, len += 2) {
    const double nx = x + dx[i % 4] * len, ny = y + dy[i % 4] * len;
    // each side reaches a little past its corner so the next one crosses it
    e.Append(Line(x - dx[i % 4] * 0.5, y - dy[i % 4] * 0.5, nx + dx[i % 4] * 0.5, ny + dy[i % 4] * 0.5));
    x = nx, y = ny;
  }
  TBoundary b;
  Pick(b, e, areas, 1);
  Pick(b, e, areas, 2);
  const THatchAutoResult res = AutoCloseHatchBoundary(b.Ref, nullptr, areas, e, e.Count());
  EXPECT_FALSE(res.Closed);
  EXPECT_EQ(res.Passes, HatchAutoPasses);
  EXPECT_EQ(b.Count, 2 + HatchAutoPasses);
}

// --- Outside judge ---

std::string Num(double V) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", V);
  return b;
}

TEST(HatchLines, ShapelyFindsEveryPieceInsideAndEveryRowComplete) {
  struct Case {
    const char* Name;
    TAry_CadRec Boundary;
    double Angle, Pitch;
    TPoint2D Base;
  };
  TAry_CadRec slot;
  slot.Append(Line(0, 0, 100, 0));
  slot.Append(Arc(100, 10, 10, -90, 90));
  slot.Append(Line(100, 20, 0, 20));
  slot.Append(Arc(0, 10, 10, 90, 270));
  TAry_CadRec circle;
  circle.Append(Arc(-30, 40, 25, 0, 360));
  std::int32_t chords = 1;
  ReplaceCircleBoundary(circle, chords);
  std::vector<TPoint2D> star;
  for (int i = 0; i < 14; ++i) {
    const double a = 2 * M_PI * i / 14, r = i % 2 ? 80 : 31;
    star.push_back({r * std::cos(a) + 3.3, r * std::sin(a) - 1.7});
  }
  std::vector<Case> cases = {
      {"L-shape", Chain({{0, 0}, {120, 0}, {120, 30}, {40, 30}, {40, 90}, {0, 90}}), 30, 6.5, {1.1, 0.7}},
      {"star", Chain(star), 17, 3.3, {0.2, 0.1}},
      {"slot", slot, -52, 1.9, {0.05, 0.3}},
      {"circle", circle, 0, 2.7, {0.13, 0.11}},
  };
  std::string input;
  for (const Case& c : cases) {
    const TAry_Point2D poly = Polygon(c.Boundary);
    THatchParams p = Params(HatchPattern::Single, c.Angle);
    p.Pitch = c.Pitch;
    p.Base = c.Base;
    THatchResult r;
    ASSERT_EQ(GenerateHatch(p, poly, r), THatchStatus::Done) << c.Name;
    ASSERT_GT(r.Lines.size(), 5u) << c.Name;
    input += std::string("case ") + c.Name + "\npoly";
    for (const TPoint2D& q : poly) input += " " + Num(q.X) + " " + Num(q.Y);
    input += "\n";
    // Rows derived here, not taken from the generator: through the base point, one
    // pitch apart along the normal of the rows' direction.
    const double a = c.Angle * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    for (int k = -200; k <= 200; ++k) {
      const double px = c.Base.X - uy * k * c.Pitch, py = c.Base.Y + ux * k * c.Pitch;
      const double t = std::hypot(px, py) + 1000;
      input += "row " + Num(px - ux * t) + " " + Num(py - uy * t) + " " + Num(px + ux * t) + " " + Num(py + uy * t) + "\n";
    }
    for (const TLine2D& l : r.Lines)
      input += "seg " + Num(l.P1.X) + " " + Num(l.P1.Y) + " " + Num(l.P2.X) + " " + Num(l.P2.Y) + "\n";
    input += "end\n";
  }
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromStdString(::kvtest::SourcePath("tests/tools/hatch_shapely_check.py"))});
  ASSERT_TRUE(py.waitForStarted(30000));
  py.write(input.data(), qint64(input.size()));
  py.closeWriteChannel();
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "");
}

}  // namespace

}  // namespace kvtest::hatch_lines_test
