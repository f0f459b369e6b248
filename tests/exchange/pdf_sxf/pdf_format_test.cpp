// The number format, text strings, dates, offsets, names and colours every PDF object
// shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "exchange/pdf_sxf/pdf_format.h"

namespace {

TEST(PdfFormat, FloatToPdfKeepsFourDecimalsTruncatedAfterAddingAHalf) {
  struct {
    long double value;
    const char* text;
  } const cases[] = {
      {2.5L, "2.5"},          {34.015748L, "34.0157"}, {0.13L, "0.13"},     {10, "10"},
      {1.00004L, "1"},        {-1.23456L, "-1.2345"},  {-0.00004L, "0"},    {0, "0"},
      {-0.0L, "0"},           {0.00005L, "0.0001"},    {128 / 255.0L, "0.502"},
      {-10, "-9.9999"},           {-0.5L, "-0.4999"},            {-0.50005L, "-0.5"}, {595.2756L, "595.2756"},
      {123456789.12345L, "123456789.1235"},
  };
  // So negative whole numbers come out just short of themselves: -10 is -9.9999.
  for (const auto& c : cases) EXPECT_EQ(FloatToPDF(c.value), c.text) << static_cast<double>(c.value);
}

TEST(PdfFormat, FloatToPdfIsTheGeneralFormatterOfTheRoundedValue) {
  // The digits come straight from the integer of ten-thousandths; they must be what the
  // program's general formatter writes for that value, over the whole range.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-6, 14);
  for (int i = 0; i < 20000; ++i) {
    const long double v = mantissa(rng) * std::pow(10.0L, exponent(rng));
    const long double rounded = static_cast<long double>(static_cast<std::int64_t>(v * 10000 + 0.5L)) / 10000;
    ASSERT_EQ(FloatToPDF(v), FloatToStrPositional(rounded, 15)) << static_cast<double>(v);
  }
}

TEST(PdfFormat, FloatToPdfNeverWritesAnExponentOrANonNumber) {
  for (long double v : {1e300L, -1e300L, 1e15L, std::numeric_limits<long double>::quiet_NaN(),
                        std::numeric_limits<long double>::infinity()}) {
    const std::string text = FloatToPDF(v);
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
  }
}

TEST(PdfFormat, TextStringsArePlainUtf16) {
  EXPECT_EQ(ToPDFUnicodeHex(""), "");  // no mark without a text
  EXPECT_EQ(ToPDFUnicodeHex("ab"), "FEFF00610062");
  EXPECT_EQ(ToPDFUnicodeHex("図面"), "FEFF56F39762");
  // No fixed buffer: a text far beyond 512 code units is written whole.
  std::string longTitle(300, 'a');
  for (int i = 0; i < 400; ++i) longTitle += "あ";
  const std::string hex = ToPDFUnicodeHex(longTitle);
  ASSERT_EQ(hex.size(), 4u + 4u * 700u);
  EXPECT_EQ(hex.substr(4 + 4 * 299, 8), "00613042");
  EXPECT_EQ(hex.substr(hex.size() - 4), "3042");
}

TEST(PdfFormat, CreationDateHasNoSeparatorsAndNoZone) {
  EXPECT_EQ(PdfDateText({2024, 2, 3, 9, 5, 7}), "D:20240203090507");
  EXPECT_EQ(PdfDateText({1999, 12, 31, 23, 59, 58}), "D:19991231235958");
}

TEST(PdfFormat, OffsetsAreTenDigits) {
  EXPECT_EQ(OffsetToStr(11), "0000000011");
  EXPECT_EQ(OffsetToStr(1234567890), "1234567890");
}

TEST(PdfFormat, NamesEscapeEveryByteThatWouldBreakTheSyntax) {
  EXPECT_EQ(PdfNameText("IPAGothic"), "IPAGothic");
  EXPECT_EQ(PdfNameText("MS-Gothic"), "MS-Gothic");
  EXPECT_EQ(PdfNameText("A B/(C)#"), "A#20B#2F#28C#29#23");
  EXPECT_EQ(PdfNameText("\x82\xA0"), "#82#A0");
}

TEST(PdfFormat, ColoursAreRedGreenBlueOver255) {
  EXPECT_EQ(ColorToPDF(0x0000FF), "1 0 0");
  EXPECT_EQ(ColorToPDF(0x800000), "0 0 0.502");
  EXPECT_EQ(ColorToPDF(0), "0 0 0");
  EXPECT_EQ(ColorToPDF(0x1FFFFFFF), "1 1 1");  // the renderer's no-colour value
  // A system colour is resolved first: window text is black, the window white.
  EXPECT_EQ(ColorToPDF(static_cast<std::int32_t>(0x80000008)), "0 0 0");
  EXPECT_EQ(ColorToPDF(static_cast<std::int32_t>(0x80000005)), "1 1 1");
}

}  // namespace
