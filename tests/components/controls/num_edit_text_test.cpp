/*
 * Checks the text functions of a number field, each called on its own with plain strings. They cut
 * typed Shift-JIS text down to a number, tidy its zeros, dress it up for display, find the text in
 * front of the caret and convert between text and value. TNumTextRules carries the limits and
 * marks, and each table case starts from a fresh one, so fields a case does not set keep their
 * defaults.
 */
#include "components/controls/num_edit_text.h"

#include <gtest/gtest.h>

// Commas are skipped, but a letter ends the walk, so the 5 after "abc" is lost. Too many integer
// digits are simply cut without a point ("-12345" gives "-123"), but saturate with one. The
// literals are split because a hex escape takes in every hex digit that follows it.
TEST(NumEditTextTest, NormalizeKeepsWhatCanBeANumber) {
  struct Case {
    const char* in;
    int decimals, integers;
    bool minus;
    const char* out;
  } cases[] = {
      {"1\x82\x51" "3\x81\x43" "4abc5", 3, 9, true, "1234"},  // full-width 2 converts, full-width comma goes
      {"-12345", 3, 3, true, "-123"},
      {"1234.5", 3, 3, true, "999"},        // a point with too many integer digits saturates
      {"-1234.5", 3, 3, true, "-999"},
      {"2.6749999", 2, 9, true, "2.67"},    // surplus decimals cut, not rounded
      {"1,234,567", 3, 9, true, "1234567"},
      {"1.2.3", 3, 9, true, "1.2"},         // the second point ends the number
      {"1.5", 0, 9, true, "1"},             // no point allowed
      {"5-3", 3, 9, true, "5"},             // a minus not in front ends it
      {"-5", 3, 9, false, ""},
      {"\x81\x7C" "7\x81\x44" "5", 3, 9, true, "-7.5"},  // full-width minus and full stop
      {"12\x82", 3, 9, true, "12"},         // a lead byte at the end is cut
      {"12\x88\x9F" "3", 3, 9, true, "12"},  // another double-byte character ends the walk
      {"", 3, 9, true, ""},
  };
  for (const Case& c : cases) {
    TNumTextRules rules;
    rules.DecimalLength = c.decimals;
    rules.IntegerLength = c.integers;
    rules.Minus = c.minus;
    EXPECT_EQ(NormalizeNumberText(c.in, rules), c.out) << c.in;
  }
}

// Stripping keeps the sign and one zero before the point, and adds that zero to ".5". Trimming
// touches only zeros behind a point, so "100" stays whole, and it drops the point when no decimals
// remain.
TEST(NumEditTextTest, LeadingZerosAndFractions) {
  struct Case { const char* in; const char* stripped; const char* trimmed; } cases[] = {
      {"-007", "-7", "-007"}, {"00.5", "0.5", "00.5"}, {"000", "0", "000"}, {".5", "0.5", ".5"},
      {"100", "100", "100"},  {"1.500", "1.500", "1.5"}, {"12.000", "12.000", "12"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripLeadingZeros(c.in), c.stripped) << c.in;
    EXPECT_EQ(TrimFraction(c.in), c.trimmed) << c.in;
  }
}

// The left mark comes before the minus sign. An empty text shows no marks at all, but with fixed
// decimals it counts as 0. Fixed decimals fill up or cut: "1.5" becomes "1.500" at three places
// and "1.23456" becomes "1.23" at two.
TEST(NumEditTextTest, DisplayFormats) {
  struct Case {
    const char* text;
    bool comma, fixed;
    int decimals;
    const char *left, *right, *display;
  } cases[] = {
      {"1234567", true, false, 3, "", "", "1,234,567"},
      {"-1234.5", true, false, 3, "$", "", "$-1,234.5"},
      {"-1234.5", false, false, 3, "", "mm", "-1234.5mm"},
      {"", false, false, 3, "$", "mm", ""},
      {"", false, true, 3, "", "", "0.000"},
      {"12", false, true, 0, "", "", "12."},
      {"1.5", true, true, 3, "", "", "1.500"},
      {"1.23456", true, true, 2, "", "", "1.23"},
      {"0.", true, false, 3, "", "", "0."},
      {"123", true, false, 3, "", "", "123"},
  };
  for (const Case& c : cases) {
    TNumTextRules rules;
    rules.Comma = c.comma;
    rules.DecimalFixed = c.fixed;
    rules.DecimalLength = c.decimals;
    rules.LeftMark = c.left;
    rules.RightMark = c.right;
    EXPECT_EQ(FormatNumberDisplay(c.text, rules), c.display) << c.text;
  }
}

TEST(NumEditTextTest, CaretStandsBeforeAddedZerosAndTheRightMark) {
  TNumTextRules rules;
  rules.RightMark = "mm";
  // The prefix includes the grouping comma, without which the caret would stand one character too
  // far left.
  EXPECT_EQ(CaretDisplayPrefix("1234.5", rules), "1,234.5");
  rules.DecimalFixed = true;
  rules.LeftMark = "$";
  EXPECT_EQ(CaretDisplayPrefix("1234.5", rules), "$1,234.5");
  // An empty text is displayed as a zero in fixed mode, and the caret stands behind that zero.
  EXPECT_EQ(CaretDisplayPrefix("", rules), "$0");
  EXPECT_EQ(CaretDisplayPrefix("-", rules), "$-0");
}

TEST(NumEditTextTest, ValuesAndTheirTexts) {
  EXPECT_EQ(NumberTextValue("-12.5"), -12.5L);
  EXPECT_EQ(NumberTextValue("-"), 0);
  EXPECT_EQ(NumberTextValue("0."), 0);
  EXPECT_EQ(NumberTextValue(""), 0);
  // The double nearest to 2.675 lies just below it, and 17 significant digits make that visible.
  EXPECT_EQ(ValueToFixedText(2.675), "2.6749999999999998");
  EXPECT_EQ(ValueToFixedText(1234.0), "1234");
  EXPECT_EQ(ValueToFixedText(-0.5), "-0.5");
  // The value is beyond the range of a 64-bit integer and must still come out without an exponent.
  EXPECT_EQ(ValueToFixedText(1e20L), "100000000000000000000");
}

// Zeros at the end of the fraction go, but the point of "1.00" stays. A zero value is emptied
// unless the flag is set, in which case "0.00" shrinks to "0.".
TEST(NumEditTextTest, TextOnLeaving) {
  struct Case { const char* in; bool zero; const char* out; } cases[] = {
      {"-", false, ""},     {"2.500", false, "2.5"}, {"1.00", false, "1."}, {"0.", false, ""},
      {"0.", true, "0."},   {"0.00", false, ""},     {"100", false, "100"}, {"0.00", true, "0."},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOnExit(c.in, c.zero), c.out) << c.in;
}
