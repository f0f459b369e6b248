// Hatching records kept beside a boundary run: the line they give follows the run through
// every similarity (moved, turned, scaled, mirrored), and a run given another fill or
// another shape takes none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sxfconv/core/conv_hatch_link.h"

namespace {

using namespace sxfconv;

// An L-shaped run, counter-clockwise, and a line of its hatching.
const std::vector<ConvPoint> LShape{{10, 5}, {40, 5}, {40, 15}, {20, 15}, {20, 35}, {10, 35}};
const ConvHatchLineGeo Line{12.5, 7.25, 2.5, 30};

TEST(ConvHatchLink, TheLineFollowsItsRun) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  struct TCase {
    const char* name;
    std::function<ConvPoint(ConvPoint)> map;
    double scale;      // of lengths
    double turn;       // degrees added to directions
    bool mirrored;
  };
  const TCase cases[] = {
      {"as it is", [](ConvPoint p) { return p; }, 1, 0, false},
      {"moved", [](ConvPoint p) { return ConvPoint{p.x - 300, p.y + 12.5}; }, 1, 0, false},
      {"turned", [&](ConvPoint p) { return ConvPoint{c * p.x - s * p.y + 7, s * p.x + c * p.y - 3}; }, 1,
       0.7 * 180 / ConvPi, false},
      {"scaled", [](ConvPoint p) { return ConvPoint{p.x * 0.1, p.y * 0.1}; }, 0.1, 0, false},
      {"mirrored", [](ConvPoint p) { return ConvPoint{-p.x, p.y}; }, 1, 0, true},
  };
  ConvHatchLineGeo far = Line;
  far.startX += 1000;  // a start point far outside the run works as well
  for (const ConvHatchLineGeo& line : {Line, far}) {
    const ConvHatch h = MakeHatchRecord(RunFrameOf(LShape), 3, ConvHatchLine, 1, line, 2);
    for (const TCase& t : cases) {
      std::vector<ConvPoint> moved;
      for (const ConvPoint& p : LShape) moved.push_back(t.map(p));
      const ConvRunFrame f = RunFrameOf(moved);
      ASSERT_TRUE(f.valid) << t.name;
      const ConvHatchLineGeo g = HatchLineOf(f, h);
      const ConvPoint start = t.map({line.startX, line.startY});
      EXPECT_NEAR(g.startX, start.x, 1e-9) << t.name;
      EXPECT_NEAR(g.startY, start.y, 1e-9) << t.name;
      EXPECT_NEAR(g.spacing, line.spacing * t.scale, 1e-12) << t.name;
      const double want = t.mirrored ? 180 - line.angle : line.angle + t.turn;
      EXPECT_NEAR(std::remainder(g.angle - want, 360), 0, 1e-9) << t.name;
      EXPECT_GE(g.angle, 0) << t.name;
      EXPECT_LT(g.angle, 360) << t.name;
    }
  }
}

TEST(ConvHatchLink, ARunTakesOnlyRecordsOfItsFillAndShape) {
  const ConvRunFrame frame = RunFrameOf(LShape);
  ConvRecords<ConvHatch> all;
  // Lines out of order, a second line 2 twice, another link's line and an outside hatch.
  all.Append(MakeHatchRecord(frame, 3, ConvHatchLine, 2, Line, 2));
  all.Append(MakeHatchRecord(frame, 3, ConvHatchLine, 1, Line, 2));
  all.Append(MakeHatchRecord(frame, 3, ConvHatchLine, 2, Line, 2));
  all.Append(MakeHatchRecord(frame, 4, ConvHatchLine, 1, Line, 2));
  ConvHatch outside = MakeHatchRecord(frame, 5, ConvHatchExternal, 1, {}, 0);
  outside.text2 = std::string("Area_control");
  all.Append(outside);
  const ConvHatchIndex index(all);

  const std::vector<const ConvHatch*> lines = index.Take(3, 2, frame);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], &all[2]);
  EXPECT_EQ(lines[1], &all[1]);
  ASSERT_EQ(index.Take(5, 0, frame).size(), 1u);
  EXPECT_TRUE(index.HasOutside(5));
  EXPECT_FALSE(index.HasOutside(3));
  EXPECT_TRUE(index.Has(4));
  EXPECT_FALSE(index.Has(0));

  std::vector<ConvPoint> more = LShape, reshaped = LShape;
  more.push_back({10, 20});
  reshaped[2] = {45, 15};
  const struct {
    const char* name;
    std::int32_t link;
    std::uint8_t filled;
    ConvRunFrame frame;
  } refused[] = {
      {"another fill", 3, 1, frame},
      {"no fill", 3, 0, frame},
      {"a vertex more", 3, 2, RunFrameOf(more)},
      {"a vertex moved", 3, 2, RunFrameOf(reshaped)},
      {"no link", 0, 2, frame},
      {"an unknown link", 9, 2, frame},
      {"a run of one point", 3, 2, RunFrameOf({{1, 1}, {1, 1}})},
  };
  for (const auto& r : refused) EXPECT_TRUE(index.Take(r.link, r.filled, r.frame).empty()) << r.name;
}

}  // namespace
