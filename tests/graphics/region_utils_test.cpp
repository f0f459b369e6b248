/*
 * Checks that AddRect combines a rectangle with the held region by mode, and that a moved region
 * survives a rejected add.
 */
#include "graphics/region_utils.h"

#include <gtest/gtest.h>

TEST(RegionUtilsTest, AddRectCombinesByMode) {
  TRegion r;
  r.AddRect(0, 0, 10, 10, rgnCopy);
  EXPECT_EQ(r.Handle(), QRegion(0, 0, 10, 10));
  TRegion u;
  u.AddRect(0, 0, 10, 10, rgnCopy);
  u.AddRect(5, 5, 15, 15, rgnOr);
  // AddRect takes two corners but QRegion a corner and a size, so (5, 5)-(15, 15) becomes
  // QRegion(5, 5, 10, 10).
  EXPECT_EQ(u.Handle(), QRegion(0, 0, 10, 10) | QRegion(5, 5, 10, 10));
  TRegion i;
  i.AddRect(0, 0, 10, 10, rgnCopy);
  i.AddRect(5, 5, 15, 15, rgnAnd);
  EXPECT_EQ(i.Handle(), QRegion(5, 5, 5, 5));
  TRegion d;
  d.AddRect(0, 0, 10, 10, rgnCopy);
  d.AddRect(5, 5, 15, 15, rgnDiff);
  EXPECT_TRUE(d.Handle().contains(QPoint(9, 4)));
  EXPECT_TRUE(d.Handle().contains(QPoint(4, 9)));
  EXPECT_FALSE(d.Handle().contains(QPoint(5, 5)));
  // The remaining L shape still reaches the right and bottom edges, so its bounds don't shrink.
  EXPECT_EQ(d.Handle().boundingRect(), QRect(0, 0, 10, 10));
  TRegion x;
  x.AddRect(0, 0, 10, 10, rgnCopy);
  x.AddRect(5, 5, 15, 15, rgnXor);
  EXPECT_FALSE(x.Handle().contains(QPoint(7, 7)));
  EXPECT_TRUE(x.Handle().contains(QPoint(12, 12)));
}

TEST(RegionUtilsTest, MoveAndFailedAddKeepTheRegionValid) {
  TRegion r;
  r.AddRect(0, 0, 10, 10, rgnCopy);
  r.Move(3, -2);
  EXPECT_EQ(r.Handle(), QRegion(3, -2, 10, 10));
  EXPECT_THROW(
      {
        try {
          r.AddRect(0, 0, 1, 1, 7);
        } catch (const ERgnError& e) {
          EXPECT_STREQ(e.what(), "TRegion.Add: Add Failed");
          // Rethrown so that EXPECT_THROW still sees the exception.
          throw;
        }
      },
      ERgnError);
  EXPECT_EQ(r.Handle(), QRegion(3, -2, 10, 10));
}
