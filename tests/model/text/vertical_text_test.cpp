#include "model/text/vertical_text.h"

#include <gtest/gtest.h>

TEST(VerticalTextTest, ClassifyTextChars) {
  struct Case { std::string text; std::vector<std::uint8_t> classes; bool single; } cases[] = {
      {"ｶﾞ", {1, 3}, true},
      {"ﾊﾟ", {1, 4}, true},
      {"図面", {2, 5, 2, 5}, false},
      {"A図", {1, 2, 5}, true},
      {"\x83\x5C", {2, 5}, false},  // a trail byte that looks like a backslash
      {"\x88", {2}, false},          // a lead byte cut off at the end
      {"", {}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> classes;
    EXPECT_EQ(ClassifyTextChars(c.text, classes), c.single);
    EXPECT_EQ(classes, c.classes);
  }
  std::vector<std::uint8_t> longer(5, 9);  // a longer array keeps its tail
  ClassifyTextChars("AB", longer);
  EXPECT_EQ(longer, (std::vector<std::uint8_t>{1, 1, 9, 9, 9}));
}

TEST(VerticalTextTest, FontNameForVertical) {
  struct Case { const char* name; bool vertical; const char* result; } cases[] = {
      {"IPAゴシック", true, "@IPAゴシック"},
      {"@IPAゴシック", true, "@IPAゴシック"},
      {"@IPAゴシック", false, "IPAゴシック"},
      {"ipa明朝", true, "@ipa明朝"},  // the font list is matched without regard to case
      {"ＭＳ 明朝", true, "@ＭＳ 明朝"},
      {"NoSuchFace", true, "@ＭＳ ゴシック"},
      {"@NoSuchFace", false, "ＭＳ ゴシック"},
      {"", false, "ＭＳ ゴシック"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontNameForVertical(c.name, c.vertical), c.result) << c.name;
}

TEST(VerticalTextTest, ByteAndCharacterTests) {
  EXPECT_TRUE(IsVerticalFontName("@ＭＳ ゴシック"));
  EXPECT_FALSE(IsVerticalFontName("ＭＳ ゴシック"));
  EXPECT_FALSE(IsVerticalFontName(""));

  // "ソ" is 83 5C: its trail byte is the backslash.
  struct Contains { std::string chars, text; bool found; } contains[] = {
      {"\\", "ソ", false},
      {"\\", "ソ\\", true},
      {"ソ", "ソ", true},
      {"xソ", "abc", false},
      {"@ソ", "a@", true},
      {"", "abc", false},
  };
  for (const auto& c : contains) EXPECT_EQ(ContainsAnyChar(c.chars, c.text), c.found) << c.chars;

  const std::string text = "Aソ\\ｶ\x88";
  const bool single[] = {true, false, false, true, true, false, false};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(IsSingleByteAt(text, i), single[i]) << i;
}
