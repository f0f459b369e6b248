/*
 * Pins down how numbers and scales typed as text are read, and how values are turned back into
 * text. Each test runs a table of inputs with expected results, and SCOPED_TRACE adds the case to
 * a failure message. Reading is lenient: foreign characters are dropped and results are often
 * clamped, with exceptions left for a few unreadable inputs. Writing depends on a rounding mode,
 * where 0 rounds half up and 1 rounds down, apart from the denominator of a reduction, which mode
 * 1 rounds up.
 */
#include "model/environment/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The reader filters characters and converts what remains. A minus counts only as the first
// character kept and a point only once, so "x-3.2.1" becomes "-3.21". A slash is dropped like a
// letter, which turns "1/100" into 1100.
TEST(NumberText, StrToFloatDigitsKeepsSignPointAndDigits) {
  struct {
    const char* Name;
    std::string Text;
    Extended Value;
  } cases[] = {
      {"UnitsAndCommas", "1,234.5mm", 1234.5L},
      {"LaterMinusAndPointsDropped", "x-3.2.1", -3.21L},
      {"LeadingPoint", ".5", 0.5L},
      {"TrailingMinusDropped", "5-", 5},
      {"Empty", "", 0},
      {"OnlyMinus", "-", 0},
      {"NoDigits", "abc", 0},
      {"ShiftJisAround", "長さ12.5ｍｍ", 12.5L},
      {"FullWidthDigitsAreNotDigits", "１２", 0},
      {"ScaleText", "1/100", 1100},
      {"ExponentLetterDropped", "1e400", 1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(StrToFloatDigits(c.Text), c.Value);
  }
  // Both texts shrink to "-.", which has a sign and a point but no digit, and this throws. An
  // empty remainder or a lone minus gives 0 instead.
  EXPECT_THROW(StrToFloatDigits("-."), std::invalid_argument);
  EXPECT_THROW(StrToFloatDigits("x-y.z"), std::invalid_argument);
  EXPECT_THROW(StrToFloatDigits(std::string(6000, '9')), std::invalid_argument);  // beyond Extended
}

TEST(NumberText, ShortStringReadsOnly255Bytes) {
  // The text is 257 bytes long. The first 255 hold only the digit 1, so the short form gives 1,
  // while the full form also reaches the last two digits and gives 123.
  const std::string text = "1" + std::string(254, 'x') + "23";
  EXPECT_EQ(ShortStrToFloatDigits(text), 1);
  EXPECT_EQ(StrToFloatDigits(text), 123);
  EXPECT_EQ(ShortStrToFloatDigits("-2.5"), -2.5L);
}

// Reading stops at the first character that does not fit, so "12a" gives 12. Decimal overflow
// clamps to the limits of 32 bits. Hexadecimal uses eight digits at most and wraps into the sign,
// so $FFFFFFFF is -1 and the ninth digit of $123456789 is ignored.
TEST(NumberText, ValInt) {
  struct {
    const char* Text;
    std::int32_t Value;
  } cases[] = {
      {"12a", 12},          {"abc", 0},          {"  -42", -42},       {"+7", 7},
      {"$1F", 31},          {"0x10", 16},        {"X10", 16},          {"-$10", -16},
      {"$FFFFFFFF", -1},    {"$123456789", 0x12345678}, {"", 0},       {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"99999999999999999999", std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ValInt(c.Text), c.Value);
  }
}

// Numerators are held between 1 and 1000 and denominators between 1 and 10000000. Text without a
// slash is a numerator over 1, except that empty text gives denominator 0. An unreadable part such
// as "-." takes the upper bound, not the lower one.
TEST(NumberText, ScaleTexts) {
  struct {
    const char* Text;
    Extended Numer;
    std::int32_t Denom;
  } cases[] = {
      {"1/100", 1, 100},
      {"1/0", 1, 1},                 // clamped
      {"1/abc", 1, 1},               // an empty reading is 0, clamped
      {"abc", 1, 1},
      {"2000/1", 1000, 1},
      {"-5/1", 1, 1},
      {"", 1, 0},
      {"2.5", 2.5L, 1},
      {"1/2.5", 1, 3},               // rounded half up
      {"1/12345678901", 1, 10000000},  // ten characters read, then clamped
      {"1/-.", 1, 10000000},         // unreadable: the upper bound
      {"-./50", 1000, 50},
      {"1/-30", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ScaleTextToNumer(c.Text), c.Numer);
    EXPECT_EQ(ScaleTextToDenom(c.Text), c.Denom);
  }
  // The 6000 digits exceed the range of Extended, so the numerator is unreadable and becomes the
  // upper bound.
  EXPECT_EQ(ScaleTextToNumer(std::string(6000, '9') + "/1"), 1000);
}

// With a percent sign the value is rounded half up and held between 1 and 10000000, so "12.5%"
// gives 13 and "0%" gives 1. An unreadable text gives 1 here, where a scale part would take its
// upper bound. Empty text stays 0.
TEST(NumberText, PercentTexts) {
  struct {
    const char* Text;
    std::int32_t Value;
  } cases[] = {
      {"150%", 150}, {"0%", 1}, {"", 0}, {"75", 75}, {"12.5%", 13}, {"%", 1},
      {"99999999999%", 10000000}, {"-.%", 1}, {"-40%", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(PercentTextToInt(c.Text), c.Value);
  }
}

// Factors below 1 become 1/n and larger ones n/1. For 0.3 the reciprocal is 3.33, so mode 0 gives
// 1/3 and mode 1 gives 1/4. Mode 1 rounds an enlargement down, so in both directions the scale
// comes out no larger than the factor. Digits apply to the enlargement: 2.25 with one digit
// becomes 2.3 or 2.2.
TEST(NumberText, ScaleToText) {
  struct {
    const char* Name;
    double Factor;
    std::uint8_t Mode, Digits;
    double Numer;
    std::int32_t Denom;
    const char* Text;
  } cases[] = {
      {"Hundredth", 0.01, 0, 3, 1, 100, "1/100"},
      {"ThirdRoundedUpInMode1", 0.3, 1, 3, 1, 4, "1/4"},
      {"ThirdHalfUp", 0.3, 0, 3, 1, 3, "1/3"},
      {"EnlargementDownInMode1", 1.5, 1, 0, 1, 1, "1/1"},
      {"EnlargementHalfUp", 1.5, 0, 0, 2, 1, "2/1"},
      {"TwoAndAHalf", 2.5, 0, 0, 3, 1, "3/1"},
      {"OneDecimal", 2.25, 0, 1, 2.3, 1, "2.3/1"},
      {"OneDecimalDown", 2.25, 1, 1, 2.2, 1, "2.2/1"},
      {"NegativeFactor", -0.01, 0, 3, -1, 100, "-1/100"},
      {"OneWithinTolerance", 1 - 5e-9, 0, 3, 1, 1, "1/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    double numer = 0;
    std::int32_t denom = 0;
    std::string text;
    ScaleToText(numer, denom, c.Mode, c.Factor, c.Digits, text);
    EXPECT_EQ(numer, c.Numer);
    EXPECT_EQ(denom, c.Denom);
    EXPECT_EQ(text, c.Text);
  }
  // Recognisable values show that a failed call leaves the text and the denominator as they were.
  double numer = 7;
  std::int32_t denom = 7;
  std::string text = "kept";
  EXPECT_THROW(ScaleToText(numer, denom, 0, 0.0, 3, text), std::range_error);
  // The reciprocal is 1e12, which does not fit the 32-bit denominator.
  EXPECT_THROW(ScaleToText(numer, denom, 0, 1e-12, 3, text), std::range_error);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(denom, 7);
}

// The decimal point belongs to the whole part and disappears when the fraction is empty. Rounding
// comes before the split, so 12.999 with two digits gives "13" and no fraction. Half up means
// towards the larger number: -2.25 with one digit becomes -2.2.
TEST(NumberText, FormatNumberParts) {
  struct {
    const char* Name;
    std::uint8_t Digits;
    bool Commas;
    std::uint8_t Mode;
    double X;
    bool KeepZeros;
    const char* Int;
    const char* Frac;
  } cases[] = {
      {"CommasAndPointMoved", 2, true, 0, 1234.5678, false, "1,234.", "57"},
      {"TrailingZeroDropped", 2, false, 0, 12.5, false, "12.", "5"},
      {"EmptyFractionDropsPoint", 2, false, 0, 12, false, "12", ""},
      {"KeepZeros", 2, false, 0, 12, true, "12.", "00"},
      {"NoDecimalsHalfUp", 0, false, 0, 1234.6, false, "1235", ""},
      {"NoDecimalsDown", 0, false, 1, 1234.6, false, "1234", ""},
      {"Up", 2, false, 2, 1.001, false, "1.", "01"},
      {"FractionRoundsToNextWhole", 2, false, 0, 12.999, false, "13", ""},
      {"OtherModeFormatsUnrounded", 2, false, 3, 1.23456, false, "1.", "23"},
      {"NineDigitGroups", 0, true, 0, 123456789, false, "123,456,789", ""},
      {"TenDigitsGroupToo", 0, true, 0, 1234567890, false, "1,234,567,890", ""},
      {"ShortNumbersNoComma", 1, true, 0, 123.25, false, "123.", "3"},
      {"NegativeGroupsDigitsOnly", 1, true, 0, -1234.5, false, "-1,234.", "5"},
      {"NegativeThreeDigits", 0, true, 0, -123, false, "-123", ""},
      {"NegativeFractionRoundsHalfUp", 1, false, 0, -2.25, false, "-2.", "2"},
      {"ZeroValue", 3, false, 0, 0, false, "0", ""},
      {"TooManyDigits", 19, true, 0, 12.5, true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both strings start with a marker, so the empty results expected for 19 digits prove that the
    // function clears its outputs.
    std::string intText = "x", fracText = "x";
    FormatNumberParts(c.Digits, c.Commas, c.Mode, c.X, c.KeepZeros, intText, fracText);
    EXPECT_EQ(intText, c.Int);
    EXPECT_EQ(fracText, c.Frac);
  }
}

// The value is scaled, rounded and scaled back, and zeros at the end are dropped. With one digit
// -0.25 becomes -2.5, then -2, then "-0.2". The case 3000000000.5 needs more than a 32-bit whole
// part, and 30 digits are treated as 18.
TEST(NumberText, FormatRounded) {
  struct {
    const char* Name;
    std::uint8_t Digits, Mode;
    double X;
    const char* Text;
  } cases[] = {
      {"HalfUp", 2, 0, 12.3456, "12.35"},
      {"Down", 2, 1, 12.3456, "12.34"},
      {"Up", 2, 2, 12.3456, "12.35"},
      {"RoundsToNextWhole", 2, 0, 2.999, "3"},
      {"WholeNumber", 5, 0, 12, "12"},
      {"WholeNumberNoDigits", 0, 1, 12, "12"},
      {"NoDigitsHalfUp", 0, 0, 2.5, "3"},
      {"NoDigitsDown", 0, 1, 2.5, "2"},
      {"NoDigitsUp", 0, 2, 2.1, "3"},
      {"NegativeHalfGoesUp", 0, 0, -2.5, "-2"},
      {"FractionDownToZero", 2, 1, 0.001, "0"},
      {"NegativeFraction", 1, 0, -0.25, "-0.2"},
      {"BeyondInt32", 1, 0, 3000000000.5, "3000000000.5"},
      {"DigitsAbove18CountAs18", 30, 0, 0.1, "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FormatRounded(c.Digits, c.Mode, c.X), c.Text);
  }
}

// Works on text and does not round. A count of -1 leaves the decimals as they are, so "5." keeps
// its point, and any other count shown cuts or pads, so ".5" with 2 becomes "0.50". The sign is
// not counted in the groups of three, which is why "-123" gets no comma.
TEST(NumberText, AddThousandsSeparators) {
  struct {
    const char* Text;
    bool Commas;
    std::int32_t Decimals;
    const char* Result;
  } cases[] = {
      {"3.14159", false, 2, "3.14"},     // cut, not rounded
      {"2", false, 2, "2.00"},
      {".5", false, 2, "0.50"},
      {"1234567.891", true, -1, "1,234,567.891"},
      {"123", true, -1, "123"},
      {"1234", true, -1, "1,234"},
      {"-1234", true, 2, "-1,234.00"},
      {"-123", true, -1, "-123"},
      {"5.", false, -1, "5."},
      {"", false, 2, "0.00"},
      {".5", false, -1, ".5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(AddThousandsSeparators(c.Text, c.Commas, c.Decimals), c.Result);
  }
}

}  // namespace
