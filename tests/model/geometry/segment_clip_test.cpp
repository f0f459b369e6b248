/*
 * Checks the three steps of segment geometry against tables of cases: the out code of a point,
 * clipping to a rectangle, and the overlap of two segments under a numbered mode. Y grows upwards,
 * so Above means a Y beyond the larger edge. Each table row carries a name that is printed when it
 * fails.
 */
#include "model/geometry/segment_clip.h"

#include <gtest/gtest.h>

#include "foundation/geometry2d.h"

namespace {

TEST(SegmentClip, OutCodes) {
  const TRect2D r = MakeRect2D(0, 0, 10, 5);
  EXPECT_EQ(RectOutCode(5, 2, r), 0);
  EXPECT_EQ(RectOutCode(0, 5, r), 0);  // the border is inside
  EXPECT_EQ(RectOutCode(-1, 2, r), OutCode::Left);
  // A point past a corner carries two bits at once: 11 > 10 gives Right and 6 > 5 gives Above.
  EXPECT_EQ(RectOutCode(11, 6, r), OutCode::Right | OutCode::Above);
  EXPECT_EQ(RectOutCode(-1, -1, r), OutCode::Left | OutCode::Below);
}

TEST(SegmentClip, ClipSegmentToRect) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    bool kept;
    // Expected ends, in the direction of the input; rejected rows fill them with zeros that are
    // not compared.
    double cx1, cy1, cx2, cy2;
  } cases[] = {
      {"inside unchanged", 1, 1, 9, 4, true, 1, 1, 9, 4},
      {"horizontal through", -5, 2, 15, 2, true, 0, 2, 10, 2},
      {"vertical clamps Y", 3, -7, 3, 9, true, 3, 0, 3, 5},
      {"on the top border", -1, 5, 4, 5, true, 0, 5, 4, 5},
      {"diagonal through the corner region", -2, -1, 12, 6, true, 0, 0, 10, 5},
      {"second end outside", 5, 2, 15, 7, true, 5, 2, 10, 4.5},
      {"wholly left", -5, 0, -1, 5, false, 0, 0, 0, 0},
      {"misses the corner", -2, 4, 1, 8, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // No case yields -99, so finding it afterwards shows that a rejected segment left the output
    // alone.
    double a = -99, b = -99, d = -99, e = -99;
    // The rectangle's corners may come in any order.
    const bool kept = ClipSegmentToRect(a, b, d, e, 10, 0, 0, 5, c.x1, c.y1, c.x2, c.y2);
    // In "misses the corner" the ends are Left and Above, with no bit in common, so the codes
    // alone cannot reject it. At X = 0 the line is at Y = 4 + 8/3, about 6.67, above the top edge
    // 5.
    EXPECT_EQ(kept, c.kept) << c.name;
    if (!c.kept) {
      EXPECT_EQ(a, -99) << c.name;
      continue;
    }
    EXPECT_NEAR(a, c.cx1, 1e-12) << c.name;
    EXPECT_NEAR(b, c.cy1, 1e-12) << c.name;
    EXPECT_NEAR(d, c.cx2, 1e-12) << c.name;
    EXPECT_NEAR(e, c.cy2, 1e-12) << c.name;
  }
}

TEST(SegmentClip, SegmentsOverlapModes) {
  const TPoint2D o = MakePoint2D(0, 0), two = MakePoint2D(2, 0), four = MakePoint2D(4, 0);
  struct Case {
    const char* name;
    TPoint2D p1, p2, q1, q2;
    // The rows use tol for the distance sideways and gap for the distance along the line: 0.002
    // aside fails a tol of 0.001, and 0.5 apart passes only with a gap of 0.6.
    double tol, gap;
    std::uint8_t mode;
    bool result;
  } cases[] = {
      {"half overlap, mode 0", o, two, MakePoint2D(1, 0), MakePoint2D(3, 0), 0.001, 0, 0, true},
      {"half overlap, mode 1", o, two, MakePoint2D(1, 0), MakePoint2D(3, 0), 0.001, 0, 1, false},
      {"inner part, mode 1", o, four, MakePoint2D(1, 0), two, 0.001, 0, 1, true},
      {"apart by 0.5, mode 0", o, two, MakePoint2D(2.5, 0), MakePoint2D(3, 0), 0.001, 0.4, 0, false},
      {"apart by 0.5, gap 0.6", o, two, MakePoint2D(2.5, 0), MakePoint2D(3, 0), 0.001, 0.6, 0, true},
      {"same reversed, mode 2", o, two, two, o, 0.001, 0, 2, true},
      {"shorter, mode 2", o, two, MakePoint2D(0.5, 0), two, 0.001, 0, 2, false},
      {"end to end, mode 3", o, two, two, four, 0.001, 0.001, 3, true},
      {"overlap, mode 3", o, two, MakePoint2D(1, 0), four, 0.001, 0.001, 3, false},
      {"touching, mode 4", o, two, two, four, 0.001, 0.001, 4, false},
      {"overlap, mode 4", o, two, MakePoint2D(1, 0), four, 0.001, 0.001, 4, true},
      {"middle on, mode 5", o, two, MakePoint2D(1, 0), MakePoint2D(2.9, 0), 0.001, 0, 5, true},
      {"middle off, mode 5", o, two, MakePoint2D(1.5, 0), MakePoint2D(3, 0), 0.001, 0, 5, false},
      {"parallel 0.002 away", o, two, MakePoint2D(0, 0.002), MakePoint2D(2, 0.002), 0.001, 0, 0, false},
      {"parallel 0.0005 away", o, two, MakePoint2D(0, 0.0005), MakePoint2D(2, 0.0005), 0.001, 0, 0, true},
      {"crossing", o, two, MakePoint2D(1, -1), MakePoint2D(1, 1), 5, 0, 0, false},
      {"unknown mode", o, two, o, two, 0.001, 0, 6, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentsOverlap(c.p1, c.p2, c.q1, c.q2, c.tol, c.gap, c.mode), c.result) << c.name;
}

}  // namespace
