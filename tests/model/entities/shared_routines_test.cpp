/*
 * Checks small helpers by direct calls: building and finding the arguments behind the QCOMM word,
 * finding a block by its handle, and putting out-of-range or tiny values back to zero.
 */
#include "model/entities/shared_routines.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedRoutinesTest, QcommArgumentsAreBuiltAndFound) {
  std::string tail;
  MakeQcommArgs({"12", "3"}, tail);
  EXPECT_EQ(tail, " QCOMM 12 3");
  MakeQcommArgs({}, tail);
  EXPECT_EQ(tail, " QCOMM");

  const std::vector<std::string> params{"kivado", "4711", "QCOMM", "7"};
  std::string arg;
  GetQcommArg(params, 1, arg);
  EXPECT_EQ(arg, "7");
  GetQcommArg(params, -1, arg);
  EXPECT_EQ(arg, "4711");
  // Positions count from the word itself, here params[2]: 1 gives params[3], -1 gives params[1],
  // and 2 falls past the end, which gives an empty text.
  GetQcommArg(params, 2, arg);
  EXPECT_EQ(arg, "");
  GetQcommArg({"kivado", "qcomm", "7"}, 1, arg);  // the word is case-sensitive
  EXPECT_EQ(arg, "");
}

TEST(SharedRoutinesTest, FindBlockGReportsExternalBlocksAsNotFound) {
  TAry_BlockG blocks(2);
  blocks[0].BHandle = 4;
  blocks[1].BHandle = 9;
  blocks[1].External = true;
  std::int32_t index = 0;
  EXPECT_TRUE(FindBlockG(blocks, 4, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(FindBlockG(blocks, 9, index));
  // The index is set even though the result is false, which tells an external block from a missing
  // one, where it is -1.
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(FindBlockG(blocks, 5, index));
  EXPECT_EQ(index, -1);
}

TEST(SharedRoutinesTest, OldFileValuesAreChecked) {
  std::uint8_t shape = 13;
  ResetIfAbove13(shape);
  EXPECT_EQ(shape, 13);
  shape = 14;
  ResetIfAbove13(shape);
  EXPECT_EQ(shape, 0);
  std::uint8_t marker = 7;
  ResetIfAbove6(marker);
  EXPECT_EQ(marker, 0);
  double tiny = 5e-9, small = 2e-8;
  EXPECT_FALSE(ZeroIfTiny(tiny));
  EXPECT_EQ(tiny, 0.0);
  ZeroIfTiny(small);
  EXPECT_EQ(small, 2e-8);
}

}  // namespace
