#include "graphics/path_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/canvas.h"
#include "platform/stream.h"

namespace kvtest::path_utils_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TPath ArcPath(double Start, double End, std::int32_t R = 100) {
  TCanvas c(10, 10);
  c.BeginPath();
  ArcToBezierPath(c, 0, 0, R, R, 0, Start, End);
  c.EndPath();
  TPath path;
  path.CaptureFromCanvas(c);
  return path;
}

std::string Row(const TCanvas& C, int Y, int From, int To) {
  std::string s;
  for (int x = From; x < To; ++x) s += C.Pixel(x, Y) ? '#' : '.';
  return s;
}

}  // namespace

TEST(PathUtilsTest, ArcPiecesAreSixtyDegreesAndTheRest) {
  // 90 degrees: a 60-degree piece, then a 30-degree one; the first ends at (50, -87).
  const TPath quarter = ArcPath(0, kPi / 2);
  ASSERT_EQ(quarter.GetCount(), 7);
  TPathInfo p;
  quarter.GetPoint(0, p);
  EXPECT_EQ(p.Kind, 0);
  EXPECT_EQ(p.X, 100);
  EXPECT_EQ(p.Y, 0);
  quarter.GetPoint(3, p);
  EXPECT_EQ(p.Kind, 2);
  EXPECT_EQ(p.X, 50);
  EXPECT_EQ(p.Y, -87);
  quarter.GetPoint(6, p);
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, -100);
  // A full ellipse (start 0, end 0) is six pieces; a remainder of 0 adds nothing.
  EXPECT_EQ(ArcPath(0, 0).GetCount(), 1 + 6 * 3);
  // No radius, nothing.
  EXPECT_EQ(ArcPath(0, 1, 0).GetCount(), 0);
}

// Angles of a damaged record draw nothing instead of asking for a piece count past
// int's range (a throw) or millions of pieces (a hang); a few turns still draw.
TEST(PathUtilsTest, ArcsOfDamagedAnglesDrawNothing) {
  for (const auto& [start, end] : {std::pair{NAN, 1.0}, {0.0, NAN}, {0.0, INFINITY}, {20.0, 1.0}, {0.0, 1e12},
                                   {0.0, 1e7}, {-INFINITY, 0.0}})
    EXPECT_EQ(ArcPath(start, end).GetCount(), 0) << start << " to " << end;
  EXPECT_TRUE(ArcBezierPieces(5, 5, NAN, 0, 1).empty());
  EXPECT_GE(ArcPath(0, 6 * 2 * kPi).GetCount(), 1 + 35 * 3);
  EXPECT_GT(ArcPath(7, 0.5).GetCount(), 0);  // a short way back: one piece drawn backwards
}

TEST(PathUtilsTest, PointsAreRangeChecked) {
  const TPath path = ArcPath(0, kPi / 2);
  TPathInfo info;
  for (std::int32_t bad : {-1, path.GetCount()}) {
    try {
      path.GetPoint(bad, info);
      FAIL() << bad;
    } catch (const EPathError& e) {
      EXPECT_STREQ(e.what(), "TPath.GetPoint: Index is Out of Range");
    }
  }
  TPath edit = path;
  EXPECT_THROW(edit.SetPoint(7, info), EPathError);
  edit.SetPoint(1, {5, 6, 1, true});
  edit.GetPoint(1, info);
  EXPECT_EQ(info.Kind, 1);
  EXPECT_TRUE(info.CloseFigure);
  EXPECT_EQ(edit.TypeList()[1], PT_LINETO | PT_CLOSEFIGURE);
  edit.SetPoint(2, {0, 0, 9, false});
  EXPECT_EQ(edit.TypeList()[2], 0);
}

TEST(PathUtilsTest, StreamFormRoundTripsAndRefusesShortData) {
  TCanvas c(10, 10);
  c.BeginPath();
  c.MoveTo(1, 2);
  c.LineTo(3, 4);
  c.LineTo(5, 6);
  c.CloseFigure();
  c.EndPath();
  TPath path;
  path.CaptureFromCanvas(c);
  TMemoryStream s;
  path.SaveToStream(s);
  EXPECT_EQ(s.Size(), 4 + 24 + 3);
  s.SetPosition(0);
  TPath back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.PointList(), path.PointList());
  EXPECT_EQ(back.TypeList(), path.TypeList());
  EXPECT_EQ(back.TypeList()[2], PT_LINETO | PT_CLOSEFIGURE);
  // A count the bytes cannot hold is damage, and the path stays empty.
  TMemoryStream bad;
  bad.WriteI32(1000000000);
  bad.WriteI32(1);
  bad.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(bad), EPathError);
  TMemoryStream none;
  none.WriteI32(-5);
  none.SetPosition(0);
  back.LoadFromStream(none);
  EXPECT_EQ(back.GetCount(), 0);
}

TEST(PathUtilsTest, ReplayRebuildsThePathOnAnotherCanvas) {
  TCanvas a(60, 60), b(60, 60);
  a.BeginPath();
  a.Ellipse(5, 5, 50, 40);
  a.MoveTo(2, 2);
  a.LineTo(20, 2);
  a.EndPath();
  TPath path;
  path.CaptureFromCanvas(a);
  path.BuildPath(b);
  EXPECT_EQ(b.GetPath().size(), a.GetPath().size());
  for (std::size_t i = 0; i < a.GetPath().size(); ++i) {
    EXPECT_EQ(b.GetPath()[i].X, a.GetPath()[i].X);
    EXPECT_EQ(b.GetPath()[i].Type, a.GetPath()[i].Type);
  }
  b.SetBrushColor(0xFFFFFF);
  path.FillPath(b);
  EXPECT_EQ(b.Pixel(27, 22), 0xFFFFFF);
}

// Width 2, pattern (5, 3): dashes of 10 with gaps of 6; on a 40-unit line 0-10, 16-26
// and 32-40.
TEST(PathUtilsTest, DashesScaleWithThePenWidth) {
  TCanvas c(80, 20);
  c.SetPenColor(0x123456);
  const TCanvasPoint line[] = {{10, 10}, {50, 10}};
  PolylineDashed(line, 2, c, 0xFFFFFF, 2, {5, 3}, true);
  EXPECT_EQ(Row(c, 10, 8, 52), ".." + std::string(10, '#') + std::string(6, '.') + std::string(10, '#') +
                                   std::string(6, '.') + std::string(8, '#') + "..");
  EXPECT_EQ(c.Pen().Color, 0x123456);  // the pen is put back
  // A pattern without length draws nothing.
  TCanvas d(80, 20);
  PolylineDashed(line, 2, d, 0xFFFFFF, 2, {0, 0}, true);
  EXPECT_EQ(Row(d, 10, 0, 80).find('#'), std::string::npos);
  // A single dash of the largest length is solid.
  PolylineDashed(line, 2, d, 0xFFFFFF, 1, {2147483647.0}, true);
  EXPECT_EQ(Row(d, 10, 10, 50), std::string(40, '#'));
}

TEST(PathUtilsTest, StrokeDashedGoesRoundTheClosingEdge) {
  TCanvas c(60, 60);
  c.BeginPath();
  c.MoveTo(10, 10);
  c.LineTo(40, 10);
  c.LineTo(40, 40);
  c.LineTo(10, 40);
  c.CloseFigure();
  c.EndPath();
  TPath path;
  path.CaptureFromCanvas(c);
  TCanvas d(60, 60);
  path.StrokeDashed(d, 0xFFFFFF, 1, {2147483647.0}, true);
  // The closing edge from (10, 40) back to (10, 10) is drawn too.
  EXPECT_EQ(d.Pixel(10, 25), 0xFFFFFF);
  EXPECT_EQ(d.Pixel(25, 10), 0xFFFFFF);
  EXPECT_EQ(d.Pixel(25, 25), 0);
}

}  // namespace kvtest::path_utils_test
