/*
 * Exercises a growable array counted from 1, with CAD records as well as plain element types.
 * Elements come in through Append or SetLength, are read back through an index, Last or the
 * begin/end range, and go out through Delete, RemoveIf or Clear. Count is the number of live
 * elements and bounds the valid indices, while Capacity may run ahead of it.
 */
#include "model/records/one_based_array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

TEST(OneBasedArrayTest, NewArrayIsEmptyAndAppendCountsFromOne) {
  TAry_CadRec recs;
  EXPECT_EQ(recs.Count(), 0);
  EXPECT_TRUE(recs.Empty());
  EXPECT_EQ(recs.begin(), recs.end());

  TCadRec& added = recs.Append();
  added.Handle = 7;
  EXPECT_EQ(recs.Count(), 1);
  EXPECT_EQ(recs[1].Handle, 7u);
  EXPECT_EQ(&recs.Last(), &recs[1]);
  EXPECT_EQ(recs[1].Kind, 0);  // appended from a zeroed record
  EXPECT_EQ(recs[1].Attr.LineWidth, 0);
}

TEST(OneBasedArrayTest, IndicesOutsideOneToCountThrow) {
  TOneBasedArray<int> a;
  EXPECT_THROW(a[1], std::out_of_range);
  EXPECT_THROW(a.Last(), std::out_of_range);
  a.SetLength(3);
  // The lowest int is written as a subtraction because 0x80000000 does not fit an int. Together
  // with 0 it checks that the step from a 1-based index to a 0-based offset cannot wrap round into
  // the valid range.
  for (int bad : {0, -1, 4, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
    EXPECT_THROW(a[bad], std::out_of_range) << bad;
    EXPECT_THROW(a.Delete(bad), std::out_of_range) << bad;
  }
  const TOneBasedArray<int>& c = a;
  EXPECT_THROW(c[4], std::out_of_range);
  EXPECT_NO_THROW(c[3]);
  EXPECT_THROW(a.SetLength(-1), std::range_error);
  EXPECT_THROW(a.Reserve(-1), std::range_error);
}

// Appending grows the capacity by the common rule, not one element at a time.
TEST(OneBasedArrayTest, AppendGrowsByTheCapacityRule) {
  TOneBasedArray<int> a;
  std::vector<int> capacities;
  for (int i = 1; i <= 100; ++i) {
    a.Append(i);
    if (capacities.empty() || capacities.back() != a.Capacity()) capacities.push_back(a.Capacity());
  }
  // The list fits a margin on top of the count needed: 4 for small arrays (1+4=5, 6+4=10), then 16
  // (11+16=27, 62+16=78), then a quarter (79+19=98, 99+24=123).
  EXPECT_EQ(capacities, (std::vector<int>{5, 10, 27, 44, 61, 78, 98, 123}));
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(a[i], i);
}

TEST(OneBasedArrayTest, AppendingOwnElementSurvivesGrowth) {
  TOneBasedArray<std::vector<int>> a;
  a.Append({1, 2, 3});
  while (a.Count() < a.Capacity()) a.Append();
  a.Append(a[1]);  // the array reallocates while copying its own first element
  EXPECT_EQ(a.Last(), (std::vector<int>{1, 2, 3}));
}

TEST(OneBasedArrayTest, SetLengthKeepsAndZeroFills) {
  TAry_CadRec recs;
  recs.Append().Handle = 1;
  recs.Append().Handle = 2;
  recs.SetLength(4);
  ASSERT_EQ(recs.Count(), 4);
  EXPECT_EQ(recs[2].Handle, 2u);
  EXPECT_EQ(recs[4].Handle, 0u);
  recs.SetLength(1);
  ASSERT_EQ(recs.Count(), 1);
  EXPECT_EQ(recs[1].Handle, 1u);
  recs.Clear();
  EXPECT_EQ(recs.Count(), 0);
  EXPECT_GE(recs.Capacity(), 4);  // kept for the next fill
}

TEST(OneBasedArrayTest, DeleteAndCompactionKeepOrder) {
  TOneBasedArray<int> a;
  for (int v : {10, 11, 12, 13, 14, 15}) a.Append(v);
  a.Delete(1);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{11, 12, 13, 14, 15}));
  // 11, 13 and 15 go, so the result is the number removed, not the number left.
  EXPECT_EQ(a.RemoveIf([](int v) { return v % 2 == 1; }), 3);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{12, 14}));
  EXPECT_EQ(a.RemoveIf([](int) { return true; }), 2);
  EXPECT_TRUE(a.Empty());
}

TEST(OneBasedArrayTest, OtherOneBasedTablesUseIt) {
  TAry_PicRec pics;
  pics.Append().Id = 3;
  TAry_Hatching hatchings;
  hatchings.Append().Text2 = "ハッチ";
  EXPECT_EQ(pics[1].Id, 3u);
  EXPECT_EQ(hatchings[1].Text2, "ハッチ");
  EXPECT_THROW(pics[0], std::out_of_range);

  TAry_CadRec_D2 sets(2);  // rows are 0-based, each row 1-based
  sets[1].Append().Handle = 5;
  EXPECT_EQ(sets[1][1].Handle, 5u);
  EXPECT_EQ(sets[0].Count(), 0);
}
