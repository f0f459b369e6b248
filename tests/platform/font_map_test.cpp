/*
 * Runs tables of face names through the font mapping and compares the family it returns, the font
 * Qt then picks for that family, the "@" vertical form and the on-screen check. The outcome
 * depends on the fonts installed: the IPA families must be present, while the DejaVu Sans test
 * skips itself when its font is absent.
 */
#include "platform/font_map.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/font_files.h"

TEST(FontMapTest, StoredFaceNamesMapToInstalledFamilies) {
  struct Case { const char* stored; const char* family; } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"@ＭＳ ゴシック", "IPAGothic"},
      {"MS Gothic", "IPAGothic"},
      {"ms gothic", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"@MS Mincho", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"@ＭＳ Ｐ明朝", "IPAPMincho"},
      {"メイリオ", "IPAPGothic"},
      {"游明朝", "IPAPMincho"},
      {"HGｺﾞｼｯｸE", "IPAGothic"},
      {"HGP明朝E", "IPAPMincho"},
      // Not in the table: the name says what kind of face it is.
      {"ＤＦ平成明朝体W3", "IPAMincho"},
      {"ＤＦＰ平成ゴシック体W5", "IPAPGothic"},
      {"HGPGothicM", "IPAPGothic"},
      // Installed families stay themselves, under any of their names.
      {"IPAゴシック", "IPAゴシック"},
      {"@IPAPMincho", "IPAPMincho"},
      // Anything else goes on to the font system's own substitution.
      {"Arial", "Arial"},
      {"", ""},
  };
  // The expected name is a Shift-JIS literal, so it is decoded first; both sides are then compared
  // as UTF-8.
  for (const auto& c : cases)
    EXPECT_EQ(QtFamilyForFaceName(c.stored).toStdString(), SjisToQString(c.family).toStdString());
}

TEST(FontMapTest, MappedFamiliesResolveToTheIpaFonts) {
  struct Case { const char* stored; const char* resolved; } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"IPAゴシック", "IPAGothic"},
  };
  for (const auto& c : cases) {
    // QFontInfo reports the font really matched, not the one requested, so this fails when a
    // mapped family is not installed.
    QFont font(QtFamilyForFaceName(c.stored));
    EXPECT_EQ(QFontInfo(font).family().toStdString(), c.resolved);
  }
}

TEST(FontMapTest, VerticalNamesAndTheScreenFontList) {
  // Only a leading "@" makes a name vertical, whether or not the face exists: "@NoSuchFace" is
  // vertical but not on screen, and "x@" is neither.
  struct Case { const char* name; bool vertical, onScreen; } cases[] = {
      {"@ＭＳ ゴシック", true, true},
      {"ＭＳ 明朝", false, true},
      {"@ＭＳ 明朝", true, true},
      {"IPAゴシック", false, true},
      {"@ipapgothic", true, true},
      {"NoSuchFace", false, false},
      {"@NoSuchFace", true, false},
      {"x@", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsVerticalFaceName(c.name), c.vertical) << c.name;
    EXPECT_EQ(IsScreenFontName(c.name), c.onScreen) << c.name;
  }
  EXPECT_EQ(HorizontalFaceName("@ＭＳ ゴシック"), "ＭＳ ゴシック");
  EXPECT_EQ(HorizontalFaceName("ＭＳ ゴシック"), "ＭＳ ゴシック");
}

TEST(FontMapTest, FacesWithoutJapaneseHaveNoVerticalForm) {
  if (!IsInstalledFontFamily(QStringLiteral("DejaVu Sans"))) GTEST_SKIP() << "DejaVu Sans not installed";
  EXPECT_TRUE(IsScreenFontName("DejaVu Sans"));
  // An installed font is not enough for the "@" form: the same face passes without it.
  EXPECT_FALSE(IsScreenFontName("@DejaVu Sans"));
}
