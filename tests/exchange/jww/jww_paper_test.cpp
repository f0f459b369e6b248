// JWW paper codes and the program's paper sizes.
#include "exchange/jww/jww_paper.h"

#include <gtest/gtest.h>

#include "model/environment/environment_reset.h"

namespace {

class JwwPaperTest : public ::testing::Test {
protected:
  // SetPaperList replaces the shared IniPapers and IniPaperCount, so both ends of a test reset
  // them; otherwise one test's list would reach the next.
  JwwPaperTest() { ResetEnvironmentState(); }
  ~JwwPaperTest() override { ResetEnvironmentState(); }
  void SetPaperList(std::vector<TPaperSize> List) {
    // Counted before the extra default entry is appended, so IniPapers holds one entry more than
    // IniPaperCount says.
    IniPaperCount = static_cast<std::int32_t>(List.size());
    List.emplace_back();
    IniPapers = std::move(List);
  }
};

TEST_F(JwwPaperTest, CodesOfPaperSizesInEitherOrientation) {
  // Swapped sides give the same code; sizes that match no paper, such as 211 x 297 or 0 x 0, give
  // 2.
  const struct {
    double W, H;
    std::int32_t Code;
  } cases[] = {{210, 297, 4}, {297, 210, 4}, {211, 297, 2}, {1189, 841, 0}, {841, 1189, 0},
               {420, 297, 3}, {100000, 70732, 14}, {7073, 10000, 12}, {0, 0, 2}};
  for (const auto& c : cases) EXPECT_EQ(GetJwwPaperCode(c.W, c.H), c.Code) << c.W << " x " << c.H;
}

TEST_F(JwwPaperTest, CentreOffsets) {
  // Half of each side, the longer first: 420 x 297 for code 3 gives 210 and 148.5. Codes 5, 7, 15
  // and -1 get code 2's values.
  const struct {
    std::int32_t Code;
    double HW, HH;
  } cases[] = {{0, 594.5, 420.5}, {1, 420.5, 297}, {2, 297, 210}, {3, 210, 148.5}, {4, 148.5, 105},
               {5, 297, 210},     {7, 297, 210},   {8, 841, 594.5}, {12, 5000, 3536.5}, {14, 50000, 35366},
               {15, 297, 210},    {-1, 297, 210}};
  for (const auto& c : cases) {
    double hw = 0, hh = 0;
    GetJwwPaperCenter(c.Code, hw, hh);
    EXPECT_EQ(hw, c.HW) << c.Code;
    EXPECT_EQ(hh, c.HH) << c.Code;
  }
}

TEST_F(JwwPaperTest, APaperOfTheSettingsListIsCopiedWhole) {
  TPaperSize a3{420, 297, "A3横", 1, true, 11, 12, 13, 14};
  // The portrait entry comes first with the same two sides, so a lookup that ignored orientation
  // would pick the wrong one.
  SetPaperList({TPaperSize{297, 420, "A3縦", 0}, a3});
  TPaperSize p;
  GetJwwPaperSize(3, p);
  EXPECT_EQ(p.Name, "A3横");
  EXPECT_EQ(p.TopMargin, 11);
  EXPECT_EQ(p.RightMargin, 14);
  EXPECT_TRUE(p.Lock);
  GetJwwPaperSize(9, p);  // not in the list: the table's values
  EXPECT_EQ(p.Width, 2378);
  EXPECT_EQ(p.Height, 1682);
  EXPECT_EQ(p.Name, "3A");
  EXPECT_EQ(p.Direction, 1);
}

TEST_F(JwwPaperTest, AnUnknownCodeLeavesThePaperUnlessTheListHasAnEmptySize) {
  SetPaperList({TPaperSize{420, 297, "A3", 1}});
  TPaperSize p{1, 2, "mine", 0};
  GetJwwPaperSize(5, p);
  EXPECT_EQ(p.Name, "mine");
  EXPECT_EQ(p.Width, 1);
  SetPaperList({TPaperSize{0, 0, "自由", 1}});
  GetJwwPaperSize(5, p);
  EXPECT_EQ(p.Name, "自由");
}

}  // namespace
