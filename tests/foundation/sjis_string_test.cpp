#include "foundation/sjis_string.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace {

std::string Bytes(const std::string& HexText) {
  const std::vector<std::uint8_t> b = kvtest::Hex(HexText);
  return std::string(b.begin(), b.end());
}

}  // namespace

// The expected conversions were generated from Python's cp932 codec and NFKC (see
// tests/data/sjis/make_han_to_zen.py): every half-width character, every half-width
// kana followed by a voiced or semi-voiced mark, and the bytes that stay unchanged.
TEST(SjisStringTest, HanToZenMatchesTheCp932Table) {
  std::ifstream in(kvtest::DataPath("sjis/han_to_zen.txt"));
  ASSERT_TRUE(in) << "missing han_to_zen.txt";
  int checked = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string input, expected;
    fields >> input >> expected;
    EXPECT_EQ(kvtest::ToHex(HanToZen(Bytes(input))), kvtest::ToHex(Bytes(expected))) << "input " << input;
    ++checked;
  }
  EXPECT_EQ(checked, 157 + 2 * 63 + 38);
}

TEST(SjisStringTest, HanToZenOnWholeTexts) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"B6 DE B7 DE", "83 4B 83 4D"},        // ｶﾞｷﾞ -> ガギ
      {"CA DF", "83 70"},                    // ﾊﾟ -> パ
      {"B1 DE", "83 41 81 4A"},              // ｱ has no voiced form: ア゛
      {"5C 60 41", "81 8F 60 82 60"},        // backslash -> ￥, grave accent stays
      {"95 5C DE", "95 5C 81 4A"},           // a double-byte character is copied untested
      {"82 DE", "82 DE"},                    // even when its trail byte looks like a mark
      {"41 82", "82 60"},                    // a lead byte at the very end is dropped
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvtest::ToHex(HanToZen(Bytes(c.in))), kvtest::ToHex(Bytes(c.out))) << c.in;
}

TEST(SjisStringTest, LengthAndCopyByCharacter) {
  EXPECT_EQ(LengthMB("\xB1"), 1);              // half-width kana
  EXPECT_EQ(LengthMB("\x95\x5C"), 1);          // 表, trail byte 0x5C
  EXPECT_EQ(LengthMB("\x82\x20"), 1);          // the lead byte without a valid trail is not counted
  EXPECT_EQ(LengthMB("a\x82"), 1);             // nor a lone lead byte at the end
  EXPECT_EQ(LengthMB("図面abc"), 5);

  struct Case { const char* s; int start, count; const char* r; } cases[] = {
      {"図面abc", 2, 2, "面a"},
      {"図面abc", 1, 99, "図面abc"},
      {"図面abc", 0, 3, ""},
      {"図面abc", 4, 0, ""},
      {"\x82\x20" "b", 2, 2, " b"},             // CopyMB numbers the broken lead byte as a character
      {"", 1, 1, ""},
  };
  for (const auto& c : cases) {
    std::string r = "stale";
    CopyMB(c.s, c.start, c.count, r);
    EXPECT_EQ(kvtest::ToHex(r), kvtest::ToHex(std::string(c.r))) << c.s << " " << c.start << " " << c.count;
  }
}

TEST(SjisStringTest, PosFindsCharactersNotBytes) {
  struct Case { std::string sub, s; int pos; } cases[] = {
      {"面", "図面図面", 2},
      {"\x5C", "\x95\x5C\x5C", 2},  // the 0x5C inside 表 is not a match
      {"x", "図面", 0},
      {"", "a", 1},
      {"", "", 0},
      // Counted with LengthMB, cut with CopyMB: a lead byte without a valid trail byte
      // is a character for the cut but not for the count, so the search stops one
      // character short of the end for each such byte.
      {"b", "a\x82 b", 0},
      {" ", "a\x82 b", 3},
      {"\xFC", "\x5C\x82\xDE\x7B\xFC", 0},  // the lone lead byte counts as nothing
      {"\x7B", "\x5C\x82\xDE\x7B\xFC", 3},
      {"", "\xE0", 0},                       // no counted character to match at
  };
  for (const Case& c : cases) EXPECT_EQ(PosMB(c.sub, c.s), c.pos) << kvtest::ToHex(c.sub) << " in " << kvtest::ToHex(c.s);
}

TEST(SjisStringTest, SplitByCharsAtCarriageReturns) {
  struct Case { std::string s, delims; TSjisStringList pieces; } cases[] = {
      {"a\r\rb", "\r", {"a", "", "b"}},
      {"a\r", "\r", {"a"}},
      {"\ra", "\r", {"", "a"}},
      {"表\r面", "\r", {"表", "面"}},
      // Stops short as PosMB does: LengthMB counts three characters here, so the
      // fourth of CopyMB's numbering (b) is never reached.
      {"a\x82\rb", "\r", {"a\x82"}},
      {"\x3F\xA0\x81", "\x40\xFD", {"\x3F\xA0"}},
  };
  for (const auto& c : cases) {
    TSjisStringList list = {"kept"};
    SplitByChars(c.s, c.delims, list);
    TSjisStringList expected = {"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected) << kvtest::ToHex(c.s);
  }
}

TEST(SjisStringTest, TextLinesJoinedByBackslashP) {
  const std::string text = "one\\Ptwo\\P表P";  // the 0x5C of 表 followed by P is no separator
  EXPECT_EQ(CountTextLines(""), 1);
  EXPECT_EQ(CountTextLines("a\\Pb"), 2);
  EXPECT_EQ(CountTextLines(text), 3);
  const char* lines[] = {"one", "two", "表P"};
  for (int n = 1; n <= 3; ++n) {
    std::string line;
    GetTextLine(text, n, line);
    EXPECT_EQ(line, lines[n - 1]) << n;
  }
  std::string line = "stale";
  GetTextLine(text, 0, line);
  EXPECT_EQ(line, "");
  GetTextLine(text, 4, line);
  EXPECT_EQ(line, "");
  GetTextLine("\\P", 2, line);
  EXPECT_EQ(line, "");
}

TEST(SjisStringTest, CsvFieldsWithoutQuoting) {
  struct Case { const char* s; int n; const char* field; } cases[] = {
      {"a,,c", 2, " "}, {",b", 1, " "}, {"a,b,", 3, ""}, {"a,b", 5, "b"},
      {"a,b", 0, ""},   {"ソ,表", 2, "表"}, {"a,b,c", 2, "b"},
  };
  for (const auto& c : cases) {
    std::string field = "stale";
    GetCsvField(c.s, c.n, field);
    EXPECT_EQ(field, c.field) << c.s << " field " << c.n;
  }
  std::string s = "ab", field;
  CutFirstField(",", s, field);
  EXPECT_EQ(field, "ab");
  EXPECT_EQ(s, "ab");
}

TEST(SjisStringTest, CommaTextWithQuotesAndBlanks) {
  struct Case { std::string text; TSjisStringList items; } cases[] = {
      {"a b ,c", {"a b ", "c"}},
      {"  \"x,y\" , \"say \"\"hi\"\"\"", {"x,y", "say \"hi\""}},
      {"a,", {"a", ""}},
      {"a,,b", {"a", "", "b"}},
      {"", {}},
      {"表,ソ", {"表", "ソ"}},
      {"\x82,b", {"\x82,b"}},  // under the scan rule the comma is the trail byte of 0x82
  };
  for (const auto& c : cases) {
    TSjisStringList list = {"old"};
    SetCommaTextMB(list, c.text);
    EXPECT_EQ(list, c.items) << c.text;
  }
}

TEST(SjisStringTest, TrailingBackslashOnlyAtSingleBytes) {
  EXPECT_EQ(AddTrailingBackslashMB("C:\\"), "C:\\");
  EXPECT_EQ(AddTrailingBackslashMB("C:\\dir"), "C:\\dir\\");
  EXPECT_EQ(AddTrailingBackslashMB(""), "\\");
  // ソ is 0x83 0x5C: its trail byte is no path delimiter.
  EXPECT_EQ(kvtest::ToHex(AddTrailingBackslashMB("C:\\ソ")), "43 3A 5C 83 5C 5C");
  EXPECT_EQ(AddTrailingBackslashMB("C:\\ソ\\"), "C:\\ソ\\");
}

TEST(SjisStringTest, TrimHalfAndFullWidthBlanks) {
  struct Case { const char* s; const char* r; } cases[] = {
      {"  　a b　 ", "a b"},
      {"　 　", ""},
      {"\tab\t", "\tab\t"},   // no blank at all: unchanged, tabs included
      {"\t　ab", "\t　ab"},    // blanks only count at the ends
      {"ソ　", "ソ"},
      {"\x81\x40\x81", "\x81"},  // a lone lead byte at the end is a character
  };
  for (const auto& c : cases) EXPECT_EQ(TrimZenSpaces(c.s), c.r) << kvtest::ToHex(std::string(c.s));
}

TEST(SjisStringTest, LeftBytesMBNeverSplitsACharacter) {
  struct Case {
    const char* s;
    std::int32_t n;
    const char* r;
  } cases[] = {
      {"abc", 2, "ab"},       {"abc", 9, "abc"},   {"abc", 0, ""},     {"a寸法", 2, "a"},  // half of 寸 stays out
      {"a寸法", 3, "a寸"},    {"寸法", -3, ""},     {"\x81", 1, "\x81"},  // a broken lead byte is one byte
      {"\x81" "a", 1, ""},  // 0x81 0x61 is one character
      {"\x81 ", 1, "\x81"},
  };
  for (const auto& c : cases) EXPECT_EQ(LeftBytesMB(c.s, c.n), c.r) << kvtest::ToHex(std::string(c.s)) << " " << c.n;
}

TEST(SjisStringTest, ByteHelpers) {
  EXPECT_EQ(LeftBytes("abc", 2), "ab");
  EXPECT_EQ(LeftBytes("abc", 9), "abc");
  EXPECT_EQ(LeftBytes("abc", -1), "");
  EXPECT_EQ(RightBytes("abc", 2), "bc");
  EXPECT_EQ(RightBytes("abc", 9), "abc");
  EXPECT_EQ(RightBytes("abc", 0), "");
  std::string r = "stale";
  RepeatString("ab", 3, r);
  EXPECT_EQ(r, "ababab");
  RepeatString("ab", -2, r);
  EXPECT_EQ(r, "");
}
