/*
 * Checks the 3D point and segment lists, two free functions on collinear segments, and the lookup
 * of a record's plan segment. A typical test fills a list, runs one operation that rewrites it in
 * place, then compares count, coordinates and tags. Tags carry much of the proof: giving each
 * input its own tag shows which source an output point or piece came from. Expected results come
 * from small hand-made tables, from tables worked out exactly elsewhere, or, for cutting at
 * crossings, from a plain pair-by-pair procedure run on the same list before the list cuts itself.
 */
#include "model/geometry/point_lists.h"

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"

namespace kvtest::point_lists_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Compares without tolerance, so it suits results that are copied or exactly representable.
// Leaving z out still checks it: Z must then be 0. A failure is reported at the lines in here,
// which is why table tests add SCOPED_TRACE to name their case.
void ExpectPoint(const TPoint3D& p, double x, double y, double z = 0) {
  EXPECT_EQ(p.X, x);
  EXPECT_EQ(p.Y, y);
  EXPECT_EQ(p.Z, z);
}

// --- capacity and plain list operations ---

TEST(PointListTest, CapacityFollowsGrowthRule) {
  TList_Point3D list;
  EXPECT_EQ(list.Capacity(), 0);
  // Capacity is recorded after each append so that the jumps can be checked apart from the loop
  // that causes them.
  std::map<int, int> capacityAfter;
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(list.AddPoint(i, i, 0, 0), i - 1);
    capacityAfter[i] = list.Capacity();
  }
  // A full list grows to its new count plus a step: 1 + 4 = 5, later 6 + 4 = 10. By 11 points the
  // step is larger, 11 + 16 = 27.
  EXPECT_EQ(capacityAfter[1], 5);
  EXPECT_EQ(capacityAfter[5], 5);
  EXPECT_EQ(capacityAfter[6], 10);
  EXPECT_EQ(capacityAfter[10], 10);
  EXPECT_EQ(capacityAfter[11], 27);
  list.Delete(0);
  EXPECT_EQ(list.Capacity(), 27);  // deleting keeps the blocks
  list.Grow(-1);                    // fit to the count of 10
  // Fitting still leaves the growth step free: 10 + 16 = 26, not 10.
  EXPECT_EQ(list.Capacity(), 26);
  list.Grow(3);                     // never below the count
  EXPECT_EQ(list.Capacity(), 26);
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Count(), 0);

  TList_Line3D lines;
  lines.AddLines(std::vector<TLine3D>(70), std::vector<std::int32_t>(70, 0));
  EXPECT_EQ(lines.Capacity(), 87);  // 70 + 70 div 4
  // The 71st line fits in the 87 places, so nothing grows.
  lines.AddLine(0, 0, 0, 1, 1, 1, 3);
  EXPECT_EQ(lines.Capacity(), 87);
}

// An insertion is all or nothing: an index outside 0 to count, an empty input or too few tags
// returns false and leaves the list as it was, so three points remain after the refused calls.
TEST(PointListTest, InsertionRange) {
  TList_Point3D list;
  list.AddPoints({{1, 0, 0}, {2, 0, 0}});
  EXPECT_TRUE(list.InsertPointsTagged(2, {{3, 0, 0}}, {7}));  // Index = count appends
  EXPECT_FALSE(list.InsertPointsTagged(4, {{9, 0, 0}}, {7}));
  EXPECT_FALSE(list.InsertPointsTagged(-1, {{9, 0, 0}}, {7}));
  EXPECT_FALSE(list.InsertPointsTagged(0, {}, {}));
  // Fewer tags than points would read past the tags: refused.
  EXPECT_FALSE(list.InsertPointsTagged(0, {{9, 0, 0}, {9, 1, 0}}, {7}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Point(2).X, 3);
  EXPECT_EQ(list.Tag(2), 7);

  // The arguments are index, tag, then coordinates. The new point takes index 1 and the later ones
  // move up together with their tags, which the two arrays below check side by side.
  EXPECT_TRUE(list.InsertPoint(1, 5, 1.5, 0, 0));
  ASSERT_EQ(list.Count(), 4);
  const double xs[] = {1, 1.5, 2, 3};
  const std::int32_t tags[] = {0, 5, 0, 7};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Point(i).X, xs[i]);
    EXPECT_EQ(list.Tag(i), tags[i]);
  }
  list.Delete(4);  // outside: nothing
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 4);
  list.Delete(0);
  EXPECT_EQ(list.Point(0).X, 1.5);
  // Three points remain after the deletion, so index 3 is the first one outside. Reading outside
  // throws, whereas deleting outside is ignored.
  EXPECT_THROW(list.Point(3), std::range_error);
  EXPECT_THROW(list.Tag(-1), std::range_error);

  // The 2D points share one Z, here 6, given between the points and their tags.
  list.AddPoints2DTagged({{4, 5}}, 6, {9});
  ExpectPoint(list.Point(3), 4, 5, 6);
  EXPECT_EQ(list.Tag(3), 9);

  TList_Point3D copy;
  copy.AddPoint(1, 0, 0, 0);
  // Assign replaces the contents rather than appending: the point already in the copy goes, giving
  // 4 and not 5.
  copy.Assign(list);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.Tag(3), 9);
  copy.Assign(copy);  // assigning a list to itself keeps it
  EXPECT_EQ(copy.Count(), 4);
}

TEST(SegmentListTest, InsertionAndDelete) {
  TList_Line3D list;
  EXPECT_EQ(list.AddLine(0, 0, 0, 1, 0, 0, 1), 0);
  EXPECT_EQ(list.AddLineP({2, 0, 0}, {3, 0, 0}, 2), 1);
  EXPECT_TRUE(list.InsertLines(1, {TLine3D{{5, 5, 5}, {6, 6, 6}}}, {9}));
  EXPECT_FALSE(list.InsertLines(4, {TLine3D{}}, {0}));
  // Two lines with a single tag are refused, the same rule as for points.
  EXPECT_FALSE(list.InsertLines(0, {TLine3D{}, TLine3D{}}, {0}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Tag(1), 9);
  EXPECT_EQ(list.Line(2).P1.X, 2);
  list.Delete(1);
  // The line behind the deleted one moves down with its tag, so index 1 now shows the 2 that stood
  // at index 2.
  EXPECT_EQ(list.Tag(1), 2);
  EXPECT_THROW(list.Line(2), std::range_error);
}

// --- point clean-ups ---

TEST(PointListTest, SortAlongDirectionMergesEqualPositions) {
  TList_Point3D list;
  list.AddPoint(0, 0, 0, 0);
  list.AddPoint(0, 2, 0, 0);
  list.AddPoint(0, 1, 0, 0);
  // Only the position along the direction counts for merging. This point lies 5 above the one at x
  // = 2, yet along (1, 0, 0) both are at 2, so they merge.
  list.AddPoint(4, 2, 0, 5);
  list.SortAlongDirection(true, 1, 0, 0);
  ASSERT_EQ(list.Count(), 3);
  ExpectPoint(list.Point(0), 0, 0, 0);
  ExpectPoint(list.Point(1), 1, 0, 0);
  ExpectPoint(list.Point(2), 2, 0, 0);  // the first of the two at x = 2 keeps its place
  EXPECT_EQ(list.Tag(2), 4);            // ... and takes the other's tag for its own 0
  EXPECT_EQ(list.Capacity(), 7);        // fitted to the count
}

TEST(PointListTest, SortAlongDirectionKeepsTags) {
  // Directions and points with distinct positions, the expected order of the input
  // indices worked out exactly (tests/model/geometry/oracles/point_lists_oracle.py).
  struct Case {
    // Need not have unit length, since positions are compared as dot products. In the first case
    // point 1 gives -3*35 + 2*49 + 3*(-44) = -139 and point 7 gives -129, so 1 comes before 7.
    TPoint3D Dir;
    std::vector<TPoint3D> Pts;
    // Order[k] is the input index of the point expected at place k.
    std::vector<int> Order;
  } cases[] = {
      {{-3, 2, 3}, {{-47, -5, -7}, {35, 49, -44}, {-12, -48, 4}, {-12, 38, -8}, {42, 39, 18}, {-11, -27, 39}, {-30, -46, 19}, {14, -3, -27}, {5, 29, -37}}, {1, 7, 8, 2, 4, 6, 3, 5, 0}},
      {{-2, -1, -5}, {{49, -33, -34}, {-38, 34, -50}, {-50, -19, -35}, {-31, 10, -35}, {-15, 10, 4}, {20, -34, 19}, {-35, -20, -38}, {42, -34, -22}, {-21, -10, -38}}, {5, 4, 7, 0, 3, 8, 6, 1, 2}},
      {{0, 4, 3}, {{-9, -24, -17}, {-4, -26, 17}, {36, 28, 47}, {-6, 20, -24}, {-10, 14, 41}, {48, 26, -12}, {24, -8, 2}, {-41, 29, 36}, {-1, 29, -19}}, {0, 1, 6, 3, 8, 5, 4, 7, 2}},
  };
  for (const auto& c : cases) {
    // With all positions distinct there is nothing to merge, so both settings must give the same
    // full list.
    for (bool merge : {false, true}) {
      TList_Point3D list;
      for (int i = 0; i < static_cast<int>(c.Pts.size()); ++i)
        list.AddPoint(100 + i, c.Pts[i].X, c.Pts[i].Y, c.Pts[i].Z);
      list.SortAlongDirection(merge, c.Dir.X, c.Dir.Y, c.Dir.Z);
      ASSERT_EQ(list.Count(), static_cast<int>(c.Order.size()));
      for (int k = 0; k < list.Count(); ++k) {
        const int src = c.Order[k];
        // The tag 100 + input index proves that tag and coordinates moved together during the
        // sort.
        EXPECT_EQ(list.Tag(k), 100 + src);
        ExpectPoint(list.Point(k), c.Pts[src].X, c.Pts[src].Y, c.Pts[src].Z);
      }
    }
  }
}

TEST(PointListTest, RemoveDuplicatesKeepsOnlyNeighbourRepeatsOut) {
  TList_Point3D list;
  list.AddPoint(1, 0, 0, 0);              // A
  list.AddPoint(2, 0, 0, 5e-9);           // A again within the library epsilon
  list.AddPoint(3, 1, 0, 0);              // B
  list.AddPoint(4, 0, 0, 0);              // A
  list.RemoveDuplicates();
  // The last A stays because B stands between it and the first: only direct neighbours are
  // compared, so a path may return to an earlier point.
  ASSERT_EQ(list.Count(), 3);
  // The exact check on Z shows that the first A's own coordinates are kept, 0 and not 5e-9.
  ExpectPoint(list.Point(0), 0, 0, 0);
  // The tag is replaced although it was already set to 1, unlike in MergeOverlapping, where a set
  // tag stays.
  EXPECT_EQ(list.Tag(0), 2);  // the kept first A carries the second A's tag
  EXPECT_EQ(list.Tag(1), 3);
  EXPECT_EQ(list.Tag(2), 4);
}

TEST(PointListTest, Simplify) {
  struct Case {
    const char* Name;
    // Out is compared point by point in order, so the tables also fix where a closed run starts.
    // In the turn-back case the middle point is collinear too, but the direction reverses there
    // and dropping it would lose the path's extent.
    std::vector<TPoint3D> In, Out;
  } cases[] = {
      {"straight run", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
      {"turn-back stays", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"repeats and collinear", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, {{0, 0, 0}, {3, 3, 0}}},
      // A closed square that starts in the middle of its bottom side: the closing
      // point lies on a straight stretch and the run restarts at the corner before it.
      {"closed run",
       {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 0, 0}},
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TList_Point3D list;
    list.AddPoints(c.In);
    list.Simplify();
    ASSERT_EQ(list.Count(), static_cast<int>(c.Out.size()));
    for (int i = 0; i < list.Count(); ++i) ExpectPoint(list.Point(i), c.Out[i].X, c.Out[i].Y, c.Out[i].Z);
  }
}

TEST(PointListTest, SimplifyPassesTagsOn) {
  TList_Point3D list;
  list.AddPoint(0, 0, 0, 0);
  list.AddPoint(6, 1, 0, 0);  // dropped inner point of the run
  list.AddPoint(0, 2, 0, 0);
  list.Simplify();
  ASSERT_EQ(list.Count(), 2);
  // The dropped point's 6 passes to the start of the run, whose own tag was 0.
  EXPECT_EQ(list.Tag(0), 6);
}

// --- overlap tests and segment merges ---

TEST(SegmentOverlapTest, Modes) {
  // A is fixed from 0 to 4 on the X axis, so in the rows lying on that axis the X values of B can
  // be read directly against 0 and 4.
  const TPoint3D a1{0, 0, 0}, a2{4, 0, 0};
  struct Case {
    TPoint3D B1, B2;
    // Selects which relation is asked for; the rows show each one with the numbers that decide it.
    // A value without a relation, such as 6, yields false even for segments that do overlap.
    std::uint8_t Mode;
    // When false, B must also point the same way as A: 6 to 3 fails in mode 0 although 3 to 6
    // passes.
    bool Opposite;
    bool Expected;
  } cases[] = {
      {{3, 0, 0}, {6, 0, 0}, 0, false, true},    // overlaps
      {{5, 0, 0}, {6, 0, 0}, 0, false, false},   // a gap of 1 > Gap 0.5
      {{4.4, 0, 0}, {6, 0, 0}, 0, false, true},  // a gap of 0.4
      {{1, 0, 0}, {3, 0, 0}, 1, false, true},    // inside
      {{3, 0, 0}, {5, 0, 0}, 1, false, false},
      {{0, 0, 0}, {4, 0, 0}, 2, false, true},    // the same segment
      {{4, 0, 0}, {6, 0, 0}, 3, false, true},    // end to end
      {{3, 0, 0}, {6, 0, 0}, 4, false, true},    // overlapping by 1
      {{3.8, 0, 0}, {6, 0, 0}, 4, false, false}, // by 0.2 only
      {{1, 0, 0}, {7, 0, 0}, 5, false, true},    // midpoint 4 within A (plus Gap)
      {{3, 0, 0}, {6, 0, 0}, 6, false, false},   // unknown mode
      {{6, 0, 0}, {3, 0, 0}, 0, false, false},   // opposite direction
      {{6, 0, 0}, {3, 0, 0}, 0, true, true},
      {{3, 0.1, 0}, {6, 0.1, 0}, 0, false, false},  // parallel, 0.1 apart
      {{3, 0, 0}, {6, 0.5, 0}, 0, false, false},    // not parallel
  };
  for (const auto& c : cases) {
    // The 0.5 is the Gap named in the rows. In mode 0 it is slack: B starting at 4.4 is 0.4 away
    // and passes, at 5 it is 1 away and fails. In mode 4 it is a least overlap: 4 - 3 = 1 passes,
    // 4 - 3.8 = 0.2 fails.
    EXPECT_EQ(SegmentsOverlap3D(a1, a2, c.B1, c.B2, 0.01, 0.5, c.Opposite, c.Mode), c.Expected)
        << "B " << c.B1.X << "," << c.B1.Y << " - " << c.B2.X << "," << c.B2.Y << " mode " << int(c.Mode);
  }
}

TEST(SegmentOverlapTest, MergeGrowsAKeepingItsOrientation) {
  TPoint3D r1{9, 9, 9}, r2{9, 9, 9};
  // A runs downwards from 4 to 1 and B upwards from 0 to 5. The union is 0 to 5, returned from 5
  // to 0 because A's direction decides. The starting value 9 in r1 and r2 shows that both are
  // written.
  ASSERT_TRUE(MergeCollinearSegments({4, 0, 0}, {1, 0, 0}, {0, 0, 0}, {5, 0, 0}, true, 1e-8, 1e-8, r1, r2));
  ExpectPoint(r1, 5, 0);
  ExpectPoint(r2, 0, 0);
  // Along Y and along Z as the main axis.
  ASSERT_TRUE(MergeCollinearSegments({0, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 3, 0}, false, 1e-8, 1e-8, r1, r2));
  ExpectPoint(r2, 0, 3);
  // A runs from 2 down to 0 and B from 1 to -1, so the start stays at 2 and only the end moves, to
  // -1.
  ASSERT_TRUE(MergeCollinearSegments({0, 0, 2}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}, false, 1e-8, 1e-8, r1, r2));
  ExpectPoint(r1, 0, 0, 2);
  ExpectPoint(r2, 0, 0, -1);
  // No overlap: R untouched.
  TPoint3D u1{7, 7, 7}, u2{7, 7, 7};
  // The gap from 1 to 2 is far above the tolerance of 1e-8.
  EXPECT_FALSE(MergeCollinearSegments({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false, 1e-8, 1e-8, u1, u2));
  ExpectPoint(u1, 7, 7, 7);
}

TEST(SegmentListTest, MergeOverlappingSmallCases) {
  struct Case {
    const char* Name;
    bool Opposite;
    std::vector<TLine3D> In;
    std::vector<TLine3D> Out;
  } cases[] = {
      {"overlap", false, {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {3, 0, 0}}}, {{{0, 0, 0}, {3, 0, 0}}}},
      {"gap", false, {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}}, {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}}},
      {"opposite kept apart", false, {{{0, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}},
       {{{0, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}}},
      {"opposite joined", true, {{{0, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}}, {{{0, 0, 0}, {3, 0, 0}}}},
      {"touching", false, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}}, {{{0, 0, 0}, {2, 0, 0}}}},
      {"zero length dropped", false, {{{5, 5, 0}, {5, 5, 0}}, {{0, 0, 0}, {1, 0, 0}}}, {{{0, 0, 0}, {1, 0, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TList_Line3D list;
    // One tag per line is needed; 0 marks them as unset.
    list.AddLines(c.In, std::vector<std::int32_t>(c.In.size(), 0));
    list.MergeOverlapping(c.Opposite);
    ASSERT_EQ(list.Count(), static_cast<int>(c.Out.size()));
    for (int i = 0; i < list.Count(); ++i) {
      // Ends are compared in their stored order, so this also fixes orientation: the opposite pair
      // joins as 0 to 3, the direction of its first segment.
      ExpectPoint(list.Line(i).P1, c.Out[i].P1.X, c.Out[i].P1.Y);
      ExpectPoint(list.Line(i).P2, c.Out[i].P2.X, c.Out[i].P2.Y);
    }
    // Merging refits the storage to the new count plus the small growth step of 4.
    EXPECT_EQ(list.Capacity(), 4 + list.Count());
  }
}

TEST(SegmentListTest, MergeOverlappingPassesTagsOn) {
  TList_Line3D list;
  list.AddLine(0, 0, 0, 2, 0, 0, 0);
  // The value needs more than 16 bits, so a tag cut short on the way would show.
  list.AddLine(1, 0, 0, 3, 0, 0, 0x7FFF0001);
  list.AddLine(5, 5, 0, 6, 5, 0, 42);
  list.AddLine(5.5, 5, 0, 7, 5, 0, 43);
  list.MergeOverlapping(false);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Tag(0), 0x7FFF0001);  // a 0 tag takes the merged one's, all 32 bits
  EXPECT_EQ(list.Tag(1), 42);          // a set tag stays
}

using XY = std::pair<double, double>;
using Seg2 = std::pair<XY, XY>;

// With Opposite false the expected set may still overlap itself, since segments of different
// direction stay apart: in the second case (5, 0)-(8, 0) remains beside (5, 0)-(10, 0), which was
// entered from 10 to 5.
struct TMergeCase {
  bool Opposite;
  // Entered in mixed order, so one interval may need several merges: the vertical pieces -1 to 5,
  // -4 to 0 and -5 to 0 at x = -7 become -5 to 5.
  std::vector<Seg2> In;
  std::vector<Seg2> Union;  // expected, each with its ends in ascending (x, y) order
};

// Segments on four lines (one horizontal, one vertical, two slanted), some reversed;
// the expected union of their intervals was worked out exactly
// (tests/model/geometry/oracles/point_lists_oracle.py).
const TMergeCase kMergeCases[] = {
    {true, {{{-14, 57}, {-10, 47}}, {{-7, 8}, {-7, 13}}, {{-3, 0}, {-4, 0}}, {{-7, 0}, {-2, 0}}, {{-7, 20}, {-7, 16}}, {{41, 57}, {47, 65}}, {{-7, -18}, {-7, -16}}, {{62, 85}, {53, 73}}, {{15, 0}, {19, 0}}, {{38, -73}, {32, -58}}, {{-12, 0}, {-16, 0}}, {{56, 77}, {65, 89}}, {{36, -68}, {24, -38}}, {{-7, -7}, {-4, -3}}, {{-7, -1}, {-7, 5}}, {{-18, 0}, {-17, 0}}, {{-7, -4}, {-7, 0}}, {{-3, 0}, {2, 0}}, {{-4, -3}, {8, 13}}, {{-7, -5}, {-7, 0}}, {{10, -3}, {8, 2}}, {{-2, 27}, {-8, 42}}, {{-22, 77}, {-24, 82}}, {{-7, -7}, {-4, -3}}},
     {{{-24, 82}, {-22, 77}}, {{-18, 0}, {-17, 0}}, {{-16, 0}, {-12, 0}}, {{-14, 57}, {-10, 47}}, {{-8, 42}, {-2, 27}}, {{-7, -18}, {-7, -16}}, {{-7, -7}, {8, 13}}, {{-7, -5}, {-7, 5}}, {{-7, 0}, {2, 0}}, {{-7, 8}, {-7, 13}}, {{-7, 16}, {-7, 20}}, {{8, 2}, {10, -3}}, {{15, 0}, {19, 0}}, {{24, -38}, {38, -73}}, {{41, 57}, {47, 65}}, {{53, 73}, {65, 89}}}},
    {false, {{{4, 12}, {2, 17}}, {{-7, 8}, {-7, 13}}, {{5, 0}, {8, 0}}, {{53, 73}, {56, 77}}, {{53, 73}, {38, 53}}, {{-34, -43}, {-22, -27}}, {{12, 0}, {13, 0}}, {{10, 0}, {12, 0}}, {{-38, 117}, {-28, 92}}, {{0, 22}, {4, 12}}, {{-25, -31}, {-13, -15}}, {{-18, 67}, {-12, 52}}, {{-4, -3}, {14, 21}}, {{-7, -8}, {-7, -5}}, {{-7, 9}, {-7, 5}}, {{-28, -35}, {-22, -27}}, {{-26, 87}, {-22, 77}}, {{-7, 6}, {-7, 4}}, {{-7, -11}, {-7, -10}}, {{-7, 16}, {-7, 22}}, {{20, 0}, {19, 0}}, {{15, 0}, {20, 0}}, {{10, 0}, {5, 0}}, {{-12, 52}, {-6, 37}}},
     {{{-38, 117}, {-28, 92}}, {{-34, -43}, {-13, -15}}, {{-26, 87}, {-22, 77}}, {{-18, 67}, {-6, 37}}, {{-7, -11}, {-7, -10}}, {{-7, -8}, {-7, -5}}, {{-7, 4}, {-7, 9}}, {{-7, 8}, {-7, 13}}, {{-7, 16}, {-7, 22}}, {{-4, -3}, {14, 21}}, {{0, 22}, {4, 12}}, {{2, 17}, {4, 12}}, {{5, 0}, {8, 0}}, {{5, 0}, {10, 0}}, {{10, 0}, {13, 0}}, {{15, 0}, {20, 0}}, {{19, 0}, {20, 0}}, {{38, 53}, {53, 73}}, {{53, 73}, {56, 77}}}},
};

TEST(SegmentListTest, MergeOverlappingGivesTheUnionOfCollinearIntervals) {
  for (const auto& c : kMergeCases) {
    SCOPED_TRACE(c.Opposite ? "AllowOpposite" : "same direction only");
    TList_Line3D list;
    for (const auto& s : c.In) list.AddLine(s.first.first, s.first.second, 0, s.second.first, s.second.second, 0, 0);
    list.MergeOverlapping(c.Opposite);
    std::vector<Seg2> got;
    for (int i = 0; i < list.Count(); ++i) {
      XY a{list.Line(i).P1.X, list.Line(i).P1.Y}, b{list.Line(i).P2.X, list.Line(i).P2.Y};
      // A merged segment may run either way, so its ends are put in ascending order, x first and
      // then y, as in the expected table.
      got.push_back(a < b ? Seg2{a, b} : Seg2{b, a});
    }
    // The table is sorted as well, which makes the comparison independent of the order in which
    // the list leaves its segments.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.Union);
  }
}

// --- cutting at crossings ---

TEST(SegmentListTest, SplitDiagonalsOfASquare) {
  TList_Line3D list;
  list.AddLine(0, 0, 0, 2, 2, 0, 0x10000001);
  list.AddLine(0, 2, 0, 2, 0, 0, 0x20000002);
  list.SplitAtIntersections();
  ASSERT_EQ(list.Count(), 4);
  // Both diagonals are cut at (1, 1). The pieces of the first come before those of the second, run
  // from its start to its end, and inherit its full 32-bit tag.
  const std::tuple<double, double, double, double, std::int32_t> expected[] = {
      {0, 0, 1, 1, 0x10000001}, {1, 1, 2, 2, 0x10000001}, {0, 2, 1, 1, 0x20000002}, {1, 1, 2, 0, 0x20000002}};
  for (int i = 0; i < 4; ++i) {
    const auto& [x1, y1, x2, y2, tag] = expected[i];
    ExpectPoint(list.Line(i).P1, x1, y1);
    ExpectPoint(list.Line(i).P2, x2, y2);
    EXPECT_EQ(list.Tag(i), tag);
  }
}

TEST(SegmentListTest, SplitLeavesTouchingEndsAndSpatialMissesAlone) {
  TList_Line3D list;
  list.AddLine(0, 0, 0, 2, 0, 0, 1);  // an L: the two meet at an end point
  list.AddLine(2, 0, 0, 2, 2, 0, 2);
  list.AddLine(0, 1, 1, 2, 1, 1, 3);  // crosses the second in plan, 1 above it
  list.AddLine(7, 7, 0, 7, 7, 0, 4);  // zero length: dropped
  list.SplitAtIntersections();
  // Four lines less the one without length: none of the other three was cut.
  EXPECT_EQ(list.Count(), 3);
}

// The second pair lies in the plane x = 1 and so falls on one line in the XY projection, where no
// single crossing can be found; another coordinate plane has to supply it.
TEST(SegmentListTest, SplitFindsCrossingsInEveryCoordinatePlane) {
  struct Case {
    const char* Name;
    TLine3D A, B;
  } cases[] = {
      {"XY", {{0, 0, 0}, {2, 2, 2}}, {{0, 2, 0}, {2, 0, 2}}},
      {"YZ (vertical in plan)", {{1, 0, 0}, {1, 2, 2}}, {{1, 0, 2}, {1, 2, 0}}},
      {"ZX (horizontal in plan)", {{0, 1, 0}, {2, 1, 2}}, {{0, 1, 2}, {2, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TList_Line3D list;
    list.AddLineP(c.A.P1, c.A.P2, 1);
    list.AddLineP(c.B.P1, c.B.P2, 2);
    list.SplitAtIntersections();
    ASSERT_EQ(list.Count(), 4);
    // Pieces 0 and 2 are the first halves of A and B, so both end at the common point (1, 1, 1).
    for (int i : {0, 2}) ExpectPoint(list.Line(i).P2, 1, 1, 1);
  }
}

// The splitting as the plain pair-by-pair procedure, for comparison: the list's own
// version skips pairs that cannot cross and must find exactly the same pieces.
std::vector<std::pair<TLine3D, std::int32_t>> SplitEveryPair(const TList_Line3D& in) {
  std::vector<std::pair<TLine3D, std::int32_t>> out;
  for (int i = 0; i < in.Count(); ++i) {
    const TLine3D& s = in.Line(i);
    // Starts with both ends of the segment, so one without crossings comes out as a single piece,
    // itself.
    TList_Point3D cuts;
    cuts.AddPoint(0, s.P1.X, s.P1.Y, s.P1.Z);
    cuts.AddPoint(0, s.P2.X, s.P2.Y, s.P2.Z);
    // Runs over all other segments, not just later ones, because each segment collects only its
    // own cuts; a pair is therefore examined twice, once from either side.
    for (int j = 0; j < in.Count(); ++j) {
      const TLine3D& t = in.Line(j);
      double x = 0, y = 0, z = 0;
      // Only the result 3 adds a cut; with any other result x, y and z are not used.
      if (j != i && IntersectSegments3D(x, y, z, s.P1.X, s.P1.Y, s.P1.Z, s.P2.X, s.P2.Y, s.P2.Z, t.P1.X, t.P1.Y,
                                        t.P1.Z, t.P2.X, t.P2.Y, t.P2.Z, LibEpsilon, AngleTolerance) == 3)
        cuts.AddPoint(0, x, y, z);
    }
    // Sorting from P1 towards P2 puts the start first and the end last. Merging equal positions
    // matters where several segments cross at one point: a repeated cut would otherwise produce a
    // piece without length.
    cuts.SortAlongDirection(true, s.P2.X - s.P1.X, s.P2.Y - s.P1.Y, s.P2.Z - s.P1.Z);
    // n cut points give n - 1 pieces, and each takes the tag of its source segment.
    for (int k = 0; k + 1 < cuts.Count(); ++k) out.push_back({{cuts.Point(k), cuts.Point(k + 1)}, in.Tag(i)});
  }
  return out;
}

TEST(SegmentListTest, SplitSkipsNoCrossingOfThePlainProcedure) {
  // Small integer coordinates in space give many crossings, touching ends, vertical
  // and horizontal projections and segments in the coordinate planes.
  std::mt19937 rng(12345);
  // Five values per axis make coincidences frequent, including segments whose two ends are equal.
  std::uniform_int_distribution<int> coord(0, 4);
  for (int round = 0; round < 40; ++round) {
    TList_Line3D list;
    // Even rounds lie flat at Z = 0, where crossings are common; odd rounds spread through space.
    const bool planar = round % 2 == 0;
    for (int i = 0; i < 12; ++i) {
      const double z1 = planar ? 0 : coord(rng), z2 = planar ? 0 : coord(rng);
      // C++ leaves the order in which these arguments are evaluated open, so the same seed may
      // give other segments with another compiler. The test does not depend on it, as both
      // procedures work on the same list.
      list.AddLine(coord(rng), coord(rng), z1, coord(rng), coord(rng), z2, i);
    }
    // The plain procedure sorts along P2 - P1, which is no direction when the ends are equal, so
    // such segments must go first.
    list.RemoveZeroLength();
    // Must be computed before the next call, which replaces the list's segments by their pieces.
    const auto expected = SplitEveryPair(list);
    list.SplitAtIntersections();
    // Stops the test on a mismatch, because the loop below indexes expected by the list's count.
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size())) << "round " << round;
    for (int k = 0; k < list.Count(); ++k) {
      ASSERT_EQ(list.Tag(k), expected[k].second);
      // No tolerance here: both procedures must arrive at the same coordinates, not merely close
      // ones.
      ExpectPoint(list.Line(k).P1, expected[k].first.P1.X, expected[k].first.P1.Y, expected[k].first.P1.Z);
      ExpectPoint(list.Line(k).P2, expected[k].first.P2.X, expected[k].first.P2.Y, expected[k].first.P2.Z);
    }
  }
}

// Crossings[i] belongs to Segments[i]. A crossing cuts both its segments and is counted on each,
// so the first case's counts add up to 8 for 4 crossing points.
struct TSplitCase {
  std::vector<Seg2> Segments;
  std::vector<int> Crossings;  // proper crossings on each segment
};

// Segments in general position with their crossing counts worked out exactly
// (tests/model/geometry/oracles/point_lists_oracle.py).
const TSplitCase kSplitCases[] = {
    {{{{22, 20}, {39, 25}}, {{10, 24}, {52, 27}}, {{55, 53}, {40, 7}}, {{54, 38}, {24, 38}}, {{43, 29}, {16, 9}}, {{57, 11}, {32, 1}}}, {1, 2, 2, 1, 2, 0}},
    {{{{14, 48}, {56, 0}}, {{51, 20}, {56, 53}}, {{8, 55}, {58, 4}}, {{3, 54}, {33, 18}}, {{12, 32}, {31, 40}}, {{57, 48}, {10, 42}}, {{13, 34}, {28, 12}}, {{37, 26}, {16, 34}}, {{59, 37}, {5, 49}}, {{25, 57}, {29, 59}}, {{32, 56}, {33, 53}}, {{26, 55}, {6, 19}}}, {5, 2, 5, 5, 6, 6, 2, 4, 6, 0, 0, 7}},
};

TEST(SegmentListTest, SplitAtIntersectionsAgainstExactCrossings) {
  for (const auto& c : kSplitCases) {
    TList_Line3D list;
    for (int i = 0; i < static_cast<int>(c.Segments.size()); ++i) {
      const auto& s = c.Segments[i];
      list.AddLine(s.first.first, s.first.second, 0, s.second.first, s.second.second, 0, 1000 + i);
    }
    list.SplitAtIntersections();
    int expectedTotal = 0;
    // n cuts leave n + 1 pieces: in the first case 8 cuts on 6 segments give 14 pieces.
    for (int n : c.Crossings) expectedTotal += n + 1;
    ASSERT_EQ(list.Count(), expectedTotal);
    // The pieces of each segment follow one another from its start to its end.
    int k = 0;
    for (int i = 0; i < static_cast<int>(c.Segments.size()); ++i) {
      SCOPED_TRACE(i);
      const auto& s = c.Segments[i];
      // Holds the point where the next piece has to begin: first the segment's start, then the end
      // of the piece before.
      double x = s.first.first, y = s.first.second;
      // k is not reset between segments, since their pieces follow one another in the list in
      // input order.
      for (int p = 0; p <= c.Crossings[i]; ++p, ++k) {
        EXPECT_EQ(list.Tag(k), 1000 + i);
        EXPECT_NEAR(list.Line(k).P1.X, x, 1e-9);
        EXPECT_NEAR(list.Line(k).P1.Y, y, 1e-9);
        x = list.Line(k).P2.X;
        y = list.Line(k).P2.Y;
      }
      // After the last piece x and y hold its end, which must be the original end point exactly,
      // whereas the joints between pieces are allowed 1e-9.
      EXPECT_EQ(x, s.second.first);
      EXPECT_EQ(y, s.second.second);
    }
  }
}

}  // namespace

TEST(GetRecSegmentTest, LinesAndVerticesGiveTheirPlanSegment) {
  TAry_CadRec recs;
  // Each record is filled completely before the next Append, so no earlier reference is used after
  // the array has grown.
  TCadRec& line = recs.Append();
  line.Kind = CadKind::Line;
  line.X1 = 1; line.Y1 = 2; line.X2 = 3; line.Y2 = 4;
  TCadRec& v1 = recs.Append();
  v1.Kind = CadKind::Vertex; v1.X = 5; v1.Y = 6;
  TCadRec& v2 = recs.Append();
  v2.Kind = CadKind::Vertex; v2.X = 7; v2.Y = 8;
  TCadRec& dot = recs.Append();
  dot.Kind = CadKind::Point;

  TLine2D seg;
  // Records are counted from 1, so this is the line; its own two ends are returned.
  ASSERT_TRUE(GetRecSegment(1, recs, seg));
  EXPECT_EQ(seg.P1.X, 1); EXPECT_EQ(seg.P2.Y, 4);
  // Record 3 is the second vertex. Its segment runs from the vertex before it, (5, 6), to its own
  // position, (7, 8).
  ASSERT_TRUE(GetRecSegment(3, recs, seg));
  EXPECT_EQ(seg.P1.X, 5); EXPECT_EQ(seg.P1.Y, 6); EXPECT_EQ(seg.P2.X, 7); EXPECT_EQ(seg.P2.Y, 8);
  // Set to a value no record contains, so that any write by the refused call would show.
  seg = TLine2D{{-1, -1}, {-1, -1}};
  EXPECT_FALSE(GetRecSegment(4, recs, seg));
  EXPECT_EQ(seg.P1.X, -1);  // other kinds leave the segment alone
}

}  // namespace kvtest::point_lists_test
