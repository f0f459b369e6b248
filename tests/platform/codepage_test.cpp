#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

// Expected values come from Python's cp932 codec and /usr/bin/iconv, frozen here.

namespace {

std::string Bytes(const char* HexText) {
  const auto b = kvtest::Hex(HexText);
  return std::string(b.begin(), b.end());
}

bool IsShiftJisLead(int B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

}  // namespace

TEST(CodePageTest, ShiftJisDecodesLikeWindows) {
  struct Case { const char* bytes; std::u16string text; } cases[] = {
      {"90 7D 96 CA", u"図面"},
      {"41 5C 7E", u"A\\~"},                  // 0x5C and 0x7E stay ASCII
      {"B1 DF", u"\uFF71\uFF9F"},             // half-width katakana
      {"95 5C 83 5C", u"表ソ"},               // 0x5C as a trail byte
      {"80 A0 FD FE FF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
      {"F0 40 F9 FC", u"\uE000\uE757"},       // user-defined area
      {"87 90 ED 40 FA 40", u"\u2252\u7E8A\u2170"},
      {"85 40 41", u"\u30FBA"},               // undefined pair: one "・"
      {"EB 9F", u"\u30FB"},
      {"81 20 41", u"\u30FBA"},               // a lead byte takes any non-zero byte
      {"41 81", u"A\u30FB"},                  // lone lead byte at the end
      {"81 00 41", std::u16string(u"\u30FB") + u'\0' + u"A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageToUtf16(cpShiftJis, Bytes(c.bytes)), c.text) << c.bytes;
  }
}

TEST(CodePageTest, ShiftJisEncodesWithoutBestFit) {
  struct Case { std::u16string text; const char* bytes; } cases[] = {
      {u"図面ABC", "90 7D 96 CA 41 42 43"},
      {u"\u00E9", "3F"},                      // é is not in the code page
      {u"\U0001F600", "3F"},                  // one "?" for a surrogate pair
      {u"a\xD800" u"b", "61 3F 62"},          // lone surrogate
      {u"\u00A5\u203E\u2014\u00A6\u00E0", "3F 3F 3F 3F 3F"},  // best-fit only
      {u"\u2015\uFF5E\u2225\uFF0D\uFFE0", "81 5C 81 60 81 61 81 7C 81 91"},
      // The JIS forms Linux input methods type for the same codes.
      {u"\u301C\u2016\u2212\u00A2\u00A3\u00AC", "81 60 81 61 81 7C 81 91 81 92 81 CA"},
      // Characters with several byte forms: the ones Windows writes.
      {u"\u2252\u2235\uFFE2\u2160\u2116", "81 E0 81 E6 81 CA 87 54 87 82"},
      {u"\u2170\u7E8A\u9AD9", "FA 40 FA 5C FB FC"},
      {u"\u0080\uF8F0\uF8F3\uE000", "80 A0 FF F0 40"},
      {u"\uFF71\u30FB", "B1 81 45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvtest::ToHex(Utf16ToCodePage(cpShiftJis, c.text)), c.bytes) << c.bytes;
  }
}

// Whole-table fingerprints against the Python cp932 codec: every defined pair decodes to
// the same character, and exactly the characters the codec can encode are encodable.
TEST(CodePageTest, ShiftJisTablesMatchOracle) {
  std::uint32_t pairSum = 0, singleSum = 0;
  int pairs = 0;
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsShiftJisLead(lead)) {
      const std::u16string u = CodePageToUtf16(cpShiftJis, std::string(1, static_cast<char>(lead)));
      ASSERT_EQ(u.size(), 1u);
      singleSum = singleSum * 31 + (static_cast<std::uint32_t>(lead) << 16 | u[0]);
      continue;
    }
    for (int trail = 1; trail < 256; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string u = CodePageToUtf16(cpShiftJis, pair);
      ASSERT_EQ(u.size(), 1u);
      if (u[0] == u'\u30FB' && !(lead == 0x81 && trail == 0x45)) continue;
      ++pairs;
      pairSum = pairSum * 31 + (static_cast<std::uint32_t>(lead << 8 | trail) << 16 | u[0]);
      // Round trip through the encoder gives bytes of the same character.
      EXPECT_EQ(CodePageToUtf16(cpShiftJis, Utf16ToCodePage(cpShiftJis, u)), u) << kvtest::ToHex(pair);
    }
  }
  EXPECT_EQ(pairs, 9604);
  EXPECT_EQ(pairSum, 0x96ffb950u);
  EXPECT_EQ(singleSum, 0xc609d022u);

  std::uint32_t encSum = 0;
  int encodable = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string one(1, static_cast<char16_t>(c));
    if (c != u'?' && Utf16ToCodePage(cpShiftJis, one) == "?") continue;
    ++encodable;
    encSum = encSum * 31 + static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(encodable, 9408);
  EXPECT_EQ(encSum, 0x75fcf42eu);
}

TEST(CodePageTest, OtherCodePages) {
  struct Case { int cp; const char* bytes; std::u16string text; } cases[] = {
      {cpBig5, "A4 A4", u"中"},
      {cpBig5, "A1 30", u"?"},        // lead with a bad trail: one default character
      {cpBig5, "80", u"\u0080"},
      {cpGb2312, "D6 D0 80", u"中\u20AC"},
      {cpGb2312Alt, "D6 D0", u"中"},
      {cpGb2312Alt, "80", u"?"},
      {cpWansung, "C7 D1 8C 63", u"한똠"},
      {cpKoreanWansungAlt, "C7 D1", u"한"},
      {cpKoreanWansungAlt, "C9 A1 41", u"?A"},  // undefined pair
      {cpJohab, "D0 65 99 B1", u"한똠"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageToUtf16(c.cp, Bytes(c.bytes)), c.text) << c.cp << " " << c.bytes;
  }
  // (Characters CP932 lacks stay out of the test macros, which stringify their
  // arguments into the narrow character set.)
  const std::u16string hangul = u"한똠é", ttom = u"똠";
  EXPECT_EQ(kvtest::ToHex(Utf16ToCodePage(cpWansung, hangul)), "C7 D1 8C 63 3F");
  EXPECT_EQ(kvtest::ToHex(Utf16ToCodePage(cpKoreanWansungAlt, ttom)), "3F");  // no composed forms
  EXPECT_EQ(kvtest::ToHex(Utf16ToCodePage(cpGb2312, u"\u20AC")), "80");
  EXPECT_TRUE(IsSupportedCodePage(cpJohab));
  EXPECT_FALSE(IsSupportedCodePage(65001));
  EXPECT_THROW(CodePageToUtf16(437, "x"), std::invalid_argument);
}

TEST(CodePageTest, QtAndUtf8Conversions) {
  const std::string sjis = Bytes("90 7D 96 CA 5C 95 5C");  // 図面\表
  EXPECT_EQ(SjisToQString(sjis), QStringLiteral(u"図面\\表"));
  EXPECT_EQ(QStringToSjis(QStringLiteral(u"図面\\表")), sjis);
  const QString foreign = QStringLiteral(u"café😀");
  EXPECT_EQ(QStringToSjis(foreign), "caf??");
  EXPECT_EQ(SjisToUtf8(sjis), "\xE5\x9B\xB3\xE9\x9D\xA2\\\xE8\xA1\xA8");
  EXPECT_EQ(Utf8ToSjis("\xE5\x9B\xB3\xE9\x9D\xA2\\\xE8\xA1\xA8"), sjis);
  EXPECT_EQ(Utf8ToSjis("a\xFF" "b"), "a?b");  // broken UTF-8
  EXPECT_EQ(SjisToUtf8(Bytes("85 40")), "\xE3\x83\xBB");
}

TEST(CodePageTest, StrictUtf8RefusesWhatIsNotWellFormed) {
  std::string sjis = "kept";
  EXPECT_TRUE(TryUtf8ToSjis("\xE5\x9B\xB3\xE9\x9D\xA2 A", sjis));
  EXPECT_EQ(sjis, Bytes("90 7D 96 CA 20 41"));
  EXPECT_TRUE(TryUtf8ToSjis("\xF0\x9F\x98\x80\xC3\xA9", sjis));  // beyond the BMP, then a letter 932 lacks
  EXPECT_EQ(sjis, "??");
  const char* broken[] = {
      "\x90\x7D",          // Shift-JIS bytes
      "a\xE5\x9B",         // cut off
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xC3\x41",          // lead without its continuation
  };
  for (const char* b : broken) {
    sjis = "kept";
    EXPECT_FALSE(TryUtf8ToSjis(b, sjis)) << kvtest::ToHex(b);
    EXPECT_EQ(sjis, "kept");
  }
}

// File names come back byte for byte; bytes that are no UTF-8 travel as characters of
// the user-defined area, and the UTF-8 of those characters is carried the same way.
TEST(CodePageTest, FileNamesSurviveTheTripWhateverTheirBytes) {
  struct Case {
    std::string Os, Sjis;
  } cases[] = {
      {"plan.kvd", "plan.kvd"},
      {"\xE5\x9B\xB3\xE9\x9D\xA2.jww", Bytes("90 7D 96 CA") + ".jww"},  // 図面 in UTF-8
      {"\x82\xA0.jww", Bytes("F0 82 F0 A0") + ".jww"},                  // あ in Shift-JIS
      {"\x90\x7D\x96\xCA.jww", Bytes("F0 90") + "}" + Bytes("F0 96 F1 8A") + ".jww"},
      {"a\xFF", "a" + Bytes("F1 BF")},
      {"\xE5\x9B", Bytes("F1 A5 F0 9B")},                                // cut off
      {"\xC0\xAF", Bytes("F1 80 F0 AF")},                                // overlong "/"
      {"\xEE\x80\xBF", Bytes("F1 AE F0 80 F0 BF")},                      // U+E03F, which F0 80 decodes to
      {"\xEE\x80\x80", Bytes("F0 40")},                                  // U+E000: an ordinary character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsNameToSjis(c.Os), c.Sjis) << kvtest::ToHex(c.Os);
    EXPECT_EQ(SjisToOsName(c.Sjis), c.Os) << kvtest::ToHex(c.Os);
  }
  // Every byte before a few others; a well-formed pair is a character, which Shift-JIS
  // may lack (then "?", as for any text).
  for (int a = 1; a < 256; ++a)
    for (int b : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xE3}) {
      if (a >= 0xC2 && a <= 0xDF && b >= 0x80 && b <= 0xBF) continue;
      const std::string os{static_cast<char>(a), static_cast<char>(b)};
      EXPECT_EQ(SjisToOsName(OsNameToSjis(os)), os) << kvtest::ToHex(os);
    }
}
