// The colour combo of the attribute bar and the custom colours of the colour dialog.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/window/color_combo.h"
#include "model/environment/custom_colors.h"

namespace {

TEST(ColorComboTest, AColourIsFoundAfterTheNamedEntriesOrBecomesTheCustomOne) {
  TColorComboBox combo(nullptr, {"ﾍﾟﾝ色", "ﾚｲﾔ色"});
  combo.SetUserColor(0, 0x0000FF);  // the pen is red too: the named entry is not chosen
  struct TCase {
    std::int32_t Colour;
    int Index;  // -1: the custom entry
  } cases[] = {{0x0000FF, 2 + 9}, {0x000000, 2}, {0x123456, -1}, {0xFFFFFF, 2 + 15}};
  for (const TCase& c : cases) {
    SelectColorComboColor(combo, c.Colour);
    const int expected = c.Index < 0 ? combo.CustomIndex() : c.Index;
    EXPECT_EQ(combo.currentIndex(), expected) << std::hex << c.Colour;
    EXPECT_EQ(combo.ColorAt(combo.currentIndex()), c.Colour) << std::hex << c.Colour;
  }
  EXPECT_EQ(combo.CustomColor(), 0x123456);
}

// The panel sync sets the drawing's colours after every edit: the same colour again
// keeps the entry's icon (a new one would repaint the combo), another one replaces it.
TEST(ColorComboTest, TheSameUserColourAgainKeepsItsIcon) {
  TColorComboBox combo(nullptr, {"ﾍﾟﾝ色", "ﾚｲﾔ色"});
  combo.SetUserColor(1, 0x00FF00);
  const qint64 green = combo.itemIcon(1).cacheKey();
  combo.SetUserColor(1, 0x00FF00);
  EXPECT_EQ(combo.itemIcon(1).cacheKey(), green);
  combo.SetUserColor(1, 0x0000FF);
  EXPECT_NE(combo.itemIcon(1).cacheKey(), green);
  EXPECT_EQ(combo.UserColor(1), 0x0000FF);
  EXPECT_EQ(combo.itemIcon(1).pixmap(12, 12).toImage().pixel(5, 5), qRgb(255, 0, 0));
}

TEST(CustomColorsTest, LinesRoundTripAndTheFirstBadValueEndsTheReading) {
  for (int i = 0; i < 16; ++i) CustomColors[std::size_t(i)] = i * 0x10101;
  std::vector<std::string> lines;
  SaveCustomColors(lines);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "ColorA=0");
  EXPECT_EQ(lines[15], "ColorP=f0f0f");
  CustomColors.fill(7);
  LoadCustomColors(lines);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CustomColors[std::size_t(i)], i * 0x10101) << i;
  CustomColors.fill(7);
  LoadCustomColors({"ColorA=ff", "no equals sign", "ColorC=zz", "ColorD=1"});
  EXPECT_EQ(CustomColors[0], 0xFF);
  EXPECT_EQ(CustomColors[1], 7);  // skipped
  EXPECT_EQ(CustomColors[2], 7);  // not hexadecimal: the reading ends here
  EXPECT_EQ(CustomColors[3], 7);
}

}  // namespace
