#include "platform/float_text.h"
#include "platform/float_text_plain.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

struct FormatCase {
  const char* Name;
  Extended X;
  const char* General15;
  const char* General3;
  const char* Fixed2;
};

// Expected texts frozen from a Python decimal oracle (exact binary value, 18
// significant digits half-even, then half-up to the requested digits).
const FormatCase kFormatCases[] = {
    {"OneThirdDouble", 1.0 / 3, "0.333333333333333", "0.333", "0.33"},
    {"TwoThirdsDouble", 2.0 / 3, "0.666666666666667", "0.667", "0.67"},
    {"PointOnePlusPointTwo", 0.1 + 0.2, "0.3", "0.3", "0.30"},
    {"CarryIntoExponent", 999999999999999.9, "1E15", "1E15", "999999999999999.88"},
    {"EighteenDigitInteger", 123456789012345678.0, "1.23456789012346E17", "1.23E17", "123456789012345680.00"},
    {"OneThirdExt", 1.0L / 3, "0.333333333333333", "0.333", "0.33"},
    {"TenthExt", 0.1L, "0.1", "0.1", "0.10"},
    {"SmallValueInExponentForm", 1.5e-7, "1.5E-7", "1.5E-7", "0.00"},
    {"PiExt", 3.14159265358979323846L, "3.14159265358979", "3.14", "3.14"},
    {"Zero", 0.0L, "0", "0", "0.00"},
    {"NegativeZeroHasNoSign", -0.0L, "0", "0", "0.00"},
    {"WholeNumber", 100.0L, "100", "100", "100.00"},
    {"Negative", -2.5L, "-2.5", "-2.5", "-2.50"},
    {"SmallestPositional", 0.0001L, "0.0001", "0.0001", "0.00"},
    {"BelowPositional", 0.00001, "1E-5", "1E-5", "0.00"},
    {"FifteenIntegerDigits", 999999999999999.0L, "999999999999999", "1E15", "999999999999999.00"},
    {"SixteenIntegerDigits", 1e15L, "1E15", "1E15", "1000000000000000.00"},
    {"LargeNegative", -1.5e20L, "-1.5E20", "-1.5E20", "-1.5E20"},
    {"ThreeDigitsSwitchToExponent", 1234.0L, "1234", "1.23E3", "1234.00"},
    {"NegativeRoundingToZero", -0.001L, "-0.001", "-0.001", "0.00"},
};

TEST(FloatText, FormatsGeneralAndFixedLikeTheClassicRunTime) {
  for (const auto& c : kFormatCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FloatToStrGeneral(c.X), c.General15);
    EXPECT_EQ(FloatToStrGeneral(c.X, 3), c.General3);
    EXPECT_EQ(FloatToStrFixed(c.X, 2), c.Fixed2);
  }
}

TEST(FloatText, FixedRoundsHalfAwayFromZeroOnTheDecimalDigits) {
  struct {
    const char* Name;
    Extended X;
    int Decimals;
    const char* Text;
  } cases[] = {
      {"ExactTieRoundsUp", 2.125, 2, "2.13"},
      {"BinaryBelowTieRoundsDown", 2.675, 2, "2.67"},
      {"HalfToOne", 0.5, 0, "1"},
      {"NegativeHalfAwayFromZero", -2.5, 0, "-3"},
      {"CarryAddsADigit", 999.999, 2, "1000.00"},
      {"NoDecimalsNoPoint", 12.0, 0, "12"},
      {"EighteenDecimalsOfDoubleTenth", 0.1, 18, "0.100000000000000006"},
      {"EighteenDecimalsOfExtendedTenth", 0.1L, 18, "0.100000000000000000"},
      {"TinyRoundsToZero", 1e-30, 5, "0.00000"},
      {"ValueFromSmallDigitsRoundsUp", 0.06, 1, "0.1"},
      {"DecimalsClampedTo18", 1.5, 40, "1.500000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FloatToStrFixed(c.X, c.Decimals), c.Text);
  }
}

TEST(FloatText, PositionalNeverUsesTheExponent) {
  EXPECT_EQ(FloatToStrPositional(0.00001), "0.00001");
  EXPECT_EQ(FloatToStrPositional(-1.5e-7), "-0.00000015");
  EXPECT_EQ(FloatToStrPositional(1e20L), "100000000000000000000");
  EXPECT_EQ(FloatToStrPositional(123456789012345678.0), "123456789012346000");
}

TEST(FloatText, SpecialValues) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  EXPECT_EQ(FloatToStrGeneral(inf), "INF");
  EXPECT_EQ(FloatToStrGeneral(-inf), "-INF");
  EXPECT_EQ(FloatToStrGeneral(std::nan("")), "NAN");
  EXPECT_EQ(FloatToStrFixed(std::nan(""), 2), "NAN");
  EXPECT_EQ(FloatToStrGeneral(std::numeric_limits<Extended>::max()), "1.18973149535723E4932");
  EXPECT_EQ(FloatToStrGeneral(std::numeric_limits<Extended>::denorm_min()), "3.64519953188247E-4951");
}

TEST(FloatText, ParsesDecimalTexts) {
  struct {
    const char* Name;
    const char* Text;
    Extended Value;
  } cases[] = {
      {"Plain", "1.5", 1.5L},
      {"BlanksAround", "  -2.25\t ", -2.25L},
      {"PlusSign", "+3", 3.0L},
      {"LeadingPoint", ".5", 0.5L},
      {"NegativeLeadingPoint", "-.5", -0.5L},
      {"TrailingPoint", "5.", 5.0L},
      {"Exponent", "1.5E+02", 150.0L},
      {"LowerCaseExponent", "25e-1", 2.5L},
      {"ExtendedNearestNotDouble", "0.1", 0.1L},
      {"BeyondDoubleFitsExtended", "1e400", 1e400L},
      {"UnderflowReadsAsZero", "1e-99999", 0.0L},
      {"LongMantissa", "0.00000000000000000000000000000000000000001e41", 1.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Extended v = -99;
    ASSERT_TRUE(TryStrToFloat(c.Text, v));
    EXPECT_EQ(v, c.Value);
  }
}

TEST(FloatText, RejectsMalformedTextsAndLeavesTheValue) {
  const char* bad[] = {"",   " ",     ".",    "-.",   "-",    "1e",   "e5",     "1,5",   "1 2",
                       "0x10", "inf", "nan", "1e99999", "--1", "1.2.3", "1e+", "12a", "\xef\xbc\x91"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Extended v = 7;
    EXPECT_FALSE(TryStrToFloat(text, v));
    EXPECT_EQ(v, 7);
  }
  EXPECT_THROW(StrToFloat("-."), std::invalid_argument);
  EXPECT_EQ(StrToFloat(" 42 "), 42);
}

TEST(FloatText, DoubleParsingRoundsOnceAndChecksItsOwnRange) {
  double d = 0;
  ASSERT_TRUE(TryStrToFloat("1.2", d));
  EXPECT_EQ(d, 1.2);
  EXPECT_FALSE(TryStrToFloat("1e400", d));
  EXPECT_EQ(d, 1.2);
  ASSERT_TRUE(TryStrToFloat("-1e-400", d));
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(std::signbit(d));
}

// Doubles read exactly as std::from_chars reads them, bit for bit, whatever the number of
// digits, the place of the point and the blanks and sign around them.
TEST(FloatText, DoublesReadAsTheStandardConversionReadsThem) {
  std::mt19937_64 random(7);
  const auto check = [](const std::string& Body) {
    double expected = 0;
    const auto res = std::from_chars(Body.data(), Body.data() + Body.size(), expected);
    ASSERT_TRUE(res.ec == std::errc() && res.ptr == Body.data() + Body.size()) << Body;
    for (const char* sign : {"", "-", " +"}) {
      double v = 0;
      ASSERT_TRUE(TryStrToFloat(sign + Body + " ", v)) << sign << Body;
      const double want = *sign == '-' ? -expected : expected;
      ASSERT_EQ(std::memcmp(&v, &want, sizeof v), 0) << sign << Body;
    }
  };
  // Integer parts of every length around the eight bytes read at once, each followed
  // by what may follow it.
  for (const char* suffix : {"", ".25", "e2", "E-3", ".0000001", "00000000.5"})
    for (std::string integer = "9"; integer.size() <= 10; integer += static_cast<char>('0' + integer.size()))
      check(integer + suffix);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    const double x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 90);
    for (int digits : {1, 6, 15, 16, 17}) {
      std::snprintf(text, sizeof text, "%.*f", digits, x);
      check(text);
      std::snprintf(text, sizeof text, "%.*g", digits, x * 1e6);
      check(text);
    }
    // Digit strings of up to 24 digits with the point anywhere, leading zeros included.
    std::string digits(1 + random() % 24, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    if (random() % 4 == 0) digits.insert(0, "000");
    const std::size_t point = random() % (digits.size() + 1);
    check(digits.substr(0, point) + "." + digits.substr(point));
    check(digits);
  }
}

// Numbers of 16 to 18 significant digits beyond 2^53, the shortest texts of most
// coordinates, read as std::from_chars reads them: also those lying exactly halfway
// between two doubles and their nearest decimal neighbours, where a rounding done twice
// would go wrong.
TEST(FloatText, LongDigitRunsAndHalfwayPointsReadAsTheStandardConversion) {
  const auto expectSame = [](const std::string& Text) {
    double expected = 0, v = 0;
    const auto res = std::from_chars(Text.data(), Text.data() + Text.size(), expected);
    ASSERT_TRUE(res.ec == std::errc() && res.ptr == Text.data() + Text.size()) << Text;
    ASSERT_TRUE(TryStrToFloat(Text, v)) << Text;
    ASSERT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << Text;
  };
  // N / 2^Halvings written exactly: the digits of N * 5^Halvings with Halvings decimals.
  const auto exactText = [](std::uint64_t Scaled, int Decimals) {
    std::string digits = std::to_string(Scaled);
    if (Decimals == 0) return digits;
    digits.insert(digits.size() - static_cast<std::size_t>(Decimals), ".");
    return digits;
  };
  std::mt19937_64 random(47);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    // An odd N in [2^53, 2^54) lies halfway between doubles, and so do N / 2, N / 4
    // (their spacing halves with them) and 2N.
    const std::uint64_t n = (std::uint64_t{1} << 53) + 2 * (random() % (std::uint64_t{1} << 52)) + 1;
    for (int halvings = 0; halvings <= 2; ++halvings) {
      std::uint64_t scaled = n;
      for (int h = 0; h < halvings; ++h) scaled *= 5;
      for (std::uint64_t s : {scaled - 1, scaled, scaled + 1}) expectSame(exactText(s, halvings));
      expectSame(exactText(scaled, halvings) + (halvings == 0 ? ".0" : "0"));
    }
    for (std::uint64_t s : {2 * n - 1, 2 * n, 2 * n + 1}) expectSame(exactText(s, 0));
    // The shortest texts of random coordinates, and the same with one digit more.
    const double x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 40) - 53) * 1e5;
    for (int digits : {16, 17, 18}) {
      std::snprintf(text, sizeof text, "%.*g", digits, x);
      expectSame(text);
    }
    // Digit runs with the point anywhere, across every cut of the eight-digit blocks.
    std::string run(1 + random() % 18, '0');
    for (char& c : run) c = static_cast<char>('0' + random() % 10);
    const std::size_t point = random() % (run.size() + 1);
    expectSame(run.substr(0, point) + "." + run.substr(point));
    expectSame("1." + run);
    expectSame("0." + run);
  }
}

// The plain decimal at the start of a buffer is read up to its first byte that can be no
// part of it, whatever the buffer holds after that, with the value std::from_chars gives;
// a number beyond its limits (19 digits, 16 on either side of the point) or no number
// at all is left to TryStrToFloat, with the value untouched.
TEST(FloatText, PlainDecimalsReadAtTheStartOfABuffer) {
  struct {
    const char* Text;  // followed in the buffer by "\n" and junk
    std::size_t Length;
    double Value;
  } cases[] = {
      {"12.5", 4, 12.5},        {"-0.0", 4, -0.0},  {"+7", 2, 7},          {".5", 2, 0.5},
      {"5.", 2, 5},             {"007", 3, 7},      {"1e5", 1, 1},         {"3 ", 1, 3},
      {"1-2", 1, 1},            {"", 0, 0},         {".", 0, 0},           {"-", 0, 0},
      {"--1", 0, 0},            {"1.2.3", 0, 0},    {"e5", 0, 0},          {"1234567890123456.5", 18, 1234567890123456.5},
      {"12345678901234567", 0, 0}, {"0.12345678901234567", 0, 0}, {"1234567890.1234567890", 0, 0},
      {"123456789012345.6789", 20, 123456789012345.6789}, {"99999999999999999999999999999999", 0, 0},
      // Digits on both sides of sixteen in all, the point anywhere among the first sixteen.
      {"1234567890123456.123", 20, 1234567890123456.123}, {".1234567890123456", 17, .1234567890123456},
      {"-123.4567890123456", 18, -123.4567890123456},     {"2461394.6359953703", 18, 2461394.6359953703},
      {"0000000000000000.001", 20, 0.001},
      // Integers beyond 2^53 exactly halfway between two doubles: left to the full reading.
      {"9999999999999999", 0, 0},                          {"-9007199254740993", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    char buffer[64];
    std::memset(buffer, '7', sizeof buffer);
    const std::size_t n = std::strlen(c.Text);
    std::memcpy(buffer, c.Text, n);
    if (n < 32) buffer[n] = '\n';
    double v = -99;
    EXPECT_EQ(ReadPlainDecimal(buffer, v), c.Length);
    const double want = c.Length > 0 ? c.Value : -99;
    EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << v;
  }
  // Random decimals of every shape, each followed by a byte that ends it and by junk.
  std::mt19937_64 random(32);
  const char ends[] = {'\n', '\r', ' ', 'e', 'E', 'x', '\0', '\x80', '-', '+'};
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : random() % 8 == 0 ? "+" : "";
    const int integerDigits = static_cast<int>(random() % 19), fractionDigits = static_cast<int>(random() % 19);
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + random() % 10);
    const bool point = integerDigits == 0 || random() % 6 != 0;
    if (point) text += '.';
    for (int d = 0; d < fractionDigits && point; ++d) text += static_cast<char>('0' + random() % 10);
    const int digits = integerDigits + (point ? fractionDigits : 0);
    char buffer[64];
    for (char& b : buffer) b = static_cast<char>(random());
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = ends[random() % sizeof ends];
    double v = -99;
    const std::size_t n = ReadPlainDecimal(buffer, v);
    const bool inLimits = digits > 0 && integerDigits <= 16 && (point ? fractionDigits : 0) <= 16 && digits <= 19;
    if (!inLimits) {
      ASSERT_EQ(n, 0u) << text;
      ASSERT_EQ(v, -99) << text;
      continue;
    }
    // Beyond 2^53 (16 digits and more) the extended quotient leaves exact ties between
    // two doubles to the full reading.
    if (n == 0 && digits >= 16) continue;
    ASSERT_EQ(n, text.size()) << text;
    const std::size_t body = text[0] == '-' || text[0] == '+' ? 1 : 0;
    double expected = 0;
    std::from_chars(text.data() + body, text.data() + text.size(), expected);
    if (text[0] == '-') expected = -expected;
    ASSERT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << text;
  }
}

// With 18 digits the general text holds every digit std::to_chars gives ("%.17e"), for
// coordinates of every size, for neighbours of the powers of ten and for exact ties.
TEST(FloatText, EighteenDigitsAreTheStandardConversions) {
  const auto expected = [](double X) {
    char b[64];
    const std::string s(b, std::to_chars(b, b + sizeof b, X, std::chars_format::scientific, 17).ptr);
    const std::size_t ep = s.find('e');
    const int e = std::atoi(s.c_str() + ep + 1);
    std::string d = s.substr(0, 1) + s.substr(2, ep - 2);
    while (d.back() == '0') d.pop_back();
    if (e < 0) return "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
    if (d.size() <= static_cast<std::size_t>(e) + 1) return d + std::string(static_cast<std::size_t>(e) + 1 - d.size(), '0');
    return d.substr(0, static_cast<std::size_t>(e) + 1) + "." + d.substr(static_cast<std::size_t>(e) + 1);
  };
  std::mt19937_64 random(11);
  for (int i = 0; i < 60000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0: {  // any bit pattern from 2^-13 to 2^52
        const std::uint64_t bits = (random() & ((std::uint64_t{1} << 52) - 1)) | (1010 + random() % 66) << 52;
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      case 1:
        x = std::ldexp(static_cast<double>(random() % 100000000), -static_cast<int>(random() % 20));
        break;
      case 2: {  // an odd multiple of 2^-j with 19 significant digits: a tie at the 18th
        const int whole = 1 + static_cast<int>(random() % 8), j = 19 - whole;
        const auto first = static_cast<std::uint64_t>(std::ldexp(std::pow(10.0, whole - 1), j));
        x = std::ldexp(static_cast<double>((first + random() % 1000000) | 1), -j);
        break;
      }
      default: {
        const double p = std::pow(10.0, static_cast<int>(random() % 20) - 3);
        x = random() % 3 == 0 ? p : std::nextafter(p, random() % 2 == 0 ? 0.0 : 1e300);
      }
    }
    if (x < 1e-4 || x >= 1e17) continue;
    ASSERT_EQ(FloatToStrGeneral(x, 18), expected(x)) << std::hexfloat << x;
    ASSERT_EQ(FloatToStrGeneral(-x, 18), "-" + expected(x)) << std::hexfloat << x;
  }
}

TEST(FloatText, GeneralTextReadsBackToTheSameDigits) {
  const Extended values[] = {1.0L / 3, 1234.5L, -9.87654321e-12L, 6.02214076e23L, 0.0001L};
  for (Extended x : values) {
    const std::string text = FloatToStrGeneral(x);
    SCOPED_TRACE(text);
    Extended back = 0;
    ASSERT_TRUE(TryStrToFloat(text, back));
    EXPECT_EQ(FloatToStrGeneral(back), text);
    EXPECT_NEAR(static_cast<double>(back / x), 1.0, 1e-14);
  }
}

}  // namespace

TEST(LeadingNumberTest, LeadingNumbers) {
  struct Case { const char* text; bool ok; double v; } floats[] = {
      {"1.5mm", true, 1.5}, {"-2e3", true, -2000}, {"+.5", true, 0.5}, {"7.", true, 7},
      {"abc", false, 0},    {"", false, 0},        {"inf", false, 0},  {"1e999", false, 0},
      {"1,5", true, 1},
  };
  for (const auto& c : floats) {
    double v = -1;
    EXPECT_EQ(ParseLeadingFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
  struct ICase { const char* text; bool ok; std::int32_t v; } ints[] = {
      {"12px", true, 12},          {"-5", true, -5},
      {"+3", true, 3},             {"0x1F", true, 31},
      {"0xFFFFFFFF", true, -1},    {"0x", true, 0},
      {"99999999999", true, INT32_MAX}, {"-99999999999", true, INT32_MIN},
      {"x1", false, 0},            {"", false, 0},
      {"1.9", true, 1},
  };
  for (const auto& c : ints) {
    std::int32_t v = -1;
    EXPECT_EQ(ParseLeadingInteger(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.text;
    }
  }
}

TEST(WholeIntegerTest, ReadsTheWholeTextOrNothing) {
  struct ICase { const char* text; bool ok; std::int32_t v; } cases[] = {
      {"  10", true, 10},           {"-7", true, -7},             {"+3", true, 3},
      {"$1F", true, 31},            {"x1f", true, 31},            {"0X10", true, 16},
      {"$FFFFFFFF", true, -1},      {"-$10", true, -16},          {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},     {"$100000000", false, 0},     {"10  ", false, 0},
      {"\t10", false, 0},           {"1.5", false, 0},            {"", false, 0},
      {"-", false, 0},              {"$", false, 0},              {"0x", false, 0},
      {"12a", false, 0},            {"$ 1F", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.v : 12345) << c.text;
  }
}
