#include "model/geometry/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kvtest::envelope_test {  // own namespace: the test sources are compiled several to a unit

namespace {

TList_Point3D& MakeFrame(TList_Point3D& frame, const std::vector<TPoint2D>& corners) {
  frame.Clear();
  frame.AddPoints2D(corners, 0);
  frame.AddPoint(0, corners.front().X, corners.front().Y, 0);  // closed: the first point repeats
  return frame;
}

const std::vector<TPoint2D> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// A U: the notch from x = 3 to 7 reaches down to y = 3.
const std::vector<TPoint2D> kUShape = {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};

void ExpectSegment(const TLine3D& s, double x1, double y1, double x2, double y2, double tol = 0) {
  EXPECT_NEAR(s.P1.X, x1, tol);
  EXPECT_NEAR(s.P1.Y, y1, tol);
  EXPECT_NEAR(s.P2.X, x2, tol);
  EXPECT_NEAR(s.P2.Y, y2, tol);
}

// Ends without regard to direction.
bool SameSegmentXY(const TLine3D& s, double x1, double y1, double x2, double y2, double tol) {
  auto near = [tol](const TPoint3D& p, double x, double y) {
    return std::fabs(p.X - x) <= tol && std::fabs(p.Y - y) <= tol;
  };
  return (near(s.P1, x1, y1) && near(s.P2, x2, y2)) || (near(s.P1, x2, y2) && near(s.P2, x1, y1));
}

TEST(EnvelopeTest, EmptyInputGivesEmptyOutput) {
  TList_Line3D lines, out;
  TList_Point3D frame;
  out.AddLine(1, 1, 1, 2, 2, 2, 0);
  EXPECT_TRUE(EnvelopeSegments(lines, MakeFrame(frame, kSquare), out));
  EXPECT_EQ(out.Count(), 0);
}

TEST(EnvelopeTest, CollinearLinesWithAGapBecomeOne) {
  TList_Line3D lines;
  lines.AddLine(1000, 5, 3, 1001, 5, 3, 0);  // far outside the frame, with Z
  lines.AddLine(2005, 5, 0, 2006, 5, 0, 0);
  TList_Point3D frame;
  EXPECT_TRUE(EnvelopeSegments(lines, MakeFrame(frame, kSquare), lines));
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_TRUE(SameSegmentXY(lines.Line(0), 1000, 5, 2006, 5, 0));
  EXPECT_EQ(lines.Line(0).P1.Z, 0);  // worked in plan
  EXPECT_EQ(lines.Tag(0), 1);
}

TEST(EnvelopeTest, LineThroughTheFrameStaysWhole) {
  for (const auto* corners : {&kSquare, &kUShape}) {
    // Through the U it leaves the frame in the notch and is cut there, then joined.
    TList_Line3D lines;
    lines.AddLine(-5, 5, 0, 15, 5, 0, 0);
    TList_Point3D frame;
    TList_Line3D out;
    EXPECT_TRUE(EnvelopeSegments(lines, MakeFrame(frame, *corners), out));
    ASSERT_EQ(out.Count(), 1);
    ExpectSegment(out.Line(0), -5, 5, 15, 5, 1e-12);
    EXPECT_EQ(out.Tag(0), 1);
  }
}

TEST(EnvelopeTest, InnerSegmentCrossingOneLineKeepsItsEnds) {
  TList_Line3D lines;
  lines.AddLine(2, 2, 0, 4, 2, 0, 0);    // inside, its line meets the other at (6, 2)
  lines.AddLine(6, -5, 0, 6, 15, 0, 0);  // through the frame
  TList_Point3D frame;
  TList_Line3D out;
  EnvelopeSegments(lines, MakeFrame(frame, kSquare), out);
  ASSERT_EQ(out.Count(), 2);
  bool inner = false, through = false;
  for (int i = 0; i < 2; ++i) {
    inner |= SameSegmentXY(out.Line(i), 2, 2, 4, 2, 0);
    through |= SameSegmentXY(out.Line(i), 6, -5, 6, 15, 0);
  }
  EXPECT_TRUE(inner);
  EXPECT_TRUE(through);
}

TEST(EnvelopeTest, LCornerTrimsAndExtendsBothArmsToTheirCrossing) {
  // Arms entering the square frame from outside, each stopping short of or running
  // past the crossing of the two lines; the crossing worked out exactly
  // (tests/model/geometry/oracles/envelope_oracle.py).
  struct Case {
    TPoint2D Out1, In1, Out2, In2, Corner;
  } cases[] = {
      {{5, -5}, {5, 4.5}, {15, 5}, {5.5, 5}, {5, 5}},  // both short of the corner
      {{5, -5}, {5, 6}, {15, 5}, {4, 5}, {5, 5}},      // both past it
      {{-2.4290542739956376, -3.7743846312908644}, {5.923700680147473, 3.570315277321027}, {-2.3365178092825953, 12.177736489082124}, {6.231127526851746, 4.466002310448557}, {6.582570195577725, 4.149668903320483}},
      {{15.483415105252837, 10.403252261216618}, {4.599977699857841, 6.924688886855454}, {15.116995461036044, 2.1034407515718216}, {4.957455012342326, 6.370074095076625}, {4.053064924863703, 6.749884670393312}},
      {{-5.040073596859698, 5.384369518839222}, {6.221537439679124, 4.122001827869751}, {0.17991854205940339, 13.99942286028588}, {6.436141893714941, 4.714138524057767}, {6.885238104062341, 4.0476044550183925}},
      {{-5.292211035303664, 3.35193240341062}, {5.47323442860117, 6.188038433870534}, {8.153420096592509, -5.448881462968011}, {6.201238495255637, 7.12128054204649}, {6.311862179415925, 6.408970974876046}},
      {{12.812963879298561, 13.904876574670665}, {6.041378476503718, 3.1976642320562725}, {-3.4756595820071974, 10.581554342347369}, {6.691825649046997, 3.560619753955478}, {6.398863405298234, 3.7629184250119523}},
      {{18.089752239405023, 3.4596270858719613}, {6.822754390964228, 4.280460303664438}, {3.7994620240462122, -7.441650679993405}, {6.2878488510074, 5.175129096978046}, {6.121471283339735, 4.331550796230262}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.Corner.X << ", " << c.Corner.Y);
    TList_Line3D lines;
    lines.AddLine(c.Out1.X, c.Out1.Y, 0, c.In1.X, c.In1.Y, 0, 0);
    lines.AddLine(c.Out2.X, c.Out2.Y, 0, c.In2.X, c.In2.Y, 0, 0);
    TList_Point3D frame;
    EXPECT_TRUE(EnvelopeSegments(lines, MakeFrame(frame, kSquare), lines));
    ASSERT_EQ(lines.Count(), 2);
    bool arm1 = false, arm2 = false;
    for (int i = 0; i < 2; ++i) {
      arm1 |= SameSegmentXY(lines.Line(i), c.Out1.X, c.Out1.Y, c.Corner.X, c.Corner.Y, 1e-9);
      arm2 |= SameSegmentXY(lines.Line(i), c.Out2.X, c.Out2.Y, c.Corner.X, c.Corner.Y, 1e-9);
      EXPECT_EQ(lines.Tag(i), 1);
    }
    EXPECT_TRUE(arm1);
    EXPECT_TRUE(arm2);
  }
}

TEST(EnvelopeTest, PiecesInsideTheOutlineAreDropped) {
  // A rectangle outline drawn across the frame, with a cross bar inside the frame
  // joining its two long sides: the bar lies inside the outline and goes.
  TList_Line3D lines;
  lines.AddLine(-5, 2, 0, 15, 2, 0, 0);
  lines.AddLine(-5, 8, 0, 15, 8, 0, 0);
  lines.AddLine(5, 2, 0, 5, 8, 0, 0);
  TList_Point3D frame;
  TList_Line3D out;
  EnvelopeSegments(lines, MakeFrame(frame, kSquare), out);
  ASSERT_EQ(out.Count(), 2);
  EXPECT_TRUE(SameSegmentXY(out.Line(0), -5, 2, 15, 2, 1e-12) || SameSegmentXY(out.Line(1), -5, 2, 15, 2, 1e-12));
  EXPECT_TRUE(SameSegmentXY(out.Line(0), -5, 8, 15, 8, 1e-12) || SameSegmentXY(out.Line(1), -5, 8, 15, 8, 1e-12));
}

TEST(EnvelopeTest, LongFrameNeedsNoFixedBuffer) {
  // A frame of 5,000 corners: more than a fixed polygon buffer would hold. (The edges
  // stay long enough for the angle sum: an edge seen under less than about 1e-4
  // radians counts as 0, because a cosine within the library epsilon of 1 is taken as
  // 1, so far finer outlines seen from afar become undecided.)
  std::vector<TPoint2D> circle;
  for (int i = 0; i < 5000; ++i) {
    const double a = 2 * M_PI * i / 5000;
    circle.push_back({1000 * std::cos(a), 1000 * std::sin(a)});
  }
  TList_Point3D frame;
  MakeFrame(frame, circle);
  EXPECT_EQ(PointInPolygonXY(frame, frame.Count() - 1, 0, 0), PolygonInside);
  EXPECT_EQ(PointInPolygonXY(frame, frame.Count() - 1, 1500, 0), PolygonOutside);
  TList_Line3D lines;
  lines.AddLine(-1500, 10, 0, 1500, 10, 0, 0);
  EnvelopeSegments(lines, frame, lines);
  ASSERT_EQ(lines.Count(), 1);
  ExpectSegment(lines.Line(0), -1500, 10, 1500, 10, 1e-9);
}

TEST(PointInPolygonXYTest, ClassesAgainstRayCasting) {
  // Points at least 0.05 away from the U's outline, classed exactly by ray casting
  // (tests/model/geometry/oracles/envelope_oracle.py).
  struct Case {
    double X, Y;
    int Class;
  } cases[] = {
      {2.795, 9.315, 3}, {2.298, 1.374, 3}, {10.73, 3.756, 0}, {7.266, 11.484, 0}, {8.101, 10.615, 0},
      {10.56, -1.685, 0}, {8.719, -0.244, 0}, {11.638, 0.097, 0}, {6.86, 11.635, 0}, {9.342, 5.001, 3},
      {-0.709, 9.741, 0}, {-0.742, 3.619, 0}, {-1.658, 7.495, 0}, {1.345, 4.199, 3}, {-1.321, 0.877, 0},
      {10.79, 9.344, 0}, {4.089, 5.18, 0}, {4.367, 8.032, 0}, {1.588, 2.115, 3}, {11.655, 7.754, 0},
      {5.847, 0.81, 3}, {1.68, 3.817, 3}, {4.849, 8.877, 0}, {11.778, -0.246, 0},
  };
  TList_Point3D frame;
  MakeFrame(frame, kUShape);
  for (int i = 0; i < frame.Count(); ++i) frame.Point(i).Z = 7;  // Z plays no part
  for (const auto& c : cases)
    EXPECT_EQ(PointInPolygonXY(frame, frame.Count() - 1, c.X, c.Y), c.Class) << c.X << ", " << c.Y;
}

TEST(PointInPolygonXYTest, BoundaryAndRange) {
  TList_Point3D frame;
  MakeFrame(frame, kSquare);
  const int high = frame.Count() - 1;
  EXPECT_EQ(PointInPolygonXY(frame, high, 5, 0), PolygonOnBoundary);
  EXPECT_EQ(PointInPolygonXY(frame, high, 5, 5), PolygonInside);
  EXPECT_EQ(PointInPolygonXY(frame, high, 0, 0), PolygonUndecided);  // on a corner
  EXPECT_EQ(PointInPolygonXY(frame, 0, 5, 5), PolygonOutside);       // no edge
  EXPECT_THROW(PointInPolygonXY(frame, high + 1, 5, 5), std::range_error);
  // A clockwise frame classes the same.
  TList_Point3D cw;
  MakeFrame(cw, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_EQ(PointInPolygonXY(cw, high, 5, 5), PolygonInside);
}

TEST(EnvelopeHelpersTest, CountEndNeighbours) {
  TList_Line3D lines;
  lines.AddLine(0, 0, 0, 1, 0, 0, 0);
  lines.AddLine(1, 0, 5, 1, 1, 0, 1);      // its start meets segment 0's end in plan
  lines.AddLine(2, 2, 0, 1, 5e-9, 0, 0);   // its end too, within the library epsilon
  lines.AddLine(0, 0, 0, 0, 1, 0, 1);      // at segment 0's start
  int others = -1, kept = -1;
  EXPECT_EQ(CountEndNeighbours(lines, 0, false, others, kept), 2);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(CountEndNeighbours(lines, 0, true, others, kept), 1);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(others, 0);
  EXPECT_TRUE(SamePointXY({1, 2, 3}, {1, 2, 9}, 1e-8));
  EXPECT_FALSE(SamePointXY({1, 2, 3}, {1, 2.1, 3}, 0.1));  // strict
}

}  // namespace

}  // namespace kvtest::envelope_test
