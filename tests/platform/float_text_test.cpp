#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FloatTextTest, GeneralFormWithFifteenDigits) {
  struct Case { double v; const char* text; } cases[] = {
      {0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {297.0, "297"},
      {0.13, "0.13"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1.5e20, "1.5E20"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {0.1 + 0.2, "0.3"},
      {NAN, "NAN"},
      {-INFINITY, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.v), c.text) << c.text;
}

TEST(FloatTextTest, LeadingNumbers) {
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
